// The in-memory generator's checks and validation, and the synchronisation of its entries into a
// dossier of files: rows, code map, markers, balances, and the removal of a failed run's rows.

#include "EGestion.h"
#include "U_GenEcrLocal.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"

#include "JetConnexion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

Currency Mt(qint64 Unites) { return Currency::FromRaw(Unites * 10000); }

const char* const TablesDossier[] = {
    "CREATE TABLE ECRITURE (ECR_CODE COUNTER, ECR_ANNEE LONG, ECR_MOIS LONG, ECR_MON TEXT(1), JNL_CODE TEXT(4), "
    "ECR_EXT YESNO, ECR_REF TEXT(50), ECR_GED TEXT(32), ECR_STATUT LONG, ECR_EIC LONG, ECR_TYPE_FACT LONG, "
    "ECR_CODE_TEMP LONG, ECR_THREADID LONG)",
    "CREATE TABLE LIGNE_ECRITURE (LE_CODE COUNTER, ECR_CODE LONG, LE_ORDRE LONG, LE_JOUR LONG, LE_PIECE TEXT(16), "
    "LE_FACTURE TEXT(20), LE_LIB TEXT(50), CPT_CODE TEXT(13), TVA_CODE TEXT(16), LE_DEB_ORG CURRENCY, "
    "LE_CRE_ORG CURRENCY, LE_DEB_PIV CURRENCY, LE_CRE_PIV CURRENCY, LE_TAUX DOUBLE, LE_CODE_TEMP LONG, "
    "LE_THREADID LONG)",
    "CREATE TABLE BALANCE (CPT_CODE TEXT(13), CPT_CATEG TEXT(1), BAL_DEB_N CURRENCY, BAL_CRE_N CURRENCY)",
};

class SynchroEcritures : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        Fichier = Dossier.filePath(QStringLiteral("Compta.mdb"));
        JetConnexion connexion;
        ASSERT_TRUE(connexion.Ouvrir(Fichier, true));
        for (const char* table : TablesDossier)
            ASSERT_GE(connexion.Executer(QString::fromLatin1(table)), 0) << connexion.DerniereErreur().toStdString();
        ASSERT_GE(connexion.Executer(QStringLiteral(
                      "INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, BAL_DEB_N, BAL_CRE_N) VALUES (\"512000\", \"G\", 10, 0)")),
                  0);
        connexion.Fermer();
        Base.SetDatabaseName(QStringLiteral("DB_D_COMPTA_MEMOIRE"));
        Base.CreerMoteur(TTypeMoteurZUB::Jet, Fichier);
        Base.Open();
    }

    TOuvrirBaseSynchro Ouvrir()
    {
        return [this](const QString& Nom) {
            auto base = std::make_unique<TZUBDataBase>(Nom);
            base->SetDatabaseName(Nom);
            base->CreerMoteur(TTypeMoteurZUB::Jet, Fichier);
            base->Open();
            return base;
        };
    }

    int Compter(const QString& Requete) { return ZUBBdd::CompterNbEnregRequete(Base.DatabaseName(), Requete); }

    Currency Somme(const QString& Requete)
    {
        TZUBQuery q;
        q.SetDataBase(&Base);
        q.SetSQL(Requete);
        q.Open();
        return q.Fields(0).AsCurrency();
    }

    // Three balanced entries: a sale, a purchase, a bank payment.
    void TroisEcritures(TGenererEcritureLocale& Gen)
    {
        ASSERT_EQ(Gen.InitEcriture(2026, 3, u'E', QStringLiteral("VT"), false, {}, {}, tesImport, 0, 0), eeOk);
        ASSERT_EQ(Gen.AjouterLigne(5, QStringLiteral("F1"), {}, QStringLiteral("Vente"), Mt(120), {}, QStringLiteral("C0001")), eeOk);
        ASSERT_EQ(Gen.AjouterLigne(5, QStringLiteral("F1"), {}, QStringLiteral("Vente"), {}, Mt(100), QStringLiteral("706000")), eeOk);
        ASSERT_EQ(Gen.AjouterLigne(5, QStringLiteral("F1"), {}, QStringLiteral("TVA"), {}, Mt(20), QStringLiteral("445710")), eeOk);
        ASSERT_EQ(Gen.Valider(), eeOk);
        ASSERT_EQ(Gen.InitEcriture(2026, 3, u'E', QStringLiteral("AC"), false, {}, {}, tesImport, 0, 0), eeOk);
        ASSERT_EQ(Gen.AjouterLigne(9, QStringLiteral("A7"), {}, QStringLiteral("Achat"), Mt(50), {}, QStringLiteral("606000")), eeOk);
        ASSERT_EQ(Gen.AjouterLigne(9, QStringLiteral("A7"), {}, QStringLiteral("Achat"), {}, Mt(50), QStringLiteral("F0002")), eeOk);
        ASSERT_EQ(Gen.Valider(), eeOk);
        ASSERT_EQ(Gen.InitEcriture(2026, 3, u'E', QStringLiteral("BQ"), false, {}, {}, tesImport, 0, 0), eeOk);
        ASSERT_EQ(Gen.AjouterLigne(12, QStringLiteral("R1"), {}, QStringLiteral("Règlement"), Mt(120), {}, QStringLiteral("512000")), eeOk);
        ASSERT_EQ(Gen.AjouterLigne(12, QStringLiteral("R1"), {}, QStringLiteral("Règlement"), {}, Mt(120), QStringLiteral("C0001")), eeOk);
        ASSERT_EQ(Gen.Valider(), eeOk);
    }

    TAvancementSynchro AttendreFin(const TGenererEcritureLocale& Gen)
    {
        TAvancementSynchro a = Gen.ObtenirAvancementSynchro();
        while (a.Etat == ttesEnCours) {
            std::this_thread::yield();
            a = Gen.ObtenirAvancementSynchro();
        }
        return a;
    }

    QTemporaryDir Dossier;
    QString Fichier;
    TZUBDataBase Base{QStringLiteral("DB_D_COMPTA_MEMOIRE")};
};

} // namespace

