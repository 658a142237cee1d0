// The choice of the platform company: the firms with a production accounting code, the first
// selected, OK storing the chosen code.

#include "D_BDDCompta.h"
#include "F_ListeSocieteUqa.h"
#include "U_ListeSocieteUqa.h"
#include "UqaClientFactice.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {


// Checks the list of firms offered for the platform, first as plain data from
// SocietesUqaProposees, then through the window that shows it. The fixture connects one
// collaborator to a fake platform with three authorised firms, one of which must be left out. The
// window test fills the list, picks a row and clicks OK, then reads the code stored in the shared
// accounting data module. TearDown releases that module so that a stored code doesn't reach the
// next test.
class ListeSocieteUqa : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        // A plain pointer into the library: it keeps nothing alive and is good only while the
        // library stays installed.
        FPlateforme = &bibliotheque->Plateforme();
        TCollaborateurFactice collaborateur;
        collaborateur.Collaborateur.Code = QStringLiteral("COL1");
        FPlateforme->Collaborateurs << collaborateur;
        FPlateforme->CollaborateurConnecte = QStringLiteral("COL1");
        // SOC2's production code is two blanks, not an empty text, so the filter has to treat
        // blanks as no code; SOC1 and SOC3 remain.
        FPlateforme->CabinetsAutorises = {CabinetAutoriseFactice(QStringLiteral("SOC1"), QStringLiteral("Expertise Nord"), QStringLiteral("NORD")),
                                          CabinetAutoriseFactice(QStringLiteral("SOC2"), QStringLiteral("Sans production"), QStringLiteral("  ")),
                                          CabinetAutoriseFactice(QStringLiteral("SOC3"), QStringLiteral("Expertise Sud"), QStringLiteral("SUD"))};
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
    }
    void TearDown() override
    {
        DefinirBibliothequeUqaClient(nullptr);
        LibererDataModuleBDDCompta();
    }
    TPlateformeFactice* FPlateforme = nullptr;
};

TEST_F(ListeSocieteUqa, SeulesLesSocietesDeProductionSontProposees)
{
    const QList<TZUBSociete> societes = SocietesUqaProposees();
    // Fatal on a wrong size, because the next lines index elements 0 and 1.
    ASSERT_EQ(societes.size(), 2);
    EXPECT_EQ(societes[0].Code, QStringLiteral("SOC1"));
    EXPECT_EQ(societes[1].Code, QStringLiteral("SOC3"));

    // An unreachable platform proposes nothing; a failure while reading goes on to the caller.
    FPlateforme->MySqlAccessible = false;
    EXPECT_TRUE(SocietesUqaProposees().isEmpty());
    // Access is restored first, so that the reading is attempted and meets the programmed failure
    // instead of stopping at an empty list.
    FPlateforme->MySqlAccessible = true;
    FPlateforme->Echecs.insert(QStringLiteral("ListeCabinetsAutorises"), {QString(), QStringLiteral("Base indisponible")});
    EXPECT_THROW(SocietesUqaProposees(), std::runtime_error);
}

TEST_F(ListeSocieteUqa, OKRetientLaSocieteChoisie)
{
    int argc = 1;
    char nom[] = "test";
    char* argv[] = {nom};
    QApplication application(argc, argv);
    TFormListeSocieteUQA fenetre;
    // A value no firm has, so the final code can only come from the click on OK.
    DataModuleBDDCompta().CodeSocieteUqa = QStringLiteral("AVANT");
    fenetre.Remplir();
    fenetre.Remplir();  // a second showing lists the firms once
    ASSERT_EQ(fenetre.ListViewSociete->topLevelItemCount(), 2);
    EXPECT_EQ(fenetre.ListViewSociete->currentItem()->text(0), QStringLiteral("SOC1"));
    fenetre.ListViewSociete->setCurrentItem(fenetre.ListViewSociete->topLevelItem(1));
    fenetre.BitBtnOK->click();
    EXPECT_EQ(DataModuleBDDCompta().CodeSocieteUqa, QStringLiteral("SOC3"));

    // With an empty list OK changes nothing.
    FPlateforme->CabinetsAutorises.clear();
    fenetre.Remplir();
    fenetre.BitBtnOK->click();
    EXPECT_EQ(DataModuleBDDCompta().CodeSocieteUqa, QStringLiteral("SOC3"));
}

} // namespace
