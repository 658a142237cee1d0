// The integration of what a client did on the portal, on a dossier of Jet files beside its web
// copy on the test server: the selected entries copied with their write-backs on both sides, the
// replay table's rows replayed (or refused, or kept when the collaborator left them out), the
// lettering, the bank-feed lines split at their VAT rate, and the control of totals.
#include "../entries/CopieWebDossier.h"
#include "../import/DossierImport.h"
#include "../import/programme/arret/ArretEcritures.h"
#include "Balayage.h"

#include "U_AccesClientWeb.h"
#include "U_ControleIntegrationWeb.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrSuppression.h"
#include "U_IntegrationDonneesWeb.h"
#include "U_IntegrationDonneesWeb_Outils.h"
#include "U_Lettrage.h"
#include "U_ModulesApplications.h"
#include "U_NoteEcriture.h"
#include "U_RecuperationCptZUBBanque.h"
#include "SysUtils.h"
#include "TScopeExit.h"
#include "U_BoxvaneUqa.h"
#include "U_Cryptage.h"
#include "UqaClientFactice.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBValSQL.h"

#include <QProcess>

#include <optional>
#include <tuple>

namespace {

// The review window as a script: the selection it confirms.
class TRevueScriptee : public IRevueIntegrationWeb {
public:
    explicit TRevueScriptee(TSelectionIntegrationWeb Selection, bool Confirmer = true)
        : FSelection(std::move(Selection)), FConfirmer(Confirmer)
    {
    }
    bool AfficherFeuille(bool RecupTextRelance, TSelectionIntegrationWeb& Selection) override
    {
        ++Affichages;
        LettresModifiees = RecupTextRelance;
        Selection = FSelection;
        return FConfirmer;
    }
    TBoxvaneUqa* Boxvane() override { return nullptr; }
    void LibererBoxvane() override { ++Liberations; }

    static inline int Affichages = 0;
    static inline int Liberations = 0;
    static inline bool LettresModifiees = false;

private:
    TSelectionIntegrationWeb FSelection;
    bool FConfirmer;
};

class IntegrationDonneesWeb : public CopieWebDossier<ContexteJet> {
protected:
    void SetUp() override
    {
        CopieWebDossier<ContexteJet>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        TRevueScriptee::Affichages = TRevueScriptee::Liberations = 0;
        ServicesDossierCompta().AfficherListeErreurs = [this](const QString& Titre, const QStringList& Lignes) {
            Listes << Titre + u':' + Lignes.join(u'|');
        };
    }
    void TearDown() override
    {
        DefinirRevueIntegrationWeb(nullptr);
        ServicesDossierCompta().AfficherListeErreurs = nullptr;
        CopieWebDossier<ContexteJet>::TearDown();
    }
    void Revue(const TSelectionIntegrationWeb& Selection, bool Confirmer = true)
    {
        DefinirRevueIntegrationWeb([Selection, Confirmer] { return std::make_unique<TRevueScriptee>(Selection, Confirmer); });
    }
    // A portal entry of three lines (ECR_CODE Code, lines Code*10 + 1..3).
    void EcritureWeb(int Code, const QString& Journal, const char* Charge, const QString& Ged = QString())
    {
        SqlCopie(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_REF, ECR_GED, "
                                "ECR_CODE_MDB) VALUES (%1, '%2', 2024, 3, 'E', 'REF-WEB', '%3', 0)")
                     .arg(QString::number(Code), Journal, Ged));
        const QString lignes[3][3] = {{QString::fromLatin1(Charge), QStringLiteral("100"), QStringLiteral("0")},
                                      {QStringLiteral("445660"), QStringLiteral("20"), QStringLiteral("0")},
                                      {QStringLiteral("401000"), QStringLiteral("0"), QStringLiteral("120")}};
        for (int i = 0; i < 3; ++i)
            SqlCopie(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_ORDRE, LE_JOUR, LE_PIECE, LE_LIB, CPT_CODE, "
                                    "LE_DEB_ORG, LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_CODE_MDB) VALUES (%1, %2, %3, 5, 'F12', "
                                    "'Achat', '%4', %5, %6, %5, %6, 0)")
                         .arg(QString::number(Code * 10 + i + 1), QString::number(Code), QString::number(i + 1), lignes[i][0],
                              lignes[i][1], lignes[i][2]));
    }
    void CompteWeb(const QString& Code, const QString& Libelle)
    {
        SqlCopie(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('%1', %2)").arg(Code, ZUBValSQL::TexteMySQL(Libelle)));
    }
    void Synchro(const QString& Fonction, const QString& Requete, const QString& Commentaire = QString(),
                 const QString& Base = QStringLiteral("DB_D_COMPTA"))
    {
        SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES (%1, %2, %3, "
                                "%4)")
                     .arg(ZUBValSQL::TexteMySQL(Fonction), ZUBValSQL::TexteMySQL(Requete), ZUBValSQL::TexteMySQL(Commentaire),
                          ZUBValSQL::TexteMySQL(Base)));
    }
    QString Texte(const QString& Requete) { return VarToStr(Valeur(Requete)); }
    // A fault of the copy on the rows of Table where Condition holds (OLD.x or NEW.x), as a lost
    // connection shows itself to the statement that meets it; dropped by PanneCopie() alone.
    void PanneCopie(const QString& Moment = QString(), const QString& Table = QString(), const QString& Condition = QString())
    {
        SqlCopie(QStringLiteral("DROP TRIGGER IF EXISTS panne"));
        if (!Moment.isEmpty())
            SqlCopie(QStringLiteral("CREATE TRIGGER panne %1 ON %2 FOR EACH ROW BEGIN IF %3 THEN SIGNAL SQLSTATE '45000' SET "
                                    "MESSAGE_TEXT = 'connexion perdue'; END IF; END")
                         .arg(Moment, Table, Condition));
    }

    // Statement 7 of three bank-feed lines of 100.00, reviewed: line 1 on an account at 5.5 %,
    // line 2 split by the client into 80 + 20 of VAT, line 3 on an account without VAT code.
    void ReleveAIntegrer()
    {
        Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_TAUX, TVA_CPT_DEDUCTIBLE, TVA_CPT_COLLECTEE) VALUES ('R55', 5.5, '445660', "
                           "'445710')"));
        Sql(QStringLiteral("UPDATE COMPTE SET TVA_CODE = 'R55' WHERE CPT_CODE = '606100'"));
        for (int li = 1; li <= 3; ++li)
            Sql(QStringLiteral("INSERT INTO ZUB_BANQUE_LIGNE (ZUB_LI_CODE, ZUB_CODE, ZUB_LI_LOT, ZUB_LI_ORDRE, ZUB_LI_CPT, "
                               "ZUB_LI_DEB, ZUB_LI_CRE, ZUB_LI_DEBM, ZUB_LI_CREM) VALUES (%1, 7, 1, %1, '', 100, 0, 100, 0)")
                    .arg(li));
        OuvrirPublie();
        SqlCommun(QStringLiteral("INSERT INTO ZUB_BANQUE (ZUB_CODE, ZUB_AVANC) VALUES (7, '-1')"));
        Synchro(QStringLiteral("CIRB"), QStringLiteral("7"), QStringLiteral("Relevé"));
        Synchro(QStringLiteral("CIRB"), QStringLiteral("7"), QStringLiteral("Relevé"));
        for (int li = 1; li <= 3; ++li)
            SqlCopie(QStringLiteral("INSERT INTO ZUB_BANQUE_INFO (ZUB_CODE, ZUB_LI_CODE) VALUES (7, %1)").arg(li));
        SqlCopie(QStringLiteral("INSERT INTO TACHE (TA_SUJET, TA_NOTE, ZUB_CODE) VALUES ('Relevé', 'Relevé de mars', 7)"));
        // The temporary database the review's working table lives in.
        ASSERT_TRUE(CreerFichierJet(DossierTemp.filePath(QStringLiteral("TEMP.MDB")), QStringLiteral("TEMP")));
        OuvrirJet(DataModuleBDDCommun().DatabaseTEMP, DossierTemp.filePath(QStringLiteral("TEMP.MDB")), QStringLiteral("TEMP"));
        CreerTableRecupZubBanque();
        const auto revue = [](int Li, const char* Compte, const char* Debit, bool Ventile) {
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEMP"),
                                QStringLiteral("INSERT INTO TMP_RECUP_ZUB_BANQUE (ZUB_LI_CODE, ZUB_DATE, ZUB_LIB, ZUB_PIECE, ZUB_NOTE, "
                                               "ZUB_DEB, ZUB_CRE, ZUB_CPT, ZUB_VENTILE) VALUES (%1, DATESERIAL(2024, 3, 5), 'CB', "
                                               "'P1', '', %2, 0, '%3', %4)")
                                    .arg(QString::number(Li), QString::fromLatin1(Debit), QString::fromLatin1(Compte),
                                         Ventile ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        };
        revue(1, "606100", "100", false);
        revue(2, "", "100", true);
        revue(2, "606100", "80", false);
        revue(2, "445660", "20", false);
        revue(3, "606200", "100", false);
    }

    // Web entry 1 on the accounts of the copy, selected in the review.
    void UneEcritureWebSelectionnee()
    {
        for (const char* compte : {"606100", "445660", "401000"})
            CompteWeb(QString::fromLatin1(compte), QStringLiteral("Compte"));
        EcritureWeb(1, QStringLiteral("AC"), "606100");
        TSelectionIntegrationWeb selection;
        selection.ListeEcr = {1};
        Revue(selection);
    }
    QStringList LignesBancaires()
    {
        return LireDossier(QStringLiteral("SELECT ZUB_LI_ORDRE, ZUB_LI_CPT, ZUB_LI_DEB, ZUB_LI_DEBM, ZUB_LI_NATM, ZUB_LI_NOTE "
                                          "FROM ZUB_BANQUE_LIGNE ORDER BY ZUB_LI_ORDRE, ZUB_LI_CODE"),
                           {2, 3});
    }
    // The lines of statement 7 once integrated: the VAT line of line 1 and the parts of line 2,
    // all of lot 1, each take an order of their own after the lot's greatest.
    inline static const QStringList LignesBancairesIntegrees{
        "0||100.0000|0.0000|M|", "1|606100|100.0000|94.7900|M|Ligne ventilée", "3|606200|100.0000|100.0000|O|Ligne ventilée",
        "4|445660|0.0000|5.2100|A|", "5|606100|80.0000|80.0000|A|Ligne ventilée", "6|445660|20.0000|20.0000|A|Ligne ventilée"};

    QStringList Listes;
    QTemporaryDir DossierTemp;
};

// Two entries selected out of three: each lands in the dossier with the status of the portal,
// the collaborator and today, without its reference; the copy names the local rows and carries
// the same marks; a journal and an account the dossier lacked are taken from the copy (the
// account's quotes kept); the third entry keeps waiting; the control then finds no gap.
TEST_F(IntegrationDonneesWeb, EcrituresSelectionneesIntegreesDesDeuxCotes)
{
    OuvrirPublie();
    SqlCopie(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB, JNL_NATURE, JNL_TYPE) VALUES ('HA', 'Achats web', 1, 'P')"));
    for (const char* compte : {"606100", "445660", "401000"})
        CompteWeb(QString::fromLatin1(compte), QStringLiteral("Compte"));
    // The missing account's code holds a double quote, which a statement pasting it would break on.
    CompteWeb(QStringLiteral("6226\"0"), QStringLiteral("Honoraires \"d'avocat\""));
    EcritureWeb(1, QStringLiteral("AC"), "606100");
    EcritureWeb(2, QStringLiteral("HA"), "6226\"0");
    EcritureWeb(3, QStringLiteral("AC"), "606100");
    TSelectionIntegrationWeb selection;
    selection.ListeEcr = {1, 2};
    Revue(selection);

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_TRUE(integration.Executer());

    EXPECT_EQ(TRevueScriptee::Affichages, 1);
    EXPECT_EQ(TRevueScriptee::Liberations, 1);
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT JNL_CODE, ECR_STATUT, ECR_REF, ECR_COL_SAI FROM ECRITURE ORDER BY JNL_CODE")),
              (QStringList{"AC|5||COL1", "HA|5||COL1"}));
    EXPECT_EQ(Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_NETVANE = ") + ZUBValSQLJet::LaDate(Date())), 2);
    EXPECT_EQ(Texte(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '6226\"0'")), QStringLiteral("Honoraires \"d'avocat\""));
    EXPECT_EQ(Texte(QStringLiteral("SELECT JNL_LIB FROM JOURNAL WHERE JNL_CODE = 'HA'")), QStringLiteral("Achats web"));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(E.ECR_CODE, '|', IFNULL(E.ECR_STATUT, 0), '|', IFNULL(E.ECR_COL_SAI, ''), "
                                       "'|', IFNULL(E.ECR_NETVANE = CURDATE(), 0), '|', E.ECR_CODE_MDB > 0) FROM ECRITURE E "
                                       "ORDER BY E.ECR_CODE")),
              (QStringList{"1|5|COL1|1|1", "2|5|COL1|1|1", "3|0||0|0"}));
    // Every integrated web line names a local line of the same account and amount.
    EXPECT_EQ(Compter(QStringLiteral("LIGNE_ECRITURE")), 6);
    for (const QString& ligne : LireCopie(QStringLiteral("SELECT CONCAT(LE_CODE_MDB, '|', CPT_CODE, '|', LE_DEB_PIV - LE_CRE_PIV) "
                                                         "FROM LIGNE_ECRITURE WHERE ECR_CODE < 3"))) {
        const QStringList champs = ligne.split(u'|');
        EXPECT_EQ(Texte(QStringLiteral("SELECT CPT_CODE FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(champs[0])), champs[1]);
        EXPECT_EQ(Valeur(QStringLiteral("SELECT LE_DEB_PIV - LE_CRE_PIV FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(champs[0]))
                      .AsCurrency(),
                  Currency(champs[2].toDouble()));
    }
    // The balance rebuilt afterwards counts the account taken from the copy.
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT BAL_DEB_N, BAL_CRE_N FROM BALANCE WHERE CPT_CODE = '6226\"0'"), {0, 1}),
              QStringList{"100.0000|0.0000"});
    EXPECT_EQ(Listes, QStringList());
    TControleIntegrationWeb controle;
    EXPECT_TRUE(controle.Comparer(DerniereEcritureWebIntegree()));
    EXPECT_EQ(DerniereEcritureWebIntegree(), 2);
}

// A basket document that cannot be moved into the store leaves no local entry and keeps the
// web entry waiting, with one line in the run's error list; an entry the collaborator took
// without its document loses its basket reference on both sides.
TEST_F(IntegrationDonneesWeb, DocumentDuPanierIntransferableOuRetire)
{
    OuvrirPublie();
    for (const char* compte : {"606100", "445660", "401000"})
        CompteWeb(QString::fromLatin1(compte), QStringLiteral("Compte"));
    EcritureWeb(1, QStringLiteral("AC"), "606100", QStringLiteral("PANIERE;41"));
    EcritureWeb(2, QStringLiteral("AC"), "606100", QStringLiteral("PANIERE;42"));
    TSelectionIntegrationWeb selection;
    selection.ListeEcr = {1, 2};
    selection.ListeSupBoxvane = {2};
    Revue(selection);

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_TRUE(integration.Executer());

    EXPECT_EQ(LireDossier(QStringLiteral("SELECT ECR_GED FROM ECRITURE")), QStringList{QString()});
    EXPECT_EQ(Compter(QStringLiteral("LIGNE_ECRITURE")), 3);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(ECR_CODE, '|', ECR_GED, '|', ECR_CODE_MDB > 0) FROM ECRITURE ORDER BY 1")),
              (QStringList{"1|PANIERE;41|0", "2||1"}));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE ECR_CODE = 1 AND LE_CODE_MDB <> 0")),
              QStringList{"0"});
    ASSERT_EQ(Listes.size(), 1);
    EXPECT_TRUE(Listes[0].contains(QStringLiteral("Erreur dans la récupération de l'écriture : (EcrCode = 1) Journal : \"AC\" du "
                                                  "3/2024 Message : Erreur lors du transfert du document dans la GED (DocID = 41)")))
        << Listes[0].toStdString();
}

// The replay table: the account change kept in the review is replayed and deleted, the one
// left out neither replayed nor lost; a statement for a database outside the dossier or of
// another kind than a single write is refused and reported; "CIRB" waits for the bank lines.
TEST_F(IntegrationDonneesWeb, RejeuDeLaTableDeSynchronisation)
{
    OuvrirPublie();
    Synchro(QStringLiteral("CPLC"), QStringLiteral("UPDATE COMPTE SET CPT_LIB = \"Achats web\" WHERE CPT_CODE = \"606100\""),
            QStringLiteral("C§606100"));
    Synchro(QStringLiteral("CPLC"), QStringLiteral("UPDATE COMPTE SET CPT_LIB = \"Ventes web\" WHERE CPT_CODE = \"706000\""),
            QStringLiteral("C§706000"));
    Synchro(QStringLiteral("CLET"), QStringLiteral("UPDATE COMPTE SET CPT_LETTRABLE = \"O\" WHERE CPT_CODE = \"606200\""));
    Synchro(QStringLiteral("CRBQ"), QStringLiteral("DELETE FROM COLLABORATEUR"), QString(), QStringLiteral("DB_C_COMMUN"));
    Synchro(QStringLiteral("CRBQ"), QStringLiteral("DROP TABLE TIERS"));
    Synchro(QStringLiteral("CRBQ"), QStringLiteral("UPDATE COMPTE SET CPT_LIB = 'x'; DELETE FROM TIERS"));
    Synchro(QStringLiteral("CIRB"), QStringLiteral("7"), QStringLiteral("Relevé"));
    TSelectionIntegrationWeb selection;
    selection.ListeRef = {QStringLiteral("C§606100")};
    Revue(selection);

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_TRUE(integration.Executer());

    EXPECT_EQ(LireDossier(QStringLiteral("SELECT CPT_CODE, CPT_LIB, CPT_LETTRABLE FROM COMPTE WHERE CPT_CODE IN ('606100', "
                                         "'606200', '706000') ORDER BY CPT_CODE")),
              (QStringList{"606100|Achats web|", "606200|Compte 606200|O", "706000|Compte 706000|"}));
    EXPECT_TRUE(ZUBBdd::ExisteTable(QStringLiteral("DB_D_COMPTA"), QStringLiteral("TIERS")));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(SE_FONC_CODE, '|', SE_COMMENTAIRE) FROM SYNCHRO_ENREG ORDER BY SE_CODE")),
              (QStringList{"CPLC|C§706000", "CIRB|Relevé"}));
    // The refusals, then the control (a copy without any entry cannot vouch for the dossier).
    ASSERT_EQ(Listes.size(), 2);
    EXPECT_EQ(Listes[0].count(QStringLiteral("non rejouée")), 3) << Listes[0].toStdString();
    EXPECT_TRUE(Listes[0].contains(QStringLiteral("la base \"DB_C_COMMUN\" n'est pas une base du dossier")));
    EXPECT_TRUE(Listes[1].startsWith(QStringLiteral("Contrôle de l'intégration Webvane:Le contrôle a décelé des écarts.")));
}

