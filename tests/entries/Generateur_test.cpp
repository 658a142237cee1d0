// The database generator on a dossier: an entry written, changed, shortened and moved across the
// exercise end with its balances kept equal to its lines; the checks of a period, of a line and
// of an entry; the renumbering of lines; the conversion line; export mode writes nothing; the
// due dates and the order of the lines of entries written in a group of write transactions, as
// the import writes them.

#include "DossierEcritures.h"

#include "EGestion.h"
#include "JetConnexion.h"
#include "TStringList.h"
#include "U_GenEcrListes.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBValSQL.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

template <class Contexte>
class Generateur : public DossierEcritures<Contexte> {};

TYPED_TEST_SUITE(Generateur, Moteurs);

TYPED_TEST(Generateur, EcritureEcriteModifieeRaccourcieEtDeplacee)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    EXPECT_EQ(g->NbLignes(), -1);
    ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QStringLiteral("R1"), QString(), tesImport, 0,
                              0),
              eeOk);
    EXPECT_EQ(g->NbLignes(), 0);
    ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 10, "445660", "20", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 31, "401000", "0", "120"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    const int ecriture = g->Ecriture().ECR_CODE;
    EXPECT_GT(ecriture, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 3);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_STATUT FROM ECRITURE WHERE ECR_CODE = %1").arg(ecriture)).AsInteger(),
              tesImport);
    this->VerifierCoherence();

    // A change of amount moves the balance by the difference.
    ASSERT_EQ(g->ModifierLigne(0, 10, QStringLiteral("P1"), QStringLiteral("Ligne"), Mt("150"), Currency(),
                               QStringLiteral("606100"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    ASSERT_EQ(g->ModifierLigne(2, 31, QStringLiteral("P1"), QStringLiteral("Ligne"), Currency(), Mt("170"),
                               QStringLiteral("401000"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Solde(QStringLiteral("606100"), QStringLiteral("BAL_DEB_N")), Mt("150"));
    this->VerifierCoherence();

    // A line deleted takes its balance with it.
    g->SupprimerEnregLigne(1);
    ASSERT_EQ(g->ModifierLigne(1, 31, QStringLiteral("P1"), QStringLiteral("Ligne"), Currency(), Mt("150"),
                               QStringLiteral("401000"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(g->NbLignes(), 2);
    EXPECT_EQ(this->Solde(QStringLiteral("445660"), QStringLiteral("BAL_DEB_N")), Currency());
    this->VerifierCoherence();

    // Moved into the next exercise (accepted warning): every line leaves N for N+1, the day 31 of a
    // line stays valid in January.
    g->ChargerEcriture(ecriture, false);
    ASSERT_EQ(g->ModifierEcriture(2025, 1, QStringLiteral("OD"), false, QStringLiteral("R1"), 0), eeOk);
    EXPECT_TRUE(this->Erreurs.contains(eeSupN));
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Solde(QStringLiteral("606100"), QStringLiteral("BAL_DEB_N")), Currency());
    EXPECT_EQ(this->Solde(QStringLiteral("606100"), QStringLiteral("BAL_DEB_NP1")), Mt("150"));
    EXPECT_EQ(this->Solde(QStringLiteral("401000"), QStringLiteral("BAL_CRE_NP1")), Mt("150"));
    this->VerifierCoherence();
}

// Lines entered on days 12, 3 and 3 end in date order, the tie broken by the order given.
TYPED_TEST(Generateur, LesLignesSontRenumeroteesDansLOrdreDesDates)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 12, "512000", "10", "0", QStringLiteral("A")), eeOk);
    ASSERT_EQ(this->Ligne(*g, 3, "606100", "0", "4", QStringLiteral("B")), eeOk);
    ASSERT_EQ(this->Ligne(*g, 3, "606200", "0", "6", QStringLiteral("C")), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    auto lignes = ZUBBdd::CreerRequete(this->Base(),
                                       QStringLiteral("SELECT LE_LIB FROM LIGNE_ECRITURE WHERE ECR_CODE = %1 ORDER BY "
                                                      "LE_ORDRE")
                                           .arg(g->Ecriture().ECR_CODE),
                                       true);
    QStringList ordre;
    for (lignes->First(); !lignes->Eof(); lignes->Next())
        ordre << lignes->FieldByName(QStringLiteral("LE_LIB")).AsString();
    EXPECT_EQ(ordre, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
}

// A line inserted at position 1 moves the orders of the lines after it, stored and in memory.
TYPED_TEST(Generateur, UneInsertionDecaleLesLignesSuivantes)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "0", "4"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "606200", "0", "6"), eeOk);
    TLigneEcriture inseree = g->LLignes(1);
    inseree.LE_CODE = CodeNonEcrit;
    inseree.LE_ORDRE = 1;
    inseree.LE_CRE_ORG = Mt("2");
    inseree.ListeAnalytique.reset();
    ASSERT_EQ(g->InsererEnregLigne(1, inseree), eeOk);
    EXPECT_EQ(g->LLignes(2).LE_ORDRE, 2);
    EXPECT_EQ(g->LLignes(3).LE_ORDRE, 3);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_ORDRE FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(g->LLignes(3).LE_CODE))
                  .AsInteger(),
              3);
}

// Checks of a line by journal nature, each handed to the callback, which refuses them here.
TYPED_TEST(Generateur, ControlesDesLignesSelonLeJournal)
{
    this->Ouvrir();
    struct Cas {
        const char* Journal;
        const char* Compte;
        const char* Debit;
        const char* Credit;
        TErreurEcriture Attendu;
    };
    const Cas cas[] = {
        {"AC", "411000", "10", "0", eeJnlACptC},      {"AC", "F0001", "10", "0", eeJnlAFournCre0},
        {"AC", "401000", "10", "0", eeOk},           {"VE", "401000", "10", "0", eeJnlVCptF},
        {"VE", "C0001", "0", "10", eeJnlVCltDeb0},   {"BQ", "C0001", "10", "0", eeJnlTCltCre0},
        {"BQ", "C0001", "0", "10", eeOk},            {"BQ", "F0001", "0", "10", eeJnlTFournDeb0},
        {"OD", "999999", "10", "0", eeCptCodeNonTrouve},
    };
    for (const Cas& c : cas) {
        auto g = this->NouveauGenerateur();
        g->SetMethodeErreurEcriture([](TErreurEcriture&) {});
        ASSERT_EQ(g->InitEcriture(2024, 5, u'E', QString::fromLatin1(c.Journal), false, QString(), QString(), tesDefaut,
                                  0, 0),
                  eeOk);
        EXPECT_EQ(this->Ligne(*g, 2, c.Compte, c.Debit, c.Credit), c.Attendu) << c.Journal << " " << c.Compte;
        EXPECT_EQ(g->NbLignes(), c.Attendu == eeOk ? 1 : 0);
        g->Annuler();
    }
}

// Lines that nothing may overrule raise, whatever the checks: no amount, both amounts.
TYPED_TEST(Generateur, LignesRefuseesSansAppel)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    g->SetControles(false);
    ASSERT_EQ(g->InitEcriture(2024, 5, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    EXPECT_THROW(this->Ligne(*g, 2, "512000", "0", "0"), EGestion);
    EXPECT_THROW(this->Ligne(*g, 2, "512000", "1", "1"), EGestion);
    EXPECT_THROW(this->Ligne(*g, 31, "512000", "0", "0"), EGestion);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 0);
}

// A period before the exercise is refused; the next exercise is a warning given once, at the
// entry's start; an accepted warning lets the entry start.
TYPED_TEST(Generateur, ControleDeLaPeriode)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    EXPECT_EQ(g->InitEcriture(2023, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0),
              eeInfDateDebEx);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
    this->Erreurs.clear();
    ASSERT_EQ(g->InitEcriture(2025, 2, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "1", "0"), eeOk);
    EXPECT_EQ(this->Erreurs, (QList<TErreurEcriture>{eeSupN}));
    EXPECT_EQ(g->InitEcriture(2026, 1, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0),
              eeSupNp1);
}

