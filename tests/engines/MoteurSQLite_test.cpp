// What only the SQLite engine does: its index statements, its read-back inside a block, the
// operations it does not handle and the folder of its library.

#include "ContexteMoteur.h"

using MoteurSQLite = MoteurFichier<ContexteSQLite>;

TEST_F(MoteurSQLite, IndexNommesParLeurTableEtClePrimaireAjoutee)
{
    TTableEssai ligne(*Base, QStringLiteral("LIGNE"));
    Moteur().ExecuterSQL(ligne, QStringLiteral("CREATE UNIQUE INDEX IX_CPT ON LIGNE (LE_CPT)"), false, false, false, false);
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'LIGNE_IX_CPT'")),
              QStringLiteral("1"));

    // The empty table is rebuilt with its primary key, its other indexes kept.
    Moteur().ExecuterSQL(ligne, QStringLiteral("CREATE INDEX PK_LIGNE ON LIGNE (LE_NUM) WITH PRIMARY"), false, false,
                         false, false);
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'LIGNE_IX_CPT'")),
              QStringLiteral("1"));
    Moteur().Rafraichir();
    EXPECT_EQ(Base->ObtenirIndexClePrimaire(QStringLiteral("LIGNE")), QStringLiteral("PK_LIGNE"));
    EXPECT_TRUE(Base->ExisteIndexUnique(QStringLiteral("LIGNE")));

    try {
        Moteur().ExecuterSQL(ligne, QStringLiteral("CREATE INDEX PK2 ON LIGNE (LE_CPT) WITH PRIMARY"), false, false, false, false);
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de créer l'index primaire"));
    }
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT) VALUES ('AC', 'R', 0)"));
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE SANS_CLE (A INTEGER)"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO SANS_CLE (A) VALUES (1)"));
    try {
        Moteur().ExecuterSQL(ligne, QStringLiteral("CREATE INDEX PK ON SANS_CLE (A) WITH PRIMARY"), false, false, false, false);
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de créer la clé primaire sur une table non vide ou avec d'autres indexes"));
    }
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM SANS_CLE")), QStringLiteral("1"));
}

TEST_F(MoteurSQLite, CompteurReluDansUnBloc)
{
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    Moteur().DebutBlocTransactionnel();
    const int code = Moteur().ExecuterSQLInsert(
        table, QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT) VALUES ('AC', 'R', 0)"), true);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(AjouterEcriture(table, QStringLiteral("deux")), 2);
    Moteur().FinBlocTransactionnel();
}

TEST_F(MoteurSQLite, OperationsNonGerees)
{
    try {
        Base->Executer(QStringLiteral("DELETE FROM LIGNE"));
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"Executer\" - n'est pas géré par le moteur \"TZUBMoteurSQLite\" !"));
    }
    // A Jet-dialect statement sent as written is SQLite's to refuse.
    EXPECT_THROW(Moteur().EnvoyerRequete(QStringLiteral("DELETE * FROM LIGNE")), TZUBDALException);
}

TEST_F(MoteurSQLite, DossierDeLaLibrairie)
{
    EXPECT_EQ(ChoisirRepertoireLibrairieSQLite(QString(), QStringLiteral("/opt/prod"), QStringLiteral("/opt/win")),
              QStringLiteral("/opt/prod"));
    EXPECT_EQ(ChoisirRepertoireLibrairieSQLite(QString(), QString(), QStringLiteral("/opt/win")), QStringLiteral("/opt/win"));
    DefinirRepertoireLibrairieSQLite(QStringLiteral("C:\\Prog|rammes"));
    Base->Close();
    EXPECT_THROW(Base->Open(), TZUBDALException);
    DefinirRepertoireLibrairieSQLite(QString());
    Base->Open();
}
