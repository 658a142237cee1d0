// The database generator on a published dossier, its copy on the test server with the production
// copy's settings: an entry written, changed, a line inserted and deleted, lettered, then deleted,
// the copy equal to the dossier after each step (texts holding quotes, backslashes, "%1" and "€"
// included), its balance equal to its lines; a line whose account the copy already holds; the
// replay of a new line order, waited for, its failure reported and mended by the catch-up, and
// never written over a later change of its entry. The in-memory generator's
// synchronisation gives the copy the same rows, and a copy that fails leaves the dossier's.

#include "CopieWebDossier.h"

#include "EGestion.h"
#include "U_RelationsLedvane.h"
#include "U_CopieEnAttenteWeb.h"
#include "U_GenEcrHistoLocal.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrLocal.h"
#include "U_GenEcrSuppression.h"
#include "U_GestionUnites.h"
#include "U_Lettrage.h"
#include "U_TachesCopieWeb.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

template <class Contexte>
class CopieWebEcritures : public CopieWebDossier<Contexte> {
protected:
    // An entry of the OD journal validated by G: Montant in currency Monnaie on 606100 against
    // 512000, on the 10th.
    void EcritureOD(IGenererEcriture& G, QChar Monnaie = u'E', const char* Montant = "100")
    {
        ASSERT_EQ(G.InitEcriture(2024, 12, Monnaie, QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(G, 10, "606100", Montant, "0"), eeOk);
        ASSERT_EQ(this->Ligne(G, 10, "512000", "0", Montant), eeOk);
        ASSERT_EQ(G.Valider(true), eeOk);
    }
    // The same written by the in-memory generator G on its private connection, then synchronised.
    void EcritureODSynchronisee(TGenererEcritureLocale& G)
    {
        G.SetOuvrirBaseSynchro(&DossierEcritures<Contexte>::OuvrirBaseSynchroPrivee);
        EcritureOD(G);
        if (this->HasFatalFailure()) return;
        G.Synchroniser(false, 0);
    }
    // A purchase validated by G: 100 on 606100 (analytic, on two sections) against 401000, due on
    // 31/01/2025, the label of 401000 typed with a trailing blank (the dossier drops it). The
    // dossier opened with OuvrirAnalytiqueEtEcheances.
    void EcritureAchat(IGenererEcriture& G)
    {
        ASSERT_EQ(G.InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QStringLiteral("R\\"), QString(), tesImport, 0, 0),
                  eeOk);
        ASSERT_EQ(this->Ligne(G, 10, "606100", "100", "0"), eeOk);
        G.AjouterAnalytique(0, QStringLiteral("S'1"), QString(), QString(), QString(), Mt("60"), Currency(), false, Currency(),
                            Currency());
        G.AjouterAnalytique(0, QStringLiteral("S\\2"), QString(), QString(), QString(), Mt("40"), Currency(), false,
                            Currency(), Currency());
        ASSERT_EQ(this->Ligne(G, 12, "401000", "0", "100", QStringLiteral("Fin\\ ")), eeOk);
        G.AjouterEcheance(1, EncodeDate(2025, 1, 31), Mt("100"), 0, 0, 0, u'C', false);
        ASSERT_EQ(G.Valider(true), eeOk);
    }
    // An entry whose validation moves its lines (606100 on the 20th, then 512000 on the 5th): its
    // code.
    int EcritureAReordonner()
    {
        auto g = this->NouveauGenerateur();
        EXPECT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        EXPECT_EQ(this->Ligne(*g, 20, "606100", "100", "0"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 5, "512000", "0", "100"), eeOk);
        EXPECT_EQ(g->Valider(true), eeOk);
        return g->Ecriture().ECR_CODE;
    }
    // That entry loaded, a line of the 1st inserted at its top (606200 for 10, taken from 512000)
    // and validated: the lines are then in the order they are held, and none moves; the dossier's
    // order checked.
    void InsererEnTete(int Code)
    {
        auto changer = this->NouveauGenerateur();
        changer->ChargerEcriture(Code, false);
        ASSERT_EQ(changer->LLignes(0).CPT_CODE, QStringLiteral("512000"));
        TLigneEcriture inseree = changer->LLignes(0);
        inseree.LE_CODE = -1;
        inseree.ListeEcheances.reset();
        inseree.ListeAnalytique.reset();
        inseree.CPT_CODE = QStringLiteral("606200");
        inseree.LE_JOUR = 1;
        inseree.LE_DEB_ORG = Mt("10");
        inseree.LE_CRE_ORG = Currency();
        ASSERT_EQ(changer->InsererEnregLigne(0, inseree), eeOk);
        const TLigneEcriture banque = changer->LLignes(1);
        ASSERT_EQ(changer->ModifierLigne(1, banque.LE_JOUR, banque.LE_PIECE, banque.LE_LIB, Currency(), Mt("110"),
                                         QStringLiteral("512000"), QString(), Currency(), QString(), QString(), Currency(),
                                         QString()),
                  eeOk);
        ASSERT_EQ(changer->Valider(true), eeOk);
        EXPECT_EQ(this->LireDossier(QStringLiteral("SELECT CPT_CODE FROM LIGNE_ECRITURE WHERE ECR_CODE = %1 ORDER BY LE_ORDRE")
                                        .arg(Code)),
                  (QStringList{QStringLiteral("606200"), QStringLiteral("512000"), QStringLiteral("606100")}));
    }
    // The id of the data module's own connection to the copy.
    QString ConnexionDuModule()
    {
        return ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("SELECT CONNECTION_ID() AS ID"),
                                    true)
            ->Fields(0)
            .AsString();
    }
    // The server drops every connection to the copy but the connection Epargnee (and the one
    // it uses to do it).
    void CouperCopieSauf(const QString& Epargnee)
    {
        TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
        QStringList victimes;
        for (auto l = admin.Interroger(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '%1' AND "
                                                      "ID <> CONNECTION_ID() AND ID <> %2")
                                           .arg(this->Copie, Epargnee));
             l->Suivant();)
            victimes << l->Texte(0);
        ASSERT_FALSE(victimes.isEmpty());
        for (const QString& id : victimes) admin.Executer(QStringLiteral("KILL %1").arg(id));
    }
    // The dossier opened and published with analytic accounting on one level (606100 analytic)
    // and due dates.
    void OuvrirAnalytiqueEtEcheances()
    {
        this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE = '606100'"));
        this->OuvrirPublie(QStringLiteral("PAR_NIV_ANA, PAR_ECH"), QStringLiteral("1, 'O'"));
    }
    // A purchase of 100 on 606100 (labelled Libelle) against 401000 on the 10th, validated by Achat,
    // and its payment from 512000 on the 20th, validated by Reglement.
    void AchatEtReglement(IGenererEcriture& Achat, IGenererEcriture& Reglement, const QString& Reference = QString(),
                          const QString& Libelle = QStringLiteral("Ligne"))
    {
        ASSERT_EQ(Achat.InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, Reference, QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(Achat, 10, "606100", "100", "0", Libelle), eeOk);
        ASSERT_EQ(this->Ligne(Achat, 10, "401000", "0", "100"), eeOk);
        ASSERT_EQ(Achat.Valider(true), eeOk);
        ASSERT_EQ(Reglement.InitEcriture(2024, 12, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(Reglement, 20, "401000", "100", "0"), eeOk);
        ASSERT_EQ(this->Ligne(Reglement, 20, "512000", "0", "100"), eeOk);
        ASSERT_EQ(Reglement.Valider(true), eeOk);
    }
    // One dialog more than Vus, the last one starting with Debut.
    void VerifierAvertissement(qsizetype Vus, const QString& Debut)
    {
        ASSERT_EQ(this->Dialogues->Dialogues().size(), Vus + 1);
        EXPECT_TRUE(this->Dialogues->Dialogues().back().Message.startsWith(Debut))
            << this->Dialogues->Dialogues().back().Message.toStdString();
    }
    // The server drops the data module's connection to the copy.
    void CouperCopie()
    {
        const QString id = ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                                QStringLiteral("SELECT CONNECTION_ID() AS ID"), true)
                               ->Fields(0)
                               .AsString();
        TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
        admin.Executer(QStringLiteral("KILL ") + id);
    }
    // Panne: "coupure", or the moment at which a trigger of the copy refuses its rows ("BEFORE
    // DELETE ON ECRITURE"), dropped by Reparer.
    void Casser(const QString& Panne)
    {
        if (Panne == QStringLiteral("coupure"))
            CouperCopie();
        else
            this->SqlCopie(QStringLiteral("CREATE TRIGGER refus %1 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                          "'refus de la copie'")
                               .arg(Panne));
    }
    void Reparer(const QString& Panne)
    {
        if (Panne != QStringLiteral("coupure")) this->SqlCopie(QStringLiteral("DROP TRIGGER refus"));
    }
    // Everything of the copy the entries' roads write: entries, lines, due dates, analytic rows,
    // balances and the accounts' last lettering codes.
    QStringList EtatCopie()
    {
        QStringList etat;
        for (const char* requete :
             {"SELECT CONCAT(ECR_CODE, '|', ECR_CODE_MDB, '|', ECR_ANNEE, '|', ECR_MOIS, '|', ECR_REF, '|', JNL_CODE) FROM ECRITURE",
              "SELECT CONCAT(LE_CODE, '|', LE_CODE_MDB, '|', ECR_CODE, '|', CPT_CODE, '|', LE_LIB, '|', LE_DEB_PIV, '|', "
              "LE_CRE_PIV, '|', LE_LET, '|', LE_LET_PARTIEL, '|', LE_ORDRE) FROM LIGNE_ECRITURE",
              "SELECT CONCAT(ECH_CODE_MDB, '|', LE_CODE, '|', ECH_DATE, '|', ECH_MONTANT) FROM ECHEANCE",
              "SELECT CONCAT(LE_CODE, '|', ANA_N1, '|', ANA_DEB_PIV, '|', ANA_CRE_PIV) FROM ANALYTIQUE",
              "SELECT CONCAT(CPT_CODE, '|', BAL_DEB_N, '|', BAL_CRE_N, '|', BAL_DEB_NP1, '|', BAL_CRE_NP1) FROM BALANCE",
              "SELECT CONCAT(CPT_CODE, '|', COALESCE(CPT_DER_LET, '')) FROM COMPTE"}) {
            QStringList lignes = this->LireCopie(QString::fromLatin1(requete));
            lignes.sort();
            etat << lignes << QStringLiteral("--");
        }
        return etat;
    }
};

// The error report of one test, read back whole.
class RapportDErreurs {
public:
    RapportDErreurs()
    {
        ZUBLog::Initialiser();
        EXPECT_TRUE(ZUBLog::CreerFichierLog(FDossier.path(), QStringLiteral("erreurs_test.rpt"), true));
    }
    ~RapportDErreurs() { ZUBLog::Initialiser(); }
    // The report is written in the Windows code page: a text to look for is best kept to ASCII.
    QByteArray Lire() const
    {
        QFile fichier(ZUBLog::ObtenirNomFichierErreurEnCours());
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }

private:
    QTemporaryDir FDossier;
};

TYPED_TEST_SUITE(CopieWebEcritures, Moteurs);

const QString LibelleDifficile = QStringLiteral("L'atelier \\ 100%1 € \\");

// The in-memory generator with its pending work open to the test.
class GenerateurEnFile : public TGenererEcritureLocale {
public:
    GenerateurEnFile() : TGenererEcritureLocale(tmgeMultiEcriture) {}
    TDonneesSynchro& EnAttente() { return FDonnees; }
};

QString Message(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EGestion& e) {
        return e.Message();
    }
    return QStringLiteral("<rien>");
}

TYPED_TEST(CopieWebEcritures, EcritureSuivieDansLaCopie)
{
    // The copy already holds an account of the entry, under its own label.
    this->SqlCopie(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('606100', 'Achats (copie)')"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_LIB = 'Fournisseur \"X\" \\ %1' WHERE CPT_CODE = '401000'"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE = '606100'"));
    this->OuvrirPublie(QStringLiteral("PAR_NIV_ANA, PAR_ECH"), QStringLiteral("1, 'O'"));
    if (this->HasFatalFailure()) return;
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QStringLiteral("R\"1\\"), QString(), tesImport,
                              0, 0),
              eeOk);
    ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0", LibelleDifficile), eeOk);
    g->_AjouterAnalytique(0, QStringLiteral("S'1"), QString(), QString(), Mt("60"), Currency(), Currency());
    g->_AjouterAnalytique(0, QStringLiteral("S\\2"), QString(), QString(), Mt("40"), Currency(), Currency());
    ASSERT_EQ(this->Ligne(*g, 10, "445660", "20", "0", QStringLiteral("TVA")), eeOk);
    ASSERT_EQ(this->Ligne(*g, 12, "401000", "0", "120", QStringLiteral("Fin\\")), eeOk);
    g->AjouterEcheance(2, EncodeDate(2025, 1, 31), Mt("120"), 0, 0, 0, u'C', false);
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

    // The order lost with it is put right by the entry's next catch-up, which finds it differ.
    EXPECT_NE(this->LireCopie(QStringLiteral("SELECT CONCAT(LE_CODE_MDB, '|', LE_ORDRE) FROM LIGNE_ECRITURE ORDER BY LE_CODE_MDB")),
              this->LireDossier(QStringLiteral("SELECT LE_CODE, LE_ORDRE FROM LIGNE_ECRITURE ORDER BY LE_CODE")));
    const int code = g->Ecriture().ECR_CODE;
    g.reset();
    auto rattrapage = this->NouveauGenerateur();
    rattrapage->ChargerEcriture(code, false);
    EXPECT_EQ(Message([&rattrapage] { rattrapage->CopierDansNetvane(); }), QStringLiteral("<rien>"));
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    this->VerifierCopie(true);
}

