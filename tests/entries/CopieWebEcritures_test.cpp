// The database generator on a published dossier, its copy on the test server with the production
// copy's settings: an entry written, changed, a line inserted and deleted, lettered, then deleted,
// the copy equal to the dossier after each step (texts holding quotes, backslashes, "%1" and "€"
// included), its balance equal to its lines; a line whose account the copy already holds; the
// replay of a new line order, waited for, and its failure reported. The in-memory generator's
// synchronisation gives the copy the same rows, and a copy that fails leaves the dossier's.

#include "CopieWebDossier.h"

#include "EGestion.h"
#include "U_GenEcrLocal.h"
#include "U_TachesCopieWeb.h"

namespace {

template <class Contexte>
class CopieWebEcritures : public CopieWebDossier<Contexte> {};

TYPED_TEST_SUITE(CopieWebEcritures, Moteurs);

const QString LibelleDifficile = QStringLiteral("L'atelier \\ 100%1 € \\");

TYPED_TEST(CopieWebEcritures, EcritureSuivieDansLaCopie)
{
    // The copy already holds an account of the entry, under its own label.
    this->SqlCopie(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('606100', 'Achats (copie)')"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_LIB = 'Fournisseur \"X\" \\ %1' WHERE CPT_CODE = '401000'"));
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QStringLiteral("R\"1\\"), QString(), tesImport,
                              0, 0),
              eeOk);
    ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0", LibelleDifficile), eeOk);
    ASSERT_EQ(this->Ligne(*g, 10, "445660", "20", "0", QStringLiteral("TVA")), eeOk);
    ASSERT_EQ(this->Ligne(*g, 12, "401000", "0", "120", QStringLiteral("Fin\\")), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    const int ecriture = g->Ecriture().ECR_CODE;
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT LE_LIB FROM LIGNE_ECRITURE WHERE CPT_CODE = '606100'")),
              QStringList{LibelleDifficile});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(CPT_CODE, '=', CPT_LIB) FROM COMPTE WHERE CPT_CODE IN ('401000', "
                                             "'606100') ORDER BY CPT_CODE")),
              (QStringList{QStringLiteral("401000=Fournisseur \"X\" \\ %1"), QStringLiteral("606100=Achats (copie)")}));
    this->VerifierCopie();

    // Changed: an amount, the header; a line inserted, then another deleted.
    ASSERT_EQ(g->ModifierLigne(0, 10, QStringLiteral("P1"), LibelleDifficile, Mt("150"), Currency(),
                               QStringLiteral("606100"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    ASSERT_EQ(g->ModifierLigne(2, 12, QStringLiteral("P1"), QStringLiteral("Fin\\"), Currency(), Mt("170"),
                               QStringLiteral("401000"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    ASSERT_EQ(g->ModifierEcriture(2024, 12, QStringLiteral("AC"), false, QStringLiteral("R'2 \\%1"), 0), eeOk);
    TLigneEcriture insere = g->LLignes(0);
    insere.LE_CODE = -1;
    insere.ListeEcheances.reset();
    insere.ListeAnalytique.reset();
    insere.CPT_CODE = QStringLiteral("606200");
    insere.LE_LIB = QStringLiteral("Insérée \\");
    insere.LE_DEB_ORG = Mt("30");
    ASSERT_EQ(g->InsererEnregLigne(1, insere), eeOk);
    g->SupprimerEnregLigne(3);
    ASSERT_EQ(g->ModifierLigne(2, 10, QStringLiteral("P1"), QStringLiteral("TVA"), Mt("50"), Currency(),
                               QStringLiteral("445660"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    ASSERT_EQ(this->Ligne(*g, 12, "401000", "0", "230", QStringLiteral("Fin\\")), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    this->VerifierCopie();
    this->VerifierCoherence();

    // Lettered with its payment.
    auto reglement = this->NouveauGenerateur();
    ASSERT_EQ(reglement->InitEcriture(2024, 12, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0),
              eeOk);
    ASSERT_EQ(this->Ligne(*reglement, 20, "401000", "230", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*reglement, 20, "512000", "0", "230"), eeOk);
    ASSERT_EQ(reglement->Valider(true), eeOk);
    const int ligne401 = g->LLignes(g->NbLignes() - 1).LE_CODE;
    ASSERT_FALSE(g->AjouterLettrage(QStringLiteral("401000"), {{ligne401, TDateTime()}, {reglement->LLignes(0).LE_CODE, TDateTime()}},
                                    QString(), false)
                     .isEmpty());
    this->VerifierCopie();

    // Deleted: the copy loses the entry, its lines and their balance.
    g->Annuler();
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 0);
    this->VerifierCopie();
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(ecriture)),
              QStringList{QStringLiteral("0")});
}

// The replay of a new line order runs on its own connection; the copy's closing waits for it, and
// its failure reaches the error report and the caller who waits.
TYPED_TEST(CopieWebEcritures, OrdreDesLignesRejoue)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 20, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 5, "512000", "0", "100"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(CPT_CODE, ':', LE_ORDRE) FROM LIGNE_ECRITURE ORDER BY LE_ORDRE")),
              (QStringList{QStringLiteral("512000:0"), QStringLiteral("606100:1")}));
    this->VerifierCopie();

    ASSERT_EQ(this->Ligne(*g, 1, "606200", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "0", "10"), eeOk);
    this->SqlCopie(QStringLiteral("RENAME TABLE ECRITURE TO ECRITURE_ABSENTE"));
    ASSERT_EQ(g->Valider(true), eeOk);
    const QStringList echecs = DataModuleBDDCompta().TachesCopieWeb().AttendreTout();
    this->SqlCopie(QStringLiteral("RENAME TABLE ECRITURE_ABSENTE TO ECRITURE"));
    ASSERT_EQ(echecs.size(), 1);
    EXPECT_TRUE(echecs.front().startsWith(QStringLiteral("Copie web, ordre des lignes de l'écriture ")))
        << echecs.front().toStdString();
}

// Two entries built in memory and synchronised: the copy receives the same rows as from the
// database generator, due date included, and keeps no mark of the run.
TYPED_TEST(CopieWebEcritures, SynchronisationEnMemoire)
{
    this->SqlCopie(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('606100', 'Achats (copie)')"));
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetMethodeErreurEcriture([](TErreurEcriture& e) {
        if (e == eeSupN) e = eeOk;
    });
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QStringLiteral("R\"1\\"), QString(), tesImport,
                             0, 0),
              eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "606100", "100", "0", LibelleDifficile), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "445660", "20", "0", QStringLiteral("TVA")), eeOk);
    ASSERT_EQ(this->Ligne(g, 12, "401000", "0", "120", QStringLiteral("Fin\\")), eeOk);
    g.AjouterEcheance(2, EncodeDate(2025, 1, 31), Mt("120"), 0, 0, 0, u'C', false);
    ASSERT_EQ(g.Valider(true), eeOk);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(g, 20, "401000", "120", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 20, "512000", "0", "120"), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    this->VerifierCopie();
    this->VerifierCoherence();
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT LE_LIB FROM LIGNE_ECRITURE WHERE CPT_CODE = '606100'")),
              QStringList{LibelleDifficile});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(L.LE_CODE_MDB, '|', E.ECH_CODE_MDB, '|', DATE(E.ECH_DATE), '|', "
                                             "E.ECH_MONTANT) FROM ECHEANCE E INNER JOIN LIGNE_ECRITURE L ON E.LE_CODE = "
                                             "L.LE_CODE")),
              this->LireDossier(QStringLiteral("SELECT LE_CODE, ECH_CODE, '2025-01-31', ECH_MONTANT FROM ECHEANCE"), {3}));
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_THREADID <> 0 OR ECR_CODE_TEMP <> 0")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '606100'")),
              QStringList{QStringLiteral("Achats (copie)")});
}

// A copy that fails in the middle of its step leaves the dossier's entries, the message says so,
// and the copy keeps no mark of the run; the entry is then brought into the copy by the copy of a
// loaded entry.
TYPED_TEST(CopieWebEcritures, CopieEnEchecApresLeDossier)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "512000", "0", "100"), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    TSynchroniserEcritureLocale::SurEtape() = [](const QString& Etape) {
        if (Etape == QStringLiteral("Génération des écritures Vistane..."))
            throw EGestion(QStringLiteral("copie injoignable"));
    };
    QString message;
    try {
        g.Synchroniser(false, 0);
    } catch (const EGestion& e) {
        message = e.Message();
    }
    TSynchroniserEcritureLocale::SurEtape() = nullptr;
    EXPECT_EQ(message, QStringLiteral("Les écritures sont enregistrées mais la copie web n'a pu être mise à jour : copie "
                                      "injoignable"));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2);
    this->VerifierCoherence();
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{QStringLiteral("0")});

    auto rattrapage = this->NouveauGenerateur();
    rattrapage->ChargerEcriture(this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsInteger(), false);
    rattrapage->CopierDansNetvane();
    this->VerifierCopie();
}

} // namespace