// Lettering and reconciliation made on the portal: a local line already lettered keeps its
// letter, a group of the portal on unlettered lines (empty or NULL) takes the web letter and its
// N+1 flag; a line reconciled locally keeps its date, the other takes the portal's.
TEST_F(IntegrationDonneesWeb, LettrageEtRapprochementDuPortail)
{
    OuvrirPublie();
    // Lines 2 and 3, lettered together on the portal, balance.
    for (int code = 1; code <= 3; ++code)
        DossierCompta<ContexteJet>::Ligne(code, QStringLiteral("401000"), EncodeDate(2024, 3, 5),
                                          code == 3 ? QStringLiteral("0") : QStringLiteral("10"),
                                          code == 3 ? QStringLiteral("10") : QStringLiteral("0"));
    Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = 'AA', LE_RAPP = DATESERIAL(2024, 3, 31) WHERE LE_CODE = 1"));
    Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = NULL WHERE LE_CODE = 3"));
    SqlCopie(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_CODE_MDB) VALUES (1, 'OD', 2024, 3, 1)"));
    for (int code = 1; code <= 3; ++code)
        SqlCopie(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_LET, LE_LETP1, LE_RAPP, LE_CODE_MDB) "
                                "VALUES (%1, 1, '401000', '%2', %3, '2024-04-30', %1)")
                     .arg(QString::number(code), code == 1 ? QStringLiteral("AA") : QStringLiteral("BB"),
                          code == 1 ? QStringLiteral("0") : QStringLiteral("1")));
    Synchro(QStringLiteral("CLET"), QString());
    Revue({});

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_TRUE(integration.Executer());

    EXPECT_EQ(LireDossier(QStringLiteral("SELECT LE_CODE, LE_LET, IIF(LE_LETP1, 1, 0) FROM LIGNE_ECRITURE ORDER BY LE_CODE")),
              (QStringList{"1|AA|0", "2|BB|1", "3|BB|1"}));
    for (const auto& [code, date] : {std::pair{1, EncodeDate(2024, 3, 31)}, std::pair{2, EncodeDate(2024, 4, 30)}})
        EXPECT_EQ(Valeur(QStringLiteral("SELECT LE_RAPP FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(code)).AsDateTime(), date)
            << code;
}

// A bank statement of the portal, reconciled journal by journal ("M"): the lines reconciled on
// its date take its code, on the bank journal those of the other accounts, elsewhere those of
// the bank account; the statement names its column unqualified through a join in parentheses.
TEST_F(IntegrationDonneesWeb, ReleveBancaireRapprocheParJournal)
{
    OuvrirPublie(QStringLiteral("PAR_RAPP_BQ"), QStringLiteral("'M'"));
    Sql(QStringLiteral("UPDATE JOURNAL SET JNL_NATURE = 3, JNL_TYPE = 'B', JNL_CF0 = '512000' WHERE JNL_CODE = 'BQ'"));
    const struct {
        int Code;
        const char* Journal;
        const char* Compte;
        int Jour;
        bool Pris;
    } lignes[] = {{1, "BQ", "401000", 31, true}, {2, "BQ", "512000", 31, false}, {3, "BQ", "401000", 30, false},
                  {4, "OD", "512000", 31, true}, {5, "OD", "401000", 31, false}};
    for (const auto& l : lignes) {
        DossierCompta<ContexteJet>::Ligne(l.Code, QString::fromLatin1(l.Compte), EncodeDate(2024, 3, 5), QStringLiteral("10"),
                                          QStringLiteral("0"), QString::fromLatin1(l.Journal));
        Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_RAPP = DATESERIAL(2024, 3, %1) WHERE LE_CODE = %2")
                .arg(QString::number(l.Jour), QString::number(l.Code)));
    }
    SqlCopie(QStringLiteral("INSERT INTO RELEVE_BQ (JNL_CPT_CODE, RBQ_DATE, RBQ_SOLDE, RBQ_ENCOURS) VALUES ('512000', "
                            "'2024-03-31', 100, 0)"));
    Synchro(QStringLiteral("CRBQ"), QString());
    Revue({});

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_TRUE(integration.Executer());

    const QString releve = Texte(QStringLiteral("SELECT RBQ_CODE FROM RELEVE_BQ WHERE JNL_CPT_CODE = '512000'"));
    ASSERT_FALSE(releve.isEmpty());
    QStringList attendues;
    for (const auto& l : lignes)
        attendues << QStringLiteral("%1|%2").arg(QString::number(l.Code), l.Pris ? releve : QStringLiteral("0"));
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT LE_CODE, IIF(RBQ_CODE IS NULL, 0, RBQ_CODE) FROM LIGNE_ECRITURE ORDER BY LE_CODE")),
              attendues);
}

// Nothing waits: forced, the user is told so; not forced, nothing is shown; both answer true and
// the review is never shown. Declining the question gives false.
TEST_F(IntegrationDonneesWeb, RienAIntegrerOuQuestionRefusee)
{
    OuvrirPublie();
    Revue({});
    TIntegrationDonneesWeb forcee;
    forcee.SetForcerIntegration(true);
    Dialogues->Repondre(mrOk);
    EXPECT_TRUE(forcee.Executer());
    ASSERT_EQ(Dialogues->Dialogues().size(), 1);
    EXPECT_EQ(Dialogues->Dialogues()[0].Message, QStringLiteral("Aucune donnée à intégrer !"));
    TIntegrationDonneesWeb normale;
    EXPECT_TRUE(normale.Executer());
    EXPECT_EQ(Dialogues->Dialogues().size(), 1);

    Synchro(QStringLiteral("CLET"), QString());
    Dialogues->Repondre(mrNo);
    EXPECT_FALSE(normale.Executer());
    EXPECT_EQ(TRevueScriptee::Affichages, 0);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"1"});
}

// Entries whose copy a change left behind, marked in the dossier: the integration brings the
// copy equal before anything else, entry 7, which the dossier holds, copied, entry 9, which it
// lost, removed from the copy with its line and its balance. While the copy refuses entry 7, the
// run lists it and keeps its mark; the next run, the copy mended, leaves no mark.
TEST_F(IntegrationDonneesWeb, CopiesEnAttenteReprisesEnPremier)
{
    for (const auto& [code, montant] : {std::pair{7, "10"}, std::pair{9, "30"}})
        DossierCompta<ContexteJet>::Ligne(code, QStringLiteral("606100"), EncodeDate(2024, 3, 5), QString::fromLatin1(montant),
                                          QStringLiteral("0"), QStringLiteral("AC"));
    OuvrirPublie();
    {
        TGenererEcriture copie;
        copie.ChargerEcriture(9, false);
        copie.RecopierDansNetvane(QString(), true);
    }
    Sql(QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE ECR_CODE = 9"));
    Sql(QStringLiteral("DELETE FROM ECRITURE WHERE ECR_CODE = 9"));
    for (const int code : {7, 9})
        Sql(QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES ('Copie web écriture %1', '')").arg(code));
    const auto marques = [this] {
        return LireDossier(QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE"));
    };
    Revue({});
    SqlCopie(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON LIGNE_ECRITURE FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                            "MESSAGE_TEXT = 'refus de la copie'"));
    Dialogues->Repondre(mrOk);
    TIntegrationDonneesWeb premiere;
    premiere.SetForcerIntegration(true);
    EXPECT_TRUE(premiere.Executer());
    ASSERT_EQ(Listes.size(), 1);
    EXPECT_TRUE(Listes[0].startsWith(QStringLiteral("Copie des écritures dans la comptabilité en ligne:L'écriture 7 n'a pas pu "
                                                    "être copiée dans la comptabilité en ligne : ")))
        << Listes[0].toStdString();
    EXPECT_EQ(marques(), QStringList{QStringLiteral("Copie web écriture 7")});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{"0"});

    SqlCopie(QStringLiteral("DROP TRIGGER refus"));
    Dialogues->Repondre(mrOk);
    TIntegrationDonneesWeb seconde;
    seconde.SetForcerIntegration(true);
    EXPECT_TRUE(seconde.Executer());
    EXPECT_EQ(Listes.size(), 1);
    EXPECT_EQ(marques(), QStringList());
    VerifierCopie();
    EXPECT_EQ(Dialogues->Dialogues().last().Message, QStringLiteral("Aucune donnée à intégrer !"));
}

// Client tasks come back (the automatic ones about unbalanced entries excepted) filed as
// "Client"; third parties are paired by account, one local third party never twice, the
// missing one added with its account labelled by its name.
TEST_F(IntegrationDonneesWeb, TachesEtTiers)
{
    Sql(QStringLiteral("INSERT INTO TIERS (CPT_CODE, TIER_RS) VALUES ('401000', 'Dupont')"));
    Sql(QStringLiteral("INSERT INTO TIERS (CPT_CODE, TIER_RS) VALUES ('401000', 'Durand')"));
    OuvrirPublie();
    SqlCopie(QStringLiteral("INSERT INTO TACHE (TA_CODE, TA_SUJET, TA_NOTE, TA_TERMINE, ECR_CODE, TA_CATEGORIE) VALUES "
                            "(5, 'Justificatif', 'Manque la facture', 0, 0, ''), (6, 'Ecriture déséquilibrée', 'Cette écriture "
                            "est déséquilibrée et doit être contrôlée.', 0, 0, '')"));
    for (const char* rs : {"Dupont SA", "Durand", "Martin"})
        SqlCopie(QStringLiteral("INSERT INTO TIERS (CPT_CODE, TIER_RS) VALUES ('401000', '%1')").arg(QString::fromUtf8(rs)));
    SqlCopie(QStringLiteral("INSERT INTO TIERS (CPT_CODE, TIER_RS) VALUES ('401NEW', 'Nouveau fournisseur')"));

    TIntegrationDonneesWeb integration;
    EXPECT_TRUE(integration.Executer());

    EXPECT_EQ(LireDossier(QStringLiteral("SELECT TA_CODE, TA_SUJET, TA_CATEGORIE FROM TACHE")),
              QStringList{"5|Justificatif|Client"});
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT CPT_CODE, TIER_RS FROM TIERS ORDER BY TIER_CODE")),
              (QStringList{"401000|Dupont SA", "401000|Durand", "401000|Martin", "401NEW|Nouveau fournisseur"}));
    EXPECT_EQ(Texte(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '401NEW'")), QStringLiteral("Nouveau fournisseur"));
    ASSERT_EQ(Listes.size(), 1);
    EXPECT_TRUE(Listes[0].startsWith(QStringLiteral("Contrôle de la synchronisation des tiers:Compte rendu de la "
                                                    "synchronisation des tiers:||2 tiers ajouté(s)|1 tiers modifié(s)|")))
        << Listes[0].toStdString();
}

// The bank-feed lines: 100.00 on an account at 5.5 % splits into 94.79 in place and 5.21 on the
// deductible account; a split line is written part by part after the lot's greatest order, its
// VAT part left as the client wrote it; a line whose account has no VAT code is written whole
// and reported; the statement listed twice is integrated once and leaves the copy, and its
// progress is counted in the firm's statements.
TEST_F(IntegrationDonneesWeb, LignesBancairesVentileesALeurTaux)
{
    ReleveAIntegrer();
    const TScopeExit fermer([] { DataModuleBDDCommun().DatabaseTEMP.Close(); });

    TRecuperationCptZUBBanque banque;
    EXPECT_TRUE(banque.Executer());

    EXPECT_EQ(LignesBancaires(), LignesBancairesIntegrees);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM ZUB_BANQUE_INFO")), QStringList{"0"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM TACHE")), QStringList{"0"});
    EXPECT_EQ(banque.FormErreurZubBanque().mid(0, 4),
              (QStringList{"Compte-rendu de la ventilation automatique de la TVA lors de l'intégration des relevés bancaires",
                           "1 ligne(s) non ventilée(s) automatiquement.", "", "Relevé de mars"}));
    EXPECT_TRUE(banque.FormErreurZubBanque().join(u'|').contains(
        QStringLiteral("Le compte \"606200\" pour la ligne \"CB\" avec un solde de 100,00")));
    EXPECT_EQ(VarToStr(ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"),
                                            QStringLiteral("SELECT ZUB_AVANC FROM ZUB_BANQUE WHERE ZUB_CODE = 7"), true)
                           ->Fields(0)
                           .Value()),
              QStringLiteral("100"));
}

// The copy lost while it is cleaned of a statement already written into the dossier: the
// import answers false and the copy still offers the statement; the next import only cleans
// the copy, so the dossier holds each line once.
TEST_F(IntegrationDonneesWeb, ReleveNettoyageDeLaCopieCoupe)
{
    ReleveAIntegrer();
    const TScopeExit fermer([] { DataModuleBDDCommun().DatabaseTEMP.Close(); });
    PanneCopie(QStringLiteral("BEFORE DELETE"), QStringLiteral("ZUB_BANQUE_VENTILE"), QStringLiteral("TRUE"));
    SqlCopie(QStringLiteral("INSERT INTO ZUB_BANQUE_VENTILE (ZUB_CODE) VALUES (7)"));
    Dialogues->Repondre(mrOk);

    TRecuperationCptZUBBanque premiere;
    EXPECT_FALSE(premiere.Executer());
    EXPECT_EQ(LignesBancaires(), LignesBancairesIntegrees);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM ZUB_BANQUE_INFO")), QStringList{"3"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"2"});

    PanneCopie();
    TRecuperationCptZUBBanque seconde;
    EXPECT_TRUE(seconde.Executer());
    EXPECT_EQ(LignesBancaires(), LignesBancairesIntegrees);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM ZUB_BANQUE_INFO")), QStringList{"0"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
    EXPECT_EQ(Compter(QStringLiteral("INFOS_FENETRE")), 0);
}

// The same failure in a whole integration: the bank-feed step's error makes the run answer false.
TEST_F(IntegrationDonneesWeb, ReleveEnErreurFaitEchouerLIntegration)
{
    ReleveAIntegrer();
    const TScopeExit fermer([] { DataModuleBDDCommun().DatabaseTEMP.Close(); });
    PanneCopie(QStringLiteral("BEFORE DELETE"), QStringLiteral("ZUB_BANQUE_INFO"), QStringLiteral("TRUE"));
    Revue({});
    Dialogues->Repondre(mrOk);

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_FALSE(integration.Executer());
    EXPECT_EQ(LignesBancaires(), LignesBancairesIntegrees);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM ZUB_BANQUE_INFO")), QStringList{"3"});
}

// A client's access: the web user's rights when the copy holds any, else every function; a
// dossier published for the portal's accounting service is refused to a client who is not one of
// the firm's web collaborators, and the integration is then never reached.
TEST_F(IntegrationDonneesWeb, AccesClientDroitsDuClientWeb)
{
    OuvrirPublie();
    SqlCopie(QStringLiteral("INSERT INTO FONCTION (FONC_CODE) VALUES ('SAIS'), ('REVI'), ('EDIT')"));
    SqlCopie(QStringLiteral("INSERT INTO WUSER_DROIT (WUSER_ID, WUSERDRT_CODE, WUSERDRT_I_TYPE) VALUES (12, 'sais', 1), "
                            "(12, 'EDIT', 2), (13, 'REVI', 1)"));
    const auto fonctions = [] {
        QStringList codes;
        TMemDataSet& table = DataModuleBDDCompta().kbmMemTableFonctionAccesClient;
        for (table.First(); !table.Eof(); table.Next())
            codes << table.FieldByName(QStringLiteral("FONC_CODE")).AsString();
        return codes;
    };
    DataModuleBDDCommun().SetWebUserId(12);
    EXPECT_TRUE(AccesClientWeb(false));
    EXPECT_EQ(fonctions(), QStringList{"sais"});
    DataModuleBDDCommun().SetWebUserId(14);
    Dialogues->Repondre(mrOk);
    EXPECT_FALSE(AccesClientWeb(true));
    DataModuleBDDCommun().SetWebUserId(-1);
    EXPECT_EQ(fonctions(), (QStringList{"EDIT", "REVI", "SAIS"}));
    ASSERT_EQ(Dialogues->Dialogues().size(), 1);
    EXPECT_TRUE(Dialogues->Dialogues()[0].Message.startsWith(QStringLiteral("Ce dossier a été publié pour Netvane !")));
}

// The replay rows leave the copy one by one as they are applied. The copy refusing to delete
// the k-th row (first, middle, last) stops the walk and the integration answers false; the
// next integration applies the rest, and the k-th row is not applied a second time although it
// was still in the copy: each row is in the dossier exactly once.
class RejeuInterrompu : public IntegrationDonneesWeb, public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(RejeuInterrompu, ChaqueLigneAppliqueeUneFois)
{
    const auto [fonction, k] = GetParam();
    OuvrirPublie();
    for (int i = 1; i <= 5; ++i)
        Synchro(QString::fromLatin1(fonction), QStringLiteral("INSERT INTO TACHE (TA_SUJET) VALUES ('R%1')").arg(i));
    Revue({});
    PanneCopie(QStringLiteral("BEFORE DELETE"), QStringLiteral("SYNCHRO_ENREG"), QStringLiteral("OLD.SE_CODE = %1").arg(k));
    Dialogues->Repondre(mrOk);

    TIntegrationDonneesWeb premiere;
    premiere.SetForcerIntegration(true);
    EXPECT_FALSE(premiere.Executer());
    ASSERT_FALSE(Dialogues->Dialogues().isEmpty());
    EXPECT_TRUE(Dialogues->Dialogues().last().Message.contains(QStringLiteral("connexion perdue")))
        << Dialogues->Dialogues().last().Message.toStdString();
    QStringList attendues;
    for (int i = 1; i <= k; ++i)
        attendues << QStringLiteral("R%1").arg(i);
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT TA_SUJET FROM TACHE ORDER BY TA_SUJET")), attendues);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT MIN(SE_CODE) FROM SYNCHRO_ENREG")), QStringList{QString::number(k)});

    PanneCopie();
    // The entry rows are replayed before anything is asked: with nothing else waiting, the forced
    // run says so.
    if (QLatin1String(fonction) == u"CSAI")
        Dialogues->Repondre(mrOk);
    TIntegrationDonneesWeb seconde;
    seconde.SetForcerIntegration(true);
    EXPECT_TRUE(seconde.Executer());
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT TA_SUJET FROM TACHE ORDER BY TA_SUJET")),
              (QStringList{"R1", "R2", "R3", "R4", "R5"}));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
    EXPECT_EQ(Compter(QStringLiteral("INFOS_FENETRE")), 0);
}

INSTANTIATE_TEST_SUITE_P(PremiereMilieuDerniere, RejeuInterrompu,
                         ::testing::Combine(::testing::Values("CSAI", "CRBQ"), ::testing::Values(1, 3, 5)));

