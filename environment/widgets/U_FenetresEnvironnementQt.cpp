/*
 * Puts three dialogs over form objects that hold the values and take the decisions. Each window
 * copies the person's input into its form, calls the form's handler and closes only when the form
 * has set a non-zero ModalResult; otherwise it stays open for another try. The Montrer overloads
 * run a window modally for the time of the call and return the form's result, or the dialog's own
 * when the form set none. InstallerFenetresEnvironnementQt must run before the rest of the program
 * can reach these windows.
 */
#include "U_FenetresEnvironnementQt.h"

#include "F_AccesEntreprise.h"
#include "U_DBControles.h"
#include "U_FenetreDetailsConnexions.h"
#include "F_OuvrirCabinet.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

QLabel* Etiquette(const QString& Texte, const QRect& Place, QWidget* Parent)
{
    auto* etiquette = new QLabel(Texte, Parent);
    etiquette->setGeometry(Place);
    return etiquette;
}

// Masks the input and caps it at 20 characters, whether typed or inserted by code.
QLineEdit* ZoneMotDePasse(const QString& Nom, const QRect& Place, QWidget* Parent)
{
    auto* zone = new QLineEdit(Parent);
    zone->setObjectName(Nom);
    zone->setGeometry(Place);
    zone->setEchoMode(QLineEdit::Password);
    zone->setMaxLength(20);
    return zone;
}

QComboBox* Liste(const QString& Nom, const QRect& Place, QWidget* Parent)
{
    auto* liste = new QComboBox(Parent);
    liste->setObjectName(Nom);
    liste->setGeometry(Place);
    return liste;
}

// "&OK", default: its handler decides the result. "A&nnuler": cancel.
void Boutons(QWidget* Fenetre, int Haut, TXPBitBtn*& Ok, TXPBitBtn*& Annuler)
{
    Ok = new TXPBitBtn(QStringLiteral("&OK"), Fenetre);
    Ok->setObjectName(QStringLiteral("BitBtnOk"));
    // Positions come from the window's width, so setFixedSize must come before this call. For the
    // 300-pixel login, "OK" spans 130 to 205 and "Annuler" 215 to 290.
    Ok->setGeometry(Fenetre->width() - 170, Haut, 75, 25);
    Ok->setDefault(true);
    Annuler = new TXPBitBtn(QStringLiteral("A&nnuler"), Fenetre);
    Annuler->setObjectName(QStringLiteral("BitBtnAnnuler"));
    Annuler->setGeometry(Fenetre->width() - 85, Haut, 75, 25);
    Annuler->SetCancel(true);
    Annuler->SetModalResult(mrCancel);
}

// Shows a form's list and its selected index; an index of -1 shows no selection.
void RemplirListe(QComboBox* Combo, const TListeChoix& Choix)
{
    // Choix is the form's own list, and the change handlers write the combo's index back into it.
    // Without the blocker, clear() would announce -1 and overwrite Choix.ItemIndex before it is
    // read below.
    const QSignalBlocker blocage(Combo);
    Combo->clear();
    Combo->addItems(Choix.Items);
    Combo->setCurrentIndex(Choix.ItemIndex);
}

} // namespace

// ---- Login

TFenetreAccesEntreprise::TFenetreAccesEntreprise(TFormAccesEntreprise& Fiche, QWidget* Parent)
    : TFicheMacro(Parent), FFiche(Fiche)
{
    setObjectName(QStringLiteral("FormAccesEntreprise"));
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(300, 130);
    Etiquette(QStringLiteral("Login"), QRect(10, 14, 90, 17), this);
    EditLogin = new QLineEdit(this);
    EditLogin->setObjectName(QStringLiteral("EditLogin"));
    EditLogin->setGeometry(110, 10, 180, 21);
    // Needed for eventFilter to see the keys before the edit does.
    EditLogin->installEventFilter(this);
    Etiquette(QStringLiteral("Mot de passe"), QRect(10, 46, 90, 17), this);
    EditMDP = ZoneMotDePasse(QStringLiteral("EditMDP"), QRect(110, 42, 180, 21), this);
    EditMDP->installEventFilter(this);
    // A pasted, dropped or composed login or password is taken as typed.
    for (QLineEdit* zone : {EditLogin, EditMDP}) {
        // Captured by value, since the filter outlives this loop. It tells FiltrerTouche which of
        // the two edits the character is meant for.
        const bool login = zone == EditLogin;
        FiltrerSaisies(zone, [login](const QString& Texte) {
            return FiltrerTexte(Texte, [login](QChar& Touche) {
                if (!TFormAccesEntreprise::FiltrerTouche(Touche, login)) Touche = QChar();
            }, ecNormal);
        });
    }
    Boutons(this, 92, BitBtnOk, BitBtnAnnuler);
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { Valider(); });
    FFiche.FormShow();
}

