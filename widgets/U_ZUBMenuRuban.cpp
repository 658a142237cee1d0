/*
 * Draws and runs a ribbon menu: a tab widget whose pages hold a strip of button groups, either
 * fixed in the parent's layout or floating over the content. The event filter turns presses on the
 * tabs, presses elsewhere and parent resizes into unfolding, folding and resizing, while Basculer
 * moves between the two states and stores the new one in the registry. When the groups are wider
 * than the ribbon, CalculerBandeau shows two arrows that slide the strip. The ribbon and its tabs
 * paint themselves in the menu colours under a theme and leave painting to Qt otherwise.
 */
#include "U_ZUBMenuRuban.h"

#include "U_CouleursQt.h"
#include "U_AdaptationTheme.h"
#include "U_Theme.h"

#include <D_Theme.h>
#include <U_CrochetsStyle.h>
#include <U_ZUBRegistre.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>

namespace {

const QString CleEtat = QStringLiteral("Software\\MELIX-TUVEN\\Global\\Fenetres\\FormMenuCompta");
const QString ValeurEtat = QStringLiteral("MenuFlottant");
constexpr int DelaiCapture = 100;
constexpr int HauteurTitre = 16;
constexpr int TailleBoutonEtat = 18;

std::int64_t Maintenant()
{
    // The clock starts at the first call and counts milliseconds. The added 1 keeps 0 free, which
    // mousePressEvent takes as no menu opened yet.
    static QElapsedTimer horloge = [] {
        QElapsedTimer h;
        h.start();
        return h;
    }();
    return horloge.elapsed() + 1;
}

QColor CouleurTrait()
{
    const TDataModuleTheme& theme = DataModuleTheme();
    return theme.EstThemeActif() ? VersQColor(theme.CouleursStyleMenu().Fond).darker(130) : QColor(160, 160, 160);
}

// Under a theme the ribbon, its pages and buttons take the menu variant's panel and text colours.
void AppliquerStyleMenu(QWidget* Ruban)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif())
        return;
    const TCouleursStyle menu = theme.CouleursStyleMenu();
    QPalette palette = Ruban->palette();
    palette.setColor(QPalette::Window, VersQColor(menu.Fond));
    palette.setColor(QPalette::Button, VersQColor(menu.Bouton));
    palette.setColor(QPalette::WindowText, VersQColor(menu.Texte));
    palette.setColor(QPalette::ButtonText, VersQColor(menu.Texte));
    // Child widgets without colours of their own inherit this palette, which spares setting it on
    // the pages and buttons.
    Ruban->setPalette(palette);
    Ruban->setAutoFillBackground(true);
}

void DessinerSeparateur(QPainter& Peintre, QPoint Haut, QPoint Bas)
{
    Peintre.setPen(CouleurTrait());
    Peintre.drawLine(Haut, Bas);
}

} // namespace

// ---- naming

QString TZUBMenuUtil::ObtenirNom(const QObject* Proprietaire, const QString& Nom)
{
    // The search covers the owner's whole object tree. With "ZUBMenuSeparateur" taken, the next
    // names are "ZUBMenuSeparateur1", then "ZUBMenuSeparateur2"; without an owner the name is
    // returned as given.
    if (!Proprietaire || !Proprietaire->findChild<QObject*>(Nom))
        return Nom;
    for (int i = 1;; ++i)
        if (!Proprietaire->findChild<QObject*>(Nom + QString::number(i)))
            return Nom + QString::number(i);
}

QString TZUBMenuUtil::ObtenirNomConteneurH(int Index)
{
    return QStringLiteral("ZUBMenuConteneurHorizontal") + QString::number(Index);
}

QString TZUBMenuUtil::ObtenirNomConteneurV(const QObject* Proprietaire)
{
    return ObtenirNom(Proprietaire, QStringLiteral("ZUBMenuConteneurVertical"));
}

QString TZUBMenuUtil::ObtenirNomSeparateur(const QObject* Proprietaire)
{
    return ObtenirNom(Proprietaire, QStringLiteral("ZUBMenuSeparateur"));
}

