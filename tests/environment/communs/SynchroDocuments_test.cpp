// The document synchronisation of a dossier against the loopback data web service of the data
// layer's tests, playing a server that keeps its files in memory.
#include "../../data/webservice/ServiceFactice.h"

#include "CodePage.h"
#include "EGestion.h"
#include "InterfaceScenario.h"
#include "MD5Api.h"
#include "U_SynchroDocuments.h"
#include "U_ZUBMoteurWebService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// The server's copy of the dossier's files, by name.
class TServeurFichiers {
public:
    // The handler registered here captures this, so the object must stay at its address for as
    // long as the service may call it. In the fixture the engine that sends the requests is
    // declared later and is therefore destroyed first.
    explicit TServeurFichiers(TServiceFactice& Service)
    {
        Service.DefinirReponse([this](const TRequeteRecue& r, httplib::Response& res) { return Repondre(r, res); });
    }
    // Putting a name that already exists replaces its content. The lock is needed because httplib
    // answers requests on threads of its own while the test changes the map from its thread.
    void Mettre(const QString& Nom, const QByteArray& Contenu)
    {
        std::lock_guard verrou(FMutex);
        FFichiers[Nom] = Contenu;
    }
    void Retirer(const QString& Nom)
    {
        std::lock_guard verrou(FMutex);
        FFichiers.remove(Nom);
    }
    // Gives back a copy taken under the lock, so a test can examine the files while the service
    // goes on answering, and later changes on the server do not show in it.
    QMap<QString, QByteArray> Fichiers()
    {
        std::lock_guard verrou(FMutex);
        return FFichiers;
    }
    // Names the server lists as changed besides its own (a faulty or hostile server).
    QStringList Imposes;
    // Names whose download fails.
    QStringList EnPanne;

private:
    // The digest is lower-case hexadecimal, 32 characters, and Repondre compares it as text: the
    // same digest sent in capitals would count as a changed file.
    static QString Md5(const QByteArray& Octets)
    {
        return QString::fromLatin1(QCryptographicHash::hash(Octets, QCryptographicHash::Md5).toHex());
    }
    static void Json(httplib::Response& Res, const QJsonObject& Objet)
    {
        Res.set_content(QJsonDocument(Objet).toJson().toStdString(), "application/json");
    }
    // The return value tells whether the action was answered here; a simulated failure also
    // returns true, since the error status is the answer. The lock is held for the whole call and
    // std::mutex is not recursive, so Mettre, Retirer and Fichiers must not be called from here.
    bool Repondre(const TRequeteRecue& R, httplib::Response& Res)
    {
        std::lock_guard verrou(FMutex);
        const QJsonObject corps = R.Json.object();
        // At the opening the client sends one entry per file it holds, the name encrypted and the
        // digest in clear. The answer sorts names into two lists: "Fnt" for those the server no
        // longer has, "Far" for those to download. A file whose digests agree appears in neither.
        if (R.Action == u"SynchroOuvertureDossier") {
            QJsonArray absents, aRecuperer;
            QSet<QString> vus;
            for (const QJsonValue& v : corps.value("If").toArray()) {
                const QString nom = DechiffrerDouble(v.toObject().value("Nm").toString());
                vus.insert(nom);
                if (!FFichiers.contains(nom)) absents.append(nom);
                else if (Md5(FFichiers[nom]) != v.toObject().value("Hs").toString()) aRecuperer.append(nom);
            }
            // Files the client did not name are new to it. They follow the changed ones, in name
            // order because of the QMap: with note.det changed and neuf.det new, "Far" reads
            // note.det, neuf.det.
            for (auto f = FFichiers.cbegin(); f != FFichiers.cend(); ++f)
                if (!vus.contains(f.key())) aRecuperer.append(f.key());
            // These names are added without being looked up in FFichiers, so the list can hold
            // names for which the server has no content.
            for (const QString& nom : Imposes) aRecuperer.append(nom);
            Json(Res, {{"Fnt", absents}, {"Far", aRecuperer}});
            return true;
        }
        // The name is checked against EnPanne before the content is looked up. A name unknown to
        // the map is no error: value() gives an empty array and the answer carries an empty text.
        if (R.Action == u"SynchroRecuperationFichier") {
            if (EnPanne.contains(R.Clair("Nm"))) {
                Res.status = 500;
                return true;
            }
            // The server gives the file as text, decoded from the code page it was written in.
            Json(Res, {{"Ct", CodePage::DecoderAnsi(FFichiers.value(R.Clair("Nm")))}});
            return true;
        }
        // A closing request holds a list of deletions, "Fs", and at most one file, "Cf". Deletions
        // are applied first, so a name present in both would end up stored with the new content.
        if (R.Action == u"SynchroFermetureDossier") {
            for (const QJsonValue& v : corps.value("Fs").toArray()) FFichiers.remove(DechiffrerDouble(v.toString()));
            // A request with deletions alone has no "Cf", which reads as an empty object; without
            // the test below, an entry no client sent would be added to the map.
            const QJsonObject fichier = corps.value("Cf").toObject();
            if (!fichier.isEmpty())
                FFichiers[DechiffrerDouble(fichier.value("Nm").toString())] =
                    QByteArray::fromBase64(fichier.value("Ct").toString().toLatin1());
            Json(Res, {});
            return true;
        }
        return false;
    }

