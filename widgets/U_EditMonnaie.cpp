/*
 * Holds an amount as a Currency and keeps a text in step with it, in an edit and in a label. In
 * the edit, typed characters pass through FiltrerToucheMonnaie, and a paste is replayed as keys to
 * meet the same rules. The text becomes the amount in Valider, on leaving the edit or on Enter in
 * calculator mode; SetMontant then ends that mode, recolours and rewrites the text. Until then
 * Montant() still gives the former amount, and MontantEnCoursSaisie the one being typed. The label
 * goes one way: a new amount or format rebuilds its text.
 */
#include "U_EditMonnaie.h"
#include <D_Theme.h>

#include <Exceptions.h>
#include <FormatSettings.h>
#include <TexteNombre.h>
#include <U_AppliquerTouche.h>
#include <U_CouleursQt.h>
#include <U_DBControles.h>
#include <U_Evaluateur.h>
#include <U_ZUBFormater.h>
#include <U_ZUBLog.h>
#include <U_ZUBUtilsTheme.h>
#include <ZubMessageDlg.h>

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int LongueurMontant = 15;
constexpr int LongueurFormule = 64;
const QColor CouleurCalculatrice(0x00, 0xFF, 0x80);  // the light green of calculator mode

// The amount colour after its sign; a disabled control takes the palette's disabled text.
QColor CouleurMontant(Currency Montant, const QWidget& Controle)
{
    if (!Controle.isEnabled()) return Controle.palette().color(QPalette::Disabled, QPalette::WindowText);
    // Zero takes the colour of positive amounts.
    return VersQColor(Montant >= Currency() ? ZUBUtilsTheme::ObtenirCouleurMontantPositif()
                                            : ZUBUtilsTheme::ObtenirCouleurMontantNegatif());
}

void ColorerTexte(QWidget& Controle, QPalette::ColorRole Role, Currency Montant)
{
    QPalette palette = Controle.palette();
    // Only the active and inactive groups are written: CouleurMontant reads the disabled group
    // back, so that one must keep its own colour.
    palette.setColor(QPalette::Active, Role, CouleurMontant(Montant, Controle));
    palette.setColor(QPalette::Inactive, Role, CouleurMontant(Montant, Controle));
    Controle.setPalette(palette);
}

bool EstEntree(const QKeyEvent& Evenement)
{
    return Evenement.key() == Qt::Key_Return || Evenement.key() == Qt::Key_Enter;
}

} // namespace

void CollerMontant(QLineEdit& Edit, const QString& Texte, int Decimales, const std::function<void(QKeyEvent*)>& Taper,
                   const std::function<void(const QString&)>& Restaurer)
{
    const QChar separateur = FormatSettings().DecimalSeparator;
    const QString avant = Edit.text();
    QString colle = avant;
    // Builds the text a plain paste would give, replacing the selection if there is one: "3"
    // pasted after the 1 of "125" gives "1325".
    colle.replace(Edit.hasSelectedText() ? Edit.selectionStart() : Edit.cursorPosition(), Edit.selectedText().size(), Texte);
    // Typing leaves out, one by one, the characters its rules refuse: the amount pasted must
    // come out whole, or a wrong amount would be taken without a word.
    if (const std::optional<Currency> attendu = MontantColle(colle, separateur, Decimales)) {
        TaperTexte(Texte, Taper);
        // Amounts are compared, not texts, so a difference in writing alone does not refuse the
        // paste.
        if (MontantColle(Edit.text(), separateur, Decimales) == attendu) return;
        Restaurer(avant);
    }
    // Reached in two cases: the text with the paste is no amount, and nothing was typed; or typing
    // gave another amount, and the former text has been put back.
    ZubMessageDlg::Afficher(QStringLiteral("Attention: montant incorrect !"), mtWarning, {mbOK});
}

