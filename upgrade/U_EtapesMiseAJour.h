#pragma once
// What the upgrade steps share: the connections they open on their own database or on the
// firm's commons, and the vintage of a payroll base. A step learns everything about its target
// from Param, the path of the database being upgraded.

#include <QString>
#include <QStringList>

#include <memory>

class TZUBDataBase;
class TZUBQuery;

// The alias of the dossier connection the accounting steps open.
inline const QString AliasDossierCompta = QStringLiteral("DB_MAJ_D_COMPTA");

// The dossier connection: a database of that alias opened on Fichier through the dossier gate
// (InitBDDDossier, no version check) with the firm and dossier codes of Fichier's folder;
// EGestion "Erreur de connexion à la base %s !" when the gate does not let it open.
std::unique_ptr<TZUBDataBase> ConnexionDossierEtape(const QString& Alias, const QString& Fichier);
// The dossier connection of the accounting steps (alias AliasDossierCompta) on Param.
std::unique_ptr<TZUBDataBase> ConnexionDossierCompta(const QString& Param);
// The folder of the dossier of Param, where its detail files are kept.
QString RepertoireDossierEtape(const QString& Param);
// Runs Requetes on Base in one transaction block: all of them or none.
void ExecuterEnBloc(TZUBDataBase& Base, const QStringList& Requetes);
// The commons connection: NomFichier ("C_COMMUN.MDB", "C_REVISION.MDB") of the commons folder
// opened without version check.
std::unique_ptr<TZUBDataBase> ConnexionCommunEtape(const QString& Alias, const QString& NomFichier);
// The four characters before the first "." of the file name of Param as a year; EConvertError
// when they are not a number.
int MillesimeEtape(const QString& Param);
// Opens a query that reads columns or tables a step of the same run may have just made: up to
// three tries, one second apart. False when no try succeeded (each failure is logged); the step
// then goes on, and a missing column fails its later statement.
bool OuvrirRequeteAvecEssais(TZUBQuery& Requete);
// Rebuilds Table on Copie, the MySQL copy of the firm's accounting commons, from the rows of
// Lignes (their first Colonnes.size() fields, as texts): the table dropped, made again by the
// statement Creation, emptied, then one insert a row, all sent in batches at the end. The table
// keeps the capitals of the copy's structure, as the server compares names with case.
void ReconstruireTableMySQL(TZUBDataBase& Copie, const QString& Table, const QString& Creation, TZUBQuery& Lignes,
                            const QStringList& Colonnes);
