// fuzz-libs: import
// The interface-file reader on any file: every field of the layout its record type names, read
// as ANSI and as OEM text, the signed numbers and codes converted, and the file run through the
// line-by-line engine. A fault or an escaping exception other than the engine's is a finding.

#include "Exceptions.h"
#include "U_IntMelix.h"
#include "U_IntMelixConversions.h"
#include "U_IntMelixImportation.h"

#include "DossierFuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

// Reads every field of every line, as an import does before it checks them.
class TLecteurChamps : public TImportation {
protected:
    void RecupererLigne(QString& Ligne) override
    {
        for (const TTypeEnregistrement& type : ComptaEnregTypes()) {
            if (Ligne.isEmpty() || QString::fromLatin1(type.Nom).right(1) != Ligne.left(1))
                continue;
            for (int i = 0; i <= static_cast<int>(type.Champs.size()); ++i) {
                QString valeur;
                ExtraireChampParPosition(Ligne, i, type.Champs, valeur, true);
                ExtraireChampParPositionOEM(Ligne, i, type.Champs, valeur);
                ConvertirNombreSigne(valeur);
                NettoyerCode(valeur);
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 65536)
        return 0;
    const QString fichier = EcrireEntree(QStringLiteral("interface.IN"), Donnees, Taille);
    TLecteurChamps lecteur;
    lecteur.SetFichier(fichier);
    TStringList erreurs;
    lecteur.SetErreurs(&erreurs);
    try {
        lecteur.Executer();
    } catch (const Exception&) {
        // The engine's own refusals (a file it cannot open or rename).
    }
    return 0;
}
