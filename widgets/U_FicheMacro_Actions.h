#pragma once
// The component actions of a macro replay, on the controls of a window.

#include <QString>

class QObject;
class QWidget;

// The control of Fenetre whose name is Nom, letter case ignored; null when none.
QObject* TrouverComposantMacro(QWidget* Fenetre, const QString& Nom);

// Runs Action ("TOUCHE", "SAISIR", "CLIQUER", "FOCALISER", "INDEX") with its
// argument on the control; false when the action word is none of these. An
// action that does not apply to the control does nothing.
bool ExecuterActionMacro(QObject* Composant, const QString& Action, const QString& Argument);
