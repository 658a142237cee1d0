/*
 * Scales a dialog window to the application's zoom at each showing and steers its closing, key
 * handling and activation. showEvent runs PremiereApparition once, then ScaleForPPI, which asks
 * the subclass for the zoom and lets MettreAEchelle apply the ratio between the wanted resolution
 * and FPPI, the one already applied. ZUBZoom keeps the zoom in the registry as a percent text, so
 * a change made through one window reaches another at its next showing. Closing runs through
 * SetModalResult, including the cancel path of reject.
 */
#include "U_ZUBForm.h"

#include <U_ZUBRegistre.h>
#include <ZubMessageDlg.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include <cfenv>
#include <cmath>

namespace {

const QString CleGlobale = QStringLiteral("Software\\MELIX-TUVEN\\Global");
const QString ValeurZoom = QStringLiteral("ZoomAppli");

// Rounds to the nearest integer, a half to the even neighbour.
int ArrondiBancaire(double Valeur)
{
    // nearbyint follows the thread's current rounding mode, so the mode is forced to half-to-even
    // and then put back for other code: 172.5 gives 172.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double arrondi = std::nearbyint(Valeur);
    std::fesetround(mode);
    return static_cast<int>(arrondi);
}

QRect Echelle(const QRect& Rect, double Facteur)
{
    return QRect(qRound(Rect.x() * Facteur), qRound(Rect.y() * Facteur), qRound(Rect.width() * Facteur),
                 qRound(Rect.height() * Facteur));
}

// The button of the window that answers the Escape key.
QAbstractButton* BoutonAnnulation(QWidget* Fenetre)
{
    for (QAbstractButton* bouton : Fenetre->findChildren<QAbstractButton*>())
        if (bouton->property("Cancel").toBool() && bouton->isVisible() && bouton->isEnabled()) return bouton;
    return nullptr;
}

} // namespace

TZUBFormAbstraite::TZUBFormAbstraite(QWidget* Parent) : QDialog(Parent)
{
}

int TZUBFormAbstraite::ResolutionEcran() const
{
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    return ecran ? qRound(ecran->logicalDotsPerInch()) : PPIConception;
}

void TZUBFormAbstraite::ScaleForPPI(int NewPPI)
{
    // Zoom 115 on a 144 ppi screen gives 115 * 144 / 96 = 172.5, hence 172. The factor passed on
    // is relative to FPPI, so FPPI must be updated right after, otherwise the next call would
    // scale the window a second time.
    const int cible = ArrondiBancaire(ObtenirZoomEnCours() * NewPPI / PPIConception);
    if (cible <= 0 || cible == FPPI) return;
    MettreAEchelle(static_cast<double>(cible) / FPPI);
    FPPI = cible;
}

void TZUBFormAbstraite::MettreAEchelle(double Facteur)
{
    QFont police = font();
    police.setPointSizeF(police.pointSizeF() * Facteur);
    setFont(police);
    for (QWidget* enfant : findChildren<QWidget*>()) {
        if (enfant->isWindow()) continue;
        // A control without a font of its own inherits the one set on the window above; scaling it
        // here too would enlarge it twice.
        if (enfant->testAttribute(Qt::WA_SetFont)) {
            QFont sienne = enfant->font();
            sienne.setPointSizeF(sienne.pointSizeF() * Facteur);
            enfant->setFont(sienne);
        }
        // Controls placed by a layout follow it.
        const QWidget* parent = enfant->parentWidget();
        if (parent && parent->layout() && parent->layout()->indexOf(enfant) >= 0) continue;
        enfant->setGeometry(Echelle(enfant->geometry(), Facteur));
    }
    const QSize taille(qRound(width() * Facteur), qRound(height() * Facteur));
    if (minimumSize() == maximumSize())
        setFixedSize(taille);
    else
        resize(taille);
}

double TZUBFormAbstraite::RecupererZoom() const
{
    return ObtenirZoomEnCours() * ResolutionEcran() / PPIConception / 100.0;
}

void TZUBFormAbstraite::SetModalResult(int Valeur)
{
    FModalResult = Valeur;
    if (Valeur != 0) done(Valeur);
}

int TZUBFormAbstraite::exec()
{
    FModalResult = 0;
    return QDialog::exec();
}

