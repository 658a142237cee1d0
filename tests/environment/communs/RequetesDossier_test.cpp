// Small queries on the open dossier: account creation with its defaults, the reference chart,
// journal types, grouping codes, the labels of the dossier and the result of the exercise. The
// accounting module is played by a provider that opens the dossier's tables of a firm's template.
#include "CabinetTest.h"
#include "CheminsConstruits.h"
#include "EGestion.h"
#include "U_ModulesDonnees.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"

#include <gtest/gtest.h>

namespace {

// Plays the accounting module: the constructor opens the dossier's base, adds its parameter row
// and opens two tables that stay open until destruction. The tables are mutable because the const
// accessors hand out non-const pointers to them.
class TComptaTest : public TModuleCompta {
public:
    explicit TComptaTest(const QString& Fichier) : Base(QStringLiteral("DatabaseD_COMPTA"))
    {
        // The SQL of these tests reaches the base by this name, so it must match the one given to
        // ExecuterSQL and to the tables below.
        Base.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
        Base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        Base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        Base.CreerMoteur(TTypeMoteurZUB::Jet, Fichier);
        Base.Open();
        // These parameters decide the defaults checked in CreationDeComptes: PAR_ANA6 is true and
        // PAR_ANA7 false, so 606100 is analytic and 706000 is not; PAR_SAISIE_ENC_CLIENT leads to
        // the VAT type "E". The row goes in before the table is opened.
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                            QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_NIV_ANA, PAR_ANA6, PAR_ANA12345, PAR_ANA7, "
                                           "PAR_SAISIE_ENC_CLIENT) VALUES (1, TRUE, FALSE, FALSE, TRUE)"));
        for (auto [table, nom] : {std::pair{&Parametre, "PARAMETRE_COMPTA"}, std::pair{&Compte, "COMPTE"}}) {
            table->SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
            table->SetTableName(QString::fromLatin1(nom));
            // FindKey searches on the current index, so Champ depends on this one to find an
            // account by its code.
            table->SetIndexName(QStringLiteral("PrimaryKey"));
            table->Open();
        }
    }
    ~TComptaTest() override
    {
        // The tables are closed before the base they read from.
        Parametre.Close();
        Compte.Close();
        Base.Close();
    }
    TZUBTable* TablePARAMETRE() const override { return &Parametre; }
    TZUBTable* TableCOMPTE() const override { return &Compte; }
    // Nothing to do here: the constructor has already opened all that the tests use.
    void OuvrirCommun(bool) override {}

    TZUBDataBase Base;
    mutable TZUBTable Parametre;
    mutable TZUBTable Compte;
};

struct RequetesDossier : ::testing::Test {
    // The order matters: Creer makes the dossier's files, the module opens one of them as soon as
    // it is constructed, and the firm is opened last, with the module in place and the user's
    // switches set. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        cabinet.Creer(DescriptionTest(QString()));
        cabinet.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
        DefinirModuleCompta(std::make_unique<TComptaTest>(cabinet.Chemin(QStringLiteral("Donnees/1DUPONT/D_COMPTA.MDB"))));
        TOuvrirCabinet ouverture;
        ouverture.Appli = {aSecurite};
        ASSERT_TRUE(ouverture.Executer());
    }
    // TearDown runs before the fixture's members are destroyed, so the module is removed while the
    // cabinet that holds its file still exists.
    void TearDown() override { DefinirModuleCompta(nullptr); }
    TZUBTable& Comptes() { return *ModuleCompta().TableCOMPTE(); }
    // Moves the account table to the given code, then reads the field from the current record. A
    // missing account is reported as a failure but does not stop the read, so the value returned
    // then means nothing.
    QString Champ(const QString& Compte, const char* Champ)
    {
        EXPECT_TRUE(Comptes().FindKey({Variant(Compte)})) << Compte.toStdString();
        return Comptes().FieldByName(QString::fromLatin1(Champ)).AsString();
    }

    TCabinetTest cabinet;
};

} // namespace

