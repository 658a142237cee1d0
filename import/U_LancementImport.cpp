#include "U_LancementImport.h"
#include "U_AvancementCompta.h"
#include "U_Lettrage.h"
#include "U_FabriqueUqaClient.h"
#include "U_PossedeZUBPaie.h"

#include "ArretSysteme.h"
#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "D_BDDImmo.h"
#include "U_Docvane.h"
#include "U_FinProgramme.h"
#include "U_IntegrationDonneesWeb.h"
#include "U_JournalImport.h"
#include "U_DecoupageMultiDossier.h"
#include "EGestion.h"
#include "F_Configuration.h"
#include "ErreurSysteme.h"
#include "Exceptions.h"
#include "FichierOrdinaire.h"
#include "InterfaceUtilisateur.h"
#include "U_BilansMiseAJour.h"
#include "U_ConseilsImport.h"
#include "U_OuvertureDossier.h"
#include "U_OuvrirCabinet.h"
#include "U_PresenceDossier.h"
#include "U_TachesDetail.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_VerrouDossierImport.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBLigneCommande.h"
#include "U_ZUBParametre.h"
#include "TZUBCreerFiches.h"
#include "TexteMontrable.h"
#include "U_ArretMemoire.h"
#include "ZubMessageDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why the file given to the import cannot be imported. A folder given for the file exists, and a
// file that cannot be looked at (a share gone, a failing disk, no right on its folder) may: saying
// it does not would send the user looking for it. Only a name that leads nowhere is a file that
// does not exist.
QString FichierIntrouvable(const QString& Fichier)
{
    struct stat etat {};
    errno = 0;
    const int erreur = Fichier.isEmpty() ? ENOENT
                       : ::stat(QFile::encodeName(CheminWindows::VersLocal(Fichier)).constData(), &etat) == 0
                           ? 0
                           : ErreurSystemeOuES();
    // A regular file there now was made after the existence check.
    if (erreur == ENOENT || erreur == ENOTDIR || (erreur == 0 && S_ISREG(etat.st_mode)))
        return QStringLiteral("Le fichier d'importation n'existe pas !");
    if (erreur != 0)
        return QStringLiteral("Le fichier d'importation ne peut pas être lu : %1. Rien n'a été importé : relancez l'import "
                              "une fois le fichier lisible.")
            .arg(CauseErreurSysteme(erreur, TAccesFichier::Lecture));
    if (S_ISDIR(etat.st_mode))
        return QStringLiteral("Le fichier d'importation donné est un répertoire : indiquez le fichier d'écritures lui-même.");
    return QStringLiteral("Le fichier d'importation ne peut pas être importé : %1.").arg(CausePasFichierOrdinaire());
}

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
const QString ArretSurErreur = QStringLiteral("le programme s'est arrêté sur cette erreur");

// The files the log of /FICHIER_LOG= must not be: those the run reads (its lines would be appended
// to the user's entries file or to the configuration) and, once the firm is open, the firm's data
// the import writes (the commons, the runs' records and the dossiers' locks, the interface files).
// The dossiers' databases are refused as files that are no text.
TDonneesInterditesJournal DonneesInterditesJournal(bool AvecCabinet)
{
    TDonneesInterditesJournal donnees;
    // Every value of a switch given twice: the line is refused for it, and that refusal goes to the log.
    for (const QString& entree : {QStringLiteral("/FICHIER"), QStringLiteral("/FICHIERCONFIG")})
        for (const QString& fichier : ZUBParametre::LireTous(entree)) {
            if (fichier.isEmpty()) continue;
            donnees.Fichiers << CheminWindows::VersLocal(fichier);
            donnees.Noms << QStringLiteral("le fichier donné par %1=").arg(entree);
        }
    if (!AvecCabinet) return donnees;
    const QString communs = CheminWindows::VersLocal(ParametrageCommun().RepCommun);
    if (!communs.isEmpty()) {
        donnees.Fichiers << QDir(communs).filePath(QStringLiteral("C_COMMUN.MDB"));
        donnees.Noms << QStringLiteral("la base des communs du cabinet");
    }
    const QString cabinet = TDecoupageMultiDossier::CodeCabinetFichier(CodeCabinet());
    // The dossiers' import locks, beside the commons file.
    if (const QString verrou = TVerrouDossierImport::FichierVerrou(CodeCabinet(), QStringLiteral("X")); !verrou.isEmpty()) {
        const QDir repertoire = QFileInfo(verrou).dir();
        for (const QString& nom : repertoire.entryList({QStringLiteral("IMPORT_*.LCK")}, QDir::Files)) {
            donnees.Fichiers << repertoire.filePath(nom);
            donnees.Noms << QStringLiteral("le verrou d'import d'un dossier");
        }
    }
    donnees.Repertoires << TImportMultiDossier::RepertoireCabinet();
    // shared fixed name: only listed, to refuse the run's interface folders as the log; nothing is written there
    const QDir temporaire(CheminWindows::VersLocal(ParametrageCommun().RepTemporaire));
    for (const QString& nom : temporaire.entryList({QStringLiteral("IMPORT_%1_*").arg(cabinet)}, QDir::Dirs | QDir::NoDotAndDotDot))
        donnees.Repertoires << temporaire.filePath(nom);
    return donnees;
}

