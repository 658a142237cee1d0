/*
 * Shows short texts in a popup that sizes itself, stays near a control and frees itself when
 * closed. AfficherHintFenetre builds it hidden, places it, then shows it; Ajuster computes the
 * size with TailleHintFenetre and pulls the popup back onto the screen, and resizeEvent lays out
 * its parts. A pointer to the popup is good only until it closes, which a key or the loss of
 * activation brings about, except during a preview. Contextual help reaches it through
 * AppelerAideContextuelle, from a right click or from the TContexte marker.
 */
#include "F_HintFenetre.h"

#include "U_Theme.h"
#include "U_ZUBDessiner.h"
#include "mdBUTTONS.h"

#include <U_AideEnLigne.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Plus the 48 of margin this gives 550, the maximum width: the widest line counted as one just
// fits the widest popup.
constexpr int LargeurLigneMax = 502;
constexpr int MargeLargeurBulle = 48;
constexpr int LargeurMax = 550;
constexpr int LargeurMin = 80;
constexpr int SeuilEtroit = 32;
constexpr int MargeHauteur = 36;
constexpr int HauteurMax = 170;
constexpr int Arrondi = 16;
const QColor JaunePale(0xFF, 0xFF, 0xC0);

} // namespace

// With a line height of 15, widths of 100 and 1100 count as 1 + 3 lines: the popup is 550 wide and
// 4 x 15 + 36 = 96 high. Nine lines would make 171, cut to 170, and the text then scrolls. An
// empty list gives 80 x 36.
QSize TailleHintFenetre(const QList<int>& LargeursLignes, int HauteurLigne)
{
    int lignes = 0;
    int largeur = 0;
    for (int l : LargeursLignes) {
        // The division drops the remainder: 502 counts as one line, 503 as two, 1004 as three.
        lignes += l > LargeurLigneMax ? l / LargeurLigneMax + 1 : 1;
        largeur = std::max(largeur, l);
    }
    const int w = largeur < SeuilEtroit ? LargeurMin : std::min(largeur + MargeLargeurBulle, LargeurMax);
    const int h = std::min(lignes * HauteurLigne + MargeHauteur, HauteurMax);
    return {w, h};
}

TFormHintFenetre::TFormHintFenetre(QWidget* Controle, const QString& Texte, bool Visible, const QString& TitreEd,
                                   const QString& CadreEd1, const QString& CadreEd2, std::function<void()> EvtApercu)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FTitreEd(TitreEd), FCadreEd1(CadreEd1), FCadreEd2(CadreEd2), FEvtApercu(std::move(EvtApercu))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Information"));
    setObjectName(QStringLiteral("FormHintFenetre"));
    QPalette p = palette();
    p.setColor(QPalette::Window, JaunePale);
    p.setColor(QPalette::Base, JaunePale);
    p.setColor(QPalette::Text, Qt::blue);
    setPalette(p);
    setAutoFillBackground(true);

    MemoHint = new QTextEdit(this);
    MemoHint->setObjectName(QStringLiteral("MemoHint"));
    MemoHint->setReadOnly(true);
    MemoHint->setFrameShape(QFrame::NoFrame);
    MemoHint->setPalette(p);
    MemoHint->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoHint->document()->setDocumentMargin(0);
    // The text takes the key presses when it has the focus, so keyPressEvent alone would miss
    // them.
    MemoHint->installEventFilter(this);
    XPBitBtnApercu = new TXPBitBtn(this);
    XPBitBtnApercu->setObjectName(QStringLiteral("XPBitBtnApercu"));
    XPBitBtnApercu->setToolTip(QStringLiteral("Aperçu"));
    XPBitBtnApercu->setIcon(IconeTheme(QStringLiteral("Commun\\Chercher")));
    XPBitBtnCopier = new TXPBitBtn(this);
    XPBitBtnCopier->setObjectName(QStringLiteral("XPBitBtnCopier"));
    XPBitBtnCopier->setToolTip(QStringLiteral("Copier"));
    XPBitBtnCopier->setIcon(IconeTheme(QStringLiteral("Commun\\Copier")));
    ImageFermer = new QToolButton(this);
    ImageFermer->setObjectName(QStringLiteral("VirtualImageFermer"));
    ImageFermer->setAutoRaise(true);
    ImageFermer->setIcon(IconeTheme(QStringLiteral("Compta\\Retirer_Tout")));
    if (ImageFermer->icon().isNull())
        ImageFermer->setText(QStringLiteral("×"));
    for (QWidget* w : {static_cast<QWidget*>(XPBitBtnApercu), static_cast<QWidget*>(XPBitBtnCopier),
                       static_cast<QWidget*>(ImageFermer)}) {
        w->setFixedSize(22, 22);
        // A click on a button leaves the focus where it is.
        w->setFocusPolicy(Qt::NoFocus);
    }
    connect(ImageFermer, &QToolButton::clicked, this, &QWidget::close);
    connect(XPBitBtnCopier, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(TexteInfos()); });
    connect(XPBitBtnApercu, &QPushButton::clicked, this, &TFormHintFenetre::Apercu);

    if (Controle) {
        const QPoint coin = Controle->mapToGlobal(QPoint(Controle->width(), Controle->height()));
        // Kept for paintEvent; without a control both stay 0.
        LeftSave = coin.x();
        TopSave = coin.y();
        move(coin);
    }
    MemoHint->setPlainText(Texte);
    // With a control, the place must be set first so that Ajuster can correct it; without one,
    // centring must come after, as it needs the final size.
    Ajuster();
    if (!Controle) {
        const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
        move(ecran.center() - rect().center());
    }
    if (Visible)
        show();
}

