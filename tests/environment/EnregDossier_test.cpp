// The open dossier's fields as the commons module gives them to the management services.
#include "D_BDDCommun.h"
#include "TDateTime.h"
#include "U_ModulesDonnees.h"

#include <gtest/gtest.h>

namespace {

// Fills the open dossier's record in the commons data module, then reads it back by field name
// through ModuleCommun(), the road the management services use. A table pairs each name with the
// variant expected, and the comparison covers null state, type and text.
struct TCasChamp {
    QString Nom;
    Variant Attendu;
};

struct EnregDossier : ::testing::Test {
    // Frees the global module, and with it the record the test filled.
    void TearDown() override { LibererDataModuleBDDCommun(); }
};

} // namespace

TEST_F(EnregDossier, ChampsLusParLeurNomDansToutesLesCasses)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    TEnregDossier& e = commun.EnregDossier();
    e = TEnregDossier{};
    // With an empty record even a date field reads as null, not as a zero date.
    EXPECT_TRUE(ModuleCommun().ChampDossier(QStringLiteral("DOS_FIN_EX0")).IsNull()) << "pas de dossier ouvert";

    e.DOS_CODE = QStringLiteral("D01");
    e.DOS_RS = QStringLiteral("Société d'essai");
    e.DOS_REG_AU = QStringLiteral("R");
    e.DOS_DEB_EX0 = EncodeDate(2025, 1, 1);
    e.DOS_FIN_EX0 = EncodeDate(2025, 12, 31);
    e.DOS_MON_EX0 = u'E';
    e.DOS_MORALE = true;
    e.DOS_BLOQUE = 3;
    // Once a dossier code is set, a field left alone such as DOS_ETRANGER reads as false; only an
    // unknown or empty name still gives null.
    const std::vector<TCasChamp> cas = {
        {QStringLiteral("DOS_CODE"), Variant(QStringLiteral("D01"))},
        {QStringLiteral("dos_rs"), Variant(QStringLiteral("Société d'essai"))},
        {QStringLiteral("Dos_Reg_Au"), Variant(QStringLiteral("R"))},
        {QStringLiteral("DOS_DEB_EX0"), Variant(EncodeDate(2025, 1, 1))},
        {QStringLiteral("dos_fin_ex0"), Variant(EncodeDate(2025, 12, 31))},
        {QStringLiteral("DOS_MON_EX0"), Variant(QStringLiteral("E"))},
        // A character left unset reads as an empty text.
        {QStringLiteral("DOS_IMP"), Variant(QString())},
        {QStringLiteral("DOS_MORALE"), Variant(true)},
        {QStringLiteral("DOS_ETRANGER"), Variant(false)},
        {QStringLiteral("dos_bloque"), Variant(3)},
        // The long s is an s in capitals: the name is the dossier's code.
        {QStringLiteral("DO\u017F_CODE"), Variant(QStringLiteral("D01"))},
        {QStringLiteral("DOS_INCONNU"), Variant::Null()},
        {QString(), Variant::Null()},
    };
    for (const TCasChamp& c : cas) {
        const Variant lu = ModuleCommun().ChampDossier(c.Nom);
        EXPECT_EQ(lu.IsNull(), c.Attendu.IsNull()) << c.Nom.toStdString();
        if (!c.Attendu.IsNull()) {
            // The text alone would not tell the number 3 from the string "3".
            EXPECT_EQ(lu.Type(), c.Attendu.Type()) << c.Nom.toStdString();
            EXPECT_EQ(lu.AsString(), c.Attendu.AsString()) << c.Nom.toStdString();
        }
    }
}
