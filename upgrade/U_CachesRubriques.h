#pragma once
// The delivered payroll rubrics as the payroll reads them at start: two files of the commons
// folder, each a SQLite database holding one table of the delivered payroll parameters with all
// its columns and the indexes of its structure file: "CacheRUBRIQUE.ZUB" (table RUBRIQUE, unique
// index PrimaryKey on the code) and "CacheLIGNE_RUBRIQUE.ZUB" (table LIGNE_RUBRIQUE, RUB_ORDRE).
// Written next to the delivered parameters of the Base folder and copied with them into a firm.

#include <QString>

inline constexpr const char* FichierCacheRubriques = "CacheRUBRIQUE.ZUB";
inline constexpr const char* FichierCacheLignesRubriques = "CacheLIGNE_RUBRIQUE.ZUB";

// Writes both files into the folder Repertoire (local path) from the delivered payroll
// parameters FichierParametres (a Jet file, C_PAIEMT.MDB) whose structure file
// DB_C_PAIEMT.STRUCT lies in RepertoireStructure; existing files are replaced.
void EcrireCachesRubriques(const QString& FichierParametres, const QString& RepertoireStructure, const QString& Repertoire);