// The copy's worker held on a task of no entry until released (at the latest when this ends).
class OuvrierRetenu {
public:
    OuvrierRetenu()
    {
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        dm.TachesCopieWeb().Lancer(dm.MySQLDataBaseDB_D_COMPTA(), QStringLiteral("retenue"),
                                   [attente = FLiberation.get_future().share()](TZUBDataBase&) { attente.wait(); });
    }
    ~OuvrierRetenu() { Liberer(); }
    OuvrierRetenu(const OuvrierRetenu&) = delete;
    OuvrierRetenu& operator=(const OuvrierRetenu&) = delete;
    void Liberer()
    {
        if (std::exchange(FLibere, true)) return;
        FLiberation.set_value();
    }

private:
    std::promise<void> FLiberation;
    bool FLibere = false;
};

// A later change of an entry written to the copy while the replay of its earlier validation's
// line order still waits for the worker: the replay goes first, never over the change, and the
// copy ends with the dossier's order. The change inserts a line at the top of the loaded entry,
// which needs no move at its validation; the copy receives it, or refuses it and has it from the
// entry's catch-up.
TYPED_TEST(CopieWebEcritures, OrdreDUnChangementPosterieurAuRejouEnAttente)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    for (const bool refusee : {false, true}) {
        SCOPED_TRACE(refusee ? "refused, then caught up" : "received");
        OuvrierRetenu retenu;
        const int code = this->EcritureAReordonner();
        if (this->HasFatalFailure()) return;
        this->Dialogues->Repondre(mrOk);
        if (refusee) this->Casser(QStringLiteral("BEFORE INSERT ON LIGNE_ECRITURE"));
        this->InsererEnTete(code);
        if (this->HasFatalFailure()) return;
        if (refusee) {
            this->Reparer(QStringLiteral("BEFORE INSERT ON LIGNE_ECRITURE"));
            auto rattrapage = this->NouveauGenerateur();
            rattrapage->ChargerEcriture(code, false);
            EXPECT_EQ(Message([&rattrapage] { rattrapage->CopierDansNetvane(); }), QStringLiteral("<rien>"));
        }
        retenu.Liberer();
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        this->VerifierCopie(true);
    }
}

// The same while another entry's change holds the copy's transaction: the entry's rows, written
// within it, stay locked until it ends, so its order joins that transaction rather than wait for
// it on the worker's connection, and the later change of the entry does not wait either. The
// worker is alive and idle: a replay handed to it could be picked before being taken back, then
// wait for the held transaction's locks while the validation waited for it (each such race cost
// the lock wait and lost that entry's order), which validations in a row would meet.
TYPED_TEST(CopieWebEcritures, OrdreRejoueDansLeChangementDUneAutreEcriture)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    auto od = this->NouveauGenerateur();
    this->EcritureOD(*od);
    if (this->HasFatalFailure()) return;
    const int autre = od->Ecriture().ECR_CODE;
    od.reset();
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    {
        // The worker started and through its queue: it then waits for the next task.
        auto passe = std::make_shared<std::promise<void>>();
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        dm.TachesCopieWeb().Lancer(dm.MySQLDataBaseDB_D_COMPTA(), QStringLiteral("repère"),
                                   [passe](TZUBDataBase&) { passe->set_value(); });
        passe->get_future().wait();
    }

    auto changer = this->NouveauGenerateur();
    changer->ChargerEcriture(autre, false);
    ASSERT_EQ(changer->ModifierLigne(0, 10, QString(), QStringLiteral("Libellé changé"), Mt("100"), Currency(),
                                     QStringLiteral("606100"), QString(), Currency(), QString(), QString(), Currency(), QString()),
              eeOk);
    const int code = this->EcritureAReordonner();
    if (this->HasFatalFailure()) return;
    this->InsererEnTete(code);
    if (this->HasFatalFailure()) return;
    for (int i = 0; i < 20; ++i) {
        this->EcritureAReordonner();
        if (this->HasFatalFailure()) return;
    }
    ASSERT_EQ(changer->Valider(true), eeOk);
    changer.reset();
    EXPECT_EQ(DataModuleBDDCompta().TachesCopieWeb().AttendreTout(), QStringList());
    this->VerifierCopie(true);
}

// Validations in a row whose lines change order, one entry reordered twice: the replays run one
// after the other on one connection (the workers open a handful of connections, not one per
// validation), in the order of the validations, none fails, and the copy ends with the dossier's
// order.
TYPED_TEST(CopieWebEcritures, OrdresRejouesEnSerie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    // Counted by the copy's workers, not on the server, whose count other test programs share.
    const int avant = DataModuleBDDCompta().TachesCopieWeb().ConnexionsOuvertes();
    auto dernier = this->NouveauGenerateur();
    for (int i = 0; i < 200; ++i) {
        dernier = this->NouveauGenerateur();
        ASSERT_EQ(dernier->InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0),
                  eeOk);
        ASSERT_EQ(this->Ligne(*dernier, 20, "606100", "100", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*dernier, 5, "512000", "0", "100"), eeOk);
        ASSERT_EQ(dernier->Valider(true), eeOk);
    }
    ASSERT_EQ(this->Ligne(*dernier, 1, "606200", "10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*dernier, 1, "512000", "0", "10"), eeOk);
    ASSERT_EQ(dernier->Valider(true), eeOk);
    EXPECT_EQ(DataModuleBDDCompta().TachesCopieWeb().AttendreTout(), QStringList());
    EXPECT_LT(DataModuleBDDCompta().TachesCopieWeb().ConnexionsOuvertes() - avant, 20);
    auto trier = [](QStringList l) {
        l.sort();
        return l;
    };
    const QStringList copie = trier(this->LireCopie(QStringLiteral("SELECT CONCAT(LE_CODE_MDB, '|', LE_ORDRE) FROM LIGNE_ECRITURE")));
    EXPECT_EQ(copie.size(), 402);
    EXPECT_EQ(copie, trier(this->LireDossier(QStringLiteral("SELECT LE_CODE, LE_ORDRE FROM LIGNE_ECRITURE"))));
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
    g.AjouterEcheance(2, EncodeDate(2025, 1, 31), Mt("70"), 0, 0, 0, u'C', false);
    g.AjouterEcheance(2, EncodeDate(2025, 1, 31), Mt("50"), 0, 0, 0, u'C', false);
    ASSERT_EQ(g.Valider(true), eeOk);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(g, 20, "401000", "120", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 20, "512000", "0", "120"), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 2);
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

// A run at once in one transaction (the import's way: its rows take their keys as they are
// inserted, without the run's tag) copies its due dates too, under their own keys.
TYPED_TEST(CopieWebEcritures, EcheancesDUnRunEnUneTransaction)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetMethodeErreurEcriture([](TErreurEcriture& e) {
        if (e == eeSupN) e = eeOk;
    });
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    g.SetSynchroUneTransaction(true);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 12, "401000", "0", "100"), eeOk);
    g.AjouterEcheance(1, EncodeDate(2025, 1, 31), Mt("70"), 0, 0, 0, u'C', false);
    g.AjouterEcheance(1, EncodeDate(2025, 2, 28), Mt("30"), 0, 0, 0, u'C', false);
    ASSERT_EQ(g.Valider(true), eeOk);
    g.Synchroniser(false, 0);
    EXPECT_EQ(g.AttendreFinSynchro(0).Etat, ttesTermine);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 2);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(L.LE_CODE_MDB, '|', E.ECH_CODE_MDB, '|', DATE(E.ECH_DATE), '|', "
                                             "E.ECH_MONTANT) FROM ECHEANCE E INNER JOIN LIGNE_ECRITURE L ON E.LE_CODE = "
                                             "L.LE_CODE ORDER BY E.ECH_CODE_MDB")),
              this->LireDossier(QStringLiteral("SELECT LE_CODE, ECH_CODE, ECH_DATE, ECH_MONTANT FROM ECHEANCE ORDER BY ECH_CODE"),
                                {3}, {2}));
}

// The copy's balance moved by another connection while a run's copy step is under way (after the
// run has read its entries back): the run's movements add to that one, none is lost.
TYPED_TEST(CopieWebEcritures, BalanceDeLaCopieMouvementeePendantLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    this->EcritureODSynchronisee(g);
    if (this->HasFatalFailure()) return;
    const QString balance = QStringLiteral("SELECT CONCAT(BAL_DEB_N, '/', BAL_CRE_N) FROM BALANCE WHERE CPT_CODE = '606100'");
    ASSERT_EQ(this->LireCopie(balance), QStringList{QStringLiteral("100.0000/0.0000")});
    this->EcritureOD(g, u'E', "40");
    if (this->HasFatalFailure()) return;
    bool mouvement = false;   // once, at the lines (the due dates' step has the same caption)
    TSynchroniserEcritureLocale::SurEtape() = [this, &mouvement](const QString& Etape) {
        if (Etape == QStringLiteral("Génération des lignes d'écritures Vistane...") && !std::exchange(mouvement, true))
            this->SqlCopie(QStringLiteral("UPDATE BALANCE SET BAL_DEB_N = BAL_DEB_N + 5 WHERE CPT_CODE = '606100'"));
    };
    const QString message = Message([&g] { g.Synchroniser(false, 0); });
    TSynchroniserEcritureLocale::SurEtape() = nullptr;
    EXPECT_EQ(message, QStringLiteral("<rien>"));
    EXPECT_EQ(this->LireCopie(balance), QStringList{QStringLiteral("145.0000/0.0000")});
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

    // Published for the web accounting (PAR_NETVANE, read at the opening): the copy of the entry
    // brings its balances too.
    DataModuleBDDCompta().SetParNetvane(true);
    auto rattrapage = this->NouveauGenerateur();
    rattrapage->ChargerEcriture(this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsInteger(), false);
    rattrapage->CopierDansNetvane();
    this->VerifierCopie();
}

// The dossier fails while the copy's rows are written beside it: in its closing block, once the
// copy's lines are sent, or in its lines step, the copy's writer waiting for the lines' codes. The
// run reports the dossier's failure, the dossier keeps nothing of the run, and neither does the
// copy, whose transaction goes back with the dossier's; the waiting writer is released.
TYPED_TEST(CopieWebEcritures, DossierEnEchecPendantLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    // The dossier's step that fails, once the copy's writer has begun its lines (1) or its due
    // dates (2), which have the same caption.
    const std::pair<const char*, int> pannes[] = {{"Finalisation du traitement...", 2}, {"Génération des lignes d'écritures...", 1}};
    for (const auto& [etapeEnPanne, vuesAttendues] : pannes) {
        SCOPED_TRACE(etapeEnPanne);
        TGenererEcritureLocale g(tmgeMultiEcriture);
        g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
        this->EcritureOD(g);
        if (this->HasFatalFailure()) return;
        std::promise<void> copieEnCours;
        std::future<void> enCours = copieEnCours.get_future();
        int vues = 0;   // on the copy's writer only
        TSynchroniserEcritureLocale::SurEtape() = [&, etape = QString::fromUtf8(etapeEnPanne),
                                                   attendues = vuesAttendues](const QString& Etape) {
            if (Etape == QStringLiteral("Génération des lignes d'écritures Vistane...") && ++vues == attendues)
                copieEnCours.set_value();
            if (Etape != etape) return;
            if (enCours.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
                ADD_FAILURE() << "the copy's rows were not under way when the dossier failed";
            throw EGestion(QStringLiteral("panne du dossier"));
        };
        const QString message = Message([&g] { g.Synchroniser(false, 0); });
        TSynchroniserEcritureLocale::SurEtape() = nullptr;
        EXPECT_EQ(message, QStringLiteral("panne du dossier"));
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 0);
        this->VerifierCoherence();
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("0")});
        this->VerifierCopie();
    }
}

// A new line's row goes without the columns most lines leave at their default only where no row
// of its statement sets one and the copy's table gives them that very default: a line with its
// invoice number beside lines without, then lines without on a copy whose table gives one of
// those columns another default, a NULL default (the server names it 'NULL', not '') or none,
// all reach the copy as typed.
TYPED_TEST(CopieWebEcritures, ColonnesParDefautDeLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    struct TCas {
        const char* Table;   // the copy's table for the run, then as it was
        const char* Retour;
    };
    const TCas cas[] = {
        {"", ""},
        {"ALTER LE_FACTURE SET DEFAULT 'F?', ALTER LE_FOLIO SET DEFAULT 7", "ALTER LE_FACTURE SET DEFAULT '', ALTER LE_FOLIO SET DEFAULT 0"},
        {"MODIFY LE_GED VARCHAR(32) NULL DEFAULT NULL", "MODIFY LE_GED VARCHAR(32) NULL DEFAULT ''"},
        {"MODIFY LE_CPT_TRF VARCHAR(13) NOT NULL", "MODIFY LE_CPT_TRF VARCHAR(13) NULL DEFAULT ''"},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Table);
        const bool autresDefauts = *c.Table != 0;
        if (autresDefauts) this->SqlCopie(QStringLiteral("ALTER TABLE LIGNE_ECRITURE ") + QLatin1String(c.Table));
        TGenererEcritureLocale g(tmgeMultiEcriture);
        g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
        this->EcritureOD(g);
        if (this->HasFatalFailure()) return;
        if (!autresDefauts) {
            ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
            ASSERT_EQ(g.AjouterLigne(10, QStringLiteral("P2"), QStringLiteral("F-12"), QStringLiteral("Ligne"), Mt("50"), Currency(),
                                     QStringLiteral("606100"), QString(), 1.0, TDateTime(), u'R', Currency(), QString(), QString(),
                                     QString(), false, Currency(), QString(), QString()),
                      eeOk);
            ASSERT_EQ(this->Ligne(g, 10, "512000", "0", "50"), eeOk);
            ASSERT_EQ(g.Valider(true), eeOk);
        }
        EXPECT_EQ(Message([&g] { g.Synchroniser(false, 0); }), QStringLiteral("<rien>"));
        this->VerifierCopie();
        if (autresDefauts) this->SqlCopie(QStringLiteral("ALTER TABLE LIGNE_ECRITURE ") + QLatin1String(c.Retour));
    }
    QStringList attendues(10, QStringLiteral("|0||"));
    attendues[2] = QStringLiteral("F-12|0||");
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(LE_FACTURE, '|', LE_FOLIO, '|', IFNULL(LE_GED, 'NULL'), '|', "
                                             "LE_CPT_TRF) FROM LIGNE_ECRITURE ORDER BY LE_CODE")),
              attendues);
}

