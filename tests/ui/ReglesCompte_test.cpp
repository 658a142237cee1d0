// The account-number rules: the 0/9 convention of the firm, the label-search marker, the roots.
#include <U_ReglesCompte.h>

#include <gtest/gtest.h>

namespace {

// Conventions 1 and 2 put the letter in front and keep the digit, in opposite senses: under 1, "0"
// gives "C0" and "9" gives "F9". Conventions C and F replace the digit by the letter alone. An
// unknown convention, or a character other than 0 and 9, changes nothing.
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
    // The position counts from 1, so that 0 can mean that there is no marker.
    EXPECT_EQ(PosiCarIntitule(""), 0);
    EXPECT_EQ(PosiCarIntitule("411"), 0);
    EXPECT_EQ(PosiCarIntitule("*ban"), 1);
    EXPECT_EQ(PosiCarIntitule("41+ban"), 3);
}

TEST(ReglesCompte, RacinesEtPremiersCaracteres)
{
    // Roots are trimmed, sorted, and reduced to those not already covered by a shorter one: 41
    // covers 411 and 6 covers 60.
    EXPECT_EQ(NormaliserRacines({"6", "411", "41", "60", "7 "}), (QStringList{"41", "6", "7"}));
    // The first characters of the roots appear once each, followed by the letters C and F. The
    // flags stand for general, client and supplier accounts in that order. With no roots all ten
    // digits are open, and with general accounts off the roots add nothing, which leaves "C"
    // alone.
    EXPECT_EQ(PremiersCaracteresAutorises({"41", "6", "60"}, {}), "46CF");
    EXPECT_EQ(PremiersCaracteresAutorises({}, {true, false, true}), "0123456789F");
    EXPECT_EQ(PremiersCaracteresAutorises({"41"}, {false, true, false}), "C");

    // The text with the key added must either begin a root or be begun by one. Testing one
    // direction only would block typing towards 601 or going on past 41.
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

namespace {

// Builds the state a key is judged in. Curseur is the caret position, here put at the end of the
// text. Taille and Gestion09 keep the defaults of the structure, and the first case of the test
// below relies on the 0/9 convention being on.
TEtatSaisieRacine EtatRacine(const QString& Texte, int Curseur, QChar ValCpt0 = u'1', QStringList Racines = {})
{
    TEtatSaisieRacine e;
    e.Texte = Texte;
    e.Curseur = Curseur;
    e.ValCpt0 = ValCpt0;
    e.Racines = NormaliserRacines(Racines);
    e.PremiersCaracteres = PremiersCaracteresAutorises(Racines, {});
    e.RechercheParLib = true;
    return e;
}

TEST(ReglesCompte, FiltreDesTouchesDUnCompte)
{
    TEtatSaisieRacine sans09 = EtatRacine("", 0);
    sans09.Gestion09 = false;
    TEtatSaisieRacine taille8 = EtatRacine("40100000", 8);
    taille8.Taille = 8;
    TEtatSaisieRacine lettre = EtatRacine("CDUPONTD", 8);
    lettre.Taille = 8;
    TEtatSaisieRacine treize = EtatRacine("CDUPONTDURAND", 13);
    treize.Taille = 8;
    // Remplace is needed when one key changes more than one character, as "0" becoming "C0"; Passe
    // may still alter the key, as "c" becoming "C". The length rule depends on the kind of
    // account: a numeric one stops at Taille, 8 here, while a lettered one goes on past 8 and
    // stops at 13. With the roots 401 and 4011, "402" fits neither, so the key is consumed.
    const struct {
        const char* Nom;
        QChar Cle;
        TEtatSaisieRacine Etat;
        TDecisionTouche Decision;
        QString Texte;  // the text replaced, or the key passed
    } cas[] = {
        {"0 under convention 1", u'0', EtatRacine("", 0), TDecisionTouche::Remplace, "C0"},
        {"0 under convention C", u'0', EtatRacine("", 0, u'C'), TDecisionTouche::Passe, "C"},
        {"0 without the convention", u'0', sans09, TDecisionTouche::Passe, "0"},
        {"lower case", u'c', EtatRacine("", 0), TDecisionTouche::Passe, "C"},
        {"star opens a label search", u'*', EtatRacine("", 0), TDecisionTouche::Remplace, "*"},
        {"plus after a root", u'+', EtatRacine("411", 3), TDecisionTouche::Remplace, "411+"},
        {"anything in a label search", u'%', EtatRacine("*DU", 3), TDecisionTouche::Passe, "%"},
        {"key past the roots", u'2', EtatRacine("40", 2, u'1', {"401", "4011"}), TDecisionTouche::Consommee, {}},
        {"key within a root", u'1', EtatRacine("40", 2, u'1', {"401", "4011"}), TDecisionTouche::Passe, "1"},
        {"first character outside the roots", u'5', EtatRacine("", 0, u'1', {"401"}), TDecisionTouche::Consommee, {}},
        {"letter after a class digit", u'A', EtatRacine("4", 1), TDecisionTouche::Consommee, {}},
        {"letter in a client account", u'A', EtatRacine("C", 1), TDecisionTouche::Passe, "A"},
        {"forbidden character", u'#', EtatRacine("CD", 2), TDecisionTouche::Consommee, {}},
        {"numeric account at its length", u'1', taille8, TDecisionTouche::Consommee, {}},
        {"lettered account at its length", u'X', lettre, TDecisionTouche::Passe, "X"},
        {"lettered account at 13", u'X', treize, TDecisionTouche::Consommee, {}},
        {"point never filtered", u'.', treize, TDecisionTouche::Passe, "."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TResultatTouche r = FiltrerToucheRacine(c.Cle, c.Etat);
        EXPECT_EQ(r.Decision, c.Decision);
        // Only the field that matches the decision is compared: Texte for a replacement, Caractere
        // for a key passed on. For a consumed key neither is checked.
        if (c.Decision == TDecisionTouche::Remplace) {
            EXPECT_EQ(r.Texte, c.Texte);
        }
        if (c.Decision == TDecisionTouche::Passe) {
            EXPECT_EQ(QString(r.Caractere), c.Texte);
        }
    }
}

} // namespace
