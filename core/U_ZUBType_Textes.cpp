// ZUBOEM, ZUBMemo and ZUBRichText.
#include "U_ZUBType.h"

#include "CodePage.h"

#include <QObject>

// Moves texts between characters and the 8-bit bytes of the OEM and ANSI pages, and prepares memo
// and rich texts. Loading a rich-edit control formats the text, encodes it and hands over the
// bytes; unloading only decodes.
bool ZUBOEM::ConvertirEnChar(const QString& Src, QString& Dst)
{
    // Byte 0x80 reads as "€" in the suite's OEM page, so no position needs
    // mending afterwards.
    Dst = CodePage::DecoderOem(CodePage::EncoderAnsi(Src));
    return true;
}

QString ZUBMemo::Formater(const QString& Memo)
{
    if (!Memo.isEmpty() && Memo.back() == QChar(0))
        return Memo.left(Memo.size() - 1);
    return Memo;
}

QString ZUBRichText::Formater(const QString& RichText)
{
    return ZUBMemo::Formater(RichText) + QLatin1String("\r\n");
}

namespace {

TZUBLignesRichEdit& lignesRichEdit(QObject* ObjetRichEdit)
{
    // A null object gives a null result as well, so it raises the same exception as an object of
    // the wrong class.
    auto* lignes = dynamic_cast<TZUBLignesRichEdit*>(ObjetRichEdit);
    if (!lignes)
        throw EInvalidCast(QStringLiteral("Transtypage de classe invalide"));
    return *lignes;
}

} // namespace

void ZUBRichText::ChargerRichEdit(const QString& Texte, QObject* ObjetRichEdit)
{
    lignesRichEdit(ObjetRichEdit).ChargerDepuisFlux(CodePage::EncoderAnsi(Formater(Texte)));
}

QString ZUBRichText::DechargerRichEdit(QObject* ObjetRichEdit)
{
    // The line end that Formater added on loading is not taken off here.
    return CodePage::DecoderAnsi(lignesRichEdit(ObjetRichEdit).EnregistrerDansFlux());
}

bool ZUBRichText::VerifierTailleRichText(const QString& RichTextAVerifier)
{
    return RichTextAVerifier.size() <= TailleMax;
}
