#include "ServiceFactice.h"

#include "InterfaceScenario.h"
#include "TField.h"
#include "TStringList.h"
#include "U_WebPostService.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBMoteurWebService.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

// Thrown where the engine would end the application. It is a type apart from TZUBDALException, so
// a test can tell a fatal stop from a refusal the caller may handle.
MELIX_EXCEPTION(EArretApplication, Exception);

// Smallest dataset the reads need: an integer key and a string of 20. The table name returned here
// is what the service receives, encrypted, as Tb.
class TDataSetTest : public TZUBDataSet {
public:
    TDataSetTest()
    {
        AddField(QStringLiteral("CODE"), ftInteger);
        AddField(QStringLiteral("NOM"), ftString, 20);
    }
    QString NomTable(bool) override { return QStringLiteral("CLIENT"); }
};

class MoteurWebServiceTest : public ::testing::Test {
protected:
    // scenario must be set before garde takes ownership of it, and the engine is made last, in the
    // body. On destruction the engine goes first, while the interface and the service still exist.
    MoteurWebServiceTest()
        : scenario(new TInterfaceScenario)
        , garde(std::unique_ptr<IInterfaceUtilisateur>(scenario))
    {
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        moteur = Creer();
    }

    // Returns a configured engine that is not yet connected. An empty Url means the fixture's own
    // service; the address tests pass another one.
    std::unique_ptr<TZUBMoteurWebService> Creer(const QString& Url = QString())
    {
        auto m = std::make_unique<TZUBMoteurWebService>();
        m->Name = QStringLiteral("MoteurWS");
        m->SetUrl(Url.isEmpty() ? service.Url() : Url);
        m->SetNomBaseDeDonnees(QStringLiteral("DOSSIER1"));
        m->SetCleEncryptage(CleServiceTest);
        m->ArreterApplication = [] { throw EArretApplication(QStringLiteral("fin de l'application")); };
        return m;
    }

    // Statement texts of the requests of an action, decrypted, in arrival order.
    QStringList Requetes(const QString& Action)
    {
        QStringList textes;
        for (const TRequeteRecue& r : service.Recues(Action))
            textes << r.Clair("Rq");
        return textes;
    }

    // The first flag makes ExecuterSQL create fields from the reply's descriptions, and the last
    // one forces a post despite the cache. Both are off here, so repeating the same statement may
    // post nothing.
    void Lire(TDataSetTest& DataSet, const QString& Requete = QStringLiteral("SELECT CODE, NOM FROM CLIENT"))
    {
        moteur->ExecuterSQL(DataSet, Requete, false, false, false, false);
    }

    TServiceFactice service;
    TInterfaceScenario* scenario;
    TGardeInterfaceUtilisateur garde;
    std::unique_ptr<TZUBMoteurWebService> moteur;
};

// ---- settings and channels

TEST_F(MoteurWebServiceTest, AddressesServiceAndKey)
{
    // A bare engine, not the fixture's, so that the default service name can be seen.
    TZUBMoteurWebService m;
    EXPECT_EQ(m.NomMoteur(), "WS");
    EXPECT_EQ(m.Service(), "ServiceZubProd.svc/");
    m.SetService(QStringLiteral("Autre.svc"));
    EXPECT_EQ(m.Service(), "Autre.svc/");
    // The address is cut at the question mark: the path gains a closing slash and the rest is kept
    // in ParamsUrl. Emptying the address afterwards does not clear those parameters.
    m.SetUrl(QStringLiteral("HTTPS://Host:8443/Api?k=v"));
    EXPECT_EQ(m.Url(), "HTTPS://Host:8443/Api/");
    EXPECT_EQ(m.ParamsUrl(), "?k=v");
    m.SetUrl(QString());
    EXPECT_EQ(m.Url(), "");
    EXPECT_EQ(m.ParamsUrl(), "?k=v");
    // The kind of database is learnt from the reply to the opening, so asking for it on an engine
    // that was never opened raises.
    EXPECT_THROW(m.BaseMySQL(), TZUBDALException);

    // 15 and 17 characters, one on each side of the 16 that make 128 bits.
    for (const char* cle : {"0123456789ABCDE", "0123456789ABCDEFG"}) {
        try {
            m.SetCleEncryptage(QString::fromLatin1(cle));
            ADD_FAILURE() << cle;
        } catch (const TZUBDALException& e) {
            EXPECT_EQ(e.Message(), "La clé de chiffrement ne correspond pas à une clé de 128 bits !");
        }
    }
    m.SetCleEncryptage(CleServiceTest);
    EXPECT_EQ(m.CleEncryptage(), CleServiceTest);
    EXPECT_EQ(DechiffrerDouble(m.Chiffrer(QStringLiteral("SELECT 'é'"))), "SELECT 'é'");
    // An empty text stays empty instead of becoming an encrypted block.
    EXPECT_EQ(m.Chiffrer(QString()), "");

    // A tenth of the count, kept between 10 and 50. Halves go to the even number: 115 gives 11.5
    // and 125 gives 12.5, and both end at 12. 0 is raised to 10, and 1000 gives 100, cut to 50.
    for (const auto& [nombre, attendu] : {std::pair{0, 10}, {105, 10}, {115, 12}, {125, 12}, {400, 40}, {1000, 50}})
        EXPECT_EQ(TZUBMoteurWebService::NbEnregFindKeyPour(nombre), attendu) << nombre;
    EXPECT_EQ(TZUBMoteurWebService::RepertoireDossier(QStringLiteral("C:\\Dossiers\\D001")), "D001\\");
}

