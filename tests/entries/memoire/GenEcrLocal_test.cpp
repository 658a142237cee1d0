// The in-memory generator and its synchronisation, on a dossier of each engine: entries built in
// memory and written in one run (rows, code maps, markers, balances, due dates, analytic rows,
// VAT splits, lettering), a run that fails half-way, two runs at once, and the rules of building
// an entry in memory.

#include "GenEcrLocalEssai.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_GenEcrHistoLocal.h"
#include "U_GenEcrLocalInsertion.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QHash>

namespace {

TYPED_TEST_SUITE(GenEcrLocal, Moteurs);

TYPED_TEST(GenEcrLocal, TroisEcrituresSynchronisees)
{
    auto g = this->Nouveau();
    const QList<int> temporaires = this->TroisEcritures(*g);
    EXPECT_EQ(temporaires, (QList<int>{-4, -5, -6}));
    g->Synchroniser(true, 0);
    const TAvancementSynchro fin = this->AttendreFin(*g);
    ASSERT_EQ(fin.Etat, ttesTermine) << fin.MessageErreur.toStdString();

    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 7);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID <> 0 OR ECR_CODE_TEMP <> 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID <> 0 OR LE_CODE_TEMP <> 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_THREADID <> 0 OR ECH_CODE_TEMP <> 0")), 0);
    // Each entry under its real code holds its own lines; the side rows hang on real line codes.
    const QList<int> nbLignes = {3, 2, 2};
    for (int i = 0; i < 3; ++i) {
        const int reel = g->ObtenirEcrCodeDistant(temporaires[i]);
        EXPECT_GT(reel, 0);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(reel)), nbLignes[i]);
    }
    const int venteClient = g->ObtenirLeCodeDistant(0, -4);
    EXPECT_GT(venteClient, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE = %1").arg(venteClient)), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_TVA_ENCAISSEMENT"), QStringLiteral("LE_CODE = %1").arg(venteClient)), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE = %1 AND ANA_CRE_ORG = 100")
                                                              .arg(g->ObtenirLeCodeDistant(0, -5))),
              1);
    // The customer's sale and payment share one lettering code.
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = 'C0001' AND LE_LET <> ''")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("(SELECT DISTINCT LE_LET FROM LIGNE_ECRITURE WHERE CPT_CODE = 'C0001') X")), 1);
    EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_DEB_N")), Mt("120"));
    this->VerifierCoherence();
    EXPECT_TRUE(g->DonneesEnAttente().Vide());
}

// A failure on the run's thread, or on the main thread's closing block: the caller reads the
// error, and nothing the run wrote stays (rows, due dates, side rows, balances).
TYPED_TEST(GenEcrLocal, EchecInjecteRienNeReste)
{
    for (const QString& etape : {QStringLiteral("Génération des lignes d'analytique..."),
                                QStringLiteral("Finalisation du traitement...")}) {
        SCOPED_TRACE(etape.toStdString());
        TSynchroniserEcritureLocale::SurEtape() = [etape](const QString& Libelle) {
            if (Libelle == etape) throw EGestion(QStringLiteral("panne injectée"));
        };
        auto g = this->Nouveau();
        this->TroisEcritures(*g);
        g->Synchroniser(true, 0);
        const TAvancementSynchro fin = this->AttendreFin(*g);
        EXPECT_EQ(fin.Etat, ttesErreur);
        EXPECT_TRUE(fin.MessageErreur.contains(QStringLiteral("panne injectée")));
        for (const char* table : {"ECRITURE", "LIGNE_ECRITURE", "ECHEANCE", "ANALYTIQUE", "LIGNE_TVA_ENCAISSEMENT"})
            EXPECT_EQ(this->Compter(QString::fromLatin1(table)), 0) << table;
        EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(BAL_DEB_N + BAL_CRE_N) FROM BALANCE")), Currency());
        TZUBTable& balance = DataModuleBDDCompta().TableBALANCEBrute();
        if (balance.FindKey({Variant(QStringLiteral("512000"))})) {
            EXPECT_EQ(balance.FieldByName(QStringLiteral("BAL_DEB_N")).AsCurrency(), Currency());
        }
        EXPECT_EQ(g->ObtenirEcrCodeDistant(-4), -4);
    }
}

// Memory exhausted during a waited run, in its writing steps or in its closing block: the caller
// meets the exhausted memory itself (its run stops, no entry of its is refused for it), and
// nothing the run wrote stays.
TYPED_TEST(GenEcrLocal, MemoireInsuffisanteRemonteTelleQuelle)
{
    for (const QString& etape : {QStringLiteral("Génération des lignes d'analytique..."),
                                QStringLiteral("Finalisation du traitement...")}) {
        SCOPED_TRACE(etape.toStdString());
        TSynchroniserEcritureLocale::SurEtape() = [etape](const QString& Libelle) {
            if (Libelle == etape) throw std::bad_alloc();
        };
        auto g = this->Nouveau();
        this->TroisEcritures(*g);
        EXPECT_THROW(g->Synchroniser(false, 0), std::bad_alloc);
        TSynchroniserEcritureLocale::SurEtape() = nullptr;
        for (const char* table : {"ECRITURE", "LIGNE_ECRITURE", "ECHEANCE", "ANALYTIQUE"})
            EXPECT_EQ(this->Compter(QString::fromLatin1(table)), 0) << table;
        EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(BAL_DEB_N + BAL_CRE_N) FROM BALANCE")), Currency());
    }
}

// A stored entry loaded, changed and synchronised by a run that fails after its lines were
// written (on its thread, or in the closing block that moves the balances): the entry keeps its
// stored lines and amounts, BALANCE still equals the lines, and the next run writes the change once.
TYPED_TEST(GenEcrLocal, EcritureChargeeEchecRienNeChange)
{
    for (const QString& etape : {QStringLiteral("Génération des lignes d'analytique..."),
                                QStringLiteral("Finalisation du traitement...")}) {
        SCOPED_TRACE(etape.toStdString());
        this->Sql(QStringLiteral("DELETE FROM ANALYTIQUE"));
        this->Sql(QStringLiteral("DELETE FROM LIGNE_ECRITURE"));
        this->Sql(QStringLiteral("DELETE FROM ECRITURE"));
        this->Sql(QStringLiteral("DELETE FROM BALANCE"));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableBALANCEBrute()});
        auto g = this->Nouveau();
        int code = 0;
        ASSERT_NO_FATAL_FAILURE(this->StockerPuisChargerA80(*g, code));
        g->_AjouterAnalytique(0, QStringLiteral("S1"), QString(), QString(), Mt("80"), Currency(), Currency());
        ASSERT_EQ(g->Valider(false), eeOk);
        TSynchroniserEcritureLocale::SurEtape() = [etape](const QString& Libelle) {
            if (Libelle == etape) throw EGestion(QStringLiteral("panne injectée"));
        };
        g->Synchroniser(true, 0);
        const TAvancementSynchro fin = this->AttendreFin(*g);
        EXPECT_EQ(fin.Etat, ttesErreur);
        EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_ORG) FROM LIGNE_ECRITURE")), Mt("50"));
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID <> 0 OR LE_CODE_TEMP <> 0")), 0);
        EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 0);
        this->VerifierCoherence();
        TSynchroniserEcritureLocale::SurEtape() = nullptr;
    }
}

// A run that fails puts back only what it wrote: a column of a stored entry it never writes, and
// the lines of that entry which it had not reached yet, keep what another writer put there
// meanwhile; the header it changed, and the lines it changed before failing later, go back.
TYPED_TEST(GenEcrLocal, EchecNeRemetQueCeQueLeRunAEcrit)
{
    for (const QString& echec : {QStringLiteral("Génération des lignes d'écritures..."),
                                 QStringLiteral("Finalisation du traitement...")}) {
        SCOPED_TRACE(echec.toStdString());
        this->Sql(QStringLiteral("DELETE FROM LIGNE_ECRITURE"));
        this->Sql(QStringLiteral("DELETE FROM ECRITURE"));
        this->Sql(QStringLiteral("DELETE FROM BALANCE"));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableBALANCEBrute()});
        auto g = this->Nouveau();
        int code = 0;
        ASSERT_NO_FATAL_FAILURE(this->StockerPuisChargerA80(*g, code));
        ASSERT_EQ(g->Valider(false), eeOk);
        const bool lignesAtteintes = echec != QStringLiteral("Génération des lignes d'écritures...");
        // Another writer, once the run has changed the header and before it reaches the lines.
        TSynchroniserEcritureLocale::SurEtape() = [this, echec](const QString& Libelle) {
            if (Libelle == QStringLiteral("Génération des lignes d'écritures...")) {
                this->Sql(QStringLiteral("UPDATE ECRITURE SET ECR_COL_BLOQUE = 'ALICE'"));
                this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = 'autre'"));
            }
            if (Libelle == echec) throw EGestion(QStringLiteral("panne injectée"));
        };
        g->Synchroniser(true, 0);
        const TAvancementSynchro fin = this->AttendreFin(*g);
        TSynchroniserEcritureLocale::SurEtape() = nullptr;
        EXPECT_EQ(fin.Etat, ttesErreur);
        EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT ECR_COL_BLOQUE FROM ECRITURE"))), QStringLiteral("ALICE"));
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID <> 0")), 0);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LIB = 'autre'")), lignesAtteintes ? 0 : 2);
        EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_ORG) FROM LIGNE_ECRITURE")), Mt("50"));
        this->VerifierCoherence();
    }
}

