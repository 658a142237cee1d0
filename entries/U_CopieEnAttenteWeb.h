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
#include <QSet>
#include <QStringList>

struct TLettrageCopieWeb;

// The dossier's writes belong to a transaction its caller holds: a write transaction (one of a
// group's included); with Blocs, a transaction block too (for a writer that has none of its own
// open at that point; a generator's blocks are its own).
bool DossierDansTransactionAppelant(bool Blocs = false);
// The lines (and accounts) a lettering changed recorded in a mark of the dossier ("Copie web
// lettrage <n>", IF_INFO holding them as a TCopieDiffereeWeb), written where the dossier's writes
// go; its name (empty for an empty record, none written).
QString MarquerLettrageEnAttente(const TLettrageCopieWeb& Lettrage);
// Sends the letterings' marks in the order of their marks, each in one change of the copy: the
// lettering their lines hold in the dossier now (U_CopieLettrageWeb; a mark written by an older
// version holds statements, sent as they stand), and removes each mark once sent. A mark some of
// whose lines the portal changed since their former letter was kept (LignesChangeesSurLePortail)
// is not sent: it waits whole, neither failure nor done, for an integration's lettering
// synchronisation, which tells the user and gives the copy the dossier's lettering. The first
// failure stops them and is returned, written to the error report under the change's name: Objet
// for the mark Marque, "du lettrage" for the others. Empty when all were sent. A mark that cannot
// be read is set aside once (renamed "Copie web illisible …", read no more), written to the error
// report and to Ecartees when given; the others go on.
QString EnvoyerLettragesEnAttente(const QString& Marque = QString(), const QString& Objet = QString(),
                                  QStringList* Ecartees = nullptr);
// The marks Noms removed one by one, for changes the copy holds already; a refusal leaves the
// mark (the next integration finds the copy equal), goes to the error report under Objet and
// stops none of the others.
void RetirerMarquesFaites(const QStringList& Noms, const QString& Objet);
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
// movements. The marks of the entries done go together once all were taken (one left by a
// refused removal only makes the next integration find its entry equal: reported); a failure
// keeps its mark and is returned ("L'écriture N n'a pas pu être copiée dans la comptabilité en
// ligne : cause"), written to the error report.
// A run's mark is taken entry by entry the same way, then removed, or, when some failed, left
// naming those alone, the others going on. The letterings' marks come first, in their order (a
// line lettered in the copy but no longer in the dossier would make the catch-up of its entry
// take the copy's letter for the portal's and refuse); the first that fails stops them ("Copie
// web du lettrage : cause").
QStringList ReprendreCopiesEnAttente();
// The dossier's lines whose change the copy may not hold yet: those the letterings' marks name
// and those of the entries marked one by one or by a run. Their lettering in the copy is no
// portal's work. A lettering's mark that cannot be read is set aside as EnvoyerLettragesEnAttente does.
QSet<int> LignesEnAttenteDeCopie();
// The lines of the letterings' marks that the portal changed while the marks waited, as
// LignesChangeesSurLePortail reads them: both the dossier and the portal changed their lettering.
QSet<int> LignesChangeesDesDeuxCotes();
// A lettering's mark that could not be read stands (set aside, or its rename refused): the lines
// it named are unknown, so the copy's lettering of any line may be older than the dossier's.
bool LettragesIllisiblesEnAttente();
// The set-aside marks renamed "Copie web marque illisible réglée …" (kept for inspection), once the
// copy holds the dossier's lettering wherever the two differed; a refusal raises.
void ReglerLettragesIllisibles();
// The same for the entries Codes whose marks stand; the others are passed over.
QStringList ReprendreCopiesMarquees(const QList<int>& Codes);
