// The report models' selection rows rewritten when the tax forms of a year change.
#include "DossierMiseAJour.h"

namespace {

class ModelesSelection : public DossierMiseAJour {
protected:
    void SetUp() override
    {
        DossierMiseAJour::SetUp();
        // A copy of the delivered statements base, whose labels the rewritten rows take: the
        // delivered one serves every other test. Opened directly: the suite's opening would leave
        // the alias behind, on a copy gone, for the next tests.
        const QString plaq = QDir(BaseEssai).filePath(QStringLiteral("C_PLAQMT.DB"));
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("C_PLAQMT.DB")), plaq));
        Plaq = &Base(QStringLiteral("DB_C_PLAQMT"));
        Plaq->CreerMoteur(TTypeMoteurZUB::SQLite, plaq);
        Plaq->Open();
        ZUBBdd::ExecuterSQL(*Plaq, QStringLiteral("DELETE FROM ETAT WHERE ETA_CODE IN (\"C2072C8\", \"C2072C8_DET1\", \"OGBA00\")"));
        ZUBBdd::ExecuterSQL(*Plaq, QStringLiteral("INSERT INTO ETAT (ETA_CODE, ETA_LIB) VALUES (\"C2072C8\", \"Immeubles C8\")"));
        ZUBBdd::ExecuterSQL(*Plaq, QStringLiteral("INSERT INTO ETAT (ETA_CODE, ETA_LIB) VALUES (\"C2072C8_DET1\", \"Détail C8\")"));
        ZUBBdd::ExecuterSQL(*Plaq, QStringLiteral("INSERT INTO ETAT (ETA_CODE, ETA_LIB) VALUES (\"OGBA00\", \"Association agricole\")"));
    }

    void Selection(int Modele, const QString& Code, int Position)
    {
        Sql(QStringLiteral("INSERT INTO INFOS_MODELE (MOD_CODE, IM_INFO) VALUES (%1, \"SELECTION=%2;Ancien;-1;-1;%3;;Vrai;;;Vrai\")")
                .arg(QString::number(Modele), Code, QString::number(Position)));
    }

    TZUBDataBase* Plaq = nullptr;
};

// A dossier of the agricultural plan: its association forms are replaced by the plan's list after
// the model's last position; the 2072 detail becomes its new form in place, the new detail last.
TEST_F(ModelesSelection, LesFormulairesDeLAnneeSontRemplacesEtAjoutes)
{
    SqlCommun(QStringLiteral("UPDATE DOSSIER SET PR_CODE = \"AGR\""));
    Selection(1, QStringLiteral("C2072C4_DET2"), 7);
    Selection(1, QStringLiteral("OGBIC01"), 9);
    Selection(1, QStringLiteral("C2050"), 12);
    Selection(2, QStringLiteral("C2079FCEM1"), 1);

    MettreAJour({QStringLiteral("EXE=TMajModel2013"), QStringLiteral("EXE=TMajModel042016")});

    const QStringList modele1 = Lignes(QStringLiteral("SELECT IM_INFO FROM INFOS_MODELE WHERE MOD_CODE = 1 ORDER BY IM_CODE"));
    ASSERT_EQ(modele1.size(), 2 + 22 + 1);
    EXPECT_EQ(modele1[0], QStringLiteral("SELECTION=C2072C8;Immeubles C8;-1;-1;7;;Vrai;;;Vrai"));
    EXPECT_EQ(modele1[1], QStringLiteral("SELECTION=C2050;Ancien;-1;-1;12;;Vrai;;;Vrai"));
    EXPECT_EQ(modele1[2], QStringLiteral("SELECTION=OGBA00;Association agricole;-1;-1;13;;Vrai;;;Vrai"));
    EXPECT_TRUE(modele1[23].startsWith(QStringLiteral("SELECTION=OGBA03_DET1;"))) << modele1[23].toStdString();
    EXPECT_EQ(modele1[24], QStringLiteral("SELECTION=C2072C8_DET1;Détail C8;-1;-1;35;;Vrai;;;Vrai"));
    EXPECT_TRUE(Lignes(QStringLiteral("SELECT IM_INFO FROM INFOS_MODELE WHERE MOD_CODE = 2")).isEmpty());
}

} // namespace
