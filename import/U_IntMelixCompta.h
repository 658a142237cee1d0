#pragma once
// TImportationComptaMelix: the import of one accounting interface file into the open dossier,
// over the reader engine TImportation.
//
// Three passes: the first (AvantLecture) handles a leading dossier-identity run and the purge
// lines, chooses the entry generators, loads the reference lists and reads the journal, account,
// note, archived-balance and reconciliation records; the main pass (RecupererLigne) dispatches
// every other record to its handler; the end pass (ApresLecture) writes what the handlers queued,
// rebuilds the balance when needed and writes the report.
//
// The handlers live in one file per group, named under each group's comment below; each takes the
// line it handles. A group's private helpers are declared in that group's block only.

#include "TStringList.h"
#include "U_GenEcr.h"
#include "U_IntMelixImportation.h"
#include "U_RecupZUBGed.h"
#include "UqaClient.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class IPertesStockage;
class TDossierImportation;
class TGenererEcritureHistoLocale;
class TGenererEcritureLocale;
class TInfosEIC;
class TZUBTable;
class TField;
struct TContexteConversion;

// The start and length of one analytic level inside the code of an analytic line ("X" at 1).
struct TFormatAna {
    int Deb = 0;
    int Lg = 0;
};

using TSectionsAna = TFormatAna[3];

struct TInfosAnalytique {
    bool AnaParametre = false;
    bool RecupAna6 = false;
    bool RecupAna7 = false;
    bool RecupAna12345 = false;
    bool AdapterGeneAna = false;
    bool NonHierarchique = false;
    TSectionsAna SectionsAna{};
    int NbNivAna = 0;
};

// The double progress window of the end pass, seen from the import: the program installs the
// windowed one; without it the treatment runs inline and its exception is kept.
class IProgressionGeneration {
public:
    virtual ~IProgressionGeneration() = default;
    virtual void SetTitre(const QString& Valeur) = 0;
    virtual void SetIntituleHaut(const QString& Valeur) = 0;
    virtual void SetIntituleBas(const QString& Valeur) = 0;
    virtual void SetMaxBarreHaut(int Valeur) = 0;
    virtual void SetMaxBarreBas(int Valeur) = 0;
    virtual void SetPositionBarreHaut(int Valeur) = 0;
    virtual void SetPositionBarreBas(int Valeur) = 0;
    virtual void SetVisible(bool Valeur) = 0;
    // Whether a window shows the progress and must stay drawn while the treatment waits.
    virtual bool Affichee() const { return true; }
    // Lets the window handle its pending messages after Millisecondes of waiting.
    virtual void Patienter(int Millisecondes) = 0;
    // Runs Traitement once, the window shown; returns when it ended. The message of a failed
    // treatment is returned (empty when it succeeded).
    virtual QString Executer(const std::function<void()>& Traitement) = 0;
};

using TFabriqueProgressionGeneration = std::function<std::unique_ptr<IProgressionGeneration>()>;
// Installs the window maker (the headless one when empty) and returns the one it replaces.
TFabriqueProgressionGeneration DefinirFabriqueProgressionGeneration(TFabriqueProgressionGeneration Fabrique);
std::unique_ptr<IProgressionGeneration> CreerProgressionGeneration();

class TFormParamIntAna;
// Shows the analytic-parameters dialog modally; true when it closed with OK. The program installs
// the window; without it the dialog is not shown and nothing changes.
using TAfficherParamIntAna = std::function<bool(TFormParamIntAna& Dialogue)>;
TAfficherParamIntAna DefinirAfficherParamIntAna(TAfficherParamIntAna Afficher);

// Where a field of the entry-line layout lies, found when the program is compiled.
consteval TPositionLigne Type2(std::string_view Nom)
{
    return PositionChamp(COMPTA_ENREG_TYPE_2, Nom);
}

class TImportationComptaMelix : public TImportation {
public:
    TImportationComptaMelix();
    ~TImportationComptaMelix() override;

