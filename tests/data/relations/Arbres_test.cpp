// The relation trees built from the suite's structure files: every table a tree names has a key
// described in its database's structure (else its cascades could not address a row), second
// registrations share their table, and a closed database refuses a tree.
#include "CheminsConstruits.h"
#include "U_Relations.h"
#include "U_RelationsCommuns.h"
#include "U_RelationsLedvane.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Opens databases on temporary SQLite files, builds their relation trees from the structure files
// and checks the nodes found there. BaseSQLite returns a database that is ready but still closed;
// a test must open it before CreerIntegrites, which attaches the tree to the database. The
// database owns the tree, so references to a tree or its nodes last only until Close. In each test
// the temporary folder is declared before the database, so the database is destroyed first and its
// file is released before the folder is removed.
std::unique_ptr<TZUBDataBase> BaseSQLite(const QTemporaryDir& Dossier, const QString& Nom)
{
    // The engines are registered before CreerMoteur asks for one. This runs for every database
    // made here, so registering again has to be harmless.
    EnregistrerMoteursFichiers();
    auto base = std::make_unique<TZUBDataBase>(Nom);
    base->SetDatabaseName(Nom);
    base->SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
    // D_COMPTA reads its structure from DB_D_COMPTA.STRUCT, but its data file below is
    // D_COMPTA.DB, without the prefix.
    base->SetNomFichierStruct(QStringLiteral("DB_") + Nom + QStringLiteral(".STRUCT"));
    base->CreerMoteur(TTypeMoteurZUB::SQLite, Dossier.filePath(Nom + QStringLiteral(".DB")));
    return base;
}

// One structure, the function that builds its tree, and the number of nodes expected, in which a
// second registration of a table counts as a node of its own.
struct CasArbre {
    const char* Structure;
    std::function<TIntegritesBase&(TZUBDataBase&)> Construire;
    int Registrations;
};

TEST(Arbres, ChaqueTableNommeeAUneCleDecriteDansSaStructure)
{
    // The lambdas spell out their return type because a deduced one would drop the reference and
    // return a copy of the base part. The counts are exact: adding or removing a relation in a
    // tree means changing its number here.
    const CasArbre cas[] = {
        {"D_COMPTA", [](TZUBDataBase& b) -> TIntegritesBase& { return CreerIntegrites<TIntegritesD_COMPTA>(b); }, 55},
        {"D_NETVANE", [](TZUBDataBase& b) -> TIntegritesBase& { return CreerIntegrites<TIntegritesVISTANE>(b); }, 12},
        {"D_IMMO", [](TZUBDataBase& b) -> TIntegritesBase& { return CreerIntegrites<TIntegritesD_IMMO>(b); }, 5},
        {"D_REVISION", [](TZUBDataBase& b) -> TIntegritesBase& { return CreerIntegrites<TIntegritesD_REVISION>(b); }, 34},
        {"C_COMMUN", [](TZUBDataBase& b) -> TIntegritesBase& { return CreerIntegrites<TIntegritesC_COMMUN>(b); }, 18},
        {"C_COMPTA", [](TZUBDataBase& b) -> TIntegritesBase& { return CreerIntegrites<TIntegritesC_COMPTA>(b); }, 13},
        {"C_GRPERS", [](TZUBDataBase& b) -> TIntegritesBase& { return CreerIntegrites<TIntegritesC_GRPERS>(b); }, 2},
        {"C_PLAQPERS", [](TZUBDataBase& b) -> TIntegritesBase& { return CreerIntegrites<TIntegritesC_PLAQPERS>(b); }, 7},
    };
    QTemporaryDir dossier;
    for (const CasArbre& c : cas) {
        // Names the structure in every failure of this round, since the assertions below are
        // shared by all the cases.
        SCOPED_TRACE(c.Structure);
        auto base = BaseSQLite(dossier, QString::fromLatin1(c.Structure));
        base->Open();
        TIntegritesBase& arbre = c.Construire(*base);
        // The tree handed back must be the very object the database holds, not a second one.
        EXPECT_EQ(base->RelationsIntegrites(), &arbre);
        EXPECT_EQ(arbre.Count(), c.Registrations);
        for (const QString& nom : arbre.ListeTablesIntegrite()) {
            const TTableIntegrite* noeud = arbre.Relation(nom);
            EXPECT_FALSE(noeud->IndexTable().isEmpty()) << nom.toStdString();
            // A prefix test and not equality: a second registration is listed as
            // AUTRE_COMPTE_HT__2 while its table is AUTRE_COMPTE_HT.
            EXPECT_TRUE(nom.startsWith(noeud->NomTable()));
            EXPECT_EQ(noeud->NomBase(), base->DatabaseName());
        }
    }
}