// A mark left behind (the row applied, the copy then published again before its removal was
// confirmed) names a row that is gone: the new copy's row that took the same code is applied.
TEST_F(IntegrationDonneesWeb, MarqueDUneCopiePublieeAvantNeMasquePasLaLigneDeMemeCode)
{
    OuvrirPublie();
    Synchro(QStringLiteral("CRBQ"), QStringLiteral("INSERT INTO TACHE (TA_SUJET) VALUES ('ancienne')"));
    Revue({});
    PanneCopie(QStringLiteral("BEFORE DELETE"), QStringLiteral("SYNCHRO_ENREG"), QStringLiteral("TRUE"));
    Dialogues->Repondre(mrOk);
    TIntegrationDonneesWeb premiere;
    premiere.SetForcerIntegration(true);
    EXPECT_FALSE(premiere.Executer());
    ASSERT_EQ(Compter(QStringLiteral("INFOS_FENETRE")), 1);

    PanneCopie();
    SqlCopie(QStringLiteral("TRUNCATE TABLE SYNCHRO_ENREG"));
    Synchro(QStringLiteral("CRBQ"), QStringLiteral("INSERT INTO TACHE (TA_SUJET) VALUES ('nouvelle')"));
    ASSERT_EQ(LireCopie(QStringLiteral("SELECT SE_CODE FROM SYNCHRO_ENREG")), QStringList{"1"});
    TIntegrationDonneesWeb seconde;
    seconde.SetForcerIntegration(true);
    EXPECT_TRUE(seconde.Executer());
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT TA_SUJET FROM TACHE ORDER BY TA_SUJET")), (QStringList{"ancienne", "nouvelle"}));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
}

// A copy made before the rows named their database: its rows are replayed and leave it all the same.
TEST_F(IntegrationDonneesWeb, RejeuSurUneCopieSansBase)
{
    OuvrirPublie();
    SqlCopie(QStringLiteral("ALTER TABLE SYNCHRO_ENREG DROP COLUMN SE_BASE"));
    SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE) VALUES ('CRBQ', "
                            "'INSERT INTO TACHE (TA_SUJET) VALUES (''R1'')')"));
    Revue({});
    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_TRUE(integration.Executer());
    EXPECT_EQ(LireDossier(QStringLiteral("SELECT TA_SUJET FROM TACHE")), QStringList{"R1"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
}

// A row whose statement the dossier refuses stops the walk there: the rows before it applied
// and gone, it and the rows after it kept and not applied, its error shown naming it.
TEST_F(IntegrationDonneesWeb, RejeuArreteALaLigneQueLeDossierRefuse)
{
    OuvrirPublie();
    Synchro(QStringLiteral("CSAI"), QStringLiteral("INSERT INTO TACHE (TA_SUJET) VALUES ('R1')"));
    Synchro(QStringLiteral("CSAI"), QStringLiteral("INSERT INTO TACHE (TA_INCONNUE) VALUES ('R2')"));
    Synchro(QStringLiteral("CSAI"), QStringLiteral("INSERT INTO TACHE (TA_SUJET) VALUES ('R3')"));
    Revue({});
    Dialogues->Repondre(mrOk);

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_FALSE(integration.Executer());

    EXPECT_EQ(LireDossier(QStringLiteral("SELECT TA_SUJET FROM TACHE")), QStringList{"R1"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT SE_CODE FROM SYNCHRO_ENREG ORDER BY SE_CODE")), (QStringList{"2", "3"}));
    ASSERT_EQ(Dialogues->Dialogues().size(), 1);
    EXPECT_TRUE(Dialogues->Dialogues()[0].Message.startsWith(QStringLiteral("Opération Webvane 2 (CSAI) non intégrée : ")))
        << Dialogues->Dialogues()[0].Message.toStdString();
    EXPECT_EQ(TRevueScriptee::Affichages, 0);
}

// A portal deletion the dossier refuses (the entry's journal is locked) keeps its replay row
// for a later integration and writes a report line naming the entry and the reason.
TEST_F(IntegrationDonneesWeb, SuppressionDuPortailRefuseeParLeDossier)
{
    DossierCompta<ContexteJet>::Ligne(7, QStringLiteral("606100"), EncodeDate(2024, 3, 5), QStringLiteral("10"),
                                      QStringLiteral("0"), QStringLiteral("AC"));
    Sql(QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = DATESERIAL(2024, 12, 31) WHERE JNL_CODE = 'AC'"));
    OuvrirPublie();
    Synchro(QStringLiteral("CCOR"), QString(), QStringLiteral("7"));
    TSelectionIntegrationWeb selection;
    selection.ListeSupEcrCoche = {7};
    Revue(selection);
    Dialogues->Repondre(mrOk);

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_TRUE(integration.Executer());

    EXPECT_EQ(Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = 7")), 1);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(SE_FONC_CODE, '|', SE_COMMENTAIRE) FROM SYNCHRO_ENREG")),
              QStringList{"CCOR|7"});
    ASSERT_FALSE(Listes.isEmpty());
    EXPECT_TRUE(Listes[0].startsWith(QStringLiteral("Opérations Webvane refusées:Suppression Webvane de l'écriture 7 non "
                                                    "appliquée : ")))
        << Listes[0].toStdString();
    EXPECT_GT(Listes[0].size(), QStringLiteral("Opérations Webvane refusées:Suppression Webvane de l'écriture 7 non appliquée : ").size());
}

// A client's deletion on the portal ("CCOR" of entry 7), applied, declined, or turned into a
// reversal of the validated entry, with a row queued after it, on each engine of the dossier; a
// fault cuts the replay at a boundary of its two commits. The integration that meets the fault
// answers false; the next one, the fault gone, leaves the dossier and the copy equal, each row
// applied once (one refusal task or reversal at most, one queued task) and no mark left behind.
// EcriturePortail: no deletion, a portal entry to integrate instead, the task queued after it.
// Travaux: no deletion, the dossier's own work on the published dossier before the integration
// (Travailler), the task queued. Import: the same with a file imported into the dossier by the
// import (Importer) in place of that work.
// ChangementCharge: no deletion; a purchase lettered with its payment, whose two lines the
// dossier's work changes (100 to 90, the bank line moved ahead) with a due date added, before the
// integration.
// DelettragePortail: no deletion; the purchase lettered with its payment in both stores, the
// payment's line then unlettered on the portal (its row "CLET" saying so). DelettragePortailRejoue:
// the same, the row "CLET" holding a statement, which is replayed once (a task "lettrage").
enum class TIssueSuppression {
    Appliquee,
    Refusee,
    Extournee,
    EcriturePortail,
    Travaux,
    Import,
    ChangementCharge,
    DelettragePortail,
    DelettragePortailRejoue
};

bool EstDelettragePortail(TIssueSuppression Issue)
{
    return Issue == TIssueSuppression::DelettragePortail || Issue == TIssueSuppression::DelettragePortailRejoue;
}

// The scenario that drops a session on the server when the reversal is asked for: inside the
// replay's transaction of the dossier, before its commit.
class TScenarioCoupureDossier : public TInterfaceScenario {
public:
    int AfficherDialogue(const TDemandeDialogue& Demande) override
    {
        if (Couper && Demande.Message.startsWith(QStringLiteral("Cette écriture a été validée")))
            std::exchange(Couper, nullptr)();
        return TInterfaceScenario::AfficherDialogue(Demande);
    }
    std::function<void()> Couper;
};


template <class Contexte>
class SuppressionPortailEnPanne : public CopieWebDossier<Contexte> {
protected:
    void SetUp() override
    {
        CopieWebDossier<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        // The control of totals that ends an integration lists its gaps here.
        ServicesDossierCompta().AfficherListeErreurs = [](const QString&, const QStringList&) {};
    }
    void TearDown() override
    {
        // A set-up skipped (no server) made no copy and put no refusal: the server is not asked.
        if (!this->Copie.isEmpty()) RetirerRefus(this->FContexteSuite, QStringLiteral("refus_marque"));
        DefinirRevueIntegrationWeb(nullptr);
        ServicesDossierCompta().AfficherListeErreurs = nullptr;
        CopieWebDossier<Contexte>::TearDown();
    }
    // Entry 7, which the portal no longer shows (a validated one of two lines, that the copy
    // still holds, for a reversal); its deletion and a task queued after it.
    void Preparer(TIssueSuppression Issue)
    {
        if (Issue == TIssueSuppression::EcriturePortail) {
            PreparerEcriturePortail();
            return;
        }
        if (Issue == TIssueSuppression::Travaux || Issue == TIssueSuppression::Import
            || Issue == TIssueSuppression::ChangementCharge || EstDelettragePortail(Issue)) {
            this->OuvrirPublie();
            if (Issue == TIssueSuppression::ChangementCharge || EstDelettragePortail(Issue))
                PreparerReglementLettre();
            if (EstDelettragePortail(Issue)) {
                this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = E.ECR_CODE SET L.LE_LET = "
                                              "'' WHERE E.JNL_CODE = 'BQ' AND L.CPT_CODE = '401000'"));
                const QString requete = Issue == TIssueSuppression::DelettragePortailRejoue
                                            ? QStringLiteral("INSERT INTO TACHE (TA_SUJET) VALUES (''lettrage'')")
                                            : QString();
                this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES "
                                              "('CLET', '%1', '', 'DB_D_COMPTA')")
                                   .arg(requete));
            }
            TacheApres();
            return;
        }
        this->DossierCompta<Contexte>::Ligne(7, QStringLiteral("606100"), EncodeDate(2024, 3, 5), QStringLiteral("10"),
                                             QStringLiteral("0"), QStringLiteral("AC"));
        if (Issue == TIssueSuppression::Extournee) {
            this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_PIV, LE_CRE_PIV, "
                                     "LE_DEB_ORG, LE_CRE_ORG) VALUES (8, 7, '401000', 5, 0, 10, 0, 10)"));
            this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_DEB_ORG = 10 WHERE LE_CODE = 7"));
            this->Sql(QStringLiteral("UPDATE ECRITURE SET ECR_DATE_VAL = DATESERIAL(2024, 4, 1) WHERE ECR_CODE = 7"));
        }
        this->OuvrirPublie();
        if (Issue == TIssueSuppression::Extournee) {
            TGenererEcriture copie;
            copie.ChargerEcriture(7, false);
            copie.RecopierDansNetvane(QString());
        }
        for (const auto& [fonction, requete, commentaire] :
             {std::tuple{"CCOR", "", "7"}, std::tuple{"CRBQ", "INSERT INTO TACHE (TA_SUJET) VALUES ('après')", ""}})
            this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES "
                                          "('%1', %2, '%3', 'DB_D_COMPTA')")
                               .arg(QLatin1String(fonction), ZUBValSQL::TexteMySQL(QString::fromUtf8(requete)),
                                    QLatin1String(commentaire)));
        // The copy's balance still counts the entry whose deletion waits (a deletion applied
        // leaves it alone): the entry copied back, or reversed, is counted once.
        if (Issue != TIssueSuppression::Appliquee)
            this->SqlCopie(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, BAL_DEB_N, BAL_CRE_N) VALUES ('606100', 10, 0)"));
        if (Issue == TIssueSuppression::Extournee)
            this->SqlCopie(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, BAL_DEB_N, BAL_CRE_N) VALUES ('401000', 0, 10)"));
        Selectionner(Issue);
    }
    // Portal entry 1 of three lines (11, 12, 13) on accounts the copy holds, counted by the
    // copy's balance, and the task queued after it.
    void PreparerEcriturePortail()
    {
        this->OuvrirPublie();
        const std::tuple<const char*, int, int> lignes[] = {{"606100", 100, 0}, {"445660", 20, 0}, {"401000", 0, 120}};
        this->SqlCopie(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_REF, "
                                      "ECR_CODE_MDB) VALUES (1, 'AC', 2024, 3, 'E', '', 0)"));
        int ordre = 0;
        for (const auto& [compte, debit, credit] : lignes) {
            ++ordre;
            this->SqlCopie(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('%1', 'Compte')").arg(QLatin1String(compte)));
            this->SqlCopie(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_ORDRE, LE_JOUR, LE_PIECE, LE_LIB, "
                                          "CPT_CODE, LE_DEB_ORG, LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_CODE_MDB) VALUES (%1, 1, "
                                          "%2, 5, 'F12', 'Achat', '%3', %4, %5, %4, %5, 0)")
                               .arg(QString::number(10 + ordre), QString::number(ordre), QLatin1String(compte),
                                    QString::number(debit), QString::number(credit)));
            this->SqlCopie(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, BAL_DEB_N, BAL_CRE_N) VALUES ('%1', %2, %3)")
                               .arg(QLatin1String(compte), QString::number(debit), QString::number(credit)));
        }
        TacheApres();
        Selectionner(TIssueSuppression::EcriturePortail);
    }
    // A purchase (606100 / 401000, 100) and its payment (401000 / 512000), lettered together.
    void PreparerReglementLettre()
    {
        QList<int> tiers;
        auto g = this->NouveauGenerateur();
        for (const auto& [journal, debit, credit] : {std::tuple{"AC", "606100", "401000"}, std::tuple{"BQ", "401000", "512000"}}) {
            ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QString::fromLatin1(journal), false, QString(), QString(), tesImport, 0, 0), eeOk);
            ASSERT_EQ(this->Ligne(*g, 5, debit, "100", "0"), eeOk);
            ASSERT_EQ(this->Ligne(*g, 5, credit, "0", "100"), eeOk);
            ASSERT_EQ(g->Valider(true), eeOk);
            tiers << g->LLignes(tiers.isEmpty() ? 1 : 0).LE_CODE;
        }
        g.reset();
        TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
            .LettrerLignes({{tiers[0], TDateTime()}, {tiers[1], TDateTime()}}, Currency());
    }
    // The payment loaded, a due date added to its supplier line, and its two lines changed, 100
    // to 90, then validated: the lettered one first, which unletters the purchase; the bank line
    // moved to the 2nd, ahead of the other, which reorders them.
    void ChangerReglement()
    {
        auto g = this->NouveauGenerateur();
        g->ChargerEcriture(this->Valeur(QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE JNL_CODE = 'BQ'")).AsInteger(), false);
        g->AjouterEcheance(0, EncodeDate(2024, 4, 30), Mt("90"), 0, 0, 0, u'C', false);
        for (int i = 0; i < 2; ++i) {
            TLigneEcriture ligne = g->LLignes(i);
            (i == 0 ? ligne.LE_DEB_ORG : ligne.LE_CRE_ORG) = Mt("90");
            if (i == 1)
                ligne.LE_JOUR = 2;
            ASSERT_EQ(g->ModifierEnregLigne(i, ligne), eeOk);
        }
        ASSERT_EQ(g->Valider(true), eeOk);
    }
    void TacheApres()
    {
        this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES "
                                      "('CRBQ', 'INSERT INTO TACHE (TA_SUJET) VALUES (''après'')', '', 'DB_D_COMPTA')"));
    }
    // The dossier's work on its published copy, as the import and the accounting windows do it:
    // in a group of write transactions of the dossier, a purchase, an entry the dossier refuses
    // (unbalanced, given up, its transaction rolled back), a payment and an OD; the purchase
    // lettered with the payment; the payment's lines deleted, its header kept, which unletters
    // the purchase.
    void Travailler()
    {
        TZUBDataBase& dossier = DataModuleBDDCompta().DatabaseD_COMPTA();
        QList<int> lignes;
        QList<int> ecritures;
        {
            auto g = this->NouveauGenerateur();
            dossier.OuvrirGroupeEcritures();
            const auto ecriture = [&](const char* Journal, const char* Debit, const char* Credit, const char* Montant,
                                      const char* Contre) {
                TZUBTransactionEcriture transaction(dossier);
                ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QString::fromLatin1(Journal), false, QString(), QString(), tesImport, 0, 0),
                          eeOk);
                ASSERT_EQ(this->Ligne(*g, 5, Debit, Montant, "0"), eeOk);
                ASSERT_EQ(this->Ligne(*g, 5, Credit, "0", Contre), eeOk);
                if (g->Valider(true) != eeOk) {
                    g->Annuler();
                    return;
                }
                lignes << g->LLignes(0).LE_CODE << g->LLignes(1).LE_CODE;
                ecritures << g->Ecriture().ECR_CODE;
                transaction.Valider();
            };
            ecriture("AC", "606100", "401000", "100", "100");
            ecriture("OD", "606100", "512000", "100", "90");
            RelireTablesEcritures(QStringLiteral("essai"));
            ecriture("BQ", "401000", "512000", "100", "100");
            ecriture("OD", "606200", "512000", "30", "30");
            dossier.FermerGroupeEcritures();
        }
        ASSERT_EQ(lignes.size(), 6);
        TLettrage lettrage(QStringLiteral("401000"), Currency(), -1, TDateTime());
        lettrage.LettrerLignes({{lignes[1], TDateTime()}, {lignes[2], TDateTime()}}, Currency());
        ASSERT_FALSE(SupprimerEcriture(ecritures[1], true, true, {}, false));
    }
    // A file of three entries imported into the dossier, as the import program does it, on the
    // generators that write each entry into the dossier's database (the import's default): a
    // purchase and its payment lettered together, an OD. Written into the folder Dossier first.
    void Importer(const QString& Dossier)
    {
        const auto ligne = [](const char* Journal, const char* Date, const char* Compte, const char* Sens, const char* Montant,
                              const char* Lettre = "") {
            return Enregistrement(COMPTA_ENREG_TYPE_2, {{"INT_JAL", QString::fromLatin1(Journal)},
                                                        {"INT_DAT", QString::fromLatin1(Date)},
                                                        {"INT_CPT", QString::fromLatin1(Compte)},
                                                        {"INT_DC", QString::fromLatin1(Sens)},
                                                        {"INT_MT", QString::fromLatin1(Montant)},
                                                        {"INT_LIB", QStringLiteral("Importée")},
                                                        {"INT_LET_CODE", QString::fromLatin1(Lettre)}});
        };
        const QStringList lignes{QStringLiteral("1"),
                                 ligne("AC", "240305", "G606100", "0", "10000"),
                                 ligne("AC", "240305", "G401000", "1", "10000", "AA"),
                                 QStringLiteral("3"),
                                 ligne("BQ", "240320", "G401000", "0", "10000", "AA"),
                                 ligne("BQ", "240320", "G512000", "1", "10000"),
                                 QStringLiteral("3"),
                                 ligne("OD", "240325", "G606200", "0", "3000"),
                                 ligne("OD", "240325", "G512000", "1", "3000"),
                                 QStringLiteral("3")};
        const QString chemin = Dossier + QStringLiteral("/A123IN");
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(CodePage::EncoderAnsi(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        fichier.close();
        DataModuleBDDCommun().SetGenerationEcritureLocale(false);
        DataModuleBDDCommun().EnregCabinet().CAB_CODE = QStringLiteral("A");
        TStringList compteRendu;
        TImportFichierEssai import;
        import.SetErreurs(&compteRendu);
        import.SetFichier(chemin);
        import.Executer();
        EXPECT_TRUE(import.Echec().isEmpty()) << import.Echec().toStdString();
        EXPECT_EQ(import.LignesRefusees(), 0) << compteRendu.ToStringList().join(u'\n').toStdString();
    }
    // The review keeps the deletion of entry 7, or declines it; or selects portal entry 1.
    static void Selectionner(TIssueSuppression Issue)
    {
        TSelectionIntegrationWeb selection;
        if (Issue == TIssueSuppression::EcriturePortail)
            selection.ListeEcr = {1};
        else if (Issue != TIssueSuppression::Travaux && Issue != TIssueSuppression::Import
                 && Issue != TIssueSuppression::ChangementCharge && !EstDelettragePortail(Issue))
            (Issue == TIssueSuppression::Refusee ? selection.ListeSupEcrNonCoche : selection.ListeSupEcrCoche) = {7};
        DefinirRevueIntegrationWeb([selection] { return std::make_unique<TRevueScriptee>(selection); });
    }
    bool Integrer(const QList<int>& Reponses)
    {
        for (int reponse : Reponses) this->Dialogues->Repondre(reponse);
        TIntegrationDonneesWeb integration;
        integration.SetForcerIntegration(true);
        const bool resultat = integration.Executer();
        EXPECT_EQ(this->Dialogues->ReponsesRestantes(), 0);
        return resultat;
    }
    void VerifierFin(TIssueSuppression Issue)
    {
        this->VerifierLettrage();
        if (Issue == TIssueSuppression::Import) {
            // The file's entries once on each side, lettered on each side.
            EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{"3"});
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"2"});
        }
        if (EstDelettragePortail(Issue)) {
            // The portal's unlettering taken whole: neither line lettered in either store; the
            // statement of its row replayed once.
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 0);
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"0"});
            EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'lettrage'")),
                      Issue == TIssueSuppression::DelettragePortailRejoue ? 1 : 0);
        }
        if (Issue == TIssueSuppression::Travaux || Issue == TIssueSuppression::Import
            || Issue == TIssueSuppression::ChangementCharge || EstDelettragePortail(Issue)) {
            // Whatever the work left in the dossier, the copy holds it, each entry once and
            // balanced on each side.
            this->VerifierCopie();
            this->VerifierEcrituresEquilibrees();
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
            EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
            EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'après'")), 1);
            return;
        }
        if (Issue == TIssueSuppression::EcriturePortail) {
            // The portal entry once on each side, the copy naming the dossier's rows.
            EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 3);
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(COUNT(*), '|', SUM(ECR_CODE_MDB <> 0)) FROM ECRITURE")),
                      QStringList{"1|1"});
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT SUM(LE_CODE_MDB <> 0) FROM LIGNE_ECRITURE")), QStringList{"3"});
            this->VerifierCopie();
            this->VerifierEcrituresEquilibrees();
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
            EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
            EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'après'")), 1);
            return;
        }
        const bool gardee = Issue != TIssueSuppression::Appliquee;
        const int extournes = Issue == TIssueSuppression::Extournee ? 1 : 0;
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = 7")), gardee ? 1 : 0);
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE <> 7")), extournes);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{QString::number(gardee + extournes)});
        this->VerifierCopie();
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
        EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'après'")), 1);
        const int refus = Issue == TIssueSuppression::Refusee ? 1 : 0;
        // The dossier's task names entry 7 by the dossier's code, the copy's by the copy's, a later
        // integration's task step included.
        EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'Annulation de suppression.' AND ECR_CODE = 7")),
                  refus);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM TACHE T INNER JOIN ECRITURE E ON T.ECR_CODE = E.ECR_CODE "
                                                 "WHERE T.TA_SUJET = 'Annulation de suppression.' AND E.ECR_CODE_MDB = 7")),
                  QStringList{QString::number(refus)});
    }

    // The server's session Session killed from another connection when the reversal is asked for.
    void TuerSessionALaQuestion(const QString& Session)
    {
        auto scenario = std::make_unique<TScenarioCoupureDossier>();
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        scenario->Couper = [Session] {
            TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
            admin.Executer(QStringLiteral("KILL ") + Session);
        };
        this->Garde.reset();
        this->Dialogues = scenario.get();
        this->Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }

    // Panne "marque": the dossier refuses the mark; else the moment at which the copy refuses its
    // part, after the dossier's commit, as a lost connection shows itself.
    void Rejouer(TIssueSuppression Issue, const QString& Panne)
    {
        Preparer(Issue);
        if (this->HasFatalFailure()) return;
        const bool marque = Panne == u"marque";
        if (marque)
            Refuser(this->FContexteSuite, QStringLiteral("refus_marque"), QStringLiteral("BEFORE INSERT ON INFOS_FENETRE"),
                    QStringLiteral("marque refusée"));
        else
            this->SqlCopie(QStringLiteral("CREATE TRIGGER panne %1 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                          "'connexion perdue'")
                               .arg(Panne));
        // The reversal is asked for each time the change is applied.
        const bool extourne = Issue == TIssueSuppression::Extournee;
        EXPECT_FALSE(Integrer(extourne ? QList<int>{mrYes, mrOk} : QList<int>{mrOk}));
        EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'après'")), 0);
        ASSERT_FALSE(this->Dialogues->Dialogues().isEmpty());
        const QString erreur = this->Dialogues->Dialogues().last().Message;
        EXPECT_TRUE(erreur.startsWith(QStringLiteral("Opération Webvane 1 (CCOR) non intégrée : "))
                    && erreur.contains(marque ? QStringLiteral("marque refusée") : QStringLiteral("connexion perdue")))
            << erreur.toStdString();

        if (marque)
            RetirerRefus(this->FContexteSuite, QStringLiteral("refus_marque"));
        else
            this->SqlCopie(QStringLiteral("DROP TRIGGER panne"));
        EXPECT_TRUE(Integrer(extourne && marque ? QList<int>{mrYes} : QList<int>{}))
            << this->Dialogues->Dialogues().last().Message.toStdString();
        VerifierFin(Issue);
    }
};

