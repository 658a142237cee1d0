#include "U_MacrosLibreOffice.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QUrl>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

// The driver, run by python3 with its command file. It prints one line per macro that did not
// run: "NON_EXECUTEE", its name and its reason, separated by tabs, and "TERMINE" once the PDF is
// stored and the document closed; any other failure ends it with a non-zero code and the reason on
// its error output.
constexpr char Pilote[] = R"PY(
import json, re, sys, time
import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

def propriete(nom, valeur):
    p = PropertyValue()
    p.Name = nom
    p.Value = valeur
    return p

commande = json.load(open(sys.argv[1], encoding="utf-8"))
local = uno.getComponentContext()
resolveur = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
limite = time.time() + commande["attente"]
while True:
    try:
        contexte = resolveur.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % commande["tube"])
        break
    except NoConnectException:
        if time.time() > limite:
            raise
        time.sleep(0.3)
gestionnaire = contexte.ServiceManager
bureau = gestionnaire.createInstanceWithContext("com.sun.star.frame.Desktop", contexte)
try:
    # Only the macros asked for run, called by name below: the document opens with its own macros
    # off (NEVER_EXECUTE: no macro bound to its opening, its events or its controls), and a
    # workbook's VBA code is loaded as code LibreOffice can run only when a macro is asked for.
    if commande["macros"] or commande["siPresentes"]:
        configuration = gestionnaire.createInstanceWithContext("com.sun.star.configuration.ConfigurationProvider", contexte)
        vba = configuration.createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                                        (propriete("nodepath", "/org.openoffice.Office.Calc/Filter/Import/VBA"),))
        vba.setPropertyValue("Load", True)
        vba.setPropertyValue("Executable", True)
        vba.commitChanges()
    document = bureau.loadComponentFromURL(uno.systemPathToFileUrl(commande["source"]), "_blank", 0,
                                           (propriete("Hidden", True), propriete("MacroExecutionMode", 0)))
    if document is None:
        sys.exit("document illisible")
    if commande["genreVerifie"]:
        extension = commande["source"].rsplit(".", 1)[-1].lower()
        genre = {"xls": "sheet.Spreadsheet", "xlsx": "sheet.Spreadsheet", "xlsm": "sheet.Spreadsheet", "ods": "sheet.Spreadsheet",
                 "doc": "text.Text", "docx": "text.Text", "odt": "text.Text"}.get(extension)
        if genre and not document.supportsService("com.sun.star.%sDocument" % genre):
            document.close(True)
            sys.exit("document illisible : son contenu n'est pas celui d'un fichier ." + extension)

    def adresse(nom):
        # The module that declares the macro, among the document's libraries (a VBA project too).
        court = nom.split("!")[-1].split(".")[-1].strip("'")
        motif = re.compile(r"^[ \t]*(?:(?:public|private|static)[ \t]+)*(?:sub|function)[ \t]+" + re.escape(court) + r"\b",
                           re.IGNORECASE | re.MULTILINE)
        bibliotheques = document.BasicLibraries
        for nomBibliotheque in bibliotheques.ElementNames:
            bibliotheques.loadLibrary(nomBibliotheque)
            bibliotheque = bibliotheques.getByName(nomBibliotheque)
            for module in bibliotheque.ElementNames:
                if motif.search(bibliotheque.getByName(module)):
                    return "vnd.sun.star.script:%s.%s.%s?language=Basic&location=document" % (nomBibliotheque, module, court)
        return None

    def executer(nom, arguments, obligatoire):
        uri = adresse(nom)
        if uri is None:
            if obligatoire:
                print("NON_EXECUTEE\t%s\tmacro absente du document ou que LibreOffice ne sait pas exécuter" % nom, flush=True)
            return
        try:
            document.getScriptProvider().getScript(uri).invoke(tuple(arguments), (), ())
        except Exception as e:
            print("NON_EXECUTEE\t%s\t%s" % (nom, str(e).splitlines()[0] if str(e) else type(e).__name__), flush=True)

    for appel in commande["macros"]:
        executer(appel[0], appel[1:], True)
    for nom in commande["siPresentes"]:
        executer(nom, [], False)
    if commande["recalculer"]:
        if hasattr(document, "updateLinks"):
            document.updateLinks()
        document.calculateAll()
    tableur = document.supportsService("com.sun.star.sheet.SpreadsheetDocument")
    if tableur and commande["cellulesSeules"]:
        styles = document.StyleFamilies.getByName("PageStyles")
        for nomStyle in styles.ElementNames:
            style = styles.getByName(nomStyle)
            style.HeaderIsOn = False
            style.FooterIsOn = False
    export = [propriete("FilterName", "calc_pdf_Export" if tableur else "writer_pdf_Export")]
    if tableur and commande["feuilleActiveSeule"]:
        # Each sheet a single page sized to its cells, the active one moved first (its formulas and
        # the others' follow it) to be the first page: the export writes every sheet, hidden or not.
        document.Sheets.moveByName(document.CurrentController.ActiveSheet.Name, 0)
        export.append(propriete("FilterData", uno.Any("[]com.sun.star.beans.PropertyValue", (propriete("SinglePageSheets", True),))))
    uno.invoke(document, "storeToURL", (uno.systemPathToFileUrl(commande["produit"]), tuple(export)))
    document.close(True)
    print("TERMINE", flush=True)
