// The portal's REST client against a loopback portal: what each operation sends (method, path,
// query, headers, body, multipart parts) and how it reads the answers and the statuses.
#include "U_WebServiceWebvane.h"

#include "PortailLocal.h"

#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// The command-line parameters and the trace switch are set through static calls, so they outlive a
// test's client: each test starts from firm "cab1" and session "sess-42", which come back below as
// the first path segment and the UUID header. TearDown clears both, or a trace left on would turn
// LOG=0 into LOG=1 in the next test.
class WebServiceWebvane : public ::testing::Test {
protected:
    void SetUp() override { ZUBParametre::Initialiser({QStringLiteral("/CNX=cab1"), QStringLiteral("/UUID=sess-42")}); }
    void TearDown() override
    {
        ZUBParametre::Finaliser();
        ZUBLog::Desactiver();
    }

    // The file is closed when the function returns, so its bytes are on disk before the client
    // opens the path.
    QString Fichier(const QString& Nom, const QByteArray& Contenu)
    {
        const QString chemin = dossier.filePath(Nom);
        QFile fichier(chemin);
        fichier.open(QIODevice::WriteOnly);
        fichier.write(Contenu);
        return chemin;
    }

    TPortailLocal portail;
    QTemporaryDir dossier;
};

// A PDF of every byte value, so that a download that changed one byte shows.
QByteArray PdfBinaire()
{
    QByteArray octets("%PDF-1.4\n");
    // Appended one by one, so the zero byte is kept too. The run holds a bare CR, a bare LF and
    // bytes that are not valid UTF-8, which a text conversion on the way would alter.
    for (int i = 0; i < 256; ++i) octets.append(static_cast<char>(i));
    return octets + "\n%%EOF\n";
}

} // namespace

TEST(WebServiceWebvaneAdresse, SchemaServeurEtPortTiresDeLAdressePortail)
{
    struct Cas {
        const char* Adresse;
        const char* Serveur;
        int Port;
        bool Https;
    };
    // The address is trimmed and the server put in lower case. Without a port the scheme decides,
    // 443 for https and 80 otherwise, a missing scheme counting as http. A port that is not a
    // number gives 0 and not the default, and the path has no effect on the three values.
    const Cas cas[] = {
        {"  https://Portail.Exemple.fr/WebVane/  ", "portail.exemple.fr", 443, true},
        {"http://portail.exemple.fr:8080/webvane/", "portail.exemple.fr", 8080, false},
        {"http://portail.exemple.fr:port/webvane/", "portail.exemple.fr", 0, false},
        {"portail.exemple.fr/autre/chemin", "portail.exemple.fr", 80, false},
    };
    for (const Cas& c : cas) {
        TWebServiceBoxvane client(QString::fromLatin1(c.Adresse));
        EXPECT_EQ(client.Server(), QString::fromLatin1(c.Serveur)) << c.Adresse;
        EXPECT_EQ(client.Port(), c.Port) << c.Adresse;
        EXPECT_EQ(client.ModeHttps(), c.Https) << c.Adresse;
    }
}

TEST_F(WebServiceWebvane, ListeDesDocumentsDUnTypeAvecFiltrePuisRequeteSansCle)
{
    // One handler serves both calls of the test: the path ending in the type number gets a list,
    // and the other request gets a single object.
    portail.Repondre([](const TRequeteLocale& r) {
        if (r.Chemin.endsWith(u"/types/12"))
            return TReponseLocale{200, R"([{"Id":7,"Nom":"b.pdf","IdAdresseReservation":0},{"Id":5,"Nom":"a.PDF","IdAdresseReservation":3}])"};
        return TReponseLocale{200, R"({"Id":9,"Nom":"facture.pdf","Commentaire":"juin"})"};
    });
    TWebServiceBoxvane client(portail.Adresse());
    TListeDocument documents;
    client.GetDocuments(12, TFiltreDocumentReserve::fdrNonReserve, documents);
    const TRequeteLocale liste = portail.Derniere();
    EXPECT_EQ(liste.Methode, u"GET");
    EXPECT_EQ(liste.Chemin, u"/cab1/api/v1/panieres/types/12");
    EXPECT_EQ(liste.Requete.value(QStringLiteral("LOG")), u"0");
    EXPECT_EQ(liste.Requete.value(QStringLiteral("reservation")), u"NonReserves");
    EXPECT_EQ(liste.EnTete("UUID"), u"sess-42");
    ASSERT_EQ(documents.Count(), 2);
    // The portal sent Id 7 first, yet "a.PDF" with Id 5 leads the list, so callers cannot rely on
    // the order of the answer. Its IdAdresseReservation of 3 is what makes it reserved.
    EXPECT_EQ(documents.Item(0).Nom(), u"a.PDF");
    EXPECT_TRUE(documents.Item(0).Reserve);
    EXPECT_EQ(client.Status(), u"200");

    const std::unique_ptr<TDocument> document = client.GetDocument(9);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->ID(), 9);
    EXPECT_EQ(document->Commentaire(), u"juin");
    // The whole target is compared, so that the reservation filter of the previous call is seen
    // not to carry over.
    EXPECT_EQ(portail.Derniere().Cible, u"/cab1/api/v1/panieres/documents/9?LOG=0");
}

