// The database helper: existence tests, counts and single values. Every value is written into
// the statement as a SQL literal and every name is checked, so no argument can change a statement.
#include "U_ZUBBdd.h"

#include "SysUtils.h"
#include "TField.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

using ZUBBddOutils::Nom;
using ZUBBddOutils::Ouvrir;

namespace {

// True as soon as there is one row, whatever its content. The queries handed in are often
// temporaries, which live until the end of the calling expression.
bool ARenvoyeUneLigne(const std::unique_ptr<TZUBQuery>& Requete)
{
    return !Requete->IsEmpty();
}

// The pattern of a MySQL LIKE that matches the name only: "_" and "%" are literal in names.
QString MotifExact(const QString& Nom)
{
    // "TMP_1" becomes "TMP\_1" before Texte makes a literal of it; unescaped, the pattern would
    // also match "TMPA1".
    QString motif = Nom;
    motif.replace(QStringLiteral("%"), QStringLiteral("\\%"));
    motif.replace(QStringLiteral("_"), QStringLiteral("\\_"));
    return ZUBValSQLJet::Texte(motif);
}

// The first column of the first row as text; empty when there is no row.
QString PremiereValeur(const std::unique_ptr<TZUBQuery>& Requete)
{
    if (Requete->IsEmpty() || Requete->FieldCount() == 0)
        return QString();
    Requete->First();
    return Requete->Fields(0).AsString();
}

// No text, be it from a missing row or an empty value, counts as zero; StrToCurr is given only
// non-empty text.
Currency EnMonnaie(const QString& Valeur)
{
    return Valeur.isEmpty() ? Currency() : StrToCurr(Valeur);
}

int EnEntier(const QString& Valeur)
{
    return Valeur.isEmpty() ? 0 : StrToInt(Valeur);
}

// The statements of the single values: Champ of Table where Cle equals the value.
QString RequeteValeur(bool Crochets, const QString& Table, const QString& Cle, const QString& Litteral,
                      const QString& Champ)
{
    // Crochets is true for the overloads that take an alias and false for those that take a
    // TZUBDataBase. With true, table "CLIENT", key "ID", literal "5" and field "NOM" give SELECT
    // NOM FROM [CLIENT] WHERE (ID = 5).
    const QString modele = Crochets ? QStringLiteral("SELECT %s FROM [%s] WHERE (%s = %s)")
                                    : QStringLiteral("SELECT %s FROM %s WHERE (%s = %s)");
    // Litteral goes in as it stands, so it must already be a SQL literal, from Entier or
    // ZUBValSQLJet::Texte. The three names pass through Nom, which throws on a name that is not
    // plain.
    return Format(modele, {Nom(Champ), Nom(Table), Nom(Cle), Litteral});
}

QString Entier(int Valeur)
{
    return QString::number(Valeur);
}

} // namespace

// ---- existence

bool ZUBBdd::ExisteTable(const QString& Base, const QString& Table)
{
    ZUBLog::Ecrire(QStringLiteral("ExisteTable"), Base + u' ' + Table);
    // Any failure, a missing table as a name that cannot be one, means "no such table". Only
    // whether the selection runs matters: one constant column spares fetching a row of every
    // column and making a field for each (a wide table's cost, paid at each dossier's opening).
    try {
        // The result is dropped unread: an empty table gives no row and still exists.
        Ouvrir(Base, Format(QStringLiteral("SELECT TOP 1 TRUE FROM [%s]"), {Nom(Table)}));
    } catch (const Exception& e) {
        ZUBLog::Ecrire(QStringLiteral("ExisteTable"), e.Message());
        return false;
    }
    return true;
}

bool ZUBBdd::ExisteTable(TZUBDataBase& Base, const QString& Table)
{
    ZUBLog::Ecrire(QStringLiteral("ExisteTable (ZUB)"), Base.DatabaseName() + u' ' + Table);
    // Called for its check alone. It stands outside any try, so a name that is not plain throws
    // here, where the alias overload answers false.
    Nom(Table);
    // A database without an engine gives Aucun and so takes the SHOW TABLES path.
    const TTypeMoteurZUB type = Base.Moteur() ? TypeMoteurDe(*Base.Moteur()) : TTypeMoteurZUB::Aucun;
    if (type == TTypeMoteurZUB::Jet || type == TTypeMoteurZUB::SQLite) {
        // A file has no SHOW TABLES: its engine lists its tables.
        if (!Base.Connected())
            Base.Open();
        TStringList tables;
        Base.Moteur()->ObtenirListeTables(tables);
        for (int i = 0; i < tables.Count(); ++i)
            if (SameText(tables[i], Table))
                return true;
        return false;
    }
    return ARenvoyeUneLigne(Ouvrir(Base, QStringLiteral("SHOW TABLES LIKE ") + MotifExact(Table)));
}

