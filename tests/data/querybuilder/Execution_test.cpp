// Statements built and executed on real files through the Jet and the SQLite engines: rows
// written, changed and deleted, then read back with joins, aggregates, CASE, COALESCE and unions.
#include "CheminsConstruits.h"
#include "Moteurs.h"

#include "JetConnexion.h"
#include "JetRequete.h"
#include "U_ZUBDataBase.h"
#include "TDateTime.h"
#include "U_ZUBValSQL.h"
#include "U_ZUBMoteursFichiers.h"

#include <QTemporaryDir>

#include <memory>

namespace {

using B = ZUBQueryBuilder;

struct ContexteJet {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::Jet;
    static constexpr bool Traduction = true;  // the statements are in the Jet dialect
    static QString Fichier() { return QStringLiteral("D_SYNCHRO.MDB"); }
    static void CreerFichier(const QString& Chemin)
    {
        JetConnexion connexion;
        ASSERT_TRUE(connexion.Ouvrir(Chemin, true));
    }
    static QString Ecriture()
    {
        return QStringLiteral("CREATE TABLE ECRITURE (ECR_CODE INTEGER, ECR_CODE_TEMP INTEGER, ECR_THREADID INTEGER, "
                              "JNL_CODE TEXT(3), ECR_LIB TEXT(50), ECR_MONTANT CURRENCY, ECR_BLOQ YESNO, ECR_DATE DATETIME)");
    }
};

struct ContexteSQLite {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::SQLite;
    static constexpr bool Traduction = false;
    static QString Fichier() { return QStringLiteral("D_SYNCHRO.DB"); }
    static void CreerFichier(const QString&) {}
    static QString Ecriture()
    {
        return QStringLiteral("CREATE TABLE ECRITURE (ECR_CODE INTEGER, ECR_CODE_TEMP INTEGER, ECR_THREADID INTEGER, "
                              "JNL_CODE TEXT(3), ECR_LIB TEXT(50), ECR_MONTANT CURRENCY, ECR_BLOQ BOOLEAN, ECR_DATE DATETIME)");
    }
};

template <class Contexte>
class Execution : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        ASSERT_TRUE(FDossier.isValid());
        Contexte::CreerFichier(Chemin());
        Base = std::make_unique<TZUBDataBase>(QStringLiteral("DB_D_SYNCHRO"));
        Base->SetDatabaseName(QStringLiteral("DB_D_SYNCHRO"));
        Base->SetNomFichierStruct(QStringLiteral("DB_D_SYNCHRO.STRUCT"));
        Base->SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/querybuilder"));
        Base->CreerMoteur(Contexte::Type, Chemin());
        Base->Open();
        Base->Moteur()->EnvoyerRequete(Contexte::Ecriture());
        Base->Moteur()->EnvoyerRequete(QStringLiteral("CREATE TABLE JOURNAL (JNL_CODE TEXT(3), JNL_LIB TEXT(30))"));
    }

    QString Chemin() const { return FDossier.filePath(Contexte::Fichier()); }

    void AjouterEcriture(int Code, int Thread, const char* Journal, const QString& Libelle, qint64 MontantCentimes, bool Bloque,
                         TDateTime Date = TDateTime(0))
    {
        B::Insert()->Into("ECRITURE")->ColumnValue("ECR_CODE", Code)->ColumnValue("ECR_CODE_TEMP", Code + 100)
            ->ColumnValue("ECR_THREADID", Thread)->ColumnValue("JNL_CODE", Journal)->ColumnValue("ECR_LIB", Libelle)
            ->ColumnValue("ECR_MONTANT", Currency::FromRaw(MontantCentimes * 100))->ColumnValue("ECR_BLOQ", Bloque)
            ->ColumnValue("ECR_DATE", Date)->Executer(QStringLiteral("db_d_synchro"));
    }

    void Remplir()
    {
        AjouterEcriture(1, 7, "AC", QStringLiteral("Achat O'Brien"), 1050, false, EncodeDate(2024, 3, 5));
        AjouterEcriture(2, 7, "AC", QStringLiteral("Avoir"), 20000, true,
                        TDateTime(EncodeDate(2024, 1, 15).Valeur + EncodeTime(14, 7, 9, 0).Valeur));
        AjouterEcriture(3, 8, "VT", QStringLiteral("Vente"), 30025, false, EncodeDate(2023, 12, 20));
        AjouterEcriture(4, 8, "BQ", QStringLiteral("Banque"), 400, false);
        B::Insert()->Into("JOURNAL")->Columns({"JNL_CODE", "JNL_LIB"})->Values(QList<Variant>{"AC", "Achats"})->Executer(Alias);
        B::Insert()->Into("JOURNAL")->Columns({"JNL_CODE", "JNL_LIB"})->Values(QList<Variant>{"VT", "Ventes"})->Executer(Alias);
    }

    // The rows of a statement built for this engine, read by a second connection to the file;
    // each row's cells joined by "|".
    QStringList Lire(const ISQL& Noeud)
    {
        const TZUBQueryInfos infos = Noeud->PrepareQuery(*Base->Moteur());
        EXPECT_TRUE(infos.Parametres.isEmpty()) << "read statements are written with literals";
        JetConnexion connexion;
        connexion.DefinirTraduction(Contexte::Traduction);
        EXPECT_TRUE(connexion.Ouvrir(Chemin())) << connexion.DerniereErreur().toStdString();
        auto requete = connexion.Preparer(infos.Requete);
        EXPECT_TRUE(requete) << connexion.DerniereErreur().toStdString() << " : " << infos.Requete.toStdString();
        QStringList lignes;
        while (requete && requete->Suivant()) {
            QStringList cellules;
            for (int i = 0; i < requete->NbColonnes(); ++i)
                cellules << Cellule(requete->Valeur(i));
            lignes << cellules.join(u'|');
        }
        return lignes;
    }

    static QString Cellule(const JetValeur& v)
    {
        switch (v.Type) {
        case JetType::Null: return QStringLiteral("NULL");
        case JetType::Texte:
        case JetType::Memo: return v.Texte;
        case JetType::Monnaie: return ZUBValSQL::Monnaie(Currency::FromRaw(v.Entier));
        case JetType::Reel: return QString::number(v.Reel);
        default: return QString::number(v.Entier);
        }
    }

    const QString Alias = QStringLiteral("DB_D_SYNCHRO");
    QTemporaryDir FDossier;
    std::unique_ptr<TZUBDataBase> Base;
};

