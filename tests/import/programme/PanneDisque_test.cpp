// A dossier file whose write or sync fails as on a full or failing disk, or for want of memory (the
// preloaded library's VFS fails the chosen one; SQLite rolls its open transaction back by itself,
// taking the failed allocation as its own out-of-memory error), through each generator pair, on
// dossiers that already hold entries: whatever the moment, the run ends with 0 only when every
// dossier holds the whole import, else with 2 and the dossier left for the rerun, its cause said in
// French; the same command run again leaves every dossier as one clean import leaves it (every line
// once, nothing on 471 the input did not ask for, no line without its entry). The sweep takes a
// sample of moments, every one under scripts/balayages (tests/Balayage.h), the three kinds of
// failure in turn. A real full disk (a small tmpfs) runs as root only.
#include "Balayage.h"
#include "CabinetPanne.h"

#include <QScopeGuard>

#include <sys/mount.h>

namespace {

// The failure at Moment, then the rerun when the run left the file; true when the dossier failed.
bool PanneAuMomentPuisReprise(TCabinetPanne& Panne, long Moment, const TGenrePanne& Genre)
{
    SCOPED_TRACE(QStringLiteral("%1 à l'écriture %2").arg(Genre.Cause, QString::number(Moment)).toStdString());
    const TExecution coupee = Panne.ImporterEnPanne(Moment, Genre, false);
    const QString rapport = Panne.Cabinet.LignesLog().join(u'\n');
    EXPECT_FALSE(coupee.Tue);
    auto martin = Panne.Cabinet.BaseDossier(QStringLiteral("MARTIN"));
    EXPECT_EQ(Orphelines(*martin), QStringList()) << rapport.toStdString();
    // No line is refused for the disk: the dossier fails whole or is whole.
    EXPECT_FALSE(rapport.contains(QStringLiteral("ignorée"))) << rapport.toStdString();
    EXPECT_FALSE(rapport.contains(QStringLiteral("disk"))) << rapport.toStdString();
    if (coupee.Code == 0) {
        EXPECT_TRUE(QFile::exists(Panne.Sauvegarde)) << rapport.toStdString();
        VerifierCommeImportPropre(Panne.Cabinet, Panne.Propres);
        return false;
    }
    EXPECT_EQ(coupee.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(QFile::exists(Panne.Entrees));
    EXPECT_TRUE(rapport.contains(QStringLiteral("L'intégration du dossier \"MARTIN\" a échoué"))) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(Genre.Cause)) << rapport.toStdString();
    // What the report says was removed is gone: MARTIN as it was before the run.
    if (rapport.contains(QStringLiteral("\"MARTIN\" en a été retiré"))) {
        EXPECT_EQ(EtatDossier(*martin), Panne.Avant[QStringLiteral("MARTIN")]) << rapport.toStdString();
    }
    martin.reset();
    Panne.VerifierReprise();
    return true;
}

void Balayer(bool EnMemoire)
{
    TCabinetPanne panne(EnMemoire);
    panne.ImporterProprement();
    const QList<qsizetype> moments = MomentsBalayes(panne.Operations.size(), 7);
    int echecs = 0;
    for (qsizetype i = 0; i < moments.size(); ++i) {
        echecs += PanneAuMomentPuisReprise(panne, moments[i], GenresPanne[i % std::size(GenresPanne)]);
    }
    // Most moments fall inside MARTIN's transactions: the sweep sees dossiers fail.
    EXPECT_GE(echecs, moments.size() / 2);
}

TEST(PanneDisque, ChaqueMomentParLaBaseLeDossierEchoueEntierEtSaRepriseEstPropre) { Balayer(false); }

TEST(PanneDisque, ChaqueMomentEnMemoireLeDossierEchoueEntierEtSaRepriseEstPropre) { Balayer(true); }

// The disk stays full from the end pass on, after the entries' commit: the clean-up of what the run
// wrote cannot be written either. The dossier stays marked for the rerun, which removes it first,
// then imports each line once.
TEST(PanneDisque, NettoyageImpossibleLaisseLeDossierALaRepriseQuiLeNettoieDAbord)
{
    TCabinetPanne panne(false);
    panne.ImporterProprement();
    // The first write after the heaviest commit of MARTIN's base (the one of its entries).
    long lourd = 0, ecritures = 0, plus = -1;
    for (const TOperation& operation : panne.Operations) {
        const bool base = !operation.Fichier.endsWith(QStringLiteral("-journal"));
        if (operation.Genre == u'W')
            ++ecritures;
        if (operation.Genre == u'S' && base) {
            if (ecritures > plus) {
                plus = ecritures;
                lourd = operation.Numero;
            }
            ecritures = 0;
        }
    }
    ASSERT_GT(lourd, 0);
    ASSERT_LT(lourd, panne.Operations.last().Numero) << "rien n'est écrit après la validation des écritures";
    const TExecution coupee = panne.ImporterEnPanne(lourd + 1, DisquePlein, true);
    const QString rapport = panne.Cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(coupee.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("le disque est plein"))) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("\"MARTIN\" en sera retiré à la prochaine exécution"))) << rapport.toStdString();

    QFile::remove(panne.Cabinet.Log());
    const TExecution reprise = panne.Cabinet.Importer(panne.Entrees);
    const QString rapportReprise = panne.Cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(reprise.Code, 0) << rapportReprise.toStdString();
    const QRegularExpressionMatch retrait =
        QRegularExpression(QStringLiteral("Reprise : (\\d+) écriture\\(s\\) et (\\d+) ligne\\(s\\) écrites par l'exécution "
                                          "interrompue ont été retirées du dossier \"MARTIN\""))
            .match(rapportReprise);
    ASSERT_TRUE(retrait.hasMatch()) << rapportReprise.toStdString();
    EXPECT_GT(retrait.captured(1).toInt(), 0);
    EXPECT_EQ(Orphelines(*panne.Cabinet.BaseDossier(QStringLiteral("MARTIN"))), QStringList());
    VerifierCommeImportPropre(panne.Cabinet, panne.Propres);
}

