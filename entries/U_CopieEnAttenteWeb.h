#pragma once
// The entries whose change the web copy may not hold yet. The change of an entry of a published
// dossier writes a mark naming it in the dossier ("Copie web écriture <code>" in INFOS_FENETRE),
// in the dossier's transaction when one is open, before anything reaches the copy; the mark goes
// once the copy's part is committed, in the dossier's next transaction or with others in one
// statement. A copy's part that fails, or a run stopped between the two commits, leaves the mark:
// the next portal integration brings the copy's entry equal to the dossier's from it, first.
// A synchronisation run, which may change a great many entries, writes one mark of its own for
// all of them instead ("Copie web synchronisation <run>", its IF_INFO listing their codes as
// ranges, "1-40,45"), so that its cost is one statement whatever the number of entries.
// Main thread.

#include <QList>
#include <QStringList>

// The dossier's writes belong to a transaction its caller holds: a write transaction (one of a
// group's included); with Blocs, a transaction block too (for a writer that has none of its own
// open at that point; a generator's blocks are its own).
bool DossierDansTransactionAppelant(bool Blocs = false);
// A lettering's copy statements recorded in a mark of the dossier ("Copie web lettrage <n>",
// IF_INFO holding them as a TCopieDiffereeWeb), written where the dossier's writes go; its name.
// The next integration sends the marked statements in the order of their marks, then removes
// each mark.
QString MarquerLettrageEnAttente(const QStringList& Requetes);
// Sends the letterings' marked statements in the order of their marks, each list in one change
// of the copy, and removes each mark once sent; the first failure stops them (the marks after it
// wait too, so that the copy takes them in their order) and is returned, written to the error
// report under the change's name: Objet for the mark Marque, "du lettrage" for the others. Empty
// when all were sent.
QString EnvoyerLettragesEnAttente(const QString& Marque = QString(), const QString& Objet = QString());
// The mark of the entry EcrCode, written unless it is there or the dossier is not published.
void MarquerCopieEnAttente(int EcrCode);
// The marks of Codes removed, in one statement (joining the dossier's open transaction, if any).
void RetirerCopiesEnAttente(const QList<int>& Codes);
// The same for changes the copy holds already: a refusal leaves the marks (the next integration
// finds those entries equal), the change standing, and goes to the error report under Objet
// ("Copie web Objet : retrait des marques : cause").
void RetirerCopiesFaites(const QList<int>& Codes, const QString& Objet);
// The mark of the run Run for the entries Codes, written unless Codes is empty or the dossier is
// not published; its name, empty when none is written.
QString MarquerSynchronisationEnAttente(quint32 Run, const QList<int>& Codes);
// Removes the mark named Nom (a run's), on its own.
void RetirerMarqueEnAttente(const QString& Nom);
// The entries marked one by one, in the order of their codes.
QList<int> CopiesEnAttente();
// Brings the copy equal to the dossier for each entry marked: an entry the dossier holds is
// copied again (the catch-up replacing an older version; an equal copy counting as done), one it
// no longer holds is removed from the copy with its lines, due dates, analytic rows and balance
// movements. A mark goes once its entry is done; a failure keeps it and is returned ("L'écriture
// N n'a pas pu être copiée dans la comptabilité en ligne : cause"), written to the error report.
// A run's mark is taken entry by entry the same way, then removed, or, when some failed, left
// naming those alone, the others going on. The letterings' marks come last, in their order; the
// first that fails stops them ("Copie web du lettrage : cause").
QStringList ReprendreCopiesEnAttente();
// The same for the entries Codes whose marks stand; the others are passed over.
QStringList ReprendreCopiesMarquees(const QList<int>& Codes);