TYPED_TEST_SUITE(SuppressionPortailEnPanne, Moteurs);

// A portal entry whose write-backs the copy refuses once the dossier committed it (as a process
// killed between the two commits leaves it): the dossier keeps the entry with its mark; the next
// integration sends the write-backs from the mark and never copies the entry a second time.
TYPED_TEST(SuppressionPortailEnPanne, EcriturePortailSansSesRenvois)
{
    this->Preparer(TIssueSuppression::EcriturePortail);
    if (this->HasFatalFailure()) return;
    this->SqlCopie(QStringLiteral("CREATE TRIGGER panne BEFORE UPDATE ON LIGNE_ECRITURE FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                  "SET MESSAGE_TEXT = 'connexion perdue'"));
    this->Integrer({});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE = 'Intégration Webvane écriture 1'")), 1);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB <> 0")), QStringList{"0"});

    this->SqlCopie(QStringLiteral("DROP TRIGGER panne"));
    // Nothing waits on the portal any more: the forced run says so.
    EXPECT_TRUE(this->Integrer({mrOk}));
    this->VerifierFin(TIssueSuppression::EcriturePortail);
}

// The dossier refuses the mark; the copy is lost as the row leaves it, or as the entry goes back.
TYPED_TEST(SuppressionPortailEnPanne, MarqueRefuseeAppliquee) { this->Rejouer(TIssueSuppression::Appliquee, QStringLiteral("marque")); }
TYPED_TEST(SuppressionPortailEnPanne, MarqueRefuseeRefusee) { this->Rejouer(TIssueSuppression::Refusee, QStringLiteral("marque")); }
TYPED_TEST(SuppressionPortailEnPanne, MarqueRefuseeExtournee) { this->Rejouer(TIssueSuppression::Extournee, QStringLiteral("marque")); }
TYPED_TEST(SuppressionPortailEnPanne, CopiePerdueEnRetirantLaLigneAppliquee)
{
    this->Rejouer(TIssueSuppression::Appliquee, QStringLiteral("BEFORE DELETE ON SYNCHRO_ENREG"));
}
TYPED_TEST(SuppressionPortailEnPanne, CopiePerdueEnRetirantLaLigneRefusee)
{
    this->Rejouer(TIssueSuppression::Refusee, QStringLiteral("BEFORE DELETE ON SYNCHRO_ENREG"));
}
TYPED_TEST(SuppressionPortailEnPanne, CopiePerdueEnRetirantLaLigneExtournee)
{
    this->Rejouer(TIssueSuppression::Extournee, QStringLiteral("BEFORE DELETE ON SYNCHRO_ENREG"));
}
TYPED_TEST(SuppressionPortailEnPanne, CopiePerdueEnRecopiantLEcriture)
{
    this->Rejouer(TIssueSuppression::Refusee, QStringLiteral("BEFORE INSERT ON LIGNE_ECRITURE"));
}

// The dossier's session killed from another connection in the middle of the replay: nothing of
// the change stays on either side (the reversal's copy rows went back with the dossier's), and
// the next integration applies it once.
// A portal deletion declined on an entry with a conversion line (its currency's rounding): the
// entry goes back to the copy as the dossier holds it, and the dossier keeps its conversion line,
// which loading an entry to change it would remove.
TYPED_TEST(SuppressionPortailEnPanne, RefusDUneEcritureAvecEcartDeConversion)
{
    const int code = this->EcritureDeConversionPubliee();
    if (this->HasFatalFailure()) return;
    ASSERT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CONV <> 0")), 1);
    // The client deleted it on the portal, whose copy lost it.
    this->SqlCopie(QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE ECR_CODE IN (SELECT ECR_CODE FROM ECRITURE WHERE ECR_CODE_MDB = %1)")
                       .arg(code));
    this->SqlCopie(QStringLiteral("DELETE FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(code));
    this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES ('CCOR', '', "
                                  "'%1', 'DB_D_COMPTA')")
                       .arg(code));
    TSelectionIntegrationWeb selection;
    selection.ListeSupEcrNonCoche = {code};
    DefinirRevueIntegrationWeb([selection] { return std::make_unique<TRevueScriptee>(selection); });

    EXPECT_TRUE(this->Integrer({})) << this->Dialogues->Dialogues().last().Message.toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CONV <> 0")), 1);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(code)), QStringList{"1"});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
    this->VerifierCoherence();
}

TYPED_TEST(SuppressionPortailEnPanne, SessionDuDossierTueeAvantSonCommit)
{
    if constexpr (!std::is_same_v<TypeParam, ContexteMariaDB>) {
        GTEST_SKIP() << "a session of the server";
    } else {
        this->Preparer(TIssueSuppression::Extournee);
        if (this->HasFatalFailure()) return;
        this->TuerSessionALaQuestion(VarToStr(this->Valeur(QStringLiteral("SELECT CONNECTION_ID()"))));

        EXPECT_FALSE(this->Integrer({mrYes, mrOk}));
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{"1"});
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"2"});
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);

        EXPECT_TRUE(this->Integrer({mrYes})) << this->Dialogues->Dialogues().last().Message.toStdString();
        this->VerifierFin(TIssueSuppression::Extournee);
    }
}

// The copy's session killed from another connection while the reversal is asked for: the copy's
// part cannot be sent, the dossier's change stands or goes whole, and the next integration, on
// a fresh session of the copy, leaves both equal with the row applied once.
TYPED_TEST(SuppressionPortailEnPanne, SessionDeLaCopieTueeAvantLeCommitDuDossier)
{
    this->Preparer(TIssueSuppression::Extournee);
    if (this->HasFatalFailure()) return;
    this->TuerSessionALaQuestion(
        ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("SELECT CONNECTION_ID()"), true)
            ->Fields(0)
            .AsString());

    // The reversal, its copy refused, and the replay's part refused by the lost session.
    EXPECT_FALSE(this->Integrer({mrYes, mrOk, mrOk}));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 1);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{"1"});

    // The mark's part copies the reversal, its balance with it.
    EXPECT_TRUE(this->Integrer({})) << this->Dialogues->Dialogues().last().Message.toStdString();
    this->VerifierFin(TIssueSuppression::Extournee);
}

// A purchase lettered with its payment, then the payment deleted, which unletters the purchase;
// the lettering's copy was late: refused once by the copy, or held by a caller's transaction of
// the dossier; or it was sent at once and the deletion ran inside a caller's transaction. After
// the next integration, with the portal's work waiting or not (the run that has work brings the
// portal's lettering into the dossier), the purchase is unlettered in the dossier and in the
// copy, both agree and no mark is left.
enum class TRetardLettrage { CopieRefusee, LettrageDansUneTransaction, SuppressionDansUneTransaction };
// What the portal does with the dossier's group: unletters one of its lines, the whole group, or
// the whole group with the purchase lettered again with another payment.
// NonSignale: no row "CLET" in the run. LigneEnAttente: the dossier's change of the other line
// waits for the copy, which refuses it.
enum class TCasDelettrage { UneLigne, LeGroupe, LettreeAutrement, NonSignale, LigneEnAttente };
// A partial lettering of the portal: balanced, in a dossier that allows partial lettering or not,
// or completing the dossier's partial group.
enum class TCasPartiel { Equilibre, Autorise, NonAutorise, CompleteLeDossier };

