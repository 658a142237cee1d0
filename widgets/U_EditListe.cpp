/*
 * Keeps a line edit and its drop-down list in step over three parallel lists, codes, labels and
 * data, where one index names one entry. A change of the text goes to AfficherListe, which sorts
 * again if the search mode changes, then filters and places the rows; FIndexCode translates a
 * visible row into an index of the full lists. A choice by click or key goes the other way, from
 * row to entry to text. FaireChange cuts the loop: a text set by SetTexte must not open the list.
 * A sort must move all three lists together, and the rows must be refilled after it.
 */
#include "U_EditListe.h"

#include <U_ListeCodeLibelle.h>
#include <U_ZUBType.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMultiHash>
#include <QStyledItemDelegate>

namespace {

constexpr int LignesVisibles = 15;
// The length of an edit without a limit.
constexpr int LongueurLibre = 32767;
constexpr int MargeLargeur = 32;

// The rows of the list drawn by the caller's handler.
class TDessinListe : public QStyledItemDelegate {
public:
    TDessinListe(const TSurListBoxOnDrawItem& Dessin, QObject* Parent) : QStyledItemDelegate(Parent), FDessin(Dessin) {}
    void paint(QPainter* Canvas, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // The row is the visible one, counted after filtering; IndexListeComplete turns it into
        // the index of the entry.
        FDessin(*Canvas, Option, Index.row());
    }

private:
    // A reference, not a copy: the handler must outlive the delegate. TEditListe passes its own
    // member, and deletes the list with this child delegate before its members go.
    const TSurListBoxOnDrawItem& FDessin;
};

} // namespace

// The list is a child of Parent and a sibling of the edit, so that it can spread beyond the edit's
// own rectangle.
TEditListe::TEditListe(QWidget* Parent) : QLineEdit(Parent), FListBox(new QListWidget(Parent))
{
    FListBox->hide();
    // A click gives the list the focus, but Tab passes it by; focusOutEvent counts on this to tell
    // a click in the list from a real departure.
    FListBox->setFocusPolicy(Qt::ClickFocus);
    FListBox->setFrameShape(QFrame::Box);
    connect(FListBox, &QListWidget::itemClicked, this, &TEditListe::Choisir);
    connect(this, &QLineEdit::textChanged, this, &TEditListe::SurChangement);
    setToolTip(Aide);
}

// The list is a child of Parent, so without this delete it would stay in the window after the edit
// is gone.
TEditListe::~TEditListe() { delete FListBox; }

// The lists are taken in the order given, without a sort, and the current Code, Libelle and Data
// stay as they were.
void TEditListe::SetListes(const QStringList& Codes, const QStringList& Libelles, const QList<QVariant>& Donnees)
{
    FListeCode = Codes;
    FListeLibelle = Libelles;
    FDonnees = Donnees;
    Reconstruire();
}

// The first match wins, whatever its case, and the text stays as given while FCode takes the
// spelling of the list: "ab" finds the code "AB", and Code() then returns "AB". Without a match
// the selection is emptied but the text is kept.
void TEditListe::SetTexte(const QString& Valeur)
{
    FaireChange = false;
    // The limit is the typing's: a chosen label longer than a code is shown whole.
    if (Valeur.size() > maxLength()) setMaxLength(static_cast<int>(Valeur.size()));
    setText(Valeur);
    FaireChange = true;
    const QStringList& cles = ParCode() ? FListeCode : FListeLibelle;
    // PrendreValeurLigne has already set the fields when it calls this method. With two entries of
    // code A and the second one chosen, a search would fall back on the first and its data.
    if (ParCode() && FCode == Valeur) return;
    qsizetype index = -1;
    for (qsizetype k = 0; k < cles.size() && index < 0; ++k)
        if (cles[k].compare(Valeur, Qt::CaseInsensitive) == 0) index = k;
    // The label list may be longer than the code list; a label without a code counts as not found.
    if (index < 0 || index >= FListeCode.size()) {
        FCode.clear();
        FLibelle.clear();
        FData.clear();
        return;
    }
    FCode = FListeCode[index];
    FData = FDonnees.value(index);
    FLibelle = FListeLibelle.value(index);
}

void TEditListe::SetCode(const QString& Valeur)
{
    // The code is compared exactly here, case included, unlike in SetTexte.
    const qsizetype index = FListeCode.indexOf(Valeur);
    if (index < 0) {
        SetTexte(QString());
        FCode.clear();
        FLibelle.clear();
        FData.clear();
        return;
    }
    SetTexte(ParCode() ? FListeCode[index] : FListeLibelle.value(index));
    // When only labels show, SetTexte may have settled on another entry: with codes 10 and 20 both
    // labelled "Divers", SetCode of 20 makes it pick 10. The fields are therefore set again from
    // the index found here.
    FCode = FListeCode[index];
    FData = FDonnees.value(index);
    FLibelle = FListeLibelle.value(index);
}