TEditMonnaie::TEditMonnaie(QWidget* Parent) : QLineEdit(Parent)
{
    setMaxLength(LongueurMontant);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setToolTip(Aide);
    SetMontant(Currency());
    // A pasted amount is typed: the amount rules apply to it; a formula is typed as it stands.
    DetournerCollages(this, [this](const QString& Texte) {
        const auto taper = [this](QKeyEvent* Touche) { keyPressEvent(Touche); };
        if (FModeOp) {
            TaperTexte(Texte, taper);
            return;
        }
        // Worked out at each paste, because the format can change after construction. Without
        // cents, QuatreDecimales has no effect here.
        const int decimales = !FFormat.AffCentimes ? 0 : FFormat.QuatreDecimales ? 4 : ZUBFormater::NbDecimalesMonnaie.load();
        // Putting the text back is enough, since the typed characters have not touched FMontant.
        CollerMontant(*this, Texte, decimales, taper, [this](const QString& Avant) { setText(Avant); });
    });
}

void TEditMonnaie::SetMontant(Currency Valeur)
{
    FMontant = Valeur;
    // The mode goes first: leaving it brings the limit down to 15, which cuts a longer formula,
    // and Afficher then writes the amount over what remains.
    SetModeOp(false);
    Colorer();
    Afficher();
}

QString TEditMonnaie::TexteSansFormat() const
{
    QString texte = text().trimmed();
    texte.remove(u' ');
    // The no-break space is removed too, so that "1 234" reaches the conversion as "1234" with
    // either kind of blank.
    texte.remove(QChar(0x00A0));
    return texte;
}

void TEditMonnaie::SetVideAZero(bool Valeur)
{
    FFormat.VideAZero = Valeur;
    // Only turning the option on with a zero amount changes the text at once; turning it off shows
    // at the next display.
    if (Valeur && FMontant == Currency()) setText(QString());
}

void TEditMonnaie::SetAffCentimes(bool Valeur)
{
    const bool change = Valeur != FFormat.AffCentimes;
    FFormat.AffCentimes = Valeur;
    if (!Valeur) FFormat.QuatreDecimales = false;
    if (change) Afficher();
}

void TEditMonnaie::SetModeOp(bool Valeur)
{
    // A second F12 thus changes nothing: it does not leave calculator mode, which a validation
    // ends through SetMontant.
    if (Valeur == FModeOp) return;
    FModeOp = Valeur;
    setMaxLength(Valeur ? LongueurFormule : LongueurMontant);
    QPalette p = palette();
    // The normal background comes from the application's default palette, not from the colour the
    // edit had before F12.
    p.setColor(QPalette::Base, Valeur ? CouleurCalculatrice : QPalette().color(QPalette::Base));
    setPalette(p);
    update();
}

Currency TEditMonnaie::MontantEnCoursSaisie() const
{
    // The :: reaches the free function; without it the name would mean this method, which takes no
    // argument.
    return ::MontantEnCoursSaisie(text(), FormatSettings().DecimalSeparator).Montant;
}

QString TEditMonnaie::TexteNumeriqueEnCoursSaisie() const
{
    return ::MontantEnCoursSaisie(text(), FormatSettings().DecimalSeparator).TexteNumerique;
}

void TEditMonnaie::Valider()
{
    if (FModeOp) {
        ValiderFormule();
        return;
    }
    const QString texte = text();
    // An empty text or a lone minus is not an error: it gives MontantVide under GestionVide, and
    // zero otherwise.
    if (texte.isEmpty() || texte == u"-") {
        SetMontant(FFormat.GestionVide ? MontantVide() : Currency());
        return;
    }
    Currency valeur;
    // On failure SetMontant is not reached: the wrong text stays in view while FMontant keeps its
    // value, which focusInEvent writes back when the user returns.
    if (!TryStrToCurr(TexteSansFormat(), valeur)) {
        ZubMessageDlg::Afficher(QStringLiteral("Attention: montant incorrect !"), mtWarning, {mbOK});
        return;
    }
    SetMontant(valeur);
}

