#include "U_LancementImport.h"
#include "U_AvancementCompta.h"
#include "U_Lettrage.h"
#include "U_FabriqueUqaClient.h"

#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "D_BDDImmo.h"
#include "U_Docvane.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "InterfaceUtilisateur.h"
#include "U_BilansMiseAJour.h"
#include "U_OuvertureDossier.h"
#include "U_OuvrirCabinet.h"
#include "U_PresenceDossier.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBParametre.h"
#include "ZubMessageDlg.h"

#include <QCoreApplication>
#include <QTextStream>

#include <optional>

namespace {

// While it lives, the messages of the dialogs shown are kept in Messages; the interface in force
// before it still shows them and answers.
class TDialoguesRetenus : public IInterfaceUtilisateur {
public:
    TDialoguesRetenus(IInterfaceUtilisateur& Suivante, QStringList& Messages) : FSuivante(Suivante), FMessages(Messages) {}

    int AfficherDialogue(const TDemandeDialogue& Demande) override
    {
        FMessages << Demande.Message;
        return FSuivante.AfficherDialogue(Demande);
    }
    void MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes) override
    {
        FMessages << Demande.Message;
        FSuivante.MontrerDialogueBref(Demande, Reponse, Millisecondes);
    }
    bool MontrerCompteARebours(IFenetreCompteARebours& Fenetre) override { return FSuivante.MontrerCompteARebours(Fenetre); }
    void MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement) override
    {
        FSuivante.MontrerAttente(Attente, Traitement);
    }
    void RafraichirAttente(TAttente& Attente) override { FSuivante.RafraichirAttente(Attente); }
    void ChargerStylesVisuels() override { FSuivante.ChargerStylesVisuels(); }
    bool SaisirTexte(const TDemandeSaisie& Demande, QString& Valeur) override { return FSuivante.SaisirTexte(Demande, Valeur); }

private:
    IInterfaceUtilisateur& FSuivante;
    QStringList& FMessages;
};

// Puts a TDialoguesRetenus in force for one scope.
class TRetenueDialogues {
public:
    explicit TRetenueDialogues(QStringList& Messages)
        : FGarde(std::make_unique<TDialoguesRetenus>(InterfaceUtilisateur(), Messages))
    {
    }

private:
    TGardeInterfaceUtilisateur FGarde;
};

const QString CabinetNonOuvert = QStringLiteral("le cabinet n'a pas été ouvert");
const QString AucunFichierImporte = QStringLiteral("aucun fichier importé");

} // namespace

TLancementImport::TLancementImport()
    : AttenteImportation(QStringLiteral("AttenteImportation")), ImporterFichier(ImportComptaChronometre(&Chrono))
{
}

void TLancementImport::ConsignerArret(const QStringList& Raisons, const QString& Conclusion) const
{
    if (!ModeAuto || FichierLog.isEmpty()) return;
    TRapportLog log(FichierLog);
    // A message of several lines is written on one.
    for (const QString& raison : Raisons)
        if (const QString ligne = raison.simplified(); !ligne.isEmpty()) log.Ajouter(ligne);
    log.Ajouter(QStringLiteral("*** Traitement interrompu : %1 ***").arg(Conclusion));
}

void TLancementImport::Consigner(const QStringList& Lignes) const
{
    if (!ModeAuto || FichierLog.isEmpty() || Lignes.isEmpty()) return;
    TRapportLog log(FichierLog);
    for (const QString& ligne : Lignes) log.Ajouter(ligne);
}

void TLancementImport::LireParametres()
{
    FichierImport = ZUBParametre::Lire(QStringLiteral("/FICHIER"), u'=', u' ');
    ModeAuto = ZUBParametre::Existe(QStringLiteral("/AUTO"));
    FichierLog = ZUBParametre::Lire(QStringLiteral("/FICHIER_LOG"), u'=', u' ');
    AbandonnerReprise = ZUBParametre::Existe(QStringLiteral("/ABANDONNER_REPRISE"));
}