// The exercise is read again for each entry: a start moved after an entry refuses the next
// entry's line before it, and the next entry's lines follow a currency changed.
TYPED_TEST(Generateur, ExerciceLuPourChaqueEcriture)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    g->SetControles(false);
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 5, "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 20, "512000", "0", "10"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);

    this->FCommun->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2024, 3, 10);
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    EXPECT_THROW(this->Ligne(*g, 5, "606100", "10", "0"), EGestion);
    ASSERT_EQ(this->Ligne(*g, 15, "606100", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 20, "512000", "0", "10"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);

    // An entry in francs, converted while the exercise is in euros, is not once it is in francs.
    ASSERT_EQ(g->InitEcriture(2024, 3, u'F', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 15, "606200", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 20, "512000", "0", "100"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    this->FCommun->Dossier[QStringLiteral("DOS_MON_EX0")] = QStringLiteral("F");
    ASSERT_EQ(g->InitEcriture(2024, 3, u'F', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 15, "606200", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 20, "512000", "0", "100"), eeOk);
    ASSERT_EQ(g->Valider(false), eeOk);
    const Variant pivots = this->Valeur(QStringLiteral("SELECT SUM(LE_DEB_PIV) FROM LIGNE_ECRITURE WHERE CPT_CODE = '606200'"));
    EXPECT_EQ(pivots.AsCurrency(), Mt("115.24"));
}

// An entry of a journal of type "B" may not fall on both sides of the exercise's end, whichever
// side its first line is on; an entry of another journal may, and so may a "B" one on one side.
TYPED_TEST(Generateur, EcritureAChevalSurLaFinDExercice)
{
    this->Sql(QStringLiteral("UPDATE JOURNAL SET JNL_TYPE = 'B' WHERE JNL_CODE = 'BQ'"));
    this->Ouvrir();
    this->FCommun->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(2024, 12, 15);
    auto g = this->NouveauGenerateur();
    g->SetControles(false);
    struct TCas {
        const char* Journal;
        quint8 Premier;
        quint8 Second;
        bool Refusee;
    };
    for (const TCas& cas : {TCas{"BQ", 10, 20, true}, TCas{"BQ", 20, 10, true}, TCas{"BQ", 5, 15, false},
                            TCas{"BQ", 16, 31, false}, TCas{"OD", 10, 20, false}, TCas{"OD", 20, 10, false}}) {
        SCOPED_TRACE(std::string(cas.Journal) + " " + std::to_string(cas.Premier) + "/" + std::to_string(cas.Second));
        ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QString::fromLatin1(cas.Journal), false, QString(), QString(),
                                  tesDefaut, 0, 0),
                  eeOk);
        ASSERT_EQ(this->Ligne(*g, cas.Premier, "512000", "10", "0"), eeOk);
        if (cas.Refusee) {
            EXPECT_THROW(this->Ligne(*g, cas.Second, "606100", "0", "10"), EGestion);
            g->Annuler();
            continue;
        }
        ASSERT_EQ(this->Ligne(*g, cas.Second, "606100", "0", "10"), eeOk);
        EXPECT_EQ(g->Valider(false), eeOk);
    }
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 8);
}

// The whole entry: unbalanced, then one line only with the checks off, which is refused before
// anything is renumbered.
TYPED_TEST(Generateur, ControleDeLEcriture)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 5, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "512000", "10", "0"), eeOk);
    EXPECT_EQ(g->Valider(true), eeDebDifCre);
    g->SetControles(false);
    EXPECT_THROW(g->Valider(true), EGestion);
    g->SetControles(true);
    ASSERT_EQ(this->Ligne(*g, 2, "606100", "0", "10"), eeOk);
    EXPECT_EQ(g->Valider(true), eeOk);
    this->VerifierCoherence();
}

// An account code in lower case and surrounded by blanks is stored upper-cased and trimmed; an
// amount finer than the cent is rounded before anything.
TYPED_TEST(Generateur, CompteEtMontantNormalises)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 5, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(g->AjouterLigne(2, QString(), QString(), QStringLiteral("L"), Currency(10.005), Currency(),
                              QStringLiteral("  c0001 "), QString(), 1.0, TDateTime(), u'R', Currency(), QString(),
                              QString(), QString(), false, Currency(), QString(), QString()),
              eeOk);
    EXPECT_EQ(g->LLignes(0).CPT_CODE, QStringLiteral("C0001"));
    EXPECT_EQ(g->LLignes(0).LE_DEB_ORG, Mt("10.01"));
}

// Chart rows another program wrote, one in small letters, one with a null collective flag, are
// the accounts of their lines with the checks on: found, never created again.
TYPED_TEST(Generateur, ComptesEcritsParDAutresProgrammes)
{
    this->Compte(QStringLiteral("fdupont"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_CATEG = 'F', CPT_LETTRABLE = 'O' WHERE CPT_CODE = 'fdupont'"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_COL = NULL WHERE CPT_CODE = '606200'"));
    this->Ouvrir();
    TStringList messages;
    auto g = this->NouveauGenerateur();
    g->SetCreerCompte(true);
    g->SetGenCompteAuto(true);
    g->SetListMsgGen(&messages);
    ASSERT_EQ(g->InitEcriture(2024, 5, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    EXPECT_EQ(this->Ligne(*g, 2, "fdupont", "0", "10"), eeOk);
    EXPECT_EQ(this->Ligne(*g, 2, "606200", "10", "0"), eeOk);
    EXPECT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(messages.Count(), 0) << messages.Text().toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = 'fdupont'")), 1);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT CPT_CODE FROM LIGNE_ECRITURE WHERE LE_CRE_ORG <> 0")).AsString(),
              QStringLiteral("fdupont"));
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE IN ('fdupont', '606200')")), 2);
    this->VerifierCoherence();
}

// A foreign-currency entry whose pivot amounts differ by a cent gets one conversion line of 0,01
// on the conversion account, out of the lines in memory; loading the entry drops it and reverses
// its balance, and the next validation books it again.
TYPED_TEST(Generateur, LigneEcartDeConversion)
{
    this->ComptesDeConversion();
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    this->EcritureAvecEcartDeConversion(*g);
    if (this->HasFatalFailure()) return;
    const TLigneEcartConv ecart = g->LigneEcartConv();
    EXPECT_EQ(ecart.CPT_CODE, QStringLiteral("477000"));
    EXPECT_EQ(ecart.LE_CRE_PIV, Mt("0.01"));
    EXPECT_EQ(g->NbLignes(), 3);
    EXPECT_EQ(this->Solde(QStringLiteral("477000"), QStringLiteral("BAL_CRE_N")), Mt("0.01"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT SUM(LE_DEB_PIV - LE_CRE_PIV) FROM LIGNE_ECRITURE")).AsCurrency(),
              Currency());

    // Loaded, the entry keeps its stored conversion line until Valider writes its changes, which
    // takes it away and books a fresh one.
    g->ChargerEcriture(g->Ecriture().ECR_CODE, false);
    EXPECT_EQ(g->NbLignes(), 3);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CONV = TRUE")), 1);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CONV = TRUE")), 1);
    EXPECT_EQ(this->Solde(QStringLiteral("477000"), QStringLiteral("BAL_CRE_N")), Mt("0.01"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT SUM(LE_DEB_PIV - LE_CRE_PIV) FROM LIGNE_ECRITURE")).AsCurrency(),
              Currency());
}

// In export mode nothing reaches the dossier.
TYPED_TEST(Generateur, ModeExportNEcritRien)
{
    this->Ouvrir();
    QTemporaryDir dossier;
    auto g = this->NouveauGenerateur();
    g->SetFichierIN(dossier.filePath(QStringLiteral("EXPORT.IN")));
    ASSERT_EQ(g->InitEcriture(2024, 5, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    EXPECT_EQ(g->Ecriture().ECR_CODE, CodeExportIN);
    ASSERT_EQ(this->Ligne(*g, 2, "512000", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 2, "606100", "0", "10"), eeOk);
    EXPECT_EQ(g->LLignes(1).LE_CODE, CodeExportIN);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 0);
    g->Annuler();
    EXPECT_EQ(g->NbLignes(), 0);
}

} // namespace

namespace {

// The side data queued for an entry reach the dossier when their Valider... runs, once: VAT
// splits (the line's earlier rows replaced), URLs, validation data.
TYPED_TEST(Generateur, DonneesAnnexes)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("VE"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "C0001", "120", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "706000", "0", "120"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    const int ligne = g->LLignes(0).LE_CODE;
    const int ecriture = g->Ecriture().ECR_CODE;
    this->Sql(QStringLiteral("INSERT INTO LIGNE_TVA_ENCAISSEMENT (LTE_OP, LE_CODE, LTE_MT) VALUES ('ANCIEN', %1, 1)").arg(ligne));
    g->AjouterRepartTVA(0, tedEncaissement, QStringLiteral("V"), QStringLiteral("T20"), Mt("20"), EncodeDate(2024, 3, 1),
                        QString());
    g->ValiderRepartTVA(ligne, tedEncaissement);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_TVA_ENCAISSEMENT")), 1);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LTE_MT FROM LIGNE_TVA_ENCAISSEMENT")).AsCurrency(), Mt("20"));
    g->AjouterUrlEcriture(QStringLiteral("https://x/?a=1&b='2'"), ecriture, false);
    g->AjouterInfosEcriture(ecriture, 42, 2024, 4, 1, 2024, 3, 2, 2024, 4, 2, QStringLiteral("VAL"), QStringLiteral("SAI"),
                            QStringLiteral("COL1"));
    g->ValiderUrls();
    g->ValiderInfosEcriture();
    g->ValiderUrls();
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_URL FROM ECRITURE")).AsString(), QStringLiteral("https://x/?a=1&b='2'"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_NUM_FEC FROM ECRITURE")).AsInteger(), 42);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_DATE_VAL FROM ECRITURE")).AsDateTime(), EncodeDate(2024, 4, 1));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_COL_VAL FROM ECRITURE")).AsString(), QStringLiteral("VAL"));
}

} // namespace

namespace {

QString Echeance(int LeCode, TDateTime Date, Currency Montant, int ValEcr, const QString& Regl)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(QString::number(LeCode), QString::number(static_cast<qint64>(Date.Valeur)), QString::number(Montant.Raw()),
             QString::number(ValEcr), Regl);
}

