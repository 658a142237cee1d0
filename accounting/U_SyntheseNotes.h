#pragma once
// What the automatic synthesis of a recipient's note gathers: the account notes and calculation
// notes of the shown exercise meant for the recipient by their category and status, and the
// cycles whose cycle notes the recipient receives; each note ranked and headed as the synthesis
// prints it. Main thread, with the dossier open.

#include "TDateTime.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// What a recipient receives of one note category ("NC": the notes without category and the cycle
// notes).
struct TAlimentationNote {
    // The codes of the cycles whose cycle notes the recipient receives, separated by ";".
    QString Cycles;
    bool Sus = false;     // open suspense points
    bool SusTer = false;  // settled suspense points
    bool Per = false;     // permanent notes
    bool PerTer = false;  // settled permanent notes
    bool Aucun = false;   // notes with neither status
};
// By category code.
using TAlimentationsDestinataire = QHash<QString, TAlimentationNote>;

// A note of the synthesis.
struct TNoteAuto {
    QString Compte;
    QString Entete;
    QString Note;
    int Position = 0;
    TDateTime Date = 0;
    QString Cycle;
    QString Resultat;
    QString Categorie;
    bool Sus = false;
    bool Per = false;
    bool Terminer = false;
};

// What the recipient receives of each category (ALIMENTATION_DESTINATAIRE_NOTE of the commons).
TAlimentationsDestinataire LireAlimentationsDestinataire(const QString& Destinataire);
// The note categories' labels by code (CATEGORIE_NOTE of the commons).
QHash<QString, QString> LireCategoriesNote();

// The recipient receives the notes of that cycle: the cycle is one of the codes of Cycles, split at
// ";" and compared whole (a recipient of A01 does not receive the notes of A0).
bool CycleRecu(const QString& Cycles, const QString& Cycle);
// The note's status is among those the recipient receives.
bool NoteRecue(const TAlimentationNote& Alimentation, bool Sus, bool Per, bool Reglee);
// The rank of the note's status within its account: permanent settled 1, permanent 2, open
// suspense 3, settled suspense 4, neither 5; a calculation note 5 more.
int PositionNote(bool Sus, bool Per, bool Reglee, bool Calcul);
// The heading: the category's label ("Catégorie inconnue" for a code not in Categories, "Note de
// compte" or "Note de calcul" without category), the status, the author and the date.
QString EnteteNote(const QString& Categorie, const QHash<QString, QString>& Categories, bool Sus, bool Per,
                   bool Reglee, bool Calcul, const QString& Auteur, TDateTime Date);

// The notes of the exercise meant for the recipient, account notes then (with Calcul) calculation
// notes, in the synthesis order: cycle, account, rank, latest date first. A calculation note's
// result is its formula's value as an amount, "#CALCUL" when it cannot be computed.
std::vector<TNoteAuto> LireNotesAuto(int Exercice, bool Calcul, const TAlimentationsDestinataire& Alimentations,
                                     const QHash<QString, QString>& Categories);
