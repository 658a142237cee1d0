#include "U_EditRacine.h"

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
    FRacinesNormalisees = NormaliserRacines(FListeRacines);
    FPremiersCaracteres = PremiersCaracteresAutorises(FListeRacines, FCategorieComptes);
}

void TEditRacine::keyPressEvent(QKeyEvent* Evenement)
{
    const QString texte = Evenement->text();
    if (texte.size() != 1 || Evenement->key() == Qt::Key_Delete || Evenement->key() == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(Evenement);
        return;
    }
    TEtatSaisieRacine etat;
    etat.Texte = text();
    etat.Curseur = hasSelectedText() ? selectionStart() : cursorPosition();
    etat.LongueurSelection = static_cast<int>(selectedText().size());
    etat.Gestion09 = Gestion09;
    etat.ValCpt0 = ValCpt0;
    etat.RechercheParLib = RechercheParLib;
    etat.Taille = FTaille;
    etat.Racines = FRacinesNormalisees;
    etat.PremiersCaracteres = FPremiersCaracteres;
    const TResultatRacine r = FiltrerToucheRacine(texte[0], etat);
    switch (r.Decision) {
    case TDecisionRacine::Consommee:
        Evenement->accept();
        return;
    case TDecisionRacine::Remplace:
        setText(r.Texte);
        setCursorPosition(r.Curseur);
        Evenement->accept();
        return;
    case TDecisionRacine::Passe:
        if (r.Caractere == texte[0]) {
            QLineEdit::keyPressEvent(Evenement);
        } else {
            QKeyEvent change(Evenement->type(), Evenement->key(), Evenement->modifiers(), QString(r.Caractere));
            QLineEdit::keyPressEvent(&change);
        }
        return;
    }
}
