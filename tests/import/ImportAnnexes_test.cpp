// The audit identifiers stamped on imported rows and the analytic settings
// dialog.

#include "AideTests.h"
#include "F_ParamIntAna.h"
#include "InterfaceScenario.h"
#include "TField.h"
#include "TMemDataSet.h"
#include "U_Quivane.h"

#include <gtest/gtest.h>

namespace {

// Stamps an entry that is already posted, then a line still being inserted. The first must be back
// in browse state after each call, while the second is only filled, so posting it stays with the
// caller.
TEST(InfosEIC, IdentifiantsPosesSurLesLignes)
{
    TMemDataSet ecriture;
    ecriture.AddField("ECR_CODE", ftInteger);
    ecriture.AddField("ECR_EIC", ftInteger);
    ecriture.Open();
    ecriture.Append();
    ecriture.FieldByName("ECR_CODE").SetAsInteger(1);
    ecriture.FieldByName("ECR_EIC").SetAsInteger(5);
    ecriture.Post();

    TInfosEIC infos;
    EXPECT_EQ(infos.Jour(), 0);
    EXPECT_EQ(infos.EcrEIC(), 0);
    EXPECT_EQ(infos.LEInfosEIC(), "");

    // The row already holds 5, so this call has nothing to change; the later 42 differs and must
    // reach the stored row.
    infos.SetEcrEIC(5);
    infos.MAJInfosEICEcriture(ecriture);
    EXPECT_EQ(ecriture.State(), dsBrowse);
    infos.SetEcrEIC(42);
    infos.MAJInfosEICEcriture(ecriture);
    EXPECT_EQ(ecriture.State(), dsBrowse) << "the row is posted";
    EXPECT_EQ(ecriture.FieldByName("ECR_EIC").AsInteger(), 42);

    TMemDataSet ligne;
    ligne.AddField("LE_INFOS_EIC", ftString, 50);
    ligne.Open();
    ligne.Append();
    infos.SetLEInfosEIC("EIC;7");
    infos.MAJInfosEICLigneEcriture(ligne);
    EXPECT_EQ(ligne.State(), dsInsert) << "the row being written stays in its writing";
    EXPECT_EQ(ligne.FieldByName("LE_INFOS_EIC").AsString(), "EIC;7");
}

TEST(ParamIntAna, ToucheEtValidation)
{
    for (const auto& [touche, gardee] : std::initializer_list<std::pair<QChar, bool>>{
             {u'0', true}, {u'9', true}, {QChar(8), true}, {u'a', false}, {u'-', false}, {u' ', false}}) {
        // The handler changes its argument in place, zeroing a refused key, so it gets a copy and
        // the original stays available for the comparison. Character 8 is backspace, which must
        // pass along with the digits.
        QChar c = touche;
        TFormParamIntAna::EditNKeyPress(c);
        EXPECT_EQ(c, gardee ? touche : QChar(0)) << int(touche.unicode());
    }

    auto ui = std::make_unique<TInterfaceScenario>();
    // Taken before the move, which leaves the unique pointer null.
    TInterfaceScenario* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));
    const QString avertissementType = QString::fromUtf8(
        "Vous devez sélectionner le/les type(s) de compte à gérer et la/les positions d'une/des section(s) !");
    const QString avertissementLongueur = QString::fromUtf8("La longueur maximum pour une section est de 5 caractères !");
    struct Cas { bool Charges; const char* Deb1; const char* Lg1; const char* Lg3; bool Ok; QString Message; };
    // The limit is inclusive: 5 passes and 6 is refused. With the box unticked and a length of 9,
    // the selection warning wins, so that check comes first. The last case shows that the third
    // length is checked even when the first is empty.
    const Cas cas[] = {
        {true, "1", "6", "", false, avertissementLongueur},
        {true, "1", "5", "", true, ""},
        {false, "1", "5", "", false, avertissementType},
        {false, "", "9", "", false, avertissementType},
        {true, "", "5", "", false, avertissementType},
        {true, "2", "", "7", false, avertissementLongueur},
    };
    for (const Cas& c : cas) {
        TFormParamIntAna dialogue;
        dialogue.CheckBoxCharges = c.Charges;
        dialogue.EditDebN1 = c.Deb1;
        dialogue.EditLgN1 = c.Lg1;
        dialogue.EditLgN3 = c.Lg3;
        // Dialogues accumulate over the cases, so each case is judged by the growth of the list.
        const qsizetype avant = scenario->Dialogues().size();
        if (!c.Ok)
            scenario->Repondre(mrOk);
        EXPECT_EQ(dialogue.BitBtnOkClick(), c.Ok) << c.Deb1 << " " << c.Lg1;
        if (!c.Ok) {
            // A fatal assertion, so that last() is not read when no dialogue was shown.
            ASSERT_EQ(scenario->Dialogues().size(), avant + 1);
            EXPECT_EQ(scenario->Dialogues().last().Message, c.Message);
            EXPECT_EQ(scenario->Dialogues().last().Type, mtWarning);
        } else {
            EXPECT_EQ(scenario->Dialogues().size(), avant);
        }
    }
}

} // namespace
