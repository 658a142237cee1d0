/*
 * Builds the rich-text editor's small dialogs and does the bookmark work behind one of them. A
 * bookmark has no object of its own: it is an anchor name carried by the character format of a
 * stretch of text, so the document is the only record and a lookup walks its blocks and fragments.
 * The manager dialog edits the caller's QTextEdit directly and refills its list from the document
 * after an addition or a removal. Showing bookmarks is a background colour laid on those same
 * stretches. The other dialogs touch no document of the caller's.
 */
#include "F_DialoguesEditeurRTF.h"

#include "U_TexteRiche.h"
#include "U_ZUBType.h"
#include "ZubMessageDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The box belongs to the dialog, which deletes it; the caller only places it in a layout. The
// labels are given in full, so they do not depend on Qt's translations, and the default button
// lets Enter confirm.
QDialogButtonBox* BoutonsOKAnnuler(QDialog& Dialogue)
{
    auto* boutons = new QDialogButtonBox(&Dialogue);
    boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    QObject::connect(boutons, &QDialogButtonBox::accepted, &Dialogue, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &Dialogue, &QDialog::reject);
    return boutons;
}

// A bookmark's name: capitals, digits and "_", a blank typed becoming "_".
class TValidateurSignet : public QValidator {
public:
    using QValidator::QValidator;
    // The text is corrected in place and the line edit takes the corrected form: "mon signet"
    // becomes "MON_SIGNET". A letter outside A to Z is refused even as a capital, so "é" cannot be
    // typed. An empty text is acceptable here; the dialog's OK button is what rules it out.
    State validate(QString& Texte, int&) const override
    {
        Texte = Texte.toUpper().replace(u' ', u'_');
        for (QChar c : Texte)
            if (!(c.isDigit() || (c >= u'A' && c <= u'Z') || c == u'_'))
                return Invalid;
        return Acceptable;
    }
};

} // namespace

TFormRTFSelectionValeur::TFormRTFSelectionValeur(QWidget* Parent)
    : QDialog(Parent), FEdit(new QLineEdit(this)), FLibelle(new QLabel(QStringLiteral("Largeur de colonne :"), this))
{
    setWindowTitle(QStringLiteral("Largeur de colonne"));
    // The pattern also matches an empty text and any number of digits, so it does not guarantee an
    // int; accept() makes that check.
    FEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FEdit));
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(FLibelle);
    colonne->addWidget(FEdit);
    colonne->addWidget(BoutonsOKAnnuler(*this));
    setFixedSize(sizeHint());
}

void TFormRTFSelectionValeur::SetLibelle(const QString& Libelle)
{
    FLibelle->setText(Libelle);
}

int TFormRTFSelectionValeur::Valeur() const
{
    return FEdit->text().toInt();
}

void TFormRTFSelectionValeur::SetValeur(int Valeur)
{
    FEdit->setText(QString::number(Valeur));
    FEdit->selectAll();
}

// The OK button reaches this override, since the connection to QDialog::accept calls a virtual
// method. With digits only in the field, the conversion fails for an empty text or one beyond the
// int range, such as 3000000000; returning without the base call then keeps the dialog open.
void TFormRTFSelectionValeur::accept()
{
    bool entier = false;
    FEdit->text().toInt(&entier);
    if (!entier) {
        ZubMessageDlg::Afficher(QStringLiteral("La valeur saisie est incorrecte!"), mtError, {mbOK});
        FEdit->setFocus();
        return;
    }
    QDialog::accept();
}

