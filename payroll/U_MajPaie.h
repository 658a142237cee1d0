#pragma once
// The delivered payroll parameters and their update. They travel as a fixed-width source file
// (code page 850, one record a line, one record kind per parameter family), as the exchange file
// "SeqRub.mjp" (one command a line, seven fields separated by ";", the value's sub-fields each
// followed by "!") and as the table MAJ_PAIE of the delivered parameters (DB_C_PAIEMT), which
// keeps every command with the version that brought it.
//
// TImportationSeqRub converts a source file into an exchange file, imports an exchange file
// into MAJ_PAIE and exports the commands newer than a version. TMajPaie applies to the firm's
// payroll commons (DB_C_PAIE) every command newer than the version they last received
// (VERSION_SOCIALE), in one write transaction: a failure leaves the commons as they were and the
// next opening applies the same commands again. Main thread.

#include <QString>
#include <QStringList>

#include <memory>

// One update command.
struct TypeMajPaie {
    int Code = 0;
    int Version = 0;
    QString Lib, Domaine, Commande, Cle, Options, Valeur;
};

// The letter of a domain ("RUB" → 'R' ...); a null character for an unknown domain.
QChar LettreDomaine(const QString& Domaine);
// The domain of a letter (B, C, L, O, P, R, S, V); empty for any other.
QString DomaineLettre(QChar Lettre);

// Where the reports of the conversion, the import and the update are shown (the integration-error
// list of a windowed program). The default writes them to the timestamped trace.
class IRapportPaie {
public:
    virtual ~IRapportPaie() = default;
    virtual void Afficher(const QString& Titre, const QStringList& Lignes) = 0;
};
void DefinirRapportPaie(std::unique_ptr<IRapportPaie> Rapport);
IRapportPaie& RapportPaie();

// The run's exchange file "SeqRub.mjp", in its private temporary folder: two runs, of one firm or
// of two, never read each other's commands.
QString FichierEchangeSeqRub();

class TImportationSeqRub {
public:
    TImportationSeqRub();

    QString LibelleMaj;
    QString FichierMLX;
    QString FichierMJP;  // FichierEchangeSeqRub() by default
    int VersionMAJ = 0;

    QStringList RapportMLX;
    QStringList RapportMJP;
    QStringList RapportVersion;
    // The report lines of the refused source lines (a value that holds ";" or "!").
    QStringList LignesRefusees;

    // Converts FichierMLX into FichierMJP under VersionMAJ and LibelleMaj; false when nothing
    // was converted (missing file, version not above 0) or a line was refused (LignesRefusees).
    bool ConvertirMLXtoMJP();
    // Imports FichierMJP into MAJ_PAIE.
    void ImporterFichierMJP();
    // Writes the commands newer than Version into "SeqRub.mjp" of the temporary folder; false
    // (nothing written) when MAJ_PAIE holds nothing newer.
    bool ExporterFichierMJP(int Version);

    // The filter of a command by its domain letter; counts it among the kept ones.
    bool Filtrer(QChar Lettre, const QString& Commande, const QString& Options);

private:
    struct TCompteurs {
        int Lus = 0;
        int Repris = 0;
    };
    enum TFamille { fRUB, fPLP, fPOD, fLIB, fLOD, fVAR, fFIC, NbFamilles };
    TCompteurs FCompteurs[NbFamilles];
    int FNbLignes = 0;
    int FRubCodeComplette = 0;

    void RazCompteurs();
    bool FiltrerSource(QChar Lettre, const QString& Ligne);
    bool LigneSourceValide(QChar Lettre, const QString& Ligne, int Numero);
    QString LigneEchange(QChar Lettre, const QString& Ligne) const;
    void RemplirRapportVersion();
    QStringList LignesDetail(const QString& Verbe) const;
};

class TMajPaie {
public:
    TMajPaie();
    ~TMajPaie();
    TMajPaie(const TMajPaie&) = delete;
    TMajPaie& operator=(const TMajPaie&) = delete;

    bool AfficherRapport = true;
    QString FichierMJP;

    // Applies the commands newer than VERSION_SOCIALE, then the repairs of older commons.
    void MettreAJour(bool AfficherCompteRendu);
    // The report of the last run, as shown.
    const QStringList& Rapport() const { return FRapport; }

private:
    struct TRapports;
    std::unique_ptr<TRapports> R;
    QStringList FRapport;

    void AppliquerCommandes(int NbLignes);
    void Appliquer(const TypeMajPaie& Commande);
    void LignesRubrique(const TypeMajPaie& M);
    void LignesPlanPaie(const TypeMajPaie& M);
    void ParamODDucs(const TypeMajPaie& M);
    void Libelles(const TypeMajPaie& M);
    void LibellesDucs(const TypeMajPaie& M);
    void Variables(const TypeMajPaie& M);
    void FichiersDonnees(const TypeMajPaie& M);
    void SuppressionsRubrique(const TypeMajPaie& M);
    void LignesCaisse(const TypeMajPaie& M);
    void ConstruireRapport();
    void ReparerParametrageVersion40();
    void ReparerParametrageVersion87();
};

// An exchange line read into a command: the first six fields by ";", the version from the seventh
// unless VersionForcee is not 0 (EConvertError when it is not an integer).
TypeMajPaie LireLigneEchange(const QString& Ligne, int VersionForcee);
