#pragma once
// TGenererEcriture: the entry generator that writes every step of an entry straight into the open
// dossier's accounting database (DB_D_COMPTA, through the accounting data module's cached tables)
// and, while the dossier's web copy is published, repeats each change in that copy.
//
// Two modes, chosen by FichierIN:
//   - database mode (FichierIN empty, the default): every accepted header and line is written at
//     once; ECR_CODE and LE_CODE are the keys the dossier database gives the rows;
//   - export mode (FichierIN names an interface file): nothing is written to the dossier; the
//     entry and its lines get the code -3 and validation appends the entry to that file.
//
// Life of an entry: created (NbLignes = -1); InitEcriture writes the header (an entry with zero
// lines; held with the lines when they are held, see RetenirEntete); each accepted line is
// written at once (or held until its key is needed, inside a grouped write transaction on a
// server: see EcrireLignesDifferees), with its balance moved; Valider checks the whole entry (two
// lines at least, before anything is written), renumbers the lines and books the conversion
// difference, or Annuler deletes what was written. A loaded entry's changes are held in memory
// and written by Valider alone (see RetenirChangement). The header and lines stay in memory until the
// next InitEcriture, load or ReinitialiserCache; the queued statements persist across entries
// until their Valider... operation runs them.
//
// The owner frees the generator (it is not reference-counted). Used on one thread; only the
// balance thread and the background replay of the line order into the web copy run beside it.

#include "TNamedFields.h"
#include "TStringList.h"
#include "U_CopieEcritureWeb.h"
#include "U_CopieLettrageWeb.h"
#include "U_GenEcr.h"
#include "U_GenEcrCompte.h"
#include "U_DefautsColonnesMySQL.h"
#include "U_GenEcrListes.h"
#include "U_PresenceNetvane.h"
#include "U_UtilsGestion_Comptes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class TZUBMoteurJet;
class TZUBMoteurMySQL;
class TZUBTable;
class TZUBBlocTransactionnel;
class TZUBTransactionEcriture;
class TLettrage;

// The accounting module's table of lines, read again first when held lines were written beside
// it since (it then lacks their rows), or, for a reader of the lines' orders (Ordres), when new
// orders were (it then holds the older ones); every reader of an entry's rows in that table goes
// through it.
TZUBTable& TableLignesAJour(bool Ordres = false);
// New line orders were written by statements beside that table.
void SignalerOrdresHorsTable();
// Replaces, in a held row "(…,…)", the literal after Rang commas when it is Avant; false, the row
// unchanged, otherwise.
bool RemplacerLitteralLigne(QString& Ligne, int Rang, const QString& Avant, const QString& Apres);
// The account the conversion line of an entry goes to: the credit one when the other lines leave
// more debit (AuCredit), the debit one otherwise; empty when the dossier names none.
QString CompteEcartConversion(bool AuCredit);

// After a generator's own block failed: the accounting module's entry, line, balance, account and
// parameter tables, which hold what the database no longer has, read again; a failure to read them
// is logged under Objet ("Ecriture 12"), the block's own failure being the one that travels up.
void RelireTablesEcritures(const QString& Objet);

class TGenererEcriture : public virtual IGenererEcriture {
public:
    TGenererEcriture();
    ~TGenererEcriture() override;
    TGenererEcriture(const TGenererEcriture&) = delete;
    TGenererEcriture& operator=(const TGenererEcriture&) = delete;