// On the server, the run's session killed once its entries and lines are written, before their
// due dates: the run ends in error, its new entries are gone, the stored entry it changed holds
// its stored lines again, and a run after it writes its own entries once.
TYPED_TEST(GenEcrLocal, SessionDuRunTueeEntreLesEtapes)
{
    if (!std::is_same_v<TypeParam, ContexteMariaDB>)
        GTEST_SKIP() << "session du serveur";
    auto g = this->Nouveau();
    int stockee = 0;
    ASSERT_NO_FATAL_FAILURE(this->StockerPuisChargerA80(*g, stockee));
    ASSERT_EQ(g->Valider(false), eeOk);
    this->TroisEcritures(*g);
    const QString principale = VarToStr(this->Valeur(QStringLiteral("SELECT CONNECTION_ID()")));
    const QString schema = VarToStr(this->Valeur(QStringLiteral("SELECT DATABASE()")));
    TSynchroniserEcritureLocale::SurEtape() = [&](const QString& Libelle) {
        if (Libelle != QStringLiteral("Génération des écheances...")) return;
        TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
        for (auto l = admin.Interroger(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '%1' AND "
                                                      "ID <> CONNECTION_ID() AND ID <> %2")
                                           .arg(schema, principale));
             l->Suivant();)
            admin.Executer(QStringLiteral("KILL ") + l->Texte(0));
    };
    g->Synchroniser(true, 0);
    const TAvancementSynchro fin = this->AttendreFin(*g);
    TSynchroniserEcritureLocale::SurEtape() = nullptr;
    EXPECT_EQ(fin.Etat, ttesErreur);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_ORG) FROM LIGNE_ECRITURE")), Mt("50"));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID <> 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID <> 0")), 0);
    this->VerifierCoherence();
    this->TroisEcritures(*g);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 9);
    this->VerifierCoherence();
}

// A stored entry given up whose removal the database refuses half-way (a trigger on one of its
// lines) stays whole, with its due date, in the dossier and in the generator, and BALANCE still
// equals the lines once the queue is synchronised.
TYPED_TEST(GenEcrLocal, EcritureStockeeAbandonneeRefuseeResteEntiere)
{
    auto g = this->Nouveau();
    const QList<int> temporaires = this->TroisEcritures(*g, QStringLiteral("bloque"));
    g->Synchroniser(false, 0);
    const int vente = g->ObtenirEcrCodeDistant(temporaires[0]);
    ASSERT_GT(vente, 0);
    this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = 'libre' WHERE CPT_CODE <> 'C0001'"));
    DataModuleBDDCompta().TableECRITURE().Refresh();
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
    g->ChargerEcriture(vente, false);
    ASSERT_EQ(g->NbLignes(), 3);
    RefuserSuppressionLigne(this->FContexteSuite);
    ASSERT_FALSE(this->HasFatalFailure());
    EXPECT_THROW(g->Annuler(), std::exception);
    RetirerRefusSuppression(this->FContexteSuite);
    EXPECT_EQ(g->NbLignes(), 3);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(vente)), 3);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
    this->VerifierCoherence();
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(vente)), 3);
    this->VerifierCoherence();
}

// The VAT splits queued for the stored lines of a loaded entry replace the stored ones whatever
// their order: a line's splits queued apart (another line's between them) are all written, and a
// line given splits of both kinds loses its stored ones of each kind.
TYPED_TEST(GenEcrLocal, RepartitionsTVADesLignesStockees)
{
    auto g = this->Nouveau();
    const QList<int> temporaires = this->TroisEcritures(*g);
    g->Synchroniser(false, 0);
    const int vente = g->ObtenirEcrCodeDistant(temporaires[0]);
    ASSERT_GT(vente, 0);
    const int client = g->ObtenirLeCodeDistant(0, -4);
    this->Sql(QStringLiteral("INSERT INTO LIGNE_TVA_DECAISSEMENT (LTD_OP, TVA_CODE, LTD_MT, LE_CODE, LTD_DATE_TAUX, LTD_OP_IC) "
                             "VALUES ('ANCIEN', 'T20', 1, %1, DATESERIAL(2024, 3, 5), '')")
                  .arg(client));
    DataModuleBDDCompta().TableECRITURE().Refresh();
    g->ChargerEcriture(vente, false);
    ASSERT_EQ(g->NbLignes(), 3);
    int iClient = -1, iVente = -1;
    for (int i = 0; i < 3; ++i) {
        if (g->LLignes(i).CPT_CODE == QStringLiteral("C0001")) iClient = i;
        if (g->LLignes(i).CPT_CODE == QStringLiteral("706000")) iVente = i;
    }
    ASSERT_GE(iClient, 0);
    ASSERT_GE(iVente, 0);
    const TDateTime taux = EncodeDate(2024, 3, 5);
    g->AjouterRepartTVA(iClient, tedEncaissement, QStringLiteral("OP1"), QStringLiteral("T20"), Mt("10"), taux, QString());
    g->AjouterRepartTVA(iVente, tedEncaissement, QStringLiteral("OP2"), QStringLiteral("T20"), Mt("5"), taux, QString());
    g->AjouterRepartTVA(iClient, tedEncaissement, QStringLiteral("OP3"), QStringLiteral("T20"), Mt("10"), taux, QString());
    g->AjouterRepartTVA(iClient, tedDecaissement, QStringLiteral("OP4"), QStringLiteral("T20"), Mt("2"), taux, QString());
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_TVA_ENCAISSEMENT"), QStringLiteral("LE_CODE = %1").arg(client)), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_TVA_ENCAISSEMENT"), QStringLiteral("LTE_OP = 'OP'")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_TVA_DECAISSEMENT"), QStringLiteral("LE_CODE = %1").arg(client)), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_TVA_DECAISSEMENT"), QStringLiteral("LTD_OP = 'ANCIEN'")), 0);
}

// A stored line deleted from its loaded entry takes its due dates and analytic rows with it: none
// is left naming a line the dossier no longer holds. A deletion the database refuses (a trigger)
// fails the run that writes it, and leaves the line whole, its due date and balance with it.
TYPED_TEST(GenEcrLocal, LigneStockeeSupprimeeSansResteDeSesRangees)
{
    auto g = this->Nouveau();
    const QList<int> temporaires = this->TroisEcritures(*g, QStringLiteral("bloque"));
    g->Synchroniser(false, 0);
    const int vente = g->ObtenirEcrCodeDistant(temporaires[0]);
    ASSERT_GT(vente, 0);
    const auto charger = [&] {
        DataModuleBDDCompta().TableECRITURE().Refresh();
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
        g->ChargerEcriture(vente, false);
    };
    charger();
    ASSERT_EQ(g->NbLignes(), 3);
    {
        RefuserSuppressionLigne(this->FContexteSuite);
        ASSERT_FALSE(this->HasFatalFailure());
        const int client = g->LLignes(0).CPT_CODE == QStringLiteral("C0001") ? 0 : g->LLignes(1).CPT_CODE == QStringLiteral("C0001") ? 1 : 2;
        g->SupprimerEnregLigne(client);
        ASSERT_EQ(this->Ligne(*g, 5, "C0001", "120", "0"), eeOk);
        ASSERT_EQ(g->Valider(false), eeOk);
        EXPECT_THROW(g->Synchroniser(false, 0), std::exception);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(vente)), 3);
        EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
        this->VerifierCoherence();
        this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = 'libre'"));
        RetirerRefusSuppression(this->FContexteSuite);
    }
    charger();
    ASSERT_EQ(g->NbLignes(), 3);
    for (int i = 0; i < g->NbLignes(); ++i)
        if (g->LLignes(i).CPT_CODE == QStringLiteral("C0001") || g->LLignes(i).CPT_CODE == QStringLiteral("706000")) {
            g->SupprimerEnregLigne(i--);
        }
    ASSERT_EQ(this->Ligne(*g, 5, "C0001", "120", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 5, "706000", "0", "100"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(vente)), 3);
    for (const char* table : {"ECHEANCE", "ANALYTIQUE", "LIGNE_TVA_ENCAISSEMENT"})
        EXPECT_EQ(this->Compter(QString::fromLatin1(table),
                                QStringLiteral("LE_CODE NOT IN (SELECT LE_CODE FROM LIGNE_ECRITURE)")),
                  0)
            << table;
    this->VerifierCoherence();
}

