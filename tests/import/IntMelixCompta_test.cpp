// The interface import of whole files into an open dossier, on each engine: the entries, lines
// and due dates written, the journals and accounts created, the balancing on 471, the balance
// rebuilt to the sum of the lines, the lettering groups, the analytic rows, and the reported
// errors of lines and entries that could not be imported.

#include "DossierImport.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_GenEcrLocal.h"
#include "U_GenEcrSuppression.h"
#include "TexteNombre.h"
#include "U_ZUBBdd.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <type_traits>

namespace {

// One "2" line: journal, date "yymmdd", account, side ("0" debit, "1" credit), amount in cents.
QString L2(const char* Journal, const char* Date, const char* Compte, const char* Sens, const char* Montant,
           std::initializer_list<std::pair<const char*, QString>> Autres = {})
{
    QList<std::pair<const char*, QString>> valeurs{{"INT_JAL", QString::fromLatin1(Journal)},
                                                   {"INT_DAT", QString::fromLatin1(Date)},
                                                   {"INT_CPT", QString::fromLatin1(Compte)},
                                                   {"INT_DC", QString::fromLatin1(Sens)},
                                                   {"INT_MT", QString::fromLatin1(Montant)},
                                                   {"INT_LIB", QStringLiteral("Libellé")}};
    for (const auto& autre : Autres)
        valeurs << autre;
    QString ligne;
    for (const TChamp& champ : COMPTA_ENREG_TYPE_2) {
        QString valeur = &champ == &COMPTA_ENREG_TYPE_2[0] ? QStringLiteral("2") : QString();
        for (const auto& [nom, texte] : valeurs)
            if (qstrcmp(nom, champ.Src) == 0)
                valeur = texte;
        ligne += valeur.leftJustified(champ.Taille, u' ', true);
    }
    return ligne;
}

// The same line of a history entry ("H" in place of "2").
QString LH(const char* Journal, const char* Date, const char* Compte, const char* Sens, const char* Montant,
           std::initializer_list<std::pair<const char*, QString>> Autres = {})
{
    QString ligne = L2(Journal, Date, Compte, Sens, Montant, Autres);
    ligne[0] = u'H';
    return ligne;
}

// The dossier as another program may handle it during an import: its balance rebuilt whole once
// the file's entries are written, before the end of the file.
class TDossierReconstruitAvantFin : public IDossierCourant {
public:
    explicit TDossierReconstruitAvantFin(IDossierCourant& Dossier) : FDossier(Dossier) {}
    QString CodeDossier() override { return FDossier.CodeDossier(); }
    void InitialiserDossier(const QString& CodeDossier) override
    {
        DataModuleBDDCompta().CreerBalance();
        FDossier.InitialiserDossier(CodeDossier);
    }
    int SupprimerMouvementsNNp1() override { return FDossier.SupprimerMouvementsNNp1(); }

private:
    IDossierCourant& FDossier;
};

template <class Contexte>
class ImportFichier : public DossierImport<Contexte> {
protected:
    void SetUp() override
    {
        DossierImport<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        auto import = std::make_unique<TImportFichierEssai>();
        import->OuvrirBaseSynchro = &DossierEcritures<Contexte>::OuvrirBaseSynchroPrivee;
        this->Import = std::move(import);
        this->Import->SetErreurs(&this->CompteRendu);
        Fichier = this->FDossier.filePath(QStringLiteral("A123IN"));
    }

    TImportFichierEssai& Observe() { return static_cast<TImportFichierEssai&>(*this->Import); }

    // One block, one entry whose later lines carry other journals and dates: the entry is in the
    // journal and month of its first line, each line on its own day; a due date follows its line;
    // a new journal and a new account are created; the entry short of 10.00 is balanced on 471;
    // the balance is rebuilt to the sum of the lines.
    static QStringList FichierAchats()
    {
        return {QStringLiteral("1"), L2("NV", "240305", "G606400", "0", "10000", {{"INT_TJL", QStringLiteral("1")}}),
                L2("AC", "240310", "F0001", "1", "6000", {{"INT_ECH", QStringLiteral("240430")}}),
                QStringLiteral("E240531000000003000"), L2("VE", "240420", "G401000", "1", "3000"), QStringLiteral("3")};
    }
    void VerifierAchats()
    {
        EXPECT_EQ(LignesEcritures(), (QStringList{"NV|2024|3|5|606400|100|0", "NV|2024|3|10|F0001|0|60",
                                                  "NV|2024|3|20|401000|0|30", "NV|2024|3|20|471|0|10"}))
            << this->CompteRendu.ToStringList().join(u'\n').toStdString();
        EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_NATURE FROM JOURNAL WHERE JNL_CODE = 'NV'")), QStringLiteral("1"));
        EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE IN ('606400', '471')")), 2);
        EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ECH_MONTANT FROM ECHEANCE ORDER BY ECH_DATE")), (QStringList{"60", "30"}));
        this->VerifierCoherence();
    }

    // Every line with its entry, in entry and day order: journal|year|month|day|account|debit|credit.
    QStringList LignesEcritures()
    {
        return this->Lignes(QStringLiteral(
            "SELECT JNL_CODE, ECR_ANNEE, ECR_MOIS, LE_JOUR, CPT_CODE, LE_DEB_ORG, LE_CRE_ORG FROM ECRITURE INNER JOIN "
            "LIGNE_ECRITURE ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE ORDER BY ECRITURE.ECR_CODE, LE_JOUR, CPT_CODE"));
    }

    // The rows of the dossier's balance and the accounts' marks, as the rebuild and the addition
    // of a file's lines must leave them.
    QStringList EtatBalance()
    {
        return this->Lignes(QStringLiteral("SELECT CPT_CODE, CPT_CATEG, CYC_CODE, BAL_DEB_N, BAL_CRE_N, BAL_DEB_NP1, "
                                           "BAL_CRE_NP1, BAL_DEB_N_REV, BAL_CRE_N_REV, BAL_DEB_NP1_REV, BAL_CRE_NP1_REV, "
                                           "BAL_REV, BAL_REV_NP1 FROM BALANCE ORDER BY CPT_CODE"))
               + this->Lignes(QStringLiteral("SELECT CPT_CODE, CPT_ACT FROM COMPTE ORDER BY CPT_CODE"));
    }