bool TLancementImport::OuvrirCabinet()
{
    QStringList raisons;
    QStringList bilans;
    bool ouvert = false;
    {
        // The interface that shows the dialogs is the one in force: the guard ends before the log
        // is written. The opening brings the commons up to date: commands that failed there go to
        // the log too.
        const TRetenueDialogues retenue(raisons);
        const TRetenueBilansMiseAJour retenueBilans(bilans);
        try {
            TOuvrirCabinet ouverture;
            ouverture.Appli = Appli;
            ouvert = ouverture.Executer();
        } catch (const EArretApplication& e) {
            if (!e.Message().isEmpty() && !raisons.contains(e.Message())) raisons << e.Message();
            ConsignerArret(bilans + raisons, CabinetNonOuvert);
            throw;
        } catch (const EAbort&) {
            // Its wait window has shown the message, kept with the others.
        } catch (const std::exception& e) {
            ZubMessageDlg::Afficher(MessageException(e), mtError, {mbOK});
        }
    }
    if (!ouvert)
        ConsignerArret(bilans + raisons, CabinetNonOuvert);
    else
        Consigner(bilans);
    return ouvert;
}

int TLancementImport::Importer(const QString& Fichier, bool EffacementMouvements, IRapportImport& RapportFenetre)
{
    FSauvegarde.clear();
    FNonIntegres.clear();
    AttenteImportation.SetPosition(0);
    // A stopped run is abandoned by its file's name, whether the file is still there or not.
    const bool abandon = AbandonnerReprise && !Fichier.isEmpty();
    if (!abandon && (Fichier.isEmpty() || !ZUBFichier::Existe(CheminWindows::VersLocal(Fichier)))) {
        QString message = QStringLiteral("Le fichier d'importation n'existe pas !");
        if (!Fichier.isEmpty()) message += QStringLiteral("\r\n\"%1\"").arg(Fichier);
        ZubMessageDlg::Afficher(message, mtWarning, {mbOK});
        ConsignerArret({message}, AucunFichierImporte);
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
        import.AbandonnerReprise = abandon;
        import.ImporterFichier = ImporterFichier;
        import.Chrono = &Chrono;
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
        EcrireChrono();
        if (arret) throw EArretApplication(*arret);
        return code == TImportMultiDossier::SortieIntegre ? TImportMultiDossier::SortieErreur : code;
    }
    EcrireChrono();
    return code;
}

void TLancementImport::EcrireChrono() const
{
    const QString fichier = qEnvironmentVariable("MELIX_CHRONO_IMPORT");
    if (!fichier.isEmpty() && !Chrono.Ecrire(fichier))
        ZUBLog::Signaler(QStringLiteral("Les durées de l'import n'ont pas pu être écrites dans \"%1\".").arg(fichier));
}

namespace {

// The services a run needs: helpers, database engines, the accounting module's set-up.
void InitialiserServicesImport()
{
    InitialiserUtilsDivers();
    InitialiserUtilsGestion();
    InstallerArchivageGedEditions();
    EnregistrerMoteursFichiers();
    EnregistrerMoteurMySQL();
    InitialiserComptabilite();
}

// What a run left open (the last dossier, the commons) closed before the process ends: the data
// modules live in statics whose order of destruction is not theirs. A failure is logged.
void FermerServicesImport()
{
    try {
        TPresenceDossier::Arreter();
        if (DossierOuvert()) FermerDossier(TAppli(), false);
        FermerCommun(AppliEnCours(), nullptr);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture du programme : ") + MessageException(e));
    }
    LibererDataModuleBDDImmo();
    LibererDataModuleBDDCompta();
    LibererDataModuleBDDCommun();
}

} // namespace

void TRapportSortie::Ajouter(const QString& Ligne)
{
    QTextStream(stdout) << Ligne << '\n';
}

int ExecuterProgrammeImport(int& argc, char* argv[],
                            const std::function<std::unique_ptr<QCoreApplication>(int&, char**)>& CreerApplication,
                            const std::function<int(QCoreApplication&)>& Executer)
{
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    InstallerFabriqueUqaClient();
    InstallerAvancementCompta();
    InstallerLettrage();
    int code = 0;
    {
        const std::unique_ptr<QCoreApplication> application = CreerApplication(argc, argv);
        try {
            InitialiserServicesImport();
            code = Executer(*application);
        } catch (const EArretApplication& e) {
            code = e.CodeSortie();
        } catch (const std::exception& e) {
            ZUBLog::Signaler(MessageException(e));
            QTextStream(stderr) << MessageException(e) << '\n';
            code = TImportMultiDossier::SortieErreur;
        }
        FermerServicesImport();
        FinaliserUtilsGestion();
    }
    ZUBParametre::Finaliser();
    ZUBLog::Finaliser();
    return code;
}
