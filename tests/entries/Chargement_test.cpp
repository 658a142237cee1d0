// A stored entry loaded again and changed: its lists, its header moved across the review date,
// its lettered lines changed, the accounts marked analytic; its changes held until Valider, which
// alone writes them, so that what other writers do meanwhile never goes with them.

#include "DossierEcritures.h"

#include "EGestion.h"
#include "U_GenEcrListes.h"
#include "U_Lettrage.h"
#include "U_ZUBBdd.h"

#include <functional>
#include <type_traits>

namespace {

template <class Contexte>
class Chargement : public DossierEcritures<Contexte> {
protected:
    // A customer invoice of January 31st: C0001 with a due date and two analytic rows.
    int Facture()
    {
        auto g = this->NouveauGenerateur();
        EXPECT_EQ(g->InitEcriture(2024, 1, u'E', QStringLiteral("OD"), false, QStringLiteral("F1"), QString(), tesDefaut,
                                  0, 0),
                  eeOk);
        EXPECT_EQ(this->Ligne(*g, 31, "C0001", "100", "0"), eeOk);
        g->AjouterEcheance(0, EncodeDate(2024, 2, 29), Mt("100"), 0, 0, 0, u'C', false);
        EXPECT_EQ(this->Ligne(*g, 31, "706000", "0", "100"), eeOk);
        g->_AjouterAnalytique(1, QStringLiteral("S1"), QString(), QString(), Mt("-60"), Currency(), Currency());
        g->_AjouterAnalytique(1, QStringLiteral("S2"), QString(), QString(), Mt("-40"), Currency(), Currency());
        EXPECT_EQ(g->Valider(true), eeOk);
        return g->Ecriture().ECR_CODE;
    }
};

TYPED_TEST_SUITE(Chargement, Moteurs);

// A partial load completed gives the lists of a full load.
TYPED_TEST(Chargement, ChargementPartielComplete)
{
    this->Ouvrir(QStringLiteral("PAR_NIV_ANA, PAR_ECH"), QStringLiteral("1, 'O'"));
    const int ecriture = this->Facture();
    auto complet = this->NouveauGenerateur();
    complet->ChargerEcriture(ecriture, false);
    auto partiel = this->NouveauGenerateur();
    partiel->ChargerEcriturePartiel(ecriture, false);
    EXPECT_TRUE(partiel->ChargementPartiel());
    EXPECT_FALSE(partiel->LLignes(0).ListeEcheances);
    partiel->CplmtChgmtEcr();
    EXPECT_FALSE(partiel->ChargementPartiel());
    for (int i = 0; i < 2; ++i) {
        const TLigneEcriture a = complet->LLignes(i), b = partiel->LLignes(i);
        EXPECT_EQ(bool(a.ListeEcheances), bool(b.ListeEcheances));
        EXPECT_EQ(a.ListeAnalytique->Count(), b.ListeAnalytique->Count());
    }
    ASSERT_TRUE(complet->LLignes(0).ListeEcheances);
    EXPECT_EQ(complet->LLignes(0).ListeEcheances->LEcheances(0).ECH_REGL, QChar(u'C'));
    EXPECT_EQ(complet->LLignes(1).ListeAnalytique->Count(), 2);
    EXPECT_EQ(complet->LLignes(1).ListeAnalytique->LAnalytique(1).ANA_CRE, Mt("40"));
    EXPECT_FALSE(complet->LLignes(1).ListeEcheances);
}

// Moved from January to February across a review date of January 31st, the lines of day 31 are
// stored on day 29 and the balances leave the revision columns of N; the same move inside one
// side of the review date leaves the stored days alone.
TYPED_TEST(Chargement, EnteteDeplaceeAuDelaDeLaRevision)
{
    this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_ED_DEF, PAR_SAISIE_SUPERV) VALUES "
                             "(DATESERIAL(2024, 1, 31), 0, FALSE)"));
    this->OuvrirDossier();
    const int ecriture = this->Facture();
    EXPECT_EQ(this->Solde(QStringLiteral("706000"), QStringLiteral("BAL_CRE_N_REV")), Mt("100"));
    auto g = this->NouveauGenerateur();
    g->ChargerEcriture(ecriture, false);
    ASSERT_EQ(g->ModifierEcriture(2024, 2, QStringLiteral("OD"), false, QStringLiteral("F1"), 0), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_MOIS = 1")), 1);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_JOUR = 29")), 2);
    EXPECT_EQ(this->Solde(QStringLiteral("706000"), QStringLiteral("BAL_CRE_N_REV")), Currency());
    EXPECT_EQ(this->Solde(QStringLiteral("706000"), QStringLiteral("BAL_CRE_NP1_REV")), Mt("100"));
    this->VerifierCoherence();
}