// Each stored due date by its key.
QMap<int, QString> EcheancesStockees(TZUBDataBase& Base)
{
    QMap<int, QString> r;
    auto q = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT * FROM ECHEANCE"), true);
    for (q->First(); !q->Eof(); q->Next())
        r.insert(q->FieldByName(QStringLiteral("ECH_CODE")).AsInteger(),
                 Echeance(q->FieldByName(QStringLiteral("LE_CODE")).AsInteger(),
                          q->FieldByName(QStringLiteral("ECH_DATE")).AsDateTime(),
                          q->FieldByName(QStringLiteral("ECH_MONTANT")).AsCurrency(),
                          q->FieldByName(QStringLiteral("ECH_VAL_ECR")).AsInteger(),
                          q->FieldByName(QStringLiteral("ECH_REGL")).AsString()));
    return r;
}

// The due dates the generator's lines hold, by their keys.
QMap<int, QString> EcheancesDesLignes(const IGenererEcriture& G)
{
    QMap<int, QString> r;
    for (int i = 0; i < G.NbLignes(); ++i) {
        const TLigneEcriture l = G.LLignes(i);
        for (int k = 0; l.ListeEcheances && k < l.ListeEcheances->Count(); ++k) {
            const TEcheance e = l.ListeEcheances->LEcheances(k);
            r.insert(e.ECH_CODE, Echeance(e.LE_CODE, e.ECH_DATE, e.ECH_MONTANT, e.ECH_VAL_ECR, QString(e.ECH_REGL)));
        }
    }
    return r;
}

// On the server, counters two apart: keys that a writer would wrongly assume consecutive differ
// from the stored ones.
void CompteursDeuxAPart(TZUBDataBase& Base)
{
    if (auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur()))
        moteur->MySQLDataBase()->Executer(QStringLiteral("SET SESSION auto_increment_increment = 2"));
}

// The import writes each entry in a write transaction of a group. There an entry's due dates
// (two on one line, one on another; on the server, counters two apart) are stored as given, in
// the order given, under the keys its lines' lists hold, beside lines renumbered by date. An
// entry whose transaction is rolled back leaves no row, and the next entry does not write its
// due dates.
TYPED_TEST(Generateur, EcheancesDesEcrituresDUnGroupe)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    CompteursDeuxAPart(base);
    auto g = this->NouveauGenerateur();
    g->SetMAJBalance(false);
    base.OuvrirGroupeEcritures();
    QMap<int, QString> tenues;
    QStringList ordre;
    int a = 0, c = 0;
    {
        TZUBTransactionEcriture transaction(base);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 9, "606100", "100", "0", QStringLiteral("A")), eeOk);
        ASSERT_EQ(this->Ligne(*g, 2, "445660", "20", "0", QStringLiteral("B")), eeOk);
        ASSERT_EQ(this->Ligne(*g, 5, "401000", "0", "120", QStringLiteral("C")), eeOk);
        g->AjouterEcheance(2, EncodeDate(2024, 4, 30), Mt("70"), 0, 0, 0, u'C', false);
        g->AjouterEcheance(2, EncodeDate(2024, 5, 31), Mt("49.99"), 0, 0, 0, QChar(), false);
        g->AjouterEcheance(0, EncodeDate(2024, 4, 15), Mt("100"), 3, 0, 0, u'V', false);
        ASSERT_EQ(g->Valider(false), eeOk);
        transaction.Valider();
        tenues = EcheancesDesLignes(*g);
        a = g->LLignes(0).LE_CODE;
        c = g->LLignes(2).LE_CODE;
        auto lignes = ZUBBdd::CreerRequete(base, QStringLiteral("SELECT LE_LIB FROM LIGNE_ECRITURE ORDER BY LE_ORDRE"), true);
        for (lignes->First(); !lignes->Eof(); lignes->Next())
            ordre << lignes->FieldByName(QStringLiteral("LE_LIB")).AsString();
    }
    {
        TZUBTransactionEcriture transaction(base);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 3, "606100", "10", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 3, "401000", "0", "10"), eeOk);
        g->AjouterEcheance(1, EncodeDate(2024, 4, 3), Mt("10"), 0, 0, 0, u'R', false);
    }
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    ZUBBdd::RafraichirTables({&dm.TableECRITURE(), &dm.TableLIGNE_ECRITURE()});
    {
        TZUBTransactionEcriture transaction(base);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 4, "606100", "5", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 4, "401000", "0", "5"), eeOk);
        ASSERT_EQ(g->Valider(false), eeOk);
        transaction.Valider();
    }
    base.FermerGroupeEcritures();

    EXPECT_EQ(ordre, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(tenues.values(), (QStringList{Echeance(c, EncodeDate(2024, 4, 30), Mt("70"), 0, QStringLiteral("C")),
                                            Echeance(c, EncodeDate(2024, 5, 31), Mt("49.99"), 0, QStringLiteral("R")),
                                            Echeance(a, EncodeDate(2024, 4, 15), Mt("100"), 3, QStringLiteral("V"))}));
    EXPECT_EQ(EcheancesStockees(base), tenues);
    if (dynamic_cast<TZUBMoteurMySQL*>(base.Moteur()) && tenues.size() == 3) {
        EXPECT_EQ(tenues.lastKey() - tenues.firstKey(), 4);
    }
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 5);
}


// On the server an entry's held lines and held due dates go in one request. A due date the server
// refuses there refuses the entry at its validation and leaves nothing of it, lines and header
// included; the entries before and after it keep theirs, under the keys their lists hold.
TYPED_TEST(Generateur, EcheanceRefuseeAvecSesLignesNeLaisseRienDeLEcriture)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(base.Moteur());
    if (!moteur)
        GTEST_SKIP() << "lignes et échéances retenues : serveur seulement";
    moteur->MySQLDataBase()->Executer(
        QStringLiteral("ALTER TABLE ECHEANCE ADD CONSTRAINT essai_montant CHECK (ECH_MONTANT < 1000)"));
    CompteursDeuxAPart(base);
    auto g = this->NouveauGenerateur();
    g->SetMAJBalance(false);
    auto ecrire = [&](const char* Montant) {
        TZUBTransactionEcriture transaction(base);
        EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        EXPECT_EQ(this->Ligne(*g, 9, "606100", Montant, "0"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 2, "401000", "0", Montant), eeOk);
        g->AjouterEcheance(1, EncodeDate(2024, 4, 30), Mt(Montant), 0, 0, 0, u'C', false);
        EXPECT_EQ(g->Valider(false), eeOk);
        transaction.Valider();
    };
    QMap<int, QString> tenues;
    base.OuvrirGroupeEcritures();
    ecrire("100");
    tenues.insert(EcheancesDesLignes(*g));
    EXPECT_ANY_THROW(ecrire("5000"));
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    ZUBBdd::RafraichirTables({&dm.TableECRITURE(), &dm.TableLIGNE_ECRITURE()});
    ecrire("200");
    tenues.insert(EcheancesDesLignes(*g));
    base.FermerGroupeEcritures();

    EXPECT_EQ(tenues.size(), 2);
    EXPECT_EQ(EcheancesStockees(base), tenues);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_DEB_ORG = 5000 OR LE_CRE_ORG = 5000")), 0);
}