// The stored sale loaded, its lettered customer line changed (which takes its lettering away) and
// its VAT line deleted. Given up (the generator freed) or refused by Valider (out of balance, then
// freed), nothing of it reaches the dossier: the lines, the due date and the lettering with the
// payment stay. Validated, the run writes it whole: the VAT line gone, the group unlettered on
// both sides.
TYPED_TEST(GenEcrLocal, ChangementChargeEcritParLeRunSeul)
{
    auto stockage = this->Nouveau();
    const QList<int> temporaires = this->TroisEcritures(*stockage);
    stockage->Synchroniser(false, 0);
    const int vente = stockage->ObtenirEcrCodeDistant(temporaires[0]);
    ASSERT_GT(vente, 0);
    stockage.reset();
    const QString lignesVente = QStringLiteral("ECR_CODE = %1").arg(vente);
    enum TIssue { Abandon, Refus, Validation };
    for (const TIssue issue : {Abandon, Refus, Validation}) {
        SCOPED_TRACE(int(issue));
        DataModuleBDDCompta().TableECRITURE().Refresh();
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
        auto g = this->Nouveau();
        g->ChargerEcriture(vente, false);
        ASSERT_EQ(g->NbLignes(), 3);
        for (int i = 0; i < g->NbLignes(); ++i)
            if (g->LLignes(i).CPT_CODE == QStringLiteral("C0001")) {
                TLigneEcriture l = g->LLignes(i);
                l.LE_DEB_ORG = issue == Refus ? Mt("110") : Mt("100");
                ASSERT_EQ(g->ModifierEnregLigne(i, l), eeOk);
            }
        for (int i = 0; i < g->NbLignes(); ++i)
            if (g->LLignes(i).CPT_CODE == QStringLiteral("445710")) g->SupprimerEnregLigne(i--);
        if (issue == Refus) EXPECT_NE(g->Valider(false), eeOk);
        if (issue == Validation) {
            ASSERT_EQ(g->Valider(false), eeOk);
            g->Synchroniser(false, 0);
        }
        g.reset();
        const bool ecrit = issue == Validation;
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), lignesVente), ecrit ? 2 : 3);
        EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_ORG) FROM LIGNE_ECRITURE WHERE ") + lignesVente),
                  ecrit ? Mt("100") : Mt("120"));
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), ecrit ? 0 : 2);
        EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
        this->VerifierCoherence();
    }
}

// A run whose writing steps share one transaction (a caller that waits), on its thread and
// connection or at once on the dossier's own: the steps read back the codes of rows not yet
// committed, the markers go, BALANCE stays equal to the lines, and a failure on the thread or in
// the closing block leaves nothing of the run.
TYPED_TEST(GenEcrLocal, RunEnUneTransaction)
{
    const QStringList tables = {QStringLiteral("ECRITURE"), QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECHEANCE"),
                                QStringLiteral("ANALYTIQUE"), QStringLiteral("LIGNE_TVA_ENCAISSEMENT")};
    for (const bool asynchrone : {true, false}) {
        for (const QString& etape : {QStringLiteral("Génération des écheances..."),
                                    QStringLiteral("Génération des répartitions automatique de TVA..."),
                                    QStringLiteral("Finalisation du traitement..."), QString()}) {
            SCOPED_TRACE((asynchrone ? "thread: " : "at once: ") + etape.toStdString());
            TSynchroniserEcritureLocale::SurEtape() = [etape](const QString& Libelle) {
                if (Libelle == etape) throw EGestion(QStringLiteral("panne injectée"));
            };
            QList<int> avant;
            for (const QString& table : tables) avant << this->Compter(table);
            const Currency banqueAvant = this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_DEB_N"));
            auto g = this->Nouveau();
            const QList<int> temporaires = this->TroisEcritures(*g);
            g->SetSynchroUneTransaction(true);
            if (asynchrone)
                g->Synchroniser(true, 0);
            else if (etape.isEmpty())
                g->Synchroniser(false, 0);
            else
                EXPECT_THROW(g->Synchroniser(false, 0), EGestion);
            const TAvancementSynchro fin = this->AttendreFin(*g);
            if (!etape.isEmpty()) {
                EXPECT_EQ(fin.Etat, ttesErreur);
                EXPECT_TRUE(fin.MessageErreur.contains(QStringLiteral("panne injectée")));
                for (qsizetype i = 0; i < tables.size(); ++i)
                    EXPECT_EQ(this->Compter(tables[i]), avant[i]) << tables[i].toStdString();
                EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_DEB_N")), banqueAvant);
                continue;
            }
            ASSERT_EQ(fin.Etat, ttesTermine) << fin.MessageErreur.toStdString();
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"),
                                    QStringLiteral("ECR_CODE = %1").arg(g->ObtenirEcrCodeDistant(temporaires[0]))),
                      3);
            EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE = %1").arg(g->ObtenirLeCodeDistant(0, -4))),
                      1);
            EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), avant[0] + 3);
            EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID <> 0 OR ECR_CODE_TEMP <> 0")), 0);
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID <> 0 OR LE_CODE_TEMP <> 0")), 0);
            EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_THREADID <> 0 OR ECH_CODE_TEMP <> 0")), 0);
            EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_DEB_N")), banqueAvant + Mt("120"));
            this->VerifierCoherence();
        }
    }
}

// More entries, lines and due dates than the writer sends in one statement on the files: every
// entry's real code still names its own lines and every line's its own due date, whether the
// run reads its keys back by its tags or takes them as it inserts.
TYPED_TEST(GenEcrLocal, PlusDeLignesQuUnGroupeDInsertion)
{
    const int nbEcritures = 2 * TInsertionEnMasse::LignesParGroupe + 3;
    for (const bool uneTransaction : {false, true}) {
        SCOPED_TRACE(uneTransaction ? "one transaction" : "tagged");
        auto g = this->Nouveau();
        g->SetSynchroUneTransaction(uneTransaction);
        QList<int> ecritures, lignes;
        for (int i = 0; i < nbEcritures; ++i) {
            const QByteArray montant = QByteArray::number(i + 1);
            this->Entete(*g, "OD", 4);
            ecritures << g->Ecriture().ECR_CODE;
            ASSERT_EQ(this->Ligne(*g, 7, "606100", montant.constData(), "0"), eeOk);
            ASSERT_EQ(this->Ligne(*g, 7, "512000", "0", montant.constData()), eeOk);
            g->AjouterEcheance(0, EncodeDate(2024, 5, 1 + i % 28), Mt(montant.constData()), 0, 0, 0, u'R', false);
            lignes << g->LLignes(0).LE_CODE;
            ASSERT_EQ(g->Valider(false), eeOk);
        }
        g->Synchroniser(false, 0);
        const TAvancementSynchro fin = this->AttendreFin(*g);
        ASSERT_EQ(fin.Etat, ttesTermine) << fin.MessageErreur.toStdString();
        for (int i = 0; i < nbEcritures; ++i) {
            const Currency montant = Mt(QByteArray::number(i + 1).constData());
            const int ecriture = g->ObtenirEcrCodeDistant(ecritures[i]);
            const int ligne = g->ObtenirLeCodeDistant(0, lignes[i]);
            ASSERT_GT(ecriture, 0);
            ASSERT_GT(ligne, 0);
            EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_PIV + LE_CRE_PIV) FROM LIGNE_ECRITURE WHERE ECR_CODE = %1")
                                      .arg(ecriture)),
                      montant + montant)
                << i;
            EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_PIV) FROM LIGNE_ECRITURE WHERE LE_CODE = %1 AND ECR_CODE = %2")
                                      .arg(QString::number(ligne), QString::number(ecriture))),
                      montant)
                << i;
            EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(ECH_MONTANT) FROM ECHEANCE WHERE LE_CODE = %1").arg(ligne)), montant) << i;
        }
        this->VerifierCoherence();
    }
}