TEST(Arbres, UneSecondeRegistrationPartageSaTableEtSeRattacheParSonChamp)
{
    QTemporaryDir dossier;
    auto base = BaseSQLite(dossier, QStringLiteral("D_COMPTA"));
    base->Open();
    const TIntegritesD_COMPTA& arbre = CreerIntegrites<TIntegritesD_COMPTA>(*base);
    // The name is looked up in lower case on purpose: the search ignores case.
    const TTableIntegrite* seconde = arbre.Relation(QStringLiteral("autre_compte_ht__2"));
    ASSERT_NE(seconde, nullptr);
    EXPECT_EQ(seconde->NomTable(), QStringLiteral("AUTRE_COMPTE_HT"));
    EXPECT_EQ(seconde->IndexTable(), QStringLiteral("CPT_CODE;ACH_CPT_CODE"));
    // One type for each field of the key above, in which ";" separates the fields.
    EXPECT_EQ(seconde->TypeChamps().size(), 2);
    // This registration hangs from its parent by ACH_CPT_CODE, the field that holds the account
    // code under another name.
    EXPECT_EQ(seconde->ChampRenommeDetail(), QStringLiteral("ACH_CPT_CODE"));

    const TTableIntegrite* compte = arbre.Relation(QStringLiteral("COMPTE"));
    EXPECT_TRUE(compte->ListeTablesReliees().contains(seconde));
    EXPECT_EQ(compte->ListeTablesReliees().size(), 14);
    // A clause as seen from the parent uses the renamed field and the parent's key type.
    EXPECT_EQ(seconde->ClauseWhere({QStringLiteral("401'0")}, compte), QStringLiteral("(ACH_CPT_CODE='401''0')"));
    // Without a parent the node uses its own key. ECR_CODE is numeric, so its values stand without
    // quotes, and several keys are joined with OR.
    EXPECT_EQ(arbre.Relation(QStringLiteral("ECRITURE"))->ClauseWhere({QStringLiteral("7"), QStringLiteral("8")}, nullptr),
              QStringLiteral("(ECR_CODE=7) OR (ECR_CODE=8)"));

    // Closing the database frees its trees.
    base->Close();
    // From here on arbre, seconde and compte refer to freed objects and must not be used.
    EXPECT_EQ(base->RelationsIntegrites(), nullptr);
}

TEST(Arbres, UneBaseFermeeRefuseSesArbres)
{
    QTemporaryDir dossier;
    auto base = BaseSQLite(dossier, QStringLiteral("D_IMMO"));
    try {
        CreerIntegrites<TIntegritesD_IMMO>(*base);
        FAIL() << "a tree was built on a closed database";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La base de données n'est pas connectée !"));
    }
    // The refused tree was not left attached to the database.
    EXPECT_EQ(base->RelationsIntegrites(), nullptr);
    EXPECT_THROW(AutoriserGestionRelations(*base), TZUBDALException);
    // The same object is opened after both refusals, which shows that they left nothing behind
    // that would block it.
    base->Open();
    EXPECT_TRUE(AutoriserGestionRelations(*base));
}

} // namespace
