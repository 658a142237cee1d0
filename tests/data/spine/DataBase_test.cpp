// The database object: alias registry, engine creation and linking, opening and closing, the
// structure file's name and place, the banned tables and the engine forwarders.
#include "CheminsConstruits.h"
#include "MoteurEnregistreur.h"
#include "U_ZUBDataBase_Liste.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The threads that the list's lock told about as they were going to wait for it.
std::mutex VerrouAvis;
std::condition_variable Avis;
std::vector<std::thread::id> FilsEnAttente;

void NoterAttente()
{
    {
        const std::lock_guard verrou(VerrouAvis);
        FilsEnAttente.push_back(std::this_thread::get_id());
    }
    Avis.notify_all();
}

// The notice installed for its life, with none told yet: the id of a thread may be that of one
// that ended before it.
struct TAvisInstalle {
    TAvisInstalle()
    {
        {
            const std::lock_guard verrou(VerrouAvis);
            FilsEnAttente.clear();
        }
        InstallerAvisAttenteListeZUBDataBase(NoterAttente);
    }
    ~TAvisInstalle() { InstallerAvisAttenteListeZUBDataBase(nullptr); }
    TAvisInstalle(const TAvisInstalle&) = delete;
    TAvisInstalle& operator=(const TAvisInstalle&) = delete;
};

// Whether Fil comes to wait for the list's lock, held by another thread: the lock tells it as the
// thread starts to wait. The limit only keeps a fault from hanging the run.
bool FilBloqueSurUnVerrou(std::thread::id Fil)
{
    std::unique_lock verrou(VerrouAvis);
    return Avis.wait_for(verrou, std::chrono::seconds(60),
                         [Fil] { return std::find(FilsEnAttente.begin(), FilsEnAttente.end(), Fil) != FilsEnAttente.end(); });
}

QString Message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(aucune erreur)");
}

class DataBase : public ::testing::Test {
protected:
    TFabriquesEnregistreur Fabriques;
};

} // namespace

TEST_F(DataBase, RegistreParAliasSansEgardALaCasse)
{
    EXPECT_EQ(RechercherDataBase("DB_REGISTRE"), nullptr);
    auto premiere = std::make_unique<TZUBDataBase>("Premiere");
    premiere->SetDatabaseName("DB_Registre");
    TZUBDataBase seconde("Seconde");
    seconde.SetDatabaseName("db_registre");
    EXPECT_EQ(RechercherDataBase("DB_REGISTRE"), premiere.get());
    EXPECT_EQ(RechercherDataBase("db_registre"), premiere.get());
    const auto taille = ListeZUBDataBase().size();
    premiere.reset();
    EXPECT_EQ(ListeZUBDataBase().size(), taille - 1);
    EXPECT_EQ(RechercherDataBase("DB_REGISTRE"), &seconde);
}

TEST_F(DataBase, AliasFigeTantQueLaBaseEstOuverte)
{
    auto base = BaseTest("DB_FIGE");
    base->CreerMoteur(TTypeMoteurZUB::Aucun);
    base->Open();
    base->SetDatabaseName("DB_FIGE");
    EXPECT_EQ(Message([&] { base->SetDatabaseName("DB_AUTRE"); }),
              "Impossible de modifier le nom de la base de données si celle-ci est ouverte !");
    base->Close();
    base->SetDatabaseName("DB_AUTRE");
    EXPECT_EQ(base->DatabaseName(), "DB_AUTRE");
}

namespace {

TConfigurationMoteur Attendu(const QString& MotDePasse, const QString& Source, const QString& Host = {}, int Port = 0,
                             const QString& NomBase = {}, const QString& Utilisateur = {}, const QString& Url = {},
                             const QString& Reference = {})
{
    TConfigurationMoteur configuration;
    configuration.MotDePasse = MotDePasse;
    configuration.Source = Source;
    configuration.Host = Host;
    configuration.Port = Port;
    configuration.NomBaseDeDonnees = NomBase;
    configuration.NomUtilisateur = Utilisateur;
    configuration.Url = Url;
    configuration.BaseDeReference = Reference;
    return configuration;
}

} // namespace