// A journal locked through the new month refuses the header change, checks or not.
TYPED_TEST(Chargement, JournalBloqueAuChangementDEntete)
{
    this->Ouvrir();
    const int ecriture = this->Facture();
    this->Sql(QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = DATESERIAL(2024, 3, 31) WHERE JNL_CODE = 'VE'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableJOURNAL()});
    auto g = this->NouveauGenerateur();
    g->SetControles(false);
    g->SetMethodeErreurEcriture([](TErreurEcriture&) {});
    g->ChargerEcriture(ecriture, false);
    EXPECT_EQ(g->ModifierEcriture(2024, 3, QStringLiteral("VE"), false, QStringLiteral("F1"), 0), eeJournalBloque);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT JNL_CODE FROM ECRITURE WHERE ECR_CODE = %1").arg(ecriture)).AsString(),
              QStringLiteral("OD"));
}

// A lettered line whose amount changes loses its lettering, for its whole group, and its
// reconciliation date; a label change keeps both.
TYPED_TEST(Chargement, LigneLettreeModifiee)
{
    this->Ouvrir();
    const int ecriture = this->Facture();
    auto g = this->NouveauGenerateur();
    g->ChargerEcriture(ecriture, false);
    const int facture = g->LLignes(0).LE_CODE;
    auto reglement = this->NouveauGenerateur();
    ASSERT_EQ(reglement->InitEcriture(2024, 2, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0),
              eeOk);
    ASSERT_EQ(this->Ligne(*reglement, 5, "C0001", "0", "100"), eeOk);
    ASSERT_EQ(this->Ligne(*reglement, 5, "512000", "100", "0"), eeOk);
    ASSERT_EQ(reglement->Valider(true), eeOk);
    g->AjouterLettrage(QStringLiteral("C0001"), {{facture, TDateTime()}, {reglement->LLignes(0).LE_CODE, TDateTime()}},
                       QString(), false);
    this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_RAPP = DATESERIAL(2024, 2, 10) WHERE LE_CODE = %1").arg(facture));
    g->ChargerEcriture(ecriture, false);
    ASSERT_EQ(g->ModifierLibelleLigne(0, QStringLiteral("Nouveau libellé")), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET = 'A'")), 2);
    TLigneEcriture ligne = g->LLignes(0);
    ligne.LE_DEB_ORG = Mt("90");
    ASSERT_EQ(g->ModifierEnregLigne(0, ligne), eeOk);
    EXPECT_EQ(g->LLignes(0).LE_RAPP, TDateTime());
    EXPECT_TRUE(g->LLignes(0).LE_LET.isEmpty());
    TLigneEcriture produit = g->LLignes(1);
    produit.LE_CRE_ORG = Mt("90");
    ASSERT_EQ(g->ModifierEnregLigne(1, produit), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET = 'A'")), 2);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET = 'A'")), 0);
    EXPECT_EQ(this->Solde(QStringLiteral("C0001"), QStringLiteral("BAL_DEB_N")), Mt("90"));
    this->VerifierCoherence();
}

