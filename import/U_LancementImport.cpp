#include "U_LancementImport.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBFichier.h"
#include "U_ZUBParametre.h"
#include "ZubMessageDlg.h"

#include <optional>

TLancementImport::TLancementImport() : AttenteImportation(QStringLiteral("AttenteImportation"))
{
}

void TLancementImport::LireParametres()
{
    FichierImport = ZUBParametre::Lire(QStringLiteral("/FICHIER"), u'=', u' ');
    ModeAuto = ZUBParametre::Existe(QStringLiteral("/AUTO"));
    FichierLog = ZUBParametre::Lire(QStringLiteral("/FICHIER_LOG"), u'=', u' ');
}

bool TLancementImport::OuvrirCabinet()
{
    TOuvrirCabinet ouverture;
    ouverture.Appli = Appli;
    return ouverture.Executer();
}

int TLancementImport::Importer(const QString& Fichier, bool EffacementMouvements, IRapportImport& RapportFenetre)
{
    FSauvegarde.clear();
    FNonIntegres.clear();
    AttenteImportation.SetPosition(0);
    if (Fichier.isEmpty() || !ZUBFichier::Existe(CheminWindows::VersLocal(Fichier))) {
        ZubMessageDlg::Afficher(QStringLiteral("Le fichier d'importation n'existe pas !"), mtWarning, {mbOK});
        return TImportMultiDossier::SortieErreur;
    }
    int code = TImportMultiDossier::SortieErreur;
    std::optional<int> arret;
    AttenteImportation.SurTraitement = [&](TAttente*) {
        // The log lives as long as the run, whatever happens.
        std::unique_ptr<TRapportLog> log;
        if (ModeAuto) log = std::make_unique<TRapportLog>(FichierLog);
        TImportMultiDossier import(log ? static_cast<IRapportImport&>(*log) : RapportFenetre,
                                   ParametrageCommun().RepTemporaire);
        import.Attente = &AttenteImportation;
        import.EffacementMouvements = EffacementMouvements;
        import.ImporterFichier = ImporterFichier;
        try {
            import.Executer(Fichier);
        } catch (const EArretApplication& e) {
            // Its message has been shown already: the wait window closes silently.
            arret = e.CodeSortie();
            throw EAbort(e.Message());
        } catch (...) {
            code = import.CodeSortie();
            FNonIntegres = import.DossiersNonIntegres();
            throw;
        }
        code = import.CodeSortie();
        FNonIntegres = import.DossiersNonIntegres();
        FSauvegarde = import.FichierSauvegarde();
    };
    try {
        AttenteImportation.Executer();
    } catch (const EAbort&) {
        // The wait window has shown the message.
        if (arret) throw EArretApplication(*arret);
        return code == TImportMultiDossier::SortieIntegre ? TImportMultiDossier::SortieErreur : code;
    }
    return code;
}
