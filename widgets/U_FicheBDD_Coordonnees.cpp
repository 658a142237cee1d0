/*
 * Stores a window's position, size and state in the registry under HKEY_CURRENT_USER and puts them
 * back. Placer makes the choice: centre over another window, do nothing when there is no base key,
 * or load the stored values and then check them against the screen. Loading and saving must agree
 * on the value names, on the key path (base key, then objectName, then one subkey per resizable
 * panel) and on the state codes: 0 normal, 1 minimised, 2 maximised.
 */
#include "U_FicheBDD.h"

#include "U_ZUBInfosFenetre.h"

#include <D_Theme.h>
#include <Registre.h>
#include <U_ZUBLog.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

// A stored window may pass the desktop's side edges by this much.
constexpr int ToleranceBord = 7;
// Room left under a window stretched over the whole screen.
constexpr int MargeBasEcran = 20;

// The default covers both a key that did not open and a value that cannot be read. Coordinates may
// be negative: -8 is stored as the DWORD 0xFFFFFFF8, and the signed cast brings it back as -8.
int LireEntier(const RegCle& Cle, const QString& Nom, int Defaut)
{
    std::uint32_t valeur = 0;
    return Cle.EstOuverte() && Cle.LireDword(Nom, valeur) == ERROR_SUCCESS ? static_cast<std::int32_t>(valeur) : Defaut;
}

void EcrireEntier(RegCle& Cle, const QString& Nom, int Valeur)
{
    Cle.EcrireDword(Nom, static_cast<std::uint32_t>(Valeur));
}

bool PlusieursEcrans()
{
    return QGuiApplication::screens().size() > 1;
}

QRect EcranPrincipal()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    return ecran ? ecran->geometry() : QRect(0, 0, 1024, 768);
}

// The rectangle around all screens together. Its left or top is negative when a screen stands left
// of or above the primary one.
QRect Bureau()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    return ecran ? ecran->virtualGeometry() : EcranPrincipal();
}

} // namespace

void TFicheBDD::CentrerSurEcran()
{
    const QRect ecran = EcranPrincipal();
    // On a 1920 x 1080 screen an 800 x 600 window goes to (560, 240).
    move(ecran.width() / 2 - width() / 2, ecran.height() / 2 - height() / 2);
}

void TFicheBDD::CentrerSur(QWidget* Fenetre)
{
    const QRect ecran = EcranPrincipal();
    const int barre = ZUBInfosFenetre::ObtenirHauteurBarreDeTache();
    int haut = Fenetre->y() + Fenetre->height() / 2 - height() / 2;
    // A window taller than the one below it would start above its top edge, so it starts 10 pixels
    // under that edge instead: with y 100, height 200 and our height 400 the centre gives 0, which
    // becomes 110. The bottom limit is applied afterwards and therefore wins over this one.
    if (haut < Fenetre->y()) haut = Fenetre->y() + 10;
    if (haut + height() > ecran.height() - barre) haut = ecran.height() - height() - barre;
    move(Fenetre->x() + Fenetre->width() / 2 - width() / 2, haut);
}

void TFicheBDD::Placer()
{
    if (CentrerSurFenetre) {
        CentrerSur(CentrerSurFenetre);
        return;
    }
    if (FRacineBaseRegistre.isEmpty()) return;
    ChargerCoordonnees(true);
    // Equal minimum and maximum sizes mark a window of fixed size, which must not be stretched.
    const bool redimensionnable = minimumSize() != maximumSize();
    if (!PlusieursEcrans() && redimensionnable && TestTaille && !DataModuleTheme().EstThemeActif()) {
        // QRect::right() is left + width - 1, hence the + 1. On a 1920 x 1080 screen a window at x
        // 1200 with width 800 reaches 2000, so it is laid out as 1920 x 1060 from the corner.
        const QRect ecran = EcranPrincipal();
        if (x() + width() > ecran.right() + 1 || y() + height() > ecran.bottom() + 1)
            setGeometry(0, 0, ecran.width(), ecran.height() - MargeBasEcran);
    }
}

