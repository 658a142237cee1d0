#pragma once
// The window of a platform error: the error icon and the main text, "&OK" to close, "&Détail" (only
// when there is a detail) to read the platform's own text. One window serves the whole process.

#include "U_FicheMacro.h"

class QLabel;
class TXPBitBtn;

class TFormMessageZUBUqaClientCom : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormMessageZUBUqaClientCom(QWidget* Parent = nullptr);

    // Fills the window; AfficherFeuille shows it modally as well.
    void Remplir(const QString& MessageBase, const QString& MessageErreur, const QString& MessageErreurComplet);
    void AfficherFeuille(const QString& MessageBase, const QString& MessageErreur, const QString& MessageErreurComplet);

    QLabel* StaticTextMessage = nullptr;
    TXPBitBtn* XPBitBtnOK = nullptr;
    TXPBitBtn* XPBitBtnDetail = nullptr;
    QString MsgErreur;

protected:
    void showEvent(QShowEvent* Evenement) override;
};

// Makes the platform's errors show in this window (windowed programs).
void InstallerFenetreErreurUqaClient();
