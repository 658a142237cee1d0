#pragma once
// Character filter of the legal entries export, also applied to the texts of
// imported entries.

#include <QString>

class TZUBExportFEC {
public:
    TZUBExportFEC() = delete;

    // Every character outside the export's set becomes a blank; the length
    // is unchanged. The set is Latin-1 only, so "€", "Œ" and "œ" go.
    static QString TraiterCaracSpeciauxFEC(const QString& Chaine);
};
