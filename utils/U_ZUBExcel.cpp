// The suite's Excel add-in, print names and the PDF export.
#include "U_ZUBExcel.h"

#include "CheminWindows.h"
#include "Exceptions.h"
#include "Registre.h"
#include "U_ZUBChemin.h"
#include "U_ZUBExecuter.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBSysteme.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

// The file name of a path written with either separator.
QString NomFichier(const QString& Chemin)
{
    const qsizetype separateur = std::max(Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/'));
    return Chemin.mid(separateur + 1);
}

// The folder of a path with its trailing separator ("" for a bare name).
QString Dossier(const QString& Chemin)
{
    const qsizetype separateur = std::max(Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/'));
    return Chemin.left(separateur + 1);
}

bool EgauxSansCasseAscii(const QString& A, const QString& B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A[i].unicode(), b = B[i].unicode();
        if (a >= u'A' && a <= u'Z')
            a += 32;
        if (b >= u'A' && b <= u'Z')
            b += 32;
        if (a != b)
            return false;
    }
    return true;
}

// The program registered for the companion server class; none when its key is missing. The
// classes root is the user's classes over the machine's.
std::optional<QString> ServeurEnregistre()
{
    const QString cle = QStringLiteral("Software\\Classes\\CLSID\\%1\\LocalServer32").arg(ZUBExcel::ClsidServeurComplement);
    for (const HKEY racine : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        RegCle registre;
        if (registre.Ouvrir(racine, cle) != ERROR_SUCCESS)
            continue;
        QString programme;
        // A default value missing or not a text reads empty: the program is registered again.
        registre.LireChaine(QString(), programme);
        return programme;
    }
    return std::nullopt;
}

void EnregistrerServeurSiBesoin(const QString& FichierEXE)
{
    const std::optional<QString> enregistre = ServeurEnregistre();
    if (enregistre
        && (enregistre->compare(FichierEXE, Qt::CaseInsensitive) == 0
            || enregistre->compare(ZUBChemin::ConvertirEnUNC(FichierEXE, true), Qt::CaseInsensitive) == 0))
        return;
    ZUBExecuter::ExecShellAttendre(FichierEXE, QStringLiteral(" /regserver"), true, false, SW_SHOWNORMAL);
}

QDateTime DateModification(const QString& Fichier)
{
    return QFileInfo(CheminWindows::VersLocal(Fichier)).lastModified();
}

// Copies Source over Cible through a temporary file, so that a failed copy leaves Cible whole.
void CopierEnEcrasant(const QString& Source, const QString& Cible)
{
    const QString source = CheminWindows::VersLocal(Source);
    const QString cible = CheminWindows::VersLocal(Cible);
    const QString temporaire = cible + QStringLiteral(".copie");
    QFile::remove(temporaire);
    if (!QFile::copy(source, temporaire) || std::rename(QFile::encodeName(temporaire), QFile::encodeName(cible)) != 0) {
        QFile::remove(temporaire);
        throw EInOutError(QStringLiteral("Impossible de copier \"%1\" vers \"%2\" !").arg(Source, Cible));
    }
}

QString Message(const std::exception& e)
{
    if (const auto* erreur = dynamic_cast<const Exception*>(&e))
        return erreur->Message();
    return QString::fromUtf8(e.what());
}

// Runs the operation with a workbook open: add-ins can only be installed with one. A workbook
// added for it is closed without saving at the end, on failure too; a failure to close it then
// goes to the error report, so the caller sees the first failure.
template <class Operation>
void AvecClasseurOuvert(TExcelApplication& Excel, Operation Faire)
{
    TExcelClasseur* temporaire = Excel.WorkbooksCount() == 0 ? &Excel.WorkbooksAdd() : nullptr;
    try {
        Faire();
    } catch (...) {
        if (temporaire) {
            try {
                temporaire->Close(false);
            } catch (const std::exception& e) {
                ZUBLog::Signaler(QStringLiteral("Fermeture du classeur temporaire d'Excel : ") + Message(e));
            }
        }
        throw;
    }
    if (temporaire)
        temporaire->Close(false);
}

void Recharger(TExcelComplement& Complement)
{
    Complement.SetInstalled(false);
    Complement.SetInstalled(true);
}

void MettreAJourComplement(TExcelComplement& Complement, const QString& FichierXLA)
{
    // Excel's folder text has no trailing separator, so the two folders always differ and the
    // dates decide; a same file has the same date and is never copied over itself.
    if (Complement.Path() != Dossier(FichierXLA) && DateModification(FichierXLA) != DateModification(Complement.FullName()))
        CopierEnEcrasant(FichierXLA, Complement.FullName());
    Recharger(Complement);
}

void RenommerNoms(TExcelApplication& Excel, const QString& Contenu, const QString& NouveauNom)
{
    for (int i = Excel.NamesCount(); i >= 1; --i) {
        if (Excel.NameName(i).contains(Contenu, Qt::CaseSensitive))
            Excel.SetNameName(i, NouveauNom);
    }
}

// The PDF of the open workbook, under the workbook's name in a folder of its own inside the run's
// private folder (kept until the run ends: the caller reads it afterwards); empty when the export
// fails.
QString Exporter(TExcelClasseur& Classeur, const QString& FichierExcel)
{
    try {
        const std::unique_ptr<QTemporaryDir> dossier = ZUBChemin::CreerDossierTempPrive(QStringLiteral("classeur"));
        dossier->setAutoRemove(false);
        const QString pdf = dossier->filePath(QFileInfo(NomFichier(FichierExcel)).completeBaseName() + QStringLiteral(".pdf"));
        Classeur.ExportAsFixedFormatPDF(pdf);
        return pdf;
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Erreur EnregistrerFichierExcelEnPdf: ") + FichierExcel + u'|' + Message(e));
        return QString();
    }
}

} // namespace

