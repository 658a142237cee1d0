#include "FiltreCaracteres.h"

#include "CodePage.h"

#include <algorithm>

namespace {

// The plain forms of the characters of French texts that code page 850 lacks.
QStringView FormeSimple(char16_t u)
{
    switch (u) {
    case u'Œ': return u"OE";
    case u'œ': return u"oe";
    case u'Ÿ': return u"Y";
    case u'‐': case u'‑': case u'‒': case u'–': case u'—': case u'―': case u'−': return u"-";
    case u'‘': case u'’': case u'‚': case u'‛': case u'′': return u"'";
    case u'“': case u'”': case u'„': case u'‟': case u'″': return u"\"";
    case u'…': return u"...";
    case u'•': return u"*";
    case u'\u2009': case u'\u202F': case u'\u2007': case u'\u2002': case u'\u2003': return u" ";
    default: return {};
    }
}

// A character the label keeps as it is, asked of the code page.
bool TenuParLaPageCalcule(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x20 && u < 0x7F)
        return u != u';';
    if (u < 0x20 || (u >= 0x7F && u < 0xA0))
        return false;
    return CodePage::VersOem(c) != CodePage::CaractereInconnu;
}

// The answers for the characters below U+0100, asked of the code page once: the accented letters
// of French labels are looked at for every line of a large entries file.
struct TTableTenus {
    bool Tenu[256];
    TTableTenus()
    {
        for (char16_t u = 0; u < 256; ++u)
            Tenu[u] = TenuParLaPageCalcule(QChar(u));
    }
};

const TTableTenus& TableTenus()
{
    static const TTableTenus table;
    return table;
}

bool TenuParLaPage(QChar c)
{
    const char16_t u = c.unicode();
    return u < 256 ? TableTenus().Tenu[u] : TenuParLaPageCalcule(c);
}

// A control character or a field separator: dropped.
bool Retire(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u < 0xA0) || u == u';' || u == 0xFEFF || u == 0x200B;
}

bool Garde(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
        || u == u'\t' || u == u' ' || u == u'%' || u == u'\'' || u == u'-' || u == u'/'
        || u == u'_' || u == u'à' || u == u'ç' || u == u'è' || u == u'é' || u == u'ê'
        || u == u'€';
}

// Every character of the text is one the label keeps.
bool ToutTenuParLaPage(const QString& Texte)
{
    return !Texte.isEmpty() && std::all_of(Texte.cbegin(), Texte.cend(), TenuParLaPage);
}

// A character the page lacks and that has no plain form of its own: a compatibility character (a
// ligature "ﬁ", a fullwidth "Ａ", a superscript) as its compatibility letters when the page holds
// them all ("fi", "A"); a letter with a mark the page lacks ("ő", "ł") as its base letter; else
// one "?".
void AjouterFormeDecomposee(char32_t Point, QString& Resultat)
{
    const QChar::Decomposition genre = QChar::decompositionTag(Point);
    if (genre != QChar::NoDecomposition && genre != QChar::Canonical) {
        const QString compatible = QString::fromUcs4(&Point, 1).normalized(QString::NormalizationForm_KD);
        if (ToutTenuParLaPage(compatible)) {
            Resultat += compatible;
            return;
        }
    }
    const QString decomposee = QChar::decomposition(Point);
    if (!decomposee.isEmpty() && TenuParLaPage(decomposee.at(0)) && decomposee.at(0).isLetter())
        Resultat += decomposee.at(0);
    else
        Resultat += u'?';
}

} // namespace

QString FiltrerCaracteres(QStringView Texte)
{
    QString resultat;
    FiltrerCaracteres(Texte, resultat);
    return resultat;
}

// Written in place into a string of the text's size, then cut: the labels of every line of a
// large entries file go through here.
void FiltrerCaracteres(QStringView Texte, QString& Resultat)
{
    Resultat.resize(Texte.size());
    QChar* sortie = Resultat.data();
    qsizetype n = 0;
    for (QChar c : Texte)
        if (Garde(c.unicode()))
            sortie[n++] = c;
    Resultat.truncate(n);
}

bool NettoyerLibelle(QStringView Texte, QString& Resultat)
{
    // Most labels are kept whole (plain ASCII, or accented letters the page holds): copied at once.
    const TTableTenus& table = TableTenus();
    const bool entier = std::all_of(Texte.begin(), Texte.end(), [&table](QChar c) {
        const char16_t u = c.unicode();
        return u < 256 ? table.Tenu[u] : TenuParLaPageCalcule(c);
    });
    if (entier) {
        Resultat.resize(Texte.size());
        std::copy(Texte.begin(), Texte.end(), Resultat.data());
        return false;
    }
    // A label whose accents were typed as separate marks ("e" then U+0301, as some systems export
    // them) is composed first: its "é" is one the page holds, not an "e" and a "?". The same
    // characters to the reader: composing alone does not count as a change.
    const QString compose = Texte.toString().normalized(QString::NormalizationForm_C);
    Texte = compose;
    Resultat.resize(0);
    bool change = false;
    // Walked by code points: a character outside the Basic Multilingual Plane ("🙂") is one
    // character of the label, two UTF-16 units.
    for (qsizetype i = 0; i < Texte.size();) {
        const QChar c = Texte[i];
        char32_t point = c.unicode();
        qsizetype taille = 1;
        if (c.isHighSurrogate() && i + 1 < Texte.size() && Texte[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(c, Texte[i + 1]);
            taille = 2;
        }
        i += taille;
        if (taille == 1 && TenuParLaPage(c)) {
            Resultat += c;
            continue;
        }
        change = true;
        if (point <= 0xFFFF && Retire(char16_t(point)))
            continue;
        if (const QStringView forme = point <= 0xFFFF ? FormeSimple(char16_t(point)) : QStringView(); !forme.isEmpty()) {
            Resultat += forme;
            continue;
        }
        AjouterFormeDecomposee(point, Resultat);
    }
    return change;
}
