#pragma once
// The purchase accounts offered to a stock account: each with its tick (linked to this stock
// account), the tick as loaded, and the stock accounts it is linked to ("Affectation", joined by
// ";"). The list's filter follows the two boxes of the window and a typed root; the validation
// writes only the ticks that changed, in one block of the dossier's database.

#include <QString>
#include <QStringList>

#include <vector>

class TAttente;

struct TCompteAchatStock {
    QString CPT_CODE;
    QString CPT_LIB;
    QString CPT_AFFECTATION;
    bool CPT_SELECT = false;
    bool CPT_AFFECTER = false;
};

class TListeAffectationStock {
public:
    // Reads COMPTE_STOCK and the chart's purchase accounts (60 but not 603), in account order;
    // Attente, when given, shows each account read.
    void Charger(const QString& CompteStock, TAttente* Attente = nullptr);
    const QString& CompteStock() const { return FCompteStock; }
    const std::vector<TCompteAchatStock>& Comptes() const { return FComptes; }

    // Shown under the boxes "Afficher les comptes déjà cochés" (Coches) and "Afficher les comptes
    // comportant déjà une affectation" (Affectes) and the typed root.
    bool Visible(int Index, bool Coches, bool Affectes, const QString& Racine) const;
    void Basculer(int Index) { FComptes[Index].CPT_SELECT = !FComptes[Index].CPT_SELECT; }

    // Ticked since loading, and unticked since loading.
    QStringList AAjouter() const;
    QStringList ARetirer() const;
    // Writes the differences in one block: all or nothing; Attente, when given, shows the progress.
    void Valider(TAttente* Attente = nullptr) const;

private:
    QString FCompteStock;
    std::vector<TCompteAchatStock> FComptes;
};
