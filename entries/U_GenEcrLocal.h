#pragma once
// The in-memory entry generator: entries and their lines are built and checked in memory under
// negative temporary codes (-4 downward), every side effect (due dates, analytic rows, VAT
// splits, lettering, balance movements, revised sections) is queued, and one call to
// Synchroniser hands tables and queues to a bulk synchroniser (U_GenEcrLocalSynchro.h) that
// writes them to the dossier database on its own thread and connection. It is driven through
// IGenererEcriture like the database generator; the checks read the accounting data module's
// cached tables, so building an entry makes no database access per row.
//
// Modes: tmgeMonoEcriture holds one entry at a time (InitEcriture empties the tables);
// tmgeMultiEcriture keeps every entry built until Synchroniser hands them over.
//
// Main thread. Synchronisers are kept by the entry code they were given (0: every entry); the
// generator waits for them before reading their codes, before a new one of the same code, and
// when it is freed.

#include "U_GenEcr.h"
#include "U_GenEcrCompte.h"
#include "U_GenEcrLocalSynchro.h"
#include "U_GenEcrMemoControles.h"
#include "U_PresenceNetvane.h"

#include <QHash>
#include <QSet>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class TStringList;

enum TModeGenerationEcriture { tmgeMonoEcriture, tmgeMultiEcriture };

class TGenererEcritureLocale : public virtual IGenererEcriture {
public:
    explicit TGenererEcritureLocale(TModeGenerationEcriture Mode = tmgeMonoEcriture);
    ~TGenererEcritureLocale() override;
    TGenererEcritureLocale(const TGenererEcritureLocale&) = delete;
    TGenererEcritureLocale& operator=(const TGenererEcritureLocale&) = delete;

