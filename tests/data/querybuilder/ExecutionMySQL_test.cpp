// Statements built and executed through the MySQL engine on a private server (run the tests under
// scripts/test-mariadb; without a server these tests skip, and under CI they fail).
#include "CheminsConstruits.h"
#include "Moteurs.h"

#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

using B = ZUBQueryBuilder;

QString Env(const char* Nom)
{
    const char* v = std::getenv(Nom);
    return v ? QString::fromUtf8(v) : QString();
}

class ExecutionMySQL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Env("MELIX_TEST_MYSQL_HOST").isEmpty()) {
            if (Env("CI").isEmpty())
                GTEST_SKIP() << "no test server: run under scripts/test-mariadb";
            FAIL() << "CI runs the tests under scripts/test-mariadb";
        }
        EnregistrerMoteurMySQL();
        static int numero = 0;
        Schema = QStringLiteral("melix_qb_%1_%2").arg(QString::number(getpid()), QString::number(++numero));
        Admin = std::make_unique<TZUBConnexionMySQL>(Parametres(QString()));
        Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        Admin->Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        Lecteur = std::make_unique<TZUBConnexionMySQL>(Parametres(Schema));
        Lecteur->Executer(QStringLiteral(
            "CREATE TABLE ECRITURE (ECR_CODE INT PRIMARY KEY, ECR_CODE_TEMP INT, ECR_THREADID INT, JNL_CODE VARCHAR(3), "
            "ECR_LIB VARCHAR(50), ECR_MONTANT DECIMAL(19,4), ECR_BLOQ TINYINT(1)) ENGINE=InnoDB"));
        Lecteur->Executer(QStringLiteral("CREATE TABLE JOURNAL (JNL_CODE VARCHAR(3), JNL_LIB VARCHAR(30)) ENGINE=InnoDB"));
        Base = std::make_unique<TZUBDataBase>(Alias);
        Base->SetDatabaseName(Alias);
        Base->SetNomFichierStruct(QStringLiteral("DB_D_SYNCHRO.STRUCT"));
        Base->SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/querybuilder"));
        Base->CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                          Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        Base->Open();
    }

    void TearDown() override
    {
        Base.reset();
        Lecteur.reset();
        if (Admin)
            Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
    }

    static TParametresMySQL Parametres(const QString& Schema)
    {
        return {Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(), Env("MELIX_TEST_MYSQL_USER"),
                Env("MELIX_TEST_MYSQL_PASSWORD"), Schema};
    }

    // The rows of a statement built for MySQL, read by another session; cells joined by "|".
    QStringList Lire(const ISQL& Noeud)
    {
        auto resultat = Lecteur->Interroger(Noeud->PrepareQuery(*Base->Moteur()).Requete);
        QStringList lignes;
        while (resultat->Suivant()) {
            QStringList cellules;
            for (int i = 0; i < resultat->NbColonnes(); ++i)
                cellules << resultat->Texte(i);
            lignes << cellules.join(u'|');
        }
        return lignes;
    }

    void AjouterEcriture(int Code, int Thread, const char* Journal, const QString& Libelle, qint64 Centimes, bool Bloque)
    {
        B::Insert()->Into("ECRITURE")->ColumnValue("ECR_CODE", Code)->ColumnValue("ECR_CODE_TEMP", Code + 100)
            ->ColumnValue("ECR_THREADID", Thread)->ColumnValue("JNL_CODE", Journal)->ColumnValue("ECR_LIB", Libelle)
            ->ColumnValue("ECR_MONTANT", Currency::FromRaw(Centimes * 100))->ColumnValue("ECR_BLOQ", Bloque)
            ->Executer(Alias);
    }

    const QString Alias = QStringLiteral("DB_D_SYNCHRO");
    QString Schema;
    std::unique_ptr<TZUBConnexionMySQL> Admin;
    std::unique_ptr<TZUBConnexionMySQL> Lecteur;
    std::unique_ptr<TZUBDataBase> Base;
};

