// The plain text of a rich text.
#include "U_TexteRTF.h"

#include <gtest/gtest.h>

namespace {

TEST(TexteRTF, TexteVisible)
{
    struct Cas {
        const char* Rtf;
        const char* Texte;
    };
    const Cas cas[] = {
        {"", ""},
        {"texte simple", "texte simple"},
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
         "\\viewkind4\\uc1\\pard\\lang1036\\f0\\fs20 Bonjour\\par\r\n\\b monde\\b0\\par\r\n}",
         "Bonjour\r\nmonde"},
        {"{\\rtf1 Caf\\'e9 \\'80 10\\tab x}", "Café € 10\tx"},
        {"{\\rtf1\\uc1 \\u8364?\\u-4064? z}", "€\uF020 z"},
        {"{\\rtf1\\uc2 a\\u233\\'65\\'27b}", "aéb"},
        {"{\\rtf1 \\{accolades\\} et \\\\ barre}", "{accolades} et \\ barre"},
        {"{\\rtf1 a{\\*\\generator Msftedit;}b{\\info{\\title T}}c}", "abc"},
        {"{\\rtf1 ligne\\line suite\\~fin}", "ligne\r\nsuite\u00A0fin"},
        {"{\\rtf1 {\\pict\\pngblip 89504e47}x}", "x"},
        {"{\\rtf1 a}}}b{", "ab"},            // unbalanced braces read without fault
        {"{\\rtf1 \\u99999999999999999999? c}", " c"},   // a code beyond 16 bits gives nothing
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TexteDepuisRTF(QString::fromUtf8(c.Rtf)), QString::fromUtf8(c.Texte)) << c.Rtf;
}

} // namespace