// The invoice's customer line changed to 90 and held; meanwhile another generator validates a
// payment of 100 and the user letters it with the invoice. The change is then given up, by a stop
// on its way (an exception) or by a Valider that refuses the entry out of balance, the generator
// freed: the payment and the lettering stand, the invoice stays as stored, every entry balanced.
TYPED_TEST(Chargement, ChangementAbandonneGardeLeTravailDesAutres)
{
    this->Ouvrir();
    for (const bool arret : {true, false}) {
        SCOPED_TRACE(arret ? "arrêt" : "validation refusée");
        const int ecriture = this->Facture();
        auto g = this->NouveauGenerateur();
        g->ChargerEcriture(ecriture, false);
        const int facture = g->LLignes(0).LE_CODE;
        TLigneEcriture ligne = g->LLignes(0);
        ligne.LE_DEB_ORG = Mt("90");
        ASSERT_EQ(g->ModifierEnregLigne(0, ligne), eeOk);
        auto autre = this->NouveauGenerateur();
        ASSERT_EQ(autre->InitEcriture(2024, 2, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*autre, 5, "C0001", "0", "100"), eeOk);
        ASSERT_EQ(this->Ligne(*autre, 5, "512000", "100", "0"), eeOk);
        ASSERT_EQ(autre->Valider(true), eeOk);
        const int reglement = autre->Ecriture().ECR_CODE;
        TLettrage(QStringLiteral("C0001"), Currency(), -1, TDateTime())
            .LettrerLignes({{facture, TDateTime()}, {autre->LLignes(0).LE_CODE, TDateTime()}}, Currency());
        autre.reset();
        if (arret) {
            try {
                const auto perdu = std::move(g);
                throw EGestion(QStringLiteral("arrêt"));
            } catch (const EGestion&) {
            }
        } else {
            EXPECT_EQ(g->Valider(true), eeDebDifCre);
            g.reset();
        }
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(reglement)), 1);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(reglement)), 2);
        EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_DEB_ORG FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(facture)).AsCurrency(),
                  Mt("100"));
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"),
                                QStringLiteral("LE_LET <> '' AND ECR_CODE IN (%1, %2)").arg(QString::number(ecriture), QString::number(reglement))),
                  2);
        this->VerifierCoherence();
    }
}

// The invoice loaded and its label changed; meanwhile another writer changes its customer line:
// a lettering, a reconciliation, another generator's validated change. Valider refuses, said, and
// the other writer's work stands: the line is never written back whole as it was loaded.
TYPED_TEST(Chargement, AutreEcrivainAvantLaValidation)
{
    this->Ouvrir();
    using Ecrire = std::function<void(int, int)>;
    const std::pair<const char*, Ecrire> cas[] = {
        {"lettrage",
         [this](int, int Facture) {
             auto autre = this->NouveauGenerateur();
             ASSERT_EQ(autre->InitEcriture(2024, 2, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesDefaut, 0, 0),
                       eeOk);
             ASSERT_EQ(this->Ligne(*autre, 5, "C0001", "0", "100"), eeOk);
             ASSERT_EQ(this->Ligne(*autre, 5, "512000", "100", "0"), eeOk);
             ASSERT_EQ(autre->Valider(true), eeOk);
             TLettrage(QStringLiteral("C0001"), Currency(), -1, TDateTime())
                 .LettrerLignes({{Facture, TDateTime()}, {autre->LLignes(0).LE_CODE, TDateTime()}}, Currency());
         }},
        {"rapprochement",
         [this](int, int Facture) {
             this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_RAPP = DATESERIAL(2024, 2, 10) WHERE LE_CODE = %1").arg(Facture));
         }},
        {"autre générateur",
         [this](int Ecriture, int) {
             auto autre = this->NouveauGenerateur();
             autre->ChargerEcriture(Ecriture, false);
             ASSERT_EQ(autre->ModifierLibelleLigne(0, QStringLiteral("Libellé de l'autre")), eeOk);
             ASSERT_EQ(autre->Valider(true), eeOk);
         }},
    };
    for (const auto& [nom, ecrire] : cas) {
        SCOPED_TRACE(nom);
        const int ecriture = this->Facture();
        auto g = this->NouveauGenerateur();
        g->ChargerEcriture(ecriture, false);
        const int facture = g->LLignes(0).LE_CODE;
        ASSERT_EQ(g->ModifierLibelleLigne(0, QStringLiteral("Libellé du premier")), eeOk);
        ecrire(ecriture, facture);
        const auto ligne = [&](const char* Colonne) {
            return this->Valeur(QStringLiteral("SELECT %1 FROM LIGNE_ECRITURE WHERE LE_CODE = %2")
                                    .arg(QString::fromLatin1(Colonne), QString::number(facture)))
                .AsString();
        };
        const QString lettre = ligne("LE_LET"), rapp = ligne("LE_RAPP"), libelle = ligne("LE_LIB");
        try {
            g->Valider(true);
            ADD_FAILURE() << "validation acceptée";
        } catch (const EGestion& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("la ligne 1 (compte C0001) a changé dans le dossier")))
                << e.what();
        }
        EXPECT_EQ(ligne("LE_LET"), lettre);
        EXPECT_EQ(ligne("LE_RAPP"), rapp);
        EXPECT_EQ(ligne("LE_LIB"), libelle);
        EXPECT_NE(libelle, QStringLiteral("Libellé du premier"));
        g->Annuler();
        g.reset();
        this->VerifierCoherence();
    }
}