QString TZUBMenuUtil::ObtenirNomBouton(const QObject* Proprietaire, const QString& NomAction)
{
    // "ActionZUBBoutonFacture" becomes "ZUBMenuBoutonFacture", and a second button for the same
    // action in the window "ZUBMenuBoutonFacture1".
    return ObtenirNom(Proprietaire, QStringLiteral("ZUBMenuBouton")
                                        + QString(NomAction).remove(QStringLiteral("ActionZUBBouton"), Qt::CaseInsensitive));
}

int TZUBMenuUtil::Echelle(int Pixels, int Dpi)
{
    return qRound(Dpi / 96.0 * Pixels);
}

TZUBMenuBouton* TZUBMenuUtil::CreerBouton(TZUBMenuConteneur& Conteneur, QAction* Action)
{
    auto* bouton = new TZUBMenuBouton(&Conteneur);
    // Names are made unique across the whole window, so the container should already sit in it
    // when buttons are added. Action must not be null.
    bouton->setObjectName(ObtenirNomBouton(Conteneur.window(), Action->objectName()));
    bouton->setDefaultAction(Action);
    if (Conteneur.Orientation() == Qt::Vertical) {
        bouton->setIconSize(QSize(16, 16));
        bouton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        const int espace = Conteneur.Disposition()->spacing();
        // Three buttons fill the height above the title: for a container 94 high with spacing 2,
        // (94 - 16) / 3 - 2 = 24. The height is read once and fixed, so the container must have
        // its height before its buttons are made.
        bouton->setFixedHeight(std::max(16, (Conteneur.height() - HauteurTitre) / 3 - espace));
    } else {
        bouton->setIconSize(QSize(32, 32));
        bouton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bouton->setMinimumWidth(64);
    }
    Conteneur.Disposition()->addWidget(bouton);
    return bouton;
}

// ---- button

TZUBMenuBouton::TZUBMenuBouton(QWidget* Parent) : QToolButton(Parent)
{
    setAutoRaise(true);
    const QString famille = FamillePoliceRuban();
    QFont police = font();
    if (!famille.isEmpty())
        police.setFamily(famille);
    police.setPointSize(10);
    setFont(police);
    // The default action is triggered by the same click; OuvrirMenu then does nothing when
    // MenuDeroulant is null.
    connect(this, &QToolButton::clicked, this, &TZUBMenuBouton::OuvrirMenu);
}

void TZUBMenuBouton::OuvrirMenu()
{
    if (!MenuDeroulant)
        return;
    // popup returns at once, unlike exec, so the tick is taken at the opening and not at the
    // closing.
    MenuDeroulant->popup(mapToGlobal(rect().bottomLeft()));
    TickOuvertureMenu = Maintenant();
}

void TZUBMenuBouton::mousePressEvent(QMouseEvent* Evenement)
{
    // A press right after the menu opened belongs to the menu's closing: the button lets go of
    // the mouse rather than keep it captured.
    if (Evenement->button() == Qt::LeftButton && TickOuvertureMenu != 0 && Maintenant() - TickOuvertureMenu <= DelaiCapture)
        releaseMouse();
    QToolButton::mousePressEvent(Evenement);
}

bool TZUBMenuBouton::Acrylic() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* ruban = qobject_cast<TZUBMenuRuban*>(w))
            return ruban->LAcrylic();
    return false;
}

QSize TZUBMenuBouton::sizeHint() const
{
    QSize taille = QToolButton::sizeHint();
    // Adds the room in which paintEvent draws the arrow, so the caption keeps its full height.
    if (MenuDeroulant)
        taille.rheight() += HauteurMarque;
    return taille;
}