TEST_F(WebServiceWebvane, TraceActiveDonneLog1)
{
    // TearDown switches the trace off again.
    ZUBLog::Activer();
    TWebServiceBoxvane client(portail.Adresse());
    TListeTypeDocument types;
    client.GetTypesDocuments(types);
    EXPECT_EQ(portail.Derniere().Cible, u"/cab1/api/v1/panieres/types?LOG=1");
}

TEST_F(WebServiceWebvane, EnvoiDUnFichierAuPanierEnFormulaireMultipart)
{
    const QString chemin = Fichier(QStringLiteral("piece.pdf"), PdfBinaire());
    // The 201 answer has no Id: the sending still succeeds, and RetourValeur gives "-1". The later
    // answer with Id 812 gives "812", so success and identifier have to be read separately.
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{201, R"({"Nom":"piece.pdf"})"}; });
    TWebServiceBoxvane client(portail.Adresse());
    ASSERT_TRUE(client.EnvoyerDocument(chemin, 4, QStringLiteral("Relevé de juin")));
    EXPECT_EQ(client.RetourValeur(), u"-1");
    const TRequeteLocale envoi = portail.Derniere();
    EXPECT_EQ(envoi.Methode, u"POST");
    EXPECT_EQ(envoi.Cible, u"/cab1/api/v1/panieres/documents?LOG=0");
    EXPECT_EQ(envoi.EnTete("UUID"), u"sess-42");
    EXPECT_EQ(envoi.Parties.value(QStringLiteral("type")).Contenu, "4");
    // Only its presence is checked here; the file's bytes are compared in full below.
    EXPECT_FALSE(envoi.Parties.value(QStringLiteral("commentaire")).Contenu.isEmpty());
    EXPECT_EQ(envoi.Parties.value(QStringLiteral("file")).Contenu, PdfBinaire());
    EXPECT_EQ(envoi.Parties.value(QStringLiteral("file")).NomFichier, u"piece.pdf");

    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, R"({"Id":812})"}; });
    ASSERT_TRUE(client.EnvoyerDocument(chemin, 0, QString()));
    EXPECT_EQ(client.RetourValeur(), u"812");

    // A file that does not exist must be refused locally: the call returns false and the number of
    // requests received stays the same.
    const size_t avant = portail.Requetes().size();
    EXPECT_FALSE(client.EnvoyerDocument(dossier.filePath(QStringLiteral("absent.pdf")), 0, QString()));
    EXPECT_EQ(portail.Requetes().size(), avant);
}