    // ---- properties
    // A held header is written first: its key is read.
    TEcriture Ecriture() const override;
    int NbLignes() const override;
    // A text field of each line's row set, after the line's own fields and before
    // SurAvantValiderLIGNE_ECRITURE, to what Texte gives then (the import's LE_INFOS_EIC and
    // LE_IMPORT). Unlike a hook setting it, it lets a held line be made without a record. Each
    // field keeps its own text; a null Texte lets that field go, an empty Champ every field.
    void SetTexteLigne(const QString& Champ, std::function<QString()> Texte);
    // The rows of the new lines held now, and how many lines so far were held (on the server) or
    // written (on files) without a record of the table of lines.
    QStringList LignesRetenues() const;
    std::size_t NbLignesSansEnregistrement() const { return FNbLignesSansEnregistrement; }
    // The row of the header held (empty: none), and how many headers were held without a record.
    QString EnteteRetenue() const;
    std::size_t NbEntetesSansEnregistrement() const { return FNbEntetesSansEnregistrement; }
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
    // An entry loaded only to be copied, never validated, keeps its stored conversion line (and
    // its balances): no validation would book it again.
    void SetGarderEcartConvAuChargement(bool Value) { FGarderEcartConv = Value; }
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
    void SetAutoriserCreationCptSansFct(bool Value) override { FAutoriserCreationCptSansFct = Value; }
    void SetNumeroImport(qint32 Numero) override;
    qint32 NumeroImport() const { return FNumeroImport; }
    TEvenementGenerateur SurAvantValiderECRITURE() const override { return FSurAvantValiderECRITURE; }
    void SetSurAvantValiderECRITURE(TEvenementGenerateur Value) override { FSurAvantValiderECRITURE = std::move(Value); }
    TEvenementGenerateur SurAvantValiderLIGNE_ECRITURE() const override { return FSurAvantValiderLIGNE_ECRITURE; }
    void SetSurAvantValiderLIGNE_ECRITURE(TEvenementGenerateur Value) override
    {
        FSurAvantValiderLIGNE_ECRITURE = std::move(Value);
    }
    QString FichierIN() const { return FFichierIN; }
    void SetFichierIN(const QString& Value) { FFichierIN = Value; }
    bool ExportIN() const { return !FFichierIN.isEmpty(); }
    bool CreerCompte() const { return FCreerCompte; }
    void SetCreerCompte(bool Value) { FCreerCompte = Value; }
    bool GenCompteAuto() const { return FGenCompteAuto; }
    void SetGenCompteAuto(bool Value) { FGenCompteAuto = Value; }
    bool SaisieAnaAuto() const { return FSaisieAnaAuto; }
    void SetSaisieAnaAuto(bool Value) { FSaisieAnaAuto = Value; }
    // The caller's list of information messages (accounts created, default key used); it must be
    // set before GenCompteAuto or SaisieAnaAuto is switched on.
    TStringList* ListMsgGen() const { return FListMsgGen; }
    void SetListMsgGen(TStringList* Value) { FListMsgGen = Value; }
    bool SaisieMasque() const { return FSaisieMasque; }
    void SetSaisieMasque(bool Value) { FSaisieMasque = Value; }
    bool AfficherSaisieAna() const { return FAfficherSaisieAna; }
    void SetAfficherSaisieAna(bool Value) { FAfficherSaisieAna = Value; }
    bool NePasCalculerAna() const { return FNePasCalculerAna; }
    void SetNePasCalculerAna(bool Value) { FNePasCalculerAna = Value; }
    void SetIgnorerRazVisasRevNp1(bool Value) { FIgnorerRazVisasRevNp1 = Value; }
    int DerNumEcrValidee() const { return FDerNumEcrValidee; }
    // Presence of the current entry in the web copy, computed once per entry; after a failure of
    // the copy's side of its change, the entry is taken as absent until the change ends.
    bool EcrNetvaneExiste() { return !FCopieWeb->EnEchec() && FPresenceNetvane.Existe(FEcriture); }
    bool EcrNetvaneSupprime() { return FPresenceNetvane.Supprimee(FEcriture); }
    // The entry was deleted in the web copy or is not there: balances and deletions leave it alone.
    bool IgnorerSynchroMySQL() { return FCopieWeb->EnEchec() || FPresenceNetvane.IgnorerSynchroMySQL(FEcriture); }

    // ---- lines held in memory
    TLigneEcriture LLignes(int Index) const override;
    void ModifierEnregLigneCache(int Index, const TLigneEcriture& Ligne) override;
    void ReinitialiserCache(bool ViderObjetsASynchro) override;
    bool IndiceLigneExiste(int IndiceLigne) const override;
    int NumLigneTVA() const override;
    Currency MontantLigne(int NumLigne) const override;
    int NumLigneTiers() const override;
    int NumLigneRacineCpt(const QString& Racine, int Position) const override;

