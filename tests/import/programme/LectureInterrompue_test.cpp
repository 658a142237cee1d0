// A dossier's interface file whose reading ends before its size (a read giving 0 early, as a
// network share or a FUSE mount can): on a dossier's first import and on one that holds imported
// lines (its file read ahead, then rewritten without the lines already there), the dossier is left
// for a rerun with the cause, exit 2, nothing of its file imported; the rerun brings every line
// once. A reading given in short pieces goes to the end.
#include "ProcessusImport.h"

namespace {

QByteArray Entrees(const QString& Dossier, int Premiere, int Nombre)
{
    const QString annee = QString::number(QDate::currentDate().year());
    QByteArray contenu;
    for (int i = Premiere; i < Premiere + Nombre; ++i)
        contenu += QStringLiteral("%1;AC;%2/03/%3;F%4;606100;Fournisseur;Facture %4;%5,00;;;\r\n"
                                  "%1;AC;%2/03/%3;F%4;401000;Fournisseur;Facture %4;;%5,00;;\r\n")
                       .arg(Dossier, QString::number(1 + i % 28).rightJustified(2, u'0'), annee, QString::number(i), QString::number(i + 1))
                       .toUtf8();
    return contenu;
}

QStringList LignesEcritesDuDossier(const TCabinetProcessus& Cabinet, const QString& Dossier)
{
    auto base = Cabinet.BaseDossier(Dossier);
    return Lignes(*base, QStringLiteral("SELECT LE_LIB, CPT_CODE, LE_DEB_PIV, LE_CRE_PIV FROM LIGNE_ECRITURE ORDER BY LE_LIB, CPT_CODE"));
}

QProcessEnvironment LectureCourte(const QString& Fichier, const char* Variable, const QString& Valeur)
{
    QProcessEnvironment environnement;
    environnement.insert(QStringLiteral("LD_PRELOAD"), CheminConstruit("MELIX_LECTURE_COURTE"));
    environnement.insert(QStringLiteral("MELIX_LECTURE_FICHIER"), Fichier);
    environnement.insert(QString::fromLatin1(Variable), Valeur);
    return environnement;
}

class LectureInterrompue : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam() && !MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    }
    TExecution Importer(TCabinetProcessus& Cabinet, const QByteArray& Contenu, const QProcessEnvironment& Autre = {})
    {
        EcrireFichier(Cabinet.Chemin(QStringLiteral("entrees.txt")), Contenu);
        return ImporterSansLog(Cabinet, Cabinet.Chemin(QStringLiteral("entrees.txt")), Autre);
    }
};

INSTANTIATE_TEST_SUITE_P(Stockages, LectureInterrompue, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Serveur" : "Fichiers"; });

} // namespace

TEST_P(LectureInterrompue, FinPrecoceLaisseLeDossierPourUneReprise)
{
    const struct {
        const char* Nom;
        int Avant; // the entries DUPONT holds from an earlier import
    } cas[] = {{"premier import", 0}, {"dossier tenant des lignes importées (lecture anticipée)", 3}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TCabinetProcessus cabinet(QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}, GetParam());
        const auto rapport = [&cabinet] { return cabinet.LignesLog().join(u'\n').toStdString(); };
        if (c.Avant > 0) {
            ASSERT_EQ(Importer(cabinet, Entrees(QStringLiteral("DUPONT"), 0, c.Avant)).Code, 0) << rapport();
        }
        const QStringList avant = LignesEcritesDuDossier(cabinet, QStringLiteral("DUPONT"));
        const QByteArray fichier = Entrees(QStringLiteral("DUPONT"), 0, 20) + Entrees(QStringLiteral("MARTIN"), 0, 2);
        // Each interface record is over a thousand bytes: the reading stops within the file's first lines.
        const TExecution coupee = Importer(cabinet, fichier, LectureCourte(QStringLiteral("DUPONTIN"), "MELIX_LECTURE_FIN", QStringLiteral("5000")));
        EXPECT_EQ(coupee.Code, 2) << rapport();
        EXPECT_FALSE(cabinet.LignesLog().filter(QStringLiteral("sa lecture s'est arrêtée à l'octet 5000 alors qu'il en compte")).isEmpty())
            << rapport();
        EXPECT_EQ(LignesEcritesDuDossier(cabinet, QStringLiteral("DUPONT")), avant);
        EXPECT_EQ(LignesEcritesDuDossier(cabinet, QStringLiteral("MARTIN")).size(), 4);
        ASSERT_EQ(Importer(cabinet, fichier).Code, 0) << rapport();
        EXPECT_EQ(LignesEcritesDuDossier(cabinet, QStringLiteral("DUPONT")).size(), 40);
        EXPECT_EQ(LignesEcritesDuDossier(cabinet, QStringLiteral("DUPONT")).removeDuplicates(), 0);
        EXPECT_EQ(LignesEcritesDuDossier(cabinet, QStringLiteral("MARTIN")).size(), 4);
    }
}

// Every read of the interface files giving at most 100 bytes: every line comes in, once.
TEST_P(LectureInterrompue, LectureParPetitsMorceauxLueJusquAuBout)
{
    TCabinetProcessus cabinet(QStringList{QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}, GetParam());
    ASSERT_EQ(Importer(cabinet, Entrees(QStringLiteral("DUPONT"), 0, 3)).Code, 0);
    const QByteArray fichier = Entrees(QStringLiteral("DUPONT"), 0, 20) + Entrees(QStringLiteral("MARTIN"), 0, 2);
    EXPECT_EQ(Importer(cabinet, fichier, LectureCourte(QStringLiteral("DUPONTIN"), "MELIX_LECTURE_MORCEAU", QStringLiteral("100"))).Code, 0)
        << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_EQ(LignesEcritesDuDossier(cabinet, QStringLiteral("DUPONT")).size(), 40);
    EXPECT_EQ(LignesEcritesDuDossier(cabinet, QStringLiteral("MARTIN")).size(), 4);
}