TEST_F(WebServiceWebvane, TransfertDansLaGedCorpsJSONValideQuelQueSoitLeNom)
{
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, "345"}; });
    TWebServiceBoxvane client(portail.Adresse());
    // Quotes, a backslash and an accent: put unescaped between quotes, this name would break the
    // JSON body. The test parses the body and expects the very same text back.
    const QString nom = QStringLiteral("Facture \"Dupont\" C:\\pièces");
    ASSERT_TRUE(client.EnvoyerDocumentBoxvaneDansGed(QStringLiteral("812"), 31, QDateTime(QDate(2024, 3, 1), QTime()), nom));
    EXPECT_EQ(client.RetourValeur(), u"345");
    const TRequeteLocale transfert = portail.Derniere();
    EXPECT_EQ(transfert.Methode, u"POST");
    EXPECT_EQ(transfert.Chemin, u"/cab1/api/v1/panieres/documents/812/transferer");
    EXPECT_EQ(transfert.EnTete("UUID"), u"sess-42");
    QJsonParseError erreur;
    const QJsonObject corps = QJsonDocument::fromJson(transfert.Corps, &erreur).object();
    ASSERT_EQ(erreur.error, QJsonParseError::NoError) << transfert.Corps.constData();
    EXPECT_EQ(corps.value(u"IdArboged").toInt(), 31);
    // The date is written in milliseconds since 1 January 1970: 1 March 2024 at midnight is 19783
    // days later, and 19783 x 86400000 = 1709251200000. The empty QTime above stands for midnight.
    EXPECT_EQ(corps.value(u"DateEcriture").toString(), u"/Date(1709251200000)/");
    EXPECT_EQ(corps.value(u"NomDocument").toString(), nom);
    // The order of the keys is part of what is checked. QJsonObject keeps its keys sorted and
    // would write DateEcriture first, so a body produced from one would fail here.
    EXPECT_TRUE(transfert.Corps.startsWith("{\"IdArboged\":31,\"DateEcriture\""));

    // An empty document identifier is refused with false. TransfertDocumentEnGed reports a refusal
    // as -1 instead: for a document or a node of -1, for a null date, and for 30 December 1899,
    // the day zero of OLE dates. The last call passes the same document and node with a real date
    // and gets the number from the portal's answer.
    EXPECT_FALSE(client.EnvoyerDocumentBoxvaneDansGed(QString(), 31, QDateTime::currentDateTime(), nom));
    EXPECT_EQ(client.TransfertDocumentEnGed(-1, 31, QDateTime::currentDateTime(), nom), -1);
    EXPECT_EQ(client.TransfertDocumentEnGed(5, -1, QDateTime::currentDateTime(), nom), -1);
    EXPECT_EQ(client.TransfertDocumentEnGed(5, 31, QDateTime(), nom), -1);
    EXPECT_EQ(client.TransfertDocumentEnGed(5, 31, QDateTime(QDate(1899, 12, 30), QTime()), nom), -1);
    EXPECT_EQ(client.TransfertDocumentEnGed(5, 31, QDateTime::currentDateTime(), nom), 345);

    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{400, "refus"}; });
    // A 400 does not raise: the caller sees a result that is not positive and can read the status
    // afterwards.
    EXPECT_LE(client.TransfertDocumentEnGed(5, 31, QDateTime::currentDateTime(), nom), 0);
    EXPECT_EQ(client.Status(), u"400");
}

TEST_F(WebServiceWebvane, ReservationLiberationEtSuppressionSelonLeStatut)
{
    struct Cas {
        int Statut;
        const char* Corps;
        bool Attendu;
    };
    // A 200 is not enough: the body must read "true", and "True" counts as a refusal. A 400 is an
    // ordinary refusal, whereas the 500 further down raises.
    const Cas cas[] = {{200, "true", true}, {200, "True", false}, {400, "", false}};
    TWebServiceBoxvane client(portail.Adresse());
    for (const Cas& c : cas) {
        // The case is captured by value because the portal keeps the handler after the loop
        // variable is gone.
        portail.Repondre([c](const TRequeteLocale&) { return TReponseLocale{c.Statut, c.Corps}; });
        EXPECT_EQ(client.ReserverDocument(77), c.Attendu) << c.Statut << c.Corps;
        EXPECT_EQ(portail.Derniere().Methode, u"PATCH");
        EXPECT_EQ(portail.Derniere().Chemin, u"/cab1/api/v1/panieres/documents/77/reserver");
        EXPECT_EQ(client.LibererDocument(77), c.Attendu);
        EXPECT_EQ(portail.Derniere().Chemin, u"/cab1/api/v1/panieres/documents/77/liberer");
    }
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{500, "panne"}; });
    EXPECT_THROW(client.ReserverDocument(77), EWebPostService);

    // Deletion goes by the status and not by a body: 200 counts as not deleted, 204 as deleted.
    // The identifier travels in the query, unlike the reservation calls, which have it in the
    // path.
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, ""}; });
    EXPECT_FALSE(client.SupprimerDocumentBoxvane(77));
    EXPECT_EQ(portail.Derniere().Methode, u"DELETE");
    EXPECT_EQ(portail.Derniere().Requete.value(QStringLiteral("documentsIds")), u"77");
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{204, ""}; });
    EXPECT_TRUE(client.SupprimerDocumentBoxvane(77));
}