// On the server an entry's header is held with its lines once the generator holds lines: header,
// lines and due dates go in one request, the lines naming the header's key as the server gives it.
// A header, a line or a due date the server refuses there leaves nothing of that entry, and the
// next entry is whole. An entry whose key is read before its validation (a note, a URL) writes its
// header first and is stored under that key, its lines too.
TYPED_TEST(Generateur, EnteteRetenueAvecSesLignes)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(base.Moteur());
    if (!moteur)
        GTEST_SKIP() << "en-tête retenu : serveur seulement";
    for (const char* contrainte : {"ALTER TABLE ECRITURE ADD CONSTRAINT essai_entete_ref CHECK (ECR_REF <> 'refus')",
                                   "ALTER TABLE LIGNE_ECRITURE ADD CONSTRAINT essai_entete_lib CHECK (LE_LIB <> 'refus')",
                                   "ALTER TABLE ECHEANCE ADD CONSTRAINT essai_entete_montant CHECK (ECH_MONTANT < 1000)"})
        moteur->MySQLDataBase()->Executer(QString::fromLatin1(contrainte));
    CompteursDeuxAPart(base);
    auto g = this->NouveauGenerateur();
    g->SetMAJBalance(false);
    struct TCas {
        const char* Reference;
        const char* Libelle;
        const char* Echeance;
        bool Note;
        bool Refusee;
    };
    const TCas cas[] = {
        {"R1", "a", "100", false, false},    {"R2", "a", "100", false, false},   {"refus", "a", "100", false, true},
        {"R3", "a", "100", false, false},    {"R4", "refus", "100", false, true}, {"R5", "a", "100", false, false},
        {"R6", "a", "5000", false, true},    {"R7", "a", "100", false, false},   {"R8", "a", "100", true, false},
        {"R9", "a", "0", false, false},      {"R10", "a", "0", true, false},
    };
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    QMap<int, QString> tenues;
    QMap<QString, int> cles;
    QMap<int, int> numeros;
    base.OuvrirGroupeEcritures();
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Reference);
        auto ecrire = [&] {
            TZUBTransactionEcriture transaction(base);
            EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString::fromLatin1(c.Reference),
                                      QString(), tesImport, 0, 0),
                      eeOk);
            // As the import gives them, before the lines: the header's key is not read.
            g->AjouterInfosEcritureCourante(static_cast<int>(&c - cas) + 1, 2024, 4, 1, 2024, 3, 2, 2024, 4, 2,
                                            QStringLiteral("VAL"), QStringLiteral("SAI"), QStringLiteral("COL1"));
            EXPECT_EQ(this->Ligne(*g, 9, "606100", "100", "0", QString::fromLatin1(c.Libelle)), eeOk);
            if (c.Note)
                g->AjouterNoteEcriture(QStringLiteral("note %1").arg(QString::fromLatin1(c.Reference)), g->Ecriture().ECR_CODE);
            EXPECT_EQ(this->Ligne(*g, 2, "401000", "0", "100", QStringLiteral("b")), eeOk);
            if (QByteArray(c.Echeance) != "0")
                g->AjouterEcheance(1, EncodeDate(2024, 4, 30), Mt(c.Echeance), 0, 0, 0, u'C', false);
            EXPECT_EQ(g->Valider(false), eeOk);
            g->ValiderNotes();
            transaction.Valider();
        };
        if (c.Refusee) {
            EXPECT_ANY_THROW(ecrire());
            ZUBBdd::RafraichirTables({&dm.TableECRITURE(), &dm.TableLIGNE_ECRITURE()});
            continue;
        }
        ecrire();
        tenues.insert(EcheancesDesLignes(*g));
        const int cle = g->Ecriture().ECR_CODE;
        cles.insert(QString::fromLatin1(c.Reference), cle);
        numeros.insert(cle, static_cast<int>(&c - cas) + 1);
        EXPECT_TRUE(dm.TableECRITURE().FindKey({Variant(cle)}));
        EXPECT_EQ(dm.TableECRITURE().FieldByName(QStringLiteral("ECR_REF")).AsString(), QString::fromLatin1(c.Reference));
        for (int i = 0; i < g->NbLignes(); ++i)
            EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_CODE FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(g->LLignes(i).LE_CODE))
                          .AsInteger(),
                      cle);
    }
    base.FermerGroupeEcritures();
    g->ValiderInfosEcriture();

    EXPECT_EQ(EcheancesStockees(base), tenues);
    EXPECT_EQ(tenues.size(), 6);
    QMap<int, int> numerosStockes;
    auto q = ZUBBdd::CreerRequete(base, QStringLiteral("SELECT ECR_CODE, ECR_NUM_FEC FROM ECRITURE"), true);
    for (q->First(); !q->Eof(); q->Next())
        numerosStockes.insert(q->FieldByName(QStringLiteral("ECR_CODE")).AsInteger(),
                              q->FieldByName(QStringLiteral("ECR_NUM_FEC")).AsInteger());
    EXPECT_EQ(numerosStockes, numeros);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), cles.size());
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2 * cles.size());
    for (auto cle = cles.cbegin(); cle != cles.cend(); ++cle) {
        EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_REF FROM ECRITURE WHERE ECR_CODE = %1").arg(*cle)).AsString(), cle.key());
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(*cle)), 2);
    }
    for (const char* note : {"R8", "R10"})
        EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ECR_NOTE FROM ECRITURE WHERE ECR_CODE = %1").arg(cles.value(QString::fromLatin1(note))))
                      .AsString(),
                  QStringLiteral("note %1").arg(QString::fromLatin1(note)));
}

// The rows of an entry's lines, in their order, every column but the keys, and their keys by label.
QStringList LignesStockees(TZUBDataBase& Base, int EcrCode, QMap<QString, int>* Cles = nullptr)
{
    QStringList r;
    auto q = ZUBBdd::CreerRequete(
        Base, QStringLiteral("SELECT * FROM LIGNE_ECRITURE WHERE ECR_CODE = %1 ORDER BY LE_ORDRE").arg(EcrCode), true);
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList colonnes;
        for (int i = 0; i < q->FieldCount(); ++i) {
            const TField& champ = q->Fields(i);
            if (champ.FieldName() != u"LE_CODE" && champ.FieldName() != u"ECR_CODE")
                colonnes << champ.FieldName() + u'=' + (champ.IsNull() ? QStringLiteral("<null>") : champ.AsString());
        }
        r << colonnes.join(u'|');
        if (Cles)
            Cles->insert(q->FieldByName(QStringLiteral("LE_LIB")).AsString(), q->FieldByName(QStringLiteral("LE_CODE")).AsInteger());
    }
    return r;
}

// Inside a write transaction of a group an entry's lines may be held back and written together:
// they are stored column for column as the same entry written line by line outside a group, under
// the keys the generator's lines and their due dates hold, the pivot balance of the last line
// read before any is written (a text that the rewrite would touch, a date with a time and one
// before 1900 among its values); an entry abandoned in its transaction leaves nothing.
TYPED_TEST(Generateur, LignesDesEcrituresDUnGroupe)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    CompteursDeuxAPart(base);
    auto g = this->NouveauGenerateur();
    g->SetMAJBalance(false);
    g->SetSurAvantValiderLIGNE_ECRITURE([](IGenererEcriture&) {
        DataModuleBDDCompta().TableLIGNE_ECRITURE().FieldByName(QStringLiteral("LE_CHAMP_LIBRE1")).SetAsString(QStringLiteral("H"));
    });
    Currency soldes[2];
    auto ecrire = [&](int Passage) {
        EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        EXPECT_EQ(g->AjouterLigne(9, QStringLiteral("P'1"), QStringLiteral("F1"), QStringLiteral("l'A"), QStringLiteral("AB"),
                                  true, EncodeDateTime(2024, 3, 9, 10, 11, 12, 0), TDateTime(), Mt("100.01"), Currency(),
                                  QStringLiteral("606100"), 0, 0, 0, 0, u'C', QString(), Mt("2.5"), QStringLiteral("KG"),
                                  QString(), QString(), 1.0, EncodeDate(2024, 3, 9), QString(), false, QString(),
                                  QStringLiteral("[x] = SeRial"), Currency(), QString(), EncodeDate(1850, 6, 1), QString(), -1),
                  eeOk);
        soldes[Passage] = g->ObtenirSoldePivot();
        EXPECT_EQ(this->Ligne(*g, 2, "445660", "20", "0", QStringLiteral("B")), eeOk);
        EXPECT_EQ(this->Ligne(*g, 5, "401000", "0", "120.01", QStringLiteral("C")), eeOk);
        g->AjouterEcheance(2, EncodeDate(2024, 4, 30), Mt("120.01"), 0, 0, 0, u'C', false);
        EXPECT_EQ(g->Valider(false), eeOk);
        return g->Ecriture().ECR_CODE;
    };
    const int uneParUne = ecrire(0);
    base.OuvrirGroupeEcritures();
    int ensemble = 0;
    QMap<QString, int> tenues;
    {
        TZUBTransactionEcriture transaction(base);
        ensemble = ecrire(1);
        transaction.Valider();
        for (int i = 0; i < g->NbLignes(); ++i)
            tenues.insert(g->LLignes(i).LE_LIB, g->LLignes(i).LE_CODE);
    }
    const QMap<int, QString> echeances = EcheancesDesLignes(*g);
    {
        TZUBTransactionEcriture transaction(base);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 3, "606100", "10", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 3, "401000", "0", "10"), eeOk);
        g->Annuler();
        transaction.Valider();
    }
    base.FermerGroupeEcritures();

    QMap<QString, int> stockees;
    EXPECT_EQ(LignesStockees(base, ensemble, &stockees), LignesStockees(base, uneParUne));
    EXPECT_EQ(LignesStockees(base, ensemble).size(), 3);
    EXPECT_EQ(tenues, stockees);
    EXPECT_EQ(soldes[1], Mt("100.01"));
    EXPECT_EQ(soldes[1], soldes[0]);
    ASSERT_EQ(echeances.size(), 1);
    EXPECT_EQ(EcheancesStockees(base).value(echeances.firstKey()), echeances.first());
    EXPECT_TRUE(echeances.first().startsWith(QString::number(stockees.value(QStringLiteral("C"))) + u'|'));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 6);
}