void TZUBMenuBouton::paintEvent(QPaintEvent* Evenement)
{
    const bool acrylic = Acrylic();
    if (!MenuDeroulant && !acrylic) {
        QToolButton::paintEvent(Evenement);
        return;
    }
    QStylePainter peintre(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (acrylic) {
        // A hot or pressed button: its state's colour, semi-transparent over the ribbon's acrylic
        // panel. At rest it is the panel itself: a second layer would only darken it.
        const QColor bouton = VersQColor(DataModuleTheme().CouleursStyleMenu().Bouton);
        if (option.state & QStyle::State_Sunken)
            DessinerElementAcrylic(peintre, DepuisQColor(bouton.darker(125)), rect());
        else if (option.state & QStyle::State_MouseOver)
            DessinerElementAcrylic(peintre, DepuisQColor(bouton.darker(110)), rect());
    } else {
        // The button's panel alone, then its picture and caption above the mark's room.
        QStyleOptionToolButton panneau = option;
        // Text and icon are removed from this copy because the label is drawn separately below, in
        // a shorter rectangle; otherwise they would show twice.
        panneau.text.clear();
        panneau.icon = QIcon();
        peintre.drawComplexControl(QStyle::CC_ToolButton, panneau);
    }
    QStyleOptionToolButton libelle = option;
    if (MenuDeroulant)
        libelle.rect.setHeight(height() - HauteurMarque);
    peintre.drawControl(QStyle::CE_ToolButtonLabel, libelle);
    if (!MenuDeroulant)
        return;
    peintre.setPen(palette().color(QPalette::ButtonText));
    const int milieu = width() / 2;
    // Four stacked lines of 8, 6, 4 and 2 pixels form a triangle pointing down, from height() - 11
    // to height() - 8.
    for (int j = 3; j >= 0; --j)
        peintre.drawLine(milieu - j, height() - 8 - j, milieu + j + 1, height() - 8 - j);
}

// ---- containers and separator

TZUBMenuConteneur::TZUBMenuConteneur(Qt::Orientation Orientation, QWidget* Parent)
    : QWidget(Parent), FOrientation(Orientation)
{
    FDisposition = new QBoxLayout(Orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    FDisposition->setContentsMargins(2, 2, 2, 2);
    FDisposition->setSpacing(2);
}

TZUBMenuConteneur::TZUBMenuConteneur(Qt::Orientation Orientation, QObject* GestionnaireActions, QWidget* Parent)
    : TZUBMenuConteneur(Orientation, Parent)
{
    FGestionnaireActions = GestionnaireActions;
    // Without an object in which to look up the dragged action, the container takes no drops.
    setAcceptDrops(GestionnaireActions != nullptr);
}

QString TZUBMenuConteneur::TypeMimeAction()
{
    return QStringLiteral("application/x-zub-menu-action");
}

QAction* TZUBMenuConteneur::ActionGlissee(const QMimeData* Donnees) const
{
    if (!FGestionnaireActions || !Donnees || !Donnees->hasFormat(TypeMimeAction()))
        return nullptr;
    // The drag carries the action's object name in UTF-8. An empty name is refused because
    // findChild could then return an action the drag did not name.
    const QString nom = QString::fromUtf8(Donnees->data(TypeMimeAction()));
    if (nom.isEmpty())
        return nullptr;
    return FGestionnaireActions->findChild<QAction*>(nom);
}

void TZUBMenuConteneur::dragEnterEvent(QDragEnterEvent* Evenement)
{
    // Qt sends no move or drop events to a widget that refused the enter event, so the same test
    // decides here, while moving and at the drop.
    if (ActionGlissee(Evenement->mimeData()))
        Evenement->acceptProposedAction();
    else
        Evenement->ignore();
}

void TZUBMenuConteneur::dragMoveEvent(QDragMoveEvent* Evenement)
{
    if (ActionGlissee(Evenement->mimeData()))
        Evenement->acceptProposedAction();
    else
        Evenement->ignore();
}

void TZUBMenuConteneur::dropEvent(QDropEvent* Evenement)
{
    QAction* action = ActionGlissee(Evenement->mimeData());
    if (!action) {
        Evenement->ignore();
        return;
    }
    Evenement->acceptProposedAction();
    TZUBMenuUtil::CreerBouton(*this, action);
}

void TZUBMenuConteneur::SetTitre(const QString& Valeur)
{
    FTitre = Valeur;
    // The bottom margin keeps the layout's widgets clear of the title paintEvent writes there.
    if (!Valeur.isEmpty())
        FDisposition->setContentsMargins(2, 2, 2, HauteurTitre);
    update();
}

void TZUBMenuConteneur::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    if (!FTitre.isEmpty()) {
        QFont police = font();
        police.setPointSize(8);
        peintre.setFont(police);
        peintre.setPen(palette().color(QPalette::WindowText));
        peintre.drawText(QRect(0, height() - HauteurTitre, width(), HauteurTitre), Qt::AlignCenter | Qt::TextWordWrap, FTitre);
    }
    // Extends a separator's line down to the container's bottom. The x offset of 2 matches the
    // line the separator draws in its own 5-pixel width, so the two coincide.
    for (QObject* enfant : children())
        if (auto* separateur = qobject_cast<TZUBMenuSeparateur*>(enfant))
            DessinerSeparateur(peintre, QPoint(separateur->x() + 2, separateur->y() + 4),
                               QPoint(separateur->x() + 2, height() - 4));
}

TZUBMenuSeparateur::TZUBMenuSeparateur(QWidget* Parent) : QWidget(Parent)
{
    setFixedWidth(5);
}

void TZUBMenuSeparateur::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    DessinerSeparateur(peintre, QPoint(2, 4), QPoint(2, height() - 4));
}

