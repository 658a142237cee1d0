/*
 * Pure functions over strings and column widths; they keep no state between calls. AccepterMots
 * compares through Normaliser, and LireVue reads back what EcrireVue wrote. ToucheRecherche
 * filters keys one at a time, while TexteRecherche converts the whole text with the same
 * separator.
 */
#include "ChoixEnregRegles.h"

namespace ChoixEnregRegles {

namespace {

QChar SansAccent(QChar c)
{
    switch (c.unicode()) {
    case u'à':
    case u'â': return u'a';
    case u'ç': return u'c';
    case u'é':
    case u'è':
    case u'ê':
    case u'ë': return u'e';
    case u'ï':
    case u'î': return u'i';
    case u'ù':
    case u'û': return u'u';
    case u'ô': return u'o';
    default: return c;
    }
}

} // namespace

QString Normaliser(const QString& Texte)
{
    QString resultat;
    resultat.reserve(Texte.size());
    for (int i = 0; i < Texte.size(); ++i) {
        const QChar c = Texte[i];
        if (c == u'\r' && i + 1 < Texte.size() && Texte[i + 1] == u'\n') continue; // one blank per CR LF
        if (c == u'\r' || c == u'\n') resultat += u' ';
        else if (c >= u'A' && c <= u'Z') resultat += QChar(c.unicode() + (u'a' - u'A'));
        else resultat += SansAccent(c);
    }
    return resultat;
}

// Each word is looked for as a substring, in any order: "12 dup" accepts "Dupont 112".
bool AccepterMots(const QString& Mots, const QString& Valeur)
{
    if (Mots.isEmpty()) return true;
    const QString valeur = Normaliser(Valeur);
    for (const QString& mot : Normaliser(Mots).split(u' ')) {
        if (mot.isEmpty() || !valeur.contains(mot)) return false;
    }
    return true;
}

int LargeurColonneRestante(const QList<int>& Largeurs, int Colonne, int LargeurClient)
{
    if (Largeurs.isEmpty()) return 0;
    const int index = Colonne < 0 || Colonne >= Largeurs.size() ? static_cast<int>(Largeurs.size()) - 1 : Colonne;
    int autres = 0;
    for (int i = 0; i < Largeurs.size(); ++i)
        if (i != index) autres += Largeurs[i];
    int w = LargeurClient;
    if (autres < w) {
        // 20 is held back from the space left. Widths 100, 50, 80 with column 2 and a client of
        // 300 give 300 - 150 - 20 = 130; a client of 200 leaves 30, under 40, so the result is 20.
        const int reste = w - autres - 20;
        if (reste >= 40) return reste;
        return reste >= 0 ? 20 : Largeurs[index];
    }
    // The other columns fill the client by themselves, so only the nearest ones to the left that
    // still fit are subtracted. Widths 150, 100, 60 with column 2 and a client of 240: 140 remains
    // after the 100, too little for the 150, hence 120.
    if (index > 1)
        for (int i = index - 1; i >= 0 && w - Largeurs[i] >= 0; --i) w -= Largeurs[i];
    if (w - 20 >= 40) return w - 20;
    // A negative width would hide the column for good: it is left as it is then.
    const int largeur = index > 1 ? LargeurClient - Largeurs[index - 1] - 20 : Largeurs[index];
    return largeur >= 0 ? largeur : Largeurs[index];
}

TVue LireVue(const QString& Valeur)
{
    if (Valeur.isEmpty()) return {};
    const qsizetype virgule = Valeur.indexOf(u',');
    const QString numero = virgule < 0 ? Valeur : Valeur.left(virgule);
    // Only the first comma separates, so "0,a,b" gives the advanced view and the words "a,b".
    return {numero.trimmed() == QLatin1String("0"), virgule < 0 ? QString() : Valeur.mid(virgule + 1)};
}

QString EcrireVue(const TVue& Vue)
{
    return (Vue.Avancee ? QStringLiteral("0,") : QStringLiteral("1,")) + Vue.Mots;
}

std::optional<QChar> ToucheRecherche(QChar Touche, TGenreRecherche Genre, const QString& Texte, QChar Separateur)
{
    if (Genre == TGenreRecherche::Texte) return Touche;
    // Tested before the accepted characters below, because "." must come out as the separator
    // here.
    if (Genre == TGenreRecherche::Flottant && (Touche == u'.' || Touche == Separateur)) {
        if (Texte.contains(Separateur)) return std::nullopt;
        return Separateur;
    }
    const bool accepte = Touche.isDigit() || Touche == u'.' || Touche == u'\b' || Touche == u'\r' || Touche == u'%' ||
                         Touche == u'\'';
    return accepte ? std::optional<QChar>(Touche) : std::nullopt;
}

QString TexteRecherche(const QString& Texte, TGenreRecherche Genre, QChar Separateur)
{
    if (Genre != TGenreRecherche::Flottant) return Texte;
    QString texte = Texte;
    texte.replace(u'.', Separateur);
    return texte == QString(Separateur) ? QString(u'0') + Separateur : texte;
}

} // namespace ChoixEnregRegles
