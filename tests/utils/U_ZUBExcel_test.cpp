// The suite's Excel add-in, print names and the PDF export, on an Excel application of the test's
// own: it records what the operations ask of Excel.
#include "Exceptions.h"
#include "LibreOfficeRequis.h"
#include "Registre.h"
#include "U_ZUBChemin.h"
#include "U_ZUBExcel.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

struct Journal {
    QStringList Appels;
};

class ComplementFactice : public TExcelComplement {
public:
    ComplementFactice(Journal& J, QString Dossier, QString Nom, bool Installe)
        : FJournal(J), FDossier(std::move(Dossier)), FNom(std::move(Nom)), FInstalle(Installe)
    {
    }
    QString Name() const override { return FNom; }
    QString Path() const override { return FDossier; }
    QString FullName() const override { return FDossier + u'/' + FNom; }
    bool Installed() const override { return FInstalle; }
    void SetInstalled(bool Valeur) override
    {
        FInstalle = Valeur;
        FJournal.Appels << QStringLiteral("%1.Installed=%2").arg(FNom, QString::number(Valeur));
    }

private:
    Journal& FJournal;
    QString FDossier, FNom;
    bool FInstalle;
};

class ClasseurFactice : public TExcelClasseur {
public:
    ClasseurFactice(Journal& J, QString Nom) : FJournal(J), FNom(std::move(Nom)) {}
    void Close(bool SaveChanges) override { FJournal.Appels << QStringLiteral("%1.Close(%2)").arg(FNom, QString::number(SaveChanges)); }
    void ExportAsFixedFormatPDF(const QString& Fichier) override
    {
        if (!ErreurExport.isEmpty())
            throw EOSError(ErreurExport);
        FJournal.Appels << QStringLiteral("%1.Export(%2)").arg(FNom, Fichier);
    }
    QString ErreurExport;

private:
    Journal& FJournal;
    QString FNom;
};

class ExcelFactice : public TExcelApplication {
public:
    // The calls go to the given journal, which may outlive the application (the PDF export frees it).
    explicit ExcelFactice(Journal* Externe = nullptr) : J(Externe ? *Externe : FPropre) {}
    void Connect() override { J.Appels << QStringLiteral("Connect"); }
    int AddInsCount() const override { return static_cast<int>(Complements.size()); }
    TExcelComplement& AddIn(int Index) override { return *Complements.at(Index - 1); }
    TExcelComplement& AddInsAdd(const QString& Fichier, bool CopyFile) override
    {
        J.Appels << QStringLiteral("AddIns.Add(%1,%2)").arg(Fichier, QString::number(CopyFile));
        const qsizetype s = Fichier.lastIndexOf(u'/');
        return Ajouter(Fichier.left(s), Fichier.mid(s + 1), false);
    }
    int WorkbooksCount() const override { return static_cast<int>(Classeurs.size()); }
    TExcelClasseur& WorkbooksAdd() override
    {
        J.Appels << QStringLiteral("Workbooks.Add");
        Classeurs.push_back(std::make_unique<ClasseurFactice>(J, QStringLiteral("Classeur1")));
        return *Classeurs.back();
    }
    TExcelClasseur& WorkbooksOpen(const QString& Fichier) override
    {
        J.Appels << QStringLiteral("Workbooks.Open(%1)").arg(Fichier);
        if (!ErreurOuverture.isEmpty())
            throw EOSError(ErreurOuverture);
        Classeurs.push_back(std::make_unique<ClasseurFactice>(J, QStringLiteral("Ouvert")));
        Classeurs.back()->ErreurExport = ErreurExport;
        return *Classeurs.back();
    }
    int NamesCount() const override { return static_cast<int>(Noms.size()); }
    QString NameName(int Index) const override { return Noms.at(Index - 1); }
    void SetNameName(int Index, const QString& Nom) override { Noms[Index - 1] = Nom; }
    void SetDisplayAlerts(bool Valeur) override { J.Appels << QStringLiteral("DisplayAlerts=%1").arg(Valeur); }
    void Quit() override { J.Appels << QStringLiteral("Quit"); }

    ComplementFactice& Ajouter(const QString& Dossier, const QString& Nom, bool Installe)
    {
        Complements.push_back(std::make_unique<ComplementFactice>(J, Dossier, Nom, Installe));
        return *Complements.back();
    }

private:
    Journal FPropre;

public:
    Journal& J;
    std::vector<std::unique_ptr<ComplementFactice>> Complements;
    std::vector<std::unique_ptr<ClasseurFactice>> Classeurs;
    QStringList Noms;
    QString ErreurOuverture, ErreurExport;
};