// Lines are stored by day, then by the order given, then by key as text when two lines share
// both. Inside a write transaction of a group, where an entry's new lines wait to be written
// together and, when days and orders decide, take their places in their own rows, the stored
// order is the one of lines written one by one. An entry the control refuses keeps the orders
// given until it stands.
TYPED_TEST(Generateur, OrdreDesLignesRetenues)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    CompteursDeuxAPart(base);
    auto g = this->NouveauGenerateur();
    g->SetMAJBalance(false);
    struct TLigneCas {
        quint8 Jour;
        int Ordre; // -1: its rank
        const char* Libelle;
    };
    const std::vector<std::vector<TLigneCas>> cas{
        {{9, -1, "A"}, {2, -1, "B"}, {5, -1, "C"}, {2, -1, "D"}},
        {{3, -1, "A"}, {4, -1, "B"}, {4, -1, "C"}},
        {{7, 1, "A"}, {7, 1, "B"}, {3, 0, "C"}, {7, 2, "D"}},
        {{12, 1000000, "A"}, {3, 5, "B"}, {12, 2, "C"}},
    };
    auto ajouter = [&](int Rang, const TLigneCas& Cas, const char* Debit, const char* Credit) {
        TLigneEcriture l;
        l.LE_ORDRE = Cas.Ordre < 0 ? Rang : Cas.Ordre;
        l.LE_JOUR = Cas.Jour;
        l.LE_PIECE = QStringLiteral("P1");
        l.LE_LIB = QString::fromLatin1(Cas.Libelle);
        l.CPT_CODE = QString::fromLatin1(Mt(Credit) == Currency() ? "606100" : "401000");
        l.LE_DEB_ORG = Mt(Debit);
        l.LE_CRE_ORG = Mt(Credit);
        l.LE_TAUX = 1.0;
        l.LE_REGL = u'R';
        return g->AjouterEnregLigne(l, -1);
    };
    // The labels in their stored order, each with its stored order, and the order their days,
    // orders given and keys call for.
    auto ordres = [&](const std::vector<TLigneCas>& Lignes) {
        QStringList stockes;
        auto q = ZUBBdd::CreerRequete(base,
                                      QStringLiteral("SELECT LE_LIB, LE_ORDRE FROM LIGNE_ECRITURE WHERE ECR_CODE = %1 "
                                                     "ORDER BY LE_ORDRE")
                                          .arg(g->Ecriture().ECR_CODE),
                                      true);
        for (q->First(); !q->Eof(); q->Next())
            stockes << q->FieldByName(QStringLiteral("LE_LIB")).AsString() + u'='
                           + q->FieldByName(QStringLiteral("LE_ORDRE")).AsString();
        std::vector<std::pair<QString, QString>> cles;
        for (int i = 0; i < g->NbLignes(); ++i) {
            const int ordre = i < static_cast<int>(Lignes.size()) && Lignes[i].Ordre >= 0 ? Lignes[i].Ordre : i;
            cles.emplace_back(QStringLiteral("%1%2%3")
                                  .arg(g->LLignes(i).LE_JOUR, 2, 10, QChar(u'0'))
                                  .arg(ordre, 6, 10, QChar(u'0'))
                                  .arg(g->LLignes(i).LE_CODE)
                                  .left(20),
                              g->LLignes(i).LE_LIB);
        }
        std::stable_sort(cles.begin(), cles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList attendus;
        for (std::size_t p = 0; p < cles.size(); ++p)
            attendus << cles[p].second + u'=' + QString::number(p);
        return std::pair{stockes, attendus};
    };
    auto ecrire = [&](const std::vector<TLigneCas>& Lignes) {
        EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        const QByteArray total = QByteArray::number(10 * static_cast<int>(Lignes.size() - 1));
        for (std::size_t i = 0; i < Lignes.size(); ++i)
            EXPECT_EQ(ajouter(static_cast<int>(i), Lignes[i], i == 0 ? "0" : "10", i == 0 ? total.constData() : "0"), eeOk);
        EXPECT_EQ(g->Valider(false), eeOk);
        return ordres(Lignes);
    };
    for (const auto& lignes : cas) {
        const auto [uneParUne, attendus] = ecrire(lignes);
        EXPECT_EQ(uneParUne, attendus);
        base.OuvrirGroupeEcritures();
        {
            TZUBTransactionEcriture transaction(base);
            const auto [groupe, attendusGroupe] = ecrire(lignes);
            EXPECT_EQ(groupe, attendusGroupe);
            transaction.Valider();
        }
        base.FermerGroupeEcritures();
    }

    // Refused while it does not balance, then balanced.
    base.OuvrirGroupeEcritures();
    {
        TZUBTransactionEcriture transaction(base);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(ajouter(0, cas[0][0], "10", "0"), eeOk);
        ASSERT_EQ(ajouter(1, cas[0][1], "10", "0"), eeOk);
        EXPECT_EQ(g->Valider(false), eeDebDifCre);
        EXPECT_EQ(ordres({}).first, (QStringList{QStringLiteral("A=0"), QStringLiteral("B=1")}));
        ASSERT_EQ(ajouter(2, cas[0][2], "0", "20"), eeOk);
        EXPECT_EQ(g->Valider(false), eeOk);
        EXPECT_EQ(ordres({}).first, (QStringList{QStringLiteral("B=0"), QStringLiteral("C=1"), QStringLiteral("A=2")}));
        transaction.Valider();
    }
    base.FermerGroupeEcritures();
}

// The columns of an entry's stored header, and its values in the module's table, but its key.
QString EnteteStockee(TZUBDataBase& Base, int EcrCode)
{
    const auto colonnes = [](const TMemDataSet& D) {
        QStringList r;
        for (int i = 0; i < D.FieldCount(); ++i) {
            const TField& champ = D.Fields(i);
            if (champ.FieldName() != u"ECR_CODE")
                r << champ.FieldName() + u'=' + (champ.IsNull() ? QStringLiteral("<null>") : champ.AsString());
        }
        return r.join(u'|');
    };
    auto q = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT * FROM ECRITURE WHERE ECR_CODE = %1").arg(EcrCode), true);
    TZUBTable& module = DataModuleBDDCompta().TableECRITURE();
    const QString dansLeModule = module.FindKey({Variant(EcrCode)}) ? colonnes(module) : QStringLiteral("<absente>");
    return colonnes(*q) + u'#' + dansLeModule;
}

// The end of an entry of the tests that write it by both roads: a due date on its second line, an
// analytic row on its first, the line that balances Solde, its validation.
void TerminerEcritureDesDeuxRoutes(TGenererEcriture& G, Currency Solde)
{
    G.AjouterEcheance(1, EncodeDate(2024, 4, 30), Mt("5"), 0, 0, 0, u'C', false);
    G._AjouterAnalytique(0, QStringLiteral("S1"), QString(), QString(), Mt("10"), Currency(), Currency());
    ASSERT_EQ(G.AjouterLigne(9, QString(), QString(), QStringLiteral("solde"), Solde < Currency() ? -Solde : Currency(),
                             Solde < Currency() ? Currency() : Solde, QStringLiteral("401000"), QString(), 1.0, TDateTime(),
                             u'R', Currency(), QString(), QString(), QString(), false, Currency(), QString(), QString()),
              eeOk);
    ASSERT_EQ(G.Valider(false), eeOk);
}

// The import's line text, given to the direct generator and set by the hook of the other, which
// keeps the record's road.
void DonnerTexteDesDeuxRoutes(TGenererEcriture& Direct, TGenererEcriture& ParEnregistrement)
{
    Direct.SetTexteLigne(QStringLiteral("LE_INFOS_EIC"), [] { return QStringLiteral("eic'1"); });
    ParEnregistrement.SetSurAvantValiderLIGNE_ECRITURE([](IGenererEcriture&) {
        DataModuleBDDCompta().TableLIGNE_ECRITURE().FieldByName(QStringLiteral("LE_INFOS_EIC")).SetAsString(QStringLiteral("eic'1"));
    });
}

