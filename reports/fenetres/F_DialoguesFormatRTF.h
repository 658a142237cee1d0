#pragma once
// The format dialogs of the rich-text editor: the characters' font and effects, a paragraph's
// indents, spaces and alignment, its
// bullets or numbering, the borders and shading of table cells (or a paragraph's shading), a
// paragraph's tab stops, and the special characters to insert. Each takes the format it starts
// from and gives the one chosen; the editor applies it.

#include <QColor>
#include <QDialog>
#include <QFontDialog>
#include <QList>
#include <QTextBlockFormat>
#include <QTextListFormat>
#include <QTextOption>
#include <QTextTableCellFormat>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QSpinBox;
class QTableWidget;

// "Police": Qt's font dialog, with « Texte masqué » among its effects, under strike-out and
// underline. The box shows whether the selection's text is hidden, in its third state when only
// part of it is (left so, nothing changes); without a selection it is greyed: the text typed next
// cannot be hidden text.
class TFormRTFPolice : public QFontDialog {
public:
    explicit TFormRTFPolice(const QFont& Police, QWidget* Parent = nullptr);
    void SetMasque(Qt::CheckState Etat, bool Selection);
    // Hidden or shown as chosen; none when the box was left as it was.
    std::optional<bool> Masquer() const;
    QCheckBox& Masque() { return *FMasque; }

private:
    QCheckBox* FMasque;
    Qt::CheckState FEtatDonne = Qt::Unchecked;
};

// "Paragraphe": indents (left, right, first line) in centimetres, spaces before and after in
// points, line spacing and alignment.
class TFormRTFParagraphe : public QDialog {
public:
    explicit TFormRTFParagraphe(QWidget* Parent = nullptr);
    void SetFormat(const QTextBlockFormat& Format);
    // The paragraph's format with the values chosen; its line spacing stays its own (an exact or
    // at-least height, another share of a line) unless another spacing is chosen.
    QTextBlockFormat Format() const;
    QDoubleSpinBox& Gauche() { return *FGauche; }
    QComboBox& Interligne() { return *FInterligne; }
    QComboBox& Alignement() { return *FAlignement; }

private:
    QTextBlockFormat FFormat;
    QDoubleSpinBox* FGauche;
    QDoubleSpinBox* FDroite;
    QDoubleSpinBox* FPremiere;
    QDoubleSpinBox* FAvant;
    QDoubleSpinBox* FApres;
    QComboBox* FInterligne;
    // The spacing shown for the paragraph's own.
    int FInterligneDonne = 0;
    QComboBox* FAlignement;
};

// "Puces et numéros": none, a bullet (disc, circle, square) or a numbering (1., a., A., i., I.)
// and its indent level.
class TFormRTFPuces : public QDialog {
public:
    explicit TFormRTFPuces(QWidget* Parent = nullptr);
    // Style 0: none.
    void SetListe(QTextListFormat::Style Style, int Niveau);
    QTextListFormat::Style Style() const;
    int Niveau() const;
    QListWidget& Styles() { return *FStyles; }

private:
    QListWidget* FStyles;
    QSpinBox* FNiveau;
};

// "Bordures et trames": in a table, the four borders of the cells (a width in points, none when
// unticked) and their shading; outside a table, only the paragraph's shading (a text paragraph
// has no borders to draw).
class TFormRTFBordures : public QDialog {
public:
    explicit TFormRTFBordures(bool Cellules, QWidget* Parent = nullptr);
    // The borders and shading shown, those of the cell given.
    void SetCellule(const QTextTableCellFormat& Format);
    // A cell's format given the borders and shading chosen, its other properties kept.
    QTextTableCellFormat Cellule(const QTextTableCellFormat& Format) const;
    void SetFond(const QColor& Couleur);
    // Invalid for no shading.
    QColor Fond() const;
    QCheckBox& Cote(int Indice) { return *FCotes[Indice]; }
    QComboBox& Trame() { return *FTrame; }

private:
    QCheckBox* FCotes[4];
    QDoubleSpinBox* FEpaisseur;
    QComboBox* FTrame;
};

// "Tabulations": the paragraph's tab stops, each a position in centimetres and an alignment.
class TFormRTFTabulations : public QDialog {
public:
    explicit TFormRTFTabulations(QWidget* Parent = nullptr);
    void SetTabulations(const QList<QTextOption::Tab>& Tabulations);
    QList<QTextOption::Tab> Tabulations() const { return FTabulations; }
    // The buttons' work, also reached by tests: the position and alignment in the fields.
    void Ajouter();
    void Supprimer();
    QDoubleSpinBox& Position() { return *FPosition; }
    QComboBox& Type() { return *FType; }
    QListWidget& Liste() { return *FListe; }

private:
    void Remplir();
    QList<QTextOption::Tab> FTabulations;
    QListWidget* FListe;
    QDoubleSpinBox* FPosition;
    QComboBox* FType;
};

// "Caractères spéciaux": a grid of the characters of the font given; the one chosen is inserted
// (double click or "Insérer").
class TFormRTFCaracteresSpeciaux : public QDialog {
public:
    explicit TFormRTFCaracteresSpeciaux(const QFont& Police, QWidget* Parent = nullptr);
    // The character chosen, null when none.
    QChar Caractere() const;
    QTableWidget& Grille() { return *FGrille; }

private:
    QTableWidget* FGrille;
};