    // ---- properties
    TEcriture Ecriture() const override { return FEcriture; }
    TLigneEcriture LLignes(int Index) const override;
    int NbLignes() const override { return FEcriture.ECR_ANNEE == 0 ? -1 : int(ListeLigneEcr.size()); }
    bool ChargementPartiel() const override { return FChargementPartiel; }
    Currency Solde() const override;
    Currency SommeDebit() const;
    Currency SommeCredit() const;
    TThreadBalanceCpt* ThreadBalanceCpt() const override { return FThreadBalanceCpt.get(); }
    void SetThreadBalanceCpt(std::unique_ptr<TThreadBalanceCpt> Value) override;
    TMethodeErreurEcriture MethodeErreurEcriture() const override { return FMethodeErreurEcriture; }
    void SetMethodeErreurEcriture(TMethodeErreurEcriture Value) override { FMethodeErreurEcriture = std::move(Value); }
    TSurChargerEcriture SurChargerEcriture() const override { return FSurChargerEcriture; }
    void SetSurChargerEcriture(TSurChargerEcriture Value) override { FSurChargerEcriture = std::move(Value); }
    void SetGestionEcartConv(bool Value) override { FGestionEcartConv = Value; }
    bool RazVisasRevCompte() const override { return FRazVisasRevCompte; }
    void SetRazVisasRevCompte(bool Value) override { FRazVisasRevCompte = Value; }
    void SetBalanceThreadSecondaire(bool Value) override { FBalanceThreadSecondaire = Value; }
    TLigneEcartConv LigneEcartConv() const override { return FLigneEcartConv; }
    bool MAJBalance() const override { return FMAJBalance; }
    void SetMAJBalance(bool Value) override { FMAJBalance = Value; }
    bool Controles() const override { return FControles; }
    void SetControles(bool Value) override { FControles = Value; }
    bool Analytique() const override { return FAnalytique; }
    void SetAnalytique(bool Value) override { FAnalytique = Value; }
    void SetFaireSynchronisation(bool Value) override { FFaireSynchronisation = Value; }
    // The identity each new line carries (LE_IMPORT), as the import's record gives it then; none
    // when null.
    void SetImportLigne(std::function<QString()> Texte) { FImportLigne = std::move(Texte); }
    void SetAutoriserCreationCptSansFct(bool Value) override { FAutoriserCreationCptSansFct = Value; }
    void SetNumeroImport(qint32 Numero) override { FNumeroImport = Numero; }
    TEvenementGenerateur SurAvantValiderECRITURE() const override { return FSurAvantValiderECRITURE; }
    void SetSurAvantValiderECRITURE(TEvenementGenerateur Value) override { FSurAvantValiderECRITURE = std::move(Value); }
    TEvenementGenerateur SurAvantValiderLIGNE_ECRITURE() const override { return FSurAvantValiderLIGNE_ECRITURE; }
    void SetSurAvantValiderLIGNE_ECRITURE(TEvenementGenerateur Value) override
    {
        FSurAvantValiderLIGNE_ECRITURE = std::move(Value);
    }
    bool SaisieMasque() const { return FSaisieMasque; }
    void SetSaisieMasque(bool Value) { FSaisieMasque = Value; }
    void SetIgnorerRazVisasRevNp1(bool Value) { FIgnorerRazVisasRevNp1 = Value; }
    int DerNumEcrValidee() const { return FDerNumEcrValidee; }
    // Export mode: with an interface file named, entries are checked and each validated one is
    // appended to the file, as the database generator exports them; entries and lines carry code
    // -3 and nothing is kept in the tables, queued or synchronised.
    QString FichierIN() const { return FFichierIN; }
    void SetFichierIN(const QString& Value) { FFichierIN = Value; }
    bool ExportIN() const { return !FFichierIN.isEmpty(); }
    TModeGenerationEcriture ModeDeGeneration() const { return FMode; }
    // The connection each synchronisation opens; by default the dossier's database by InitBDD.
    void SetOuvrirBaseSynchro(TOuvrirBaseSynchro Value) { FOuvrirBase = std::move(Value); }
    // The connection a synchronisation opens to the dossier's review database when it has review
    // links to rewrite; by default D_REVISION.MDB by InitBDD.
    void SetOuvrirBaseRevision(TOuvrirBaseSynchro Value) { FOuvrirBaseRevision = std::move(Value); }
    // A line whose account the chart lacks gets it created (see U_GenEcrCompte.h), with an empty
    // label.
    bool CreerCompte() const { return FCreerCompte; }
    void SetCreerCompte(bool Value) { FCreerCompte = Value; }
    bool GenCompteAuto() const { return FGenCompteAuto; }
    void SetGenCompteAuto(bool Value) { FGenCompteAuto = Value; }
    // A line of an analytic account without an automatic key is spread by the default key "#ANA".
    bool SaisieAnaAuto() const { return FSaisieAnaAuto; }
    void SetSaisieAnaAuto(bool Value) { FSaisieAnaAuto = Value; }
    // Otherwise such a line is shown in the analytic breakdown form, when the accounting windows
    // are installed; without them it is spread by the default key as well.
    bool AfficherSaisieAna() const { return FAfficherSaisieAna; }
    void SetAfficherSaisieAna(bool Value) { FAfficherSaisieAna = Value; }
    // The caller's list of information messages (accounts created, default key used); the caller
    // owns it and keeps it alive as long as the generator.
    TStringList* ListMsgGen() const { return FListMsgGen; }
    void SetListMsgGen(TStringList* Value) { FListMsgGen = Value; }

    // ---- lines held in memory
    bool IndiceLigneExiste(int IndiceLigne) const override;
    int NumLigneTVA() const override;
    Currency MontantLigne(int NumLigne) const override;
    int NumLigneTiers() const override;
    int NumLigneRacineCpt(const QString& Racine, int Position) const override;
    void ModifierEnregLigneCache(int Index, const TLigneEcriture& Ligne) override;
    void ReinitialiserCache(bool ViderObjetsASynchro) override;

