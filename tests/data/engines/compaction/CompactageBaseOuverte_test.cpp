// Compaction of an open Jet database: its version table reduced to the highest version, the
// password handed to the engine, the database connected again as it was, also on failure, and
// the wait-window form that reports rather than raises.

#include "CheminsConstruits.h"
#include "ContexteCompactage.h"

#include "U_ZUBDataBase.h"

#include <sys/file.h>

// Compacts a base through its TZUBDataBase, then reads the file back with raw SQLite to see what
// really reached it. SetUp writes ten rows in T and versions 1, 2 and 5, then creates a connection
// that is still closed. Each test that needs it open calls Open itself, because the compaction
// must give back the state it found.
class CompactageBaseOuverte : public Compactage {
protected:
    void SetUp() override
    {
        Compactage::SetUp();
        CreerBaseAvecTrous(Base());
        Executer(Base(), "CREATE TABLE VERSION (VER_NUM INTEGER); INSERT INTO VERSION VALUES (1), (2), (5);"
                         "CREATE TABLE COMPTE (CPT_CODE VARCHAR(10) PRIMARY KEY);");
        FBase = ZUBBddJet::CreerConnexion(Base(), QString(), CheminConstruit("MELIX_TEST_DATA", "/compaction"), QString(), false);
        // No structure file was named at creation, so its name follows this alias: DB_D_COMPTA
        // gives DB_D_COMPTA.STRUCT.
        FBase->SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    }

    void TearDown() override
    {
        // The connection goes first, while the error report and the TMPDIR of the test are still
        // in place.
        FBase.reset();
        Compactage::TearDown();
    }

    // Casting to a reference throws std::bad_cast if the engine is of another type, so a test
    // cannot go on with a wrong one.
    TZUBMoteurJet& Moteur() { return dynamic_cast<TZUBMoteurJet&>(*FBase->Moteur()); }

    std::unique_ptr<TZUBDataBase> FBase;
};

TEST_F(CompactageBaseOuverte, ConnexionSurLeMoteurJet)
{
    EXPECT_FALSE(FBase->Connected());
    EXPECT_EQ(FBase->NomFichierStruct(), QStringLiteral("DB_D_COMPTA.STRUCT"));
    EXPECT_EQ(Moteur().Source(), Base());
    // This connection is never opened, so its path need not exist. The structure name given here
    // is the one kept.
    auto autre = ZUBBddJet::CreerConnexion(QStringLiteral("C:\\Dossiers\\X.MDB"), QStringLiteral("mdp"), QString(),
                                           QStringLiteral("DB_AUTRE.STRUCT"), false);
    EXPECT_EQ(autre->NomFichierStruct(), QStringLiteral("DB_AUTRE.STRUCT"));
    EXPECT_EQ(dynamic_cast<TZUBMoteurJet&>(*autre->Moteur()).MotDePasse(), QStringLiteral("mdp"));
}

TEST_F(CompactageBaseOuverte, TableDesVersionsReduiteALaPlusHaute)
{
    FBase->Open();
    ZUBBddJet::CompacterBase(*FBase, QString());

    EXPECT_TRUE(FBase->Connected());
    FBase->Close();
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM VERSION"), 1);
    // The row left is the highest number, 5, and not the count of versions, 3.
    EXPECT_EQ(LireEntier(Base(), "SELECT VER_NUM FROM VERSION"), 5);
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T"), 10);
    EXPECT_TRUE(QFile::exists(Fichier("D_COMPTA.AOK")));
}

TEST_F(CompactageBaseOuverte, BaseFermeeResteFermeeEtRecoitLeMotDePasse)
{
    ZUBBddJet::CompacterBase(*FBase, QStringLiteral("secret"));
    EXPECT_FALSE(FBase->Connected());
    EXPECT_EQ(Moteur().MotDePasse(), QStringLiteral("secret"));
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM VERSION"), 1);
}

TEST_F(CompactageBaseOuverte, TenueParUneAutreBaseDuProcessus)
{
    // Another alias on the same file keeps it open: replacing the file would leave that
    // connection writing into the former one.
    auto autre = ZUBBddJet::CreerConnexion(Base(), QString(), CheminConstruit("MELIX_TEST_DATA", "/compaction"), QString(), false);
    autre->SetDatabaseName(QStringLiteral("DB_AUTRE"));
    autre->Open();
    FBase->Open();
    ExpectRefus([&] { ZUBBddJet::CompacterBase(*FBase, QString()); },
                QStringLiteral("Erreur : compactage impossible : la base %1 est verrouillée !").arg(Base()));
    EXPECT_TRUE(FBase->Connected());
    // The refused compaction leaves all three version rows, so a refusal does not cost the base
    // its version history.
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM VERSION"), 3);
}

TEST_F(CompactageBaseOuverte, AvecAttenteRendLeResultatSansLever)
{
    FBase->Open();
    EXPECT_TRUE(ZUBBddJet::CompacterBaseAvecAttente(*FBase, QString()));
    EXPECT_TRUE(FBase->Connected());

    EcrireOctets(Fichier("D_COMPTA.ldb"), "");
    QFile verrou(Fichier("D_COMPTA.ldb"));
    ASSERT_TRUE(verrou.open(QIODevice::ReadOnly));
    // A shared lock on the .ldb file is enough for a refusal. It lasts as long as verrou stays
    // open, so the file must not be closed before the call below.
    ASSERT_EQ(flock(verrou.handle(), LOCK_SH), 0);
    EXPECT_FALSE(ZUBBddJet::CompacterBaseAvecAttente(*FBase, QString()));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Erreur : compactage impossible : la base %1 est verrouillée !").arg(Base())));
    EXPECT_TRUE(FBase->Connected());
}

TEST_F(CompactageBaseOuverte, SeuleUneBaseAccessSeCompacte)
{
    TZUBDataBase sqlite;
    sqlite.SetDatabaseName(QStringLiteral("DB_SQLITE"));
    sqlite.CreerMoteur(TTypeMoteurZUB::SQLite, Fichier("TEMP.DB"));
    // The type of engine decides, before any file is compacted: one form raises with the alias in
    // its message, the other returns false.
    ExpectRefus([&] { ZUBBddJet::CompacterBase(sqlite, QString()); },
                QStringLiteral("La base de données \"DB_SQLITE\" n'est pas une base Access : compactage impossible !"));
    EXPECT_FALSE(ZUBBddJet::CompacterBaseAvecAttente(sqlite, QString()));
}
