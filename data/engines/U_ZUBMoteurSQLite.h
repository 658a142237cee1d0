#pragma once
// The engine of the SQLite databases (.DB files): the temporary database and local copies of the
// firm's reference databases. The callers' Jet-dialect statements are rewritten into SQLite's
// dialect by the engine itself; the connection gets the Jet functions, text collation and exact
// money sums all the same, so amounts sum and compare to the cent as in a Jet file. Each engine
// has its own connection.

#include "U_ZUBMoteurFichier.h"

class TZUBMoteurSQLite : public TZUBMoteurFichier {
public:
    TZUBMoteurSQLite();
    ~TZUBMoteurSQLite() override;

    QString NomMoteur() const override { return QStringLiteral("SQLite"); }
    // The database's name, kept for the callers.
    QString NomBaseDeDonnees() const { return FNomBaseDeDonnees; }
    void SetNomBaseDeDonnees(const QString& Valeur) { FNomBaseDeDonnees = Valeur; }
    void Configurer(const TConfigurationMoteur& Configuration) override;

    void Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps) override;
    void EnvoyerRequeteParametree(const TZUBQueryInfos& QueryInfos) override;

protected:
    QString NomClasse() const override { return QStringLiteral("TZUBMoteurSQLite"); }
    QString TraceOuvertureLecture() const override { return QStringLiteral(".CreerSQLiteAlimentation (tps ouverture TLiteQuery)"); }
    std::shared_ptr<JetConnexion> ObtenirConnexion() override;
    QString TypeColonneChamp(TFieldType Type, int Taille) const override;
    QString ContraintePrimaire(const QString& Nom, const QString& Champs) const override;
    bool CompteurPorteParLaCle() const override { return true; }
    QString NomIndexCree(const QString& Table, const QString& Index) const override { return Table + u'_' + Index; }
    QString InstructionCreerTable(const QString& Table, const QString& Colonnes) const override;
    QString InstructionViderTable(const QString& Table) const override;
    bool PreparerInstructionTable(QString& Requete, bool& Lot) override;
    JetValeur ValeurBooleen(bool Valeur) const override;

    int Executer(const QString& Requete) override;
    int Executer(const QString& Requete, TStringList& Liste) override;
    void AdapterRequete(QString& Requete) override;
    void AdapterRequeteGeneree(QString& Requete) override;
    QString FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour) override;

private:
    // A CREATE INDEX ... WITH PRIMARY: the empty table is rebuilt with the primary key.
    void CreerClePrimaire(const QString& Table, const QString& NomIndex, const QString& Champs, QString& Requete);

    QString FNomBaseDeDonnees;
};

// The folder of the SQLite library, set by the start-up checks; empty: the library linked with
// the program. A folder with characters no path may hold makes the first connection fail.
QString RepertoireLibrairieSQLite();
void DefinirRepertoireLibrairieSQLite(const QString& Valeur);
// The start-up choice of that folder: the program's folder when the library is there, else the
// folder of the suite's production programs, else the suite's programs folder (each may be
// empty).
QString ChoisirRepertoireLibrairieSQLite(const QString& DossierProgramme, const QString& RepExe,
                                         const QString& WinProgramme);