// Also shows a popup built hidden. It keeps its place unless the new size would pass the screen's
// right or bottom edge.
void TFormHintFenetre::SetTexteInfos(const QString& Texte)
{
    MemoHint->setPlainText(Texte);
    Ajuster();
    show();
}

QString TFormHintFenetre::TexteInfos() const
{
    return MemoHint->toPlainText();
}

void TFormHintFenetre::Ajuster()
{
    const QFontMetrics mesure(font());
    QList<int> largeurs;
    // An empty text still splits into one empty line, so it gives the minimum width and the height
    // of one line.
    for (const QString& ligne : TexteInfos().split(u'\n'))
        largeurs << mesure.horizontalAdvance(ligne);
    resize(TailleHintFenetre(largeurs, mesure.height()));
    if (const QScreen* ecran = screen()) {
        const QRect bureau = ecran->availableGeometry();
        QPoint coin = pos();
        // QRect::right() is the last pixel inside, hence the + 1: on a desktop from 0 to 1919, a
        // popup 300 wide starts at 1620 at most. Only the right and bottom edges are held here,
        // with the size just set.
        coin.setX(std::min(coin.x(), bureau.right() + 1 - width()));
        coin.setY(std::min(coin.y(), bureau.bottom() + 1 - height()));
        move(coin);
    }
}

void TFormHintFenetre::resizeEvent(QResizeEvent* Evenement)
{
    QWidget::resizeEvent(Evenement);
    ZUBDessiner::ArrondirAngleControl(*this, Arrondi);
    // The text starts under the buttons, which end at 4 + 22 = 26, and stops 4 pixels above the
    // bottom. The buttons follow one another every 26 pixels: 22 of width and 4 of gap.
    MemoHint->setGeometry(8, 28, width() - 16, height() - 32);
    ImageFermer->move(width() - 28, 4);
    XPBitBtnCopier->move(width() - 54, 4);
    XPBitBtnApercu->move(width() - 80, 4);
}

void TFormHintFenetre::paintEvent(QPaintEvent* Evenement)
{
    QWidget::paintEvent(Evenement);
    // Each negative coordinate is replaced on its own by the one saved in the constructor.
    if (x() < 0 || y() < 0)
        move(x() < 0 ? LeftSave : x(), y() < 0 ? TopSave : y());
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(Qt::black, 1));
    // The half-pixel inset puts the one-pixel pen on whole pixels, inside the window.
    peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Arrondi / 2.0, Arrondi / 2.0);
    peintre.setPen(Qt::blue);
    QFont gras = font();
    gras.setBold(true);
    peintre.setFont(gras);
    // The title's area ends at 10 + width - 90 = width - 80, where the preview button starts.
    peintre.drawText(QRect(10, 4, width() - 90, 22), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
}

void TFormHintFenetre::keyPressEvent(QKeyEvent*)
{
    close();
}

// Returning true keeps the key from the text. Ctrl alone already closes the popup, so copying goes
// through the button rather than Ctrl+C.
bool TFormHintFenetre::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Objet == MemoHint && Evenement->type() == QEvent::KeyPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(Objet, Evenement);
}

void TFormHintFenetre::changeEvent(QEvent* Evenement)
{
    QWidget::changeEvent(Evenement);
    // This event comes on gaining as well as losing activation, hence the isActiveWindow test.
    if (Evenement->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !FApercuEnCours)
        close();
}

