#pragma once
// The upgrade steps: a step is a command class (TExecuter) registered by its class name, which an
// "EXE=" line of an upgrade script names. The engine creates it, gives it in Param the path of
// the database being upgraded (its folder, "\", the upper-cased base name, ".MDB", also for a
// base on an SQL server), runs Executer and frees it. Steps that work on that database itself
// descend from TExecuterDB, which also receives the engine's open Jet file (DB) or its SQL
// connection (DataBaseMAJ_SQL) and offers the structure changes a step needs.
//
// Exceptions of a step are logged by the engine and the script goes on, except EArretMiseAJour
// (EErreurMajSecuCol10 among them), which stops the run with the version unchanged, so that the
// step is tried again at the next opening.

#include "EGestion.h"
#include "U_UtilsDiversExecuter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TStructureDAO;
class TZUBDataBase;

MELIX_EXCEPTION(EExecuterDB, EGestion);
MELIX_EXCEPTION(EArretMiseAJour, EGestion);
MELIX_EXCEPTION(EErreurMajSecuCol10, EArretMiseAJour);

// The fixed initial value of the CONTROLESECU row.
inline constexpr const char* ValeurInitialeControleSecu = "ZUB000000";

class TExecuterDB : public TExecuter {
public:
    TExecuterDB() = default;

    // The engine's handles; not owned. DB is null on an SQL connection, DataBaseMAJ_SQL null for a
    // Jet file.
    TStructureDAO* DB = nullptr;
    QString DBMdp;
    QString Donnees;
    TZUBDataBase* DataBaseMAJ_SQL = nullptr;
    // Reopens the Jet file after a compaction (set by the engine).
    std::function<TStructureDAO*()> RouvrirDB;

protected:
    // The base lives on an SQL server: no file to back up or compact, and its schema follows the
    // structure files, so the file's structure changes have nothing to act on.
    bool SurServeur() const { return DataBaseMAJ_SQL != nullptr; }
    // Writes to the trace that a file operation was skipped on a server base.
    void TracerSansFichier(const QString& Operation) const;
    int IndiceRelation(const QString& Nom);
    int IndiceIndex(const QString& Table, const QString& Index);
    int IndiceChamp(const QString& Table, const QString& Champ);
    int IndiceTable(const QString& Table);
    bool TableExiste(const QString& Table);
    // Each structure change acts on a Jet file only, when the tables it names exist.
    void AjouterChampTexte(const QString& Table, const QString& Champ, int Taille, const QString& ValeurDefaut,
                           bool VideAutorise, bool Requis);
    void RenommerChamp(const QString& Table, const QString& AncienNom, const QString& NouveauNom);
    // Champs: comma-separated.
    void CreerIndex(const QString& Table, const QString& Index, bool Primaire, const QString& Champs);
    void SupprimerIndex(const QString& Table, const QString& Index);
    void CreerRelation(const QString& Nom, const QString& Table, const QString& TableEtrangere, const QString& Champ,
                       const QString& ChampEtranger);
    void SupprimerRelations(const QString& Table, const QString& TableEtrangere);
    bool CompacterBase();
    void ReinitialiserControleSecu();
    bool SupprimerFichier(const QString& Fichier);
    bool SauvegarderBase(const QString& FichierSauvegarde);
    bool RestaurerBase(const QString& FichierSauvegarde);
    // Runs Action with the file saved before and put back when Action fails; on a server base,
    // Action alone.
    void SauvegarderExecuter(const std::function<void()>& Action);
    void InitialiserValeurNulle(const QString& Table, const QString& Champ, const QString& Valeur);
    // A statement on the database being upgraded (SQL connection or Jet file).
    void ExecuterSurBase(const QString& Requete);
};

// The firm and dossier codes of the folder that holds Chemin ("X 123" or "X123"); raises when the
// path has no folder name.
void ExtraireCodesCabinetDossier(const QString& Chemin, QString& CodeCab, QString& CodeDos);

// Registers a step class under its class name.
template <class TEtape>
void EnregistrerEtape(const QString& Nom)
{
    EnregistrerClasseExecuter<TEtape>(Nom);
}
// Registers the step classes of the upgrade (once per process).
void EnregistrerEtapesMiseAJour();
