// fuzz-libs: utils
// The readers of text: string lists from text, delimited text and files in each encoding, the
// code-page decoders, the UTF-8 test of a file, the plain text of a rich text, and the format
// text of Format, and a command line's refusal (one argument a line). A refusal is an Exception;
// a fault, a control or invisible character in what is echoed back, or anything else is a finding.

#include "CodePage.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TexteMontrable.h"
#include "TStringList.h"
#include "U_UtilsDivers.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLigneCommande.h"

#include "DossierFuzz.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

bool Cache(QChar C)
{
    return C.category() == QChar::Other_Control || C.category() == QChar::Other_Format || C.category() == QChar::Separator_Line
           || C.category() == QChar::Separator_Paragraph;
}

// The refusal of the arguments, each line one, as every program echoes it: never a control
// character, which would act on the user's terminal, nor an invisible one; a message shown whole
// keeps only its line breaks and tabs; escaping twice changes nothing more. A switch whose value is blanks only is refused as empty.
void VerifierRefus(const QString& Texte, const QByteArray& Octets)
{
    const QStringList arguments = Texte.split(u'\n');
    QList<QByteArray> lignes = Octets.split('\n');
    std::vector<const char*> argv{"programme"};
    for (const QByteArray& ligne : lignes) argv.push_back(ligne.constData());
    const QString refus = ZUBLigneCommande::RefusParametres(arguments) + ZUBLigneCommande::RefusArgumentIllisible(int(argv.size()), argv.data());
    for (const QChar c : refus)
        if (Cache(c)) std::abort();
    // Escaped once is escaped for good: a message escaped again (a log line of it) reads the same.
    if (TexteMontrable(refus) != refus) std::abort();
    const QString message = LignesMontrables(Texte);
    if (LignesMontrables(message) != message) std::abort();
    for (qsizetype i = 0; i < message.size(); ++i)
        if (Cache(message.at(i)) && message.at(i) != u'\n' && message.at(i) != u'\t'
            && !(message.at(i) == u'\r' && i + 1 < message.size() && message.at(i + 1) == u'\n'))
            std::abort();
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1String("/CABINET=")) && argument.mid(9).trimmed().isEmpty()
            && ZUBLigneCommande::ParametreVide(arguments).isEmpty())
            std::abort();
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
    VerifierRefus(texte, octets.toByteArray());
    ConvertirRTFEnTexte(texte);
    Essayer([&] { Format(texte, {12, QStringLiteral("abc"), 2.5, Currency::FromRaw(12345)}); });
    return 0;
}