TEST_F(MoteurWebServiceTest, ChannelsFollowTheAddress)
{
    // An address nobody answers: the opening fails and ends the application, the channels stay.
    struct TCas {
        const char* Url;
        const char* Serveur;
        int Port;
        bool Https;
        const char* Action;
        const char* Params;
    };
    // Without a port, https gives 443 and http leaves 0. Host and path come out in lower case, and
    // a path is put in front of the service name in the action, so "/Api/" becomes
    // "/api/ServiceZubProd.svc/". The ".invalid" domain is reserved and never resolves.
    const TCas cas[] = {
        {"https://serveur.invalid/", "serveur.invalid", 443, true, "ServiceZubProd.svc/", ""},
        {"HTTPS://Serveur.invalid:8443/Api/?k=v", "serveur.invalid", 8443, true, "/api/ServiceZubProd.svc/", "?k=v"},
        {"http://serveur.invalid/", "serveur.invalid", 0, false, "ServiceZubProd.svc/", ""},
    };
    for (const TCas& c : cas) {
        auto m = Creer(QString::fromLatin1(c.Url));
        // Each failed opening shows one error box, so each pass needs its own answer.
        scenario->Repondre(mrOk);
        EXPECT_THROW(m->OuvrirConnexion(), EArretApplication) << c.Url;
        ASSERT_NE(m->WebPostSynchrone(), nullptr);
        // Both channels must carry the same address, parameters and headers; the checks after this
        // loop show that they differ in waiting for the response.
        for (TWebPostService* canal : {m->WebPostSynchrone(), m->WebPostAsynchrone()}) {
            EXPECT_EQ(canal->Server(), c.Serveur);
            EXPECT_EQ(canal->Port(), c.Port);
            EXPECT_EQ(canal->ModeHttps(), c.Https);
            EXPECT_EQ(canal->UrlParams(), c.Params);
            EXPECT_EQ(canal->Agent(), "ZubDalWS");
            EXPECT_EQ(canal->Header(), "Content-Type: application/json\r\nAccept-Encoding: gzip");
        }
        EXPECT_EQ(m->ActionWebPost(), c.Action);
        EXPECT_TRUE(m->WebPostSynchrone()->WaitResponse());
        EXPECT_FALSE(m->WebPostAsynchrone()->WaitResponse());
        EXPECT_FALSE(m->Connecte());
    }
    ASSERT_EQ(scenario->Dialogues().size(), 3);
    EXPECT_TRUE(scenario->Dialogues()[0].Message.startsWith("Impossible d'effectuer la connexion au serveur !\r\n"));
    EXPECT_TRUE(scenario->Dialogues()[0].Message.endsWith("\r\n\r\nL'application va se fermer !"));
}

// ---- opening

TEST_F(MoteurWebServiceTest, OpeningSendsTheEncryptedNamesAndReadsTheKind)
{
    moteur->BaseDeReference = QStringLiteral("REF");
    moteur->NomBaseRenomme = true;
    service.TypeMoteur = QStringLiteral("jet");
    // A message returned by the opening is shown to the user, which uses up the answer queued
    // below, and the connection still succeeds.
    service.Message = QStringLiteral("Une MISE À JOUR du service est disponible");
    scenario->Repondre(mrOk);
    moteur->OuvrirConnexion();
    EXPECT_TRUE(moteur->Connecte());
    EXPECT_FALSE(moteur->BaseMySQL());
    EXPECT_EQ(moteur->TempsTimeOut(), 10000);
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    EXPECT_EQ(scenario->Dialogues()[0].Message, service.Message);

    const auto ouvertures = service.Recues(QStringLiteral("OuvrirConnexion"));
    ASSERT_EQ(ouvertures.size(), 1u);
    EXPECT_EQ(ouvertures[0].Chemin, "/ServiceZubProd.svc/OuvrirConnexion");
    EXPECT_EQ(ouvertures[0].Clair("Db"), "DOSSIER1");
    EXPECT_EQ(ouvertures[0].Clair("Dbf"), "REF");
    const QJsonObject corps = ouvertures[0].Json.object();
    // Flags travel as the strings "true" and "false", not as JSON booleans. Reading them with
    // toBool would give false in both cases.
    EXPECT_EQ(corps.value("Erc").toString(), "false");
    EXPECT_EQ(corps.value("Dbr").toString(), "true");
    // Db, Dbf, Erc and Dbr, and nothing more.
    EXPECT_EQ(corps.keys().size(), 4);

    // A second opening of a connected engine sends nothing.
    moteur->OuvrirConnexion();
    EXPECT_EQ(service.Recues(QStringLiteral("OuvrirConnexion")).size(), 1u);
}

