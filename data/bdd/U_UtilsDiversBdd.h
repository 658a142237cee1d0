#pragma once
// The general helpers that need a database: they hand over to the database
// helper class ZUBBdd and behave exactly as it does, plus the choice of a
// database's parameter table and in-memory tables loaded from a query. The
// objects returned belong to the caller. Caller's thread.

#include "TIndexDef.h"
#include "U_ZUBTable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TMemDataSet;
class TZUBDataBase;
class TZUBQuery;

int CompterNbEnregTable(TZUBTable& Table);
bool EstTableVide(TZUBTable& Table);
void AjouterEnreg(TZUBTable& Table, int NbEnregTables = -1);
std::unique_ptr<TZUBTable> CreerTable(const QString& BDD, const QString& Table, const QString& Index,
                                      bool Ouvrir = true, TZUBModeChargement MChargement = mcPartiel,
                                      bool VolImportant = false);
// Opened.
std::unique_ptr<TZUBTable> CreerTable(const QString& BDD, const QString& Table, const QString& Index,
                                      TZUBModeChargement MChargement, bool VolImportant = false);
std::unique_ptr<TZUBQuery> CreerRequete(const QString& BDD, const QString& Requete, bool Ouvrir,
                                        bool PCheck = true, bool VolImportant = false, bool ForcerSynchrone = false,
                                        bool ForcerEnvoiRequete = false);
// Opened.
std::unique_ptr<TZUBQuery> CreerRequete(TZUBDataBase& Base, const QString& Requete);
int CompterNbEnregRequete(const QString& BDD, const QString& Requete);
void ExecuterSQL(const QString& BDD, const QString& Requete, bool ForcerSynchrone = false);
void ExecuterSQL(TZUBDataBase& Base, const QString& Requete);
void RafraichirRequete(TZUBQuery& Query, const QString& Champ);
void RafraichirTables(const std::vector<TZUBTable*>& Tables);
bool DetruireTableTemp(const QString& NomBDD, const QString& NomTable);
std::unique_ptr<TZUBDataBase> CreerConnexion(const QString& DataBase, const QString& Nom, bool Ouvrir,
                                             const QString& Mdp = QString(), const QString& RepFichStruct = QString(),
                                             const QString& FichStruct = QString(),
                                             const QString& Utilisateur = QString());

// "PARAMETRE_COMPTA" when the database of alias Base has that table, else
// "PARAMETRE_PAIE" when it has that one, else "PARAMETRE".
QString ObtenirNomTableParametre(const QString& Base);

// A new in-memory table with the fields and rows of the query, opened on the
// alias with its statement sent as it is. Every field and row is copied:
// Options, the copy options callers pass, ask for nothing more on a query,
// whose fields are all data fields.
std::unique_ptr<TMemDataSet> CreerTableMemoire(const QString& BDD, const QString& Requete, quint16 Options);
// The same with indexes: names, fields (";" between them) and options taken
// position by position, then IndexCourant as current index when not empty.
// Lists of different lengths raise EDatabaseError before anything is read.
std::unique_ptr<TMemDataSet> CreerTableMemoireIndexee(const QString& BDD, const QString& Requete, quint16 Options,
                                                      const QString& IndexCourant, const QStringList& NomsIndex,
                                                      const QStringList& ChampsIndex,
                                                      const std::vector<TIndexOptions>& OptionsIndex);