    QString Fichier;
};

TYPED_TEST_SUITE(ImportFichier, Moteurs);

// The purchases file (FichierAchats), and the balance's mark set while the file is imported and
// cleared at its end.
TYPED_TEST(ImportFichier, EcritureEquilibreeEtBalanceReconstruite)
{
    this->ImporterFichier(this->FichierAchats());
    this->VerifierAchats();
    EXPECT_TRUE(this->CompteRendu.ToStringList().contains(QStringLiteral("Ajout de 1 lignes de rééquilibrage d'écriture.")));
    EXPECT_EQ(this->Observe().MarquesPendantLImport.value(0), QStringLiteral("O"))
        << "an import cut short leaves the balance to be rebuilt at the next opening";
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT PAR_RECALCULER_BALANCE FROM PARAMETRE_COMPTA")), QStringLiteral("N"));
    EXPECT_FALSE(QFile::exists(this->FDossier.filePath(QStringLiteral("A123IN.ERR"))));
}

// The same file through the generators that build entries in memory gives the same rows.
TYPED_TEST(ImportFichier, MemesLignesParLesGenerateursEnMemoire)
{
    DataModuleBDDCommun().SetGenerationEcritureLocale(true);
    this->ImporterFichier(this->FichierAchats());
    DataModuleBDDCommun().SetGenerationEcritureLocale(false);
    this->VerifierAchats();
}

// A journal's last document number is the greatest one of its lines that ends with digits,
// compared as text, whichever entry holds it: a number without digits is left out, and a number
// met again does not move it back.
TYPED_TEST(ImportFichier, DernierNumeroDuJournal)
{
    const auto ligne = [](const char* Compte, const char* Sens, const char* Montant, const char* Numero) {
        return L2("AC", "240305", Compte, Sens, Montant, {{"INT_PIE", QString::fromLatin1(Numero)}});
    };
    this->ImporterFichier({QStringLiteral("1"), ligne("G606400", "0", "1000", "P10"), ligne("G401000", "1", "1000", "P10"),
                           QStringLiteral("3"), ligne("G606400", "0", "500", "Q"), ligne("G401000", "1", "300", "P2"),
                           ligne("G401000", "1", "200", "P10"), QStringLiteral("3")});
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_DER_PIECE FROM JOURNAL WHERE JNL_CODE = 'AC'")), QStringLiteral("P2"))
        << this->CompteRendu.ToStringList().join(u'\n').toStdString();
}

// The end of the file writes a journal's last number and clears the balance's mark on the rows
// the module holds: what another writer changed in those rows meanwhile stays.
TYPED_TEST(ImportFichier, FinDeFichierNEcritQueLeNumeroEtLaMarque)
{
    const auto fichier = [](const char* Numero) {
        return QStringList{QStringLiteral("1"), L2("AC", "240305", "G606400", "0", "1000", {{"INT_PIE", QString::fromLatin1(Numero)}}),
                           L2("AC", "240305", "G401000", "1", "1000", {{"INT_PIE", QString::fromLatin1(Numero)}}),
                           QStringLiteral("3")};
    };
    this->ImporterFichier(fichier("P1"));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("UPDATE JOURNAL SET JNL_LIB = 'Achats revus' WHERE JNL_CODE = 'AC'"));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_NUMADH = 'ADH77'"));
    this->ImporterFichier(fichier("P2"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_DER_PIECE FROM JOURNAL WHERE JNL_CODE = 'AC'")), QStringLiteral("P2"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_LIB FROM JOURNAL WHERE JNL_CODE = 'AC'")), QStringLiteral("Achats revus"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT PAR_RECALCULER_BALANCE FROM PARAMETRE_COMPTA")), QStringLiteral("N"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT PAR_NUMADH FROM PARAMETRE_COMPTA")), QStringLiteral("ADH77"));
}

// Entries built in memory are written by batches while the file is read: a batch that failed ends
// the file's import (its entries are not in the dossier) instead of being replaced, unseen, by the
// next one.
TYPED_TEST(ImportFichier, LotEnEchecArreteLImport)
{
    DataModuleBDDCommun().SetGenerationEcritureLocale(true);
    this->Import->SetTailleLotSynchronisation(1);
    int lots = 0;
    TSynchroniserEcritureLocale::SurEtape() = [&lots](const QString& Libelle) {
        if (Libelle == QStringLiteral("Génération des écritures...") && ++lots == 1)
            throw EGestion(QStringLiteral("panne injectée"));
    };
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240310", "G606100", "0", "1000"),
                           L2("OD", "240310", "G512000", "1", "1000"), QStringLiteral("3"),
                           L2("OD", "240311", "G606100", "0", "2000"), L2("OD", "240311", "G512000", "1", "2000"),
                           QStringLiteral("3"), L2("OD", "240312", "G606100", "0", "3000"),
                           L2("OD", "240312", "G512000", "1", "3000"), QStringLiteral("3")});
    TSynchroniserEcritureLocale::SurEtape() = nullptr;
    DataModuleBDDCommun().SetGenerationEcritureLocale(false);
    const QStringList rapport = this->CompteRendu.ToStringList();
    EXPECT_EQ(rapport.filter(QStringLiteral("panne injectée")).size(), 1) << rapport.join(u'\n').toStdString();
    this->VerifierCoherence();
}

// A line whose day does not exist in its entry's month is a reported error, not a silent loss;
// the other lines of the entry are imported and the file is kept as ".ERR".
TYPED_TEST(ImportFichier, LigneAUneDateInexistanteSignalee)
{
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240210", "G606100", "0", "5000"),
                    L2("OD", "240231", "G606200", "0", "7000"), L2("OD", "240211", "G512000", "1", "5000"),
                    QStringLiteral("3")});
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"OD|2024|2|10|606100|50|0", "OD|2024|2|11|512000|0|50"}));
    const QStringList rapport = this->CompteRendu.ToStringList();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Erreur constatée (ligne ignorée):"))) << rapport.join(u'\n').toStdString();
    ASSERT_EQ(rapport.filter(QStringLiteral("ligne 3: ")).size(), 1) << rapport.join(u'\n').toStdString();
    EXPECT_TRUE(rapport.filter(QStringLiteral("ligne 3: ")).front().contains(QStringLiteral("240231")));
    EXPECT_TRUE(QFile::exists(this->FDossier.filePath(QStringLiteral("A123IN.ERR"))));
    this->VerifierCoherence();
}

// A line whose due date or VAT date is not a date (29/02 of a year that has none, a letter among
// the digits) is left out whole, as its report says: it is not booked without that date.
TYPED_TEST(ImportFichier, LigneAEcheanceInexistanteLaisseeDeCote)
{
    this->ImporterFichier({QStringLiteral("1"), L2("VE", "240310", "G411000", "0", "12000", {{"INT_ECH", QStringLiteral("230229")}}),
                           L2("VE", "240310", "G411000", "0", "3000", {{"INT_ECH", QStringLiteral("2404A1")}}),
                           L2("VE", "240310", "G411000", "0", "5000", {{"INT_DATE_TVA", QStringLiteral("20230229")}}),
                           L2("VE", "240310", "G706000", "1", "20000"), QStringLiteral("3")});
    const QStringList rapport = this->CompteRendu.ToStringList();
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"VE|2024|3|10|471|200|0", "VE|2024|3|10|706000|0|200"}))
        << rapport.join(u'\n').toStdString();
    // Each report line names its line and the date refused.
    EXPECT_EQ(rapport.filter(QRegularExpression(QStringLiteral("^ligne [23]: La date d'échéance "))).size(), 2)
        << rapport.join(u'\n').toStdString();
    EXPECT_EQ(rapport.filter(QStringLiteral("ligne 4: La date de TVA \"20230229\"")).size(), 1) << rapport.join(u'\n').toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 0);
    this->VerifierCoherence();
}

// What belongs to a refused line (its due date record, its line note) is refused with it, never
// given to the line before.
TYPED_TEST(ImportFichier, SousEnregistrementsDUneLigneRefusee)
{
    this->ImporterFichier({QStringLiteral("1"), L2("VE", "240310", "G411000", "0", "10000"),
                           L2("VE", "240331", "G411000", "0", "5000", {{"INT_RAPDOR", QStringLiteral("202413")}}),
                           QStringLiteral("E240531000000005000"),
                           Enregistrement(COMPTA_ENREG_TYPE_L, {{"INL_EL", QStringLiteral("L")}, {"INL_NOTE", QStringLiteral("Note de la ligne refusée")}}),
                           L2("VE", "240310", "G706000", "1", "15000"), QStringLiteral("3")});
    const QStringList rapport = this->CompteRendu.ToStringList();
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 0) << rapport.join(u'\n').toStdString();
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT LE_NOTE FROM LIGNE_ECRITURE WHERE CPT_CODE = '411000'")), QStringList{""});
    EXPECT_EQ(rapport.filter(QRegularExpression(QStringLiteral("^ligne [345]: "))).size(), 3) << rapport.join(u'\n').toStdString();
    this->VerifierCoherence();
}

