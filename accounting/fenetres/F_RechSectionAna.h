#pragma once
// "Recherche de section analytique": the sections of a hierarchical structure shown as a tree
// (level 1 in black, 2 in blue, 3 in green) with one code edit per level. Typing codes selects the
// first node whose path begins with them; selecting a node fills the edits; OK returns the codes
// of the selected node and its ancestors. With Detail only a node of the deepest level in use is
// accepted. "+" and "-" expand and collapse the whole tree. Controls are named as the macro
// scripts and tests reach them.

#include "U_SectionsAnalytiques.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TEditListe;

class TFormRechSectionAna : public QDialog {
    Q_OBJECT
public:
    explicit TFormRechSectionAna(QWidget* Parent = nullptr);

    // Prepares the window on the sections of NomDataBase (blank: the open dossier) and the codes
    // given, then shows it modally; true when it closed with OK.
    bool AfficherFeuille(const QString& Niveau1, const QString& Niveau2, const QString& Niveau3, bool SelectDetail,
                         const QString& NomDataBase);
    // The preparation alone, for a window shown without waiting.
    void Preparer(const QString& Niveau1, const QString& Niveau2, const QString& Niveau3, bool SelectDetail,
                  const QString& NomDataBase);
    void Valider();
    QString Code(int Niveau) const { return FCodes[Niveau - 1]; }
    int NbNiveauAna() const { return FNbNiveauAna; }

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void ConstruireArbre();
    void RemplirListe(int Niveau);
    void SurFrappe();
    void SurSelection(QTreeWidgetItem* Element);
    void QuitterNiveau(int Niveau);
    int NoeudSelectionne() const;

    QString FCodes[3];
    QString FDatabaseName = QStringLiteral("DB_D_COMPTA");
    bool FDetail = false;
    int FNbNiveauAna = 0;
    bool FMiseAJour = false;
    std::vector<TSectionAnalytique> FSections;
    std::vector<TNoeudSection> FArbre;
    std::vector<QTreeWidgetItem*> FElements;
    QLabel* FLabels[3] = {};
    TEditListe* FEdits[3] = {};
    QTreeWidget* FArbreVue = nullptr;
};

// The component a form fills with the current codes and executes.
struct TRechSectionAna {
    QString N1, N2, N3;
    QString DatabaseName;
    bool Detail = false;
    // Shows the window; the codes it ends with are copied back whatever the outcome.
    bool Executer(QWidget* Parent = nullptr);
};
