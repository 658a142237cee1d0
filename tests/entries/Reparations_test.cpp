// What the engine does better than to leave a fault: a line whose balance cannot move is not left
// written; a balance movement the thread could not apply is applied later, not lost; empty
// settlement modes and currencies take their defaults; texts with quotes and backslashes reach
// the dossier as written.

#include "DossierEcritures.h"

#include "EGestion.h"
#include "U_GenEcrHisto.h"
#include "U_ThreadBalanceCpt.h"
#include "U_ZUBValSQL.h"

namespace {

template <class Contexte>
class Reparations : public DossierEcritures<Contexte> {};

TYPED_TEST_SUITE(Reparations, Moteurs);

// Without checks, a line on an account unknown to the chart is posted, its balance then refuses
// the account: the row is taken back before the error reaches the caller.
TYPED_TEST(Reparations, LigneSansBalanceRetiree)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    g->SetControles(false);
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "10", "0"), eeOk);
    EXPECT_THROW(this->Ligne(*g, 1, "999999", "0", "10"), EGestion);
    EXPECT_EQ(g->NbLignes(), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '999999'")), 0);
}

// The balance table is closed while the thread applies the first line's movement: the thread
// keeps it; the next line hands it back, and it is applied before the new one.
TYPED_TEST(Reparations, MouvementDuThreadRepris)
{
    this->Ouvrir();
    TZUBTable& balance = DataModuleBDDCompta().TableBALANCEBrute();
    auto g = this->NouveauGenerateur();
    g->SetBalanceThreadSecondaire(true);
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    balance.Close();
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "10", "0"), eeOk);
    g->ThreadBalanceCpt()->AttendreSuspension();
    EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_DEB_N")), Currency());
    balance.Open();
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "0", "10"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    g.reset();
    EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_DEB_N")), Mt("10"));
    this->VerifierCoherence();
}

// A settlement mode given empty is written "R"; an entry stored without currency loads in the
// exercise's currency.
TYPED_TEST(Reparations, ValeursParDefaut)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(g->AjouterLigne(1, QString(), QString(), QStringLiteral("L"), Mt("10"), Currency(), QStringLiteral("C0001"),
                              QString(), 1.0, TDateTime(), QChar(), Currency(), QString(), QString(), QString(), false,
                              Currency(), QString(), QString()),
              eeOk);
    g->AjouterEcheance(0, EncodeDate(2024, 4, 30), Mt("10"), 0, 0, 0, QChar(), false);
    ASSERT_EQ(this->Ligne(*g, 1, "706000", "0", "10"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_REGL = 'R'")), 2);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECH_REGL FROM ECHEANCE")).AsString(), QStringLiteral("R"));
    this->Sql(QStringLiteral("UPDATE ECRITURE SET ECR_MON = ''"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableECRITURE()});
    g = this->NouveauGenerateur();
    g->ChargerEcriture(this->Valeur(QStringLiteral("SELECT ECR_CODE FROM ECRITURE")).AsInteger(), false);
    EXPECT_EQ(g->Ecriture().ECR_MON, QChar(u'E'));
}

// A reference, a note and a document link holding quotes, a backslash and a wildcard are stored as
// written; abandoning the entry clears the references that point to it and only those.
TYPED_TEST(Reparations, TextesDelicats)
{
    this->Ouvrir();
    const QString reference = QStringLiteral("R\"1'\\*");
    const QString note = QStringLiteral("Note \"A\" l'été \\ fin %");
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES ('OD', 2024, 3, %1)")
                  .arg(ZUBValSQLJet::Texte(QStringLiteral(">") + reference)));
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES ('OD', 2024, 3, '>R')"));
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, reference, QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "706000", "0", "10"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    g->AjouterNoteLigneEcriture(note, g->LLignes(0).LE_CODE);
    g->AjouterGEDEcriture(note, g->Ecriture().ECR_CODE, false);
    g->ValiderNotes();
    g->ValiderLiensGED();
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_NOTE FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(g->LLignes(0).LE_CODE))
                  .AsString(),
              note);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_GED FROM ECRITURE WHERE ECR_CODE = %1").arg(g->Ecriture().ECR_CODE))
                  .AsString(),
              note);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_REF FROM ECRITURE WHERE ECR_CODE = %1").arg(g->Ecriture().ECR_CODE))
                  .AsString(),
              reference);
    g->Annuler();
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_REF = ''")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_REF = '>R'")), 1);
    this->VerifierCoherence();
}

// An analytic row of history given line 0 goes to the line this generator wrote last, whatever
// line of the table has the highest key.
TYPED_TEST(Reparations, AnalytiqueHistoriqueSurLaDerniereLigneEcrite)
{
    this->Ouvrir();
    TGenererEcritureHisto h;
    ASSERT_EQ(h.InitEcriture(2019, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(h, 1, "606100", "10", "0"), eeOk);
    this->Sql(QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE, HE_CODE, CPT_CODE, HLE_JOUR) VALUES (%1, %2, "
                             "'512000', 1)")
                  .arg(QString::number(h.LireDerHleCode() + 100), QString::number(h.Ecriture().ECR_CODE)));
    h.AjouterAnalytique(0, QStringLiteral("S1"), QString(), QString(), QString(), Mt("10"), Currency(), false, Currency(),
                        Currency());
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_CODE FROM HISTO_ANALYTIQUE")).AsInteger(), h.LireDerHleCode());
}

} // namespace
