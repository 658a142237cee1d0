/*
 * Opens and closes a dossier and the commons for a set of applications. OuvrirDossier checks the
 * code, lets MigrerSiBesoin create the SQL database when called for, then asks the modules to
 * open, accounting ahead of fixed assets, review guide and payroll; a refusal by accounting or
 * payroll leads to FermerDossier. OuvrirBaseDossier and CopierBasesDossierManquantes copy absent
 * database files from templates. These paths share OuvertureDossierExistant: while it is set, an
 * absent folder or entries base is refused instead of created. The window titles are built from
 * the same open state.
 */
#include "U_OuvertureDossier.h"

#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_CodeCabinetDossier.h"
#include "TAttente.h"
#include "U_UtilsGestion_OuvrirCommun.h"
#include "U_ModulesApplications.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_UtilsDiversBdd.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFormater.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBQuery.h"
#include "U_UtilsDivers.h"
#include "U_ZUBSysteme.h"
#include "ErreurSysteme.h"
#include "ZubMessageDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <exception>

#include <sys/stat.h>

namespace {

// The caller's choice in force, when one is: the folder is never made, the bases copied are named.
TOuvertureDossierExistant* OuvertureDossierExistant = nullptr;

// Closes what an opening that failed left open. A failure of that closing is traced: the opening's
// own cause is what its caller tells.
void FermerApresOuvertureManquee(bool GererAvancement)
{
    try {
        // The empty set makes FermerDossier close the parts of all the running applications, not
        // just the one that failed to open.
        FermerDossier(TAppli(), GererAvancement);
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture du dossier après l'échec de son ouverture : %1").arg(e.Message()));
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture du dossier après l'échec de son ouverture : %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

// The last titles computed and the callback that shows them, kept so that they can be read back at
// any time.
struct TTitres {
    QString Fiche;
    QString Application;
    TAfficheurTitre Afficheur;
};

TTitres& Titres()
{
    static TTitres titres;
    return titres;
}

bool FichierDossierExiste(const QString& Chemin)
{
    // Also false for a folder of that name or a file that cannot be looked at. CopierModele tells
    // these cases apart when its copy fails.
    return QFileInfo(CheminWindows::VersLocal(Chemin)).isFile();
}

// Creates the folder when missing; EGestion when it cannot be created, or, under
// TOuvertureDossierExistant, when it is not there.
void CreerRepertoire(const QString& Dossier)
{
    const QString local = CheminWindows::VersLocalSansResolution(Dossier);
    // With a TOuvertureDossierExistant in force the folder is only examined. An unmounted share
    // would otherwise get a new, empty dossier folder in its place.
    if (OuvertureDossierExistant) {
        const QString refus = RefusRepertoireDossier(local);
        if (!refus.isEmpty()) throw EGestion(refus);
        return;
    }
    // mkpath also succeeds when the folder is already there, so no test is needed before it.
    if (!QDir().mkpath(local)) throw EGestion(QStringLiteral("Impossible de créer le répertoire \"%1\" !").arg(Dossier));
}

// Whether the local path Fichier names a dossier's entries base.
bool EstBaseEcritures(const QString& Fichier)
{
    // Case is ignored because the local file system may hold the Windows name in another case:
    // d_compta.mdb matches too.
    return QFileInfo(Fichier).fileName().compare(QStringLiteral("D_COMPTA.MDB"), Qt::CaseInsensitive) == 0;
}

// Why the entries base Fichier (local) that stat failed on with Erreur cannot be used.
QString RefusFichierBaseEcritures(const QString& Fichier, int Erreur)
{
    // ENOENT and ENOTDIR mean that the path leads to nothing. Another error, such as EACCES,
    // leaves the existence unknown, so the message must not say that the base is absent.
    if (Erreur != ENOENT && Erreur != ENOTDIR)
        return QStringLiteral("la base des écritures du dossier \"%1\" ne peut pas être vérifiée : %2. Rien n'a été créé.")
            .arg(Fichier, CauseErreurSysteme(Erreur, TAccesFichier::Lecture));
    return QStringLiteral("la base des écritures du dossier \"%1\" n'existe pas : rien n'a été créé. Vérifiez qu'elle n'a été "
                          "ni renommée, ni déplacée, ni laissée ailleurs par une sauvegarde ou une restauration inachevée, et "
                          "remettez-la à sa place.")
        .arg(Fichier);
}

// Copies the empty template Modele of the Base folder to Fichier, never over an existing file.
void CopierModele(const QString& Modele, const QString& Fichier)
{
    // An empty template in place of the entries base would make an existing dossier look as if it
    // had no entries, so this base is refused before the copy. The other bases may still be
    // copied.
    if (const QString local = CheminWindows::VersLocalSansResolution(Fichier); OuvertureDossierExistant && EstBaseEcritures(local))
        throw EGestion(RefusFichierBaseEcritures(local, ENOENT));
    const QString source = CheminWindows::Joindre(RepertoireBase(), Modele);
    // QFile::copy returns false rather than overwrite an existing file, so a failure here can
    // simply mean that the file is already there.
    if (QFile::copy(CheminWindows::VersLocal(source), CheminWindows::VersLocalSansResolution(Fichier))) {
        if (OuvertureDossierExistant) OuvertureDossierExistant->NoterBaseCreee(Fichier);
        return;
    }
    // A base that is there but cannot be looked at (its folder refused, the share failing) is not
    // missing: its cause is told, not a copy nobody needed.
    struct stat etat {};
    if (::stat(QFile::encodeName(CheminWindows::VersLocalSansResolution(Fichier)).constData(), &etat) == 0) {
        // The file is there, for example because another workstation made it after the caller's
        // check. That counts as success, but the file is not noted as created by this opening.
        if (S_ISREG(etat.st_mode)) return;
    } else if (errno != ENOENT) {
        throw EGestion(QStringLiteral("La base de données \"%1\" n'a pas pu être examinée : %2")
                           .arg(Fichier, CauseErreurSysteme(errno, TAccesFichier::Lecture)));
    }
    // Reached when the target is absent after the failed copy, or exists without being a regular
    // file.
    throw EGestion(QStringLiteral("Impossible de copier la base de données \"%1\" vers \"%2\" !").arg(source, Fichier));
}

// A newly copied accounting or payroll file of a protected dossier receives the dossier's
// password and the Jet password of protected files.
void ProtegerCopie(const QString& CabCode, const QString& DosCode, const QString& Fichier)
{
    // Does nothing once a dossier is open, so it must run before InitialiserDossier. DossierOuvert
    // is tested first, which spares the password lookup in that case.
    if (DossierOuvert() || !DossierAvecMotDePasse(CabCode, DosCode)) return;
    TransfererMDPDossierDansBDD(Fichier, QString(), MotDePasseDossier(CabCode, DosCode));
    ChangerMotDePasseMDB(Fichier, QString(), QStringLiteral("X"));
}

// Chooses the engine of one base, not of the whole dossier. If the dossiers server is MySQL but
// D_IMMO.MDB of this dossier is not held there, the answer is Jet and the base is handled as a
// file. Another engine type is returned unchanged.
TTypeMoteurZUB MoteurBaseDossier(const QString& NomBase, const QString& DosCode)
{
    const TTypeMoteurZUB type = ObtenirTypeMoteur(ParametrageCommun().WinAdrSrvDossiers);
    if (type == TTypeMoteurZUB::MySQL && !BaseDossierSurMySQL(NomBase, DosCode)) return TTypeMoteurZUB::Jet;
    return type;
}

bool MoteurCommunEst(TTypeMoteurZUB Type)
{
    TZUBDAL* moteur = DataModuleBDDCommun().DatabaseC_COMMUN.Moteur();
    // False for each type when the commons have no engine yet.
    return moteur && TypeMoteurDe(*moteur) == Type;
}

QString FichierCommun()
{
    return CheminWindows::Joindre(ParametrageCommun().RepCommun, QStringLiteral("C_COMMUN.MDB"));
}

// The synchronisation block on the commons while a dossier opens, ended on every way out.
class TBlocSynchroCommun {
public:
    TBlocSynchroCommun()
    {
        // FBase stays null when the commons are not on MySQL, and the destructor then has nothing
        // to end.
        if (!CommunsSurMySQL()) return;
        FBase = &DataModuleBDDCommun().DatabaseC_COMMUN;
        // If this call raises, the object was never constructed and its destructor does not run,
        // so no block is ended that did not begin.
        FBase->DebutBlocSynchronisation(FichierCommun(), QString(), RepertoireBase(), QStringLiteral("DB_C_COMMUN"));
    }
    ~TBlocSynchroCommun()
    {
        if (FBase) FBase->FinBlocSynchronisation();
    }
    // A copy would end the same block a second time.
    TBlocSynchroCommun(const TBlocSynchroCommun&) = delete;
    TBlocSynchroCommun& operator=(const TBlocSynchroCommun&) = delete;

private:
    TZUBDataBase* FBase = nullptr;
};

// Decides whether the SQL database has to be created before the opening. With commons on MySQL
// there are two cases: a dossier without a folder, and one flagged as migrated whose schema is not
// on the server.
void MigrerSiBesoin(const QString& DosCode, bool MigrerSiNecessaire)
{
    if (!MoteurCommunEst(TTypeMoteurZUB::MySQL)) return;
    const QString dossier = RepertoireCabinetDossier(ParametrageCommun().RepCompta, CodeCabinet(), DosCode);
    // A dossier without its folder is a new one only to a caller that makes folders.
    if (OuvertureDossierExistant) {
        if (const QString refus = RefusRepertoireDossier(CheminWindows::VersLocal(dossier)); !refus.isEmpty()) throw EGestion(refus);
    } else if (!QFileInfo(CheminWindows::VersLocal(dossier)).isDir()) {
        // The new dossier's database is created whatever MigrerSiNecessaire says; that choice
        // governs only the flagged dossiers below.
        MigrerDossierSQL(DosCode);
        return;
    }
    TZUBTable& dossiers = DataModuleBDDCommun().TableDOSSIER;
    if (!dossiers.Active()) dossiers.Open();
    // The flag is read only after FindKey has found the row, since the cursor would otherwise be
    // on another dossier.
    const bool migre = dossiers.FindKey({Variant(CodeCabinet()), Variant(DosCode)})
                       && dossiers.FieldByName(QStringLiteral("DOS_MIGRE")).AsBoolean();
    // A dossier that was never flagged is left alone here, even when MigrerSiNecessaire is true.
    if (migre && !DossierSurMySQL(DosCode) && MigrerSiNecessaire) MigrerDossierSQL(DosCode);
}

// Requires MariaDB when the accounting base is on a MySQL-type server. It looks the base up by its
// alias, so it must follow the accounting opening; with no such base or no engine there is nothing
// to check.
void ControlerServeurDossiers()
{
    TZUBDataBase* compta = RechercherDataBase(QStringLiteral("DB_D_COMPTA"));
    if (!compta || !compta->Moteur() || TypeMoteurDe(*compta->Moteur()) != TTypeMoteurZUB::MySQL) return;
    const TZUBConnexionSysteme compte = DataModuleBDDCommun().GetCompteSysteme();
    if (ZUBGestionBddSQL::ConnexionMariaDB(compte.Login, compte.Password, ParametrageCommun().WinAdrSrvDossiers)) return;
    const QString message =
        QStringLiteral("Le système de gestion de base de données du serveur des dossiers doit être en MariaDB !");
    ZubMessageDlg::Afficher(message, mtError, {mbOK});
    // Raised after the message box has been closed, to stop the program and not just this opening.
    throw EArretApplication(1, message);
}

bool BaseConnectee(const QString& Alias)
{
    // An alias that was never registered gives nullptr and counts as not connected.
    TZUBDataBase* base = RechercherDataBase(Alias);
    return base && base->Connected();
}

// PAR_CLOTURE of the payroll dossier's parameter row.
bool PaieCloturee()
{
    // Serves the window title only, so a failed read is logged and answered as not closed instead
    // of blocking the display.
    try {
        const QString table = ObtenirNomTableParametre(QStringLiteral("DB_D_PAIE"));
        const auto requete =
            ZUBBdd::CreerRequete(QStringLiteral("DB_D_PAIE"), QStringLiteral("SELECT PAR_CLOTURE FROM %1").arg(table), true);
        requete->First();
        return !requete->Eof() && requete->FieldByName(QStringLiteral("PAR_CLOTURE")).AsBoolean();
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("Lecture de la clôture du millésime : ") + e.Message());
    }
    return false;
}

// A dossier the commons do not hold is opened nowhere: its folder and databases would be made for a
// code no firm has (a mistyped code, one naming another folder), and the opening fail only then.
void VerifierDossierDuCabinet(const QString& DosCode)
{
    // A client of the data web service reads its dossiers through the service, which says so.
    if (DataModuleBDDCommun().ModeAccesClient()) return;
    TZUBTable& dossiers = DataModuleBDDCommun().TableDOSSIER;
    if (!dossiers.Active()) dossiers.Open();
    // The key is firm then dossier: the same dossier code in another firm does not match.
    if (!dossiers.FindKey({Variant(CodeCabinet()), Variant(DosCode)}))
        throw EGestion(QStringLiteral("Le dossier \"%1\" n'existe pas dans le cabinet \"%2\" : rien n'a été ouvert ni créé.")
                           .arg(DosCode, CodeCabinet()));
}

} // namespace

// An empty answer means that the folder can be used. Absent is written only along with a refusal,
// so the caller has to initialise its variable.
QString RefusRepertoireDossier(const QString& Repertoire, bool* Absent)
{
    struct stat etat {};
    const bool lu = ::stat(QFile::encodeName(Repertoire).constData(), &etat) == 0;
    // errno is saved at once, because later calls may change it.
    const int erreur = lu ? 0 : errno;
    if (lu && S_ISDIR(etat.st_mode)) return QString();
    // A plain file at this path counts as an absent folder and is reported as not being a folder.
    // A refused access gives absent = false and the message that it cannot be checked.
    const bool absent = lu || erreur == ENOENT || erreur == ENOTDIR;
    if (Absent) *Absent = absent;
    if (!absent)
        return QStringLiteral("le répertoire du dossier \"%1\" ne peut pas être vérifié : %2. Rien n'a été créé.")
            .arg(Repertoire, CauseErreurSysteme(erreur, TAccesFichier::Lecture));
    return QStringLiteral("le répertoire du dossier \"%1\" %2 : rien n'a été créé. Vérifiez que le partage qui porte les données "
                          "du cabinet est monté et que ce répertoire n'a été ni renommé ni déplacé.")
        .arg(Repertoire, lu ? QStringLiteral("n'est pas un répertoire") : QStringLiteral("n'existe pas"));
}

// Same contract as RefusRepertoireDossier, for the entries base, except that Absent is set to
// false from the start and so is defined on each return.
QString RefusBaseEcrituresDossier(const QString& CabCode, const QString& DosCode, bool* Absent)
{
    if (Absent) *Absent = false;
    // Only a Jet base is a file in the dossier's folder; with another engine there is no file to
    // look for.
    if (MoteurBaseDossier(QStringLiteral("D_COMPTA.MDB"), DosCode) != TTypeMoteurZUB::Jet) return QString();
    const QString dossier = RepertoireCabinetDossier(ParametrageCommun().RepCompta, CabCode, DosCode);
    const QString fichier = CheminWindows::VersLocal(CheminWindows::Joindre(dossier, QStringLiteral("D_COMPTA.MDB")));
    struct stat etat {};
    if (::stat(QFile::encodeName(fichier).constData(), &etat) == 0) return QString();
    const int erreur = errno;
    if (Absent) *Absent = erreur == ENOENT || erreur == ENOTDIR;
    return RefusFichierBaseEcritures(fichier, erreur);
}

// Puts the choice in force for as long as the object lives. The previous one is remembered, so
// these objects can be nested, provided they are destroyed in reverse order, as local variables
// are.
TOuvertureDossierExistant::TOuvertureDossierExistant() : FPrecedente(OuvertureDossierExistant)
{
    OuvertureDossierExistant = this;
}

TOuvertureDossierExistant::~TOuvertureDossierExistant()
{
    OuvertureDossierExistant = FPrecedente;
}

void TOuvertureDossierExistant::NoterBaseCreee(const QString& Fichier)
{
    // Filled by CopierModele, so after the opening the caller can tell which bases started as
    // empty templates.
    FBasesCreees << Fichier;
}

void OuvrirCommun(const QString& CabCode, const QString& ColCode, TAppli Appli)
{
    TAttenteOuvrirCommun attente;
    attente.SetCabinetOuverture(CabCode);
    attente.SetCollabOuverture(ColCode);
    attente.SetAppliOuverture(Appli);
    attente.OuvertureCommun();
}

// The order matters: checks, migration, accounting, the modules that depend on it, server check,
// then payroll. Without LeverErreurSiPasOuvert a failed opening may return normally, so the caller
// has to test DossierOuvert.
void OuvrirDossier(const QString& DosCode, TAppli Appli, bool Script, bool OuvrirDossierNetvane,
                   bool LeverErreurSiPasOuvert, bool VerifierReparerCompacterSiBesoin, bool MigrerSiNecessaire)
{
    // Opening the dossier that is already active is allowed, which lets another application join
    // it.
    if (DossierOuvert() && CodeDossier() != DosCode)
        throw EGestion(QStringLiteral("Le dossier \"%1\" ne peut être ouvert car le dossier \"%2\" est déjà actif !")
                           .arg(DosCode, CodeDossier()));
    if (Appli.EstVide()) throw EGestion(QStringLiteral("Impossible d'ouvrir le dossier aucune application active !"));
    if (!DossierOuvert()) VerifierDossierDuCabinet(DosCode);
    // Each base of the dossier goes through the password gate, and the accounting base checks
    // its copy of the password: the stored one is read once.
    const TMotsDePasseLusOuverture motsDePasse;
    // What the accounting module said when it did not open: the error raised below tells it.
    QString cause;
    {
        // From the migration's question on: the opening asks several times whether the dossier's
        // schema is on the server.
        const TSchemasVerifiesOuverture schemas;
        // Done before the synchronisation block below begins: MarquerDossierMigre starts and ends
        // a block of its own on the same commons, and the two must not overlap.
        if (CommunsSurMySQL()) MigrerSiBesoin(DosCode, MigrerSiNecessaire);
        TBlocSynchroCommun bloc;
        // Any of these four needs the accounting data. The statements have no opening of their own
        // here: for aPlaq alone, only the accounting module is opened.
        if (Appli.Contient(aCompta) || Appli.Contient(aImmo) || Appli.Contient(aPlaq) || Appli.Contient(aORI)) {
            // The fourth argument is false so that a refusal comes back as an answer. The cause
            // can then be kept and the partial opening closed before the error is raised below.
            if (ModuleApplication(aCompta).OuvrirDossier(DosCode, Script, OuvrirDossierNetvane, false,
                                                         VerifierReparerCompacterSiBesoin)) {
                // The answers of the fixed assets and review modules are not used: a refusal by
                // one of them leaves the accounting dossier open.
                if (Appli.Contient(aImmo))
                    ModuleApplication(aImmo).OuvrirDossier(DosCode, Script, false, false, VerifierReparerCompacterSiBesoin);
                if (Appli.Contient(aORI))
                    ModuleApplication(aORI).OuvrirDossier(DosCode, Script, false, false, VerifierReparerCompacterSiBesoin);
                // After their opening (on the server, their schema's upgrade too).
                ModuleApplication(aCompta).ModulesDossierOuverts();
            } else {
                // Read before the closing, which might make the module forget it.
                cause = ModuleApplication(aCompta).CauseEchecOuverture();
                FermerApresOuvertureManquee(false);
            }
        }
        // Runs after a failed accounting opening too, and when only payroll was asked for. A
        // dossier on Jet commons thus gets its three base files in each case.
        if (MoteurCommunEst(TTypeMoteurZUB::Jet)) CopierBasesDossierManquantes(CodeCabinet(), DosCode);
    }
    // Placed after the scope, so the synchronisation block has ended before a message box can wait
    // for the user.
    ControlerServeurDossiers();
    if (Appli.Contient(aPaie)
        && !ModuleApplication(aPaie).OuvrirDossier(DosCode, Script, false, false, VerifierReparerCompacterSiBesoin))
        FermerApresOuvertureManquee(true);
    // The cause comes from the accounting module only; a payroll refusal gives the general
    // message. simplified() turns line breaks into single spaces so that the cause fits in one
    // sentence.
    if (LeverErreurSiPasOuvert && !DossierOuvert())
        throw EGestion(cause.isEmpty() ? QStringLiteral("Impossible d'ouvrir le dossier !")
                                       : QStringLiteral("Impossible d'ouvrir le dossier \"%1\" : %2")
                                             .arg(DosCode, SansInstructionNonExecutee(cause).simplified()));
    // In client-access mode the program stops when no dossier is open, even if the caller asked
    // for no error.
    if (DataModuleBDDCommun().ModeAccesClient() && !DossierOuvert()) throw EArretApplication(1);
}

void FermerDossier(TAppli Appli, bool GererAvancement)
{
    if (Appli.EstVide()) Appli = AppliEnCours();
    // Every application's part is closed even when one of them fails (a row the closing could not
    // remove): the first failure travels on once the dossier is closed.
    std::exception_ptr echec;
    // Skips an application that is not in Appli and keeps an exception instead of letting it out,
    // so the closings after it still run.
    const auto fermer = [&](TListeAppli Application, bool Avancement) {
        if (!Appli.Contient(Application)) return;
        try {
            ModuleApplication(Application).FermerDossier(Avancement);
        } catch (...) {
            // Later failures are dropped, as they may only follow from the first.
            if (!echec) echec = std::current_exception();
        }
    };
    // Accounting reports its progress only when the review guide is being closed too: with
    // {aCompta} alone it receives false, whatever GererAvancement is.
    fermer(aCompta, Appli.Contient(aORI) && GererAvancement);
    fermer(aImmo, false);
    fermer(aORI, false);
    fermer(aPaie, GererAvancement);
    // Done before the rethrow, so a module that failed to close does not prevent the commons from
    // dropping the dossier.
    DataModuleBDDCommun().ReinitialiserDossier();
    if (echec) std::rethrow_exception(echec);
}

// Closes the commons first, then the modules asked for. Attente may be null: the steps are then
// only logged.
void FermerCommun(TAppli Appli, TAttente* Attente)
{
    const QString methode = QStringLiteral("procedure FermerCommun(Appli: TAppli);");
    if (Attente) {
        Attente->SetValeurMax(Appli.Contient(aPaie) ? 2 : 4);
        Attente->SetPosition(0);
    }
    const auto etape = [&](const QString& Trace) {
        ZUBLog::Ecrire(methode, Trace);
        // Advances before the step's work begins, so the position counts the steps started.
        if (Attente) Attente->SetPosition(Attente->Position() + 1);
    };
    bool comptaFermee = false;
    // Several applications below ask for the accounting commons to be closed ahead of their own.
    // With {aCompta, aPlaq, aORI} it is requested three times and done once.
    const auto fermerCompta = [&] {
        if (comptaFermee) return;
        etape(QStringLiteral("Compta"));
        ModuleApplication(aCompta).FermerCommun();
        comptaFermee = true;
    };
    ZUBLog::Ecrire(methode, QStringLiteral("Début"));
    etape(QStringLiteral("Communs"));
    DataModuleBDDCommun().FermerCommun();
    if (Appli.Contient(aCompta) || Appli.Contient(aImmo)) fermerCompta();
    if (Appli.Contient(aPlaq)) {
        etape(QStringLiteral("Plaquette"));
        // Closes the accounting commons even when Appli holds only aPlaq; the review guide and
        // payroll do the same.
        fermerCompta();
        ModuleApplication(aPlaq).FermerCommun();
    }
    if (Appli.Contient(aORI)) {
        etape(QStringLiteral("GuideRev"));
        fermerCompta();
        ModuleApplication(aORI).FermerCommun();
    }
    if (Appli.Contient(aPaie)) {
        etape(QStringLiteral("Paie"));
        fermerCompta();
        ModuleApplication(aPaie).FermerCommun();
    }
}

// Prepares one base of the dossier, then has InitBDDDossier open it. NomBase is a file name such
// as D_COMPTA.MDB, except for payroll, which passes D_PAIE without an extension.
bool OuvrirBaseDossier(const QString& CabCode, const QString& DosCode, const QString& Repertoire,
                       const QString& NomBase, TZUBDataBase& Base, bool Script)
{
    const QString dossier = RepertoireCabinetDossier(Repertoire, CabCode, DosCode);
    QString fichier = CheminWindows::Joindre(dossier, NomBase);
    QString modele = NomBase;
    const bool paie = NomBase.toUpper() == QStringLiteral("D_PAIE");
    if (paie) {
        const int millesime = ModulePaie().Millesime();
        // Without this check the name would become D_PAIE0.MDB, and an empty base would be created
        // under it.
        if (millesime == 0)
            throw EGestion(QStringLiteral("Millesime de \"Paie\" non indiqué ! Ouverture du dossier impossible !"));
        // Payroll has one file per vintage, all copied from one template: vintage 2024 gives
        // D_PAIE2024.MDB, made from D_PAIE.MDB.
        fichier = CheminWindows::Joindre(dossier, QStringLiteral("D_PAIE%1.MDB").arg(millesime));
        modele = QStringLiteral("D_PAIE.MDB");
    }
    const TTypeMoteurZUB moteur = MoteurBaseDossier(NomBase, DosCode);
    // The folder is required for a MySQL dossier as well, although only Jet puts this base file in
    // it.
    if (moteur == TTypeMoteurZUB::Jet || moteur == TTypeMoteurZUB::MySQL) CreerRepertoire(dossier);
    if (moteur == TTypeMoteurZUB::Jet && !FichierDossierExiste(fichier)) {
        CopierModele(modele, fichier);
        if (paie || NomBase.toUpper() == QStringLiteral("D_COMPTA.MDB")) ProtegerCopie(CabCode, DosCode, fichier);
    }
    // Comes after the copy, because ProtegerCopie does nothing once a dossier is open.
    if (!DossierOuvert()) DataModuleBDDCommun().InitialiserDossier(DosCode, true);
    return InitBDDDossier(CabCode, DosCode, &Base, Script, fichier);
}

// Adds the absent files among the three and leaves existing ones untouched. Payroll is not in the
// list, its file name depending on the vintage.
void CopierBasesDossierManquantes(const QString& CabCode, const QString& DosCode)
{
    const QString dossier = RepertoireCabinetDossier(ParametrageCommun().RepCompta, CabCode, DosCode);
    for (const char* const base : {"D_COMPTA.MDB", "D_IMMO.MDB", "D_REVISION.MDB"}) {
        const QString nom = QString::fromLatin1(base);
        const QString fichier = CheminWindows::Joindre(dossier, nom);
        if (FichierDossierExiste(fichier)) continue;
        // Reached only when a file is absent, so a complete dossier does not have its folder
        // checked or created.
        CreerRepertoire(dossier);
        CopierModele(nom, fichier);
        if (nom == QStringLiteral("D_COMPTA.MDB")) ProtegerCopie(CabCode, DosCode, fichier);
    }
}

// Only adds letters: an application that is not in Appli keeps the letter it already has.
void AjouterApplisDossier(const QString& CabCode, const QString& DosCode, TAppli Appli)
{
    TZUBTable& dossiers = DataModuleBDDCommun().TableDOSSIER;
    if (!dossiers.Active()) dossiers.Open();
    if (!dossiers.FindKey({Variant(CabCode), Variant(DosCode)}))
        throw EGestion(QStringLiteral("Dossier \"%1\" non trouvé !").arg(CodeCabinetDossier(CabCode, DosCode)));
    const QString avant = dossiers.FieldByName(QStringLiteral("DOS_APPLI")).AsString();
    QString applis = avant;
    // Accounting and statements share the letter C, and aORI has none. Starting from "I", adding
    // {aPlaq, aPaie} gives "ICP"; adding aPlaq to "C" changes nothing.
    const std::pair<TListeAppli, QChar> lettres[] = {{aCompta, u'C'}, {aImmo, u'I'}, {aPlaq, u'C'}, {aPaie, u'P'}};
    for (const auto& [appli, lettre] : lettres)
        if (Appli.Contient(appli) && !applis.contains(lettre)) applis += lettre;
    // Nothing is written when no letter was added, which avoids editing a row that others may be
    // using.
    if (applis == avant) return;
    dossiers.Edit();
    dossiers.FieldByName(QStringLiteral("DOS_APPLI")).SetAsString(applis);
    dossiers.Post();
}

// The tests go from the most specific to the most general and the first match wins. The result is
// empty when neither the program nor the running applications are recognised.
QString NomApplication(const QString& Programme)
{
    // The names below are compared with case, so they depend on the form NomProgramme returns.
    const QString nom = ZUBSysteme::NomProgramme(Programme.isEmpty() ? ZUBSysteme::ObtenirNomExecutable() : Programme);
    const TAppli applis = AppliEnCours();
    if (nom == QStringLiteral("zubbanque")) return QStringLiteral("ZUBBanque");
    // Equality, not Contient: payroll running together with accounting does not match here and is
    // named by the accounting test further down.
    if (nom == QStringLiteral("zodavad") || applis == TAppli{aPaie}) return QStringLiteral("Payvane");
    if (nom == QStringLiteral("zevserveurtrf")) return QStringLiteral("Serveur de transfert");
    if (nom == QStringLiteral("zubtexte")) return QStringLiteral("Editeur de texte");
    if (nom == QStringLiteral("zevediteur")) return QStringLiteral("Editeur d'états");
    if (nom == QStringLiteral("zevanalyse")) return QStringLiteral("Analyse");
    if (nom == QStringLiteral("zevsecurite")) return QStringLiteral("Securités");
    if (nom == QStringLiteral("zevenvoimail")) return QStringLiteral("Envois EDI");
    if (nom == QStringLiteral("zevplaquette")) return QStringLiteral("Module liasse/plaquette");
    if (nom == QStringLiteral("zevimportcompta")) return QStringLiteral("Autres interfaces");
    if (nom == QStringLiteral("zididorez") || applis.Contient(aCompta)) {
        const TDataModuleBDDCommun& commun = DataModuleBDDCommun();
        if (!commun.ModeAccesClient()) return QStringLiteral("Ledvane");
        return commun.AccesCollabBizvaneWeb() ? QStringLiteral("Ledvane Web") : QStringLiteral("Bizvane Web");
    }
    if (applis.Contient(aImmo) || applis.Contient(aORI)) return QStringLiteral("Ledvane");
    return QString();
}

// Computes both titles from the current state, stores them and passes them to the callback. It has
// to be called again after each opening or closing, as nothing here refreshes them.
void AfficherTitreApplication()
{
    const QString nom = NomApplication(QString());
    // For an unrecognised program the titles stored earlier stay in place and the callback is not
    // called.
    if (nom.isEmpty()) return;
    QString titre;
    const QString identite = CodeCabinet() + u' ' + CodeDossier() + u' ' + LibelleDossier();
    if (!DossierOuvert()) {
        titre = nom + QStringLiteral(" - Aucun dossier ouvert");
    } else {
        const QString exercice = QStringLiteral(" - Exercice du ") + ZUBFormater::Date(DateDebutExercice())
                                 + QStringLiteral(" au ") + ZUBFormater::Date(DateFinExercice());
        titre = nom + QStringLiteral(" - ") + identite;
        // Connected payroll commons select the vintage title, for example " - Millésime 2024 en
        // Euros", in place of the financial year's dates.
        if (BaseConnectee(QStringLiteral("DB_C_PAIE"))) {
            titre += QStringLiteral(" - Millésime %1 en Euros").arg(ModulePaie().Millesime());
            if (BaseConnectee(QStringLiteral("DB_D_PAIE")) && PaieCloturee()) titre += QStringLiteral(" (millésime clôturé)");
        } else {
            titre += exercice;
            // The currency is added only when the accounting commons are not connected.
            if (!BaseConnectee(QStringLiteral("DB_C_COMPTA")))
                titre += QStringLiteral(" (dossier exprimé en ") + LibelleMonnaie(MonnaieExercice()) + u')';
        }
    }
    TTitres& titres = Titres();
    titres.Fiche = titre;
    titres.Application = DossierOuvert() ? identite : QStringLiteral("Aucun dossier ouvert");
    // Called after the titles are stored, so a callback that reads TitreFichePrincipale sees the
    // new value.
    if (titres.Afficheur) titres.Afficheur(titres.Fiche, titres.Application);
}

void LireVersionProgramme(int& Majeure, int& Mineure, int& Release, int& Construction)
{
    // The four numbers are zero when there is no QCoreApplication, since applicationFilePath needs
    // one.
    Majeure = Mineure = Release = Construction = 0;
    if (QCoreApplication::instance())
        LireVersionFichier(QCoreApplication::applicationFilePath(), Majeure, Mineure, Release, Construction);
}

void ActiverFenetreApplication()
{
    // The windowed program brings its own window forward when it shows it again; a program
    // without windows has nothing to bring forward.
}

void DefinirAfficheurTitre(TAfficheurTitre Afficheur)
{
    // The new callback is not called at once; it first runs at the next AfficherTitreApplication.
    Titres().Afficheur = std::move(Afficheur);
}

QString TitreFichePrincipale()
{
    // Empty until AfficherTitreApplication has recognised the program once.
    return Titres().Fiche;
}

QString TitreApplication()
{
    return Titres().Application;
}