TEST_F(DataBase, CreerMoteurConfigureSelonLeType)
{
    TZUBDataBase base("Base");
    base.SetPassword("secret");
    const struct {
        TTypeMoteurZUB type;
        QString chemin, mdp, nomBase, reference, user;
        TConfigurationMoteur attendu;
    } cas[] = {
        {TTypeMoteurZUB::Aucun, "C:\\D\\D_COMPTA.MDB", "", "", "", "", Attendu("secret", "C:\\D\\D_COMPTA.MDB")},
        {TTypeMoteurZUB::Jet, "C:\\D\\D_COMPTA.MDB", "mdp", "", "", "", Attendu("mdp", "C:\\D\\D_COMPTA.MDB")},
        {TTypeMoteurZUB::MySQL, "srv:3307", "", "C:\\D\\D_COMPTA.MDB", "", "util",
         Attendu("secret", "", "srv", 3307, "D_COMPTA", "util")},
        {TTypeMoteurZUB::MySQL, "srv:abc", "", "dossier", "", "", Attendu("secret", "", "srv", 0, "dossier")},
        {TTypeMoteurZUB::SQLite, "/tmp/T.DB", "", "TEMP.DB", "", "", Attendu("secret", "/tmp/T.DB", "", 0, "TEMP")},
        {TTypeMoteurZUB::WebService, "https://ws", "", "D_COMPTA.MDB", "C_COMMUN", "",
         Attendu("", "", "", 0, "D_COMPTA", "", "https://ws", "C_COMMUN")},
    };
    for (const auto& c : cas) {
        base.CreerMoteur(c.type, c.chemin, c.mdp, c.nomBase, c.reference, c.user);
        const TConfigurationMoteur& obtenu = base.Moteur()->Configuration();
        const std::string contexte = NomTypeMoteur(c.type).toStdString() + " " + c.chemin.toStdString();
        EXPECT_EQ(obtenu.MotDePasse, c.attendu.MotDePasse) << contexte;
        EXPECT_EQ(obtenu.Source, c.attendu.Source) << contexte;
        EXPECT_EQ(obtenu.Host, c.attendu.Host) << contexte;
        EXPECT_EQ(obtenu.Port, c.attendu.Port) << contexte;
        EXPECT_EQ(obtenu.NomBaseDeDonnees, c.attendu.NomBaseDeDonnees) << contexte;
        EXPECT_EQ(obtenu.NomUtilisateur, c.attendu.NomUtilisateur) << contexte;
        EXPECT_EQ(obtenu.Url, c.attendu.Url) << contexte;
        EXPECT_EQ(obtenu.BaseDeReference, c.attendu.BaseDeReference) << contexte;
        EXPECT_TRUE(base.DetruireMoteur());
        EXPECT_EQ(base.Moteur()->DataBaseReliee(), &base);
    }
    EXPECT_EQ(base.Moteur()->NomMoteur(), "WS");
}

TEST_F(DataBase, CreerMoteurDeuxFoisLibereLePremierMaisPasUnMoteurRelie)
{
    int detruits = 0;
    class TMoteurCompte : public TMoteurEnregistreur {
    public:
        explicit TMoteurCompte(int& Compteur) : FCompteur(Compteur) {}
        ~TMoteurCompte() override { ++FCompteur; }

    private:
        int& FCompteur;
    };
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::Jet, [&] { return std::make_unique<TMoteurCompte>(detruits); });
    TZUBDataBase base("Base");
    base.CreerMoteur(TTypeMoteurZUB::Jet);
    base.CreerMoteur(TTypeMoteurZUB::Jet);
    EXPECT_EQ(detruits, 1);
    TMoteurCompte relie(detruits);
    base.SetMoteur(&relie);
    base.CreerMoteur(TTypeMoteurZUB::Jet);  // the linked engine belongs to its creator
    EXPECT_EQ(detruits, 2);
    EXPECT_EQ(relie.DataBaseReliee(), nullptr);
}

TEST_F(DataBase, RelierUnMoteur)
{
    TZUBDataBase a("A"), b("B"), c("C");
    a.SetDatabaseName("DB_A");
    b.SetDatabaseName("DB_B");
    c.SetDatabaseName("DB_A");
    TMoteurEnregistreur moteur;
    moteur.Name = "MoteurPartage";
    a.SetMoteur(&moteur);
    EXPECT_EQ(moteur.DataBaseReliee(), &a);
    EXPECT_EQ(Message([&] { b.SetMoteur(&moteur); }), "Le moteur \"MoteurPartage\" a déjà une base de données reliée !");
    EXPECT_EQ(b.Moteur(), nullptr);
    c.SetMoteur(&moteur);  // same alias: shared, the link stays with the first
    EXPECT_EQ(c.Moteur(), &moteur);
    EXPECT_EQ(moteur.DataBaseReliee(), &a);
    c.SetMoteur(nullptr);  // c shared it: a's link stays
    EXPECT_EQ(moteur.DataBaseReliee(), &a);
    a.SetMoteur(nullptr);
    EXPECT_EQ(moteur.DataBaseReliee(), nullptr);
    {
        TMoteurEnregistreur ephemere;
        a.SetMoteur(&ephemere);
        c.SetMoteur(&ephemere);
    }
    EXPECT_EQ(a.Moteur(), nullptr);  // an engine that goes away leaves no dangling link
    EXPECT_EQ(c.Moteur(), nullptr);
}

