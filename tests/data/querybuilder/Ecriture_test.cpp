// INSERT, UPDATE, DELETE and WHERE: the texts sent to each engine, their parameters, the tables
// met, and the errors of a chain.
#include "Moteurs.h"

#include <functional>

namespace {

using B = ZUBQueryBuilder;

struct TCasTexte {
    const char* Nom;
    std::function<ISQL()> Chaine;
    const char* Jet;
    const char* SQLite;
    const char* MySQL;
};

void VerifierTextes(const TCasTexte* Debut, const TCasTexte* Fin)
{
    TMoteursEssai m;
    for (const TCasTexte* c = Debut; c != Fin; ++c) {
        EXPECT_EQ(c->Chaine()->PrepareQuery(m.Jet).Requete, QString::fromUtf8(c->Jet)) << c->Nom;
        EXPECT_EQ(c->Chaine()->PrepareQuery(m.SQLite).Requete, QString::fromUtf8(c->SQLite)) << c->Nom;
        EXPECT_EQ(c->Chaine()->PrepareQuery(m.MySQL).Requete, QString::fromUtf8(c->MySQL)) << c->Nom;
    }
}

TEST(Ecriture, TextesParMoteur)
{
    const TCasTexte cas[] = {
        {"suppression",
         [] { return B::Delete()->From("ECHEANCE")->Where("LE_CODE")->Equal(12); },
         "Delete From [ECHEANCE] Where ([LE_CODE] = :LE_CODE)",
         "Delete From [ECHEANCE] Where ([LE_CODE] = 12)",
         "Delete From `ECHEANCE` Where (`LE_CODE` = 12)"},
        {"suppression par clé composée",
         [] {
             return B::Delete()->From("SECTION_ANA_REV")->Where("SECR_N1")->Equal("A")->And("SECR_N2")->Equal(2)
                 ->And("SECR_N3")->Equal(3);
         },
         "Delete From [SECTION_ANA_REV] Where ([SECR_N1] = :SECR_N1) And ([SECR_N2] = :SECR_N2) And ([SECR_N3] = :SECR_N3)",
         "Delete From [SECTION_ANA_REV] Where ([SECR_N1] = 'A') And ([SECR_N2] = 2) And ([SECR_N3] = 3)",
         "Delete From `SECTION_ANA_REV` Where (`SECR_N1` = 'A') And (`SECR_N2` = 2) And (`SECR_N3` = 3)"},
        {"mise à jour",
         [] {
             return B::Update()->Table("ECRITURE")->ColumnSetValue("ECR_CODE_TEMP", 0)->ColumnSetValue("ECR_THREADID", 0)
                 ->Where("ECR_THREADID")->Equal(7);
         },
         "Update [ECRITURE] Set [ECR_CODE_TEMP] = :ECR_CODE_TEMP, [ECR_THREADID] = :ECR_THREADID "
         "Where ([ECR_THREADID] = :ECR_THREADID_0)",
         "Update [ECRITURE] Set [ECR_CODE_TEMP] = 0, [ECR_THREADID] = 0 Where ([ECR_THREADID] = 7)",
         "Update `ECRITURE` Set `ECR_CODE_TEMP` = 0, `ECR_THREADID` = 0 Where (`ECR_THREADID` = 7)"},
        {"insertion",
         [] { return B::Insert()->Into("ECHEANCE")->ColumnValue("LE_CODE", 5)->ColumnValue("ECH_LIB", "x"); },
         "Insert Into [ECHEANCE] ([LE_CODE],  [ECH_LIB]) Values (:LE_CODE,  :ECH_LIB)",
         "Insert Into [ECHEANCE] ([LE_CODE],  [ECH_LIB]) Values (5,  'x')",
         "Insert Into `ECHEANCE` (`LE_CODE`,  `ECH_LIB`) Values (5,  'x')"},
        {"insertion par listes",
         [] { return B::Insert()->Into(B::Table("T"))->Columns({"A", "B"})->Values(QList<Variant>{1, "b"}); },
         "Insert Into [T] ([A],  [B]) Values (:A,  :B)",
         "Insert Into [T] ([A],  [B]) Values (1,  'b')",
         "Insert Into `T` (`A`,  `B`) Values (1,  'b')"},
        {"les noms qui ne sont pas des noms simples restent tels quels",
         [] { return B::Update()->Table("T")->ColumnSetValue("A", B::Value("B + 1")->Expression())->Where("T.X + 0")->IsNull(); },
         "Update [T] Set [A] = B + 1 Where (T.X + 0 Is Null )",
         "Update [T] Set [A] = B + 1 Where (T.X + 0 Is Null )",
         "Update `T` Set `A` = B + 1 Where (T.X + 0 Is Null )"},
        {"une suppression exécutée sans passer par sa clause garde ses conditions",
         [] {
             const ISQLDelete d = B::Delete()->From("T");
             d->Where("A")->Equal(1)->Or("B")->IsNull();
             return d;
         },
         "Delete From [T] Where ([A] = :A) Or ([B] Is Null )",
         "Delete From [T] Where ([A] = 1) Or ([B] Is Null )",
         "Delete From `T` Where (`A` = 1) Or (`B` Is Null )"},
        {"une mise à jour exécutée sans passer par sa clause garde ses conditions",
         [] {
             const ISQLUpdate u = B::Update()->Table("T")->ColumnSetValue("A", 1);
             u->Where("A")->Equal(2);
             return u;
         },
         "Update [T] Set [A] = :A Where ([A] = :A_0)",
         "Update [T] Set [A] = 1 Where ([A] = 2)",
         "Update `T` Set `A` = 1 Where (`A` = 2)"},
        {"une instruction sans condition s'écrit seule",
         [] { return B::Delete()->From("T"); },
         "Delete From [T]", "Delete From [T]", "Delete From `T`"},
        {"sans table le texte est vide",
         [] { return B::Update()->ColumnSetValue("A", 1)->Where("A")->Equal(2); },
         " Where ([A] = :A)", " Where ([A] = 2)", " Where (`A` = 2)"},
    };
    VerifierTextes(std::begin(cas), std::end(cas));
}

TEST(Ecriture, ConditionsDuWhere)
{
    const TCasTexte cas[] = {
        {"dans l'ordre des appels, chacune avec son connecteur",
         [] { return B::Where("A")->Equal(1)->Or("B")->InList(QList<Variant>{2, 3}); },
         " Where ([A] = :A) Or ([B] In (:B, :B_0))",
         " Where ([A] = 1) Or ([B] In (2, 3))",
         " Where (`A` = 1) Or (`B` In (2, 3))"},
        {"un intervalle puis un groupe en ET et une liste en OU",
         [] {
             return B::Where("D")->Between(1, 2)->And(B::Where("E")->Equal(3))->Or("F")->NotInList(QList<Variant>{4})
                 ->And("G")->Equal(5);
         },
         " Where ([D] Between :D And :D_0) And (([E] = :E)) Or ([F] Not In (:F)) And ([G] = :G)",
         " Where ([D] Between 1 And 2) And (([E] = 3)) Or ([F] Not In (4)) And ([G] = 5)",
         " Where (`D` Between 1 And 2) And ((`E` = 3)) Or (`F` Not In (4)) And (`G` = 5)"},
        {"groupe en OU",
         [] { return B::Where("A")->Equal(1)->Or(B::Where("B")->Equal(2)->And("C")->Equal(3)); },
         " Where ([A] = :A) Or (([B] = :B) And ([C] = :C))",
         " Where ([A] = 1) Or (([B] = 2) And ([C] = 3))",
         " Where (`A` = 1) Or ((`B` = 2) And (`C` = 3))"},
        {"un texte contenant where reste entier dans un groupe",
         [] { return B::Where("A")->Equal(1)->And(B::Where("B")->Equal(B::Value("x where y"))); },
         " Where ([A] = :A) And (([B] = 'x where y'))",
         " Where ([A] = 1) And (([B] = 'x where y'))",
         " Where (`A` = 1) And ((`B` = 'x where y'))"},
        {"motifs en groupe joint par le connecteur appelé",
         [] {
             return B::Where("X")->Equal(0)->Or("A")->Like(QStringList{"a", "b"}, loStarting)->And("Y")
                 ->NotLike(QStringList{"c"}, loEnding);
         },
         " Where ([X] = :X) Or (([A] Like :A) Or ([A] Like :A_0)) And (([Y] Not Like :Y))",
         " Where ([X] = 0) Or (([A] Like 'a%') Or ([A] Like 'b%')) And (([Y] Not Like '%c'))",
         " Where (`X` = 0) Or ((`A` Like 'a%') Or (`A` Like 'b%')) And ((`Y` Not Like '%c'))"},
        {"tests de nullité et intervalle",
         [] { return B::Where("A")->IsNull()->And("B")->IsNotNull()->Or("C")->Between(1, 5); },
         " Where ([A] Is Null ) And ([B] Is Not Null ) Or ([C] Between :C And :C_0)",
         " Where ([A] Is Null ) And ([B] Is Not Null ) Or ([C] Between 1 And 5)",
         " Where (`A` Is Null ) And (`B` Is Not Null ) Or (`C` Between 1 And 5)"},
        {"comparaisons et négations",
         [] {
             return B::Where("A")->Different(1)->And("B")->Greater(2)->And("C")->GreaterOrEqual(3)->And("D")->Less(4)
                 ->And("E")->LessOrEqual(5)->And("F")->NotLike("f", loEnding)->And("G")->NotInList(QList<Variant>{7})
                 ->And("H")->Expression(opGreater, B::Value(8));
         },
         " Where ([A] <> :A) And ([B] > :B) And ([C] >= :C) And ([D] < :D) And ([E] <= :E)"
         " And ([F] Not Like :F) And ([G] Not In (:G)) And ([H] > 8)",
         " Where ([A] <> 1) And ([B] > 2) And ([C] >= 3) And ([D] < 4) And ([E] <= 5)"
         " And ([F] Not Like '%f') And ([G] Not In (7)) And ([H] > 8)",
         " Where (`A` <> 1) And (`B` > 2) And (`C` >= 3) And (`D` < 4) And (`E` <= 5)"
         " And (`F` Not Like '%f') And (`G` Not In (7)) And (`H` > 8)"},
        {"comparaison sans casse",
         [] { return B::Where("A")->Equal(B::Value("x")->Insensetive())->And("B")->InList(QList<ISQLValue>{B::Value("y")->Insensetive()}); },
         " Where (Lower([A])  = LCASE('x')) And (Lower([B]) In (LCASE('y')))",
         " Where (Lower([A])  = LCASE('x')) And (Lower([B]) In (LCASE('y')))",
         " Where (Lower(`A`)  = LOWER('x')) And (Lower(`B`) In (LOWER('y')))"},
    };
    VerifierTextes(std::begin(cas), std::end(cas));
}

TEST(Ecriture, ParametresEtTablesSurJet)
{
    TMoteursEssai m;
    QList<Variant> cles;
    for (int i = 0; i < 100; ++i)
        cles << Variant(1000 + i);
    const TZUBQueryInfos infos = B::Delete()->From("ECRITURE")->Where("ECR_CODE")->InList(cles)->PrepareQuery(m.Jet);
    ASSERT_EQ(infos.Parametres.size(), 100);
    EXPECT_TRUE(infos.Requete.startsWith(QStringLiteral("Delete From [ECRITURE] Where ([ECR_CODE] In (:ECR_CODE, :ECR_CODE_0, :ECR_CODE_1, ")));
    EXPECT_TRUE(infos.Requete.endsWith(QStringLiteral(", :ECR_CODE_98))")));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(infos.Parametres[i].Parametre, i == 0 ? QStringLiteral("ECR_CODE") : QStringLiteral("ECR_CODE_%1").arg(i - 1));
        EXPECT_EQ(infos.Parametres[i].Valeur.AsInteger(), 1000 + i);
    }
    EXPECT_EQ(infos.Tables, QStringList{QStringLiteral("ECRITURE")});
    EXPECT_TRUE(B::Delete()->From("T")->Where("A")->Equal(1)->PrepareQuery(m.MySQL).Parametres.isEmpty());
}

