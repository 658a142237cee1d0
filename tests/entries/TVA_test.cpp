// VAT helpers on a dossier: the VAT code row valid at a date, and the settings of VAT on receipts
// that decide the VAT kind of an account the generator creates.

#include "DossierEcritures.h"

#include "EGestion.h"
#include "U_TVA.h"

namespace {

template <class Contexte>
class TVA : public DossierEcritures<Contexte> {};

TYPED_TEST_SUITE(TVA, Moteurs);

// An undated row and a row valid until 31/03: after that day the undated row answers, up to it
// the dated row, which comes after in date order.
TYPED_TEST(TVA, LigneValideALaDate)
{
    this->Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_TAUX, TVA_DATE_VALIDITE, TVA_CPT_DEDUCTIBLE, "
                             "TVA_CPT_COLLECTEE) VALUES ('T20', 20, 0, '445660', '445710')"));
    this->Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_TAUX, TVA_DATE_VALIDITE, TVA_CPT_DEDUCTIBLE, "
                             "TVA_CPT_COLLECTEE) VALUES ('T20', 19.6, DATESERIAL(2024, 3, 31), '445661', '445711')"));
    this->Ouvrir();
    QString deductible, collectee;
    Currency taux;
    EXPECT_TRUE(InfosTVAParCode(QStringLiteral("T20"), EncodeDate(2024, 6, 1), deductible, collectee, taux));
    EXPECT_EQ(deductible, QStringLiteral("445660"));
    EXPECT_EQ(taux, Mt("20"));
    EXPECT_TRUE(InfosTVAParCode(QStringLiteral("T20"), EncodeDate(2024, 3, 15), deductible, collectee, taux));
    EXPECT_EQ(collectee, QStringLiteral("445711"));
    EXPECT_EQ(taux, Mt("19.6"));
    EXPECT_TRUE(InfosTVAParCode(QStringLiteral("T55"), EncodeDate(2024, 6, 1), deductible, collectee, taux));
    EXPECT_EQ(deductible, QString());
    EXPECT_THROW(InfosTVAParCode(QStringLiteral("T20"), TDateTime(), deductible, collectee, taux), EGestion);
}

// Accounts created by the generator: a sales root of VAT on receipts is "E"; a customer account
// is "E" only while the dossier keeps VAT on receipts for its customers; both are letterable.
TYPED_TEST(TVA, ComptesCreesSelonLEncaissement)
{
    this->Ouvrir(QStringLiteral("PAR_SAISIE_ENC_CLIENT"), QStringLiteral("TRUE"));
    EXPECT_TRUE(SaisieEncaissementClient());
    EXPECT_FALSE(SaisieEncaissementFournisseur());
    EXPECT_FALSE(ExisteCompteTVAEncaissementVente());
    TStringList messages;
    auto g = this->NouveauGenerateur();
    g->SetCreerCompte(true);
    g->SetGenCompteAuto(true);
    g->SetListMsgGen(&messages);
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "C0002", "12", "0", QStringLiteral("Client nouveau")), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "706100", "0", "10"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "F0002", "0", "2"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    auto valeur = [this](const char* Compte, const char* Colonne) {
        return this->Valeur(QStringLiteral("SELECT %1 FROM COMPTE WHERE CPT_CODE = '%2'")
                                .arg(QString::fromLatin1(Colonne), QString::fromLatin1(Compte)))
            .AsString();
    };
    EXPECT_EQ(valeur("C0002", "CPT_TYPE_TVA"), QStringLiteral("E"));
    EXPECT_EQ(valeur("C0002", "CPT_LIB"), QStringLiteral("Client nouveau"));
    EXPECT_EQ(valeur("C0002", "CPT_LETTRABLE"), QStringLiteral("O"));
    EXPECT_EQ(valeur("706100", "CPT_TYPE_TVA"), QStringLiteral("E"));
    EXPECT_EQ(valeur("706100", "CPT_LETTRABLE"), QStringLiteral("N"));
    EXPECT_EQ(valeur("F0002", "CPT_TYPE_TVA"), QStringLiteral("D"));
    EXPECT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("Compte Créé: [C0002] Client nouveau"));
    this->VerifierCoherence();
}

} // namespace