TEST_F(RequetesDossier, CreationDeComptes)
{
    EXPECT_TRUE(CreerCompte(QStringLiteral("CMARTIN"), QString()));
    EXPECT_EQ(Champ(QStringLiteral("CMARTIN"), "CPT_CATEG"), QStringLiteral("C"));
    EXPECT_EQ(Champ(QStringLiteral("CMARTIN"), "CPT_LETTRABLE"), QStringLiteral("O"));
    EXPECT_EQ(Champ(QStringLiteral("CMARTIN"), "CPT_LIB"), QStringLiteral("Compte n°CMARTIN"));
    // A client account while the dossier enters VAT on receipts for its clients.
    EXPECT_EQ(Champ(QStringLiteral("CMARTIN"), "CPT_TYPE_TVA"), QStringLiteral("E"));
    // Creating an existing account returns false and leaves it as it was: the label from the first
    // creation is still there, not the new one.
    EXPECT_FALSE(CreerCompte(QStringLiteral("CMARTIN"), QStringLiteral("Autre libellé")));
    EXPECT_EQ(Champ(QStringLiteral("CMARTIN"), "CPT_LIB"), QStringLiteral("Compte n°CMARTIN"));

    // The label holds both single and double quotes, either of which could end an SQL text too
    // early.
    EXPECT_TRUE(CreerCompte(QStringLiteral("606100"), QStringLiteral("Fournitures \"d'atelier\"")));
    EXPECT_EQ(Champ(QStringLiteral("606100"), "CPT_CATEG"), QStringLiteral("G"));
    EXPECT_EQ(Champ(QStringLiteral("606100"), "CPT_ANA"), QStringLiteral("O"));
    EXPECT_TRUE(CreerCompte(QStringLiteral("706000"), QString()));
    EXPECT_EQ(Champ(QStringLiteral("706000"), "CPT_TYPE_TVA"), QStringLiteral("E"));
    EXPECT_NE(Champ(QStringLiteral("706000"), "CPT_ANA"), QStringLiteral("O"));

    EXPECT_THROW(CreerCompteComplet(QStringLiteral("411"), QString(), QStringLiteral("401"), true), EGestion);
    EXPECT_TRUE(CompteAvecQuantite(QStringLiteral("XX")) == false);
}

TEST_F(RequetesDossier, PlanDeReferenceEtLibelles)
{
    // Without an open dossier nothing is loaded: every account passes.
    EXPECT_TRUE(CompteDansPlanReference(QStringLiteral("999"), false));
    // Prepares a natural person on the chart "BIC". The dossier row is changed by SQL, behind the
    // back of the open table, hence the close and the new initialisation below.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"), QStringLiteral("UPDATE DOSSIER SET PR_CODE = \"BIC\", DOS_MORALE = FALSE, "
                                                                       "DOS_TITRE = \"M.\", DOS_RS = \"DURAND\", "
                                                                       "DOS_PRENOM = \"Paul\" WHERE DOS_CODE = \"DUPONT\""));
    for (const char* racine : {"401", "411", "6"})
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                            QStringLiteral("INSERT INTO RACINE_REFERENCE (PR_CODE, RR_RAC) VALUES (\"BIC\", \"%1\")").arg(racine));
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    commun.TableDOSSIER.Close();
    commun.InitialiserDossier(QStringLiteral("DUPONT"), false);
    EXPECT_EQ(commun.NbRacineReference(), 3);
    struct Cas {
        const char* Compte;
        bool Dedans;
    };
    // An account passes when a root is its prefix: "4119" through "411", "606" through "6". "40"
    // fails because it is shorter than the root "401". "CDUPONT" passes although no inserted root
    // starts with C.
    for (const Cas& c : {Cas{"401100", true}, Cas{"4119", true}, Cas{"606", true}, Cas{"512000", false}, Cas{"40", false},
                         Cas{"CDUPONT", true}})
        EXPECT_EQ(CompteDansPlanReference(QString::fromLatin1(c.Compte), false), c.Dedans) << c.Compte;

    // The two labels order the same fields differently: title, name, first name here, and title,
    // first name, name in the next one.
    EXPECT_EQ(LibelleDossier(), QStringLiteral("M. DURAND Paul"));
    EXPECT_EQ(NomCompletDossier(), QStringLiteral("M. Paul DURAND"));
    EXPECT_EQ(LibelleDossierCode(QStringLiteral("1"), QStringLiteral("MARTIN")), QStringLiteral("SAS MARTIN"));
    // An unknown dossier gives an empty label and not an exception.
    EXPECT_EQ(LibelleDossierCode(QStringLiteral("1"), QStringLiteral("INCONNU")), QString());

    // Reinitialising must empty what the dossier had loaded, roots and label alike; otherwise the
    // next dossier would be judged on the chart of this one.
    commun.ReinitialiserDossier();
    EXPECT_EQ(commun.NbRacineReference(), 0);
    EXPECT_EQ(commun.NbRacineReferenceNPC(), 0);
    EXPECT_EQ(LibelleDossier(), QString());
}

