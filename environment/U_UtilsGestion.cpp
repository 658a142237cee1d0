// The process start of the management services.
#include "U_UtilsGestion.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "FormatSettings.h"
#include "Registre.h"
#include "U_Appli.h"
#include "U_InitialisationBasesEnvironnement.h"
#include "U_ServicesImpression.h"
#include "U_EditionDossierEnvironnement.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestionGeneral.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLangue.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurSQLite.h"
#include "ZubMessageDlg.h"
#include "U_UtilsGestion_Langues.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Counts the initialisations still open, so that nested calls share one set-up and only the last
// finalisation cleans up. A static inside the function exists from its first use, whatever the
// order in which other units start.
int& CompteurInitialisation()
{
    static int compteur = 0;
    return compteur;
}

int& Touche()
{
    static int touche = 113;
    return touche;
}

QString& DossierPasserelle()
{
    static QString dossier;
    return dossier;
}

bool FichierDans(const QString& Dossier, const QString& Nom)
{
    // An empty path after conversion counts as not found, and a directory bearing the name doesn't
    // count as a file.
    const QString local = CheminWindows::VersLocal(CheminWindows::Joindre(Dossier, Nom));
    return !local.isEmpty() && QFileInfo(local).isFile();
}

} // namespace

TStringList& ListeInfosVersion()
{
    static TStringList liste;
    return liste;
}

TStringList& ListeBasesControlees()
{
    static TStringList liste = [] {
        TStringList l;
        l.SetSorted(true);
        return l;
    }();
    return liste;
}

int ToucheOptionsAvancees()
{
    return Touche();
}

QString RepertoireLibrairiePasserelle()
{
    return DossierPasserelle();
}

// The reference lets the caller replace a probe, which has to happen before
// InitialiserReglagesProcessus runs to have an effect there. The defaults report no assembly, no
// printer and a width of 0.
TSondesDemarrage& SondesDemarrage()
{
    static TSondesDemarrage sondes{
        [] { return 0; },
        [] { return QStringList(); },
        [] { return 0; },
        [] { return FormatSettings().ShortDateFormat; },
    };
    return sondes;
}