TEST(Ecriture, RendreDeuxFoisDonneLeMemeTexte)
{
    TMoteursEssai m;
    const ISQLWhere w = B::Update()->Table("T")->ColumnSetValue("A", 1)->Where("A")->Equal(2);
    const TZUBQueryInfos premier = w->PrepareQuery(m.Jet);
    const TZUBQueryInfos second = w->PrepareQuery(m.Jet);
    EXPECT_EQ(premier.Requete, second.Requete);
    ASSERT_EQ(second.Parametres.size(), 2);
    EXPECT_EQ(second.Parametres[1].Parametre, QStringLiteral("A_0"));
}

TEST(Ecriture, LeTexteEnvoye)
{
    TMoteursEssai m;
    // The line breaks between the parts go; a literal keeps its own, as a bound value does.
    const ISQLInsert i = B::Insert()->Into("T")->ColumnValue("A", "l1\r\nl2")->ColumnValue("B", B::Value("m\\n"));
    EXPECT_EQ(i->PrepareQuery(m.SQLite).Requete, QStringLiteral("Insert Into [T] ([A],  [B]) Values ('l1\r\nl2',  'm\\n')"));
    EXPECT_EQ(i->PrepareQuery(m.MySQL).Requete, QStringLiteral("Insert Into `T` (`A`,  `B`) Values ('l1\r\nl2',  'm\\\\n')"));
    const TZUBQueryInfos jet = i->PrepareQuery(m.Jet);
    EXPECT_EQ(jet.Requete, QStringLiteral("Insert Into [T] ([A],  [B]) Values (:A,  'm\\n')"));
    EXPECT_EQ(jet.Parametres[0].Valeur.AsString(), QStringLiteral("l1\r\nl2"));
    // A backslash before a quote of a literal is the value's: it is kept (doubled on MySQL).
    const ISQLValue v = B::Value("a\\'b");
    EXPECT_EQ(B::Where("X")->Equal(v)->PrepareQuery(m.SQLite).Requete, QStringLiteral(" Where ([X] = 'a\\''b')"));
    EXPECT_EQ(B::Where("X")->Equal(v)->PrepareQuery(m.MySQL).Requete, QStringLiteral(" Where (`X` = 'a\\\\''b')"));
    EXPECT_EQ(B::Where("X")->Equal(B::Value("\\"))->PrepareQuery(m.MySQL).Requete, QStringLiteral(" Where (`X` = '\\\\')"));
}

