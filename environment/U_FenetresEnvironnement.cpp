#include "U_FenetresEnvironnement.h"

#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

#include <QString>

namespace {

int Refuser(const QString& Titre)
{
    ZUBLog::Signaler(QStringLiteral("Fenêtre \"%1\" (sans affichage) : refusée").arg(Titre));
    return mrCancel;
}

std::unique_ptr<IFenetresEnvironnement>& Installees()
{
    static std::unique_ptr<IFenetresEnvironnement> fenetres;
    return fenetres;
}

} // namespace

IFenetresEnvironnement::~IFenetresEnvironnement() = default;

int IFenetresEnvironnement::Montrer(TFormAccesEntreprise&)
{
    return Refuser(QStringLiteral("Login"));
}

int IFenetresEnvironnement::Montrer(TFormOuvrirCabinet&)
{
    return Refuser(QStringLiteral("Choix cabinet et utilisateur"));
}

int IFenetresEnvironnement::Montrer(TFormSelectionCabinet&)
{
    return Refuser(QStringLiteral("Choix cabinet"));
}

bool IFenetresEnvironnement::Montrer(TFormAProposDetailsConnexions&) { return false; }

IFenetresEnvironnement& FenetresEnvironnement()
{
    if (!Installees()) Installees() = std::make_unique<IFenetresEnvironnement>();
    return *Installees();
}

void DefinirFenetresEnvironnement(std::unique_ptr<IFenetresEnvironnement> Fenetres)
{
    Installees() = std::move(Fenetres);
}
