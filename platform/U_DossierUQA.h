#pragma once
// Brings one dossier of the firm up to date from the client platform: identity, address, tax data
// and banks in the commons, tax parameters and number of shares in the dossier's accounting
// database, the firm's platform flag, and the recipients (tax office, accountants' association,
// approved management centre) of the accounting commons. The tax values that the platform leaves
// empty and the local dossier holds are sent back to it.

#include "EGestion.h"
#include "UqaClient.h"

#include <QStringList>

#include <memory>

class TZUBTable;
class TIConnexion;

// A dossier the platform gives without current exercise cannot be created locally: the caller
// refuses the work that needed it.
class EDossierUQASansExercice : public EGestion {
public:
    using EGestion::EGestion;
    QString ClassName() const override { return QStringLiteral("EDossierUQASansExercice"); }
};

class TRecuperationDossierUQA {
public:
    TRecuperationDossierUQA();
    ~TRecuperationDossierUQA();
    TRecuperationDossierUQA(const TRecuperationDossierUQA&) = delete;
    TRecuperationDossierUQA& operator=(const TRecuperationDossierUQA&) = delete;

    // True when the platform returned the dossier (whatever the update gave); false when no
    // platform connection could be made (StatutDossier untouched) or the platform does not know the
    // dossier (StatutDossier says so). CommunsUniquement leaves the dossier's accounting database
    // alone; ForcerMiseAJour updates even when the platform does not flag the dossier as changed.
    // Raises EDossierUQASansExercice, before anything is written, for a dossier missing from the
    // commons whose current exercise the platform does not give.
    bool GererDossierUQA(const QString& CabCode, const QString& DosCode, bool ForcerMiseAJour, bool CommunsUniquement,
                         QString& StatutDossier);

private:
    void MettreAJourDossier(const QString& CabCode, const QString& DosCode, TIConnexion& Connexion,
                            QString& StatutDossier, bool CommunsUniquement);
    QString EcrireDossier(TZUBTable& TableDossier, const QString& CabCode, const QString& DosCode,
                          TIConnexion& Connexion, bool CommunsUniquement);
    void EcrireIdentite(TZUBTable& TableDossier, TIConnexion& Connexion);
    void EcrireFiscalite(TZUBTable& TableDossier);
    void EcrireBanques(TZUBTable& TableDossier, const QString& CabCode, const QString& DosCode);
    int EcrireBanque(const TypeBanque& B, TZUBTable& TableBanque, TZUBTable& TableDossier, const QString& CabCode,
                     const QString& DosCode);
    void EcrireParametresDossier();
    void EcrireNombreParts();
    void EnvoyerDossierModifie();
    void MettreAJourDestinataires();
    void MettreAJourDestinataire(const Dossier& Destinataire, const QString& TypeDestinataire);

    Dossier* FPlateforme = nullptr;  // the platform dossier of the current call
    TypeIDossier DossierUQA;
    std::unique_ptr<TZUBTable> TableDestinataire;
    bool ForcerSIE = false;
    bool ForcerConseil = false;
    bool ForcerOGA = false;
    bool FModifie = false;  // a value was written back to the platform dossier
};

// A street address split into its leading number and the rest: the leading digits, with one letter
// after them only when a blank follows ("12B rue" gives "12B" and "rue", "1BIS" gives "1" and
// "BIS"); at most four characters.
void DecouperNumeroVoie(const QString& Adresse, QString& Numero, QString& Voie);