    // Guards FFichiers, shared by the test's thread and the threads that answer requests.
    std::mutex FMutex;
    QMap<QString, QByteArray> FFichiers;
};

// A dossier in a temporary folder, an engine connected to the loopback service, and a scripted
// user interface. Each test fills the two sides, runs an opening or a closing, then compares
// folder, server and recorded requests.
struct SynchroDocuments : ::testing::Test {
    SynchroDocuments() : scenario(new TInterfaceScenario), garde(std::unique_ptr<IInterfaceUtilisateur>(scenario))
    {
        // A failure reported by the scenario becomes a non-fatal test failure, so the test still
        // runs to its end and shows its other results.
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        moteur.SetUrl(service.Url());
        moteur.SetNomBaseDeDonnees(QStringLiteral("d_1_dupont"));
        moteur.SetCleEncryptage(CleServiceTest);
        moteur.OuvrirConnexion();
    }
    QString Chemin(const char* Nom) const { return dossier.filePath(QString::fromLatin1(Nom)); }
    // The assertion returns from this helper alone, not from the calling test. The file is
    // truncated when opened and closed by the destructor of f, so its content is complete on
    // return.
    void Ecrire(const char* Nom, const QByteArray& Contenu)
    {
        QFile f(Chemin(Nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenu);
    }
    // A missing file and an empty one both read as an empty array; where the difference matters,
    // the tests also call QFile::exists.
    QByteArray Lire(const char* Nom)
    {
        QFile f(Chemin(Nom));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are built in the order of declaration: the service comes first because serveur
    // registers its handler on it and the constructor's body asks it for its address.
    TServiceFactice service;
    TServeurFichiers serveur{service};
    // Must stay declared before garde: the pointer is set first, then handed to garde, which takes
    // ownership. The other way round, garde would be given a pointer not yet initialised.
    TInterfaceScenario* scenario;
    TGardeInterfaceUtilisateur garde;
    TZUBMoteurWebService moteur;
    QTemporaryDir dossier;
};

} // namespace

TEST_F(SynchroDocuments, ChangementsEtSuppressionsDesDeuxCotes)
{
    // "é" and "€" in Windows-1252, and "=" in the content.
    const QByteArray accents = QByteArray("Note de l'") + char(0xE9) + "t" + char(0xE9) + " : 12 " + char(0x80) + " = total\r\n";
    serveur.Mettre(QStringLiteral("note.det"), accents);
    serveur.Mettre(QStringLiteral("serveur.cmt"), "change sur le serveur");
    serveur.Mettre(QStringLiteral("ancien.cmt"), "supprime sur le serveur");
    // The extension list does not filter what the server offers: this file is downloaded and
    // followed although "png" is not among the extensions given to synchro.
    serveur.Mettre(QStringLiteral("image.png"), "pas synchronise");
    Ecrire("serveur.cmt", "version locale");
    Ecrire("ancien.cmt", "supprime sur le serveur");
    // Gone from the server but still in the folder with the same bytes: the server answers it in
    // "Fnt", and the opening must delete the local file rather than send it back.
    serveur.Retirer(QStringLiteral("ancien.cmt"));
    Ecrire("local.txt", "hors extensions");

    TSynchroDocuments synchro({QStringLiteral("det"), QStringLiteral("cmt")}, &moteur);
    synchro.OuvertureDossier(dossier.path());
    EXPECT_EQ(Lire("note.det"), accents);
    EXPECT_EQ(Lire("serveur.cmt"), QByteArray("change sur le serveur"));
    EXPECT_FALSE(QFile::exists(Chemin("ancien.cmt")));
    // note.det, serveur.cmt and the server's picture, each with the digest of its bytes here.
    ASSERT_EQ(synchro.SLHash().Count(), 3);
    for (int i = 0; i < synchro.SLHash().Count(); ++i) {
        EXPECT_FALSE(synchro.SLHash().Names(i).endsWith(QStringLiteral("ancien.cmt")));
        // The names may be paths with either separator, so both are cut in turn: "a\b/note.det"
        // becomes "b/note.det", then "note.det".
        const QString nom = synchro.SLHash().Names(i).section(u'\\', -1).section(u'/', -1);
        EXPECT_EQ(synchro.SLHash().ValueFromIndex(i), MD5FichierHexa(dossier.filePath(nom))) << nom.toStdString();
    }
    // Three files are downloaded, yet a single wait is counted for the whole opening.
    EXPECT_EQ(scenario->NombreAttentes(), 1);

    // Closing: one file changed, one new, one deleted here; the unchanged ones stay home.
    service.Oublier();
    Ecrire("serveur.cmt", "nouvelle version = locale");
    Ecrire("nouveau.det", "cree ici");
    // The picture got its digest at the opening, so its absence at closing counts as a deletion
    // even though its extension is not in the list.
    ASSERT_TRUE(QFile::remove(Chemin("image.png")));
    synchro.FermetureDossier();
    const auto envois = service.Recues(QStringLiteral("SynchroFermetureDossier"));
    // Two files to send make two requests. The deletion travels with the first, and the second has
    // an empty "Fs" so that it is not announced twice.
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_EQ(envois[0].Json.object().value("Fs").toArray().size(), 1);
    EXPECT_EQ(envois[1].Json.object().value("Fs").toArray().size(), 0);
    const QMap<QString, QByteArray> fichiers = serveur.Fichiers();
    EXPECT_EQ(fichiers.value(QStringLiteral("serveur.cmt")), QByteArray("nouvelle version = locale"));
    EXPECT_EQ(fichiers.value(QStringLiteral("nouveau.det")), QByteArray("cree ici"));
    EXPECT_EQ(fichiers.value(QStringLiteral("note.det")), accents);
    EXPECT_FALSE(fichiers.contains(QStringLiteral("image.png")));

    // Only a deletion: announced alone.
    synchro.OuvertureDossier(dossier.path());
    // Drops the requests recorded so far; otherwise the two of the previous closing would be
    // counted again below.
    service.Oublier();
    // The second opening took the digest of nouveau.det, which is how the closing knows that a
    // file is missing.
    ASSERT_TRUE(QFile::remove(Chemin("nouveau.det")));
    synchro.FermetureDossier();
    ASSERT_EQ(service.Recues(QStringLiteral("SynchroFermetureDossier")).size(), 1u);
    EXPECT_FALSE(serveur.Fichiers().contains(QStringLiteral("nouveau.det")));
    // Nothing changed: nothing sent.
    synchro.OuvertureDossier(dossier.path());
    service.Oublier();
    synchro.FermetureDossier();
    EXPECT_TRUE(service.Recues(QStringLiteral("SynchroFermetureDossier")).empty());
}

TEST_F(SynchroDocuments, NomsHorsDuDossierRefuses)
{
    serveur.Mettre(QStringLiteral("bon.det"), "ok");
    // Three forms that leave the dossier: a parent folder, an absolute path, and a subfolder
    // written with a backslash.
    serveur.Imposes = {QStringLiteral("../x.det"), QStringLiteral("/tmp/abs.det"), QStringLiteral("sous\\y.det")};
    scenario->Repondre(mrOk);
    // The dossier opened is a subfolder of the temporary one, so that "../x.det", if it were
    // accepted, would land where the test can look for it.
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("sous")));
    TSynchroDocuments synchro({QStringLiteral("det")}, &moteur);
    synchro.OuvertureDossier(dossier.path() + QStringLiteral("/sous"));
    EXPECT_EQ(synchro.NomsRefuses(), serveur.Imposes);
    EXPECT_EQ(Lire("sous/bon.det"), QByteArray("ok"));
    EXPECT_FALSE(QFile::exists(Chemin("x.det")));
    // The one download is that of bon.det: a refused name is discarded before anything is asked of
    // the server.
    EXPECT_EQ(service.Recues(QStringLiteral("SynchroRecuperationFichier")).size(), 1u);
    // The three refusals are gathered in one dialogue, hence the single answer prepared above.
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    EXPECT_TRUE(scenario->Dialogues()[0].Message.contains(QStringLiteral("../x.det")));
}