// The queued statements take the codes the run obtained: every entry placeholder the code of
// the first one; a statement whose entry the run did not write, or whose line it does not know, is
// not sent; a line statement whose entry the copy lacks is left out and reported (sent, its
// placeholder would stop the run); the run's placeholder is replaced in entry statements only,
// never inside a text value.
TYPED_TEST(CopieWebEcritures, MarquesDesRequetesEnFile)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    QTemporaryDir rapport;
    ZUBLog::Initialiser();
    ASSERT_TRUE(ZUBLog::CreerFichierLog(rapport.path(), QStringLiteral("erreurs_test.rpt"), true));
    GenerateurEnFile g;
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "512000", "0", "100"), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    TDonneesSynchro& f = g.EnAttente();
    const int ecriture = f.Ecritures.begin()->first;
    const QString e = PlaceEcriture(ecriture), l = PlaceLigne(f.Lignes.begin()->first), absente = PlaceEcriture(-999);
    f.EcrituresVistane.append({ecriture, QStringLiteral("UPDATE ECRITURE SET ECR_REF = CONCAT(") + e + QStringLiteral(", \"/\", ") +
                                             absente + QStringLiteral(", \"/\", ") + PlaceRun() +
                                             QStringLiteral(") WHERE (ECR_CODE_MDB = ") + e + u')'});
    f.EcrituresVistane.append({-999, QStringLiteral("UPDATE ECRITURE SET ECR_REF = \"absente\" WHERE ECR_CODE_MDB <> ") + absente});
    f.LignesVistane.append({ecriture, QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_PIECE = \"") + PlaceRun() +
                                          QStringLiteral("\" WHERE (LE_CODE_MDB = ") + l + u')'});
    f.LignesVistane.append({ecriture, QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = \"inconnue\" WHERE LE_CODE_MDB <> ") +
                                          PlaceLigne(-998)});
    f.LignesVistane.append({-999, QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = \"orpheline\" WHERE LE_CODE_MDB = ") + l +
                                      QStringLiteral(" AND ECR_CODE <> ") + absente});
    g.Synchroniser(false, 0);
    const QString code = this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsString();
    const QStringList references = this->LireCopie(QStringLiteral("SELECT ECR_REF FROM ECRITURE"));
    ASSERT_EQ(references.size(), 1);
    EXPECT_TRUE(QRegularExpression(u'^' + code + u'/' + code + QStringLiteral("/-?[1-9][0-9]*$")).match(references.front()).hasMatch())
        << references.front().toStdString();
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT LE_PIECE FROM LIGNE_ECRITURE ORDER BY LE_PIECE")),
              (QStringList{QStringLiteral(";§§;"), QStringLiteral("P1")}));
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LIB IN ('inconnue', 'orpheline')")),
              QStringList{QStringLiteral("0")});
    QFile fichier(ZUBLog::ObtenirNomFichierErreurEnCours());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fichier.readAll().contains("criture est absente de la copie"));
    fichier.close();
    ZUBLog::Initialiser();
}

// Labels and references that read like the run's placeholders, or hold backslashes and quotes,
// reach the copy as typed: none gives its line another line's code, drops it, or stops the run.
TYPED_TEST(CopieWebEcritures, LibellesQuiRessemblentAuxMarques)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    const QStringList libelles{PlaceLigne(-1),         PlaceLigne(-2) + PlaceLigne(-1), PlaceLigne(-999) + QStringLiteral(" fin"),
                               PlaceEcriture(-1),      QStringLiteral(";µ%;x;µ%;"),     QStringLiteral(";°£;y;°£;"),
                               PlaceRun(),             QStringLiteral("C:\\Factures\\"), QStringLiteral("\"q\" 'a' %1 \\")};
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, PlaceEcriture(-1) + QStringLiteral("\\"), QString(),
                             tesImport, 0, 0),
              eeOk);
    for (const QString& libelle : libelles) ASSERT_EQ(this->Ligne(g, 10, "606100", "10", "0", libelle), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "512000", "0", "90", PlaceRun() + PlaceLigne(-1)), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 10);
    this->VerifierCopie();
}

// A copy step interrupted at one of its parts (1 accounts, 2 entries, 3 lines, 4 due dates), by
// an error or by the server dropping the run's connection: the dossier keeps the run's entry, the
// run reports the copy's failure, the copy holds nothing of the entry (never its header alone),
// and the copy of the loaded entry, by either generator, then makes the copy equal to the
// dossier, its due date and analytic rows included, no line lost or doubled.
TYPED_TEST(CopieWebEcritures, CopieInterrompue)
{
    this->OuvrirAnalytiqueEtEcheances();
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    // The data module's own connection to the copy is spared: the catch-up goes through it.
    const QString epargnee = this->ConnexionDuModule();
    const auto couper = [this, &epargnee] { this->CouperCopieSauf(epargnee); };
    const std::pair<int, bool> pannes[] = {{3, false}, {4, false}, {1, true}, {2, true}, {3, true}, {4, true}};
    bool enMemoire = false;
    for (const auto& [partie, coupure] : pannes) {
        SCOPED_TRACE(QStringLiteral("partie %1, %2").arg(QString::number(partie), coupure ? "coupure" : "erreur").toStdString());
        TGenererEcritureLocale g(tmgeMultiEcriture);
        g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
        this->EcritureAchat(g);
        if (this->HasFatalFailure()) return;
        int vues = 0;
        TSynchroniserEcritureLocale::SurEtape() = [&vues, partie = partie, coupure = coupure, &couper](const QString& Etape) {
            if (!Etape.startsWith(QStringLiteral("Génération des")) || !Etape.endsWith(QStringLiteral("Vistane...")) ||
                ++vues != partie)
                return;
            if (!coupure) throw EGestion(QStringLiteral("coupure"));
            couper();
        };
        const QString message = Message([&g] { g.Synchroniser(false, 0); });
        TSynchroniserEcritureLocale::SurEtape() = nullptr;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Les écritures sont enregistrées mais la copie web n'a pu être mise à jour")))
            << message.toStdString();
        this->VerifierCoherence();
        const QString code = this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsString();
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(code)), 2);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(code)),
                  QStringList{QStringLiteral("0")});
        // Caught up by each generator in turn; the in-memory one sends it with its next run.
        enMemoire = !enMemoire;
        if (enMemoire) {
            TGenererEcritureLocale rattrapage(tmgeMultiEcriture);
            rattrapage.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
            rattrapage.ChargerEcriture(code.toInt(), false);
            EXPECT_EQ(Message([&rattrapage] { rattrapage.CopierDansNetvane(); }), QStringLiteral("<rien>"));
            rattrapage.Synchroniser(false, 0);
        } else {
            auto rattrapage = this->NouveauGenerateur();
            rattrapage->ChargerEcriture(code.toInt(), false);
            EXPECT_EQ(Message([&rattrapage] { rattrapage->CopierDansNetvane(); }), QStringLiteral("<rien>"));
        }
        this->VerifierCopie();
    }
}

// An entry the copy lacks, brought there by the in-memory generator, whose run's copy step then
// fails (an error at its lines, the server dropping the run's connection before the balances, the
// copy refusing to update its balance), or whose header's row does not reach the copy (its lines
// left out then): the copy's balance is left as it was, with the entry's rows; the entry's next
// copy and a run that succeeds make the copy equal to the dossier, each line counted once in its
// balance.
TYPED_TEST(CopieWebEcritures, RattrapageEnMemoireInterrompu)
{
    this->Ouvrir();
    if (this->HasFatalFailure()) return;
    auto absente = this->NouveauGenerateur();
    this->EcritureOD(*absente);
    if (this->HasFatalFailure()) return;
    const int code = absente->Ecriture().ECR_CODE;
    this->Publier();
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    // Another entry on the same accounts, in the copy with its balance.
    auto presente = this->NouveauGenerateur();
    this->EcritureOD(*presente, u'E', "40");
    if (this->HasFatalFailure()) return;
    const QString balances = QStringLiteral("SELECT CONCAT(CPT_CODE, ':', BAL_DEB_N, '/', BAL_CRE_N) FROM BALANCE ORDER BY CPT_CODE");
    const QStringList avant = this->LireCopie(balances);
    ASSERT_EQ(avant, (QStringList{QStringLiteral("512000:0.0000/40.0000"), QStringLiteral("606100:40.0000/0.0000")}));
    const QString epargnee = this->ConnexionDuModule();
    enum TPanne { tpErreurLignes, tpCoupureAvantBalances, tpBalanceRefusee, tpEnteteRetiree };
    for (const TPanne panne : {tpErreurLignes, tpCoupureAvantBalances, tpBalanceRefusee, tpEnteteRetiree}) {
        SCOPED_TRACE(int(panne));
        GenerateurEnFile g;
        g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
        g.ChargerEcriture(code, false);
        EXPECT_EQ(Message([&g] { g.CopierDansNetvane(); }), QStringLiteral("<rien>"));
        EXPECT_EQ(this->LireCopie(balances), avant);
        if (panne == tpEnteteRetiree) {
            EXPECT_EQ(g.EnAttente().EcrituresVistane.removeIf([](const TRequeteVistane& r) { return r.Fin == tfrEcriture; }), 1);
        }
        int vues = 0;
        TSynchroniserEcritureLocale::SurEtape() = [this, panne, &vues, &epargnee](const QString& Etape) {
            if (Etape != QStringLiteral("Génération des lignes d'écritures Vistane...")) return;
            ++vues;   // the lines, then the due dates, the last step before the balances
            if (panne == tpErreurLignes && vues == 1) throw EGestion(QStringLiteral("coupure"));
            if (panne == tpCoupureAvantBalances && vues == 2) this->CouperCopieSauf(epargnee);
        };
        if (panne == tpBalanceRefusee)
            this->SqlCopie(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON BALANCE FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                                          "MESSAGE_TEXT = 'refus de la copie'"));
        const QString message = Message([&g] { g.Synchroniser(false, 0); });
        TSynchroniserEcritureLocale::SurEtape() = nullptr;
        if (panne == tpBalanceRefusee) this->SqlCopie(QStringLiteral("DROP TRIGGER refus"));
        if (panne == tpEnteteRetiree)
            EXPECT_EQ(message, QStringLiteral("<rien>"));
        else
            EXPECT_TRUE(message.startsWith(QStringLiteral("Les écritures sont enregistrées mais la copie web n'a pu être mise à jour")))
                << message.toStdString();
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(code)),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(this->LireCopie(balances), avant);
    }
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    g.ChargerEcriture(code, false);
    EXPECT_EQ(Message([&g] { g.CopierDansNetvane(); }), QStringLiteral("<rien>"));
    g.Synchroniser(false, 0);
    this->VerifierCopie();
    EXPECT_EQ(this->LireCopie(balances), (QStringList{QStringLiteral("512000:0.0000/140.0000"), QStringLiteral("606100:140.0000/0.0000")}));
}

// The history generator queues the copy's link updates when asked: a path holding backslashes
// (one trailing), quotes and "%1" reaches the copy's history entry and line as typed.
TYPED_TEST(CopieWebEcritures, LiensDHistoriqueDansLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureHistoLocale h;
    h.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    IGenererEcritureHisto& i = h;
    ASSERT_EQ(i.InitEcriture(2024, 6, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(i, 2, "606100", "10", "0"), eeOk);
    const QString chemin = QStringLiteral("C:\\GED\\Pièce \"1\" '%1' ;µ%;1;µ%;\\"), ged = QStringLiteral("G\\d'1\\");
    i.AjouterUrlEcriture(chemin, i.LireEcritureHisto().ECR_CODE, true);
    i.AjouterGEDLigneEcriture(ged, i.LireDerHleCode(), true);
    // The copy holds the history rows under the codes the dossier gives them (its first ones).
    this->SqlCopie(QStringLiteral("INSERT INTO HISTO_ECRITURE (HE_CODE_MDB) VALUES (1)"));
    this->SqlCopie(QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE_MDB) VALUES (1)"));
    h.Synchroniser(false, 0);
    ASSERT_EQ(this->Valeur(QStringLiteral("SELECT HE_CODE FROM HISTO_ECRITURE")).AsInteger(), 1);
    ASSERT_EQ(this->Valeur(QStringLiteral("SELECT HLE_CODE FROM HISTO_LIGNE_ECRITURE")).AsInteger(), 1);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT HE_URL FROM HISTO_ECRITURE")), QStringList{chemin});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT HLE_GED FROM HISTO_LIGNE_ECRITURE")), QStringList{ged});
}

