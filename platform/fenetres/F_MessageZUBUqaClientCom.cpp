/*
 * Shows a platform error in a modal window and keeps the detailed text behind a button.
 * InstallerFenetreErreurUqaClient registers a callback through DefinirAfficheurErreurUqaClient;
 * each call passes its three texts to AfficherFeuille, which fills the controls through Remplir
 * and runs the window. MsgErreur carries the detail from Remplir to the button's handler.
 */
#include "F_MessageZUBUqaClientCom.h"

#include "U_ErreurUqaClient.h"
#include "mdBUTTONS.h"

#include <ZubMessageDlg.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QStyle>

#include <memory>

TFormMessageZUBUqaClientCom::TFormMessageZUBUqaClientCom(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormMessageZUBUqaClientCom"));
    setWindowTitle(QStringLiteral("Erreur"));
    setFixedSize(385, 116);
    auto* centre = new QFrame(this);
    centre->setObjectName(QStringLiteral("PanelCentre"));
    centre->setGeometry(0, 0, 385, 75);
    auto* icone = new QLabel(centre);
    icone->setObjectName(QStringLiteral("ImageErreur"));
    icone->setGeometry(12, 20, 32, 32);
    icone->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    StaticTextMessage = new QLabel(centre);
    StaticTextMessage->setObjectName(QStringLiteral("StaticTextMessage"));
    StaticTextMessage->setGeometry(56, 8, 317, 60);
    StaticTextMessage->setAlignment(Qt::AlignCenter);
    StaticTextMessage->setWordWrap(true);
    auto* bas = new QFrame(this);
    bas->setObjectName(QStringLiteral("PanelBas"));
    bas->setGeometry(0, 75, 385, 41);
    XPBitBtnDetail = new TXPBitBtn(QStringLiteral("&Détail"), bas);
    XPBitBtnDetail->setObjectName(QStringLiteral("XPBitBtnDetail"));
    XPBitBtnDetail->setGeometry(214, 8, 75, 25);
    XPBitBtnOK = new TXPBitBtn(QStringLiteral("&OK"), bas);
    XPBitBtnOK->setObjectName(QStringLiteral("XPBitBtnOK"));
    XPBitBtnOK->setGeometry(298, 8, 75, 25);
    XPBitBtnOK->SetCancel(true);
    // The result only serves to close the window: AfficherFeuille ignores what exec returns.
    XPBitBtnOK->SetModalResult(mrCancel);
    // MsgErreur is read at the click, so this single connection shows the detail of the latest
    // Remplir.
    connect(XPBitBtnDetail, &QPushButton::clicked, this, [this] { AfficherMessage(MsgErreur, mtError, {mbOK}); });
}

void TFormMessageZUBUqaClientCom::Remplir(const QString& MessageBase, const QString& MessageErreur,
                                          const QString& MessageErreurComplet)
{
    MsgErreur = DetailErreurUqaClient(MessageErreur, MessageErreurComplet);
    // Set in both directions at each call, because a reused window may have been left disabled by
    // an error without detail.
    XPBitBtnDetail->setEnabled(!MsgErreur.isEmpty());
    StaticTextMessage->setText(MessageBase);
}

void TFormMessageZUBUqaClientCom::AfficherFeuille(const QString& MessageBase, const QString& MessageErreur,
                                                  const QString& MessageErreurComplet)
{
    Remplir(MessageBase, MessageErreur, MessageErreurComplet);
    exec();
}

void TFormMessageZUBUqaClientCom::showEvent(QShowEvent* Evenement)
{
    TFicheMacro::showEvent(Evenement);
    // An earlier showing may have left the focus on the detail button; it returns to OK each time.
    XPBitBtnOK->setFocus();
}

void InstallerFenetreErreurUqaClient()
{
    // The window is made at the first error and serves the later ones.
    auto fenetre = std::make_shared<std::unique_ptr<TFormMessageZUBUqaClientCom>>();
    // The shared pointer keeps the callback copyable, which a captured unique_ptr would not, and
    // makes its copies share one window.
    DefinirAfficheurErreurUqaClient([fenetre](const QString& Base, const QString& Erreur, const QString& Complet) {
        if (!*fenetre)
            *fenetre = std::make_unique<TFormMessageZUBUqaClientCom>();
        (*fenetre)->AfficherFeuille(Base, Erreur, Complet);
    });
}
