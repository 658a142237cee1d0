#include "ExtraitSQL.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString kNom = QStringLiteral("\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?");

// SQL words and functions that read like column names in a select list or a condition.
const QSet<QString>& MotsSQL()
{
    static const QSet<QString> mots = {"SELECT", "DISTINCT", "TOP", "AS", "FROM", "WHERE", "AND", "OR", "NOT", "IN",
                                       "IS", "NULL", "TRUE", "FALSE", "LIKE", "BETWEEN", "COUNT", "MAX", "MIN", "SUM",
                                       "AVG", "ORDER", "BY", "GROUP", "HAVING", "ASC", "DESC", "LIMIT", "EXISTS",
                                       "DATESERIAL", "TIMESERIAL", "MID", "LEFT", "RIGHT", "TRIM", "UCASE", "LCASE",
                                       "IIF", "FORMAT", "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "CONCAT",
                                       "DATE", "IFNULL", "COALESCE", "NOW", "CAST", "VAL", "CSTR", "CINT", "CLNG",
                                       "ABS", "ROUND", "INT", "LEN"};
    return mots;
}

// The text without its quoted literals, so that no value is read as a name.
QString SansLitteraux(QString texte)
{
    static const QRegularExpression litteral(QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|#[^#]*#"));
    return texte.replace(litteral, QStringLiteral("0"));
}

void AjouterNoms(QList<ColonneSQL>& colonnes, const QString& table, const QString& texte)
{
    // A name followed by a placeholder ("SEC_N%1") is completed at run time, and one after ":" is a
    // bound parameter: neither is a column as written.
    static const QRegularExpression nom(QStringLiteral("(?<![A-Za-z0-9_.%:\\]])([A-Za-z_][A-Za-z0-9_]*)(?![A-Za-z0-9_]*\\s*\\()"
                                                       "(?![A-Za-z0-9_.%])"));
    static const QRegularExpression alias(QStringLiteral("\\bAS\\s+[A-Za-z_][A-Za-z0-9_]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString sansAlias = QString(texte).replace(alias, QString());
    for (auto it = nom.globalMatch(sansAlias); it.hasNext();) {
        const QString n = it.next().captured(1).toUpper();
        if (!MotsSQL().contains(n))
            colonnes.append({table, n});
    }
}

} // namespace

QStringList LitterauxSource(const QString& source)
{
    // A literal, then any number of further literals separated by blanks only.
    static const QRegularExpression litteral(QStringLiteral("(?:u8|u|L)?\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    static const QRegularExpression entre(QStringLiteral("^\\s*\\)?\\s*$"));
    QStringList litteraux;
    qsizetype fin = -1;
    for (auto it = litteral.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString texte = m.captured(1);
        texte.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        const QString separation = fin >= 0 ? source.mid(fin, m.capturedStart() - fin) : QString();
        if (fin >= 0 && !litteraux.isEmpty() && separation.trimmed().isEmpty())
            litteraux.last() += texte;
        else
            litteraux.append(texte);
        fin = m.capturedEnd();
    }
    return litteraux;
}

QList<ColonneSQL> ColonnesDuTexte(const QString& texte)
{
    QList<ColonneSQL> colonnes;
    const QString sql = SansLitteraux(texte).simplified();
    static const QRegularExpression debut(QStringLiteral("^(SELECT|INSERT|UPDATE|DELETE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!debut.match(sql).hasMatch())
        return colonnes;
    // Qualified names.
    static const QRegularExpression qualifie(QStringLiteral("(?<![A-Za-z0-9_%])") + kNom + QStringLiteral("\\.")
                                             + kNom);
    for (auto it = qualifie.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        colonnes.append({m.captured(1).toUpper(), m.captured(2).toUpper()});
    }
    // INSERT INTO T (a, b).
    static const QRegularExpression insertion(QStringLiteral("^INSERT INTO ") + kNom + QStringLiteral("\\s*\\(([^()]*)\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = insertion.match(sql); m.hasMatch())
        AjouterNoms(colonnes, m.captured(1).toUpper(), m.captured(2));
    // UPDATE T SET a = ..., b = ...
    static const QRegularExpression miseAJour(QStringLiteral("^UPDATE ") + kNom + QStringLiteral(" SET (.*?)( WHERE |$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = miseAJour.match(sql); m.hasMatch()) {
        static const QRegularExpression affectation(QStringLiteral("(?:^|,)\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*="));
        for (auto it = affectation.globalMatch(m.captured(2)); it.hasNext();)
            colonnes.append({m.captured(1).toUpper(), it.next().captured(1).toUpper()});
    }
    // One table read without join: the select list and the conditions name its columns.
    static const QRegularExpression simple(QStringLiteral("^(?:SELECT (.*?)|DELETE(?: \\*)?) FROM ") + kNom
                                           + QStringLiteral("(?: WHERE (.*))?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sousRequete(QStringLiteral("\\bSELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    // A select list that runs over a FROM is a join or a sub-query read past its own table.
    static const QRegularExpression autreFrom(QStringLiteral("\\bFROM\\b"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = simple.match(sql); m.hasMatch() && !sousRequete.match(m.captured(3)).hasMatch()
        && !autreFrom.match(m.captured(1)).hasMatch()) {
        const QString table = m.captured(2).toUpper();
        if (m.captured(1) != u"*" && !m.captured(1).contains(u'*'))
            AjouterNoms(colonnes, table, m.captured(1));
        AjouterNoms(colonnes, table, m.captured(3));
    }
    return colonnes;
}