// A new line held in a group is made without a record of the table of lines once the generator
// has the literals of a new record, and so is a held header without a record of the table of
// entries: each row is the one a record gives (a generator with a hook on the line's validation
// and a handler on the new records of entries, which keep the record's road, setting the text
// the other is given as the import gives it), character for character, and so is the line's
// pivot balance, what is stored and the header's values in the module's table: texts empty,
// quoted, escaped, accented, beyond Latin-1 (those of the server's character set), with blanks
// at their end or beyond their column, one the rewrite would touch, dates none, with a time or
// before 1900, amounts negative or with cents, a rate, notes, an empty settlement mode, a due
// date, an analytic row, an entry in another currency than the exercise's, headers external or
// not, of other invoice types and statuses.
TYPED_TEST(Generateur, LigneRetenueSansEnregistrementCommeAvecLui)
{
    this->SqlCommun(QStringLiteral("INSERT INTO PARAMETRAGE (PAR_CPT_EURO_CRE, PAR_CPT_EURO_DEB) VALUES ('477000', "
                                   "'476000')"));
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    if (!dynamic_cast<TZUBMoteurMySQL*>(base.Moteur()))
        GTEST_SKIP() << "lignes retenues : serveur seulement";
    struct TCas {
        const char* Piece;
        const char* Libelle;
        const char* Note;
        const char* Libre2;
        const char* Debit;
        const char* Credit;
        TDateTime Rapprochement;
        TDateTime DateTva;
        QChar Reglement;
        double Taux;
        bool Lettres;
    };
    const TCas cas[] = {
        {"", "", "", "", "10", "0", TDateTime(), TDateTime(), u' ', 1.0, false},
        {"P'1", "l'A \\ \"b\" %_", "note", "", "0.01", "0", EncodeDateTime(2024, 3, 9, 10, 11, 12, 0),
         EncodeDate(2024, 3, 9), u'C', 1.0, true},
        {"É1", "àéîõü ß € œ Ÿ ‰", "é\n'\\", "", "-12.35", "0", EncodeDate(1850, 6, 1), TDateTime(), u'R', 1.5, false},
        {"P3", "Un libellé bien plus long que les cinquante caractères de sa colonne, coupé", "", "", "0",
         "1234567.89", TDateTime(), EncodeDate(2024, 2, 29), u'V', 0.5, true},
        {"P4", "c", "", "[x] = SeRial", "0", "-0.5", TDateTime(), TDateTime(), u'R', 1.0, false},
    };
    struct TEntete {
        QChar Monnaie;
        const char* Reference;
        const char* Ged;
        bool Externe;
        TEcrStatut Statut;
        int TypeFacture;
    };
    // The first held header cannot give the model (the rewrite): the next one does.
    const TEntete entetes[] = {
        {u'E', "[x] = SeRial", "", false, tesImport, 0},
        {u'E', "", "", false, tesImport, 0},
        {u'F', "R'1 \\ \"x\" %_", "G'1", true, tesImport, 3},
        {u'E', "É€œŸ‰ une référence bien plus longue que sa colonne, coupée à sa taille", "", false, tesDefaut, 1},
        {u'F', "R4  ", "g\\", false, tesImport, 0},
    };
    struct TRoute {
        QStringList Lignes;
        QList<Currency> Soldes;
        QList<int> Ecritures;
        QStringList Entetes;
    };
    const auto ecrire = [&](TGenererEcriture& G, const TEntete& Entete, TRoute& Route) {
        TZUBTransactionEcriture transaction(base);
        EXPECT_EQ(G.InitEcriture(2024, 3, Entete.Monnaie, QStringLiteral("OD"), Entete.Externe,
                                 QString::fromUtf8(Entete.Reference), QString::fromUtf8(Entete.Ged), Entete.Statut,
                                 Entete.TypeFacture, 0),
                  eeOk);
        Route.Entetes << G.EnteteRetenue();
        Currency solde;
        for (const TCas& c : cas) {
            const qsizetype avant = G.LignesRetenues().size();
            const Currency debit = Mt(c.Debit);
            const Currency credit = Mt(c.Credit);
            EXPECT_EQ(G.AjouterLigne(9, QString::fromUtf8(c.Piece), QStringLiteral("F"), QString::fromUtf8(c.Libelle),
                                     c.Lettres ? QStringLiteral("AB") : QString(), c.Lettres, c.Rapprochement,
                                     TDateTime(), debit, credit, QStringLiteral("606100"), 0, 0, 0, 0, c.Reglement,
                                     QString(), Mt("2.125"), QStringLiteral("KG"), QString(), QString(), c.Taux,
                                     c.DateTva, QString::fromUtf8(c.Note), c.Lettres, QString(),
                                     QString::fromUtf8(c.Libre2), Currency(), QString(), TDateTime(), QString(), -1),
                      eeOk);
            const QStringList retenues = G.LignesRetenues();
            Route.Lignes << (retenues.size() == avant + 1 ? retenues.back() : QStringLiteral("<écrite>"));
            Route.Soldes << G.ObtenirSoldePivot();
            solde += debit - credit;
        }
        TerminerEcritureDesDeuxRoutes(G, solde);
        transaction.Valider();
        Route.Ecritures << G.Ecriture().ECR_CODE;
    };
    auto direct = this->NouveauGenerateur();
    auto parEnregistrement = this->NouveauGenerateur();
    DonnerTexteDesDeuxRoutes(*direct, *parEnregistrement);
    TRoute routes[2];
    base.OuvrirGroupeEcritures();
    int r = 0;
    for (TGenererEcriture* g : {direct.get(), parEnregistrement.get()}) {
        TDataSetEvents& evenements = DataModuleBDDCompta().TableECRITURE().Events();
        if (g == parEnregistrement.get())
            evenements.OnNewRecord = [](TMemDataSet&) {};
        // The first entry of a generator writes its header before its lines, whose rows then
        // carry its key; the held header's placeholder comes after.
        TRoute premiere;
        ecrire(*g, entetes[0], premiere);
        for (const TEntete& entete : entetes)
            ecrire(*g, entete, routes[r]);
        evenements.OnNewRecord = nullptr;
        ++r;
    }
    base.FermerGroupeEcritures();

    EXPECT_EQ(routes[0].Lignes, routes[1].Lignes);
    EXPECT_EQ(routes[0].Soldes, routes[1].Soldes);
    EXPECT_EQ(routes[0].Entetes, routes[1].Entetes);
    EXPECT_EQ(routes[0].Lignes.count(QStringLiteral("<écrite>")), 0);
    EXPECT_EQ(routes[0].Entetes.count(QString()), 0);
    EXPECT_EQ(parEnregistrement->NbLignesSansEnregistrement(), 0u);
    EXPECT_EQ(parEnregistrement->NbEntetesSansEnregistrement(), 0u);
    // Every line of the entries compared but the one the rewrite would touch, at every entry; every
    // header but the one the rewrite would touch and the one the model was taken from.
    EXPECT_GE(direct->NbLignesSansEnregistrement(), std::size(entetes) * (std::size(cas) - 1));
    EXPECT_EQ(direct->NbEntetesSansEnregistrement(), std::size(entetes) - 2);
    for (std::size_t e = 0; e < std::size(entetes); ++e) {
        EXPECT_EQ(LignesStockees(base, routes[0].Ecritures[e]), LignesStockees(base, routes[1].Ecritures[e]));
        EXPECT_EQ(EnteteStockee(base, routes[0].Ecritures[e]), EnteteStockee(base, routes[1].Ecritures[e]));
    }
    const int entrees = 2 * static_cast<int>(std::size(entetes) + 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE IN (SELECT LE_CODE FROM LIGNE_ECRITURE "
                                                                         "WHERE LE_LIB = '')")),
              entrees);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE IN (SELECT LE_CODE FROM LIGNE_ECRITURE "
                                                                       "WHERE LE_PIECE = 'P''1')")),
              entrees);
    this->VerifierCoherence();
}

// On files a new line at the end of its entry is written by the engine's prepared statement
// without a record of the table of lines once the generator has a new record's values: each row is
// the one a record gives (a generator with a hook on the line's validation, which keeps the
// record's road, setting the text the other is given as the import gives it), column for column,
// with the same pivot balance, its due date and analytic row on the key it received and the
// balances equal to the lines: texts empty, quoted, accented, beyond their column, notes, dates
// none, with a time or before 1900, amounts negative or with cents, a rate, an empty settlement
// mode, an entry in another currency than the exercise's.
TYPED_TEST(Generateur, LigneSurFichiersSansEnregistrementCommeAvecLui)
{
    this->SqlCommun(QStringLiteral("INSERT INTO PARAMETRAGE (PAR_CPT_EURO_CRE, PAR_CPT_EURO_DEB) VALUES ('477000', "
                                   "'476000')"));
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    if (!dynamic_cast<TZUBMoteurJet*>(base.Moteur()))
        GTEST_SKIP() << "lignes sans enregistrement : fichiers seulement";
    struct TCas {
        const char* Piece;
        const char* Libelle;
        const char* Note;
        const char* Debit;
        const char* Credit;
        TDateTime DateTva;
        QChar Reglement;
        double Taux;
    };
    const TCas cas[] = {
        {"", "", "", "10", "0", TDateTime(), u' ', 1.0},
        {"P'1", "l'A \\ \"b\" %_", "note", "0.01", "0", EncodeDateTime(2024, 3, 9, 10, 11, 12, 0), u'C', 1.0},
        {"É1", "àéîõü ß € œ Ÿ ‰", "é\n'\\", "-12.35", "0", EncodeDate(1850, 6, 1), u'R', 1.5},
        {"P3", "Un libellé bien plus long que les cinquante caractères de sa colonne, coupé", "", "0", "1234567.89",
         EncodeDate(2024, 2, 29), u'V', 0.5},
    };
    struct TRoute {
        QList<Currency> Soldes;
        QList<int> Ecritures;
    };
    const auto ecrire = [&](TGenererEcriture& G, QChar Monnaie, TRoute& Route) {
        TZUBTransactionEcriture transaction(base);
        ASSERT_EQ(G.InitEcriture(2024, 3, Monnaie, QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        Currency solde;
        for (const TCas& c : cas) {
            const Currency debit = Mt(c.Debit);
            const Currency credit = Mt(c.Credit);
            ASSERT_EQ(G.AjouterLigne(9, QString::fromUtf8(c.Piece), QStringLiteral("F"), QString::fromUtf8(c.Libelle),
                                     QString(), false, TDateTime(), TDateTime(), debit, credit, QStringLiteral("606100"), 0,
                                     0, 0, 0, c.Reglement, QString(), Mt("2.125"), QStringLiteral("KG"), QString(),
                                     QString(), c.Taux, c.DateTva, QString::fromUtf8(c.Note), false, QString(), QString(),
                                     Currency(), QString(), TDateTime(), QString(), -1),
                      eeOk);
            Route.Soldes << G.ObtenirSoldePivot();
            solde += debit - credit;
        }
        TerminerEcritureDesDeuxRoutes(G, solde);
        transaction.Valider();
        Route.Ecritures << G.Ecriture().ECR_CODE;
    };
    auto direct = this->NouveauGenerateur();
    auto parEnregistrement = this->NouveauGenerateur();
    DonnerTexteDesDeuxRoutes(*direct, *parEnregistrement);
    const QChar monnaies[] = {u'E', u'F', u'E'};
    TRoute routes[2];
    base.OuvrirGroupeEcritures();
    int r = 0;
    for (TGenererEcriture* g : {direct.get(), parEnregistrement.get()}) {
        for (const QChar monnaie : monnaies)
            ecrire(*g, monnaie, routes[r]);
        ++r;
    }
    base.FermerGroupeEcritures();

    EXPECT_EQ(routes[0].Soldes, routes[1].Soldes);
    EXPECT_EQ(parEnregistrement->NbLignesSansEnregistrement(), 0u);
    // Every line but the first, which gives the model, and the first after the table of lines was
    // read again for the other currency's conversion line, which gives it again.
    EXPECT_EQ(direct->NbLignesSansEnregistrement(), std::size(monnaies) * (std::size(cas) + 1) - 2);
    for (std::size_t e = 0; e < std::size(monnaies); ++e)
        EXPECT_EQ(LignesStockees(base, routes[0].Ecritures[e]), LignesStockees(base, routes[1].Ecritures[e]));
    const int entrees = 2 * static_cast<int>(std::size(monnaies));
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE IN (SELECT LE_CODE FROM LIGNE_ECRITURE "
                                                                         "WHERE LE_LIB = '')")),
              entrees);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE IN (SELECT LE_CODE FROM LIGNE_ECRITURE "
                                                                       "WHERE LE_PIECE = 'P''1')")),
              entrees);
    this->VerifierCoherence();
}

