// The help objects made by the loading of the settings from the program folder's help files.
#include "CabinetTest.h"
#include "CheminWindows.h"
#include "U_AideEnLigne.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(Aides, CreeesAuChargementDuParametrage)
{
    TCabinetTest cabinet;
    cabinet.Creer(DescriptionTest(QString()));
    cabinet.Parametres({});
    ChargerParametrageCommun();
    const QString programme = CheminWindows::VersLocal(ParametrageCommun().RepProgramme);
    EXPECT_EQ(AideContextuelle(), nullptr);
    QFile ctx(QDir(programme).filePath(QStringLiteral("ZEVAide.ctx")));
    ASSERT_TRUE(ctx.open(QIODevice::WriteOnly));
    ctx.write("#EDITCOMPTE\r\nLe compte de l'\xE9" "criture\r\n");
    ctx.close();
    ChargerParametrageCommun();
    ASSERT_NE(AideContextuelle(), nullptr);
    EXPECT_EQ(AideContextuelle()->Texte(QStringLiteral("FICHE"), QStringLiteral("EditCompte")),
              QStringLiteral("Le compte de l'écriture"));
    // Loaded once: a second loading keeps the same object.
    const TAideContextuelle* premiere = AideContextuelle();
    ChargerParametrageCommun();
    EXPECT_EQ(AideContextuelle(), premiere);
    DefinirAideContextuelle(nullptr);
    DefinirAideEnLigne(nullptr);
}