template <class Contexte>
class LettrageSuiviParLaCopie : public SuppressionPortailEnPanne<Contexte> {
protected:
    // The purchase's supplier line, the payment's and the payment's entry.
    std::tuple<int, int, int> AchatEtReglement()
    {
        std::tuple<int, int, int> codes;
        auto g = this->NouveauGenerateur();
        for (const auto& [journal, debit, credit] : {std::tuple{"AC", "606100", "401000"}, std::tuple{"BQ", "401000", "512000"}}) {
            EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QString::fromLatin1(journal), false, QString(), QString(), tesImport, 0, 0), eeOk);
            EXPECT_EQ(this->Ligne(*g, 5, debit, "100", "0"), eeOk);
            EXPECT_EQ(this->Ligne(*g, 5, credit, "0", "100"), eeOk);
            EXPECT_EQ(g->Valider(true), eeOk);
            if (std::get<0>(codes) == 0)
                std::get<0>(codes) = g->LLignes(1).LE_CODE;
            else
                codes = {std::get<0>(codes), g->LLignes(0).LE_CODE, g->Ecriture().ECR_CODE};
        }
        return codes;
    }
    void Derouler(TRetardLettrage Retard, bool TravailDuPortail)
    {
        this->OuvrirPublie();
        if (this->HasFatalFailure()) return;
        TZUBDataBase& dossier = DataModuleBDDCompta().DatabaseD_COMPTA();
        const auto [achat, ligneReglement, reglement] = AchatEtReglement();
        const TDictionaryLeCodeDate lignes{{achat, TDateTime()}, {ligneReglement, TDateTime()}};
        TLettrage lettrage(QStringLiteral("401000"), Currency(), -1, TDateTime());
        if (Retard == TRetardLettrage::CopieRefusee) {
            this->SqlCopie(QStringLiteral("CREATE TRIGGER panne BEFORE UPDATE ON LIGNE_ECRITURE FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                          "SET MESSAGE_TEXT = 'connexion perdue'"));
            this->Dialogues->Repondre(mrOk);
            lettrage.LettrerLignes(lignes, Currency());
            this->SqlCopie(QStringLiteral("DROP TRIGGER panne"));
        } else if (Retard == TRetardLettrage::LettrageDansUneTransaction) {
            TZUBTransactionEcriture transaction(dossier);
            lettrage.LettrerLignes(lignes, Currency());
            transaction.Valider();
        } else {
            lettrage.LettrerLignes(lignes, Currency());
        }
        ASSERT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 2);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")),
                  QStringList{Retard == TRetardLettrage::SuppressionDansUneTransaction ? "2" : "0"});
        {
            std::optional<TZUBTransactionEcriture> transaction;
            if (Retard == TRetardLettrage::SuppressionDansUneTransaction)
                transaction.emplace(dossier);
            ASSERT_EQ(SupprimerOuExtournerEcriture(reglement, false, false, {}, true, false, false, false), eeOk);
            if (transaction)
                transaction->Valider();
        }
        if (TravailDuPortail)
            this->TacheApres();
        this->Selectionner(TIssueSuppression::Travaux);
        EXPECT_TRUE(this->Integrer(TravailDuPortail ? QList<int>{} : QList<int>{mrOk}));

        this->VerifierCopie();
        VerifierDelettre();
    }
    // The payment's supplier line changed through the generator (its amount), which unletters the
    // purchase line of another entry; the change made on its own or inside a caller's transaction
    // (Appelant). Taken, it reaches the copy at once: both sides unlettered, equal, no mark left.
    // When the dossier refuses the lettering's mark (Refus), the line's row and its group's
    // unlettering go back with it: the dossier keeps both lines lettered at their amounts, no
    // lettering waits half done, and the next integration finds the copy equal.
    void ChangerLigneLettree(bool Appelant, bool Refus)
    {
        this->OuvrirPublie();
        if (this->HasFatalFailure()) return;
        const auto [achat, ligneReglement, reglement] = AchatEtReglement();
        TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
            .LettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}}, Currency());
        ASSERT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"2"});
        if (Refus)
            RefuserMarquesLettrage(this->FContexteSuite);
        {
            std::optional<TZUBTransactionEcriture> transaction;
            if (Appelant)
                transaction.emplace(DataModuleBDDCompta().DatabaseD_COMPTA());
            auto g = this->NouveauGenerateur();
            g->ChargerEcriture(reglement, false);
            const auto changer = [&g](int Index, bool Debit) {
                TLigneEcriture l = g->LLignes(Index);
                (Debit ? l.LE_DEB_ORG : l.LE_CRE_ORG) = Mt("90");
                return g->ModifierEnregLigne(Index, l);
            };
            if (Refus) {
                // Held until Valider, the change meets the refusal there.
                ASSERT_EQ(changer(0, true), eeOk);
                ASSERT_EQ(changer(1, false), eeOk);
                EXPECT_ANY_THROW(g->Valider(true));
            } else {
                ASSERT_EQ(changer(0, true), eeOk);
                ASSERT_EQ(changer(1, false), eeOk);
                ASSERT_EQ(g->Valider(true), eeOk);
                if (transaction)
                    transaction->Valider();
            }
        }
        const int lettrees = Refus ? 2 : 0;
        if (Refus) {
            RetirerRefus(this->FContexteSuite, QStringLiteral("refus_marque"));
            RelireTablesEcritures(QStringLiteral("essai"));
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> '' AND (LE_DEB_PIV = 100 OR "
                                                                                      "LE_CRE_PIV = 100)")),
                      lettrees);
            EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE LIKE 'Copie web lettrage%'")), 0);
            this->VerifierLettrage();
            this->Selectionner(TIssueSuppression::Travaux);
            EXPECT_TRUE(this->Integrer({mrOk}));
        } else {
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_DEB_PIV = 90 OR LE_CRE_PIV = 90")), 2);
        }
        this->VerifierCopie();
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), lettrees);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")),
                  QStringList{QString::number(lettrees)});
        this->VerifierLettrage();
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
    }
    // The purchase lettered on the portal with the payment ("P" in the copy) and in the dossier
    // with a second payment, between two integrations: the dossier's lettering waiting for the
    // copy while the portal letters (PortailApres: the dossier's sent at once, then the portal
    // lettering the purchase again). The dossier's lettering wins: the portal's group is set
    // aside whole and the user told; both stores then hold the dossier's group alone.
    void LettrerDesDeuxCotes(bool PortailApres)
    {
        this->OuvrirPublie();
        if (this->HasFatalFailure()) return;
        const auto [achat, ligneReglement, reglement] = AchatEtReglement();
        auto g = this->NouveauGenerateur();
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 6, "401000", "100", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 6, "512000", "0", "100"), eeOk);
        ASSERT_EQ(g->Valider(true), eeOk);
        const int second = g->LLignes(0).LE_CODE;
        g.reset();
        const auto lettrerSurLePortail = [&] {
            this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = 'P', LE_LETP1 = 0 WHERE LE_CODE_MDB IN (%1, %2)")
                               .arg(QString::number(achat), QString::number(ligneReglement)));
        };
        const TDictionaryLeCodeDate dossier{{achat, TDateTime()}, {second, TDateTime()}};
        if (PortailApres) {
            TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime()).LettrerLignes(dossier, Currency());
            lettrerSurLePortail();
        } else {
            lettrerSurLePortail();
            TZUBTransactionEcriture transaction(DataModuleBDDCompta().DatabaseD_COMPTA());
            TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime()).LettrerLignes(dossier, Currency());
            transaction.Valider();
        }
        this->TacheApres();
        this->Selectionner(TIssueSuppression::Travaux);
        QStringList listes;
        ServicesDossierCompta().AfficherListeErreurs = [&listes](const QString& Titre, const QStringList& Lignes) {
            listes << Titre + u':' + Lignes.join(u'|');
        };
        EXPECT_TRUE(this->Integrer({}));
        ServicesDossierCompta().AfficherListeErreurs = [](const QString&, const QStringList&) {};
        EXPECT_TRUE(listes.join(u'\n').contains(QStringLiteral("Lettrage du portail:Lettrage « P » du compte 401000 fait sur le "
                                                               "portail non repris")))
            << listes.join(u'\n').toStdString();

        const QString lettrees = QStringLiteral("%1,%2").arg(QString::number(std::min(achat, second)), QString::number(std::max(achat, second)));
        EXPECT_EQ(this->LireDossier(QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE LE_LET <> '' ORDER BY LE_CODE")).join(u','),
                  lettrees);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT LE_CODE_MDB FROM LIGNE_ECRITURE WHERE LE_LET <> '' ORDER BY LE_CODE_MDB"))
                      .join(u','),
                  lettrees);
        this->VerifierCopie();
        this->VerifierLettrage();
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
    }
    // The purchase (401000, 100 on credit) and two payments on 401000 (60 and 40): their lines
    // there; their entries' codes appended to Ecritures when given.
    std::tuple<int, int, int> AchatEtDeuxReglements(QList<int>* Ecritures = nullptr)
    {
        QList<int> lignes;
        auto g = this->NouveauGenerateur();
        for (const auto& [journal, compte, montant] :
             {std::tuple{"AC", "606100", "100"}, std::tuple{"BQ", "512000", "60"}, std::tuple{"BQ", "512000", "40"}}) {
            const bool achat = lignes.isEmpty();
            EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QString::fromLatin1(journal), false, QString(), QString(), tesImport, 0, 0), eeOk);
            EXPECT_EQ(this->Ligne(*g, 5, achat ? compte : "401000", montant, "0"), eeOk);
            EXPECT_EQ(this->Ligne(*g, 5, achat ? "401000" : compte, "0", montant), eeOk);
            EXPECT_EQ(g->Valider(true), eeOk);
            lignes << g->LLignes(achat ? 1 : 0).LE_CODE;
            if (Ecritures)
                *Ecritures << g->Ecriture().ECR_CODE;
        }
        return {lignes.value(0), lignes.value(1), lignes.value(2)};
    }
    // The portal's work (its lettering said by a row "CLET", a task queued) integrated; the lists the integration showed, joined (the
    // control of totals apart: the fixture's copy holds no account).
    // Suppressions: the portal's deletions of the dossier's entries the review applies.
    QString IntegrerTravailDuPortail(bool Signale = true, const QList<int>& Suppressions = {})
    {
        if (Signale)
            this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES "
                                          "('CLET', '', '', 'DB_D_COMPTA')"));
        this->TacheApres();
        TSelectionIntegrationWeb selection;
        selection.ListeSupEcrCoche = Suppressions;
        DefinirRevueIntegrationWeb([selection] { return std::make_unique<TRevueScriptee>(selection); });
        QStringList listes;
        ServicesDossierCompta().AfficherListeErreurs = [&listes](const QString& Titre, const QStringList& Lignes) {
            if (Titre != u"Contrôle de l'intégration Webvane")
                listes << Titre + u':' + Lignes.join(u'|');
        };
        EXPECT_TRUE(this->Integrer({}));
        ServicesDossierCompta().AfficherListeErreurs = [](const QString&, const QStringList&) {};
        return listes.join(u'\n');
    }
    // The lettered lines "code|letter|partial" of the dossier, each the same in the copy; the
    // groups sound in both.
    QStringList LettrageCommun()
    {
        QStringList dossier;
        auto q = ZUBBdd::CreerRequete(this->Base(),
                                      QStringLiteral("SELECT LE_CODE, LE_LET, LE_LET_PARTIEL FROM LIGNE_ECRITURE WHERE LE_LET <> '' "
                                                     "ORDER BY LE_CODE"),
                                      true);
        for (q->First(); !q->Eof(); q->Next())
            dossier << QStringLiteral("%1|%2|%3").arg(q->Fields(0).AsString(), q->Fields(1).AsString(),
                                                       q->Fields(2).AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(LE_CODE_MDB, '|', LE_LET, '|', IFNULL(LE_LET_PARTIEL, 0)) FROM "
                                                 "LIGNE_ECRITURE WHERE LE_LET <> '' ORDER BY LE_CODE_MDB")),
                  dossier)
            << "copie";
        this->VerifierCopie();
        this->VerifierLettrage();
        return dossier;
    }
    static QString Lettree(int Code, const QString& Lettre, bool Partiel)
    {
        return QStringLiteral("%1|%2|%3").arg(QString::number(Code), Lettre, Partiel ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The portal unletters a group the dossier lettered (and copied): one of its lines, the whole
    // group, or the whole group with the purchase lettered again with another payment ("P"). The
    // unlettering is taken whole: no group of one line is left in either store, the portal's new
    // group is taken, and both stores hold the same lettering, nothing reported. Without the
    // portal's row "CLET", or with the purchase line's change waiting for the copy, it is set
    // aside whole and said: both stores keep the dossier's group.
    void DelettrerSurLePortail(TCasDelettrage cas)
    {
        this->OuvrirPublie();
        if (this->HasFatalFailure()) return;
        const auto [achat, ligneReglement, reglement] = this->AchatEtReglement();
        auto g = this->NouveauGenerateur();
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*g, 6, "401000", "100", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 6, "512000", "0", "100"), eeOk);
        ASSERT_EQ(g->Valider(true), eeOk);
        const int second = g->LLignes(0).LE_CODE;
        g.reset();
        TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
            .LettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}}, Currency());
        ASSERT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"2"});
        const bool ecarte = cas == TCasDelettrage::NonSignale || cas == TCasDelettrage::LigneEnAttente;
        const QString lettre = this->Valeur(QStringLiteral("SELECT LE_LET FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(achat)).AsString();
        const QString lignes = cas == TCasDelettrage::LeGroupe || cas == TCasDelettrage::LettreeAutrement
                                   ? QStringLiteral("%1, %2").arg(QString::number(achat), QString::number(ligneReglement))
                                   : QString::number(ligneReglement);
        this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = '', LE_LET_PARTIEL = 0 WHERE LE_CODE_MDB IN (%1)").arg(lignes));
        if (cas == TCasDelettrage::LettreeAutrement)
            this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = 'P', LE_LETP1 = 0 WHERE LE_CODE_MDB IN (%1, %2)")
                               .arg(QString::number(achat), QString::number(second)));
        if (cas == TCasDelettrage::LigneEnAttente) {
            // The purchase line's lettering changed in the dossier, its mark refused by the copy.
            TLettrageCopieWeb copie;
            copie.Lignes = {achat};
            ASSERT_FALSE(EcrireLettrageEtSaMarque(QStringLiteral("401000"), copie, [] {}).isEmpty());
            this->SqlCopie(QStringLiteral("CREATE TRIGGER panne BEFORE UPDATE ON LIGNE_ECRITURE FOR EACH ROW BEGIN IF "
                                          "OLD.LE_CODE_MDB = %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'connexion "
                                          "perdue'; END IF; END")
                               .arg(achat));
        }
        const QString listes = this->IntegrerTravailDuPortail(cas != TCasDelettrage::NonSignale);
        if (ecarte) {
            // The dossier's lettering stands in both stores; the user told why and what to do.
            const QString motif = cas == TCasDelettrage::NonSignale
                                      ? QStringLiteral("le portail n'a signalé aucune opération de lettrage")
                                      : QStringLiteral("ses lignes ont été lettrées ou modifiées dans le dossier depuis");
            EXPECT_TRUE(listes.contains(QStringLiteral("Délettrage « %1 » du compte 401000 fait sur le portail non repris : %2")
                                            .arg(lettre, motif)))
                << listes.toStdString();
            EXPECT_TRUE(listes.contains(QStringLiteral("délettrez les lignes dans le dossier si ce délettrage est voulu")))
                << listes.toStdString();
            if (cas == TCasDelettrage::LigneEnAttente) {
                EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT LE_LET FROM LIGNE_ECRITURE WHERE LE_CODE_MDB = %1").arg(ligneReglement)),
                          QStringList{lettre});
                // The copy takes the dossier's change at the next integration.
                this->SqlCopie(QStringLiteral("DROP TRIGGER panne"));
                EXPECT_EQ(this->IntegrerTravailDuPortail(), QString());
            }
            EXPECT_EQ(this->LettrageCommun(),
                      (QStringList{this->Lettree(std::min(achat, ligneReglement), lettre, false),
                                   this->Lettree(std::max(achat, ligneReglement), lettre, false)}));
            EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
            return;
        }
        EXPECT_EQ(listes, QString());
        const QStringList attendu = cas == TCasDelettrage::LettreeAutrement
                                        ? QStringList{this->Lettree(achat, QStringLiteral("P"), false),
                                                      this->Lettree(second, QStringLiteral("P"), false)}
                                        : QStringList();
        EXPECT_EQ(this->LettrageCommun(), attendu);
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
    }

    // A partial lettering made on the portal ("P", LE_LET_PARTIEL set) of the purchase of 100 and its
    // payments of 60 and 40, or of the payment of 40 added to the dossier's partial group of the
    // purchase and the 60: taken whole where the dossier allows partial lettering, or where it
    // balances (then total); else set aside whole with that reason. The same flag in both stores.
    void LettrerPartielSurLePortail(TCasPartiel cas)
    {
        const bool autorise = cas == TCasPartiel::Autorise || cas == TCasPartiel::CompleteLeDossier;
        this->OuvrirPublie(autorise ? QStringLiteral("PAR_LET_PARTIEL") : QString(), autorise ? QStringLiteral("'O'") : QString());
        if (this->HasFatalFailure()) return;
        const auto [achat, soixante, quarante] = this->AchatEtDeuxReglements();
        QString lettre = QStringLiteral("P");
        QString portail = QStringLiteral("%1, %2, %3").arg(QString::number(achat), QString::number(soixante), QString::number(quarante));
        if (cas == TCasPartiel::CompleteLeDossier) {
            TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
                .LettrerLignesPartiel({{achat, TDateTime()}, {soixante, TDateTime()}}, QString());
            lettre = this->Valeur(QStringLiteral("SELECT LE_LET FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(achat)).AsString();
            ASSERT_EQ(this->LettrageCommun(), (QStringList{this->Lettree(achat, lettre, true), this->Lettree(soixante, lettre, true)}));
            portail = QString::number(quarante);
        } else if (cas != TCasPartiel::Equilibre) {
            portail = QStringLiteral("%1, %2").arg(QString::number(achat), QString::number(soixante));
        }
        this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = '%1', LE_LETP1 = 0, LE_LET_PARTIEL = 1 WHERE LE_CODE_MDB "
                                      "IN (%2)")
                           .arg(lettre, portail));
        const QString listes = this->IntegrerTravailDuPortail();
        if (cas == TCasPartiel::NonAutorise) {
            EXPECT_TRUE(listes.contains(QStringLiteral("Lettrage partiel « P » du compte 401000 fait sur le portail non repris : le "
                                                       "lettrage partiel n'est pas autorisé dans le dossier ;")))
                << listes.toStdString();
            EXPECT_EQ(this->LettrageCommun(), QStringList());
            return;
        }
        EXPECT_EQ(listes, QString());
        QStringList attendu{this->Lettree(achat, lettre, cas == TCasPartiel::Autorise), this->Lettree(soixante, lettre, cas == TCasPartiel::Autorise)};
        if (cas != TCasPartiel::Autorise)
            attendu << this->Lettree(quarante, lettre, false);
        EXPECT_EQ(this->LettrageCommun(), attendu);
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
    }
    // The dossier's partial group of the purchase and the 60, unlettered on the portal, then
    // completed in the dossier with the 40, its lettering sent at once or held by a caller's
    // transaction until the integration. The portal's unlettering meets the dossier's change,
    // which wins: it is set aside whole and said, never overwritten without a word (the copy keeps
    // it until then), and both stores end with the dossier's group, total, no mark left.
    void DelettrerPendantUnChangementDuDossier(bool DansUneTransaction)
    {
        this->OuvrirPublie(QStringLiteral("PAR_LET_PARTIEL"), QStringLiteral("'O'"));
        if (this->HasFatalFailure()) return;
        const auto [achat, soixante, quarante] = this->AchatEtDeuxReglements();
        TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
            .LettrerLignesPartiel({{achat, TDateTime()}, {soixante, TDateTime()}}, QString());
        const QString lettre = this->Valeur(QStringLiteral("SELECT LE_LET FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(achat)).AsString();
        ASSERT_EQ(this->LettrageCommun(), (QStringList{Lettree(achat, lettre, true), Lettree(soixante, lettre, true)}));
        this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = '', LE_LET_PARTIEL = 0 WHERE LE_CODE_MDB IN (%1, %2)")
                           .arg(QString::number(achat), QString::number(soixante)));
        {
            std::optional<TZUBTransactionEcriture> transaction;
            if (DansUneTransaction)
                transaction.emplace(DataModuleBDDCompta().DatabaseD_COMPTA());
            TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime()).LettrerLignesPartiel({{quarante, TDateTime()}}, lettre);
            if (transaction)
                transaction->Valider();
        }
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"0"});
        const QString listes = this->IntegrerTravailDuPortail();
        EXPECT_TRUE(listes.contains(QStringLiteral("Délettrage « %1 » du compte 401000 fait sur le portail non repris : ses lignes ont "
                                                   "été lettrées ou modifiées dans le dossier depuis ;")
                                        .arg(lettre)))
            << listes.toStdString();
        EXPECT_EQ(this->LettrageCommun(), (QStringList{Lettree(achat, lettre, false), Lettree(soixante, lettre, false),
                                                       Lettree(quarante, lettre, false)}));
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
    }
    // The purchase lettered with its payment in both stores, then moved on the portal to a partial
    // group "P" with two other payments (60 and 30, which without the purchase would still make a
    // partial group the dossier allows). The payment is deleted, which unletters the purchase: by
    // the dossier (DuPortail false), or by the portal's deletion replayed by the integration. That
    // unlettering's copy sends nothing over the portal's group: its mark waits until the
    // integration sets the group aside whole and says why, instead of taking its two payments
    // without the purchase; both stores end unlettered, the payment gone, no mark left.
    void SupprimerUnReglementRelettreSurLePortail(bool DuPortail)
    {
        this->OuvrirPublie(QStringLiteral("PAR_LET_PARTIEL"), QStringLiteral("'O'"));
        if (this->HasFatalFailure()) return;
        const auto [achat, ligneReglement, reglement] = this->AchatEtReglement();
        QStringList groupe{QString::number(achat)};
        auto g = this->NouveauGenerateur();
        for (const char* montant : {"60", "30"}) {
            ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0), eeOk);
            ASSERT_EQ(this->Ligne(*g, 6, "401000", montant, "0"), eeOk);
            ASSERT_EQ(this->Ligne(*g, 6, "512000", "0", montant), eeOk);
            ASSERT_EQ(g->Valider(true), eeOk);
            groupe << QString::number(g->LLignes(0).LE_CODE);
        }
        g.reset();
        TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
            .LettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}}, Currency());
        ASSERT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"2"});
        this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = IF(LE_CODE_MDB = %1, '', 'P'), LE_LETP1 = 0, LE_LET_PARTIEL = "
                                      "(LE_CODE_MDB <> %1) WHERE LE_CODE_MDB IN (%1, %2)")
                           .arg(QString::number(ligneReglement), groupe.join(QStringLiteral(", "))));
        QList<int> suppressions;
        if (DuPortail) {
            // The client deleted it on the portal: gone from the copy and from its balance.
            this->SqlCopie(QStringLiteral("DELETE L, E FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = E.ECR_CODE WHERE "
                                          "E.ECR_CODE_MDB = %1")
                               .arg(reglement));
            this->SqlCopie(QStringLiteral("UPDATE BALANCE SET BAL_DEB_N = BAL_DEB_N - IF(CPT_CODE = '401000', 100, 0), BAL_CRE_N = "
                                          "BAL_CRE_N - IF(CPT_CODE = '512000', 100, 0) WHERE CPT_CODE IN ('401000', '512000')"));
            this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES "
                                          "('CCOR', '', '%1', 'DB_D_COMPTA')")
                               .arg(reglement));
            suppressions << reglement;
        } else {
            ASSERT_EQ(SupprimerOuExtournerEcriture(reglement, false, false, {}, true, false, false, false), eeOk);
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT LE_CODE_MDB FROM LIGNE_ECRITURE WHERE LE_LET = 'P' ORDER BY LE_CODE_MDB")),
                      groupe);
            EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE LIKE 'Copie web lettrage%'")), 1);
            EXPECT_TRUE(TIntegrationDonneesWeb().DonneesAIntegrer(false));
        }
        const QString listes = this->IntegrerTravailDuPortail(true, suppressions);
        EXPECT_TRUE(listes.contains(QStringLiteral("Lettrage partiel « P » du compte 401000 fait sur le portail non repris : ses lignes "
                                                   "ont été lettrées ou modifiées dans le dossier depuis ;")))
            << listes.toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(reglement)), 0);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(reglement)),
                  QStringList{"0"});
        EXPECT_EQ(this->LettrageCommun(), QStringList());
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
    }
    // Nothing lettered on either side, no mark left.
    void VerifierDelettre()
    {
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 0);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"0"});
        this->VerifierLettrage();
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
    }
};