using MoteursFichiers = ::testing::Types<ContexteJet, ContexteSQLite>;
TYPED_TEST_SUITE(Execution, MoteursFichiers);

TYPED_TEST(Execution, InsererModifierSupprimer)
{
    this->Remplir();
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->Column("ECR_LIB")->Column("ECR_MONTANT")->From("ECRITURE")
                             ->OrderBy()->Column("ECR_CODE", srAsc)),
              (QStringList{"1|Achat O'Brien|10.5", "2|Avoir|200", "3|Vente|300.25", "4|Banque|4"}));

    // The same column in SET and WHERE: on Jet two parameters, the second renamed.
    B::Update()->Table("ECRITURE")->ColumnSetValue("ECR_CODE_TEMP", 0)->ColumnSetValue("ECR_THREADID", 0)
        ->Where("ECR_THREADID")->Equal(7)->Executer(this->Alias);
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->Column("ECR_CODE_TEMP")->Column("ECR_THREADID")->From("ECRITURE")
                             ->OrderBy()->Column("ECR_CODE", srAsc)),
              (QStringList{"1|0|0", "2|0|0", "3|103|8", "4|104|8"}));

    // The statement node sent itself runs with its conditions.
    const ISQLUpdate u = B::Update()->Table("ECRITURE")->ColumnSetValue("ECR_THREADID", 9);
    u->Where("ECR_CODE")->Equal(4);
    u->Executer(this->Alias);
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_THREADID")->From("ECRITURE")->OrderBy()->Column("ECR_CODE", srAsc)),
              (QStringList{"0", "0", "8", "9"}));

    B::Delete()->From("ECRITURE")->Where("ECR_CODE")->InList(QList<Variant>{1, 3, 99})->Or("ECR_LIB")
        ->Like("Ban", loStarting)->Executer(this->Alias);
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")), QStringList{"2"});

    // Without its WHERE clause the statement deletes every row.
    B::Delete()->From("ECRITURE")->Executer(this->Alias);
    EXPECT_TRUE(this->Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")).isEmpty());
}