TEST_F(MoteurWebServiceTest, OpeningRefusals)
{
    TZUBMoteurWebService m;
    // Returns the text of the refusal, or "<rien>" when nothing was raised, so that a missing
    // refusal shows up as a plain mismatch.
    const auto message = [&m] {
        try {
            m.OuvrirConnexion();
        } catch (const TZUBDALException& e) {
            return e.Message();
        }
        return QStringLiteral("<rien>");
    };
    // The settings are checked in a fixed order: database name, service, address, key. Each step
    // below supplies the one just refused to reach the next check. The service has a default
    // value, so it must be emptied to be refused.
    EXPECT_EQ(message(), "Nom de la base de données n'a pas été indiqué pour l'ZUBMoteurWebService !");
    m.SetNomBaseDeDonnees(QStringLiteral("D"));
    m.SetService(QString());
    EXPECT_EQ(message(), "Le service du WebServie n'a pas été renseigné !");
    m.SetService(QStringLiteral("S.svc"));
    EXPECT_EQ(message(), "L'url du service n'a pas été renseigné !");
    m.SetUrl(service.Url());
    EXPECT_EQ(message(), "La clé de chiffrement du service n'a pas été renseignée !");
    // The refusals come before any post.
    EXPECT_TRUE(service.Recues().empty());
}

TEST_F(MoteurWebServiceTest, OpeningIsTriedTwiceThenEndsTheApplication)
{
    int essais = 0;
    // Only the opening fails, and it fails each time. The engine must post it twice, then show a
    // single error box holding the body of the response, and end the application.
    service.DefinirReponse([&essais](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"OuvrirConnexion")
            return false;
        ++essais;
        res.status = 503;
        res.set_content("service arrêté", "text/plain; charset=utf-8");
        return true;
    });
    scenario->Repondre(mrOk);
    EXPECT_THROW(moteur->OuvrirConnexion(), EArretApplication);
    EXPECT_EQ(essais, 2);
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    EXPECT_EQ(scenario->Dialogues()[0].Type, mtError);
    EXPECT_TRUE(scenario->Dialogues()[0].Message.contains("service arrêté"));
}

// ---- reads

TEST_F(MoteurWebServiceTest, SelectFillsTheDatasetAndRepeatsFromTheCache)
{
    TDataSetTest d1;
    // No explicit opening: the read connects the engine by itself before it posts.
    Lire(d1);
    ASSERT_EQ(d1.RecordCount(), 2);
    d1.First();
    EXPECT_EQ(d1.FieldByName("CODE").AsInteger(), 1);
    EXPECT_EQ(d1.FieldByName("NOM").AsString(), "un");

    const auto selects = service.Recues(QStringLiteral("Select"));
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].Clair("Rq"), "SELECT CODE, NOM FROM CLIENT");
    EXPECT_EQ(selects[0].Clair("Tb"), "CLIENT");
    EXPECT_EQ(selects[0].Clair("Db"), "DOSSIER1");
    // A read into a dataset sends Ric as the string "false"; a read into a string list sends the
    // number 0, as ServerSideStatements checks.
    EXPECT_EQ(selects[0].Json.object().value("Ric").toString(), "false");

    // The same Select again is answered from the cache; another post in between sends it again.
    TDataSetTest d2;
    Lire(d2);
    EXPECT_EQ(d2.RecordCount(), 2);
    EXPECT_EQ(service.Recues(QStringLiteral("Select")).size(), 1u);
    // This post has a second role: it comes between two identical reads, and so makes the cached
    // answer unusable for the next one.
    EXPECT_EQ(moteur->Executer(QStringLiteral("OPTIMIZE TABLE CLIENT")), 3);
    TDataSetTest d3;
    Lire(d3);
    EXPECT_EQ(service.Recues(QStringLiteral("Select")).size(), 2u);
    // ForcerEnvoi posts it again as well.
    TDataSetTest d4;
    moteur->ExecuterSQL(d4, QStringLiteral("SELECT CODE, NOM FROM CLIENT"), false, false, false, true);
    EXPECT_EQ(service.Recues(QStringLiteral("Select")).size(), 3u);
}

