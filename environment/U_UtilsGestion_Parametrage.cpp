// The folder and server settings of the process.
#include "U_UtilsGestion_Parametrage.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "EGestion.h"
#include "ErreurSysteme.h"
#include "FichierOrdinaire.h"
#include "Exceptions.h"
#include "LectureEntiere.h"
#include "Registre.h"
#include "SysUtils.h"
#include "TStringList.h"
#include "U_AideEnLigne.h"
#include "U_Appli.h"
#include "U_Cryptage.h"
#include "U_ImageFond.h"
#include "U_EnvironnementZUB.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Bases.h"
#include "U_ZUBBdd.h"
#include "U_ZUBChemin.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>

namespace {

// The label under which ChargerEnvironnementCourant writes its settings to the log.
const QString MethodeParametrage = QStringLiteral("ChargerParametrageCommun");

// Without a temporary folder of the configuration: the user's own (the files written there are
// read by no other user), one folder per firm's commons inside it, so that two firms of one code
// never take each other's work files.
QString RepTemporaireParDefaut(const QString& RepCommun)
{
    // The first 16 hexadecimal digits (64 bits) of the hash keep the folder name short and free of
    // path separators. The same text of RepCommun gives the same folder at every run; another
    // spelling of the path gives another one.
    const QByteArray empreinte = QCryptographicHash::hash(RepCommun.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString dossier = QDir(ZUBChemin::GetCheminTempUtilisateur()).filePath(QStringLiteral("cabinet-") + QString::fromLatin1(empreinte));
    // mkpath also succeeds when the folder is already there, so only a real failure stops the
    // loading.
    if (!QDir().mkpath(dossier)) throw EOSError(QStringLiteral("Impossible de créer le dossier temporaire \"%1\"").arg(dossier));
    return dossier;
}

// True for a regular file only: a folder of that name, or a path that has no local form, gives
// false.
bool Existe(const QString& Chemin)
{
    const QString local = CheminWindows::VersLocal(Chemin);
    return !local.isEmpty() && QFileInfo(local).isFile();
}

// The encoding of a configuration file without a mark: UTF-8 when its bytes are valid UTF-8 (one
// written by hand on this system), Windows-1252 otherwise, as older files were written (accented
// Windows-1252 text is almost never valid UTF-8).
TEncodageTexte EncodageSansMarque(const QByteArray& Octets)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    // The decoder works only when its result is converted to a QString, so this variable is what
    // makes hasError meaningful on the next line. Plain ASCII passes as UTF-8, which reads the
    // same in both encodings.
    const QString texte = utf8(Octets);
    return utf8.hasError() ? TEncodageTexte::Ansi : TEncodageTexte::Utf8;
}

// A configuration holds a few dozen lines: a file far larger is none (a device, a wrong name), and
// reading it whole would take the machine's memory.
constexpr qint64 TailleMaxConfiguration = 1024 * 1024;

// The bytes of a configuration file, judged on what was opened: one open that never waits, a
// regular file of at most 1 MB, read through that descriptor. A name swapped after a look at it
// for a pipe or a device can neither block the reading nor make it endless.
QByteArray OctetsConfiguration(const QString& Fichier)
{
    QFile fichier;
    QString cause;
    int erreur = 0;
    if (!OuvrirFichierOrdinaire(fichier, CheminWindows::VersLocal(Fichier), QIODevice::ReadOnly, cause, &erreur)) {
        // A missing file gets its own wording; every other refusal carries the cause reported by
        // the opening.
        if (erreur == ENOENT)
            throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.").arg(Fichier));
        throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2.").arg(Fichier, cause));
    }
    // The size is tested before any byte is read, so an oversized file costs no memory. A file of
    // exactly 1,048,576 bytes is still accepted.
    if (fichier.size() > TailleMaxConfiguration)
        throw EFOpenError(QStringLiteral("Le fichier \"%1\" dépasse 1 Mo : ce n'est pas un fichier de configuration.").arg(Fichier));
    // Read to the size the system gives, through the descriptor: a read that ends or fails before
    // it is the configuration's first part, never the whole (its settings blank would refuse every
    // dossier for good).
    QByteArray octets;
    const QString lecture = LireJusquATaille(int(fichier.handle()), fichier.size(), octets);
    if (!lecture.isEmpty())
        throw EFOpenError(QStringLiteral("Impossible de lire le fichier \"%1\" : %2.").arg(Fichier, lecture));
    return octets;
}

// The lines of a configuration file; those of "autoconfig.zub" are decrypted one by one.
TStringList LireConfiguration(const QString& Fichier)
{
    const QByteArray octets = OctetsConfiguration(Fichier);
    TStringList lignes;
    lignes.SetText(CodePage::DecoderFichier(octets, EncodageSansMarque(octets)));
    // Only the file name decides, whatever its case or folder: an encrypted file under another
    // name would be read as plain text.
    if (QFileInfo(CheminWindows::VersLocalSansResolution(Fichier)).fileName().compare(QLatin1String("autoconfig.zub"), Qt::CaseInsensitive) != 0)
        return lignes;
    const auto cle = CryptageAES::CreerCle(QString::fromLatin1(CleAutoConfig));
    for (int i = 0; i < lignes.Count(); ++i) {
        try {
            const QString clair = CryptageAES::Decrypter(*cle, lignes.Strings(i));
            // A decrypted line replaces the original only when it holds an equals sign, that is
            // when it can be a "key=value" setting. Otherwise the line stays as it was read.
            if (clair.contains(u'='))
                lignes.SetStrings(i, clair);
        } catch (const EInOutError& e) {
            // This handler has to come before the general one, which would take the failure for an
            // unencrypted line. The error is raised again as a plain Exception and ends the
            // loading.
            throw Exception(e.Message());
        } catch (const Exception&) {
            // A line that is not encrypted is read as it stands.
        }
    }
    return lignes;
}

// Only the data web service's address ("http…") carries URL parameters. Without a data server,
// "?cnx=…" would look like a server address and send the program to a web service that is not
// there; after a MySQL server's "host:port", "?LOG=1" or "?cnx=…" would make the port unreadable
// and send the program to the default port.
bool AdresseServiceWeb(const QString& Adresse)
{
    // Leading blanks and case do not matter, and "https" passes too as it begins with the same
    // letters. An empty address gives false.
    return Adresse.trimmed().startsWith(QLatin1String("HTTP"), Qt::CaseInsensitive);
}

// Step 3 of the file road: the URL parameters of the data-server address and the switches.
void ParametresURL(QString& Adresse)
{
    if (!AdresseServiceWeb(Adresse))
        return;
    // Looks at the address afresh at each call, because the steps below lengthen it: the first
    // parameter added to a bare address takes "?", the next one "&".
    const auto suite = [&] { return Adresse.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?"); };
    const QString cnx = LireParametreURL(Adresse, QStringLiteral("CNX"));
    if (!cnx.isEmpty() && !ZUBParametre::Existe(QStringLiteral("/CNX=")))
        ZUBParametre::Ajouter(QStringLiteral("/CNX="), cnx);
    else if (cnx.isEmpty() && ZUBParametre::Existe(QStringLiteral("/CNX=")))
        Adresse += QStringLiteral("?cnx=") + ZUBParametre::Lire(QStringLiteral("/CNX"));
    // Address and switch complete each other: a value found only in the address becomes the /UUID=
    // switch, one found only in the switch is added to the address. When both are present, neither
    // is changed.
    const QString uuid = LireParametreURL(Adresse, QStringLiteral("UUID"));
    if (!uuid.isEmpty() && !ZUBParametre::Existe(QStringLiteral("/UUID=")))
        ZUBParametre::Ajouter(QStringLiteral("/UUID="), uuid);
    else if (uuid.isEmpty() && ZUBParametre::Existe(QStringLiteral("/UUID=")))
        Adresse += suite() + QStringLiteral("UUID=") + ZUBParametre::Lire(QStringLiteral("/UUID"));
    const QString tracer = LireParametreURL(Adresse, QStringLiteral("TRACER"));
    if (!tracer.isEmpty() && !ZUBParametre::Existe(QStringLiteral("/TRACER")))
        ZUBParametre::Ajouter(QStringLiteral("/TRACER") + tracer);
    else if (tracer.isEmpty() && ZUBParametre::Existe(QStringLiteral("/TRACER")))
        Adresse += suite() + QStringLiteral("LOG=1");
}

void ChargerFichierConfiguration(const QString& Fichier)
{
    const TStringList lignes = LireConfiguration(Fichier);
    // Every value read through this is trimmed and may be relative to the program's folder. Server
    // addresses pass through it unchanged as long as they do not begin with a dot form such as
    // "./" or "../".
    const auto valeur = [&](const char* Cle) { return ResoudreCheminRelatif(Trim(lignes.Values(QString::fromLatin1(Cle)))); };
    TParametrageCommun& p = ParametrageCommun();
    p.RepProgramme = valeur("RepProgramme");
    p.RepCommun = valeur("RepCommun");
    p.WinAdrSrvDonnees = valeur("AdrSrvDonnees");
    p.WinAdrSrvDossiers = valeur("AdrSrvDossiers");
    // Runs on the data address only, after both addresses are read. An address of the dossiers
    // given in the file therefore keeps its text; a blank one later takes the completed data
    // address in ChargerParametrageCommun.
    ParametresURL(p.WinAdrSrvDonnees);
    p.RepEtat = valeur("RepEtat");
    p.RepCheminImages = valeur("RepImages");
    p.RepCompta = valeur("RepCompta");
    p.RepPaie = valeur("RepPaie");
    p.RepTransfert = valeur("Reptransfert");
    p.RepLumvane = valeur("RepLumvane");
    p.UqaClientSQLServeur = valeur("UqaClientSQLServeur");
    p.UqaClientSQLBase = valeur("UqaClientSqlBase");
    p.RepTemporaire = valeur("RepTemporaire");
    const QString ged = Trim(lignes.Values(QStringLiteral("ProgGED"))).toUpper();
    // A blank setting counts as DOCVANE and gives 2, AUCUN gives 0. Any other text leaves
    // ProgrammeGed at the value it had.
    if (ged.isEmpty() || ged == QLatin1String("DOCVANE"))
        p.ProgrammeGed = 2;
    else if (ged == QLatin1String("AUCUN"))
        p.ProgrammeGed = 0;
    p.AccesEntrepriseConfig = Trim(lignes.Values(QStringLiteral("Acces"))).toUpper() == QLatin1String("ENTREPRISE");
    // Has to follow the reading of RepCommun, from which the default folder's name is derived.
    if (Trim(p.RepTemporaire).isEmpty())
        p.RepTemporaire = RepTemporaireParDefaut(p.RepCommun);
    p.ImageFond = valeur("ImageFond");
}

bool PaieSeule()
{
    // Compares whole sets: payroll alone, or with aLiaisonExcel, gives true, while payroll with
    // accounting gives false.
    const TAppli applis = AppliEnCours();
    return applis == TAppli{aPaie} || applis == TAppli{aPaie, aLiaisonExcel};
}

// Copies an environment into the shared settings under two rules: fields passed to siVide keep a
// value they already have, the others are overwritten. A second call thus does not move a commons,
// accounting or payroll folder already chosen.
void AppliquerEnvironnement(const TZUBEnvironnement& E, const QString& Config)
{
    TParametrageCommun& p = ParametrageCommun();
    p.LibelleEnvironnement = E.Libelle;
    // RepCommun is filled from the environment only further down, so the default is computed from
    // E.WinCommun directly, with the current RepCommun as the fallback.
    p.RepTemporaire =
        Trim(E.WinTemporaire).isEmpty() ? RepTemporaireParDefaut(E.WinCommun.isEmpty() ? p.RepCommun : E.WinCommun) : E.WinTemporaire;
    // Three sources in turn: the executable's folder, the environment's, then the registry. The
    // last is asked only when the first two are empty.
    p.RepProgramme = ObtenirRepExe();
    if (p.RepProgramme.isEmpty())
        p.RepProgramme = E.WinProgramme;
    if (p.RepProgramme.isEmpty()) {
        RegCle cle;
        // Config is glued to the key name: "2" opens "Repertoires2", and an empty Config opens
        // "Repertoires", the key EnvironnementConfigure reads.
        if (cle.Ouvrir(HKEY_CURRENT_USER, QString::fromLatin1(CleGlobale) + QStringLiteral("\\Repertoires") + Config) == ERROR_SUCCESS)
            cle.LireChaine(QStringLiteral("WinProgramme"), p.RepProgramme);
    }
    const auto siVide = [](QString& Cible, const QString& Valeur) {
        if (Cible.isEmpty())
            Cible = Valeur;
    };
    siVide(p.RepCommun, E.WinCommun);
    siVide(p.RepCompta, E.WinCompta);
    siVide(p.RepPaie, E.WinPaie);
    siVide(p.RepEtat, ZUBSysteme::EstExecutionMSIX() ? CheminWindows::Joindre(ObtenirRepExe(), QStringLiteral("Etats")) : E.WinEtats);
    p.RepCheminImages = E.WinImages;
    p.ImageFond = E.ImageDeFond;
    p.RepTransfert = E.WinTransfert;
    p.RepLumvane = E.WinLumvane;
    p.DOSCompta = E.DOSCompta;
    p.DOSPaie = E.DOSPaie;
    p.DOSProgramme = E.DOSProgramme;
    p.DOSCommun = E.DOSCommun;
    p.DOSQuivane = E.DOSQuivane;
    p.SrvSQLVistane = E.SrvSQLVistane;
    siVide(p.UqaClientSQLServeur, E.DocvaneServeur);
    siVide(p.UqaClientSQLBase, E.DocvaneBase);
    p.VerifierMiseAJour = E.VerifierMiseAJour;
    // A payroll-only run gets blank server addresses even when the environment names servers.
    // ChargerParametrageCommun then copies blank to blank, so they stay empty.
    p.WinAdrSrvDonnees = PaieSeule() ? QString() : E.SrvSQLCommuns;
    p.WinAdrSrvDossiers = PaieSeule() ? QString() : E.SrvSQLDossiers;
}

void ChargerEnvironnementCourant()
{
    const QString config = ZUBParametre::Lire(QStringLiteral("/CONFIG"), u':');
    TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
    // The number given by /CONFIG: wins; without that switch the default environment's number is
    // used. The default is looked up only when it is needed.
    const auto numero = [&] {
        return ZUBParametre::Existe(QStringLiteral("/CONFIG:")) ? config
                                                                 : QString::number(environnements.ObtenirNumeroEnvParDefaut(true));
    };
    TZUBEnvironnement environnement = environnements.RecupererEnvironnement(numero());
    AppliquerEnvironnement(environnement, config);
    TParametrageCommun& p = ParametrageCommun();
    // A packaged run without a deployed configuration cannot go on: the user is told first, then
    // EArretApplication leaves the loading with code 1, before any folder is created.
    if (ZUBSysteme::EstExecutionMSIX() && environnement.JsonConfig.isEmpty()) {
        const QString message = QStringLiteral("Le lancement du programme est impossible car la configuration est "
                                               "incomplète !\r\nVeuillez accéder à la gestion des environnements pour "
                                               "déployer l'environnement.\r\nL'application va se terminer.");
        ZubMessageDlg::Afficher(message, mtError, {mbOK});
        throw EArretApplication(1, message);
    }
    // Example: with RepCompta in "D:\Zub\Compta", the images are sought in "Etats\Bmp" under the
    // parent folder "D:\Zub".
    if (ZUBSysteme::EstExecutionMSIX() && p.RepCheminImages.isEmpty())
        p.RepCheminImages = CheminWindows::Joindre(CheminWindows::Joindre(ExtraireRepertoireParent(p.RepCompta), QStringLiteral("Etats")),
                                                   QStringLiteral("Bmp"));
    const QString fichierSQL = CheminWindows::Joindre(p.RepCommun, QString::fromLatin1(FichierEnvironnementSQL));
    // The SQL settings file in the commons folder is read only when payroll is not among the
    // applications, even as one of several. It needs RepCommun, hence its place after
    // AppliquerEnvironnement.
    if (!AppliEnCours().Contient(aPaie) && Existe(fichierSQL)) {
        TStringList lignes;
        lignes.LoadFromFile(CheminWindows::VersLocal(fichierSQL));
        if (environnement.Numero.isEmpty())
            environnement = environnements.RecupererEnvironnement(numero());
        TZUBEnvironnement plateforme;
        // The existence test has to stay first, since it receives plateforme, which the next tests
        // read. One blank address is enough for both to be taken from the file: with the commons
        // server known and the dossiers server blank, the two are replaced together.
        if (environnements.EstExisteDansUqa(environnement.Numero, plateforme)
            && (plateforme.SrvSQLCommuns.isEmpty() || plateforme.SrvSQLDossiers.isEmpty())) {
            p.WinAdrSrvDonnees = lignes.Values(QStringLiteral("WinAdrSrvDonnees"));
            p.WinAdrSrvDossiers = lignes.Values(QStringLiteral("WinAdrSrvDossiers"));
            // The addresses are put back into the environment before it is handed over below, so
            // that it carries the same servers as the settings of this run.
            environnement.SrvSQLCommuns = p.WinAdrSrvDonnees;
            environnement.SrvSQLDossiers = p.WinAdrSrvDossiers;
            environnements.AffecterEnvironnementUQA(environnement, false, !plateforme.JsonConfig.isEmpty());
        }
    }
    if (ZUBParametre::Existe(QStringLiteral("/CNX=")) && AdresseServiceWeb(p.WinAdrSrvDonnees))
        p.WinAdrSrvDonnees += QStringLiteral("?cnx=") + ZUBParametre::Lire(QStringLiteral("/CNX"));
    // Holds pointers to the live settings, so the loop sees the values as completed by all the
    // steps above, including the images folder derived for a packaged run.
    const QList<std::pair<const char*, QString*>> dossiers = {
        {"RepTemporaire : ", &p.RepTemporaire},
        {"RepProgramme : ", &p.RepProgramme}, {"RepCommun : ", &p.RepCommun}, {"RepEtat : ", &p.RepEtat},
        {"RepCheminImages : ", &p.RepCheminImages}, {"RepCompta : ", &p.RepCompta}, {"RepPaie : ", &p.RepPaie},
        {"RepTransfert : ", &p.RepTransfert}};
    ZUBLog::Ecrire(MethodeParametrage, QStringLiteral("UqaClientSQLServeur : ") + p.UqaClientSQLServeur);
    ZUBLog::Ecrire(MethodeParametrage, QStringLiteral("UqaClientSQLBase : ") + p.UqaClientSQLBase);
    for (const auto& [libelle, dossier] : dossiers) {
        ZUBLog::Ecrire(MethodeParametrage, QString::fromUtf8(libelle) + *dossier);
        // Each folder is logged whether or not it may be created, so the log shows blank settings
        // too.
        if (RepertoireACreer(*dossier)) {
            const QString local = CheminWindows::VersLocalSansResolution(*dossier);
            if (!local.isEmpty())
                QDir().mkpath(local);
        }
    }
}

// The update checker of the suite's accounting and payroll programs, started without waiting.
void LancerVerificationMiseAJour()
{
    // Goes on for "zodavad" in every case, and for "zididorez" only without /SAISIEPANIERE; any
    // other program returns here.
    if (!ZUBSysteme::EstProgramme(QStringLiteral("zodavad"))
        && !(ZUBSysteme::EstProgramme(QStringLiteral("zididorez")) && !ZUBParametre::Existe(QStringLiteral("/SAISIEPANIERE"))))
        return;
    // Needs RepProgramme, so the settings have to be loaded first. The running program's real path
    // is passed in quotes, which keeps a path with spaces in one argument.
    const QString ligne = CheminWindows::Joindre(ParametrageCommun().RepProgramme, QStringLiteral("zevmajweb.exe"))
                          + QStringLiteral(" /PROG=\"%1\"").arg(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    ExecWin(ligne, false, 1, true);
}

} // namespace

TParametrageCommun& ParametrageCommun()
{
    // Built at the first call and shared until the process ends. Callers get a reference, so what
    // the loading functions write is seen by every later reader.
    static TParametrageCommun parametrage;
    return parametrage;
}

QString RepertoireExecutable()
{
    // The system's link names the real executable, so neither the current folder nor a symbolic
    // link used for the launch changes the result. The path comes without a final slash, which
    // ResoudreCheminRelatif adds.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString FichierAutoConfig()
{
    // The name has to stay the one LireConfiguration tests, or the file's lines would no longer be
    // decrypted.
    return CheminWindows::Joindre(RepertoireExecutable(), QStringLiteral("autoconfig.zub"));
}

bool EnvironnementConfigure()
{
    RegCle cle;
    QString libelle;
    // A key that cannot be opened leaves the label empty and counts as not configured, without an
    // error.
    if (cle.Ouvrir(HKEY_CURRENT_USER, QString::fromLatin1(CleGlobale) + QStringLiteral("\\Repertoires")) == ERROR_SUCCESS)
        cle.LireChaine(QStringLiteral("Libelle"), libelle);
    return !libelle.isEmpty();
}

bool RepertoireACreer(const QString& Chemin)
{
    // A blank setting is refused first; beyond that, folders are created only when there is no
    // data server.
    return !Chemin.isEmpty() && ServeurDonneesAbsent();
}

QString ResoudreCheminRelatif(const QString& Chemin)
{
    // The final slash matters below: for a program in "/opt/app", ".\Etats" loses its first two
    // characters and becomes "/opt/app/Etats".
    const QString programme = RepertoireExecutable() + u'/';
    const QString parent = ExtraireRepertoireParent(programme);
    if (Chemin.isEmpty())
        return QString();
    if (Chemin == QLatin1String(".") || Chemin == QLatin1String(".\\") || Chemin == QLatin1String("./"))
        return programme;
    if (Chemin.size() > 2 && (Chemin.startsWith(QLatin1String(".\\")) || Chemin.startsWith(QLatin1String("./"))))
        return programme + Chemin.mid(2);
    if (Chemin == QLatin1String("..") || Chemin == QLatin1String("..\\") || Chemin == QLatin1String("../"))
        return parent;
    // Removes only the two dots and keeps the separator, so "..\Commun" adds "\Commun" to the
    // parent. A further ".." inside the rest is not resolved here.
    if (Chemin.startsWith(QLatin1String("..\\")) || Chemin.startsWith(QLatin1String("../")))
        return parent + Chemin.mid(2);
    // Absolute paths, server addresses and plain names come back as they are; a name without a
    // leading dot is not attached to the program's folder.
    return Chemin;
}

bool CabinetAvecUqaClient(const QString& CabCode)
{
    if (ModuleCommun().ModeAccesClient())
        return false;
    bool avec = false;
    const QString ouvert = VarToStr(ModuleCommun().ChampCabinet(QStringLiteral("CAB_CODE")));
    // The open firm's record answers for itself and for an empty code. Another firm, say "02"
    // while "01" is open, needs a query, and a code absent from CABINET gives false.
    if (!CabCode.isEmpty() && CabCode != ouvert) {
        auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMMUN"),
                                            QStringLiteral("SELECT CAB_UQA_CLIENT FROM CABINET WHERE CAB_CODE = %1")
                                                .arg(ZUBValSQLJet::Texte(CabCode)),
                                            true);
        avec = !requete->IsEmpty() && requete->FieldByName(QStringLiteral("CAB_UQA_CLIENT")).AsString() == QLatin1String("O");
    } else
        avec = VarToStr(ModuleCommun().ChampCabinet(QStringLiteral("CAB_UQA_CLIENT"))) == QLatin1String("O");
    // The firm's flag is not enough: without a configured server the answer is still false.
    return avec && !ParametrageCommun().UqaClientSQLServeur.isEmpty();
}

// Chooses one source only: the file named by /FICHIERCONFIG, else autoconfig.zub beside the
// program, else the current environment. A failure in the chosen source reaches the caller; the
// next one is not tried.
void ChargerParametrageCommun()
{
    QString fichier = ZUBParametre::Lire(QStringLiteral("/FICHIERCONFIG"));
    if (fichier.isEmpty() && Existe(FichierAutoConfig())) {
        // Recorded as a switch so that a later reading of /FICHIERCONFIG finds the file that was
        // really used.
        ZUBParametre::Ajouter(QStringLiteral("/FICHIERCONFIG="), FichierAutoConfig());
        fichier = FichierAutoConfig();
    }
    if (!fichier.isEmpty())
        ChargerFichierConfiguration(fichier);
    else
        ChargerEnvironnementCourant();
    TParametrageCommun& p = ParametrageCommun();
    // Comes after both roads: a single configured server then serves the dossiers as well, with
    // any URL parameters already added to its address.
    if (p.WinAdrSrvDossiers.isEmpty())
        p.WinAdrSrvDossiers = p.WinAdrSrvDonnees;
    if (p.VerifierMiseAJour)
        LancerVerificationMiseAJour();
    // The help and the background image come last, as the folder and image settings have to be
    // final by then.
    CreerAides(CheminWindows::VersLocal(p.RepProgramme));
    ChargerImageFond();
}
