// fuzz-libs: core
// The XML text helpers on any text: the first line is a tag name, the rest the document.

#include "U_UtilsXML.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 8192)
        return 0;
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(Donnees), static_cast<qsizetype>(Taille));
    const qsizetype finLigne = texte.indexOf(u'\n');
    const QString balise = finLigne < 0 ? QString() : texte.left(finLigne);
    const QString xml = finLigne < 0 ? texte : texte.mid(finLigne + 1);
    DecoderEntitesXML(EncoderEntitesXML(xml));
    DecoderEntitesXML(xml);
    BalisePresente(balise, xml);
    int position = 0;
    ExtraireValeurBalise(balise, xml, position);
    for (const int depart : {-1, 0, 1, static_cast<int>(xml.size()), static_cast<int>(xml.size()) + 1})
        PositionCaractere(xml, depart, u'<');
    return 0;
}
