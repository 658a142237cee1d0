/*
 * Bodies of three small containers: amounts kept in a vector, key=value lines built on a string
 * list, and a string list joined into one text. Amounts are reached by index only after a shared
 * range check, since the vector makes none itself. The key=value list finds lines through the base
 * list's name search, and its amount overloads go through the text ones. All joining ends in one
 * private loop, whose range is the whole list or the page that PagesParcourir has set for the time
 * of a callback.
 */
#include "U_UtilsDiversListes.h"

#include "SysUtils.h"
#include "U_UtilsDivers.h"

// ---- TListeMontants

void TListeMontants::VerifierIndex(int Index, int Limite) const
{
    // Limite is itself accepted: callers pass Count() - 1 to reach an item and Count() to insert.
    // On an empty list the former is -1, so every index is refused.
    if (Index < 0 || Index > Limite)
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(Index));
}

Currency TListeMontants::LMontants(int Index) const
{
    VerifierIndex(Index, Count() - 1);
    return FMontants[Index];
}

void TListeMontants::EMontants(int Index, Currency Value)
{
    VerifierIndex(Index, Count() - 1);
    FMontants[Index] = Value;
}

void TListeMontants::Ajouter(Currency C)
{
    FMontants.push_back(C);
}

void TListeMontants::Inserer(int I, Currency C)
{
    VerifierIndex(I, Count());
    FMontants.insert(FMontants.begin() + I, C);
}

void TListeMontants::Supprimer(int I)
{
    VerifierIndex(I, Count() - 1);
    FMontants.erase(FMontants.begin() + I);
}

void TListeMontants::ToutSupprimer()
{
    FMontants.clear();
}

void TListeMontants::Copier(TListeMontants& Dest) const
{
    if (&Dest == this) return;
    Dest.FMontants = FMontants;
}

// ---- TCleValeur

void TCleValeur::Ajouter(const QString& Cle, const QString& Valeur)
{
    // The removal must come first: after the Add, a new key's own line would be the one found and
    // deleted.
    Supprimer(Cle);
    Add(Cle + NameValueSeparator() + Valeur);
}

void TCleValeur::Ajouter(const QString& Cle, Currency Valeur)
{
    Ajouter(Cle, CurrToStr(Valeur));
}

void TCleValeur::Supprimer(const QString& Cle)
{
    const int index = IndexOfName(Cle);
    if (index >= 0) Delete(index);
}

QString TCleValeur::ValeurCle(const QString& Cle) const
{
    return Values(Cle);
}

Currency TCleValeur::ValeurCleCurrency(const QString& Cle) const
{
    const QString valeur = ValeurCle(Cle);
    Currency montant;
    // EstNumerique accepts several separators, which no amount has.
    if (!EstNumerique(valeur, false) || !TryStrToCurr(valeur, montant)) return Currency();
    return montant;
}

// ---- TStringListJoignable

TStringListJoignable::TStringListJoignable(const QStringList& Chaines)
{
    AddStrings(Chaines);
}

TStringListJoignable::TStringListJoignable(const QString& Chaine, const QString& Sep)
{
    QString texte = Chaine;
    // Turning Sep into line breaks leaves the splitting to SetText: "a;b;" with ";" becomes two
    // ended lines, hence two items.
    if (!Sep.isEmpty()) texte.replace(Sep, QStringLiteral("\r\n"));
    SetText(texte);
}

QString TStringListJoignable::JoindreTransformes(const TFonctionFormatage& Transformer, const QString& Sep) const
{
    // Without a page, an empty list gives fin = -1 and the loop does not run.
    const int debut = FPageEnCours ? FIndexDebut : 0;
    const int fin = FPageEnCours ? FIndexFin : Count() - 1;
    QString resultat;
    for (int i = debut; i <= fin; ++i) {
        // Compared with debut, not 0, so that a page starting at index 1000 does not begin with a
        // separator.
        if (i > debut) resultat += Sep;
        resultat += Transformer ? Transformer(Strings(i)) : Strings(i);
    }
    return resultat;
}

QString TStringListJoignable::Joindre(const QString& Sep) const
{
    // nullptr makes an empty function object, which the loop tests before calling and takes as
    // "item unchanged".
    return JoindreTransformes(nullptr, Sep);
}

QString TStringListJoignable::Joindre(const QString& Fmt, const QString& Sep) const
{
    if (Fmt.isEmpty()) return Joindre(Sep);
    return JoindreTransformes([&Fmt](const QString& element) { return Format(Fmt, {element}); }, Sep);
}

QString TStringListJoignable::Joindre(const TFonctionFormatage& FonctionFormatage, const QString& Sep) const
{
    return JoindreTransformes(FonctionFormatage, Sep);
}

QString TStringListJoignable::JoindrePourInSQL(bool Chaines) const
{
    // Items go in unquoted here, so they must already be valid SQL values, such as numbers.
    if (!Chaines) return Joindre(QStringLiteral(","));
    return JoindreTransformes([](const QString& element) { return ValSQLTexte(element); }, QStringLiteral(","));
}

void TStringListJoignable::PagesParcourir(const TProcParcoursPage& ProcParcoursPage, const QString& FmtVersProc,
                                          int NbMaxElementsParPage)
{
    DefinirPage(false, 0, 0);
    if (NbMaxElementsParPage <= 0) return;
    // A failing page leaves the list whole again, not stuck on that page.
    struct Remise {
        TStringListJoignable& Liste;
        ~Remise() { Liste.DefinirPage(false, 0, 0); }
    } remise{*this};
    // Division rounded up: 2500 items by 1000 give 3499 / 1000 = 3 pages, and an empty list gives
    // 0, so no callback. The sum is made in 64 bits because a huge page size would overflow an
    // int.
    const int nbPages = static_cast<int>((qint64(Count()) + NbMaxElementsParPage - 1) / NbMaxElementsParPage);
    for (int page = 1; page <= nbPages; ++page) {
        const qint64 debut = qint64(page - 1) * NbMaxElementsParPage;
        // The last page stops at the last item: page 3 of 2500 items runs from 2000 to 2499, not
        // 2999.
        const qint64 fin = std::min<qint64>(qint64(page) * NbMaxElementsParPage - 1, Count() - 1);
        DefinirPage(true, static_cast<int>(debut), static_cast<int>(fin));
        ProcParcoursPage(*this, page, nbPages, FmtVersProc);
    }
}

void TStringListJoignable::DefinirPage(bool EnCours, int Debut, int Fin)
{
    FPageEnCours = EnCours;
    FIndexDebut = Debut;
    FIndexFin = Fin;
}
