// Writes of the web-service engine: the queue and its sender thread, auto-increment inserts,
// errors reported to the next call, and transaction blocks.
#include "ServiceFactice.h"

#include "InterfaceScenario.h"
#include "TField.h"
#include "TStringList.h"
#include "U_WebPostService.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurWebService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

QString LireRapport()
{
    QFile f(ZUBLog::ObtenirNomFichierErreurEnCours());
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

class TClients : public TZUBDataSet {
public:
    explicit TClients(bool AutoInc = false)
    {
        AddField(QStringLiteral("CODE"), ftInteger);
        AddField(QStringLiteral("NOM"), ftString, 20);
        if (AutoInc)
            ChampAutoInc = QStringLiteral("CODE");
    }
    QString NomTable(bool) override { return QStringLiteral("CLIENT"); }
};

// A scenario that lets a test act (bring the service back) when the connection-problem window shows.
class TScenarioReprise : public TInterfaceScenario {
public:
    std::function<void()> AvantCompteARebours;
    bool MontrerCompteARebours(IFenetreCompteARebours& Fenetre) override
    {
        if (AvantCompteARebours)
            AvantCompteARebours();
        return TInterfaceScenario::MontrerCompteARebours(Fenetre);
    }
};

// A write carrying its mark, and the reading of that mark.
const QString EcritureMarquee =
    QStringLiteral("UPDATE BALANCE SET BAL_DEB_N = BAL_DEB_N + 10, BAL_MARQUE = 'm1' WHERE CPT_CODE = '401000'");
const QString MarqueEcriture = QStringLiteral("SELECT COUNT(*) FROM BALANCE WHERE BAL_MARQUE = 'm1'");

class EcrituresWebServiceTest : public ::testing::Test {
protected:
    EcrituresWebServiceTest()
        : scenario(new TScenarioReprise)
        , garde(std::unique_ptr<IInterfaceUtilisateur>(scenario))
    {
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        moteur = std::make_unique<TZUBMoteurWebService>();
        moteur->Name = QStringLiteral("MoteurWS");
        moteur->SetUrl(service.Url());
        moteur->SetNomBaseDeDonnees(QStringLiteral("DOSSIER1"));
        moteur->SetCleEncryptage(CleServiceTest);
        moteur->ArreterApplication = [] { throw Exception(QStringLiteral("fin de l'application")); };
        moteur->OuvrirConnexion();
        // The silent retry that follows an opening is spent by a first read.
        TClients d;
        Ecrire(d, QStringLiteral("SELECT CODE, NOM FROM CLIENT"));
        service.Oublier();
    }

    void Ecrire(TZUBDataSet& DataSet, const QString& Requete, bool Synchrone = false)
    {
        moteur->ExecuterSQL(DataSet, Requete, false, false, Synchrone, false);
    }

    // The writes of a block request: its orders and its decrypted statements.
    static QList<std::pair<QString, QString>> ContenuBloc(const TRequeteRecue& Bloc)
    {
        QList<std::pair<QString, QString>> contenu;
        for (const QJsonValue& v : Bloc.Json.array()) {
            TRequeteRecue ecriture;
            ecriture.Json = QJsonDocument::fromJson(v.toObject().value("Rq").toString().toUtf8());
            contenu.append({v.toObject().value("Od").toString(), ecriture.Clair("Rq")});
        }
        return contenu;
    }

    // The service refuses every update with the text "verrou".
    void RefuserLesMisesAJour()
    {
        service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
            if (r.Action != u"Update")
                return false;
            res.status = 500;
            res.set_content("verrou", "text/plain");
            return true;
        });
    }

    static QString Message(const std::function<void()>& Action)
    {
        try {
            Action();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<rien>");
    }

    TServiceFactice service;
    TScenarioReprise* scenario;
    TGardeInterfaceUtilisateur garde;
    std::unique_ptr<TZUBMoteurWebService> moteur;
};

