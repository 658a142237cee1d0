#include "U_ZUBQueryBuilder.h"

#include "FormatSettings.h"
#include "TDateTime.h"
#include "U_ZUBValSQL.h"

#include <array>

namespace {

// A name the engine would read as an identifier: a number (an ORDER BY position) is not one.
bool IsPlainName(const QString& Name)
{
    if (Name.isEmpty() || Name.front().isDigit())
        return false;
    for (const QChar c : Name)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

} // namespace

QString OperatorToSQL(TSQLOperator Op)
{
    static const std::array<QString, 12> textes = {
        QStringLiteral(" = "),       QStringLiteral(" <> "),          QStringLiteral(" > "),
        QStringLiteral(" < "),       QStringLiteral(" >= "),          QStringLiteral(" <= "),
        QStringLiteral(" Like "),    QStringLiteral(" Not Like "),    QStringLiteral(" Is Null "),
        QStringLiteral(" Is Not Null "), QStringLiteral(" In "),      QStringLiteral(" Not In ")};
    return textes.at(static_cast<std::size_t>(Op));
}

namespace QueryBuilderEngine {

bool IsJet(const TZUBDAL& Moteur)
{
    return Moteur.NomMoteur() == u"Jet";
}

bool IsFileEngine(const TZUBDAL& Moteur)
{
    return Moteur.NomMoteur() == u"Jet" || Moteur.NomMoteur() == u"SQLite";
}

bool IsWebService(const TZUBDAL& Moteur)
{
    return Moteur.NomMoteur() == u"WS";
}

bool OverMySQL(const TZUBDAL& Moteur)
{
    return Moteur.NomMoteur() == u"MySQL" || (IsWebService(Moteur) && Moteur.BaseDistanteMySQL());
}

QString QuoteName(const TZUBDAL& Moteur, const QString& Name)
{
    const QStringList parties = Name.split(u'.');
    for (const QString& partie : parties)
        if (!IsPlainName(partie))
            return Name;
    QStringList resultat;
    for (const QString& partie : parties)
        resultat << Moteur.NomChampMotReserve(partie);
    return resultat.join(u'.');
}

} // namespace QueryBuilderEngine

// ---- TSQL

TSQL::~TSQL() = default;

QString TSQL::GenererSQL(TZUBDAL& Moteur)
{
    QStringList tables;
    QList<TChampValeur> parametres;
    return GenererSQL(Moteur, tables, parametres);
}

QString TSQLClause::OwnerSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    if (!FOwner)
        return QString();
    return FOwner->StatementSQL(Moteur, Tables, Parametres) + QStringLiteral("\r\n");
}

QString TSQLClause::UnionsSQL(const QList<ISQLUnion>& Unions, TZUBDAL& Moteur, QStringList& Tables,
                              QList<TChampValeur>& Parametres)
{
    QString texte;
    for (const ISQLUnion& u : Unions)
        texte += QStringLiteral("\r\n") + std::static_pointer_cast<TSQL>(u)->GenererSQL(Moteur, Tables, Parametres);
    return texte;
}

ISQLTable TSQLTable::Create(const QString& pName)
{
    return ISQLTable(new TSQLTable(pName));
}

ISQLFrom TSQLFrom::Create(const ISQLTable& pTable)
{
    return ISQLFrom(new TSQLFrom(pTable));
}

// ---- TSQLValue

TSQLValue::TSQLValue(const Variant& pValue, const QString& pColumn)
{
    FValue.Parametre = pColumn;
    FValue.Champ = pColumn;
    FValue.Valeur = pValue;
}

ISQLValue TSQLValue::Create(const Variant& pValue, const QString& pColumn)
{
    return ISQLValue(new TSQLValue(pValue, pColumn));
}

ISQLValue TSQLValue::Insensetive() { FIsInsensetive = true; return Share(this); }
ISQLValue TSQLValue::Column() { FIsColumn = true; return Share(this); }
ISQLValue TSQLValue::Expression() { FIsExpression = true; return Share(this); }
ISQLValue TSQLValue::Upper() { FCase = vcUpper; return Share(this); }
ISQLValue TSQLValue::Lower() { FCase = vcLower; return Share(this); }
ISQLValue TSQLValue::Date() { FIsDate = true; return Share(this); }
ISQLValue TSQLValue::DateTime() { FIsDateTime = true; return Share(this); }
ISQLValue TSQLValue::Time() { FIsTime = true; return Share(this); }

ISQLValue TSQLValue::Like(TSQLLikeOperator pOp)
{
    FLikeOp = pOp;
    FIsLike = true;
    return Share(this);
}