// A unit's transfer moves the copy's lines too, whatever its codes hold.
TYPED_TEST(CopieWebEcritures, TransfertDUniteDansLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    const std::pair<const char*, const char*> cas[] = {{"A\\", "B\\"}, {"a\\\"b", "%1'"}, {";µ%;", "C\\D"}};
    int code = 0;
    for (const auto& [source, destination] : cas) {
        SCOPED_TRACE(source);
        const QString de = QString::fromUtf8(source), vers = QString::fromUtf8(destination);
        this->SqlCopie(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE_MDB, UN_CODE) VALUES (%1, %2)")
                           .arg(QString::number(++code), TexteCopieWeb(de)));
        TransfererUnite(de, vers, false);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT UN_CODE FROM LIGNE_ECRITURE WHERE LE_CODE_MDB = %1").arg(code)),
                  QStringList{vers});
    }
}

// A due date whose line the copy does not receive is left out and reported, never written with an
// undefined line code; the other line and the entry reach the copy.
TYPED_TEST(CopieWebEcritures, EcheanceSansLigneDansLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    QTemporaryDir rapport;
    ZUBLog::Initialiser();
    ASSERT_TRUE(ZUBLog::CreerFichierLog(rapport.path(), QStringLiteral("erreurs_test.rpt"), true));
    GenerateurEnFile g;
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "401000", "0", "100"), eeOk);
    g.AjouterEcheance(1, EncodeDate(2025, 1, 31), Mt("100"), 0, 0, 0, u'C', false);
    ASSERT_EQ(g.Valider(true), eeOk);
    TDonneesSynchro& f = g.EnAttente();
    ASSERT_EQ(f.Echeances.size(), 1);
    const int sansCopie = f.Echeances.front().LE_CODE;
    const QString ligne = PlaceLigne(sansCopie);
    f.LignesVistane.removeIf(
        [&ligne, sansCopie](const TRequeteVistane& r) { return r.LE_CODE == sansCopie || r.Requete.contains(ligne); });
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CPT_CODE FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("606100")});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECHEANCE")), QStringList{QStringLiteral("0")});
    QFile fichier(ZUBLog::ObtenirNomFichierErreurEnCours());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fichier.readAll().contains("sa ligne"));
    fichier.close();
    ZUBLog::Initialiser();
}

// Lines the in-memory generator adds to an entry the copy holds reach the copy under the copy's
// entry; lines whose entry's header does not reach the copy are left out and reported.
TYPED_TEST(CopieWebEcritures, LignesNouvellesEtLeurEcritureDansLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    QTemporaryDir rapport;
    ZUBLog::Initialiser();
    ASSERT_TRUE(ZUBLog::CreerFichierLog(rapport.path(), QStringLiteral("erreurs_test.rpt"), true));
    GenerateurEnFile g;
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    this->EcritureOD(g);
    if (this->HasFatalFailure()) return;
    g.Synchroniser(false, 0);
    const int code = this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsInteger();
    g.ChargerEcriture(code, false);
    ASSERT_EQ(this->Ligne(g, 11, "606200", "25", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 11, "512000", "0", "25"), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(code)), 4);
    this->VerifierCopie();

    this->EcritureOD(g, u'E', "7");
    if (this->HasFatalFailure()) return;
    g.EnAttente().EcrituresVistane.clear();
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("4")});
    QFile fichier(ZUBLog::ObtenirNomFichierErreurEnCours());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll().count("criture est absente de la copie"), 2);
    fichier.close();
    ZUBLog::Initialiser();
}

// The in-memory generator's analytic rows and due dates in the copy: those of new lines (more
// lines than the copy's codes are read at a time), then those of a loaded line given a new row,
// which replace the line's rows in the copy as in the dossier.
TYPED_TEST(CopieWebEcritures, AnalytiqueEnMemoireDansLaCopie)
{
    this->OuvrirAnalytiqueEtEcheances();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    constexpr int Achats = 1001;
    for (int i = 0; i < Achats; ++i) {
        this->EcritureAchat(g);
        if (this->HasFatalFailure()) return;
    }
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 2 * Achats);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), Achats);
    this->VerifierCopie();
    const int code = this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsInteger();
    g.ChargerEcriture(code, false);
    g.AjouterAnalytique(0, QStringLiteral("S3"), QString(), QString(), QString(), Mt("10"), Currency(), false, Currency(), Currency());
    ASSERT_EQ(g.Valider(true), eeOk);
    g.Synchroniser(false, 0);
    this->VerifierCopie();
}

// A run reads back only the entries it marked: another run's marks in the copy, on an entry of
// the same temporary code, neither lend its lines an entry nor are reset by it.
TYPED_TEST(CopieWebEcritures, DeuxRunsSurUneCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    ASSERT_EQ(g.InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 10, "512000", "0", "100"), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    const int temporaire = g.DonneesEnAttente().Ecritures.begin()->first;
    this->SqlCopie(QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, JNL_CODE, ECR_REF, ECR_CODE_MDB, ECR_CODE_TEMP, "
                                  "ECR_THREADID) VALUES (2024, 12, 'VE', 'autre run', 0, %1, 12345)")
                       .arg(temporaire));
    g.Synchroniser(false, 0);
    const QString code = this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsString();
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT DISTINCT E.ECR_CODE_MDB FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON "
                                             "L.ECR_CODE = E.ECR_CODE")),
              QStringList{code});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(ECR_CODE_MDB, '|', ECR_CODE_TEMP, '|', ECR_THREADID) FROM ECRITURE "
                                             "ORDER BY ECR_CODE_MDB")),
              (QStringList{QStringLiteral("0|%1|12345").arg(temporaire), code + QStringLiteral("|0|0")}));
}

// A loaded entry the copy lacks is queued for it by the in-memory generator: the next
// synchronisation brings its header and lines (its lettering left out), and the task of the
// refused deletion is in the dossier and the copy under one key. An entry not loaded, or already
// in the copy, is refused.
TYPED_TEST(CopieWebEcritures, CopieDUneEcritureChargeeEnMemoire)
{
    this->Ouvrir();
    if (this->HasFatalFailure()) return;
    auto achat = this->NouveauGenerateur();
    auto reglement = this->NouveauGenerateur();
    this->AchatEtReglement(*achat, *reglement, QStringLiteral("R\"1\\"), LibelleDifficile);
    if (this->HasFatalFailure()) return;
    ASSERT_FALSE(achat->AjouterLettrage(QStringLiteral("401000"),
                                        {{achat->LLignes(1).LE_CODE, TDateTime()}, {reglement->LLignes(0).LE_CODE, TDateTime()}},
                                        QString(), false)
                     .isEmpty());
    const int ecriture = achat->Ecriture().ECR_CODE;
    this->Publier();
    if (this->HasFatalFailure()) return;

    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    EXPECT_EQ(Message([&g] { g.CopierDansNetvane(); }), QStringLiteral("Copie d'écriture impossible. Ecriture non chargée !"));
    g.ChargerEcriture(ecriture, false);
    g.CopierDansNetvane();
    EXPECT_EQ(Message([&g] { g.CopierDansNetvane(); }),
              QStringLiteral("Copie d'écriture impossible. Ecriture déjà présente dans Netvane !"));
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(L.LE_CODE_MDB, '|', E.ECR_CODE_MDB, '|', E.ECR_REF, '|', L.CPT_CODE, "
                                             "'|', L.LE_LIB, '|', L.LE_DEB_PIV, '|', L.LE_CRE_PIV, '|', L.LE_LET) FROM "
                                             "LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = E.ECR_CODE ORDER BY "
                                             "L.LE_CODE_MDB")),
              this->LireDossier(QStringLiteral("SELECT L.LE_CODE, E.ECR_CODE, E.ECR_REF, L.CPT_CODE, L.LE_LIB, L.LE_DEB_PIV, "
                                               "L.LE_CRE_PIV, '' AS LE_LET FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = "
                                               "E.ECR_CODE WHERE E.ECR_CODE = %1 ORDER BY L.LE_CODE")
                                    .arg(ecriture),
                                {5, 6}));
    const QStringList taches = this->LireDossier(QStringLiteral("SELECT TA_CODE, TA_SUJET, TA_NOTE, ECR_CODE FROM TACHE"));
    EXPECT_EQ(taches, (QStringList{QStringLiteral("%1|Annulation de suppression.|La suppression de cette écriture Netvane a été "
                                                  "refusée par le cabinet. Veuillez vérifier le lettrage.|%2")
                                       .arg(taches.value(0).section(u'|', 0, 0), QString::number(ecriture))}));
    // The copy's task names the copy's entry, under which the portal looks for it.
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(T.TA_CODE, '|', T.TA_SUJET, '|', T.TA_NOTE, '|', E.ECR_CODE_MDB) FROM "
                                             "TACHE T INNER JOIN ECRITURE E ON T.ECR_CODE = E.ECR_CODE")),
              taches);
}

// An entry in another currency than the exercise's, copied by each generator: the copy's lines
// and balance carry the dossier's pivot amounts, not the original ones.
TYPED_TEST(CopieWebEcritures, CopieDUneEcritureEnDevise)
{
    this->Ouvrir();
    if (this->HasFatalFailure()) return;
    auto francs = this->NouveauGenerateur();
    this->EcritureOD(*francs, u'F', "655.957");
    if (this->HasFatalFailure()) return;
    const int ecriture = francs->Ecriture().ECR_CODE;
    ASSERT_EQ(this->LireDossier(QStringLiteral("SELECT LE_DEB_PIV FROM LIGNE_ECRITURE WHERE CPT_CODE = '606100'"), {0}),
              QStringList{QStringLiteral("100.0000")});
    this->Publier();
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    for (const bool enMemoire : {false, true}) {
        SCOPED_TRACE(enMemoire);
        if (enMemoire) {
            TGenererEcritureLocale g(tmgeMultiEcriture);
            g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
            g.ChargerEcriture(ecriture, false);
            g.CopierDansNetvane();
            g.Synchroniser(false, 0);
        } else {
            auto g = this->NouveauGenerateur();
            g->ChargerEcriture(ecriture, false);
            g->CopierDansNetvane();
        }
        this->VerifierCopie();
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(CPT_CODE, '|', BAL_DEB_N, '|', BAL_CRE_N) FROM BALANCE ORDER BY "
                                                 "CPT_CODE")),
                  (QStringList{QStringLiteral("512000|0.0000|100.0000"), QStringLiteral("606100|100.0000|0.0000")}));
        this->SqlCopie(QStringLiteral("DELETE FROM ECRITURE"));
        this->SqlCopie(QStringLiteral("DELETE FROM LIGNE_ECRITURE"));
        this->SqlCopie(QStringLiteral("DELETE FROM BALANCE"));
    }
}

// A loaded entry given a new pair of lines in memory, then copied before the run writes them: the
// copy receives every line with the amounts the run writes, the new ones included.
TYPED_TEST(CopieWebEcritures, CopieDUneEcritureCompleteeEnMemoire)
{
    this->Ouvrir();
    if (this->HasFatalFailure()) return;
    auto base = this->NouveauGenerateur();
    this->EcritureOD(*base);
    if (this->HasFatalFailure()) return;
    const int ecriture = base->Ecriture().ECR_CODE;
    this->Publier();
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    g.ChargerEcriture(ecriture, false);
    ASSERT_EQ(this->Ligne(g, 11, "606200", "25", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 11, "512000", "0", "25"), eeOk);
    ASSERT_EQ(g.Valider(true), eeOk);
    EXPECT_EQ(Message([&g] { g.CopierDansNetvane(); }), QStringLiteral("<rien>"));
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 4);
    this->VerifierCopie();
}

// The in-memory generator: an account's note reaches the copy with the account, and the
// cancelled entry leaves the copy with the dossier.
TYPED_TEST(CopieWebEcritures, NoteDuCompteEtAnnulationEnMemoire)
{
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_POSTE_LIB = 'Poste', CPT_POSTE_NOTE = 'Note \\ \"1\"' WHERE CPT_CODE = '606100'"));
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    this->EcritureODSynchronisee(g);
    if (this->HasFatalFailure()) return;
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT CONCAT(CPT_POSTE_LIB, '|', CPT_POSTE_NOTE) FROM COMPTE WHERE CPT_CODE = '606100'")),
              QStringList{QStringLiteral("Poste|Note \\ \"1\"")});
    const int ecriture = this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsInteger();
    ASSERT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(ecriture)),
              QStringList{QStringLiteral("1")});
    const int lignes = this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture));
    ASSERT_GT(lignes, 0);
    const QString lignesCopie = QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = "
                                               "E.ECR_CODE WHERE E.ECR_CODE_MDB = %1")
                                    .arg(ecriture);
    ASSERT_EQ(this->LireCopie(lignesCopie), QStringList{QString::number(lignes)});
    // The dossier's relation trees, as its opening builds them: the cancel deletes in cascade.
    CreerIntegrites<TIntegritesD_COMPTA>(this->Base());
    g.ChargerEcriture(ecriture, false);
    g.Annuler();
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 0);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(ecriture)),
              QStringList{QStringLiteral("0")});
    // The entry's lines leave the copy with it: none is left without its header.
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE L LEFT JOIN ECRITURE E ON L.ECR_CODE = "
                                             "E.ECR_CODE WHERE E.ECR_CODE IS NULL")),
              QStringList{QStringLiteral("0")});
    this->VerifierCopie();
}