TEST_F(MoteurWebServiceTest, FieldsCreatedFromTheDescriptions)
{
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Select")
            return false;
        // C is empty, so the columns come from the descriptions in P, and the rows in V are
        // matched to them by position. A number may arrive as a string or as a JSON number, and
        // null must give a null field.
        res.set_content(R"({"C":[],"P":[
            {"Fn":"X","Rq":true,"Dl":"Libellé X","Sz":"10","Dt":"VARCHAR"},
            {"Fn":"","Rq":false,"Dl":"MONTANT","Sz":"0","Dt":"FLOAT"},
            {"Fn":"X","Rq":true,"Dl":"Autre X","Sz":"5","Dt":"VARCHAR"}],
            "V":[["a\"b","12.34","z"],["c",1234567.8901,null]]})",
                        "application/json");
        return true;
    });
    TDataSetTest d;
    d.RemoveFields();
    // This existing field takes the name the second "X" column would get first. X is already used
    // and X_1 is taken, so that column becomes X_1_2. The total is one existing field plus three
    // created ones.
    d.AddField(QStringLiteral("X_1"), ftString, 5);
    moteur->ExecuterSQL(d, QStringLiteral("SELECT * FROM T"), true, false, false, false);
    ASSERT_EQ(d.FieldCount(), 4);
    EXPECT_EQ(d.Fields(1).FieldName(), "X");
    EXPECT_TRUE(d.Fields(1).Required);
    EXPECT_EQ(d.Fields(1).DisplayLabel, "Libellé X");
    // The description has an empty name, so the field is named after its label.
    EXPECT_EQ(d.Fields(2).FieldName(), "MONTANT");
    EXPECT_EQ(d.Fields(2).DataType(), ftFloat);
    EXPECT_EQ(d.Fields(3).FieldName(), "X_1_2");
    // The description says required, but a column renamed as a duplicate is not made required.
    EXPECT_FALSE(d.Fields(3).Required);
    ASSERT_EQ(d.RecordCount(), 2);
    d.First();
    EXPECT_EQ(d.FieldByName("X").AsString(), "a\"b");
    EXPECT_DOUBLE_EQ(d.FieldByName("MONTANT").AsFloat(), 12.34);
    EXPECT_EQ(d.FieldByName("X_1_2").AsString(), "z");
    d.Next();
    EXPECT_TRUE(d.FieldByName("X_1_2").IsNull());
    EXPECT_DOUBLE_EQ(d.FieldByName("MONTANT").AsFloat(), 1234567.8901);
}

TEST_F(MoteurWebServiceTest, LoadingOneRecord)
{
    QString reponse;
    // The reply is captured by reference, so each step below changes what the service sends by
    // assigning reponse. Each step also asks for a different key: the same statement twice could
    // be answered from the cache and never reach this handler.
    service.DefinirReponse([&reponse](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Select")
            return false;
        res.set_content(reponse.toStdString(), "application/json");
        return true;
    });
    TDataSetTest d;
    d.ChampsClePrimaire = QStringLiteral("CODE");
    d.Open();
    // No row means the record does not exist: the result is false, not an exception.
    reponse = R"({"C":[],"P":[],"V":[]})";
    EXPECT_FALSE(moteur->ChargerEnregistrement(d, QStringLiteral("CODE"), {Variant(7)}));
    EXPECT_TRUE(service.Recues(QStringLiteral("Select")).back().Clair("Rq").contains("WHERE CODE=7"));
    // The values come as strings and are placed by the column names in C.
    reponse = R"({"C":["CODE","NOM"],"P":[],"V":[["7","sept"]]})";
    EXPECT_TRUE(moteur->ChargerEnregistrement(d, QStringLiteral("CODE"), {Variant(8)}));
    EXPECT_EQ(d.FieldByName("NOM").AsString(), "sept");
    // A reply with a member besides C, P and V is refused.
    reponse = R"({"C":["CODE"],"P":[],"V":[["7"]],"X":1})";
    EXPECT_THROW(moteur->ChargerEnregistrement(d, QStringLiteral("CODE"), {Variant(9)}), TZUBDALException);
    // Two rows for a single key are refused rather than the first one being kept.
    reponse = R"({"C":["CODE"],"P":[],"V":[["7"],["8"]]})";
    EXPECT_THROW(moteur->ChargerEnregistrement(d, QStringLiteral("CODE"), {Variant(10)}), TZUBDALException);
}

