#pragma once
// Feeds the accounting part of the open dossier's progress dashboard on the client platform:
// monthly entry-line counts by journal and origin, the ZUB-Fact invoice follow-up, the review
// counters and the closing dates. Everything is sent through one TAvancementUqaClient and stored
// by a single Applique at the end, so a run that fails half-way stores nothing.

#include "U_DialogueUqaClient.h"
#include "UqaClient.h"

#include <QDate>

class TTraitementAvancementCompta {
public:
    // The run; the caller's dossier closing reports what it raises.
    void Executer();
    // Today, as the "date of the last update" value; fixed by tests.
    QDate Aujourdhui = QDate::currentDate();

private:
    bool Connecter(TAvancementUqaClient& Avancement);
    void Alimenter(TAvancementUqaClient& Avancement);
    void Initialisation(TAvancementUqaClient& Avancement);
    void Ecritures(TAvancementUqaClient& Avancement);
    void SuiviZUBFact(TAvancementUqaClient& Avancement);
    void CompteursCompte(TAvancementUqaClient& Avancement);
    void EcrituresValidees(TAvancementUqaClient& Avancement);
    void RelevesBancaires(TAvancementUqaClient& Avancement);
    void DatesCloture(TAvancementUqaClient& Avancement);
    void AfficherErreurs(const TAvancementUqaClient& Avancement);
    QString Debut;  // start and end of the current exercise as "yyyymm"
    QString Fin;
};

// The accounting module's dashboard feed: nothing on replicated commons; otherwise one run.
void LancerAvancementCompta();
// Installs the feed on the accounting module's dossier closing, for windowed and unattended runs.
void InstallerAvancementCompta();