    bool RepriseLibelle() const { return FRepriseLibelle; }
    void SetRepriseLibelle(bool Valeur) { FRepriseLibelle = Valeur; }
    bool RepAnalytique() const { return FRepAnalytique; }
    void SetRepAnalytique(bool Valeur) { FRepAnalytique = Valeur; }
    bool ImportTypeT() const { return FImportTypeT; }
    void SetMajBalanceEnDirect(bool Valeur) { FMajBalanceEnDirect = Valeur; }
    TEcrStatut StatutImport() const { return FStatutImport; }
    void SetStatutImport(TEcrStatut Valeur) { FStatutImport = Valeur; }
    // The number of the import run the file belongs to, which every entry written carries (0: none).
    void SetNumeroImport(qint32 Valeur) { FNumeroImport = Valeur; }
    const TStringList& ListeDocGed() const { return FListeDocGed; }
    // The import's own error list, used when no report list is given.
    const TStringList& ListeIntErreurs() const { return FormIntErreursComptaMelix; }
    // Entries built in memory per batch written while the file is read (150 000).
    void SetTailleLotSynchronisation(int Valeur) { FTailleLotSynchronisation = Valeur; }
    // The lines of the last run not imported: refused by their own error, or belonging to an
    // entry of a blocked journal or past exercise N+1.
    int LignesRefusees() const { return NbLgnErreur() + FLignesEcartees; }
    // The account codes of the file the import did not keep: renamed "471…", or replaced by 471.
    int ComptesRenommes() const { return int(FComptesRenommes.size()); }
    // The entry lines moved to the exercise's first day (dated before it).
    int LignesDeplacees() const { return FLignesDeplacees; }

protected:
    void ControlerAvantLecture() override;
    void AvantLecture() override;
    void RecupererLigne(QString& Ligne) override;
    void ApresLecture() override;
    QString PerteStockage(const std::exception* Erreur) override;

    // A report line: to the caller's report list, else to the import's own error list.
    void AjouterCompteRendu(const QString& Texte);
    TDossierImportation& Dossier() { return *FDossier; }

    // ---- set-up, dispatch and first pass (U_IntMelixCompta.cpp, U_IntMelixCompta_PremierePasse.cpp)
    void ReinitialiserEtat();
    // The leading run of dossier-identity lines of the file.
    QStringList LignesIdentite(const TLignesFichier& Lignes) const;
    QString CodeDossierIdentite(const QString& Ligne) const;
    // Makes the dossier of the identity line the open one (its commons row created when missing).
    void BasculerDossier(const QString& Code);
    void SynchroniserDossierUQA(const QString& Code);
    void TraiterPurge(const QString& Ligne);
    // Edits and posts the dossier's parameter when it differs.
    // Relire false: the row is edited as the module holds it, without reading it again first.
    void ModifierParametre(const QString& NomChamp, const QString& Valeur, bool Relire = true);
    void MarquerBalanceARecalculer(bool Valeur);
    void PreparerBalanceParAjout(const TLignesFichier& Lignes);
    bool BalanceParAjout();
    bool BalanceMarqueeEnBase();
    std::array<Currency, 8> TotauxBalance();
    void CreerGenerateurs();
    void OuvrirTablesArchivage();
    void ChargerListesReference();
    void LireEnregistrementsPremierePasse(const TLignesFichier& Lignes);
    // One record of the first pass; a reconciliation is read and kept for after the block.
    void LireEnregistrementPremierePasse(const QString& Ligne, QStringList& Rapprochements);
    void ExecuterRequetesArchivage();
    void TraiterRapprochements(const QStringList& Lignes);