TEST_F(DataBase, MoteurDeReference)
{
    auto reference = BaseTest("DB_REFERENCE");
    reference->CreerMoteur(TTypeMoteurZUB::WebService, "https://ws", "", "C_COMPTA.MDB");
    TZUBDataBase base("Base");
    base.CreerMoteurReference(TTypeMoteurZUB::WebService, *reference, false);  // reference closed
    EXPECT_EQ(base.Moteur()->Configuration().BaseDeReference, "");
    reference->Open();
    base.CreerMoteurReference(TTypeMoteurZUB::WebService, *reference, false);
    EXPECT_EQ(base.Moteur()->Configuration().BaseDeReference, "C_COMPTA");
    reference->Close();
    reference->CreerMoteur(TTypeMoteurZUB::MySQL, "srv:3306", "", "D_COMPTA");
    reference->Open();
    base.CreerMoteurReference(TTypeMoteurZUB::MySQL, *reference, true);
    EXPECT_EQ(base.Moteur()->Configuration().ConnexionPartagee, reference->Moteur());
    base.CreerMoteurReference(TTypeMoteurZUB::MySQL, *reference, false);
    EXPECT_EQ(base.Moteur()->Configuration().ConnexionPartagee, nullptr);
    reference->SetMoteur(nullptr);
    EXPECT_EQ(Message([&] { base.CreerMoteurReference(TTypeMoteurZUB::MySQL, *reference, true); }),
              "Aucun moteur d'assigné pour la base de données \"DB_REFERENCE\" !");
}

TEST_F(DataBase, OuvrirSansMoteurOuConnexionImpossible)
{
    auto base = BaseTest("DB_OUVERTURE");
    EXPECT_EQ(Message([&] { base->Open(); }), "Aucun moteur d'attribué pour DataBaseDB_OUVERTURE !");
    EXPECT_FALSE(base->Connected());
    base->CreerMoteur(TTypeMoteurZUB::Jet);
    Enregistreur(*base).EchecConnexion = true;
    EXPECT_EQ(Message([&] { base->SetConnected(true); }), "Serveur injoignable");
    EXPECT_FALSE(base->Connected());
    Enregistreur(*base).EchecConnexion = false;
    base->Open();
    EXPECT_TRUE(base->Connected());
    EXPECT_EQ(Enregistreur(*base).Appels, QStringList({"OuvrirConnexion", "OuvrirConnexion"}));
}

TEST_F(DataBase, FichierStructureIllisibleLaisseLaBaseFermee)
{
    auto base = BaseTest("DB_MAL_FORME", "DB_TAILLE_FAUSSE.STRUCT");
    base->CreerMoteur(TTypeMoteurZUB::Jet);
    const QString message = Message([&] { base->Open(); });
    EXPECT_TRUE(message.contains("DB_TAILLE_FAUSSE.STRUCT\", ligne 3, élément TAILLE : \"cent\"")) << message.toStdString();
    EXPECT_FALSE(base->Connected());
    EXPECT_TRUE(Enregistreur(*base).Appels.isEmpty());
    // Asked while closed, the structure is read then and refused every time, never taken as empty.
    for (int essai = 0; essai < 2; ++essai)
        EXPECT_TRUE(Message([&] { base->StructureTableExiste("T"); }).contains("élément TAILLE")) << essai;
}

TEST_F(DataBase, FermerFermeLesDataSetsEtRouvrirRelitLaStructure)
{
    auto base = BaseTest("DB_TEST");
    base->CreerMoteur(TTypeMoteurZUB::Jet);
    TTableTest table("DOSSIER");
    table.Open();
    EXPECT_EQ(base->ZUBDataSetsRelies().size(), 1u);
    EXPECT_EQ(base->NumVersionFichierStruct(), 512);
    base->Close();
    EXPECT_FALSE(table.Active());
    EXPECT_TRUE(base->ZUBDataSetsRelies().empty());
    EXPECT_EQ(Enregistreur(*base).Appels.last(), "FermerConnexion");
    base->SetNomFichierStruct("DB_UTF8.STRUCT");
    base->Open();
    EXPECT_EQ(base->NumVersionFichierStruct(), 7);
    EXPECT_FALSE(base->StructureTableExiste("DOSSIER"));
}

