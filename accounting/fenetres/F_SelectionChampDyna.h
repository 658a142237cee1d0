#pragma once
// The dynamic-field picker of the note editor: a grid of the fields' codes and labels, one chosen
// by OK or a double click; and the list of the fields a note may name in brackets ("[NOM_DOSSIER]"),
// whose values are those of the report templates' dynamic fields.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;

struct TEnregCodeLibelle {
    QString Code;
    QString Libelle;
};

// The 138 dynamic fields a note may name, in the picker's order.
const std::vector<TEnregCodeLibelle>& ChampsDynamiquesNote();

class TFormSelectionChampDyna : public QDialog {
public:
    explicit TFormSelectionChampDyna(QWidget* Parent = nullptr);

    // Lines "code;label".
    QStringList LstChamp;
    // Shows the picker modally; true on OK.
    bool AfficherFeuille();
    // The selected row, both empty when none is selected.
    TEnregCodeLibelle EnregCodeLibelle() const;
    QTableWidget& Grille() { return *FGrille; }

private:
    void Remplir();
    QTableWidget* FGrille;
};
