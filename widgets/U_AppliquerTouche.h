#pragma once
// Applies to a line edit what its key filter decided for a typed character (U_DecisionTouche.h).

#include "U_DecisionTouche.h"

#include <QKeyEvent>
#include <QLineEdit>

// Passer hands a key event to the edit's own handling (its base class's keyPressEvent).
template <class Passer>
void AppliquerTouche(QLineEdit& Edit, QKeyEvent* Evenement, const TResultatTouche& Resultat, Passer&& Passer_)
{
    switch (Resultat.Decision) {
    case TDecisionTouche::Consommee:
        Evenement->accept();
        return;
    case TDecisionTouche::Remplace:
        Edit.setText(Resultat.Texte);
        Edit.setCursorPosition(Resultat.Curseur);
        Evenement->accept();
        return;
    case TDecisionTouche::Passe:
        if (Evenement->text() == QString(Resultat.Caractere)) {
            Passer_(Evenement);
        } else {
            QKeyEvent change(Evenement->type(), Evenement->key(), Evenement->modifiers(), QString(Resultat.Caractere));
            Passer_(&change);
        }
        return;
    }
}
