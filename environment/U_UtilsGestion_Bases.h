#pragma once
// Where a database of the suite lives and on which engine. A database is named by a file name
// ("C_COMMUN.MDB", "D_COMPTA.MDB", "D_PAIE2024.MDB" ...) whatever the engine that holds it: a
// file on disk, a schema on the MySQL/MariaDB server of the commons or of the dossiers, or a base
// behind the data web service. The dossier databases that may move to the dossiers server are
// D_COMPTA, D_IMMO and D_REVISION; payroll dossier databases stay files; commons databases follow
// the commons server. Main thread.

#include "U_Appli.h"
#include "U_ZUBDAL_TypeMoteur.h"

#include <QString>

class TZUBDAL;
class TZUBDataBase;

// No commons server address is configured.
bool ServeurDonneesAbsent();
// Files commons whose folder is a workstation replica ("\REPLICAS\" in it).
bool CommunsRepliques();
// The database runs on MySQL, or on the web service over a MySQL base; EGestion without engine.
bool MoteurEstMySQL(TZUBDataBase& Base);
bool CommunsSurMySQL();
// The dossier (the open one when empty) has its accounting schema on the dossiers server.
bool DossierSurMySQL(const QString& CodeDossier);
bool BaseDossierSurMySQL(const QString& Fichier, const QString& CodeDossier);
// The name of a database on its engine: the file name for files, the schema on MySQL, the web
// service's name otherwise.
QString NomBaseSurServeur(TZUBDAL& Moteur, const QString& NomBase, const QString& CodeCabinet,
                          const QString& CodeDossier);
bool ExisteBase(const QString& NomBase, const QString& CodeCabinet, const QString& CodeDossier);
// The engine a dossier's databases need (Appli empty: AppliEnCours).
TTypeMoteurZUB TypeMoteurDossier(const QString& CodeDossier, TAppli Appli = TAppli());
// The per-user folder of the local copies of delivered databases.
QString RepertoireAppDataProduit(bool Creer);
// Runs Requete on NomBDD (unless OrigineSeulement) and, for replicated commons, on the shared
// C_COMMUN.MDB or C_COMPTA.MDB as well.
void ExecuterSQLCommunEtOrigine(const QString& NomBDD, const QString& Requete, bool OrigineSeulement);

// The local path of a database file name (upper-cased, ".MDB" added when it has no extension).
QString CheminLocalBase(const QString& NomBase, const QString& CodeCabinet, const QString& CodeDossier);
// The host of the suite's dedicated hosted data service, whose base names carry the /UUID= value.
inline constexpr const char* HoteServiceHeberge = "donnees.melix-tuven.fr";
