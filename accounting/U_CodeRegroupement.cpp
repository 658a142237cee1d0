/*
 * Filters typed keys into grouping codes one character at a time, and builds the statements that
 * replace the web copy's list.
 */
#include "U_CodeRegroupement.h"

#include "U_ValeursCopieWeb.h"

#include "U_ZUBValSQL.h"

QChar ToucheCodeRegroupement(QChar Touche)
{
    if (Touche == u' ') return u'_';
    // Letters are taken in the Unicode sense, so "é" passes and becomes "É".
    if (Touche.isLetter()) return Touche.toUpper();
    if (Touche.isDigit() || Touche == u'_') return Touche;
    return QChar();
}

QString SaisirCodeRegroupement(const QString& Frappe)
{
    QString code;
    for (const QChar c : Frappe) {
        const QChar t = ToucheCodeRegroupement(c);
        if (!t.isNull()) code += t;
    }
    return code;
}

QStringList InstructionsCopieRegroupements(const std::vector<std::pair<QString, QString>>& CodesLibelles)
{
    // The deletion comes first; an empty list therefore yields a copy without grouping codes.
    QStringList r{QStringLiteral("DELETE FROM REGROUPEMENT")};
    for (const auto& [code, libelle] : CodesLibelles)
        r << QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES (%1, %2)")
                 .arg(TexteCopieWeb(code), TexteCopieWeb(libelle));
    return r;
}
