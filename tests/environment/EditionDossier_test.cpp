// What the environment tells the report windows: the print choices' registry key by the open
// applications, the workstation's document store, no filing right without an open dossier, and
// the report labels' translations from the program's dictionary, and the filing refused on a
// nomadic copy of the client platform that does not know the dossier.
#include "ContexteCabinet.h"
#include "UqaClientFactice.h"
#include "U_Appli.h"
#include "U_EditionDossier.h"
#include "U_EditionDossierEnvironnement.h"
#include "TMemDataSet.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLangue.h"

#include <gtest/gtest.h>

namespace {

// Installs the environment's answers to the report windows and questions them through
// EditionDossier(), while changing the global applications, settings and dictionary behind them.
// The tests that replace this interface keep the object DefinirEditionDossier returns and move it
// back at the end. Whether a dossier can be filed is tested apart, on a fake client library
// holding one dossier, one collaborator and one nomadic base; its journal shows whether the
// platform was really asked.
TEST(EditionDossierEnvironnement, CleDesChoixParApplicationEtDocumentsSansDossier)
{
    // These two globals are saved by hand because a plain TEST has no fixture to restore them.
    const TAppli applis = AppliEnCours();
    const quint8 ged = ParametrageCommun().ProgrammeGed;
    auto avant = DefinirEditionDossier(nullptr);
    InstallerEditionDossierEnvironnement();
    // With aCompta and aPaie both open, the key is the first one; aPaie alone has its own. aImmo
    // alone gives an empty path.
    const struct {
        TAppli applis;
        QString cle;
    } cas[] = {
        {TAppli{aCompta, aPaie}, QStringLiteral("Software\\MELIX-TUVEN\\ZIDIdorez\\ChoixImpression")},
        {TAppli{aPaie}, QStringLiteral("Software\\MELIX-TUVEN\\ZODAvad\\ChoixImpression")},
        {TAppli{aImmo}, QString()},
    };
    for (const auto& k : cas) {
        DefinirAppliEnCours(k.applis);
        EXPECT_EQ(EditionDossier().CheminChoixImpression(), k.cle);
    }
    ParametrageCommun().ProgrammeGed = 2;
    // The setting was changed after the installation, so a 2 here means it is read at the time of
    // the call.
    EXPECT_EQ(EditionDossier().ProgrammeGed(), 2);
    EXPECT_FALSE(EditionDossier().DossierOuvert());
    // ProgrammeGed is still 2 at this point: the right is refused for want of an open dossier, not
    // for want of a document store.
    EXPECT_FALSE(EditionDossier().DroitGed());
    // The checks above are EXPECTs, which let the test go on, so a failed one does not skip this
    // restoring.
    ParametrageCommun().ProgrammeGed = ged;
    DefinirAppliEnCours(applis);
    DefinirEditionDossier(std::move(avant));
}

// One translated label of the "Balance" context.
class TChargementBalance : public TChargementLangages {
public:
    // The source text goes in LAN_LIB_FR and the translation for language 1 in LAN_LIB_L1.
    TChargementBalance()
    {
        Lignes.AddField(QStringLiteral("LAN_CONTEXTE"), ftString, 50);
        Lignes.AddField(QStringLiteral("LAN_LIB_FR"), ftString, 255);
        Lignes.AddField(QStringLiteral("LAN_LIB_L1"), ftString, 255);
        Lignes.Open();
        Lignes.Append();
        Lignes.Fields(0).SetAsString(QStringLiteral("Balance"));
        Lignes.Fields(1).SetAsString(QStringLiteral("Total général"));
        Lignes.Fields(2).SetAsString(QStringLiteral("Grand total"));
        Lignes.Post();
    }
    TMemDataSet& DataSet() override { return Lignes; }
    TMemDataSet Lignes;
};

TEST(EditionDossierEnvironnement, LibellesTraduitsParLeDictionnaire)
{
    auto avant = DefinirEditionDossier(nullptr);
    InstallerEditionDossierEnvironnement();
    ZUBLangue::DefinirChargement(std::make_unique<TChargementBalance>());
    const IEditionDossier& edition = EditionDossier();
    EXPECT_EQ(edition.TraduireLibelle(QStringLiteral("Balance"), QStringLiteral("Total général"), 1),
              QStringLiteral("Grand total"));
    // Language 0 returns the label itself even though a translation is loaded.
    EXPECT_EQ(edition.TraduireLibelle(QStringLiteral("Balance"), QStringLiteral("Total général"), 0),
              QStringLiteral("Total général"));
    // The context is part of the key: the same label asked under "Journal" finds nothing and comes
    // back unchanged.
    EXPECT_EQ(edition.TraduireLibelle(QStringLiteral("Journal"), QStringLiteral("Total général"), 1),
              QStringLiteral("Total général"));
    // The dictionary is global, so a loader left here would translate labels in later tests.
    ZUBLangue::DefinirChargement(nullptr);
    DefinirEditionDossier(std::move(avant));
}

// Gives each test a connected collaborator on a fake platform whose only dossier is ADR1. The
// library is owned globally from SetUp to TearDown.
class EditionDossierPlateforme : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        // Taken before the library is moved away below; the object itself does not move, so the
        // pointer holds until TearDown releases the library.
        Plateforme = &bibliotheque->Plateforme();
        auto dossier = std::make_shared<TDossierPlateformeFactice>();
        dossier->Proprietes = QJsonObject{{QStringLiteral("code"), QStringLiteral("ADR1")}, {QStringLiteral("adrid"), 41}};
        Plateforme->Dossiers << dossier;
        TCollaborateurFactice collaborateur;
        collaborateur.Collaborateur.Code = QStringLiteral("C1");
        collaborateur.MotDePasse = QStringLiteral("pw");
        Plateforme->Collaborateurs << collaborateur;
        Plateforme->CollaborateurConnecte = QStringLiteral("C1");
        // Only UQA_LOCALE is listed as nomadic, which is what makes a session on "UQA" count as
        // the platform itself.
        Plateforme->BasesNomades = {QStringLiteral("UQA_LOCALE")};
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
        ParametrageCommun().UqaClientSQLServeur = QStringLiteral("srv-uqa");
    }
    void TearDown() override
    {
        DefinirBibliothequeUqaClient(nullptr);
        ContexteCabinet::TearDown();
    }
    TPlateformeFactice* Plateforme = nullptr;
};