// Looks for the library beside the executable first, then falls back on ObtenirRepExe and last on
// the registry value. The fallbacks are not checked for the file, so the result may be a folder
// without it, or empty. Kind 1 leaves the choice to a function of its own, and a kind other than
// 0, 1 or 2 raises EGestion.
QString RepertoireLibrairie(quint8 Kind)
{
    QString resultat;
    const QString programme = RepertoireExecutable();
    // Kept as a lambda so that kinds 0 and 2 read the registry only when the other folders gave
    // nothing. A key that can't be opened yields an empty text.
    const auto winProgramme = [] {
        QString valeur;
        RegCle cle;
        if (cle.Ouvrir(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\Repertoires")) == ERROR_SUCCESS)
            cle.LireChaine(QStringLiteral("WinProgramme"), valeur);
        return valeur;
    };
    if (Kind == 1)
        return ChoisirRepertoireLibrairieSQLite(programme, ObtenirRepExe(), winProgramme());
    if (Kind == 0) {
        if (FichierDans(programme, QStringLiteral("CrossTalkMiddle32.dll")))
            resultat = programme;
    } else if (Kind == 2) {
        const QString sous = CheminWindows::Joindre(programme, QStringLiteral("UqaClientCOM"));
        for (const QString& relatif : {QStringLiteral("ZUBUqaClientCOM.dll"), QStringLiteral("Ledvane/ZUBUqaClientCOM.dll"),
                                       QStringLiteral("Payvane/ZUBUqaClientCOM.dll")})
            if (FichierDans(sous, relatif)) {
                // The result is the program folder itself, not the subfolder in which the library
                // was found.
                resultat = programme;
                break;
            }
    } else
        throw EGestion(QStringLiteral("Le nom de la librairie n'a pas été identifié !"));
    if (resultat.isEmpty())
        resultat = ObtenirRepExe();
    if (resultat.isEmpty())
        resultat = winProgramme();
    return resultat;
}

void InitialiserApplication()
{
    DefinirModeApplicatif(1);
    InitialiserReglagesProcessus();
}

void InitialiserReglagesProcessus()
{
    // The regional format must be read before the settings below are imposed: the default probe
    // reads the same ShortDateFormat, which would then already be "dd/mm/yyyy", and the warning
    // could never appear. Lower-casing lets "M/d/yyyy" pass, while "dd/mm/yy" brings the warning.
    const QString format = SondesDemarrage().FormatDateRegional().toLower();
    if (format != QLatin1String("dd/mm/yyyy") && format != QLatin1String("m/d/yyyy"))
        ZubMessageDlg::Afficher(QStringLiteral("ATTENTION : le format de date courte dans le panneau de "
                                               "configuration/paramètres régionaux doit être \"jj/mm/aaaa\" pour que "
                                               "l'application fonctionne correctement !"),
                                mtWarning, {mbOK});
    TFormatSettings& reglages = FormatSettings();
    reglages.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    reglages.DateSeparator = u'/';
    reglages.CurrencyString.clear();
    reglages.DecimalSeparator = u',';
    reglages.ThousandSeparator = u' ';
    reglages.TimeSeparator = u':';
    reglages.CurrencyFormat = 1;
    reglages.NegCurrFormat = 5;
    ParametrageCommun().Vider();
    ReinitialiserDrapeauxInitBDD();
    DossierPasserelle() = RepertoireLibrairie(0);
    // The COM client is loaded only when the probe finds no registered assembly.
    if (SondesDemarrage().NbAssemblagesEnregistres() == 0)
        ChargerUqaClientCOM(RepertoireLibrairie(2));
    DefinirRepertoireLibrairieSQLite(RepertoireLibrairie(1));
    const int largeur = SondesDemarrage().LargeurEcran();
    // A width of 0, the default probe's answer, means no measure and gives no warning. 640 warns,
    // 800 does not.
    if (largeur > 0 && largeur < 800)
        ZubMessageDlg::Afficher(QStringLiteral("ATTENTION : votre affichage doit être configuré en 800x600 pixels pour que "
                                               "l'application fonctionne correctement !"),
                                mtWarning, {mbOK});
    // The printer probe may raise: the message is shown and the start goes on with the steps
    // below.
    try {
        if (SondesDemarrage().Imprimantes().isEmpty())
            ZUBLog::Signaler(QStringLiteral("Aucune imprimante installée !"));
    } catch (const Exception& e) {
        ZubMessageDlg::Afficher(e.Message(), mtError, {mbOK});
    }
    DefinirAppliEnCours(TAppli());
    ZUBLangue::DefinirChargement(std::make_unique<TChargementTableLANGUES>());
    Touche() = EstSessionDistante() ? 123 : 113;
}

void InitialiserUtilsGestion()
{
    // The counter is tested before it grows: the first call sees 0 and goes on, the second sees 1
    // and returns, but both are counted and each needs its finalisation.
    if (CompteurInitialisation()++ > 0)
        return;
    InstallerInitialisationBases();
    InstallerServicesImpression();
    InstallerEditionDossierEnvironnement();
    if (ListeInfosVersion().Count() == 0)
        LireInfosVersion(QCoreApplication::applicationFilePath(), ListeInfosVersion());
    ListeBasesControlees();
    // Inside an IDE process the services and lists above are still installed, but the settings,
    // library folders and start-up warnings are left out.
    if (!InfosIDE::EstProcessIDE())
        InitialiserApplication();
}

void FinaliserUtilsGestion()
{
    // Testing for 0 first keeps an unmatched call from taking the counter below zero. After two
    // initialisations, the first call goes from 2 to 1 and returns, and the second reaches 0 and
    // empties the shared state.
    if (CompteurInitialisation() == 0 || --CompteurInitialisation() > 0)
        return;
    ListeInfosVersion().Clear();
    ListeBasesControlees().Clear();
    ZUBLangue::DefinirChargement(nullptr);
    ParametrageCommun().Vider();
}
