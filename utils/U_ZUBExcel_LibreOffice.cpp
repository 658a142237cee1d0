#include "U_ZUBExcel_LibreOffice.h"

#include "CheminWindows.h"
#include "Exceptions.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

namespace {

[[noreturn]] void NonInstalle()
{
    throw EOSError(QStringLiteral("Excel n'est pas installé sur ce poste."));
}

// A conversion that has not ended after this long is stopped: LibreOffice waiting for an answer
// nobody can give must not hold the report that asked for it.
constexpr int DelaiConversionMs = 180000;

class TClasseurLibreOffice : public TExcelClasseur {
public:
    TClasseurLibreOffice(QString Programme, QString Fichier) : FProgramme(std::move(Programme)), FFichier(std::move(Fichier)) {}

    void Close(bool) override {}

    void ExportAsFixedFormatPDF(const QString& Fichier) override
    {
        const QString source = CheminWindows::VersLocal(FFichier);
        if (!QFileInfo::exists(source))
            throw EInOutError(QStringLiteral("Fichier introuvable : %1").arg(FFichier));
        // A profile of its own, so that a LibreOffice already open for the user does not take the
        // conversion over.
        QTemporaryDir travail;
        if (!travail.isValid())
            throw EInOutError(QStringLiteral("Dossier de conversion impossible à créer"));
        QProcess conversion;
        conversion.setProcessChannelMode(QProcess::MergedChannels);
        conversion.start(FProgramme, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(travail.filePath(QStringLiteral("profil"))).toString(),
                                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                      QStringLiteral("--outdir"), travail.path(), source});
        if (!conversion.waitForStarted())
            NonInstalle();
        if (!conversion.waitForFinished(DelaiConversionMs)) {
            conversion.kill();
            conversion.waitForFinished();
            throw EOSError(QStringLiteral("Conversion en PDF interrompue : %1").arg(FFichier));
        }
        const QString produit = QDir(travail.path()).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".pdf"));
        if (conversion.exitCode() != 0 || !QFileInfo::exists(produit))
            throw EOSError(QStringLiteral("Conversion en PDF impossible : %1 (%2)")
                               .arg(FFichier, QString::fromLocal8Bit(conversion.readAll()).trimmed()));
        const QString cible = CheminWindows::VersLocal(Fichier);
        QFile::remove(cible);
        if (!QFile::copy(produit, cible))
            throw EInOutError(QStringLiteral("Impossible de copier \"%1\" vers \"%2\" !").arg(produit, Fichier));
    }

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