// A log refused once the firm was open: nothing more is written to it, whatever stops the run.
bool LogRefuse = false;

// Why the log FichierLog takes no line, judged by its name before the program starts; empty when
// it takes them.
QString RefusLog(const QString& FichierLog)
{
    return RefusJournal(CheminWindows::VersLocal(FichierLog), DonneesInterditesJournal(false));
}

// The lines made ready for a stop for want of memory go to the log FichierLog opened as Descripteur
// when it was accepted, to no log when it was refused.
void DonnerLogArretMemoire(const QString& FichierLog, int Descripteur, bool Accepte)
{
    if (!Accepte) {
        ArretMemoire::DefinirLog(-1);
        return;
    }
    if (ArretMemoire::DefinirLog(Descripteur)) return;
    const int erreur = errno;
    ZUBLog::Signaler(QStringLiteral("Le fichier log \"%1\" ne recevra pas l'arrêt pour mémoire insuffisante : %2")
                         .arg(FichierLog, CauseErreurSysteme(erreur, TAccesFichier::Ecriture)));
}

// The judge of the log FichierLog once opened, before its first line (with the firm's data once
// AvecCabinet): a log it refuses takes no more line, nor the lines made ready for a stop for want of
// memory.
std::function<QString(int)> JugeLog(const QString& FichierLog, bool AvecCabinet)
{
    return [FichierLog, AvecCabinet](int Descripteur) {
        const QString refus = JugerJournal(Descripteur, FichierLog, DonneesInterditesJournal(AvecCabinet));
        if (!refus.isEmpty()) LogRefuse = true;
        DonnerLogArretMemoire(FichierLog, Descripteur, refus.isEmpty());
        return refus;
    };
}

// Lines appended to the timestamped log FichierLog, unless it is refused (told on the error output
// then).
void EcrireLog(const QString& FichierLog, const QStringList& Lignes)
{
    if (FichierLog.isEmpty() || Lignes.isEmpty() || LogRefuse) return;
    try {
        TRapportLog log(FichierLog, JugeLog(FichierLog, false));
        for (const QString& ligne : Lignes) log.Ajouter(ligne);
    } catch (const EInOutError& e) {
        // These lines only tell what the program already showed; a run refuses to start on a
        // log it cannot write. A refused log is said where its user looks instead.
        if (LogRefuse) std::fputs((MessageException(e) + u'\n').toLocal8Bit().constData(), stderr);
        ZUBLog::Signaler(MessageException(e));
    }
}

// The reasons of a stop before the import, one line each, then the line that says it stopped.
QStringList LignesArret(const QStringList& Raisons, const QString& Conclusion)
{
    QStringList lignes;
    // A message of several lines is written on one.
    for (const QString& raison : Raisons)
        if (const QString ligne = raison.simplified(); !ligne.isEmpty()) lignes << ligne;
    lignes << QStringLiteral("*** Traitement interrompu : %1 ***").arg(Conclusion);
    return lignes;
}

// A message for a run whose report cannot take it: the error output and the error report.
void SignalerHorsRapport(const QString& Message)
{
    std::fputs((LignesMontrables(Message) + u'\n').toLocal8Bit().constData(), stderr);
    ZUBLog::Signaler(Message);
}

// What the report says of a run the system stopped (SIGTERM), and how to finish it.
QString ArretDuSysteme(bool Fenetre)
{
    return QStringLiteral("*** Import arrêté à la demande du système (signal SIGTERM : arrêt de la machine, fermeture de "
                          "session...) : %1 pour le terminer, les dossiers intégrés ne le seront pas deux fois. ***")
        .arg(ConseilsImport::Relancer(Fenetre));
}

} // namespace

