#pragma once
// What a key filter of an edit decides for one typed character, whatever the edit holds (an
// amount, an account number): the widgets apply it the same way.

#include <QChar>
#include <QString>

enum class TDecisionTouche {
    Passe,      // the edit handles the character (Caractere, maybe changed) as usual
    Consommee,  // the character is dropped
    Remplace    // the edit's text becomes Texte with the caret at Curseur; the character is dropped
};

struct TResultatTouche {
    TDecisionTouche Decision = TDecisionTouche::Consommee;
    QChar Caractere;
    QString Texte;
    int Curseur = 0;
};
