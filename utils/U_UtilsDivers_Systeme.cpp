// The general helpers' own routines on settings, paths, the environment,
// files and versions.
#include "U_UtilsDivers.h"

#include "CheminWindows.h"
#include "SysUtils.h"
#include "TStringList.h"
#include "U_InfosVersionFichier.h"
#include "U_ZUBChemin.h"
#include "U_ZUBVersionFichier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// The environment variable of that name, compared without letter case as
// Windows names them; null when it is not defined.
QString VariableEnvironnement(const QString& Nom)
{
    // The exact name is tried first, so it wins when two variables differ only by case, which
    // Linux allows.
    const QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    if (environnement.contains(Nom)) return environnement.value(Nom);
    for (const QString& cle : environnement.keys())
        if (SameText(cle, Nom)) return environnement.value(cle);
    // Null, not merely empty, means absent: VariableDefinie and DevelopperVariablesEnvironnement
    // both test isNull(), so a variable defined as empty still counts as defined.
    return QString();
}

bool VariableDefinie(const QString& Nom)
{
    return !VariableEnvironnement(Nom).isNull();
}

// The room the system's expansion gives its result, final zero included.
constexpr int TailleTampon = 1024;

} // namespace

QString LireParametreURL(const QString& URL, const QString& Nom)
{
    const qsizetype interrogation = URL.indexOf(u'?');
    if (interrogation < 0) return QString();
    const QStringList paires = URL.mid(interrogation + 1).split(u'&');
    // The first pair of that name wins and only its first "=" splits it: in "p?id=5&f=a=b", f
    // gives "a=b". Values come back as written, with percent sequences not decoded.
    for (const QString& paire : paires) {
        const qsizetype egal = paire.indexOf(u'=');
        const QString nom = egal < 0 ? paire : paire.left(egal);
        // A name without "=" gives the same null text as a missing one.
        if (SameText(nom, Nom)) return egal < 0 ? QString() : paire.mid(egal + 1);
    }
    return QString();
}

QString CleRegistreGlobal()
{
    return QStringLiteral("Software\\MELIX-TUVEN\\Global");
}

QString SeparateurListe()
{
    return QStringLiteral(";");
}

QString ExtraireRepertoireParent(const QString& Chemin)
{
    // Starting at the last character but one skips a trailing separator: "C:\a\b\" and "C:\a\b"
    // both give "C:\a". A text of fewer than two characters never enters the loop and gives an
    // empty result.
    for (qsizetype i = Chemin.size() - 2; i >= 0; --i)
        if (Chemin[i] == u'\\' || Chemin[i] == u'/') return Chemin.left(i);
    return QString();
}

bool RepertoireExiste(const QString& Chemin, bool RelatifAccepte)
{
    const QString local = CheminWindows::VersLocal(Chemin);
    if (local.isEmpty() || !QFileInfo(local).isDir()) return false;
    // The test for a relative path is made on the text as given, not on its local form.
    return RelatifAccepte || !ZUBChemin::CheminEstRelatif(Chemin);
}

QString DevelopperVariablesEnvironnement(const QString& Chaine)
{
    QString resultat;
    qsizetype position = 0;
    while (position < Chaine.size()) {
        const qsizetype debut = Chaine.indexOf(u'%', position);
        const qsizetype fin = debut < 0 ? -1 : Chaine.indexOf(u'%', debut + 1);
        // No "%" left, or one that is never closed: the rest is copied as it stands.
        if (fin < 0) {
            resultat += Chaine.mid(position);
            break;
        }
        resultat += Chaine.mid(position, debut - position);
        const QString nom = Chaine.mid(debut + 1, fin - debut - 1);
        // "%%" holds an empty name, which is treated as no variable.
        const QString valeur = nom.isEmpty() ? QString() : VariableEnvironnement(nom);
        if (valeur.isNull()) {
            // Not a variable: its "%" stays, and the closing one may open the next name.
            resultat += u'%' + nom;
            // Going back to the closing "%" still moves forward, since fin is past debut, so the
            // loop ends. With TEMP set to "/tmp", "100%%TEMP%" first yields "100%", then the
            // second "%" opens TEMP and the result is "100%/tmp".
            position = fin;
        } else {
            // The value is copied and not scanned again, so a "%" inside it opens no further
            // variable.
            resultat += valeur;
            position = fin + 1;
        }
    }
    // 1023 characters fit with the final zero. Beyond that the caller gets its own text back,
    // neither expanded nor trimmed.
    if (resultat.size() >= TailleTampon) return Chaine;
    return Trim(resultat);
}

