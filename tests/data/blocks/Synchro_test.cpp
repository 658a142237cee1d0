// Synchronisation blocks: a MySQL database mirrors its writes into a local copy opened for the
// occasion; other engines only open and release the copy.
#include "MoteurMemoire.h"
#include "U_ZUBLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Each test opens a base whose engine is a TMoteurMemoire, starts a synchronisation on a file in a
// temporary folder, then inspects the server engine and the copy, which is found by the name
// C_COMMUN_SYNCHRO. Memoire() casts without checking, so the engines made here must all be of that
// class.
class Synchro : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // An empty file is enough, since the memory engine never reads it. It must exist, though:
        // with a missing path the start of the block does nothing, as FichierAbsentRienNeSePasse
        // shows.
        QFile fichier(Copie);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    }

    void Debut(TZUBDataBase& Base, const QString& Chemin)
    {
        Base.DebutBlocSynchronisation(Chemin, "mdp", DossierFixtures(), QString());
    }

    TFabriquesMemoire Fabriques;
    // Declared before Copie, whose initialiser calls filePath() on it; members are built in
    // declaration order.
    QTemporaryDir Dossier;
    QString Copie = Dossier.filePath("C_COMMUN.MDB");
};

} // namespace

TEST_F(Synchro, LesEcrituresMySQLSontRepliqueesDansLaCopie)
{
    auto base = BaseMemoire("DB_C_COMMUN", TTypeMoteurZUB::MySQL);
    TMoteurMemoire& serveur = Memoire(*base);
    Debut(*base, Copie);

    TZUBDataBase* copie = RechercherDataBase("C_COMMUN_SYNCHRO");
    // An assertion rather than an expectation, because the pointer is dereferenced just below.
    ASSERT_NE(copie, nullptr);
    EXPECT_TRUE(copie->Connected());
    EXPECT_EQ(copie->NomFichierStruct(), "DB_C_COMMUN.STRUCT");
    EXPECT_EQ(copie->Moteur()->NomMoteur(), "Jet");
    EXPECT_EQ(copie->Moteur()->Configuration().Source, Copie);
    EXPECT_EQ(copie->Moteur()->Configuration().MotDePasse, "mdp");
    EXPECT_TRUE(serveur.BlocSynchronisationActif());
    TMoteurMemoire& local = Memoire(*copie);
    EXPECT_TRUE(local.BlocTransactionnelActif());

    // The server has no transaction open, so its statement goes straight to Envoyees, while the
    // copy's engine is inside a block and puts the same text in EnAttente.
    serveur.EnvoyerRequete("uPDATE COMPTE SET CPT_LIB = 'A'");
    serveur.EnvoyerRequete("dELETE FROM JOURNAL");
    EXPECT_EQ(serveur.Envoyees, QStringList({"uPDATE COMPTE SET CPT_LIB = 'A'", "dELETE FROM JOURNAL"}));
    // The copy's block queues them until the synchronisation ends.
    EXPECT_EQ(local.EnAttente, serveur.Envoyees);
    EXPECT_TRUE(local.Envoyees.isEmpty());

    // Destroys the copy, so copie and local must not be used after this call.
    base->FinBlocSynchronisation();
    EXPECT_FALSE(serveur.BlocSynchronisationActif());
    EXPECT_EQ(RechercherDataBase("C_COMMUN_SYNCHRO"), nullptr);
    EXPECT_EQ(RechercherDataBase("C_COMMUN_SYNCHRO"), nullptr);
    // Once released, nothing is mirrored any more.
    serveur.EnvoyerRequete("uPDATE APRES");
    // The two mirrored statements plus this one: the server goes on writing after the copy is
    // gone.
    EXPECT_EQ(serveur.Envoyees.size(), 3);
}

TEST_F(Synchro, FinEnvoieCeQueLaCopieAvaitEnFile)
{
    auto base = BaseMemoire("DB_C_COMMUN", TTypeMoteurZUB::MySQL);
    Debut(*base, Copie);
    // The copy's engine disappears with the copy, so its Envoyees cannot be read after the end.
    // This shared list survives it and must be attached before the block ends.
    auto temoin = std::make_shared<QStringList>();
    Memoire(*RechercherDataBase("C_COMMUN_SYNCHRO")).Temoin = temoin;
    Memoire(*base).EnvoyerRequete("iNSERT INTO JOURNAL");
    EXPECT_TRUE(temoin->isEmpty());
    base->FinBlocSynchronisation();
    EXPECT_EQ(*temoin, QStringList({"iNSERT INTO JOURNAL"}));
}

TEST_F(Synchro, UnEchecSurLaCopieEstSignaleSansArreterLeServeur)
{
    ZUBLog::Initialiser();
    ASSERT_TRUE(ZUBLog::CreerFichierLog(Dossier.path(), "erreurs_test.rpt", true));
    auto base = BaseMemoire("DB_C_COMMUN", TTypeMoteurZUB::MySQL);
    Debut(*base, Copie);
    // Set on the copy only: the server engine has its own EchecSur, still empty, and accepts the
    // same statement.
    Memoire(*RechercherDataBase("C_COMMUN_SYNCHRO")).EchecSur = "JOURNAL";
    // The mirroring runs first and the copy's engine throws. The exception has to be caught on the
    // way, or the server's own write, which comes second, would never happen.
    Memoire(*base).EnvoyerRequete("dELETE FROM JOURNAL");
    EXPECT_EQ(Memoire(*base).Envoyees, QStringList({"dELETE FROM JOURNAL"}));
    base->FinBlocSynchronisation();

    QFile rapport(Dossier.filePath("erreurs_test.rpt"));
    ASSERT_TRUE(rapport.open(QIODevice::ReadOnly));
    // Read as Latin-1, one byte per character, so the accented letters of the message match only
    // if the report holds them as single bytes.
    EXPECT_TRUE(QString::fromLatin1(rapport.readAll())
                    .contains("Erreur de synchronisation : Requête refusée : dELETE FROM JOURNAL"));
    ZUBLog::Initialiser();
}

