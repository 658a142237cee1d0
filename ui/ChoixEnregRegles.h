#pragma once
// The rules of the record chooser that need no window: the word filter of its advanced view, the
// width given to the column that takes the space left, and the view and words kept between uses.

#include <QList>
#include <QString>

#include <optional>

namespace ChoixEnregRegles {

// The text as the word filter compares it: only A to Z are lowered (an accented capital stays as
// it is), the accents of the lower-case letters are removed (à â ç é è ê ë ï î ù û ô), and line
// breaks become blanks.
QString Normaliser(const QString& Texte);

// True when every word of Mots (cut at each blank) occurs in Valeur, both normalised. Empty Mots
// accept everything; an empty word (two blanks in a row, a leading blank) occurs nowhere.
bool AccepterMots(const QString& Mots, const QString& Valeur);

// The new width of the column Colonne (negative: the last) that takes the space left in a grid
// whose client width is LargeurClient, the columns having the widths Largeurs; the column's
// current width when the rule leaves it unchanged.
int LargeurColonneRestante(const QList<int>& Largeurs, int Colonne, int LargeurClient);

// The view and the words kept under "TagBoutonAvance": the view number (1 simple, 0 advanced),
// a "," and the words.
struct TVue {
    bool Avancee = false;
    QString Mots;
};
// An empty value is the simple view without words.
TVue LireVue(const QString& Valeur);
QString EcrireVue(const TVue& Vue);

// The kind of the searched field, as the search edit treats it.
enum class TGenreRecherche { Texte, Entier, Flottant };

// The character a key typed in the search edit puts in, none when refused: for a number only
// digits, ".", backspace, Enter, "%" and "'"; for a floating-point field "." and the separator
// both put the separator, refused when Texte already holds one.
std::optional<QChar> ToucheRecherche(QChar Touche, TGenreRecherche Genre, const QString& Texte, QChar Separateur);

// The text searched for: for a floating-point field "." becomes the separator and the separator
// alone becomes "0" followed by it.
QString TexteRecherche(const QString& Texte, TGenreRecherche Genre, QChar Separateur);

} // namespace ChoixEnregRegles