// An entry Valider refuses is never written, even when the generator is freed next; corrected,
// the same changes validate whole.
TYPED_TEST(Chargement, EcritureRefuseeJamaisEcrite)
{
    this->Ouvrir();
    const int ecriture = this->Facture();
    auto g = this->NouveauGenerateur();
    g->ChargerEcriture(ecriture, false);
    TLigneEcriture ligne = g->LLignes(0);
    ligne.LE_DEB_ORG = Mt("90");
    ASSERT_EQ(g->ModifierEnregLigne(0, ligne), eeOk);
    g->SupprimerEnregLigne(1);
    EXPECT_EQ(g->Valider(true), eeDebDifCre);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 2);
    ASSERT_EQ(this->Ligne(*g, 31, "706000", "0", "90"), eeOk);
    EXPECT_EQ(g->LLignes(1).LE_CODE, CodeNonEcrit);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_GT(g->LLignes(1).LE_CODE, 0);
    EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_CRE_ORG) FROM LIGNE_ECRITURE WHERE ECR_CODE = %1").arg(ecriture)),
              Mt("90"));
    g.reset();
    this->VerifierCoherence();

    // Refused, then freed: nothing of it written.
    g = this->NouveauGenerateur();
    g->ChargerEcriture(ecriture, false);
    ligne = g->LLignes(0);
    ligne.LE_DEB_ORG = Mt("80");
    ASSERT_EQ(g->ModifierEnregLigne(0, ligne), eeOk);
    EXPECT_EQ(g->Valider(true), eeDebDifCre);
    g.reset();
    EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_ORG) FROM LIGNE_ECRITURE WHERE ECR_CODE = %1").arg(ecriture)),
              Mt("90"));
    this->VerifierCoherence();
}

// A due date and an analytic row added to a loaded entry before any of its lines changes are
// held with the entry's changes: the generator freed, nothing of them is written; validated, both
// are.
TYPED_TEST(Chargement, EcheanceEtAnalytiqueRetenuesDesLeChargement)
{
    this->Ouvrir(QStringLiteral("PAR_NIV_ANA"), QStringLiteral("1"));
    const int ecriture = this->Facture();
    for (const bool valider : {false, true}) {
        SCOPED_TRACE(valider ? "validée" : "abandonnée");
        auto g = this->NouveauGenerateur();
        g->ChargerEcriture(ecriture, false);
        // A line the entry lacks is refused at the call, not at every validation after.
        EXPECT_THROW(g->AjouterEcheance(2, EncodeDate(2024, 3, 31), Mt("50"), 0, 0, 0, u'C', false), EListError);
        g->AjouterEcheance(0, EncodeDate(2024, 3, 31), Mt("50"), 0, 0, 0, u'C', false);
        g->_AjouterAnalytique(1, QStringLiteral("S3"), QString(), QString(), Mt("-10"), Currency(), Currency());
        EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
        EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 2);
        if (valider) {
            ASSERT_EQ(g->Valider(true), eeOk);
        }
        g.reset();
        EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), valider ? 2 : 1);
        EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("ANA_N1 = 'S3'")), valider ? 1 : 0);
    }
    this->VerifierCoherence();
}

