/*
 * Filters the keys typed into an amount edit, reads the text as a number and formats amounts for
 * display. The key filter sends separators and digits to helpers of their own and settles the
 * other characters itself, from the state it is given. There are two readers: the one used while
 * typing drops what it cannot read, whereas the one for pasted text rejects the whole text. The
 * largest currency value marks an empty amount, so the paste reader never returns it and both text
 * functions can show it as an empty text.
 */
#include "U_SaisieMonnaie.h"

#include <FormatSettings.h>
#include <TexteNombre.h>
#include <U_ZUBFormater.h>

#include <algorithm>
#include <cmath>

namespace {

// Accepts only "0" to "9"; QChar::isDigit would also take the digits of other scripts.
bool EstChiffre(QChar c) { return c >= u'0' && c <= u'9'; }

// Where reading Texte as a number ("." as decimal point, an optional sign and exponent) stops:
// Texte.size() when the whole text reads.
qsizetype FinLectureNombre(const QString& Texte)
{
    qsizetype i = 0;
    const qsizetype n = Texte.size();
    while (i < n && Texte[i] == u' ') ++i;
    if (i < n && (Texte[i] == u'+' || Texte[i] == u'-')) ++i;
    bool chiffres = false;
    while (i < n && EstChiffre(Texte[i])) { ++i; chiffres = true; }
    if (i < n && Texte[i] == u'.') {
        ++i;
        while (i < n && EstChiffre(Texte[i])) { ++i; chiffres = true; }
    }
    // A lone sign or an empty text counts as fully read, which ends the caller's cleaning loop;
    // "abc" stops at 0.
    if (!chiffres) return i < n ? i : n;
    // The exponent counts only when a digit follows: "12e5" reads to its end, but "12e" stops at
    // the "e".
    if (i < n && (Texte[i] == u'e' || Texte[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (Texte[j] == u'+' || Texte[j] == u'-')) ++j;
        if (j < n && EstChiffre(Texte[j])) {
            while (j < n && EstChiffre(Texte[j])) ++j;
            i = j;
        }
    }
    return i;
}

// The number a cleaned text holds, 0 when it holds no digit.
Currency ValeurTexteNumerique(const QString& Texte)
{
    bool ok = false;
    const double valeur = Texte.trimmed().toDouble(&ok);
    if (!ok) return Currency();
    return Currency(valeur);
}

bool ToutSelectionne(const TEtatSaisieMonnaie& Etat)
{
    // The first test keeps an empty text from counting as fully selected.
    return Etat.LongueurSelection > 0 && Etat.LongueurSelection == Etat.Texte.size();
}

TResultatTouche Passer(QChar Caractere) { return {TDecisionTouche::Passe, Caractere, {}, 0}; }
TResultatTouche Consommer() { return {}; }

TResultatTouche FiltrerSeparateur(const TEtatSaisieMonnaie& Etat, QChar Separateur)
{
    if (Etat.ModeOp) return Passer(Separateur);
    if (!Etat.AffCentimes) return Consommer();
    const bool tout = ToutSelectionne(Etat);
    // A second separator is refused, unless the whole text is selected and about to be replaced.
    if (Etat.Texte.contains(Separateur) && !tout) return Consommer();
    // A separator typed first gets a zero in front: "," gives "0,", with the cursor after it at 2.
    if (Etat.Texte.isEmpty() || tout) {
        const QString texte = QStringLiteral("0") + Separateur;
        return {TDecisionTouche::Remplace, Separateur, texte, static_cast<int>(texte.size())};
    }
    return Passer(Separateur);
}

TResultatTouche FiltrerChiffre(QChar Caractere, const TEtatSaisieMonnaie& Etat, QChar Separateur)
{
    if (Etat.ModeOp) return Passer(Caractere);
    const qsizetype position = Etat.Texte.indexOf(Separateur);
    const int decimales = Etat.QuatreDecimales ? 4 : ZUBFormater::NbDecimalesMonnaie.load();
    // With two decimals, "12,34" refuses another digit after the comma (5 - 2 - 1 = 2). A digit
    // before the comma, or one replacing a selection, still passes.
    if (position >= 0 && Etat.Curseur > position && Etat.LongueurSelection == 0
        && Etat.Texte.size() - position - 1 >= decimales)
        return Consommer();
    return Passer(Caractere);
}

} // namespace

TResultatTouche FiltrerToucheMonnaie(QChar Caractere, const TEtatSaisieMonnaie& Etat, QChar Separateur)
{
    // This test comes first so that a read-only edit consumes every key, Backspace and Escape
    // included.
    if (Etat.LectureSeule) return Consommer();
    if (Caractere == Separateur || Caractere == u'.') return FiltrerSeparateur(Etat, Separateur);
    if (Caractere == u'\b' || Caractere == QChar(27)) return Passer(Caractere);
    if (QStringView(u"()*+/").contains(Caractere)) return Etat.ModeOp ? Passer(Caractere) : Consommer();
    if (Caractere == u'-') {
        // Outside calculator mode a minus is kept only at the start of the text.
        if (!Etat.ModeOp && !Etat.Texte.isEmpty() && Etat.Curseur != 0) return Consommer();
        return Passer(Caractere);
    }
    if (EstChiffre(Caractere)) return FiltrerChiffre(Caractere, Etat, Separateur);
    return Consommer();
}

TMontantEnCours MontantEnCoursSaisie(const QString& Texte, QChar Separateur)
{
    QString texte = Texte;
    // Each turn converts or removes every occurrence of the character that stopped the reading, so
    // the loop ends. "1 234,56" becomes "1234,56", then "1234.56"; "1.2.3" stops at the second
    // point, loses both and reads 123.
    for (qsizetype fin = FinLectureNombre(texte); fin < texte.size(); fin = FinLectureNombre(texte)) {
        const QChar arret = texte[fin];
        // With "." as the process separator, replacing it would change nothing and never end.
        if (arret == Separateur && arret != u'.')
            texte.replace(arret, u'.');
        else
            texte.remove(arret);
    }
    return {ValeurTexteNumerique(texte), texte};
}

std::optional<Currency> MontantColle(const QString& Texte, QChar Separateur, int Decimales)
{
    QString nombre;
    bool marque = false;
    int decimales = 0;
    for (const QChar c : Texte) {
        if (c.isSpace() || c == u'€') continue;
        // The sign must precede every digit and the decimal mark.
        if (c == u'-' && nombre.isEmpty()) {
            nombre += c;
        } else if (EstChiffre(c)) {
            // Only digits after the mark are counted, and one too many rejects the text instead of
            // rounding it.
            if (marque && ++decimales > Decimales) return std::nullopt;
            nombre += c;
        } else if ((c == Separateur || c == u'.') && !marque && Decimales > 0) {
            marque = true;
            nombre += u'.';
        } else {
            return std::nullopt;
        }
    }
    // "", "-" and "." read 0; beyond what an amount holds, the text is no amount (and reading it
    // would overflow).
    bool ok = false;
    const double valeur = nombre.toDouble(&ok);
    // A failed reading gives zero when there was no digit, and no amount when there were digits.
    if (!ok) return std::any_of(nombre.begin(), nombre.end(), EstChiffre) ? std::nullopt : std::optional(Currency());
    // Using >= also keeps a pasted number from becoming the empty marker.
    if (std::abs(valeur) >= MontantVide().ToDouble()) return std::nullopt;
    return Currency(valeur);
}

QString TexteMontant(Currency Montant, const TFormatMontant& Format)
{
    if (Format.GestionVide && Montant == MontantVide()) return {};
    if (Montant == Currency() && Format.VideAZero) return {};
    // Without cents the format has no decimals, even when QuatreDecimales is set.
    const TZUBTypeChamp type = !Format.AffCentimes      ? ztcMonnetaireSansCts
                               : Format.QuatreDecimales ? ztc4Decimales
                                                        : ztcMonnetaire;
    return ZUBFormater::Nombre(Montant.ToDouble(), type);
}

QString TexteMontantEdition(Currency Montant)
{
    if (Montant == MontantVide()) return {};
    return CurrToStr(Montant);
}