// Types kept from one entry to the next are read again once the journal table has been written.
TEST_F(RequetesDossier, LesTypesDeJournauxGardesSuiventLaTable)
{
    const QString dossier = QStringLiteral("DB_D_COMPTA");
    ZUBBdd::ExecuterSQL(dossier, QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_TYPE) VALUES (\"AC\", \"A\")"));
    TTypesJournaux types;
    EXPECT_EQ(types.Type(QStringLiteral("AC")), QStringLiteral("A"));
    // "BQ" does not exist yet. This empty answer must not be kept either: the same object has to
    // find the journal once it is inserted below.
    EXPECT_EQ(types.Type(QStringLiteral("BQ")), QString());
    EXPECT_EQ(types.Type(QStringLiteral("AC")), QStringLiteral("A"));
    ZUBBdd::ExecuterSQL(dossier, QStringLiteral("UPDATE JOURNAL SET JNL_TYPE = \"B\" WHERE JNL_CODE = \"AC\""));
    ZUBBdd::ExecuterSQL(dossier, QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_TYPE) VALUES (\"BQ\", \"B\")"));
    // The same object is asked again with no call to refresh it, so it has to notice the writes by
    // itself.
    EXPECT_EQ(types.Type(QStringLiteral("AC")), QStringLiteral("B"));
    EXPECT_EQ(types.Type(QStringLiteral("BQ")), QStringLiteral("B"));
    EXPECT_EQ(types.Type(QStringLiteral("bq")), QStringLiteral("B")) << "the database's keys ignore case";
}

TEST_F(RequetesDossier, JournauxRegroupementsEtResultat)
{
    const QString dossier = QStringLiteral("DB_D_COMPTA");
    ZUBBdd::ExecuterSQL(dossier, QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_TYPE) VALUES (\"AC\", \"A\")"));
    EXPECT_EQ(TypeJournal(QStringLiteral("AC")), QStringLiteral("A"));
    EXPECT_EQ(TypeJournal(QStringLiteral("ZZ")), QString());

    // Two accounts share the code "R1", so the creation of missing groupings meets it twice.
    ZUBBdd::ExecuterSQL(dossier, QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_REGROUP_EC) VALUES (\"601\", \"R1\")"));
    ZUBBdd::ExecuterSQL(dossier, QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_REGROUP_EC) VALUES (\"602\", \"R1\")"));
    CreerRegroupementsManquants(dossier);
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(dossier, QStringLiteral("REGROUPEMENT"), QStringLiteral("REG_CODE"),
                                              QStringLiteral("R1"), QStringLiteral("REG_LIBELLE")),
              QStringLiteral("Regroupement R1"));

    // The row of 411 is a decoy: it is a balance sheet account, and its 999 must stay out of the
    // result.
    for (const auto& [compte, debit, credit] :
         {std::tuple{"601", "150.25", "0"}, std::tuple{"706", "0", "200"}, std::tuple{"411", "999", "0"}})
        ZUBBdd::ExecuterSQL(dossier, QStringLiteral("INSERT INTO BALANCE (CPT_CODE, BAL_DEB_N, BAL_CRE_N) VALUES (\"%1\", %2, %3)")
                                         .arg(QString::fromLatin1(compte), QString::fromLatin1(debit), QString::fromLatin1(credit)));
    MarquerResultatExerciceAJourFaux();
    // The amount is debit minus credit over classes 6 and 7: 150.25 - 200 = -49.75. FromRaw counts
    // in ten-thousandths, hence 497500. A profit is therefore negative here.
    EXPECT_EQ(ResultatExercice(false), -Currency::FromRaw(497500));
    // Cached until the balances change.
    ZUBBdd::ExecuterSQL(dossier, QStringLiteral("UPDATE BALANCE SET BAL_CRE_N = 100 WHERE CPT_CODE = \"706\""));
    EXPECT_EQ(ResultatExercice(false), -Currency::FromRaw(497500));
    // A direct write to BALANCE does not refresh the kept result; the code that writes must mark
    // it stale. The next call then gives 150.25 - 100 = 50.25, a loss, so positive.
    MarquerResultatExerciceAJourFaux();
    EXPECT_EQ(ResultatExercice(false), Currency::FromRaw(502500));
}