// A rate that is not a number (two separators, an exponent, a letter) refuses its line with a
// report, never read as a rate of 0; the entry is balanced on 471 without it. A rate written in
// any accepted form is read.
TYPED_TEST(ImportFichier, TauxLuOuRefuse)
{
    for (const char* taux : {"0,8,1", "1.5e2", "0,8x"}) {
        SCOPED_TRACE(taux);
        this->CompteRendu.Clear();
        this->ImporterFichier({QStringLiteral("1"),
                               L2("AC", "240420", "G606100", "0", "10000", {{"INT_DEVISE", QStringLiteral("D")}, {"INT_TAUX", QStringLiteral("0,8")}}),
                               L2("AC", "240420", "G401000", "1", "10000", {{"INT_DEVISE", QStringLiteral("D")}, {"INT_TAUX", QString::fromLatin1(taux)}}),
                               QStringLiteral("3")});
        const QStringList rapport = this->CompteRendu.ToStringList();
        EXPECT_EQ(rapport.filter(QStringLiteral("ligne 3: Le taux")).size(), 1) << rapport.join(u'\n').toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '401000'")), 0);
        this->VerifierCoherence();
    }
    // The forms a rate is written in are read as before: a comma or a point, padded with zeros,
    // or no separator (hundred-thousandths).
    const std::pair<const char*, double> lus[] = {{"1,5", 1.5}, {"1.5", 1.5}, {"00001,500000", 1.5}, {"150", 0.0015}, {"15000", 0.15}};
    for (const auto& [taux, attendu] : lus) {
        SCOPED_TRACE(taux);
        this->CompteRendu.Clear();
        const QString texte = QString::fromLatin1(taux);
        this->ImporterFichier({QStringLiteral("1"),
                               L2("AC", "240420", "G606100", "0", "10000", {{"INT_DEVISE", QStringLiteral("D")}, {"INT_TAUX", texte}}),
                               L2("AC", "240420", "G401000", "1", "10000",
                                  {{"INT_DEVISE", QStringLiteral("D")}, {"INT_TAUX", texte}, {"INT_LIB", texte}}),
                               QStringLiteral("3")});
        EXPECT_TRUE(this->CompteRendu.ToStringList().filter(QStringLiteral("Le taux")).isEmpty()) << this->CompteRendu.Text().toStdString();
        EXPECT_DOUBLE_EQ(this->Valeur(QStringLiteral("SELECT LE_TAUX FROM LIGNE_ECRITURE WHERE CPT_CODE = '401000' AND LE_LIB = '%1'")
                                          .arg(texte))
                             .AsDouble(),
                         attendu);
    }
}

// An entry none of whose lines could be added leaves nothing behind, or a line alone that
// cannot stand as an entry: no header without its lines.
TYPED_TEST(ImportFichier, EcritureSansLigneValideRetiree)
{
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240210", "G606100", "0", "5000"), QStringLiteral("3"),
                           QStringLiteral("1"), L2("OD", "240210", "G606100", "0", "0"), QStringLiteral("3")});
    this->ImporterFichier({QStringLiteral("1"),
                           L2("OD", "240210", "G606100", "0", "5000", {{"INT_RAPDOR", QStringLiteral("202413")}}),
                           QStringLiteral("3")});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1) << this->CompteRendu.ToStringList().join(u'\n').toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE NOT IN (SELECT ECR_CODE FROM LIGNE_ECRITURE)")), 0);
    EXPECT_EQ(this->CompteRendu.ToStringList().filter(QStringLiteral("ligne 2: ")).size(), 1);
}

// An entry is written whole or not at all: when its balancing line is refused by the database,
// its header and the lines already written go too, and the next entry is imported.
TYPED_TEST(ImportFichier, EcritureEcriteEnUneTransaction)
{
    Refuser471(this->FContexteSuite, true);
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240310", "G606100", "0", "10000"),
                           L2("OD", "240310", "G512000", "1", "9000"), QStringLiteral("3"),
                           L2("BQ", "240312", "G512000", "0", "1200"), L2("BQ", "240312", "G706000", "1", "1200"),
                           QStringLiteral("3")});
    Refuser471(this->FContexteSuite, false);
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"BQ|2024|3|12|512000|12|0", "BQ|2024|3|12|706000|0|12"}))
        << this->CompteRendu.ToStringList().join(u'\n').toStdString();
    EXPECT_EQ(this->CompteRendu.ToStringList().filter(QStringLiteral("refus du 471")).size(), 1)
        << this->CompteRendu.ToStringList().join(u'\n').toStdString();
    this->VerifierCoherence();
}

// On a server, a statement of an entry kept waiting past the server's limit by another program's
// work (the server's refusal 1205, raised here by a trigger on the bank line): the entry is not
// refused as a line of the file and the file does not go on without it; the dossier's import
// stops, told in French and left for a later run, nothing of the entry written.
TYPED_TEST(ImportFichier, AttenteDeVerrouArreteLImport)
{
    if constexpr (!std::is_same_v<TypeParam, ContexteMariaDB>) {
        GTEST_SKIP() << "refus du serveur";
    } else {
        TZUBConnexionMySQL connexion(ContexteMariaDB::Parametres(ContexteMariaDB::Schema));
        connexion.Executer(QStringLiteral("CREATE TRIGGER attente_512 BEFORE INSERT ON LIGNE_ECRITURE FOR EACH ROW BEGIN IF "
                                          "NEW.CPT_CODE = '512000' THEN SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1205, "
                                          "MESSAGE_TEXT = 'Lock wait timeout exceeded; try restarting transaction'; END IF; END"));
        this->ImporterFichier({QStringLiteral("1"), L2("OD", "240310", "G606100", "0", "9000"),
                               L2("OD", "240310", "G512000", "1", "9000"), QStringLiteral("3"),
                               L2("BQ", "240312", "G411000", "0", "1200"), L2("BQ", "240312", "G706000", "1", "1200"),
                               QStringLiteral("3")});
        connexion.Executer(QStringLiteral("DROP TRIGGER attente_512"));
        const QString echec = this->Import->Echec();
        const std::string rapport = this->CompteRendu.ToStringList().join(u'\n').toStdString();
        EXPECT_TRUE(echec.contains(QStringLiteral("est occupée par un autre traitement"))) << echec.toStdString();
        EXPECT_TRUE(echec.contains(QStringLiteral("laissé pour une reprise"))) << echec.toStdString();
        EXPECT_FALSE(echec.contains(QStringLiteral("Lock wait"))) << echec.toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE IN ('606100', '512000')")), 0) << rapport;
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '706000'")), 0) << rapport;
    }
}

// An entry refused whole takes back what it gave the rest of the file: the journal it created
// and its last document number (the end of the file runs), its part of a lettering group (the
// partner line left alone loses its lettering), its note and URL (never put on the next entry),
// and every one of its lines counts as refused.
TYPED_TEST(ImportFichier, EcritureRefuseeNeLaisseRienAuFichier)
{
    Refuser471(this->FContexteSuite, true);
    this->ImporterFichier({QStringLiteral("1"),
                           L2("NV", "240310", "G411000", "0", "12000",
                              {{"INT_LET_CODE", QStringLiteral("AA")}, {"INT_PIE", QStringLiteral("P99")}}),
                           L2("NV", "240310", "G706000", "1", "11000", {{"INT_PIE", QStringLiteral("P99")}}),
                           Enregistrement(COMPTA_ENREG_TYPE_L, {{"INL_EL", QStringLiteral("E")}, {"INL_NOTE", QStringLiteral("Note refusée")}}),
                           Enregistrement(COMPTA_ENREG_TYPE_U, {{"INU_EL", QStringLiteral("E")}, {"INU_URL", QStringLiteral("http://refusee")}}),
                           L2("NV", "240310", "G706000", "1", "500", {{"INT_PIE", QStringLiteral("P99")}}),
                           QStringLiteral("3"),
                           L2("BQ", "240320", "G411000", "1", "12000", {{"INT_LET_CODE", QStringLiteral("AA")}}),
                           L2("BQ", "240320", "G512000", "0", "12000"), QStringLiteral("3")});
    Refuser471(this->FContexteSuite, false);
    const QStringList rapport = this->CompteRendu.ToStringList();
    const std::string texte = rapport.join(u'\n').toStdString();
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, LE_LET FROM LIGNE_ECRITURE ORDER BY CPT_CODE")),
              (QStringList{"411000|", "512000|"}))
        << texte;
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ECR_NOTE, ECR_URL FROM ECRITURE")), QStringList{"|"}) << texte;
    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'NV'")), 0);
    EXPECT_EQ(rapport.filter(QStringLiteral("refus du 471")).size(), 1) << texte;
    EXPECT_TRUE(rapport.contains(QStringLiteral("Il manque une partie du lettrage pour le compte \"411000\" groupe \"AA\" !")))
        << texte;
    EXPECT_TRUE(this->Import->Echec().isEmpty()) << this->Import->Echec().toStdString();
    EXPECT_EQ(this->Import->LignesRefusees(), 3) << texte;
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT PAR_RECALCULER_BALANCE FROM PARAMETRE_COMPTA")), QStringLiteral("N"));
    this->VerifierCoherence();
}