    // ---- the entry: header, checks, validation
    TErreurEcriture InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode, bool EcrExt,
                                 const QString& EcrRef, const QString& EcrGed, TEcrStatut EcrStatut, int EcrTypFacture,
                                 int EcrEic) override;
    TErreurEcriture ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                     const QString& EcrRef, int EcrTypeFacture) override;
    TErreurEcriture ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                     const QString& EcrRef, const QString& EcrGed, int EcrTypeFacture) override;
    TErreurEcriture ControlerDate(int J, int M, int A, const QString& JnlCode);
    TErreurEcriture ControlerLigne(const TLigneEcriture& Ligne);
    TErreurEcriture ControlerEcriture();
    static TLigneEcriture ControlerChaineEnregEcr(const TLigneEcriture& ChaineEnregEcrAControler);
    TErreurEcriture Valider(bool MajAutoCollaborateur) override;
    void Annuler() override;
    // Moves stored entry EcrNum to month M of year A and journal JnlCode, its lines to day J (J <= 0:
    // each keeps its day, cut to the month's length), with the piece, invoice, label and currency
    // given when flagged, and validates it. The checks stay off afterwards. EGestion when the month
    // is not after the definitive edition; nothing moves when the header change is refused.
    void TrfEcriture(int EcrNum, int A, int M, const QString& JnlCode, int J, bool ModifierPiece, bool ModifierFacture,
                     bool ModifierLibelle, bool ModifierMonnaie, const QString& Piece, const QString& Facture,
                     const QString& Libelle, const QString& ChoixMonnaie);
    void TrfEcriture(int EcrNum, int A, int M, const QString& JnlCode, int J);

    // ---- lines
    TErreurEcriture AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture, const QString& LeLib,
                                 const QString& LeLet, bool LeLetP1, TDateTime LeRapp, TDateTime LeAnc,
                                 Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode, int LeFolio,
                                 int LeValEcr, int LeBqeDossier, int LeBqeTiers, QChar LeRegl, const QString& TvaCode,
                                 Currency LeQte, const QString& UnCode, const QString& LeCptTrf, const QString& LeGed,
                                 double LeTaux, TDateTime LeDateTva, const QString& LeNote, bool LeLetPartiel,
                                 const QString& LeChampLibre1, const QString& LeChampLibre2, Currency LeQte2,
                                 const QString& UnCode2, TDateTime LeDateLet, const QString& LeInfosEic,
                                 int OrigineAnaLECode) override;
    TErreurEcriture AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture, const QString& LeLib,
                                 Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode, const QString& TvaCode,
                                 double LeTaux, TDateTime LeDateTva, QChar LeRegl, Currency LeQte,
                                 const QString& UnCode, const QString& LeGed, const QString& LeNote, bool LeLetPartiel,
                                 Currency LeQte2, const QString& UnCode2, const QString& LeInfosEic) override;
    TErreurEcriture AjouterEnregLigne(const TLigneEcriture& EnregLigne, int IndexInsert) override;
    TErreurEcriture InsererEnregLigne(int Index, const TLigneEcriture& EnregLigne) override;
    TErreurEcriture ModifierEnregLigne(int Index, const TLigneEcriture& EnregLigne) override;
    // The lettering code LeLet of the account's lines, removed from the lines held and, for the
    // lines stored in the dossier, from the dossier by the next run.
    void SupprimerLettrage(const QString& CptCode, const QString& LeLet);
    void SupprimerTousLesLettrages();
    void SupprimerEnregLigne(int NumLgn) override;

    // ---- due dates, analytic rows, VAT splits
    void AjouterEcheance(int NumLgn, TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier,
                         int EchBqeTiers, QChar EchRegl, bool ModeRapide) override;
    void SupprimerEcheances(int NumLgn) override;
    void AjouterAnalytique(int NumLgn, const QString& AnaN1, const QString& AnaN2, const QString& AnaN3,
                           const QString& SecLib, Currency AnaDebOrg, Currency AnaCreOrg, bool ModeRapide,
                           Currency AnaQte, Currency AnaQte2) override;
    // A positive or zero amount is a debit, a negative one a credit.
    void _AjouterAnalytique(int NumLgn, const QString& SecAna1, const QString& SecAna2, const QString& SecAna3,
                            Currency MontantOrg, Currency AnaQte, Currency AnaQte2);
    void CreerListeAnalytique(int NumLgn) override;
    bool NePasCalculerAna() const { return FNePasCalculerAna; }
    void SetNePasCalculerAna(bool Value) { FNePasCalculerAna = Value; }
    void MAJParametrageAnalytique() override;
    void AjouterRepartTVA(int NumLgn, TTypeTVAEncaissDecaiss TypeTVA, const QString& Operation, const QString& CodeTVA,
                          Currency Montant, TDateTime DateTaux, const QString& OperationIC) override;
    bool ObtenirLigneListeRepartTVAASynchro(int LeCode) const;
    void SupprimerLigneListeRepartTVAASynchro(int LeCode);
    // A line carrying a pending VAT-on-receipts split may not leave its customer or supplier side.
    bool TesterEncaissementBloquant(const QString& CptCodeSrc, const QString& CptCodeDest, int LeCode);

    // ---- links, notes, information: set on the rows, written by the synchronisation
    void AjouterUrlEcriture(const QString& CodeURL, int Code, bool SynchroVistane) override;
    void AjouterUrlLigneEcriture(const QString& CodeURL, int Code, bool SynchroVistane) override;
    void AjouterNoteEcriture(const QString& CodeNote, int Code) override;
    void AjouterNoteLigneEcriture(const QString& CodeNote, int Code) override;
    void AjouterGEDEcriture(const QString& CodeGED, int Code, bool SynchroVistane) override;
    void AjouterGEDLigneEcriture(const QString& CodeGED, int Code, bool SynchroVistane) override;
    void AjouterInfosEcriture(int CodeECR, int NFec, quint16 AVa, quint16 MVa, quint16 JVa, quint16 ASa, quint16 MSa,
                              quint16 JSa, quint16 AnneeDuJour, quint16 MoisDuJour, quint16 JourDuJour,
                              const QString& CollVal, const QString& CollSai,
                              const QString& CodeCollaborateurEnCours) override;
    void ValiderRepartTVA(int, TTypeTVAEncaissDecaiss) override {}
    void ValiderUrls() override {}
    void ValiderNotes() override {}
    void ValiderLiensGED() override {}
    void ValiderInfosEcriture() override {}
    QString AjouterLettrage(const QString& Compte, const TDictionaryLeCodeDate& ListeLeCode,
                            const QString& CodeLettrage, bool LettragePartiel) override;
    Currency ObtenirSoldePivot() override;

    // ---- loading, rights, defaults, review
    void ChargerEcriture(int EcrCode, bool RechargementLocal) override;
    void ChargerEcriturePartiel(int EcrCode, bool RechargementLocal) override;
    void CplmtChgmtEcr() override;
    bool AutoriserCreationCompte(const QString& Compte) override;
    void MethodeErreurEcritureDefaut(TErreurEcriture& ErreurEcriture) override;
    void MajVisasRevCompte() override;
    bool EcritureSurCompteSupervise(int EcrCode, bool AfficherMessage) override;

    // ---- synchronisation
    // Hands the pending work of entry EcrCode (0: of every entry) to a new synchroniser and
    // starts it; a previous one of that code is waited for and freed first. Synchronous: waits
    // for the end and raises EGestion when it failed.
    virtual void Synchroniser(bool Asynchrone, int EcrCode);
    // Whether Synchroniser would hand nothing over (a run would write nothing).
    virtual bool RienASynchroniser() const { return FDonnees.Vide(); }
    // The runs started from now on write in one transaction of their connection (see
    // TSynchroniserEcritureLocale::DefinirUneTransaction): for a caller that waits for them.
    void SetSynchroUneTransaction(bool Valeur) { FSynchroUneTransaction = Valeur; }
    // The progress of the synchroniser of EcrCode; a finished, empty state when there is none.
    TAvancementSynchro ObtenirAvancementSynchro(int EcrCode);
    // Waits for the end of the synchroniser of EcrCode and returns its last state (a finished,
    // empty state when there is none): a new one of that code would replace it, state and all.
    TAvancementSynchro AttendreFinSynchro(int EcrCode);
    int ObtenirEcrCodeDistant(int EcrCode);
    int ObtenirLeCodeDistant(int EcrCode, int LeCode);
    // Lines referenced by the review application's periodic charges and securities lines: the
    // synchronisation rewrites their temporary codes there into the real ones.
    void AjouterPeriodiqueAMettreAJour(int LeCode) { FDonnees.ChargesPeriodiques.append(LeCode); }
    void AjouterVMPAMettreAJour(int LeCode) { FDonnees.VMP.append(LeCode); }
    // Debit minus credit of the pending balance movements of the account.
    Currency ObtenirMontantBalanceASynchro(const QString& CptCode) const;
    // What is pending, for the callers that inspect it.
    const TDonneesSynchro& DonneesEnAttente() const { return FDonnees; }

    // ---- the dossier's web copy (U_GenEcrLocalWeb.cpp)
    // The current entry is in the copy; its deletion there waits to be replayed. Read from the
    // copy once per entry (a new entry is to be in a published copy from its header on).
    bool EcrNetvaneExiste() { return FPresenceNetvane.Existe(FEcriture); }
    bool EcrNetvaneSupprime() { return FPresenceNetvane.Supprimee(FEcriture); }
    // The balance movements of the current entry leave the copy alone.
    bool IgnorerSynchroMySQL() { return FPresenceNetvane.IgnorerSynchroMySQL(FEcriture); }
    // Queues the loaded entry, which the copy lacks, for the copy (its lettering left out), books
    // its lines on the copy's balance and writes the task of its refused deletion; raises EGestion
    // when the entry cannot be copied.
    void CopierDansNetvane();

