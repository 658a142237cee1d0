/*
 * Builds a length-prefixed text: one byte for the character count, then the ANSI bytes.
 */
#include "U_ZUBWPChaine.h"

#include "CodePage.h"

ShortString TZUBWPChaine::ConvertirEnShortString(const QString& Chaine)
{
    if (Chaine.size() > TailleMax)
        throw EZUBWPTailleChaineException(
            QStringLiteral("La chaine ne peut pas être convertie car elle dépasse les 255 caractères."));
    ShortString resultat;
    resultat.reserve(Chaine.size() + 1);
    // The check above keeps the count within one byte.
    resultat.append(static_cast<char>(Chaine.size()));
    resultat.append(CodePage::EncoderAnsi(Chaine));
    return resultat;
}