TEST_F(MoteurWebServiceTest, ServerSideStatements)
{
    TStringList liste;
    // This overload posts twice. Executer gives the returned count, 3, and a Select gives the two
    // rows, each stored as one line with its values joined by "£¤".
    EXPECT_EQ(moteur->Executer(QStringLiteral("SELECT A, B FROM T"), liste), 3);
    ASSERT_EQ(liste.Count(), 2);
    EXPECT_EQ(liste[0], "1£¤un");
    const auto executer = service.Recues(QStringLiteral("Executer"));
    ASSERT_EQ(executer.size(), 1u);
    EXPECT_EQ(executer[0].Json.object().value("Db").toString(), "");
    // The default of -1 makes the check fail if Ric is absent or sent as a string.
    EXPECT_EQ(service.Recues(QStringLiteral("Select"))[0].Json.object().value("Ric").toInt(-1), 0);
    EXPECT_TRUE(moteur->BaseDeDonneesExiste(QStringLiteral("AUTRE")));
    EXPECT_EQ(service.Recues(QStringLiteral("Existe"))[0].Clair("Db"), "AUTRE");

    TDataSetTest d;
    // Statements that change the structure or the rights are refused with an exception, whether
    // through CreerTable or as text.
    EXPECT_THROW(moteur->CreerTable(false, d, d), TZUBDALException);
    for (const char* refuse : {"CREATE TABLE X (A INT)", "DROP TABLE X", "GRANT ALL ON X"})
        EXPECT_THROW(moteur->ExecuterSQL(d, QString::fromLatin1(refuse), false, false, false, false), TZUBDALException)
            << refuse;
}

TEST_F(MoteurWebServiceTest, DatesPerServiceDatabase)
{
    moteur->OuvrirConnexion();
    // Times are fractions of a day, so 0.5 is 12:00:00.
    const double midi = 0.5;
    // The fixture's service gives its default kind here. With neither date nor time, the result is
    // a zero date, not an empty text.
    EXPECT_EQ(moteur->FormaterDateSQL(0, 0, 0, 0), "DATE(0-0-0)");
    EXPECT_EQ(moteur->FormaterDateSQL(midi, 0, 0, 0), "'0-0-0 12:0:0'");
    EXPECT_EQ(moteur->FormaterDateSQL(0, 2024, 3, 5), "TIMESTAMP('2024-3-5 0:0:0')");
    auto jet = Creer();
    // The kind is read at the opening, so it must be changed before jet connects. The fixture's
    // engine, already open, is not concerned.
    service.TypeMoteur = QStringLiteral("JET");
    jet->OuvrirConnexion();
    EXPECT_EQ(jet->FormaterDateSQL(0, 0, 0, 0), "0");
    EXPECT_EQ(jet->FormaterDateSQL(midi, 0, 0, 0), "TIMESERIAL(12,0,0)");
    // A date alone is written year first, but with a time it becomes a quoted text with the day
    // first, as the next check shows.
    EXPECT_EQ(jet->FormaterDateSQL(0, 2024, 3, 5), "DATESERIAL(2024,3,5)");
    EXPECT_EQ(jet->FormaterDateSQL(midi, 2024, 3, 5), "'05-03-2024 12:00:00'");
}

// ---- failures and retries

TEST_F(MoteurWebServiceTest, SelectRetriesThenShowsTheWindow)
{
    int echecs = 0;
    // The Select fails three times and then gets the standard reply: three failures and one
    // success make the four posts counted below.
    service.DefinirReponse([&echecs](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Select" || echecs >= 3)
            return false;
        ++echecs;
        res.status = 500;
        res.set_content("panne", "text/plain");
        return true;
    });
    // The first failure follows the opening: silent. The second, at 10 s, is retried silently with
    // 30 s. The third shows the window, try 1 of 5; the retry then succeeds.
    scenario->Repondre(mrRetry);
    TDataSetTest d;
    Lire(d);
    EXPECT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(service.Recues(QStringLiteral("Select")).size(), 4u);
    EXPECT_TRUE(scenario->Dialogues().isEmpty());
    EXPECT_EQ(scenario->ComptesARebours(), QStringList{"Problème de connexion (1/5)"});
    // The success puts the counter back to 1, so a later failure starts again with its full five
    // tries.
    EXPECT_EQ(moteur->FormErreurServeur()->NbEssai(), 1);
}