TEST(GenEcrLocal, LignesNumeroteesEtNettoyees)
{
    TGenererEcritureLocale gen;
    EXPECT_EQ(gen.NbLignes(), -1);
    ASSERT_EQ(gen.InitEcriture(2026, 2, u'E', QStringLiteral("od"), false, {}, {}, tesDefaut, 0, 0), eeOk);
    EXPECT_EQ(gen.Ecriture().ECR_CODE, -4);
    EXPECT_EQ(gen.Ecriture().JNL_CODE, QStringLiteral("OD"));
    ASSERT_EQ(gen.AjouterLigne(28, QStringLiteral("P\"1\t"), QStringLiteral("F\"2"), QStringLiteral("Un \"lib\"\tx"),
                               Mt(10), {}, QStringLiteral(" 601000 ")),
              eeOk);
    const TLigneEcriture l = gen.LLignes(0);
    EXPECT_EQ(l.LE_CODE, -4);
    EXPECT_EQ(l.LE_ORDRE, 0);
    EXPECT_EQ(l.CPT_CODE, QStringLiteral("601000"));
    EXPECT_EQ(l.LE_LIB, QStringLiteral("Un  lib x"));
    EXPECT_EQ(l.LE_PIECE, QStringLiteral("P 1"));
    EXPECT_EQ(l.LE_FACTURE, QStringLiteral("F 2"));
    EXPECT_THROW(gen.LLignes(1), EListError);
}

TEST(GenEcrLocal, ControlesDesLignesEtDeLEcriture)
{
    TGenererEcritureLocale gen;
    QList<TErreurEcriture> signales;
    gen.SetMethodeErreurEcriture([&](TErreurEcriture& e) { signales.append(e); });
    EXPECT_THROW(gen.AjouterLigne(1, {}, {}, {}, Mt(1), {}, QStringLiteral("601000")), EGestion);   // no entry open
    EXPECT_EQ(gen.InitEcriture(2026, 13, u'E', QStringLiteral("OD"), false, {}, {}, tesDefaut, 0, 0), eeDateIncorrecte);
    ASSERT_EQ(gen.InitEcriture(2026, 2, u'E', QStringLiteral("OD"), false, {}, {}, tesDefaut, 0, 0), eeOk);
    EXPECT_EQ(gen.AjouterLigne(29, {}, {}, {}, Mt(1), {}, QStringLiteral("601000")), eeDateIncorrecte);
    EXPECT_EQ(gen.AjouterLigne(1, {}, {}, {}, Mt(1), {}, QStringLiteral("X")), eeCptCodeNonTrouve);
    EXPECT_THROW(gen.AjouterLigne(1, {}, {}, {}, Mt(1), Mt(1), QStringLiteral("601000")), EGestion);
    EXPECT_EQ(gen.NbLignes(), 0);
    EXPECT_EQ(gen.Valider(), eeEcritureVierge);
    ASSERT_EQ(gen.AjouterLigne(1, {}, {}, {}, Mt(10), {}, QStringLiteral("601000")), eeOk);
    ASSERT_EQ(gen.AjouterLigne(1, {}, {}, {}, {}, Mt(9), QStringLiteral("401000")), eeOk);
    EXPECT_EQ(gen.Solde(), Mt(1));
    EXPECT_EQ(gen.Valider(), eeDebDifCre);
    EXPECT_EQ(signales, (QList<TErreurEcriture>{eeDateIncorrecte, eeDateIncorrecte, eeCptCodeNonTrouve,
                                                eeEcritureVierge, eeDebDifCre}));
    EXPECT_TRUE(gen.EcrituresEnAttente().isEmpty());
}

