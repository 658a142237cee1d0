#pragma once
// The return of the work a client did on the portal into the dossier: the entries made there (each
// web row then names its local row in its *_MDB column), the reminder texts, the changes the
// portal recorded in the copy's replay table SYNCHRO_ENREG, the lettering and bank reconciliation,
// the client tasks and the third parties. The collaborator reviews what waits in the review
// window, the work runs under the three-bar progress window, then the bank-feed lines
// (TRecuperationCptZUBBanque) and the control of totals follow.
//
// The windows are seams: a program with windows installs them; without a review window nothing is
// integrated (an unattended run never waits), without a progress window the treatment runs in
// place with its error shown the same way. Main thread only.

#include "TStringList.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TAttente;
class TBoxvaneUqa;
class TZUBDataBase;
class TZUBQuery;

// What the collaborator chose in the review window.
struct TSelectionIntegrationWeb {
    // Web ECR_CODE of the entries to integrate.
    QList<int> ListeEcr;
    // Web ECR_CODE of the entries to integrate without their basket document.
    QList<int> ListeSupBoxvane;
    // SE_COMMENTAIRE of the account changes ("CPLC") to replay.
    QStringList ListeRef;
    // Local ECR_CODE of the portal deletions applied, and refused.
    QList<int> ListeSupEcrCoche;
    QList<int> ListeSupEcrNonCoche;
    // Take the reminder texts of the copy.
    bool RecupTextRelance = false;
};

// The review window as the integration sees it.
class IRevueIntegrationWeb {
public:
    virtual ~IRevueIntegrationWeb() = default;
    // Shows the review (RecupTextRelance: the reminder letters differ, the option is offered);
    // true when the collaborator confirmed, Selection then holding the choice.
    virtual bool AfficherFeuille(bool RecupTextRelance, TSelectionIntegrationWeb& Selection) = 0;
    // The basket wrapper the transfers use outside client access; null when none could connect.
    virtual TBoxvaneUqa* Boxvane() = 0;
    virtual void LibererBoxvane() = 0;
};
using TFabriqueRevueIntegrationWeb = std::function<std::unique_ptr<IRevueIntegrationWeb>()>;
// Installs the review window (none: the integration is declined).
void DefinirRevueIntegrationWeb(TFabriqueRevueIntegrationWeb Fabrique);

// The progress window of the integration: entries, lettering and reconciliation bars.
class IProgressionIntegrationWeb {
public:
    virtual ~IProgressionIntegrationWeb() = default;
    virtual void SetPositionBarreEcritures(int Valeur) = 0;
    virtual void SetMaxBarreEcritures(int Valeur) = 0;
    virtual void SetPositionBarreLet(int Valeur) = 0;
    virtual void SetMaxBarreLet(int Valeur) = 0;
    virtual void SetPositionBarreRapp(int Valeur) = 0;
    virtual void SetMaxBarreRapp(int Valeur) = 0;
    virtual void SetIntituleLettrage(const QString& Valeur) = 0;
    virtual void SetIntituleRapp(const QString& Valeur) = 0;
    virtual int PositionBarreEcritures() const = 0;
    virtual int PositionBarreLet() const = 0;
    virtual int PositionBarreRapp() const = 0;
    // Runs Traitement while the window is shown, then closes it. An error raised by the treatment
    // ends it, is shown as an error message and does not leave Executer, which answers false.
    virtual bool Executer(const std::function<void()>& Traitement) = 0;
};
using TFabriqueProgressionIntegrationWeb = std::function<std::unique_ptr<IProgressionIntegrationWeb>()>;
void DefinirProgressionIntegrationWeb(TFabriqueProgressionIntegrationWeb Fabrique);
// The installed window, or the one without window.
std::unique_ptr<IProgressionIntegrationWeb> CreerProgressionIntegrationWeb();
// Runs a treatment the way the progress window does: an error other than a silent abort is shown
// as an error message and stops there; false after any error, the silent abort included.
bool ExecuterTraitementProgression(const std::function<void()>& Traitement);

class TIntegrationDonneesWeb {
public:
    TIntegrationDonneesWeb();
    ~TIntegrationDonneesWeb();
    TIntegrationDonneesWeb(const TIntegrationDonneesWeb&) = delete;
    TIntegrationDonneesWeb& operator=(const TIntegrationDonneesWeb&) = delete;

    bool ForcerIntegration() const { return FForcerIntegration; }
    void SetForcerIntegration(bool Valeur) { FForcerIntegration = Valeur; }
    // Where the rows aimed at the dossier's fixed-asset or review database, not open, wait (their
    // SE_CODE and content) for RejouerLignesEnAttenteModules; none: such rows are refused, and
    // kept for a later integration.
    void SetLignesEnAttenteModules(QList<QPair<int, QString>>* Valeur) { FEnAttenteModules = Valeur; }

    // The whole integration; true when the review was confirmed or nothing waited, false when
    // the copy is not connected, the collaborator declined or closed the review, or a step failed
    // (its error shown first).
    bool Executer();