void TEditListe::SetMaxCarCode(int Valeur)
{
    FMaxCarCode = Valeur;
    if (Valeur > 0) setMaxLength(Valeur);
}

void TEditListe::SetAfficherCode(bool Valeur)
{
    FAfficherCode = Valeur;
    Ordonner();
}

void TEditListe::SetAfficherLibelle(bool Valeur)
{
    FAfficherLibelle = Valeur;
    // Keeps the rule of SetRechercheParLib when the labels are hidden afterwards.
    if (!Valeur) FRechercheParLib = false;
    Ordonner();
}

void TEditListe::Ordonner()
{
    // The sort key is what the text shows, the code or else the label.
    if (ParCode())
        Trier(FListeCode, FListeLibelle);
    else
        Trier(FListeLibelle, FListeCode);
    Reconstruire();
}

void TEditListe::Trier(QStringList& Cle, QStringList& Autre)
{
    if (!SurOrdonnerListes) {
        OrdonnerListes(Cle, Autre, FDonnees);
        return;
    }
    // The caller sorts the texts; each code takes back its own data, in order for equal codes.
    QMultiHash<QString, QVariant> donnees;
    // QMultiHash::take gives back the latest value inserted for a key, hence the backward loop.
    // Codes A, B, A with data 1, 2, 3 go in as 3, 2, 1, and the two takes for A return 1, then 3.
    for (qsizetype i = FListeCode.size() - 1; i >= 0; --i)
        donnees.insert(FListeCode[i], FDonnees.value(i));
    // Cle and Autre are the member lists themselves, so FListeCode is in its new order after this
    // call; the pairs had to be recorded before it.
    SurOrdonnerListes(Cle, Autre);
    if (FDonnees.isEmpty()) return;
    // Fewer data than codes: the codes without one take none, wherever the sort moved them.
    FDonnees.resize(FListeCode.size());
    for (qsizetype i = 0; i < FListeCode.size(); ++i)
        FDonnees[i] = donnees.take(FListeCode[i]);
}

void TEditListe::SetSurListBoxOnDrawItem(TSurListBoxOnDrawItem Valeur)
{
    FSurListBoxOnDrawItem = std::move(Valeur);
    if (FSurListBoxOnDrawItem) {
        FListBox->setItemDelegate(new TDessinListe(FSurListBoxOnDrawItem, FListBox));
        FListBox->setUniformItemSizes(true);
    } else {
        FListBox->setItemDelegate(new QStyledItemDelegate(FListBox));
    }
}

void TEditListe::Reconstruire()
{
    // The open rows hold indexes into the former order, so they go before the entries are rebuilt.
    FermerListe();
    FListeCodeLib = TextesEntrees(FListeCode, FListeLibelle, FAfficherCode, FAfficherLibelle);
}

// Runs at each typed change as well as on opening, so an open list is refilled in place. In a
// search by label, only an empty text or a lone "*" changes the sort and the typing rules; at
// "*du" those set at "*" still hold.
void TEditListe::AfficherListe()
{
    if (FListeCode.isEmpty()) return;
    if (FRechercheParLib) {
        if (FAfficherCode && text() == u"*") {
            SaisieLibre();
            Trier(FListeLibelle, FListeCode);
            FListeCodeLib = TextesEntrees(FListeCode, FListeLibelle, FAfficherCode, FAfficherLibelle);
        } else if (FAfficherCode && text().isEmpty()) {
            // After a search by label the limit is still LongueurLibre, so the limit of the codes
            // is put back.
            setMaxLength(FMaxCarCode > 0 ? FMaxCarCode : LongueurLibre);
            FMajuscules = true;
            Trier(FListeCode, FListeLibelle);
            FListeCodeLib = TextesEntrees(FListeCode, FListeLibelle, FAfficherCode, FAfficherLibelle);
        } else if (!FAfficherCode && text().isEmpty()) {
            SaisieLibre();
            Trier(FListeLibelle, FListeCode);
            FListeCodeLib = TextesEntrees(FListeCode, FListeLibelle, FAfficherCode, FAfficherLibelle);
        }
    }
    Remplir();
    Placer();
    // With no entry accepted the list hides, and it comes back once a change of the text lets one
    // through.
    FListBox->setVisible(FListBox->count() > 0);
    if (FListBox->isVisible()) FListBox->raise();
}

