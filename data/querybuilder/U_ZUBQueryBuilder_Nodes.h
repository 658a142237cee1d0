#pragma once
// What every node of the query builder shares: the enumerations and their SQL texts, the base
// node, statements, clauses, table references and the value node, whose rendering carries the
// differences between engines (bound parameters on Jet, literals elsewhere).
//
// Ownership. Nodes are handed out as std::shared_ptr. A statement owns the clauses it creates
// (and a clause the sub-clauses it creates) as plain members, and the pointer handed out for such
// a clause shares the control block of the node that owns the whole group (its root). Holding any
// node of a statement therefore keeps the whole statement alive, and dropping the last one frees
// it: there is no reference cycle to break. A clause reaches its owner through a plain pointer,
// valid for as long as the clause itself.

#include "Exceptions.h"
#include "U_ZUBDAL.h"
#include "Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <memory>
#include <vector>

MELIX_EXCEPTION(ESQLBuilderException, Exception);

enum TSQLStatementType { stNone, stSelect, stInsert, stUpdate, stDelete };
enum TSQLConnector { ctAnd, ctOr, ctComma, ctNone };
enum TSQLJoinType { jtNone, jtInner, jtLeft, jtRight, jtFull };
enum TSQLUnionType { utUnion, utUnionAll };
enum TSQLSort { srNone, srAsc, srDesc };
enum TSQLLikeOperator { loEqual, loStarting, loEnding, loContaining };
enum TSQLOperator {
    opEqual, opDifferent, opGreater, opLess, opGreaterOrEqual, opLessOrEqual,
    opLike, opNotLike, opIsNull, opNotNull, opIn, opNotIn
};
enum TSQLValueCase { vcNone, vcUpper, vcLower };
enum TSQLAggFunction { aggAvg, aggCount, aggMax, aggMin, aggSum };

// " = ", " <> ", ... " Not In ", indexed by the operator.
QString OperatorToSQL(TSQLOperator Op);

class TSQL;
class TSQLStatement;
class TSQLTable;
class TSQLFrom;
class TSQLValue;
class TSQLWhere;
class TSQLInsert;
class TSQLUpdate;
class TSQLDelete;
class TSQLSelect;
class TSQLJoinTerm;
class TSQLJoin;
class TSQLUnion;
class TSQLOrderBy;
class TSQLHaving;
class TSQLGroupBy;
class TSQLAggregate;
class TSQLCoalesce;
class TSQLCase;

// The builder's interfaces: counted references to its nodes.
using ISQL = std::shared_ptr<TSQL>;
using ISQLStatement = std::shared_ptr<TSQLStatement>;
using ISQLTable = std::shared_ptr<TSQLTable>;
using ISQLFrom = std::shared_ptr<TSQLFrom>;
using ISQLValue = std::shared_ptr<TSQLValue>;
using ISQLWhere = std::shared_ptr<TSQLWhere>;
using ISQLInsert = std::shared_ptr<TSQLInsert>;
using ISQLUpdate = std::shared_ptr<TSQLUpdate>;
using ISQLDelete = std::shared_ptr<TSQLDelete>;
using ISQLSelect = std::shared_ptr<TSQLSelect>;
using ISQLJoinTerm = std::shared_ptr<TSQLJoinTerm>;
using ISQLJoin = std::shared_ptr<TSQLJoin>;
using ISQLUnion = std::shared_ptr<TSQLUnion>;
using ISQLOrderBy = std::shared_ptr<TSQLOrderBy>;
using ISQLHaving = std::shared_ptr<TSQLHaving>;
using ISQLGroupBy = std::shared_ptr<TSQLGroupBy>;
using ISQLAggregate = std::shared_ptr<TSQLAggregate>;
using ISQLCoalesce = std::shared_ptr<TSQLCoalesce>;
using ISQLCase = std::shared_ptr<TSQLCase>;

// A node argument of the overloads that also take a Variant: a template parameter, so that a
// literal 0 converts to the Variant and is never read as a null node.
template <class N> concept ValueNode = std::derived_from<N, TSQLValue>;

// How the engine writes what differs between engines: the kind of engine decides bound
// parameters, date and Boolean literals, case functions and quoted names.
namespace QueryBuilderEngine {
bool IsJet(const TZUBDAL& Moteur);
// The engines that keep a database in a SQLite file: Jet and SQLite.
bool IsFileEngine(const TZUBDAL& Moteur);
bool IsWebService(const TZUBDAL& Moteur);
// A MySQL engine, or a web-service engine whose remote base is MySQL.
bool OverMySQL(const TZUBDAL& Moteur);
// A table or column name quoted for the engine when it is a plain name (letters, digits, "_"),
// each part of a qualified name (T1.CODE) likewise; any other text (a list of tables, an
// expression, "*") is written as given.
QString QuoteName(const TZUBDAL& Moteur, const QString& Name);
} // namespace QueryBuilderEngine

class TSQL : public std::enable_shared_from_this<TSQL> {
public:
    virtual ~TSQL();
    TSQL(const TSQL&) = delete;
    TSQL& operator=(const TSQL&) = delete;