namespace {

QString WithWildcards(const QString& Texte, TSQLLikeOperator Op)
{
    switch (Op) {
    case loStarting: return Texte + u'%';
    case loEnding: return u'%' + Texte;
    case loContaining: return u'%' + Texte + u'%';
    case loEqual: break;
    }
    return Texte;
}

// The name of the parameter of a column: the column's name, with every character a marker
// cannot hold (the "." of a qualified name, blanks, brackets, accented letters) replaced by "_".
QString ParameterBaseName(const QString& Column)
{
    QString nom = Column;
    for (QChar& c : nom)
        if (c.unicode() > 127 || (!c.isLetterOrNumber() && c != u'_'))
            c = u'_';
    return nom;
}

} // namespace

QString TSQLValue::GenererSQL(TZUBDAL& Moteur, QStringList&, QList<TChampValeur>& Parametres)
{
    const bool bound = QueryBuilderEngine::IsJet(Moteur) && !FValue.Champ.isEmpty() && !FIsColumn && !FIsExpression;
    if (!bound)
        return LiteralSQL(Moteur);
    // Named from the column on every rendering, so a node renders alike whatever it met before.
    FValue.Parametre = ZUBQueryBuilder::UniqueParameterName(Parametres, ParameterBaseName(FValue.Champ));
    TChampValeur parametre = FValue;
    // A pattern keeps its meaning when bound: the wildcards travel with the value and the case
    // function encloses the marker, as they would a literal.
    if (FIsLike && parametre.Valeur.Type() == varUString)
        parametre.Valeur = WithWildcards(parametre.Valeur.AsString(), FLikeOp);
    Parametres.append(parametre);
    const QString marqueur = u':' + FValue.Parametre;
    if (FIsInsensetive || FCase != vcNone)
        return CaseFunction(Moteur) + marqueur + u')';
    return marqueur;
}

QString TSQLValue::LiteralSQL(TZUBDAL& Moteur) const
{
    const Variant& valeur = FValue.Valeur;
    switch (valeur.Type()) {
    case varDate: {
        const TDateTime date = valeur.AsDateTime();
        if (date.Valeur != 0 || (QueryBuilderEngine::IsWebService(Moteur) && !QueryBuilderEngine::OverMySQL(Moteur)))
            return DateLiteral(Moteur, date);
        // The file engines store the empty date as the number 0.
        if (QueryBuilderEngine::IsFileEngine(Moteur))
            return QStringLiteral("0");
        return QStringLiteral("'0000-00-00 00:00:00'");
    }
    case varBoolean:
        if (QueryBuilderEngine::OverMySQL(Moteur))
            return valeur.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        return VarToStr(valeur);
    default:
        break;
    }
    const QString texte = VarToStr(valeur);
    if (texte.isEmpty() && !FIsExpression)
        return QStringLiteral("''");
    switch (valeur.Type()) {
    case varEmpty:
    case varNull:
        return QStringLiteral("Null");
    case varDouble:
    case varCurrency: {
        QString nombre = texte;
        return nombre.replace(u',', u'.');
    }
    case varUString:
        return TextSQL(Moteur, texte);
    default:
        return texte;
    }
}

QString TSQLValue::TextSQL(TZUBDAL& Moteur, const QString& Texte) const
{
    const bool casse = FIsInsensetive || FCase != vcNone;
    if (FIsColumn || FIsExpression)
        return casse ? CaseFunction(Moteur) + Texte + u')' : Texte;
    QString motif = FIsLike ? WithWildcards(Texte, FLikeOp) : Texte;
    // MySQL's LIKE reads a backslash as an escape; a pattern's backslash stands for itself, as
    // on the other engines.
    if (FIsLike && QueryBuilderEngine::OverMySQL(Moteur))
        motif.replace(u'\\', QStringLiteral("\\\\"));
    const QString litteral = ZUBValSQL::ValeurChamp(ftString, motif);
    return casse ? CaseFunction(Moteur) + litteral + u')' : litteral;
}

QString TSQLValue::CaseFunction(TZUBDAL& Moteur) const
{
    if (QueryBuilderEngine::OverMySQL(Moteur))
        return FCase == vcUpper ? QStringLiteral("UPPER(") : QStringLiteral("LOWER(");
    return FCase == vcUpper ? QStringLiteral("UCASE(") : QStringLiteral("LCASE(");
}

// MySQL reads "yyyy-mm-dd hh:mm:ss", and the file engines store dates as that text, so a date
// written there compares and sorts with the rows the other writers store.
QString TSQLValue::DateLiteral(TZUBDAL& Moteur, TDateTime Valeur)
{
    TFormatSettings reglages = FormatSettings();
    reglages.DateSeparator = u'/';
    reglages.TimeSeparator = u':';
    const bool iso = QueryBuilderEngine::OverMySQL(Moteur) || QueryBuilderEngine::IsFileEngine(Moteur);
    const QString format = iso ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("dd/mm/yyyy hh:mm:ss");
    return ZUBValSQL::ValeurChamp(ftString, FormatDateTime(format, Valeur, reglages));
}
