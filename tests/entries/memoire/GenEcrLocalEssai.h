#pragma once
// The dossier of the in-memory generator's tests: a generator whose synchronisations connect to
// the test's dossier, and entries ready to be synchronised.

#include "../DossierEcritures.h"

#include "U_GenEcrLocal.h"

#include <thread>

template <class Contexte>
class GenEcrLocal : public DossierEcritures<Contexte> {
protected:
    void SetUp() override
    {
        DossierEcritures<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->SqlCommun(QStringLiteral("INSERT INTO PARAMETRAGE (PAR_CPT_EURO_CRE, PAR_CPT_EURO_DEB) VALUES ('477000', "
                                       "'476000')"));
        this->Ouvrir(QStringLiteral("PAR_NIV_ANA, PAR_ANA6"), QStringLiteral("1, TRUE"));
    }
    void TearDown() override
    {
        TSynchroniserEcritureLocale::SurEtape() = nullptr;
        DossierEcritures<Contexte>::TearDown();
    }

    template <class Generateur = TGenererEcritureLocale>
    std::unique_ptr<Generateur> Nouveau(TModeGenerationEcriture Mode = tmgeMultiEcriture)
    {
        auto g = std::make_unique<Generateur>(Mode);
        g->SetMethodeErreurEcriture([this](TErreurEcriture& e) {
            this->Erreurs << e;
            if (e == eeSupN) e = eeOk;
        });
        g->SetOuvrirBaseSynchro(&DossierEcritures<Contexte>::OuvrirBaseSynchroPrivee);
        return g;
    }

    TAvancementSynchro AttendreFin(TGenererEcritureLocale& G)
    {
        TAvancementSynchro a = G.ObtenirAvancementSynchro(0);
        while (a.Etat == ttesEnCours) {
            std::this_thread::yield();
            a = G.ObtenirAvancementSynchro(0);
        }
        return a;
    }

    void Entete(TGenererEcritureLocale& G, const char* Journal, quint8 Mois = 3)
    {
        ASSERT_EQ(G.InitEcriture(2024, Mois, u'E', QString::fromLatin1(Journal), false, QString(), QString(), tesImport,
                                 0, 0),
                  eeOk);
    }

    // An entry 606100/512000 of 50 synchronised, then loaded into G and its lines changed to 80
    // (not validated yet): Code is its stored code.
    void StockerPuisChargerA80(TGenererEcritureLocale& G, int& Code)
    {
        Entete(G, "OD");
        ASSERT_EQ(this->Ligne(G, 1, "606100", "50", "0"), eeOk);
        ASSERT_EQ(this->Ligne(G, 1, "512000", "0", "50"), eeOk);
        ASSERT_EQ(G.Valider(false), eeOk);
        G.Synchroniser(false, 0);
        Code = G.ObtenirEcrCodeDistant(-4);
        ASSERT_GT(Code, 0);
        DataModuleBDDCompta().TableECRITURE().Refresh();
        G.ChargerEcriture(Code, false);
        ASSERT_EQ(G.NbLignes(), 2);
        for (int i = 0; i < 2; ++i) {
            const bool charge = G.LLignes(i).CPT_CODE == QStringLiteral("606100");
            ASSERT_EQ(G.ModifierLigne(i, 1, QStringLiteral("P1"), QStringLiteral("L"), charge ? Mt("80") : Currency(),
                                      charge ? Currency() : Mt("80"), G.LLignes(i).CPT_CODE, QString(), Currency(),
                                      QString(), QString(), Currency(), QString()),
                      eeOk);
        }
    }

    // A sale to C0001 with a due date, an analytic row and a VAT split, a purchase, and the
    // customer's payment lettered with the sale: returns the temporary codes of the entries.
    QList<int> TroisEcritures(TGenererEcritureLocale& G, const QString& Libelle = QStringLiteral("Ligne"))
    {
        QList<int> codes;
        Entete(G, "VE");
        codes << G.Ecriture().ECR_CODE;
        EXPECT_EQ(this->Ligne(G, 5, "C0001", "120", "0", Libelle), eeOk);
        EXPECT_EQ(this->Ligne(G, 5, "706000", "0", "100", Libelle), eeOk);
        EXPECT_EQ(this->Ligne(G, 5, "445710", "0", "20", Libelle), eeOk);
        G.AjouterEcheance(0, EncodeDate(2024, 4, 30), Mt("120"), 0, 0, 0, u'R', false);
        G._AjouterAnalytique(1, QStringLiteral("S1"), QString(), QString(), -Mt("100"), Currency(), Currency());
        G.AjouterRepartTVA(0, tedEncaissement, QStringLiteral("OP"), QStringLiteral("T20"), Mt("20"),
                           EncodeDate(2024, 3, 5), QString());
        const int vente = G.LLignes(0).LE_CODE;
        EXPECT_EQ(G.Valider(false), eeOk);
        Entete(G, "AC");
        codes << G.Ecriture().ECR_CODE;
        EXPECT_EQ(this->Ligne(G, 9, "606100", "50", "0", Libelle), eeOk);
        EXPECT_EQ(this->Ligne(G, 9, "F0001", "0", "50", Libelle), eeOk);
        EXPECT_EQ(G.Valider(false), eeOk);
        Entete(G, "BQ");
        codes << G.Ecriture().ECR_CODE;
        EXPECT_EQ(this->Ligne(G, 12, "512000", "120", "0", Libelle), eeOk);
        EXPECT_EQ(this->Ligne(G, 12, "C0001", "0", "120", Libelle), eeOk);
        G.AjouterLettrage(QStringLiteral("C0001"),
                          {{vente, EncodeDate(2024, 3, 12)}, {G.LLignes(1).LE_CODE, EncodeDate(2024, 3, 12)}}, QString(),
                          false);
        EXPECT_EQ(G.Valider(false), eeOk);
        return codes;
    }

    int CompterTout(const QString& Table) { return this->Compter(Table); }
};