TEST_F(WebServiceWebvane, TelechargementOctetPourOctetEtNomDuFichier)
{
    // A plain name is returned as announced. One that carries a folder, relative, absolute or with
    // a drive letter, gives an empty name and is not cut down to its last part, so a caller must
    // be ready to choose a name itself. The content is delivered in full in either case.
    const char* dispositions[][2] = {
        {"attachment; filename=\"releve juin.pdf\"", "releve juin.pdf"},
        {"attachment; filename=\"../../x.pdf\"", ""},
        {"attachment; filename=/etc/passwd", ""},
        {"attachment; filename=\"C:\\temp\\x.pdf\"", ""},
    };
    TWebServiceBoxvane basket(portail.Adresse());
    // The basket and the document store have separate clients and paths, but both must treat the
    // name and the bytes alike.
    TWebServiceGED ged(portail.Adresse());
    for (const auto& [disposition, nom] : dispositions) {
        // The binding is captured through an initialiser, as C++17 does not let a lambda capture a
        // structured binding directly.
        portail.Repondre([disposition = disposition](const TRequeteLocale&) {
            return TReponseLocale{200, PdfBinaire(), QString::fromLatin1(disposition), QStringLiteral("application/pdf")};
        });
        QBuffer contenu;
        EXPECT_EQ(basket.DownloadDocument(64, contenu), QString::fromUtf8(nom)) << disposition;
        EXPECT_EQ(contenu.data(), PdfBinaire());
        EXPECT_EQ(portail.Derniere().Chemin, u"/cab1/api/v1/panieres/documents/64/fichier");
        QBuffer contenuGed;
        EXPECT_EQ(ged.DownloadDocumentGED(65, contenuGed), QString::fromUtf8(nom)) << disposition;
        EXPECT_EQ(contenuGed.data(), PdfBinaire());
        EXPECT_EQ(portail.Derniere().Chemin, u"/cab1/api/v1/ged/documents/65/fichier");
    }
    // An unknown document raises, so the caller cannot mistake it for a download whose name was
    // left empty.
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{404, R"({"Message":"Document inconnu"})"}; });
    QBuffer contenu;
    EXPECT_THROW(ged.DownloadDocumentGED(66, contenu), Exception);
}

TEST_F(WebServiceWebvane, ReconnaissanceDeTexteSansJamaisLever)
{
    // Unlike a reservation's answer, "1" is accepted as a yes here; an empty body is a no.
    const std::pair<const char*, bool> cas[] = {{"", false}, {"FALSE", false}, {"1", true}};
    TWebServiceBoxvane client(portail.Adresse());
    for (const auto& [corps, attendu] : cas) {
        portail.Repondre([corps = corps](const TRequeteLocale&) { return TReponseLocale{200, corps}; });
        EXPECT_EQ(client.OCRDocumentDisponible(3), attendu) << corps;
    }
    // The same 500 that raises for a reservation gives false and an empty text here. The request
    // is still sent, which is why its query can be checked: 2 asks for "Vente" and 1, below, for
    // "Achat".
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{500, "panne"}; });
    EXPECT_FALSE(client.OCRDocumentDisponible(3));
    EXPECT_TRUE(client.RecupererInfosLAD(3, 2).isEmpty());
    EXPECT_EQ(portail.Derniere().Requete.value(QStringLiteral("typeFacture")), u"Vente");
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, R"({"Montant":12})"}; });
    // The body is handed over as text, just as it was received.
    EXPECT_EQ(client.RecupererInfosLAD(3, 1), u"{\"Montant\":12}");
    EXPECT_EQ(portail.Derniere().Requete.value(QStringLiteral("typeFacture")), u"Achat");
}