// More entries and lines than the server takes in one statement, in one transaction: each
// statement's rows take their keys from that statement's own first one, so that every line names
// its own entry and every due date its own line; texts with quotes, backslashes and the euro sign
// are stored as they are. On the server a last statement refused (a text its Latin-1 columns cannot
// hold) takes back the statements already sent with it.
TYPED_TEST(GenEcrLocal, PlusDeLignesQuUneInstructionDuServeur)
{
    const int nbEcritures = TInsertionEnMasse::LignesParInstruction + 3;
    const auto libelle = [](int I) { return QStringLiteral("N°%1 l'été C:\\x\\ 'y' 50% €").arg(I); };
    QList<int> ecritures, lignes;
    const auto preparer = [&](const QString& Dernier) {
        auto g = this->Nouveau();
        g->SetSynchroUneTransaction(true);
        ecritures.clear();
        lignes.clear();
        for (int i = 0; i < nbEcritures; ++i) {
            const QByteArray montant = QByteArray::number(i + 1);
            const QString texte = i + 1 == nbEcritures && !Dernier.isNull() ? Dernier : libelle(i);
            this->Entete(*g, "OD", 4);
            ecritures << g->Ecriture().ECR_CODE;
            EXPECT_EQ(this->Ligne(*g, 7, "606100", montant.constData(), "0", texte), eeOk);
            EXPECT_EQ(this->Ligne(*g, 7, "512000", "0", montant.constData(), texte), eeOk);
            if (i % 100 == 0) g->AjouterEcheance(0, EncodeDate(2024, 5, 31), Mt(montant.constData()), 0, 0, 0, u'R', false);
            lignes << g->LLignes(0).LE_CODE;
            EXPECT_EQ(g->Valider(false), eeOk);
        }
        return g;
    };
    if constexpr (std::is_same_v<TypeParam, ContexteMariaDB>) {
        auto g = preparer(QStringLiteral("中文"));
        try {
            g->Synchroniser(false, 0);
            ADD_FAILURE() << "the refused statement went through";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("INSERT INTO LIGNE_ECRITURE"))) << e.what();
        }
        for (const char* table : {"ECRITURE", "LIGNE_ECRITURE", "ECHEANCE"})
            EXPECT_EQ(this->Compter(QString::fromLatin1(table)), 0) << table;
        EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_CRE_N")), Currency());
    }
    auto g = preparer(QString());
    ASSERT_FALSE(this->HasFailure());
    g->Synchroniser(false, 0);
    ASSERT_EQ(this->AttendreFin(*g).Etat, ttesTermine);
    // Each entry's index by its real code, each debit line's by its own.
    QHash<int, int> parEcriture, parLigne;
    for (int i = 0; i < nbEcritures; ++i) {
        parEcriture.insert(g->ObtenirEcrCodeDistant(ecritures[i]), i);
        parLigne.insert(g->ObtenirLeCodeDistant(0, lignes[i]), i);
    }
    ASSERT_EQ(parEcriture.size(), nbEcritures);
    ASSERT_EQ(parLigne.size(), nbEcritures);
    auto r = ZUBBdd::CreerRequete(this->Base(), QStringLiteral("SELECT ECR_CODE, LE_CODE, LE_DEB_PIV, LE_CRE_PIV, LE_LIB FROM LIGNE_ECRITURE"), true);
    int nb = 0;
    for (r->First(); !r->Eof(); r->Next(), ++nb) {
        const int i = parEcriture.value(r->Fields(0).AsInteger(), -1);
        ASSERT_GE(i, 0) << r->Fields(0).AsInteger();
        const Currency montant = Mt(QByteArray::number(i + 1).constData());
        EXPECT_EQ(r->Fields(2).AsCurrency() + r->Fields(3).AsCurrency(), montant) << i;
        EXPECT_EQ(r->Fields(4).AsString(), libelle(i)) << i;
        if (r->Fields(2).AsCurrency() != Currency()) {
            EXPECT_EQ(parLigne.value(r->Fields(1).AsInteger(), -1), i);
        }
    }
    EXPECT_EQ(nb, 2 * nbEcritures);
    r = ZUBBdd::CreerRequete(this->Base(), QStringLiteral("SELECT LE_CODE, ECH_MONTANT FROM ECHEANCE"), true);
    nb = 0;
    for (r->First(); !r->Eof(); r->Next(), ++nb) {
        const int i = parLigne.value(r->Fields(0).AsInteger(), -1);
        ASSERT_GE(i, 0);
        EXPECT_EQ(i % 100, 0);
        EXPECT_EQ(r->Fields(1).AsCurrency(), Mt(QByteArray::number(i + 1).constData()));
    }
    EXPECT_EQ(nb, nbEcritures / 100 + 1);
    this->VerifierCoherence();
}

// Rows that give their own keys: the files' engine numbers them itself and hands out the keys it
// stored; the server would store the keys given and answer a multi-row statement with the last of
// them, not a first key to count from, so the writer there refuses such rows before anything is
// sent rather than hand out keys of other rows.
TYPED_TEST(GenEcrLocal, ClesDonneesParLesLignes)
{
    if (!TInsertionEnMasse::LitLesCompteurs(this->Base())) GTEST_SKIP() << "keys read back by the run's tag";
    TInsertionEnMasse insertions(this->Base(), QStringLiteral("ECHEANCE"));
    insertions.LireLesCompteurs(QStringLiteral("ECH_CODE"));
    TLigneAEcrire ligne;
    const auto ajouter = [&] {
        for (const int cle : {7001, 7005}) {
            ligne.Vider();
            ligne << std::pair{"ECH_CODE", Variant(cle)} << std::pair{"LE_CODE", Variant(1)}
                  << std::pair{"ECH_MONTANT", Variant(Mt("12.5"))};
            insertions.Ajouter(ligne);
        }
        insertions.Terminer();
    };
    if constexpr (std::is_same_v<TypeParam, ContexteMariaDB>) {
        EXPECT_THROW(ajouter(), EGestion);
        EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 0);
    } else {
        ajouter();
        std::vector<qint64> stockees;
        auto r = ZUBBdd::CreerRequete(this->Base(), QStringLiteral("SELECT ECH_CODE FROM ECHEANCE ORDER BY ECH_CODE"), true);
        for (r->First(); !r->Eof(); r->Next()) stockees.push_back(r->Fields(0).AsInteger());
        EXPECT_EQ(insertions.Compteurs(), stockees);
    }
}

// On the server a row with fewer columns than the first ones is refused, not read past its end
// into the statement's room.
TYPED_TEST(GenEcrLocal, LigneDUneAutreFormeRefuseeParLeServeur)
{
    if constexpr (!std::is_same_v<TypeParam, ContexteMariaDB>) GTEST_SKIP() << "the server's statements only";
    TInsertionEnMasse insertions(this->Base(), QStringLiteral("ECHEANCE"));
    TLigneAEcrire ligne;
    ligne << std::pair{"LE_CODE", Variant(1)} << std::pair{"ECH_MONTANT", Variant(Mt("12.5"))};
    insertions.Ajouter(ligne);
    ligne.Vider();
    ligne << std::pair{"LE_CODE", Variant(2)};
    EXPECT_THROW(insertions.Ajouter(ligne), EGestion);
    insertions.Terminer();
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
}

// A writer may take a row's values in exchange for another row's (on the files, in a block, the
// row then holds the values of a row of the group before): a row added again without being filled
// is refused on every engine, never written with values that are not its own.
TYPED_TEST(GenEcrLocal, LigneAjouteeSansEtreRempliePasEcrite)
{
    TZUBBlocTransactionnel bloc(this->Base(), true);
    TInsertionEnMasse insertions(this->Base(), QStringLiteral("ECHEANCE"));
    TLigneAEcrire ligne;
    const int nbLignes = TInsertionEnMasse::LignesParGroupe + 1;
    for (int i = 1; i <= nbLignes; ++i) {
        ligne.Vider();
        ligne << std::pair{"LE_CODE", Variant(i)} << std::pair{"ECH_MONTANT", Variant(Mt("12.5"))};
        insertions.Ajouter(ligne);
    }
    EXPECT_THROW(insertions.Ajouter(ligne), EGestion);
    insertions.Terminer();
    bloc.Valider();
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), nbLignes);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE = 1")), 1);
}

