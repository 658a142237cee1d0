#pragma once
// The engine that runs one fixed-width interface file line by line inside a
// wait window: layouts and field extraction, progress, a guard around every
// line that collects its error and goes on, and at the end the fate of the
// file (renamed ".ERR" when lines were refused, else deleted or emptied).
// A subclass gives the checks that may refuse the file (ControlerAvantLecture), the first
// pass (AvantLecture), the handling of one line
// (RecupererLigne) and the end pass (ApresLecture).

#include "Exceptions.h"
#include "TAttente.h"
#include "TStringList.h"
#include "U_ChronoImport.h"
#include "U_IntMelix.h"
#include "U_LignesFichier.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <deque>
#include <memory>
#include <vector>


// Where the lines of an interface file come from, when it was written from another file.
struct TOrigineLignes {
    QString Fichier;     // the name of the file it was written from
    QVector<int> Lignes; // item i: that file's line behind the interface file's line i + 1; 0 for none
    qint32 NumeroImport = 0; // the run importing that file, whose number its entries carry; 0 for none
    // Item i: the identity of the interface file's line i + 1 when it is an entry line, as the
    // caller computed it when it read the file, so that the import writes it without digesting
    // the line again; empty when the caller computed none. Held in blocks (16 bytes a line): an
    // array grown line after line held up to twice that, and both copies at each growth.
    std::deque<std::array<char, 16>> Empreintes{};
};

// The warnings of a file: sorted, duplicates dropped, the numbers in their texts compared by their
// value, so that warnings naming the lines of a file come in the order of its lines.
class TListeAvertissements : public TStringList {
public:
    TListeAvertissements();
    int CompareStrings(const QString& s1, const QString& s2) const override;
};

// Raised by a handler when what it met ends the whole file's import (a commit of lines already
// read refused): never taken for one line's error.
MELIX_EXCEPTION(EImportInterrompu, Exception);
// The system asked the process to stop (SIGTERM, ArretSysteme.h) between two entries: no line's
// error nor the user's cancel; the caller tells the stop.
MELIX_EXCEPTION(EImportArreteParLeSysteme, EImportInterrompu);
// The user cancelled the run (its wait window's "Annuler") between two entries: no line's error
// either; the caller tells the cancel.
MELIX_EXCEPTION(EImportAnnuleParLUtilisateur, EImportInterrompu);

// What the run asks of the open dossier; the accounting import wires it to
// the dossier's data. Without one, no dossier is open.
class IDossierCourant {
public:
    virtual ~IDossierCourant() = default;
    // Code of the open dossier, empty when none.
    virtual QString CodeDossier() = 0;
    // Reloads the dossier's record from the commons (title refreshed).
    virtual void InitialiserDossier(const QString& CodeDossier) = 0;
    // Deletes the movements of years N and N+1 (the balance kept), on the
    // web copy too when the dossier is published, then refreshes the entry
    // and journal tables, the parameters and the balance. The number of entry
    // lines deleted.
    virtual int SupprimerMouvementsNNp1() = 0;
};

class TImportation {
public:
    TImportation();
    virtual ~TImportation();
    TImportation(const TImportation&) = delete;
    TImportation& operator=(const TImportation&) = delete;

    // Runs the file when it is not empty; a missing file raises EInOutError.
    void Executer();

    // The value of the field NomChamp of the layout NomEnregistrement
    // ("COMPTA_ENREG_TYPE_2" ...); empty when either is unknown.
    void ExtraireChamp(const QString& Ligne, const QString& NomChamp, QString& Valeur, bool OEM,
                       const QString& NomEnregistrement) const;

