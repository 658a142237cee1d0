#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// A push button of Parent named Nom, added to Rangee; Enter never presses it.
QPushButton* AjouterBouton(QWidget* Parent, QBoxLayout* Rangee, const QString& Texte, const QString& Nom);
