#pragma once
// The web copy's part of a change of the dossier that cannot write the copy while the dossier's
// transaction is open (the copy is another database: the dossier's rollback would not undo it).
// The change records its part in the dossier, in its own transaction, and the part is done after
// the commit from that record; a run stopped or failed before the part reached the copy does it
// again from the record. Everything recorded gives the same copy when done again: statements
// that delete or set, lines whose lettering is sent as the dossier holds it then, and entries of
// the dossier copied back whole only when the copy lacks them.
// Main thread.

#include "U_CopieLettrageWeb.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TCopieDiffereeWeb {
    // An entry of the dossier copied back whole, with Tache, the copy's insert of a task the
    // dossier recorded for it (empty: none), in the same transaction. Balance: the copy's balance
    // takes its lines (a new entry of the dossier, which the copy's balance never counted; an
    // entry the portal deleted is still counted there).
    struct TRecopie {
        int EcrCode = 0;
        QString Tache;
        bool Balance = false;
    };
    QStringList Requetes;
    TLettrageCopieWeb Lettrage;
    std::vector<TRecopie> Recopies;

    bool Vide() const { return Requetes.isEmpty() && Lettrage.Vide() && Recopies.empty(); }
    // The record as text (JSON in base64), empty for an empty part; and back, raising EGestion
    // on a text that is not one.
    QString Texte() const;
    static TCopieDiffereeWeb Lire(const QString& Texte);
};

// Does the part in one change of the copy named by Objet: the statements, the lettering of the
// lines recorded as the dossier holds it now (written instead to a lettering mark of the dossier,
// held there, when the portal changed some of those lines: LignesChangeesSurLePortail), then the entries
// copied back (skipped for an entry the copy holds as the dossier does, or the dossier no longer
// holds), then Suite (the caller's own writes to the copy). Returns the failure, empty when the
// copy took it whole (or is not published).
QString EnvoyerCopieDiffereeWeb(const TCopieDiffereeWeb& Copie, const QString& Objet,
                                const std::function<void()>& Suite = {});