// An entry refused whose removal the database refuses too (its balancing line, then the deletion
// of one of its lines): the entry's transaction takes it back whole, and no more than it, the
// entries before it in the same group and the next one stay; the report gives the entry's own
// refusal.
TYPED_TEST(ImportFichier, EcritureRefuseeEtSuppressionRefuseeSeuleRetiree)
{
    Refuser471(this->FContexteSuite, true);
    RefuserSuppressionLigne(this->FContexteSuite);
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240309", "G606100", "0", "5000"),
                           L2("OD", "240309", "G512000", "1", "5000"), QStringLiteral("3"),
                           L2("OD", "240310", "G606100", "0", "10000", {{"INT_LIB", QStringLiteral("bloque")}}),
                           L2("OD", "240310", "G512000", "1", "9000"), QStringLiteral("3"),
                           L2("BQ", "240312", "G512000", "0", "1200"), L2("BQ", "240312", "G706000", "1", "1200"),
                           QStringLiteral("3")});
    Refuser471(this->FContexteSuite, false);
    RetirerRefusSuppression(this->FContexteSuite);
    CreerDeclencheur(this->FContexteSuite, "DROP TRIGGER essai_suppression");
    const QString rapport = this->CompteRendu.ToStringList().join(u'\n');
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"OD|2024|3|9|512000|0|50", "OD|2024|3|9|606100|50|0",
                                                    "BQ|2024|3|12|512000|12|0", "BQ|2024|3|12|706000|0|12"}))
        << rapport.toStdString();
    // The entry's own refusal is reported, not the refusal of its removal.
    const QStringList erreur = this->CompteRendu.ToStringList().filter(QStringLiteral("lignes 5 à 6: "));
    ASSERT_EQ(erreur.size(), 1) << rapport.toStdString();
    EXPECT_TRUE(erreur.front().contains(QStringLiteral("refus du 471"))) << rapport.toStdString();
    this->VerifierCoherence();
}

// Built in memory, entries write only what they create, grouped on files: an entry refused once
// it has created its journal takes the journal back with it, and the next entry's journal stays.
TYPED_TEST(ImportFichier, EcritureEnMemoireRefuseeAvecCeQuElleACree)
{
    DataModuleBDDCommun().SetGenerationEcritureLocale(true);
    Refuser471(this->FContexteSuite, true, QStringLiteral("COMPTE"));
    this->ImporterFichier({QStringLiteral("1"), L2("N1", "240310", "G606100", "0", "10000"),
                           L2("N1", "240310", "G512000", "1", "9000"), QStringLiteral("3"),
                           L2("N2", "240312", "G512000", "0", "1200"), L2("N2", "240312", "G706000", "1", "1200"),
                           QStringLiteral("3")});
    Refuser471(this->FContexteSuite, false);
    DataModuleBDDCommun().SetGenerationEcritureLocale(false);
    const QString rapport = this->CompteRendu.ToStringList().join(u'\n');
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"N2|2024|3|12|512000|12|0", "N2|2024|3|12|706000|0|12"})) << rapport.toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'N1'")), 0) << rapport.toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'N2'")), 1);
    EXPECT_EQ(this->CompteRendu.ToStringList().filter(QStringLiteral("refus du 471")).size(), 1) << rapport.toStdString();
    this->VerifierCoherence();
}

// A history entry refused whole (its balancing account refused by the base) leaves none of its
// rows and no URL; the next history entry is imported.
TYPED_TEST(ImportFichier, EcritureHistoriqueRefuseeRetiree)
{
    auto h = [](const char* Compte, const char* Sens, const char* Montant) { return LH("OD", "230615", Compte, Sens, Montant); };
    Refuser471(this->FContexteSuite, true, QStringLiteral("COMPTE"));
    this->ImporterFichier({QStringLiteral("1"), h("G606100", "0", "10000"), h("G512000", "1", "9000"),
                           Enregistrement(COMPTA_ENREG_TYPE_U, {{"INU_EL", QStringLiteral("E")},
                                                                {"INU_URL", QStringLiteral("http://refusee")}}),
                           QStringLiteral("3"), h("G606100", "0", "4000"), h("G512000", "1", "4000"),
                           Enregistrement(COMPTA_ENREG_TYPE_U, {{"INU_EL", QStringLiteral("E")},
                                                                {"INU_URL", QStringLiteral("http://bonne")}}),
                           QStringLiteral("3")});
    Refuser471(this->FContexteSuite, false);
    const QStringList rapport = this->CompteRendu.ToStringList();
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, HLE_DEB_ORG, HLE_CRE_ORG FROM HISTO_LIGNE_ECRITURE ORDER BY CPT_CODE")),
              (QStringList{"512000|0|40", "606100|40|0"}))
        << rapport.join(u'\n').toStdString();
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT HE_URL FROM HISTO_ECRITURE")), QStringList{"http://bonne"});
    EXPECT_EQ(rapport.filter(QRegularExpression(QStringLiteral("^ligne"))).size(), 1) << rapport.join(u'\n').toStdString();
    EXPECT_EQ(rapport.filter(QStringLiteral("refus du 471")).size(), 1) << rapport.join(u'\n').toStdString();
}

// A history entry none of whose lines could be added leaves no header without lines.
TYPED_TEST(ImportFichier, EcritureHistoriqueSansLigneValideRetiree)
{
    const QString ligne = LH("OD", "230615", "G606100", "0", "4000", {{"INT_RAPDOR", QStringLiteral("202313")}});
    const QString suivante = LH("OD", "230615", "G606100", "0", "4000");
    const QString contrepartie = LH("OD", "230615", "G512000", "1", "4000");
    this->ImporterFichier({QStringLiteral("1"), ligne, QStringLiteral("3"), suivante, contrepartie, QStringLiteral("3")});
    const QStringList rapport = this->CompteRendu.ToStringList();
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 1) << rapport.join(u'\n').toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_LIGNE_ECRITURE")), 2);
    EXPECT_EQ(rapport.filter(QRegularExpression(QStringLiteral("^ligne"))).size(), 1) << rapport.join(u'\n').toStdString();
    EXPECT_EQ(this->Import->LignesRefusees(), 1);
}

// Reconciliation records write their history headers and lines together: when a line is refused,
// no header is left without its lines.
TYPED_TEST(ImportFichier, RapprochementsEnUneTransaction)
{
    Refuser471(this->FContexteSuite, true, QStringLiteral("HISTO_LIGNE_ECRITURE"));
    auto rapprochement = [](const char* Date) {
        return Enregistrement(COMPTA_ENREG_TYPE_9, {{"INR_JL", QStringLiteral("BQ")}, {"INR_DAT", QString::fromLatin1(Date)},
                                                    {"INR_COMPTE", QStringLiteral("G512000")}, {"INR_DC", QStringLiteral("0")},
                                                    {"INR_LIB", QStringLiteral("Remise")}, {"INR_RAPDOR", QStringLiteral("000000")},
                                                    {"INR_DEVISE", QStringLiteral("E")}, {"INR_MTO", QStringLiteral("5000")}});
    };
    this->ImporterFichier({rapprochement("20231130"), rapprochement("20231231")});
    Refuser471(this->FContexteSuite, false);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 0);
    EXPECT_EQ(this->CompteRendu.ToStringList().filter(QStringLiteral("refus du 471")).size(), 1)
        << this->CompteRendu.ToStringList().join(u'\n').toStdString();
}