    // ---- entry records and their sub-records (U_IntMelixCompta_Ecritures.cpp,
    //      U_IntMelixCompta_SousEnregistrements.cpp, U_IntMelixCompta_Archivage.cpp)
    // The working values of one entry, from its first line to its "3" line.
    struct TEcritureEnCours {
        bool Historique = false;
        IGenererEcriture* Generateur = nullptr;
        std::unique_ptr<TInfosEIC> InfosEIC;
        QString Journal;
        int Nature = 4;
        QChar Devise;
        int Annee = 0, Mois = 0;
        // The date of the entry's first line as read (a date that does not exist refuses the entry).
        TDateTime DateLue = 0;
        // The exercise's start as the entry opened: no record of an entry moves it.
        TDateTime DebutExercice = 0;
        bool Deplacee = false;
        bool Extourne = false;
        QString Reference, ReferenceGed;
        QString NumeroNote;   // the last document number compared with the journal's last one
        // The journal's last document number, read at the entry's first number compared with it:
        // only the entry's own lines move it while the entry is read.
        std::optional<QString> DerPieceJournal;
        TEcrStatut Statut = tesImport;
        int TypeFacture = -1;
        // the last general line
        int Jour = 0;
        QString Compte;
        Currency Debit, Credit;
        bool Positif = false, CoteDebit = false;
        QChar TypeCompteEcheance = u'G';
        double Taux = 1.0;
        bool SauterAnalytique = false;
        // The entry's first and last lines in the file, for the report.
        int PremiereLigne = 0, DerniereLigne = 0;
        // Its notes, URLs and document links, handed to the generator once the entry is validated:
        // the generator queues them by the entry's key, which a refused entry gives back to the
        // next one on some engines.
        std::vector<std::function<void()>> Annexes;
        int LignesAjoutees = 0;   // lines handed to the generator
        // The last general line was refused: what belongs to it (its due date, analytic lines,
        // line notes, URLs and documents) is refused too, never given to the line before.
        bool DerniereLigneRefusee = false;
        TEcritureEnCours();
        ~TEcritureEnCours();
    };
    void ImporterEcriture(QString& Ligne, bool Historique);
    // False when what the entry wrote is to be rolled back without a word (a history entry none
    // of whose lines could be added: each was reported).
    bool ImporterEcritureDansBloc(QString& Ligne, bool Historique);
    // After the entry's transaction was rolled back: the importer's state and the module's tables
    // follow; a refusal (Signalee) counts the entry's lines as refused.
    void AbandonnerEcriture(bool Historique, bool Signalee);
    // What the entry being imported gave the file's own state, taken back when the entry is
    // refused whole (its rows are rolled back): the journal's last document number, its part of
    // the lettering groups, the counters of the report, and its lines still to count as refused.
    struct TApportsEcriture {
        std::optional<std::pair<QString, QString>> DerPieceAvant;   // journal, its former last number
        std::vector<std::pair<QString, Currency>> Lettrages;        // key of DictSoldeLettrage, amount added
        int NbLignesAnaN = 0, NbLignesAnaNm = 0, NbCpt40 = 0, NbCpt41 = 0;
        int LignesEcriture = 0;   // entry lines read (not due dates, notes, URLs or documents)
        int LignesEcritureRefusees = 0;   // of which refused by their own error, counted already
        bool Demarree = false;   // the generator was asked to start the entry
    };
    TApportsEcriture FApports;
    void NoterApportsAvantEcriture();
    void ReprendreApportsEcriture(bool Signalee);
    int FTailleLotSynchronisation = 150000;
    void SynchroniserLot(bool Historique);
    // Entries are committed by groups (each entry still whole alone): a commit of a dossier file
    // costs disk flushes, one per entry would rule the import.
    static constexpr int TailleGroupeEcritures = 500;
    void OuvrirGroupeEcritures();
    void FermerGroupeEcritures();
    bool FGroupeEcrituresOuvert = false;
    int FEcrituresGroupees = 0;
    // Set once a batch of in-memory entries is being written on a connection of its own.
    bool FLotEnMemoireLance = false;
    // False when the entry is refused (a locked date, a date past exercise N+1).
    bool OuvrirEcriture(const QString& Ligne, TEcritureEnCours& E);
    TZUBTable& Journaux();
    void PreparerGenerateur(TEcritureEnCours& E);
    void LireJournalEtDevise(const QString& Ligne, TEcritureEnCours& E);
    void LireReferences(const QString& Ligne, TEcritureEnCours& E);
    bool EcritureRefusee(const QString& Ligne, const TEcritureEnCours& E, int Jour);
    void DemarrerEcriture(const QString& Ligne, TEcritureEnCours& E);
    void TraiterLigneEcriture(const QString& Ligne, TEcritureEnCours& E);
    void ImporterLigneGenerale(const QString& Ligne, TEcritureEnCours& E);
    void AjouterLigneGenerale(const QString& Ligne, TEcritureEnCours& E, int Jour, const QString& Piece);
    QString LettrageLigne(const QString& Ligne, bool& Partiel);
    void NoterUnites(const QStringList& Codes);
    double TauxLigne(const QString& Ligne, const TEcritureEnCours& E, int Jour);
    void ApresAjoutLigne(const QString& Ligne, TEcritureEnCours& E, QChar Reglement, const QString& Lettrage,
                         bool Partiel, TDateTime Echeance);
    void NoterNumeroPiece(TEcritureEnCours& E, const QString& Piece);
    static TDateTime EcheanceLigne(const QString& Ligne);
    void ImporterEcheance(const QString& Ligne, TEcritureEnCours& E);
    void ImporterNote(const QString& Ligne, TEcritureEnCours& E);
    void ImporterUrl(const QString& Ligne, TEcritureEnCours& E);
    Currency MontantEcheance(Currency Montant, const TEcritureEnCours& E) const;
    QString ValeurChampLibre(int Numero, const QString& Ligne, const QString& Compte, const TEcritureEnCours& E);
    void RepartirTVAEncaissement(const QString& CompteLigne, const TEcritureEnCours& E);
    void AjouterCompteALettrer(const QString& Compte);
    void ReporterBordereau(const QString& Ligne, TEcritureEnCours& E);
    // The suspense account of the lines the import adds itself, created when missing the way the
    // generators create a line's account.
    void CreerCompteAttente(IGenererEcriture& Generateur, const QString& Code, const QString& Libelle);
    bool CloreEcriture(TEcritureEnCours& E);
    bool Equilibrer(const TEcritureEnCours& E);
    // INT_LONG_MT when given and not zero, else INT_MT, in cents.
    Currency MontantLigne(const QString& Ligne) const;
    void MAJDernieresPieces();
    void ReconstituerArchivageHisto();