TYPED_TEST_SUITE(LettrageSuiviParLaCopie, Moteurs);

TYPED_TEST(LettrageSuiviParLaCopie, CopieRefusee) { this->Derouler(TRetardLettrage::CopieRefusee, false); }
TYPED_TEST(LettrageSuiviParLaCopie, CopieRefuseeTravailDuPortail) { this->Derouler(TRetardLettrage::CopieRefusee, true); }
TYPED_TEST(LettrageSuiviParLaCopie, LettrageDansUneTransaction) { this->Derouler(TRetardLettrage::LettrageDansUneTransaction, false); }
TYPED_TEST(LettrageSuiviParLaCopie, LettrageDansUneTransactionTravailDuPortail)
{
    this->Derouler(TRetardLettrage::LettrageDansUneTransaction, true);
}
TYPED_TEST(LettrageSuiviParLaCopie, SuppressionDansUneTransaction)
{
    this->Derouler(TRetardLettrage::SuppressionDansUneTransaction, false);
}
TYPED_TEST(LettrageSuiviParLaCopie, SuppressionDansUneTransactionTravailDuPortail)
{
    this->Derouler(TRetardLettrage::SuppressionDansUneTransaction, true);
}

// The payment's two lines changed (100 to 90), its bank line first, then its lettered supplier
// line, whose lettering's mark the dossier refuses at Valider; meanwhile another generator
// validated an entry. The change goes back whole, never one line alone, and takes nothing else:
// the payment's lines at 100 and lettered in both stores, the other entry in both, each entry
// balanced, the generator's lines as the change showed them, still held.
TYPED_TEST(LettrageSuiviParLaCopie, ChangementsDUnReglementDefaitsEnsemble)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    const auto [achat, ligneReglement, reglement] = this->AchatEtReglement();
    TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
        .LettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}}, Currency());
    // The refusal goes first: a transaction held by the change would keep its trigger from being made.
    RefuserMarquesLettrage(this->FContexteSuite);
    auto g = this->NouveauGenerateur();
    g->ChargerEcriture(reglement, false);
    TLigneEcriture banque = g->LLignes(1);
    banque.LE_CRE_ORG = Mt("90");
    ASSERT_EQ(g->ModifierEnregLigne(1, banque), eeOk);
    auto autre = this->NouveauGenerateur();
    ASSERT_EQ(autre->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*autre, 6, "606100", "7", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*autre, 6, "512000", "0", "7"), eeOk);
    ASSERT_EQ(autre->Valider(true), eeOk);
    const int ecritureAutre = autre->Ecriture().ECR_CODE;
    autre.reset();
    TLigneEcriture tiers = g->LLignes(0);
    tiers.LE_DEB_ORG = Mt("90");
    ASSERT_EQ(g->ModifierEnregLigne(0, tiers), eeOk);
    EXPECT_ANY_THROW(g->Valider(true));
    EXPECT_EQ(g->LLignes(1).LE_CRE_ORG, Mt("90"));
    EXPECT_TRUE(g->LLignes(0).LE_LET.isEmpty());
    g.reset();
    RetirerRefus(this->FContexteSuite, QStringLiteral("refus_marque"));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_DEB_PIV = 100 OR LE_CRE_PIV = 100")), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecritureAutre)), 2);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(ecritureAutre)),
              QStringList{"1"});
    this->VerifierEcrituresEquilibrees();
    this->VerifierCopie();
    this->VerifierLettrage();
    this->VerifierCoherence();
}

TYPED_TEST(LettrageSuiviParLaCopie, PortailPuisDossierLettrentLaMemeLigne) { this->LettrerDesDeuxCotes(false); }
TYPED_TEST(LettrageSuiviParLaCopie, DossierPuisPortailLettrentLaMemeLigne) { this->LettrerDesDeuxCotes(true); }

// A purchase of 100 lettered on the portal with two payments (60 and 40), the second payment then
// changed to 45 in the dossier before the integration: the portal's group no longer balances on the
// dossier's lines, it is set aside and the user told; no group out of balance in either store.
TYPED_TEST(LettrageSuiviParLaCopie, GroupeDuPortailDesequilibreParLeDossier)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    QList<int> ecritures;
    this->AchatEtDeuxReglements(&ecritures);
    ASSERT_FALSE(this->HasFailure());
    auto g = this->NouveauGenerateur();
    this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = 'P', LE_LETP1 = 0 WHERE CPT_CODE = '401000'"));
    g->ChargerEcriture(ecritures[2], false);
    for (int i = 0; i < 2; ++i) {
        TLigneEcriture ligne = g->LLignes(i);
        (i == 0 ? ligne.LE_DEB_ORG : ligne.LE_CRE_ORG) = Mt("45");
        ASSERT_EQ(g->ModifierEnregLigne(i, ligne), eeOk);
    }
    ASSERT_EQ(g->Valider(true), eeOk);
    g.reset();
    this->TacheApres();
    this->Selectionner(TIssueSuppression::Travaux);
    QStringList listes;
    ServicesDossierCompta().AfficherListeErreurs = [&listes](const QString& Titre, const QStringList& Lignes) {
        listes << Titre + u':' + Lignes.join(u'|');
    };
    EXPECT_TRUE(this->Integrer({}));
    ServicesDossierCompta().AfficherListeErreurs = [](const QString&, const QStringList&) {};
    EXPECT_TRUE(listes.join(u'\n').contains(QStringLiteral("Lettrage « P » du compte 401000 fait sur le portail non repris")))
        << listes.join(u'\n').toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 0);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"0"});
    this->VerifierCopie();
    this->VerifierLettrage();
}

TYPED_TEST(LettrageSuiviParLaCopie, ChangementDUneLigneLettree) { this->ChangerLigneLettree(false, false); }
TYPED_TEST(LettrageSuiviParLaCopie, ChangementDUneLigneLettreeDansUneTransaction) { this->ChangerLigneLettree(true, false); }
TYPED_TEST(LettrageSuiviParLaCopie, ChangementDUneLigneLettreeMarqueRefusee) { this->ChangerLigneLettree(false, true); }

// The copy refusing the lettering still at the integration that has the portal's work: the
// dossier keeps the unlettering although the copy still letters the purchase, and the mark waits;
// the next integration, the copy mended, leaves both equal.
TYPED_TEST(LettrageSuiviParLaCopie, CopieEncoreRefuseeALIntegration)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    const auto [achat, ligneReglement, reglement] = this->AchatEtReglement();
    TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
        .LettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}}, Currency());
    {
        TZUBTransactionEcriture transaction(DataModuleBDDCompta().DatabaseD_COMPTA());
        ASSERT_EQ(SupprimerOuExtournerEcriture(reglement, false, false, {}, true, false, false, false), eeOk);
        transaction.Valider();
    }
    this->TacheApres();
    this->Selectionner(TIssueSuppression::Travaux);
    this->SqlCopie(QStringLiteral("CREATE TRIGGER panne BEFORE UPDATE ON LIGNE_ECRITURE FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                                  "MESSAGE_TEXT = 'connexion perdue'"));
    this->Integrer({});
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 0);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"1"});
    EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE LIKE 'Copie web lettrage%'")), 1);

    this->SqlCopie(QStringLiteral("DROP TRIGGER panne"));
    EXPECT_TRUE(this->Integrer({mrOk}));
    this->VerifierCopie();
    this->VerifierDelettre();
}

// The portal's deletion of the payment, applied: the purchase it unletters is unlettered in the
// copy as well, from the replay's record, once the dossier's change is committed.
TYPED_TEST(LettrageSuiviParLaCopie, SuppressionDuPortailAppliquee)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    const auto [achat, ligneReglement, reglement] = this->AchatEtReglement();
    TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
        .LettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}}, Currency());
    ASSERT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"2"});
    this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_COMMENTAIRE, SE_BASE) VALUES ('CCOR', '', "
                                  "'%1', 'DB_D_COMPTA')")
                       .arg(reglement));
    TSelectionIntegrationWeb selection;
    selection.ListeSupEcrCoche = {reglement};
    DefinirRevueIntegrationWeb([selection] { return std::make_unique<TRevueScriptee>(selection); });
    EXPECT_TRUE(this->Integrer({}));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    this->VerifierDelettre();
}

// A file imported into the published dossier: at the import's end the copy holds its entries,
// lettered as the dossier holds them, and no mark waits.
TYPED_TEST(LettrageSuiviParLaCopie, ImportDansUnDossierPublie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    this->Importer(this->FDossier.path());
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{"3"});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"2"});
    this->VerifierCopie();
    this->VerifierLettrage();
    EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
}

TYPED_TEST(LettrageSuiviParLaCopie, PortailDelettreUneLigne) { this->DelettrerSurLePortail(TCasDelettrage::UneLigne); }
TYPED_TEST(LettrageSuiviParLaCopie, PortailDelettreLeGroupe) { this->DelettrerSurLePortail(TCasDelettrage::LeGroupe); }
TYPED_TEST(LettrageSuiviParLaCopie, PortailRelettreApresLeDossier) { this->DelettrerSurLePortail(TCasDelettrage::LettreeAutrement); }
TYPED_TEST(LettrageSuiviParLaCopie, DelettrageNonSignaleParLePortail) { this->DelettrerSurLePortail(TCasDelettrage::NonSignale); }
TYPED_TEST(LettrageSuiviParLaCopie, DelettrageDUneLigneEnAttenteDeCopie)
{
    this->DelettrerSurLePortail(TCasDelettrage::LigneEnAttente);
}
TYPED_TEST(LettrageSuiviParLaCopie, LettragePartielEquilibre) { this->LettrerPartielSurLePortail(TCasPartiel::Equilibre); }
TYPED_TEST(LettrageSuiviParLaCopie, LettragePartielAutorise) { this->LettrerPartielSurLePortail(TCasPartiel::Autorise); }
TYPED_TEST(LettrageSuiviParLaCopie, LettragePartielNonAutorise) { this->LettrerPartielSurLePortail(TCasPartiel::NonAutorise); }
TYPED_TEST(LettrageSuiviParLaCopie, LettragePartielCompleteLeDossier)
{
    this->LettrerPartielSurLePortail(TCasPartiel::CompleteLeDossier);
}
TYPED_TEST(LettrageSuiviParLaCopie, PortailDelettrePuisLeDossierChangeLeGroupe) { this->DelettrerPendantUnChangementDuDossier(false); }
TYPED_TEST(LettrageSuiviParLaCopie, PortailDelettrePendantUnChangementEnAttente) { this->DelettrerPendantUnChangementDuDossier(true); }

// The purchase lettered with the payment in both stores, then moved on the portal to a group "P"
// with a second payment; the dossier's change of the first payment unletters its group. The
// generator's own copy of that unlettering sends nothing over the portal's group: its mark waits
// until the integration sets the portal's group aside whole and says so; the stores then agree.
TYPED_TEST(LettrageSuiviParLaCopie, PortailRelettrePuisLeGenerateurDelettre)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    const auto [achat, ligneReglement, reglement] = this->AchatEtReglement();
    const int secondReglement = std::get<1>(this->AchatEtReglement());
    TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
        .LettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}}, Currency());
    ASSERT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"2"});
    this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = IF(LE_CODE_MDB = %1, '', 'P') WHERE LE_CODE_MDB IN (%1, %2, %3)")
                       .arg(QString::number(ligneReglement), QString::number(achat), QString::number(secondReglement)));
    {
        auto g = this->NouveauGenerateur();
        g->ChargerEcriture(reglement, false);
        for (const auto& [index, debit] : {std::pair{0, true}, std::pair{1, false}}) {
            TLigneEcriture l = g->LLignes(index);
            (debit ? l.LE_DEB_ORG : l.LE_CRE_ORG) = Mt("90");
            ASSERT_EQ(g->ModifierEnregLigne(index, l), eeOk);
        }
        ASSERT_EQ(g->Valider(true), eeOk);
    }
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 0);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT LE_CODE_MDB FROM LIGNE_ECRITURE WHERE LE_LET = 'P' ORDER BY LE_CODE_MDB")),
              (QStringList{QString::number(achat), QString::number(secondReglement)}));
    EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE LIKE 'Copie web lettrage%'")), 1);
    // The portal said nothing of its change (no row of its own): the held mark asks for the integration.
    EXPECT_TRUE(TIntegrationDonneesWeb().DonneesAIntegrer(false));
    const QString listes = this->IntegrerTravailDuPortail();
    EXPECT_TRUE(listes.contains(QStringLiteral("Lettrage « P » du compte 401000 fait sur le portail non repris : ses lignes ont été "
                                               "lettrées ou modifiées dans le dossier depuis ;")))
        << listes.toStdString();
    EXPECT_EQ(this->LettrageCommun(), QStringList());
    EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
}

TYPED_TEST(LettrageSuiviParLaCopie, PortailRelettrePuisLeDossierSupprime) { this->SupprimerUnReglementRelettreSurLePortail(false); }
TYPED_TEST(LettrageSuiviParLaCopie, PortailRelettrePuisSaSuppressionRejouee) { this->SupprimerUnReglementRelettreSurLePortail(true); }

// The dossier's unlettering, which the copy refused, waits in a mark that can no longer be read
// when the portal's work is integrated: the copy's former group is not taken back into the
// dossier (it would undo the user's unlettering) but set aside and said; the copy then holds the
// dossier's lettering and the mark is kept as settled.
TYPED_TEST(LettrageSuiviParLaCopie, MarqueDeDelettrageIllisible)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    const auto [achat, ligneReglement, reglement] = this->AchatEtReglement();
    TLettrage lettrage(QStringLiteral("401000"), Currency(), -1, TDateTime());
    lettrage.LettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}}, Currency());
    this->SqlCopie(QStringLiteral("CREATE TRIGGER panne BEFORE UPDATE ON LIGNE_ECRITURE FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                                  "MESSAGE_TEXT = 'connexion perdue'"));
    this->Dialogues->Repondre(mrOk);
    lettrage.DelettrerLignes({{achat, TDateTime()}, {ligneReglement, TDateTime()}});
    this->SqlCopie(QStringLiteral("DROP TRIGGER panne"));
    ASSERT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{"2"});
    this->Sql(QStringLiteral("UPDATE INFOS_FENETRE SET IF_INFO = '!!'"));
    const QString listes = this->IntegrerTravailDuPortail();
    EXPECT_TRUE(listes.contains(QStringLiteral("fait sur le portail non repris : une marque de copie du lettrage illisible")))
        << listes.toStdString();
    EXPECT_EQ(this->LettrageCommun(), QStringList());
    const QStringList marques = this->LireDossier(QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE"));
    ASSERT_EQ(marques.size(), 1);
    EXPECT_TRUE(marques[0].startsWith(QStringLiteral("Copie web marque illisible réglée "))) << marques[0].toStdString();
}

// A portal row aimed at the dossier's fixed-asset or review database (an asset grouping added
// under its key, a review setting added under a counter), with a task queued after it, on each
// engine; a fault cuts the replay between its statement and its mark. The integration that
// meets the fault answers false; the next one, the fault gone, leaves the statement applied
// once, both rows gone from the copy and no mark behind in either database.
struct TBaseAnnexe {
    QString Alias;
    QString Nom;
    QString Table;
    // The table on the server's schema, which the dossier's databases share there.
    QString CreationServeur;
    QString Requete;
};

const TBaseAnnexe BaseImmo{QStringLiteral("DB_D_IMMO"), QStringLiteral("D_IMMO"), QStringLiteral("REGROUPEMENT_IMMO"),
                           QStringLiteral("CREATE TABLE IF NOT EXISTS REGROUPEMENT_IMMO (CODE_REG VARCHAR(20) NOT NULL PRIMARY "
                                          "KEY, LIB_REG VARCHAR(50) DEFAULT '')"),
                           QStringLiteral("INSERT INTO REGROUPEMENT_IMMO (CODE_REG, LIB_REG) VALUES ('R1', 'Atelier')")};
const TBaseAnnexe BaseRevision{QStringLiteral("DB_D_REVISION"), QStringLiteral("D_REVISION"), QStringLiteral("TS_PARAM"),
                               QStringLiteral("CREATE TABLE IF NOT EXISTS TS_PARAM (TS_PARAM_CODE INT AUTO_INCREMENT PRIMARY "
                                              "KEY, TS_PARAM_RYTHME_DECL VARCHAR(50) DEFAULT '')"),
                               QStringLiteral("INSERT INTO TS_PARAM (TS_PARAM_RYTHME_DECL) VALUES ('mensuel')")};

// The review database's Jet file, made once from its structure and copied for each test.
QString ModeleRevision()
{
    static QTemporaryDir modeles;
    static const bool fait = CreerFichierJet(modeles.filePath(QStringLiteral("D_REVISION.MDB")), QStringLiteral("D_REVISION"));
    EXPECT_TRUE(fait);
    return modeles.filePath(QStringLiteral("D_REVISION.MDB"));
}

// The portal replays' fault fixture (its integration and the refused marks put back), with the
// database the row aims at.
template <class Contexte>
class RejeuBaseAnnexeEnPanne : public SuppressionPortailEnPanne<Contexte> {
protected:
    static constexpr bool Serveur = std::is_same_v<Contexte, ContexteMariaDB>;

    void TearDown() override
    {
        Annexe.reset();
        if (Serveur && !FTable.isEmpty()) {
            TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(ContexteMariaDB::Schema));
            schema.Executer(QStringLiteral("DROP TABLE IF EXISTS ") + FTable);
        }
        SuppressionPortailEnPanne<Contexte>::TearDown();
    }
    // The database as its module opens it once the dossier is open: a file of its own, or the
    // dossier's schema through the accounting database's session.
    void OuvrirAnnexe(const TBaseAnnexe& B)
    {
        Annexe = std::make_unique<TZUBDataBase>(QStringLiteral("Database") + B.Nom);
        Annexe->SetDatabaseName(B.Alias);
        if constexpr (Serveur) {
            FTable = B.Table;
            TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(ContexteMariaDB::Schema));
            schema.Executer(B.CreationServeur);
            Annexe->SetRepertoireStructure(Structures);
            Annexe->SetNomFichierStruct(QStringLiteral("DB_%1.STRUCT").arg(B.Nom));
            Annexe->CreerMoteurReference(TTypeMoteurZUB::MySQL, DataModuleBDDCompta().DatabaseD_COMPTA(), true);
            Annexe->Open();
        } else {
            Fichier.Chemin = this->FDossier.filePath(B.Nom + QStringLiteral(".MDB"));
            if (B.Nom == u"D_IMMO")
                CopierModele(B.Nom, Fichier.Chemin);
            else
                ASSERT_TRUE(QFile::copy(ModeleRevision(), Fichier.Chemin));
            OuvrirJet(*Annexe, Fichier.Chemin, B.Nom);
        }
    }
    // The portal rows: the database's statement, then a task on the dossier's accounting one.
    void LigneEtTacheApres(const TBaseAnnexe& B)
    {
        for (const auto& [base, requete] : {std::pair{B.Alias, B.Requete},
                                            std::pair{QStringLiteral("DB_D_COMPTA"),
                                                      QStringLiteral("INSERT INTO TACHE (TA_SUJET) VALUES ('après')")}})
            this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_BASE) VALUES ('CRBQ', %1, '%2')")
                               .arg(ZUBValSQL::TexteMySQL(requete), base));
    }
    int CompterAnnexe(const QString& Table)
    {
        return ValeurEntiere(*Annexe, QStringLiteral("SELECT COUNT(*) AS NB FROM ") + Table);
    }
    // The marks refused wherever they are written (Evenement: their insert or their removal): the
    // dossier's INFOS_FENETRE and, in a file of its own, the database's, made as a replay before
    // would have left it.
    void RefuserMarques(bool Refuser, const QString& Evenement = QStringLiteral("BEFORE INSERT ON INFOS_FENETRE"))
    {
        const QString nom = QStringLiteral("refus_marque");
        if (!Refuser) {
            RetirerRefus(this->FContexteSuite, nom);
            if constexpr (!Serveur) RetirerRefus(Fichier, nom);
            return;
        }
        ::Refuser(this->FContexteSuite, nom, Evenement, QStringLiteral("marque refusée"));
        if constexpr (!Serveur) {
            if (!ZUBBdd::ExisteTable(*Annexe, QStringLiteral("INFOS_FENETRE")))
                ZUBBdd::ExecuterSQL(*Annexe, QStringLiteral("CREATE TABLE INFOS_FENETRE (IF_FENETRE VARCHAR(100), IF_INFO "
                                                            "LONGTEXT)"));
            ::Refuser(Fichier, nom, Evenement, QStringLiteral("marque refusée"));
        }
    }
    // Panne "marque": the marks refused; "retrait": the mark's removal refused once the row left
    // the copy (as a run stopped there); else the copy lost as the row leaves it.
    void RejouerAnnexe(const TBaseAnnexe& B, const QString& Panne)
    {
        this->OuvrirPublie();
        OuvrirAnnexe(B);
        if (this->HasFatalFailure()) return;
        LigneEtTacheApres(B);
        DefinirRevueIntegrationWeb([] { return std::make_unique<TRevueScriptee>(TSelectionIntegrationWeb()); });
        const bool marque = Panne == u"marque";
        const bool retrait = Panne == u"retrait";
        if (marque)
            RefuserMarques(true);
        else if (retrait)
            RefuserMarques(true, QStringLiteral("BEFORE DELETE ON INFOS_FENETRE"));
        else
            this->SqlCopie(QStringLiteral("CREATE TRIGGER panne BEFORE DELETE ON SYNCHRO_ENREG FOR EACH ROW SIGNAL SQLSTATE "
                                          "'45000' SET MESSAGE_TEXT = 'connexion perdue'"));

        EXPECT_FALSE(this->Integrer({mrOk}));
        ASSERT_FALSE(this->Dialogues->Dialogues().isEmpty());
        const QString erreur = this->Dialogues->Dialogues().last().Message;
        EXPECT_TRUE(erreur.startsWith(QStringLiteral("Opération Webvane 1 (CRBQ) non intégrée : "))
                    && erreur.contains(marque || retrait ? QStringLiteral("marque refusée") : QStringLiteral("connexion perdue")))
            << erreur.toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'après'")), 0);
        // The statement's mark waits in the database the statement changed (on the server, the
        // dossier's schema they share).
        if (!marque) {
            EXPECT_EQ(CompterAnnexe(QStringLiteral("INFOS_FENETRE")), 1);
            EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), Serveur ? 1 : 0);
        }

        if (marque || retrait)
            RefuserMarques(false);
        else
            this->SqlCopie(QStringLiteral("DROP TRIGGER panne"));
        EXPECT_TRUE(this->Integrer({})) << this->Dialogues->Dialogues().last().Message.toStdString();
        EXPECT_EQ(CompterAnnexe(B.Table), 1);
        EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'après'")), 1);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
        if (ZUBBdd::ExisteTable(*Annexe, QStringLiteral("INFOS_FENETRE"))) {
            EXPECT_EQ(CompterAnnexe(QStringLiteral("INFOS_FENETRE")), 0);
        }
    }

    std::unique_ptr<TZUBDataBase> Annexe;
    ContexteJet Fichier;
    QString FTable;
};