// An entry that cannot be opened reads none of its lines: each following entry line opens an
// entry of its own, so valid lines after a refused one are still imported.
TYPED_TEST(ImportFichier, LignesApresUneEcritureRefuseeImportees)
{
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240310", "G606100", "0", "5000", {{"INT_DEVISE", QStringLiteral("F")}}),
                    L2("OD", "240311", "G512000", "1", "5000"), QStringLiteral("3"),
                    L2("BQ", "240312", "G512000", "0", "1200"), L2("BQ", "240312", "G706000", "1", "1200"),
                    QStringLiteral("3")});
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"OD|2024|3|11|471|50|0", "OD|2024|3|11|512000|0|50",
                                                    "BQ|2024|3|12|512000|12|0", "BQ|2024|3|12|706000|0|12"}));
    const QStringList rapport = this->CompteRendu.ToStringList();
    EXPECT_EQ(rapport.filter(QStringLiteral("ligne 2: Impossible de remonter des lignes en Francs !")).size(), 1)
        << rapport.join(u'\n').toStdString();
    this->VerifierCoherence();
}

// An account of a kind not handled puts its line on 471 with its error; a code with characters
// not kept, or of digits alone, gets its warning. Each message once, naming the interface file's
// line, or the user's line when the file was written from one.
TYPED_TEST(ImportFichier, MessagesDuCompteUneFoisAvecLeurLigne)
{
    const QStringList fichier{QStringLiteral("1"), L2("OD", "240310", "Z-1", "0", "5000"), L2("OD", "240310", "512000", "1", "5000"),
                              QStringLiteral("3")};
    const QString origine = QStringLiteral("fichier entrees.txt, ligne %1 (ligne %2 du fichier d'interface)");
    for (const bool depuisEntrees : {false, true}) {
        const QString ligne2 = depuisEntrees ? origine.arg(QString::number(11), QString::number(2)) : QStringLiteral("Ligne 2");
        const QString ligne3 = depuisEntrees ? origine.arg(QString::number(12), QString::number(3)) : QStringLiteral("Ligne 3");
        this->CompteRendu.Clear();
        if (depuisEntrees)
            this->Import->SetOrigineLignes({QStringLiteral("entrees.txt"), {0, 11, 12, 0}, 0});
        this->ImporterFichier(fichier);
        const QStringList rapport = this->CompteRendu.ToStringList();
        const QStringList attendus{
            QStringLiteral("Erreur %1 Type de compte non géré (Z-1) !").arg(ligne2),
            QStringLiteral("%1: Le compte 'Z-1' contenait des caractères illégaux, il a été renommé 'Z_1'").arg(ligne2),
            QStringLiteral("%1 : Ajout automatique du type de compte G512000").arg(ligne3)};
        for (const QString& attendu : attendus)
            EXPECT_EQ(rapport.count(attendu), 1) << attendu.toStdString() << "\n" << rapport.join(u'\n').toStdString();
        EXPECT_EQ(rapport.filter(QStringLiteral("Z-1")).size(), 2) << rapport.join(u'\n').toStdString();
        EXPECT_EQ(rapport.filter(QStringLiteral("G512000")).size(), 1) << rapport.join(u'\n').toStdString();
    }
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"OD|2024|3|10|471|50|0", "OD|2024|3|10|512000|0|50",
                                                    "OD|2024|3|10|471|50|0", "OD|2024|3|10|512000|0|50"}));
    this->VerifierCoherence();
}

// A lettering group whose lines do not balance at the end of the file loses its lettering, with
// one warning; a balanced group keeps it. The account of a lettered line becomes letterable.
TYPED_TEST(ImportFichier, GroupesDeLettrageIncompletsDelettres)
{
    this->ImporterFichier({QStringLiteral("1"),
                    L2("VE", "240310", "G411000", "0", "12000", {{"INT_LET_CODE", QStringLiteral("AA")}}),
                    L2("VE", "240310", "G706000", "1", "12000", {{"INT_LET_CODE", QStringLiteral("B")}}),
                    QStringLiteral("3"),
                    L2("BQ", "240320", "G411000", "1", "10000", {{"INT_LET_CODE", QStringLiteral("AA")}}),
                    L2("BQ", "240320", "G512000", "0", "10000"), QStringLiteral("3"),
                    L2("BQ", "240321", "G706000", "0", "12000", {{"INT_LET_CODE", QStringLiteral("B")}}),
                    L2("BQ", "240321", "G512000", "1", "12000"), QStringLiteral("3")});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, LE_LET FROM LIGNE_ECRITURE WHERE CPT_CODE IN ('411000', "
                                          "'706000') ORDER BY CPT_CODE, LE_CODE")),
              (QStringList{"411000|", "411000|", "706000|B", "706000|B"}));
    EXPECT_TRUE(this->CompteRendu.ToStringList().contains(
        QStringLiteral("Il manque une partie du lettrage pour le compte \"411000\" groupe \"AA\" !")));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_LETTRABLE FROM COMPTE WHERE CPT_CODE = '706000'")), QStringLiteral("O"));
    this->VerifierCoherence();
}

// Values from the file reach the statements escaped: quotes in a unit and a label are stored as
// they are; the analytic fields of a general line give one row and their new sections.
TYPED_TEST(ImportFichier, ValeursEchappeesEtAnalytique)
{
    this->ImporterFichier({QStringLiteral("1"),
                    L2("OD", "240310", "G606100", "0", "5000",
                       {{"INT_UNI", QStringLiteral("K\"G")}, {"INT_QTE", QStringLiteral("125")},
                        {"INT_ANA1", QStringLiteral("A1")}, {"INT_ANA2", QStringLiteral("B'2")},
                        {"INT_LIBANA", QStringLiteral("Atelier \"nord\" \\ 2")}}),
                    L2("OD", "240310", "G512000", "1", "5000"), QStringLiteral("3")});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT UN_CODE, UN_LIB FROM UNITE")), QStringList{"K\"G|K\"G"});
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT UN_CODE FROM LIGNE_ECRITURE WHERE CPT_CODE = '606100'")), "K\"G");
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_QTE FROM LIGNE_ECRITURE WHERE CPT_CODE = '606100'")).AsCurrency(),
              Currency(0.0125));
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ANA_N1, ANA_N2, ANA_N3, ANA_DEB_ORG FROM ANALYTIQUE")),
              QStringList{"A1|B'2||50"});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT SEC_N1, SEC_N2, SEC_N3, SEC_LIB FROM SECTION_ANA ORDER BY SEC_N2")),
              (QStringList{"A1|||Atelier \"nord\" \\ 2", "A1|B'2||Atelier \"nord\" \\ 2"}));
    this->VerifierCoherence();
}