TEST_F(ExecutionMySQL, EcrireEtRelire)
{
    AjouterEcriture(1, 7, "AC", QStringLiteral("Achat O'Brien"), 1050, false);
    AjouterEcriture(2, 7, "AC", QStringLiteral("C:\\dossier\\"), 20000, true);
    AjouterEcriture(3, 8, "VT", QStringLiteral("Vente"), 30025, false);
    B::Insert()->Into("JOURNAL")->Columns({"JNL_CODE", "JNL_LIB"})->Values(QList<Variant>{"AC", "Achats"})->Executer(Alias);
    EXPECT_EQ(Lire(B::Select()->Column("ECR_CODE")->Column("ECR_LIB")->Column("ECR_BLOQ")->From("ECRITURE")
                       ->OrderBy()->Column("ECR_CODE", srAsc)),
              (QStringList{"1|Achat O'Brien|0", "2|C:\\dossier\\|1", "3|Vente|0"}));

    B::Update()->Table("ECRITURE")->ColumnSetValue("ECR_THREADID", 0)->Where("ECR_THREADID")->Equal(7)
        ->And("ECR_LIB")->Like("c:", loStarting)->Executer(Alias);
    EXPECT_EQ(Lire(B::Select()->Column("ECR_THREADID")->From("ECRITURE")->OrderBy()->Column("ECR_CODE", srAsc)),
              (QStringList{"7", "0", "8"}));

    const ISQLOrderBy lecture =
        B::Select()->Column("E.ECR_CODE")->Column(B::Coalesce("J.JNL_LIB", "?")->As("LIB"))
            ->Column(B::Case()->When(B::Value("E.ECR_MONTANT > 250")->Expression())->Then(2)->Else(0)->As("NIVEAU"))
            ->From("ECRITURE E")
            ->LeftJoin(B::LeftJoin("JOURNAL J")->Condition(B::JoinTerm()->Left("E.JNL_CODE")->Right("J.JNL_CODE")))
            ->OrderBy()->Column("E.ECR_CODE", srAsc);
    EXPECT_EQ(Lire(lecture), (QStringList{"1|Achats|0", "2|Achats|0", "3|?|2"}));
    EXPECT_EQ(Lire(B::Select()->Column("JNL_CODE")->Column(B::Aggregate(aggSum, "ECR_MONTANT")->As("TOTAL"))->From("ECRITURE")
                       ->GroupBy()->Column("JNL_CODE")->Having()->Expression(B::Aggregate(aggCount, "*")->Condition(opGreater, 1))),
              QStringList{"AC|210.5000"});

    B::Delete()->From("ECRITURE")->Where("ECR_CODE")->InList(QList<Variant>{1, 3})->Executer(Alias);
    EXPECT_EQ(Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->Union(B::Select()->Column("JNL_LIB")->From("JOURNAL"), utUnion)),
              (QStringList{"2", "Achats"}));
}

// Texts looking like SQL, with quotes, backslashes, line breaks and a NUL, are stored and matched
// as they are: a WHERE on each finds its own row only.
TEST_F(ExecutionMySQL, TextesEcritsEtRetrouvesTelsQuels)
{
    QStringList textes = TextesHostiles();
    textes << QStringLiteral("avant") + QChar(0) + QStringLiteral("apres");
    for (int i = 0; i < textes.size(); ++i)
        AjouterEcriture(i + 1, 7, "AC", textes[i], 100, false);
    EXPECT_EQ(Lire(B::Select()->Column("ECR_LIB")->From("ECRITURE")->OrderBy()->Column("ECR_CODE", srAsc)), textes);
    for (int i = 0; i < textes.size(); ++i) {
        B::Update()->Table("ECRITURE")->ColumnSetValue("ECR_THREADID", i + 10)->Where("ECR_LIB")->Equal(textes[i])
            ->Executer(Alias);
        EXPECT_EQ(Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->Where("ECR_THREADID")->Equal(i + 10)),
                  QStringList{QString::number(i + 1)})
            << textes[i].toStdString();
    }
    // In a LIKE pattern the backslash is a character like the others, as on the file engines.
    for (const int i : {1, 2, 5})
        EXPECT_EQ(Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->Where("ECR_LIB")->Like(textes[i], loEqual)),
                  QStringList{QString::number(i + 1)})
            << textes[i].toStdString();
}

} // namespace
