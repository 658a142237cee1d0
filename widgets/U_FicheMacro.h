#pragma once
// The base of every macro-playable window. When it is activated and the
// current line of the macro script is its header ("#" and its name), it
// replays the lines that follow: keywords (report texts, delay, SQL, programs,
// command classes) and actions on its controls, found by name (objectName,
// letter case ignored): TOUCHE, SAISIR, CLIQUER, FOCALISER, INDEX. A line that
// names an unknown control or action goes to the report and sends the replay
// to the script's last line. The control file pauses or stops the replay.
//
// A modal result set during the replay (a click on an OK button) is delivered
// once the replay has ended. The window also takes the forced background
// colour (/COULEUR) and, in /NOMS mode, shows its controls' names in menus and
// hints; F10 shows and copies the window's name.

#include "U_ZUBForm.h"

class TFicheMacro : public TZUBForm {
    Q_OBJECT
public:
    explicit TFicheMacro(QWidget* Parent = nullptr);

    // The window replays at its activation; a window that must wait for
    // something clears it and calls ExecuterMacro itself.
    bool GererMacros = true;
    // Replays this window's section. HandleZEVMacro: a process ended when the
    // replay reaches the script's last line (0: none).
    void ExecuterMacro(qint64 HandleZEVMacro = 0);
    // A replay of this window is running.
    bool Activation() const { return FActivation; }

    void SetModalResult(int Valeur) override;
    // The forced colour and the /NOMS names on the controls; done once, before
    // the first showing.
    void AppliquerPresentation();

protected:
    void Activate() override;
    bool KeyDown(QKeyEvent* Evenement) override;
    void PremiereApparition() override;

private:
    void Rejouer(qint64 HandleZEVMacro);
    // Acts on one line; false when the replay must go to its end.
    void ExecuterLigne(const QString& Ligne);
    void ExecuterComposant(const QString& Mot, QString Reste);
    void Arreter(const QString& Texte);
    void TerminerSection();
    void LivrerModalResult();

    bool FActivation = false;
    bool FPresentationAppliquee = false;
};