finally:
    try:
        bureau.terminate()
    except Exception:
        pass
)PY";

// The driver and its command written in Travail; the driver's path.
QString EcrirePilote(const QString& Travail, const QString& Tube, const QString& Source, const QString& Produit,
                     const TTraitementDocument& Traitement)
{
    QJsonArray macros;
    for (const QStringList& appel : Traitement.Macros)
        macros.append(QJsonArray::fromStringList(appel));
    const QJsonObject commande{{QStringLiteral("tube"), Tube},
                               {QStringLiteral("source"), Source},
                               {QStringLiteral("produit"), Produit},
                               {QStringLiteral("macros"), macros},
                               {QStringLiteral("siPresentes"), QJsonArray::fromStringList(Traitement.MacrosSiPresentes)},
                               {QStringLiteral("recalculer"), Traitement.Recalculer},
                               {QStringLiteral("cellulesSeules"), Traitement.CellulesSeules},
                               {QStringLiteral("feuilleActiveSeule"), Traitement.FeuilleActiveSeule},
                               {QStringLiteral("genreVerifie"), Traitement.GenreVerifie},
                               {QStringLiteral("attente"), DelaiLibreOfficeMs / 1000}};
    const QString script = QDir(Travail).filePath(QStringLiteral("pilote.py"));
    QFile pilote(script), fichierCommande(QDir(Travail).filePath(QStringLiteral("commande.json")));
    if (!pilote.open(QIODevice::WriteOnly) || pilote.write(Pilote) != qint64(sizeof(Pilote) - 1) || !pilote.flush()
        || !fichierCommande.open(QIODevice::WriteOnly) || fichierCommande.write(QJsonDocument(commande).toJson()) < 0
        || !fichierCommande.flush())
        throw EInOutError(QStringLiteral("Dossier de conversion impossible à écrire : %1").arg(Travail));
    return script;
}

// The lines the driver printed for the macros that did not run.
QStringList MacrosNonExecutees(const QString& Sortie)
{
    QStringList non;
    for (const QString& ligne : Sortie.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList champs = ligne.split(u'\t');
        if (champs.size() == 3 && champs[0] == QLatin1String("NON_EXECUTEE"))
            non << QStringLiteral("%1 : %2").arg(champs[1], champs[2].trimmed());
    }
    return non;
}

// The Python that LibreOffice's bridge (python3-uno) is installed for: the system's, rather than
// another one the search path may find first.
QString PythonDuPont()
{
    const QString systeme = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(systeme) ? systeme : QStringLiteral("python3");
}

// The processor time (in clock ticks) used so far by the process Pid and by every process of the
// group Groupe, as /proc tells it; a process that ended meanwhile simply no longer counts.
qint64 TempsProcesseur(qint64 Pid, qint64 Groupe)
{
    qint64 total = 0;
    const QStringList processus = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& nom : processus) {
        bool nombre = false;
        const qint64 pid = nom.toLongLong(&nombre);
        if (!nombre) continue;
        QFile etat(QStringLiteral("/proc/%1/stat").arg(nom));
        if (!etat.open(QIODevice::ReadOnly)) continue;
        const QByteArray ligne = etat.readAll();
        // The command's name, in parentheses, may hold spaces: the fields are counted after it.
        const qsizetype fin = ligne.lastIndexOf(')');
        if (fin < 0) continue;
        const QList<QByteArray> champs = ligne.mid(fin + 2).split(' ');
        // After the name: state, parent, group, ..., user time (12th), system time (13th).
        if (champs.size() < 13) continue;
        if (pid != Pid && (Groupe <= 0 || champs[2].toLongLong() != Groupe)) continue;
        total += champs[11].toLongLong() + champs[12].toLongLong();
    }
    return total;
}

// LibreOffice and its Python bridge meet on a Unix socket they make in the temporary folder, whose
// path holds at most 107 bytes: under a long temporary folder LibreOffice starts, cannot listen and
// waits for ever. Both are then given the first short temporary folder that can be written.
QProcessEnvironment EnvironnementLibreOffice()
{
    // The longest socket name LibreOffice makes there ("OSL_PIPE_<uid>_SingleOfficeIPC_<32 digits>"
    // or the driver's "OSL_PIPE_<uid>_melix-<pid>-<number>").
    constexpr qsizetype NomSocket = 64;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    if (QFile::encodeName(QDir::tempPath()).size() + 1 + NomSocket < 108)
        return environnement;
    for (const QString& court : {QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")}) {
        if (::access(QFile::encodeName(court).constData(), W_OK | X_OK) == 0) {
            environnement.insert(QStringLiteral("TMPDIR"), court);
            return environnement;
        }
    }
    throw EOSError(QStringLiteral("LibreOffice ne peut pas être lancé : le dossier temporaire \"%1\" a un chemin trop long pour "
                                  "ses échanges (plus de %2 octets), et aucun de /tmp, /var/tmp, /dev/shm n'est accessible en "
                                  "écriture. Donnez à TMPDIR un dossier de chemin plus court.")
                       .arg(QDir::tempPath(), QString::number(107 - NomSocket)));
}

} // namespace

