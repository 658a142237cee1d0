#pragma once
// MD5 digest of a whole file, as the document synchronisation compares them.

#include <QString>

// The digest of the file's contents as 32 lower-case hexadecimal digits. The
// file is read in a stream, so its size does not matter. A file that does not
// exist or cannot be read raises EInOutError naming it: an unreadable document
// must not look like an empty one.
QString MD5FichierHexa(const QString& Fichier);