    // The steps, public for the tests that drive one of them on a scripted selection.
    void IntegrerTaches();
    void RejouerSynchroSaisie();
    bool LettresRelanceModifiees();
    bool DonneesAIntegrer(bool LettresModifiees);
    // The treatment of the progress window, on the selection.
    void IntegrerDonnees(const TSelectionIntegrationWeb& Selection, IProgressionIntegrationWeb& Progression,
                         IRevueIntegrationWeb* Revue);
    void SynchroniserTiers();
    // Replays the rows of the copy's replay table that Lignes names and that still say what they
    // said then, now that the databases they aim at may be open; a row whose database is still
    // not open is refused and kept. Refusals and errors are shown as the integration shows them.
    void RejouerLignesEnAttenteModules(const QList<QPair<int, QString>>& Lignes);
    // The write-backs of the portal entries the dossier received whose write-backs a run stopped
    // or failed before the copy took, sent from their marks; the failures (their marks kept).
    QStringList ReprendreIntegrationsEnAttente();
    // The lines of the runs' error lists shown last (entries, refused replays, third parties).
    const QStringList& DerniereListeErreurs() const { return FDerniereListeErreurs; }

private:
    struct TEtatEcritures;

    // entries (U_IntegrationDonneesWeb_Ecritures.cpp)
    void IntegrerEcritures(const TSelectionIntegrationWeb& Selection, IProgressionIntegrationWeb& Progression,
                           IRevueIntegrationWeb* Revue);
    void IntegrerEcrituresWeb(TEtatEcritures& Etat, const TSelectionIntegrationWeb& Selection,
                              IProgressionIntegrationWeb& Progression, IRevueIntegrationWeb* Revue);
    void IntegrerEcriture(TEtatEcritures& Etat, const TZUBQuery& Ligne, bool SansDocument, int& EcrCodeLocal,
                          IRevueIntegrationWeb* Revue);
    void RetirerEcritureIncomplete(TEtatEcritures& Etat, int EcrCodeWeb, int EcrCodeLocal);
    QString TransfererDocument(TEtatEcritures& Etat, const TZUBQuery& Ligne, qint64 IdPaniere, IRevueIntegrationWeb* Revue);
    void IntegrerLignes(TEtatEcritures& Etat, int EcrCodeWeb, int EcrCodeLocal, bool CompteursEcriture);
    void IntegrerEcheances(TEtatEcritures& Etat, int LeCodeWeb, int LeCodeLocal);
    void IntegrerAnalytique(const QHash<int, int>& LignesLocales);
    void EnvoyerAutresComptesHT(TEtatEcritures& Etat);

    // replay, lettering, reconciliation (U_IntegrationDonneesWeb_Synchro.cpp)
    void RecupererTextesRelance();
    void RejouerSynchroEnreg(const TSelectionIntegrationWeb& Selection);
    // A run stopped between a row's removal from the copy and its mark's left the mark behind:
    // removed before anything is replayed, whether or not rows wait, so that no mark outlives
    // its row.
    void RetirerMarquesSynchroTerminees();
    void RejouerLignesSynchroEnreg(TZUBQuery& Lignes, const TSelectionIntegrationWeb& Selection, QStringList& Refus);
    void RejouerSuppressionPortail(const TZUBQuery& Ligne, const TSelectionIntegrationWeb& Selection, QStringList& Refus);
    void MontrerRefus(const QStringList& Refus);
    void SynchroniserLettrage(IProgressionIntegrationWeb& Progression);
    void SynchroniserRapprochementBancaire(IProgressionIntegrationWeb& Progression);
    void SynchroniserRapprochement(IProgressionIntegrationWeb& Progression, bool Historique);
    void RecupererRelevesBancaires(IProgressionIntegrationWeb& Progression, bool Historique);
    void MontrerErreurs(const QString& Titre, const QStringList& Lignes);

    bool FForcerIntegration = false;
    std::unique_ptr<TAttente> AttenteRecupererTiersDossierMySQL;
    std::unique_ptr<TAttente> AttenteRecupererTachesDossierMySQL;
    QList<QPair<int, QString>>* FEnAttenteModules = nullptr;
    // Replays refused by RejouerLigneSynchro during this run.
    QStringList FReplaysRefuses;
    // The portal's rows saying it lettered ("CLET", their statement replayed once), removed from the
    // copy only once the lettering is synchronised: a run stopped before leaves them for the next one.
    QList<int> FSignauxLettrage;
    // The walk met a row "CLET": the portal said it lettered or unlettered.
    bool FLettrageSignale = false;
    QStringList FDerniereListeErreurs;
};

// Replays one row of the copy's replay table: the statement on the database its alias names. Only
// the dossier's own databases are reached and only a single INSERT, UPDATE or DELETE runs; any
// other row is refused and false returned, with the reason in Motif.
bool RejouerLigneSynchro(const QString& Requete, const QString& Base, QString& Motif);

// The accounting module's IntegrerDonneesWeb: one integration, forced or not.
bool IntegrerDonneesNetvane(bool ForcerIntegration);
// Puts the integration and the client access's checks behind the accounting module's opening.
void InstallerIntegrationDonneesWeb();
