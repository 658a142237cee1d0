#pragma once
// The upgrade engine of one database: from the version stored in its version table to the last
// version its upgrade script declares (formats in U_ScriptMiseAJour.h). It runs every section of
// the script above the stored version, in file order, under the marker files of the database
// (U_MarqueursMiseAJour.h), inside its wait window; the statements, structure changes, function
// registrations, data rows and named steps each act at once, and the version is recorded at the
// end of each complete section; on a file engine a section that does not complete is undone. A failed statement, structure change or step is logged and passed
// over (the run ends with a count of them in the error report, and in the list of a
// TRetenueBilansMiseAJour in force); a step the program does not know
// stops the run.
//
// The database is a Jet file (structure changes through TStructureDAO) or a database reached
// through an SQL engine (a MySQL schema), told by the server setting of its kind. One object
// upgrades one database and is freed afterwards. Main thread.

#include "Exceptions.h"

#include <QString>

#include <memory>

// An upgrade stopped by an error its wait window has shown: an abort, as the window raises, that
// carries that error's message for a caller that tells the failure where the window is not seen
// (an unattended run's report of the dossier).
MELIX_EXCEPTION(EMiseAJourArretee, EAbort);

class TAttente;
class TStructureDAO;
class TZUBDataBase;

class TMiseAJourBase {
public:
    TMiseAJourBase();
    ~TMiseAJourBase();
    TMiseAJourBase(const TMiseAJourBase&) = delete;
    TMiseAJourBase& operator=(const TMiseAJourBase&) = delete;

    // The base name; writing upper-cases it and derives the script's section name.
    const QString& Base() const { return FBase; }
    void SetBase(const QString& Valeur);
    const QString& NomSection() const { return FNomBase; }
    QString ServeurSQLCommuns;
    QString ServeurSQLDossiers;
    QString Donnees;   // the data file "donnees.ver"
    QString RepBase;   // the folder of the database file
    QString Mdp;       // the Jet password
    int CurrVer = 0;   // the stored version

    // Runs the whole upgrade. A stopping error is shown by the wait window and reaches the
    // caller as EMiseAJourArretee (a cancel as EAbort); the refusal by another process's marker as EArretApplication.
    void Executer();
    // Executer in two steps, for a caller that keeps the base open until an upgrade is due.
    // MiseAJourAFaire checks what every opening checks (another program's upgrade under way,
    // the former copies of a finished one) and reads the script's last version: true when the
    // stored version is below it. MettreAJour then upgrades, the base closed by the caller.
    bool MiseAJourAFaire();
    void MettreAJour();
    void ConnexionDB();
    void DeconnecterDB();

    int DerniereVersion(const QString& FichierScript) const;
    // The last version the script declares for PNomBase; EGestion "Fichier script de mise à jour
    // corrompu !" without a declaration.
    static int DerniereVersion(const QString& FichierScript, const QString& PNomBase);
    // The stored version of the database PNomBase ("DB_C_COMMUN" ...) equals its script's last.
    static bool VerifierVersionBaseAJour(const QString& PNomBase);
    // MAJ= (ModeCPY) or CHG= for the table Param.
    void TraitementCmdCPY(const QString& Param, bool ModeCPY);

    // The path of the Jet file: RepBase, the base name, ".MDB".
    QString CheminBaseMDB() const;
    bool UtilisationBaseSQL() const { return FUtilisationBaseSQL; }

private:
    friend class TLecteurScript;

    void ExecuterScript();
    void SignalerEtapesJamaisExecutees(const QStringList& Lignes);
    void EnregistrerVersion(int Version);
    int LireVersionStockee();
    QString FichierCopieSection() const;
    void SauvegarderSection();
    void TerminerSection(int Version);
    void RestaurerSectionInterrompue();
    void SupprimerCopiesPerimees();
    void TraiterLigne(const QString& Ligne);
    void TraitementCmdSQL(const QString& Argument);
    void TraitementCmdDAO(const QString& Argument);
    void TraitementCmdFCT(const QString& Argument);
    void TraitementCmdExec(const QString& NomClasse);
    void AjouterFonction(TZUBDataBase& Commun, const QString& Table, const QString& Code, const QString& Libelle,
                         int Niveau);
    bool TableExiste(const QString& Table);
    QString RemplacerTableRenommee(const QString& Commande, QChar Separateur);
    void ExecuterSurBase(const QString& Requete);
    void OuvrirDB();
    void FermerDB();
    bool BaseVerrouilleeParAutres();

    QString FBase;
    QString FNomBase;
    QString Script;
    int DerVer = 0;
    int VerEnCoursLecture = 0;
    int CommandesEnErreur = 0;
    bool FonctionAjoutee = false;
    bool FUtilisationBaseSQL = false;
    std::unique_ptr<TAttente> Attente;
    QString FCauseArret; // the message of the error that stopped the wait window's run
    std::unique_ptr<TStructureDAO> DB;
    std::unique_ptr<TZUBDataBase> DataBaseMAJ_SQL;
};