// Dates written by the builder (bound on Jet, literals on SQLite) compare and sort as dates, and
// the empty date stays apart.
TYPED_TEST(Execution, LesDatesSeComparentEtSeTrient)
{
    this->Remplir();
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->Where("ECR_DATE")
                             ->GreaterOrEqual(B::Value(EncodeDate(2024, 1, 1)))->OrderBy()->Column("ECR_DATE", srAsc)),
              (QStringList{"2", "1"}));
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->Where("ECR_DATE")
                             ->Equal(B::Value(TDateTime(0)))),
              QStringList{"4"});
    B::Delete()->From("ECRITURE")->Where("ECR_DATE")->Less(EncodeDate(2024, 3, 1))->And("ECR_DATE")
        ->Different(TDateTime(0))->Executer(this->Alias);
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->OrderBy()->Column("ECR_CODE", srAsc)),
              (QStringList{"1", "4"}));
}

TYPED_TEST(Execution, LectureAvecJointureAgregatsCaseCoalesceEtUnion)
{
    this->Remplir();
    const ISQLOrderBy parJournal =
        B::Select()->Column("J.JNL_LIB")->Column(B::Aggregate(aggCount, "*")->As("NB"))
            ->Column(B::Coalesce(B::Aggregate(aggSum, "E.ECR_MONTANT"), 0)->As("TOTAL"))
            ->From("ECRITURE E")
            ->Join(B::Join("JOURNAL J")->Condition(B::JoinTerm()->Left("E.JNL_CODE")->Right("J.JNL_CODE")))
            ->GroupBy()->Column("J.JNL_LIB")
            ->Having()->Expression(B::Aggregate(aggSum, "E.ECR_MONTANT")->Condition(opGreater, 100))
            ->OrderBy()->Column("J.JNL_LIB", srAsc);
    EXPECT_EQ(this->Lire(parJournal), (QStringList{"Achats|2|210.5", "Ventes|1|300.25"}));

    // A left join keeps the entry without journal; its label comes from COALESCE, its level from CASE.
    const ISQLOrderBy niveaux =
        B::Select()->Column("E.ECR_CODE")->Column(B::Coalesce("J.JNL_LIB", "?")->As("LIB"))
            ->Column(B::Case()->When(B::Value("E.ECR_MONTANT > 250")->Expression())->Then(2)
                         ->When(B::Value("E.ECR_MONTANT > 100")->Expression())->Then(1)->Else(0)->As("NIVEAU"))
            ->From("ECRITURE E")
            ->LeftJoin(B::LeftJoin("JOURNAL J")->Condition(B::JoinTerm()->Left("E.JNL_CODE")->Right("J.JNL_CODE")))
            ->OrderBy()->Column("E.ECR_CODE", srAsc);
    EXPECT_EQ(this->Lire(niveaux), (QStringList{"1|Achats|0", "2|Achats|1", "3|Ventes|2", "4|?|0"}));

    const ISQLWhere journaux = B::Select()->Column("JNL_CODE")->From("JOURNAL")->Where("JNL_CODE")->Equal(B::Value("VT"));
    const ISQLWhere unis = B::Select()->Column("JNL_CODE")->From("ECRITURE")->Where("ECR_CODE")
                               ->LessOrEqual(B::Value(2))->Union(journaux, utUnionAll);
    QStringList lignes = this->Lire(unis);
    lignes.sort();
    EXPECT_EQ(lignes, (QStringList{"AC", "AC", "VT"}));
    // Sending the statements through the engine runs them too.
    EXPECT_NO_THROW(parJournal->Executer(this->Alias));
    EXPECT_NO_THROW(unis->Executer(this->Alias));
}