void TFormHintFenetre::Apercu()
{
    // Set before hide: the preview takes the activation, and closing at that moment could free the
    // window while this method still needs it.
    FApercuEnCours = true;
    hide();
    if (FEvtApercu) {
        FEvtApercu();
    } else {
        QTextDocument document;
        // Title, two frame lines, an empty line, then the text; an empty field leaves its line
        // blank.
        document.setPlainText(FTitreEd + QStringLiteral("\n") + FCadreEd1 + QStringLiteral("\n") + FCadreEd2
                              + QStringLiteral("\n\n") + TexteInfos());
        QPrinter imprimante;
        QPrintPreviewDialog apercu(&imprimante);
        // The preview asks for the pages each time it must redraw them, so the document and the
        // printer have to live until exec returns.
        QObject::connect(&apercu, &QPrintPreviewDialog::paintRequested, &document, [&document](QPrinter* P) { document.print(P); });
        apercu.exec();
    }
    FApercuEnCours = false;
    // hide alone would not free the window; close does, through WA_DeleteOnClose.
    close();
}

TFormHintFenetre* AfficherHintFenetre(QWidget* Controle, int Left, int Top, const QString& Texte, const QString& TitreEd,
                                      const QString& CadreEd1, const QString& CadreEd2)
{
    auto* fenetre = new TFormHintFenetre(Controle, Texte, false, TitreEd, CadreEd1, CadreEd2);
    QPoint coin = fenetre->pos();
    if (Controle) {
        const QPoint origine = Controle->mapToGlobal(QPoint(0, 0));
        // For a control 100 wide at 500 and a popup 300 wide: 500 + (100 - 300) / 2 = 400. Without
        // a control, -1 keeps the screen centre set by the constructor.
        if (Left == -1) coin.setX(origine.x() + (Controle->width() - fenetre->width()) / 2);
        if (Top == -1) coin.setY(origine.y() + (Controle->height() - fenetre->height()) / 2);
    }
    if (Left >= 0) coin.setX(Left);
    if (Top >= 0) coin.setY(Top);
    fenetre->move(coin);
    // The move came after the constructor's own adjustment, so the new place must be brought
    // inside the screen again.
    fenetre->Ajuster();
    fenetre->show();
    return fenetre;
}

TFormHintFenetre* AfficherHintFenetre(QWidget* Controle, const QString& Texte, const QString& TitreEd,
                                      const QString& CadreEd1, const QString& CadreEd2)
{
    return AfficherHintFenetre(Controle, -2, -2, Texte, TitreEd, CadreEd1, CadreEd2);
}

bool AppelerAideContextuelle(QWidget* Controle)
{
    const TAideContextuelle* aide = AideContextuelle();
    // A control without a parent, such as a top-level window, gets no help.
    if (!aide || !Controle || !Controle->parentWidget())
        return false;
    const QString texte = aide->Texte(Controle->window()->objectName(), Controle->objectName(), Controle->toolTip());
    if (texte.isEmpty())
        return false;
    AfficherHintFenetre(Controle, texte);
    return true;
}

void BrancherAideContextuelle(QWidget* Controle)
{
    // The policy test also makes a second call do nothing, since the first one changed the policy:
    // the help is never connected twice.
    if (!AideContextuelle() || Controle->contextMenuPolicy() != Qt::DefaultContextMenu)
        return;
    Controle->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Controle, &QWidget::customContextMenuRequested, Controle, [Controle] { AppelerAideContextuelle(Controle); });
}

TContexte::TContexte(QWidget* Parent) : QWidget(Parent)
{
    setFixedSize(16, 16);
    setCursor(Qt::WhatsThisCursor);
}

void TContexte::SetControl(QWidget* Valeur)
{
    // Without this, the destruction of the former control would clear the pointer to the new one.
    QObject::disconnect(FDestruction);
    FControl = Valeur;
    if (FControl)
        FDestruction = connect(FControl, &QObject::destroyed, this, [this] { FControl = nullptr; });
}

void TContexte::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QIcon icone = IconeTheme(QStringLiteral("Commun\\Aide"));
    if (DataModuleTheme().EstThemeActif() && !icone.isNull()) {
        icone.paint(&peintre, rect());
        return;
    }
    // Without a theme: a blue disc with a question mark.
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(QColor(0, 103, 192));
    peintre.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QFont police = font();
    police.setBold(true);
    // In pixels, so the mark fits the 16-pixel disc whatever the screen's resolution.
    police.setPixelSize(12);
    peintre.setFont(police);
    peintre.setPen(Qt::white);
    peintre.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
}

void TContexte::mousePressEvent(QMouseEvent* Evenement)
{
    if (Evenement->button() != Qt::LeftButton)
        return;
    // A marker tied to no control looks up help under its own name and tool tip.
    QWidget* cible = FControl ? FControl : this;
    if (!AideContextuelle()) {
        // The character U+00A4 in the tool tip marks a line break.
        AfficherHintFenetre(this, QString(toolTip()).replace(QChar(0x00A4), u'\n'));
        return;
    }
    if (!AppelerAideContextuelle(cible))
        ZubMessageDlg::Afficher(QStringLiteral("Aide contextuelle non trouvée !"), mtError, {mbOK});
}