    // The text of the node for the engine. Tables receives the names of the tables met, in
    // rendering order; Parametres the values bound as parameters (Jet only).
    virtual QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) = 0;
    // The same, the two lists dropped.
    QString GenererSQL(TZUBDAL& Moteur);
    // The text a clause owned by this node writes before its own items: the node's text, except
    // for a statement that writes its own WHERE clause.
    virtual QString StatementSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
    {
        return GenererSQL(Moteur, Tables, Parametres);
    }
    // The statement this node belongs to as it is sent to the engine: rendered, on one line, with
    // its bound parameters and the tables met (U_ZUBQueryBuilder_Execution.cpp).
    TZUBQueryInfos PrepareQuery(TZUBDAL& Moteur);
    // Renders the statement this node belongs to and sends it to the engine of the open database
    // whose alias is pDatabaseName (U_ZUBQueryBuilder.cpp).
    void Executer(const QString& pDatabaseName);
    // The node whose storage holds this one (itself for a node created on its own).
    TSQL* Root() { return FRoot ? FRoot : this; }

protected:
    // pRoot: the node whose storage holds this one; none for a node created on its own.
    explicit TSQL(TSQL* pRoot = nullptr) : FRoot(pRoot) {}
    // A counted reference to a node of this group (usually this one).
    template <class T> std::shared_ptr<T> Share(T* pNode)
    {
        TSQL* racine = FRoot ? FRoot : this;
        return std::shared_ptr<T>(racine->shared_from_this(), pNode);
    }

private:
    TSQL* FRoot;
};

class TSQLStatement : public TSQL {
public:
    TSQLStatementType StatementType() const { return FStatementType; }
    TSQLStatementType GetStatementType() const { return FStatementType; }
    QString GenererSQL(TZUBDAL&, QStringList&, QList<TChampValeur>&) override { return QString(); }
    using TSQL::GenererSQL;

protected:
    explicit TSQLStatement(TSQLStatementType pType = stNone) : FStatementType(pType) {}

private:
    TSQLStatementType FStatementType;
};

// A clause renders its owner's text first, then a line break and its own items.
class TSQLClause : public TSQL {
public:
    TSQL* Owner() const { return FOwner; }
    QString GenererSQL(TZUBDAL&, QStringList&, QList<TChampValeur>&) override { return QString(); }
    using TSQL::GenererSQL;

protected:
    // pOwner also holds the clause's storage; a clause created on its own has none.
    explicit TSQLClause(TSQL* pOwner) : TSQL(pOwner ? pOwner->Root() : nullptr), FOwner(pOwner) {}
    // The owner's text followed by a line break, empty without owner.
    QString OwnerSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres);
    // Each union preceded by a line break.
    static QString UnionsSQL(const QList<ISQLUnion>& Unions, TZUBDAL& Moteur, QStringList& Tables,
                             QList<TChampValeur>& Parametres);

private:
    TSQL* FOwner;
};

class TSQLTable : public TSQL {
public:
    static ISQLTable Create(const QString& pName);
    QString Name() const { return FName; }
    QString GetName() const { return FName; }
    QString GenererSQL(TZUBDAL&, QStringList&, QList<TChampValeur>&) override { return QString(); }
    using TSQL::GenererSQL;

private:
    explicit TSQLTable(const QString& pName) : FName(pName) {}
    QString FName;
};

class TSQLFrom : public TSQL {
public:
    static ISQLFrom Create(const ISQLTable& pTable);
    ISQLTable Table() const { return FTable; }
    ISQLTable GetTable() const { return FTable; }
    QString GenererSQL(TZUBDAL&, QStringList&, QList<TChampValeur>&) override { return QString(); }
    using TSQL::GenererSQL;

private:
    explicit TSQLFrom(const ISQLTable& pTable) : FTable(pTable) {}
    ISQLTable FTable;
};

// A value written into a statement: a literal, a column name, SQL text written unchanged, or,
// on the Jet engine when it belongs to a column, a bound parameter named after that column.
class TSQLValue : public TSQL {
public:
    static ISQLValue Create(const Variant& pValue, const QString& pColumn);

    ISQLValue Insensetive();
    bool IsInsensetive() const { return FIsInsensetive; }
    ISQLValue Column();
    bool IsColumn() const { return FIsColumn; }
    ISQLValue Expression();
    bool IsExpression() const { return FIsExpression; }
    ISQLValue Upper();
    bool IsUpper() const { return FCase == vcUpper; }
    ISQLValue Lower();
    bool IsLower() const { return FCase == vcLower; }
    ISQLValue Like(TSQLLikeOperator pOp);
    bool IsLike() const { return FIsLike; }
    ISQLValue Date();
    bool IsDate() const { return FIsDate; }
    ISQLValue DateTime();
    bool IsDateTime() const { return FIsDateTime; }
    ISQLValue Time();
    bool IsTime() const { return FIsTime; }
    TChampValeur Value() const { return FValue; }
    TChampValeur GetValue() const { return FValue; }

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLValue(const Variant& pValue, const QString& pColumn);
    QString LiteralSQL(TZUBDAL& Moteur) const;
    QString TextSQL(TZUBDAL& Moteur, const QString& Texte) const;
    QString CaseFunction(TZUBDAL& Moteur) const;
    static QString DateLiteral(TZUBDAL& Moteur, TDateTime Valeur);

    TChampValeur FValue;
    bool FIsColumn = false;
    bool FIsExpression = false;
    TSQLValueCase FCase = vcNone;
    bool FIsInsensetive = false;
    bool FIsLike = false;
    TSQLLikeOperator FLikeOp = loEqual;
    bool FIsDate = false;
    bool FIsDateTime = false;
    bool FIsTime = false;
};
