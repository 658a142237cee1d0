// What the environment tells the report windows: the print choices' registry key by the open
// applications, the workstation's document store, and no filing right without an open dossier.
#include "U_Appli.h"
#include "U_EditionDossier.h"
#include "U_EditionDossierEnvironnement.h"
#include "U_UtilsGestion_Parametrage.h"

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

} // namespace
