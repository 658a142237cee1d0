// Steps of the firm's common databases: the document-management right, invoice keywords, and a
// compaction with its copy.
#include "CommunMiseAJour.h"

#include <QCoreApplication>

namespace {

using CommunsCabinet = CommunMiseAJour;

TEST_F(CommunsCabinet, DroitsMotsClesEtCompactage)
{
    Sql(QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"QGEN\")"));
    TZUBDataBase& compta = Base(QStringLiteral("DB_C_COMPTA"));
    InitBDD(&compta, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    ZUBBdd::ExecuterSQL(compta, QStringLiteral("DELETE * FROM MIRF"));
    compta.Close();
    // The keyword file delivered beside the program; removed whatever the test's outcome.
    const QString motsCles = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MIRF_AVOIR"));
    struct TRetrait {
        QString Fichier;
        ~TRetrait() { QFile::remove(Fichier); }
    } retrait{motsCles};
    {
        QFile fichier(motsCles);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("remise\r\nAvoir\r\n\r\nremise\r\n");
    }
    MettreAJour({QStringLiteral("EXE=TAjouterFonctionTGED"), QStringLiteral("EXE=TMajMirf"), QStringLiteral("EXE=TMajCompacterBase")});

    EXPECT_EQ(Lignes(QStringLiteral("SELECT SECU_CODE FROM SECURITE_FONCTION WHERE FONC_CODE = \"TGED\" AND SECU_CODE = \"COMP\"")),
              QStringList{QStringLiteral("COMP")});
    EXPECT_TRUE(Lignes(QStringLiteral("SELECT SECU_CODE FROM SECURITE_FONCTION WHERE FONC_CODE = \"TGED\" AND SECU_CODE = \"ADMI\"")).isEmpty());
    InitBDD(&compta, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    const auto valeurs = [&](const QString& Requete) {
        QStringList lignes;
        auto requete = ZUBBdd::CreerRequete(compta, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next())
            lignes << requete->Fields(0).AsString();
        return lignes;
    };
    EXPECT_EQ(valeurs(QStringLiteral("SELECT MI_VALEUR FROM MIRF WHERE MI_TYPE = \"AVOIR\" ORDER BY MI_ID")),
              (QStringList{QStringLiteral("Avoir"), QStringLiteral("remise")}));
    EXPECT_TRUE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.AOK"))));
}

// Categories from the data file: a new one gets the roots its plan knows (an unknown root is
// reported), one with roots gets the delivered ones, one the firm left without roots stays so, and
// a line of an unknown plan changes nothing.
TEST_F(CommunsCabinet, CategoriesDuFichierDeDonnees)
{
    QFile donnees(QDir(BaseEssai).filePath(QStringLiteral("donnees.ver")));
    // The test's own category list in place of the delivered one.
    ASSERT_TRUE(donnees.open(QIODevice::WriteOnly | QIODevice::Truncate));
    donnees.write("@CATEGORIE\r\n\r\nCAT_LIB;CAT_RACINES;PR_CODE\r\nFrais de port;\"6241,999\";BIC\r\n"
                  "Existant vide;\"601\";BIC\r\nExistant plein;\"602\";BIC\r\nAutre plan;\"601\";ZZZ\r\n");
    donnees.close();
    Sql(QStringLiteral("DELETE * FROM CATEGORIE"));
    if (Lignes(QStringLiteral("SELECT PR_CODE FROM PLAN_REFERENCE WHERE PR_CODE = \"BIC\"")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PLAN_REFERENCE (PR_CODE, PR_LIB) VALUES (\"BIC\", \"BIC\")"));
    for (const char* racine : {"60", "62"})
        Sql(QStringLiteral("INSERT INTO RACINE_REFERENCE (PR_CODE, RR_RAC, RR_LIB) VALUES (\"BIC\", \"%1\", \"x\")").arg(QString::fromLatin1(racine)));
    Sql(QStringLiteral("INSERT INTO CATEGORIE (CAT_LIB, CAT_RACINES, PR_CODE) VALUES (\"Existant vide\", \"\", \"BIC\")"));
    Sql(QStringLiteral("INSERT INTO CATEGORIE (CAT_LIB, CAT_RACINES, PR_CODE) VALUES (\"Existant plein\", \"60\", \"BIC\")"));
    MettreAJour({QStringLiteral("EXE=TMajCategorie")});
    QStringList categories;
    auto requete = ZUBBdd::CreerRequete(*Communs, QStringLiteral("SELECT CAT_LIB, CAT_RACINES, PR_CODE FROM CATEGORIE ORDER BY CAT_LIB"), true);
    for (requete->First(); !requete->Eof(); requete->Next())
        categories << requete->Fields(0).AsString() + u'|' + requete->Fields(1).AsString() + u'|' + requete->Fields(2).AsString();
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Existant plein|602|BIC"), QStringLiteral("Existant vide||BIC"),
                                       QStringLiteral("Frais de port|6241|BIC")}));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("TMajCategorie : Racine \"999\" non trouvée pour la catégorie \"Frais de port\" dans le plan de "
                                                  "référence \"BIC\"")));
}

} // namespace
