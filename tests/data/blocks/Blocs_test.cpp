// Transaction blocks of a database: opening, the no-nesting rule, the auto-increment values a
// block forbids reading back, and the unit of work that sends nothing when its sequence fails.
#include "MoteurMemoire.h"
#include "U_ZUBDataBase_Blocs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Compared as a whole with the text of the exception, accents and final punctuation included.
const QString AutoIncRefuse =
    QStringLiteral("Impossible d'obtenir un champ auto-incrémenté quand le bloc transactionnel est actif !");

class Blocs : public ::testing::Test {
protected:
    // The order of these members matters: the factories must exist before BaseMemoire builds the
    // base, and Moteur refers to an engine reached through Base, so it is valid only as long as
    // Base lives.
    TFabriquesMemoire Fabriques;
    std::unique_ptr<TZUBDataBase> Base = BaseMemoire(QStringLiteral("DB_BLOCS"));
    TMoteurMemoire& Moteur = Memoire(*Base);
};

} // namespace

TEST_F(Blocs, DebutOuvreLaBaseFermeeEtFinEnvoieLaFile)
{
    ASSERT_FALSE(Base->Connected());
    // Starting a block on a closed base connects it first, which is why OuvrirConnexion precedes
    // DebutBloc in the list of calls checked at the end.
    Base->DebutBlocTransactionnel();
    EXPECT_TRUE(Base->Connected());
    EXPECT_TRUE(Moteur.BlocTransactionnelActif());
    Base->Moteur()->EnvoyerRequete("uPDATE A");
    Base->Moteur()->EnvoyerRequete("uPDATE B");
    // Inside a block EnvoyerRequete only queues. The statements leave at FinBlocTransactionnel, in
    // the order they were given.
    EXPECT_TRUE(Moteur.Envoyees.isEmpty());
    Base->FinBlocTransactionnel();
    EXPECT_FALSE(Moteur.BlocTransactionnelActif());
    EXPECT_EQ(Moteur.Envoyees, QStringList({"uPDATE A", "uPDATE B"}));
    EXPECT_EQ(Moteur.Appels, QStringList({"OuvrirConnexion", "DebutBloc", "FinBloc"}));
}

TEST_F(Blocs, SansMoteurChaqueOperationNommeLaBase)
{
    TZUBDataBase nue("Nue");
    // The error names the database name, DB_NUE, and not the "Nue" given to the constructor. The
    // guard object fails in the same way, from its constructor.
    nue.SetDatabaseName("DB_NUE");
    const QString attendu = "Aucun moteur est relié à la base de données \"DB_NUE\" !";
    EXPECT_EQ(Message([&] { nue.DebutBlocTransactionnel(); }), attendu);
    EXPECT_EQ(Message([&] { nue.FinBlocTransactionnel(); }), attendu);
    EXPECT_EQ(Message([&] { nue.AnnulerBlocTransactionnel(); }), attendu);
    EXPECT_EQ(Message([&] { TZUBBlocTransactionnel bloc(nue); }), attendu);
}

TEST_F(Blocs, UnSecondDebutEstRefuseEtLaissePremierBlocIntact)
{
    // The two calls pass opposite values on purpose: if the refused one stored its argument before
    // checking for an active block, AutoIncIgnore would become true.
    Base->DebutBlocTransactionnel(false);
    EXPECT_EQ(Message([&] { Base->DebutBlocTransactionnel(true); }), "Bloc transactionnel est déjà actif !");
    EXPECT_TRUE(Moteur.BlocTransactionnelActif());
    // The refused call did not change what the first block allows.
    EXPECT_FALSE(Moteur.AutoIncIgnore());
    Base->FinBlocTransactionnel();
}

TEST_F(Blocs, UneSequenceImbriqueeNOuvreNiNeFermeDeBloc)
{
    TZUBBlocTransactionnel externe(*Base);
    // BlocOuvert tells whether this object started the block itself. Only the one that did may end
    // or cancel it.
    ASSERT_TRUE(externe.BlocOuvert());
    Base->Moteur()->EnvoyerRequete("uPDATE EXTERNE");
    {
        TZUBBlocTransactionnel interne(*Base);
        EXPECT_FALSE(interne.BlocOuvert());
        Base->Moteur()->EnvoyerRequete("uPDATE INTERNE");
        // Validating the inner sequence sends nothing: its statement stays in the queue behind the
        // outer one until the outer sequence validates.
        interne.Valider();
        EXPECT_TRUE(Moteur.BlocTransactionnelActif());
    }
    {
        // An inner sequence that does not validate leaves the decision to the outer one.
        TZUBBlocTransactionnel interne(*Base);
    }
    EXPECT_TRUE(Moteur.BlocTransactionnelActif());
    EXPECT_TRUE(Moteur.Envoyees.isEmpty());
    externe.Valider();
    EXPECT_EQ(Moteur.Envoyees, QStringList({"uPDATE EXTERNE", "uPDATE INTERNE"}));
    // Three guard objects were created, yet the engine saw one start, one end and no cancellation.
    EXPECT_EQ(Moteur.Appels.count("DebutBloc"), 1);
    EXPECT_EQ(Moteur.Appels.count("FinBloc"), 1);
    EXPECT_EQ(Moteur.Appels.count("AnnulerBloc"), 0);
}