// Rows given by their columns are stored as rows of values are, in the order given, whichever road
// each takes (on the files, in a block, bound straight into the statement by groups, a last shorter
// group row by row; a row of values between them); a row of other columns than the first is
// refused and not written.
TYPED_TEST(GenEcrLocal, LignesDonneesParLeursColonnes)
{
    TZUBBlocTransactionnel bloc(this->Base(), true);
    TInsertionEnMasse insertions(this->Base(), QStringLiteral("ECHEANCE"));
    const int nbLignes = 2 * TInsertionEnMasse::LignesParGroupe + 3;
    const auto colonnes = [](int I, TSortieColonnes& C) {
        C.Entier("LE_CODE", I);
        C.Date("ECH_DATE", EncodeDate(2024, 1, I));
        C.Montant("ECH_MONTANT", Currency::FromRaw(I * 1250));
        C.Lettre("ECH_REGL", I % 2 ? QChar() : QChar(u'é'));
    };
    TLigneAEcrire ligne;
    for (int i = 1; i <= nbLignes; ++i) {
        if (i == 5) {
            ligne.Vider();
            TColonnesDeLigne valeurs(ligne);
            colonnes(i, valeurs);
            insertions.Ajouter(ligne);
        } else {
            insertions.AjouterRangee([i, &colonnes](TSortieColonnes& C) { colonnes(i, C); });
        }
    }
    insertions.Terminer();
    EXPECT_THROW(
        {
            insertions.AjouterRangee([&colonnes](TSortieColonnes& C) {
                colonnes(28, C);
                C.Entier("ECH_VAL_ECR", 1);
            });
            insertions.Terminer();
        },
        EGestion);
    bloc.Valider();
    auto r = ZUBBdd::CreerRequete(this->Base(),
                                  QStringLiteral("SELECT LE_CODE, ECH_DATE, ECH_MONTANT, ECH_REGL FROM ECHEANCE ORDER BY ECH_CODE"), true);
    int i = 0;
    for (r->First(); !r->Eof(); r->Next()) {
        ++i;
        SCOPED_TRACE(i);
        EXPECT_EQ(r->Fields(0).AsInteger(), i);
        EXPECT_EQ(r->Fields(1).AsDateTime(), EncodeDate(2024, 1, i));
        EXPECT_EQ(r->Fields(2).AsCurrency(), Currency::FromRaw(i * 1250));
        EXPECT_EQ(r->Fields(3).AsString(), i % 2 ? QString() : QStringLiteral("é"));
    }
    EXPECT_EQ(i, nbLignes);
}

// A run at once in a transaction of its own writes its rows untagged, with their keys from the
// engine as they are inserted (files, and a server whose counters are consecutive in a
// statement, as the test server's). Whichever way, new and updated rows are stored exactly as
// the tagged run leaves them.
TYPED_TEST(GenEcrLocal, RunSansMarquesStockeLesMemesLignes)
{
    const bool compteursLus = TInsertionEnMasse::LitLesCompteurs(this->Base());
    auto maximum = [this](const QString& Cle, const QString& Table) {
        return VarToStr(this->Valeur(QStringLiteral("SELECT MAX(%1) FROM %2").arg(Cle, Table))).toInt();
    };
    QStringList stockees[2];
    for (const bool uneTransaction : {false, true}) {
        SCOPED_TRACE(uneTransaction ? "one transaction" : "tagged");
        const int ecr = maximum(QStringLiteral("ECR_CODE"), QStringLiteral("ECRITURE"));
        const int le = maximum(QStringLiteral("LE_CODE"), QStringLiteral("LIGNE_ECRITURE"));
        const int ech = maximum(QStringLiteral("ECH_CODE"), QStringLiteral("ECHEANCE"));
        int marquees = -1;
        TSynchroniserEcritureLocale::SurEtape() = [this, &marquees](const QString& Libelle) {
            if (Libelle == QStringLiteral("Finalisation du traitement..."))
                marquees = this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID <> 0")) +
                           this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID <> 0")) +
                           this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_THREADID <> 0"));
        };
        // New entries, then one of them loaded, changed and written back beside a new one.
        auto g = this->Nouveau();
        g->SetSynchroUneTransaction(uneTransaction);
        const QList<int> premiers = this->TroisEcritures(*g);
        g->Synchroniser(false, 0);
        EXPECT_EQ(marquees == 0, uneTransaction && compteursLus) << marquees;
        const int achat = g->ObtenirEcrCodeDistant(premiers[1]);
        DataModuleBDDCompta().TableECRITURE().Refresh();
        g->ChargerEcriture(achat, false);
        ASSERT_EQ(g->NbLignes(), 2);
        g->AjouterEcheance(1, EncodeDate(2024, 6, 30), Mt("50"), 0, 0, 0, u'R', false);
        ASSERT_EQ(g->Valider(false), eeOk);
        this->Entete(*g, "OD", 4);
        ASSERT_EQ(this->Ligne(*g, 7, "606100", "12.34", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 7, "512000", "0", "12.34"), eeOk);
        ASSERT_EQ(g->Valider(false), eeOk);
        g->Synchroniser(false, 0);
        EXPECT_EQ(marquees == 0, uneTransaction && compteursLus) << marquees;
        // Every column as stored; keys as offsets from the run's first, the same whichever way.
        auto lire = [&](const QString& Table, const QString& Cle, int Depuis) {
            auto r = ZUBBdd::CreerRequete(
                this->Base(), QStringLiteral("SELECT * FROM %1 WHERE %2 > %3 ORDER BY %2").arg(Table, Cle, QString::number(Depuis)), true);
            for (r->First(); !r->Eof(); r->Next()) {
                QStringList valeurs;
                for (int i = 0; i < r->FieldCount(); ++i) {
                    const TField& champ = r->Fields(i);
                    const QString nom = champ.FieldName().toUpper();
                    const int base = nom == QStringLiteral("ECR_CODE") ? ecr
                                     : nom == QStringLiteral("LE_CODE") ? le
                                     : nom == QStringLiteral("ECH_CODE") ? ech
                                                                         : -1;
                    // Each run letters with the account's next code.
                    const QString valeur = champ.IsNull() ? QStringLiteral("<null>")
                                           : base >= 0    ? QString::number(champ.AsInteger() - base)
                                           : nom == QStringLiteral("LE_LET") ? QString::number(!champ.AsString().isEmpty())
                                                                             : champ.AsString();
                    valeurs << nom + u'=' + valeur;
                }
                stockees[uneTransaction] << valeurs.join(u'|');
            }
        };
        lire(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE"), ecr);
        lire(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CODE"), le);
        lire(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_CODE"), ech);
        this->VerifierCoherence();
    }
    ASSERT_EQ(stockees[0].size(), 4 + 9 + 2);
    ASSERT_EQ(stockees[1].size(), stockees[0].size());
    for (qsizetype i = 0; i < stockees[0].size(); ++i) EXPECT_EQ(stockees[1][i], stockees[0][i]);
}

TYPED_TEST(GenEcrLocal, EchecSynchroneLeve)
{
    TSynchroniserEcritureLocale::SurEtape() = [](const QString& Libelle) {
        if (Libelle == QStringLiteral("Génération des balances...")) throw EGestion(QStringLiteral("panne"));
    };
    auto g = this->Nouveau();
    this->TroisEcritures(*g);
    EXPECT_THROW(g->Synchroniser(false, 0), EGestion);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
}

// Two generators synchronise at once: each reads back only its own rows.
TYPED_TEST(GenEcrLocal, DeuxRunsSimultanes)
{
    auto a = this->Nouveau();
    auto b = this->Nouveau();
    this->TroisEcritures(*a, QStringLiteral("A"));
    this->TroisEcritures(*b, QStringLiteral("B"));
    a->Synchroniser(true, 0);
    b->Synchroniser(true, 0);
    for (TGenererEcritureLocale* g : {a.get(), b.get()}) {
        const TAvancementSynchro fin = this->AttendreFin(*g);
        ASSERT_EQ(fin.Etat, ttesTermine) << fin.MessageErreur.toStdString();
    }
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 6);
    for (auto [g, libelle] : {std::pair{a.get(), "A"}, std::pair{b.get(), "B"}}) {
        QSet<int> codes;
        for (int temp : {-4, -5, -6}) {
            const int reel = g->ObtenirEcrCodeDistant(temp);
            codes << reel;
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"),
                                    QStringLiteral("ECR_CODE = %1 AND LE_LIB <> '%2'").arg(QString::number(reel), QLatin1String(libelle))),
                      0);
        }
        EXPECT_EQ(codes.size(), 3);
    }
    this->VerifierCoherence();
}