// A replay refused after it wrote a held due date takes it back from the line's list too: the
// validation that follows writes it once, and the entry in memory shows the due dates the
// dossier holds.
TYPED_TEST(Chargement, EcheanceDUnRejeuRefuseEcriteUneFois)
{
    this->Ouvrir(QStringLiteral("PAR_ECH"), QStringLiteral("'O'"));
    const int ecriture = this->Facture();
    auto g = this->NouveauGenerateur();
    g->ChargerEcriture(ecriture, false);
    g->AjouterEcheance(0, EncodeDate(2024, 3, 31), Mt("50"), 0, 0, 0, u'C', false);
    ASSERT_EQ(g->ModifierLibelleLigne(1, QStringLiteral("Changé")), eeOk);
    Refuser(this->FContexteSuite, QStringLiteral("refus_libelle"), QStringLiteral("BEFORE UPDATE ON LIGNE_ECRITURE"),
            QStringLiteral("ligne refusée"));
    EXPECT_THROW(g->Valider(true), std::exception);
    RetirerRefus(this->FContexteSuite, QStringLiteral("refus_libelle"));
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
    ASSERT_TRUE(g->LLignes(0).ListeEcheances);
    EXPECT_EQ(g->LLignes(0).ListeEcheances->Count(), 1);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 2);
    EXPECT_EQ(g->LLignes(0).ListeEcheances->Count(), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LIB = 'Changé'")), 1);
    this->VerifierCoherence();
}

// The stored conversion line's removal, the loaded entry's changes and the fresh conversion line
// the validation books go in one transaction: the dossier refusing the fresh line leaves the
// entry as stored, its conversion line and balances included, the changes held; accepted, the
// same validation writes them whole.
TYPED_TEST(Chargement, LigneDeConversionDansLeChangement)
{
    this->ComptesDeConversion();
    this->Ouvrir();
    int ecriture = 0;
    {
        auto g = this->NouveauGenerateur();
        this->EcritureAvecEcartDeConversion(*g);
        if (this->HasFatalFailure())
            return;
        ecriture = g->Ecriture().ECR_CODE;
    }
    auto g = this->NouveauGenerateur();
    g->ChargerEcriture(ecriture, false);
    ASSERT_EQ(g->ModifierLibelleLigne(0, QStringLiteral("Changé")), eeOk);
    Refuser(this->FContexteSuite, QStringLiteral("refus_conversion"), QStringLiteral("BEFORE INSERT ON LIGNE_ECRITURE"),
            QStringLiteral("ligne refusée"));
    EXPECT_THROW(g->Valider(true), std::exception);
    RetirerRefus(this->FContexteSuite, QStringLiteral("refus_conversion"));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LIB = 'Changé'")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CONV <> 0")), 1);
    EXPECT_EQ(this->Solde(QStringLiteral("477000"), QStringLiteral("BAL_CRE_N")), Mt("0.01"));
    this->VerifierCoherence();
    EXPECT_EQ(g->LLignes(0).LE_LIB, QStringLiteral("Changé"));
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LIB = 'Changé'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CONV <> 0")), 1);
    EXPECT_EQ(this->Solde(QStringLiteral("477000"), QStringLiteral("BAL_CRE_N")), Mt("0.01"));
    this->VerifierCoherence();
}

