#pragma once
// The lettering of the dossier's lines as the web copy is to hold it. A change of lettering
// records the lines it touched and the accounts whose last code it drew, not the statements it
// ran on the dossier: what reaches the copy is the lettering those lines hold in the dossier when
// it is sent, read then. A lettering sent late (the copy refused it, a caller's transaction held
// it, a run stopped before it) thus never writes an older state over a newer one, whatever the
// order in which the records are sent, and a record sent twice gives the same copy. A line the
// dossier no longer holds is passed over: its entry's copy answers for it.
// Main thread.

#include "TDateTime.h"
#include "U_ValeursCopieWeb.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct TLettrageCopieWeb {
    QSet<int> Lignes;
    QSet<QString> Comptes;
    // The letter a line held in the dossier before the first change that named it here: what the
    // copy held then, when it followed. A line the copy now holds with another letter, neither
    // that one nor the dossier's, was changed on the portal meanwhile. A line named without it
    // (a record of an older version, a line named by its caller) is sent as it stands.
    QHash<int, QString> Anciennes;

    bool Vide() const { return Lignes.isEmpty() && Comptes.isEmpty(); }
    // The line Ligne, which holds Lettre before the change that names it: its former letter
    // kept unless the line is named already.
    void Noter(int Ligne, const QString& Lettre);
    void Ajouter(const TLettrageCopieWeb& Autre);
    void Vider();
};

// The lines of Lettrage whose letter the portal changed since their former letter was kept: the
// copy holds neither that letter nor the dossier's now (read from both at the call). Sending the
// dossier's lettering over them would undo the portal's work without a word.
QSet<int> LignesChangeesSurLePortail(const TLettrageCopieWeb& Lettrage);

// The statements that give the copy's lines and accounts of Lettrage the lettering and last codes
// the dossier holds for them now (read from the dossier at the call).
QStringList RequetesLettrageCopieWeb(const TLettrageCopieWeb& Lettrage);
// A line's lettering columns as the copy of a line writes them (LE_LET, LE_LETP1, LE_LET_PARTIEL,
// LE_DATE_LET), so that the catch-up finds a line lettered either way equal.
TValeursCopieWeb ValeursLettrageCopieWeb(const QString& Lettre, bool LetP1, bool Partiel, TDateTime DateLettrage);
