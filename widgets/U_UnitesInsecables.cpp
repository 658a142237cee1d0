/*
 * Turns the space between a digit and a listed unit into a no-break space, with one shared regular
 * expression.
 */
#include "U_UnitesInsecables.h"

#include <QRegularExpression>

QString UnitesInsecables(QString Texte)
{
    // The lookahead refuses a unit that only begins a longer word: "3 min" changes, "3 minutes"
    // does not.
    static const QRegularExpression nombreEtUnite(QStringLiteral("(\\d) (s|ms|min|h|Mo|Go|%)(?=\\W|$)"));
    return Texte.replace(nombreEtUnite, QStringLiteral("\\1\u00A0\\2"));
}
