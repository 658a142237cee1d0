#include "U_CodeRegroupement.h"

#include "U_ZUBValSQL.h"

QChar ToucheCodeRegroupement(QChar Touche)
{
    if (Touche == u' ') return u'_';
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
    QStringList r{QStringLiteral("delete from regroupement")};
    for (const auto& [code, libelle] : CodesLibelles)
        r << QStringLiteral("insert into regroupement (reg_code,reg_libelle) values (%1, %2)")
                 .arg(ZUBValSQL::TexteMySQL(code), ZUBValSQL::TexteMySQL(libelle));
    return r;
}
