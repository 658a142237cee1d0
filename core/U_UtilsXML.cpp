/*
 * Escapes, unescapes and searches XML by plain string replacement and search. Encoding and
 * decoding share one entity table, walked in its order to encode and tried at each character to
 * decode. Tag reading ends in a single overload, which finds the opening tag and then asks
 * PositionCaractere where the value stops. Nothing is kept between calls.
 */
#include "U_UtilsXML.h"

#include <algorithm>
#include <array>

namespace {

struct TEntite {
    QChar Caractere;
    const char16_t* Texte;
};

// The ampersand first, so that the entities written afterwards are not
// escaped again.
constexpr std::array<TEntite, 6> Entites = {{
    {u'&', u"&amp;"},
    {u'"', u"&quot;"},
    {u'\'', u"&apos;"},
    {u'<', u"&lt;"},
    {u'>', u"&gt;"},
    {u'€', u"&#128;"},
}};

} // namespace

QString EncoderEntitesXML(const QString& Chaine)
{
    QString texte = Chaine;
    for (const TEntite& e : Entites)
        texte.replace(e.Caractere, QString::fromUtf16(e.Texte));
    return texte;
}

QString DecoderEntitesXML(const QString& Chaine)
{
    QString texte;
    texte.reserve(Chaine.size());
    qsizetype i = 0;
    while (i < Chaine.size()) {
        // No entity is the start of another, so the order of the table does not matter here.
        const auto entite = std::find_if(Entites.begin(), Entites.end(), [&](const TEntite& e) {
            return QStringView(Chaine).sliced(i).startsWith(QStringView(e.Texte));
        });
        if (entite == Entites.end()) {
            texte += Chaine[i];
            ++i;
        } else {
            texte += entite->Caractere;
            i += QStringView(entite->Texte).size();
        }
    }
    return texte;
}

bool BalisePresente(const QString& Balise, const QString& XML)
{
    return (XML.contains(QLatin1Char('<') + Balise + QLatin1Char('>'))
            && XML.contains(QStringLiteral("</") + Balise + QLatin1Char('>')))
        || XML.contains(QLatin1Char('<') + Balise + QStringLiteral(" />"));
}

QString ExtraireValeurBalise(const QString& Balise, const QString& XML)
{
    int position = 0;
    return ExtraireValeurBalise(Balise, XML, position);
}

QString ExtraireValeurBalise(const QString& Balise, const QString& XML, int& Position)
{
    QString texte = XML;
    // Position therefore counts in this converted text, not in XML: each escaped bracket before it
    // shortens the text by 3 characters.
    texte.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    texte.replace(QStringLiteral("&gt;"), QStringLiteral(">"));

    const QString ouvrante = QLatin1Char('<') + Balise + QLatin1Char('>');
    const qsizetype debut = texte.indexOf(ouvrante);
    if (debut < 0) {
        const QString vide = QLatin1Char('<') + Balise + QStringLiteral(" />");
        const qsizetype videDebut = texte.indexOf(vide);
        Position = int(videDebut < 0 ? texte.size() : videDebut + vide.size() + 1);
        return QString();
    }
    // In "<A>xy</A>" the tag is at index 0 and 3 long: depart is 4, Position 6, and the value is
    // mid(3, 2), "xy".
    const int depart = int(debut + ouvrante.size()) + 1;
    Position = PositionCaractere(texte, depart, u'<');
    if (Position == 0)
        return QString();
    return texte.mid(depart - 1, Position - depart);
}

int PositionCaractere(const QString& Chaine, int Depart, QChar Caractere)
{
    // A Depart below 1 searches from the first character.
    const qsizetype index = Chaine.indexOf(Caractere, std::max(Depart, 1) - 1);
    return index < 0 ? 0 : int(index + 1);
}