// A run mixing a stored entry updated in place with new entries: rows of both kinds, scattered
// among the codes, lose the run's markers, and amounts and dates are stored exactly.
TYPED_TEST(GenEcrLocal, RunMixteMarquesEffaceesValeursExactes)
{
    auto g = this->Nouveau();
    const QList<int> premiers = this->TroisEcritures(*g);
    g->Synchroniser(false, 0);
    const int achat = g->ObtenirEcrCodeDistant(premiers[1]);
    ASSERT_GT(achat, 0);
    DataModuleBDDCompta().TableECRITURE().Refresh();
    g->ChargerEcriture(achat, false);
    ASSERT_EQ(g->NbLignes(), 2);
    ASSERT_EQ(g->Valider(false), eeOk);
    for (int i = 0; i < 3; ++i) {
        this->Entete(*g, "OD", 4);
        ASSERT_EQ(this->Ligne(*g, 7, "606100", "1234.56", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 7, "512000", "0", "1234.56"), eeOk);
        g->AjouterEcheance(1, EncodeDate(2024, 5, 31), Mt("1234.56"), 0, 0, 0, u'R', false);
        ASSERT_EQ(g->Valider(false), eeOk);
    }
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 6);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 13);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID <> 0 OR ECR_CODE_TEMP <> 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID <> 0 OR LE_CODE_TEMP <> 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_THREADID <> 0 OR ECH_CODE_TEMP <> 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(achat)), 2);
    EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_ORG) FROM LIGNE_ECRITURE WHERE CPT_CODE = '606100'")),
              Mt("3753.68"));
    EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(ECH_MONTANT) FROM ECHEANCE")), Mt("3823.68"));
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_DATE = DATESERIAL(2024, 5, 31)")), 3);
    // Columns left at their defaults hold them, as if written.
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"),
                            QStringLiteral("LE_FACTURE = '' AND TVA_CODE = '' AND LE_QTE = 0 AND LE_TAUX = 1 AND "
                                           "LE_LETP1 = FALSE AND LE_BQE_TIERS = 0 AND LE_CPT_TRF = '' AND LE_QTE2 = 0")),
              13);
    this->VerifierCoherence();
}

// The bulk statements carry texts as they are: a quote, backslashes, a percent sign, accents.
TYPED_TEST(GenEcrLocal, TextesEcritsTelsQuels)
{
    auto g = this->Nouveau();
    const QString libelle = QStringLiteral("L'été 50% C:\\x\\ 'y'");
    this->TroisEcritures(*g, libelle);
    g->Synchroniser(false, 0);
    auto lignes = ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseD_COMPTA(),
                                       QStringLiteral("SELECT LE_LIB FROM LIGNE_ECRITURE"), true);
    int nb = 0;
    for (lignes->First(); !lignes->Eof(); lignes->Next(), ++nb)
        EXPECT_EQ(lignes->Fields(0).AsString(), libelle);
    EXPECT_EQ(nb, 7);
}

TYPED_TEST(GenEcrLocal, CodesTemporairesEtModes)
{
    auto g = this->Nouveau(tmgeMonoEcriture);
    EXPECT_EQ(g->NbLignes(), -1);
    EXPECT_EQ(g->ObtenirAvancementSynchro(7).Etat, ttesTermine);
    this->Entete(*g, "OD");
    EXPECT_EQ(g->NbLignes(), 0);
    EXPECT_EQ(g->Ecriture().ECR_CODE, -4);
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "10", "0"), eeOk);
    EXPECT_EQ(g->LLignes(0).LE_CODE, -4);
    g->AjouterEcheance(0, EncodeDate(2024, 3, 31), Mt("10"), 0, 0, 0, u'R', false);
    EXPECT_EQ(g->LLignes(0).ListeEcheances->LEcheances(0).ECH_CODE, -4);
    // Mono mode: a new entry empties the tables; the first is lost.
    this->Entete(*g, "OD");
    EXPECT_EQ(g->Ecriture().ECR_CODE, -5);
    EXPECT_EQ(g->DonneesEnAttente().Ecritures.size(), 1u);
    EXPECT_TRUE(g->DonneesEnAttente().Lignes.empty());
    EXPECT_THROW(g->LLignes(0), EListError);
}

// Pending balance of an account: debit minus credit of each movement.
TYPED_TEST(GenEcrLocal, MontantBalanceEnAttente)
{
    auto g = this->Nouveau();
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "0", "30"), eeOk);
    EXPECT_EQ(g->ObtenirMontantBalanceASynchro(QStringLiteral("606100")), Mt("70"));
    EXPECT_EQ(g->ObtenirMontantBalanceASynchro(QStringLiteral("512000")), Currency());
}

// In multi-entry mode a load drops the entries waiting (one built here, one stored and changed),
// their balance movements with them: the run then writes the balance of what it writes.
TYPED_TEST(GenEcrLocal, ChargementAbandonneLesMouvementsDesEcrituresEnAttente)
{
    auto g = this->Nouveau();
    int stockee = 0;
    this->StockerPuisChargerA80(*g, stockee);
    if (this->HasFatalFailure()) return;
    ASSERT_EQ(g->Valider(false), eeOk);
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 2, "606100", "30", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "512000", "0", "30"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    g->ChargerEcriture(stockee, false);
    EXPECT_EQ(g->ObtenirMontantBalanceASynchro(QStringLiteral("606100")), Currency());
    EXPECT_EQ(g->ObtenirMontantBalanceASynchro(QStringLiteral("512000")), Currency());
    ASSERT_EQ(this->Ligne(*g, 3, "606200", "5", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 3, "512000", "0", "5"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(this->Somme(QStringLiteral("SELECT SUM(LE_DEB_ORG) FROM LIGNE_ECRITURE WHERE CPT_CODE = '606100'")), Mt("50"));
    EXPECT_EQ(this->Solde(QStringLiteral("606200"), QStringLiteral("BAL_DEB_N")), Mt("5"));
    this->VerifierCoherence();
}

// A header value the entry row cannot hold is refused at once, and no entry is left current.
TYPED_TEST(GenEcrLocal, EnteteRefuseeSansEcritureCourante)
{
    auto g = this->Nouveau();
    EXPECT_THROW(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(200, u'R'), QString(), tesDefaut, 0, 0),
                 EGestion);
    EXPECT_EQ(g->NbLignes(), -1);
    EXPECT_TRUE(g->DonneesEnAttente().Ecritures.empty());
    EXPECT_THROW(this->Ligne(*g, 1, "606100", "1", "0"), EGestion);
}

TYPED_TEST(GenEcrLocal, ControlesDesLignesEtDeLEcriture)
{
    auto g = this->Nouveau();
    this->Entete(*g, "AC");
    EXPECT_EQ(this->Ligne(*g, 1, "999999", "1", "0"), eeCptCodeNonTrouve);
    EXPECT_EQ(this->Ligne(*g, 1, "411000", "1", "0"), eeJnlACptC);
    EXPECT_THROW(this->Ligne(*g, 1, "606100", "1", "1"), EGestion);
    EXPECT_THROW(this->Ligne(*g, 1, "606100", "0", "0"), EGestion);
    EXPECT_EQ(g->NbLignes(), 0);
    EXPECT_EQ(g->Valider(false), eeEcritureVierge);
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "F0001", "0", "9"), eeOk);
    EXPECT_EQ(g->Valider(false), eeDebDifCre);
    g->SetControles(false);
    this->Entete(*g, "OD");
    EXPECT_THROW(g->Valider(false), EGestion);   // fewer than two lines
}

// The checks of a line see the dossier as it is when the line is added: an account created, a
// journal's nature or blocking date changed after a line are seen by the next one.
TYPED_TEST(GenEcrLocal, ControlesApresUnChangementDuDossier)
{
    auto g = this->Nouveau();
    this->Entete(*g, "AC");
    EXPECT_EQ(this->Ligne(*g, 1, "999999", "1", "0"), eeCptCodeNonTrouve);
    EXPECT_EQ(this->Ligne(*g, 1, "411000", "1", "0"), eeJnlACptC);
    TTypeTVADossier tva;
    CreerNouveauCompte(QStringLiteral("999999"), QStringLiteral("Essai"), tva, nullptr);
    EXPECT_EQ(this->Ligne(*g, 1, "999999", "1", "0"), eeOk);

    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    const auto modifier = [&journaux](const char* Champ, const Variant& Valeur) {
        ASSERT_TRUE(journaux.FindKey({Variant(QStringLiteral("AC"))}));
        journaux.Edit();
        journaux.FieldByName(QString::fromLatin1(Champ)).SetValue(Valeur);
        journaux.Post();
    };
    modifier("JNL_NATURE", Variant(0));
    EXPECT_EQ(this->Ligne(*g, 1, "411000", "1", "0"), eeOk);
    modifier("JNL_DATE_BLOQ", Variant(EncodeDate(2024, 3, 31)));
    EXPECT_EQ(this->Ligne(*g, 1, "606100", "1", "0"), eeJournalBloque);
    EXPECT_EQ(g->NbLignes(), 2);
}

// Lines ordered by day, then order of entry; the records keep their order, the rows are renumbered.
TYPED_TEST(GenEcrLocal, RenumerotationDesLignes)
{
    auto g = this->Nouveau();
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 5, "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 3, "512000", "0", "4"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 5, "512000", "0", "6"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    const auto& lignes = g->DonneesEnAttente().Lignes;
    EXPECT_EQ(lignes.at(-4).Ligne.LE_ORDRE, 1);
    EXPECT_EQ(lignes.at(-5).Ligne.LE_ORDRE, 0);
    EXPECT_EQ(lignes.at(-6).Ligne.LE_ORDRE, 2);
    EXPECT_EQ(g->LLignes(1).LE_ORDRE, 1);
}

