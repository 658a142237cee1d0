#pragma once
// The firm-dossier code that names a dossier's folder: the firm code immediately followed by the
// dossier code for a one-character firm code, else the two joined by a blank.

#include <QString>

QString CodeCabinetDossier(const QString& CabCode, const QString& DosCode);
// The reverse of CodeCabinetDossier; false with both codes empty for a blank text.
bool SeparerCodeCabinetDossier(const QString& Code, QString& CabCode, QString& DosCode);