TFormRTFAjoutSignet::TFormRTFAjoutSignet(QWidget* Parent) : QDialog(Parent), FEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Ajout d'un signet"));
    FEdit->setMaxLength(68);
    FEdit->setValidator(new TValidateurSignet(FEdit));
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(new QLabel(QStringLiteral("Nom du signet :"), this));
    colonne->addWidget(FEdit);
    auto* boutons = BoutonsOKAnnuler(*this);
    // The helper returns only the box, so the OK button is found again by its role.
    for (QAbstractButton* bouton : boutons->buttons())
        if (boutons->buttonRole(bouton) == QDialogButtonBox::AcceptRole)
            FOK = qobject_cast<QPushButton*>(bouton);
    colonne->addWidget(boutons);
    // Disabled by hand because the field starts empty and textChanged has not fired yet; from then
    // on the signal keeps the button in step, including when SetSignet fills the field.
    FOK->setEnabled(false);
    connect(FEdit, &QLineEdit::textChanged, this, [this](const QString& Texte) { FOK->setEnabled(!Texte.isEmpty()); });
    setFixedSize(sizeHint());
}

QString TFormRTFAjoutSignet::Signet() const
{
    return FEdit->text().trimmed();
}

void TFormRTFAjoutSignet::SetSignet(const QString& Nom)
{
    FEdit->setText(ZUBChaine::ConvertirEnMajuscule(Nom).trimmed());
}

// A change of format inside a bookmark splits it into several fragments that each carry the name.
// The set keeps the first sight of each name and the list keeps the order: fragments named A, A,
// B, A give A, B.
QStringList SignetsDocument(const QTextEdit& Editeur)
{
    QStringList noms;
    QSet<QString> vus;
    for (QTextBlock bloc = Editeur.document()->begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it)
            for (const QString& nom : it.fragment().charFormat().anchorNames())
                if (!vus.contains(nom)) {
                    vus.insert(nom);
                    noms << nom;
                }
    return noms;
}

namespace {

// The cursor selecting the text of the bookmark; null when there is none of that name.
QTextCursor TrouverSignet(QTextDocument& Document, const QString& Nom)
{
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(Nom)) {
                QTextCursor curseur(&Document);
                curseur.setPosition(it.fragment().position());
                // The first setPosition placed the anchor at the fragment's start; KeepAnchor
                // leaves it there, so the cursor selects the fragment.
                curseur.setPosition(it.fragment().position() + it.fragment().length(), QTextCursor::KeepAnchor);
                return curseur;
            }
    return QTextCursor();
}

} // namespace

void AfficherSignets(QTextEdit& Editeur, bool Visible)
{
    // The stretches of bookmarked text found in one pass, then marked: looking each bookmark up
    // from the top would read the note once per bookmark.
    QTextDocument& document = *Editeur.document();
    // Start and end positions, end excluded. They are collected before any change because merging
    // a format can split or join the fragments being walked.
    QList<std::pair<int, int>> etendues;
    for (QTextBlock bloc = document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().isEmpty())
                continue;
            const int debut = it.fragment().position(), fin = debut + it.fragment().length();
            // Touching fragments become one stretch: 10-15 and 15-20 give 10-20. The paragraph
            // separator takes one position, so a stretch never runs over into the next block.
            if (!etendues.isEmpty() && etendues.last().second == debut)
                etendues.last().second = fin;
            else
                etendues.append({debut, fin});
        }
    QTextCharFormat format;
    // Hiding lays down a transparent background rather than removing the property, since a merge
    // can only add or replace properties.
    format.setBackground(Visible ? QColor(255, 255, 160) : QColor(Qt::transparent));
    QTextCursor modification(&document);
    // The edit block groups the changes into one undo step, however many stretches there are.
    modification.beginEditBlock();
    for (const auto& [debut, fin] : std::as_const(etendues)) {
        QTextCursor signet(&document);
        signet.setPosition(debut);
        signet.setPosition(fin, QTextCursor::KeepAnchor);
        signet.mergeCharFormat(format);
    }
    modification.endEditBlock();
}

