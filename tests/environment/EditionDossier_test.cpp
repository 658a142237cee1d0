// What the environment tells the report windows: the print choices' registry key by the open
// applications, the workstation's document store, no filing right without an open dossier, and
// the report labels' translations from the program's dictionary.
#include "U_Appli.h"
#include "U_EditionDossier.h"
#include "U_EditionDossierEnvironnement.h"
#include "TMemDataSet.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLangue.h"

#include <gtest/gtest.h>

namespace {

TEST(EditionDossierEnvironnement, CleDesChoixParApplicationEtDocumentsSansDossier)
{
    const TAppli applis = AppliEnCours();
    const quint8 ged = ParametrageCommun().ProgrammeGed;
    auto avant = DefinirEditionDossier(nullptr);
    InstallerEditionDossierEnvironnement();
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
    EXPECT_EQ(EditionDossier().ProgrammeGed(), 2);
    EXPECT_FALSE(EditionDossier().DossierOuvert());
    EXPECT_FALSE(EditionDossier().DroitGed());
    ParametrageCommun().ProgrammeGed = ged;
    DefinirAppliEnCours(applis);
    DefinirEditionDossier(std::move(avant));
}

// One translated label of the "Balance" context.
class TChargementBalance : public TChargementLangages {
public:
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
    EXPECT_EQ(edition.TraduireLibelle(QStringLiteral("Balance"), QStringLiteral("Total général"), 0),
              QStringLiteral("Total général"));
    EXPECT_EQ(edition.TraduireLibelle(QStringLiteral("Journal"), QStringLiteral("Total général"), 1),
              QStringLiteral("Total général"));
    ZUBLangue::DefinirChargement(nullptr);
    DefinirEditionDossier(std::move(avant));
}

} // namespace