// The in-memory generator's cancel of a stored entry, a commit at a time: the dossier refusing
// the header's deletion keeps the entry whole on both sides (the copy's lines never go first);
// the copy refusing it after the dossier's commit is reported, the cancel answers, and the copy
// keeps the entry whole, never a header without its lines.
TYPED_TEST(CopieWebEcritures, AnnulationEnMemoireCoupee)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    TGenererEcritureLocale g(tmgeMultiEcriture);
    this->EcritureODSynchronisee(g);
    if (this->HasFatalFailure()) return;
    const int ecriture = this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsInteger();
    CreerIntegrites<TIntegritesD_COMPTA>(this->Base());
    const QString lignesCopie = QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = "
                                               "E.ECR_CODE WHERE E.ECR_CODE_MDB = %1")
                                    .arg(ecriture);

    Refuser(this->FContexteSuite, QStringLiteral("refus_entete"), QStringLiteral("BEFORE DELETE ON ECRITURE"),
            QStringLiteral("en-tête refusé"));
    {
        TGenererEcritureLocale annulation(tmgeMultiEcriture);
        annulation.ChargerEcriture(ecriture, false);
        EXPECT_THROW(annulation.Annuler(), std::exception);
    }
    RetirerRefus(this->FContexteSuite, QStringLiteral("refus_entete"));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 2);
    EXPECT_EQ(this->LireCopie(lignesCopie), QStringList{"2"});
    this->VerifierCopie();

    this->SqlCopie(QStringLiteral("CREATE TRIGGER refus BEFORE DELETE ON ECRITURE FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                                  "MESSAGE_TEXT = 'refus de la copie'"));
    const qsizetype vus = this->Dialogues->Dialogues().size();
    this->Dialogues->Repondre(mrOk);
    TGenererEcritureLocale annulation(tmgeMultiEcriture);
    annulation.ChargerEcriture(ecriture, false);
    EXPECT_NO_THROW(annulation.Annuler());
    this->SqlCopie(QStringLiteral("DROP TRIGGER refus"));
    this->VerifierAvertissement(vus, QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : ")
                                         .arg(ecriture));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 0);
    EXPECT_EQ(this->LireCopie(lignesCopie), QStringList{"2"});
}

// A validation of the database generator whose copy is cut at one of its steps (the server
// dropping the data module's connection to the copy: before the header, after it, after each
// line, after the analytic rows, after the due date, before the validation) or refused by the
// copy (its lines, analytic rows or due dates): the dossier holds the whole entry, the error report
// names the copy's failure, the copy holds nothing of the entry (never its header or a line alone),
// and the copy of the loaded entry then makes the copy equal to the dossier, its due date and
// analytic rows included, no line lost or doubled.
TYPED_TEST(CopieWebEcritures, ValidationInterrompue)
{
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE = '606100'"));
    this->OuvrirPublie(QStringLiteral("PAR_NIV_ANA, PAR_ECH"), QStringLiteral("1, 'O'"));
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    QTemporaryDir rapport;
    ZUBLog::Initialiser();
    ASSERT_TRUE(ZUBLog::CreerFichierLog(rapport.path(), QStringLiteral("erreurs_test.rpt"), true));
    const auto couper = [this] { this->CouperCopie(); };
    // Refused by the copy: its insert into the table fails, the session stays.
    const auto refuser = [this](const char* Table) {
        this->SqlCopie(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON %1 FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                                      "MESSAGE_TEXT = 'refus de la copie'")
                           .arg(QLatin1String(Table)));
    };
    // Where the copy fails, and the warnings shown: the line's when a line fails, then the entry's.
    struct TPanne {
        int Etape;
        const char* Table;
        int Avertissements;
    };
    const TPanne pannes[] = {{0, nullptr, 1},          {1, nullptr, 2},      {2, nullptr, 1},
                             {3, nullptr, 2},          {4, nullptr, 1},      {5, nullptr, 1},
                             {-1, "LIGNE_ECRITURE", 2}, {-1, "ANALYTIQUE", 1}, {-1, "ECHEANCE", 1}};
    for (const auto& [etape, table, avertissements] : pannes) {
        SCOPED_TRACE(table ? std::string(table) : "coupure " + std::to_string(etape));
        if (table) refuser(table);
        const qsizetype vus = this->Dialogues->Dialogues().size();
        for (int i = 0; i < avertissements; ++i) this->Dialogues->Repondre(mrOk);
        const auto point = [&couper, etape = etape](int Ici) {
            if (Ici == etape) couper();
        };
        auto g = this->NouveauGenerateur();
        point(0);
        ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QStringLiteral("R\\"), QString(), tesImport, 0, 0),
                  eeOk);
        point(1);
        ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0", LibelleDifficile), eeOk);
        point(2);
        g->_AjouterAnalytique(0, QStringLiteral("S'1"), QString(), QString(), Mt("60"), Currency(), Currency());
        g->_AjouterAnalytique(0, QStringLiteral("S\\2"), QString(), QString(), Mt("40"), Currency(), Currency());
        point(3);
        ASSERT_EQ(this->Ligne(*g, 12, "401000", "0", "100", QStringLiteral("Fin\\")), eeOk);
        point(4);
        g->AjouterEcheance(1, EncodeDate(2025, 1, 31), Mt("100"), 0, 0, 0, u'C', false);
        point(5);
        ASSERT_EQ(g->Valider(true), eeOk);
        const int code = g->Ecriture().ECR_CODE;
        g.reset();
        if (table) this->SqlCopie(QStringLiteral("DROP TRIGGER refus"));

        ASSERT_EQ(this->Dialogues->Dialogues().size(), vus + avertissements);
        EXPECT_TRUE(this->Dialogues->Dialogues().back().Message.startsWith(
            QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : ").arg(code)))
            << this->Dialogues->Dialogues().back().Message.toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(code)), 2);
        EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE E INNER JOIN LIGNE_ECRITURE L ON E.LE_CODE = L.LE_CODE"),
                                QStringLiteral("L.ECR_CODE = %1").arg(code)),
                  1);
        EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE A INNER JOIN LIGNE_ECRITURE L ON A.LE_CODE = L.LE_CODE"),
                                QStringLiteral("L.ECR_CODE = %1").arg(code)),
                  2);
        this->VerifierCoherence();
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(code)),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE L LEFT JOIN ECRITURE E ON L.ECR_CODE = "
                                                 "E.ECR_CODE WHERE E.ECR_CODE IS NULL")),
                  QStringList{QStringLiteral("0")});
        QFile fichier(ZUBLog::ObtenirNomFichierErreurEnCours());
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        // The report is written in the Windows code page: its accents are read apart.
        const QByteArray lu = fichier.readAll();
        EXPECT_TRUE(lu.contains("Copie web de l") && lu.contains(QStringLiteral("criture %1 : ").arg(code).toLatin1()));
        fichier.close();

        auto rattrapage = this->NouveauGenerateur();
        rattrapage->ChargerEcriture(code, false);
        EXPECT_EQ(Message([&rattrapage] { rattrapage->CopierDansNetvane(); }), QStringLiteral("<rien>"));
        this->VerifierCopie();
    }
    ZUBLog::Initialiser();
}

// A loaded entry moved into the next exercise while the copy refuses its balances: the dossier's
// balances move whole, the change goes on and its end reports the copy's failure; the copy keeps
// the entry and its balances as they were.
TYPED_TEST(CopieWebEcritures, DeplacementRefuseParLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    auto g = this->NouveauGenerateur();
    this->EcritureOD(*g);
    if (this->HasFatalFailure()) return;
    const int code = g->Ecriture().ECR_CODE;
    const QString balances = QStringLiteral("SELECT CONCAT(CPT_CODE, ':', BAL_DEB_N, '/', BAL_CRE_N, '/', BAL_DEB_NP1, '/', "
                                            "BAL_CRE_NP1) FROM BALANCE ORDER BY CPT_CODE");
    const QStringList avant = this->LireCopie(balances);
    this->SqlCopie(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON BALANCE FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                                  "MESSAGE_TEXT = 'refus de la copie'"));
    const qsizetype vus = this->Dialogues->Dialogues().size();
    this->Dialogues->Repondre(mrOk);
    g->ChargerEcriture(code, false);
    ASSERT_EQ(g->ModifierEcriture(2025, 1, QStringLiteral("OD"), false, QString(), 0), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    this->SqlCopie(QStringLiteral("DROP TRIGGER refus"));

    EXPECT_EQ(this->Solde(QStringLiteral("606100"), QStringLiteral("BAL_DEB_N")), Currency());
    EXPECT_EQ(this->Solde(QStringLiteral("606100"), QStringLiteral("BAL_DEB_NP1")), Mt("100"));
    EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_CRE_NP1")), Mt("100"));
    this->VerifierCoherence();
    ASSERT_EQ(this->Dialogues->Dialogues().size(), vus + 1);
    EXPECT_TRUE(this->Dialogues->Dialogues().back().Message.startsWith(
        QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : ").arg(code)))
        << this->Dialogues->Dialogues().back().Message.toStdString();
    EXPECT_EQ(this->LireCopie(balances), avant);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT ECR_MOIS FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(code)),
              QStringList{QStringLiteral("12")});
}

// Texts ending with blanks, written by each generator: the copy holds them as the dossier does
// (trailing blanks dropped, a single blank kept).
TYPED_TEST(CopieWebEcritures, BlancsFinauxCommeLeDossier)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    for (const bool enMemoire : {false, true}) {
        SCOPED_TRACE(enMemoire);
        std::unique_ptr<IGenererEcriture> g;
        TGenererEcritureLocale* local = nullptr;
        if (enMemoire) {
            auto memoire = std::make_unique<TGenererEcritureLocale>(tmgeMultiEcriture);
            memoire->SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
            local = memoire.get();
            g = std::move(memoire);
        } else {
            g = this->NouveauGenerateur();
        }
        ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QStringLiteral("Ref  "), QString(), tesImport, 0, 0),
                  eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "606100", "10", "0", QStringLiteral("Fin ")), eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "606100", "10", "0", QStringLiteral(" ")), eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "512000", "0", "20", QStringLiteral("A \\  ")), eeOk);
        ASSERT_EQ(g->Valider(true), eeOk);
        if (local) local->Synchroniser(false, 0);
    }
    this->VerifierCopie();
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT DISTINCT CONCAT('[', LE_LIB, ']') FROM LIGNE_ECRITURE ORDER BY 1")),
              (QStringList{QStringLiteral("[ ]"), QStringLiteral("[A \\]"), QStringLiteral("[Fin]")}));
}

// The deletion of an entry, by the deletion routine or by the generator giving the entry up, while
// the copy fails (the connection dropped, or the copy refusing its header's deletion, a balance
// or a due date's deletion): the dossier loses the entry whole, the failure is shown and written
// to the error report under the entry, and the copy keeps the entry whole, as before.
TYPED_TEST(CopieWebEcritures, SuppressionRefuseeParLaCopie)
{
    this->OuvrirAnalytiqueEtEcheances();
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    RapportDErreurs rapport;
    const std::pair<bool, const char*> cas[] = {{false, "coupure"},
                                                {false, "BEFORE DELETE ON ECRITURE"},
                                                {false, "BEFORE UPDATE ON BALANCE"},
                                                {true, "coupure"},
                                                {true, "BEFORE DELETE ON ECRITURE"},
                                                {true, "BEFORE DELETE ON ECHEANCE"}};
    for (const auto& [parLeGenerateur, nom] : cas) {
        const QString panne = QString::fromLatin1(nom);
        SCOPED_TRACE((parLeGenerateur ? "Annuler, " : "SupprimerOuExtournerEcriture, ") + panne.toStdString());
        auto g = this->NouveauGenerateur();
        this->EcritureAchat(*g);
        if (this->HasFatalFailure()) return;
        const int code = g->Ecriture().ECR_CODE;
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        const QStringList avant = this->EtatCopie();
        const qsizetype vus = this->Dialogues->Dialogues().size();
        this->Dialogues->Repondre(mrOk);
        this->Casser(panne);
        if (parLeGenerateur)
            g->Annuler();
        else
            EXPECT_EQ(SupprimerOuExtournerEcriture(code, false, true, {}, true, false, true, false), eeOk);
        g.reset();
        this->Reparer(panne);

        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(code)), 0);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(code)), 0);
        this->VerifierCoherence();
        const QString attendu = parLeGenerateur
                                    ? QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : ")
                                    : QStringLiteral("La suppression de l'écriture %1 n'a pas pu être reportée dans la "
                                                     "comptabilité en ligne : ");
        this->VerifierAvertissement(vus, attendu.arg(code));
        EXPECT_TRUE(rapport.Lire().contains(QStringLiteral("criture %1 : ").arg(code).toLatin1()));
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        EXPECT_EQ(this->EtatCopie(), avant);
    }
}

