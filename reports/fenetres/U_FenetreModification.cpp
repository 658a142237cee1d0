/*
 * Lets a user fill in a loaded template with a single line editor laid over the selected field.
 * Initialisation sorts the page's components into selectable fields and two lists of calculations,
 * then selects the first field. Edition opens the editor, ToucheEditeur and FiltrerCaractere
 * handle its keys, ValiderEditeur writes the text into the field, and QuitterEditeur must follow
 * to close the editor and spread the new value to fields of the same code and to the calculations.
 * FSelection is the field these steps share and must not change between them. Optional callbacks
 * let the host take over keys, clicks, validation and closing.
 */
#include "U_FenetreModification.h"

#include "Currency.h"
#include "FormatSettings.h"
#include "TDataSource.h"
#include "TField.h"
#include "TexteNombre.h"
#include "U_ChoixEnreg.h"
#include "U_Evaluateur.h"
#include "SysUtils.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <typeinfo>
#include <cmath>

namespace {

const QColor CouleurEditeur(0xFF, 0xFF, 0x00);
const QColor CouleurCalculatrice(0x00, 0xFF, 0x80);
constexpr qint32 CouleurSaisie = 0xBFD3AD;
constexpr qint32 CouleurInvisible = 0x008000;

bool EstFormatDate(const TCChampDynamique& C)
{
    return ZUBFormater::EstFormatDate(C.TypeChamp, C.FormatPerso);
}

bool EstNumerique(TTypeChamp T)
{
    // The range test relies on the order of the enumeration: a type inserted between the two
    // bounds becomes numeric. ztc5Decimales is tested by itself besides the range.
    return (T >= ztcNumerique && T <= ztcMonnetaireSansCtsCpt) || T == ztc5Decimales;
}

// A list field takes its value from a column of a table: its custom format is "@base;table;field".
bool EstChampListe(const TCChampDynamique& C)
{
    return C.TypeChamp == ztcPersonnalise && C.FormatPerso.startsWith(u'@');
}

QChar SeparateurDecimal()
{
    return FormatSettings().DecimalSeparator;
}

void ChangerCouleur(QLineEdit& Editeur, const QColor& Couleur)
{
    QPalette p = Editeur.palette();
    p.setColor(QPalette::Base, Couleur);
    Editeur.setPalette(p);
}

} // namespace

TCModification::TCModification(QWidget* Parent)
    : TCFenetre(Parent)
    , FEditeur(new QLineEdit(this))
    , FBulle(new QLabel(this))
{
    FBulle->hide();
    FBulle->setWordWrap(true);
    FBulle->setMaximumWidth(800);
    FBulle->setMargin(2);
    FBulle->setFrameShape(QFrame::Box);
    FBulle->setAutoFillBackground(true);
    QPalette bulle = FBulle->palette();
    // A label paints its background and text with the window roles, so the tooltip colours are
    // copied into them.
    bulle.setColor(QPalette::Window, bulle.color(QPalette::ToolTipBase));
    bulle.setColor(QPalette::WindowText, bulle.color(QPalette::ToolTipText));
    FBulle->setPalette(bulle);
    FEditeur->hide();
    FEditeur->setFrame(false);
    FEditeur->setToolTip(QStringLiteral("Saisissez vos informations"));
    // The filter sees keys and the loss of focus before the editor does; validation on Tab, Enter
    // or a click elsewhere depends on it.
    FEditeur->installEventFilter(this);
    ChangerCouleur(*FEditeur, CouleurEditeur);
    // The base constructor could only reach its own version of this method, so the title is set
    // again.
    MAJTitre();
}

TCModification::~TCModification() = default;

void TCModification::MAJTitre()
{
    setWindowTitle(QStringLiteral("Modification d'état"));
}

bool TCModification::ModeEdition() const
{
    // The editor's visibility is the only record of the editing state. Qt also answers false while
    // the window itself is hidden.
    return FEditeur->isVisible();
}

bool TCModification::EtatModifie()
{
    for (TCBande* bande : FondDePage())
        if (bande->Modifie)
            return true;
    return false;
}

void TCModification::RecupererSurFeuille(const QString& NomFichierPhysique)
{
    // A field being typed in belongs to the page about to be replaced: its edit is dropped.
    FBulle->hide();
    FEditeur->hide();
    FSelection = nullptr;
    // The buttons are keyed by components of the current model and must go before it does, since
    // VueModifiee reads those components to place them.
    RetirerBoutons();
    // Because the page is emptied first, a reading that fails leaves an empty page here, whereas
    // the base method alone would keep the former one.
    FeuilleVierge();
    TCFenetre::RecupererSurFeuille(NomFichierPhysique);
    // The base loading does not pass through AffilierComposant, so what it loaded is hosted here.
    for (TCBande* bande : FondDePage())
        Heberger(*bande);
    for (TCComposant* c : Modele().Composants)
        Heberger(*c);
    MAJTitre();
    Initialisation();
}