void TEditListe::SaisieLibre()
{
    setMaxLength(LongueurLibre);
    FMajuscules = false;
    // Puts the cursor after the "*"; in an empty text it stays at 0.
    setCursorPosition(1);
}

void TEditListe::Remplir()
{
    FListBox->clear();
    FIndexCode.clear();
    FListBox->setFont(font());
    const QFontMetrics mesures(font());
    FLargeurMin = 0;
    for (qsizetype i = 0; i < FListeCodeLib.size(); ++i) {
        if (!EntreeAcceptee(FListeCodeLib[i], FListeLibelle.value(i), text(), Filtrer, FRechercheParLib)) continue;
        FListBox->addItem(FListeCodeLib[i]);
        // Grows in step with the rows: if entries 0 and 1 are rejected and entry 2 accepted, row 0
        // maps to 2.
        FIndexCode << static_cast<int>(i);
        FLargeurMin = std::max(FLargeurMin, mesures.horizontalAdvance(FListeCodeLib[i]));
    }
    // Without a current row, Enter in filter mode closes the list and chooses nothing. After the
    // whole text has been deleted, this keeps the first entry from being taken unasked.
    if (FListBox->count() == 0 || !FPreSelectionAuto) {
        FListBox->setCurrentRow(-1);
        return;
    }
    if (Filtrer) {
        FListBox->setCurrentRow(0);
        return;
    }
    QStringList lignes;
    for (int i = 0; i < FListBox->count(); ++i) lignes << FListBox->item(i)->text();
    const int meilleure = MeilleureCorrespondance(lignes, FListBox->currentRow(), text());
    FListBox->setCurrentRow(meilleure >= 0 ? meilleure : 0);
}

void TEditListe::Placer()
{
    QWidget* parent = FListBox->parentWidget();
    if (!parent) return;
    // An edit 120 pixels wide gives a list of 120 when the widest text takes 100, and of 232 when
    // it takes 200.
    FListBox->setFixedWidth(FLargeurMin < width() ? width() : FLargeurMin + MargeLargeur);
    const QPoint origine = mapTo(parent, QPoint(0, 0));
    const int hauteurLigne = std::max(1, FListBox->sizeHintForRow(0));
    int hauteur = std::min(FListBox->count(), LignesVisibles) * hauteurLigne + 4;
    int haut = origine.y() + height() - 1;
    // A list that would pass the bottom of the parent goes above the edit if it fits there, else
    // it is shortened below. In a parent 300 high, with an edit 20 high at 250 and a list of 244,
    // the top starts at 269 and 513 passes 300; 250 - 244 - 3 leaves 3, so the top becomes 4.
    if (haut + hauteur > parent->height()) {
        if (origine.y() - hauteur - 3 >= 0)
            haut = origine.y() - hauteur - 2;
        else
            hauteur = std::max(0, parent->height() - haut - hauteurLigne);
    }
    int gauche = origine.x();
    const int largeur = FListBox->width();
    // Lines up the right edges if the list then fits on the left. In a parent 400 wide, with an
    // edit 80 wide at 300 and a list of 200, the left side moves from 300 to 180.
    if (PositionnementAutoListe && gauche + largeur > parent->width() && origine.x() + width() >= largeur)
        gauche = origine.x() + width() - largeur;
    FListBox->setGeometry(gauche, haut, largeur, hauteur);
}

// Once the indexes are cleared IndexListeComplete returns -1, so callers must read the row they
// need before closing.
void TEditListe::FermerListe()
{
    FListBox->hide();
    FListBox->clear();
    FIndexCode.clear();
}

int TEditListe::IndexListeComplete(int Index) const { return FIndexCode.value(Index, -1); }

bool TEditListe::ListBoxFocused() const { return FListBox->hasFocus(); }

// A row out of range gives index -1, for which value() returns empty values. The list keeps its
// rows, since SetTexte causes no refill, and Up and Down can go on from there.
void TEditListe::PrendreValeurLigne(int Ligne)
{
    const int index = IndexListeComplete(Ligne);
    FCode = FListeCode.value(index);
    FData = FDonnees.value(index);
    FLibelle = FListeLibelle.value(index);
    const QString valeur = FAfficherCode ? FCode : FAfficherLibelle ? FLibelle : QString();
    SetTexte(valeur);
}

