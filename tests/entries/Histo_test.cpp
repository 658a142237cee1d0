// The history generator: entries of closed exercises written as they come, without checks or
// balances; analytic rows on the last line written.

#include "DossierEcritures.h"

#include "EGestion.h"
#include "U_GenEcrHisto.h"

namespace {

// Drives one history generator through its interface, once per engine in Moteurs. Two balanced
// entries go in by InitEcriture, Ligne and Valider; the later analytic, due date and note calls
// then rely on the state the last entry left in the generator, so their order matters.
template <class Contexte>
class Histo : public DossierEcritures<Contexte> {};

TYPED_TEST_SUITE(Histo, Moteurs);

TYPED_TEST(Histo, EcrituresEtAnalytique)
{
    this->Ouvrir();
    TGenererEcritureHisto g;
    IGenererEcritureHisto& h = g;
    // The same generator serves both passes, so the second also shows that InitEcriture can start
    // a new entry after Valider.
    for (int i = 0; i < 2; ++i) {
        // A locked journal, a date of a closed exercise: nothing is checked.
        ASSERT_EQ(h.InitEcriture(2019, 3, u'E', QStringLiteral("XX"), false, QStringLiteral("H%1").arg(i), QString(),
                                 tesImport, 0, 0),
                  eeOk);
        ASSERT_EQ(this->Ligne(h, 31, "606100", "10", "0"), eeOk);
        ASSERT_EQ(this->Ligne(h, 31, "512000", "0", "10"), eeOk);
        ASSERT_EQ(h.Valider(true), eeOk);
    }
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 2);
    // HLE_ORDRE restarts at 0 in each entry: of the 2 x 2 lines, two match here, while all four
    // carry the rate 1.
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_ORDRE = 0")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_TAUX = 1")), 4);
    EXPECT_EQ(h.LireEcritureHisto().ECR_CODE, h.Ecriture().ECR_CODE);
    EXPECT_EQ(h.Solde(), Currency());
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 0);

    h.AjouterAnalytique(0, QStringLiteral("S1"), QString(), QString(), QString(), Currency(), Mt("10"), false, Currency(),
                        Currency());
    // These SELECTs have no WHERE clause and count on HISTO_ANALYTIQUE holding a single row.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_CODE FROM HISTO_ANALYTIQUE")).AsInteger(), h.LireDerHleCode());
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HANA_CRE_PIV FROM HISTO_ANALYTIQUE")).AsCurrency(), Mt("10"));
    // Amounts on both sides, 1 and 1, are refused; the accepted call above had only the 10 credit.
    EXPECT_THROW(h.AjouterAnalytique(0, QStringLiteral("S1"), QString(), QString(), QString(), Mt("1"), Mt("1"), false,
                                     Currency(), Currency()),
                 EGestion);
    // History lines have no due date.
    h.AjouterEcheance(0, EncodeDate(2019, 4, 1), Mt("10"), 0, 0, 0, u'R', false);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 0);

    h.AjouterNoteEcriture(QStringLiteral("Note \"citée\""), h.Ecriture().ECR_CODE);
    // The note is read back only after ValiderNotes, with its quotes and accent intact.
    h.ValiderNotes();
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HE_NOTE FROM HISTO_ECRITURE WHERE HE_CODE = %1").arg(h.Ecriture().ECR_CODE))
                  .AsString(),
              QStringLiteral("Note \"citée\""));
}

} // namespace