void TCModification::AffilierComposant(TCComposant* Composant)
{
    // The base method comes first: it sets the design mode and gives the component its band before
    // the callbacks in Heberger can see it.
    TCFenetre::AffilierComposant(Composant);
    Heberger(*Composant);
}

void TCModification::Heberger(TCComposant& Composant)
{
    // The hand marks the fields that can be selected; ntDispo ones are refused by the mouse and
    // left out of FRubriques, so they show the forbidden cursor.
    if (const auto* rubrique = dynamic_cast<const TCRubrique*>(&Composant))
        Composant.Curseur = rubrique->NiveauTab != ntDispo ? Qt::PointingHandCursor : Qt::ForbiddenCursor;
    else
        Composant.Curseur = Qt::ArrowCursor;
    // A label written in its own background colour would be lost to the user: it shows in green.
    if (auto* label = dynamic_cast<TCLabel*>(&Composant); label && label->Invisible()) {
        const auto* rubrique = dynamic_cast<TCRubrique*>(label);
        // typeid compares the exact class, where a dynamic_cast would also accept descendants.
        // Other kinds of label, such as a field that is not ntModif, keep their hidden colour.
        if (typeid(*label) == typeid(TCLabel) || typeid(*label) == typeid(TCLabelCourt) || (rubrique && rubrique->NiveauTab == ntModif))
            label->Police.Couleur = CouleurInvisible;
    }
    if (auto* bouton = dynamic_cast<TCBouton*>(&Composant)) {
        auto* pousser = new TXPBitBtn(bouton->Libelle, this);
        pousser->setObjectName(QStringLiteral("BoutonEtat%1").arg(FBoutons.size() + 1));
        pousser->setFocusPolicy(Qt::NoFocus);
        // Its own cursor: a child without one would show whatever the page showed last.
        pousser->setCursor(bouton->Curseur);
        // The lambda keeps a bare pointer to the component; it stays valid because RetirerBoutons
        // deletes the widget before the model is replaced.
        connect(pousser, &QPushButton::clicked, this, [this, bouton] {
            if (SurClickBoutons)
                SurClickBoutons(*bouton);
            // No control of the window keeps the focus: the keys go to the page again.
            setFocus();
        });
        FBoutons.insert(bouton, pousser);
        pousser->setGeometry(RectFenetre(bouton->Rect).adjusted(0, 0, 1, 1));
        // A child added to a window already on screen stays hidden until it is shown.
        pousser->show();
    } else if (auto* rubrique = dynamic_cast<TCRubrique*>(&Composant); rubrique && SurAffilierRubrique) {
        SurAffilierRubrique(*this, *rubrique);
    }
}

void TCModification::RetirerBoutons()
{
    // Deletes the widgets, which are the map's values; the keys belong to the model. The map then
    // holds dangling pointers until it is cleared.
    qDeleteAll(FBoutons);
    FBoutons.clear();
}

void TCModification::VueModifiee()
{
    // The buttons are real child widgets, which the page's painting does not move; they are placed
    // again at each change of zoom or scroll position, with the same one-pixel adjustment as in
    // Heberger.
    for (auto it = FBoutons.cbegin(); it != FBoutons.cend(); ++it)
        it.value()->setGeometry(RectFenetre(it.key()->Rect).adjusted(0, 0, 1, 1));
    // The field being typed in keeps its editor (and its balloon) over it when the page moves or
    // follows a resized window.
    if (FSelection && ModeEdition()) {
        PlacerEditeur();
        if (FBulle->isVisible()) FBulle->move(FEditeur->x(), FEditeur->y() - 6 - FBulle->height());
    }
}

QRect TCModification::RectSelecteur() const
{
    // Without a selection the rectangle is empty and contains no point, so callers that test it
    // first may then use FSelection. The 3 pixels match the dotted frame and the editor.
    return FSelection ? RectFenetre(FSelection->Rect).adjusted(-3, -3, 3, 3) : QRect();
}

Qt::CursorShape TCModification::CurseurSous(const QPoint& Point) const
{
    return RectSelecteur().contains(Point) ? Qt::PointingHandCursor : TCFenetre::CurseurSous(Point);
}