// Another connection writes what a loaded entry's change moved (the customer's balance row) while
// the change is held: nothing holds the dossier between the generator's calls, so the write goes
// through at once (a transaction held open would keep it waiting, on a server until the limit
// set here, then refused); the change is then validated.
TYPED_TEST(Chargement, EcrivainPendantUnChangement)
{
    this->Ouvrir();
    const int ecriture = this->Facture();
    auto g = this->NouveauGenerateur();
    g->ChargerEcriture(ecriture, false);
    for (int i = 0; i < 2; ++i) {
        TLigneEcriture ligne = g->LLignes(i);
        (i == 0 ? ligne.LE_DEB_ORG : ligne.LE_CRE_ORG) = Mt("90");
        ASSERT_EQ(g->ModifierEnregLigne(i, ligne), eeOk);
    }
    auto autre = DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee(QStringLiteral("DB_D_AUTRE_ECRIVAIN"));
    if constexpr (std::is_same_v<TypeParam, ContexteMariaDB>)
        ZUBBdd::ExecuterSQL(*autre, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    EXPECT_NO_THROW(ZUBBdd::ExecuterSQL(*autre, QStringLiteral("UPDATE BALANCE SET BAL_CRE_N = BAL_CRE_N + 0 WHERE CPT_CODE = "
                                                               "'C0001'")));
    autre.reset();
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Solde(QStringLiteral("C0001"), QStringLiteral("BAL_DEB_N")), Mt("90"));
    this->VerifierCoherence();
}

// The accounts that received analytic rows through the generator are marked analytic; a balance
// account marks the dossier's classes 1 to 5.
TYPED_TEST(Chargement, ComptesMarquesAnalytiques)
{
    this->Ouvrir(QStringLiteral("PAR_NIV_ANA"), QStringLiteral("1"));
    auto g = this->NouveauGenerateur();
    g->SetAnalytique(false);
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "0", "10"), eeOk);
    g->_AjouterAnalytique(0, QStringLiteral("S1"), QString(), QString(), Mt("10"), Currency(), Currency());
    ASSERT_EQ(g->Valider(true), eeOk);
    g->MAJParametrageAnalytique();
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT CPT_ANA FROM COMPTE WHERE CPT_CODE = '512000'")).AsString(),
              QStringLiteral("O"));
    EXPECT_NE(this->Valeur(QStringLiteral("SELECT CPT_ANA FROM COMPTE WHERE CPT_CODE = '606100'")).AsString(),
              QStringLiteral("O"));
    EXPECT_TRUE(this->Valeur(QStringLiteral("SELECT PAR_ANA12345 FROM PARAMETRE_COMPTA")).AsBoolean());
}

// An exported line holds one due date; a row written without its key can be neither changed nor
// deleted through its list.
TYPED_TEST(Chargement, ListesRefusees)
{
    this->Ouvrir(QStringLiteral("PAR_NIV_ANA"), QStringLiteral("1"));
    TListeEcheances exportee;
    exportee.SetExportIN(true);
    exportee.Ajouter(EncodeDate(2024, 3, 1), Mt("1"), 0, 0, 0, u'R', false, 0);
    EXPECT_EQ(exportee.LEcheances(0).ECH_CODE, CodeExportIN);
    EXPECT_THROW(exportee.Ajouter(EncodeDate(2024, 3, 2), Mt("1"), 0, 0, 0, u'R', false, 0), EGestion);
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "C0001", "10", "0"), eeOk);
    g->AjouterEcheance(0, EncodeDate(2024, 4, 1), Mt("10"), 0, 0, 0, u'R', true);
    g->AjouterAnalytique(0, QStringLiteral("S1"), QString(), QString(), QString(), Mt("10"), Currency(), true, Currency(),
                         Currency());
    const TLigneEcriture ligne = g->LLignes(0);
    EXPECT_EQ(ligne.ListeEcheances->LEcheances(0).ECH_CODE, CodeNonEcrit);
    EXPECT_THROW(ligne.ListeEcheances->Modifier(0, ligne.ListeEcheances->LEcheances(0)), EGestion);
    EXPECT_THROW(ligne.ListeAnalytique->Supprimer(0), EGestion);
    EXPECT_THROW(ligne.ListeAnalytique->Ajouter(QStringLiteral("S1"), QString(), QString(), Currency(), Currency(),
                                                Currency(), Currency(), false, Currency(), Currency()),
                 EGestion);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
}

} // namespace