    // ---- building an entry
    TErreurEcriture InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode, bool EcrExt,
                                 const QString& EcrRef, const QString& EcrGed, TEcrStatut EcrStatut, int EcrTypFacture,
                                 int EcrEic) override;
    TErreurEcriture _InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                                  int EcrTypFacture);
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
    void SupprimerEcheances(int NumLgn) override;
    void AjouterEcheance(int NumLgn, TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier,
                         int EchBqeTiers, QChar EchRegl, bool ModeRapide) override;
    void _AjouterEcheance(int NumLgn, TDateTime EchDate, Currency EchMontant, QChar EchRegl = u'R');
    void AjouterAnalytique(int NumLgn, const QString& AnaN1, const QString& AnaN2, const QString& AnaN3,
                           const QString& SecLib, Currency AnaDebOrg, Currency AnaCreOrg, bool ModeRapide,
                           Currency AnaQte, Currency AnaQte2) override;
    // A positive or zero amount is a debit, a negative one a credit.
    void _AjouterAnalytique(int NumLgn, const QString& SecAna1, const QString& SecAna2, const QString& SecAna3,
                            Currency MontantOrg, Currency AnaQte, Currency AnaQte2);
    void CreerListeAnalytique(int NumLgn) override;
    bool AutoriserCreationCompte(const QString& Compte) override;
    void MethodeErreurEcritureDefaut(TErreurEcriture& ErreurEcriture) override;

    // ---- checks
    TErreurEcriture ControlerDate(int J, int M, int A, const QString& JnlCode);
    TErreurEcriture ControlerLigne(const TLigneEcriture& Ligne);
    TErreurEcriture ControlerEcriture();
    static TLigneEcriture ControlerChaineEnregEcr(const TLigneEcriture& ChaineEnregEcrAControler);
    static void NettoyerTextesLigne(TLigneEcriture& Ligne);

    // ---- changing lines and the header, loading, abandon
    TErreurEcriture ModifierEnregLigne(int Index, const TLigneEcriture& EnregLigne) override;
    TErreurEcriture InsererEnregLigne(int Index, const TLigneEcriture& EnregLigne) override;
    void SupprimerEnregLigne(int NumLgn) override;
    void Annuler() override;
    TErreurEcriture ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                     const QString& EcrRef, int EcrTypeFacture) override;
    TErreurEcriture ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                     const QString& EcrRef, const QString& EcrGed, int EcrTypeFacture) override;
    void ChargerEcriture(int EcrCode, bool RechargementLocal) override;
    void ChargerEcriturePartiel(int EcrCode, bool RechargementLocal) override;
    void CplmtChgmtEcr() override;

    // ---- validation and queued side data
    TErreurEcriture Valider(bool MajAutoCollaborateur) override;
    Currency ObtenirSoldePivot() override;
    void AjouterRepartTVA(int NumLgn, TTypeTVAEncaissDecaiss TypeTVA, const QString& Operation, const QString& CodeTVA,
                          Currency Montant, TDateTime DateTaux, const QString& OperationIC) override;
    void ValiderRepartTVA(int LeCode, TTypeTVAEncaissDecaiss TypeTVA) override;
    void AjouterUrlEcriture(const QString& CodeURL, int Code, bool SynchroVistane) override;
    void AjouterUrlLigneEcriture(const QString& CodeURL, int Code, bool SynchroVistane) override;
    void ValiderUrls() override;
    void AjouterNoteEcriture(const QString& CodeNote, int Code) override;
    void AjouterNoteLigneEcriture(const QString& CodeNote, int Code) override;
    void ValiderNotes() override;
    void AjouterGEDEcriture(const QString& CodeGED, int Code, bool SynchroVistane) override;
    void AjouterGEDLigneEcriture(const QString& CodeGED, int Code, bool SynchroVistane) override;
    void ValiderLiensGED() override;
    void AjouterInfosEcriture(int CodeECR, int NFec, quint16 AVa, quint16 MVa, quint16 JVa, quint16 ASa, quint16 MSa,
                              quint16 JSa, quint16 AnneeDuJour, quint16 MoisDuJour, quint16 JourDuJour,
                              const QString& CollVal, const QString& CollSai,
                              const QString& CodeCollaborateurEnCours) override;
    void AjouterInfosEcritureCourante(int NFec, quint16 AVa, quint16 MVa, quint16 JVa, quint16 ASa, quint16 MSa,
                                      quint16 JSa, quint16 AnneeDuJour, quint16 MoisDuJour, quint16 JourDuJour,
                                      const QString& CollVal, const QString& CollSai,
                                      const QString& CodeCollaborateurEnCours) override;
    void ValiderInfosEcriture() override;
    void MAJParametrageAnalytique() override;
    void MajVisasRevCompte() override;
    // Copies the loaded entry into the web copy (a deletion made there that the firm refuses).
    void CopierDansNetvane();
    // The loaded entry copied again from a recorded change (U_CopieDiffereeWeb): done when the
    // copy holds it as the dossier does; Tache, the copy's insert of a task the dossier recorded
    // (empty: none), goes with the entry instead of a task written now. Balance: the copy's
    // balance takes the lines (an entry the copy's balance does not count yet). Lettrage: the lines
    // keep their lettering codes, as the dossier holds them (an entry brought to a copy that lost
    // it); otherwise they go without, as for an entry the portal deleted.
    void RecopierDansNetvane(const QString& Tache, bool Balance = false, bool Lettrage = false);

    // ---- lettering
    QString AjouterLettrage(const QString& Compte, const TDictionaryLeCodeDate& ListeLeCode,
                            const QString& CodeLettrage, bool LettragePartiel) override;
    void SupprimerLettrage(const QString& CptCode, const QString& LeLet);
    void SupprimerTousLesLettrages();
    bool EcritureSurCompteSupervise(int EcrCode, bool AfficherMessage) override;

protected:
    // The error callback, or the default display when none is set.
    void SignalerErreur(TErreurEcriture& Erreur);
    // Writes the header of a new entry (database mode) and fills FEcriture.
    TErreurEcriture EcrireEntete(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode, bool EcrExt,
                                 const QString& EcrRef, const QString& EcrGed, TEcrStatut EcrStatut,
                                 int EcrTypFacture);
    TDateTime DateLigne(quint8 Jour) const;
    void RetirerLigne(int Index);

    TEcriture FEcriture;
    std::vector<TLigneEcriture> LE;
    bool FMAJBalance = true;
    bool FControles = true;
    bool FAnalytique = true;
    TStringList ListeUpdateNote;
    TStringList ListeUpdateUrl;
    TStringList ListeUpdateURLMySQL;
    TStringList ListeUpdateGED;
    TStringList ListeUpdateGEDMySQL;
    TStringList ListeUpdateInfosEcriture;
    TStringList ListeRepartTVA;