// An entry cut by the end of the file is validated with every line it has, its last one too.
// The fields a line may leave blank and those standing in for them: the third document number
// before the second and the first, the second label before the first, the unit before the
// quantity's unit, the long account label before the short one (for an account the file
// creates), a second quantity and a VAT date only when given.
TYPED_TEST(ImportFichier, ChampsFacultatifsEtLeursRemplacants)
{
    this->ImporterFichier({QStringLiteral("1"),
                           L2("OD", "240310", "G606700", "0", "5000",
                              {{"INT_PIE3", QStringLiteral("P3")}, {"INT_PIE2", QStringLiteral("P2")},
                               {"INT_PIE", QStringLiteral("P1")}, {"INT_LIB", QStringLiteral("Premier")},
                               {"INT_LIB2", QStringLiteral("Second")},
                               {"INT_UNI", QStringLiteral("KG")}, {"INT_QTU", QStringLiteral("L")},
                               {"INT_INT_50", QStringLiteral("Long")}, {"INT_INT", QStringLiteral("Court")},
                               {"INT_UNI2", QStringLiteral("M")}, {"INT_QTE2", QStringLiteral("250")},
                               {"INT_DATE_TVA", QStringLiteral("20240315")}}),
                           L2("OD", "240310", "G606800", "0", "3000",
                              {{"INT_PIE2", QStringLiteral("P2")}, {"INT_PIE", QStringLiteral("P1")},
                               {"INT_LIB", QStringLiteral("Premier")}, {"INT_QTU", QStringLiteral("L")}, {"INT_INT", QStringLiteral("Court")}}),
                           L2("OD", "240310", "G512000", "1", "8000",
                              {{"INT_PIE", QStringLiteral("P1")}, {"INT_LIB", QStringLiteral("Premier")}}),
                           QStringLiteral("3")});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, LE_PIECE, LE_LIB, UN_CODE, UN_CODE2, LE_QTE2, LE_DATE_TVA "
                                          "FROM LIGNE_ECRITURE ORDER BY CPT_CODE")),
              (QStringList{"512000|P1|Premier|||0|30/12/1899", "606700|P3|Second|KG|M|0,025|15/03/2024",
                           "606800|P2|Premier|L||0|30/12/1899"}))
        << this->CompteRendu.ToStringList().join(u'\n').toStdString();
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, CPT_LIB FROM COMPTE WHERE CPT_CODE IN ('606700', '606800') "
                                          "ORDER BY CPT_CODE")),
              (QStringList{"606700|Long", "606800|Court"}));
}

TYPED_TEST(ImportFichier, EcritureSansLigneDeFin)
{
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240310", "G606100", "0", "5000"),
                    L2("OD", "240312", "G512000", "1", "5000")});
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"OD|2024|3|10|606100|50|0", "OD|2024|3|12|512000|0|50"}));
    this->VerifierCoherence();
}

// The first entry of a block on a locked journal date is reported with its line and journal, the
// next ones of the block silently refused; after the next "1" line a locked entry is reported
// again. Entries of other journals go in.
TYPED_TEST(ImportFichier, JournalBloqueUneLigneParBloc)
{
    this->Sql(QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = DATESERIAL(2024, 3, 31) WHERE JNL_CODE = 'OD'"));
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240310", "G606100", "0", "5000"), L2("OD", "240310", "G512000", "1", "5000"),
                    QStringLiteral("3"), L2("OD", "240311", "G606100", "0", "100"), QStringLiteral("3"),
                    QStringLiteral("1"), L2("OD", "240312", "G606100", "0", "100"), QStringLiteral("3"),
                    QStringLiteral("1"), L2("BQ", "240312", "G512000", "0", "100"), L2("BQ", "240312", "G706000", "1", "100"),
                    QStringLiteral("3")});
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"BQ|2024|3|12|512000|1|0", "BQ|2024|3|12|706000|0|1"}));
    EXPECT_EQ(this->CompteRendu.ToStringList().filter(QStringLiteral("date de blocage du journal OD!")),
              (QStringList{"ligne 2: Une écriture correspond à la date de blocage du journal OD!",
                           "ligne 8: Une écriture correspond à la date de blocage du journal OD!"}));
}

// A file whose identity record is refused (here the right "TRST" is missing) is left untouched
// and deletes nothing, even when the movements of N and N+1 were to be deleted first.
TYPED_TEST(ImportFichier, RefusAvantSuppressionDesMouvements)
{
    this->DossierCompta<TypeParam>::Ligne(900, QStringLiteral("606100"), EncodeDate(2024, 3, 1), QStringLiteral("10"), QStringLiteral("0"));
    this->Import->SetEffacementMouvements(true);
    this->ImporterFichier({Enregistrement(COMPTA_ENREG_TYPE_6, {{"IND_DOS_CODE", QStringLiteral("123")}}), QStringLiteral("1"),
                    L2("OD", "240310", "G606100", "0", "5000"), L2("OD", "240310", "G512000", "1", "5000"),
                    QStringLiteral("3")});
    EXPECT_EQ(this->CompteRendu.ToStringList(),
              QStringList{"Impossible d'importer le dossier, vous n'avez pas la fonction TRST !"});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ECR_CODE FROM ECRITURE")), QStringList{"900"});
    QFile fichier(this->Fichier);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll().count("\r\n"), 5) << "the file stays as it was";
}

// The audit identifier of an entry without reference gives its number; each line keeps the rest
// of its identifier; a reference "@ZEQ" marks the entry's origin and is not kept.
TYPED_TEST(ImportFichier, IdentifiantsDAuditEtStatut)
{
    this->ImporterFichier({QStringLiteral("1"),
                    L2("OD", "240310", "G606100", "0", "5000",
                       {{"INT_EIC", QStringLiteral("ABXC000123")}, {"INT_EICCCP", QStringLiteral("CP")}}),
                    L2("OD", "240310", "G512000", "1", "5000", {{"INT_EIC", QStringLiteral("ABXC000456")}}),
                    // Shorter identifiers are read right-justified on ten.
                    L2("OD", "240310", "G606100", "0", "100", {{"INT_EIC", QStringLiteral("ABXC0007")}}),
                    L2("OD", "240310", "G512000", "1", "100", {{"INT_EIC", QStringLiteral("AB")}}),
                    QStringLiteral("3"),
                    L2("BQ", "240311", "G512000", "0", "100", {{"INT_REF", QStringLiteral("@ZEQ")}}),
                    L2("BQ", "240311", "G706000", "1", "100"), QStringLiteral("3")});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT JNL_CODE, ECR_EIC, ECR_EXT, ECR_STATUT, ECR_REF FROM ECRITURE ORDER BY ECR_CODE")),
              (QStringList{QStringLiteral("OD|%1|False|%2|")
                               .arg(QString::number(66 * 16777216 + 65 * 65536 + 67), QString::number(int(tesImport))),
                           QStringLiteral("BQ|0|False|%1|").arg(int(tesZeq))}));
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT LE_INFOS_EIC FROM LIGNE_ECRITURE WHERE CPT_CODE <> '706000' ORDER BY LE_CODE")),
              (QStringList{"000123CP", "000456", "XC0007", "AB", ""}));
}

// With the right, another user seen on the dossier refuses the file before anything is deleted;
// once nobody else is there, the same file is imported with its identity record.
TYPED_TEST(ImportFichier, AutreUtilisateurConnecte)
{
    this->AutoriserImport();
    this->DossierCompta<TypeParam>::Ligne(900, QStringLiteral("606100"), EncodeDate(2024, 3, 1), QStringLiteral("10"),
                                          QStringLiteral("0"));
    this->Sql(QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_DATE_HEURE, UTI_COL_CODE) VALUES ('AUTRE@POSTE', NOW(), "
                             "'COL2')"));
    this->Import->SetEffacementMouvements(true);
    const QStringList fichier{Enregistrement(COMPTA_ENREG_TYPE_6, {{"IND_DOS_CODE", QStringLiteral("123")}}),
                              QStringLiteral("1"), L2("OD", "240310", "G606100", "0", "5000"),
                              L2("OD", "240310", "G512000", "1", "5000"), QStringLiteral("3")};
    this->ImporterFichier(fichier);
    EXPECT_EQ(this->CompteRendu.ToStringList(),
              QStringList{"Impossible d'importer le dossier, un autre utilisateur est connecté sur ce dossier !"});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ECR_CODE FROM ECRITURE")), QStringList{"900"});

    // Nobody else: the movements of N and N+1 are deleted, then the file is imported.
    this->Sql(QStringLiteral("DELETE FROM UTILISATEUR"));
    this->ImporterFichier(fichier);
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"OD|2024|3|10|512000|0|50", "OD|2024|3|10|606100|50|0"}))
        << this->CompteRendu.ToStringList().join(u'\n').toStdString();
    this->VerifierCoherence();
}

