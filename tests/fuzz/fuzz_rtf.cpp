// fuzz-libs: reports_moteur
// The rich-text reader on any bytes: unbalanced groups, cut control words, "\'" at the end, huge
// parameters and "\u" with its skips must give a document, never a fault; pictures, objects,
// headers and footers (whole, nested or cut short) written back and read again as well. A note of
// more page breaks than a note may have pages, or a word of more formats than a word may have, is
// refused (EGestion).

#include "EGestion.h"
#include "U_EcritureRTF.h"
#include "U_TexteRiche.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    static int argc = 1;
    static char nom[] = "fuzz_rtf";
    static char* argv[] = {nom, nullptr};
    static QGuiApplication application(argc, argv);
    if (Taille > 65536)
        return 0;
    QTextDocument document;
    try {
        ChargerRTF(document, QByteArray(reinterpret_cast<const char*>(Donnees), static_cast<qsizetype>(Taille)));
    } catch (const EGestion&) {
        // A note of too many page breaks, or a word of too many formats, refused as it should be.
        return 0;
    }
    document.toPlainText();
    QTextDocument relu;
    ChargerRTF(relu, EcrireRTF(document));
    return 0;
}
