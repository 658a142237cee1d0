// fuzz-libs: reports
// The template reader on any file: a file that is no template, a damaged one or a damaged zip
// archive raises EMoteurImpression; a fault, a read past the buffer or any other exception is a
// finding. A template read whole is written back and read again: the second reading must give
// the same bytes.

#include "U_FichiersEditeur.h"
#include "U_Impression.h"

#include "DossierFuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

QByteArray Contenu(const QString& Fichier)
{
    QFile f(Fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 262144)
        return 0;
    const QString fichier = EcrireEntree(QStringLiteral("entree.mte"), Donnees, Taille);
    TModeleMTE modele;
    TEnregHeader header;
    try {
        ChargerFichierMTE(fichier, header, modele);
    } catch (const EMoteurImpression&) {
        // Refused with the reader's own failure.
        return 0;
    }
    const QString copie = DossierFuzz().filePath(QStringLiteral("copie.mte"));
    const QString seconde = DossierFuzz().filePath(QStringLiteral("seconde.mte"));
    try {
        EnregistrerModeleMTE(copie, modele);
    } catch (const EMoteurImpression&) {
        // A value the file may hold but a template cannot be written with (a rule over 512
        // characters after conversion) is refused by the writer.
        return 0;
    }
    TModeleMTE relu;
    ChargerFichierMTE(copie, header, relu);
    EnregistrerModeleMTE(seconde, relu);
    if (Contenu(copie) != Contenu(seconde))
        __builtin_trap();
    return 0;
}
