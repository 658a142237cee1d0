// The rules of amount edits: the key filter, the tolerant reading of a text being typed and the
// displayed text.
#include <U_SaisieMonnaie.h>

#include <gtest/gtest.h>

namespace {

// Separator handed to the filter as its third argument. The expected texts "0," below are written
// with it, so the two must change together.
constexpr QChar Virgule = u',';

// One row of the key table, filled by position, so the order of the fields matters. Rows that
// expect no replacement leave Texte out, and the loop compares it only for Remplace.
struct CasTouche {
    const char* Nom;
    QChar Caractere;
    TEtatSaisieMonnaie Etat;
    TDecisionTouche Decision;
    QString Texte = {};  // expected text when replaced
};

// Builds the state of an edit with the flags at their defaults. The selection starts at Curseur:
// "1,25" with cursor 3 and length 1 selects the final 5.
TEtatSaisieMonnaie Etat(const QString& Texte, int Curseur, int Selection = 0)
{
    TEtatSaisieMonnaie e;
    e.Texte = Texte;
    e.Curseur = Curseur;
    e.LongueurSelection = Selection;
    return e;
}

// Works on a copy and overwrites all three flags, whatever the state held. A row that wants only
// four decimals must therefore pass false, true, true.
TEtatSaisieMonnaie Avec(TEtatSaisieMonnaie e, bool ModeOp, bool AffCentimes = true, bool Quatre = false)
{
    e.ModeOp = ModeOp;
    e.AffCentimes = AffCentimes;
    e.QuatreDecimales = Quatre;
    return e;
}

TEST(SaisieMonnaie, FiltreDesTouches)
{
    TEtatSaisieMonnaie lecture = Etat("12", 2);
    // Set by hand because neither helper touches this flag.
    lecture.LectureSeule = true;
    // The decimal limit depends on where the key lands. In "1,25" a 3 is refused at cursor 4, but
    // passes at cursor 3 with one character selected, since it replaces the 5 and two decimals
    // remain, and at cursor 0, where it joins the whole part. Four decimals let "1,25" grow but
    // stop "1,2500". Calculator mode lifts these limits, as "1,5+2" may need a second separator.
    const CasTouche cas[] = {
        {"read-only edit", u'1', lecture, TDecisionTouche::Consommee},
        {"separator in an empty edit", u',', Etat("", 0), TDecisionTouche::Remplace, "0,"},
        {"point in an empty edit", u'.', Etat("", 0), TDecisionTouche::Remplace, "0,"},
        {"separator over a whole selection", u',', Etat("12,5", 0, 4), TDecisionTouche::Remplace, "0,"},
        {"second separator", u',', Etat("12,5", 4), TDecisionTouche::Consommee},
        {"separator after digits", u'.', Etat("12", 2), TDecisionTouche::Passe},
        {"separator without cents", u',', Avec(Etat("12", 2), false, false), TDecisionTouche::Consommee},
        {"separator in calculator mode", u'.', Avec(Etat("1,5+2", 5), true), TDecisionTouche::Passe},
        {"third decimal", u'3', Etat("1,25", 4), TDecisionTouche::Consommee},
        {"third decimal over a selection", u'3', Etat("1,25", 3, 1), TDecisionTouche::Passe},
        {"digit before the separator", u'3', Etat("1,25", 0), TDecisionTouche::Passe},
        {"third of four decimals", u'3', Avec(Etat("1,25", 4), false, true, true), TDecisionTouche::Passe},
        {"fifth of four decimals", u'3', Avec(Etat("1,2500", 6), false, true, true), TDecisionTouche::Consommee},
        {"decimal in calculator mode", u'3', Avec(Etat("1,25", 4), true), TDecisionTouche::Passe},
        {"minus first", u'-', Etat("12", 0), TDecisionTouche::Passe},
        {"minus in an empty edit", u'-', Etat("", 0), TDecisionTouche::Passe},
        {"minus inside", u'-', Etat("12", 1), TDecisionTouche::Consommee},
        {"minus in calculator mode", u'-', Avec(Etat("12", 2), true), TDecisionTouche::Passe},
        {"operator outside calculator mode", u'+', Etat("12", 2), TDecisionTouche::Consommee},
        {"parenthesis in calculator mode", u'(', Avec(Etat("", 0), true), TDecisionTouche::Passe},
        {"backspace", u'\b', Etat("1,25", 4), TDecisionTouche::Passe},
        {"letter", u'a', Avec(Etat("", 0), true), TDecisionTouche::Consommee},
    };
    for (const CasTouche& c : cas) {
        // The checks do not stop the loop, so the row's name in the trace is what tells which case
        // failed.
        SCOPED_TRACE(c.Nom);
        const TResultatTouche r = FiltrerToucheMonnaie(c.Caractere, c.Etat, Virgule);
        EXPECT_EQ(r.Decision, c.Decision);
        // The text and cursor of the result are checked only for a replacement. The cursor must
        // end after the new text: "0," gives 2.
        if (c.Decision == TDecisionTouche::Remplace) {
            EXPECT_EQ(r.Texte, c.Texte);
            EXPECT_EQ(r.Curseur, c.Texte.size());
        }
        // A point that passes must come back as the separator: typed after "12", it gives "12,".
        if (c.Decision == TDecisionTouche::Passe && c.Caractere == u'.') {
            EXPECT_EQ(r.Caractere, Virgule);
        }
    }
}

TEST(SaisieMonnaie, LectureTolerante)
{
    // Nettoye is the text the amount is read from, with a point as decimal mark whatever the
    // separator. "1 234,56" loses its space and becomes "1234.56"; a lone "-" is kept as text but
    // is worth 0, so a negative amount can be started.
    const struct {
        QString Texte;
        QChar Separateur;
        double Montant;
        QString Nettoye;
    } cas[] = {
        {"1 234,56", u',', 1234.56, "1234.56"},
        {"", u',', 0, ""},
        {"-", u',', 0, "-"},
        {"-12,5", u',', -12.5, "-12.5"},
        {"12a3", u',', 123, "123"},
        {"abc", u',', 0, ""},
        // A point as thousands separator: it stops the reading once the comma became one.
        {"1.234,5", u',', 12345, "12345"},
        // A point that is the process separator must not loop forever.
        {"1 234.5x", u'.', 1234.5, "1234.5"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Texte.toStdString());
        const TMontantEnCours r = MontantEnCoursSaisie(c.Texte, c.Separateur);
        // The table's double goes through Currency, so both sides are compared in the type the
        // reading returns.
        EXPECT_EQ(r.Montant, Currency(c.Montant));
        EXPECT_EQ(r.TexteNumerique, c.Nettoye);
    }
}

TEST(SaisieMonnaie, TexteAffiche)
{
    // The default format groups thousands with a space, shows two decimals and writes zero as
    // "0,00".
    TFormatMontant standard;
    EXPECT_EQ(TexteMontant(Currency(1234.5), standard), "1 234,50");
    EXPECT_EQ(TexteMontant(Currency(), standard), "0,00");
    TFormatMontant videAZero;
    // The same zero amount as above, now shown as an empty text.
    videAZero.VideAZero = true;
    EXPECT_EQ(TexteMontant(Currency(), videAZero), "");
    TFormatMontant sansCentimes;
    sansCentimes.AffCentimes = false;
    sansCentimes.QuatreDecimales = true;  // no cents wins over four decimals
    // The half goes up: 12.5 gives 13, where rounding to the even neighbour would give 12.
    EXPECT_EQ(TexteMontant(Currency(12.5), sansCentimes), "13");
    TFormatMontant quatre;
    quatre.QuatreDecimales = true;
    EXPECT_EQ(TexteMontant(Currency(1.2345), quatre), "1,2345");
    TFormatMontant vide;
    vide.GestionVide = true;
    // The empty amount is shown as nothing here, whereas a plain zero under the default format
    // gives "0,00".
    EXPECT_EQ(TexteMontant(MontantVide(), vide), "");
    EXPECT_EQ(TexteMontantEdition(MontantVide()), "");
    // The text for editing has neither the thousands space nor padding zeros: -1234.5 gives
    // "-1234,5", while the display format writes 1234.5 as "1 234,50".
    EXPECT_EQ(TexteMontantEdition(Currency(-1234.5)), "-1234,5");
}

} // namespace
