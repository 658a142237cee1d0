#include "SchemasMySQLFactices.h"

#include "EGestion.h"
#include "U_MaintenanceSchemasSQL.h"
#include "UqaClientFactice.h"

namespace {

// The stand-in works on the server of its maintenance connection as the program does without it.
TMaintenanceSchemasSQL Maintenance(const TServeurUqaFactice& Serveur)
{
    return TMaintenanceSchemasSQL(Serveur.Adresse, Serveur.Utilisateur, Serveur.MotDePasse);
}

class TSchemasMySQLFactices : public TSchemasFactices {
public:
    bool MajNecessaire(const TServeurUqaFactice& Serveur, const QString& Schema, const QString& FichierDescription,
                       bool& Necessaire, QString& Erreur) override
    {
        // Necessaire is written only if the check completes. After an exception it keeps the
        // caller's value, so the returned boolean must be tested first.
        return Essayer(Erreur, [&] { Necessaire = Maintenance(Serveur).MajNecessaire(Schema, FichierDescription); });
    }

    bool MettreAJour(const TServeurUqaFactice& Serveur, const QString& Schema, const QString& FichierDescription,
                     QString& Erreur) override
    {
        return Essayer(Erreur, [&] { Maintenance(Serveur).MettreAJour(Schema, FichierDescription, false); });
    }

    bool Creer(const TServeurUqaFactice& Serveur, const QString& Schema, const QString& FichierDescription,
               QString& Erreur) override
    {
        // Creation and update share the same call; only its last argument differs, true here and
        // false in MettreAJour.
        return Essayer(Erreur, [&] { Maintenance(Serveur).MettreAJour(Schema, FichierDescription, true); });
    }

    bool CreerUtilisateur(const TServeurUqaFactice& Serveur, const QString& Utilisateur, const QString& MotDePasse,
                          QString& Erreur) override
    {
        return Essayer(Erreur, [&] { Maintenance(Serveur).CreerUtilisateur(Utilisateur, MotDePasse); });
    }

private:
    template <class F>
    static bool Essayer(QString& Erreur, F Action)
    {
        // Only exceptions derived from std::exception are converted; others pass through to the
        // caller. Erreur is not cleared on success.
        try {
            Action();
            return true;
        } catch (const std::exception& e) {
            Erreur = MessageException(e);
            return false;
        }
    }
};

} // namespace

void InstallerSchemasFactices()
{
    DefinirSchemasFactices(std::make_unique<TSchemasMySQLFactices>());
}