QString ProfilLibreOffice(const QString& Travail)
{
    return QStringLiteral("-env:UserInstallation=") + QString::fromLatin1(QUrl::fromLocalFile(QDir(Travail).filePath(QStringLiteral("profil"))).toEncoded());
}

void DemarrerLibreOffice(QProcess& Processus, const QString& Programme, const QStringList& Arguments)
{
    Processus.setChildProcessModifier([] { ::setpgid(0, 0); });
    Processus.setProcessEnvironment(EnvironnementLibreOffice());
    Processus.start(Programme, Arguments);
}

void ArreterLibreOffice(QProcess& Processus)
{
    if (Processus.state() == QProcess::NotRunning)
        return;
    ::kill(-static_cast<pid_t>(Processus.processId()), SIGKILL);
    Processus.waitForFinished();
}

bool AttendreLibreOffice(QProcess& Processus, qint64 Groupe)
{
    constexpr int Pas = 1000;
    QElapsedTimer depuisDebut, sansTravail;
    depuisDebut.start();
    sansTravail.start();
    qint64 utilise = TempsProcesseur(Processus.processId(), Groupe);
    while (Processus.state() != QProcess::NotRunning && !Processus.waitForFinished(Pas)) {
        if (Processus.state() == QProcess::NotRunning) break;
        const qint64 maintenant = TempsProcesseur(Processus.processId(), Groupe);
        if (maintenant != utilise) {
            utilise = maintenant;
            sansTravail.restart();
        }
        if (sansTravail.elapsed() >= DelaiLibreOfficeMs || depuisDebut.elapsed() >= DureeMaxLibreOfficeMs) return false;
    }
    return true;
}

QStringList TraiterEtConvertir(const QString& Programme, const QString& Travail, const QString& Source,
                               const QString& Produit, const TTraitementDocument& Traitement)
{
    const QString tube = QStringLiteral("melix-%1-%2").arg(QString::number(QCoreApplication::applicationPid()),
                                                           QString::number(QRandomGenerator::global()->generate()));
    const QString script = EcrirePilote(Travail, tube, Source, Produit, Traitement);
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    DemarrerLibreOffice(office, Programme,
                        {ProfilLibreOffice(Travail), QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                         QStringLiteral("--norestore"), QStringLiteral("--nodefault"),
                         QStringLiteral("--accept=pipe,name=") + tube + QStringLiteral(";urp;")});
    if (!office.waitForStarted())
        throw EOSError(QStringLiteral("LibreOffice ne démarre pas : %1").arg(Programme));
    QProcess pilote;
    pilote.setProcessEnvironment(office.processEnvironment());
    pilote.start(PythonDuPont(), {script, QDir(Travail).filePath(QStringLiteral("commande.json"))});
    const bool demarre = pilote.waitForStarted();
    const bool fini = demarre && AttendreLibreOffice(pilote, office.processId());
    if (demarre && !fini) {
        pilote.kill();
        pilote.waitForFinished();
    }
    // The driver that succeeded ends LibreOffice; one it could not end, or left to itself by a
    // driver that failed, is stopped.
    // The bridge may bring the driver down while LibreOffice ends, after the work is done: a driver
    // that said it finished and left its PDF has succeeded, however it ended.
    const QString sortie = fini ? QString::fromUtf8(pilote.readAllStandardOutput()) : QString();
    const bool termine = sortie.split(u'\n').contains(QStringLiteral("TERMINE")) && QFileInfo::exists(Produit);
    const bool reussi = fini && (termine || (pilote.exitStatus() == QProcess::NormalExit && pilote.exitCode() == 0));
    if (!office.waitForFinished(reussi ? 30000 : 0))
        ArreterLibreOffice(office);
    if (!demarre)
        throw EOSError(QStringLiteral("Conversion en PDF impossible : %1 (python3 ne démarre pas)").arg(Source));
    if (!fini)
        throw EOSError(QStringLiteral("Conversion en PDF interrompue : %1").arg(Source));
    if (!reussi) {
        // The driver's last word, or how it ended when it said nothing.
        QString raison = QString::fromLocal8Bit(pilote.readAllStandardError()).trimmed().split(u'\n').last().trimmed();
        if (raison.isEmpty())
            raison = pilote.exitStatus() == QProcess::NormalExit
                         ? QStringLiteral("python3 s'est arrêté avec le code %1").arg(pilote.exitCode())
                         : QStringLiteral("python3 s'est arrêté brutalement");
        throw EOSError(QStringLiteral("Conversion en PDF impossible : %1 (%2)").arg(Source, raison));
    }
    return MacrosNonExecutees(sortie);
}