TEST_F(Synchro, UnSecondDebutEstRefuseEtGardeLaCopieEnCours)
{
    auto base = BaseMemoire("DB_C_COMMUN", TTypeMoteurZUB::MySQL);
    Debut(*base, Copie);
    TZUBDataBase* premiere = RechercherDataBase("C_COMMUN_SYNCHRO");
    // The refusal must come before anything is replaced: the same copy is still registered
    // afterwards, and it still receives the writes.
    EXPECT_EQ(Message([&] { Debut(*base, Copie); }), "Le bloc de synchronisation est déjà actif !");
    EXPECT_EQ(RechercherDataBase("C_COMMUN_SYNCHRO"), premiere);
    Memoire(*base).EnvoyerRequete("uPDATE A");
    EXPECT_EQ(Memoire(*premiere).EnAttente, QStringList({"uPDATE A"}));
    base->FinBlocSynchronisation();
}

TEST_F(Synchro, FichierAbsentRienNeSePasse)
{
    auto base = BaseMemoire("DB_C_COMMUN", TTypeMoteurZUB::MySQL);
    // Counted once the server base exists, so any difference later could only come from a copy
    // left registered.
    const auto nombre = ListeZUBDataBase().size();
    Debut(*base, Dossier.filePath("ABSENT.MDB"));
    EXPECT_EQ(RechercherDataBase("C_COMMUN_SYNCHRO"), nullptr);
    EXPECT_FALSE(base->Moteur()->BlocSynchronisationActif());
    EXPECT_EQ(ListeZUBDataBase().size(), nombre);
    base->FinBlocSynchronisation();
    // Appels records connections and block operations, so an empty list shows that neither the
    // start nor the end touched the server engine. Ending a block that never started is accepted.
    EXPECT_TRUE(Memoire(*base).Appels.isEmpty());
}

TEST_F(Synchro, SurUnMoteurFichierLaCopieEstOuverteEtLibereeSansReplication)
{
    for (TTypeMoteurZUB type : {TTypeMoteurZUB::Jet, TTypeMoteurZUB::SQLite}) {
        auto base = BaseMemoire("DB_LOCALE", type);
        Debut(*base, Copie);
        TZUBDataBase* copie = RechercherDataBase("C_COMMUN_SYNCHRO");
        ASSERT_NE(copie, nullptr);
        EXPECT_TRUE(copie->Connected());
        EXPECT_FALSE(base->Moteur()->BlocSynchronisationActif());
        Memoire(*base).EnvoyerRequete("uPDATE A");
        // Both lists are checked because a mirrored statement would land in one or the other
        // depending on whether the copy has a block open.
        EXPECT_TRUE(Memoire(*copie).EnAttente.isEmpty());
        EXPECT_TRUE(Memoire(*copie).Envoyees.isEmpty());
        base->FinBlocSynchronisation();
        EXPECT_EQ(RechercherDataBase("C_COMMUN_SYNCHRO"), nullptr);
    }
}

TEST_F(Synchro, CopieImpossibleACreer)
{
    auto base = BaseMemoire("DB_C_COMMUN", TTypeMoteurZUB::MySQL);
    // Replaces the maker of Jet engines, the kind the copy uses, after the MySQL base has its own
    // engine. The copy's connection then throws "Fichier verrouillé", and the caller gets the
    // general message expected below instead.
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::Jet, [] {
        auto moteur = std::make_unique<TMoteurMemoire>("Jet");
        moteur->EchecConnexion = true;
        return moteur;
    });
    const auto nombre = ListeZUBDataBase().size();
    EXPECT_EQ(Message([&] { Debut(*base, Copie); }), "Impossible de créer la base de synchronisation !");
    EXPECT_EQ(RechercherDataBase("C_COMMUN_SYNCHRO"), nullptr);
    // The copy that failed to connect must also leave the list of databases, not just be
    // impossible to find by name.
    EXPECT_EQ(ListeZUBDataBase().size(), nombre);
    EXPECT_FALSE(base->Moteur()->BlocSynchronisationActif());
    // Nothing is left half started: the end finds no copy.
    base->FinBlocSynchronisation();
}

TEST_F(Synchro, DetruireLaBaseLibereLaCopie)
{
    auto base = BaseMemoire("DB_C_COMMUN", TTypeMoteurZUB::MySQL);
    Debut(*base, Copie);
    // The block is still active here: destroying the base has to release the copy without
    // FinBlocSynchronisation being called.
    base.reset();
    EXPECT_EQ(RechercherDataBase("C_COMMUN_SYNCHRO"), nullptr);
}
