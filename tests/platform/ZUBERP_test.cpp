// Connection strings for the sibling programs: encoded by the library from the password as the
// program stores it, read back whole whatever the texts hold, and a refusal with its two texts.
#include "U_Cryptage.h"
#include "U_ZUBERP.h"
#include "UqaClientFactice.h"

#include <gtest/gtest.h>

namespace {

// Runs the connection-string encoder against a fake platform library and checks both directions.
// The fixture installs a fresh library for each test, and the test then gets its TZUBERP from
// Creer. One test encodes five sets of texts and reads each back through both decoders; the other
// programs a refusal in the shared platform state, then feeds in unreadable strings. That state
// also journals the calls, which lets the tests check what was passed on and that a password stays
// out of it.
class ZUBERP : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        // Taken before the move below, which leaves the local pointer null; shared ownership keeps
        // the journal and the programmed failures reachable from the test.
        Plateforme = bibliotheque->PlateformePartagee();
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
    }
    void TearDown() override { DefinirBibliothequeUqaClient(nullptr); }

    std::shared_ptr<TPlateformeFactice> Plateforme;
};

} // namespace

TEST_F(ZUBERP, UneChaineSeRelitALIdentique)
{
    const struct {
        const char* Cas;
        TZUBChaineCnxAES128 Connexion;
    } cas[] = {
        {"accents", {"Éloïse", "mötdepässe", "srv-é", "BASE_ÇA", "DOSSIER-Ü"}},
        {"quotes", {"o'brien", "a\"b'c", "srv\"1", "b'd", "d\"1"}},
        {"empty password and dossier", {"COL1", "", "srv", "UQA", ""}},
        {"blanks, equals, colons and semicolons", {"jean dupont", "a b=c;d:e", "srv:3306", "base=1;x", "/DOSSIER=D1"}},
        {"everything empty", {"", "", "", "", ""}},
    };
    std::unique_ptr<TZUBERP> erp = TZUBERP::Creer();
    ASSERT_TRUE(erp);
    for (const auto& c : cas) {
        const TZUBChaineCnxAES128& e = c.Connexion;
        // The program hands the password as it stores it.
        const QString chaine = erp->CrypterChaineConnexion(e.Login, CrypterMotDePasse(e.MotDePasse, CleCryptageMotDePasse, false),
                                                           e.Serveur, e.BDD, e.CodeDossier);
        ASSERT_FALSE(chaine.isEmpty()) << c.Cas;
        EXPECT_FALSE(chaine.contains(u' ')) << "a blank would end the switch's value: " << c.Cas;
        // Both decoders must give back the same five texts, the one that takes a key and the one
        // that doesn't.
        for (const TZUBChaineCnxAES128& lu : {erp->DecrypterChaineConnexionSansCle(chaine),
                                              erp->DecrypterChaineConnexion(chaine, QStringLiteral("CLE"))}) {
            EXPECT_EQ(lu.Login, e.Login) << c.Cas;
            EXPECT_EQ(lu.MotDePasse, e.MotDePasse) << "the clear password: " << c.Cas;
            EXPECT_EQ(lu.Serveur, e.Serveur) << c.Cas;
            EXPECT_EQ(lu.BDD, e.BDD) << c.Cas;
            EXPECT_EQ(lu.CodeDossier, e.CodeDossier) << c.Cas;
        }
        // One object serves all the cases, so an error text left behind by one of them would show
        // up here.
        EXPECT_TRUE(erp->MessageErreur().isEmpty()) << c.Cas;
    }
    // A password kept in clear by an older program passes unchanged.
    const QString clair = erp->CrypterChaineConnexion(QStringLiteral("COL1"), QStringLiteral("secret"), QString(), QString(), QString());
    EXPECT_EQ(erp->DecrypterChaineConnexionSansCle(clair).MotDePasse, QStringLiteral("secret"));
    EXPECT_FALSE(Plateforme->Journal.join(u'\n').contains(QStringLiteral("mötdepässe"))) << "the journal keeps no password";
}

TEST_F(ZUBERP, RefusDuCodageEtChaineIllisible)
{
    std::unique_ptr<TZUBERP> erp = TZUBERP::Creer();
    ASSERT_TRUE(erp);
    Plateforme->Echecs.insert(QStringLiteral("CrypterChaineConnexion"),
                              {QStringLiteral("Codage impossible"), QStringLiteral("Codage impossible : clé AES absente")});
    EXPECT_TRUE(erp->CrypterChaineConnexion(QStringLiteral("COL1"), QString(), QStringLiteral("srv"), QStringLiteral("UQA"), QString())
                    .isEmpty());
    EXPECT_EQ(erp->MessageErreur(), QStringLiteral("Codage impossible"));
    EXPECT_EQ(erp->MessageErreurComplet(), QStringLiteral("Codage impossible : clé AES absente"));
    // The refused call is journaled all the same, with four values for five arguments: the
    // password is left out, and the blank before the closing parenthesis precedes the empty
    // dossier code.
    EXPECT_EQ(Plateforme->Journal.last(), QStringLiteral("ZUBERP.CrypterChaineConnexion(COL1, srv, UQA, )"));

    for (const QString& illisible : {QStringLiteral("n'importe quoi"), QStringLiteral("UQA1-%%%"), QString()}) {
        // The failure above is registered for the encoding call only, so these errors come from
        // the strings themselves, the empty one included. On the first pass the object last
        // reported the encoding refusal, whose text the decoding error has to replace.
        const TZUBChaineCnxAES128 lu = erp->DecrypterChaineConnexionSansCle(illisible);
        EXPECT_TRUE(lu.Login.isEmpty() && lu.Serveur.isEmpty()) << illisible.toStdString();
        EXPECT_EQ(erp->MessageErreurComplet(), QStringLiteral("Chaîne de connexion invalide")) << illisible.toStdString();
    }
}
