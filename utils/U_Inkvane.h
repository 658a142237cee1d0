#pragma once
// The suite's electronic-signature client, which seals (certifies) a PDF the reports have just
// written. Its installation folder and last session are read from the user's registry key
// "SOFTWARE\ZUBSuite\ZUBInkvane"; the document's password reaches it scrambled in "MdpDoc.ini"
// beside the document, and its exit code 2 means the document was sealed.

#include "Exceptions.h"

#include <QString>

MELIX_EXCEPTION(EGestionZUBInkvane, Exception);

// The program of the signature client in its installation folder.
inline const QString ProgrammeZUBInkvane = QStringLiteral("ZUBInkvaneClt.exe");
// The one-byte key with which the client reads the scrambled password back.
inline constexpr quint8 CleMotDePasseZUBInkvane = 0x5A;

// True when the key opens and "RepInstall" holds a folder, which is kept for the certification.
bool ZUBInkvaneInstalle();
// The key's "Session" plus 1; 1 without the key or without a number there.
int NumeroSessionZUBInkvane();
// Seals Fichier with MotDePasse (MotDePasseSecours when the first is empty and the second is
// not); true, or EGestionZUBInkvane naming the file. The password file is readable by its owner
// only and is removed once the client has ended.
bool CertifierFichierZUBInkvane(const QString& Fichier, const QString& MotDePasse, const QString& MotDePasseSecours);