TLancementImport::TLancementImport()
    : AttenteImportation(QStringLiteral("AttenteImportation")), ImporterFichier(ImportComptaChronometre(&Chrono))
{
    // The run stops between two entries when asked: what it left is for the next run of the file.
    AttenteImportation.SetAnnulable(true);
    AttenteImportation.QuestionArret =
        QStringLiteral("Arrêter l'import ?\r\nLe dossier en cours s'arrête entre deux écritures et ce qui y a été écrit en est "
                       "retiré : lui et les dossiers suivants seront importés en relançant ce fichier.");
}

void TLancementImport::ConsignerArret(const QStringList& Raisons, const QString& Conclusion) const
{
    Consigner(LignesArret(Raisons, Conclusion));
}

void TLancementImport::Consigner(const QStringList& Lignes) const
{
    if (ModeAuto) EcrireLog(FichierLog, Lignes);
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
    const TMesurePhase mesure(&Chrono, TPhaseImport::Cabinet);
    // An environment saved wrong must not close every later start on the same error: once the
    // error is shown, the dialog that made it is offered again and the opening tried once more
    // with what it saved.
    DataModuleBDDCommun().Configuration().ReproposerApresErreur = true;
    for (;;) {
        try {
            if (OuvrirCabinetUneFois()) return true;
        } catch (const EArretApplication&) {
            if (!EnvironnementACorriger()) throw;
            DataModuleBDDCommun().Configuration().Executer();
            continue;
        }
        if (!EnvironnementACorriger()) return false;
        DataModuleBDDCommun().Configuration().Executer();
    }
}

bool TLancementImport::EnvironnementACorriger()
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    return !commun.DatabaseC_COMMUN.Connected() && commun.Configuration().SeraReproposee();
}

bool TLancementImport::OuvrirCabinetUneFois()
{
    QStringList raisons;
    QStringList bilans;
    bool ouvert = false;
    bool memoireInsuffisante = false;
    {
        // The interface that shows the dialogs is the one in force: the guard ends before the log
        // is written. The opening brings the commons up to date: commands that failed there go to
        // the log too.
        const TRetenueDialogues retenue(raisons);
        const TRetenueBilansMiseAJour retenueBilans(bilans);
        try {
            TOuvrirCabinet ouverture;
            ouverture.Appli = Appli;
            ouvert = ouverture.Executer() && CommunsAccessiblesEnEcriture();
        } catch (const EArretApplication& e) {
            if (!e.Message().isEmpty() && !raisons.contains(e.Message())) raisons << e.Message();
            ConsignerArret(bilans + raisons, CabinetNonOuvert);
            throw;
        } catch (const EAbort&) {
            // Its wait window has shown the message, kept with the others.
        } catch (const std::exception& e) {
            memoireInsuffisante = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
            if (memoireInsuffisante) ArretMemoire::Signaler();
            // Memory exhausted in the opening's wait window was shown there already.
            const QString message = MessageException(e);
            if (!raisons.contains(message)) ZubMessageDlg::Afficher(message, mtError, {mbOK});
        }
    }
    // Exhausted memory is no fault of the firm: the run stops on that error, to be run again.
    if (memoireInsuffisante) {
        ConsignerArret(bilans + raisons, ArretSurErreur);
        throw EArretApplication(TImportMultiDossier::SortieErreur);
    }
    if (!ouvert)
        ConsignerArret(bilans + raisons, CabinetNonOuvert);
    else
        Consigner(bilans);
    return ouvert;
}

// A firm the import cannot lock a dossier of is refused at its opening: each dossier would
// otherwise be left for a rerun that meets the same refusal.
bool TLancementImport::CommunsAccessiblesEnEcriture()
{
    const QString refus = TVerrouDossierImport::RefusRepertoireVerrous();
    if (refus.isEmpty()) return true;
    ZubMessageDlg::Afficher(refus, mtError, {mbOK});
    return false;
}

int TLancementImport::Importer(const QString& Fichier, bool EffacementMouvements, IRapportImport& RapportFenetre)
{
    // A stopped run is abandoned by its file's name, whether the file is still there or not.
    return Executer(Fichier, EffacementMouvements, RapportFenetre, AbandonnerReprise && !Fichier.isEmpty());
}

// Execution and Fichier are copies: a caller may pass what a run of this object holds (its refusal),
// which the run resets as it starts.
int TLancementImport::Abandonner(TExecutionEnAttente Execution, IRapportImport& RapportFenetre)
{
    return Executer(Execution.Fichier, false, RapportFenetre, true);
}

