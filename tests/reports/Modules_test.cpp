// The statements and review-guide data modules opened with the commons of a firm folder made by
// the tests, and the shared print settings.
#include "ContexteCabinet.h"

#include "Registre.h"
#include "U_DataModuleBDDGuideRev.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_Impression.h"
#include "U_ZUBTable.h"

#include <QFileInfo>

namespace {

// Two kinds of test share this file. The data module tests go through the fixture, which points
// the two common databases at files under the firm's folder, then closes both modules before the
// base class tears down. Each of them opens a module's commons, notes the path of its local copy
// while it is open, and checks that the copy is gone after closing. The print test needs no
// folder: it builds engine errors directly, then changes one shared PDF protection setting step by
// step, so its calls must stay in order.
class Modules : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        InitBDD(&Base(QStringLiteral("DB_C_COMMUN")), QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")), false);
        InitBDD(&Base(QStringLiteral("DB_C_COMPTA")), QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    }

    void TearDown() override
    {
        // Runs even when an ASSERT left the test early, and closes both modules whichever one the
        // test opened, so FermerCommun is also called on modules already closed or never opened.
        DataModuleBDDPlaq().FermerCommun();
        DataModuleBDDGuideRev().FermerCommun();
        ContexteCabinet::TearDown();
    }
};

TEST_F(Modules, LaPlaquetteOuvreSesDeuxBasesEtEffaceSaCopieLocaleALaFermeture)
{
    TDataModuleBDDPlaq& plaq = DataModuleBDDPlaq();
    plaq.OuvrirCommun(false);
    RegCle cle;
    QString radical;
    ASSERT_EQ(cle.Ouvrir(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\ZEVPlaquette")), ERROR_SUCCESS);
    cle.LireChaine(QStringLiteral("Radical"), radical);
    EXPECT_EQ(radical, QStringLiteral("PERS"));
    EXPECT_TRUE(QFileInfo(plaq.RepertoireEtatsPersonnels()).isDir());
    EXPECT_TRUE(plaq.DatabaseC_PLAQMT->Connected());
    EXPECT_TRUE(plaq.DatabaseC_PLAQPERS->Connected());
    // Kept now because the module returns an empty path once closed, and the check that the copy
    // was deleted needs it.
    const QString copie = plaq.CheminBasePlaqMT();
    EXPECT_TRUE(QFileInfo::exists(copie));
    // X# goes only into the delivered base and Y into both, so the lookups below can tell a
    // fallback from a priority.
    ZUBBdd::ExecuterSQL(*plaq.DatabaseC_PLAQMT, QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIB) VALUES (\"X#\", \"livré\")"));
    ZUBBdd::ExecuterSQL(*plaq.DatabaseC_PLAQMT, QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIB) VALUES (\"Y\", \"livré\")"));
    ZUBBdd::ExecuterSQL(*plaq.DatabaseC_PLAQPERS, QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIB) VALUES (\"Y\", \"perso\")"));
    // The rows went in by SQL, not through these tables, which are refreshed before they are
    // searched.
    ZUBBdd::RafraichirTables({plaq.TableRegroupementMT.get(), plaq.TableRegroupementPers.get()});
    // The code is looked up in its generic form: from the degree sign on, X°003 becomes X#, found
    // in the delivered table.
    EXPECT_EQ(plaq.TrouverTableRegroupement(QStringLiteral("X°003")), plaq.TableRegroupementMT.get());
    TZUBTable* y = plaq.TrouverTableRegroupement(QStringLiteral("Y"));
    // For a code present in both bases the personal table wins, left on the matching row so that
    // its label can be read.
    ASSERT_EQ(y, plaq.TableRegroupementPers.get());
    EXPECT_EQ(y->FieldByName(QStringLiteral("REG_LIB")).AsString(), QStringLiteral("perso"));
    EXPECT_EQ(plaq.TrouverTableRegroupement(QStringLiteral("Z")), nullptr);
    EXPECT_EQ(TDataModuleBDDPlaq::CodeRegroupementGenerique(QStringLiteral("AB°1")), QStringLiteral("AB#"));
    plaq.FermerCommun();
    EXPECT_FALSE(QFileInfo::exists(copie));
    EXPECT_TRUE(QFileInfo::exists(QDir(RepBase()).filePath(QStringLiteral("C_PLAQMT.DB"))));
    EXPECT_TRUE(plaq.CheminBasePlaqMT().isEmpty());
}