protected:
    // The copy's update of a link column of an entry or a line (of the history with Histo).
    void MettreEnFileLienWeb(const QString& Colonne, const QString& Valeur, int Code, bool Ligne, bool Histo = false);
    void SignalerErreur(TErreurEcriture& Erreur);
    TDateTime DateLigne(int Jour) const;
    TDateTime DateLigne(const TEcriture& Entete, int Jour) const;
    // The pending work of EcrCode (0: all), taken out of the tables and queues.
    TDonneesSynchro Extraire(int EcrCode);
    // The rows of EcrCode and the items hanging on them, taken out; the queues shared by every
    // entry (balance movements, revised sections, the copy's accounts) stay.
    TDonneesSynchro ExtraireEcriture(int EcrCode);
    // The entries waiting in the tables dropped unwritten by a load, with all that was queued for
    // them, their balance movements included: what the next run writes stays balanced.
    void AbandonnerEcrituresEnAttente();
    void Lancer(bool Asynchrone, int EcrCode, TDonneesSynchro Donnees);
    TSynchroniserEcritureLocale* Synchro(int EcrCode) const;
    void MouvementBalance(const QString& CptCode, Currency Debit, Currency Credit, TDateTime Date, bool Immediat);
    void SupprimerLigneStockee(const TLigneEcriture& L, int Code, const TLigneLocale* Rangee);
    void RetenirSuppressionStockee(const TLigneEcriture& L, int Code, const TLigneLocale* Rangee);
    void EcrireRetraitsEnAttente(int Code, int Distant);
    void RetirerEcriture(int Code, int Distant);

    TDonneesSynchro FDonnees;
    TEcriture FEcriture;
    std::vector<TLigneEcriture> ListeLigneEcr;
    int EcrCodeMinimum = -3;
    int LeCodeMinimum = -3;
    int EchCodeMinimum = -3;
    int FLeCodeCourant = 0;