void TZUBFormAbstraite::SetKeyPreview(bool Valeur)
{
    if (Valeur == FKeyPreview) return;
    FKeyPreview = Valeur;
    if (Valeur)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TZUBFormAbstraite::KeyDown(QKeyEvent* Evenement)
{
    return false;
}

void TZUBFormAbstraite::showEvent(QShowEvent* Evenement)
{
    if (!FApparue) {
        FApparue = true;
        // Comes before the scaling so that controls created by the override are scaled with the
        // rest.
        PremiereApparition();
    }
    ScaleForPPI(ResolutionEcran());
    QDialog::showEvent(Evenement);
    FActiveDepuisAffichage = false;
    // Where the platform activates no window (no window manager), the window
    // is activated once it is shown.
    QTimer::singleShot(0, this, [this] {
        // event sets the flag when the platform activates the window first, so Activate is not run
        // a second time; isVisible covers a window closed before the timer fires.
        if (!FActiveDepuisAffichage && isVisible()) {
            FActiveDepuisAffichage = true;
            Activate();
        }
    });
}

bool TZUBFormAbstraite::event(QEvent* Evenement)
{
    const bool resultat = QDialog::event(Evenement);
    if (Evenement->type() == QEvent::WindowActivate) {
        FActiveDepuisAffichage = true;
        Activate();
    }
    return resultat;
}

bool TZUBFormAbstraite::eventFilter(QObject* Objet, QEvent* Evenement)
{
    // The filter sits on the application and sees other windows' keys too, hence the window()
    // test. Returning true stops the key before the control gets it.
    if (FKeyPreview && Evenement->type() == QEvent::KeyPress && Objet->isWidgetType() && Objet != this) {
        auto* widget = static_cast<QWidget*>(Objet);
        if (widget->window() == this && KeyDown(static_cast<QKeyEvent*>(Evenement))) return true;
    }
    return QDialog::eventFilter(Objet, Evenement);
}

void TZUBFormAbstraite::keyPressEvent(QKeyEvent* Evenement)
{
    // With KeyPreview, offering keys to KeyDown is the filter's task, so a key that a control
    // passed up is not offered again here.
    if (!FKeyPreview && KeyDown(Evenement)) return;
    if (Evenement->key() == Qt::Key_Escape && Evenement->modifiers() == Qt::NoModifier) {
        if (QAbstractButton* bouton = BoutonAnnulation(this)) {
            bouton->click();
            return;
        }
    }
    QDialog::keyPressEvent(Evenement);
}

void TZUBFormAbstraite::reject()
{
    // QDialog routes Escape and the window's close box here, so both leave mrCancel as the modal
    // result.
    SetModalResult(mrCancel);
}

// ---- zoom

TValeurZoom ZUBZoom::Zoom(int Index)
{
    static const TValeurZoom zooms[NombreZooms] = {
        {96, QStringLiteral("100")}, {106, QStringLiteral("110")}, {115, QStringLiteral("120")},
        {120, QStringLiteral("125")}};
    return zooms[qBound(0, Index, NombreZooms - 1)];
}

int ZUBZoom::IndexEnCours()
{
    QString texte = ZUBRegistre::Lire(HKEY_CURRENT_USER, CleGlobale, ValeurZoom);
    if (texte.isEmpty()) texte = Zoom(0).Texte;
    for (int i = 0; i < NombreZooms; ++i)
        if (Zoom(i).Texte == texte) return i;
    return 0;
}

TValeurZoom ZUBZoom::ObtenirZoomEnCours()
{
    return Zoom(IndexEnCours());
}

void ZUBZoom::Appliquer(int Index, TZUBFormAbstraite* Form)
{
    // The setting is written first because ScaleForPPI reads the zoom back through
    // ObtenirZoomEnCours. Going from 100 to 110 on a 96 ppi screen takes FPPI from 96 to 106.
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, CleGlobale, ValeurZoom, Zoom(Index).Texte);
    if (Form) Form->ScaleForPPI(Form->ResolutionEcran());
}

void ZUBZoom::Zoomer(TZUBFormAbstraite* Form)
{
    const int index = IndexEnCours();
    if (index < NombreZooms - 1) Appliquer(index + 1, Form);
}

void ZUBZoom::DeZoomer(TZUBFormAbstraite* Form)
{
    const int index = IndexEnCours();
    if (index > 0) Appliquer(index - 1, Form);
}

void ZUBZoom::Reinitialiser(TZUBFormAbstraite* Form)
{
    Appliquer(0, Form);
}

TZUBForm::TZUBForm(QWidget* Parent) : TZUBFormAbstraite(Parent)
{
}

double TZUBForm::ObtenirZoomEnCours() const
{
    return ZUBZoom::ObtenirZoomEnCours().Valeur;
}
