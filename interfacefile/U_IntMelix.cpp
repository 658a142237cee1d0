#include "U_IntMelix.h"

#include "CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

// The four UTF-16 units at Texte, as one word.
quint64 QuatreUnites(const char16_t* Texte)
{
    quint64 mot = 0;
    std::memcpy(&mot, Texte, sizeof mot);
    return mot;
}

// Trailing blanks and control characters go, as the fields are padded with
// blanks; leading blanks are part of the value. The padding is passed four
// blanks at a time.
QStringView SansBlancsFinaux(QStringView valeur)
{
    constexpr quint64 QuatreBlancs = 0x0020002000200020ULL;
    const char16_t* texte = valeur.utf16();
    qsizetype fin = valeur.size();
    while (fin >= 4 && QuatreUnites(texte + fin - 4) == QuatreBlancs)
        fin -= 4;
    while (fin > 0 && valeur[fin - 1].unicode() <= u' ')
        --fin;
    return valeur.first(fin);
}

// The position of the first character past ASCII, the size when there is none; ASCII is passed
// four characters at a time.
qsizetype PremierHorsAscii(QStringView Valeur)
{
    constexpr quint64 HorsAscii = 0xFF80FF80FF80FF80ULL;
    const char16_t* texte = Valeur.utf16();
    qsizetype i = 0;
    while (i + 4 <= Valeur.size() && (QuatreUnites(texte + i) & HorsAscii) == 0)
        i += 4;
    while (i < Valeur.size() && Valeur[i].unicode() < 0x80)
        ++i;
    return i;
}

// The line is read as ANSI text while its fields were written as OEM bytes: each character is
// turned back into its ANSI byte and read as OEM, in place. ASCII is the same in both pages and
// stays as it is, so a field without accents costs no conversion.
void LireEnOem(QString& Valeur)
{
    const qsizetype premier = PremierHorsAscii(Valeur);
    if (premier == Valeur.size())
        return;
    for (auto c = Valeur.begin() + premier; c != Valeur.end(); ++c)
        if (c->unicode() >= 0x80)
            *c = CodePage::DepuisOem(CodePage::VersAnsi(*c));
}

} // namespace

int LongueurEnregistrement(TEnregistrement Enreg)
{
    int longueur = 0;
    for (const TChamp& champ : Enreg)
        longueur += champ.Taille;
    return longueur;
}

TDictionnairePositions CreerDictionnairePositions(TEnregistrement Enreg)
{
    TDictionnairePositions dictionnaire;
    dictionnaire.reserve(qsizetype(Enreg.size()));
    int debut = 1;
    for (const TChamp& champ : Enreg) {
        dictionnaire.insert(QString::fromLatin1(champ.Src), TPositionLigne{debut, champ.Taille});
        debut += champ.Taille;
    }
    return dictionnaire;
}

QStringView CouperValeur(const QString& Ligne, TPositionLigne Position)
{
    const qsizetype debut = Position.Debut - 1;
    if (debut < 0 || debut >= Ligne.size() || Position.Taille <= 0)
        return QStringView();
    return SansBlancsFinaux(QStringView(Ligne).mid(debut, Position.Taille));
}

QString ExtraireValeur(const QString& Ligne, TPositionLigne Position, bool OEM)
{
    const qsizetype debut = Position.Debut - 1;
    if (debut < 0 || debut >= Ligne.size() || Position.Taille <= 0)
        return QString();
    QString resultat = CouperValeur(Ligne, Position).toString();
    if (OEM)
        LireEnOem(resultat);
    return resultat;
}

void ExtraireChampParPosition(const QString& Ligne, int Index, TEnregistrement Enreg,
                              QString& Valeur, bool OEM)
{
    Valeur.clear();
    if (Index < 0 || size_t(Index) >= Enreg.size())
        return;
    int debut = 1;
    for (int i = 0; i < Index; ++i)
        debut += Enreg[size_t(i)].Taille;
    Valeur = ExtraireValeur(Ligne, TPositionLigne{debut, Enreg[size_t(Index)].Taille}, OEM);
}

void ExtraireChampParPositionOEM(const QString& Ligne, int Index, TEnregistrement Enreg,
                                 QString& Valeur)
{
    ExtraireChampParPosition(Ligne, Index, Enreg, Valeur, true);
}

void ExtraireChampParNom(const QString& Ligne, const QString& Nom, TEnregistrement Enreg,
                         QString& Valeur, bool OEM)
{
    Valeur.clear();
    int debut = 1;
    for (const TChamp& champ : Enreg) {
        if (QLatin1StringView(champ.Src) == Nom) {
            Valeur = ExtraireValeur(Ligne, TPositionLigne{debut, champ.Taille}, OEM);
            return;
        }
        debut += champ.Taille;
    }
}