void EcrireFichier(const QString& Fichier, const QByteArray& Contenu, time_t Date)
{
    QFile f(Fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Contenu);
    f.close();
    const utimbuf dates{Date, Date};
    ASSERT_EQ(utime(QFile::encodeName(Fichier).constData(), &dates), 0);
}

QByteArray Lire(const QString& Fichier)
{
    QFile f(Fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// A registry, a command line and an error report of the test's own; FichierEXE is a program that
// writes its arguments to a file, in place of the companion server.
class ComplementExcel : public ::testing::Test {
protected:
    void SetUp() override
    {
        AncienRegistre = qgetenv("MELIX_REGISTRE");
        qputenv("MELIX_REGISTRE", QFile::encodeName(Dossier.filePath(QStringLiteral("registre"))));
        ZUBParametre::Initialiser(QStringList{});
        ASSERT_TRUE(ZUBLog::CreerFichierLog(Dossier.path(), QStringLiteral("erreurs.rpt")));
        QDir(Dossier.path()).mkdir(QStringLiteral("install"));
        QDir(Dossier.path()).mkdir(QStringLiteral("excel"));
        Xla = Dossier.filePath(QStringLiteral("install/MACRO.XLA"));
        EcrireFichier(Xla, "nouvelle", 2000000000);
        Exe = Dossier.filePath(QStringLiteral("install/serveur.sh"));
        EcrireFichier(Exe, QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(Dossier.filePath(QStringLiteral("appels.txt"))).toUtf8(),
                      2000000000);
        QFile::setPermissions(Exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        ZUBParametre::Finaliser();
        qputenv("MELIX_REGISTRE", AncienRegistre);
    }

    void EcrireRegistre(HKEY Racine, const QString& Cle, const QString& Nom, const QString& Valeur)
    {
        RegCle cle;
        ASSERT_EQ(cle.Creer(Racine, Cle), ERROR_SUCCESS);
        ASSERT_EQ(cle.EcrireChaine(Nom, Valeur), ERROR_SUCCESS);
    }
    void Empaqueter() { EcrireRegistre(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Orvane"), QStringLiteral("MSIX"), QStringLiteral("OUI")); }
    void EnregistrerServeur(const QString& Programme)
    {
        EcrireRegistre(HKEY_CURRENT_USER,
                       QStringLiteral("Software\\Classes\\CLSID\\%1\\LocalServer32").arg(ZUBExcel::ClsidServeurComplement),
                       QString(), Programme);
    }
    QByteArray AppelsServeur() { return Lire(Dossier.filePath(QStringLiteral("appels.txt"))); }
    QString Rapport() { return QString::fromLatin1(Lire(Dossier.filePath(QStringLiteral("erreurs.rpt")))); }

    QTemporaryDir Dossier;
    QByteArray AncienRegistre;
    QString Xla, Exe;
    ExcelFactice Excel;
};

TEST_F(ComplementExcel, PositionParNomSansCasseAscii)
{
    Excel.Ajouter(QStringLiteral("/a"), QStringLiteral("AUTRE.XLA"), true);
    Excel.Ajouter(QStringLiteral("/a"), QStringLiteral("MACRO.XLA"), true);
    Excel.Ajouter(QStringLiteral("/a"), QStringLiteral("ÉTAT.XLA"), true);
    EXPECT_EQ(ZUBExcel::ExcelMacroComplInstalle(Excel, QStringLiteral("macro.xla")), 2);
    EXPECT_EQ(ZUBExcel::ExcelMacroComplInstalle(Excel, QStringLiteral("absent.xla")), -1);
    EXPECT_EQ(ZUBExcel::ExcelMacroComplInstalle(Excel, QStringLiteral("état.xla")), -1);
    EXPECT_EQ(ZUBExcel::ExcelMacroComplInstalle(Excel, QStringLiteral("ÉTAT.xla")), 3);
}

TEST_F(ComplementExcel, PremiereActivationEnregistreEtAjoute)
{
    EXPECT_TRUE(ZUBExcel::ExcelActiverMacroCompl(Excel, Xla, Exe));
    EXPECT_EQ(AppelsServeur(), QByteArray("/regserver\n"));
    EXPECT_EQ(Excel.J.Appels, (QStringList{QStringLiteral("Connect"), QStringLiteral("Workbooks.Add"),
                                           QStringLiteral("AddIns.Add(%1,0)").arg(Xla), QStringLiteral("MACRO.XLA.Installed=1"),
                                           QStringLiteral("Classeur1.Close(0)")}));
}

TEST_F(ComplementExcel, ServeurDejaEnregistreNiReenregistre)
{
    EnregistrerServeur(Exe.toUpper());
    Excel.WorkbooksAdd();
    Excel.J.Appels.clear();
    EXPECT_TRUE(ZUBExcel::ExcelActiverMacroCompl(Excel, Xla, Exe));
    EXPECT_EQ(AppelsServeur(), QByteArray("<absent>"));
    // A workbook is open already: none is added or closed.
    EXPECT_EQ(Excel.J.Appels, (QStringList{QStringLiteral("Connect"), QStringLiteral("AddIns.Add(%1,0)").arg(Xla),
                                           QStringLiteral("MACRO.XLA.Installed=1")}));
}

TEST_F(ComplementExcel, ComplementPresentRecopieQuandLesDatesDifferent)
{
    EnregistrerServeur(Exe);
    const QString copie = Dossier.filePath(QStringLiteral("excel/MACRO.XLA"));
    EcrireFichier(copie, "ancienne", 1000000000);
    Excel.Ajouter(Dossier.filePath(QStringLiteral("excel")), QStringLiteral("MACRO.XLA"), true);

    EXPECT_FALSE(ZUBExcel::ExcelActiverMacroCompl(Excel, Xla, Exe));
    EXPECT_EQ(Lire(copie), QByteArray("nouvelle"));
    EXPECT_EQ(Excel.J.Appels, (QStringList{QStringLiteral("Connect"), QStringLiteral("Workbooks.Add"),
                                           QStringLiteral("MACRO.XLA.Installed=0"), QStringLiteral("MACRO.XLA.Installed=1"),
                                           QStringLiteral("Classeur1.Close(0)")}));

    // Same date: reloaded without copy.
    EcrireFichier(copie, "modifiee", 2000000000);
    EXPECT_FALSE(ZUBExcel::ExcelActiverMacroCompl(Excel, Xla, Exe));
    EXPECT_EQ(Lire(copie), QByteArray("modifiee"));
}

TEST_F(ComplementExcel, CopieImpossibleSignaleeEtClasseurTemporaireFerme)
{
    EnregistrerServeur(Exe);
    // The add-in's file lies in a folder that does not exist: the copy fails.
    Excel.Ajouter(Dossier.filePath(QStringLiteral("absent")), QStringLiteral("MACRO.XLA"), true);
    EXPECT_THROW(ZUBExcel::ExcelActiverMacroCompl(Excel, Xla, Exe), EInOutError);
    EXPECT_EQ(Excel.J.Appels.last(), QStringLiteral("Classeur1.Close(0)"));
}

TEST_F(ComplementExcel, InstallationEmpaquetee)
{
    Empaqueter();
    // Absent add-in: nothing registered, nothing added, and the answer is still true.
    EXPECT_TRUE(ZUBExcel::ExcelActiverMacroCompl(Excel, Xla, Exe));
    EXPECT_EQ(AppelsServeur(), QByteArray("<absent>"));
    EXPECT_EQ(Excel.AddInsCount(), 0);
    EXPECT_EQ(Excel.J.Appels, (QStringList{QStringLiteral("Connect"), QStringLiteral("Workbooks.Add"),
                                           QStringLiteral("Classeur1.Close(0)")}));

    // Present: reloaded only, never copied.
    const QString copie = Dossier.filePath(QStringLiteral("excel/MACRO.XLA"));
    EcrireFichier(copie, "ancienne", 1000000000);
    Excel.Ajouter(Dossier.filePath(QStringLiteral("excel")), QStringLiteral("MACRO.XLA"), true);
    Excel.J.Appels.clear();
    EXPECT_FALSE(ZUBExcel::ExcelActiverMacroCompl(Excel, Xla, Exe));
    EXPECT_EQ(Lire(copie), QByteArray("ancienne"));
    EXPECT_TRUE(Excel.J.Appels.contains(QStringLiteral("MACRO.XLA.Installed=1")));

    // The switch /INSTALLER_MACRO installs as outside a package.
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/INSTALLER_MACRO")});
    EXPECT_FALSE(ZUBExcel::ExcelActiverMacroCompl(Excel, Xla, Exe));
    EXPECT_EQ(Lire(copie), QByteArray("nouvelle"));
    EXPECT_EQ(AppelsServeur(), QByteArray("/regserver\n"));
}

TEST_F(ComplementExcel, Desinstallation)
{
    Excel.Ajouter(QStringLiteral("/excel"), QStringLiteral("MACRO.XLA"), true);
    ZUBExcel::ExcelDesinstallerComplement(Excel, Xla, Exe);
    EXPECT_EQ(AppelsServeur(), QByteArray("/unregserver\n"));
    EXPECT_EQ(Excel.J.Appels, (QStringList{QStringLiteral("Connect"), QStringLiteral("Workbooks.Add"),
                                           QStringLiteral("MACRO.XLA.Installed=0"), QStringLiteral("Classeur1.Close(0)")}));

    ExcelFactice sansComplement;
    ZUBExcel::ExcelDesinstallerComplement(sansComplement, Xla, Exe);
    EXPECT_TRUE(sansComplement.J.Appels.isEmpty());
    EXPECT_EQ(AppelsServeur(), QByteArray("/unregserver\n/unregserver\n"));
}

TEST_F(ComplementExcel, NomsDImpressionEnFrancais)
{
    Excel.Noms = {QStringLiteral("Feuil1!Print_Area"), QStringLiteral("print_area"), QStringLiteral("Feuil2!Print_Titles"),
                  QStringLiteral("Total"), QStringLiteral("Print_Area")};
    ZUBExcel::ExcelRenommerPrintAreaTitles(Excel);
    EXPECT_EQ(Excel.Noms, (QStringList{QStringLiteral("Zone_d_impression"), QStringLiteral("print_area"),
                                       QStringLiteral("Impression_des_titres"), QStringLiteral("Total"),
                                       QStringLiteral("Zone_d_impression")}));
}

// The PDF export, with the temporary folder of the test.
class ExportPdf : public ComplementExcel {
protected:
    void SetUp() override
    {
        ComplementExcel::SetUp();
        AncienTemp = qgetenv("TMPDIR");
        TempDefini = qEnvironmentVariableIsSet("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(Dossier.filePath(QStringLiteral("excel"))));
        qputenv("TMPDIR", QFile::encodeName(Dossier.filePath(QStringLiteral("excel"))));
        Pdf = Dossier.filePath(QStringLiteral("excel/Bilan.pdf"));
    }
    void TearDown() override
    {
        if (TempDefini)
            qputenv("TMPDIR", AncienTemp);
        else
            qunsetenv("TMPDIR");
        ComplementExcel::TearDown();
    }
    // The export's PDF: the workbook's name, in a folder of the run's private folder.
    static bool DansLeDossierPrive(const QString& Exporte)
    {
        return QFileInfo(Exporte).fileName() == QLatin1String("Bilan.pdf")
               && QFileInfo(QFileInfo(Exporte).absolutePath()).absolutePath() == ZUBChemin::GetCheminTempPrive();
    }
    QString Exporter()
    {
        return ZUBExcel::EnregistrerFichierExcelEnPdf(QStringLiteral("C:\\Docs\\Bilan.xlsx"), [this] {
            auto excel = std::make_unique<ExcelFactice>(&Appels);
            excel->ErreurOuverture = ErreurOuverture;
            excel->ErreurExport = ErreurExport;
            return excel;
        });
    }

    QByteArray AncienTemp;
    bool TempDefini = false;
    QString Pdf, ErreurOuverture, ErreurExport;
    Journal Appels;
};

// The PDF goes to the run's private folder under the workbook's name; a file of that name in the
// shared temporary folder is somebody else's and stays as it was.
TEST_F(ExportPdf, EcritDansLeDossierPriveSansToucherAuDossierPartage)
{
    EcrireFichier(Pdf, "ancien", 1000000000);
    const QString exporte = Exporter();
    EXPECT_TRUE(DansLeDossierPrive(exporte)) << exporte.toStdString();
    QFile autre(Pdf);
    ASSERT_TRUE(autre.open(QIODevice::ReadOnly));
    EXPECT_EQ(autre.readAll(), "ancien");
    EXPECT_EQ(Appels.Appels, (QStringList{QStringLiteral("DisplayAlerts=0"),
                                          QStringLiteral("Workbooks.Open(C:\\Docs\\Bilan.xlsx)"),
                                          QStringLiteral("Ouvert.Export(%1)").arg(exporte), QStringLiteral("Quit")}));
}

TEST_F(ExportPdf, EchecsSignalesResultatVideExcelToujoursQuitte)
{
    ErreurExport = QStringLiteral("Imprimante absente");
    EXPECT_EQ(Exporter(), QString());
    EXPECT_EQ(Appels.Appels.last(), QStringLiteral("Quit"));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Erreur EnregistrerFichierExcelEnPdf: C:\\Docs\\Bilan.xlsx|Imprimante absente")))
        << Rapport().toStdString();

    Appels.Appels.clear();
    ErreurExport.clear();
    ErreurOuverture = QStringLiteral("Fichier introuvable");
    EXPECT_EQ(Exporter(), QString());
    EXPECT_EQ(Appels.Appels.last(), QStringLiteral("Quit"));
    EXPECT_TRUE(Rapport().contains(QStringLiteral(" Fichier introuvable"))) << Rapport().toStdString();
}

TEST_F(ExportPdf, ExcelNonInstalle)
{
    EXPECT_EQ(ZUBExcel::EnregistrerFichierExcelEnPdf(QStringLiteral("C:\\Docs\\Bilan.xlsx"), FabriqueExcelLibreOffice(QString())),
              QString());
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Excel n'est pas installé sur ce poste.")));
}

// A stand-in of LibreOffice's converter: it writes "%PDF" and the workbook's name as the PDF of
// the workbook into the folder it is given, or fails with its message when the workbook's name
// holds "refus", or writes nothing and ends without an error, as LibreOffice does with a file it
// cannot read, when it holds "muet".
TEST_F(ExportPdf, ConvertisseurLibreOffice)
{
    const QString script = Dossier.filePath(QStringLiteral("soffice"));
    EcrireFichier(script,
                  "#!/bin/sh\n"
                  "for a; do case \"$a\" in --outdir) sortie=1;; *) if [ \"$sortie\" = 1 ]; then dossier=$a; sortie=; fi; source=$a;; esac; done\n"
                  "case \"$source\" in *refus*) echo \"source illisible\"; exit 1;; *muet*) echo \"Error: source file could not be loaded\"; exit 0;; esac\n"
                  "nom=$(basename \"$source\"); printf '%%PDF %s' \"$nom\" > \"$dossier/${nom%.*}.pdf\"\n",
                  1000000000);
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString classeur = Dossier.filePath(QStringLiteral("Bilan.xlsx"));
    EcrireFichier(classeur, "classeur", 1000000000);
    const QString exporte = ZUBExcel::EnregistrerFichierExcelEnPdf(classeur, FabriqueExcelLibreOffice(script));
    EXPECT_TRUE(DansLeDossierPrive(exporte)) << exporte.toStdString();
    QFile pdf(exporte);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF Bilan.xlsx"));

    const QString refus = Dossier.filePath(QStringLiteral("refus.xlsx"));
    EcrireFichier(refus, "classeur", 1000000000);
    EXPECT_EQ(ZUBExcel::EnregistrerFichierExcelEnPdf(refus, FabriqueExcelLibreOffice(script)), QString());
    EXPECT_TRUE(Rapport().contains(QStringLiteral("source illisible"))) << Rapport().toStdString();
    const QString muet = Dossier.filePath(QStringLiteral("muet.xlsx"));
    EcrireFichier(muet, "classeur", 1000000000);
    EXPECT_EQ(ZUBExcel::EnregistrerFichierExcelEnPdf(muet, FabriqueExcelLibreOffice(script)), QString());
    EXPECT_TRUE(Rapport().contains(QStringLiteral("muet.xlsx (Error: source file could not be loaded)"))) << Rapport().toStdString();
    EXPECT_EQ(ZUBExcel::EnregistrerFichierExcelEnPdf(Dossier.filePath(QStringLiteral("absent.xlsx")), FabriqueExcelLibreOffice(script)),
              QString());
}

// The real converter where LibreOffice is installed: a small workbook becomes a PDF of one page
// holding its cells.
TEST_F(ExportPdf, ClasseurEnPdfParLibreOffice)
{
    EXIGER_LIBREOFFICE();
    const QString classeur = Dossier.filePath(QStringLiteral("Bilan.csv"));
    EcrireFichier(classeur, "Compte;Solde\n401000;1250\n", 1000000000);
    const QString pdf = ZUBExcel::EnregistrerFichierExcelEnPdf(classeur);
    ASSERT_TRUE(DansLeDossierPrive(pdf)) << pdf.toStdString() << Rapport().toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

} // namespace
