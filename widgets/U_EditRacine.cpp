/*
 * Filters what is typed into an account-number edit. The setters store the firm's rules and
 * rebuild two derived values, the normalised roots and the allowed first characters. A key press
 * that carries one character is then judged against a snapshot of the edit's state and those
 * values, and the verdict is applied to the edit.
 */
#include "U_EditRacine.h"

#include <U_AppliquerTouche.h>

#include <QKeyEvent>

namespace {

constexpr int TailleParDefaut = 12;
constexpr int LargeurInitiale = 90;

} // namespace

TEditRacine::TEditRacine(QWidget* Parent) : QLineEdit(Parent)
{
    resize(LargeurInitiale, height());
    ConstruirePremiersCaracteres();
}

void TEditRacine::SetLongueurCompte(int Valeur)
{
    FLongueurCompte = Valeur;
    // Zero or a negative length gives an effective 12, while FLongueurCompte keeps the value as
    // received.
    FTaille = Valeur > 0 ? Valeur : TailleParDefaut;
}

void TEditRacine::SetListeRacines(const QStringList& Valeur)
{
    FListeRacines = Valeur;
    ConstruirePremiersCaracteres();
}

void TEditRacine::SetCategorieComptes(const TCategorieComptes& Valeur)
{
    FCategorieComptes = Valeur;
    ConstruirePremiersCaracteres();
}

QChar TEditRacine::Categorie() const
{
    const QString texte = text();
    if (texte.startsWith(u'C')) return u'C';
    if (texte.startsWith(u'F')) return u'F';
    return u'G';
}

void TEditRacine::ConstruirePremiersCaracteres()
{
    // Both results are caches read at each key press, so a change of roots or categories must come
    // through here.
    FRacinesNormalisees = NormaliserRacines(FListeRacines);
    FPremiersCaracteres = PremiersCaracteresAutorises(FListeRacines, FCategorieComptes);
}

void TEditRacine::keyPressEvent(QKeyEvent* Evenement)
{
    const QString texte = Evenement->text();
    // Delete and Escape can carry one control character as their text, so they are excluded by key
    // code.
    if (texte.size() != 1 || Evenement->key() == Qt::Key_Delete || Evenement->key() == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(Evenement);
        return;
    }
    FiltrerTouche(Evenement);
}

TResultatTouche TEditRacine::DecisionTouche(QChar Caractere) const
{
    TEtatSaisieRacine etat;
    etat.Texte = text();
    // A typed character replaces the selection, so the insertion point is the selection's start:
    // with characters 2 to 4 selected, Curseur is 2 and LongueurSelection 3, wherever the caret
    // blinks.
    etat.Curseur = hasSelectedText() ? selectionStart() : cursorPosition();
    etat.LongueurSelection = static_cast<int>(selectedText().size());
    etat.Gestion09 = Gestion09;
    etat.ValCpt0 = ValCpt0;
    etat.RechercheParLib = RechercheParLib;
    etat.Taille = FTaille;
    etat.Racines = FRacinesNormalisees;
    etat.PremiersCaracteres = FPremiersCaracteres;
    return FiltrerToucheRacine(Caractere, etat);
}

TResultatTouche TEditRacine::FiltrerTouche(QKeyEvent* Evenement)
{
    const TResultatTouche r = DecisionTouche(Evenement->text().at(0));
    // The base handler is named explicitly; a virtual call would come back to this filter without
    // end.
    AppliquerTouche(*this, Evenement, r, [this](QKeyEvent* Touche) { QLineEdit::keyPressEvent(Touche); });
    return r;
}
