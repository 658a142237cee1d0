// fuzz-libs: utils
// The readers of text: string lists from text, delimited text and files in each encoding, the
// code-page decoders, the UTF-8 test of a file, the plain text of a rich text, and the format
// text of Format. A refusal is an Exception; a fault or anything else is a finding.

#include "CodePage.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TStringList.h"
#include "U_UtilsDivers.h"
#include "U_ZUBFichier.h"

#include "DossierFuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class Action>
void Essayer(Action action)
{
    try {
        action();
    } catch (const Exception&) {
        // A text the reader refuses.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 16384)
        return 0;
    const QByteArrayView octets(reinterpret_cast<const char*>(Donnees), static_cast<qsizetype>(Taille));
    const QString texte = QString::fromUtf8(octets);
    CodePage::DecoderAnsi(octets);
    CodePage::DecoderOem(octets);
    CodePage::EncoderOem(CodePage::DecoderOem(octets));
    TStringList liste;
    Essayer([&] { liste.SetText(texte); });
    Essayer([&] { liste.SetDelimitedText(texte); });
    Essayer([&] { liste.SetCommaText(texte); });
    const QString fichier = EcrireEntree(QStringLiteral("texte.txt"), Donnees, Taille);
    ZUBFichier::EstFichierUTF8(fichier);
    for (const TEncodageTexte encodage : {TEncodageTexte::Ansi, TEncodageTexte::Oem, TEncodageTexte::Utf8, TEncodageTexte::Utf16LE})
        Essayer([&] { liste.LoadFromFile(fichier, encodage); });
    ConvertirRTFEnTexte(texte);
    Essayer([&] { Format(texte, {12, QStringLiteral("abc"), 2.5, Currency::FromRaw(12345)}); });
    return 0;
}