// Non-hierarchical sections: each level is its own list; the upper level of a row whose next level
// is given takes no label. A section met twice is queued once.
TYPED_TEST(ImportFichier, SectionsNonHierarchiques)
{
    this->Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_ANA_NON_HIERARCHIQUE = TRUE"));
    DataModuleBDDCompta().TablePARAMETRE().Refresh();
    const auto analytique = [](const char* Compte, const char* Sens) {
        return L2("OD", "240310", Compte, Sens, "5000",
                  {{"INT_ANA1", QStringLiteral("A")}, {"INT_ANA2", QStringLiteral("B")}, {"INT_LIBANA", QStringLiteral("Lib")}});
    };
    this->ImporterFichier({QStringLiteral("1"), analytique("G606100", "0"), analytique("G706000", "1"), QStringLiteral("3")});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT SEC_N1, SEC_N2, SEC_N3, SEC_LIB FROM SECTION_ANA ORDER BY SEC_N1 DESC")),
              (QStringList{"A|||", "|B||Lib"}));
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 2);
}

// An analytic line of a history entry (the dossier's levels given by its identity record) goes to
// the entry's last line, as that of a current entry does.
TYPED_TEST(ImportFichier, AnalytiqueDUneEcritureHistorique)
{
    auto h = [](const char* Compte, const char* Sens) { return LH("OD", "230615", Compte, Sens, "4000"); };
    this->AutoriserImport();
    this->ImporterFichier({Enregistrement(COMPTA_ENREG_TYPE_6, {{"IND_DOS_CODE", QStringLiteral("123")}, {"IND_CANA", QStringLiteral("1")}}),
                           QStringLiteral("1"), h("G606100", "0"), h("XAB", "0"), h("G512000", "1"), QStringLiteral("3")});
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_LIGNE_ECRITURE")), 2) << this->CompteRendu.Text().toStdString();
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, HANA_N1, HANA_DEB_ORG FROM HISTO_ANALYTIQUE INNER JOIN HISTO_LIGNE_ECRITURE "
                                          "ON (HISTO_ANALYTIQUE.HLE_CODE = HISTO_LIGNE_ECRITURE.HLE_CODE)")),
              QStringList{"606100|#ANA|40"})
        << this->CompteRendu.Text().toStdString();
}

// History entries go to the history tables with their URL; the archived totals of the exercise
// they fall in are rebuilt from them, that exercise's bounds recorded when the dossier had none.
TYPED_TEST(ImportFichier, HistoriqueEtArchivage)
{
    auto h = [](const char* Compte, const char* Sens) { return LH("OD", "230615", Compte, Sens, "4000"); };
    this->ImporterFichier({QStringLiteral("1"), h("G606100", "0"), h("G512000", "1"),
                           Enregistrement(COMPTA_ENREG_TYPE_U, {{"INU_EL", QStringLiteral("E")},
                                                                {"INU_URL", QStringLiteral("https://exemple/piece?a='1'")}}),
                           QStringLiteral("3")});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT HE_ANNEE, HE_MOIS, HE_URL FROM HISTO_ECRITURE")),
              QStringList{"2023|6|https://exemple/piece?a='1'"})
        << this->CompteRendu.ToStringList().join(u'\n').toStdString();
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ARC_ANNEE, ARC_MOIS, CPT_CODE, ARC_DEB_CUM, ARC_CRE_CUM FROM ARCHIVAGE "
                                          "ORDER BY CPT_CODE")),
              (QStringList{"2023|12|512000|0|40", "2023|12|606100|40|0"}));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT PAR_FIN_EX1 FROM PARAMETRE_COMPTA")).AsDateTime(), EncodeDate(2023, 12, 31));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT PAR_DEB_EX1 FROM PARAMETRE_COMPTA")).AsDateTime(), EncodeDate(2023, 1, 1));
}

// A history entry short of 10.00 is balanced on 471 and reported, whichever generator builds it.
TYPED_TEST(ImportFichier, HistoriqueDesequilibreReequilibre)
{
    auto h = [](const char* Compte, const char* Sens, const char* Montant) { return LH("OD", "230615", Compte, Sens, Montant); };
    for (const bool enMemoire : {false, true}) {
        SCOPED_TRACE(enMemoire ? "in memory" : "database");
        this->Sql(QStringLiteral("DELETE FROM HISTO_LIGNE_ECRITURE"));
        this->Sql(QStringLiteral("DELETE FROM HISTO_ECRITURE"));
        this->CompteRendu.Clear();
        DataModuleBDDCommun().SetGenerationEcritureLocale(enMemoire);
        this->ImporterFichier({QStringLiteral("1"), h("G606100", "0", "10000"), h("G512000", "1", "9000"), QStringLiteral("3")});
        DataModuleBDDCommun().SetGenerationEcritureLocale(false);
        const QString rapport = this->CompteRendu.ToStringList().join(u'\n');
        EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, HLE_DEB_ORG, HLE_CRE_ORG FROM HISTO_LIGNE_ECRITURE ORDER BY CPT_CODE")),
                  (QStringList{"471|0|10", "512000|0|90", "606100|100|0"}))
            << rapport.toStdString();
        EXPECT_TRUE(this->CompteRendu.ToStringList().contains(QStringLiteral("Ajout de 1 lignes de rééquilibrage d'écriture.")))
            << rapport.toStdString();
    }
}

// A history entry whose balancing is refused (its 471 account cannot be created) is reported and
// left out whole, whichever generator builds it; the next history entry is imported.
TYPED_TEST(ImportFichier, HistoriqueRefuseNonEcrit)
{
    auto h = [](const char* Date, const char* Compte, const char* Sens, const char* Montant) { return LH("OD", Date, Compte, Sens, Montant); };
    for (const bool enMemoire : {false, true}) {
        SCOPED_TRACE(enMemoire ? "in memory" : "database");
        this->Sql(QStringLiteral("DELETE FROM HISTO_LIGNE_ECRITURE"));
        this->Sql(QStringLiteral("DELETE FROM HISTO_ECRITURE"));
        this->CompteRendu.Clear();
        DataModuleBDDCommun().SetGenerationEcritureLocale(enMemoire);
        Refuser471(this->FContexteSuite, true, QStringLiteral("COMPTE"));
        this->ImporterFichier({QStringLiteral("1"), h("230615", "G606100", "0", "10000"), h("230615", "G512000", "1", "9000"),
                               QStringLiteral("3"), h("230616", "G606100", "0", "2000"), h("230616", "G512000", "1", "2000"),
                               QStringLiteral("3")});
        Refuser471(this->FContexteSuite, false, QStringLiteral("COMPTE"));
        DataModuleBDDCommun().SetGenerationEcritureLocale(false);
        const QString rapport = this->CompteRendu.ToStringList().join(u'\n');
        EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, HLE_DEB_ORG, HLE_CRE_ORG FROM HISTO_LIGNE_ECRITURE ORDER BY CPT_CODE")),
                  (QStringList{"512000|0|20", "606100|20|0"}))
            << rapport.toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 1) << rapport.toStdString();
        EXPECT_EQ(this->CompteRendu.ToStringList().filter(QStringLiteral("refus du 471")).size(), 1) << rapport.toStdString();
    }
}

