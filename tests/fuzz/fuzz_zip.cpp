// fuzz-libs: utils
// The zip reading operations on any file: a file that is no archive, or a damaged one, answers
// false or nothing (with its warning); a fault, or an exception other than a refused name, is a
// finding. Archives whose entries would expand past 16 MB are not extracted.

#include "Exceptions.h"
#include "U_Zip.h"

#include "DossierFuzz.h"

#include <zip.h>

#include <cstddef>
#include <cstdint>

namespace {

bool TailleRaisonnable(const QString& Archive)
{
    int erreur = 0;
    zip_t* zip = zip_open(QFile::encodeName(Archive).constData(), ZIP_RDONLY, &erreur);
    if (!zip)
        return true;
    zip_uint64_t total = 0;
    const zip_int64_t nombre = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < nombre && total < (16u << 20); ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            total += stat.size;
    }
    zip_discard(zip);
    return total < (16u << 20) && nombre < 1000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 65536)
        return 0;
    const QString archive = EcrireEntree(QStringLiteral("entree.zip"), Donnees, Taille);
    ZUBZip::RetournerNomFichierDansZip(archive);
    ZUBZip::VerifierPresenceGZ(archive);
    ZUBZip::TesterMotDePasseZip(archive, QStringLiteral("secret"));
    if (!TailleRaisonnable(archive))
        return 0;
    try {
        ZUBZip::ExtraireArchive(archive, DossierVide(QStringLiteral("sortie")), QString(), true);
    } catch (const Exception&) {
        // A name leading out of the folder, or a file that cannot be written, is refused.
    }
    return 0;
}