private:
    // Line write (database mode), web copy, balances, accounts, analytic completion.
    // AjouterEnregLigne on a line of its own: the line built by AjouterLigne is not copied again.
    TErreurEcriture AjouterLignePropre(TLigneEcriture Ligne, int IndexInsert);
    TErreurEcriture EcrireLigne(TLigneEcriture& L, bool EnFin = false);
    // The fields of LIGNE_ECRITURE a line write sets, in the order of U_GenEcrLigne.cpp's names.
    static QStringList ChampsLigneEcriture();
    void ControlerLigneBloquant(const TLigneEcriture& L) const;
    // The type of the entry's journal, read at its first line check and kept until the next
    // entry starts.
    QString TypeJournalEcriture() const;
    // The exercise's start, end and currency as the dossier's record gives them, read at the
    // first line written of an entry and kept for its other lines: nothing changes the exercise
    // while an entry is built. Dropped when an entry starts, is loaded, validated or given up.
    struct TExerciceEcriture {
        TDateTime Debut;
        TDateTime Fin;
        QChar Monnaie;
    };
    const TExerciceEcriture& ExerciceEcriture() const;
    void CompleterAnalytique(const TLigneEcriture& L, int LeCodeTable);
    // Waits for the balance thread's movement under way; those it could not apply are applied
    // here, or their error raised.
    void AppliquerEchecsBalance();
    void MAJBalanceCompte(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr);
    void CopierLigneWeb(const TLigneEcriture& L, bool Nouvelle, int LeCode);
    // Ends the change on the copy (at validation, before another entry starts or is loaded, and
    // when the entry is given up); a failure is shown as a warning, the dossier's rows stand.
    // False when the copy did not receive the change.
    bool TerminerCopieWeb();
    // Ends a block of the generator's that failed (U_GenEcrModification.cpp).
    void AbandonnerBloc(std::optional<TZUBBlocTransactionnel>& Bloc, const QString& Cause, bool CopieEcrite);
    // After a block or transaction of the generator's failed and was rolled back (Propre: it was
    // its own, not a caller's): what the change sent to the copy goes back too (CopieEcrite), and
    // the module's tables, which hold what the dossier no longer has, are read again.
    void AbandonnerEcriture(bool Propre, const QString& Cause, bool CopieEcrite);
    // The changes of a loaded entry (its lines changed, added or removed with their lettering's
    // consequences, its header, the stored conversion line taken away at loading, its due dates
    // and analytic rows from its loading on) are held in memory: each is checked and shown in the
    // entry at once (a due date or an analytic row only at its replay), and written only by
    // Valider, replayed from the entry as loaded through its write road, all in one short write
    // transaction of the dossier with the validation's own writes (EcrireChangementsRetenus),
    // after the whole entry's checks: nothing of an entry
    // Valider refuses is written, and no other writer's work ever runs inside the change. A
    // refusal or a failure during the replay takes back only the replay, the entry in memory left
    // as the changes made it, held still; leaving the entry (another started or loaded, the
    // generator freed) gives the changes up, written to the error report; Annuler removes the
    // entry as stored. Inside a caller's transaction the replay is the caller's to commit.
    // RetenirChangement: Montrer checks the change and makes it in memory (its result is the
    // call's); Ecrire, kept when it succeeds, writes it at the replay, the warnings accepted by
    // Montrer accepted again without asking. False from ChangementRetenu when the call is to run
    // now (no entry loaded, or the replay under way); a line NumLgn the entry does not show
    // raises at once.
    TErreurEcriture RetenirChangement(const std::function<TErreurEcriture()>& Montrer,
                                      std::function<TErreurEcriture()> Ecrire);
    bool ChangementRetenu(int NumLgn, std::function<void()> Ecrire);
    // Finir runs inside the replay's transaction, after the changes, and the transaction is
    // committed next (nothing run when nothing is held: Rejoue false).
    TErreurEcriture EcrireChangementsRetenus(const std::function<void()>& Finir, bool& Rejoue);
    // The changes held given up: the entry in memory back to its state as loaded.
    void OublierChangementsRetenus(bool Signaler);
    // The checks a line write makes before it writes (the account created first when asked).
    TErreurEcriture ControlerLigneAEcrire(TLigneEcriture& L);
    // A new line of a loaded entry checked and put in memory (at the end when IndexInsert is
    // negative), unwritten.
    TErreurEcriture MontrerLigneAjoutee(TLigneEcriture Ligne, int IndexInsert);
    // The stored conversion line of the loaded entry EcrCode removed, its balances with it.
    void RetirerEcartConvStocke(int EcrCode, const TSvgEcartConv& Ecart);
    // The changed line as ModifierEnregLigne writes it, from the line as it stands (Ancienne).
    TLigneEcriture LigneModifiee(int Index, const TLigneEcriture& EnregLigne, const TLigneEcriture& Ancienne);
    // The header's checks of ModifierEcriture, and the header in memory it gives.
    TErreurEcriture ControlerEnteteChargee(int EcrAnnee, quint8 EcrMois, const QString& JnlCode);
    // The header in memory made anew from these values, dated today.
    void RemplirEntete(int Code, int CodeMySQL, int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                       bool EcrExt, const QString& EcrRef, const QString& EcrGed, TEcrStatut EcrStatut,
                       int EcrTypeFacture);
    void EnteteModifieeEnMemoire(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                 const QString& EcrRef, const QString& EcrGed, int EcrTypeFacture);
    // The replay's transaction of the dossier (the copy's change opened just before it, which it
    // would otherwise take for a caller's), committed by TerminerChangementCharge before the copy's
    // part; the balance thread, which shares the connection, waits meanwhile.
    void OuvrirChangementCharge();
    // Each loaded line as the dossier stores it now, against the line as loaded: another writer's
    // change since the loading (a lettering, a reconciliation, another generator's write) refuses
    // the replay, which would write the line whole as loaded over it.
    void VerifierLignesChargees() const;
    void TerminerChangementCharge();
    void AbandonnerChangementCharge(const QString& Cause);
    void SupprimerEcritureDuDossier();
    // What a lettering of the change gives the copy: the lines it touched, and their mark written
    // with its writes. The mark names the entry's own lines too: the entry's catch-up, after a
    // change that waited or failed, would take a letter its copy still holds for the portal's.
    struct TLettrageChangement {
        TLettrageCopieWeb Copie;
        QString Marque;
    };
    // Operation, a lettering of the change on the account Compte, and the mark of the lines it
    // changed (with Lignes, those whose lettering the change wrote with their rows), in one
    // transaction of the dossier (the one a caller or the generator's block holds, when one
    // does): a stop or a failure leaves both or neither.
    TLettrageChangement LettrerDansLeDossier(const QString& Compte, const std::function<void(TLettrage&)>& Operation,
                                             const QSet<int>& Lignes = {});
    // The lettering of those lines, as the dossier holds it, sent as one of the change's writes;
    // the mark goes once the change is committed, and stays when it waits or fails. Inside a
    // block or transaction of the dossier it is kept until the end of the change (see
    // EnvoyerLettrageRetenu): a server engine still buffers the block's writes, so a read then
    // would give the copy the lines' former lettering, and the mark would go with it.
    void CopierLettrage(const TLettrageChangement& Lettrage);
    // The letterings kept by CopierLettrage sent, read from the dossier now, with their marks;
    // dropped when the dossier is still inside a caller's transaction (their marks, written in
    // it, go with it and are sent after its commit); left unsent, their marks waiting, when the
    // portal changed some of their lines meanwhile (LignesChangeesSurLePortail). Called before
    // the change ends.
    void EnvoyerLettrageRetenu();
    // Removes Ligne from its partial group, the copy following within the change.
    void DelettrerLignePartielle(const TLigneEcriture& Ligne);
    // The lettering code LeLet of the account CptCode cleared from the lines in memory.
    void RetirerLettreEnMemoire(const QString& CptCode, const QString& LeLet);
    // The changed line L written and the lettering of Ancienne, the line as stored, removed (its
    // partial share or its whole group), in one transaction of the dossier with the mark of the
    // other entries' lines: a stop or a failure between them would leave a group of one line, or
    // partner lines the copy never learns of (U_GenEcrModification.cpp).
    TErreurEcriture EcrireLigneDelettree(TLigneEcriture& L, const TLigneEcriture& Ancienne);
    // The bodies of ModifierEnregLigne, InsererEnregLigne and SupprimerEnregLigne, inside the
    // loaded entry's change.
    TErreurEcriture ModifierLigneChargee(int Index, const TLigneEcriture& EnregLigne);
    TErreurEcriture InsererLigneChargee(int Index, const TLigneEcriture& EnregLigne);
    void SupprimerLigneChargee(int NumLgn);
    TErreurEcriture ModifierEnteteChargee(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                          const QString& EcrRef, const QString& EcrGed, int EcrTypeFacture);
    void InsererEnteteWeb(bool AvecDateNetvane);
    // The lines in memory inserted into the copy under the copy's entry, with their due dates,
    // analytic rows and the copy's balances. A Remplacement of the copy's older version rewrites
    // the lines it holds in place (their copy keys kept), keeps the lettering codes and moves the
    // balances as the line writes do. True when a line was lettered.
    // Balance: each inserted line is taken by the copy's balance, as a replaced one is. Lettrage:
    // an inserted line keeps its lettering code too.
    bool InsererLignesDansNetvane(bool Remplacement, bool Balance = false, bool Lettrage = false);
    // CopierDansNetvane's body: Tache writes the task once the lines are in (given Lettree, a line
    // was lettered); Reprise: an entry the copy holds as the dossier does is done, not refused.
    void CopierDansNetvane(const std::function<void(bool Lettree)>& Tache, bool Reprise, bool Balance, bool Lettrage);
    // The copy's entry EcrCodeCopie holds what the dossier holds for the loaded entry.
    bool CopieConformeAuDossier(int EcrCodeCopie);
    // A line of the copy's entry EcrCodeCopie carries a lettering or a reconciliation made on the
    // portal that the dossier has not taken in yet (its own line has none).
    bool TravailDuPortailEnAttente(int EcrCodeCopie);
    // The copy's entry EcrCodeCopie rewritten from the loaded entry, in one transaction.
    void RemplacerDansNetvane(int EcrCodeCopie);
    void ModifierEnteteWeb();
    QList<std::pair<QString, QString>> ValeursLigneWeb(const TLigneEcriture& L, Currency DebPiv, Currency CrePiv) const;
    QList<std::pair<QString, QString>> ValeursEnteteWeb() const;
    void InsererLigneWeb(const QList<std::pair<QString, QString>>& Valeurs, int LeCode);
    // A held header: its INSERT's head and row, and its record's values for the module's table.
    struct TEnteteDifferee {
        QString Entete;
        QString Valeurs;
        QList<Variant> Champs;
        // What waits for the key (AjouterInfosEcritureCourante), given it once it is written;
        // dropped with the header when it never is.
        std::vector<std::function<void(int)>> ALaCle;
        // Where its literals start, when it was made from the model.
        TDefautsColonnesMySQL::TBornes Bornes{};
    };
    // Validation steps.
    // The final place of each line when their days and orders alone decide it (empty when their
    // keys do), and the held lines whose rows were given that place before being written.
    struct TPlacesLignes {
        std::vector<int> Places;
        std::vector<std::size_t> Retenues;
    };
    TPlacesLignes PlacerLignesRetenues();
    // The held lines placed in advance of an entry that is not validated take back their orders.
    void RetablirOrdreLignes(const TPlacesLignes& Places);
    // The collaborator's stamp on the entry's header, when it differs.
    void MarquerCollaborateur();
    // The dossier's lines take their final places; the copy's places of the moved lines are
    // returned, for CopierOrdreLignes once the copy received the entry's change (empty when the
    // dossier is not published).
    QStringList OrdonnerLignes(const TPlacesLignes& Places);
    void CopierOrdreLignes(const QStringList& Ordres);
    // Writes the new places of the moved lines, given as (LE_CODE, LE_ORDRE).
    void EcrireOrdreLignes(const std::vector<std::pair<int, int>>& Deplacees);
    // The copy's balance takes the conversion line: in a change of its own when the copy received
    // the entry's change (tccApres), as one of the change's writes when it is still open
    // (tccDansLeChangement), not at all when the copy kept the entry's older version (tccAucune).
    enum TCopieConversion { tccAucune, tccApres, tccDansLeChangement };
    void ComptabiliserEcartConversion(TCopieConversion Copie);
    // Loading.
    void Charger(int EcrCode, bool Complet);
    void AjouterListes(TLigneEcriture& Ligne, const QString& CptCode, std::unique_ptr<TCacheEcriture>& CacheEch,
                       std::unique_ptr<TCacheEcriture>& CacheAna);
    void DeplacerBalances(int Signe);
    // Export mode.
    // Due dates held back: inside a grouped write transaction on a server that numbers a
    // statement's rows one after the other, an entry's due dates are written together when it is
    // validated (or before anything else reads or changes its rows), in the order given. Those
    // of a transaction rolled back are dropped with its lines.
    // The engine that holds them back, or null when a due date is written at once.
    TZUBMoteurMySQL* MoteurEcheancesDifferees() const;
    void EcrireEcheancesDifferees();
    // New lines are held back the same way (appended, same conditions, the web copy left out):
    // their rows are written in one INSERT, before their due dates, at the validation or as soon
    // as anything reads a line (its key, its row) or changes the entry; those of a transaction
    // rolled back are dropped, keeping no key. The module's table of lines does not hold them:
    // it is read again before the generator uses it next.
    void EcrireLignesDifferees();
    // The key a held line received: it and the lists of its due dates take it.
    void DonnerCleLigne(std::size_t Index, int Code);
    // Held lines, then held due dates.
    void EcrireDifferes();
    // Both in one request, the due dates naming the key of the first line as the server's
    // LAST_INSERT_ID(); false (nothing done) when they do not fit in one statement each.
    bool EcrireLignesEtEcheancesDifferees();
    // The engine a new line may be held back by, or null when it is written at once.
    TZUBMoteurMySQL* MoteurLignesDifferees(bool Nouvelle, bool EnFin);
    // Starts holding rows in the engine's current grouped transaction, writing first those held
    // in another one.
    void DebuterDifferes(TZUBMoteurMySQL& Moteur);
    // Whether the rows held can still join the transaction they were held in.
    bool DifferesEcrivables(TZUBMoteurMySQL* Moteur) const;
    // The values a line write gives the fields of its row, by their place in ChampsLigneEcriture()
    // (LE_CODE aside): the settlement mode as Reglement gives it, the pivot amounts converted.
    // Every value of Valeurs is replaced, its memory kept.
    void ValeursLigne(const TLigneEcriture& L, TDateTime Date, QList<Variant>& Valeurs);
    // Sets them into the record of the table of lines, in the order of a line write; a note equal
    // to the record's is left as the record has it.
    void AffecterLigne(const TLigneEcriture& L, const QList<Variant>& Valeurs);
    // Keeps the record being added to Lignes as a held row and gives its insert up; false when
    // the engine cannot make its row (it is then written at once). The first such record of a
    // table gives the model of its new rows (see RetenirLigneSansEnregistrement).
    bool RetenirLigne(TZUBMoteurMySQL& Moteur, TZUBTable& Lignes, const QList<Variant>& Valeurs);
    // A new line held without a record of Lignes: its row made by the engine from the values and
    // from the literals a new record of the table had (its defaults), taken once from a real one
    // and kept while that table, its fields and its head stand. Only where that record would hold
    // nothing else: no hook before the line is validated, no handler on the table or its fields,
    // master fields among those set, the table at rest. False, nothing held, where the record's
    // road must make the row.
    bool RetenirLigneSansEnregistrement(TZUBMoteurMySQL& Moteur, TZUBTable& Lignes, const QList<Variant>& Valeurs,
                                        const QString& Note);
    // The files' engine a new line at the end is written by without a record of the table of
    // lines (in a write transaction of a group, no hook before its validation, no web copy), or
    // null.
    TZUBMoteurJet* MoteurLignesSansEnregistrement(bool Nouvelle, bool EnFin);
    struct TModeleLigneFichier;
    bool ModeleLigneFichierValable(const TZUBTable& Lignes) const;
    // Takes the model of new rows of Lignes from the record about to be posted, given Valeurs and
    // the line's texts Textes (SetTexteLigne's); refused when it would make another record of them.
    void PrendreModeleLigneFichier(TZUBTable& Lignes, const QList<Variant>& Valeurs, const QStringList& Textes);
    // The values of a new record of Lignes given Valeurs, the note Note and the texts Textes: the
    // model's record's, each given field's as it would read back. False when a field would
    // refuse its value.
    bool ValeursLigneFichier(TZUBTable& Lignes, const TModeleLigneFichier& Modele, const QList<Variant>& Valeurs,
                             const QString& Note, const QStringList& Textes, QList<Variant>& Ligne);
    // A new line written on files by the engine's prepared statement from the values and the
    // model's record, without a record of Lignes, which the next reader of the table reads again;
    // LeCode receives its key. Only where the model serves, the table at rest and without
    // handlers. False, nothing written, where the record's road must make the row.
    bool EcrireLigneSansEnregistrement(TZUBMoteurJet& Moteur, TZUBTable& Lignes, const QList<Variant>& Valeurs,
                                       const QString& Note, int& LeCode);
    // The values by the index of their fields in Lignes, the note left out when SansNote, the
    // line's texts at IndexTexte (SetTexteLigne's fields' indexes). Valid until the next call.
    const QList<Variant>& ValeursParChamp(TZUBTable& Lignes, const QList<Variant>& Valeurs, bool SansNote,
                                          const QVector<int>& IndexTexte);
    // The place of LE_NOTE in ChampsLigneEcriture().
    static int RangNoteLigne();
    // Whether the model of new rows serves for Lignes on Moteur now (and for the field
    // SetTexteLigne gives now).
    bool ModeleLigneValable(const TZUBMoteurMySQL& Moteur, TZUBTable& Lignes) const;
    // Takes the model from the record being added to Lignes, whose held row is Ligne; refused
    // when the model makes another row from Valeurs.
    void PrendreModeleLigne(TZUBMoteurMySQL& Moteur, TZUBTable& Lignes, const QList<Variant>& Valeurs,
                            const QString& Ligne);
    // The header is held back too once the generator holds lines (same conditions, and the
    // rank of ECR_CODE in the held line rows known): its row goes in the request of its lines,
    // which name its key as the server's LAST_INSERT_ID(). Until then FEcriture.ECR_CODE is
    // CodeEnteteRetenue, which no row of the dossier holds; whatever reads the key writes the
    // header first (EcrireDifferes, Ecriture()), and a held line row must name the header at
    // that rank or the write raises.
    bool RetenirEntete(TZUBTable& Ecritures, const QList<Variant>& Valeurs);
    // The header through a record of Ecritures given Valeurs: held (CodeEnteteRetenue) or written
    // (its key).
    int EcrireEnteteParEnregistrement(TZUBTable& Ecritures, const QList<Variant>& Valeurs);
    // The engine a new header may be held back by, or null when it is written at once.
    TZUBMoteurMySQL* MoteurEnteteDifferee();
    // The fields of ECRITURE a header write sets, in the order it sets them; ECR_IMPORT only for
    // an import run's generator.
    static QStringList ChampsEntete(qint32 NumeroImport);
    // The values a header write gives them (ECR_NETVANE empty outside the client access mode).
    QList<Variant> ValeursEntete(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode, bool EcrExt,
                                 const QString& EcrRef, const QString& EcrGed, TEcrStatut EcrStatut,
                                 int EcrTypFacture) const;
    // A text goes in as SetAsString puts it, any other value as SetValue does.
    static void Affecter(TField& Champ, const Variant& Valeur);
    // A new header held without a record of Ecritures, as a new line is (see
    // RetenirLigneSansEnregistrement): its row made by the engine from the values and the model's
    // literals, its values for the module's table from the model's record and what each given
    // field would read back. Only where the model serves (same engine, table, fields, master
    // fields, the same fields given), the table at rest and without handlers. False, nothing
    // held, where the record's road must make the header.
    bool RetenirEnteteSansEnregistrement(TZUBTable& Ecritures, const QList<Variant>& Valeurs);
    struct TModeleEnteteRetenue;
    bool ModeleEnteteValable(const TZUBMoteurMySQL& Moteur, TZUBTable& Ecritures) const;
    // Takes the model from the record being added to Ecritures, given Valeurs, whose held header is
    // Entete; refused when the model makes another row or other values from Valeurs.
    void PrendreModeleEntete(TZUBMoteurMySQL& Moteur, TZUBTable& Ecritures, const QList<Variant>& Valeurs,
                             const TEnteteDifferee& Entete);
    // The header's values by the index of their fields in Ecritures.
    QList<Variant> ValeursEnteteParChamp(TZUBTable& Ecritures, const QList<Variant>& Valeurs);
    // The values of a record of Ecritures given Valeurs: the model's record's, each given field's
    // as it would read back. False when a field would refuse its value.
    bool ChampsEnteteRelus(TZUBTable& Ecritures, const TModeleEnteteRetenue& Modele, const QList<Variant>& Valeurs,
                           QList<Variant>& Champs);
    // Writes the held header alone, giving its key to the entry and to the held line rows.
    void EcrireEnteteDifferee();
    // The header's key written: the entry, the held line rows and the module's table take it.
    void DonnerCleEntete(int Code, const TEnteteDifferee& Entete);
    // The held line rows with Cle for the header's key literal; raises when a row does not hold
    // the placeholder at its rank.
    QStringList LignesDiffereesAvecCle(const QString& Cle) const;
    // The key the server gives the held line of rank Rang in its statement, as the due dates'
    // rows name it ("LAST_INSERT_ID()", then "LAST_INSERT_ID() + n"): made once for every entry
    // while the step between keys stays the same.
    const QString& CleLigneDifferee(std::size_t Rang);
    // Whether CompleterAnalytique spreads the line.
    bool AnalytiqueACompleter(const TLigneEcriture& L) const;

    TMethodeErreurEcriture FMethodeErreurEcriture;
    TEvenementGenerateur FSurAvantValiderECRITURE;
    TEvenementGenerateur FSurAvantValiderLIGNE_ECRITURE;
    TSurChargerEcriture FSurChargerEcriture;
    TStringList* FListMsgGen = nullptr;
    bool FCreerCompte = false;
    bool FSaisieMasque = false;
    mutable QString FJournalLu;
    mutable QString FTypeJournalLu;
    mutable std::optional<TExerciceEcriture> FExercice;
    mutable TTypesJournaux FTypesJournaux;
    bool FAfficherSaisieAna = false;
    bool FGestionEcartConv = true;
    bool FGarderEcartConv = false;
    TPresenceNetvane FPresenceNetvane;
    // The entry in memory was loaded from the dossier; the transaction of its changes' replay,
    // and what the entry was before them.
    bool FEcritureChargee = false;
    std::unique_ptr<TZUBTransactionEcriture> FChangementCharge;
    std::unique_lock<std::recursive_mutex> FExclusionBalanceCharge;
    std::vector<TLigneEcriture> FLignesAvantChangement;
    TEcriture FEcritureAvantChangement;
    // The changes held (see RetenirChangement), the entry as loaded and its journal before them
    // (set at the first), the stored conversion line's removal, and the replay under way.
    struct TChangementRetenu {
        std::function<TErreurEcriture()> Ecrire;
        std::vector<TErreurEcriture> Acceptees;
    };
    struct TEntreeChargee {
        std::vector<TLigneEcriture> Lignes;
        TEcriture Entete;
        QString JnlOrg;
    };
    std::vector<TChangementRetenu> FChangementsRetenus;
    std::optional<TEntreeChargee> FEntreeChargee;
    std::function<void()> FEcartConvRetenu;
    bool FRejeuChangements = false;
    const std::vector<TErreurEcriture>* FAccepteesRejeu = nullptr;
    std::vector<TErreurEcriture>* FAccepteesNotees = nullptr;
    // The letterings of the change kept until the dossier's block or transaction is committed.
    TLettrageCopieWeb FLettrageRetenu;
    QStringList FMarquesLettrageRetenu;
    // The copy's side of the entry's change in progress; its due date lists share it.
    std::shared_ptr<TCopieEcritureWeb> FCopieWeb = std::make_shared<TCopieEcritureWeb>();
    bool FIgnorerRazVisasRevNp1 = false;
    bool FNePasCalculerAna = false;
    bool FChargementPartiel = false;
    bool FRazVisasRevCompte = true;
    bool FGenCompteAuto = false;
    bool FSaisieAnaAuto = false;
    bool FFaireSynchronisation = false;
    bool FAutoriserCreationCptSansFct = true;
    int FDerNumEcrValidee = -1;
    QString FFichierIN;
    QString JnlOrg;
    bool AvertNp1 = false;
    TTypeTVADossier TypeTVADossier;
    TLigneEcartConv FLigneEcartConv;
    bool FBalanceThreadSecondaire = false;
    bool MsgPieceZUBAfficher = false;
    std::unique_ptr<TThreadBalanceCpt> FThreadBalanceCpt;
    QHash<int, QString> ListeCompteLigneAna;
    // Found once per table of lines rather than by name at every line.
    TNamedFields FChampsLigne{ChampsLigneEcriture()};
    std::vector<TEcheanceDifferee> FEcheancesDifferees;
    // A held line: its place in LE and the row of its INSERT.
    struct TLigneDifferee {
        std::size_t Index;
        QString Valeurs;
        // Where its literals start, when it was made from the model.
        TDefautsColonnesMySQL::TBornes Bornes{};
    };
    std::vector<TLigneDifferee> FLignesDifferees;
    struct TModeleLigneRetenue;
    std::unique_ptr<TModeleLigneRetenue> FModeleLigne;
    QList<Variant> FValeursParChamp;
    // The memory of the values of the last line written, taken by the next line write and given
    // back when it ends (a line write within it makes its own).
    QList<Variant> FTamponValeursLigne;
    std::unique_ptr<TModeleLigneFichier> FModeleLigneFichier;
    // The row of the last line written without a record, its memory kept for the next.
    QList<Variant> FLigneFichier;
    std::size_t FNbLignesSansEnregistrement = 0;
    std::unique_ptr<TModeleEnteteRetenue> FModeleEntete;
    TNamedFields FChampsEntete{ChampsEntete(0)};
    qint32 FNumeroImport = 0;
    std::size_t FNbEntetesSansEnregistrement = 0;
    // SetTexteLigne's fields, in the order they were given, and their texts.
    QStringList FChampsTexteLigne;
    std::vector<std::function<QString()>> FTextesLigne;
    // The texts of the line being written, in the fields' order.
    QStringList TextesLigne() const;
    // The indexes of those fields in Lignes.
    QVector<int> IndexTextesLigne(TZUBTable& Lignes) const;
    // The note of the record AffecterLigne set last, when it left the note as the record had it.
    std::optional<QString> FNoteNeuve;
    QString FEnteteLignesDifferees;
    // The rank of LE_ORDRE's literal in the rows under that head (-1: not found by its rank).
    int FRangOrdreDiffere = -1;
    // The rank of ECR_CODE's literal in the rows under that head (-1: not found by its rank).
    int FRangCleDiffere = -1;
    std::optional<TEnteteDifferee> FEnteteDifferee;
    // The pivot balance of the last line added when it was held (ObtenirSoldePivot).
    std::optional<Currency> FSoldePivotDiffere;
    // The engine, the write transaction and the step of the counters they were held back in.
    TZUBMoteurMySQL* FMoteurDiffere = nullptr;
    quint64 FEcritureDifferee = 0;
    qint64 FPasDiffere = 0;
    std::vector<QString> FClesLignesDifferees;
    qint64 FPasClesLignesDifferees = 0;
};