// Applies the form's key rule to typed characters and does the insertion itself, because the rule
// may replace the character.
bool TFenetreAccesEntreprise::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if ((Objet == EditLogin || Objet == EditMDP) && Evenement->type() == QEvent::KeyPress) {
        const QString texte = static_cast<QKeyEvent*>(Evenement)->text();
        // Backspace, arrows and control shortcuts give no single printable character and follow
        // the normal path.
        if (texte.size() == 1 && texte[0].isPrint()) {
            QChar touche = texte[0];
            // insert() replaces any selected text, as typing would, and respects the maximum
            // length.
            if (TFormAccesEntreprise::FiltrerTouche(touche, Objet == EditLogin))
                static_cast<QLineEdit*>(Objet)->insert(touche);
            // Also reached for a refused key, which is thereby swallowed instead of reaching the
            // edit.
            return true;
        }
    }
    return TFicheMacro::eventFilter(Objet, Evenement);
}

// Hands both texts to the form and lets it judge them; a result of 0 leaves the window open with
// empty edits.
void TFenetreAccesEntreprise::Valider()
{
    FFiche.EditLogin = EditLogin->text();
    FFiche.EditMDP = EditMDP->text();
    FFiche.BitBtnOkClick();
    // The form empties its edits after every try.
    EditLogin->clear();
    EditMDP->clear();
    if (FFiche.ModalResult != 0) SetModalResult(FFiche.ModalResult);
}

// ---- Choix cabinet et utilisateur

TFenetreOuvrirCabinet::TFenetreOuvrirCabinet(TFormOuvrirCabinet& Fiche, QWidget* Parent)
    : TFicheMacro(Parent), FFiche(Fiche)
{
    setObjectName(QStringLiteral("FormOuvrirCabinet"));
    // Runs first because the caption, both lists and the password are read from the form below.
    FFiche.FormShow();
    setWindowTitle(FFiche.Caption);
    setFixedSize(448, 174);
    Etiquette(QStringLiteral("Cabinet"), QRect(20, 24, 130, 17), this);
    ComboBoxCabinet = Liste(QStringLiteral("ComboBoxCabinet"), QRect(160, 20, 270, 22), this);
    Etiquette(QStringLiteral("Code collaborateur"), QRect(20, 60, 130, 17), this);
    ComboBoxCollaborateur = Liste(QStringLiteral("ComboBoxCollaborateur"), QRect(160, 56, 270, 22), this);
    Etiquette(QStringLiteral("Mot de passe"), QRect(20, 96, 130, 17), this);
    EditMDP = ZoneMotDePasse(QStringLiteral("EditMDP"), QRect(160, 92, 270, 21), this);
    EditMDP->setText(FFiche.EditMDP);
    Boutons(this, 136, BitBtnOk, BitBtnAnnuler);
    RemplirListe(ComboBoxCabinet, FFiche.ComboBoxCabinet);
    RemplirCollaborateurs();
    connect(ComboBoxCabinet, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // The index must be in the form before ComboBoxCabinetChange, which takes no argument and
        // can only find the choice there. The collaborators are then reloaded from the form's
        // list.
        FFiche.ComboBoxCabinet.ItemIndex = Index;
        FFiche.ComboBoxCabinetChange();
        RemplirCollaborateurs();
    });
    connect(ComboBoxCollaborateur, &QComboBox::currentIndexChanged, this,
            [this](int Index) { FFiche.ComboBoxCollaborateur.ItemIndex = Index; });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { Valider(); });
    ComboBoxCollaborateur->setFocus();
}

