#pragma once
// A note left for the client about one portal entry, or a general one (entry 0): a task of the
// dossier's TACHE, written first in the dossier and then, under the same TA_CODE, in the web copy
// where the portal shows it. An entry has at most one such task; opening it again edits it.
// Main thread; the web copy must be connected to save.

#include <QString>
#include <QStringList>

class TNoteEcriture {
public:
    // The subjects offered, in order.
    static const QStringList& Sujets();

    // Reads the task of the entry (none for entry 0); EGestion "Tache %d introuvable !" when the
    // code found no longer names a task.
    void Preparer(int EcrCode);
    int EcrCode() const { return FEcrCode; }
    int TaCode() const { return FTaCode; }
    // The "seen by the client" mark is offered for an existing task about an entry.
    bool ConstateVisible() const { return FTaCode != 0 && FEcrCode != 0; }
    const QString& Sujet() const { return FSujet; }
    const QString& Note() const { return FNote; }
    bool Termine() const { return FTermine; }

    // Writes the task on both sides: the existing one updated, else a new one.
    void Enregistrer(const QString& Sujet, const QString& Note, bool Termine);

private:
    int FEcrCode = 0;
    int FTaCode = 0;
    QString FSujet;
    QString FNote;
    bool FTermine = false;
};