bool ZUBBdd::ExisteChamp(TZUBDataBase& Base, const QString& Table, const QString& Champ)
{
    ZUBLog::Ecrire(QStringLiteral("ExisteChamp (ZUB)"), Base.DatabaseName() + u' ' + Table + u' ' + Champ);
    // With the wildcards escaped the pattern can match one column at most, hence the test on
    // exactly 1. A failing statement, as for a missing table, is not caught here and does not
    // answer false.
    return Ouvrir(Base, Format(QStringLiteral("SHOW COLUMNS FROM %s LIKE %s"), {Nom(Table), MotifExact(Champ)}))
               ->RecordCount()
           == 1;
}

bool ZUBBdd::ExisteIndex(TZUBDataBase& Base, const QString& Table, const QString& Index)
{
    ZUBLog::Ecrire(QStringLiteral("ExisteIndex (ZUB)"), Base.DatabaseName() + u' ' + Table + u' ' + Index);
    return Ouvrir(Base, Format(QStringLiteral("show index from %s where Key_Name = %s"),
                               {Nom(Table), ZUBValSQLJet::Texte(Index)}))
               ->RecordCount()
           == 1;
}

bool ZUBBdd::ExisteValeur(TZUBDataBase& Base, const QString& Table, const QString& Champ, int Valeur)
{
    // TOP 1 stops at the first match, as only the presence of a row is read.
    return ARenvoyeUneLigne(
        Ouvrir(Base, Format(QStringLiteral("SELECT TOP 1 TRUE FROM [%s] WHERE (%s = %d)"), {Nom(Table), Nom(Champ), Valeur})));
}

bool ZUBBdd::ExisteValeur(const QString& Base, const QString& Table, const QString& Champ, int Valeur)
{
    return ARenvoyeUneLigne(
        Ouvrir(Base, Format(QStringLiteral("SELECT TOP 1 TRUE FROM [%s] WHERE (%s = %d)"), {Nom(Table), Nom(Champ), Valeur})));
}

bool ZUBBdd::ExisteValeur(TZUBDataBase& Base, const QString& Table, const QString& Champ, const QString& Valeur)
{
    return ARenvoyeUneLigne(Ouvrir(Base, Format(QStringLiteral("SELECT TOP 1 TRUE FROM %s WHERE (%s = %s)"),
                                                {Nom(Table), Nom(Champ), ZUBValSQLJet::Texte(Valeur)})));
}

bool ZUBBdd::ExisteValeur(const QString& Base, const QString& Table, const QString& Champ, const QString& Valeur)
{
    // The constant is the text 'TRUE' here and the keyword in the other overloads; the answer is
    // the same, since the column is not read.
    return ARenvoyeUneLigne(Ouvrir(Base, Format(QStringLiteral("SELECT TOP 1 'TRUE' FROM [%s] WHERE (%s = %s)"),
                                                {Nom(Table), Nom(Champ), ZUBValSQLJet::Texte(Valeur)})));
}

bool ZUBBdd::ExisteClause(const QString& Base, const QString& Table, const QString& ClauseWhere)
{
    return ARenvoyeUneLigne(Ouvrir(Base, Format(QStringLiteral("SELECT TOP 1 TRUE FROM %s %s"), {Table, ClauseWhere})));
}

bool ZUBBdd::ExisteClause(TZUBDataBase& Base, const QString& Table, const QString& ClauseWhere)
{
    return ARenvoyeUneLigne(Ouvrir(Base, Format(QStringLiteral("SELECT TOP 1 TRUE FROM %s %s"), {Table, ClauseWhere})));
}

// ---- counts

