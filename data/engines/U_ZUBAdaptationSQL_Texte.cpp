/*
 * Scans SQL text without a parser, keeping no state between calls. The searches and the cutting of
 * calls rest on FinChaine, which lets them jump over quoted strings. PosHorsChaines finds a
 * pattern outside strings, PosMotHorsChaines adds word boundaries, and RemplacerMotHorsChaines
 * replaces what that finds. To take a call apart, ParentheseFermante gives its end, which
 * Arguments then needs to split the content. RemplacerTout is the exception: it also changes the
 * text inside strings.
 */
#include "U_ZUBAdaptationSQL_Texte.h"

#include <QStringList>

namespace AdaptationTexte {

// Letters of any alphabet count, accented ones included, so a keyword directly beside "é" is not
// at a word boundary.
bool EstCaractereMot(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The case folding of QChar, taken inline for ASCII, where it is A-Z to a-z: statements are
// searched character by character and are nearly all ASCII.
static char16_t Plie(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
    return c.toCaseFolded().unicode();
}

static bool EstDelimiteurTexte(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// A doubled quote needs no special case: in 'L''an' the first call returns 3, where the next quote
// opens a second string ending at 7, so a scanning caller skips both parts in turn.
qsizetype FinChaine(const QString& Texte, qsizetype Debut, bool EchappementActif)
{
    const QChar quote = Texte[Debut];
    for (qsizetype i = Debut + 1; i < Texte.size(); ++i) {
        if (EchappementActif && Texte[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (Texte[i] == quote)
            return i + 1;
    }
    return -1;
}

// Depuis must lie outside a string: started inside one, the scan would take its closing quote for
// an opening one. After an unclosed string nothing more is found.
qsizetype PosHorsChaines(const QString& Texte, const QString& Motif, qsizetype Depuis, bool EchappementActif)
{
    const qsizetype n = Texte.size();
    // The whole comparison only where the first character matches, folded as the comparison
    // folds it: a statement is searched character by character.
    const char16_t premier = Motif.isEmpty() ? u'\0' : Plie(Motif.front());
    for (qsizetype i = Depuis; i < n;) {
        if (EstDelimiteurTexte(Texte[i])) {
            const qsizetype fin = FinChaine(Texte, i, EchappementActif);
            if (fin < 0)
                return -1;
            i = fin;
            continue;
        }
        if ((Motif.isEmpty() || Plie(Texte[i]) == premier)
            && QStringView(Texte).mid(i, Motif.size()).compare(Motif, Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

qsizetype PosMotHorsChaines(const QString& Texte, const QString& Motif, qsizetype Depuis)
{
    // A side is checked only where Motif has a letter there: "MID(" is checked on the left alone,
    // and " LONG " on neither side, its blanks being the boundary.
    const bool bordGauche = !Motif.isEmpty() && Motif.front().isLetter();
    const bool bordDroit = !Motif.isEmpty() && Motif.back().isLetter();
    for (qsizetype pos = PosHorsChaines(Texte, Motif, Depuis); pos >= 0;
         pos = PosHorsChaines(Texte, Motif, pos + 1)) {
        const qsizetype fin = pos + Motif.size();
        const bool gaucheOk = !bordGauche || pos == 0 || !EstCaractereMot(Texte[pos - 1]);
        const bool droitOk = !bordDroit || fin >= Texte.size() || !EstCaractereMot(Texte[fin]);
        if (gaucheOk && droitOk)
            return pos;
    }
    return -1;
}

void RemplacerMotHorsChaines(QString& Texte, const QString& Ancien, const QString& Nouveau)
{
    // An empty Ancien would match again after each insertion and the loop would not end.
    if (Ancien.isEmpty())
        return;
    // Resuming after the inserted text keeps a Nouveau that contains Ancien from being replaced
    // again without end.
    for (qsizetype pos = PosMotHorsChaines(Texte, Ancien); pos >= 0;
         pos = PosMotHorsChaines(Texte, Ancien, pos + Nouveau.size()))
        Texte.replace(pos, Ancien.size(), Nouveau);
}

void RemplacerTout(QString& Texte, const QString& Ancien, const QString& Nouveau)
{
    Texte.replace(Ancien, Nouveau, Qt::CaseInsensitive);
}

// Ouverture must be the index of the "(" itself, which brings the depth to 1. An unclosed string
// on the way also gives -1.
qsizetype ParentheseFermante(const QString& Texte, qsizetype Ouverture)
{
    int profondeur = 0;
    for (qsizetype i = Ouverture; i < Texte.size();) {
        const QChar c = Texte[i];
        if (EstDelimiteurTexte(c)) {
            const qsizetype fin = FinChaine(Texte, i);
            if (fin < 0)
                return -1;
            i = fin;
            continue;
        }
        if (c == QLatin1Char('('))
            ++profondeur;
        else if (c == QLatin1Char(')') && --profondeur == 0)
            return i;
        ++i;
    }
    return -1;
}

// Commas in nested calls or strings do not split: F(A, G(B,C), 'x,y') gives three arguments. Empty
// parentheses give one empty argument, not an empty list.
QStringList Arguments(const QString& Texte, qsizetype Ouverture, qsizetype Fermeture)
{
    QStringList arguments;
    int profondeur = 0;
    qsizetype debut = Ouverture + 1;
    for (qsizetype i = Ouverture + 1; i < Fermeture;) {
        const QChar c = Texte[i];
        if (EstDelimiteurTexte(c)) {
            const qsizetype fin = FinChaine(Texte, i);
            // A string that is unclosed or runs past Fermeture ends the scan there, so the last
            // argument never reaches beyond the call.
            i = (fin < 0 || fin > Fermeture) ? Fermeture : fin;
            continue;
        }
        if (c == QLatin1Char('('))
            ++profondeur;
        else if (c == QLatin1Char(')'))
            --profondeur;
        else if (c == QLatin1Char(',') && profondeur == 0) {
            arguments << Texte.mid(debut, i - debut).trimmed();
            debut = i + 1;
        }
        ++i;
    }
    arguments << Texte.mid(debut, Fermeture - debut).trimmed();
    return arguments;
}

bool EstEntier(const QString& Texte)
{
    qsizetype i = (Texte.startsWith(QLatin1Char('-')) || Texte.startsWith(QLatin1Char('+'))) ? 1 : 0;
    // Empty text and a sign alone are not integers.
    if (i >= Texte.size())
        return false;
    for (; i < Texte.size(); ++i)
        if (!Texte[i].isDigit() || Texte[i].unicode() > 127)
            return false;
    return true;
}

} // namespace AdaptationTexte
