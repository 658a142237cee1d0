// The account-number rules: the 0/9 convention of the firm, the label-search marker, the roots.
#include <U_ReglesCompte.h>

#include <gtest/gtest.h>

namespace {

TEST(ReglesCompte, Convention09)
{
    const struct {
        QString Caractere;
        QChar Convention;
        QString Resultat;
    } cas[] = {
        {"0", u'1', "C0"}, {"9", u'1', "F9"}, {"0", u'2', "F0"}, {"9", u'2', "C9"},
        {"0", u'C', "C"},  {"9", u'C', "F"},  {"0", u'F', "F"},  {"9", u'F', "C"},
        {"0", u'X', "0"},  {"5", u'1', "5"},  {"C", u'1', "C"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE((c.Caractere + c.Convention).toStdString());
        EXPECT_EQ(RemplacerCpt09(c.Caractere, c.Convention), c.Resultat);
    }
}

TEST(ReglesCompte, MarqueurDeRechercheParLibelle)
{
    EXPECT_EQ(PosiCarIntitule(""), 0);
    EXPECT_EQ(PosiCarIntitule("411"), 0);
    EXPECT_EQ(PosiCarIntitule("*ban"), 1);
    EXPECT_EQ(PosiCarIntitule("41+ban"), 3);
}

TEST(ReglesCompte, RacinesEtPremiersCaracteres)
{
    EXPECT_EQ(NormaliserRacines({"6", "411", "41", "60", "7 "}), (QStringList{"41", "6", "7"}));
    EXPECT_EQ(PremiersCaracteresAutorises({"41", "6", "60"}, {}), "46CF");
    EXPECT_EQ(PremiersCaracteresAutorises({}, {true, false, true}), "0123456789F");
    EXPECT_EQ(PremiersCaracteresAutorises({"41"}, {false, true, false}), "C");

    const struct {
        QString Texte;
        QChar Touche;
        bool Compatible;
    } cas[] = {
        {"4", u'1', true},     // "41" is a root
        {"4", u'2', false},    // no root starts "42" nor prefixes it
        {"41", u'7', true},    // the root 41 prefixes "417"
        {"6", u'0', true},     // "60" starts the root 601
        {"60", u'2', false},
        {"", u'9', true},      // an empty text puts no rule
        {"C", u'9', true},     // a client account is not a general one
    };
    for (const auto& c : cas) {
        SCOPED_TRACE((c.Texte + c.Touche).toStdString());
        EXPECT_EQ(RacineCompatible({"41", "601"}, c.Texte, c.Touche), c.Compatible);
    }
}

} // namespace
