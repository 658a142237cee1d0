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

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct TLettrageCopieWeb {
    QSet<int> Lignes;
    QSet<QString> Comptes;

    bool Vide() const { return Lignes.isEmpty() && Comptes.isEmpty(); }
    void Ajouter(const TLettrageCopieWeb& Autre);
    void Vider();
};

// The statements that give the copy's lines and accounts of Lettrage the lettering and last codes
// the dossier holds for them now (read from the dossier at the call).
QStringList RequetesLettrageCopieWeb(const TLettrageCopieWeb& Lettrage);
// A line's lettering columns as the copy of a line writes them (LE_LET, LE_LETP1, LE_LET_PARTIEL,
// LE_DATE_LET), so that the catch-up finds a line lettered either way equal.
TValeursCopieWeb ValeursLettrageCopieWeb(const QString& Lettre, bool LetP1, bool Partiel, TDateTime DateLettrage);