TEST_F(EcrituresWebServiceTest, QueuedWritesGoInOrderBeforeTheNextRead)
{
    service.DelaiEcrituresMs = 60;
    TClients d;
    for (int i = 1; i <= 3; ++i)
        Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='n%1' WHERE CODE=%1").arg(i));
    // The writes returned before the service answered them.
    EXPECT_GE(moteur->NbTransactionsEnAttente(), 1);
    TClients lu;
    Ecrire(lu, QStringLiteral("SELECT CODE, NOM FROM CLIENT WHERE CODE=1"));
    const auto recues = service.Recues();
    ASSERT_EQ(recues.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recues[i].Action, "Update");
        EXPECT_EQ(recues[i].Clair("Rq"), QStringLiteral("UPDATE CLIENT SET NOM='n%1' WHERE CODE=%1").arg(i + 1));
        EXPECT_EQ(recues[i].Clair("Tb"), "CLIENT");
        EXPECT_FALSE(recues[i].Json.object().contains("Cai"));
    }
    EXPECT_EQ(recues[3].Action, "Select");
    EXPECT_TRUE(moteur->WebPostAsynchrone()->Action().endsWith("Update"));
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 0);

    Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=2"));
    moteur->FermerConnexion();
    EXPECT_EQ(service.Recues(QStringLiteral("Delete")).size(), 1u);
}

TEST_F(EcrituresWebServiceTest, AutoIncrementInsertWaitsForItsValue)
{
    TClients d(true);
    d.Open();
    d.Append();
    d.FieldByName("NOM").SetAsString(QStringLiteral("nouveau"));
    Ecrire(d, QStringLiteral("INSERT INTO CLIENT (NOM) VALUES ('nouveau')"));
    EXPECT_EQ(d.FieldByName("CODE").AsInteger(), 41);
    const auto inserts = service.Recues(QStringLiteral("Insert"));
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].Json.object().value("Cai").toString(), "CODE");
    d.Post();

    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Insert")
            return false;
        res.status = 500;
        res.set_content("doublon", "text/plain");
        return true;
    });
    d.Append();
    const QString message = Message([&] { Ecrire(d, QStringLiteral("INSERT INTO CLIENT (NOM) VALUES ('x')")); });
    EXPECT_TRUE(message.startsWith("Le serveur à renvoyé une erreur: \r\n\"")) << message.toStdString();
    EXPECT_TRUE(message.contains("doublon"));
    EXPECT_EQ(d.State(), dsBrowse);
    EXPECT_EQ(d.RecordCount(), 1);

    // An accepted insert whose answer is no number: the caller is told what came back.
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        res.set_content("Service en maintenance", "text/plain");
        return r.Action == u"Insert";
    });
    d.Append();
    const QString illisible = Message([&] { Ecrire(d, QStringLiteral("INSERT INTO CLIENT (NOM) VALUES ('y')")); });
    EXPECT_TRUE(illisible.contains("Service en maintenance")) << illisible.toStdString();
    EXPECT_EQ(d.State(), dsBrowse);

    // Asked back at once, bypassing the queue.
    service.DefinirReponse(nullptr);
    EXPECT_EQ(moteur->ExecuterSQLInsert(d, QStringLiteral("INSERT INTO CLIENT (NOM) VALUES ('y')"), true), 41);
}

TEST_F(EcrituresWebServiceTest, FailedQueuedWriteIsRaisedByTheNextPost)
{
    RefuserLesMisesAJour();
    TClients d;
    // The write itself returns: the failure comes back with the next call.
    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"));
    TClients lu;
    const QString message = Message([&] { Ecrire(lu, QStringLiteral("SELECT CODE FROM CLIENT")); });
    EXPECT_TRUE(message.startsWith("Le serveur à renvoyé une erreur: \r\n\"")) << message.toStdString();
    EXPECT_TRUE(message.contains("verrou"));
    EXPECT_TRUE(message.endsWith("\""));
    // Reported once; the write was posted once and dropped.
    EXPECT_EQ(Message([&] { Ecrire(lu, QStringLiteral("SELECT CODE FROM CLIENT")); }), "<rien>");
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 0);
}

// With no post after it, a failed write is raised where the engine waits for its queue: the start
// of a block, or the closing, which closes all the same and writes it to the error report.
TEST_F(EcrituresWebServiceTest, FailedQueuedWriteWithNoPostAfterItIsNotLost)
{
    ZUBLog::Initialiser();
    QTemporaryDir dossier;
    ASSERT_TRUE(ZUBLog::CreerFichierLog(dossier.path(), "erreurs_test.rpt", true));
    RefuserLesMisesAJour();
    TClients d;
    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"));
    EXPECT_EQ(Message([&] { moteur->DebutBlocTransactionnel(); }), "Le serveur à renvoyé une erreur: \r\n\"verrou\"");
    EXPECT_FALSE(moteur->BlocTransactionnelActif());

    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='b' WHERE CODE=2"));
    EXPECT_EQ(Message([&] { moteur->FermerConnexion(); }), "Le serveur à renvoyé une erreur: \r\n\"verrou\"");
    EXPECT_FALSE(moteur->Connecte());
    // Both raised errors are in the error report, beside the sender's own lines.
    EXPECT_EQ(LireRapport().count(QStringLiteral("Le serveur à renvoyé une erreur:  \"verrou\"")), 2) << LireRapport().toStdString();
    EXPECT_EQ(service.Recues(QStringLiteral("Update")).size(), 2u);
}

