/*
 * Decides whether a character typed into an account-number edit is passed on, replaced or refused.
 * The key filter first handles the label-search markers, then upper case and the 0/9 convention,
 * and only then the length, first-character and root rules, so those rules judge the converted
 * key. It relies on the caller to supply the allowed first characters in the state, computed
 * beforehand from the roots and categories. Nothing is kept between calls.
 */
#include "U_ReglesCompte.h"

#include <algorithm>

// The length of the result matters to the key filter: two characters mean a letter was put in
// front, one means the key was replaced or left alone.
QString RemplacerCpt09(const QString& Caractere, QChar ValCpt0)
{
    if (Caractere != u"0" && Caractere != u"9") return Caractere;
    const bool zero = Caractere == u"0";
    switch (ValCpt0.unicode()) {
    case u'1': return (zero ? QStringLiteral("C") : QStringLiteral("F")) + Caractere;
    case u'2': return (zero ? QStringLiteral("F") : QStringLiteral("C")) + Caractere;
    case u'C': return zero ? QStringLiteral("C") : QStringLiteral("F");
    case u'F': return zero ? QStringLiteral("F") : QStringLiteral("C");
    default: return Caractere;
    }
}

int PosiCarIntitule(const QString& Texte)
{
    if (Texte.startsWith(u'*')) return 1;
    // indexOf gives -1 when there is no "+", so adding 1 yields both the 1-based position and the
    // 0 for none.
    return static_cast<int>(Texte.indexOf(u'+')) + 1;
}

QStringList NormaliserRacines(QStringList Racines)
{
    // Sorting puts a root before the longer ones it prefixes, which lets the loop below look only
    // at earlier entries.
    std::sort(Racines.begin(), Racines.end());
    // Blank lines at either end of the whole text go; inner ones stay, as roots that prefix nothing.
    while (!Racines.isEmpty() && Racines.first().trimmed().isEmpty()) Racines.removeFirst();
    while (!Racines.isEmpty() && Racines.last().trimmed().isEmpty()) Racines.removeLast();
    if (!Racines.isEmpty()) {
        QString& premiere = Racines.first();
        while (!premiere.isEmpty() && premiere.front().isSpace()) premiere.remove(0, 1);
        QString& derniere = Racines.last();
        while (!derniere.isEmpty() && derniere.back().isSpace()) derniere.chop(1);
    }
    // Going down from the end keeps the indexes still to visit valid after a removal. "41", "411",
    // "6" becomes "41", "6", and of two equal roots one remains.
    for (qsizetype i = Racines.size() - 1; i >= 1; --i)
        for (qsizetype j = i - 1; j >= 0; --j)
            if (Racines[j].size() <= Racines[i].size() && Racines[i].startsWith(Racines[j])) {
                Racines.removeAt(i);
                break;
            }
    return Racines;
}

QString PremiersCaracteresAutorises(const QStringList& Racines, const TCategorieComptes& Categories)
{
    QString premiers;
    auto ajouter = [&premiers](QChar c) {
        // Each character is added once, so roots "401" and "411" give a single "4".
        if (!premiers.contains(c)) premiers += c;
    };
    if (Categories.Generaux) {
        if (Racines.isEmpty())
            for (char c = '0'; c <= '9'; ++c) ajouter(QChar(c));
        for (const QString& racine : NormaliserRacines(Racines))
            if (!racine.isEmpty()) ajouter(racine[0]);
    }
    if (Categories.Clients) ajouter(u'C');
    if (Categories.Fournisseurs) ajouter(u'F');
    return premiers;
}

bool RacineCompatible(const QStringList& Racines, const QString& Texte, QChar Touche)
{
    // An empty text is left to the first-character rule, and a text starting with a letter is not
    // bound to the roots.
    if (Racines.isEmpty() || Texte.isEmpty() || !Texte[0].isDigit()) return true;
    const QString t = Texte + Touche;
    return std::any_of(Racines.begin(), Racines.end(), [&t](const QString& r) {
        // The shorter string must begin the longer. With root "411", "41" is still on its way to
        // it and "4115" lies within it, but "42" fits neither way.
        return r.size() < t.size() ? t.startsWith(r) : r.startsWith(t);
    });
}

