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

} // namespace