void CreerSignet(QTextEdit& Editeur, const QString& Nom, bool Visible)
{
    // An empty or already used name is dropped without a message; names have to stay unique
    // because TrouverSignet stops at the first match.
    if (Nom.isEmpty() || SignetsDocument(Editeur).contains(Nom))
        return;
    // textCursor() returns a copy: moving it or changing its format does not affect the editor's
    // own caret until setTextCursor below.
    QTextCursor curseur = Editeur.textCursor();
    QTextCharFormat format = curseur.charFormat();
    // The caret beside hidden text or a page field has their object's format: the name is text.
    format.clearProperty(QTextFormat::ObjectType);
    SetSignetRTF(format, Nom);
    curseur.insertText(QStringLiteral(" %1 ").arg(Nom), format);
    // The caret now stands just after the bookmark and would pass its format on to the next
    // characters typed. Without the anchor and background removed here, the bookmark would grow
    // with the typing.
    QTextCharFormat suite = curseur.charFormat();
    suite.setAnchor(false);
    suite.setAnchorNames({});
    suite.clearBackground();
    curseur.setCharFormat(suite);
    Editeur.setTextCursor(curseur);
    // The whole document is marked again, which gives the new bookmark the same look as the
    // others.
    AfficherSignets(Editeur, Visible);
}

TFormRTFGestionSignet::TFormRTFGestionSignet(QTextEdit& Editeur, QWidget* Parent)
    : QDialog(Parent), FEditeur(Editeur), FListe(new QListWidget(this)),
      FVisible(new QCheckBox(QStringLiteral("Afficher les signets"), this)),
      FSupprimer(new QPushButton(QStringLiteral("&Supprimer"), this)), FAller(new QPushButton(QStringLiteral("A&ller au signet"), this))
{
    setWindowTitle(QStringLiteral("Gestion des signets"));
    // Ticked before the toggled connection exists, so opening the dialog does not recolour the
    // document.
    FVisible->setChecked(true);
    auto* ajouter = new QPushButton(QStringLiteral("&Ajouter"), this);
    auto* fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    auto* boutons = new QVBoxLayout;
    for (QPushButton* b : {ajouter, FSupprimer, FAller, fermer})
        boutons->addWidget(b);
    boutons->addStretch();
    auto* liste = new QVBoxLayout;
    liste->addWidget(new QLabel(QStringLiteral("Liste des signets"), this));
    liste->addWidget(FListe);
    liste->addWidget(FVisible);
    auto* ligne = new QHBoxLayout(this);
    ligne->addLayout(liste);
    ligne->addLayout(boutons);
    connect(ajouter, &QPushButton::clicked, this, &TFormRTFGestionSignet::Ajouter);
    connect(FSupprimer, &QPushButton::clicked, this, &TFormRTFGestionSignet::Supprimer);
    // Going to a bookmark closes the dialog as accepted, while "Fermer" rejects it;
    // AfficherFeuille() therefore returns true only after this button.
    connect(FAller, &QPushButton::clicked, this, [this] {
        AllerAuSignet();
        accept();
    });
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(FVisible, &QCheckBox::toggled, this, [this](bool Visible) { AfficherSignets(FEditeur, Visible); });
    // A mouse click on a name moves the editor's caret and leaves the dialog open. itemClicked
    // does not fire when Remplir sets the current row, so refilling the list does not move the
    // caret.
    connect(FListe, &QListWidget::itemClicked, this, [this] { AllerAuSignet(); });
    Remplir(0);
    setFixedSize(420, 300);
}

bool TFormRTFGestionSignet::SignetVisible() const
{
    return FVisible->isChecked();
}

void TFormRTFGestionSignet::SetSignetVisible(bool Visible)
{
    // toggled fires only when the box changes state, hence the direct call after it: the document
    // is brought into line even when the box already had the requested value.
    FVisible->setChecked(Visible);
    AfficherSignets(FEditeur, Visible);
}

// The requested row is brought within the list, so callers may pass one that no longer exists: row
// 3 of a list now holding three names selects row 2. The clamp is skipped on an empty list, where
// its upper bound would be below its lower one.
void TFormRTFGestionSignet::Remplir(int Selection)
{
    FListe->clear();
    FListe->addItems(SignetsDocument(FEditeur));
    if (FListe->count() > 0)
        FListe->setCurrentRow(std::clamp(Selection, 0, FListe->count() - 1));
    MettreAJourBoutons();
}

