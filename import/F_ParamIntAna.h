#pragma once
// The dialog "Paramétrage de l'analytique" in which the collaborator gives
// the analytic levels of an imported dossier: the values of its controls,
// the key filter of its six edits and the validation of its OK button. Its
// warnings go through the message dialogs.

#include <QChar>
#include <QString>

class TFormParamIntAna {
public:
    static QString Caption() { return QStringLiteral("Paramétrage de l'analytique"); }

    // Start position and length of levels 1 to 3, digits only.
    QString EditDebN1, EditLgN1;
    QString EditDebN2, EditLgN2;
    QString EditDebN3, EditLgN3;
    bool CheckBoxAdapterGeneAna = false;   // "Adapter la comptabilité générale à l'analytique"
    bool CheckBoxCharges = false;          // "Comptes de charges"
    bool CheckBoxProduits = false;         // "Comptes de produits"
    bool CheckBoxBilan = false;            // "Comptes de bilan"

    // Shared by the six edits: a key other than a digit or backspace is
    // discarded (becomes the null character).
    static void EditNKeyPress(QChar& Key);

    // True when the dialog closes with OK; otherwise a warning was shown and
    // the dialog stays open.
    bool BitBtnOkClick();
};