TEST_F(Modules, LeGuideDeRevisionOuvreSesCommunsEtRefuseUnDossierFerme)
{
    TDataModuleBDDGuideRev& guide = DataModuleBDDGuideRev();
    guide.OuvrirCommun();
    EXPECT_TRUE(guide.DatabaseC_GRMT->Connected());
    EXPECT_TRUE(guide.DatabaseC_GRPERS->Connected());
    EXPECT_TRUE(guide.DatabaseC_REVISION->Connected());
    EXPECT_TRUE(guide.TableC_PARAM_TVA->Active());
    EXPECT_TRUE(guide.TableDESTINATAIRE_NOTE->Active());
    const QString copie = guide.CheminBaseGRMT();
    EXPECT_TRUE(QFileInfo::exists(copie));
    try {
        guide.OuvrirDossier(false);
        // FAIL returns from the test without throwing EGestion, so the handler below cannot
        // mistake it for the expected refusal.
        FAIL() << "sans dossier ouvert la base de révision n'est pas ouverte";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Dossier de comptabilité non ouvert !"));
    }
    guide.FermerDossier();
    guide.FermerCommun();
    EXPECT_FALSE(QFileInfo::exists(copie));
}

TEST(Impression, MessagesDuMoteurEtProtectionDesPDF)
{
    EXPECT_EQ(EMoteurImpression(ceLectureImpossible, QStringLiteral("a.mte")).Message(),
              QStringLiteral("Lecture du fichier impossible (a.mte) !"));
    EXPECT_EQ(EMoteurImpression(ceNumEtatIncorrect).Message(), QStringLiteral("Numéro d'état incorrect ()"));
    // The detail x does not appear in this message, whereas the first case puts its detail in
    // parentheses.
    EXPECT_EQ(EMoteurImpression(ceErreurBDD, QStringLiteral("x")).Message(), QStringLiteral("La source de donnée n'est pas spécifiée !"));
    EXPECT_EQ(EMoteurImpression(ceRubriqueNonTrouvee).Message(), QStringLiteral("Erreur du moteur d'édition MTE. Code n°7"));
    EXPECT_EQ(EMoteurImpression(ceAutreErreur, QStringLiteral("y")).CodeErreur(), ceAutreErreur);
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/CRYPTER-")});
    InitialiserProtectionPDF();
    EXPECT_FALSE(ProtectionPDF().Contient(wpEncryptFile));
    EXPECT_EQ(ProtectionPDF().MotDePasseProprietaire, QStringLiteral("KQWJ"));
    // P turns encryption on and keeps the owner password; A then turns it off, empties that
    // password despite the second argument, and selects PDF/A, which N switches off.
    AppliquerProtectionPDFCabinet(QStringLiteral("P"), QString());
    EXPECT_TRUE(ProtectionPDF().Contient(wpEncryptFile));
    EXPECT_EQ(ProtectionPDF().Securite, wpp128bit);
    EXPECT_EQ(ProtectionPDF().MotDePasseProprietaire, QStringLiteral("KQWJ"));
    AppliquerProtectionPDFCabinet(QStringLiteral("A"), QStringLiteral("ignoré"));
    EXPECT_FALSE(ProtectionPDF().Contient(wpEncryptFile));
    EXPECT_TRUE(ProtectionPDF().MotDePasseProprietaire.isEmpty());
    EXPECT_EQ(ProtectionPDF().ModePDFA, wpdfaLevel3B);
    AppliquerProtectionPDFCabinet(QStringLiteral("N"), QString());
    EXPECT_EQ(ProtectionPDF().ModePDFA, wpdfaOff);
    ZUBParametre::Finaliser();
}

} // namespace