    // ---- end of file (U_IntMelixCompta_FinFichier.cpp)
    // Starts the synchronisation of both in-memory generators and follows it on the two bars.
    void AttendreSynchronisation(IProgressionGeneration& Progression, TGenererEcritureLocale& NetNp1,
                                 TGenererEcritureHistoLocale& Histo);
    void EcrireFilesAttente();
    void RafraichirBalance();
    // BAL_REV "O" on the balance rows of the accounts the file marked as reviewed.
    void MarquerComptesRevises();
    void DelettrerGroupesIncomplets();
    void VerifierAnalytique();
    void EcrireCompteRendu();

    // ---- analytic breakdown (U_IntMelixCompta_Analytique.cpp)
    // A general line left out by the adaptation of general accounting to analytics.
    bool LigneExclueParAnalytique(const QString& Ligne);
    // Code: INT_CPT of an analytic line, or "X" for the general line's own fields.
    void ImporterLigneAnalytique(const QString& Code, int Jour, const QString& Ligne, TEcritureEnCours& E);
    void ChargerSectionsAna();
    void AfficherParametresAnalytiques();

    // ---- dossier identity (U_IntMelixCompta_Dossier.cpp)
    void ImporterDossier(const QString& Ligne);
    void CopierChampsIdentite(const QString& Ligne, TZUBTable& Dossier, TZUBTable& Parametre, TZUBTable& ParametreSaisie);
    void CopierChampIdentite(const QString& Src, const QString& Dest, const QString& Valeur, TField& Colonne);
    void CopierNiveauxAnalytiques(const QString& Valeur, TZUBTable& Parametre);

    // ---- third parties, banks, units, grouping codes and other records (U_IntMelixCompta_Tiers.cpp)
    void ImporterTiers(const QString& Ligne);
    void ImporterBanqueTiers(const QString& Ligne);
    void ImporterBanqueDossier(const QString& Ligne);
    void ImporterUnite(const QString& Ligne);
    void ImporterRegroupement(const QString& Ligne);
    void AjouterObservation(const QString& Ligne);
    void SupprimerEcrituresReference(const QString& Ligne);
    void EcrireObservation() override;
    // The dossier's TIERS table, made at first use.
    TZUBTable& TableTiers();