TEST_F(MoteurWebServiceTest, CloseChosenInTheWindowEndsTheApplication)
{
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Select")
            return false;
        res.status = 502;
        return true;
    });
    // The window and the confirmation box share this queue. The refused closing returns to the
    // same window, hence one countdown but two dialogues.
    scenario->Repondre(mrClose).Repondre(mrNo).Repondre(mrClose).Repondre(mrYes);
    TDataSetTest d;
    EXPECT_THROW(Lire(d), EArretApplication);
    EXPECT_EQ(scenario->ComptesARebours().size(), 1);
    ASSERT_EQ(scenario->Dialogues().size(), 2);
    EXPECT_EQ(scenario->Dialogues()[0].Message, "Etes-vous sûr de vouloir fermer l'application ?");
}

TEST_F(MoteurWebServiceTest, RefusalsRaiseAtOnce)
{
    moteur->OuvrirConnexion();
    TDataSetTest d;
    Lire(d);  // the silent retry after the opening is spent
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        // A 400 on a Select raises at once, without retry or window. The 500 on any other action
        // must also raise directly for the Executer below.
        res.status = r.Action == u"Select" ? 400 : 500;
        res.set_content(r.Action == u"Select" ? "requête refusée" : "échec", "text/plain; charset=utf-8");
        return true;
    });
    TDataSetTest d2;
    try {
        // The statement differs from the one read above; the same text would come from the cache
        // and never meet the refusal.
        Lire(d2, QStringLiteral("SELECT NOM FROM CLIENT"));
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_TRUE(e.Message().contains("requête refusée")) << e.Message().toStdString();
    }
    EXPECT_THROW(moteur->Executer(QStringLiteral("OPTIMIZE TABLE T")), TZUBDALException);
    EXPECT_TRUE(scenario->Dialogues().isEmpty());
}

// The first post after an opening is retried silently when it reads, "Executer" of a SELECT included;
// an "Executer" that writes is posted once and its failure raised: it may have been applied.
TEST_F(MoteurWebServiceTest, AnExecuterIsRetriedAfterAnOpeningOnlyWhenItReads)
{
    struct TCas {
        const char* Requete;
        size_t Envois;
        bool Leve;
    };
    // Envois is the number of Executer posts expected: the failed one and its retry for the read,
    // the failed one alone for the write.
    for (const TCas& c : {TCas{"SELECT A, B FROM T", 2, false}, TCas{"UPDATE T SET A = 1", 1, true}}) {
        SCOPED_TRACE(c.Requete);
        // Clears the recorded requests, so that each pass counts its own posts from zero.
        service.Oublier();
        bool echoue = false;
        service.DefinirReponse([&echoue](const TRequeteRecue& r, httplib::Response& res) {
            if (r.Action != u"Executer" || echoue)
                return false;
            echoue = true;
            res.status = 502;
            res.set_content("passerelle", "text/plain");
            return true;
        });
        // Executer opens the connection itself: its post is the first after the opening.
        const QString requete = QString::fromLatin1(c.Requete);
        if (c.Leve)
            EXPECT_THROW(moteur->Executer(requete), TZUBDALException);
        else
            EXPECT_EQ(moteur->Executer(requete), 3);
        EXPECT_EQ(service.Recues(QStringLiteral("Executer")).size(), c.Envois);
        EXPECT_TRUE(scenario->Dialogues().isEmpty());
        EXPECT_TRUE(scenario->ComptesARebours().isEmpty());
        // The handler refers to echoue, which dies with this pass, so it must be removed first.
        // Closing the connection then makes the next pass open it again, so that its post is once
        // more the first after an opening.
        service.DefinirReponse(nullptr);
        moteur->FermerConnexion();
    }
}

TEST_F(MoteurWebServiceTest, CacheErrorReopensOnceThenIsFatal)
{
    int erreurs = 0;
    // Number of cache errors the service returns before it answers normally. With 1, the engine
    // reopens the connection and the repeated Select succeeds; with 2, the error comes back after
    // the reopening and is fatal.
    int limite = 1;
    service.DefinirReponse([&](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Select" || erreurs >= limite)
            return false;
        ++erreurs;
        res.status = 500;
        res.set_content("ERREUR CACHE : contexte perdu", "text/plain");
        return true;
    });
    moteur->OuvrirConnexion();
    TDataSetTest d;
    Lire(d);
    EXPECT_EQ(d.RecordCount(), 2);
    // One opening asked for by the test, one made by the engine to recover.
    EXPECT_EQ(service.Recues(QStringLiteral("OuvrirConnexion")).size(), 2u);

    // The count restarts for the second part, and the statement changes so that the cache cannot
    // answer it.
    erreurs = 0;
    limite = 2;
    scenario->Repondre(mrClose);
    TDataSetTest d2;
    EXPECT_THROW(Lire(d2, QStringLiteral("SELECT NOM FROM CLIENT")), EArretApplication);
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    EXPECT_TRUE(scenario->Dialogues()[0].Message.contains("ERREUR CACHE"));
    // Only a Close button: the user is offered no retry.
    EXPECT_EQ(scenario->Dialogues()[0].Boutons, (TMsgDlgButtons{mbClose}));
}

} // namespace

