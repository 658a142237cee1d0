// fuzz-libs: data
// The structure-file reader on any file: a refused line raises naming its file and line; a fault
// or any other escape is a finding.

#include "Exceptions.h"
#include "U_ZUBFichierStruct.h"

#include "DossierFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 65536)
        return 0;
    const QString fichier = EcrireEntree(QStringLiteral("DB_FUZZ.STRUCT"), Donnees, Taille);
    try {
        TFichierStruct structure;
        ZUBFichierStruct::Analyser(ZUBFichierStruct::LireLignes(fichier), fichier, structure);
    } catch (const Exception&) {
        // A line the reader refuses.
    }
    return 0;
}