    // ---- document links (U_IntMelixCompta_Documents.cpp)
    void PremierPassageGED();
    // Ligne is the "G" record; the link goes to the current entry of the generator.
    // The link is handed to the generator at once, or added to Annexes when given.
    void ImporterLienGED(const QString& Ligne, IGenererEcriture& Generateur,
                         std::vector<std::function<void()>>* Annexes = nullptr);
    void ImporterLienGEDHisto(const QString& Ligne, IGenererEcritureHisto& Generateur,
                              std::vector<std::function<void()>>* Annexes = nullptr);
    void SignalerDocumentNonClasse(const QString& Ligne, const TEcriture& Ecriture);
    void SignalerDocumentIntrouvable(const QString& NomDocument, const QString& Chemin);
    // The road of a document: the platform's store, the portal's basket then its store (client
    // access), or the portal's exchange service (client access, origin "ZEQ").
    enum class TRouteDocument { Plateforme, Panier, Echange };
    // The document filed by its road and linked to the entry (Code of the entry for "E") or to its
    // last line (Code of the line for "L"); the file filed is deleted when asked, at once or,
    // Annexes given, with the links once the entry is validated.
    void ClasserDocument(const QString& Ligne, const TEcriture& Ecriture, const TLigneEcriture& DerniereLigne, bool Historique,
                         const std::function<void(const QString&, bool, int)>& Lier,
                         std::vector<std::function<void()>>* Annexes);
    // The store's identifier of a document filed, or to file; empty (with its report line) when it
    // could not be filed.
    QString IdentifiantDocumentGed(const QString& Chemin, const QString& NomDocument, int Plan, const QString& DateDocument,
                                   const QString& Origine);
    QString IdentifiantDocumentPanier(const QString& Chemin, const QString& NomDocument, int Plan, TDateTime DateDocument,
                                      const QString& Contexte);
    // Message receives the service's error text when the call fails.
    QString IdentifiantDocumentEchange(const QString& Chemin, int Plan, QString& Message);

    // ---- journal, account, note, archived-balance and reconciliation records (U_IntMelixCompta_Journaux.cpp,
    // U_IntMelixCompta_Balances.cpp)
    void ImporterJournal(const QString& Ligne);
    void ImporterCompte(const QString& Ligne);
    void ImporterNoteCompte(const QString& Ligne);
    void ImporterBalanceArchivee(const QString& Ligne);
    void ImporterRapprochement(const QString& Ligne);
    void ImporterExtraComptable(const QString& Ligne, const QString& Code);
    void ImporterCompteGeneral(const QString& Ligne, const QString& Code);
    void EcrireChampsCompte(const QString& Ligne, const QString& Code, TZUBTable& Table, bool Nouveau);
    void ImporterBalancesAnterieures(const QString& Ligne, const QString& Code);
    void ImporterBalanceCompte(const QString& Ligne, const QString& Code);
    void ImporterExtraComptableMensuel(const QString& Ligne, const QString& Code);
    // The field Nom of the record layout Enregistrement, read as OEM text (for a name built as
    // the import runs).
    QString Champ(const QString& Ligne, const QString& Nom,
                  const QString& Enregistrement = QStringLiteral("COMPTA_ENREG_TYPE_2")) const;
    // The field at Position, read as OEM text: the handlers name their fields through
    // PositionChamp (Type2 for an entry line), so no name is looked up as a line is read.
    static QString Champ(const QString& Ligne, TPositionLigne Position) { return ExtraireValeur(Ligne, Position, true); }
    // The field at Position as the line holds it, not read as OEM (CouperValeur): for a value only
    // tested for emptiness, compared with ASCII or read as digits, without a string of its own.
    static QStringView ChampBrut(const QString& Ligne, TPositionLigne Position) { return CouperValeur(Ligne, Position); }
    // What the account-code conversion reads of the import and reports into.
    TContexteConversion ContexteConversion();