void TCModification::keyPressEvent(QKeyEvent* Event)
{
    if (FSelection && !ModeEdition()) {
        if (SurCaseKeyDown) {
            int cle = Event->key();
            SurCaseKeyDown(*FSelection, cle, Event->modifiers());
            // A callback swallows the key by setting it to 0, or the character by making it null.
            // Any other change has no effect, as the original event is passed on.
            if (cle == 0)
                return;
        }
        if (SurCaseKeyPress && Event->text().size() == 1) {
            QChar caractere = Event->text().front();
            SurCaseKeyPress(*FSelection, caractere);
            if (caractere.isNull())
                return;
        }
    }
    TCFenetre::keyPressEvent(Event);
}

void TCModification::mousePressEvent(QMouseEvent* Event)
{
    // With this callback set, a press on the selected field goes to it and no selection takes
    // place.
    if (SurCaseMouseDown && !ModeEdition() && RectSelecteur().contains(Event->position().toPoint())) {
        SurCaseMouseDown(*FSelection, *Event);
        return;
    }
    TCFenetre::mousePressEvent(Event);
}

void TCModification::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (ModeEdition() || !RectSelecteur().contains(Event->position().toPoint()))
        return;
    // The callback replaces editing rather than preceding it.
    if (SurCaseDblClick)
        SurCaseDblClick(*FSelection);
    else
        Edition(QChar());
}

void TCModification::AjusterALaLargeur()
{
    // The page fills the window's width (748 units and the two 20-unit margins).
    if (width() > 0)
        SetEchelle(width() / 788.0);
    // The first band's height in pixels at the fitted zoom, read after SetEchelle; F3 and F4 take
    // it as the reference for their limits.
    HauteurModif = FondDePage().NbComposants() > 0 ? static_cast<int>(FondDePage().LComposant(1)->Rect.Hauteur() * Echelle()) : 0;
    MAJPlageDefilement();
}

void TCModification::resizeEvent(QResizeEvent* Event)
{
    TCFenetre::resizeEvent(Event);
    // Once the user has zoomed with F3 or F4, resizing no longer changes the zoom until the next
    // Initialisation.
    if (!FZoomUtilisateur) AjusterALaLargeur();
}

void TCModification::Initialisation()
{
    FZoomUtilisateur = false;
    AjusterALaLargeur();
    // The three lists and the selection hold pointers into the page, so they are rebuilt from
    // nothing.
    FRubriques.ToutEffacer();
    FCalculDynas.ToutEffacer();
    FCalculs.ToutEffacer();
    FSelection = nullptr;
    // Fills the bands' children lists, which the loops below walk.
    Modele().Bandes.TrouverComposantsEnfants(Modele().Composants);
    for (TCBande* bande : FondDePage()) {
        for (TCComposant* c : bande->ComposantsEnfants()) {
            // The first part of the code decides: "A;B" goes with the dynamic calculations, while
            // ";B" has an empty first part and falls through to the next tests. The order matters,
            // since a calculation must not end up among the selectable fields.
            if (auto* dyna = dynamic_cast<TCCalculDyna*>(c); dyna && !dyna->Code().section(u';', 0, 0).isEmpty())
                FCalculDynas.Ajoute(c);
            else if (EstCalcul(c))
                FCalculs.Ajoute(c);
            else if (auto* rubrique = dynamic_cast<TCRubrique*>(c); rubrique && rubrique->NiveauTab != ntDispo) {
                FRubriques.Ajoute(c);
                if (rubrique->NiveauTab == ntModif) {
                    // A field is opaque here so that its input colour shows.
                    rubrique->Transparent = false;
                    rubrique->Couleur = CouleurSaisie;
                }
            }
        }
    }
    // With no field selected the search starts before the top left corner. Fields of level ntInter
    // are tried only when the page has nothing to type in.
    if (!FocaliserAvecTabulation(nullptr, FRubriques, ntModif, false))
        FocaliserAvecTabulation(nullptr, FRubriques, ntInter, false);
    update();
}

void TCModification::MAJPlageDefilement()
{
    // The page's extent with the 20-unit margin, at the current zoom.
    if (FondDePage().NbComposants() == 0)
        return;
    // Bands are numbered from 1, so this is the last one. With a right edge at 768 units and a
    // zoom of 1.5 the range is 788 * 1.5 = 1182 pixels, the width the zoom was fitted to, and the
    // page does not scroll sideways.
    const TRectangle& derniere = FondDePage().LComposant(FondDePage().NbComposants())->Rect;
    SetPlageDefilement(static_cast<int>((derniere.Right + 20) * Echelle()), static_cast<int>((derniere.Bottom + 20) * Echelle()));
}

void TCModification::ChangerSelection(TCComposant* CC, bool)
{
    auto* rubrique = dynamic_cast<TCRubrique*>(CC);
    // Null or a component of another kind leaves the selection as it is; this method cannot clear
    // it.
    if (!rubrique)
        return;
    FSelection = rubrique;
    SetBandeActive(rubrique->BandeMere());
    // Scrolls for the dotted frame as well, hence the 3 pixels around the field.
    RendreVisible(RectFenetre(rubrique->Rect).adjusted(-3, -3, 3, 3));
    update();
}

