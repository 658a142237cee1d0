#include "U_MacrosLibreOffice.h"

#include "Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

} // namespace

QString ProfilLibreOffice(const QString& Travail)
{
    return QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(QDir(Travail).filePath(QStringLiteral("profil"))).toString();
}

void DemarrerLibreOffice(QProcess& Processus, const QString& Programme, const QStringList& Arguments)
{
    Processus.setChildProcessModifier([] { ::setpgid(0, 0); });
    Processus.start(Programme, Arguments);
}

void ArreterLibreOffice(QProcess& Processus)
{
    if (Processus.state() == QProcess::NotRunning)
        return;
    ::kill(-static_cast<pid_t>(Processus.processId()), SIGKILL);
    Processus.waitForFinished();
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
    pilote.start(PythonDuPont(), {script, QDir(Travail).filePath(QStringLiteral("commande.json"))});
    const bool demarre = pilote.waitForStarted();
    const bool fini = demarre && pilote.waitForFinished(DelaiLibreOfficeMs);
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