bool CaractereCompteAutorise(QChar Caractere)
{
    return Caractere == u' ' || Caractere == u'.' || Caractere == u'_' || (Caractere >= u'0' && Caractere <= u'9')
           || (Caractere >= u'A' && Caractere <= u'Z');
}

namespace {

// Fails on an empty text, on one holding a letter, and on a number beyond 64 bits.
bool EstEntier(const QString& Texte)
{
    bool ok = false;
    Texte.toLongLong(&ok);
    return ok;
}

// Whether the typed key breaks the length, first-character or root rules once the selection is
// removed from the text.
bool ToucheRefusee(QChar Cle, const TEtatSaisieRacine& Etat)
{
    QString texte = Etat.Texte;
    // Typing replaces the selection, so the rules look at what will remain of the text.
    texte.remove(Etat.Curseur, Etat.LongueurSelection);
    const qsizetype n = texte.size();
    const QChar premier = n > 0 ? texte[0] : QChar();
    // With Taille 12, twelve digits starting with 1 to 8 are full, while "C" and eleven more
    // characters still take a thirteenth.
    if (n >= 1 && n >= Etat.Taille
        && ((EstEntier(texte) && premier != u'0' && premier != u'9') || (n == 12 && premier.isDigit())
            || (n == 13 && !premier.isDigit())))
        return true;
    const bool autorise = CaractereCompteAutorise(Cle);
    const bool compatible = RacineCompatible(Etat.Racines, texte, Cle);
    if (Etat.Curseur == 0) return !Etat.PremiersCaracteres.contains(Cle);
    // After 1 to 8 the second character must be a digit that fits a root; after "C" or "F" an
    // allowed account character is enough.
    if (Etat.Curseur == 1) {
        if (premier >= u'1' && premier <= u'8') return !Cle.isDigit() || !compatible;
        if (premier == u'C' || premier == u'F') return !autorise;
        return false;
    }
    return !autorise || !compatible;
}

} // namespace

TResultatTouche FiltrerToucheRacine(QChar Caractere, const TEtatSaisieRacine& Etat)
{
    const bool marqueurPlus = Caractere == u'+' && Etat.RechercheParLib && PosiCarIntitule(Etat.Texte) == 0;
    if (marqueurPlus || (Caractere == u'*' && Etat.Texte.isEmpty())) {
        QString texte = Etat.Texte;
        texte.remove(Etat.Curseur, Etat.LongueurSelection);
        texte = Caractere == u'*' ? QStringLiteral("*") : texte + u'+';
        return {TDecisionTouche::Remplace, Caractere, texte, Etat.Curseur + 1};
    }
    // Once a marker is present the text is a label search, so the key passes unchanged, lower case
    // included.
    if (PosiCarIntitule(Etat.Texte) > 0) return {TDecisionTouche::Passe, Caractere, {}, 0};
    QChar cle = Caractere >= u'a' && Caractere <= u'z' ? Caractere.toUpper() : Caractere;
    if (Etat.Curseur == 0 && Etat.Gestion09) {
        const QString remplace = RemplacerCpt09(QString(cle), Etat.ValCpt0);
        if (remplace.size() == 2) {
            // Two characters are about to be added: with Taille 12, a text of 10 still takes them
            // and one of 11 does not.
            if (Etat.Texte.size() >= Etat.Taille - 1) return {};
            return {TDecisionTouche::Remplace, cle, remplace + Etat.Texte, 2};
        }
        cle = remplace[0];
    }
    if (cle == QChar(6)) return {};  // Ctrl+F
    // Backspace, Enter and "." skip the account rules.
    if (cle != u'\b' && cle != u'\r' && cle != u'.' && ToucheRefusee(cle, Etat)) return {};
    return {TDecisionTouche::Passe, cle, {}, 0};
}
