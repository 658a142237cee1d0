// The dashboard test of the client platform: only a firm that works with the platform, on a
// dossier known to the platform, whose firm parameters ask for it, publishes its progress.

#include "../accounting/DossierCompta.h"

#include "D_BDDCommun.h"
#include "U_DialogueUqaClient.h"
#include "U_UtilsGestion_Parametrage.h"

namespace {

class Avancement : public DossierCompta<ContexteJet> {
protected:
    // The commons module, made first, then put aside by the test's own firm and dossier.
    void SetUp() override
    {
        DataModuleBDDCommun();
        DossierCompta<ContexteJet>::SetUp();
    }
    void TearDown() override
    {
        ParametrageCommun().UqaClientSQLServeur.clear();
        DossierCompta<ContexteJet>::TearDown();
    }
};

TEST_F(Avancement, SeulementAvecLaPlateformeEtUnDossierConnuDElle)
{
    struct Cas { bool Plateforme; const char* AdrCode; const char* Parametre; bool Attendu; };
    const Cas cas[] = {
        {false, "ADR1", "True", false},  // a firm without the platform
        {true, "  ", "True", false},     // a dossier the platform does not know
        {true, "ADR1", "False", false},  // the firm's parameter does not ask for it
        {true, "ADR1", "True", true},
    };
    this->OuvrirCommuns();
    for (const Cas& c : cas) {
        this->FCommun->Cabinet[QStringLiteral("CAB_UQA_CLIENT")] = c.Plateforme ? QStringLiteral("O") : QStringLiteral("N");
        ParametrageCommun().UqaClientSQLServeur = QStringLiteral("serveur");
        DataModuleBDDCommun().EnregDossier().ADR_CODE = QString::fromLatin1(c.AdrCode);
        this->SqlCommun(QStringLiteral("DELETE * FROM PARAMETRAGE"));
        this->SqlCommun(QStringLiteral("INSERT INTO PARAMETRAGE (PAR_AVANCEMENT) VALUES ('%1')").arg(QString::fromLatin1(c.Parametre)));
        EXPECT_EQ(AvancementActif(), c.Attendu) << c.Plateforme << " " << c.AdrCode << " " << c.Parametre;
    }
    this->FCommun->Dossier[QStringLiteral("DOS_CODE")] = QString();
    EXPECT_FALSE(AvancementActif()) << "no dossier open";
}

} // namespace

namespace {

TEST(FormatsTableauDeBord, DatesPeriodesEtEtatsEDI)
{
    EXPECT_EQ(FormaterDateAAAAMMJJ(2024, 3, 5), QStringLiteral("20240305"));
    EXPECT_EQ(FormaterPeriodeAAAAMM(2024, 11), QStringLiteral("202411"));
    EXPECT_EQ(FormaterPeriodeAAAAMM(999, 1), QStringLiteral("99901")) << "a short year is not padded";
    const std::pair<const char*, int> etats[] = {{"A", 1}, {"P", 2}, {"T", 3}, {"a", 0}, {" A", 0}, {"", 0}, {"X", 0}};
    for (const auto& [niveau, etat] : etats)
        EXPECT_EQ(EtatSuiviEDI(QString::fromLatin1(niveau)), etat) << niveau;
}

} // namespace