QString RepertoireAppData()
{
    // The two spellings reach the same variable because the lookup ignores letter case.
    if (VariableDefinie(QStringLiteral("APPDATA"))) return DevelopperVariablesEnvironnement(QStringLiteral("%appdata%"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString RepertoireProgramFiles()
{
    if (VariableDefinie(QStringLiteral("ProgramFiles")))
        return DevelopperVariablesEnvironnement(QStringLiteral("%ProgramFiles%"));
    return QStringLiteral("/opt");
}

QString ObtenirRepExe()
{
    RegCle cle;
    if (cle.Ouvrir(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Orvane\\Production"), RegAcces::Lecture)
        != ERROR_SUCCESS)
        return QString();
    QString valeur;
    if (cle.LireChaine(QStringLiteral("RepExe"), valeur) != ERROR_SUCCESS) return QString();
    // Quotes are removed before the checks, as a quoted path would pass neither of them. A missing
    // key, a missing value, a relative path and a folder that does not exist all give an empty
    // text.
    valeur.remove(u'"');
    if (!CheminWindows::EstAbsolu(valeur) || !RepertoireExiste(valeur, false)) return QString();
    return valeur;
}

qint64 TailleFichier(const QString& Fichier)
{
    QFile fichier(CheminWindows::VersLocal(Fichier));
    if (!fichier.exists())
        throw EInOutError(QStringLiteral("Le fichier \"%1\" est introuvable.").arg(Fichier));
    // A folder passes exists(), so it is refused here. Opening the file makes an unreadable one
    // raise instead of giving a size; the QFile closes it on leaving.
    if (QFileInfo(fichier).isDir() || !fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Le fichier \"%1\" ne peut pas être ouvert en lecture.").arg(Fichier));
    return fichier.size();
}

int CompterFichiers(const QString& Repertoire, const QString& Fichiers)
{
    TStringList liste;
    ChercherFichiers(Repertoire, Fichiers, liste);
    return liste.Count();
}

bool EstSessionDistante()
{
    // One non-empty variable is enough. They are read from this process's environment, so a
    // program started without them counts as local.
    for (const char* variable : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"})
        if (!qEnvironmentVariableIsEmpty(variable)) return true;
    return false;
}

void NeRienFaire() {}

void LireVersionFichier(const QString& Fichier, int& Majeure, int& Mineure, int& Release, int& Construction)
{
    TZUBEnregVersionFichier version;
    ZUBVersionFichier::ObtenirDepuisFichier(Fichier, version);
    Majeure = version.Majeure;
    Mineure = version.Mineure;
    Release = version.SousVersion;
    Construction = version.NumConstr;
}

void LireVersionEtDateFichier(int& Majeure, int& Mineure, int& Release, int& Construction, TDateTime& DateFichier,
                              const QString& Fichier)
{
    // On Linux this link leads to the running program's file, which an empty Fichier stands for;
    // it is resolved so that the version and the date are read from the real path.
    const QString fichier = Fichier.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath() : Fichier;
    LireVersionFichier(fichier, Majeure, Mineure, Release, Construction);
    const QFileInfo info(CheminWindows::VersLocal(fichier));
    DateFichier = info.exists() ? QDateTimeToDateTime(info.lastModified()) : TDateTime();
}

const QStringList& ClesVersion()
{
    // The order here is the order of the lines LireInfosVersion writes, and the spelling here is
    // the one written. Built once and returned by reference, the list stays valid for the whole
    // run.
    static const QStringList cles = {
        "FileDescription", "CompanyName", "FileVersion", "InternalName", "LegalCopyRight", "OriginalFileName",
        "ProductName", "ProductVersion", "DB_C_COMMUN", "DB_C_COMPTA", "DB_C_Distribution", "DB_C_DSNZUB",
        "DB_C_GRMT", "DB_C_GRPERS", "DB_C_PAIE", "DB_C_PaieMT", "DB_C_PAIEMT_ZUBPAIE", "DB_C_PLAQ",
        "DB_C_PLAQMT", "DB_C_PLAQPERS", "DB_C_REVISION", "DB_D_COMPTA", "DB_D_IMMO", "DB_D_PAIE",
        "DB_D_REVISION"};
    return cles;
}

// The running program gives the version and the company its entry point sets; another file
// the strings of its own version information.
void LireInfosVersion(const QString& Fichier, TStringList& Liste)
{
    const QString local = CheminWindows::VersLocal(Fichier);
    QList<QPair<QString, QString>> chaines;
    if (ZUBVersionFichier::EstProgrammeEnCours(local)) {
        TZUBEnregVersionFichier version;
        // Only the success of the call matters; the fields of version are not used. On failure
        // Liste is left as it was.
        if (!ZUBVersionFichier::Obtenir(version)) return;
        chaines = {{QStringLiteral("FileVersion"), QCoreApplication::applicationVersion()},
                   {QStringLiteral("ProductVersion"), QCoreApplication::applicationVersion()},
                   {QStringLiteral("CompanyName"), QCoreApplication::organizationName()}};
    } else {
        TInfosVersionFichier infos;
        if (!LireInfosVersionFichier(local, infos)) return;
        chaines = infos.Chaines;
    }
    for (const QString& cle : ClesVersion())
        for (const auto& [nom, valeur] : chaines)
            if (nom.compare(cle, Qt::CaseInsensitive) == 0 && !valeur.isEmpty()) {
                // The line takes the spelling of ClesVersion, not the file's. The break keeps one
                // line per key, the first with a non-empty value; keys without one get no line.
                Liste.Add(cle + u'=' + valeur);
                break;
            }
}