private:
    // Statements for the web copy (U_GenEcrLocalWeb.cpp).
    void MettreEnFileEnteteWeb(const TEcriture& Entete, bool Insertion, bool AvecDateNetvane = false);
    void MettreEnFileLigneWeb(const TLigneEcriture& L, Currency DebPiv, Currency CrePiv);
    void MettreEnFileCompteWeb(const QString& CptCode);
    // Lines (U_GenEcrLocalLignes.cpp).
    TErreurEcriture PosterLigne(TLigneEcriture& Ligne);
    void ControlerLigneBloquant(const TLigneEcriture& Ligne) const;
    // The line's pivot amounts; Exercice is the exercise's currency.
    void ConvertirPivot(const TLigneEcriture& Ligne, QChar Exercice, Currency& DebPiv, Currency& CrePiv) const;
    TLigneEcriture& Ligne(int Index);
    void OrdonnerLignes();
    void ComptabiliserEcartConversion();
    TErreurEcriture EtapeEntete(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode, bool EcrExt,
                                const QString& EcrRef, const QString& EcrGed, bool ControlerDates, TEcrStatut EcrStatut,
                                bool Nouvelle, int EcrEic, int EcrTypeFacture);
    void DeplacerBalances(int Signe);
    void AttendreSynchroEcriture();
    void Charger(int EcrCode, bool RechargementLocal, bool Partiel);
    void RepartirAutomatiquement(int NumLgn);
    void AjouterListes(TLigneEcriture& Ligne, std::unique_ptr<TCacheEcriture>& CacheEch,
                       std::unique_ptr<TCacheEcriture>& CacheAna);
    void PartagerTextes(TLigneEcriture& Ligne);

    TModeGenerationEcriture FMode;
    // Annuler removes the stored entry now: its lines' deletions are not queued.
    bool FSupprimerAussitot = false;
    TOuvrirBaseSynchro FOuvrirBase;
    TOuvrirBaseSynchro FOuvrirBaseRevision;
    TMethodeErreurEcriture FMethodeErreurEcriture;
    TEvenementGenerateur FSurAvantValiderECRITURE;
    TEvenementGenerateur FSurAvantValiderLIGNE_ECRITURE;
    TSurChargerEcriture FSurChargerEcriture;
    bool FMAJBalance = true;
    bool FControles = true;
    bool FAnalytique = true;
    bool FGestionEcartConv = true;
    bool FFaireSynchronisation = true;
    std::function<QString()> FImportLigne;
    bool FSynchroUneTransaction = false;
    bool FRazVisasRevCompte = true;
    bool FAutoriserCreationCptSansFct = true;
    qint32 FNumeroImport = 0;
    bool FSaisieMasque = false;
    bool FIgnorerRazVisasRevNp1 = false;
    bool FNePasCalculerAna = false;
    bool FChargementPartiel = false;
    bool FBalanceThreadSecondaire = false;
    bool AvertNp1 = false;
    bool FCreerCompte = false;
    bool FGenCompteAuto = false;
    bool FSaisieAnaAuto = false;
    bool FAfficherSaisieAna = false;
    TStringList* FListMsgGen = nullptr;
    QString FFichierIN;
    TPresenceNetvane FPresenceNetvane;
    // Lines new to the dossier whose row insert is queued for the copy: posted again, they queue
    // their update.
    QSet<int> FLignesCopieInserees;
    TTypeTVADossier TypeTVADossier;
    // The journal the entry left at its last header change; the line changes rewrite its piece
    // prefixes (MsgPieceZUBAfficher: the user has been told for this entry).
    QString JnlOrg;
    bool MsgPieceZUBAfficher = false;
    int FDerNumEcrValidee = -1;
    TLigneEcartConv FLigneEcartConv;
    std::unique_ptr<TThreadBalanceCpt> FThreadBalanceCpt;
    QHash<int, QString> ListeCompteLigneAna;
    // One copy of each account code met, shared by the lines and their balance movements.
    QSet<QString> FComptesPartages;
    // The checks' readings of the data module, for the lines to come.
    TMemoControles FMemo;
    // The exercise's start, end and currency as the dossier's record gives them, read at the
    // first line posted of an entry and kept for its other lines: nothing changes the exercise
    // while an entry is built. Dropped when a header is set, an entry loaded, validated or given up.
    struct TExerciceEcriture {
        TDateTime Debut;
        TDateTime Fin;
        QChar Monnaie;
    };
    const TExerciceEcriture& ExerciceEcriture() const;
    mutable std::optional<TExerciceEcriture> FExercice;
    std::map<int, std::unique_ptr<TSynchroniserEcritureLocale>> DictionnaireSynchroEnCours;
};
