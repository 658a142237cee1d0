// A keying window's write, as the suite's accounting program makes it: the firm opened with the
// program's switches, the dossier of /DOSSIER= opened, one balanced entry of two lines written
// through the database entry generator (journal AC, dated the 20th of the current month, document
// "SAISIE", 100,00 from 606000 to 401000), the dossier closed. Exit 0 once the entry is validated.
#include "D_BDDCompta.h"
#include "PlateformeDuScenario.h"
#include "U_Appli.h"
#include "U_GenEcrGenerateur.h"
#include "U_LancementImport.h"
#include "U_OuvertureDossier.h"
#include "U_ZUBParametre.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include <tuple>

namespace {

int Executer(QCoreApplication&)
{
    TLancementImport lancement;
    if (!lancement.OuvrirCabinet()) return TLancementImport::SortieCabinetNonOuvert;
    const TAppli appli{aCompta, aImmo, aPlaq};
    OuvrirDossier(ZUBParametre::Lire(QStringLiteral("/DOSSIER"), u'=', u' '), appli, true, true, true, true, true);
    const QDate jour = QDate::currentDate();
    TErreurEcriture erreur;
    {
        TGenererEcriture generateur;
        erreur = generateur.InitEcriture(jour.year(), quint8(jour.month()), u'E', QStringLiteral("AC"), false, QString(),
                                         QString(), tesDefaut, 0, 0);
        for (const auto& [compte, debit, credit] : {std::tuple{"606000", 100, 0}, std::tuple{"401000", 0, 100}})
            if (erreur == eeOk)
                erreur = generateur.AjouterLigne(20, QStringLiteral("SAISIE"), QString(), QStringLiteral("Saisie"),
                                                 Currency(debit), Currency(credit), QString::fromLatin1(compte), QString(),
                                                 1.0, TDateTime(), u'R', Currency(), QString(), QString(), QString(), false,
                                                 Currency(), QString(), QString());
        if (erreur == eeOk) erreur = generateur.Valider(true);
    }
    FermerDossier(appli, true);
    if (erreur != eeOk) QTextStream(stderr) << "écriture refusée : " << int(erreur) << '\n';
    return erreur == eeOk ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[])
{
    InstallerPlateformeDuScenario();
    return ExecuterProgrammeImport(
        argc, argv, [](int& Argc, char** Argv) { return std::make_unique<QCoreApplication>(Argc, Argv); }, Executer);
}