int TLancementImport::Executer(QString Fichier, bool EffacementMouvements, IRapportImport& RapportFenetre, bool Abandon)
{
    FSauvegarde.clear();
    FNonIntegres.clear();
    FRepriseRefusee.reset();
    AttenteImportation.SetPosition(0);
    const TArretSysteme arretSysteme;
    // Read before the guard goes, whichever way the run ends.
    const auto noterArret = qScopeGuard([this] { FArreteParLeSysteme = TArretSysteme::Demande(); });
    if (TArretSysteme::Demande()) {
        const QString message = QStringLiteral("L'import a été arrêté à la demande du système (signal SIGTERM) avant son début : "
                                               "%1.")
                                    .arg(ConseilsImport::Relancer(Fenetre));
        ZubMessageDlg::Afficher(message, mtWarning, {mbOK});
        ConsignerArret({message}, AucunFichierImporte);
        return TImportMultiDossier::SortieErreur;
    }
    if (!Abandon && (Fichier.isEmpty() || !ZUBFichier::Existe(CheminWindows::VersLocal(Fichier)))) {
        QString message = FichierIntrouvable(Fichier);
        if (!Fichier.isEmpty()) message += QStringLiteral("\r\n\"%1\"").arg(Fichier);
        ZubMessageDlg::Afficher(message, mtWarning, {mbOK});
        ConsignerArret({message}, AucunFichierImporte);
        return TImportMultiDossier::SortieErreur;
    }
    // An error report an earlier run of the session lost (and told) is taken up again when it can
    // be: this run is judged by its own report, not kept under its name for a loss it did not meet.
    // Still lost, the run tells it at its end and its file keeps its name.
    if (FUneExecution && !ZUBLog::EchecEcriture().isEmpty()) ZUBLog::Reprendre();
    FUneExecution = true;
    int code = TImportMultiDossier::SortieErreur;
    std::optional<int> arret;
    AttenteImportation.SurTraitement = [&](TAttente*) {
        // The log lives as long as the run, whatever happens.
        std::unique_ptr<TRapportLog> log;
        // Judged once opened, with the firm's data now known, before its first line.
        if (ModeAuto) {
            try {
                log = std::make_unique<TRapportLog>(FichierLog, JugeLog(FichierLog, true));
            } catch (const EInOutError& e) {
                if (!LogRefuse) throw;
                throw EInOutError(e.Message() + QStringLiteral(" Aucun fichier n'a été importé."));
            }
        }
        TImportMultiDossier import(log ? static_cast<IRapportImport&>(*log) : RapportFenetre,
                                   ParametrageCommun().RepTemporaire);
        import.Attente = &AttenteImportation;
        import.Fenetre = Fenetre;
        import.EffacementMouvements = EffacementMouvements;
        import.AbandonnerReprise = Abandon;
        import.ImporterFichier = ImporterFichier;
        import.Chrono = &Chrono;
        IRapportImport& rapport = log ? static_cast<IRapportImport&>(*log) : RapportFenetre;
        // Stopped between two entries: the report ends on what to do, written once where the run's
        // report goes, whichever way the run ends. A run that had integrated everything by then
        // ended as any other.
        const auto direArret = qScopeGuard([&] {
            if (TArretSysteme::Demande() && import.CodeSortie() != TImportMultiDossier::SortieIntegre)
                rapport.Ajouter(ArretDuSysteme(Fenetre));
        });
        try {
            import.Executer(Fichier);
        } catch (const EArretApplication& e) {
            // Its message has been shown already: the wait window closes silently.
            arret = e.CodeSortie();
            throw EAbort(e.Message());
        } catch (const ERepriseEnAttente& e) {
            code = import.CodeSortie();
            FNonIntegres = import.DossiersNonIntegres();
            if (!ProposerAbandon) throw;
            // The caller asks whether to give that run up, in a question that says why: the wait
            // window closes silently.
            FRepriseRefusee.emplace(e);
            throw EAbort(e.Message());
        } catch (...) {
            code = import.CodeSortie();
            FNonIntegres = import.DossiersNonIntegres();
            throw;
        }
        code = import.CodeSortie();
        FNonIntegres = import.DossiersNonIntegres();
        FSauvegarde = import.FichierSauvegarde();
        // Nobody reads a report but where it goes: with lines of it lost (a disk full, a share
        // gone), the lines refused may be among them, and the run is no success. A file set aside
        // was imported with its report whole (the run sets no file aside on a report that lost
        // lines): only the closing lines are lost, said where else they can be, and the exit code
        // tells what became of the file.
        if (const int perdues = rapport.LignesPerdues(); perdues > 0) {
            const QString ou = log ? QStringLiteral(" dans le fichier log \"%1\"").arg(FichierLog) : QString();
            // Why they were lost (memory exhausted, a disk full...), when the report knows it.
            const QString cause = rapport.CausePerte();
            const QString nombre = QString::number(perdues) + QStringLiteral(" ligne(s) perdue(s)")
                                   + (cause.isEmpty() ? QString() : QStringLiteral(", ") + cause);
            if (FSauvegarde.isEmpty())
                throw EInOutError(QStringLiteral("Le rapport de l'import n'a pas pu être écrit en entier%1 (%2) : les dossiers "
                                                 "intégrés et les lignes refusées n'y sont pas tous.")
                                      .arg(ou, nombre));
            SignalerHorsRapport(QStringLiteral("Les dernières lignes du rapport de l'import n'ont pas pu être écrites%1 (%2) : "
                                               "chaque dossier a été intégré et le fichier d'entrées renommé \"%3\".")
                                    .arg(ou, nombre, FSauvegarde));
        }
    };
    try {
        AttenteImportation.Executer();
    } catch (const EAbort&) {
        // The wait window has shown the message.
        EcrireChrono();
        if (arret) throw EArretApplication(*arret);
        code = code == TImportMultiDossier::SortieIntegre ? TImportMultiDossier::SortieErreur : code;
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
    InstallerIntegrationDonneesWeb();
    EnregistrerTachesDetail();
}

// What a run left open closed and the data modules freed before the process ends. A failure (the
// last dossier's user row left in it) is told in the error report, on the error output and in the
// log of an unattended run, where its user looks.
void FermerServicesImport()
{
    const QStringList erreurs = TerminerProgramme();
    for (const QString& erreur : erreurs) SignalerHorsRapport(erreur);
    if (ZUBParametre::Existe(QStringLiteral("/AUTO")))
        EcrireLog(ZUBParametre::Lire(QStringLiteral("/FICHIER_LOG"), u'=', u' '), erreurs);
}

} // namespace