void TFicheBDD::ChargerCoordonnees(bool TesterHorsEcran)
{
    RegCle cle;
    cle.Ouvrir(HKEY_CURRENT_USER, FRacineBaseRegistre + u'\\' + objectName());
    int etat = 0;
    // A window designed as maximised stays so whatever was stored. For the others the default
    // counts only when no state can be read.
    if (FWindowStateOrigine & Qt::WindowMaximized)
        etat = 2;
    else
        etat = LireEntier(cle, QStringLiteral("WindowState"), objectName().contains(QStringLiteral("Menu")) ? 2 : 0);

    if (etat == 1 || etat == 2) {
        if (etat == 2) {
            // The size is set before maximising, so the window has a normal size to return to.
            // With several screens the move comes first too, to put the window on its stored
            // screen.
            const int largeur = LireEntier(cle, QStringLiteral("Width"), 0);
            const int hauteur = LireEntier(cle, QStringLiteral("Height"), 0);
            if (largeur > 0 && hauteur > 0) resize(largeur, hauteur);
            if (PlusieursEcrans()) move(LireEntier(cle, QStringLiteral("Left"), 0), LireEntier(cle, QStringLiteral("Top"), 0));
        }
        setWindowState(etat == 2 ? Qt::WindowMaximized : Qt::WindowMinimized);
    } else {
        const int largeur = LireEntier(cle, QStringLiteral("Width"), 0);
        const int hauteur = LireEntier(cle, QStringLiteral("Height"), 0);
        const int haut = LireEntier(cle, QStringLiteral("Top"), 0);
        const int gauche = LireEntier(cle, QStringLiteral("Left"), 0);
        if (TesterHorsEcran) {
            const QRect bureau = Bureau();
            // Only the side edges have a tolerance. On a single 1920 wide desktop with a window
            // width of 800, a stored left of 1127 passes and 1128 does not; on the other side -7
            // passes and -8 does not.
            const bool horsEcran = haut + height() > bureau.bottom() + 1
                                   || gauche + width() > bureau.right() + 1 + ToleranceBord || haut < bureau.top()
                                   || gauche < bureau.left() - ToleranceBord;
            if (horsEcran) {
                CentrerSurEcran();
                return;
            }
        }
        // Zero is what LireEntier gives for a missing value, so a window never saved lands in the
        // other branch.
        if (largeur != 0 && hauteur != 0) {
            resize(largeur, hauteur);
            move(gauche, haut);
        } else if (!PlusieursEcrans()) {
            CentrerSurEcran();
        }
    }
    for (QFrame* panneau : FPanelsRedim) {
        RegCle clePanneau;
        clePanneau.Ouvrir(HKEY_CURRENT_USER, FRacineBaseRegistre + u'\\' + objectName() + u'\\' + panneau->objectName());
        // A panel without stored values keeps its current size, since that is the default passed
        // in.
        panneau->resize(LireEntier(clePanneau, QStringLiteral("Width"), panneau->width()),
                        LireEntier(clePanneau, QStringLiteral("Height"), panneau->height()));
    }
}

void TFicheBDD::SauvegarderCoordonnees()
{
    RegCle cle;
    const QString chemin = FRacineBaseRegistre + u'\\' + objectName();
    if (const LSTATUS erreur = cle.Creer(HKEY_CURRENT_USER, chemin); erreur != ERROR_SUCCESS) {
        ZUBLog::Signaler(QStringLiteral("%1.SauvegarderCoordonnees : clé \"%2\" inaccessible (%3)")
                             .arg(objectName(), chemin, QString::number(erreur)));
        return;
    }
    const Qt::WindowStates etat = windowState();
    // A maximised window leaves the stored geometry untouched, so the last normal position and
    // size survive for the next load.
    if (!(etat & Qt::WindowMaximized)) {
        EcrireEntier(cle, QStringLiteral("Top"), y());
        EcrireEntier(cle, QStringLiteral("Left"), x());
        EcrireEntier(cle, QStringLiteral("Width"), width());
        EcrireEntier(cle, QStringLiteral("Height"), height());
    }
    // Maximised is tested first: a window that is both maximised and minimised is stored as 2.
    EcrireEntier(cle, QStringLiteral("WindowState"),
                 etat & Qt::WindowMaximized ? 2 : etat & Qt::WindowMinimized ? 1 : 0);
    for (QFrame* panneau : FPanelsRedim) {
        RegCle clePanneau;
        // A panel whose key cannot be created is passed over; the remaining panels are still
        // saved.
        if (clePanneau.Creer(HKEY_CURRENT_USER, FRacineBaseRegistre + u'\\' + objectName() + u'\\' + panneau->objectName())
            != ERROR_SUCCESS)
            continue;
        EcrireEntier(clePanneau, QStringLiteral("Width"), panneau->width());
        EcrireEntier(clePanneau, QStringLiteral("Height"), panneau->height());
    }
}
