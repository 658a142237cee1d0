#pragma once
// The small modal dialogs of the rich-text editor: an integer value (column width), a bookmark's
// name, the bookmark manager of an editor, the about box, the text of a header or footer.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// "Largeur de colonne" (or the title given): digits only; OK refuses a text that is not an
// integer with "La valeur saisie est incorrecte!".
class TFormRTFSelectionValeur : public QDialog {
public:
    explicit TFormRTFSelectionValeur(QWidget* Parent = nullptr);
    void SetTitre(const QString& Titre) { setWindowTitle(Titre); }
    void SetLibelle(const QString& Libelle);
    // 0 when the text is not an integer.
    int Valeur() const;
    void SetValeur(int Valeur);
    bool Executer() { return exec() == QDialog::Accepted; }
    void accept() override;

private:
    QLineEdit* FEdit;
    QLabel* FLibelle;
};

// "Ajout d'un signet": capitals, digits and "_" (a blank typed becomes "_"), at most 68
// characters; OK only with a name.
class TFormRTFAjoutSignet : public QDialog {
public:
    explicit TFormRTFAjoutSignet(QWidget* Parent = nullptr);
    QString Signet() const;
    // Folded to plain capitals and trimmed.
    void SetSignet(const QString& Nom);
    bool AfficherFeuille() { return exec() == QDialog::Accepted; }
    QLineEdit& Edit() { return *FEdit; }

private:
    QLineEdit* FEdit;
    QPushButton* FOK = nullptr;
};

// "Gestion des signets" of an editor: its bookmarks listed, shown or hidden, added, removed,
// reached.
class TFormRTFGestionSignet : public QDialog {
public:
    explicit TFormRTFGestionSignet(QTextEdit& Editeur, QWidget* Parent = nullptr);
    bool SignetVisible() const;
    void SetSignetVisible(bool Visible);
    bool AfficherFeuille() { return exec() == QDialog::Accepted; }
    QListWidget& Liste() { return *FListe; }
    // The buttons' work, also reached by tests.
    void Ajouter();
    void Supprimer();
    void AllerAuSignet();

private:
    void Remplir(int Selection);
    void MettreAJourBoutons();
    QTextEdit& FEditeur;
    QListWidget* FListe;
    QCheckBox* FVisible;
    QPushButton* FSupprimer;
    QPushButton* FAller;
};

// "A propos" with the product line.
class TFormRTFAProposEditeur : public QDialog {
public:
    explicit TFormRTFAProposEditeur(const QString& Produit, QWidget* Parent = nullptr);
};

// The bookmarks of a document, in text order.
QStringList SignetsDocument(const QTextEdit& Editeur);
// Inserts a bookmark holding " NAME " at the cursor unless one of that name exists; the markers
// shown or hidden.
void CreerSignet(QTextEdit& Editeur, const QString& Nom, bool Visible);
// Shows or hides every bookmark's text.
void AfficherSignets(QTextEdit& Editeur, bool Visible);

// "En-tête" or "Pied de page": the text printed at the top or at the foot of every page, edited
// with its formats; emptied, there is none.
class TFormRTFBandeau : public QDialog {
public:
    TFormRTFBandeau(bool EnTete, QWidget* Parent = nullptr);
    QTextEdit& Editeur() { return *FEditeur; }

private:
    QTextEdit* FEditeur;
};