// A key is offered to the open list, then tested as one that opens it, then checked against the
// character rules; what is left reaches QLineEdit.
void TEditListe::keyPressEvent(QKeyEvent* Evenement)
{
    const int cle = Evenement->key();
    FPreSelectionAuto = !((cle == Qt::Key_Delete || cle == Qt::Key_Backspace) && hasSelectedText()
                          && selectedText() == text());
    // The keypad modifier is not counted, so the arrows of the keypad work too.
    const bool sansModificateur =
        !(Evenement->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (FListBox->isVisible()) {
        if (ToucheListeOuverte(*Evenement, sansModificateur)) return;
    } else if (sansModificateur && (cle == Qt::Key_Down || cle == Qt::Key_F4)) {
        // The former value would otherwise narrow the list being opened. This also empties Code,
        // Libelle and Data, and as SetTexte opens nothing, the list is shown explicitly.
        if (Filtrer) SetTexte(QString());
        AfficherListe();
        return;
    }
    const bool entree = cle == Qt::Key_Return || cle == Qt::Key_Enter;
    if (entree && (text().isEmpty() || !Filtrer)) AfficherListe();
    const QString caractere = Evenement->text();
    // Enter and Escape stop here with the event still accepted, so it does not travel on to the
    // parent window.
    if (entree || cle == Qt::Key_Escape) return;
    if (caractere.size() == 1 && caractere[0].isPrint() && CaractereRefuse(caractere[0])) return;
    if (FMajuscules && caractere.size() == 1 && caractere[0].isLower()) {
        insert(caractere.toUpper());
        return;
    }
    QLineEdit::keyPressEvent(Evenement);
}

// Returns true when the key is used up; false sends it on to normal typing, whose change of the
// text refills the list.
bool TEditListe::ToucheListeOuverte(QKeyEvent& Evenement, bool SansModificateur)
{
    const int ligne = FListBox->currentRow();
    switch (Evenement.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ligne >= 0 && Filtrer) {
            PrendreValeurLigne(ligne);
        } else if (!Filtrer) {
            QStringList lignes;
            for (int i = 0; i < FListBox->count(); ++i) lignes << FListBox->item(i)->text();
            const int meilleure = MeilleureCorrespondance(lignes, ligne, text());
            if (meilleure >= 0) PrendreValeurLigne(meilleure);
        }
        FermerListe();
        return true;
    case Qt::Key_Up:
        if (!SansModificateur) return false;
        // Up from the first row, or with no current row, closes the list, while Down on the last
        // row leaves it as it is.
        if (ligne <= 0) {
            FermerListe();
        } else {
            FListBox->setCurrentRow(ligne - 1);
            PrendreValeurLigne(ligne - 1);
        }
        return true;
    case Qt::Key_Down:
        if (!SansModificateur) return false;
        if (ligne + 1 < FListBox->count()) {
            FListBox->setCurrentRow(ligne + 1);
            PrendreValeurLigne(ligne + 1);
        }
        return true;
    case Qt::Key_F4:
        if (!SansModificateur) return false;
        FermerListe();
        return true;
    default:
        return false;
    }
}

// Only codes are restricted. In a search by label a "*" is let in at the start, and once the text
// begins with it every character is.
bool TEditListe::CaractereRefuse(QChar Caractere) const
{
    if (!FAfficherCode) return false;
    if (FRechercheParLib) {
        if (Caractere == u'*' && cursorPosition() == 0) return false;
        if (text().startsWith(u'*')) return false;
    }
    QChar filtre = Caractere;
    ZUBChaine::CaracteresCodeAutorise(filtre, false, AutoriserMeta);
    // CaracteresCodeAutorise answers through its argument: a null character means refused.
    return filtre.isNull();
}

void TEditListe::Choisir(QListWidgetItem* Element)
{
    // The row must be read while the list still holds it. The click had moved the focus to the
    // list, so the edit takes it back before the list closes.
    PrendreValeurLigne(FListBox->row(Element));
    selectAll();
    setFocus();
    FermerListe();
}

void TEditListe::SurChangement()
{
    if (FaireChange) AfficherListe();
}

void TEditListe::focusOutEvent(QFocusEvent* Evenement)
{
    QLineEdit::focusOutEvent(Evenement);
    // Closing when the list itself takes the focus would clear the rows before itemClicked could
    // report the choice.
    if (QApplication::focusWidget() != FListBox) FermerListe();
}

void TEditListe::resizeEvent(QResizeEvent* Evenement)
{
    QLineEdit::resizeEvent(Evenement);
    // Keeps the list at least as wide as the edit during a resize; Placer works the width out
    // again at the next opening.
    FListBox->setFixedWidth(FLargeurMin + MargeLargeur < width() ? width() : FLargeurMin + MargeLargeur);
}
