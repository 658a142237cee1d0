#pragma once
// The folders and servers of the suite as this process sees them, loaded once the command line is
// known by ChargerParametrageCommun: from a name=value configuration file (the one named by
// /FICHIERCONFIG=, else "autoconfig.zub" beside the program, whose lines are AES-encrypted), or
// from the workstation's environment completed by "EnvironnementSQL.zub" of the commons folder.
// Everything that builds a path or chooses an engine reads these settings afterwards.
//
// A server address is empty (Jet files), "host[:port]" (MySQL/MariaDB) or the address of the
// data web service ("HTTP..."), possibly with URL parameters. Main thread.

#include <QString>
#include <QtGlobal>

struct TParametrageCommun {
    QString RepProgramme;
    QString RepCommun;
    QString RepCompta;
    QString RepPaie;
    QString RepEtat;
    QString RepCheminImages;
    QString RepTransfert;
    QString RepLumvane;
    QString RepTemporaire;
    QString ImageFond;
    QString WinAdrSrvDonnees;   // commons server
    QString WinAdrSrvDossiers;  // dossiers server
    QString UqaClientSQLServeur;
    QString UqaClientSQLBase;
    QString SrvSQLVistane;
    QString LibelleEnvironnement;
    QString DOSCompta;
    QString DOSPaie;
    QString DOSProgramme;
    QString DOSCommun;
    QString DOSQuivane;
    bool AccesEntrepriseConfig = false;
    // The document-management program of the workstation: 2 the suite's own, 0 none.
    quint8 ProgrammeGed = 0;
    // The environment asked for update checks (kept for the end of the loading).
    bool VerifierMiseAJour = false;

    // Every setting back to empty (start-up).
    void Vider() { *this = TParametrageCommun(); }
    // The folders an environment gives only to empty settings, emptied so that the next loading
    // takes those of another environment (one chosen, or mended in its dialog).
    void OublierRepertoiresEnvironnement()
    {
        RepCommun.clear();
        RepEtat.clear();
        RepCompta.clear();
        RepPaie.clear();
    }
};

// The process-wide settings.
TParametrageCommun& ParametrageCommun();

// The fixed key of the lines of "autoconfig.zub".
inline constexpr const char* CleAutoConfig = "ORVANE_CONF_ZUB";

// Loads the settings (see the top of this file).
void ChargerParametrageCommun();
// The file "EnvironnementSQL.zub" of the commons folder.
inline constexpr const char* FichierEnvironnementSQL = "EnvironnementSQL.zub";
// The value "Libelle" of "Repertoires" under HKCU Software\MELIX-TUVEN\Global is not empty.
bool EnvironnementConfigure();
// The program's folder + "autoconfig.zub".
QString FichierAutoConfig();
// Chemin is not empty and no data server is configured.
bool RepertoireACreer(const QString& Chemin);
// ".", ".\x", "..", "..\x" (either separator) taken from the program's folder.
QString ResoudreCheminRelatif(const QString& Chemin);
// The firm works with the client platform (its CAB_UQA_CLIENT is "O" and a platform SQL server is
// set); CabCode empty or the open firm's code asks the open firm's record.
bool CabinetAvecUqaClient(const QString& CabCode = QString());
// The program's folder, without trailing separator.
QString RepertoireExecutable();
