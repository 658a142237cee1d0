#include "U_ZUBExcel_LibreOffice.h"

#include "U_MacrosLibreOffice.h"

#include "CheminWindows.h"
#include "Exceptions.h"
#include "U_ZUBChemin.h"
#include "U_ZUBLog.h"
#include "U_Zip.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

[[noreturn]] void NonInstalle()
{
    throw EOSError(QStringLiteral("Excel n'est pas installé sur ce poste."));
}

// LibreOffice's own converter: the document as it was saved, into the folder Travail, as Produit.
// The converter ends without an error when it cannot read the document: what it said is the reason.
void ConvertirSansTraitement(const QString& Programme, const QString& Travail, const QString& Source, const QString& Produit,
                             const QString& Nom)
{
    QProcess conversion;
    conversion.setProcessChannelMode(QProcess::MergedChannels);
    DemarrerLibreOffice(conversion, Programme,
                        {ProfilLibreOffice(Travail), QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                         QStringLiteral("--outdir"), Travail, Source});
    if (!conversion.waitForStarted())
        NonInstalle();
    if (!AttendreLibreOffice(conversion, conversion.processId())) {
        ArreterLibreOffice(conversion);
        throw EOSError(QStringLiteral("Conversion en PDF interrompue : %1").arg(Nom));
    }
    if (conversion.exitCode() != 0 || !QFileInfo::exists(Produit))
        throw EOSError(QStringLiteral("Conversion en PDF impossible : %1 (%2)").arg(Nom, QString::fromLocal8Bit(conversion.readAll()).trimmed()));
}

class TClasseurLibreOffice : public TExcelClasseur {
public:
    TClasseurLibreOffice(QString Programme, QString Fichier) : FProgramme(std::move(Programme)), FFichier(std::move(Fichier)) {}

    void Close(bool) override {}

    void ExportAsFixedFormatPDF(const QString& Fichier) override { ConvertirEnPdfLibreOffice(FProgramme, FFichier, Fichier); }

private:
    QString FProgramme;
    QString FFichier;
};

class TExcelLibreOffice : public TExcelApplication {
public:
    explicit TExcelLibreOffice(QString Programme) : FProgramme(std::move(Programme)) {}

    void Connect() override {}
    int AddInsCount() const override { return 0; }
    TExcelComplement& AddIn(int) override { NonInstalle(); }
    TExcelComplement& AddInsAdd(const QString&, bool) override { NonInstalle(); }
    int WorkbooksCount() const override { return FClasseur ? 1 : 0; }
    TExcelClasseur& WorkbooksAdd() override { NonInstalle(); }
    TExcelClasseur& WorkbooksOpen(const QString& Fichier) override
    {
        FClasseur = std::make_unique<TClasseurLibreOffice>(FProgramme, Fichier);
        return *FClasseur;
    }
    int NamesCount() const override { return 0; }
    QString NameName(int) const override { NonInstalle(); }
    void SetNameName(int, const QString&) override { NonInstalle(); }
    void SetDisplayAlerts(bool) override {}
    void Quit() override { FClasseur.reset(); }

private:
    QString FProgramme;
    std::unique_ptr<TClasseurLibreOffice> FClasseur;
};

} // namespace

QStringList ConvertirEnPdfLibreOffice(const QString& Programme, const QString& Source, const QString& Cible,
                                      const TTraitementDocument& Traitement)
{
    const QString source = CheminWindows::VersLocal(Source);
    if (!QFileInfo::exists(source))
        throw EInOutError(QStringLiteral("Fichier introuvable : %1").arg(Source));
    if (Programme.isEmpty())
        NonInstalle();
    // A workbook or a text document of the Office or OpenDocument kind is a zip archive, which
    // LibreOffice would expand whatever its size.
    ZUBZip::VerifierExpansion(source);
    // A profile of its own, so that a LibreOffice already open for the user does not take the
    // conversion over; in the run's private folder, which the next run removes should this one
    // be killed with the document's PDF in it.
    const std::unique_ptr<QTemporaryDir> dossier = ZUBChemin::CreerDossierTempPrive(QStringLiteral("conversion"));
    const QString travail = dossier->path();
    const QString produit = QDir(travail).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".pdf"));
    QStringList nonExecutees;
    if (Traitement.Vide())
        ConvertirSansTraitement(Programme, travail, source, produit, Source);
    else
        nonExecutees = TraiterEtConvertir(Programme, travail, source, produit, Traitement);
    if (!QFileInfo::exists(produit))
        throw EOSError(QStringLiteral("Conversion en PDF impossible : %1").arg(Source));
    const QString cible = CheminWindows::VersLocal(Cible);
    QFile::remove(cible);
    if (!QFile::copy(produit, cible))
        throw EInOutError(QStringLiteral("Impossible de copier \"%1\" vers \"%2\" !").arg(produit, Cible));
    return nonExecutees;
}

TFabriqueExcel FabriqueExcelLibreOffice(const QString& Programme)
{
    return [Programme]() -> std::unique_ptr<TExcelApplication> {
        if (Programme.isEmpty())
            NonInstalle();
        return std::make_unique<TExcelLibreOffice>(Programme);
    };
}

QString ProgrammeLibreOffice()
{
    for (const char* nom : {"soffice", "libreoffice"}) {
        const QString programme = QStandardPaths::findExecutable(QString::fromLatin1(nom));
        if (!programme.isEmpty())
            return programme;
    }
    return QString();
}

std::unique_ptr<TExcelApplication> CreerExcelParDefaut()
{
    return FabriqueExcelLibreOffice(ProgrammeLibreOffice())();
}