void TRapportSortie::Ajouter(const QString& Ligne)
{
    QTextStream sortie(stdout);
    sortie << LignesMontrables(Ligne) << '\n';
    sortie.flush();
    if (sortie.status() != QTextStream::Ok || std::fflush(stdout) != 0)
        ++FLignesPerdues;
}

QString AideProgrammeImport(const QString& Programme)
{
    // Lines of at most 80 characters: a terminal's width.
    return QStringLiteral(
               "Utilisation : %1 /FICHIERCONFIG=<configuration>\n"
               "         /CABINET=<cabinet> /UTIL=<collaborateur> /MDPC=<mot de passe>\n"
               "         [/FICHIER=<fichier d'écritures> [/AUTO /FICHIER_LOG=<journal>]]\n"
               "\n"
               "Importe un fichier d'écritures de plusieurs dossiers du cabinet : chaque\n"
               "dossier reçoit ses écritures ; le rapport dit par dossier ce qui a été\n"
               "intégré et chaque ligne refusée, avec sa ligne dans le fichier.\n"
               "\n"
               "Paramètres :\n"
               "  /FICHIERCONFIG=<fichier>  la configuration du cabinet (imprimée par le\n"
               "                  créateur de cabinet) ; sans elle, l'environnement du poste\n"
               "  /CABINET=<code>           le cabinet\n"
               "  /UTIL=<code>              le collaborateur ; /MDPC=<mot de passe> le sien\n"
               "  /FICHIER=<fichier>        le fichier d'écritures à importer aussitôt ; sans\n"
               "                  lui, la fenêtre s'affiche pour le choisir (il faut un écran)\n"
               "  /AUTO                     sans fenêtres : le rapport va dans le journal\n"
               "  /FICHIER_LOG=<fichier>    le journal horodaté du rapport\n"
               "  /ABANDONNER_REPRISE       avec /FICHIER= : abandonne l'exécution non\n"
               "                  terminée de ce fichier (ce qu'elle avait écrit dans le\n"
               "                  dossier en cours en est retiré) sans rien importer\n"
               "  /? ou --help              cette aide\n"
               "\n"
               "Le fichier d'écritures : une ligne par ligne d'écriture, onze colonnes\n"
               "séparées par \";\" (ou par des tabulations), sans ligne d'en-tête :\n"
               "   1 code du dossier       5 compte (chiffres, C... client, F... fournisseur)\n"
               "   2 code journal (4 car.) 6 libellé A     7 libellé B (celui de la ligne)\n"
               "   3 date (jj/mm/aaaa)     8 débit         9 crédit (\"1234,56\")\n"
               "   4 pièce (16 car.)      10 échéance (jj/mm/aaaa ou vide)   11 libre\n"
               "\n"
               "Une ligne qu'un import précédent a écrite dans son dossier, et que le dossier\n"
               "contient encore, n'est pas importée à nouveau, quel que soit le fichier qui\n"
               "l'apporte (fichier corrigé, copie, lignes ajoutées ou dans un autre ordre) :\n"
               "une ligne est reconnue à son journal, sa date et sa pièce (majuscules et\n"
               "minuscules confondues, après la coupe à 4 et 16 caractères), son compte tel\n"
               "que le dossier l'enregistre (411dupont est 411DUPONT ; c001 en minuscules\n"
               "n'est pas le client C001 mais un compte général, renommé 471C001), son\n"
               "sens, son montant, son échéance et ses libellés. Le rapport la nomme, la\n"
               "ligne finale la compte à part. Pour l'importer une seconde fois, changez\n"
               "sa pièce ou supprimez d'abord les mouvements du dossier. Une ligne dont le\n"
               "montant, le libellé ou l'échéance a changé est une autre ligne : elle est\n"
               "importée et le rapport nomme les deux. Les lignes importées avant que les\n"
               "dossiers ne gardent l'identité de leurs lignes sont importées une fois de\n"
               "plus.\n"
               "\n"
               "Codes de sortie :\n"
               "  0  tous les dossiers ont été intégrés (lignes refusées dans le rapport),\n"
               "     y compris un dossier qui contenait déjà toutes ses lignes du fichier\n"
               "  1  le cabinet n'a pas été ouvert (mot de passe refusé, cabinet inconnu,\n"
               "     /UTIL= manquant, configuration absente, répertoire du cabinet ou des\n"
               "     communs non accessible en écriture...)\n"
               "  2  l'exécution s'est arrêtée sur une erreur (fichier d'écritures absent,\n"
               "     vide ou illisible, paramètre inconnu, nommé aussi dans le journal de\n"
               "     /FICHIER_LOG=...) ou un dossier n'a pas été intégré. Le fichier garde\n"
               "     alors son nom et la même commande relancée reprend ce qui reste à\n"
               "     faire (les dossiers intégrés ne le sont pas deux fois). La reprise\n"
               "     d'une exécution qui supprimait les mouvements les supprime dans les\n"
               "     dossiers qu'elle n'avait pas intégrés tels qu'ils sont alors, écritures\n"
               "     saisies ou importées depuis l'arrêt comprises ; pour les garder,\n"
               "     abandonnez-la (/ABANDONNER_REPRISE ; la fenêtre le propose).\n"

               "     Tant qu'une exécution non terminée attend, un autre fichier contenant\n"
               "     l'un de ses dossiers est refusé : reprenez-la avec son fichier tel\n"
               "     qu'il était, ou abandonnez-la avec /ABANDONNER_REPRISE (la fenêtre le\n"
               "     propose), puis importez de nouveau le fichier.\n"
               "     Un dossier qu'un autre import traite est attendu (120 secondes au\n"
               "     plus), puis laissé : relancez la même commande.\n"
               "     Un arrêt demandé par le système (kill -TERM : arrêt de la machine,\n"
               "     fermeture de session) s'arrête entre deux écritures, le dit dans le\n"
               "     journal et donne 2 : la même commande relancée le termine. Lancé par\n"
               "     lancer-import (à côté du programme, mêmes paramètres), le programme\n"
               "     le prend dès son chargement ; seules les toutes premières\n"
               "     millisecondes du lanceur ne sont pas couvertes (le processus y finit\n"
               "     par le signal, sans journal) : lancez-le avec SIGTERM bloqué, ou\n"
               "     n'envoyez l'arrêt qu'une fois le journal créé.\n"
               "     Un disque plein ou en erreur sous l'un des fichiers de l'exécution\n"
               "     donne aussi 2, le fichier gardant son nom ; un fichier mis de côté\n"
               "     donne 0 (ou 3), même quand les dernières lignes du journal sont perdues.\n"
               "  3  le fichier a été mis de côté (renommé .SAV) : chaque dossier a été\n"
               "     intégré, sauf ceux refusés pour de bon (dossier absent du cabinet,\n"
               "     protégé par un mot de passe ou dont le répertoire manque), nommés\n"
               "     dans le rapport. Un tel dossier n'est pas repris : importez de nouveau\n"
               "     le fichier une fois son code corrigé, le dossier créé, son mot de\n"
               "     passe retiré ou son répertoire revenu (les lignes déjà intégrées ne le\n"
               "     sont pas une seconde fois).\n"
               "  Avec sa fenêtre, le programme se termine, une fois la fenêtre fermée, sur\n"
               "  2 si l'un des fichiers importés depuis elle garde son nom, sinon sur le\n"
               "  plus élevé de leurs derniers codes (0 sans import).\n"
               "\n"
               "Variables d'environnement : MELIX_REGISTRE (dossier du registre),\n"
               "MELIX_LECTEURS (lecteurs Windows), MELIX_ATTENTE_VERROU_DOSSIER (secondes\n"
               "d'attente d'un dossier importé ou ouvert par un autre programme, 120).\n")
        .arg(Programme);
}