namespace {

TEST_F(MoteurWebServiceTest, DocumentSynchronisationAndServiceActions)
{
    // The test on "absent.pdf" must stay ahead of the general branch for the same action, or the
    // missing file would be answered with content.
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action == u"SynchroOuvertureDossier")
            res.set_content(R"({"Fnt":["a.pdf","b.pdf"],"Far":["c.doc"]})", "application/json");
        else if (r.Action == u"SynchroRecuperationFichier" && r.Clair("Nm") == "absent.pdf")
            res.status = 404;
        else if (r.Action == u"SynchroRecuperationFichier")
            res.set_content(R"({"Ct":"contenu"})", "application/json");
        else if (r.Action == u"RecupererTempsTransmission")
            res.status = 404, res.set_content("Action RecupererTempsTransmission inconnue", "text/plain");
        else
            return false;
        return true;
    });
    TStringList hash, taille;
    // Entries are "full path=value". The engine removes the folder before sending, so the service
    // receives only "a.pdf", encrypted, with its hash and size in clear.
    hash.Add(QStringLiteral("C:\\Dossiers\\D1\\a.pdf=h1"));
    taille.Add(QStringLiteral("C:\\Dossiers\\D1\\a.pdf=120"));
    QString nonTrouves;
    // The result lists the names from Far, and nonTrouves receives those from Fnt. Each name is
    // followed by a semicolon, the last one included.
    EXPECT_EQ(moteur->ObtenirFichiersModifies(QStringLiteral("C:\\Dossiers\\D1"), hash, taille,
                                              {QStringLiteral("pdf"), QStringLiteral("doc")}, nonTrouves),
              "c.doc;");
    EXPECT_EQ(nonTrouves, "a.pdf;b.pdf;");
    const TRequeteRecue ouverture = service.Recues(QStringLiteral("SynchroOuvertureDossier")).at(0);
    // Only the last part of the folder is sent, with a closing backslash, as RepertoireDossier
    // gives it.
    EXPECT_EQ(ouverture.Clair("Ds"), "D1\\");
    EXPECT_EQ(ouverture.Clair("As"), "pdf;doc;");
    const QJsonObject fichier = ouverture.Json.object().value("If").toArray().at(0).toObject();
    EXPECT_EQ(DechiffrerDouble(fichier.value("Nm").toString()), "a.pdf");
    EXPECT_EQ(fichier.value("Hs").toString(), "h1");
    EXPECT_EQ(fichier.value("Tl").toString(), "120");

    EXPECT_EQ(moteur->RecevoirFichier(QStringLiteral("c.doc")), "contenu");
    scenario->Repondre(mrOk);
    // A missing file is reported to the user and gives an empty optional; it does not raise, so
    // the caller must test the result.
    EXPECT_FALSE(moteur->RecevoirFichier(QStringLiteral("absent.pdf")).has_value());
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    EXPECT_EQ(scenario->Dialogues()[0].Message, "Fichier \"absent.pdf\" n'a pas pu être synchronisé !");

    // The list is cut at the semicolons and each name is encrypted on its own.
    moteur->EnvoyerFichiers(QStringLiteral("C:\\Dossiers\\D1"), QStringLiteral("x.pdf;y.pdf"), QStringLiteral("n.txt"),
                            QByteArray("abc"));
    const QJsonObject fermeture = service.Recues(QStringLiteral("SynchroFermetureDossier")).at(0).Json.object();
    EXPECT_EQ(fermeture.value("Fs").toArray().size(), 2);
    EXPECT_EQ(DechiffrerDouble(fermeture.value("Fs").toArray().at(1).toString()), "y.pdf");
    // The content is sent in Base64: the bytes of "abc" give "YWJj".
    EXPECT_EQ(fermeture.value("Cf").toObject().value("Ct").toString(), "YWJj");

    // A 404 whose text says the action is unknown is turned into a message that the feature is not
    // available.
    try {
        moteur->RecupererTempsTransmission(QStringLiteral("SELECT 1"));
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_TRUE(e.Message().startsWith("Fonctionnalité non disponible !"));
    }

    moteur->FermerConnexionService();
    EXPECT_EQ(service.Recues(QStringLiteral("FermerConnexion")).size(), 1u);
    // The closing request has an empty body, not an empty JSON object.
    EXPECT_EQ(service.Recues(QStringLiteral("FermerConnexion"))[0].Corps, "");
}