TYPED_TEST_SUITE(RejeuBaseAnnexeEnPanne, Moteurs);

TYPED_TEST(RejeuBaseAnnexeEnPanne, MarqueRefuseeImmo) { this->RejouerAnnexe(BaseImmo, QStringLiteral("marque")); }
TYPED_TEST(RejeuBaseAnnexeEnPanne, MarqueRefuseeRevision) { this->RejouerAnnexe(BaseRevision, QStringLiteral("marque")); }
TYPED_TEST(RejeuBaseAnnexeEnPanne, CopiePerdueEnRetirantLaLigneImmo) { this->RejouerAnnexe(BaseImmo, QStringLiteral("copie")); }
TYPED_TEST(RejeuBaseAnnexeEnPanne, CopiePerdueEnRetirantLaLigneRevision) { this->RejouerAnnexe(BaseRevision, QStringLiteral("copie")); }
TYPED_TEST(RejeuBaseAnnexeEnPanne, MarqueLaisseeApresLeRetraitDeLaLigneImmo) { this->RejouerAnnexe(BaseImmo, QStringLiteral("retrait")); }

// The opening's integration runs inside the accounting module's opening, before the fixed-asset
// module opens: the row aimed at its database waits there without a refusal while the row after
// it is replayed. Once the opening has opened the module, the row is applied once and leaves the
// copy, no mark behind, on files and on the server's shared schema; told again, nothing more
// happens. A module that did not open leaves the row refused and kept.
TYPED_TEST(RejeuBaseAnnexeEnPanne, LigneRejoueeQuandLOuvertureAOuvertSonModule)
{
    this->OuvrirPublie();
    this->LigneEtTacheApres(BaseImmo);
    DefinirRevueIntegrationWeb([] { return std::make_unique<TRevueScriptee>(TSelectionIntegrationWeb()); });
    QStringList refus;
    ServicesDossierCompta().AfficherListeErreurs = [&refus](const QString& Titre, const QStringList& Lignes) {
        if (Titre == u"Opérations Webvane refusées")
            refus << Lignes;
    };
    // The program opens the fixed assets with each dossier.
    const TAppli applis = AppliEnCours();
    DefinirAppliEnCours({aCompta, aImmo});
    InstallerIntegrationDonneesWeb();
    const TScopeExit desinstaller([applis] {
        DefinirAppliEnCours(applis);
        ServicesDossierCompta().IntegrerDonneesWeb = nullptr;
        ServicesDossierCompta().RejouerDonneesWebEnAttente = nullptr;
        ServicesDossierCompta().AccesClientWeb = nullptr;
    });
    const auto ouvrir = [this] {
        this->Dialogues->Repondre(mrYes);
        EXPECT_TRUE(DataModuleBDDCompta().IntegrerDonneesNetvane(false));
        EXPECT_EQ(this->Dialogues->ReponsesRestantes(), 0);
    };

    ouvrir();
    EXPECT_EQ(refus, QStringList());
    EXPECT_EQ(this->Compter(QStringLiteral("TACHE"), QStringLiteral("TA_SUJET = 'après'")), 1);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT SE_CODE FROM SYNCHRO_ENREG")), QStringList{"1"});
    this->OuvrirAnnexe(BaseImmo);
    if (this->HasFatalFailure()) return;
    ModuleApplication(aCompta).ModulesDossierOuverts();
    EXPECT_EQ(refus, QStringList());
    EXPECT_EQ(this->CompterAnnexe(BaseImmo.Table), 1);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM SYNCHRO_ENREG")), QStringList{"0"});
    EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE")), 0);
    if (ZUBBdd::ExisteTable(*this->Annexe, QStringLiteral("INFOS_FENETRE"))) {
        EXPECT_EQ(this->CompterAnnexe(QStringLiteral("INFOS_FENETRE")), 0);
    }
    ModuleApplication(aCompta).ModulesDossierOuverts();
    EXPECT_EQ(this->CompterAnnexe(BaseImmo.Table), 1);

    // The module did not open this time.
    this->Annexe->Close();
    this->SqlCopie(QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE, SE_REQUETE, SE_BASE) VALUES ('CRBQ', %1, 'DB_D_IMMO')")
                       .arg(ZUBValSQL::TexteMySQL(QStringLiteral("INSERT INTO REGROUPEMENT_IMMO (CODE_REG, LIB_REG) VALUES "
                                                                 "('R2', 'Bureau')"))));
    ouvrir();
    ModuleApplication(aCompta).ModulesDossierOuverts();
    EXPECT_EQ(refus, QStringList{"Opération Webvane 3 (CRBQ) non rejouée : la base \"DB_D_IMMO\" n'est pas ouverte dans ce "
                                 "dossier, l'opération attend une prochaine intégration."});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT SE_CODE FROM SYNCHRO_ENREG")), QStringList{"3"});
}

// A row aimed at a database the dossier has not open is refused, named in the refusals, and kept
// for a later integration; the rows after it are replayed. Such a row alone asks the question of
// the integration only in a program that opens that database.
TEST_F(IntegrationDonneesWeb, RejeuSurUneBaseNonOuverteGardeLaLigne)
{
    OuvrirPublie();
    Synchro(QStringLiteral("CRBQ"), BaseRevision.Requete, QString(), BaseRevision.Alias);
    Synchro(QStringLiteral("CRBQ"), QStringLiteral("INSERT INTO TACHE (TA_SUJET) VALUES ('après')"));
    Revue({});

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    EXPECT_TRUE(integration.Executer());

    EXPECT_EQ(LireDossier(QStringLiteral("SELECT TA_SUJET FROM TACHE")), QStringList{"après"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT SE_CODE FROM SYNCHRO_ENREG")), QStringList{"1"});
    EXPECT_EQ(Compter(QStringLiteral("INFOS_FENETRE")), 0);
    ASSERT_FALSE(Listes.isEmpty());
    EXPECT_EQ(Listes[0], QStringLiteral("Opérations Webvane refusées:Opération Webvane 1 (CRBQ) non rejouée : la base "
                                        "\"DB_D_REVISION\" n'est pas ouverte dans ce dossier, l'opération attend une prochaine "
                                        "intégration."));

    // Alone, the row asks nothing at an opening of this program, which never opens that database;
    // it does in a program that opens it.
    EXPECT_FALSE(integration.DonneesAIntegrer(false));
    const TAppli applis = AppliEnCours();
    DefinirAppliEnCours({aCompta, aORI});
    const TScopeExit remettre([applis] { DefinirAppliEnCours(applis); });
    EXPECT_TRUE(integration.DonneesAIntegrer(false));
}

// ---- the process killed at each write of a portal deletion's replay

// A child of this program works on the bases of its parent's test: it is this program run with a
// filter naming IntegrationEnfant and this variable, which names the engine, the folder of the
// firm's files, the dossier's schema on the server, the copy's schema, the deletion's issue, and
// whether the child checks the end state after its integration.
const char* const VariableEnfant = "MELIX_INTEGRATION_ENFANT";

struct TTacheEnfant {
    QString Moteur;
    QString Dossier;
    QString Schema;
    QString Copie;
    TIssueSuppression Issue = TIssueSuppression::Appliquee;
    bool Verifier = false;
    // The dossier's work before the integration (Travaux, Import): not in the run after a kill,
    // but for a file none of whose entries the dossier holds, imported again as the import
    // program takes up a file whose run did not end.
    bool Travail = false;

    QString Texte() const
    {
        return QStringList{Moteur, Dossier, Schema, Copie, QString::number(static_cast<int>(Issue)),
                           Verifier ? QStringLiteral("1") : QStringLiteral("0"), Travail ? QStringLiteral("1") : QStringLiteral("0")}
            .join(u'|');
    }
    static std::optional<TTacheEnfant> Lire()
    {
        const QStringList champs = qEnvironmentVariable(VariableEnfant).split(u'|');
        if (champs.size() != 7)
            return std::nullopt;
        return TTacheEnfant{champs[0], champs[1], champs[2], champs[3], static_cast<TIssueSuppression>(champs[4].toInt()),
                            champs[5] == u"1", champs[6] == u"1"};
    }
};

template <class Contexte>
QString NomMoteur()
{
    return std::is_same_v<Contexte, ContexteMariaDB> ? QStringLiteral("mariadb") : QStringLiteral("jet");
}

// The suite's context pointed at the parent's dossier; the dossier's schema a child is given.
inline void Rattacher(ContexteJet& Contexte, const TTacheEnfant& Tache)
{
    Contexte.Chemin = Tache.Dossier + QStringLiteral("/D_COMPTA.MDB");
}
inline void Rattacher(ContexteMariaDB& Contexte, const TTacheEnfant& Tache)
{
    Contexte.Schema = Tache.Schema;
}
inline QString SchemaDossier(const ContexteJet&)
{
    return QString();
}
inline QString SchemaDossier(const ContexteMariaDB& Contexte)
{
    return Contexte.Schema;
}

// Dialogs answered by what they ask, as the dialogs of a run after a kill depend on where the
// kill fell: the reversal asked for is accepted, any other message is closed (and recorded).
class TScenarioParQuestion : public TInterfaceScenario {
public:
    int AfficherDialogue(const TDemandeDialogue& Demande) override
    {
        Repondre(EstQuestionExtourne(Demande) ? mrYes : mrOk);
        return TInterfaceScenario::AfficherDialogue(Demande);
    }
    static bool EstQuestionExtourne(const TDemandeDialogue& Demande)
    {
        return Demande.Message.startsWith(QStringLiteral("Cette écriture a été validée"));
    }
};

// The child: the parent's firm, dossier and copy opened as a program opens them, then one
// integration; with Verifier, the integration must succeed, report nothing and leave the end
// state of a deletion replayed once.
template <class Contexte>
class IntegrationEnfant : public SuppressionPortailEnPanne<Contexte> {
protected:
    // The bases are the parent's: nothing is made or dropped here.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override
    {
        const std::optional<TTacheEnfant> tache = TTacheEnfant::Lire();
        if (!tache || tache->Moteur != NomMoteur<Contexte>())
            GTEST_SKIP() << "run by ProcessusTue* as a child";
        Tache = *tache;
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        Rattacher(this->FContexteSuite, Tache);
        this->Copie = Tache.Copie;
        this->OuvrirBases(Tache.Dossier, false);
        this->InstallerCommunEtDialogues();
        auto scenario = std::make_unique<TScenarioParQuestion>();
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        this->Garde.reset();
        this->Dialogues = scenario.get();
        this->Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
        // The control of totals finds the gaps of the fixture, whose copy holds no account;
        // VerifierFin compares the two sides itself. Any other list is a report.
        ServicesDossierCompta().AfficherListeErreurs = [this](const QString& Titre, const QStringList& Lignes) {
            if (Titre != u"Contrôle de l'intégration Webvane")
                Listes << Titre + u':' + Lignes.join(u'|');
        };
        this->OuvrirDossier();
        this->Publier();
        this->Selectionner(Tache.Issue);
    }
    void TearDown() override
    {
        if (Tache.Moteur.isEmpty())
            return;
        DefinirRevueIntegrationWeb(nullptr);
        ServicesDossierCompta().AfficherListeErreurs = nullptr;
        DossierEcritures<Contexte>::TearDown();
    }

    TTacheEnfant Tache;
    QStringList Listes;
};

TYPED_TEST_SUITE(IntegrationEnfant, Moteurs);

TYPED_TEST(IntegrationEnfant, Integrer)
{
    // The refused entry of the work shows its refusal.
    if (this->Tache.Travail && this->Tache.Issue == TIssueSuppression::Travaux)
        this->Travailler();
    if (this->Tache.Issue == TIssueSuppression::Import && (this->Tache.Travail || this->Compter(QStringLiteral("ECRITURE")) == 0))
        this->Importer(this->Tache.Dossier);
    if (this->Tache.Travail && this->Tache.Issue == TIssueSuppression::ChangementCharge)
        this->ChangerReglement();
    const qsizetype vus = this->Dialogues->Dialogues().size();
    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    const bool integree = integration.Executer();
    if (!this->Tache.Verifier)
        return;
    // A run killed after its last change leaves nothing to integrate, which the forced run says.
    QStringList montres;
    for (const TDemandeDialogue& dialogue : this->Dialogues->Dialogues().mid(vus))
        if (!TScenarioParQuestion::EstQuestionExtourne(dialogue) && dialogue.Message != u"Aucune donnée à intégrer !")
            montres << dialogue.Message;
    EXPECT_TRUE(integree);
    EXPECT_EQ(montres, QStringList());
    EXPECT_EQ(this->Listes, QStringList());
    this->VerifierFin(this->Tache.Issue);
}

// How a child of this program ended, with its output.
struct TFinEnfant {
    bool Tue = false;
    int Code = -1;
    QString Sortie;
};

// The process killed (SIGKILL: nothing flushed, nothing rolled back, the copy's open transaction
// lost with its session) at each write of the integration in turn, on the dossier and on the
// copy, from the dossier's opening to the integration's end: a child integrating on the test's
// bases kills itself at its k-th write (the preloaded library of the import program's stop
// tests); a second child then opens the dossier and integrates, and must find the copy equal to
// the dossier, each row applied once, no mark left and nothing reported. In the test suite the kills
// fall around each change of base; the whole sweep is scripts/balayages.
template <class Contexte>
class ProcessusTue : public SuppressionPortailEnPanne<Contexte> {
protected:
    void Balayer(TIssueSuppression Issue)
    {
        Recommencer(Issue, false);
        if (this->HasFatalFailure())
            return;
        const QString trace = this->FDossier.filePath(QStringLiteral("ecritures.trace"));
        const TFinEnfant propre =
            Enfant(Issue, true, true, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), trace}}));
        ASSERT_TRUE(propre.Code == 0 && propre.Sortie.contains(QStringLiteral("[  PASSED  ] 1 test.")))
            << propre.Sortie.toStdString();
        const QStringList ecritures = EcrituresTracees(trace);
        ASSERT_FALSE(ecritures.isEmpty());
        for (const qsizetype k : PointsDArret(ecritures)) {
            SCOPED_TRACE(QStringLiteral("tué à l'écriture %1 de %2 (%3)")
                             .arg(QString::number(k), QString::number(ecritures.size()), ecritures[k - 1])
                             .toStdString());
            Recommencer(Issue, true);
            if (this->HasFatalFailure())
                return;
            const TFinEnfant tuee =
                Enfant(Issue, false, true, AvecArretEcritures({{QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(k)}}));
            EXPECT_TRUE(tuee.Tue) << tuee.Sortie.toStdString();
            // The child's test ran (the other engine's is skipped) and passed.
            const TFinEnfant reprise = Enfant(Issue, true, false, QProcessEnvironment());
            EXPECT_TRUE(reprise.Code == 0 && reprise.Sortie.contains(QStringLiteral("[  PASSED  ] 1 test.")))
                << reprise.Sortie.toStdString();
        }
    }