const QString ZUBExcel::ClsidServeurComplement = QStringLiteral("{F1A4E9D7-4AD8-464E-8C69-C55EAACBC319}");

std::unique_ptr<TExcelApplication> CreerExcelNonInstalle()
{
    throw EOSError(QStringLiteral("Excel n'est pas installé sur ce poste."));
}

int ZUBExcel::ExcelMacroComplInstalle(TExcelApplication& ExcelApplication, const QString& FichierXLA)
{
    for (int i = 1; i <= ExcelApplication.AddInsCount(); ++i) {
        if (EgauxSansCasseAscii(ExcelApplication.AddIn(i).Name(), FichierXLA))
            return i;
    }
    return -1;
}

bool ZUBExcel::ExcelActiverMacroCompl(TExcelApplication& ExcelApplication, const QString& FichierXLA,
                                      const QString& FichierEXE)
{
    const int position = ExcelMacroComplInstalle(ExcelApplication, NomFichier(FichierXLA));
    ExcelApplication.Connect();
    AvecClasseurOuvert(ExcelApplication, [&] {
        if (!ZUBSysteme::EstExecutionMSIX() || ZUBParametre::Existe(QStringLiteral("/INSTALLER_MACRO"))) {
            if (!FichierEXE.isEmpty())
                EnregistrerServeurSiBesoin(FichierEXE);
            if (position == -1)
                ExcelApplication.AddInsAdd(FichierXLA, false).SetInstalled(true);
            else
                MettreAJourComplement(ExcelApplication.AddIn(position), FichierXLA);
        } else if (position != -1) {
            // A packaged installation registers and adds nothing: it only makes Excel reload it.
            Recharger(ExcelApplication.AddIn(position));
        }
    });
    return position == -1;
}

void ZUBExcel::ExcelDesinstallerComplement(TExcelApplication& ExcelApplication, const QString& FichierXLA,
                                           const QString& FichierEXE)
{
    ZUBExecuter::ExecShellAttendre(FichierEXE, QStringLiteral(" /unregserver"), true, false, SW_SHOWNORMAL);
    const int position = ExcelMacroComplInstalle(ExcelApplication, NomFichier(FichierXLA));
    if (position == -1)
        return;
    ExcelApplication.Connect();
    AvecClasseurOuvert(ExcelApplication, [&] { ExcelApplication.AddIn(position).SetInstalled(false); });
}

void ZUBExcel::ExcelRenommerPrintAreaTitles(TExcelApplication& ExcelApplication)
{
    RenommerNoms(ExcelApplication, QStringLiteral("Print_Area"), QStringLiteral("Zone_d_impression"));
    RenommerNoms(ExcelApplication, QStringLiteral("Print_Titles"), QStringLiteral("Impression_des_titres"));
}

QString ZUBExcel::EnregistrerFichierExcelEnPdf(const QString& FichierExcel, const TFabriqueExcel& DemarrerExcel)
{
    std::unique_ptr<TExcelApplication> excel;
    try {
        excel = DemarrerExcel();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(Message(e));
        return QString();
    }
    QString resultat;
    try {
        excel->SetDisplayAlerts(false);
        resultat = Exporter(excel->WorkbooksOpen(FichierExcel), FichierExcel);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(Message(e));
    }
    // Quit whatever happened once started, so that no Excel is left running.
    try {
        excel->Quit();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(Message(e));
    }
    return resultat;
}