// A numbered run's file of entries alone, into a dossier that already has balances: its lines
// added to the balance give what the whole rebuild gives, case after case on the same dossier,
// whose rows keep what the former cases left. The cases: lines of N and N+1 with a revision date
// inside the exercise, new accounts among them (their rows, categories, cycles and marks); a
// revision date after the exercise's end, lines on either side of it; no revision period; a
// foreign currency, whose pivot amounts reach the balance; an entry deleted with its balance
// movements, then imported again. A row of no account stays through each import: the addition
// ran, not a rebuild.
TYPED_TEST(ImportFichier, LignesAjouteesCommeLaReconstruction)
{
    this->Ecrire(QStringLiteral("R1"), 3);
    this->Ecrire(QStringLiteral("R2"), 9);
    TZUBTable& parametre = DataModuleBDDCompta().TablePARAMETRE();
    const auto dateRevision = [&parametre](TDateTime Date) {
        parametre.Edit();
        parametre.FieldByName(QStringLiteral("PAR_REV_DATE")).SetAsDateTime(Date);
        parametre.Post();
        DataModuleBDDCompta().CreerBalance();
    };
    struct Cas {
        const char* Nom;
        std::function<void()> Avant;
        QStringList Fichier;
        int NbLignes;   // the 471 line that balances an entry short of its credit included
    };
    const Cas cas[] = {
        {"révision dans l'exercice", [&] { dateRevision(EncodeDate(2024, 6, 30)); },
         {QStringLiteral("1"), L2("AC", "240305", "G606100", "0", "2500"), L2("AC", "240305", "G401000", "1", "2500"),
          QStringLiteral("3"), L2("AC", "240815", "G606400", "0", "1200"), L2("AC", "240815", "F0001", "1", "1000"),
          QStringLiteral("3"), L2("VE", "250110", "G512000", "0", "700"), L2("VE", "250110", "G706000", "1", "700"),
          QStringLiteral("3")},
         7},
        {"révision après l'exercice", [&] { dateRevision(EncodeDate(2025, 3, 31)); },
         {QStringLiteral("1"), L2("OD", "241120", "G606100", "0", "300"), L2("OD", "241120", "G706000", "1", "300"),
          QStringLiteral("3"), L2("OD", "250215", "G512000", "0", "450"), L2("OD", "250215", "C0002", "1", "450"),
          QStringLiteral("3"), L2("OD", "250520", "G512000", "0", "90"), L2("OD", "250520", "G706100", "1", "90"),
          QStringLiteral("3")},
         6},
        {"sans période de révision", [&] { dateRevision(EncodeDate(2023, 6, 30)); },
         {QStringLiteral("1"), L2("BQ", "240610", "G512000", "0", "1500"), L2("BQ", "240610", "C0002", "1", "1500"),
          QStringLiteral("3"), L2("BQ", "250301", "G512000", "1", "60"), L2("BQ", "250301", "G627000", "0", "60"),
          QStringLiteral("3")},
         4},
        {"devise étrangère", [&] { dateRevision(EncodeDate(2024, 6, 30)); },
         {QStringLiteral("1"),
          L2("AC", "240420", "G606100", "0", "10000", {{"INT_DEVISE", QStringLiteral("D")}, {"INT_TAUX", QStringLiteral("0,8")}}),
          L2("AC", "240420", "F0003", "1", "10000", {{"INT_DEVISE", QStringLiteral("D")}, {"INT_TAUX", QStringLiteral("0,8")}}),
          QStringLiteral("3")},
         2},
        {"écriture supprimée puis importée de nouveau",
         [&] {
             const int code = this->Ecrire(QStringLiteral("R3"), 5);
             DataModuleBDDCompta().CreerBalance();
             ASSERT_FALSE(SupprimerEcriture(code, false, true, {}, false));
         },
         {QStringLiteral("1"), L2("OD", "240515", "G512000", "1", "8000"), L2("OD", "240515", "G606100", "0", "8000"),
          QStringLiteral("3")},
         2},
    };
    qint32 numero = 7;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        c.Avant();
        ASSERT_FALSE(this->HasFatalFailure());
        this->Sql(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, BAL_DEB_N, BAL_CRE_N, BAL_DEB_NP1, BAL_CRE_NP1, "
                                 "BAL_DEB_N_REV, BAL_CRE_N_REV, BAL_DEB_NP1_REV, BAL_CRE_NP1_REV, BAL_REV, BAL_REV_NP1) "
                                 "VALUES ('999999', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 'N', 'N')"));
        const int lignesAvant = this->Compter(QStringLiteral("LIGNE_ECRITURE"));
        this->Import->SetNumeroImport(numero++);
        this->ImporterFichier(c.Fichier);
        ASSERT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), lignesAvant + c.NbLignes)
            << this->CompteRendu.ToStringList().join(u'\n').toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '999999'")), 1) << "rebuilt, not added";
        this->Sql(QStringLiteral("DELETE FROM BALANCE WHERE CPT_CODE = '999999'"));
        const QStringList ajout = this->EtatBalance();
        this->VerifierCoherence();
        DataModuleBDDCompta().CreerBalance();
        EXPECT_EQ(ajout, this->EtatBalance());
    }
}

// Which files add their lines: a row of the balance that no line justifies is left by the
// addition and taken away by the whole rebuild, which runs for a dossier without entries yet, an
// unnumbered run, a file that carries other records than entries (here a purge of the archived
// balances), a dossier whose balance was still to be rebuilt, and one whose balance another
// program rebuilt after the file's entries were written (the addition would count them twice).
TYPED_TEST(ImportFichier, BalanceAjouteeOuReconstruite)
{
    struct Cas {
        const char* Nom;
        qint32 Numero;
        bool AvecPurge;
        bool MarqueeAvant;
        bool Ajoutee;
        bool ReconstruiteAvantFin = false;
    };
    const Cas cas[] = {{"dossier sans écriture", 7, false, false, false},
                       {"run numéroté", 7, false, false, true},
                       {"run sans numéro", 0, false, false, false},
                       {"purge dans le fichier", 7, true, false, false},
                       {"balance à reconstruire", 7, false, true, false},
                       {"reconstruite par un autre programme avant la fin", 7, false, false, false, true}};
    int reference = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        this->Sql(QStringLiteral("DELETE FROM BALANCE WHERE CPT_CODE = '999999'"));
        this->Sql(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, BAL_DEB_N, BAL_CRE_N, BAL_DEB_NP1, BAL_CRE_NP1, "
                                 "BAL_DEB_N_REV, BAL_CRE_N_REV, BAL_DEB_NP1_REV, BAL_CRE_NP1_REV, BAL_REV, BAL_REV_NP1) "
                                 "VALUES ('999999', 'G', 5, 0, 0, 0, 0, 0, 0, 0, 'N', 'N')"));
        this->Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_RECALCULER_BALANCE = '%1'")
                      .arg(c.MarqueeAvant ? QStringLiteral("O") : QStringLiteral("N")));
        DataModuleBDDCompta().TablePARAMETRE().Refresh();
        this->Import->SetNumeroImport(c.Numero);
        QStringList fichier{QStringLiteral("1"), L2("AC", "240305", "G606100", "0", "2500"),
                            L2("AC", "240305", "G401000", "1", "2500"), QStringLiteral("3")};
        if (c.AvecPurge)
            fichier.prepend(QStringLiteral("V8"));
        IDossierCourant* dossier = this->Import->DossierCourant();
        TDossierReconstruitAvantFin reconstruit(*dossier);
        if (c.ReconstruiteAvantFin)
            this->Import->SetDossierCourant(&reconstruit);
        this->ImporterFichier(fichier);
        this->Import->SetDossierCourant(dossier);
        reference += 2;
        ASSERT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), reference)
            << this->CompteRendu.ToStringList().join(u'\n').toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '999999'")), c.Ajoutee ? 1 : 0);
        this->VerifierCoherence();
        EXPECT_EQ(this->Texte(QStringLiteral("SELECT PAR_RECALCULER_BALANCE FROM PARAMETRE_COMPTA")), QStringLiteral("N"));
    }
}

// Without an open dossier the file is refused with its message and nothing is written.
TYPED_TEST(ImportFichier, SansDossierOuvert)
{
    this->FCommun->Dossier[QStringLiteral("DOS_CODE")] = QString();
    this->ImporterFichier({QStringLiteral("1"), L2("OD", "240310", "G606100", "0", "5000"), QStringLiteral("3")});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
    EXPECT_TRUE(this->CompteRendu.ToStringList().join(u'\n').contains(
        QStringLiteral("Le fichier d'interface ne contient pas d'information dossier !")));
}

} // namespace