// A lettering whose copy fails (the connection dropped, or the copy refusing the account's last
// code, written after the lines): the dossier's lines are lettered, the failure is shown and
// written to the error report, and the copy holds none of the lettering.
TYPED_TEST(CopieWebEcritures, LettrageRefuseParLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    RapportDErreurs rapport;
    for (const char* nom : {"coupure", "BEFORE UPDATE ON COMPTE", "BEFORE UPDATE ON LIGNE_ECRITURE"}) {
        const QString panne = QString::fromLatin1(nom);
        SCOPED_TRACE(panne.toStdString());
        auto achat = this->NouveauGenerateur();
        auto reglement = this->NouveauGenerateur();
        this->AchatEtReglement(*achat, *reglement);
        if (this->HasFatalFailure()) return;
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        const QStringList avant = this->EtatCopie();
        const qsizetype vus = this->Dialogues->Dialogues().size();
        this->Dialogues->Repondre(mrOk);
        this->Casser(panne);
        const QString lettre = achat->AjouterLettrage(
            QStringLiteral("401000"), {{achat->LLignes(1).LE_CODE, TDateTime()}, {reglement->LLignes(0).LE_CODE, TDateTime()}},
            QString(), false);
        this->Reparer(panne);

        ASSERT_FALSE(lettre.isEmpty());
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET = '%1'").arg(lettre)), 2);
        this->VerifierAvertissement(vus, QStringLiteral("Le lettrage n'a pas pu être copié dans la comptabilité en ligne : "));
        EXPECT_TRUE(rapport.Lire().contains("du lettrage du compte 401000 : "));
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        EXPECT_EQ(this->EtatCopie(), avant);
    }
}

// A loaded entry of the copy changed while the copy fails (a line deleted, a due date changed or
// deleted; the connection dropped, or the copy refusing): the dossier takes the change, its end
// reports the copy's failure, and the copy keeps the entry's older version whole. The copy of the
// loaded entry then replaces that version by the dossier's, the lines it keeps under their copy
// keys; once equal, it is refused as present.
TYPED_TEST(CopieWebEcritures, ChangementRefuseParLaCopiePuisRattrape)
{
    // A supplier's account: its lines keep their due dates in a list once loaded.
    this->Compte(QStringLiteral("FDUPONT"), QStringLiteral("401000"));
    this->OuvrirAnalytiqueEtEcheances();
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    RapportDErreurs rapport;
    enum TChangement { LigneSupprimee, EcheanceModifiee, EcheanceSupprimee };
    const std::pair<TChangement, const char*> cas[] = {{LigneSupprimee, "coupure"},
                                                       {LigneSupprimee, "BEFORE DELETE ON LIGNE_ECRITURE"},
                                                       {LigneSupprimee, "BEFORE DELETE ON ANALYTIQUE"},
                                                       {EcheanceModifiee, "coupure"},
                                                       {EcheanceModifiee, "BEFORE UPDATE ON ECHEANCE"},
                                                       {EcheanceSupprimee, "BEFORE DELETE ON ECHEANCE"}};
    for (const auto& [changement, nom] : cas) {
        const QString panne = QString::fromLatin1(nom);
        SCOPED_TRACE(std::to_string(changement) + ", " + panne.toStdString());
        auto g = this->NouveauGenerateur();
        ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QStringLiteral("R\\"), QString(), tesImport, 0, 0),
                  eeOk);
        ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0", LibelleDifficile), eeOk);
        g->_AjouterAnalytique(0, QStringLiteral("S'1"), QString(), QString(), Mt("100"), Currency(), Currency());
        ASSERT_EQ(this->Ligne(*g, 10, "606200", "20", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*g, 12, "FDUPONT", "0", "120", QStringLiteral("Fin\\")), eeOk);
        g->AjouterEcheance(2, EncodeDate(2025, 1, 31), Mt("120"), 0, 0, 0, u'C', false);
        ASSERT_EQ(g->Valider(true), eeOk);
        const int code = g->Ecriture().ECR_CODE;
        g.reset();
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        const QStringList avant = this->EtatCopie();
        const QString cles = QStringLiteral("SELECT CONCAT(LE_CODE_MDB, '|', LE_CODE) FROM LIGNE_ECRITURE");
        const QStringList clesAvant = this->LireCopie(cles);

        auto changer = this->NouveauGenerateur();
        changer->ChargerEcriture(code, false);
        const qsizetype vus = this->Dialogues->Dialogues().size();
        this->Dialogues->Repondre(mrOk);
        this->Casser(panne);
        const auto echeances = changer->LLignes(2).ListeEcheances;
        ASSERT_TRUE(echeances && echeances->Count() == 1);
        if (changement == LigneSupprimee) {
            changer->SupprimerEnregLigne(0);
            ASSERT_EQ(changer->ModifierLigne(0, 10, QString(), QStringLiteral("TVA"), Mt("120"), Currency(),
                                             QStringLiteral("606200"), QString(), Currency(), QString(), QString(), Currency(),
                                             QString()),
                      eeOk);
        } else if (changement == EcheanceModifiee) {
            TEcheance echeance = echeances->LEcheances(0);
            echeance.ECH_DATE = EncodeDate(2025, 2, 28);
            echeances->Modifier(0, echeance);
        } else {
            const auto liste = std::dynamic_pointer_cast<TListeEcheances>(echeances);
            ASSERT_TRUE(liste);
            liste->Supprimer(0);
        }
        ASSERT_EQ(changer->Valider(true), eeOk);
        changer.reset();
        this->Reparer(panne);

        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(code)),
                  changement == LigneSupprimee ? 2 : 3);
        EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE E INNER JOIN LIGNE_ECRITURE L ON E.LE_CODE = L.LE_CODE"),
                                QStringLiteral("L.ECR_CODE = %1").arg(code)),
                  changement == EcheanceSupprimee ? 0 : 1);
        if (changement == EcheanceModifiee) {
            EXPECT_EQ(this->LireDossier(QStringLiteral("SELECT E.ECH_DATE FROM ECHEANCE E INNER JOIN LIGNE_ECRITURE L ON "
                                                       "E.LE_CODE = L.LE_CODE WHERE L.ECR_CODE = %1")
                                            .arg(code),
                                        {}, {0}),
                      QStringList{QStringLiteral("2025-02-28")});
        }
        this->VerifierCoherence();
        this->VerifierAvertissement(vus,
                                    QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : ").arg(code));
        EXPECT_TRUE(rapport.Lire().contains(QStringLiteral("criture %1 : ").arg(code).toLatin1()));
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        EXPECT_EQ(this->EtatCopie(), avant);

        auto rattrapage = this->NouveauGenerateur();
        rattrapage->ChargerEcriture(code, false);
        EXPECT_EQ(Message([&rattrapage] { rattrapage->CopierDansNetvane(); }), QStringLiteral("<rien>"));
        this->VerifierCopie();
        // The lines the copy kept keep their copy keys, and what the copy hangs on them.
        for (const QString& cle : this->LireCopie(cles))
            EXPECT_TRUE(clesAvant.contains(cle)) << cle.toStdString();
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_CODE_MDB = %1").arg(code)),
                  QStringList{QStringLiteral("1")});
        EXPECT_EQ(Message([&rattrapage] { rattrapage->CopierDansNetvane(); }),
                  QStringLiteral("Copie d'écriture impossible. Ecriture déjà présente dans Netvane !"));
    }
}

// The copy's older version of an entry, left by a failed run, that differs from the dossier only
// by trailing blanks (an older writer kept them where the dossier drops them), or by those and
// its missing due date and analytic rows: the catch-up compares texts as the dossier stores them,
// blanks included, replaces the version, and once equal refuses the entry as present.
TYPED_TEST(CopieWebEcritures, RattrapageDUneVersionAuxBlancsFinaux)
{
    this->OuvrirAnalytiqueEtEcheances();
    if (this->HasFatalFailure()) return;
    // Each statement changes the copy's rows of the entry whose dossier code is %1.
    const QString entree = QStringLiteral("(SELECT ECR_CODE FROM ECRITURE WHERE ECR_CODE_MDB = %1)");
    const QString lignes = QStringLiteral("(SELECT LE_CODE FROM LIGNE_ECRITURE WHERE ECR_CODE = %1)").arg(entree);
    const QString libelle = QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = CONCAT(LE_LIB, ' ') WHERE CPT_CODE = '401000' AND "
                                           "ECR_CODE = ") + entree;
    const QList<QStringList> versions = {
        {libelle},
        {QStringLiteral("UPDATE ECRITURE SET ECR_REF = CONCAT(ECR_REF, '  ') WHERE ECR_CODE = ") + entree},
        {QStringLiteral("UPDATE ANALYTIQUE SET ANA_N1 = CONCAT(ANA_N1, ' ') WHERE LE_CODE IN ") + lignes},
        {libelle, QStringLiteral("DELETE FROM ECHEANCE WHERE LE_CODE IN ") + lignes,
         QStringLiteral("DELETE FROM ANALYTIQUE WHERE LE_CODE IN ") + lignes},
    };
    for (const QStringList& version : versions) {
        SCOPED_TRACE(version.join(QStringLiteral("; ")).toStdString());
        auto g = this->NouveauGenerateur();
        this->EcritureAchat(*g);
        if (this->HasFatalFailure()) return;
        const int code = g->Ecriture().ECR_CODE;
        g.reset();
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        this->VerifierCopie();
        for (const QString& requete : version) this->SqlCopie(requete.arg(code));

        auto rattrapage = this->NouveauGenerateur();
        rattrapage->ChargerEcriture(code, false);
        EXPECT_EQ(Message([&rattrapage] { rattrapage->CopierDansNetvane(); }), QStringLiteral("<rien>"));
        this->VerifierCopie();
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT DISTINCT CONCAT('[', LE_LIB, ']') FROM LIGNE_ECRITURE WHERE CPT_CODE = "
                                                 "'401000'")),
                  QStringList{QStringLiteral("[Fin\\]")});
        EXPECT_EQ(Message([&rattrapage] { rattrapage->CopierDansNetvane(); }),
                  QStringLiteral("Copie d'écriture impossible. Ecriture déjà présente dans Netvane !"));
    }
}

// A foreign-currency entry whose conversion line goes when it is loaded while the copy refuses
// that line's balance: the dossier drops the line and its balance, the end of the change reports
// the copy's failure, and the copy keeps its balances, the new conversion line's included, as
// they were; a copy that follows gets the line's balance back at the next validation.
TYPED_TEST(CopieWebEcritures, EcartDeConversionRefuseParLaCopie)
{
    this->ComptesDeConversion();
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    RapportDErreurs rapport;
    auto g = this->NouveauGenerateur();
    this->EcritureAvecEcartDeConversion(*g);
    if (this->HasFatalFailure()) return;
    const int code = g->Ecriture().ECR_CODE;
    const QString conversion = QStringLiteral("SELECT BAL_CRE_N FROM BALANCE WHERE CPT_CODE = '477000'");
    ASSERT_EQ(this->LireCopie(conversion), QStringList{QStringLiteral("0.0100")});
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    const QStringList avant = this->EtatCopie();

    const qsizetype vus = this->Dialogues->Dialogues().size();
    this->Dialogues->Repondre(mrOk);
    this->Casser(QStringLiteral("BEFORE UPDATE ON BALANCE"));
    g->ChargerEcriture(code, false);
    // The stored conversion line goes at Valider, which books a fresh one.
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CONV = TRUE")), 1);
    ASSERT_EQ(g->Valider(true), eeOk);
    this->Reparer(QStringLiteral("BEFORE UPDATE ON BALANCE"));
    EXPECT_EQ(this->Solde(QStringLiteral("477000"), QStringLiteral("BAL_CRE_N")), Mt("0.01"));
    this->VerifierAvertissement(vus, QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : ").arg(code));
    EXPECT_TRUE(rapport.Lire().contains(QStringLiteral("criture %1 : ").arg(code).toLatin1()));
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    EXPECT_EQ(this->EtatCopie(), avant);

    g->ChargerEcriture(code, false);
    ASSERT_EQ(g->Valider(true), eeOk);
    EXPECT_EQ(this->LireCopie(conversion), QStringList{QStringLiteral("0.0100")});
}

// The catch-up of an entry the copy already holds refuses it as present, without rewriting it,
// when the copy agrees with the dossier (its lettering removed by lines or as a group, which
// leave the lines undated as the copy of an entry does) and when a line of the copy carries the
// portal's lettering or reconciliation that the dossier has not taken in yet: that work stays.
TYPED_TEST(CopieWebEcritures, RattrapageDUneEcritureQueLaCopieTientDeja)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    auto achat = this->NouveauGenerateur();
    auto reglement = this->NouveauGenerateur();
    this->AchatEtReglement(*achat, *reglement);
    if (this->HasFatalFailure()) return;
    const int code = reglement->Ecriture().ECR_CODE;
    const QString banque = QString::number(reglement->LLignes(1).LE_CODE);
    const TDictionaryLeCodeDate lignes{{achat->LLignes(1).LE_CODE, TDateTime()}, {reglement->LLignes(0).LE_CODE, TDateTime()}};
    const auto rattraper = [this, code] {
        auto g = this->NouveauGenerateur();
        g->ChargerEcriture(code, false);
        return Message([&g] { g->CopierDansNetvane(); });
    };
    const QString presente = QStringLiteral("Copie d'écriture impossible. Ecriture déjà présente dans Netvane !");
    for (const bool parGroupe : {false, true}) {
        SCOPED_TRACE(parGroupe ? "DelettrerGroupe" : "DelettrerLignes");
        const QString lettre = achat->AjouterLettrage(QStringLiteral("401000"), lignes, QString(), false);
        ASSERT_FALSE(lettre.isEmpty());
        TLettrage delettrage(QStringLiteral("401000"), Currency(), -1, TDateTime());
        if (parGroupe)
            delettrage.DelettrerGroupe(lettre, true);
        else
            delettrage.DelettrerLignes(lignes);
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        EXPECT_EQ(rattraper(), presente);
        this->VerifierCopie();
    }

    const std::pair<const char*, const char*> portail[] = {{"LE_LET", "'WEB'"}, {"LE_RAPP", "'2024-12-31'"}};
    for (const auto& [colonne, valeur] : portail) {
        SCOPED_TRACE(colonne);
        const QString lire = QStringLiteral("SELECT %1 FROM LIGNE_ECRITURE WHERE LE_CODE_MDB = %2").arg(QLatin1String(colonne), banque);
        const QStringList avant = this->LireCopie(lire);
        this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET %1 = %2 WHERE LE_CODE_MDB = %3")
                           .arg(QLatin1String(colonne), QLatin1String(valeur), banque));
        const QStringList portee = this->LireCopie(lire);
        EXPECT_EQ(rattraper(), presente);
        EXPECT_EQ(this->LireCopie(lire), portee);
        this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET %1 = '%2' WHERE LE_CODE_MDB = %3")
                           .arg(QLatin1String(colonne), avant.value(0), banque));
    }
}