private:
    // Every write in a whole sweep (scripts/balayages); otherwise the
    // writes on either side of each change of base, where one base's commit meets the other's
    // first write, and the first and last: the kills that cut a change between its two bases.
    static QList<qsizetype> PointsDArret(const QStringList& Ecritures)
    {
        QList<qsizetype> points;
        const bool complet = BalayageComplet();
        for (qsizetype k = 1; k <= Ecritures.size(); ++k)
            if (complet || k == 1 || k == Ecritures.size() || Ecritures[k - 1] != Ecritures[k - 2]
                || Ecritures[k - 1] != Ecritures[k])
                points << k;
        return points;
    }
    // The deletion waiting on fresh bases, which the parent then leaves to its children: the
    // dossier made again, the copy emptied.
    void Recommencer(TIssueSuppression Issue, bool Refaire)
    {
        if (Refaire) {
            this->DossierEcritures<Contexte>::TearDown();
            this->DossierEcritures<Contexte>::SetUp();
            if (this->HasFatalFailure())
                return;
            this->ViderCopie();
        }
        this->Preparer(Issue);
        DataModuleBDDCompta().FermerDossierMySQL();
        LibererDataModuleBDDCompta();
    }
    TFinEnfant Enfant(TIssueSuppression Issue, bool Verifier, bool Travail, const QProcessEnvironment& Autre)
    {
        const TTacheEnfant tache{NomMoteur<Contexte>(), this->FDossier.path(), SchemaDossier(this->FContexteSuite),
                                 this->Copie, Issue, Verifier, Travail};
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        // The child runs its one test whatever the filter or shard of the parent's CTest entry.
        for (const char* variable : {"GTEST_FILTER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
            environnement.remove(QString::fromLatin1(variable));
        environnement.insert(QString::fromLatin1(VariableEnfant), tache.Texte());
        for (const QString& cle : Autre.keys())
            environnement.insert(cle, Autre.value(cle));
        QProcess enfant;
        enfant.setProcessEnvironment(environnement);
        enfant.setProcessChannelMode(QProcess::MergedChannels);
        enfant.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                     {QStringLiteral("--gtest_filter=IntegrationEnfant/*")});
        EXPECT_TRUE(enfant.waitForFinished(-1)) << enfant.errorString().toStdString();
        return {enfant.exitStatus() == QProcess::CrashExit, enfant.exitCode(), QString::fromUtf8(enfant.readAll())};
    }
};

TYPED_TEST_SUITE(ProcessusTue, Moteurs);

TYPED_TEST(ProcessusTue, AChaqueEcritureSuppressionAppliquee) { this->Balayer(TIssueSuppression::Appliquee); }
TYPED_TEST(ProcessusTue, AChaqueEcritureSuppressionRefusee) { this->Balayer(TIssueSuppression::Refusee); }
TYPED_TEST(ProcessusTue, AChaqueEcritureSuppressionExtournee) { this->Balayer(TIssueSuppression::Extournee); }
TYPED_TEST(ProcessusTue, AChaqueEcritureEcriturePortail) { this->Balayer(TIssueSuppression::EcriturePortail); }
TYPED_TEST(ProcessusTue, AChaqueEcritureTravauxDuDossier) { this->Balayer(TIssueSuppression::Travaux); }
TYPED_TEST(ProcessusTue, AChaqueEcritureImport) { this->Balayer(TIssueSuppression::Import); }
TYPED_TEST(ProcessusTue, AChaqueEcritureChangementCharge) { this->Balayer(TIssueSuppression::ChangementCharge); }
TYPED_TEST(ProcessusTue, AChaqueEcritureDelettragePortail) { this->Balayer(TIssueSuppression::DelettragePortail); }
TYPED_TEST(ProcessusTue, AChaqueEcritureDelettragePortailRejoue) { this->Balayer(TIssueSuppression::DelettragePortailRejoue); }

// The copy lost while an entry's write-backs are sent, after the dossier's commit: none of them
// stays, the dossier keeps the entry with the mark of its write-backs; the next integration sends
// them from the mark, the entry copied once, the mark gone.
TEST_F(IntegrationDonneesWeb, RenvoiDUneEcritureCoupeAMiChemin)
{
    OuvrirPublie();
    UneEcritureWebSelectionnee();
    PanneCopie(QStringLiteral("BEFORE UPDATE"), QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("NEW.LE_CODE = 12 AND NEW.LE_CODE_MDB <> 0"));

    TIntegrationDonneesWeb premiere;
    premiere.SetForcerIntegration(true);
    premiere.Executer();
    EXPECT_EQ(Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE = 'Intégration Webvane écriture 1'")), 1);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(IFNULL(ECR_CODE_MDB, 0), '|', IFNULL(ECR_STATUT, 0)) FROM ECRITURE")),
              QStringList{"0|0"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_CODE_MDB <> 0")), QStringList{"0"});
    ASSERT_FALSE(Listes.isEmpty());
    EXPECT_TRUE(Listes[0].contains(QStringLiteral("connexion perdue"))) << Listes[0].toStdString();

    PanneCopie();
    // The write-backs sent from the mark, nothing waits on the portal: the forced run says so.
    Dialogues->Repondre(mrOk);
    TIntegrationDonneesWeb seconde;
    seconde.SetForcerIntegration(true);
    EXPECT_TRUE(seconde.Executer());
    EXPECT_EQ(Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(Compter(QStringLiteral("LIGNE_ECRITURE")), 3);
    EXPECT_EQ(Compter(QStringLiteral("INFOS_FENETRE")), 0);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_CODE_MDB <> 0")), QStringList{"3"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(ECR_CODE_MDB, '|', ECR_STATUT) FROM ECRITURE")),
              QStringList{Texte(QStringLiteral("SELECT ECR_CODE FROM ECRITURE")) + QStringLiteral("|%1").arg(static_cast<int>(tesWebvane))});
}

// An entry long enough for its write-backs to fill more than one batch of the copy's queue, the
// copy lost on the last one: no batch may have reached the copy ahead of the others, so the web
// entry keeps waiting for its write-backs, which its mark in the dossier holds.
TEST_F(IntegrationDonneesWeb, RenvoiDUneLongueEcritureCoupeALaFin)
{
    OuvrirPublie();
    UneEcritureWebSelectionnee();
    QStringList lignes;
    for (int i = 0; i < 998; ++i)
        lignes << QStringLiteral("(%1, 1, %2, 5, 'F12', 'Achat', '606100', 0, 0, 0, 0, 0)").arg(QString::number(100 + i),
                                                                                                  QString::number(4 + i));
    SqlCopie(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_ORDRE, LE_JOUR, LE_PIECE, LE_LIB, CPT_CODE, "
                            "LE_DEB_ORG, LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_CODE_MDB) VALUES ")
             + lignes.join(u','));
    PanneCopie(QStringLiteral("BEFORE UPDATE"), QStringLiteral("LIGNE_ECRITURE"),
               QStringLiteral("NEW.LE_CODE = 1097 AND NEW.LE_CODE_MDB <> 0"));

    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    integration.Executer();
    EXPECT_EQ(Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE = 'Intégration Webvane écriture 1'")), 1);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT IFNULL(ECR_CODE_MDB, 0) FROM ECRITURE")), QStringList{"0"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_CODE_MDB <> 0")), QStringList{"0"});
    ASSERT_FALSE(Listes.isEmpty());
    EXPECT_TRUE(Listes[0].contains(QStringLiteral("connexion perdue"))) << Listes[0].toStdString();
}

// An account with movements in the dossier only (a local entry the copy never received) is a
// gap of the control: the window gets it, and the control fails.
TEST_F(IntegrationDonneesWeb, ControleCompteAbsentDeLaCopie)
{
    DossierCompta<ContexteJet>::Ligne(9, QStringLiteral("512000"), EncodeDate(2024, 3, 5), QStringLiteral("50"),
                                      QStringLiteral("0"));
    Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_DEB_ORG = 50 WHERE LE_CODE = 9"));
    OuvrirPublie();
    UneEcritureWebSelectionnee();
    TIntegrationDonneesWeb integration;
    integration.SetForcerIntegration(true);
    ASSERT_TRUE(integration.Executer());
    QStringList ecarts;
    DefinirFenetreControleIntegrationWeb([&ecarts](const TControleIntegrationWeb& Controle) {
        for (const TLigneControleWeb& l : Controle.LignesAvecEcart())
            ecarts << Format(QStringLiteral("%s|%m|%m"), {l.CptCode, l.Solde, l.EcartSolde});
    });
    const TScopeExit retirer([] { DefinirFenetreControleIntegrationWeb(nullptr); });

    EXPECT_FALSE(ControlerIntegrationWeb(DerniereEcritureWebIntegree(), false));
    EXPECT_EQ(ecarts, QStringList{"512000|50,00 €|50,00 €"});
}

// The basket is opened as the collaborator with his stored password decoded: a platform that
// checks it accepts him, and refuses him once it knows another password.
TEST_F(IntegrationDonneesWeb, PanierOuvertAvecLeMotDePasseDecode)
{
    ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("DELETE FROM COLLABORATEUR WHERE COL_CODE = 'COL1'"));
    ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("INSERT INTO COLLABORATEUR (COL_CODE, COL_MDP) VALUES ('COL1', %1)")
                                            .arg(ZUBValSQLJet::Texte(CrypterMotDePasse(QStringLiteral("s3cret"), CleCryptageMotDePasse, false))));
    auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
    TPlateformeFactice& plateforme = bibliotheque->Plateforme();
    plateforme.Boxvane.Dossiers << QStringLiteral("123");
    TCollaborateurFactice collaborateur;
    collaborateur.Collaborateur.Code = QStringLiteral("COL1");
    collaborateur.MotDePasse = QStringLiteral("s3cret");
    plateforme.Collaborateurs << collaborateur;
    DefinirBibliothequeUqaClient(std::move(bibliotheque));
    const TScopeExit retirer([] { DefinirBibliothequeUqaClient(nullptr); });

    EXPECT_NE(ConnecterBoxvane(QStringLiteral("123")), nullptr);
    plateforme.Collaborateurs[0].MotDePasse = QStringLiteral("autre");
    Dialogues->Repondre(mrOk);
    EXPECT_EQ(ConnecterBoxvane(QStringLiteral("123")), nullptr);
    ASSERT_EQ(Dialogues->Dialogues().size(), 1);
    EXPECT_EQ(Dialogues->Dialogues()[0].Message, QStringLiteral("Impossible de se connecter a Boxvane !"));
}

// A note about a bank statement: it starts with the statement's summary (the bank's name from
// the firm's banks) under the unassigned-lines subject; saving copies the statement's lines
// without account and its bank identity into the web copy, then the task under one code on both
// sides; saving again replaces the copied lines instead of adding to them.
TEST_F(IntegrationDonneesWeb, NoteDUnReleveBancaire)
{
    for (int li = 1; li <= 3; ++li)
        Sql(QStringLiteral("INSERT INTO ZUB_BANQUE_LIGNE (ZUB_LI_CODE, ZUB_CODE, ZUB_LI_CPT, ZUB_LI_NATM, ZUB_LI_LIB, ZUB_LI_DAT, "
                           "ZUB_LI_DEB, ZUB_LI_CRE) VALUES (%1, 7, '%2', 'O', 'Virement \"%1\"', DATESERIAL(2024, 3, %1), 12.5, 0)")
                .arg(QString::number(li), li == 1 ? QStringLiteral("512000") : QString()));
    OuvrirPublie();
    SqlCommun(QStringLiteral("INSERT INTO ZUB_BANQUE (ZUB_CODE, ZUB_BQBAN, ZUB_BQGUI, ZUB_BQCPT, ZUB_JNL, ZUB_PERD, ZUB_PERF, "
                             "ZUB_IBAN, ZUB_SWIFT, ZUB_BQRIB) VALUES (7, '30002', '00550', '0000157841Z', 'BQ', '01/03/2024', "
                             "'31/03/2024', 'FR7630002005500000157841Z25', 'CRLYFRPP', '25')"));
    ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_CODE, BQE_LIB, BQE_DOM, BQE_ETAB, "
                                                       "BQE_GUICHET, BQE_CPT) VALUES ('A', '123', 1, 'Banque', 'LCL Paris', '30002', "
                                                       "'00550', '0000157841Z')"));

    TNoteEcriture note;
    note.Preparer(0, 7, false);
    EXPECT_EQ(note.Sujet(), QStringLiteral("Lignes de relevés bancaires non affectés"));
    EXPECT_EQ(note.Note(), QStringLiteral("LCL Paris, relevé du 01/03/2024 au 31/03/2024 sur journal BQ."));
    EXPECT_TRUE(note.MailVisible());
    EXPECT_FALSE(note.ConstateVisible());
    note.Enregistrer(note.Sujet(), note.Note(), false);

    const QStringList lignes = {"2|Virement \"2\"|2024-03-02|12.5000", "3|Virement \"3\"|2024-03-03|12.5000"};
    const QString infos = QStringLiteral("SELECT CONCAT(ZUB_LI_CODE, '|', ZUB_LIB, '|', DATE(ZUB_DATE), '|', ZUB_DEB) FROM "
                                         "ZUB_BANQUE_INFO WHERE ZUB_CODE = 7 ORDER BY ZUB_LI_CODE");
    EXPECT_EQ(LireCopie(infos), lignes);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(BQR_ETAB, '|', BQR_GUICHET, '|', BQR_CPT, '|', BQR_IBAN, '|', BQR_SWIFT, '|', "
                                       "BQR_RIB) FROM ZUB_BANQUE_RELEVE WHERE ZUB_CODE = 7")),
              QStringList{"30002|00550|0000157841Z|FR7630002005500000157841Z25|CRLYFRPP|25"});
    const QStringList local = LireDossier(QStringLiteral("SELECT TA_CODE, ZUB_CODE, ECR_CODE, TA_SUJET FROM TACHE"));
    ASSERT_EQ(local.size(), 1);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(TA_CODE, '|', ZUB_CODE, '|', ECR_CODE, '|', TA_SUJET) FROM TACHE")), local);

    note.Preparer(0, 7, false);
    EXPECT_EQ(note.TaCode(), local[0].section(u'|', 0, 0).toInt());
    note.Enregistrer(QStringLiteral("Relevé de mars"), note.Note(), false);
    EXPECT_EQ(LireCopie(infos), lignes);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(COUNT(*), '|', MAX(TA_SUJET)) FROM TACHE")), QStringList{"1|Relevé de mars"});
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT COUNT(*) FROM ZUB_BANQUE_RELEVE")), QStringList{"1"});
}

// The split at a rate, to the cent.
TEST(DecompositionTTC, MontantsAuCentime)
{
    struct Cas {
        const char* TTC;
        const char* Taux;
        const char* HT;
        const char* TVA;
    };
    for (const Cas& c : {Cas{"100", "5.5", "94.79", "5.21"}, Cas{"120", "20", "100", "20"}, Cas{"0.01", "20", "0.01", "0"},
                         Cas{"99.99", "10", "90.9", "9.09"}}) {
        Currency ht, tva;
        TRecuperationCptZUBBanque::DecomposerTTC(Mt(c.TTC), Mt(c.Taux), ht, tva);
        EXPECT_EQ(ht, Mt(c.HT)) << c.TTC;
        EXPECT_EQ(tva, Mt(c.TVA)) << c.TTC;
    }
    EXPECT_TRUE(TRecuperationCptZUBBanque::VentilationTVAPossible({QStringLiteral("606100")}));
    EXPECT_FALSE(TRecuperationCptZUBBanque::VentilationTVAPossible({QStringLiteral("512000")}));
    EXPECT_FALSE(TRecuperationCptZUBBanque::VentilationTVAPossible({QStringLiteral("606100"), QStringLiteral("445660")}));
    EXPECT_TRUE(TRecuperationCptZUBBanque::VentilationTVAPossible({QStringLiteral("606100"), QStringLiteral("44")}));
}

// The control of totals: matching accounts pass; an account present on one side only fails,
// with zero amounts on the other side; a copy without any row fails with the local totals as
// gaps.
TEST(ControleIntegrationWeb, UnCompteDUnSeulCoteFaitEchouer)
{
    const auto t = [](const char* Code, const char* Debit, const char* Credit) {
        return TTotauxCompteWeb{QString::fromLatin1(Code), QStringLiteral("Compte"), Mt(Debit), Mt(Credit)};
    };
    TControleIntegrationWeb controle;
    EXPECT_TRUE(controle.Calculer({t("401000", "0", "120"), t("606100", "100.004", "0")},
                                  {t("401000", "0", "120"), t("606100", "100", "0")}));
    EXPECT_FALSE(controle.Calculer({t("401000", "0", "120"), t("512000", "50", "0")}, {t("401000", "0", "120")}));
    EXPECT_FALSE(controle.ControlOK());
    ASSERT_EQ(controle.LignesAvecEcart().size(), 1);
    EXPECT_EQ(controle.LignesAvecEcart()[0].CptCode, QStringLiteral("512000"));
    EXPECT_EQ(controle.TotalEcart().Solde, Mt("50"));

    EXPECT_FALSE(controle.Calculer({t("401000", "0", "120")}, {t("401000", "0", "120"), t("445660", "20", "0")}));
    ASSERT_EQ(controle.Lignes().size(), 2);
    EXPECT_EQ(controle.Lignes()[1].Solde, Currency());
    EXPECT_EQ(controle.Lignes()[1].EcartSolde, Mt("-20"));

    EXPECT_FALSE(controle.Calculer({t("606100", "100", "30")}, {}));
    EXPECT_EQ(controle.TotalEcart().Debit, Mt("100"));
    EXPECT_EQ(controle.TotalEcart().Credit, Mt("30"));
    EXPECT_EQ(controle.TotalWeb().Solde, Currency());
}

// The statements a portal row may replay.
TEST(RejeuSynchro, SeulesLesEcrituresSurLesBasesDuDossier)
{
    struct Cas {
        const char* Requete;
        const char* Base;
    };
    for (const Cas& c : {Cas{"SELECT * FROM COMPTE", "DB_D_COMPTA"}, Cas{"DROP TABLE COMPTE", ""},
                         Cas{"UPDATE COMPTE SET CPT_LIB = 'a'; DROP TABLE COMPTE", "DB_D_COMPTA"},
                         Cas{"UPDATE COLLABORATEUR SET COL_MDP = ''", "DB_C_COMMUN"}, Cas{"DELETE FROM X", "DB_TEMP"}}) {
        QString motif;
        EXPECT_FALSE(RejouerLigneSynchro(QString::fromLatin1(c.Requete), QString::fromLatin1(c.Base), motif)) << c.Requete;
        EXPECT_FALSE(motif.isEmpty());
    }
}

}  // namespace