// Texts looking like SQL, with quotes, backslashes and line breaks, are stored and matched as
// they are: a WHERE on each finds its own row only.
TYPED_TEST(Execution, TextesEcritsEtRetrouvesTelsQuels)
{
    const QStringList textes = TextesHostiles();
    for (int i = 0; i < textes.size(); ++i)
        this->AjouterEcriture(i + 1, 7, "AC", textes[i], 100, false);
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_LIB")->From("ECRITURE")->OrderBy()->Column("ECR_CODE", srAsc)), textes);
    for (int i = 0; i < textes.size(); ++i) {
        B::Update()->Table("ECRITURE")->ColumnSetValue("ECR_THREADID", i + 10)->Where("ECR_LIB")->Equal(textes[i])
            ->Executer(this->Alias);
        EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->Where("ECR_THREADID")->Equal(B::Value(i + 10))),
                  QStringList{QString::number(i + 1)})
            << textes[i].toStdString();
        EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->Where("ECR_LIB")->Equal(B::Value(textes[i]))),
                  QStringList{QString::number(i + 1)})
            << textes[i].toStdString();
    }
}

// A column named with its table, or with blanks, gives a parameter marker the engine can bind.
TYPED_TEST(Execution, ColonneQualifieeDansUneCondition)
{
    this->Remplir();
    B::Update()->Table("ECRITURE")->ColumnSetValue("ECR_THREADID", 5)->Where("ECRITURE.ECR_CODE")->Equal(2)
        ->Executer(this->Alias);
    EXPECT_EQ(this->Lire(B::Select()->Column("ECR_CODE")->From("ECRITURE")->Where("ECR_THREADID")->Equal(B::Value(5))),
              QStringList{"2"});
}

TYPED_TEST(Execution, AliasInconnuEtEchecDuMoteur)
{
    try {
        B::Delete()->From("ECRITURE")->Executer(QStringLiteral("DB_INCONNUE"));
        FAIL() << "unknown alias accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La database DB_INCONNUE n'existe pas !"));
    }
    EXPECT_THROW(B::Delete()->From("TABLE_ABSENTE")->Where("X")->Equal(1)->Executer(this->Alias), TZUBDALException);
    EXPECT_FALSE(this->Base->Moteur()->RequeteDejaAdaptee());
    // A rendering error leaves the engine untouched.
    EXPECT_THROW(B::Insert()->Into("ECRITURE")->Columns({"ECR_CODE"})->Executer(this->Alias), ESQLBuilderException);
    EXPECT_FALSE(this->Base->Moteur()->RequeteDejaAdaptee());
    // A closed database is not found either.
    this->Base->Close();
    EXPECT_THROW(B::Delete()->From("ECRITURE")->Executer(this->Alias), Exception);
}

// The web-service engine receives the builder's text as written for it, flagged as such, and a
// backslash doubled when its remote base is MySQL.
TEST(ExecutionServiceWeb, LeTexteEstEnvoyeSansAdaptation)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    for (const bool baseMySQL : {false, true}) {
        TMoteurWebServiceEssai moteur(baseMySQL);
        moteur.SetSource(dossier.filePath(QStringLiteral("WS.DB")));
        TZUBDataBase base(QStringLiteral("DB_WS"));
        base.SetDatabaseName(QStringLiteral("DB_WS"));
        base.SetNomFichierStruct(QStringLiteral("DB_D_SYNCHRO.STRUCT"));
        base.SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/querybuilder"));
        base.SetMoteur(&moteur);
        base.Open();
        B::Delete()->From("ECRITURE")->Where("ECR_LIB")->Equal("a\\b")->Executer(QStringLiteral("db_ws"));
        const QString attendu = baseMySQL ? QStringLiteral("Delete From `ECRITURE` Where (`ECR_LIB` = 'a\\\\b')")
                                          : QStringLiteral("Delete From [ECRITURE] Where ([ECR_LIB] = 'a\\b')");
        EXPECT_EQ(moteur.EnvoisSansAdaptation, (QStringList{attendu, QStringLiteral("adaptée")}));
        EXPECT_FALSE(moteur.RequeteDejaAdaptee());
        base.Close();
        base.SetMoteur(nullptr);
    }
}

} // namespace
