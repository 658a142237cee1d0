// The analytic settings dialog.

#include "AideTests.h"
#include "F_ParamIntAna.h"
#include "InterfaceScenario.h"

#include <gtest/gtest.h>

namespace {

TEST(ParamIntAna, ToucheEtValidation)
{
    for (const auto& [touche, gardee] : std::initializer_list<std::pair<QChar, bool>>{
             {u'0', true}, {u'9', true}, {QChar(8), true}, {u'a', false}, {u'-', false}, {u' ', false}}) {
        QChar c = touche;
        TFormParamIntAna::EditNKeyPress(c);
        EXPECT_EQ(c, gardee ? touche : QChar(0)) << int(touche.unicode());
    }

    auto ui = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));
    const QString avertissementType = QString::fromUtf8(
        "Vous devez sélectionner le/les type(s) de compte à gérer et la/les positions d'une/des section(s) !");
    const QString avertissementLongueur = QString::fromUtf8("La longueur maximum pour une section est de 5 caractères !");
    struct Cas { bool Charges; const char* Deb1; const char* Lg1; const char* Lg3; bool Ok; QString Message; };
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
        const qsizetype avant = scenario->Dialogues().size();
        if (!c.Ok)
            scenario->Repondre(mrOk);
        EXPECT_EQ(dialogue.BitBtnOkClick(), c.Ok) << c.Deb1 << " " << c.Lg1;
        if (!c.Ok) {
            ASSERT_EQ(scenario->Dialogues().size(), avant + 1);
            EXPECT_EQ(scenario->Dialogues().last().Message, c.Message);
            EXPECT_EQ(scenario->Dialogues().last().Type, mtWarning);
        } else {
            EXPECT_EQ(scenario->Dialogues().size(), avant);
        }
    }
}

} // namespace