// A tmpfs of Taille bytes mounted over Dossier, its files kept; unmounted (files and all) when the
// object goes.
class TDisqueEnMemoire {
public:
    TDisqueEnMemoire(const QString& Dossier, qint64 Taille) : FDossier(Dossier)
    {
        const QString copie = Dossier + QStringLiteral(".copie");
        if (!QDir().rename(Dossier, copie) || !QDir().mkpath(Dossier)) {
            FErreur = QStringLiteral("le dossier %1 ne peut pas être mis de côté").arg(Dossier);
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(Taille);
        if (::mount("tmpfs", QFile::encodeName(Dossier).constData(), "tmpfs", 0, options.constData()) != 0) {
            FErreur = QStringLiteral("mount : %1").arg(QString::fromLocal8Bit(strerror(errno)));
            QDir().rmdir(Dossier);
            QDir().rename(copie, Dossier);
            return;
        }
        FMonte = true;
        for (const QString& nom : QDir(copie).entryList(QDir::Files))
            if (!QFile::copy(QDir(copie).filePath(nom), QDir(Dossier).filePath(nom)))
                FErreur = QStringLiteral("copie de %1 impossible").arg(nom);
        QDir(copie).removeRecursively();
    }
    ~TDisqueEnMemoire()
    {
        if (FMonte) {
            EXPECT_EQ(::umount2(QFile::encodeName(FDossier).constData(), MNT_DETACH), 0) << strerror(errno);
        }
    }

    // The disk given Taille bytes, its files kept.
    bool Agrandir(qint64 Taille)
    {
        const QByteArray options = "size=" + QByteArray::number(Taille);
        return ::mount("tmpfs", QFile::encodeName(FDossier).constData(), "tmpfs", MS_REMOUNT, options.constData()) == 0;
    }

    const QString& Erreur() const { return FErreur; }

private:
    QString FDossier;
    QString FErreur;
    bool FMonte = false;
};

// Many entries, three lines each, for one dossier: the twelve pieces whose dates are valid, again
// and again.
QByteArray EntreesNombreuses(const QString& Dossier, int Nombre)
{
    QByteArray texte;
    for (int faites = 0; faites < Nombre; faites += 12) texte += EntreesDossiers({Dossier}, 1, std::min(12, Nombre - faites));
    return texte;
}

// A real full disk under a dossier that holds entries: the dossier fails (2) and says the disk is
// full; once room is made, the same command imports each line once.
TEST(PanneDisque, DisqueReellementPleinPuisRepriseChaqueLigneUneFois)
{
    if (::geteuid() != 0) GTEST_SKIP() << "monter un petit tmpfs demande d'être root";
    const QStringList dossiers = {QStringLiteral("MARTIN")};
    // The clean import, on a firm of its own.
    TCabinetProcessus temoin(dossiers);
    const QString entreesTemoin = temoin.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entreesTemoin, EntreesDossiers(dossiers, 1, 3));
    ASSERT_EQ(temoin.Importer(entreesTemoin).Code, 0);
    EcrireFichier(entreesTemoin, EntreesNombreuses(QStringLiteral("MARTIN"), 120));
    ASSERT_EQ(temoin.Importer(entreesTemoin).Code, 0) << temoin.LignesLog().join(u'\n').toStdString();
    const QMap<QString, TEtatDossier> propre = EtatsDossiers(temoin, dossiers);

    TCabinetProcessus cabinet(dossiers);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(dossiers, 1, 3));
    ASSERT_EQ(cabinet.Importer(entrees).Code, 0);
    const QString dossier = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN"));
    const qint64 occupe = QFileInfo(QDir(dossier).filePath(QStringLiteral("D_COMPTA.MDB"))).size();
    qint64 total = 0;
    for (const QFileInfo& fichier : QDir(dossier).entryInfoList(QDir::Files)) total += fichier.size();
    // Room for the files and a few pages more: the import fills it.
    TDisqueEnMemoire disque(dossier, total + 64 * 1024);
    ASSERT_TRUE(disque.Erreur().isEmpty()) << disque.Erreur().toStdString();
    EcrireFichier(entrees, EntreesNombreuses(QStringLiteral("MARTIN"), 120));
    QFile::remove(cabinet.Log());
    const TExecution pleine = cabinet.Importer(entrees);
    const QString rapport = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(pleine.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("le disque est plein"))) << rapport.toStdString();
    EXPECT_FALSE(rapport.contains(QStringLiteral("ignorée"))) << rapport.toStdString();
    EXPECT_EQ(Orphelines(*cabinet.BaseDossier(QStringLiteral("MARTIN"))), QStringList());

    ASSERT_TRUE(disque.Agrandir(occupe + 64 * 1024 * 1024));
    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_EQ(Orphelines(*cabinet.BaseDossier(QStringLiteral("MARTIN"))), QStringList());
    VerifierCommeImportPropre(cabinet, propre);
}

} // namespace