TEST(GenEcrLocal, DeuxLignesAuMoinsEtOrdreParJour)
{
    TGenererEcritureLocale gen;
    ASSERT_EQ(gen.InitEcriture(2026, 2, u'E', QStringLiteral("OD"), false, {}, {}, tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(gen.AjouterLigne(3, {}, {}, {}, {}, {}, QStringLiteral("601000")), eeOk);
    EXPECT_THROW(gen.Valider(), EGestion);   // balanced, but one line only
    ASSERT_EQ(gen.AjouterLigne(1, {}, {}, {}, Mt(5), {}, QStringLiteral("601000")), eeOk);
    ASSERT_EQ(gen.AjouterLigne(2, {}, {}, {}, {}, Mt(5), QStringLiteral("401000")), eeOk);
    ASSERT_EQ(gen.Valider(), eeOk);
    ASSERT_EQ(gen.EcrituresEnAttente().size(), 1);
    const auto& lignes = gen.EcrituresEnAttente().first().Lignes;
    EXPECT_EQ(lignes.at(0).LE_JOUR, 1);
    EXPECT_EQ(lignes.at(1).LE_JOUR, 2);
    EXPECT_EQ(lignes.at(2).LE_JOUR, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lignes.at(i).LE_ORDRE, i);
    EXPECT_EQ(gen.BalancesEnAttente().size(), 3);
    EXPECT_EQ(gen.NbLignes(), -1);
}

TEST(GenEcrLocal, IdentifiantDeRunNonNul)
{
    for (int i = 0; i < 1000; ++i) ASSERT_NE(NouvelIdentifiantRun(), 0u);
}

TEST_F(SynchroEcritures, TroisEcrituresEcritesAvecLeursBalances)
{
    TGenererEcritureLocale gen;
    TroisEcritures(gen);
    gen.Synchroniser(true, Ouvrir());
    const TAvancementSynchro fin = AttendreFin(gen);
    ASSERT_EQ(fin.Etat, ttesTermine) << fin.MessageErreur.toStdString();
    EXPECT_EQ(fin.Avancement, fin.Max);

    EXPECT_EQ(Compter(QStringLiteral("SELECT * FROM ECRITURE")), 3);
    EXPECT_EQ(Compter(QStringLiteral("SELECT * FROM LIGNE_ECRITURE")), 7);
    EXPECT_EQ(Compter(QStringLiteral("SELECT * FROM ECRITURE WHERE ECR_THREADID <> 0 OR ECR_CODE_TEMP <> 0")), 0);
    EXPECT_EQ(Compter(QStringLiteral("SELECT * FROM LIGNE_ECRITURE WHERE LE_THREADID <> 0 OR LE_CODE_TEMP <> 0")), 0);
    // Every line under the real code of its own entry.
    for (int temp : {-4, -5, -6}) {
        const int reel = gen.ObtenirLeCodeDistant(temp);
        EXPECT_GT(reel, 0);
        EXPECT_EQ(Compter(QStringLiteral("SELECT * FROM LIGNE_ECRITURE WHERE ECR_CODE = %1").arg(reel)),
                  temp == -4 ? 3 : 2);
    }
    // The balance moved by the lines, on top of what it held (512000 started at 10).
    EXPECT_EQ(Somme(QStringLiteral("SELECT SUM(BAL_DEB_N) FROM BALANCE")),
              Somme(QStringLiteral("SELECT SUM(LE_DEB_ORG) FROM LIGNE_ECRITURE")) + Mt(10));
    EXPECT_EQ(Somme(QStringLiteral("SELECT SUM(BAL_CRE_N) FROM BALANCE")),
              Somme(QStringLiteral("SELECT SUM(LE_CRE_ORG) FROM LIGNE_ECRITURE")));
    EXPECT_EQ(Somme(QStringLiteral("SELECT BAL_DEB_N - BAL_CRE_N FROM BALANCE WHERE CPT_CODE = \"C0001\"")), Currency());
    EXPECT_EQ(Somme(QStringLiteral("SELECT BAL_DEB_N FROM BALANCE WHERE CPT_CODE = \"512000\"")), Mt(130));
    EXPECT_TRUE(gen.EcrituresEnAttente().isEmpty());
}

TEST_F(SynchroEcritures, EchecEnCoursDeRunSignaleEtRienNeReste)
{
    TGenererEcritureLocale gen;
    TroisEcritures(gen);
    // The entries and lines get written; the balance step then fails.
    ASSERT_EQ(Base.Executer(QStringLiteral("DROP TABLE BALANCE")), 0);
    gen.Synchroniser(true, Ouvrir());
    const TAvancementSynchro fin = AttendreFin(gen);
    EXPECT_EQ(fin.Etat, ttesErreur);
    EXPECT_FALSE(fin.MessageErreur.isEmpty());
    EXPECT_EQ(Compter(QStringLiteral("SELECT * FROM ECRITURE")), 0);
    EXPECT_EQ(Compter(QStringLiteral("SELECT * FROM LIGNE_ECRITURE")), 0);
    EXPECT_EQ(gen.ObtenirLeCodeDistant(-4), -4);
}

TEST_F(SynchroEcritures, EchecSynchroneLeveUneErreur)
{
    TGenererEcritureLocale gen;
    TroisEcritures(gen);
    ASSERT_EQ(Base.Executer(QStringLiteral("DROP TABLE LIGNE_ECRITURE")), 0);
    EXPECT_THROW(gen.Synchroniser(false, Ouvrir()), EGestion);
    EXPECT_EQ(Compter(QStringLiteral("SELECT * FROM ECRITURE")), 0);
}
