#pragma once
// The main-menu ribbon of the suite's programs: tabs carrying groups of large menu buttons built
// from actions. The ribbon is fixed at the top of its window, or floating: folded to its tab strip
// over a placeholder of that height, unfolded over the window's content by a click on its tabs and
// folded again by a click elsewhere. The state is kept per user (value "MenuFlottant" of
// HKCU Software\MELIX-TUVEN\Global\Fenetres\FormMenuCompta). Sizes are given at 96 pixels per inch
// and scaled to the ribbon's screen.

#include <QAction>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <cstdint>

class QBoxLayout;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMenu;
class TZUBMenuRuban;

// An action of the ribbon: the suite function it stands for and where it shows.
class TActionZUBBouton : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;
    QString CodeFonction;
    bool VisibleDossierFerme = true;
    bool VisibleBVW = true;
};

// A ribbon button: its action's picture above its caption; with a menu, a split button whose
// arrow opens the menu below it.
class TZUBMenuBouton : public QToolButton {
    Q_OBJECT
public:
    explicit TZUBMenuBouton(QWidget* Parent = nullptr);
    // The menu a click opens below the button after its action (a split button); none by default.
    QMenu* MenuDeroulant = nullptr;
    // When the button's menu was last opened (milliseconds of a steady clock); 0 before.
    std::int64_t TickOuvertureMenu = 0;
    // The acrylic painting of the nearest ribbon; false outside a ribbon.
    bool Acrylic() const;
    // A split button keeps room under its caption for its drop-down mark.
    QSize sizeHint() const override;
    static constexpr int HauteurMarque = 12;

protected:
    void mousePressEvent(QMouseEvent* Evenement) override;
    void paintEvent(QPaintEvent* Evenement) override;

private:
    void OuvrirMenu();
};

// A group of buttons, stacked left to right (horizontal) or top to bottom, with its title under it.
class TZUBMenuConteneur : public QWidget {
    Q_OBJECT
public:
    TZUBMenuConteneur(Qt::Orientation Orientation, QWidget* Parent = nullptr);
    // With an action manager, the container takes actions dropped on it: each becomes a button
    // (the user's own arrangement of the ribbon). The manager's child actions are found by name.
    TZUBMenuConteneur(Qt::Orientation Orientation, QObject* GestionnaireActions, QWidget* Parent);
    // The drag format: the dropped action's object name, in UTF-8.
    static QString TypeMimeAction();
    QString Titre() const { return FTitre; }
    void SetTitre(const QString& Valeur);
    Qt::Orientation Orientation() const { return FOrientation; }
    QBoxLayout* Disposition() const { return FDisposition; }

protected:
    void paintEvent(QPaintEvent* Evenement) override;
    void dragEnterEvent(QDragEnterEvent* Evenement) override;
    void dragMoveEvent(QDragMoveEvent* Evenement) override;
    void dropEvent(QDropEvent* Evenement) override;

private:
    QAction* ActionGlissee(const QMimeData* Donnees) const;

    Qt::Orientation FOrientation;
    QString FTitre;
    QBoxLayout* FDisposition = nullptr;
    QPointer<QObject> FGestionnaireActions;
};

// A thin vertical line between buttons or groups.
class TZUBMenuSeparateur : public QWidget {
    Q_OBJECT
public:
    explicit TZUBMenuSeparateur(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Evenement) override;
};

class TZUBMenuUtil {
public:
    TZUBMenuUtil() = delete;
    // Nom when Proprietaire has no child of that name, else Nom followed by the smallest free number.
    static QString ObtenirNom(const QObject* Proprietaire, const QString& Nom);
    static QString ObtenirNomConteneurH(int Index);
    static QString ObtenirNomConteneurV(const QObject* Proprietaire);
    static QString ObtenirNomSeparateur(const QObject* Proprietaire);
    static QString ObtenirNomBouton(const QObject* Proprietaire, const QString& NomAction);
    // A button for the action, put in the container: large picture above the caption in a
    // horizontal group, small picture left of it, a third of the height, in a vertical one.
    static TZUBMenuBouton* CreerBouton(TZUBMenuConteneur& Conteneur, QAction* Action);
    // A size given at 96 pixels per inch, at Dpi.
    static int Echelle(int Pixels, int Dpi);
};

enum TEtatRuban { terFixe, terFlottant };

class TZUBMenuRuban : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int HauteurComplete = 120;
    static constexpr int HauteurRepliee = 30;
    static constexpr int PasDefilement = 95;
    static constexpr int MargeDefilement = 180;

    // Parent: the window the ribbon heads; it is put at the top of the parent's box layout.
    explicit TZUBMenuRuban(QWidget* Parent);
    ~TZUBMenuRuban() override;

    TEtatRuban EtatRuban() const { return FEtatRuban; }
    bool Deplie() const;
    int HauteurPleine() const;
    int HauteurPliee() const;
    // A page with its strip of groups (a horizontal container named ZUBMenuConteneurHorizontal<n>).
    TZUBMenuConteneur* AjouterPage(const QString& Titre);
    // Fixed to floating and back (a double click on the tabs, the pin button).
    void Basculer(bool Basculer = true);
    QToolButton* BoutonEtat() const { return FBoutonEtat; }
    QWidget* PanelNavig() const { return FPanelNavig; }
    QWidget* Remplacant() const { return FRemplacant; }
    // The acrylic painting asked for; it is painted only when the window shows the fluent
    // appearance too (its property "Acrylic" is true).
    void SetAcrylic(bool Valeur);
    bool LAcrylic() const;
    void DefilerGauche();
    void DefilerDroite();

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;
    void resizeEvent(QResizeEvent* Evenement) override;
    void mousePressEvent(QMouseEvent* Evenement) override;
    void mouseDoubleClickEvent(QMouseEvent* Evenement) override;
    void paintEvent(QPaintEvent* Evenement) override;

private:
    void Deplier();
    void Replier();
    void CalculerBandeau();
    TZUBMenuConteneur* Bandeau() const;
    void IconeEtat();
    bool DansLeRuban(QWidget* Cible) const;
    void EcrireEtat() const;

    TEtatRuban FEtatRuban = terFixe;
    bool PremierPassage = true;
    QToolButton* FBoutonEtat = nullptr;
    QWidget* FPanelNavig = nullptr;
    QWidget* FRemplacant = nullptr;
    int WidthBtn = 0;
    bool FAcrylic = false;
};

// The ribbon's tabs under a theme: on the menu variant's panel, the inactive tabs then the active
// one (2 pixels taller, its caption in bold); with the acrylic painting no tab shape, the active
// tab underlined in the style's highlight colour. Without a theme, Qt's tabs.
class TOngletsRuban : public QTabBar {
    Q_OBJECT
public:
    explicit TOngletsRuban(TZUBMenuRuban* Ruban);

protected:
    void paintEvent(QPaintEvent* Evenement) override;

private:
    void DessinerOnglet(QPainter& Peintre, int Index, bool Acrylic) const;
    TZUBMenuRuban* FRuban;
};
