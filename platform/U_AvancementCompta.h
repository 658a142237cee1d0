#pragma once
// Feeds the accounting part of the open dossier's progress dashboard on the client platform:
// the tax-declaration follow-up, monthly entry-line counts by journal and origin, the ZUB-Fact
// invoice follow-up, the review counters, the key figures and the closing dates. Everything is
// sent through one TAvancementUqaClient and stored by a single Applique at the end, so a run that
// fails half-way stores nothing. The run takes place in a wait window (silent without screen).

#include "TAttente.h"
#include "Currency.h"
#include "U_DialogueUqaClient.h"
#include "U_TransmissionsEDI.h"
#include "U_TypesGestion.h"
#include "U_AvancementUqaClient.h"

#include <QDate>
#include <QHash>
#include <QStringList>

#include <functional>

class TTraitementAvancementCompta {
public:
    TTraitementAvancementCompta();
    // Runs the feed in its wait window; what a step raises is shown by the window, which then
    // raises its abort to the caller's dossier closing.
    void Executer();
    // Today, as the "date of the last update" value; fixed by tests.
    QDate Aujourdhui = QDate::currentDate();
    // The financial-statements generation: the value of the current exercise of each grouping
    // code asked (GenerationEtatsSynthese unless a caller gives its own). Without it the key
    // figures are declared but no value is sent.
    using TGenerationEtats = std::function<QHash<QString, Currency>(const QStringList& Regroupements, const TPeriodes& Periodes)>;
    TGenerationEtats GenerationEtats;
    // The collaborator's right on the open dossier, and the review application's installation:
    // read from the firm's commons unless a caller gives its own.
    std::function<bool(const QString& Droit)> DroitAccorde;
    std::function<bool()> RevisionInstallee;
    TAttente AttenteAvancement;

private:
    void Traiter();
    bool Connecter(TAvancementUqaClient& Avancement);
    void Alimenter(TAvancementUqaClient& Avancement);
    void Etape(const char* Trace, const char* Texte);
    void Initialisation(TAvancementUqaClient& Avancement);
    void Ecritures(TAvancementUqaClient& Avancement);
    void SuiviZUBFact(TAvancementUqaClient& Avancement);
    void Declarations(TAvancementUqaClient& Avancement);
    void CompteursCompte(TAvancementUqaClient& Avancement);
    void EcrituresValidees(TAvancementUqaClient& Avancement);
    void RelevesBancaires(TAvancementUqaClient& Avancement);
    void QuestionsRevision(TAvancementUqaClient& Avancement);
    void ChiffresCles(TAvancementUqaClient& Avancement);
    void DatesCloture(TAvancementUqaClient& Avancement);
    void AfficherErreurs(const TAvancementUqaClient& Avancement);
    QString Debut;  // start and end of the current exercise as "yyyymm"
    QString Fin;
    std::unique_ptr<TTransmissionsEDI> KbmMemTableEDI;
};

// The statement lines over the periods computed from the dossier's balances and the statements
// layouts, through the temporary table TMP_AVANCEMENT of DB_TEMP: the value of period N of each
// line, 0 for a line the generation could not compute (its error goes to the error report).
QHash<QString, Currency> GenerationEtatsSynthese(const QStringList& Regroupements, const TPeriodes& Periodes);

// The accounting module's dashboard feed: nothing on replicated commons; otherwise one run.
void LancerAvancementCompta();
// Installs the feed on the accounting module's dossier closing, for windowed and unattended runs.
void InstallerAvancementCompta();