// The order of the rows compares day, order and code as one text: an order wider than six digits
// and codes of equal order sort as their texts, not as their numbers.
TYPED_TEST(GenEcrLocal, RenumerotationSelonLeTexte)
{
    auto g = this->Nouveau();
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 5, "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 5, "512000", "0", "4"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 5, "512000", "0", "6"), eeOk);
    for (const auto& [index, ordre] : {std::pair{0, 200000}, std::pair{1, 1000000}, std::pair{2, 200000}}) {
        TLigneEcriture l = g->LLignes(index);
        l.LE_ORDRE = ordre;
        g->ModifierEnregLigneCache(index, l);
    }
    ASSERT_EQ(g->Valider(false), eeOk);
    const auto& lignes = g->DonneesEnAttente().Lignes;
    EXPECT_EQ(lignes.at(-5).Ligne.LE_ORDRE, 0);   // "051000000-5" before "05200000-4"
    EXPECT_EQ(lignes.at(-4).Ligne.LE_ORDRE, 1);   // "-4" before "-6"
    EXPECT_EQ(lignes.at(-6).Ligne.LE_ORDRE, 2);
}

// The conversion difference of a foreign-currency entry counts its own lines only, not those of
// an entry left unbalanced before it in the same tables.
TYPED_TEST(GenEcrLocal, EcartDeConversionDeLEcritureSeule)
{
    auto g = this->Nouveau();
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 2, "606100", "10", "0"), eeOk);
    EXPECT_EQ(g->Valider(false), eeDebDifCre);
    ASSERT_EQ(g->InitEcriture(2024, 5, u'F', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    // 100 F and 100 F give 15,24 each; 200 F gives 30,49.
    ASSERT_EQ(this->Ligne(*g, 2, "512000", "200", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "606100", "0", "100"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "606200", "0", "100"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    EXPECT_EQ(g->LigneEcartConv().CPT_CODE, QStringLiteral("477000"));
    EXPECT_EQ(g->LigneEcartConv().LE_CRE_PIV, Mt("0.01"));
    EXPECT_EQ(g->LigneEcartConv().LE_DEB_PIV, Currency());
}

// The conversion line of an entry given up goes with its balance movement: after the run no
// balance holds a movement without its line. So does the one booked by a validation refused for
// want of a second line.
TYPED_TEST(GenEcrLocal, EcartDeConversionDUneEcritureAbandonnee)
{
    auto g = this->Nouveau();
    this->EcritureAvecEcartDeConversion(*g);
    ASSERT_EQ(g->LigneEcartConv().CPT_CODE, QStringLiteral("477000"));
    g->Annuler();
    g->SetControles(false);
    ASSERT_EQ(g->InitEcriture(2024, 5, u'F', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "512000", "100", "0"), eeOk);
    EXPECT_THROW(g->Valider(false), EGestion);
    g->Annuler();
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 0);
    this->VerifierCoherence();
}

// A line built in memory and deleted leaves no movement once synchronised, even if the run
// never happens: its reversal waits in the queue with its booking.
TYPED_TEST(GenEcrLocal, LigneSupprimeeEnMemoire)
{
    auto g = this->Nouveau();
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "606200", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "0", "10"), eeOk);
    g->SupprimerEnregLigne(1);
    EXPECT_EQ(this->Solde(QStringLiteral("606200"), QStringLiteral("BAL_DEB_N")), Currency());
    EXPECT_EQ(g->ObtenirMontantBalanceASynchro(QStringLiteral("606200")), Currency());
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2);
    this->VerifierCoherence();
}

// A line changed in memory moves the balance by the difference, or takes it back from its former
// account when the account changes.
TYPED_TEST(GenEcrLocal, LigneModifiee)
{
    auto g = this->Nouveau();
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "0", "10"), eeOk);
    ASSERT_EQ(g->ModifierLigne(0, 2, QStringLiteral("P1"), QStringLiteral("L"), Mt("15"), Currency(),
                               QStringLiteral("606100"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    EXPECT_EQ(g->ObtenirMontantBalanceASynchro(QStringLiteral("606100")), Mt("15"));
    TLigneEcriture l = g->LLignes(0);
    l.CPT_CODE = QStringLiteral("606200");
    ASSERT_EQ(g->ModifierEnregLigne(0, l), eeOk);
    EXPECT_EQ(g->ObtenirMontantBalanceASynchro(QStringLiteral("606100")), Currency());
    EXPECT_EQ(g->ObtenirMontantBalanceASynchro(QStringLiteral("606200")), Mt("15"));
    ASSERT_EQ(g->ModifierJourLigne(1, 2), eeOk);
    ASSERT_EQ(g->ModifierLigne(1, 2, QStringLiteral("P1"), QStringLiteral("L"), Currency(), Mt("15"),
                               QStringLiteral("512000"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '606200' AND LE_JOUR = 2")), 1);
    this->VerifierCoherence();
}

// Removing a line's due dates drops those queued and deletes those stored.
TYPED_TEST(GenEcrLocal, SuppressionDesEcheances)
{
    auto g = this->Nouveau(tmgeMonoEcriture);
    this->Entete(*g, "VE");
    ASSERT_EQ(this->Ligne(*g, 5, "C0001", "60", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 5, "706000", "0", "60"), eeOk);
    g->AjouterEcheance(0, EncodeDate(2024, 4, 5), Mt("60"), 0, 0, 0, u'R', false);
    g->SupprimerEcheances(0);
    EXPECT_TRUE(g->DonneesEnAttente().Echeances.isEmpty());
    g->AjouterEcheance(0, EncodeDate(2024, 4, 30), Mt("60"), 0, 0, 0, u'R', false);
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    ASSERT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
    const int ecriture = g->ObtenirEcrCodeDistant(-4);
    ASSERT_GT(ecriture, 0);
    // The stored entry loaded again: its due dates removed go at the next run.
    DataModuleBDDCompta().TableECRITURE().Refresh();
    g->ChargerEcriture(ecriture, false);
    ASSERT_EQ(g->NbLignes(), 2);
    const int client = g->LLignes(0).CPT_CODE == QStringLiteral("C0001") ? 0 : 1;
    g->SupprimerEcheances(client);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2);
    this->VerifierCoherence();
}

// A key of 50 % and 40 % on 100: what is left goes to a third row on the last row's sections.
// The accounts of the lines given rows are then all marked analytic.
TYPED_TEST(GenEcrLocal, RepartitionAutomatiqueEtParametrage)
{
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O', CR_CODE = 'K' WHERE CPT_CODE = '606100'"));
    this->Sql(QStringLiteral("INSERT INTO CLE_REPARTITION (CR_CODE, CR_LIB, CR_AUTO) VALUES ('K', 'Clé', TRUE)"));
    this->Sql(QStringLiteral("INSERT INTO LIGNE_REPARTITION (CR_CODE, LR_ORDRE, LR_N1, LR_REPARTITION) VALUES ('K', 0, 'A', 50)"));
    this->Sql(QStringLiteral("INSERT INTO LIGNE_REPARTITION (CR_CODE, LR_ORDRE, LR_N1, LR_REPARTITION) VALUES ('K', 1, 'B', 40)"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE()});
    auto g = this->Nouveau();
    this->Entete(*g, "OD");
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "0", "100"), eeOk);
    const auto liste = g->LLignes(0).ListeAnalytique;
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->Count(), 3);
    const QList<std::pair<QString, Currency>> attendu = {{QStringLiteral("A"), Mt("50")}, {QStringLiteral("B"), Mt("40")},
                                                         {QStringLiteral("B"), Mt("10")}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(liste->LAnalytique(i).ANA_N1, attendu[i].first);
        EXPECT_EQ(liste->LAnalytique(i).ANA_DEB, attendu[i].second);
    }
    EXPECT_FALSE(g->LLignes(1).ListeAnalytique);
    g->_AjouterAnalytique(1, QStringLiteral("S9"), QString(), QString(), -Mt("100"), Currency(), Currency());
    g->MAJParametrageAnalytique();
    for (const char* compte : {"606100", "512000"})
        EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT CPT_ANA FROM COMPTE WHERE CPT_CODE = '%1'")
                                            .arg(QLatin1String(compte)))),
                  QStringLiteral("O"))
            << compte;
    ASSERT_EQ(g->Valider(false), eeOk);
    g->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 4);
}

