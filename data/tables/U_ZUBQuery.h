#pragma once
// The dataset of a SQL statement written in the Jet dialect, filled through the engine of its
// database, which adapts the statement to its own dialect.
//
// - Open runs a SELECT (or SHOW) and loads its rows into memory;
// - ExecSQL runs any other statement, ExecSQLInsert an INSERT, giving back the auto-increment value
//   of the new row when asked;
// - with RequestLive, a query on a single table can be edited like a table, its changes written
//   back through the engine (without cascades).
//
// Parameters are written as a colon and a name; their values are put into the statement as SQL
// literals before it is sent. The query works out from its text the tables it uses, to name the
// table of a live query and to drop the database's cached copies of the tables a write changes.
//
// A query is used by the thread that created it; it holds no lock.

#include "U_ZUBDataSet.h"
#include "U_ZUBQuery_Params.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataSource;

class TZUBQuery : public TZUBDataSet {
public:
    explicit TZUBQuery(const QString& Name = QString());
    ~TZUBQuery() override;

    QString ClassName() const override { return QStringLiteral("TZUBQuery"); }
    // The tables of the statement, comma-separated in alphabetical order; several are refused
    // unless AutoriserPlusieursTables.
    QString NomTable(bool AutoriserPlusieursTables) override;

    // ---- the statement
    const QStringList& SQL() const { return FSQL; }
    // Closes the query and parses the parameters again; a live query refuses a text naming
    // several tables. The same text again does nothing.
    void SetSQL(const QStringList& Lignes);
    void SetSQL(const QString& Texte) { SetSQL(QStringList{Texte}); }
    // Copies the text without the checks of SetSQL (the parameters are parsed again).
    void SetQ(const QStringList& Lignes);
    // The statement with "?" in place of each parameter when parameters are parsed.
    QString Text() const { return FText; }
    // The statement on one line, its quoted texts keeping their line breaks.
    static QString Normaliser(const QString& Requete);
    // The statement sent to the engine: normalised, the parameters' literals put in.
    QString RequeteAEnvoyer() const;

    // ---- parameters
    TParams& Params() { return FParams; }
    // Copies the values of the parameters of the same names.
    void SetParams(const TParams& Valeur) { FParams.AssignValues(Valeur); }
    TParam& ParamByName(const QString& Nom) { return FParams.ParamByName(Nom); }
    int GetParamsCount() const { return FParams.Count(); }
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool Valeur) { FParamCheck = Valeur; }

    // ---- settings
    bool RequestLive() const override { return FRequestLive; }
    // Refuses a statement naming several tables; the query is read-only unless live.
    void SetRequestLive(bool Valeur);
    bool Synchrone = false;    // handed to the engine as ForcerSynchrone
    bool ForcerEnvoi = false;  // handed to the engine as ForcerEnvoi
    // The master dataset whose fields give the parameters their values.
    TDataSource* DataSource() const { return MasterSource(); }
    void SetDataSource(TDataSource* Source) { SetMasterSource(Source); }

    // ---- running
    void ExecSQL();
    int ExecSQLInsert(bool RenvoyerAutoInc);

protected:
    bool EstRequete() const override { return true; }

    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoBeforeEdit() override;
    void DoAfterEdit() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void InternalDelete() override;
    void MasterChanged() override;

private:
    // tables of the statement (U_ZUBQuery_Tables.cpp)
    void AnalyserTables(const QString& Requete);
    // The statement's first keyword, upper-cased ("SELECT" ...).
    QString OrdreRequete() const;
    bool RenvoieDesLignes() const;

    // opening (U_ZUBQuery.cpp)
    void VerifierOuverture();
    void PrendreParametresMaitre();
    void ChargerAvecChamps(TZUBDataBase& Base);
    void ChargerLignes(TZUBDataBase& Base);
    bool Modifiable() const { return FRequestLive && !ReadOnly; }
    void Tracer(const QString& Operation);
    // A write the database refused after the record was stored in memory is undone in memory too:
    // an edited record takes back its former values, an inserted one is removed.
    void AnnulerPostEnMemoire(bool Edition);

    QStringList FSQL;
    TParams FParams;
    QString FText;
    bool FParamCheck = true;
    bool FRequestLive = false;
    bool LectureSeule = false;
    qint64 SauvAutoIncMax = -1;
    QStringList ListeTables;  // sorted, filled on demand, emptied when the query closes
    // The rows read with the fields the engine made, kept from the steps before the opening to
    // the steps after it.
    std::unique_ptr<TZUBQuery> FResultat;
};
