/*
 * Builds one button for a row and returns it; Parent owns it, so callers never delete it.
 */
#include "U_BoutonRangee.h"

#include <QBoxLayout>
#include <QPushButton>

QPushButton* AjouterBouton(QWidget* Parent, QBoxLayout* Rangee, const QString& Texte, const QString& Nom)
{
    auto* b = new QPushButton(Texte, Parent);
    b->setObjectName(Nom);
    b->setAutoDefault(false);
    Rangee->addWidget(b);
    return b;
}
