// What a query's text says: the statement on one line, its kind and the tables it uses.
#include "U_ZUBQuery.h"

#include "SysUtils.h"
#include "U_ZUBDataBase.h"

#include <algorithm>

namespace {

// Words that follow FROM without being tables.
const QStringList MotsNonTables = {QStringLiteral("IN"),    QStringLiteral("ON"),    QStringLiteral("INNER"),
                                   QStringLiteral("JOIN"),  QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
                                   QStringLiteral("HAVING"), QStringLiteral("UNION")};

qsizetype Chercher(const QString& Texte, const QString& Mot, qsizetype Depuis = 0)
{
    return Texte.indexOf(Mot, Depuis, Qt::CaseInsensitive);
}

// The first word of a statement, upper-cased, leading "(" left out; Reste is what follows it,
// from the blank after it.
QString Ordre(const QString& Normalisee, QString& Reste)
{
    QString texte = Normalisee;
    while (texte.startsWith(u'('))
        texte = TrimLeft(texte.mid(1));
    const qsizetype blanc = texte.indexOf(u' ');
    Reste = blanc < 0 ? QString() : texte.mid(blanc);
    return UpperCase(blanc < 0 ? texte : texte.left(blanc));
}

// The text after the first FROM, up to the first of the given ends found after it.
QString ApresFrom(const QString& Reste, const QStringList& Fins)
{
    const qsizetype from = Chercher(Reste, QStringLiteral("FROM"));
    if (from < 0)
        return QString();
    const qsizetype debut = from + 4;
    for (const QString& fin : Fins) {
        const qsizetype p = Chercher(Reste, fin, debut);
        if (p >= 0)
            return Reste.mid(debut, p - debut);
    }
    return Reste.mid(debut);
}

QString TexteInsert(const QString& Reste)
{
    QString texte = Trim(Reste);
    const qsizetype blanc = texte.indexOf(u' ');
    texte = blanc < 0 ? QString() : texte.mid(blanc + 1);
    const qsizetype parenthese = texte.indexOf(u'(');
    const qsizetype values = Chercher(texte, QStringLiteral(" VALUES"));
    if (parenthese >= 0 && (values < 0 || parenthese < values))
        return texte.left(parenthese);
    if (values >= 0)
        return texte.left(values + 1);
    return QString();
}

QString TexteDefinition(const QString& Reste)
{
    const bool index = Reste.startsWith(QStringLiteral("INDEX ")) || Reste.contains(QStringLiteral(" INDEX "));
    const QString separateur = index ? QStringLiteral(" ON ") : QStringLiteral(" TABLE ");
    const qsizetype p = Reste.indexOf(separateur);
    if (p < 0)
        return QString();
    QString texte = Trim(Reste.mid(p + separateur.size()));
    const qsizetype blanc = texte.indexOf(u' ');
    if (blanc >= 0)
        texte = texte.left(blanc);
    const qsizetype parenthese = texte.indexOf(u'(');
    return parenthese >= 0 ? texte.left(parenthese) : texte;
}

QString TexteTables(const QString& OrdreSQL, const QString& Reste)
{
    if (Chercher(Reste, QStringLiteral("INFORMATION_SCHEMA")) >= 0)
        return QStringLiteral("INFORMATION_SCHEMA");
    if (Chercher(Reste, QStringLiteral("LAST_INSERT_ID")) >= 0)
        return QStringLiteral("LAST_INSERT_ID");
    if (OrdreSQL == u"SELECT")
        return ApresFrom(Reste, {QStringLiteral(" WHERE "), QStringLiteral(" GROUP BY "), QStringLiteral(" ORDER BY ")});
    if (OrdreSQL == u"UPDATE") {
        const qsizetype set = Chercher(Reste, QStringLiteral("SET"));
        return set < 0 ? Reste : Reste.left(set);
    }
    if (OrdreSQL == u"INSERT")
        return TexteInsert(Reste);
    if (OrdreSQL == u"DELETE")
        return ApresFrom(Reste, {QStringLiteral(" WHERE ")});
    if (OrdreSQL == u"CREATE" || OrdreSQL == u"DROP" || OrdreSQL == u"ALTER")
        return TexteDefinition(Reste);
    if (OrdreSQL == u"SHOW")
        return QString();
    throw TZUBDALException(QStringLiteral("Ordre SQL non reconnu !"));
}

} // namespace

// Each line break (CR LF, or a lone LF) outside the literals becomes a blank; inside them the
// text stays as it is written, a lone LF staying a lone LF.
QString TZUBQuery::Normaliser(const QString& Requete)
{
    const QString texte = Trim(Requete);
    QString resultat;
    resultat.reserve(texte.size());
    QChar guillemet;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (!guillemet.isNull()) {
            if (c == guillemet)
                guillemet = QChar();
        } else if (c == u'"' || c == u'\'') {
            guillemet = c;
        } else if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') {
            resultat += u' ';
            ++i;
            continue;
        } else if (c == u'\n') {
            resultat += u' ';
            continue;
        }
        resultat += c;
    }
    return Trim(resultat);
}

QString TZUBQuery::OrdreRequete() const
{
    QString reste;
    return Ordre(Normaliser(FSQL.join(QStringLiteral("\r\n"))), reste);
}

bool TZUBQuery::RenvoieDesLignes() const
{
    const QString ordre = OrdreRequete();
    return ordre == u"SELECT" || ordre == u"SHOW";
}

void TZUBQuery::AnalyserTables(const QString& Requete)
{
    ListeTables.clear();
    QString reste;
    const QString ordre = Ordre(Normaliser(Requete), reste);
    QString texte = TexteTables(ordre, reste);
    for (const QString& separateur : {QStringLiteral("["), QStringLiteral("]"), QStringLiteral("("), QStringLiteral(")"),
                                      QStringLiteral("."), QStringLiteral(","), QStringLiteral("  "), QStringLiteral("=")})
        texte.replace(separateur, QStringLiteral(" "));
    texte = Trim(texte);
    if (!texte.contains(u' ')) {
        ListeTables << texte;
    } else {
        TZUBDataBase* base = DataBase();
        for (const QString& brut : texte.split(u' ', Qt::SkipEmptyParts)) {
            const QString mot = UpperCase(brut);
            if (ListeTables.contains(mot) || MotsNonTables.contains(mot))
                continue;
            // Aliases and keywords are not described in the structure.
            if (base && base->StructureTableExiste(mot))
                ListeTables << mot;
        }
    }
    std::sort(ListeTables.begin(), ListeTables.end(), [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
    if (ListeTables.isEmpty() && ordre != u"CREATE" && ordre != u"DROP")
        throw TZUBDALException(QStringLiteral("Aucune table n'a été identifiée dans la requête !"));
}

QString TZUBQuery::NomTable(bool AutoriserPlusieursTables)
{
    if (ListeTables.isEmpty())
        AnalyserTables(FSQL.join(QStringLiteral("\r\n")));
    if (ListeTables.size() > 1 && !AutoriserPlusieursTables)
        throw TZUBDALException(QStringLiteral("La clause \"FROM\" contient plusieurs tables !"));
    return ListeTables.join(u',');
}