// A lettering made while the change of an entry holds the copy's transaction (a new entry, a line
// written, not yet validated) is whole on its own within it: the copy refusing the account's last
// code takes back the lines' lettering as well, the failure is shown and written to the error
// report, and the entry still reaches the copy at its validation. (A loaded entry's change holds
// the dossier's transaction too: a lettering then joins it and waits for its commit.)
TYPED_TEST(CopieWebEcritures, LettragePendantLeChangementDUneEcriture)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    RapportDErreurs rapport;
    auto achat = this->NouveauGenerateur();
    auto reglement = this->NouveauGenerateur();
    this->AchatEtReglement(*achat, *reglement);
    if (this->HasFatalFailure()) return;
    const TDictionaryLeCodeDate lignes{{achat->LLignes(1).LE_CODE, TDateTime()}, {reglement->LLignes(0).LE_CODE, TDateTime()}};
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());

    // The trigger goes first: its creation would wait for the change's transaction. It refuses the
    // supplier's account alone: the entry's own accounts go on.
    this->SqlCopie(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON COMPTE FOR EACH ROW BEGIN IF NEW.CPT_CODE = '401000' "
                                  "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus de la copie'; END IF; END"));
    auto changer = this->NouveauGenerateur();
    ASSERT_EQ(changer->InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*changer, 10, "606100", "100", "0", QStringLiteral("Libellé changé")), eeOk);
    const qsizetype vus = this->Dialogues->Dialogues().size();
    this->Dialogues->Repondre(mrOk);
    TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime()).LettrerLignes(lignes, Currency());
    this->VerifierAvertissement(vus, QStringLiteral("Le lettrage n'a pas pu être copié dans la comptabilité en ligne : "));
    EXPECT_TRUE(rapport.Lire().contains("du lettrage du compte 401000 : "));
    ASSERT_EQ(this->Ligne(*changer, 10, "512000", "0", "100"), eeOk);
    ASSERT_EQ(changer->Valider(true), eeOk);
    const QString ligne = QString::number(changer->LLignes(0).LE_CODE);
    changer.reset();
    this->Reparer(QStringLiteral("BEFORE UPDATE ON COMPTE"));

    EXPECT_EQ(this->Dialogues->Dialogues().size(), vus + 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 2);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT LE_LIB FROM LIGNE_ECRITURE WHERE LE_CODE_MDB = %1").arg(ligne)),
              QStringList{QStringLiteral("Libellé changé")});
}

// The catch-up of a foreign-currency entry whose older version the copy holds runs within the
// change its loading opened on the copy (the conversion line's balance): the copy refusing a line
// of the replacement, after the old lines' balances are taken out, takes the whole replacement
// back, the failure travels up, and the copy keeps the older version's lines and balances when the
// loaded entry is validated.
TYPED_TEST(CopieWebEcritures, RattrapageRefuseDansLeChangementDuChargement)
{
    this->ComptesDeConversion();
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    RapportDErreurs rapport;
    auto g = this->NouveauGenerateur();
    this->EcritureAvecEcartDeConversion(*g);
    if (this->HasFatalFailure()) return;
    const int code = g->Ecriture().ECR_CODE;
    g.reset();
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    // An older version: a label the dossier has changed since.
    this->SqlCopie(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = 'Ancien' WHERE LE_CODE_MDB = (SELECT MIN(LE_CODE_MDB) FROM "
                                  "(SELECT LE_CODE_MDB FROM LIGNE_ECRITURE) L)"));
    const QStringList avant = this->EtatCopie();

    this->Casser(QStringLiteral("BEFORE UPDATE ON LIGNE_ECRITURE"));
    auto rattrapage = this->NouveauGenerateur();
    rattrapage->ChargerEcriture(code, false);
    QString echec;
    try {
        rattrapage->CopierDansNetvane();
    } catch (const std::exception& e) {
        echec = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(echec.contains(QStringLiteral("refus de la copie"))) << echec.toStdString();
    ASSERT_EQ(rattrapage->Valider(true), eeOk);
    rattrapage.reset();
    this->Reparer(QStringLiteral("BEFORE UPDATE ON LIGNE_ECRITURE"));

    EXPECT_TRUE(rapport.Lire().contains(QStringLiteral("criture %1 : ").arg(code).toLatin1()));
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    EXPECT_EQ(this->EtatCopie(), avant);
}

} // namespace

// A change of an entry whose copy fails (a new entry validated, a loaded one changed, one
// deleted or given up; the connection dropped, or the copy refusing) leaves the entry's mark in the dossier,
// where a change the copy took whole leaves none. The next replay of the marks, while the copy
// still refuses, reports the entry and keeps its mark; once the copy takes it, the copy equals the
// dossier (the deleted entry gone with its balance movements) and the mark is gone.
TYPED_TEST(CopieWebEcritures, CopieEnEchecRepriseDepuisSaMarque)
{
    this->OuvrirAnalytiqueEtEcheances();
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    RapportDErreurs rapport;
    const auto marques = [this](int Code) {
        return this->Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE = 'Copie web écriture %1'").arg(Code));
    };
    enum TChangement { Nouvelle, LigneSupprimee, Suppression, Abandon };
    const std::pair<TChangement, const char*> cas[] = {{Nouvelle, "coupure"},
                                                       {Nouvelle, "BEFORE INSERT ON LIGNE_ECRITURE"},
                                                       {LigneSupprimee, "BEFORE DELETE ON LIGNE_ECRITURE"},
                                                       {Suppression, "coupure"},
                                                       {Suppression, "BEFORE DELETE ON ECRITURE"},
                                                       {Abandon, "BEFORE DELETE ON LIGNE_ECRITURE"}};
    for (const auto& [changement, nom] : cas) {
        const QString panne = QString::fromLatin1(nom);
        SCOPED_TRACE(std::to_string(changement) + ", " + panne.toStdString());
        auto g = this->NouveauGenerateur();
        int code = 0;
        if (changement != Nouvelle) {
            ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
            ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0"), eeOk);
            ASSERT_EQ(this->Ligne(*g, 10, "606200", "20", "0"), eeOk);
            ASSERT_EQ(this->Ligne(*g, 12, "401000", "0", "120"), eeOk);
            ASSERT_EQ(g->Valider(true), eeOk);
            code = g->Ecriture().ECR_CODE;
            g.reset();
            EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
            EXPECT_EQ(marques(code), 0);
        }
        // The warnings of a line and of the entry.
        this->Dialogues->Repondre(mrOk).Repondre(mrOk).Repondre(mrOk);
        this->Casser(panne);
        if (changement == Nouvelle) {
            g = this->NouveauGenerateur();
            this->EcritureAchat(*g);
            if (this->HasFatalFailure()) return;
            code = g->Ecriture().ECR_CODE;
        } else if (changement == LigneSupprimee) {
            g = this->NouveauGenerateur();
            g->ChargerEcriture(code, false);
            g->SupprimerEnregLigne(0);
            ASSERT_EQ(g->ModifierLigne(0, 10, QString(), QStringLiteral("TVA"), Mt("120"), Currency(), QStringLiteral("606200"),
                                       QString(), Currency(), QString(), QString(), Currency(), QString()),
                      eeOk);
            ASSERT_EQ(g->Valider(true), eeOk);
        } else if (changement == Suppression) {
            EXPECT_EQ(SupprimerOuExtournerEcriture(code, false, true, {}, true, false, true, false), eeOk);
        } else {
            g = this->NouveauGenerateur();
            g->ChargerEcriture(code, false);
            g->Annuler();
        }
        g.reset();
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        EXPECT_EQ(marques(code), 1);
        if (panne != QStringLiteral("coupure")) {
            const QStringList echecs = ReprendreCopiesEnAttente();
            ASSERT_EQ(echecs.size(), 1);
            EXPECT_TRUE(echecs[0].startsWith(
                QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : ").arg(code)))
                << echecs[0].toStdString();
            EXPECT_EQ(marques(code), 1);
        }
        this->Reparer(panne);

        EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
        EXPECT_EQ(marques(code), 0);
        this->VerifierCopie();
        this->VerifierCoherence();
        EXPECT_TRUE(rapport.Lire().contains(QStringLiteral("criture %1 : ").arg(code).toLatin1()));
    }
}

// A run of three new entries whose copy does not follow the dossier's commit (the server
// dropping the run's connection, or the copy refusing the second entry's lines): the dossier
// keeps the entries and one mark naming them all. The replay, while the copy still refuses the
// second entry, brings the others and keeps the mark naming that one alone; once the copy takes
// it, the copy equals the dossier and the mark is gone. A run the copy follows leaves no mark.
TYPED_TEST(CopieWebEcritures, SynchronisationEnEchecRepriseDepuisSaMarque)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    DataModuleBDDCompta().SetParNetvane(true);
    const QString epargnee = this->ConnexionDuModule();
    const QString marque = QStringLiteral("SELECT IF_INFO FROM INFOS_FENETRE WHERE IF_FENETRE LIKE 'Copie web synchronisation %'");
    const QString refus = QStringLiteral("BEFORE INSERT ON LIGNE_ECRITURE FOR EACH ROW IF NEW.LE_DEB_PIV = 40 THEN SIGNAL SQLSTATE "
                                         "'45000' SET MESSAGE_TEXT = 'refus de la copie'; END IF");
    for (const QString& panne : {QStringLiteral("coupure"), refus, QString()}) {
        SCOPED_TRACE(panne.toStdString());
        const int avant = this->Valeur(QStringLiteral("SELECT COALESCE(MAX(ECR_CODE), 0) FROM ECRITURE")).AsInteger();
        TGenererEcritureLocale g(tmgeMultiEcriture);
        g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
        for (const char* montant : {"100", "40", "25"}) {
            this->EcritureOD(g, u'E', montant);
            if (this->HasFatalFailure()) return;
        }
        bool coupee = false;
        if (panne == QStringLiteral("coupure"))
            TSynchroniserEcritureLocale::SurEtape() = [this, &epargnee, &coupee](const QString& Etape) {
                if (Etape == QStringLiteral("Génération des lignes d'écritures Vistane...") && !std::exchange(coupee, true))
                    this->CouperCopieSauf(epargnee);
            };
        else if (!panne.isEmpty())
            this->SqlCopie(QStringLiteral("CREATE TRIGGER refus ") + panne);
        const QString message = Message([&g] { g.Synchroniser(false, 0); });
        TSynchroniserEcritureLocale::SurEtape() = nullptr;
        const QStringList codes = this->LireDossier(QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE ECR_CODE > %1 ORDER BY ECR_CODE")
                                                        .arg(avant));
        ASSERT_EQ(codes.size(), 3);
        this->VerifierCoherence();
        if (panne.isEmpty()) {
            EXPECT_EQ(message, QStringLiteral("<rien>"));
            EXPECT_EQ(this->LireDossier(marque), QStringList());
            this->VerifierCopie();
            continue;
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("Les écritures sont enregistrées mais la copie web n'a pu être mise à jour")))
            << message.toStdString();
        EXPECT_EQ(this->LireDossier(marque), QStringList{codes.front() + u'-' + codes.back()});
        if (panne != QStringLiteral("coupure")) {
            const QStringList echecs = ReprendreCopiesEnAttente();
            ASSERT_EQ(echecs.size(), 1);
            EXPECT_TRUE(echecs[0].startsWith(
                QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : ").arg(codes[1])))
                << echecs[0].toStdString();
            EXPECT_EQ(this->LireDossier(marque), QStringList{codes[1]});
            EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT ECR_CODE_MDB FROM ECRITURE WHERE ECR_CODE_MDB > %1 ORDER BY ECR_CODE_MDB")
                                          .arg(avant)),
                      (QStringList{codes[0], codes[2]}));
            this->Reparer(panne);
        }
        EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
        EXPECT_EQ(this->LireDossier(marque), QStringList());
        this->VerifierCopie();
    }
}

