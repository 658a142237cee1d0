#pragma once
// The firm-dossier code that names a dossier's folder: the firm code immediately followed by the
// dossier code for a one-character firm code, else the two joined by a blank.

#include <QString>

QString CodeCabinetDossier(const QString& CabCode, const QString& DosCode);
// The reverse of CodeCabinetDossier; false with both codes empty for a blank text.
bool SeparerCodeCabinetDossier(const QString& Code, QString& CabCode, QString& DosCode);

// Why Code, a dossier's (Nature: "dossier"), cannot be given to a new firm: empty, holding "/" (no
// file name can), or characters the entries import's filter drops (its lines could never reach the
// dossier; the dot and the backslash among them). Empty when it can.
QString RefusCode(const QString& Nature, const QString& Code);
// Why Code cannot be a new firm's code: empty, holding a path separator, "." or "..", or a blank,
// a control or an invisible character (its dossiers' folder names could not be read back, or
// would look like another's). The firm code never
// goes through the entries import's filter: dots, accents and other signs are kept. Empty when it
// can.
QString RefusCodeCabinet(const QString& Code);
// Code as a message echoes it: whole up to 40 characters, else its first 40 and "…" (a code of
// thousands of characters is not echoed whole).
QString CodeMontre(const QString& Code);
// Why the folder of the dossier DosCode of the firm CabCode cannot be made: its name, in the
// system's encoding, is longer than a folder's name may be (255 bytes). Empty when it can.
QString RefusLongueurRepertoire(const QString& CabCode, const QString& DosCode);
// The folder of the dossier DosCode of the firm CabCode under Racine. Raises EGestion, before
// anything is made, when the codes would name a folder outside Racine (a path separator in a
// code, "." or ".." as the folder's name).
QString RepertoireCabinetDossier(const QString& Racine, const QString& CabCode, const QString& DosCode);