// ---- ribbon

TZUBMenuRuban::TZUBMenuRuban(QWidget* Parent) : QTabWidget(Parent)
{
    setObjectName(QStringLiteral("ZUBMenuRuban"));
    // QTabWidget needs its tab bar replaced before the first page is added, and it takes ownership
    // of it.
    setTabBar(new TOngletsRuban(this));
    const QString famille = FamillePoliceRuban();
    QFont police = font();
    if (!famille.isEmpty())
        police.setFamily(famille);
    police.setPointSize(10);
    setFont(police);
    setDocumentMode(true);
    AppliquerStyleMenu(this);
    setFixedHeight(HauteurPleine());
    const QString etat = ZUBRegistre::Lire(HKEY_CURRENT_USER, CleEtat, ValeurEtat);
    // Text such as "0", an unknown word or a missing value means fixed. A floating state is merely
    // noted here: the ribbon stays in the layout without a placeholder until a first press on a
    // tab lets Basculer create one.
    FEtatRuban = etat == u"1" || etat == u"-1" || etat.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ? terFlottant : terFixe;

    auto* coin = new QWidget(this);
    auto* rangee = new QHBoxLayout(coin);
    rangee->setContentsMargins(0, 0, 4, 0);
    FPanelNavig = new QWidget(coin);
    FPanelNavig->setObjectName(QStringLiteral("PanelNavig"));
    auto* navig = new QHBoxLayout(FPanelNavig);
    navig->setContentsMargins(0, 0, 0, 0);
    auto* gauche = new QToolButton(FPanelNavig);
    gauche->setArrowType(Qt::LeftArrow);
    auto* droite = new QToolButton(FPanelNavig);
    droite->setArrowType(Qt::RightArrow);
    for (QToolButton* b : {gauche, droite}) {
        b->setAutoRaise(true);
        b->setFixedSize(12, TailleBoutonEtat);
        navig->addWidget(b);
    }
    connect(gauche, &QToolButton::clicked, this, &TZUBMenuRuban::DefilerGauche);
    connect(droite, &QToolButton::clicked, this, &TZUBMenuRuban::DefilerDroite);
    FPanelNavig->hide();
    FBoutonEtat = new QToolButton(coin);
    FBoutonEtat->setObjectName(QStringLiteral("VirtualImage"));
    FBoutonEtat->setAutoRaise(true);
    FBoutonEtat->setFixedSize(TailleBoutonEtat, TailleBoutonEtat);
    connect(FBoutonEtat, &QToolButton::clicked, this, [this] { Basculer(true); });
    rangee->addWidget(FPanelNavig);
    rangee->addWidget(FBoutonEtat);
    setCornerWidget(coin, Qt::TopRightCorner);
    IconeEtat();

    // Events of the tab bar reach eventFilter twice, through the application's filter and through
    // this one, unless the first pass returns true. What is done there must therefore bear
    // repeating.
    tabBar()->installEventFilter(this);
    qApp->installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, [this] { CalculerBandeau(); });
}

TZUBMenuRuban::~TZUBMenuRuban()
{
    qApp->removeEventFilter(this);
    // The placeholder is a child of the ribbon's parent, not of the ribbon, so it would stay in
    // the layout after the ribbon is gone.
    delete FRemplacant;
}

int TZUBMenuRuban::HauteurPleine() const
{
    return TZUBMenuUtil::Echelle(HauteurComplete, logicalDpiY());
}

int TZUBMenuRuban::HauteurPliee() const
{
    return TZUBMenuUtil::Echelle(HauteurRepliee, logicalDpiY());
}