// Safe to repeat after the connections are made: the filling is silent, so the form's chosen
// collaborator is kept.
void TFenetreOuvrirCabinet::RemplirCollaborateurs()
{
    RemplirListe(ComboBoxCollaborateur, FFiche.ComboBoxCollaborateur);
}

void TFenetreOuvrirCabinet::Valider()
{
    // The password is compared in capitals: "abc1" reaches the form as "ABC1".
    FFiche.EditMDP = EditMDP->text().toUpper();
    FFiche.BitBtnOkClick();
    // Shows whatever the handler left in the field, then puts the cursor there for another try.
    EditMDP->setText(FFiche.EditMDP);
    EditMDP->setFocus();
    if (FFiche.ModalResult != 0) SetModalResult(FFiche.ModalResult);
}

// ---- Choix cabinet

TFenetreSelectionCabinet::TFenetreSelectionCabinet(TFormSelectionCabinet& Fiche, QWidget* Parent)
    : TFicheMacro(Parent), FFiche(Fiche)
{
    setObjectName(QStringLiteral("FormSelectionCabinet"));
    FFiche.FormShow();
    setWindowTitle(FFiche.Caption);
    setFixedSize(448, 102);
    Etiquette(QStringLiteral("Cabinet"), QRect(20, 24, 130, 17), this);
    ComboBoxCabinet = Liste(QStringLiteral("ComboBoxCabinet"), QRect(160, 20, 270, 22), this);
    Boutons(this, 64, BitBtnOk, BitBtnAnnuler);
    RemplirListe(ComboBoxCabinet, FFiche.ComboBoxCabinet);
    // Read once at opening; a later choice in the list doesn't change it.
    BitBtnOk->setEnabled(FFiche.BitBtnOkEnabled);
    connect(ComboBoxCabinet, &QComboBox::currentIndexChanged, this,
            [this](int Index) { FFiche.ComboBoxCabinet.ItemIndex = Index; });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] {
        FFiche.BitBtnOkClick();
        if (FFiche.ModalResult != 0) SetModalResult(FFiche.ModalResult);
    });
}

// ---- the windows of the firm opening

int TFenetresEnvironnementQt::Montrer(TFormAccesEntreprise& Fiche)
{
    TFenetreAccesEntreprise fenetre(Fiche);
    const int resultat = fenetre.exec();
    // "Annuler" closes the dialog without calling the form, whose ModalResult then stays 0 if it
    // was 0, and exec's result is returned.
    return Fiche.ModalResult != 0 ? Fiche.ModalResult : resultat;
}

int TFenetresEnvironnementQt::Montrer(TFormOuvrirCabinet& Fiche)
{
    TFenetreOuvrirCabinet fenetre(Fiche);
    const int resultat = fenetre.exec();
    return Fiche.ModalResult != 0 ? Fiche.ModalResult : resultat;
}

int TFenetresEnvironnementQt::Montrer(TFormSelectionCabinet& Fiche)
{
    TFenetreSelectionCabinet fenetre(Fiche);
    const int resultat = fenetre.exec();
    return Fiche.ModalResult != 0 ? Fiche.ModalResult : resultat;
}

// The true says that the window was shown, not how it was closed; exec's result is dropped.
bool TFenetresEnvironnementQt::Montrer(TFormAProposDetailsConnexions& Fiche)
{
    TFenetreAProposDetailsConnexions fenetre(Fiche);
    fenetre.exec();
    return true;
}

// Hands over ownership of the implementation through the unique_ptr.
void InstallerFenetresEnvironnementQt()
{
    DefinirFenetresEnvironnement(std::make_unique<TFenetresEnvironnementQt>());
}
