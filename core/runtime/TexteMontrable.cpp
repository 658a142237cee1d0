/*
 * Rewrites text one character at a time so that control, format and line or paragraph separator
 * characters come out as hexadecimal escapes. Both public functions run the same loop and differ
 * in whether line breaks and tabs pass through.
 */
#include "TexteMontrable.h"

namespace {

bool Cache(QChar C)
{
    switch (C.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

void AjouterCode(QString& Resultat, QChar C)
{
    if (C.unicode() < 0x100)
        Resultat += QStringLiteral("\\x") + QString::number(C.unicode(), 16).rightJustified(2, u'0').toUpper();
    else
        Resultat += QStringLiteral("\\u") + QString::number(C.unicode(), 16).rightJustified(4, u'0').toUpper();
}

QString Montrer(const QString& Texte, bool GarderLignes)
{
    QString resultat;
    resultat.reserve(Texte.size());
    for (qsizetype i = 0; i < Texte.size(); ++i) {
        const QChar c = Texte.at(i);
        // A \r counts as part of a line break when \n follows. Alone it would send the cursor back
        // over text already shown, so it is written \x0D.
        const bool saut = c == u'\n' || c == u'\t' || (c == u'\r' && i + 1 < Texte.size() && Texte.at(i + 1) == u'\n');
        if (!Cache(c) || (GarderLignes && saut))
            resultat += c;
        else
            AjouterCode(resultat, c);
    }
    return resultat;
}

} // namespace

QString TexteMontrable(const QString& Texte)
{
    return Montrer(Texte, false);
}

QString LignesMontrables(const QString& Texte)
{
    return Montrer(Texte, true);
}
