#pragma once
// The open dossier's tele-declaration transmissions (GEN_EDI_TDFC rows sent "R"), loaded in
// memory for one run of the progress feed, and the transmission found by the latest lookup.
// The declaration steps narrow the rows with a filter and switch between the most recent first
// ("Decroissant") and the oldest first ("PrimaryKey"); both carry over from one step to the next.

#include "TMemDataSet.h"

#include <QDate>
#include <QString>

#include <memory>

// The transmission a declaration value reports: empty texts and levels 0 when none was found.
struct TEnvoiDeclaration {
    QString DateDeclaration;  // "yyyymmdd"
    QString NumInfent;
    int SuiviACS = 0;
    int SuiviARS = 0;
    QString Destinataire;
};

class TTransmissionsEDI {
public:
    // Loads the rows of the firm's and dossier's transmissions; the most recent first.
    void Charger(const QString& Cabinet, const QString& Dossier);
    // An empty text empties the filter and deactivates it.
    void Filtrer(const QString& Filtre);
    void TrierDuPlusAncien();
    // Looks the columns (";" between them) up with their values and keeps what the row found says;
    // false when no row matches (the transmission is then emptied).
    bool RenseignerEnvoi(const QString& Colonnes, const QList<Variant>& Valeurs);
    const TEnvoiDeclaration& Envoi() const { return FEnvoi; }
    TMemDataSet& Table() { return *FTable; }

    // The stored value of a period column: the day number of its date.
    static Variant Periode(const QDate& Date);

private:
    std::unique_ptr<TMemDataSet> FTable;
    TEnvoiDeclaration FEnvoi;
};