bool TZUBMenuRuban::Deplie() const
{
    // Judged by the actual height, so there is no separate flag to keep in step with Deplier and
    // Replier.
    return height() > HauteurPliee();
}

void TZUBMenuRuban::IconeEtat()
{
    // Fixed: the pin; floating: an arrow down when folded, up when unfolded.
    QString nom = QStringLiteral("window-pin");
    if (FEtatRuban == terFlottant)
        nom = Deplie() ? QStringLiteral("go-up") : QStringLiteral("go-down");
    const QIcon icone = QIcon::fromTheme(nom);
    FBoutonEtat->setIcon(icone);
    // Where the icon theme lacks the picture an arrow stands in: down for a folded floating
    // ribbon, up otherwise. The tip names the state a click leads to.
    FBoutonEtat->setArrowType(icone.isNull() ? (FEtatRuban == terFixe || Deplie() ? Qt::UpArrow : Qt::DownArrow)
                                             : Qt::NoArrow);
    FBoutonEtat->setToolTip(FEtatRuban == terFixe ? QStringLiteral("Menu flottant") : QStringLiteral("Menu fixe"));
}

TZUBMenuConteneur* TZUBMenuRuban::AjouterPage(const QString& Titre)
{
    auto* page = new QWidget;
    // The strip follows its page's size.
    page->installEventFilter(this);
    auto* bandeau = new TZUBMenuConteneur(Qt::Horizontal, page);
    bandeau->setObjectName(TZUBMenuUtil::ObtenirNomConteneurH(count()));
    // The stretch takes the spare width: a group inserted before it is packed to the left, one
    // appended after it goes to the right.
    bandeau->Disposition()->addStretch();
    addTab(page, Titre);
    CalculerBandeau();
    return bandeau;
}

TZUBMenuConteneur* TZUBMenuRuban::Bandeau() const
{
    QWidget* page = currentWidget();
    // Groups inside the strip are of the same class, so the search stops at the page's own
    // children.
    return page ? page->findChild<TZUBMenuConteneur*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TZUBMenuRuban::CalculerBandeau()
{
    TZUBMenuConteneur* bandeau = Bandeau();
    if (!bandeau)
        return;
    WidthBtn = 0;
    // isHidden is true only for a group hidden on purpose, so groups count even before the window
    // is shown. Three groups 200 wide with spacing 2 give 606.
    for (QObject* enfant : bandeau->children())
        if (auto* groupe = qobject_cast<TZUBMenuConteneur*>(enfant); groupe && !groupe->isHidden())
            WidthBtn += groupe->sizeHint().width() + bandeau->Disposition()->spacing();
    QWidget* page = currentWidget();
    if (width() < WidthBtn) {
        FPanelNavig->show();
        // With 606 needed and 500 available the strip gets 606 and keeps its scroll offset; once
        // the groups fit, it returns to the page's rectangle and the offset is dropped.
        bandeau->setGeometry(std::min(0, bandeau->x()), 0, std::max(WidthBtn, page->width()), page->height());
    } else {
        FPanelNavig->hide();
        bandeau->setGeometry(page->rect());
    }
}

void TZUBMenuRuban::DefilerGauche()
{
    if (TZUBMenuConteneur* bandeau = Bandeau(); bandeau && bandeau->x() < 0)
        bandeau->move(std::min(0, bandeau->x() + PasDefilement), bandeau->y());
}

void TZUBMenuRuban::DefilerDroite()
{
    // The limit is tested before the step, so the last step may pass it by less than one
    // PasDefilement.
    if (TZUBMenuConteneur* bandeau = Bandeau(); bandeau && bandeau->x() > MargeDefilement - WidthBtn)
        bandeau->move(bandeau->x() - PasDefilement, bandeau->y());
}

void TZUBMenuRuban::EcrireEtat() const
{
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, CleEtat, ValeurEtat, FEtatRuban == terFlottant ? QStringLiteral("1") : QStringLiteral("0"));
}

