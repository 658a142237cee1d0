#pragma once
// The entries whose change the web copy may not hold yet. The change of an entry of a published
// dossier writes a mark naming it in the dossier ("Copie web écriture <code>" in INFOS_FENETRE),
// in the dossier's transaction when one is open, before anything reaches the copy; the mark goes
// once the copy's part is committed, in the dossier's next transaction or with others in one
// statement. A copy's part that fails, or a run stopped between the two commits, leaves the mark:
// the next portal integration brings the copy's entry equal to the dossier's from it, first.
// Main thread.

#include <QList>
#include <QStringList>

// The mark of the entry EcrCode, written unless it is there or the dossier is not published.
void MarquerCopieEnAttente(int EcrCode);
// The marks of Codes removed, in one statement (joining the dossier's open transaction, if any).
void RetirerCopiesEnAttente(const QList<int>& Codes);
// The same for changes the copy holds already: a refusal leaves the marks (the next integration
// finds those entries equal), the change standing, and goes to the error report under Objet
// ("Copie web Objet : retrait des marques : cause").
void RetirerCopiesFaites(const QList<int>& Codes, const QString& Objet);
// The entries marked, in the order of their codes.
QList<int> CopiesEnAttente();
// Brings the copy equal to the dossier for each entry marked: an entry the dossier holds is
// copied again (the catch-up replacing an older version; an equal copy counting as done), one it
// no longer holds is removed from the copy with its lines, due dates, analytic rows and balance
// movements. A mark goes once its entry is done; a failure keeps it and is returned ("L'écriture
// N n'a pas pu être copiée dans la comptabilité en ligne : cause"), written to the error report.
QStringList ReprendreCopiesEnAttente();
