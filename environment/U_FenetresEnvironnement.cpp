/*
 * Keeps one window object for the process and answers for it when no real windows are installed:
 * the log-in and choice forms are logged and come back as mrCancel, the connection details as
 * false. Callers go through FenetresEnvironnement, so they need not know which object is in place.
 */
#include "U_FenetresEnvironnement.h"

#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

#include <QString>

namespace {

int RefuserFenetre(const QString& Titre)
{
    ZUBLog::Signaler(QStringLiteral("Fenêtre \"%1\" (sans affichage) : refusée").arg(Titre));
    return mrCancel;
}

std::unique_ptr<IFenetresEnvironnement>& FenetresInstallees()
{
    static std::unique_ptr<IFenetresEnvironnement> fenetres;
    return fenetres;
}

} // namespace

IFenetresEnvironnement::~IFenetresEnvironnement() = default;

int IFenetresEnvironnement::Montrer(TFormAccesEntreprise&)
{
    return RefuserFenetre(QStringLiteral("Login"));
}

int IFenetresEnvironnement::Montrer(TFormOuvrirCabinet&)
{
    return RefuserFenetre(QStringLiteral("Choix cabinet et utilisateur"));
}

int IFenetresEnvironnement::Montrer(TFormSelectionCabinet&)
{
    return RefuserFenetre(QStringLiteral("Choix cabinet"));
}

bool IFenetresEnvironnement::Montrer(TFormAProposDetailsConnexions&) { return false; }

IFenetresEnvironnement& FenetresEnvironnement()
{
    if (!FenetresInstallees()) FenetresInstallees() = std::make_unique<IFenetresEnvironnement>();
    return *FenetresInstallees();
}

void DefinirFenetresEnvironnement(std::unique_ptr<IFenetresEnvironnement> Fenetres)
{
    // The assignment destroys the previous object: a reference obtained earlier from
    // FenetresEnvironnement dangles after this call.
    FenetresInstallees() = std::move(Fenetres);
}
