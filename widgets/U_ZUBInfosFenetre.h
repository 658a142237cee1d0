#pragma once
// The values of a window's controls kept from one use to the next in the
// table INFOS_FENETRE of a database (one row per window class, the values as
// name=value entries), and window utilities: the next control in tab order,
// the task bar's height, bringing a window to the foreground.
//
// Within IF_INFO the entries follow the comma-text rules of a string list,
// every "," stored as ";" (a value holding ";" does not survive). A control's
// value is its text, or "True"/"False" for a check box.

#include <QList>
#include <QString>

class QWidget;

class ZUBInfosFenetre {
public:
    ZUBInfosFenetre() = delete;

    // Base: a database alias. True, and Valeur set, when the window class's
    // row holds the name Parametre.
    static bool RecupererValeurParam(const QString& Base, QWidget* Fenetre, const QString& Parametre, QString& Valeur);
    // Sets the entry (appended when absent); the row is written only when its
    // text changed.
    static void SauverValeurParam(const QString& Base, QWidget* Fenetre, const QString& Parametre,
                                  const QString& Valeur);
    // The entry named after the control, in the row of its window, given to
    // the control; true when one was found and given.
    static bool RestaurerValeurControle(const QString& Base, QWidget* Controle);
    // Every control in order; true when every one was restored.
    static bool RestaurerValeursControles(const QString& Base, const QList<QWidget*>& Controles);
    static void SauverValeurControle(const QString& Base, QWidget* Controle);
    static void SauverValeursControles(const QString& Base, const QList<QWidget*>& Controles);

    // Focuses and returns the next (previous) control of the window in tab
    // order that can take the focus; null when there is none.
    static QWidget* FocaliserSuivant(QWidget* Form, bool GoForward);
    // The height the task bar takes on the primary screen; 30 for a task bar
    // on a side of the screen; 0 when there is none.
    static int ObtenirHauteurBarreDeTache();
    // Brings the window to the foreground.
    static void ActiverFenetre(QWidget* Form);

private:
    static void LireInfosFenetre(const QString& Base, QWidget* Fenetre, QString& Info, QString& InfoSupp);
    static void EcrireInfosFenetre(const QString& Base, QWidget* Fenetre, const QString& Info, const QString& InfoSupp);
    static void AttribuerValeurControle(QWidget* Controle, const QString& Valeur);
    static QString ObtenirValeurControle(QWidget* Controle);
};

// The placement of a form over the monitor the user works on.
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };

struct TFormMultiEcrans {
    bool Valorise = false;
    TDefaultMonitor DefaultMonitor = dmActiveForm;
    int Left = 0;
    int Height = 0;
    int Top = 0;
    int Width = 0;
};

class TZubMultiEcrans {
public:
    TZubMultiEcrans() = delete;
    // The form covers the monitor of the active window, else of the main
    // window, else the primary one, less the task bar's height.
    static TFormMultiEcrans GererAffichageMultiEcrans(QWidget* Form);
};

// The program's main window (set by the program); null when none.
QWidget* FichePrincipale();
void DefinirFichePrincipale(QWidget* Fiche);
