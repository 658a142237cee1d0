#include "U_UtilsDivers.h"

#include "Exceptions.h"
#include "ServicesRapports.h"
#include "U_ZUBChemin.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBRegistre.h"
#include "U_ZUBType.h"

#include <CouleurForcee.h>
#include <InterfaceUtilisateur.h>
#include <ScriptMacro.h>
#include <ZubMessageDlg.h>

#include <atomic>
#include <cstdio>

namespace {

// The application mode: set once by the program's kind (desktop, web server,
// web client), reset at start-up.
std::atomic<std::uint8_t> GModeApplicatif{0};

// The trace is on with /TRACER, or when the user's value "Tracer" is exactly
// "1".
bool TraceDemandee()
{
    if (ZUBParametre::Existe(QStringLiteral("/TRACER"))) return true;
    try {
        return ZUBRegistre::Lire(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global"),
                                 QStringLiteral("Tracer"))
               == QStringLiteral("1");
    } catch (const ERegistryException& e) {
        // A value of another type is not "1": the start goes on without trace.
        ZUBLog::Signaler(e.Message());
        return false;
    }
}

// The user's own temporary folder, kept after the run for whoever reads the report; the run's
// private folder when that one cannot be had (said on the error output).
QString DossierRapportErreurs()
{
    try {
        return ZUBChemin::GetCheminTempUtilisateur();
    } catch (const EOSError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
    }
    try {
        return ZUBChemin::GetCheminTempPrive();
    } catch (const EOSError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
    }
    return QString();
}

int CouleurDemandee()
{
    if (!ZUBParametre::Existe(QStringLiteral("/COULEUR"))) return 0;
    return ZUBChaine::ConvertirEnEntier(ZUBParametre::Lire(QStringLiteral("/COULEUR"), u'=', u' '), true);
}

} // namespace

void InitialiserUtilsDivers()
{
    ServicesRapports().InitialiserRTF();
    // This program never runs inside its development environment.
    InitialiserDemarrage();
}

void InitialiserDemarrage()
{
    // Without a folder, no report: the reason is on the error output.
    if (const QString dossier = DossierRapportErreurs(); !dossier.isEmpty()) ZUBLog::CreerFichierLog(dossier, QString(), false);
    ZUBLog::EcrireInfoAppli();
    SignalerDirectivesCompilation();

    ZUBLog::DefinirSiActive(TraceDemandee());
    if (ZUBLog::EstActive())
        ZubMessageDlg::Afficher(QStringLiteral("Mode trace : l'application peut subir quelques ralentissements !"),
                                mtWarning, {mbOK});

    if (!ZUBParametre::Existe(QStringLiteral("/THEME-"))) InterfaceUtilisateur().ChargerStylesVisuels();
    ChargerMacro();
    DefinirCouleurForcee(CouleurDemandee());
    GModeApplicatif = 0;
}

void SignalerDirectivesCompilation()
{
    ZUBLog::Signaler(QStringLiteral("Compilé avec les directives suivantes : DAL"));
}

void DefinirModeApplicatif(std::uint8_t Mode)
{
    if (InfosIDE::EstProcessIDE()) return;
    std::uint8_t aucun = 0;
    // Compare and set in one step, so two callers cannot both record a mode.
    if (!GModeApplicatif.compare_exchange_strong(aucun, Mode))
        throw EModeApplicatif(QStringLiteral("Impossible de définir plusieurs modes applicatifs simultanément "
                                             "(Application win32/Serveur Web/Client Web) !"));
}

std::uint8_t ModeApplicatif()
{
    return GModeApplicatif;
}