// History entries: codes from -3, analytic rows on one side only, written by their own run.
TYPED_TEST(GenEcrLocal, HistoriqueEnMemoire)
{
    auto h = this->template Nouveau<TGenererEcritureHistoLocale>();
    IGenererEcritureHisto& i = *h;
    ASSERT_EQ(i.InitEcriture(2020, 6, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    EXPECT_EQ(i.LireEcritureHisto().ECR_CODE, -3);
    EXPECT_EQ(i.LireDerHleCode(), 0);
    ASSERT_EQ(this->Ligne(i, 2, "606100", "12.5", "0"), eeOk);
    EXPECT_EQ(i.LireDerHleCode(), -3);
    EXPECT_EQ(i.ObtenirSoldePivot(), Mt("12.5"));
    EXPECT_EQ(i.Solde(), Mt("12.5"));
    i.AjouterAnalytique(i.LireDerHleCode(), QStringLiteral("S1"), QString(), QString(), QString(), Mt("12.5"),
                        Currency(), false, Currency(), Currency());
    EXPECT_THROW(i.AjouterAnalytique(i.LireDerHleCode(), QStringLiteral("S1"), QString(), QString(), QString(),
                                     Mt("1"), Mt("1"), false, Currency(), Currency()),
                 EGestion);
    ASSERT_EQ(this->Ligne(i, 2, "512000", "0", "12.5"), eeOk);
    EXPECT_EQ(i.Valider(false), eeOk);
    ASSERT_EQ(i.InitEcriture(2020, 7, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    EXPECT_EQ(i.LireEcritureHisto().ECR_CODE, -4);
    EXPECT_EQ(i.NbLignes(), -1);
    h->Synchroniser(true, 0);
    ASSERT_EQ(this->AttendreFin(*h).Etat, ttesTermine);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_THREADID = 0 AND HLE_CODE_TEMP = 0")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ANALYTIQUE"), QStringLiteral("HANA_DEB_ORG = 12.5 AND HLE_CODE = %1")
                                                                    .arg(h->ObtenirLeCodeDistant(0, -3))),
              1);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
}

// A history entry given up, with its lines and analytic rows or without lines, is not written by
// the next run; the entry after it is, with its own balance.
TYPED_TEST(GenEcrLocal, HistoriqueAbandonneNonEcrit)
{
    auto h = this->template Nouveau<TGenererEcritureHistoLocale>();
    IGenererEcritureHisto& i = *h;
    auto entete = [&i](quint8 Mois) {
        return i.InitEcriture(2020, Mois, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0);
    };
    ASSERT_EQ(entete(5), eeOk);
    ASSERT_EQ(this->Ligne(i, 2, "606100", "30", "0"), eeOk);
    i.AjouterAnalytique(i.LireDerHleCode(), QStringLiteral("S1"), QString(), QString(), QString(), Mt("30"), Currency(),
                        false, Currency(), Currency());
    i.Annuler();
    ASSERT_EQ(entete(6), eeOk);
    i.Annuler();
    ASSERT_EQ(entete(7), eeOk);
    EXPECT_EQ(i.Solde(), Currency());
    ASSERT_EQ(this->Ligne(i, 2, "606100", "12.5", "0"), eeOk);
    ASSERT_EQ(this->Ligne(i, 2, "512000", "0", "10"), eeOk);
    EXPECT_EQ(i.Solde(), Mt("2.5"));
    EXPECT_EQ(i.Valider(false), eeOk);
    h->Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE"), QStringLiteral("HE_MOIS = 7")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_LIGNE_ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ANALYTIQUE")), 0);
}

// A row kept from row to row: one with the same columns takes the new values, a shorter one or
// one whose columns differ half-way is read with exactly its own columns.
TEST(LigneAEcrire, LigneReutiliseeLueAvecSesSeulesColonnes)
{
    auto lire = [](const TLigneAEcrire& Ligne) {
        QStringList lu;
        for (qsizetype i = 0; i < Ligne.Noms().size(); ++i)
            lu << QString::fromLatin1(Ligne.Noms()[i]) + u'=' + Ligne.Valeurs()[i].AsString();
        EXPECT_EQ(Ligne.Noms().size(), Ligne.Valeurs().size());
        return lu.join(u' ');
    };
    TLigneAEcrire ligne;
    ligne << std::pair{"A", Variant(1)} << std::pair{"B", Variant(QStringLiteral("x"))} << std::pair{"C", Variant(3)};
    EXPECT_EQ(lire(ligne), QStringLiteral("A=1 B=x C=3"));
    ligne.Vider();
    ligne << std::pair{"A", Variant(4)} << std::pair{"B", Variant(QStringLiteral("y"))} << std::pair{"C", Variant(6)};
    EXPECT_EQ(lire(ligne), QStringLiteral("A=4 B=y C=6"));
    ligne.Vider();
    ligne << std::pair{"A", Variant(7)} << std::pair{"B", Variant(QStringLiteral("z"))};
    EXPECT_EQ(lire(ligne), QStringLiteral("A=7 B=z"));
    ligne.Vider();
    ligne << std::pair{"A", Variant(8)} << std::pair{"D", Variant(9)} << std::pair{"C", Variant(10)};
    EXPECT_EQ(lire(ligne), QStringLiteral("A=8 D=9 C=10"));
}

// The server's literals of the multi-row inserts: signs, the four decimals of an amount kept
// exactly, leading zeros of dates, texts escaped.
TEST(LigneAEcrire, LitterauxDuServeur)
{
    const std::pair<Variant, QString> cas[] = {
        {Variant(0), QStringLiteral("0")},
        {Variant(-7), QStringLiteral("-7")},
        {Variant(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808")},
        {Variant(Currency()), QStringLiteral("0.0000")},
        {Variant(Currency::FromRaw(-1)), QStringLiteral("-0.0001")},
        {Variant(Currency::FromRaw(-1234567)), QStringLiteral("-123.4567")},
        {Variant(Currency::FromRaw(125000)), QStringLiteral("12.5000")},
        {Variant(Currency::MinValue()), QStringLiteral("-922337203685477.5808")},
        {Variant(EncodeDate(2024, 5, 1)), QStringLiteral("'2024-05-01'")},
        {Variant(EncodeDate(9, 12, 31)), QStringLiteral("'0009-12-31'")},
        {Variant(true), QStringLiteral("1")},
        {Variant(QStringLiteral("l'été\\")), QStringLiteral("'l\\'été\\\\'")},
        // The limits, the cent, a day with its time (the day alone is written, not the next).
        {Variant(std::numeric_limits<qint64>::max()), QStringLiteral("9223372036854775807")},
        {Variant(std::numeric_limits<int>::min()), QStringLiteral("-2147483648")},
        {Variant(Currency::MaxValue()), QStringLiteral("922337203685477.5807")},
        {Variant(Currency::FromRaw(-100)), QStringLiteral("-0.0100")},
        {Variant(Currency::FromRaw(10000)), QStringLiteral("1.0000")},
        {Variant(EncodeDateTime(2024, 12, 31, 23, 59, 59, 999)), QStringLiteral("'2024-12-31'")},
        // Every escape, an empty text, letters outside Latin-1 and outside the first plane kept.
        {Variant(QString()), QStringLiteral("''")},
        {Variant(QStringView(u"a\0\t\n\r\"\\'b", 9).toString()), QStringLiteral("'a\\0\\t\\n\\r\\\"\\\\\\'b'")},
        {Variant(QStringLiteral("€ 中文 😀 \x1a")), QStringLiteral("'€ 中文 😀 \x1a'")},
    };
    for (const auto& [valeur, attendu] : cas) {
        QString texte = QStringLiteral("x,");
        AjouterLitteralMySQL(texte, valeur);
        EXPECT_EQ(texte, QStringLiteral("x,") + attendu) << attendu.toStdString();
    }
    // The bytes sent are those of the text escaped then converted to UTF-8: every character of
    // ASCII (so that each one the server reads as special is escaped alike), each width's limit,
    // and surrogates without their pair (each one a '?', as the conversion writes it).
    QString ascii;
    for (char16_t c = 0; c < 0x80; ++c) ascii += QChar(c);
    const QString textes[] = {
        ascii,
        QString(QChar(0x7F)) + QChar(0x80) + QChar(0x7FF) + QChar(0x800) + QChar(0xFFFF),
        QString(QChar(0xD83D)),
        QString(QChar(0xD83D)) + u'\'' + QChar(0xDE00),
        QString(QChar(0xDE00)) + QChar(0xD83D),
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00) + QChar(0xDBFF) + QChar(0xDFFF),
    };
    for (const QString& t : textes) {
        QByteArray octets("x,");
        AjouterLitteralMySQL(octets, Variant(t));
        EXPECT_EQ(octets, "x," + ZUBValSQL::TexteMySQL(t).toUtf8()) << octets.toHex().toStdString();
    }
}

} // namespace