// A structure file is parsed once for the databases that read it, and read again as it stands
// when its text has changed.
TEST_F(DataBase, FichierStructureReluQuandSonTexteChange)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const auto ecrire = [&](const QByteArray& Texte) {
        QFile fichier(dossier.filePath(QStringLiteral("DB_PARTAGE.STRUCT")));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(Texte);
    };
    const auto ouvrir = [&](const char* Alias) {
        auto base = BaseTest(QString::fromLatin1(Alias), QStringLiteral("DB_PARTAGE.STRUCT"));
        base->SetRepertoireStructure(dossier.path());
        base->CreerMoteur(TTypeMoteurZUB::Jet);
        base->Open();
        return base;
    };
    ecrire("#STRUCTURE VERSION: 3\nT;A;INTEGER;0;N;O;\n#INDEX\n#TABLES\nT\n");
    auto premiere = ouvrir("DB_PREMIERE");
    auto seconde = ouvrir("DB_SECONDE");
    for (TZUBDataBase* base : {premiere.get(), seconde.get()}) {
        EXPECT_EQ(base->NumVersionFichierStruct(), 3);
        EXPECT_TRUE(base->StructureTableExiste("T"));
    }
    ecrire("#STRUCTURE VERSION: 4\nU;B;VARCHAR;5;N;O;\n#INDEX\n#TABLES\nU\n");
    seconde->Close();
    seconde->Open();
    auto troisieme = ouvrir("DB_TROISIEME");
    for (TZUBDataBase* base : {seconde.get(), troisieme.get()}) {
        EXPECT_EQ(base->NumVersionFichierStruct(), 4);
        EXPECT_FALSE(base->StructureTableExiste("T"));
        EXPECT_TRUE(base->StructureTableExiste("U"));
    }
    // A database keeps the structure it read.
    EXPECT_EQ(premiere->NumVersionFichierStruct(), 3);
}

// A database named, then freed, on a worker thread waits each time for a walk of the list to end:
// the walk never reads a name being written nor meets a database whose engine is being freed.
TEST_F(DataBase, UneBaseDUnAutreFilAttendLaFinDUnParcours)
{
    auto base = BaseTest("DB_AVANT");
    base->CreerMoteur(TTypeMoteurZUB::Aucun);
    TZUBDataBase* const adresse = base.get();
    const auto pendantUnParcours = [](const std::function<void()>& Action, const std::function<void()>& Constat) {
        const TAvisInstalle avis;
        std::thread fil;
        {
            const auto verrou = VerrouListeZUBDataBase();
            fil = std::thread(Action);
            // The thread reached the list's lock and waits for it: only then does the database
            // untouched show that it waits.
            EXPECT_TRUE(FilBloqueSurUnVerrou(fil.get_id()));
            Constat();
        }
        fil.join();
    };
    pendantUnParcours([&base] { base->SetDatabaseName("DB_AUTRE_FIL"); },
                      [adresse] { EXPECT_EQ(adresse->DatabaseName(), "DB_AVANT"); });
    EXPECT_EQ(RechercherDataBase("DB_AUTRE_FIL"), adresse);
    base->Open();
    pendantUnParcours([&base] { base.reset(); }, [adresse] {
        EXPECT_TRUE(adresse->Connected());
        EXPECT_NE(adresse->Moteur(), nullptr);
    });
    EXPECT_EQ(RechercherDataBase("DB_AUTRE_FIL"), nullptr);
}

TEST_F(DataBase, DetruireSansPosseder)
{
    TMoteurEnregistreur moteur;
    {
        auto base = BaseTest("DB_DETRUITE");
        base->SetMoteur(&moteur);
        base->Open();
        EXPECT_FALSE(base->DetruireMoteur());
    }
    EXPECT_EQ(moteur.DataBaseReliee(), nullptr);
    EXPECT_EQ(moteur.Appels.last(), "FermerConnexion");
}

TEST_F(DataBase, UnDataSetSurviveASaBase)
{
    auto base = BaseTest("DB_EPHEMERE");
    base->CreerMoteur(TTypeMoteurZUB::Jet);
    TTableTest table("DOSSIER", "DB_EPHEMERE");
    table.Open();
    base.reset();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.DataBase(), nullptr);
}