TEST_F(EcrituresWebServiceTest, WritesQueuedBehindAFailedOneAreHeldBackAndTraced)
{
    ZUBLog::Initialiser();
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Update")
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.status = 500;
        res.set_content("verrou", "text/plain");
        return true;
    });
    TClients d;
    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"));
    Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=2"));
    Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=3"));
    TClients lu;
    const QString message = Message([&] { Ecrire(lu, QStringLiteral("SELECT CODE FROM CLIENT")); });
    EXPECT_TRUE(message.contains("verrou")) << message.toStdString();
    EXPECT_EQ(service.Recues(QStringLiteral("Update")).size(), 1u);
    EXPECT_TRUE(service.Recues(QStringLiteral("Delete")).empty());
    TStringList trace;
    ZUBLog::AjouterErreursEnCache(trace);
    int nonEnvoyees = 0;
    for (int i = 0; i < trace.Count(); ++i)
        nonEnvoyees += trace[i].contains("MoteurWS - Transaction non envoyée") ? 1 : 0;
    EXPECT_EQ(nonEnvoyees, 2);
    // Once the caller was told, writes go again.
    Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=4"));
    moteur->FermerConnexion();
    EXPECT_EQ(service.Recues(QStringLiteral("Delete")).size(), 1u);
}

TEST_F(EcrituresWebServiceTest, BlocksSendThreeHundredWritesPerRequest)
{
    TClients d;
    moteur->DebutBlocTransactionnel();
    for (int i = 1; i <= 650; ++i) {
        Ecrire(d, QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (%1)").arg(i));
        if (i == 299) {
            EXPECT_TRUE(service.Recues(QStringLiteral("BlocTransactionnel")).empty());
        }
        if (i == 300 || i == 600) {
            EXPECT_EQ(service.Recues(QStringLiteral("BlocTransactionnel")).size(), static_cast<size_t>(i / 300));
        }
    }
    moteur->EnvoyerRequete(QStringLiteral("DELETE FROM CLIENT WHERE CODE > 1000"));
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 51);
    moteur->FinBlocTransactionnel();
    EXPECT_FALSE(moteur->BlocTransactionnelActif());
    const auto blocs = service.Recues(QStringLiteral("BlocTransactionnel"));
    ASSERT_EQ(blocs.size(), 3u);
    EXPECT_EQ(blocs[0].Json.array().size(), 300);
    EXPECT_EQ(blocs[1].Json.array().size(), 300);
    const auto dernier = ContenuBloc(blocs[2]);
    ASSERT_EQ(dernier.size(), 51);
    EXPECT_EQ(dernier[0], std::make_pair(QStringLiteral("Insert"), QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (601)")));
    EXPECT_EQ(dernier[50].first, "Requete");
    EXPECT_EQ(ContenuBloc(blocs[0])[0].second, "INSERT INTO CLIENT (CODE) VALUES (1)");
    EXPECT_TRUE(service.Recues(QStringLiteral("Insert")).empty());

    EXPECT_EQ(Message([&] { moteur->FinBlocTransactionnel(); }), "Bloc transactionnel n'est pas activé !");
}

TEST_F(EcrituresWebServiceTest, InsideABlock)
{
    TClients avecAuto(true);
    avecAuto.Open();
    avecAuto.Append();
    moteur->DebutBlocTransactionnel();
    EXPECT_EQ(Message([&] { Ecrire(avecAuto, QStringLiteral("INSERT INTO CLIENT (NOM) VALUES ('x')")); }),
              "Impossible d'obtenir un champ auto-incrémenté quand le bloc transactionnel est actif !");
    // A synchronous write is posted at once, outside the block.
    TClients d;
    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='s' WHERE CODE=1"), true);
    EXPECT_EQ(service.Recues(QStringLiteral("Update")).size(), 1u);
    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='b' WHERE CODE=2"));
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 1);
    EXPECT_EQ(service.Recues(QStringLiteral("Update")).size(), 1u);
    moteur->FinBlocTransactionnel();
    EXPECT_EQ(service.Recues(QStringLiteral("BlocTransactionnel")).size(), 1u);
}

TEST_F(EcrituresWebServiceTest, AFailingBlockSendsNothingMore)
{
    int blocs = 0;
    service.DefinirReponse([&blocs](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"BlocTransactionnel")
            return false;
        ++blocs;
        res.set_content("clé en double", "text/plain; charset=utf-8");
        return true;
    });
    TClients d;
    moteur->DebutBlocTransactionnel();
    for (int i = 1; i <= 299; ++i)
        Ecrire(d, QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (%1)").arg(i));
    // The 300th write sends the first request, which the service refuses.
    const QString refus = "Le serveur à renvoyé une erreur: \r\n\"clé en double\"";
    EXPECT_EQ(Message([&] { moteur->EnvoyerRequete(QStringLiteral("DELETE FROM CLIENT WHERE CODE > 1000")); }), refus);
    EXPECT_EQ(blocs, 1);
    // The block takes no more writes, and its end sends nothing.
    EXPECT_EQ(Message([&] { Ecrire(d, QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (1001)")); }), refus);
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 0);
    EXPECT_EQ(Message([&] { moteur->FinBlocTransactionnel(); }), refus);
    EXPECT_EQ(blocs, 1);
    EXPECT_FALSE(moteur->BlocTransactionnelActif());

    // A refusal at the end of the block.
    moteur->DebutBlocTransactionnel();
    Ecrire(d, QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (2000)"));
    EXPECT_EQ(Message([&] { moteur->FinBlocTransactionnel(); }), refus);
    EXPECT_EQ(blocs, 2);
    EXPECT_FALSE(moteur->BlocTransactionnelActif());
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 0);

    // A request that fails on the way (status 500) stops the block the same way.
    service.DefinirReponse([&blocs](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"BlocTransactionnel")
            return false;
        ++blocs;
        res.status = 500;
        res.set_content("base verrouillée", "text/plain; charset=utf-8");
        return true;
    });
    moteur->DebutBlocTransactionnel();
    for (int i = 1; i <= 299; ++i)
        Ecrire(d, QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (%1)").arg(i));
    EXPECT_TRUE(Message([&] { Ecrire(d, QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (300)")); }).contains("base verrouillée"));
    EXPECT_TRUE(Message([&] { Ecrire(d, QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (301)")); }).contains("base verrouillée"));
    EXPECT_TRUE(Message([&] { moteur->FinBlocTransactionnel(); }).contains("base verrouillée"));
    EXPECT_EQ(blocs, 3);
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 0);

    // An abandoned block sends nothing at all.
    service.DefinirReponse(nullptr);
    moteur->DebutBlocTransactionnel();
    for (int i = 1; i <= 20; ++i)
        Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=%1").arg(i));
    moteur->AnnulerBlocTransactionnel();
    EXPECT_FALSE(moteur->BlocTransactionnelActif());
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 0);
    EXPECT_EQ(blocs, 3);
    EXPECT_TRUE(service.Recues(QStringLiteral("Delete")).empty());
}

TEST_F(EcrituresWebServiceTest, ClosingReportsAnUnfinishedBlockAsNotSent)
{
    ZUBLog::Initialiser();
    QTemporaryDir dossier;
    ASSERT_TRUE(ZUBLog::CreerFichierLog(dossier.path(), "erreurs_test.rpt", true));
    TClients d;
    moteur->DebutBlocTransactionnel();
    Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=7"));
    Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=8"));
    EXPECT_EQ(Message([&] { moteur->FermerConnexion(); }), "MoteurWS - 2 transaction(s) non envoyée(s) à la fermeture");
    EXPECT_FALSE(moteur->Connecte());
    EXPECT_TRUE(LireRapport().contains("MoteurWS - 2 transaction(s) non envoyée(s) à la fermeture"));
    EXPECT_TRUE(service.Recues(QStringLiteral("BlocTransactionnel")).empty());
    EXPECT_TRUE(service.Recues(QStringLiteral("Delete")).empty());
    TStringList trace;
    ZUBLog::AjouterErreursEnCache(trace);
    int nonEnvoyees = 0;
    for (int i = 0; i < trace.Count(); ++i)
        nonEnvoyees += trace[i].contains("MoteurWS - Transaction non envoyée") ? 1 : 0;
    EXPECT_EQ(nonEnvoyees, 2);
}

TEST_F(EcrituresWebServiceTest, StatementsWithoutResult)
{
    moteur->EnvoyerRequete(QStringLiteral("UPDATE CLIENT SET NOM = \"a\\\"b\""));
    const auto requetes = service.Recues(QStringLiteral("Requete"));
    ASSERT_EQ(requetes.size(), 1u);
    EXPECT_EQ(requetes[0].Json.object().value("Tb").toString(), "");
    EXPECT_TRUE(requetes[0].Clair("Rq").startsWith("UPDATE CLIENT SET NOM"));

    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        res.status = r.Action == u"Requete" ? 400 : 200;
        res.set_content("table inconnue", "text/plain");
        return r.Action == u"Requete";
    });
    EXPECT_TRUE(Message([&] { moteur->EnvoyerRequete(QStringLiteral("DELETE FROM X")); }).contains("table inconnue"));

    TClients d;
    moteur->DebutBlocTransactionnel();
    Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=7"));
    moteur->SetTransactionsBloquees(true);
    EXPECT_TRUE(moteur->TransactionsBloquees());
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 0);
    moteur->AnnulerBlocTransactionnel();
}

// The sender thread and the caller's thread share the engine: a post of the caller waits for the
// one the sender is making, and a closing sends every write queued before it.
TEST_F(EcrituresWebServiceTest, ThePostsOfBothThreadsNeverOverlap)
{
    std::mutex mutex;
    QStringList evenements;
    service.DefinirReponse([&](const TRequeteRecue& r, httplib::Response&) {
        if (r.Action == u"Update") {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            std::lock_guard verrou(mutex);
            evenements << QStringLiteral("fin Update");
        } else {
            std::lock_guard verrou(mutex);
            evenements << QStringLiteral("début ") + r.Action;
        }
        return false;
    });
    TClients d;
    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"));
    while (service.Recues(QStringLiteral("Update")).empty())
        std::this_thread::yield();
    moteur->RecevoirFichier(QStringLiteral("Plan.txt"));
    // The sender ends its post before the handler's state goes.
    moteur->FermerConnexion();
    std::lock_guard verrou(mutex);
    EXPECT_EQ(evenements.join(QStringLiteral(" | ")).toStdString(), "fin Update | début SynchroRecuperationFichier");
}

TEST_F(EcrituresWebServiceTest, ClosingWhileSendingSendsEveryQueuedWrite)
{
    service.DelaiEcrituresMs = 15;
    TClients d;
    QStringList attendues;
    for (int i = 1; i <= 8; ++i) {
        attendues << QStringLiteral("UPDATE CLIENT SET NOM='n%1' WHERE CODE=%1").arg(i);
        Ecrire(d, attendues.last());
    }
    moteur.reset();
    QStringList recues;
    for (const TRequeteRecue& r : service.Recues(QStringLiteral("Update")))
        recues << r.Clair("Rq");
    EXPECT_EQ(recues, attendues);
}

// What the sender thread meets while posting stays on its side: it is handed to the caller's
// thread by the next post, whatever its kind.
TEST_F(EcrituresWebServiceTest, AnyFailureOfTheSenderReachesTheNextPost)
{
    moteur->ArreterApplication = [] { throw std::runtime_error("arrêt demandé"); };
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Update")
            return false;
        res.status = 500;
        res.set_content("ERREUR CACHE : contexte perdu", "text/plain");
        return true;
    });
    scenario->Repondre(mrClose);
    TClients d;
    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"));
    TClients lu;
    const QString message = Message([&] { Ecrire(lu, QStringLiteral("SELECT CODE, NOM FROM CLIENT")); });
    EXPECT_EQ(message, "Le serveur à renvoyé une erreur: \r\n\"arrêt demandé\"");
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 0);
}

// The first post after an opening is retried silently when it fails, but only a read: a write whose
// answer was lost may have been applied, and posting it again would apply it twice. The write's
// failure is reported instead.
TEST_F(EcrituresWebServiceTest, AWriteFailingFirstAfterAnOpeningIsPostedOnce)
{
    struct TCas {
        const char* Nom;
        QString Action;
        std::function<void(TZUBMoteurWebService&, TZUBDataSet&)> Ecrire;
    };
    const TCas cas[] = {
        {"queued update", QStringLiteral("Update"),
         [](TZUBMoteurWebService& m, TZUBDataSet& d) {
             m.ExecuterSQL(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"), false, false, false, false);
             TClients lu;
             m.ExecuterSQL(lu, QStringLiteral("SELECT CODE FROM CLIENT"), false, false, false, false);
         }},
        {"synchronous update", QStringLiteral("Update"),
         [](TZUBMoteurWebService& m, TZUBDataSet& d) {
             m.ExecuterSQL(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"), false, false, true, false);
         }},
        {"block", QStringLiteral("BlocTransactionnel"),
         [](TZUBMoteurWebService& m, TZUBDataSet& d) {
             m.DebutBlocTransactionnel();
             m.ExecuterSQL(d, QStringLiteral("INSERT INTO CLIENT (CODE) VALUES (1)"), false, false, false, false);
             m.FinBlocTransactionnel();
         }},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        moteur->FermerConnexion();
        moteur->OuvrirConnexion();
        service.Oublier();
        // The service applied the write; its answer was lost on the way back.
        service.DefinirReponse([&c](const TRequeteRecue& r, httplib::Response& res) {
            if (r.Action != c.Action)
                return false;
            res.status = 502;
            res.set_content("passerelle", "text/plain");
            return true;
        });
        TClients d;
        const QString message = Message([&] { c.Ecrire(*moteur, d); });
        EXPECT_TRUE(message.contains("passerelle")) << message.toStdString();
        EXPECT_EQ(service.Recues(c.Action).size(), 1u);
        EXPECT_FALSE(moteur->BlocTransactionnelActif());
        service.DefinirReponse(nullptr);
        // Reported once: the next read does not raise it again.
        TClients lu;
        EXPECT_EQ(Message([&] { Ecrire(lu, QStringLiteral("SELECT CODE, NOM FROM CLIENT")); }), "<rien>");
    }
}

// A statement posted at once whose answer is lost (the connection dropped after the service took
// it) is never posted again: the service may still be running it, so a mark read back as not
// applied may only mean not applied yet. Found applied by its mark, the write is done; otherwise it
// is reported as uncertain and left as it is. The service applies it once in every case, a write
// still running when its mark is read included.
TEST_F(EcrituresWebServiceTest, AWriteWhoseAnswerWasLostIsAppliedOnce)
{
    struct TCas {
        const char* Nom;
        bool AppliqueeTard; // still running when the connection dropped, applied once released
        bool Marquee;
        bool MarqueRefusee;
        bool Incertaine;
    };
    const TCas cas[] = {
        {"applied, no mark", false, false, false, true},
        {"applied, mark read", false, true, false, false},
        {"applied, mark refused", false, true, true, true},
        {"still running when its mark is read, applied late", true, true, false, true},
        {"still running, no mark", true, false, false, true},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        service.Oublier();
        std::atomic<int> applications{0};
        std::latch liberer(1);
        std::mutex mutex;
        std::thread enCours; // the service's worker still running the write
        service.DefinirReponse([&](const TRequeteRecue& r, httplib::Response& res) {
            if (r.Action == u"Requete") {
                // A write posted again reaches a service that is free: applied at once.
                if (service.Recues(QStringLiteral("Requete")).size() > 1) {
                    ++applications;
                    return false;
                }
                if (c.AppliqueeTard) {
                    std::lock_guard verrou(mutex);
                    enCours = std::thread([&] {
                        liberer.wait();
                        ++applications;
                    });
                } else {
                    ++applications;
                }
                TServiceFactice::CouperLaConnexion(res);
                return true;
            }
            if (r.Action != u"Select" || !r.Clair("Rq").contains(QStringLiteral("BAL_MARQUE")))
                return false;
            if (c.MarqueRefusee) {
                res.status = 400;
                res.set_content("colonne BAL_MARQUE inconnue", "text/plain; charset=utf-8");
            } else {
                res.set_content(QStringLiteral(R"({"C":["N"],"P":[],"V":[["%1"]]})").arg(applications.load()).toStdString(),
                                "application/json");
            }
            return true;
        });
        const QString message = Message([&] {
            if (c.Marquee)
                moteur->EnvoyerRequeteVerifiee(EcritureMarquee, MarqueEcriture);
            else
                moteur->EnvoyerRequete(EcritureMarquee);
        });
        liberer.count_down();
        {
            std::lock_guard verrou(mutex);
            if (enCours.joinable())
                enCours.join();
        }
        EXPECT_EQ(applications, 1);
        EXPECT_EQ(service.Recues(QStringLiteral("Requete")).size(), 1u);
        if (c.Incertaine) {
            EXPECT_TRUE(message.startsWith(QStringLiteral("Écriture incertaine sur le serveur : la réponse à la requête \"UPDATE BALANCE")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("la prochaine intégration vérifiera")));
        } else {
            EXPECT_EQ(message, "<rien>");
        }
        EXPECT_TRUE(scenario->ComptesARebours().isEmpty());
        EXPECT_TRUE(scenario->Dialogues().isEmpty());
    }
    // The service's refusal is no lost answer: raised as it is, the statement posted once.
    service.Oublier();
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Requete")
            return false;
        res.status = 400;
        res.set_content("table inconnue", "text/plain");
        return true;
    });
    const QString refus = Message([&] { moteur->EnvoyerRequeteVerifiee(EcritureMarquee, MarqueEcriture); });
    EXPECT_TRUE(refus.contains("table inconnue")) << refus.toStdString();
    EXPECT_FALSE(refus.contains("incertaine"));
    EXPECT_EQ(service.Recues(QStringLiteral("Requete")).size(), 1u);
    EXPECT_TRUE(service.Recues(QStringLiteral("Select")).empty());
}

// A statement whose post never reached the service (the connection refused) was seen by nobody: it
// is posted again once the connection-problem window says the connection is back, without reading
// its mark. Where no window can ask (another thread), it is raised as not applied, not as uncertain.
TEST_F(EcrituresWebServiceTest, AWriteThatNeverReachedTheServiceIsPostedAgainAfterTheWindow)
{
    std::atomic<int> applications{0};
    service.DefinirReponse([&applications](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action == u"Requete")
            ++applications;
        if (r.Action != u"Select")
            return false;
        res.set_content(QStringLiteral(R"({"C":["N"],"P":[],"V":[["%1"]]})").arg(applications.load()).toStdString(),
                        "application/json");
        return true;
    });
    service.Arreter();
    scenario->AvantCompteARebours = [this] { service.Reprendre(); };
    scenario->Repondre(mrRetry);
    EXPECT_EQ(Message([&] { moteur->EnvoyerRequeteVerifiee(EcritureMarquee, MarqueEcriture); }), "<rien>");
    const auto requetes = service.Recues(QStringLiteral("Requete"));
    ASSERT_EQ(requetes.size(), 1u);
    EXPECT_EQ(requetes[0].Clair("Rq"), EcritureMarquee);
    EXPECT_EQ(applications, 1);
    EXPECT_TRUE(service.Recues(QStringLiteral("Select")).empty());
    EXPECT_EQ(scenario->ComptesARebours(), QStringList{"Problème de connexion (1/5)"});

    scenario->AvantCompteARebours = nullptr;
    service.Oublier();
    service.Arreter();
    QString horsFil;
    std::thread([&] { horsFil = Message([&] { moteur->EnvoyerRequete(EcritureMarquee); }); }).join();
    service.Reprendre();
    EXPECT_TRUE(horsFil.startsWith(QStringLiteral("Le serveur à renvoyé une erreur"))) << horsFil.toStdString();
    EXPECT_FALSE(horsFil.contains(QStringLiteral("incertaine")));
    EXPECT_TRUE(service.Recues().empty());
    EXPECT_EQ(applications, 1);
    EXPECT_EQ(scenario->ComptesARebours().size(), 1);
}

// The library's own resend of a request written on a kept connection that died unanswered is left
// to reads: a write is never sent twice by it either, its answer lost is the engine's to judge.
TEST_F(EcrituresWebServiceTest, TheLibrarysOwnResendIsLeftToReads)
{
    struct TCas {
        const char* Nom;
        std::function<void(TZUBDataSet&)> Poster;
        bool Synchrone;
        bool Renvoi;
    };
    const TCas cas[] = {
        {"read", [this](TZUBDataSet& d) { Ecrire(d, QStringLiteral("SELECT CODE, NOM FROM CLIENT")); }, true, true},
        {"statement at once", [this](TZUBDataSet&) { moteur->EnvoyerRequete(EcritureMarquee); }, false, false},
        {"synchronous write", [this](TZUBDataSet& d) { Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"), true); },
         true, false},
        {"read after a write", [this](TZUBDataSet& d) { Ecrire(d, QStringLiteral("SELECT NOM FROM CLIENT")); }, true, true},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TClients d;
        c.Poster(d);
        const TWebPostService* canal = c.Synchrone ? moteur->WebPostSynchrone() : moteur->WebPostAsynchrone();
        EXPECT_EQ(canal->RenvoiAutomatique(), c.Renvoi);
    }
}

// The window counts its tries across the posts of a write that never left, as it does for a read:
// with the service down for good, its last try ends in the fatal message and the application's
// end, never in the first try shown again and again.
TEST_F(EcrituresWebServiceTest, AWriteThatNeverLeavesStopsAtTheWindowsLastTry)
{
    service.Arreter();
    for (int i = 0; i < 5; ++i)
        scenario->Repondre(mrRetry);
    scenario->Repondre(mrClose);
    const QString message = Message([&] { moteur->EnvoyerRequeteVerifiee(EcritureMarquee, MarqueEcriture); });
    service.Reprendre();
    EXPECT_EQ(message, "fin de l'application");
    EXPECT_EQ(scenario->ComptesARebours(),
              (QStringList{"Problème de connexion (1/5)", "Problème de connexion (2/5)", "Problème de connexion (3/5)",
                           "Problème de connexion (4/5)", "Problème de connexion (5/5)"}));
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    EXPECT_EQ(scenario->Dialogues()[0].Boutons, (TMsgDlgButtons{mbClose}));
    EXPECT_TRUE(service.Recues().empty());
}

// The copy's writes reach the engine through the database layer with their mark. A deletion is
// marked by the rows it leaves: its answer lost, the row found gone makes it done (the replayed
// portal row counts as removed), a row still there leaves it uncertain.
TEST_F(EcrituresWebServiceTest, ADeletionThroughTheDatabaseIsMarkedByTheRowsItLeaves)
{
    TZUBDataBase copie;
    copie.SetMoteur(moteur.get());
    for (const bool restante : {false, true}) {
        SCOPED_TRACE(restante ? "row still there" : "row gone");
        service.Oublier();
        service.DefinirReponse([restante](const TRequeteRecue& r, httplib::Response& res) {
            if (r.Action == u"Requete") {
                TServiceFactice::CouperLaConnexion(res);
                return true;
            }
            if (r.Action != u"Select")
                return false;
            res.set_content(restante ? R"({"C":["N"],"P":[],"V":[["0"]]})" : R"({"C":["N"],"P":[],"V":[["1"]]})", "application/json");
            return true;
        });
        const QString message =
            Message([&] { ZUBBdd::SupprimerVerifie(copie, QStringLiteral("SYNCHRO_ENREG"), QStringLiteral("SE_CODE = 5")); });
        const auto requetes = service.Recues(QStringLiteral("Requete"));
        ASSERT_EQ(requetes.size(), 1u);
        EXPECT_EQ(requetes[0].Clair("Rq"), "DELETE FROM SYNCHRO_ENREG WHERE SE_CODE = 5");
        const auto marques = service.Recues(QStringLiteral("Select"));
        ASSERT_EQ(marques.size(), 1u);
        EXPECT_EQ(marques[0].Clair("Rq"), "SELECT 1 - COUNT(*) FROM SYNCHRO_ENREG WHERE SE_CODE = 5");
        EXPECT_EQ(message.startsWith(QStringLiteral("Écriture incertaine sur le serveur")), restante) << message.toStdString();
        if (!restante)
            EXPECT_EQ(message, "<rien>");
    }
    copie.SetMoteur(nullptr);
}

// A second start while a block is active is refused, and the writes the block holds stay queued:
// they leave together at its end, not one by one ahead of it.
TEST_F(EcrituresWebServiceTest, ASecondBlockLeavesTheFirstOneWhole)
{
    TClients d;
    moteur->DebutBlocTransactionnel();
    Ecrire(d, QStringLiteral("UPDATE CLIENT SET NOM='a' WHERE CODE=1"));
    Ecrire(d, QStringLiteral("DELETE FROM CLIENT WHERE CODE=2"));
    EXPECT_EQ(Message([&] { moteur->DebutBlocTransactionnel(); }), "Bloc transactionnel est déjà actif !");
    EXPECT_TRUE(moteur->BlocTransactionnelActif());
    EXPECT_EQ(moteur->NbTransactionsEnAttente(), 2);
    moteur->FinBlocTransactionnel();
    EXPECT_TRUE(service.Recues(QStringLiteral("Update")).empty());
    EXPECT_TRUE(service.Recues(QStringLiteral("Delete")).empty());
    const auto blocs = service.Recues(QStringLiteral("BlocTransactionnel"));
    ASSERT_EQ(blocs.size(), 1u);
    EXPECT_EQ(ContenuBloc(blocs[0]).size(), 2);
}

} // namespace