    const QString& Fichier() const { return FFichier; }
    void SetFichier(const QString& Valeur) { FFichier = Valeur; }
    // The caller's report list (not owned); without one line errors are not collected.
    TStringList* Erreurs() const { return FErreurs; }
    void SetErreurs(TStringList* Valeur) { FErreurs = Valeur; }
    bool RAZ() const { return FRAZ; }
    void SetRAZ(bool Valeur) { FRAZ = Valeur; }
    bool Effacement() const { return FEffacement; }
    void SetEffacement(bool Valeur) { FEffacement = Valeur; }
    bool EffacementMouvements() const { return FEffacementMouvements; }
    void SetEffacementMouvements(bool Valeur) { FEffacementMouvements = Valeur; }
    bool RAZErreurs() const { return FRAZErreurs; }
    void SetRAZErreurs(bool Valeur) { FRAZErreurs = Valeur; }
    bool LimiterCodeComptes() const { return FLimiterCodeComptes; }
    void SetLimiterCodeComptes(bool Valeur) { FLimiterCodeComptes = Valeur; }
    void SetEffacementDocGED(bool Valeur) { FEffacementDocGED = Valeur; }
    bool MasquerMsgErreurAna() const { return FMasquerMsgErreurAna; }
    void SetMasquerMsgErreurAna(bool Valeur) { FMasquerMsgErreurAna = Valeur; }
    void SetDossierCourant(IDossierCourant* Valeur) { FDossierCourant = Valeur; }
    // A line error then also names the line of the file the interface file was written from.
    void SetOrigineLignes(TOrigineLignes Valeur) { FOrigine = std::move(Valeur); }
    // The run's chronometer (not owned), filled with the time of each pass; none by default.
    void SetChrono(TChronoImport* Valeur) { FChrono = Valeur; }
    // The caller's wait window (not owned): while it is shown, the file runs in it rather than in
    // a window of its own, its progress shown there, and a cancel asked there stops the reading
    // between two entries (the file's import then ends, AnnuleParLUtilisateur).
    void SetAttenteAppelant(TAttente* Valeur) { FAttenteAppelant = Valeur; }

    int NbLgnErreur() const { return FNbLgnErreur; }
    // The message of the error that ended the last run outside a line's own handling (the
    // deletion of movements, the first pass, the end pass); empty when the file ran through. The
    // report holds it as a line error, but the file is not integrated: callers must tell.
    const QString& Echec() const { return FEchec; }
    // The reading was stopped because the system asked (Echec then says so): nothing of it is in
    // the report, which is not a line's error.
    bool ArreteParLeSysteme() const { return FArreteParLeSysteme; }
    // The reading was stopped by the user's cancel, told the same way.
    bool AnnuleParLUtilisateur() const { return FAnnuleParLUtilisateur; }
    // The first pass refused the file (a right missing, another user connected): nothing of it
    // was imported.
    bool Refuse() const { return ImportNonAutoriseTRST || ImportNonAutorise; }

protected:
    // The checks that may refuse the file (ImportNonAutoriseTRST, ImportNonAutorise). They run
    // before the movements are deleted, so a refused file leaves the dossier as it was.
    virtual void ControlerAvantLecture() {}
    virtual void AvantLecture() {}
    // Reloads the open dossier's record; the subclass's end pass calls it first.
    virtual void ApresLecture();
    virtual void RecupererLigne(QString& Ligne) = 0;
    // After each record and before a record's error (Erreur) is reported as the line's: raises
    // EImportInterrompu when what failed is not the line but the storage (PerteStockage), which no
    // line may be refused for; a memory exhausted neither.
    void ControlerStockage(const std::exception* Erreur = nullptr);
    // The words of a failure of the storage that the file's import cannot go on after (a server
    // session lost, a transaction the database undid by itself), Erreur being the error met or
    // none; empty while the storage is sound.
    virtual QString PerteStockage(const std::exception*) { return QString(); }
    // Writes the pending observation text; only the accounting import keeps one.
    virtual void EcrireObservation() {}