// The copy took the entry whole, but the dossier refuses to remove its mark: the validation stands
// all the same (the mark only costs the next integration an equal copy), the refusal written to
// the error report when the generator goes; the next replay of the marks, the dossier mended, finds the copy equal.
TYPED_TEST(CopieWebEcritures, MarqueNonRetireeNeFaitPasEchouerLaValidation)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    RapportDErreurs rapport;
    Refuser(this->FContexteSuite, QStringLiteral("refus_marque"), QStringLiteral("BEFORE DELETE ON INFOS_FENETRE"),
            QStringLiteral("marque retenue"));
    auto g = this->NouveauGenerateur();
    EXPECT_NO_THROW(this->EcritureOD(*g));
    const int code = g->Ecriture().ECR_CODE;
    g.reset();
    // The server's schema outlives the test.
    RetirerRefus(this->FContexteSuite, QStringLiteral("refus_marque"));
    if (this->HasFailure()) return;
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    EXPECT_EQ(CopiesEnAttente(), QList<int>{code});
    EXPECT_TRUE(rapport.Lire().contains("marque retenue"));

    EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
    EXPECT_EQ(CopiesEnAttente(), QList<int>());
    this->VerifierCopie();
    this->VerifierCoherence();
}

// An entry with a conversion line: the replay of a mark of it, the copy equal, keeps the dossier's
// conversion line and the copy's balance of it; deleted while the copy refuses the deletion, the
// replay of its mark removes it from the copy with every movement the copy's balance counted for
// it, the conversion line's cent included.
TYPED_TEST(CopieWebEcritures, RepriseDUneSuppressionAvecEcartDeConversion)
{
    const int code = this->EcritureDeConversionPubliee();
    if (this->HasFatalFailure()) return;
    const QString balances = QStringLiteral("SELECT CONCAT(CPT_CODE, '|', BAL_DEB_N, '|', BAL_CRE_N) FROM BALANCE "
                                            "WHERE BAL_DEB_N <> 0 OR BAL_CRE_N <> 0 ORDER BY CPT_CODE");
    ASSERT_TRUE(this->LireCopie(balances).join(u' ').contains(QStringLiteral("0.0100"))) << this->LireCopie(balances).join(u' ').toStdString();
    // A mark of the entry the copy holds equal: the replay leaves both sides as they are, the
    // dossier's conversion line with them.
    this->Sql(QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES ('Copie web écriture %1', '')").arg(code));
    const QStringList avant = this->LireCopie(balances);
    EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CONV <> 0")), 1);
    EXPECT_EQ(this->LireCopie(balances), avant);
    this->VerifierCoherence();
    this->Casser(QStringLiteral("BEFORE DELETE ON ECRITURE"));
    this->Dialogues->Repondre(mrOk);
    EXPECT_EQ(SupprimerOuExtournerEcriture(code, false, true, {}, true, false, true, false), eeOk);
    this->Reparer(QStringLiteral("BEFORE DELETE ON ECRITURE"));
    ASSERT_EQ(CopiesEnAttente(), QList<int>{code});

    EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
    EXPECT_EQ(CopiesEnAttente(), QList<int>());
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(this->LireCopie(balances), QStringList());
    this->VerifierCoherence();
}

// Entries validated inside a caller's transaction of the dossier (an import's entries, each in a
// write transaction of a group): the copy receives nothing before the caller's commit. Rolled
// back by the caller, or lost with the dossier's server session before the group's commit, the
// entries leave the copy as it was and no mark; done again and committed, the copy receives each
// entry once, whole, when the generator ends, and no mark is left.
TYPED_TEST(CopieWebEcritures, EcrituresDansLaTransactionDUnAppelant)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    RapportDErreurs rapport;
    TZUBDataBase& dossier = DataModuleBDDCompta().DatabaseD_COMPTA();
    const auto rien = [this] {
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(CopiesEnAttente(), QList<int>());
    };
    {
        auto g = this->NouveauGenerateur();
        TZUBTransactionEcriture appelant(dossier);
        this->EcritureOD(*g);
        this->EcritureOD(*g, u'E', "50");
        // The entries' marks wait in the caller's transaction.
        EXPECT_EQ(CopiesEnAttente().size(), 2);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("0")});
    }
    RelireTablesEcritures(QStringLiteral("essai"));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
    rien();
    if constexpr (std::is_same_v<TypeParam, ContexteMariaDB>) {
        // The group's transaction dies with the dossier's session before its commit.
        const QString session = VarToStr(this->Valeur(QStringLiteral("SELECT CONNECTION_ID()")));
        {
            auto g = this->NouveauGenerateur();
            dossier.OuvrirGroupeEcritures();
            for (const char* montant : {"100", "50"}) {
                TZUBTransactionEcriture ecriture(dossier);
                this->EcritureOD(*g, u'E', montant);
                ecriture.Valider();
            }
            TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
            admin.Executer(QStringLiteral("KILL ") + session);
            EXPECT_ANY_THROW(dossier.FermerGroupeEcritures());
        }
        RelireTablesEcritures(QStringLiteral("essai"));
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
        rien();
    }

    // Done again, committed.
    {
        auto g = this->NouveauGenerateur();
        dossier.OuvrirGroupeEcritures();
        for (const char* montant : {"100", "50"}) {
            TZUBTransactionEcriture ecriture(dossier);
            this->EcritureOD(*g, u'E', montant);
            ecriture.Valider();
        }
        dossier.FermerGroupeEcritures();
    }
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    EXPECT_EQ(CopiesEnAttente(), QList<int>()) << rapport.Lire().toStdString();
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{QStringLiteral("2")});
    this->VerifierCopie(true);
    this->VerifierCoherence();
    EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
}

// An entry the dossier refuses (unbalanced) whose removal the dossier refuses too (a line it may
// not delete): the copy keeps nothing of it, the entry's mark stays; the removal done again, the
// copy equals the dossier, and no mark is left.
TYPED_TEST(CopieWebEcritures, EcritureRefuseeDontLeRetraitEstRefuse)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    RefuserSuppressionLigne(this->FContexteSuite);
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 12, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 10, "606100", "100", "0", QStringLiteral("bloque")), eeOk);
    ASSERT_EQ(this->Ligne(*g, 10, "512000", "0", "90"), eeOk);
    this->Dialogues->Repondre(mrOk).Repondre(mrOk);
    EXPECT_NE(g->Valider(true), eeOk);
    const int code = g->Ecriture().ECR_CODE;
    EXPECT_ANY_THROW(g->Annuler());
    RetirerRefusSuppression(this->FContexteSuite);
    CreerDeclencheur(this->FContexteSuite, "DROP TRIGGER essai_suppression");
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(CopiesEnAttente(), QList<int>{code});

    // The copy's change of the entry failed with the refused removal: the warning at its end.
    g->Annuler();
    g.reset();
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
    EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
    EXPECT_EQ(CopiesEnAttente(), QList<int>());
    this->VerifierCopie();
    this->VerifierCoherence();
}

// A purchase the copy refused, then lettered with its payment in the dossier: the lettering
// reaches the copy's payment line alone. The catch-up that brings the purchase carries its
// lettering as the dossier holds it.
TYPED_TEST(CopieWebEcritures, RattrapageDUneEcritureLettree)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    RapportDErreurs rapport;
    auto achat = this->NouveauGenerateur();
    auto reglement = this->NouveauGenerateur();
    this->Dialogues->Repondre(mrOk).Repondre(mrOk).Repondre(mrOk);
    this->Casser(QStringLiteral("BEFORE INSERT ON LIGNE_ECRITURE"));
    ASSERT_EQ(achat->InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*achat, 10, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*achat, 10, "401000", "0", "100"), eeOk);
    ASSERT_EQ(achat->Valider(true), eeOk);
    this->Reparer(QStringLiteral("BEFORE INSERT ON LIGNE_ECRITURE"));
    const int code = achat->Ecriture().ECR_CODE;
    ASSERT_EQ(CopiesEnAttente(), QList<int>{code});
    ASSERT_EQ(reglement->InitEcriture(2024, 12, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*reglement, 20, "401000", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*reglement, 20, "512000", "0", "100"), eeOk);
    ASSERT_EQ(reglement->Valider(true), eeOk);
    TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
        .LettrerLignes({{achat->LLignes(1).LE_CODE, TDateTime()}, {reglement->LLignes(0).LE_CODE, TDateTime()}}, Currency());
    achat.reset();
    reglement.reset();
    EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 2);
    EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")), QStringList{QStringLiteral("1")});

    EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList()) << rapport.Lire().toStdString();
    EXPECT_EQ(CopiesEnAttente(), QList<int>());
    this->VerifierCopie();
    this->VerifierCoherence();
}

// A purchase and its payment lettered together; the payment loaded, then either its lettered line
// removed and booked again, or the payment cancelled: the dossier leaves the purchase's line open,
// and so does the copy, with no lettering's mark left standing.
TYPED_TEST(CopieWebEcritures, LettrageRetireParLeGenerateurSuiviDansLaCopie)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    for (const bool annuler : {false, true}) {
        SCOPED_TRACE(annuler ? "Annuler" : "SupprimerEnregLigne");
        auto achat = this->NouveauGenerateur();
        auto reglement = this->NouveauGenerateur();
        ASSERT_EQ(achat->InitEcriture(2024, 12, u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0), eeOk);
        ASSERT_EQ(this->Ligne(*achat, 10, "606100", "100", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*achat, 10, "401000", "0", "100"), eeOk);
        ASSERT_EQ(achat->Valider(true), eeOk);
        ASSERT_EQ(reglement->InitEcriture(2024, 12, u'E', QStringLiteral("BQ"), false, QString(), QString(), tesImport, 0, 0),
                  eeOk);
        ASSERT_EQ(this->Ligne(*reglement, 20, "401000", "100", "0"), eeOk);
        ASSERT_EQ(this->Ligne(*reglement, 20, "512000", "0", "100"), eeOk);
        ASSERT_EQ(reglement->Valider(true), eeOk);
        const int code = reglement->Ecriture().ECR_CODE;
        TLettrage(QStringLiteral("401000"), Currency(), -1, TDateTime())
            .LettrerLignes({{achat->LLignes(1).LE_CODE, TDateTime()}, {reglement->LLignes(0).LE_CODE, TDateTime()}}, Currency());
        achat.reset();
        reglement.reset();
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        ASSERT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")),
                  QStringList{QStringLiteral("2")});

        auto changer = this->NouveauGenerateur();
        changer->ChargerEcriture(code, false);
        if (annuler) {
            changer->Annuler();
        } else {
            changer->SupprimerEnregLigne(0);
            ASSERT_EQ(this->Ligne(*changer, 21, "401000", "100", "0"), eeOk);
            ASSERT_EQ(changer->Valider(true), eeOk);
        }
        changer.reset();
        EXPECT_TRUE(DataModuleBDDCompta().TachesCopieWeb().AttendreTout().isEmpty());
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET <> ''")), 0);
        EXPECT_EQ(this->LireCopie(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''")),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(this->Compter(QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE LIKE 'Copie web%'")), 0);
        this->VerifierCopie();
        this->VerifierCoherence();
    }
}

// A lettering's mark that cannot be read is set aside at the first catch-up, said once, and stops
// neither the marks after it nor the reading of the lines waiting for the copy.
TYPED_TEST(CopieWebEcritures, MarqueDeLettrageIllisibleEcarteeUneFois)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    this->Sql(QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES ('Copie web lettrage 0-00001', '!!')"));
    this->Sql(QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES ('Copie web lettrage 0-00002', '')"));
    const QStringList echecs = ReprendreCopiesEnAttente();
    ASSERT_EQ(echecs.size(), 1);
    EXPECT_TRUE(echecs[0].startsWith(QStringLiteral("Copie web : marque « Copie web lettrage 0-00001 » illisible, écartée : ")))
        << echecs[0].toStdString();
    EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
    EXPECT_EQ(LignesEnAttenteDeCopie(), QSet<int>());
    EXPECT_EQ(this->LireDossier(QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE")),
              QStringList{QStringLiteral("Copie web illisible 0-00001")});
}

// The dossier refusing the rename stops nothing either: the readable mark is sent, the
// unreadable one said with the refusal, then again, and set aside once the dossier takes it.
TYPED_TEST(CopieWebEcritures, MarqueIllisibleNonRenommee)
{
    this->OuvrirPublie();
    if (this->HasFatalFailure()) return;
    this->Sql(QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES ('Copie web lettrage 0-00001', '!!')"));
    this->Sql(QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES ('Copie web lettrage 0-00002', '')"));
    Refuser(this->FContexteSuite, QStringLiteral("refus_renommage"), QStringLiteral("BEFORE UPDATE ON INFOS_FENETRE"),
            QStringLiteral("renommage refusé"));
    for (int fois = 0; fois < 2; ++fois) {
        const QStringList echecs = ReprendreCopiesEnAttente();
        ASSERT_EQ(echecs.size(), 1);
        EXPECT_TRUE(echecs[0].startsWith(QStringLiteral("Copie web : marque « Copie web lettrage 0-00001 » illisible")));
        EXPECT_TRUE(echecs[0].contains(QStringLiteral("non renommée"))) << echecs[0].toStdString();
    }
    EXPECT_EQ(this->LireDossier(QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE")),
              QStringList{QStringLiteral("Copie web lettrage 0-00001")});
    RetirerRefus(this->FContexteSuite, QStringLiteral("refus_renommage"));
    EXPECT_EQ(ReprendreCopiesEnAttente().size(), 1);
    EXPECT_EQ(ReprendreCopiesEnAttente(), QStringList());
    EXPECT_EQ(this->LireDossier(QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE")),
              QStringList{QStringLiteral("Copie web illisible 0-00001")});
}