// A line whose deletion the database refuses (a trigger), removed alone or with its entry given
// up: the refusal is raised, the line stays with its due date, and BALANCE still
// equals the lines (the movement that took the line out went back with it).
TYPED_TEST(Generateur, SuppressionDeLigneRefuseeRienNeBouge)
{
    this->Ouvrir();
    RefuserSuppressionLigne(this->FContexteSuite);
    if (this->HasFatalFailure())
        return;
    for (const bool annuler : {false, true}) {
        SCOPED_TRACE(annuler ? "Annuler" : "SupprimerEnregLigne");
        auto g = this->NouveauGenerateur();
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 2, "401000", "0", "30", QStringLiteral("bloque")), eeOk);
        ASSERT_EQ(this->Ligne(*g, 2, "606100", "10", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 2, "606200", "20", "0"), eeOk);
        g->AjouterEcheance(0, EncodeDate(2024, 4, 30), Mt("30"), 0, 0, 0, u'R', false);
        const int lignes = this->Compter(QStringLiteral("LIGNE_ECRITURE"));
        try {
            if (annuler)
                g->Annuler();
            else
                g->SupprimerEnregLigne(0);
            ADD_FAILURE() << "suppression refusée sans erreur";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("suppression refusée"))) << e.what();
        }
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LIB = 'bloque'")), 1);
        EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE IN (SELECT LE_CODE FROM LIGNE_ECRITURE "
                                                                           "WHERE LE_LIB = 'bloque')")),
                  1);
        if (!annuler) {
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), lignes);
        }
        this->VerifierCoherence();
        this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = 'libre'"));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
    }
    RetirerRefusSuppression(this->FContexteSuite);
}

// On files, inside a group, a due date the database refuses (a trigger) raises with the database's
// message and its entry's transaction leaves nothing of it, its lines written without a record
// included; the next entries are whole, their due dates under the keys their lists hold.
TYPED_TEST(Generateur, EcheanceRefuseeSurFichiersNeLaisseRienDeLEcriture)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    if (!dynamic_cast<TZUBMoteurJet*>(base.Moteur()))
        GTEST_SKIP() << "échéances par l'instruction tenue : fichiers seulement";
    CreerDeclencheur(this->FContexteSuite, "CREATE TRIGGER essai_montant BEFORE INSERT ON ECHEANCE WHEN "
                                           "NEW.ECH_MONTANT >= 1000 BEGIN SELECT RAISE(ABORT, 'montant refusé'); END");
    if (this->HasFatalFailure())
        return;
    auto g = this->NouveauGenerateur();
    g->SetMAJBalance(false);
    auto ecrire = [&](const char* Montant) {
        TZUBTransactionEcriture transaction(base);
        EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        EXPECT_EQ(this->Ligne(*g, 9, "606100", Montant, "0"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 2, "401000", "0", Montant), eeOk);
        g->AjouterEcheance(1, EncodeDate(2024, 4, 30), Mt(Montant), 0, 0, 0, u'C', false);
        EXPECT_EQ(g->Valider(false), eeOk);
        transaction.Valider();
    };
    QMap<int, QString> tenues;
    base.OuvrirGroupeEcritures();
    ecrire("100");
    tenues.insert(EcheancesDesLignes(*g));
    try {
        ecrire("5000");
        ADD_FAILURE() << "échéance refusée sans erreur";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("montant refusé"))) << e.what();
    }
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    ZUBBdd::RafraichirTables({&dm.TableECRITURE(), &dm.TableLIGNE_ECRITURE()});
    for (const char* montant : {"200", "300"}) {
        ecrire(montant);
        tenues.insert(EcheancesDesLignes(*g));
    }
    base.FermerGroupeEcritures();

    EXPECT_GE(g->NbLignesSansEnregistrement(), 4u);
    EXPECT_EQ(tenues.size(), 3);
    EXPECT_EQ(EcheancesStockees(base), tenues);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 6);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_DEB_ORG = 5000 OR LE_CRE_ORG = 5000")), 0);
}

// On files, inside a group, a header the database refuses (a trigger) raises with the database's
// message and leaves nothing of its entry in the base; once its caller dropped the record left
// pending (as the import does), the module's table holds what it held and the next entries are
// whole.
TYPED_TEST(Generateur, EnteteRefuseeSurFichiersNeLaisseRienDeLEcriture)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    if (!dynamic_cast<TZUBMoteurJet*>(base.Moteur()))
        GTEST_SKIP() << "déclencheur du fichier du dossier : fichiers seulement";
    CreerDeclencheur(this->FContexteSuite, "CREATE TRIGGER essai_entete BEFORE INSERT ON ECRITURE WHEN "
                                           "NEW.ECR_REF = 'refus' BEGIN SELECT RAISE(ABORT, 'en-tête refusé'); END");
    if (this->HasFatalFailure())
        return;
    auto g = this->NouveauGenerateur();
    auto ecrire = [&](const char* Reference) {
        TZUBTransactionEcriture transaction(base);
        EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("AC"), false, QString::fromUtf8(Reference), QString(),
                                  tesImport, 0, 0),
                  eeOk);
        EXPECT_EQ(this->Ligne(*g, 9, "606100", "100", "0"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 2, "401000", "0", "100"), eeOk);
        EXPECT_EQ(g->Valider(false), eeOk);
        transaction.Valider();
    };
    TZUBTable& module = DataModuleBDDCompta().TableECRITURE();
    base.OuvrirGroupeEcritures();
    ecrire("R1");
    const int enMemoire = module.RecordCount();
    try {
        ecrire("refus");
        ADD_FAILURE() << "en-tête refusé sans erreur";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("en-tête refusé"))) << e.what();
    }
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_REF = 'refus'")), 0);
    if (module.State() != dsBrowse)
        module.Cancel();
    EXPECT_EQ(module.RecordCount(), enMemoire);
    for (const char* reference : {"R2", "R3"})
        ecrire(reference);
    base.FermerGroupeEcritures();

    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_REF = 'refus'")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 6);
    EXPECT_EQ(module.RecordCount(), enMemoire + 2);
    this->VerifierCoherence();
}

// On files, inside a group, the lines of an entry written without a record of the table of lines
// are found by what reads that table before the entry is validated: one changed, one deleted, the
// stored rows and the balances those of the lines that stand.
TYPED_TEST(Generateur, LigneSurFichiersSansEnregistrementModifieeEtSupprimee)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    if (!dynamic_cast<TZUBMoteurJet*>(base.Moteur()))
        GTEST_SKIP() << "lignes sans enregistrement : fichiers seulement";
    auto g = this->NouveauGenerateur();
    base.OuvrirGroupeEcritures();
    {
        TZUBTransactionEcriture transaction(base);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "445660", "20", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "606200", "5", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 31, "401000", "0", "125"), eeOk);
        ASSERT_EQ(g->NbLignesSansEnregistrement(), 3u);
        ASSERT_EQ(g->ModifierLigne(1, 10, QStringLiteral("P1"), QStringLiteral("Ligne"), Mt("30"), Currency(),
                                   QStringLiteral("445660"), QString(), Currency(), QString(), QString(), Currency(), QString()),
                  eeOk);
        g->SupprimerEnregLigne(2);
        ASSERT_EQ(g->ModifierLigne(2, 31, QStringLiteral("P1"), QStringLiteral("Ligne"), Currency(), Mt("130"),
                                   QStringLiteral("401000"), QString(), Currency(), QString(), QString(), Currency(), QString()),
                  eeOk);
        ASSERT_EQ(g->Valider(false), eeOk);
        transaction.Valider();
    }
    base.FermerGroupeEcritures();

    const int ecriture = g->Ecriture().ECR_CODE;
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 3);
    EXPECT_EQ(this->Solde(QStringLiteral("445660"), QStringLiteral("BAL_DEB_N")), Mt("30"));
    EXPECT_EQ(this->Solde(QStringLiteral("606200"), QStringLiteral("BAL_DEB_N")), Currency());
    EXPECT_EQ(this->Solde(QStringLiteral("401000"), QStringLiteral("BAL_CRE_N")), Mt("130"));
    this->VerifierCoherence();
}