TEST_F(MoteurWebServiceTest, MadeByTheEngineFactory)
{
    EnregistrerMoteurWebService();
    // The type of engine is deduced from the address alone. Nothing here opens a connection, so
    // the host does not need to exist.
    std::unique_ptr<TZUBDAL> m = TZUBFabriqueMoteurs::Creer(ObtenirTypeMoteur(QStringLiteral("https://serveur/api?x=1")));
    ASSERT_EQ(m->NomMoteur(), "WS");
    TConfigurationMoteur configuration;
    configuration.Url = QStringLiteral("https://serveur/api?x=1");
    configuration.NomBaseDeDonnees = QStringLiteral("DOSSIER2");
    configuration.BaseDeReference = QStringLiteral("REF");
    m->Configurer(configuration);
    // The factory returns the base type; the cast proves which engine was made and gives access to
    // its address and parameters.
    auto* ws = dynamic_cast<TZUBMoteurWebService*>(m.get());
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->Url(), "https://serveur/api/");
    EXPECT_EQ(ws->ParamsUrl(), "?x=1");
    EXPECT_EQ(ws->NomBaseDeDonnees(), "DOSSIER2");
    EXPECT_EQ(ws->BaseDeReference, "REF");
}

} // namespace

namespace {

TEST_F(MoteurWebServiceTest, AfterTheLastTryTheApplicationEnds)
{
    service.DefinirReponse([](const TRequeteRecue& r, httplib::Response& res) {
        if (r.Action != u"Select")
            return false;
        res.status = 503;
        return true;
    });
    // One answer for each of the five windows, then one for the final error box. The Select always
    // fails, so the posts add up to the first one, two silent retries and five from the windows: 1
    // + 2 + 5 = 8.
    for (int i = 0; i < 5; ++i)
        scenario->Repondre(mrRetry);
    scenario->Repondre(mrClose);
    TDataSetTest d;
    EXPECT_THROW(Lire(d), EArretApplication);
    ASSERT_EQ(scenario->ComptesARebours().size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scenario->ComptesARebours()[i], QStringLiteral("Problème de connexion (%1/5)").arg(i + 1));
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    EXPECT_EQ(scenario->Dialogues()[0].Type, mtError);
    // The opening's silent retry, the one at 30 s, then one per window.
    EXPECT_EQ(service.Recues(QStringLiteral("Select")).size(), 8u);
}

} // namespace

namespace {

TEST_F(MoteurWebServiceTest, RecordsCompletedByKey)
{
    TDataSetTest d;
    d.ChampsClePrimaire = QStringLiteral("CODE");
    d.Open();
    // The reference dataset takes its structure from d, sizes included, and is filled by the calls
    // that follow.
    std::unique_ptr<TMemDataSet> reference = moteur->ObtenirDataSetReference(d, QStringLiteral("CODE"));
    ASSERT_EQ(reference->FieldCount(), 2);
    EXPECT_EQ(reference->Fields(1).FieldName(), "NOM");
    EXPECT_EQ(reference->Fields(1).Size(), 20);
    moteur->RecupererEnregistrements(d, *reference, QStringLiteral("CODE"), {QStringLiteral("1"), QStringLiteral("2")});
    const QString requete = service.Recues(QStringLiteral("Select")).at(0).Clair("Rq");
    // The keys are given as strings but written without quotes, CODE being an integer field. One
    // statement covers them both.
    EXPECT_TRUE(requete.contains("CODE IN (1,2)")) << requete.toStdString();
    ASSERT_EQ(reference->RecordCount(), 2);
    EXPECT_EQ(moteur->ObtenirValeurChamp(d, *reference, 1, 1).AsString(), "un");
    // A second reading replaces the rows of the first.
    moteur->RecupererEnregistrements(d, *reference, QStringLiteral("CODE"), {QStringLiteral("3")});
    // The standard reply holds two rows whatever the key, so rows added to the earlier ones would
    // give 4.
    EXPECT_EQ(reference->RecordCount(), 2);
    EXPECT_EQ(service.Recues(QStringLiteral("Select")).size(), 2u);

    TStringList tables;
    // The list of tables is read through the string list overload of Executer, so its statement is
    // found among the Executer posts and the names are the two standard rows.
    moteur->ObtenirListeTables(tables);
    const QString schema = service.Recues(QStringLiteral("Executer")).at(0).Clair("Rq");
    EXPECT_TRUE(schema.startsWith("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '"));
    EXPECT_EQ(tables.Count(), 2);
}

} // namespace