TEST_F(DataBase, ConnexionDemandeePendantLeChargement)
{
    auto base = BaseTest("DB_CHARGEE");
    base->DebutChargement();
    base->SetConnected(true);  // the engine comes later in the set-up
    EXPECT_FALSE(base->Connected());
    base->CreerMoteur(TTypeMoteurZUB::Jet);
    base->Loaded();
    EXPECT_TRUE(base->Connected());
    EXPECT_EQ(Enregistreur(*base).Appels, QStringList({"OuvrirConnexion"}));
}

TEST_F(DataBase, NomEtCheminDuFichierStructure)
{
    TZUBDataBase base("Base");
    const struct {
        QString alias, nom, attendu;
    } noms[] = {
        {"DB_D_COMPTA", "", "DB_D_COMPTA.STRUCT"},
        {"C:\\Dossiers\\D_COMPTA.MDB", "", "DB_D_COMPTA.STRUCT"},
        {"DB_X", "  MaStructure  ", "MaStructure.STRUCT"},
        {"DB_X", "base.txt", "base.txt"},
    };
    for (const auto& c : noms) {
        base.SetDatabaseName(c.alias);
        base.SetNomFichierStruct(c.nom);
        EXPECT_EQ(base.NomFichierStruct(), c.attendu) << c.alias.toStdString();
    }
    base.SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/dataspine/"));
    EXPECT_EQ(base.RepertoireStructure(), CheminConstruit("MELIX_TEST_DATA", "/dataspine"));
    // Found under the name as set, even without the prefix; otherwise the prefix is added.
    base.SetNomFichierStruct("SANSPREFIXE.STRUCT");
    EXPECT_EQ(base.CheminFichierStruct(), Fixture("SANSPREFIXE.STRUCT"));
    base.SetNomFichierStruct("SANSPREFIXE");
    EXPECT_EQ(base.CheminFichierStruct(), Fixture("DB_SANSPREFIXE.STRUCT"));
    EXPECT_EQ(base.NomFichierStruct(), "DB_SANSPREFIXE.STRUCT");
}

TEST_F(DataBase, FichierStructureAbsentDonneUneStructureVide)
{
    auto base = BaseTest("DB_SANS_FICHIER", "DB_ABSENT.STRUCT");
    base->CreerMoteur(TTypeMoteurZUB::Jet);
    base->Open();
    EXPECT_TRUE(base->Connected());
    EXPECT_EQ(base->NumVersionFichierStruct(), -1);
    EXPECT_FALSE(base->StructureTableExiste("ECRITURE"));
}

TEST_F(DataBase, TablesInterditesEtListesDePilotage)
{
    TZUBDataBase base("Base");
    base.InterdireInstanciationTable("compte");
    base.InterdireInstanciationTable("COMPTE");
    EXPECT_TRUE(base.InstanciationInterdite("Compte"));
    base.RetirerInterdireInstanciationTable("compte");
    EXPECT_FALSE(base.InstanciationInterdite("COMPTE"));
    base.SetTablesChargeesEnComplet({"JOURNAL", "compte", "Journal"});
    EXPECT_EQ(base.TablesChargeesEnComplet().Count(), 2);
    EXPECT_GE(base.TablesChargeesEnComplet().IndexOf("COMPTE"), 0);
}

TEST_F(DataBase, TransmissionsAuMoteur)
{
    auto base = BaseTest("DB_TEST");
    TStringList liste;
    EXPECT_EQ(Message([&] { base->Executer("dELETE FROM [T]"); }), "Aucun moteur d'assigné pour la base de données \"DB_TEST\" !");
    EXPECT_EQ(Message([&] { base->GetTableNames(liste, false); }), "Aucun moteur d'assigné pour la base de données \"DB_TEST\" !");
    base->CreerMoteur(TTypeMoteurZUB::Jet);
    base->Open();
    base->GetTableNames(liste, true);
    EXPECT_EQ(liste.ToStringList(), QStringList({"ECRITURE", "LIGNE", "DOSSIER"}));
    Enregistreur(*base).Tables = {"T1"};
    base->GetTableNames(liste, false);
    EXPECT_EQ(liste.ToStringList(), QStringList({"T1"}));
    EXPECT_EQ(base->Executer("dELETE FROM [T]"), 3);
    EXPECT_EQ(base->Executer("sELECT 1", liste), 1);
    EXPECT_TRUE(Enregistreur(*base).Appels.contains("Executer dELETE FROM [T]"));
}
