#pragma once
// "Recherche de section analytique non hierarchisée": in the non-hierarchical structure each
// level has its own list, shown in a grid (code and label) beside a code edit. Typing a code
// selects the first row beginning with it; clicking a row puts its code in the edit. With Detail
// OK asks a code for every level in use. Controls are named as the macro scripts and tests reach
// them.

#include "U_SectionsAnalytiques.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QTableWidget;
class TEditListe;

class TFormRechSectionAnaNonHierarchique : public QDialog {
    Q_OBJECT
public:
    explicit TFormRechSectionAnaNonHierarchique(QWidget* Parent = nullptr);

    bool AfficherFeuille(const QString& Niveau1, const QString& Niveau2, const QString& Niveau3, bool SelectDetail,
                         const QString& NomDataBase);
    void Preparer(const QString& Niveau1, const QString& Niveau2, const QString& Niveau3, bool SelectDetail,
                  const QString& NomDataBase);
    void Valider();
    QString Code(int Niveau) const { return FCodes[Niveau - 1]; }
    int NbNiveauAna() const { return FNbNiveauAna; }

private:
    void ChargerGrille(int Niveau);
    void SurFrappe(int Niveau);
    void SurClic(int Niveau);

    QString FCodes[3];
    QString FDatabaseName = QStringLiteral("DB_D_COMPTA");
    bool FDetail = false;
    int FNbNiveauAna = 0;
    bool FMiseAJour = false;
    std::vector<TSectionAnalytique> FSections;
    QGroupBox* FGroupes[3] = {};
    QTableWidget* FGrilles[3] = {};
    QLabel* FLabels[3] = {};
    TEditListe* FEdits[3] = {};
};

struct TRechSectionAnaNonHierarchique {
    QString N1, N2, N3;
    QString DatabaseName;
    bool Detail = false;
    bool Executer(QWidget* Parent = nullptr);
};
