#pragma once
// The web copy of a dossier (the MySQL schema "d_<dossier>" the web portal reads) brought from
// the version stored in its VERSION table to 321, in fixed blocks guarded by that version. Its
// structure follows no upgrade script: the blocks are written here. Statements are queued and sent
// 1 000 at a time, so each block's conditions read the copy as it was before the run; a block's
// version travels in the same request as its statements, so a failed request leaves the version
// of the last block sent, and the next opening resumes there. Table names are written in capitals,
// as the structure file names the copy's tables: the server compares them with letter case.

class TZUBDataBase;

// Upgrades the open copy. BaseCompta is the dossier's accounting database, the source of the
// banks, invoice numbers and web accounting dates copied across; ModeAccesClient is the opening
// in client-access mode, where the copy's web accounting switch is turned off. Errors of the
// server or of BaseCompta reach the caller.
void MiseAJourBaseWeb(TZUBDataBase& MySQLDataBase, TZUBDataBase& BaseCompta, bool ModeAccesClient);

// What the web copy's opening calls: the same on the open dossier's accounting database
// (TDonneesDossier); EGestion when no dossier accounting database is open.
void MettreAJourBaseWebMySQL(TZUBDataBase& MySQLDataBase, bool ModeAccesClient);