namespace {

// The switches of the import program itself, beside those of the foundation beneath it, and the
// options its windows take from Qt.
const QStringList& ParametresImport()
{
    static const QStringList noms = QStringList{QStringLiteral("/FICHIER="), QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG="),
                                                QStringLiteral("/ABANDONNER_REPRISE"), QStringLiteral("/?"), QStringLiteral("/AIDE")}
                                    + ZUBLigneCommande::OptionsFenetresQt();
    return noms;
}

// Whatever ended the run is told where its user looks: the log of /FICHIER_LOG=, the error output,
// the error report. Memory exhausted is told by the lines made ready at the start (ArretMemoire),
// which need none; for any other stop, a channel that cannot be written for want of memory leaves
// the others, and a line that needs no memory says so on the error output.
void SignalerArret(const std::exception& E)
{
    static const char sansMemoire[] = "Mémoire insuffisante : le message d'arrêt n'a pas pu être écrit partout.\n";
    const auto essayer = [](const auto& Ecrire) {
        try {
            Ecrire();
        } catch (const std::bad_alloc&) {
            // The exit code tells the stop even when this line cannot be written either.
            [[maybe_unused]] const ssize_t ecrit = ::write(STDERR_FILENO, sansMemoire, sizeof sansMemoire - 1);
        }
    };
    const bool dit = dynamic_cast<const std::bad_alloc*>(&E) != nullptr && ArretMemoire::Signaler();
    QString message;
    essayer([&] { message = MessageException(E); });
    if (message.isEmpty()) return;
    if (!dit) {
        essayer([&] { EcrireLog(ZUBParametre::Lire(QStringLiteral("/FICHIER_LOG"), u'=', u' '), LignesArret({message}, ArretSurErreur)); });
        // Not through a stream, whose flush at its end could fail where nothing may be raised.
        essayer([&] { std::fputs((LignesMontrables(message) + u'\n').toLocal8Bit().constData(), stderr); });
    }
    essayer([&] { ZUBLog::Signaler(message); });
}

// The stop for want of memory made ready for the log of /FICHIER_LOG= and the error output, as
// SignalerArret writes any other. A log there already is opened and judged now: the lines go to that
// file, whatever its name is given to later, until the run's log, judged in its turn, takes over.
void PreparerArretMemoire()
{
    const QString message = MessageException(std::bad_alloc());
    const QString log = ZUBParametre::Lire(QStringLiteral("/FICHIER_LOG"), u'=', u' ');
    ArretMemoire::Preparer(log, LignesArret({message}, ArretSurErreur), message);
    if (log.isEmpty()) return;
    const QByteArray chemin = QFile::encodeName(CheminWindows::VersLocal(log));
    int descripteur = ::open(chemin.constData(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    // A log the user may append to without reading it is judged without its content.
    if (descripteur < 0 && errno == EACCES) descripteur = ::open(chemin.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    // Not there yet: the lines make it. Refused or unreachable: the run says so when it opens it,
    // this look deciding nothing but where these lines go.
    if (descripteur < 0) return;
    DonnerLogArretMemoire(log, descripteur, JugerJournal(descripteur, log, DonneesInterditesJournal(false)).isEmpty());
    ::close(descripteur);
}

// A windowed start (a desktop shortcut) has no error output anyone reads: the refusal is shown.
void MontrerRefusEnFenetre(int& argc, char* argv[],
                           const std::function<std::unique_ptr<QCoreApplication>(int&, char**)>& CreerApplication,
                           const QString& Message)
{
    const std::unique_ptr<QCoreApplication> application = CreerApplication(argc, argv);
    if (application->inherits("QApplication"))
        ZubMessageDlg::Afficher(Message + QStringLiteral("\r\nLe programme s'arrête sans rien ouvrir : corrigez sa ligne de commande."),
                                mtError, {mbOK});
}

} // namespace

QString ParametreInconnu(const QStringList& Arguments, const QStringList& AutresParametres)
{
    return ZUBLigneCommande::ParametreInconnu(Arguments, ParametresImport() + AutresParametres);
}

namespace {

int ExecuterProgramme(int& argc, char* argv[], const std::function<std::unique_ptr<QCoreApplication>(int&, char**)>& CreerApplication,
                      const std::function<int(QCoreApplication&)>& Executer, const QStringList& AutresParametres)
{
    // From the first instant, a SIGTERM (a shutdown right after a scheduled start) is a request
    // the run reads as soon as it can: it ends with its code and its log rather than by the
    // signal, before its application is set up. Started by its launcher (lancer-import), the
    // process has it blocked from before its libraries are loaded. Once the run is over, SIGTERM
    // is ignored to the process's end, which keeps its code.
    const TArretSysteme arretSysteme;
    const auto fin = qScopeGuard([] { TArretSysteme::IgnorerJusquALaFin(); });
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (ZUBLigneCommande::AideDemandee(arguments)) {
        QTextStream(stdout) << AideProgrammeImport(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
        return 0;
    }
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    // A mistyped or repeated switch would otherwise be ignored and the run go on without it (no
    // log, another file), a value the program cannot read taken for another: nothing starts. A
    // scheduled task's log still says why, /AUTO given or not, unless its own name is unreadable.
    // A log that is one of the run's inputs receives nothing, whatever else is refused.
    const QString illisible = ZUBLigneCommande::ArgumentIllisible(argc, argv);
    const QString refusLog = illisible.isEmpty() ? RefusLog(ZUBParametre::Lire(QStringLiteral("/FICHIER_LOG"), u'=', u' ')) : QString();
    QString refus = illisible.isEmpty() ? ZUBLigneCommande::RefusParametres(arguments, ParametresImport() + AutresParametres)
                                        : ZUBLigneCommande::RefusArgumentIllisible(argc, argv);
    if (refus.isEmpty()) refus = refusLog;
    if (!refus.isEmpty()) {
        ZUBLigneCommande::SignalerRefus(refus);
        const QString message = refus + QStringLiteral(" (la liste des paramètres est donnée par --help)");
        if (refusLog.isEmpty() && illisible.compare(QLatin1String("/FICHIER_LOG="), Qt::CaseInsensitive) != 0)
            EcrireLog(ZUBParametre::Lire(QStringLiteral("/FICHIER_LOG"), u'=', u' '), LignesArret({message}, AucunFichierImporte));
        MontrerRefusEnFenetre(argc, argv, CreerApplication, message);
        ZUBParametre::Finaliser();
        ZUBLog::Finaliser();
        return TImportMultiDossier::SortieErreur;
    }
    PreparerArretMemoire();
    InstallerFabriqueUqaClient();
    InstallerAvancementCompta();
    InstallerPossedeZUBPaie();
    InstallerLettrage();
    int code = 0;
    {
        std::unique_ptr<QCoreApplication> application;
        try {
            application = CreerApplication(argc, argv);
            InitialiserServicesImport();
            code = Executer(*application);
        } catch (const EArretApplication& e) {
            code = e.CodeSortie();
        } catch (const std::exception& e) {
            code = TImportMultiDossier::SortieErreur;
            SignalerArret(e);
        }
        // The windows made once for the program go while their application is there, whatever
        // ended the run (a firm that was not opened ends it by an exception).
        try {
            ZUBCreerFiches().DetruireFiches();
            FermerServicesImport();
            FinaliserUtilsGestion();
        } catch (const std::bad_alloc& e) {
            // Memory still exhausted: the run's end is told, the process ends with its code.
            code = TImportMultiDossier::SortieErreur;
            SignalerArret(e);
        }
    }
    ZUBParametre::Finaliser();
    ZUBLog::Finaliser();
    return code;
}

} // namespace

int ExecuterProgrammeImport(int& argc, char* argv[],
                            const std::function<std::unique_ptr<QCoreApplication>(int&, char**)>& CreerApplication,
                            const std::function<int(QCoreApplication&)>& Executer, const QStringList& AutresParametres)
{
    const auto oublier = qScopeGuard([] { ArretMemoire::Oublier(); });
    // Memory exhausted outside the run's own frame (its switches read, its services closed), on
    // another thread (the read-ahead of a file) or where nothing may raise (a destructor, a
    // function that must not fail) is told too, by the lines made ready or by one that needs no
    // memory, and ends the process with the code of a run stopped on an error: never the
    // runtime's English words and an abort.
    return ArretMemoire::ExecuterOutil([&] { return ExecuterProgramme(argc, argv, CreerApplication, Executer, AutresParametres); },
                                       TImportMultiDossier::SortieErreur);
}
