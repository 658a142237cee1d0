#pragma once
// A portal row applied to the dossier exactly once. The row lives in the web copy (a server
// database) and what it changes lives in the dossier, so no single transaction covers both: the
// change and a mark naming the row are committed together in the dossier, then the row leaves
// the copy, then the mark goes. A run stopped between the two finds the mark and only removes
// the row; a change that fails leaves neither mark nor change, and the row waits.
//
// The marks are rows of the dossier's INFOS_FENETRE named "Rejeu web <kind> <code> <digest>",
// the digest taken from what the row says: a mark left behind by a copy since published again,
// whose codes start over, never passes for the mark of a new row that took the same code. A row
// whose statement changes the dossier's fixed-asset or review database is marked in that
// database, in an INFOS_FENETRE made there when it has none, so that the change and its mark
// commit in one transaction of the database they change.
//
// A row whose change also changes the copy (a portal deletion applied or declined, a reversal)
// never commits the copy before the dossier: the copy's part is recorded in the mark (IF_INFO,
// U_CopieDiffereeWeb), committed with the change, and sent after the commit in one transaction of
// the copy together with the row's removal; what the change writes to the copy itself waits in
// that transaction, held from before the change. A run stopped or failed there finds the mark and
// sends the part again from it before the row's removal: the part gives the same copy when sent
// again (deletions, and entries copied back only when the copy lacks them).
// Main thread.

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

struct TCopieDiffereeWeb;

// The kinds of marked rows: a replay-table row by SE_CODE, a bank statement by ZUB_CODE.
inline const QString GenreRejeuSynchro = QStringLiteral("SYNCHRO_ENREG");
inline const QString GenreRejeuReleve = QStringLiteral("RELEVE_BANCAIRE");

// The dossier holds the mark of that row (Empreinte: the row's own content): its change is
// applied, its removal from the copy not confirmed.
bool RejeuWebMarque(const QString& Genre, int Code, const QString& Empreinte);

// Applies the row once: Appliquer and the mark in one write transaction of the dossier (skipped
// when the mark is there already), then RetirerDeLaCopie, then the mark removed. Appliquer
// answering false (the dossier refuses the change, nothing written) leaves the row in the copy
// without mark and gives false. An error of either step travels up with the mark and the row as
// they then stand.
bool AppliquerRejeuWebUneFois(const QString& Genre, int Code, const QString& Empreinte, const std::function<bool()>& Appliquer,
                              const std::function<void()>& RetirerDeLaCopie);
// The same for a change of the dossier's database of alias Base ("DB_D_COMPTA", "DB_D_IMMO",
// "DB_D_REVISION"), open: the change, its mark and the mark's removal on that database.
bool AppliquerRejeuWebUneFois(const QString& Base, const QString& Genre, int Code, const QString& Empreinte,
                              const std::function<bool()>& Appliquer, const std::function<void()>& RetirerDeLaCopie);
// The same for a change that fills Copie with the copy's part: recorded in the mark, sent after
// the commit with RetirerDeLaCopie in one transaction of the copy (a failure there raises, the
// mark kept); a mark found at a later run sends the part it recorded, whatever Appliquer would do.
bool AppliquerRejeuWebUneFois(const QString& Genre, int Code, const QString& Empreinte,
                              const std::function<bool(TCopieDiffereeWeb& Copie)>& Appliquer,
                              const std::function<void()>& RetirerDeLaCopie);

// Applies the row's change once, with its mark, and leaves the row in the copy and the mark in
// the dossier: a row that must stay in the copy after its change, until a later step of the run
// removes it (a signal that step reads). A run stopped before that step finds the row with its
// mark and applies nothing again; RetirerMarquesTerminees takes the mark once the row is gone.
bool AppliquerRejeuWebSansRetrait(const QString& Base, const QString& Genre, int Code, const QString& Empreinte,
                                  const std::function<bool()>& Appliquer);

// Removes the marks of kind Genre that name no row still in the copy (Lignes: the code and
// content of each row there). A row leaves the copy in the same transaction of the copy as the
// part its mark recorded, so such a mark is done: a run stopped after that transaction and before
// the mark's removal left it behind. The marks are looked for in every database of the dossier
// that is open and holds some.
void RetirerMarquesTerminees(const QString& Genre, const QList<QPair<int, QString>>& Lignes);