// A download that fails keeps the local file and its digest of the opening: the file is not
// emptied, and not sent over the server's copy at closing unless changed here.
TEST_F(SynchroDocuments, TelechargementEchoueGardeLeFichierLocal)
{
    serveur.Mettre(QStringLiteral("note.det"), "version du serveur");
    serveur.Mettre(QStringLiteral("neuf.det"), "nouveau sur le serveur");
    serveur.EnPanne = {QStringLiteral("note.det"), QStringLiteral("neuf.det")};
    Ecrire("note.det", "version locale");
    // Each failed download opens its own dialogue, unlike refused names, so two answers are
    // needed.
    scenario->Repondre(mrOk);
    scenario->Repondre(mrOk);
    TSynchroDocuments synchro({QStringLiteral("det")}, &moteur);
    synchro.OuvertureDossier(dossier.path());
    EXPECT_EQ(Lire("note.det"), QByteArray("version locale"));
    EXPECT_FALSE(QFile::exists(Chemin("neuf.det")));
    EXPECT_EQ(synchro.NonRecus(), (QStringList{QStringLiteral("note.det"), QStringLiteral("neuf.det")}));
    // neuf.det has no entry: it never reached the folder, and an entry for it would make the
    // closing announce a deletion on the server.
    ASSERT_EQ(synchro.SLHash().Count(), 1);
    EXPECT_EQ(synchro.SLHash().ValueFromIndex(0), MD5FichierHexa(Chemin("note.det")));
    EXPECT_EQ(scenario->Dialogues().size(), 2);

    service.Oublier();
    synchro.FermetureDossier();
    EXPECT_TRUE(service.Recues(QStringLiteral("SynchroFermetureDossier")).empty());
    EXPECT_EQ(serveur.Fichiers().value(QStringLiteral("note.det")), QByteArray("version du serveur"));
}

TEST_F(SynchroDocuments, SansMoteur)
{
    TSynchroDocuments synchro({}, nullptr);
    try {
        synchro.OuvertureDossier(dossier.path());
        FAIL();
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ouverture dossier: aucun moteur web service n'a été défini pour la "
                                              "synchronisation des fichiers."));
    }
    // Closing checks for the engine as well, even though no opening has succeeded before it.
    EXPECT_THROW(synchro.FermetureDossier(), EGestion);
    // An empty extension list takes every file.
    synchro.SetMoteurWS(&moteur);
    // Folder and server are both empty at this opening, so a.xyz, written afterwards, has no
    // digest and is sent as a new file.
    synchro.OuvertureDossier(dossier.path());
    Ecrire("a.xyz", "1");
    synchro.FermetureDossier();
    EXPECT_EQ(serveur.Fichiers().value(QStringLiteral("a.xyz")), QByteArray("1"));
}