void TEditMonnaie::ValiderFormule()
{
    // A blank formula gives zero, whatever GestionVide says.
    if (text().trimmed().isEmpty()) {
        SetMontant(Currency());
        return;
    }
    Currency valeur;
    try {
        TEvaluateur evaluateur;
        evaluateur.SetFormule(text());
        const double resultat = evaluateur.Calculer();
        // With four decimals the result goes straight into a Currency; otherwise it passes through
        // the monetary rounding first.
        valeur = FFormat.QuatreDecimales ? Currency(resultat) : ZUBFormater::ArrondiMonnetaire(resultat);
    } catch (const std::exception& e) {
        // A formula that does not compute is the user's typing error, shown to them.
        ZUBLog::Signaler(QStringLiteral("Formule de montant refusée : %1").arg(QString::fromUtf8(e.what())));
        ZubMessageDlg::Afficher(QStringLiteral("Erreur de syntaxe !"), mtWarning, {mbOK});
        valeur = Currency();
    }
    // Also reached after a failure: the formula gives way to zero and calculator mode ends.
    SetMontant(valeur);
}

void TEditMonnaie::keyPressEvent(QKeyEvent* Evenement)
{
    if (Evenement->key() == Qt::Key_F12) {
        SetModeOp(true);
        Evenement->accept();
        return;
    }
    // Tested before the characters below, because Enter carries a control character and would go
    // to QLineEdit unvalidated. The result is then selected, so that the next key replaces it.
    if (FModeOp && EstEntree(*Evenement)) {
        Valider();
        selectAll();
        Evenement->accept();
        return;
    }
    const QString texte = Evenement->text();
    // Single characters and the backspace go to the amount rules; arrows, control shortcuts and
    // Delete keep the behaviour of QLineEdit.
    if (texte.size() != 1 || (texte[0].category() == QChar::Other_Control && texte[0] != u'\b')
        || Evenement->key() == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(Evenement);
        return;
    }
    TEtatSaisieMonnaie etat;
    etat.Texte = text();
    // A typed character replaces the selection, so its start is the place of insertion. With "34"
    // selected in "12345" the filter receives position 2 and length 2, at whichever end the cursor
    // stands.
    etat.Curseur = hasSelectedText() ? selectionStart() : cursorPosition();
    etat.LongueurSelection = static_cast<int>(selectedText().size());
    etat.LectureSeule = isReadOnly();
    etat.AffCentimes = FFormat.AffCentimes;
    etat.QuatreDecimales = FFormat.QuatreDecimales;
    etat.ModeOp = FModeOp;
    const TResultatTouche r = FiltrerToucheMonnaie(texte[0], etat, FormatSettings().DecimalSeparator);
    // The callback names the handler of QLineEdit: calling this class's own would send the key
    // through the filter again.
    AppliquerTouche(*this, Evenement, r, [this](QKeyEvent* Touche) { QLineEdit::keyPressEvent(Touche); });
}

void TEditMonnaie::focusInEvent(QFocusEvent* Evenement)
{
    QLineEdit::focusInEvent(Evenement);
    // Swaps the display format for the editing one. A lone minus or a formula is kept, since
    // rewriting it from FMontant would lose what was entered.
    if (text() != u"-" && !FModeOp) setText(TexteMontantEdition(FMontant));
    selectAll();
}

void TEditMonnaie::focusOutEvent(QFocusEvent* Evenement)
{
    // Validates before the base handler, which may emit editingFinished: its receivers then read
    // the new amount.
    Valider();
    QLineEdit::focusOutEvent(Evenement);
}

void TEditMonnaie::changeEvent(QEvent* Evenement)
{
    QLineEdit::changeEvent(Evenement);
    // Limited to EnabledChange: Colorer sets the palette, which itself sends a change event here,
    // and reacting to that one would loop.
    if (Evenement->type() == QEvent::EnabledChange) Colorer();
}

void TEditMonnaie::Colorer() { ColorerTexte(*this, QPalette::Text, FMontant); }