TEST_F(EditionDossierPlateforme, UneCopieNomadeQuiNeConnaitPasLeDossierEmpecheLeClassement)
{
    // A refusal needs all three conditions: a firm on the platform, a nomadic base and an unknown
    // code. Only the last row has them; changing X9 to ADR1 gives the row before it, which is
    // accepted.
    const struct {
        const char* Uqa;
        const char* Base;
        const char* Code;
        bool Classable;
        bool Demande;  // the dossier asked of the platform
    } cas[] = {
        {"N", "UQA_LOCALE", "X9", true, false},  // a firm without the platform asks nothing
        {"O", "UQA", "X9", true, false},         // the platform itself knows every dossier
        {"O", "UQA_LOCALE", "ADR1", true, true},
        {"O", "UQA_LOCALE", "X9", false, true},
    };
    for (const auto& k : cas) {
        Module->Cabinet[QStringLiteral("CAB_UQA_CLIENT")] = QString::fromLatin1(k.Uqa);
        Plateforme->BaseSession = QString::fromLatin1(k.Base);
        // Emptied for each case, since X9 comes back in several rows and an earlier request would
        // otherwise be counted.
        Plateforme->Journal.clear();
        const QString code = QString::fromLatin1(k.Code);
        EXPECT_EQ(DossierClassableGedPlateforme(code), k.Classable) << k.Uqa << k.Base << k.Code;
        // Checks the road as well as the answer: the first two rows must be accepted without a
        // request for the dossier.
        EXPECT_EQ(Plateforme->Journal.contains(QStringLiteral("TIConnexion.GetDossier(%1)").arg(code)), k.Demande)
            << k.Uqa << k.Base << k.Code;
    }

    // A platform that fails: the error names the platform and gives its reason.
    Plateforme->Echecs.insert(QStringLiteral("TIConnexion.Create"), {QString(), QStringLiteral("Installation refusée")});
    // The last row left the firm on the platform and the session on the nomadic base, so this call
    // does reach the platform.
    try {
        DossierClassableGedPlateforme(QStringLiteral("ADR1"));
        ADD_FAILURE() << "accepted";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erreur lors de la communication avec UqaClient ! Installation refusée"));
    }
}

} // namespace