TEST_F(WebServiceWebvane, NombreDeDocumentsLibresDUneFamille)
{
    // Types 1 and 3 belong to family "1" and each lists two documents, so the total is 2 + 2 = 4;
    // counting type 2 as well would give 6. The first branch matches only the list of types, whose
    // path ends there.
    portail.Repondre([](const TRequeteLocale& r) {
        if (r.Chemin.endsWith(u"/types"))
            return TReponseLocale{200, R"([{"Id":1,"Famille":"1"},{"Id":2,"Famille":"2"},{"Id":3,"Famille":"1"}])"};
        return TReponseLocale{200, R"([{"Id":10,"Nom":"a.pdf"},{"Id":11,"Nom":"b.pdf"}])"};
    });
    TWebServiceBoxvane client(portail.Adresse());
    EXPECT_EQ(client.NombreDocumentParFamille(QStringLiteral("1")), 4);
    // The slash after "types" leaves out the request for the list of types, which is not expected
    // to carry the filter.
    for (const TRequeteLocale& r : portail.Requetes())
        if (r.Chemin.contains(u"/types/")) {
            EXPECT_EQ(r.Requete.value(QStringLiteral("reservation")), u"NonReserves");
        }
}

TEST_F(WebServiceWebvane, AuthentificationPuisChangementDeDossier)
{
    // Without a firm on the command line the path and the header fall back to "cnx", and there is
    // no session until the portal gives one.
    ZUBParametre::Initialiser({});
    // The session opens on dossier ANCIEN while DOS1 is asked for, so a second request changes the
    // dossier, and the UUID it returns replaces the first.
    portail.Repondre([](const TRequeteLocale& r) {
        if (r.Chemin.endsWith(u"/authentification"))
            return TReponseLocale{200, R"({"UUID":"u1","VariablesSession":{"DOSSCOMPTA":"ANCIEN"}})"};
        return TReponseLocale{200, R"({"UUID":"u2"})"};
    });
    TWebServiceBoxvane client(portail.Adresse());
    EXPECT_EQ(client.Authentification(QStringLiteral("jean"), QStringLiteral("mot\"de\\passe"), QStringLiteral("DOS1")), u"u2");
    const std::vector<TRequeteLocale> requetes = portail.Requetes();
    ASSERT_EQ(requetes.size(), 2u);
    EXPECT_EQ(requetes[0].Chemin, u"/cnx/api/v1/authentification");
    const QJsonObject identifiants = QJsonDocument::fromJson(requetes[0].Corps).object();
    EXPECT_EQ(identifiants.value(u"MotDePasse").toString(), u"mot\"de\\passe");
    EXPECT_EQ(requetes[1].Chemin, u"/cnx/api/v1/sessions/dossier");
    // The body is a bare JSON string, quotes included, and not an object.
    EXPECT_EQ(requetes[1].Corps, "\"DOS1\"");
    // The change is made under the session just opened, so the UUID of the first answer must
    // already be in use.
    EXPECT_EQ(requetes[1].EnTete("UUID"), u"u1");
    EXPECT_EQ(requetes[1].EnTete("CNX"), u"cnx");

    portail.Repondre([](const TRequeteLocale& r) {
        if (r.Chemin.endsWith(u"/authentification"))
            return TReponseLocale{200, R"({"UUID":"u1","VariablesSession":{"DOSSCOMPTA":"ANCIEN"}})"};
        // A refused change of dossier does not undo the login: the caller gets "u1", a session
        // that is still on the former dossier. An answer without a UUID gives an empty text, the
        // sign of a failed login.
        return TReponseLocale{400, "dossier refusé"};
    });
    EXPECT_EQ(client.Authentification(QStringLiteral("jean"), QStringLiteral("x"), QStringLiteral("DOS1")), u"u1");
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, "{}"}; });
    EXPECT_TRUE(client.Authentification(QStringLiteral("jean"), QStringLiteral("x"), QStringLiteral("DOS1")).isEmpty());
}