void TEditMonnaie::Afficher() { setText(TexteMontant(FMontant, FFormat)); }

void TEditMonnaieCalc::keyPressEvent(QKeyEvent* Evenement)
{
    // Read before the base call, because validating leaves calculator mode. A formula that fails
    // is reported as well, with the amount 0.
    const bool validation = ModeOp() && EstEntree(*Evenement);
    TEditMonnaie::keyPressEvent(Evenement);
    if (validation) emit SurValider(Montant());
}

TLabelMonnaie::TLabelMonnaie(QWidget* Parent) : QLabel(Parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A QLabel does not paint its background by itself; without this the white set below would not
    // show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    Afficher();
}

void TLabelMonnaie::SetMontant(Currency Valeur)
{
    FMontant = Valeur;
    Afficher();
}

void TLabelMonnaie::SetAffZero(bool Valeur)
{
    FAffZero = Valeur;
    Afficher();
}

void TLabelMonnaie::SetAffCentimes(bool Valeur)
{
    FFormat.AffCentimes = Valeur;
    // Together with SetQuatreDecimales this keeps one rule in FFormat: four decimals imply cents.
    // Each setter moves the other flag when its own would break it.
    if (!Valeur) FFormat.QuatreDecimales = false;
    Afficher();
}

void TLabelMonnaie::SetQuatreDecimales(bool Valeur)
{
    FFormat.QuatreDecimales = Valeur;
    if (Valeur) FFormat.AffCentimes = true;
    Afficher();
}

void TLabelMonnaie::SetGestionVide(bool Valeur)
{
    FFormat.GestionVide = Valeur;
    Afficher();
}

void TLabelMonnaie::SetBords(bool Valeur)
{
    FBords = Valeur;
    update();
}

void TLabelMonnaie::paintEvent(QPaintEvent* Evenement)
{
    // The label is painted first, so that the frame lies over its background.
    QLabel::paintEvent(Evenement);
    if (!FBords) return;
    // Under a theme a white label, or one of a system colour that is not black, is framed in the
    // window-frame colour: a black frame would vanish on the theme's dark windows.
    const TColor couleur = DepuisQColor(palette().color(QPalette::Window));
    // The choice is stored in FCouleurBords, so CouleurBords() returns clWindowFrame from then on,
    // until SetCouleurBords is called.
    if (DataModuleTheme().EstThemeActif()
        && ((EstCouleurSysteme(couleur) && VersQColor(couleur) != QColor(Qt::black)) || couleur == clWhite))
        FCouleurBords = clWindowFrame;
    QPainter peintre(this);
    peintre.setPen(VersQColor(FCouleurBords));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle it is given; on
    // a label 100 wide the edge would fall at 100 and be clipped, while with -1 it falls at 99.
    peintre.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TLabelMonnaie::SetCouleurBords(TColor Valeur)
{
    if (Valeur == FCouleurBords) return;
    FCouleurBords = Valeur;
    update();
}

void TLabelMonnaie::changeEvent(QEvent* Evenement)
{
    QLabel::changeEvent(Evenement);
    // The colour depends on the enabled state, but the text does not, so only the colour is
    // redone.
    if (Evenement->type() == QEvent::EnabledChange) ColorerTexte(*this, QPalette::WindowText, FMontant);
}

void TLabelMonnaie::Afficher()
{
    ColorerTexte(*this, QPalette::WindowText, FMontant);
    // Works on a copy: the adjustments below serve this display and leave the stored format alone.
    TFormatMontant format = FFormat;
    format.VideAZero = !FAffZero;
    // The label's four decimals win over its cents, unlike the edit.
    if (format.QuatreDecimales) format.AffCentimes = true;
    const QString texte = TexteMontant(FMontant, format);
    // A blank on each side keeps the amount off the frame; an empty text gets none and stays
    // empty.
    setText(texte.isEmpty() ? texte : u' ' + texte + u' ');
}
