// The tax-form detail tasks started by an upgrade script's "EXE=" line: found by name whatever
// the case, given the database path as Param, they refuse to guess the statements they work for;
// the failure is counted and the run goes on.
#include "DossierMiseAJour.h"

#include "U_TachesDetail.h"

namespace {

using TachesDetailMiseAJour = DossierMiseAJour;

TEST_F(TachesDetailMiseAJour, LigneEXELanceLaTacheQuiRefuseSansMillesime)
{
    EnregistrerTachesDetail();
    MettreAJour({QStringLiteral("EXE=trecup2053detail"), QStringLiteral("EXE=TValid2079CICE1")}, 459, 2);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("Classe non trouvée"))) << Rapport().toStdString();
    EXPECT_EQ(Rapport().count(QStringLiteral("Aucun document d'")), 2) << Rapport().toStdString();
    EXPECT_TRUE(QDir(QDir(Donnees).filePath(QStringLiteral("ADUPONT"))).entryList({QStringLiteral("*.det")}).isEmpty());
}

} // namespace