TEST_F(WebServiceWebvane, DocumentsDeLaGedDuPortail)
{
    // The order of the tests matters: the filter request is recognised by its path first, then
    // reading a name by its method, and what remains, the sending of a file, is refused.
    portail.Repondre([](const TRequeteLocale& r) {
        if (r.Chemin.endsWith(u"/filtrer")) return TReponseLocale{200, R"([{"Id":4,"Nom":"x.pdf"}])"};
        if (r.Methode == u"GET") return TReponseLocale{200, R"({"Document":{"Nom":"Bilan 2023.pdf"}})"};
        return TReponseLocale{409, R"({"Message":"Noeud inconnu"})"};
    });
    TWebServiceGED client(portail.Adresse());
    TListeDocument documents;
    client.GetDocumentsGED({4, 8}, documents);
    EXPECT_EQ(QJsonDocument::fromJson(portail.Derniere().Corps).object().value(u"Ids").toArray(), QJsonArray({4, 8}));
    EXPECT_EQ(documents.Count(), 1);
    // The name is taken from the nested Document object, not from the top level as in the lists.
    EXPECT_EQ(client.GetNomDocumentGED(4), u"Bilan 2023.pdf");
    EXPECT_EQ(portail.Derniere().Chemin, u"/cab1/api/v1/ged/documents/4");

    const QString chemin = Fichier(QStringLiteral("bilan.pdf"), PdfBinaire());
    EXPECT_FALSE(client.EnvoyerDocumentGED(chemin, 17));
    // After a refusal RetourValeur holds the portal's message in place of an identifier, so the
    // returned boolean must be looked at first.
    EXPECT_EQ(client.RetourValeur(), u"Noeud inconnu");
    const TRequeteLocale envoi = portail.Derniere();
    EXPECT_EQ(envoi.Chemin, u"/cab1/api/v1/ged/documents");
    EXPECT_EQ(envoi.Parties.value(QStringLiteral("idArboged")).Contenu, "17");
    EXPECT_EQ(envoi.Parties.value(QStringLiteral("file")).Contenu, PdfBinaire());
    // The Id comes as a text here and as a number in the basket's answers; both are accepted.
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{201, R"({"Id":"900"})"}; });
    EXPECT_TRUE(client.EnvoyerDocumentGED(chemin, 17));
    EXPECT_EQ(client.RetourValeur(), u"900");
}

TEST_F(WebServiceWebvane, PageDuPanierOuverteAvecLaSession)
{
    TWebServiceBoxvane client(QStringLiteral("https://portail.exemple.fr/webvane/"));
    QString ouverte;
    // The function passed in takes the place of the browser: it keeps the address and reports that
    // the page was opened.
    client.OuvrirBoxvane([&ouverte](const QString& Adresse) {
        ouverte = Adresse;
        return true;
    });
    // The port is written even when it is the scheme's default, and the firm and session come from
    // the command-line parameters set in SetUp.
    EXPECT_EQ(ouverte, u"https://portail.exemple.fr:443/Webvane?CMD=PANIEREWEB&CNX=cab1&UUID=sess-42");
}

// A line break in a header value would add header lines of its own: the session's UUID from
// the command line or from the portal's answer, the firm's CNX, are refused before any request.
TEST_F(WebServiceWebvane, SautDeLigneRefuseDansLesEnTetes)
{
    // The UUID of the command line is checked as soon as the client is built.
    ZUBParametre::Initialiser({QStringLiteral("/CNX=cab1"), QStringLiteral("/UUID=sess\r\nX-Admin: 1")});
    EXPECT_THROW(TWebServiceBoxvane client(portail.Adresse()), EWebPostService);

    // A faulty CNX lets the client be built and is refused at login.
    ZUBParametre::Initialiser({QStringLiteral("/CNX=cab1\nX: 1")});
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, R"({"UUID":"u1","VariablesSession":{"DOSSCOMPTA":"A"}})"}; });
    TWebServiceBoxvane client(portail.Adresse());
    EXPECT_THROW(client.Authentification(QStringLiteral("jean"), QStringLiteral("x"), QStringLiteral("B")), EWebPostService);

    ZUBParametre::Initialiser({});
    // In this raw literal the \r\n are JSON escapes, which become a real line break once the
    // answer is parsed.
    portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, R"({"UUID":"u1\r\nX: 1"})"}; });
    TWebServiceBoxvane session(portail.Adresse());
    EXPECT_THROW(session.Authentification(QStringLiteral("jean"), QStringLiteral("x"), QStringLiteral("B")), EWebPostService);
    // Looks at the requests of the whole test: no change of dossier may have gone out with a
    // refused value.
    for (const TRequeteLocale& r : portail.Requetes())
        EXPECT_FALSE(r.Chemin.endsWith(u"/sessions/dossier"));
}
