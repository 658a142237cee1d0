#pragma once
// A dossier's progress dashboard on the client platform: families, codes and values, the
// follow-up of sent declarations, deletions, and Applique, which stores what the calls since the
// connection queued. The operations that build a data object free it before returning. Those
// that say so answer False or 3 on any failure of the library and add one line to ListErreur;
// the others let its exceptions (std::runtime_error) reach the caller.

#include "Currency.h"
#include "UqaAvancement.h"

#include <QStringList>

#include <memory>

class TAvancementUqaClient : public TDialogueUqaClient {
public:
    // The answer of the Int32 operations that failed.
    static constexpr qint32 ResultatEchec = 3;

    explicit TAvancementUqaClient(std::unique_ptr<ZUBAvancement> Proxy);
    // Closes the library's connections before freeing it.
    ~TAvancementUqaClient() override;
    // The wrapper made by the installed wrapper factory; nullptr when the library cannot be
    // reached or the construction failed.
    static std::unique_ptr<TAvancementUqaClient> Creer();

    QString GetMessageErreur() const override;
    QString GetMessageErreurComplet() const override;
    // The dashboard keeps no trace: accepted without asking the library.
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override;

    bool Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse, const QString& NomBase);
    // With the credentials of the collaborator logged in to the platform in this session.
    bool Connecter();
    bool DefinirCodeDossier(const QString& CodeDossier);

    // Any failure: "AjouterFamille: <code> | <label>" in ListErreur, False.
    bool AjouterFamille(const QString& Code, const QString& Libelle, qint32 Type_, qint32 SousType);
    // Any failure: "AjouterCode: <family> | <code> | <label>" in ListErreur, False.
    bool AjouterCode(const QString& CodeFamille, const QString& CodeProd, const QString& Libelle,
                     const QString& Description, bool NicObligatoire, bool JournalObligatoire);
    // Sends the amount when it is not 0, else the count; with a sent declaration (InfentEnvoi not
    // empty) two follow-up rows follow, acceptance (type 1) then receipt (type 2). Any failure:
    // "AjouterValeur: <code> | <month>" in ListErreur, 3.
    qint32 AjouterValeur(const QString& CodeProd, const QString& AAAAMM, const QString& Nic, const QString& Journal,
                         qint32 NbRealise, const QString& DatePrevue, const QString& DateRealisation,
                         const QString& InfentEnvoi, qint32 EtatEnvoiACS, qint32 EtatEnvoiARS,
                         const QString& DestinataireEnvoi, Currency Montant);
    bool SupprimerValeur(const QString& CodeProd);
    qint32 SupprimerCode(const QString& CodeFamille, const QString& CodeProd);
    qint32 SupprimerCodeFamille(const QString& CodeFamille);
    // Any failure: "SupprimerValeurs: <family> | <code>" in ListErreur, 3.
    qint32 SupprimerValeurs(const QString& CodeFamille, const QString& CodeProd, const QString& Debut, const QString& Fin);
    // Any failure gives 3.
    qint32 ModifierACS(const QString& NumInfent, const QString& Destinataire, qint32 EtatACS, const QString& Information);
    qint32 ModifierARS(const QString& NumInfent, const QString& Destinataire, qint32 EtatARS, const QString& Information);
    bool Applique();

    // One line per failed operation, in order; it only grows.
    const QStringList& ListErreur() const { return FListErreur; }

private:
    void AjouterSuivi(const AvancementValeur& Valeur, const QString& InfentEnvoi, qint32 TypeSuivi, qint32 Etat,
                      const QString& DestinataireEnvoi);

    std::unique_ptr<ZUBAvancement> FProxy;
    QStringList FListErreur;
};