template <class E> void AttendreErreur(const std::function<void()>& Appel, const char* Message)
{
    try {
        Appel();
        ADD_FAILURE() << "no error for " << Message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(Message));
    }
}

TEST(Ecriture, Erreurs)
{
    TMoteursEssai m;
    const ISQLWhere w = B::Where("A")->Equal(1);
    AttendreErreur<ESQLBuilderException>([&] { w->Equal(2); }, "Column can not be empty!");
    AttendreErreur<ESQLBuilderException>([&] { w->IsNull(); }, "Column can not be empty!");
    AttendreErreur<ESQLBuilderException>([&] { w->InList(QList<Variant>{1}); }, "Column can not be empty!");
    AttendreErreur<ESQLBuilderException>([&] { w->Between(1, 2); }, "Column can not be empty!");
    AttendreErreur<ESQLBuilderException>([&] { w->Like("a", loStarting); }, "Column can not be empty!");
    EXPECT_EQ(w->PrepareQuery(m.SQLite).Requete, QStringLiteral(" Where ([A] = 1)"));
    EXPECT_THROW(B::Where("A")->Like(QStringList{}, loStarting), ERangeError);
    AttendreErreur<ESQLBuilderException>([&] { w->And(w); }, "A clause can not contain itself!");

    AttendreErreur<Exception>([] { B::Insert()->ColumnValue("", 1); }, "The column can not be empty!");
    AttendreErreur<Exception>([] { B::Update()->ColumnSetValue("", 1); }, "The column can not be empty!");
    const ISQLInsert i = B::Insert()->Into("T");
    AttendreErreur<Exception>([&] { i->Columns({"A", "", "C"}); }, "The column can not be empty!");
    AttendreErreur<ESQLBuilderException>([&] { i->PrepareQuery(m.SQLite); }, "Columns count and Values count must be equal!");
    i->Values(QList<Variant>{1});
    EXPECT_EQ(i->PrepareQuery(m.SQLite).Requete, QStringLiteral("Insert Into [T] ([A]) Values (1)"));
    // A value beyond the columns: the list-index error, and the values are not replaced.
    EXPECT_THROW(i->Values(QList<Variant>{1, 2}), EListError);
    EXPECT_EQ(i->PrepareQuery(m.SQLite).Requete, QStringLiteral("Insert Into [T] ([A]) Values (1)"));
}

} // namespace