void TCModification::CreationComposantMouseDown(TCComposant& Composant, QMouseEvent* Event)
{
    auto* rubrique = dynamic_cast<TCRubrique*>(&Composant);
    // While the editor is open the selection must not move, because validation writes the typed
    // text into FSelection.
    if (Event->button() == Qt::LeftButton && rubrique && rubrique->NiveauTab != ntDispo && !ModeEdition())
        ChangerSelection(rubrique, false);
}

void TCModification::DessinerSurPage(QPainter& P)
{
    if (!FSelection)
        return;
    // Red marks a field that can be selected but not typed in: Edition accepts only ntModif.
    P.setPen(QPen(FSelection->NiveauTab == ntInter ? QColor(Qt::red) : QColor(0, 0x80, 0), 3, Qt::DotLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(RectFenetre(FSelection->Rect).adjusted(-3, -3, 3, 3));
}

void TCModification::Tabulation(bool Arriere, bool Interactif)
{
    if (!FSelection)
        return;
    if (Interactif) {
        FocaliserAvecTabulation(FSelection, FRubriques, ntInter, Arriere);
        return;
    }
    // Tab aims at fields to type in. Failing another one, it goes round the ntInter fields, but
    // only from one of them; from a lone ntModif field the selection stays.
    if (!FocaliserAvecTabulation(FSelection, FRubriques, ntModif, Arriere) && FSelection->NiveauTab == ntInter)
        FocaliserAvecTabulation(FSelection, FRubriques, ntInter, Arriere);
}

void TCModification::ToucheAvecShift(QKeyEvent* Event)
{
    // Qt usually reports Shift+Tab as Backtab, so both are accepted. The other keys go on to
    // ToucheSimple, without which a capital letter could not open the editor.
    if (Event->key() == Qt::Key_Backtab || Event->key() == Qt::Key_Tab)
        Tabulation(true, false);
    else
        ToucheSimple(Event);
}

void TCModification::ToucheAvecCtrl(QKeyEvent* Event)
{
    // Ctrl+Tab goes round the ntInter fields. Other Ctrl combinations do nothing here.
    if (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab)
        Tabulation(Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier), true);
}

void TCModification::ToucheSimple(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: FocaliserComposant(FSelection, FRubriques, Event->key()); return;
    case Qt::Key_Tab: Tabulation(false, false); return;
    case Qt::Key_Backtab: Tabulation(true, false); return;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter: Edition(QChar()); return;
    // Direction is set before closing, so the closing callbacks and the code that opened the
    // window can read it; showEvent resets it.
    case Qt::Key_F7: Direction = dPrecedent; close(); return;
    case Qt::Key_F8: Direction = dSuivant; close(); return;
    case Qt::Key_F12: Calculatrice(); return;
    case Qt::Key_F3:
    case Qt::Key_F4: {
        const double premiere = FondDePage().NbComposants() > 0 ? FondDePage().LComposant(1)->Rect.Hauteur() * Echelle() : 0;
        FZoomUtilisateur = true;
        // The limit is tested before the step. With a reference of 1000 pixels, F4 gives 1250,
        // 1562, 1953 and 2441, then stops, as 2441 is not below 2000. The factors 0.8 and 1.25
        // cancel out, so F3 then F4 returns to the same zoom.
        if (Event->key() == Qt::Key_F3 && premiere > HauteurModif / 2.0)
            SetEchelle(Echelle() * 80 / 100);
        else if (Event->key() == Qt::Key_F4 && premiere < 2.0 * HauteurModif)
            SetEchelle(Echelle() * 125 / 100);
        // The range is in pixels, so it has to follow the new zoom.
        MAJPlageDefilement();
        return;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: TCFenetre::ToucheSimple(Event); return;
    case Qt::Key_Escape: close(); return;
    default: break;
    }
    const QString texte = Event->text();
    // Keys without text and control characters are left out; any other accepted character opens
    // the editor and becomes its first character.
    if (texte.size() == 1 && texte[0].unicode() >= 32 && texte[0].unicode() <= 231)
        Edition(texte[0]);
}

void TCModification::PlacerEditeur()
{
    FEditeur->setGeometry(RectFenetre(FSelection->Rect).adjusted(-3, -3, 3, 3));
    QFont police(FSelection->Police.Nom);
    // Points to pixels at 96 per inch, then zoomed: 9 points give 12 pixels, and 18 at zoom 1.5.
    // At least 1, because Qt refuses a pixel size of 0.
    police.setPixelSize(std::max(1, static_cast<int>(std::lround(FSelection->Police.Taille * 96.0 / 72.0 * Echelle()))));
    FEditeur->setFont(police);
    // A size of 0 means no limit of the field's own; 32767 is the line editor's default.
    FEditeur->setMaxLength(FSelection->TailleChamp > 0 ? FSelection->TailleChamp : 32767);
    FEditeur->setToolTip(EstChampListe(*FSelection)
                             ? QStringLiteral("Pour accéder à la liste des choix possible appuyer sur la barre d'espacement")
                             : QStringLiteral("Saisissez vos informations"));
}

void TCModification::AfficherBulle()
{
    const QString texte = SurEditHint ? SurEditHint(*FSelection) : QString();
    // Without a callback or a text the balloon stays hidden.
    if (texte.isEmpty())
        return;
    FBulle->setText(texte);
    // One line as wide as the text when it fits in 800 pixels, wrapped beyond.
    const int bords = 2 * (FBulle->margin() + FBulle->frameWidth()) + 2;
    const int largeur = std::min(800, FBulle->fontMetrics().horizontalAdvance(texte) + bords);
    FBulle->resize(largeur, FBulle->heightForWidth(largeur));
    FBulle->move(FEditeur->x(), FEditeur->y() - 6 - FBulle->height());
    FBulle->raise();
    FBulle->show();
}

void TCModification::ChoisirDansListe(QChar Premier)
{
    // "@base;table;field": the values offered are that field of every row of the table.
    const QStringList elements = FSelection->FormatPerso.split(u';');
    // An incomplete format offers no list, and the editor stays open.
    if (elements.size() < 3)
        return;
    // "@compta;clients;nom" gives the base "compta" without its @, the table "clients" and the
    // field "nom".
    const QString alias = elements[0].mid(1), table = elements[1].trimmed(), champ = elements[2].trimmed();
    try {
        // The names come from the template: the query is built only from a table the database
        // lists and a field that table has.
        TZUBDataBase* base = RechercherDataBase(alias);
        if (!base || !ZUBBdd::ExisteTable(*base, table))
            throw Exception(Format(QStringLiteral("Table \"%s\" inconnue de la base \"%s\" !"), {table, alias}));
        const auto colonnes = ZUBBdd::CreerRequete(alias, QStringLiteral("SELECT * FROM %1").arg(table), true);
        const TField* colonne = colonnes->FindField(champ);
        if (!colonne)
            throw Exception(Format(QStringLiteral("Champ \"%s\" inconnu de la table \"%s\" !"), {champ, table}));
        // The column name comes from the field found in the table, not from the template's text.
        auto requete = ZUBBdd::CreerRequete(alias, QStringLiteral("SELECT %1 FROM %2").arg(colonne->FieldName(), table), true);
        // Declared after the query, so the source and the dialog that uses it are destroyed before
        // the query they point to.
        TDataSource source(requete.get());
        TChoixEnreg choix;
        choix.DataSource = &source;
        choix.Titre = QStringLiteral("Choix possibles");
        choix.ChampRech = champ;
        choix.PremierCar = Premier;
        // A cancelled choice leaves the editor open with its text unchanged.
        if (!choix.Executer(SurAffichageChoix))
            return;
        FEditeur->setText(requete->FieldByName(champ).AsString());
        FEditeur->selectAll();
    } catch (const Exception& e) {
        ZubMessageDlg::Afficher(e.Message(), mtError, {mbOK});
        return;
    }
    // A chosen value is validated at once; the user has no Enter to press.
    if (ValiderEditeur())
        QuitterEditeur();
}

void TCModification::Edition(QChar Car)
{
    if (!FSelection || FSelection->NiveauTab != ntModif)
        return;
    PlacerEditeur();
    ChangerCouleur(*FEditeur, FModeCalc ? CouleurCalculatrice : CouleurEditeur);
    // Kept to restore the field when the text is refused, and to tell in QuitterEditeur whether
    // the value has changed.
    FAncienneValeur = FSelection->EnChaine();
    FEditeur->setText(EstFormatDate(*FSelection) ? FSelection->EnChaineFormatee() : FSelection->EnChaine());
    FEditeur->selectAll();
    // Shown before it is given the focus, since a hidden widget cannot take it.
    FEditeur->show();
    FEditeur->setFocus();
    AfficherBulle();
    if (!Car.isNull() && EstChampListe(*FSelection)) {
        ChoisirDansListe(Car);
        return;
    }
    // A null character means the editor was opened without typing, so the former text stays
    // selected. Otherwise the character replaces that text after passing the same filter as later
    // keys; a swallowed one leaves the editor empty.
    if (!Car.isNull()) {
        QString texte(Car);
        // Emptied before the filter, which looks at the length of the text to place the date
        // separators.
        FEditeur->clear();
        if (!FiltrerCaractere(texte))
            FEditeur->setText(texte);
        FEditeur->setCursorPosition(FEditeur->text().size());
    }
}

void TCModification::Calculatrice()
{
    if (!FSelection || FSelection->NiveauTab != ntModif)
        return;
    // Set before Edition, which picks the editor's colour from it and whose filter accepts
    // operators because of it. Escape and QuitterEditeur reset it.
    FModeCalc = true;
    Edition(QChar());
}

// True when the character is swallowed; one that passes may come out changed in Texte.
bool TCModification::FiltrerCaractere(QString& Texte)
{
    // Texte must hold at least one character; only the first is examined.
    const QChar c = Texte[0];
    if (c == u'\r' || c == u'\n')
        return true;
    const bool date = EstFormatDate(*FSelection);
    // Text fields and custom formats that are not dates take any character but a line break.
    if (FSelection->TypeChamp == ztcAlphaNum || (FSelection->TypeChamp == ztcPersonnalise && !date))
        return false;
    if (c == u'\b')
        return false;
    // Brackets and operators pass only in calculator mode, where the text is a formula.
    if (QStringLiteral("()*+/").contains(c))
        return !FModeCalc;
    if (c == u'-')
        return date;
    if (c == u'.' || c == SeparateurDecimal()) {
        // A point typed on the keypad becomes the decimal separator in use: with a comma set,
        // "12.5" is entered as "12,5".
        Texte = QString(SeparateurDecimal());
        return date;
    }
    if (c.isDigit()) {
        // Day and month take their separators as they are typed.
        if (date && (FEditeur->text().size() == 1 || FEditeur->text().size() == 4) && !FEditeur->hasSelectedText()) {
            // From "1", typing 2 gives "12/"; then 0 gives "12/0" and 5 gives "12/05/". The digit
            // has been inserted here, so it is reported as swallowed to avoid a second insertion.
            // Selected text is excluded because the digit is to replace it.
            FEditeur->setText(FEditeur->text() + c + u'/');
            FEditeur->setCursorPosition(FEditeur->text().size());
            return true;
        }
        return false;
    }
    return true;
}

bool TCModification::eventFilter(QObject* Objet, QEvent* Event)
{
    if (Objet == FEditeur && Event->type() == QEvent::KeyPress && FSelection)
        return ToucheEditeur(static_cast<QKeyEvent*>(Event));
    // QuitterEditeur hides the editor before moving the focus, so the visibility test keeps its
    // own closing from validating a second time. Refused text leaves the editor open.
    if (Objet == FEditeur && Event->type() == QEvent::FocusOut && FEditeur->isVisible()) {
        // Leaving the editor by the mouse keeps what was typed.
        if (ValiderEditeur())
            QuitterEditeur();
    }
    return TCFenetre::eventFilter(Objet, Event);
}

bool TCModification::ToucheEditeur(QKeyEvent* Event)
{
    const int cle = Event->key();
    if (cle == Qt::Key_Escape) {
        // The typed text has not been written to the field yet, so dropping it is enough to keep
        // the former value.
        FModeCalc = false;
        FBulle->hide();
        FEditeur->hide();
        setFocus();
        return true;
    }
    if (cle == Qt::Key_Tab || cle == Qt::Key_Backtab || cle == Qt::Key_Return || cle == Qt::Key_Enter || cle == Qt::Key_Up
        || cle == Qt::Key_Down) {
        // On refusal the key is swallowed and the editor stays on the field for another attempt.
        if (!ValiderEditeur())
            return true;
        // Comes before the move: QuitterEditeur works on FSelection, which the calls below change.
        // Enter closes the editor and stays on the field.
        QuitterEditeur();
        if (cle == Qt::Key_Up || cle == Qt::Key_Down)
            FocaliserComposant(FSelection, FRubriques, cle);
        else if (cle == Qt::Key_Tab || cle == Qt::Key_Backtab)
            FocaliserAvecTabulation(FSelection, FRubriques, ntModif, cle == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // The value of a list field is erased as a whole, as it has to come from the list.
    if (EstChampListe(*FSelection) && (cle == Qt::Key_Backspace || cle == Qt::Key_Delete)) {
        FEditeur->clear();
        return true;
    }
    if (!Event->text().isEmpty() && Event->text()[0].unicode() >= 32) {
        QString texte = Event->text();
        if (EstChampListe(*FSelection)) {
            ChoisirDansListe(texte[0]);
            return true;
        }
        if (FiltrerCaractere(texte))
            return true;
        // Inserted here because the filter may have changed the character; returning true stops
        // the editor from adding the original as well.
        FEditeur->insert(texte);
        return true;
    }
    return false;
}

// The editor's text into the field; false (the former value back) when it is not a value of the
// field's format.
bool TCModification::ValiderEditeur()
{
    TCRubrique& champ = *FSelection;
    const QString texte = FEditeur->text();
    try {
        if (champ.TypeChamp == ztcAlphaNum || (champ.TypeChamp == ztcPersonnalise && !EstFormatDate(champ))) {
            champ.SetEnChaine(texte);
        } else if (EstFormatDate(champ)) {
            // An empty date is stored as 0.
            champ.SetEnDecimal(texte.trimmed().isEmpty() ? 0 : StrToDate(texte).Valeur);
        } else {
            const QString valeur = texte.trimmed().isEmpty() ? QStringLiteral("0") : texte;
            // Called for its exception alone: text that is not a number is refused. In calculator
            // mode the text may be a formula, which QuitterEditeur evaluates.
            if (!FModeCalc)
                StrToFloat(valeur);
            champ.SetEnChaine(valeur);
        }
    } catch (const Exception&) {
        ZubMessageDlg::Afficher(QStringLiteral("Erreur de conversion (%1) !").arg(texte), mtError, {mbOK});
        champ.SetEnChaine(FAncienneValeur);
        return false;
    }
    champ.SetModifie(true);
    return true;
}

void TCModification::QuitterEditeur()
{
    // Expects ValiderEditeur to have returned true: the field already holds the typed text.
    TCRubrique& champ = *FSelection;
    FBulle->hide();
    FEditeur->hide();
    setFocus();
    // In calculator mode the field holds the formula for now: "12*3" is replaced by its result,
    // 36, after monetary rounding.
    if (FModeCalc && EstNumerique(champ.TypeChamp) && !champ.EnChaine().trimmed().isEmpty()) {
        try {
            TEvaluateur evaluateur;
            evaluateur.SetFormule(champ.EnChaine());
            champ.SetEnDecimal(ZUBFormater::ArrondiMonnetaire(evaluateur.Calculer()).ToDouble());
        } catch (const Exception& e) {
            ZubMessageDlg::Afficher(QStringLiteral("Erreur de conversion (%1) !").arg(e.Message()), mtError, {mbOK});
            // With the former value back, the comparison below finds no change and nothing is
            // spread.
            champ.SetEnChaine(FAncienneValeur);
        }
    }
    FModeCalc = false;
    if (champ.EnChaine() != FAncienneValeur) {
        // Called before the copies, so a value corrected by the callback is the one that the other
        // fields and the calculations receive.
        if (SurCaseValider)
            SurCaseValider(champ, FAncienneValeur);
        for (TCBande* bande : FondDePage())
            for (TCComposant* c : bande->ComposantsEnfants())
                if (auto* autre = dynamic_cast<TCRubrique*>(c); autre && autre != &champ && autre->Code() == champ.Code()) {
                    autre->SetEnChaine(champ.EnChaine());
                    autre->SetModifie(true);
                }
        if (champ.TypeChamp != ztcAlphaNum)
            MettreAJourCalculs(champ, FAncienneValeur);
    }
    update();
}

// Recalculates the changed line's own calculations and corrects the totals by difference, without
// adding up the other lines. With a total of 100 and a line going from 2 * 10 to 3 * 10, the
// result is 100 - 20 + 30 = 110.
void TCModification::MettreAJourCalculs(TCRubrique& Champ, const QString& AncienneValeur)
{
    TCBande* bandeChamp = Champ.BandeMere();
    const QString nouvelle = Champ.EnChaine();
    for (TCBande* bande : FondDePage()) {
        bande->ComposantsEnfants().InvaliderChampsdeCalcul();
        for (TCComposant* c : bande->ComposantsEnfants()) {
            auto* calcul = dynamic_cast<TCCalcul*>(c);
            if (!calcul)
                continue;
            if (calcul->TypeCalcul == tcAucun) {
                // A calculation without a total type depends on its own line, so other bands are
                // left alone.
                if (bande == bandeChamp)
                    calcul->Calculer(true);
                continue;
            }
            // A running total moves by the line's new contribution minus its old one.
            if (!bandeChamp)
                continue;
            // Points the total at the changed line's components, so that Calculer works out that
            // line's share.
            calcul->ListeComposants = &bandeChamp->ComposantsEnfants();
            try {
                // Read before the trials below, which overwrite the total.
                const Currency e(calcul->EnDecimal());
                const auto contribution = [&](const QString& Valeur) {
                    Champ.SetEnChaine(Valeur);
                    // The line's own calculations follow the value tried.
                    bandeChamp->ComposantsEnfants().InvaliderChampsdeCalcul();
                    // Starting from 0 makes the result the line's contribution and not an addition
                    // to the former total.
                    calcul->SetEnDecimal(0);
                    calcul->Calculer(true);
                    return Currency(calcul->EnDecimal());
                };
                const Currency c1 = contribution(AncienneValeur);
                // The new value goes through a number and Currency first; text that is not a
                // number raises an exception and ends in the handler below.
                const Currency c2 = contribution(FloatToStr(Currency(StrToFloat(nouvelle)).ToDouble()));
                calcul->SetEnDecimal((e - c1 + c2).ToDouble());
            } catch (const Exception& x) {
                ZUBLog::Signaler(QStringLiteral("Total \"%1\" non mis à jour : %2").arg(calcul->Code(), x.Message()));
                // A visible mark replaces a total that would no longer match its lines; the loop
                // goes on with the next one.
                calcul->SetEnChaine(QStringLiteral("#CALCUL"));
            }
            // The trials wrote other values into the field. Placed after the handler, this
            // restores the new value following a failure too.
            Champ.SetEnChaine(nouvelle);
        }
    }
}

void TCModification::LancerCalculs()
{
    // Both lists are invalidated before any calculation, so that none reuses an old result of
    // another. The casts rely on Initialisation, which fills these lists.
    FCalculs.InvaliderChampsdeCalcul();
    FCalculDynas.InvaliderChampsdeCalcul();
    for (TCComposant* c : FCalculs)
        static_cast<TCCalcul*>(c)->Calculer(false);
    for (TCComposant* c : FCalculDynas)
        static_cast<TCCalcul*>(c)->Calculer(false);
    update();
}

double TCModification::ValeurDecimalRubrique(const QString& CodeRub)
{
    // "[A1]" and "A1" name the same field. The first match gives the value; an unknown code gives
    // 0, like a field that holds 0.
    const QString code = QString(CodeRub).remove(u'[').remove(u']');
    for (TCComposant* c : FRubriques)
        if (auto* r = static_cast<TCRubrique*>(c); r->Code() == code)
            return r->EnDecimal();
    return 0;
}

void TCModification::EnDecimalRubrique(const QString& CodeRub, double ValeurRub, bool Ajout)
{
    const QString code = QString(CodeRub).remove(u'[').remove(u']');
    for (TCComposant* c : FRubriques)
        if (auto* r = static_cast<TCRubrique*>(c); r->Code() == code) {
            // Applies to each selectable field with the code. With Ajout, 5 on a field holding 10
            // gives 15. The calculations are not run again here.
            r->SetEnDecimal(Ajout ? r->EnDecimal() + ValeurRub : ValeurRub);
            r->SetModifie(true);
        }
}

void TCModification::EnChaineRubrique(const QString& CodeRub, const QString& ValeurRub)
{
    const QString code = QString(CodeRub).remove(u'[').remove(u']');
    for (TCComposant* c : FRubriques)
        if (auto* r = static_cast<TCRubrique*>(c); r->Code() == code) {
            // Writes straight into the field, without the editor's checks or its update of totals.
            r->SetEnChaine(ValeurRub);
            r->SetModifie(true);
        }
}

void TCModification::showEvent(QShowEvent* Event)
{
    // Cleared at each showing, so a direction left by an earlier F7 or F8 is not taken for a new
    // one.
    Direction = dAucune;
    TCFenetre::showEvent(Event);
    if (SurFormShow)
        SurFormShow(*this);
}

void TCModification::closeEvent(QCloseEvent* Event)
{
    // Reset first: afterwards it tells whether this closing validated the changes.
    Enregistre = false;
    if (EtatModifie() && FermeOp != foJamaisValider) {
        // Yes is the default answer, so a FermeOp that neither asks nor forbids validates without
        // a question.
        int reponse = mrYes;
        if (FermeOp == foDemander)
            reponse = ZubMessageDlg::Afficher(QStringLiteral("Voulez-vous valider les modifications ?"), mtConfirmation,
                                              {mbYes, mbNo, mbCancel});
        if (reponse == mrCancel) {
            // Cancelling leaves before SurFormClose, so the callback does not hear of a closing
            // that did not take place.
            Event->ignore();
            return;
        }
        if (reponse == mrYes) {
            if (ValiderModifications)
                ValiderModifications(*this);
            Enregistre = true;
            if (SurRafraichissement)
                SurRafraichissement(*this);
        }
    }
    bool fermer = true;
    // The callback has the last word and can keep the window open, even after the changes have
    // been validated.
    if (SurFormClose)
        SurFormClose(*this, fermer);
    Event->setAccepted(fermer);
}