void TZUBMenuRuban::Basculer(bool Basculer_)
{
    // aQuitter is the state to leave. On the first press on a tab of a ribbon read as floating,
    // Basculer_ is false and the opposite state is taken, so the move from fixed to floating is
    // carried out and the placeholder gets created.
    const TEtatRuban aQuitter =
        Basculer_ || !PremierPassage ? FEtatRuban : (FEtatRuban == terFixe ? terFlottant : terFixe);
    QWidget* parent = parentWidget();
    auto* disposition = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    int index = 0;
    // The place in the layout is taken from the placeholder before it is deleted, so the ribbon or
    // a new placeholder goes back to the same index.
    if (FRemplacant) {
        if (disposition)
            index = std::max(0, disposition->indexOf(FRemplacant));
        delete FRemplacant;
        FRemplacant = nullptr;
    } else if (disposition) {
        index = std::max(0, disposition->indexOf(this));
    }
    if (aQuitter == terFlottant) {
        FEtatRuban = terFixe;
        setFixedHeight(HauteurPleine());
        if (disposition && disposition->indexOf(this) < 0)
            disposition->insertWidget(index, this);
    } else {
        FEtatRuban = terFlottant;
        // The placeholder keeps the folded height reserved in the layout. The ribbon itself leaves
        // the layout so that unfolding covers the widgets below instead of pushing them down; its
        // position and width must from here on be set by hand.
        FRemplacant = new QWidget(parent);
        FRemplacant->setObjectName(QStringLiteral("RemplacantRuban"));
        FRemplacant->setFixedHeight(HauteurPliee());
        if (disposition) {
            disposition->removeWidget(this);
            disposition->insertWidget(index, FRemplacant);
        }
        setFixedHeight(HauteurPliee());
        if (parent)
            setGeometry(0, FRemplacant->y(), parent->width(), HauteurPliee());
        raise();
    }
    IconeEtat();
    EcrireEtat();
}

void TZUBMenuRuban::Deplier()
{
    setFixedHeight(HauteurPleine());
    raise();
    IconeEtat();
}

void TZUBMenuRuban::Replier()
{
    setFixedHeight(HauteurPliee());
    IconeEtat();
}

bool TZUBMenuRuban::DansLeRuban(QWidget* Cible) const
{
    // A popup menu is a window of its own, yet counts as part of the ribbon so that choosing an
    // entry does not fold it.
    for (QWidget* w = Cible; w; w = w->parentWidget()) {
        if (w == this || qobject_cast<TZUBMenuConteneur*>(w) || qobject_cast<TZUBMenuSeparateur*>(w)
            || qobject_cast<TZUBMenuBouton*>(w) || qobject_cast<QMenu*>(w))
            return true;
    }
    return false;
}

bool TZUBMenuRuban::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Objet == currentWidget() && Evenement->type() == QEvent::Resize)
        CalculerBandeau();
    if (Objet == tabBar()) {
        // Returning true consumes the double click, so the second filter does not toggle the state
        // back.
        if (Evenement->type() == QEvent::MouseButtonDblClick) {
            Basculer(true);
            return true;
        }
        if (Evenement->type() == QEvent::MouseButtonPress && FEtatRuban == terFlottant) {
            if (PremierPassage) {
                Basculer(false);
                PremierPassage = false;
            }
            if (FEtatRuban == terFlottant)
                Deplier();
        }
        return false;
    }
    if (Evenement->type() == QEvent::MouseButtonPress && FEtatRuban == terFlottant && Deplie()) {
        // Objects that are not widgets, a press on the window's own surface and presses in a
        // ribbon leave it unfolded.
        auto* cible = qobject_cast<QWidget*>(Objet);
        if (cible && cible->isWindow() == false && !DansLeRuban(cible))
            Replier();
    }
    // A floating ribbon is outside the layout, so it has to follow the parent's width itself.
    if (Objet == parentWidget() && Evenement->type() == QEvent::Resize && FEtatRuban == terFlottant)
        resize(parentWidget()->width(), height());
    return false;
}

void TZUBMenuRuban::resizeEvent(QResizeEvent* Evenement)
{
    QTabWidget::resizeEvent(Evenement);
    CalculerBandeau();
    if (FEtatRuban == terFixe && height() != HauteurPleine())
        setFixedHeight(HauteurPleine());
}

void TZUBMenuRuban::mousePressEvent(QMouseEvent* Evenement)
{
    QTabWidget::mousePressEvent(Evenement);
}

void TZUBMenuRuban::mouseDoubleClickEvent(QMouseEvent* Evenement)
{
    Basculer(true);
    Evenement->accept();
}