    // ---- state
    TInfosAnalytique InfosAnalytique;
    TStringList CptCodeRev;
    TStringList DerPiece;
    std::unique_ptr<TZUBTable> TableARCHIVAGE;
    std::unique_ptr<TZUBTable> TableEXTRA_COMPTABLE;
    std::unique_ptr<TZUBTable> TableHISTO_ECRITURE;
    std::unique_ptr<TZUBTable> TableBANQUE;
    std::unique_ptr<TZUBTable> TABLETIERS;
    QString ReferenceAEffacer;
    QString CompteAttente;
    bool FRepriseLibelle = true;
    bool FRepAnalytique = false;
    bool BalanceARafraichir = false;
    bool ImportType6 = false;
    bool DossierVide = false;
    bool HistoriqueRepris = false;
    bool CompteCree = false;
    bool TableEcrARafraichir = false;
    bool ListeSecAnaCharge = false;
    bool FImportTypeT = false;
    bool FMajBalanceEnDirect = false;
    // The own error list; shown by the integration-error list when the end pass has no report list.
    TStringList FormIntErreursComptaMelix;
    int NbLgnEquilibrage = 0;
    int FLignesEcartees = 0;
    QSet<QString> FComptesRenommes;
    int FLignesDeplacees = 0;
    int DernierTiers = 0;
    TStringList ListeUpdateNote;
    TStringList ListeUnite, ListeBanques, ListeSecAna, ListeRegroupements;   // sorted
    TStringList ListeInsertUnite, ListeInsertBanque, ListeInsertSecAna, ListeInsertRegroupement;
    TStringList ListeCptALettrerO;
    TStringList FListeDocGed;   // sorted
    std::unique_ptr<TRecupZUBGed> RecupZUBGed;   // the platform's store, connected by the first "G" record
    int ArboGEDCSAI = -1;                        // the store's "CSAI" plan, -1 when unknown
    // Statements on archived balances, one per "month;year;account" key (the last one stored
    // wins), run in key order at the end of the first pass's block.
    QMap<QString, QString> KbmMemTableRqArchivage;
    // Statements queued by the reconciliation records, run in a block of their own.
    TStringList ListeRequetesRapprochement;
    std::unique_ptr<IGenererEcriture> GE_NetNp1;
    std::unique_ptr<IGenererEcritureHisto> GE_Histo;
    // History generators written to the base, replaced after an entry refused whole (their own
    // tables still held its rows), kept for what they queued for the entries before it.
    std::vector<std::unique_ptr<IGenererEcritureHisto>> FHistosRemplaces;
    void RemplacerGenerateurHisto();
    // Documents filed that are to be deleted (EffacementDocGED), deleted once the links of their
    // entries are written at the end of the file: until then the file is the way back to a link
    // that a failure lost.
    QStringList FDocumentsAEffacer;
    void EffacerDocumentsClasses();
    TEcrStatut FStatutImport = tesImport;
    qint32 FNumeroImport = 0;
    // The identity of the entry line being written (LE_IMPORT), empty for a line no record of the
    // file gives (a balancing line) and outside a run of the multi-dossier import.
    QString FEmpreinteLigne;
    // The transactions the dossier's storage had undone by itself when the import began (its
    // server sessions lost): one more stops it.
    quint64 FPertesDebut = 0;
    // The dossier's engine, when it may lose a transaction by itself.
    static IPertesStockage* StockageDossier();
    static quint64 PertesStockageDossier();
    // This file's lines are added to the balance instead of its rebuild (PreparerBalanceParAjout):
    // those of the run's entries above this entry code.
    bool FBalanceParAjout = false;
    qint64 FEcritureAvantFichier = 0;
    // The balance's totals as the file began: another program's rebuild since changes them.
    std::array<Currency, 8> FTotauxBalanceAvantFichier{};
    // Balance of each lettering group, keyed account + "£¤" + lettering code.
    QMap<QString, Currency> DictSoldeLettrage;

private:
    std::unique_ptr<TDossierImportation> FDossier;
};