    // The next line of the file being read: NumLgn and the progress move.
    // False at the end of the file. Handlers that consume lines use it too. EImportInterrompu when
    // the file no longer gives the line (changed in place since it was read).
    bool LireLigne(QString& Ligne);
    // Every line of the file, read once when the run starts (line ends removed, decoded as ANSI
    // when each is given): the passes that look at the whole file read it from here.
    const TLignesFichier& LignesFichier() const { return FLignes; }
    const TOrigineLignes& OrigineLignes() const { return FOrigine; }
    void AfficherProgression();
    // The current line refused by its own error: counted and reported with its number (with the
    // lines of RecordEnCours when a handler set them).
    void RefuserLigne(const std::exception& E, const QString& Ligne);
    // The lines of the record a handler is closing (an entry at its end line), which an error
    // of that closing names; none (0) outside it. Emptied before each line is handled.
    struct TLignesRecord {
        int Premiere = 0;
        int Derniere = 0;
    };
    TLignesRecord RecordEnCours;
    // Where line Numero of the interface file comes from, as the report names it: "fichier
    // <name>, ligne <n> (ligne <Numero> du fichier d'interface)" when the file was written from
    // another file, the user's line first; else Seule (its "%1" the number) alone.
    QString LieuLigne(int Numero, const QString& Seule = QStringLiteral("ligne %1")) const;
    // The interface file's line Numero, or when it came from no line of the user's file (a block's
    // "1" or "3", where a cancel stops the reading) the last one before it that did, so that the
    // stop is told at a line the user can find; Numero when none did.
    int DerniereLigneAvecOrigine(int Numero) const;
    // The same for the lines Premiere to Derniere of one entry.
    QString LieuLignes(int Premiere, int Derniere) const;
    // The line of the other file behind line Numero; 0 when there is none.
    int LigneOrigine(int Numero) const;

    TAttente& Attente() { return FAttenteAppelant && FAttenteAppelant->EnCours() ? *FAttenteAppelant : *FAttente; }
    IDossierCourant* DossierCourant() const { return FDossierCourant; }
    TChronoImport* Chrono() const { return FChrono; }

    TStringList ListeErr;
    TListeAvertissements ListeAvert;
    bool ImportNonAutoriseTRST = false;
    bool ImportNonAutorise = false;
    QHash<QString, TDictionnairePositions> ObjectDictionaryComptaEnregTypes;
    int NombreLignesTotal = 0;
    int NumLgn = 0;
    int NumLgnBorne = 0;
    int FNbLgnErreur = 0;
    int NbLignesImport = 0, NbLigneHisto = 0, NbLigneEcrExercice = 0, NbLignesAnaN = 0,
        NbLignesAnaNm = 0, NbLignesTiers = 0, NbLignesTiersMaj = 0, NbLignesBanqTiers = 0,
        NbLignesBanqTiersMaj = 0, NbCpt40 = 0, NbCpt41 = 0;
    QString Observation;
    bool PremiereLigneTypeO = true;
    bool ErreurEcrJnlBoque = false;
    bool EcritureSupANp1 = false;
    int NbLigIN = 0;
    int NbEcr = 0;
    bool TypeGOk = false;
    bool PremierPassGed = true;

    QString FFichier;
    TStringList* FErreurs = nullptr;
    bool FRAZ = true;
    bool FEffacement = false;
    bool FEffacementMouvements = false;
    bool FRAZErreurs = true;
    bool FLimiterCodeComptes = false;
    bool FEffacementDocGED = false;
    bool FMasquerMsgErreurAna = false;

private:
    void ExecuterTraitement();
    void Reinitialiser();
    void LireFichier();
    void TraiterLigne(QString& Ligne);
    void SignalerErreur(const QString& Lieu, const QString& Message, const QString& Ligne, TStringList* Liste);
    void TerminerFichier();
    // The progress bar's end: the lines of the other file when the file was written from one.
    int ValeurMaxProgression() const;

    std::unique_ptr<TAttente> FAttente;
    TAttente* FAttenteAppelant = nullptr;
    // The lines of the other file read so far, and their number in all.
    int FRangOrigine = 0;
    int FNombreOrigine = 0;
    IDossierCourant* FDossierCourant = nullptr;
    void ChargerFichier(const QString& Chemin);

    TLignesFichier FLignes;
    qsizetype FLigneSuivante = 0;
    // The line (from 1) the file could no longer give, 0 while none.
    int FLigneNonRelue = 0;
    TChronoImport* FChrono = nullptr;
    QString FDerniereLigne;
    QString FEchec;
    bool FArreteParLeSysteme = false;
    bool FAnnuleParLUtilisateur = false;
    TOrigineLignes FOrigine;
};
