// The suite's accounting program on a dossier published on the web: built under that program's
// file name, it opens the firm with the program's switches and the dossier of /DOSSIER= as a
// keying window does (the web copy allowed), then writes one balanced entry through the database
// entry generator (journal AC, dated the 20th of the current month, document "SAISIE", 100,00
// from 606100 to 401000, the accounts an imported invoice creates; labels holding a quote,
// backslashes, "%1" and "€"), and closes the dossier. The copies' server is the test server
// (MELIX_TEST_MYSQL_HOST and _PORT): a workstation environment names it, a configuration file
// does not.
// With /INTEGRER the collaborator is at the screen when the opening integrates the portal's work:
// the review is accepted as it is offered (every integrable entry selected, as the review window
// opens), and the dossier is closed without the entry.
// Prints "Copie web ouverte : <name>" once the dossier is open with its copy. Exit 0 once the entry
// is validated (or the dossier closed after the integration); 3 when the dossier did not open, 4
// when its copy did not, 5 when the review refused its selection.
#include "D_BDDCompta.h"
#include "PlateformeDuScenario.h"
#include "U_Appli.h"
#include "U_DossierWeb.h"
#include "U_GenEcrGenerateur.h"
#include "U_IntegrationDonneesWeb.h"
#include "U_LancementImport.h"
#include "U_OuvertureDossier.h"
#include "U_RevueIntegrationWeb.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBParametre.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include <tuple>

namespace {

// The review as the collaborator confirms it without changing anything: its rules load and select,
// its checks pass, the confirmation's task is written.
class TRevueAcceptee : public IRevueIntegrationWeb {
public:
    bool AfficherFeuille(bool RecupTextRelance, TSelectionIntegrationWeb& Selection) override
    {
        TRevueIntegrationWeb revue;
        revue.SetRecupTextRelance(RecupTextRelance);
        revue.Charger(false);
        QString refus = revue.ControlerDocuments(false);
        if (refus.isEmpty()) refus = revue.ControlerJournauxBloques();
        if (!refus.isEmpty()) {
            QTextStream(stderr) << "revue refusée : " << refus << '\n';
            Refusee = true;
            return false;
        }
        revue.Confirmer();
        Selection = revue.Selection();
        return true;
    }
    TBoxvaneUqa* Boxvane() override { return nullptr; }
    void LibererBoxvane() override {}

    static inline bool Refusee = false;
};

TErreurEcriture EcrireEcriture()
{
    const QDate jour = QDate::currentDate();
    TGenererEcriture generateur;
    TErreurEcriture erreur = generateur.InitEcriture(jour.year(), quint8(jour.month()), u'E', QStringLiteral("AC"), false,
                                                     QStringLiteral("R'1 \\"), QString(), tesDefaut, 0, 0);
    const QString libelle = QStringLiteral("L'atelier \\ 100%1 € \\");
    for (const auto& [compte, debit, credit] : {std::tuple{"606100", 100, 0}, std::tuple{"401000", 0, 100}})
        if (erreur == eeOk)
            erreur = generateur.AjouterLigne(20, QStringLiteral("SAISIE"), QString(), libelle, Currency(debit),
                                             Currency(credit), QString::fromLatin1(compte), QString(), 1.0, TDateTime(), u'R',
                                             Currency(), QString(), QString(), QString(), false, Currency(), QString(),
                                             QString());
    if (erreur == eeOk) erreur = generateur.Valider(true);
    return erreur;
}

int Executer(QCoreApplication&)
{
    TLancementImport lancement;
    if (!lancement.OuvrirCabinet()) return TLancementImport::SortieCabinetNonOuvert;
    ParametrageCommun().SrvSQLVistane = qEnvironmentVariable("MELIX_TEST_MYSQL_HOST") + u':'
                                        + qEnvironmentVariable("MELIX_TEST_MYSQL_PORT");
    const bool integrer = ParametreExiste(QStringLiteral("/INTEGRER"));
    if (integrer) DefinirRevueIntegrationWeb([] { return std::make_unique<TRevueAcceptee>(); });
    const TAppli appli{aCompta};
    OuvrirDossier(ZUBParametre::Lire(QStringLiteral("/DOSSIER"), u'=', u' '), appli, true, true, true, true, true);
    if (!DossierOuvert()) return 3;
    QTextStream sortie(stdout);
    if (!DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA().Connected() || !DossierPublieSurWeb(false)) {
        FermerDossier(appli, false);
        return 4;
    }
    sortie << "Copie web ouverte : " << NomBaseDossierWeb() << Qt::endl;
    if (integrer) {
        FermerDossier(appli, false);
        return TRevueAcceptee::Refusee ? 5 : 0;
    }
    const TErreurEcriture erreur = EcrireEcriture();
    FermerDossier(appli, false);
    if (erreur != eeOk) QTextStream(stderr) << "écriture refusée : " << int(erreur) << '\n';
    return erreur == eeOk ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[])
{
    InstallerPlateformeDuScenario();
    return ExecuterProgrammeImport(
        argc, argv, [](int& Argc, char** Argv) { return std::make_unique<QCoreApplication>(Argc, Argv); }, Executer,
        {QStringLiteral("/INTEGRER")});
}