int ZUBBdd::CompterNbEnregTable(const QString& BDD, const QString& Table)
{
    ZUBLog::Ecrire(QStringLiteral("CompterNbEnregTable"), BDD + u'|' + Table);
    // A cached copy answers without the database; an empty one may be a copy not filled yet.
    int idx = -1;
    // The search may find no database for the alias; the count then goes straight to the query.
    TZUBDataBase* base = RechercherDataBase(BDD);
    if (base && base->TableIndexEnCache(Table, idx)) {
        const int nombre = base->ObtenirTableIndexEnCache(idx).RecordCount();
        if (nombre != 0)
            return nombre;
    }
    // COUNT(*) gives exactly one row, so the field is read without an IsEmpty test. The temporary
    // query lives to the end of the statement, long enough for AsInteger.
    return Ouvrir(BDD, Format(QStringLiteral("SELECT COUNT(*) AS NB_ENREG FROM [%s]"), {Nom(Table)}))
        ->FieldByName(QStringLiteral("NB_ENREG"))
        .AsInteger();
}

int ZUBBdd::CompterNbEnregTable(TZUBDataBase& Base, const QString& Table)
{
    ZUBLog::Ecrire(QStringLiteral("CompterNbEnregTable (ZUB)"), Base.DatabaseName() + u'|' + Table);
    // Asks the database each time, without looking at the cached copy that the alias overload
    // prefers.
    return Ouvrir(Base, Format(QStringLiteral("SELECT COUNT(*) AS NB_ENREG FROM %s"), {Nom(Table)}))
        ->FieldByName(QStringLiteral("NB_ENREG"))
        .AsInteger();
}

int ZUBBdd::CompterNbEnregTable(TZUBTable& Table)
{
    // An open table answers from its own RecordCount, without a query. A closed one is counted by
    // alias and name, with the cached copy tried first, and is not opened for it.
    const int nombre = Table.Active() ? Table.RecordCount() : CompterNbEnregTable(Table.DatabaseName(), Table.TableName());
    ZUBLog::Ecrire(Format(QStringLiteral("CompterNbEnregTable (%s)"), {Table.TableName()}),
                   Format(QStringLiteral("RecordCount=%d"), {nombre}));
    return nombre;
}

// Counts the rows of the result, so a statement that is itself a COUNT(*) answers 1 and not its
// count.
int ZUBBdd::CompterNbEnregRequete(const QString& BDD, const QString& Requete)
{
    return Ouvrir(BDD, Requete)->RecordCount();
}

int ZUBBdd::CompterNbEnregRequete(TZUBDataBase& Base, const QString& Requete)
{
    return Ouvrir(Base, Requete)->RecordCount();
}

// The table may be open or closed: ViderTable calls this on a table it has just closed.
bool ZUBBdd::EstTableVide(TZUBTable& Table)
{
    ZUBLog::Ecrire(QStringLiteral("EstTableVide"), Table.TableName());
    return CompterNbEnregTable(Table) == 0;
}

// Counts sessions, not persons: one user with two connections on the database counts for two, and
// the session of Base is meant to be among them.
int ZUBBdd::CompterNbUtilisateurConnecteDossierWeb(TZUBDataBase& Base)
{
    // Asks first whether the server has the PROCESSLIST view, since selecting from a missing one
    // would fail.
    const auto vue = Ouvrir(Base, QStringLiteral("SELECT COUNT(*) AS NB FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = "
                                                 "\"PROCESSLIST\""));
    if (vue->FieldByName(QStringLiteral("NB")).AsInteger() == 1)
        return Ouvrir(Base, QStringLiteral("SELECT COUNT(*) AS NB FROM INFORMATION_SCHEMA.PROCESSLIST WHERE DB = ")
                                + ZUBValSQLJet::Texte(Base.DatabaseName()))
            ->FieldByName(QStringLiteral("NB"))
            .AsInteger();
    // Without the view, the sessions are walked here and their database compared with the name of
    // Base, case included.
    const auto sessions = Ouvrir(Base, QStringLiteral("SHOW PROCESSLIST"));
    int nombre = 0;
    for (sessions->First(); !sessions->Eof(); sessions->Next())
        nombre += sessions->FieldByName(QStringLiteral("db")).AsString() == Base.DatabaseName() ? 1 : 0;
    return nombre;
}

bool ZUBBdd::UtilisateurEstConnecteWeb(TZUBDataBase& Base)
{
    // The session of Base accounts for 1, so it takes 2 or more to show that another one is open.
    return CompterNbUtilisateurConnecteDossierWeb(Base) > 1;
}

