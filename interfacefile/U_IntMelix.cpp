#include "U_IntMelix.h"

#include "CodePage.h"

#include <algorithm>

namespace {

// Trailing blanks and control characters go, as the fields are padded with
// blanks; leading blanks are part of the value.
QStringView SansBlancsFinaux(QStringView valeur)
{
    qsizetype fin = valeur.size();
    while (fin > 0 && valeur[fin - 1].unicode() <= u' ')
        --fin;
    return valeur.first(fin);
}

// The line is read as ANSI text while its fields were written as OEM bytes: each character is
// turned back into its ANSI byte and read as OEM, in place. ASCII is the same in both pages and
// stays as it is, so a field without accents costs no conversion.
void LireEnOem(QString& Valeur)
{
    const auto ascii = [](QChar c) { return c.unicode() < 0x80; };
    const qsizetype premier = std::find_if_not(Valeur.cbegin(), Valeur.cend(), ascii) - Valeur.cbegin();
    if (premier == Valeur.size())
        return;
    for (auto c = Valeur.begin() + premier; c != Valeur.end(); ++c)
        if (!ascii(*c))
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

QString ExtraireValeur(const QString& Ligne, TPositionLigne Position, bool OEM)
{
    const qsizetype debut = Position.Debut - 1;
    if (debut < 0 || debut >= Ligne.size() || Position.Taille <= 0)
        return QString();
    const QStringView valeur =
        SansBlancsFinaux(QStringView(Ligne).mid(debut, Position.Taille));
    QString resultat = valeur.toString();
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
