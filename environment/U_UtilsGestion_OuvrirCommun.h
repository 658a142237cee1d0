#pragma once
// The treatment that opens the commons of the requested applications inside a wait window: the
// general commons, then the accounting commons (with the statements and review-guide commons),
// then the payroll commons. The commons opening creates one, sets its three properties, runs it
// and frees it; a failure of any step is shown by the wait window and reaches the caller as
// EAbort. Main thread.

#include "TAttente.h"
#include "U_Appli.h"

#include <QString>

class TAttenteOuvrirCommun {
public:
    TAttenteOuvrirCommun();
    TAttenteOuvrirCommun(const TAttenteOuvrirCommun&) = delete;
    TAttenteOuvrirCommun& operator=(const TAttenteOuvrirCommun&) = delete;

    void SetCabinetOuverture(const QString& Valeur) { FCabinet = Valeur; }
    void SetCollabOuverture(const QString& Valeur) { FCollab = Valeur; }
    void SetAppliOuverture(TAppli Valeur) { FAppli = Valeur; }
    void OuvertureCommun();

private:
    void OuvertureCommunSurTraitement();

    QString FCabinet;
    QString FCollab;
    TAppli FAppli;
    TAttente AttenteOuvrirCommun;
};
