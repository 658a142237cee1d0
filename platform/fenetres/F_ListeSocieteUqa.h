#pragma once
// The choice of the platform company the open dossier belongs to, when it is not known yet: the
// companies proposed by the platform, the first selected; OK stores the chosen code as the
// dossier's platform company code. The list is filled afresh at every showing.

#include "U_FicheMacro.h"

class QTreeWidget;
class TXPBitBtn;

class TFormListeSocieteUQA : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormListeSocieteUQA(QWidget* Parent = nullptr);

    // Fills the list and shows the window modally; true when it was closed through OK.
    bool AfficherFeuille();
    // Fills the list without showing it (and for a picture of the window).
    void Remplir();

    QTreeWidget* ListViewSociete = nullptr;
    TXPBitBtn* BitBtnOK = nullptr;

private:
    void BitBtnOKClick();
};
