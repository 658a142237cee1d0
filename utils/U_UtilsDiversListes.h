#pragma once
// Small containers used across the suite: integers, amounts, key=value texts
// with amount values, and a string list joined into one text, page by page
// when asked (SQL "IN" lists of bounded length). An index outside a list
// raises EListError (EStringListError for the string lists). Not thread-safe.

#include "Currency.h"
#include "TStringList.h"
#include "U_ZUBType.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// 32-bit integers: Ajouter, Trouver, Copier, ToutSupprimer, EnChaine.
class TListeEntier : public ZUBListeEntier {
};

// Amounts, each item a value of its own.
class TListeMontants {
public:
    int Count() const { return static_cast<int>(FMontants.size()); }
    Currency LMontants(int Index) const;
    void EMontants(int Index, Currency Value);
    Currency Montants(int Index) const { return LMontants(Index); }
    void Ajouter(Currency C);
    // I from 0 to Count.
    void Inserer(int I, Currency C);
    void Supprimer(int I);
    void ToutSupprimer();
    // Dest emptied, then given every amount in order.
    void Copier(TListeMontants& Dest) const;

private:
    void VerifierIndex(int Index, int Limite) const;
    std::vector<Currency> FMontants;
};

// Lines "key=value"; keys compared without letter case. Adding or changing a
// key moves its line to the end.
class TCleValeur : public TStringList {
public:
    void Ajouter(const QString& Cle, const QString& Valeur);
    // The amount in the process number format.
    void Ajouter(const QString& Cle, Currency Valeur);
    void Modifier(const QString& Cle, const QString& Valeur) { Ajouter(Cle, Valeur); }
    void Modifier(const QString& Cle, Currency Valeur) { Ajouter(Cle, Valeur); }
    // The first line of the key, when there is one.
    void Supprimer(const QString& Cle);
    void SupprimerTout() { Clear(); }
    // Empty when absent.
    QString ValeurCle(const QString& Cle) const;
    // 0 when absent, empty or not a number; never raises.
    Currency ValeurCleCurrency(const QString& Cle) const;
    bool CleExiste(const QString& Cle) const { return IndexOfName(Cle) >= 0; }
};

class TStringListJoignable;
using TFonctionFormatage = std::function<QString(const QString&)>;
// The list, the page number (from 1), the number of pages and a format text.
using TProcParcoursPage = std::function<void(TStringListJoignable&, int, int, const QString&)>;

// A string list whose items (or, while PagesParcourir runs, the items of the
// current page) are joined into one text.
class TStringListJoignable : public TStringList {
public:
    TStringListJoignable() = default;
    explicit TStringListJoignable(const QStringList& Chaines);
    // Chaine split at every Sep; a trailing Sep gives no empty last item; an
    // empty Sep keeps the text whole.
    TStringListJoignable(const QString& Chaine, const QString& Sep);

    QString Joindre(const QString& Sep) const;
    // Each item formatted by Fmt (one %s); an empty Fmt leaves them as they are.
    QString Joindre(const QString& Fmt, const QString& Sep) const;
    QString Joindre(const TFonctionFormatage& FonctionFormatage, const QString& Sep) const;
    // Joined with ","; with Chaines each item as a quoted SQL text.
    QString JoindrePourInSQL(bool Chaines) const;
    // Calls ProcParcoursPage once per page of NbMaxElementsParPage items;
    // nothing when that number is 0 or less.
    void PagesParcourir(const TProcParcoursPage& ProcParcoursPage, const QString& FmtVersProc,
                        int NbMaxElementsParPage);

    // The current page's first and last indexes, 0 and 0 when there is none.
    int IndexDebut() const { return FIndexDebut; }
    int IndexFin() const { return FIndexFin; }
    bool PageEnCours() const { return FPageEnCours; }

private:
    QString JoindreTransformes(const TFonctionFormatage& Transformer, const QString& Sep) const;
    void DefinirPage(bool EnCours, int Debut, int Fin);
    int FIndexDebut = 0;
    int FIndexFin = 0;
    // Kept apart from the indexes: a page of one item at index 0 is a page.
    bool FPageEnCours = false;
};