// On files, a handler of the table of lines' post keeps every line on the record's road: each
// stored line holds what the handler gave it.
TYPED_TEST(Generateur, LigneSurFichiersAvecGestionnaireDePostParEnregistrement)
{
    this->Ouvrir();
    TZUBDataBase& base = this->Base();
    if (!dynamic_cast<TZUBMoteurJet*>(base.Moteur()))
        GTEST_SKIP() << "lignes sans enregistrement : fichiers seulement";
    TZUBTable& lignes = DataModuleBDDCompta().TableLIGNE_ECRITURE();
    lignes.Events().BeforePost = [](TMemDataSet& Lignes) {
        Lignes.FieldByName(QStringLiteral("LE_INFOS_EIC")).SetAsString(QStringLiteral("posté"));
    };
    struct TRetirer {
        TZUBTable& Lignes;
        ~TRetirer() { Lignes.Events().BeforePost = nullptr; }
    } retirer{lignes};
    auto g = this->NouveauGenerateur();
    base.OuvrirGroupeEcritures();
    {
        TZUBTransactionEcriture transaction(base);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "445660", "20", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 31, "401000", "0", "120"), eeOk);
        ASSERT_EQ(g->Valider(false), eeOk);
        transaction.Valider();
    }
    base.FermerGroupeEcritures();

    EXPECT_EQ(g->NbLignesSansEnregistrement(), 0u);
    const int ecriture = g->Ecriture().ECR_CODE;
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"),
                            QStringLiteral("ECR_CODE = %1 AND LE_INFOS_EIC = 'posté'").arg(ecriture)),
              3);
    this->VerifierCoherence();
}

// The held due dates' INSERT is written in MySQL's dialect at once: it must be the Jet statement
// the engine used to rewrite, for every date (none, before 1900, with a time), amount, key
// expression and payment code, those the rewrite escapes included; but for the days of a
// four-digit year and no date, which are plain literals (stored as DATE('y-m-d') stores them:
// the engine's tests check that) when no payment code takes the statement through the rewrite.
TEST(EcheancesDiffereesMySQL, RequeteEgaleALaRequeteJetReecrite)
{
    struct TCas {
        TDateTime Date;
        Currency Montant;
        int ValEcr;
        QChar Regl;
        QString CodeLigne;
    };
    const TCas cas[] = {
        {EncodeDate(2024, 3, 5), Currency::FromRaw(12345000), 0, u'C', QStringLiteral("LAST_INSERT_ID()")},
        {EncodeDateTime(2024, 12, 31, 13, 45, 7, 250), Currency::FromRaw(-1), 3, u'R', QStringLiteral("LAST_INSERT_ID() + 10")},
        {TDateTime(0), Currency(), -2, u' ', QStringLiteral("17")},
        {EncodeDate(1850, 1, 1), Currency::FromRaw(9000000000000000LL), 2147483647, QChar(0xE9), QStringLiteral("-5")},
        {EncodeDate(1, 1, 1), Currency::FromRaw(100), 0, u'0', QStringLiteral("LAST_INSERT_ID() + 20")},
        {EncodeDate(9999, 12, 31), Currency::FromRaw(-499999), 1, u'V', QStringLiteral("4")},
        {EncodeDate(999, 12, 31), Currency::FromRaw(1), 0, u'C', QStringLiteral("5")},
        {EncodeDate(1000, 1, 1), Currency::FromRaw(2), 0, u'C', QStringLiteral("6")},
    };
    // The rewrite escapes these inside their quotes; one of them in a statement takes it whole
    // through the rewrite.
    const QChar echappes[] = {u'"', u'\'', u'\\', u'`', u'\t', QChar(0)};
    const QString tete = QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_DATE, ECH_MONTANT, ECH_VAL_ECR, "
                                        "ECH_BQE_DOSSIER, ECH_BQE_TIERS, ECH_REGL) VALUES ");
    TZUBMoteurMySQL moteur;
    const auto comparer = [&](const std::vector<TEcheanceDifferee>& Echeances) {
        QStringList lignes;
        for (const TEcheanceDifferee& e : Echeances)
            lignes << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7)")
                          .arg(QString::number(e.Echeance.LE_CODE), ZUBValSQLJet::LaDate(e.Echeance.ECH_DATE),
                               ZUBValSQL::Monnaie(e.Echeance.ECH_MONTANT), QString::number(e.Echeance.ECH_VAL_ECR),
                               QString::number(e.Echeance.ECH_BQE_DOSSIER), QString::number(e.Echeance.ECH_BQE_TIERS),
                               ZUBValSQLJet::Texte(QString(e.Echeance.ECH_REGL)));
        QString jet = tete + lignes.join(QStringLiteral(", "));
        // The key expressions stand where the former statement had the line's number.
        for (std::size_t i = 0; i < Echeances.size(); ++i)
            jet.replace(QStringLiteral("(%1, ").arg(Echeances[i].Echeance.LE_CODE), QStringLiteral("(%1, ").arg(cas[i].CodeLigne));
        moteur.AdapterRequete(jet);
        const bool direct = std::none_of(std::begin(echappes), std::end(echappes), [&](QChar C) {
            return std::any_of(Echeances.begin(), Echeances.end(), [&](const TEcheanceDifferee& E) { return E.Echeance.ECH_REGL == C; });
        });
        if (direct) {
            static const QRegularExpression jour(QStringLiteral("DATE\\('(\\d{4})-(\\d+)-(\\d+)'\\)"));
            for (QRegularExpressionMatch m = jour.match(jet); m.hasMatch(); m = jour.match(jet, m.capturedStart())) {
                QString litterale;
                TZUBMoteurMySQL::AjouterDateLitterale(litterale, m.captured(1).toInt(), m.captured(2).toInt(),
                                                      m.captured(3).toInt(), 0, 0, 0);
                jet.replace(m.capturedStart(), m.capturedLength(), litterale);
            }
        }
        std::size_t appels = 0;
        std::vector<TLigneEcheanceRetenue> places;
        const QString mysql = RequeteEcheancesDifferees(moteur, Echeances, [&](const TEcheanceDifferee& E) {
            ++appels;
            return cas[static_cast<std::size_t>(E.Echeance.LE_CODE - 50000)].CodeLigne;
        }, &places);
        EXPECT_EQ(appels, Echeances.size());
        EXPECT_EQ(mysql, jet);
        // Rows written straight come with their places in the statement and their literals' (no
        // literal here holds a comma, so the commas tell them too); rows rewritten with none.
        ASSERT_EQ(places.size(), direct ? Echeances.size() : 0u);
        QStringList rangees;
        for (const TLigneEcheanceRetenue& place : places) {
            const QString rangee = mysql.mid(place.Debut, place.Taille);
            rangees << rangee;
            ASSERT_EQ(place.Bornes.DepuisFin.size(), 7u);
            QStringList litteraux;
            for (std::size_t k = 0; k < 7; ++k) {
                const qsizetype debut = rangee.size() - place.Bornes.DepuisFin[k];
                const qsizetype fin = k + 1 < 7 ? rangee.size() - place.Bornes.DepuisFin[k + 1] - 1 : rangee.size() - 1;
                EXPECT_EQ(rangee[debut - 1], k == 0 ? u'(' : u',');
                litteraux << rangee.mid(debut, fin - debut).trimmed();
            }
            QStringList parVirgules = rangee.mid(1, rangee.size() - 2).split(u',');
            for (QString& l : parVirgules)
                l = l.trimmed();
            EXPECT_EQ(litteraux, parVirgules);
        }
        if (direct) {
            EXPECT_EQ(tete + rangees.join(QStringLiteral(", ")), mysql);
        }
    };
    std::vector<TEcheanceDifferee> echeances;
    for (const TCas& c : cas) {
        TEcheance e;
        e.LE_CODE = 50000 + static_cast<int>(echeances.size());
        e.ECH_DATE = c.Date;
        e.ECH_MONTANT = c.Montant;
        e.ECH_VAL_ECR = c.ValEcr;
        e.ECH_BQE_DOSSIER = c.ValEcr + 1;
        e.ECH_BQE_TIERS = -c.ValEcr;
        e.ECH_REGL = c.Regl;
        echeances.push_back({nullptr, e});
    }
    comparer(echeances);
    for (const QChar regl : echappes) {
        SCOPED_TRACE(static_cast<int>(regl.unicode()));
        std::vector<TEcheanceDifferee> avecEchappe = echeances;
        avecEchappe[1].Echeance.ECH_REGL = regl;
        comparer(avecEchappe);
    }
}

} // namespace