void TZUBMenuRuban::SetAcrylic(bool Valeur)
{
    FAcrylic = Valeur;
    update();
    tabBar()->update();
}

bool TZUBMenuRuban::LAcrylic() const
{
    // Both the ribbon's flag and the window's dynamic property Acrylic are needed; an unset
    // property counts as false.
    return FAcrylic && window()->property("Acrylic").toBool();
}

void TZUBMenuRuban::paintEvent(QPaintEvent* Evenement)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif()) {
        QTabWidget::paintEvent(Evenement);
        return;
    }
    const TColor panneau = theme.CouleursStyleMenu().Fond;
    QPainter peintre(this);
    if (LAcrylic()) {
        // The panel, semi-transparent, over the window's colour.
        peintre.fillRect(rect(), VersQColor(theme.CouleursEnCours().Fond));
        DessinerElementAcrylic(peintre, panneau, rect());
    } else {
        peintre.fillRect(rect(), VersQColor(panneau));
    }
    peintre.setPen(VersQColor(TTabControlStyleHookCustom::CouleurLigneBas(panneau, LAcrylic())));
    peintre.drawLine(0, height() - 1, width() - 1, height() - 1);
}

// ---- tabs

TOngletsRuban::TOngletsRuban(TZUBMenuRuban* Ruban) : QTabBar(Ruban), FRuban(Ruban)
{
}

void TOngletsRuban::paintEvent(QPaintEvent* Evenement)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif()) {
        QTabBar::paintEvent(Evenement);
        return;
    }
    const bool acrylic = FRuban->LAcrylic();
    QStylePainter peintre(this);
    const TColor panneau = theme.CouleursStyleMenu().Fond;
    if (acrylic) {
        peintre.fillRect(rect(), VersQColor(theme.CouleursEnCours().Fond));
        DessinerElementAcrylic(peintre, panneau, rect());
    } else {
        peintre.fillRect(rect(), VersQColor(panneau));
    }
    // The current tab is drawn last so that it lies over its neighbours where they overlap.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex())
            DessinerOnglet(peintre, i, acrylic);
    if (currentIndex() >= 0)
        DessinerOnglet(peintre, currentIndex(), acrylic);
}

void TOngletsRuban::DessinerOnglet(QPainter& Peintre, int Index, bool Acrylic) const
{
    const TCouleursStyle menu = DataModuleTheme().CouleursStyleMenu();
    const bool actif = Index == currentIndex();
    QStyleOptionTab option;
    initStyleOption(&option, Index);
    TPositionOnglets position = tpoHaut;
    if (shape() == QTabBar::RoundedSouth || shape() == QTabBar::TriangularSouth)
        position = tpoBas;
    else if (shape() == QTabBar::RoundedWest || shape() == QTabBar::TriangularWest)
        position = tpoGauche;
    else if (shape() == QTabBar::RoundedEast || shape() == QTabBar::TriangularEast)
        position = tpoDroite;
    const QRect r = TTabControlStyleHookCustom::RectOnglet(option.rect, actif, position);
    option.rect = r;
    // With the acrylic layer no tab shape is drawn; the current tab is marked by a band 3 pixels
    // high. In a tab covering rows 0 to 29 it fills rows 24 to 26.
    if (!Acrylic)
        style()->drawControl(QStyle::CE_TabBarTabShape, &option, &Peintre, this);
    else if (actif)
        Peintre.fillRect(QRect(r.left(), r.bottom() + 1 - 3 - 3, r.width(), 3), VersQColor(menu.Selection));
    int gauche = r.left();
    if (!option.icon.isNull()) {
        const QSize taille = option.iconSize.isValid() ? option.iconSize : QSize(16, 16);
        // A 16-pixel icon starts 3 pixels in and moves the text area 19 pixels to the right.
        option.icon.paint(&Peintre, QRect(QPoint(r.left() + 3, r.center().y() - taille.height() / 2), taille));
        gauche += 3 + taille.width();
    }
    QFont police = font();
    police.setBold(actif);
    Peintre.setFont(police);
    Peintre.setPen(VersQColor(menu.Texte));
    Peintre.drawText(QRect(gauche, r.top(), r.right() + 1 - gauche, r.height()),
                     Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, option.text);
}
