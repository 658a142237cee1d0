// ZUBChaine: splitting, searching, replacing, characters and tests.
#include "U_ZUBType.h"

#include "SysUtils.h"

#include <QJsonValue>

namespace {

// Works on texts: cuts off elements, counts and finds, replaces, folds accents, filters characters
// and recognises numbers and JSON. The replacing methods all rest on the two helpers here:
// remplacerTout changes every occurrence, while remplacerSelonFlags lets the flags choose the
// letter case rule and whether one or all are changed. Methods that take a list make one pass per
// listed text, each pass working on the result of the one before. ExtraireEltSyntaxical shortens
// the caller's text and CaracteresCodeAutorise rewrites the caller's key; the other methods leave
// their arguments as they are.
bool estGuillemet(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

QString remplacerTout(QString texte, const QString& ancienne, const QString& nouvelle, Qt::CaseSensitivity casse)
{
    // QString::replace with an empty search text would insert nouvelle between the characters, so
    // that case has to stop here.
    if (ancienne.isEmpty())
        return texte;
    return texte.replace(ancienne, nouvelle, casse);
}

QString remplacerSelonFlags(const QString& texte, const QString& ancienne, const QString& nouvelle,
                            TReplaceFlags Flags)
{
    const Qt::CaseSensitivity casse = Flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (Flags.testFlag(rfReplaceAll))
        return remplacerTout(texte, ancienne, nouvelle, casse);
    if (ancienne.isEmpty())
        return texte;
    const qsizetype pos = texte.indexOf(ancienne, 0, casse);
    if (pos < 0)
        return texte;
    // The search ran on texte and only this copy changes, so pos stays valid for the replacement.
    QString resultat = texte;
    return resultat.replace(pos, ancienne.size(), nouvelle);
}

} // namespace

QString ZUBChaine::ExtraireEltSyntaxical(QString& Chaine, const QString& Separateur, bool Inverse)
{
    if (Chaine.isEmpty())
        return QString();
    // An empty separator would match at once and cut off empty elements without end, so it is
    // treated as absent.
    const qsizetype pos = Separateur.isEmpty() ? -1
                        : Inverse               ? Chaine.lastIndexOf(Separateur)
                                                : Chaine.indexOf(Separateur);
    QString element;
    if (pos < 0) {
        element = Chaine;
        Chaine.clear();
    } else if (Inverse) {
        // The element is copied before Chaine is cut. With ";" and Inverse, "a;b;c" returns "c"
        // and leaves "a;b"; without Inverse it returns "a" and leaves "b;c".
        element = Chaine.mid(pos + Separateur.size());
        Chaine.truncate(pos);
    } else {
        element = Chaine.left(pos);
        // The separator goes too. "a;" returns "a" and leaves an empty text, so a loop that runs
        // until Chaine is empty does not see the empty last element.
        Chaine.remove(0, pos + Separateur.size());
    }
    return element;
}

QString ZUBChaine::ExtraireEltSyntaxical(QString& Chaine, QChar Separateur, bool Inverse)
{
    return ExtraireEltSyntaxical(Chaine, QString(Separateur), Inverse);
}

int ZUBChaine::CompterOccurences(const QString& Chaine, const QString& SousChaine)
{
    // Without this test the search would find the empty text at the same position for ever.
    if (SousChaine.isEmpty())
        return 0;
    int nombre = 0;
    qsizetype pos = Chaine.indexOf(SousChaine);
    while (pos >= 0) {
        ++nombre;
        // Resuming after the whole match keeps matches apart: "aa" in "aaaa" is found at 0 and 2,
        // which counts 2.
        pos = Chaine.indexOf(SousChaine, pos + SousChaine.size());
    }
    return nombre;
}

bool ZUBChaine::PossedeOccurence(const QString& Chaine, const QString& SousChaine)
{
    // An empty SousChaine gives false here, whereas QString::contains would give true.
    return CompterOccurences(Chaine, SousChaine) > 0;
}

int ZUBChaine::PosIgnoreCase(const QString& SousChaine, const QString& Chaine)
{
    if (SousChaine.isEmpty())
        return 0;
    // The + 1 turns index 2 of "CD" in "abcde" into position 3, and the -1 of a failed search into
    // 0.
    return static_cast<int>(UpperCase(Chaine).indexOf(UpperCase(SousChaine))) + 1;
}

int ZUBChaine::LastIndexOfAny(const QString& S, const QStringList& AChercher)
{
    // Starting at -1 lets qMax keep the "not found" value until some text is found.
    qsizetype dernier = -1;
    for (const QString& texte : AChercher)
        if (!texte.isEmpty())
            dernier = qMax(dernier, S.lastIndexOf(texte));
    return static_cast<int>(dernier);
}

QString ZUBChaine::Remplacer(const QString& Chaine, const QStringList& Liste, const QString& NouvelleValeur,
                             TReplaceFlags Flags)
{
    QString resultat = Chaine;
    // Passes follow the order of Liste, and a later text also matches inside a NouvelleValeur put
    // in by an earlier pass.
    for (const QString& ancienne : Liste)
        resultat = remplacerSelonFlags(resultat, ancienne, NouvelleValeur, Flags);
    return resultat;
}

QString ZUBChaine::Remplacer(const QString& Chaine, const QStringList& Anciennes, const QStringList& Nouvelles,
                             TReplaceFlags Flags)
{
    if (Anciennes.size() != Nouvelles.size())
        throw EZUBException::CreateFmt(QStringLiteral("ZUBChaine.Remplacer()"),
                                       QStringLiteral("Les listes de valeurs à remplacer (%d) et de nouvelles valeurs (%d) n'ont pas la même taille"),
                                       {static_cast<int>(Anciennes.size()), static_cast<int>(Nouvelles.size())}, 1);
    QString resultat = Chaine;
    // Order matters: replacing "a" by "b" and then "b" by "c" turns "a" into "c".
    for (qsizetype i = 0; i < Anciennes.size(); ++i)
        resultat = remplacerSelonFlags(resultat, Anciennes[i], Nouvelles[i], Flags);
    return resultat;
}

QString ZUBChaine::RemplacerHorsChaines(const QString& Chaine, const QString& AncienneValeur,
                                        const QString& NouvelleValeur)
{
    // A text without any occurrence is returned unchanged, without looking for quotes.
    if (AncienneValeur.isEmpty() || !Chaine.contains(AncienneValeur, Qt::CaseInsensitive))
        return Chaine;
    QString resultat;
    resultat.reserve(Chaine.size());
    const qsizetype n = Chaine.size();
    qsizetype debut = 0;
    // Each turn handles one unquoted stretch, then one quoted text. Replacing a by b in "a 'a' a"
    // turns "a " into "b ", copies 'a' as it is, then turns " a" into " b". Since a stretch holds
    // no quote character, an AncienneValeur containing one is never replaced.
    while (debut < n) {
        qsizetype fin = debut;
        while (fin < n && !estGuillemet(Chaine[fin]))
            ++fin;
        resultat += remplacerTout(Chaine.mid(debut, fin - debut), AncienneValeur, NouvelleValeur, Qt::CaseInsensitive);
        if (fin == n)
            break;
        // The closing quote must be the same character as the opening one, so a " inside '...'
        // does not end the quoted text. A doubled quote, as in 'l''an', reads as two quoted texts
        // side by side and is also left alone.
        const qsizetype fermeture = Chaine.indexOf(Chaine[fin], fin + 1);
        if (fermeture < 0) {
            resultat += Chaine.mid(fin);
            break;
        }
        resultat += Chaine.mid(fin, fermeture - fin + 1);
        debut = fermeture + 1;
    }
    return resultat;
}

QString ZUBChaine::RemplacerHorsChaines(const QString& Chaine, const QStringList& Liste,
                                        const QString& NouvelleValeur)
{
    QString resultat = Chaine;
    // Quotes are looked for again in each pass, so a NouvelleValeur that contains a quote changes
    // what counts as quoted for the texts after it.
    for (const QString& ancienne : Liste)
        resultat = RemplacerHorsChaines(resultat, ancienne, NouvelleValeur);
    return resultat;
}

QString ZUBChaine::RetirerEspaces(const QString& S)
{
    QString resultat = S;
    // Only these two characters go; tabs and line breaks stay.
    resultat.remove(QLatin1Char(' '));
    resultat.remove(QChar(0x00A0));
    return resultat;
}

QString ZUBChaine::SupprimerEspaces(const QString& Chaine)
{
    QString resultat = Chaine;
    return resultat.remove(QLatin1Char(' '));
}

QString ZUBChaine::ConvertirEnMajuscule(const QString& ChaineEntree)
{
    QString resultat = ChaineEntree;
    // The accented letters listed here become plain capitals first, because UpperCase deals with
    // a-z. Each one is replaced by a single character, so the length does not change: "hôtel"
    // gives "HOTEL".
    for (QChar& c : resultat) {
        switch (c.unicode()) {
        case u'à': case u'â': case u'ä': c = QLatin1Char('A'); break;
        case u'é': case u'è': case u'ê': case u'ë': c = QLatin1Char('E'); break;
        case u'î': case u'ï': c = QLatin1Char('I'); break;
        case u'ô': case u'ö': c = QLatin1Char('O'); break;
        case u'ù': case u'û': case u'ü': c = QLatin1Char('U'); break;
        default: break;
        }
    }
    return UpperCase(resultat);
}

namespace {

// The plain form of an accented or ligature letter; null when none.
const char* formeSimple(char16_t c)
{
    // The numbers are Unicode code points. The ranges leave out 215 and 247, the signs × and ÷,
    // which sit among the letters and must stay as they are.
    if (c >= 192 && c <= 197) return "A";
    if (c >= 200 && c <= 203) return "E";
    if (c >= 204 && c <= 207) return "I";
    if ((c >= 210 && c <= 214) || c == 216) return "O";
    if (c >= 217 && c <= 220) return "U";
    if (c >= 224 && c <= 229) return "a";
    if (c >= 232 && c <= 235) return "e";
    if (c >= 236 && c <= 239) return "i";
    if ((c >= 242 && c <= 246) || c == 248) return "o";
    if (c >= 249 && c <= 252) return "u";
    switch (c) {
    case 198: return "AE";
    case 199: return "C";
    case 208: return "D";
    case 209: return "N";
    case 221: case 376: return "Y";
    case 230: return "ae";
    case 231: return "c";
    case 241: return "n";
    case 253: case 255: return "y";
    case 338: return "OE";
    case 339: return "oe";
    case 352: return "S";
    case 353: return "s";
    default: return nullptr;
    }
}

} // namespace

QString ZUBChaine::ConvertirCaracteresEtendus(const QString& Chaine)
{
    QString resultat;
    // This is only a starting size: ligatures give two letters, so "œuf" becomes the four
    // characters "oeuf".
    resultat.reserve(Chaine.size());
    for (QChar c : Chaine) {
        if (const char* simple = formeSimple(c.unicode()))
            resultat += QLatin1String(simple);
        else
            resultat += c;
    }
    return resultat;
}

bool ZUBChaine::EstAlphaNumerique(const QString& S, bool Espace)
{
    // An empty S gives true, as no character is refused. Accented letters are refused, since only
    // 0-9 and A-Z pass after upper-casing.
    for (QChar c : UpperCase(S)) {
        const char16_t u = c.unicode();
        const bool permis = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (Espace && u == u' ');
        if (!permis)
            return false;
    }
    return true;
}

void ZUBChaine::CaracteresCodeAutorise(QChar& Key, bool AutoriserDiese, bool AutoriserMeta)
{
    char16_t u = Key.unicode();
    // Letters are stored in upper case, so a typed "b" comes back as "B".
    if (u >= u'a' && u <= u'z')
        u = u - u'a' + u'A';
    const bool meta = u == u'*' || u == u'-' || u == u'?' || u == u'[' || u == u']';
    // Code 8 is the backspace key, which must pass for the user to correct the field.
    const bool permis = u == 8 || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'_'
                     || (u == u'#' && AutoriserDiese) || (meta && AutoriserMeta);
    Key = permis ? QChar(u) : QChar(0);
}

QString ZUBChaine::Tronquer(const QString& S, int TailleMax, bool DernierMotEntier)
{
    if (S.size() <= TailleMax)
        return S;
    // Three places are kept for the "...": a TailleMax of 10 keeps 7 characters. The qMax matters
    // because left() returns the whole text for a negative length.
    QString resultat = S.left(qMax(0, TailleMax - 3));
    if (DernierMotEntier) {
        static const QStringList separateurs = {QStringLiteral(" "), QStringLiteral("\r\n"), QString(QChar(11))};
        const int index = LastIndexOfAny(S, separateurs);
        if (index > 0)
            resultat.truncate(index);
    }
    return resultat + QLatin1String("...");
}

bool ZUBChaine::EstUnEntier(const QString& Chaine)
{
    qint64 valeur = 0;
    // true does not mean that ConvertirEnEntier can read the text: this test drops blanks and
    // reads 64 bits, so "3 000 000 000" passes here but exceeds an int.
    return TryStrToInt64(SupprimerEspaces(Chaine), valeur);
}

bool ZUBChaine::EstUnEntierFlottant(const QString& Chaine)
{
    double valeur = 0;
    // The decimal separator is not adapted first, unlike in ConvertirEnDoubleIgnorerEspace.
    return TryStrToFloat(SupprimerEspaces(Chaine), valeur);
}

bool ZUBChaine::EstJSONVide(const QString& Chaine)
{
    // The comparison is exact, so "{ }" does not count as empty.
    return Chaine == QLatin1String("{}") || Chaine == QLatin1String("[]");
}

bool ZUBChaine::EstDebutJSON(const QString& Chaine)
{
    // Only the first characters are looked at and nothing is parsed. A leading blank or an array
    // of plain numbers such as "[1,2]" gives false.
    return Chaine.startsWith(QLatin1String("{\"")) || Chaine.startsWith(QLatin1String("[{\"")) || EstJSONVide(Chaine);
}

QString ZUBChaine::RecupererValeurJSON(const QString& CleChercher, const QJsonObject& JsonObjectAChercher)
{
    const QJsonValue valeur = JsonObjectAChercher.value(CleChercher);
    // A missing key and a value that is not a text, such as a number, both give an empty text, so
    // the caller cannot tell them apart.
    return valeur.isString() ? valeur.toString() : QString();
}