// ---- single values

QString ZUBBdd::RecupererValeurChampStr(TZUBDataBase& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                        const QString& Champ)
{
    // An empty answer does not tell a missing row from an empty value; ExisteValeur can. When
    // several rows have the key, the first one returned counts, in an order the statement does not
    // set.
    return PremiereValeur(Ouvrir(Base, RequeteValeur(false, Table, Cle, Entier(ValeurCle), Champ)));
}

QString ZUBBdd::RecupererValeurChampStr(const QString& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                        const QString& Champ)
{
    return PremiereValeur(Ouvrir(Base, RequeteValeur(true, Table, Cle, Entier(ValeurCle), Champ)));
}

QString ZUBBdd::RecupererValeurChampStr(TZUBDataBase& Base, const QString& Table, const QString& Cle,
                                        const QString& ValeurCle, const QString& Champ)
{
    // The key is compared as text here: Texte makes a text literal of "5", where the int overload
    // writes the bare digit.
    return PremiereValeur(Ouvrir(Base, RequeteValeur(false, Table, Cle, ZUBValSQLJet::Texte(ValeurCle), Champ)));
}

QString ZUBBdd::RecupererValeurChampStr(const QString& Base, const QString& Table, const QString& Cle,
                                        const QString& ValeurCle, const QString& Champ)
{
    return PremiereValeur(Ouvrir(Base, RequeteValeur(true, Table, Cle, ZUBValSQLJet::Texte(ValeurCle), Champ)));
}

// The amount travels as text through RecupererValeurChampStr, so a missing row gives zero, and
// text that is no amount is left to StrToCurr.
Currency ZUBBdd::RecupererValeurChampCurr(TZUBDataBase& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                          const QString& Champ)
{
    return EnMonnaie(RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ));
}

Currency ZUBBdd::RecupererValeurChampCurr(const QString& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                          const QString& Champ)
{
    return EnMonnaie(RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ));
}

Currency ZUBBdd::RecupererValeurChampCurr(TZUBDataBase& Base, const QString& Table, const QString& Cle,
                                          const QString& ValeurCle, const QString& Champ)
{
    return EnMonnaie(RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ));
}

Currency ZUBBdd::RecupererValeurChampCurr(const QString& Base, const QString& Table, const QString& Cle,
                                          const QString& ValeurCle, const QString& Champ)
{
    return EnMonnaie(RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ));
}

// 0 can be a stored 0, an empty value or a missing row; a caller that must know whether the row
// exists has to test that separately.
int ZUBBdd::RecupererValeurChampInteger(TZUBDataBase& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                        const QString& Champ)
{
    return EnEntier(RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ));
}

int ZUBBdd::RecupererValeurChampInteger(const QString& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                        const QString& Champ)
{
    return EnEntier(RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ));
}

int ZUBBdd::RecupererValeurChampInteger(TZUBDataBase& Base, const QString& Table, const QString& Cle,
                                        const QString& ValeurCle, const QString& Champ)
{
    return EnEntier(RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ));
}

int ZUBBdd::RecupererValeurChampInteger(const QString& Base, const QString& Table, const QString& Cle,
                                        const QString& ValeurCle, const QString& Champ)
{
    return EnEntier(RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ));
}

// The stored text is put in upper case before the comparison, which relies on
// BooleenFrancais(true) being in upper case itself. A missing row gives empty text, compared like
// any other.
bool ZUBBdd::ValeurEstChampBoolean(const QString& Base, const QString& Table, const QString& Cle,
                                   const QString& ValeurCle, const QString& Champ)
{
    return RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ).toUpper() == ZUBValSQL::BooleenFrancais(true);
}

bool ZUBBdd::ValeurEstChampBoolean(const QString& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                   const QString& Champ)
{
    return RecupererValeurChampStr(Base, Table, Cle, ValeurCle, Champ).toUpper() == ZUBValSQL::BooleenFrancais(true);
}

// Only the date is kept, the time of day being dropped. %d adds no leading zeros: 5 March 2024
// gives DATE('2024-3-5').
QString ZUBBdd::TDateTimeToStr(TDateTime D)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(D, annee, mois, jour);
    return Format(QStringLiteral("DATE('%d-%d-%d')"), {annee, mois, jour});
}