TEST_F(Blocs, ValeurAutoIncrementeeRefuseeDansLeBloc)
{
    TTableMemoire mouvements("MOUVEMENT", "DB_BLOCS");
    ASSERT_EQ(mouvements.ChampAutoInc, "MVT_ID");
    // The last argument asks for the generated value back. That request is what an active block
    // refuses; with false the same insert is accepted and returns -1.
    auto insertion = [&] { return Base->Moteur()->ExecuterSQLInsert(mouvements, "iNSERT INTO MOUVEMENT", true); };
    auto ajout = [&] { Base->Moteur()->Ajouter(mouvements, {}); };

    EXPECT_EQ(insertion(), 1);
    Base->DebutBlocTransactionnel(false);
    EXPECT_EQ(Message(insertion), AutoIncRefuse);
    EXPECT_EQ(Message(ajout), AutoIncRefuse);
    EXPECT_EQ(Base->Moteur()->ExecuterSQLInsert(mouvements, "iNSERT INTO MOUVEMENT", false), -1);
    Base->FinBlocTransactionnel();
    // The value is 2, right after the 1 obtained before the block: neither the refused calls nor
    // the insert without a returned value used up a number.
    EXPECT_EQ(insertion(), 2);

    // A block told to ignore the values lets the rows through, never the value asked back; the
    // setting ends with its block.
    Base->DebutBlocTransactionnel(true);
    EXPECT_EQ(Message(ajout), "(aucune erreur)");
    EXPECT_EQ(Message(insertion), AutoIncRefuse);
    Base->FinBlocTransactionnel();
    EXPECT_FALSE(Moteur.AutoIncIgnore());
    Base->DebutBlocTransactionnel(false);
    // This block is opened with false and refuses the row again, so the permission given to the
    // previous block has not leaked into it.
    EXPECT_EQ(Message(ajout), AutoIncRefuse);
    Base->FinBlocTransactionnel();
}

TEST_F(Blocs, UneSequenceQuiEchoueNEnvoieRien)
{
    // The engine refuses a statement containing this text, so the third one throws and Valider is
    // not reached.
    Moteur.EchecSur = "TROISIEME";
    EXPECT_EQ(Message([&] {
                  // The guard lives inside the lambda so that its destructor runs while the
                  // exception unwinds. By the time Message returns the text, the block has been
                  // cancelled and the checks below see the final state.
                  TZUBBlocTransactionnel bloc(*Base, true);
                  Base->Moteur()->EnvoyerRequete("iNSERT PREMIERE");
                  Base->Moteur()->EnvoyerRequete("iNSERT DEUXIEME");
                  Base->Moteur()->EnvoyerRequete("iNSERT TROISIEME");
                  bloc.Valider();
              }),
              "Requête refusée : iNSERT TROISIEME");
    EXPECT_TRUE(Moteur.Envoyees.isEmpty());
    EXPECT_TRUE(Moteur.EnAttente.isEmpty());
    EXPECT_FALSE(Moteur.BlocTransactionnelActif());
    EXPECT_FALSE(Moteur.AutoIncIgnore());
    // The first call, the opening of the connection, is skipped. What remains has no FinBloc: the
    // sequence was cancelled, with its two accepted statements dropped from the queue.
    EXPECT_EQ(Moteur.Appels.mid(1), QStringList({"DebutBloc", "AnnulerBloc"}));

    // The next block starts clean and sends only its own statements.
    Moteur.EchecSur.clear();
    TZUBBlocTransactionnel bloc(*Base);
    Base->Moteur()->EnvoyerRequete("iNSERT SUIVANTE");
    bloc.Valider();
    EXPECT_EQ(Moteur.Envoyees, QStringList({"iNSERT SUIVANTE"}));
}

TEST_F(Blocs, UneFinDeBlocQuiEchoueTermineLeBloc)
{
    // Here the statements are accepted and the sending itself fails, inside Valider.
    Moteur.EchecFinBloc = true;
    EXPECT_EQ(Message([&] {
                  TZUBBlocTransactionnel bloc(*Base, true);
                  Base->Moteur()->EnvoyerRequete("iNSERT A");
                  bloc.Valider();
              }),
              "Envoi du bloc refusé");
    EXPECT_FALSE(Moteur.BlocTransactionnelActif());
    EXPECT_FALSE(Moteur.AutoIncIgnore());
    // The failed end has already closed the block, so the guard's destructor finds nothing active
    // and must not cancel a second time.
    EXPECT_EQ(Moteur.Appels.count("AnnulerBloc"), 0);
    // A failed block does not block the next one.
    Base->DebutBlocTransactionnel();
    Base->FinBlocTransactionnel();
}

TEST_F(Blocs, UnBlocTermineAilleursNEstPasAnnule)
{
    {
        TZUBBlocTransactionnel bloc(*Base);
        Base->Moteur()->EnvoyerRequete("iNSERT A");
        // The block is ended through the base while the guard still exists. On leaving the scope
        // the guard has not been validated, but it sees that no block is active and does not call
        // AnnulerBloc.
        Base->FinBlocTransactionnel();
    }
    EXPECT_EQ(Moteur.Envoyees, QStringList({"iNSERT A"}));
    EXPECT_EQ(Moteur.Appels.count("AnnulerBloc"), 0);
}