void TFormRTFGestionSignet::MettreAJourBoutons()
{
    FSupprimer->setEnabled(FListe->count() > 0);
    FAller->setEnabled(FSupprimer->isEnabled());
}

void TFormRTFGestionSignet::Ajouter()
{
    QTextCursor curseur = FEditeur.textCursor();
    const QString propose = curseur.selectedText().trimmed();
    // The selected text only suggests the name. The caret is collapsed to its start because
    // inserting the bookmark with a selection would replace that text.
    if (curseur.hasSelection()) {
        curseur.setPosition(curseur.selectionStart());
        FEditeur.setTextCursor(curseur);
    }
    TFormRTFAjoutSignet nom(this);
    nom.SetSignet(propose);
    if (!nom.AfficherFeuille())
        return;
    CreerSignet(FEditeur, nom.Signet(), SignetVisible());
    Remplir(FListe->count());
    FListe->setCurrentRow(FListe->count() - 1);
}

void TFormRTFGestionSignet::Supprimer()
{
    QListWidgetItem* choisi = FListe->currentItem();
    if (!choisi)
        return;
    const QString nom = choisi->text();
    if (ZubMessageDlg::Afficher(QStringLiteral("Etes-vous sûr de vouloir supprimer le signet \"%1\" ?").arg(nom), mtConfirmation,
                                mbYesNo)
        != mrYes)
        return;
    // Kept before the list is rebuilt, so the selection lands on the bookmark that follows the
    // deleted one, or on the new last one.
    const int rang = FListe->currentRow();
    QTextCursor signet = TrouverSignet(*FEditeur.document(), nom);
    if (!signet.isNull()) {
        // The markers go, the text stays.
        QTextCharFormat format = signet.charFormat();
        format.setAnchor(false);
        format.setAnchorNames({});
        format.clearBackground();
        // The format is set, not merged: a merge would leave the cleared background in place.
        signet.setCharFormat(format);
    }
    Remplir(rang);
}

void TFormRTFGestionSignet::AllerAuSignet()
{
    QListWidgetItem* choisi = FListe->currentItem();
    if (!choisi)
        return;
    QTextCursor signet = TrouverSignet(*FEditeur.document(), choisi->text());
    if (signet.isNull())
        return;
    // Collapsed to the start, so that typing after the jump does not overwrite the bookmark's
    // text.
    signet.setPosition(signet.selectionStart());
    FEditeur.setTextCursor(signet);
    FEditeur.ensureCursorVisible();
}

TFormRTFAProposEditeur::TFormRTFAProposEditeur(const QString& Produit, QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("A propos"));
    auto* colonne = new QVBoxLayout(this);
    auto* produit = new QLabel(Produit, this);
    QFont gras = produit->font();
    gras.setBold(true);
    gras.setPointSize(gras.pointSize() + 4);
    produit->setFont(gras);
    colonne->addWidget(produit);
    colonne->addWidget(new QLabel(QStringLiteral("Ce logiciel est protégé par les lois relatives au droit d'auteur."), this));
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    colonne->addWidget(boutons);
    setFixedSize(sizeHint());
}

// The flag only chooses the title. The text goes in and out through Editeur(), and the dialog does
// nothing with it on OK or "Annuler".
TFormRTFBandeau::TFormRTFBandeau(bool EnTete, QWidget* Parent) : QDialog(Parent), FEditeur(new QTextEdit(this))
{
    setWindowTitle(EnTete ? QStringLiteral("En-tête") : QStringLiteral("Pied de page"));
    FEditeur->setFont(PoliceTexteRiche());
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(FEditeur);
    QDialogButtonBox* boutons = BoutonsOKAnnuler(*this);
    colonne->addWidget(boutons);
    resize(560, 220);
}
