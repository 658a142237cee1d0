// Lettering on a dossier: groups lettered and unlettered, partial groups completed, the next free
// code of an account, statements cut into groups of 50 lines.

#include "DossierEcritures.h"

#include "U_Lettrage.h"

namespace {

template <class Contexte>
class Lettrage : public DossierEcritures<Contexte> {
protected:
    // A two-line entry on 411000 of the given day: its 411000 line's code.
    int Facture(int Mois, const char* Debit, const char* Credit)
    {
        auto g = this->NouveauGenerateur();
        EXPECT_EQ(g->InitEcriture(2024, static_cast<quint8>(Mois), u'E', QStringLiteral("OD"), false, QString(),
                                  QString(), tesDefaut, 0, 0),
                  eeOk);
        EXPECT_EQ(this->Ligne(*g, 10, "411000", Debit, Credit), eeOk);
        EXPECT_EQ(this->Ligne(*g, 10, "706000", Credit, Debit), eeOk);
        EXPECT_EQ(g->Valider(true), eeOk);
        return g->LLignes(0).LE_CODE;
    }
    QString Lettre(int LeCode)
    {
        return VarToStr(this->Valeur(QStringLiteral("SELECT LE_LET FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(LeCode)));
    }
    bool Partiel(int LeCode)
    {
        return this->Valeur(QStringLiteral("SELECT LE_LET_PARTIEL FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(LeCode))
            .AsBoolean();
    }
};

TYPED_TEST_SUITE(Lettrage, Moteurs);

TYPED_TEST(Lettrage, GroupeLettreEtDelettre)
{
    this->Ouvrir();
    const int facture = this->Facture(3, "100", "0");
    const int reglement = this->Facture(4, "0", "100");
    auto g = this->NouveauGenerateur();
    EXPECT_EQ(g->AjouterLettrage(QStringLiteral("411000"), {{facture, TDateTime()}, {reglement, TDateTime()}}, QString(),
                                 false),
              QStringLiteral("A"));
    EXPECT_EQ(this->Lettre(facture), QStringLiteral("A"));
    EXPECT_EQ(this->Lettre(reglement), QStringLiteral("A"));
    EXPECT_FALSE(this->Partiel(facture));
    TLettrage lettrage(QStringLiteral("411000"), Currency(), -1, TDateTime());
    lettrage.DelettrerGroupe(QStringLiteral("A"), true);
    EXPECT_EQ(this->Lettre(facture), QString());
    EXPECT_EQ(this->Lettre(reglement), QString());
}

// A partial group becomes total with the line that balances it; a group of one line is never
// completed; removing a line of a partial group of two leaves the other without code.
TYPED_TEST(Lettrage, LettragePartiel)
{
    this->Ouvrir(QStringLiteral("PAR_LET_PARTIEL"), QStringLiteral("'O'"));
    const int facture = this->Facture(3, "100", "0");
    const int acompte = this->Facture(4, "0", "40");
    const int solde = this->Facture(5, "0", "60");
    auto g = this->NouveauGenerateur();
    const QString code =
        g->AjouterLettrage(QStringLiteral("411000"), {{facture, TDateTime()}, {acompte, TDateTime()}}, QString(), true);
    EXPECT_TRUE(this->Partiel(facture));
    EXPECT_EQ(g->AjouterLettrage(QStringLiteral("411000"), {{solde, TDateTime()}}, code, true), code);
    EXPECT_FALSE(this->Partiel(facture));
    EXPECT_EQ(this->Lettre(solde), code);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_DATE_LET FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(facture))
                  .AsDateTime(),
              EncodeDate(2024, 5, 10));

    const int autreFacture = this->Facture(6, "50", "0");
    const int autreAcompte = this->Facture(6, "0", "20");
    g->AjouterLettrage(QStringLiteral("411000"), {{autreFacture, TDateTime()}, {autreAcompte, TDateTime()}}, QString(),
                       true);
    TLettrage lettrage(QStringLiteral("411000"), Currency(), -1, TDateTime());
    lettrage.DelettrerLignePartiel(autreAcompte);
    EXPECT_EQ(this->Lettre(autreAcompte), QString());
    EXPECT_EQ(this->Lettre(autreFacture), QString());
}

// After "ZZZZ" comes "A", but "A" and "B" are held by groups of the account: the code given is "C",
// so that two unrelated groups never merge.
TYPED_TEST(Lettrage, LeCodeSuivantEstLibre)
{
    this->Ouvrir();
    const int a = this->Facture(3, "10", "0");
    const int b = this->Facture(3, "20", "0");
    this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = 'A' WHERE LE_CODE = %1").arg(a));
    this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = 'B' WHERE LE_CODE = %1").arg(b));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_DER_LET = 'ZZZZ' WHERE CPT_CODE = '411000'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE()});
    TLettrage lettrage(QStringLiteral("411000"), Currency(), -1, TDateTime());
    EXPECT_EQ(lettrage.IncDernierLettrage(), QStringLiteral("C"));
    EXPECT_EQ(lettrage.DernierLettrage(), QStringLiteral("C"));
}

// 120 lines lettered together: every one receives the code, across the groups of 50 terms.
TYPED_TEST(Lettrage, CentVingtLignes)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(this->Ligne(*g, 1, "411000", "1", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 1, "411000", "0", "1"), eeOk);
    }
    ASSERT_EQ(g->Valider(true), eeOk);
    TDictionaryLeCodeDate lignes;
    for (int i = 0; i < g->NbLignes(); ++i)
        lignes.insert(g->LLignes(i).LE_CODE, TDateTime());
    g->AjouterLettrage(QStringLiteral("411000"), lignes, QString(), false);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET = 'A'")), 120);
}

// A difference booked as a counterpart: a credit of 12,50 on the account, a debit on the gap
// account, the counterpart line lettered with the group.
TYPED_TEST(Lettrage, ContrepartieDeLEcart)
{
    this->Compte(QStringLiteral("658000"));
    this->Ouvrir(QStringLiteral("PAR_CONTR_JNL, PAR_CPT_ECART_DEB, PAR_CPT_ECART_CRE"),
                 QStringLiteral("'OD', '658000', '758000'"));
    const int facture = this->Facture(3, "112.50", "0");
    const int reglement = this->Facture(4, "0", "100");
    TLettrage lettrage(QStringLiteral("411000"), Currency(), -1, TDateTime());
    lettrage.LettrerLignes({{facture, TDateTime()}, {reglement, TDateTime()}}, Mt("12.50"));
    EXPECT_EQ(this->Solde(QStringLiteral("658000"), QStringLiteral("BAL_DEB_N")), Mt("12.50"));
    EXPECT_EQ(this->Lettre(lettrage.CodeContrepartie()), this->Lettre(facture));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '411000' AND LE_LET = 'A'")), 3);
    this->VerifierCoherence();
}

} // namespace

namespace {

// A group touching a line dated after the exercise is flagged N+1 on all its lines; removed
// through several accounts at once, every account's lines lose the code.
TYPED_TEST(Lettrage, GroupeSurNp1EtSuppressionParComptes)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 20, "411000", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 20, "C0001", "0", "100"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    const int facture = g->LLignes(0).LE_CODE;
    const int client = g->LLignes(1).LE_CODE;
    auto r = this->NouveauGenerateur();
    ASSERT_EQ(r->InitEcriture(2025, 1, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*r, 5, "411000", "0", "100"), eeOk);
    ASSERT_EQ(this->Ligne(*r, 5, "C0001", "100", "0"), eeOk);
    ASSERT_EQ(r->Valider(true), eeOk);
    g->AjouterLettrage(QStringLiteral("411000"), {{facture, TDateTime()}, {r->LLignes(0).LE_CODE, TDateTime()}}, QString(),
                       false);
    g->AjouterLettrage(QStringLiteral("C0001"), {{client, TDateTime()}, {r->LLignes(1).LE_CODE, TDateTime()}}, QString(),
                       false);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LETP1 = TRUE")), 4);

    const QStringList comptes{QStringLiteral("411000"), QStringLiteral("C0001")};
    TLettrage lettrage(&comptes, TFourchettes(), Currency(), -1, TDateTime());
    lettrage.DelettrerGroupe(QStringLiteral("A;B"), true);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LETP1 = TRUE")), 0);
}

} // namespace
