#pragma once
// The due dates and analytic rows of one entry line, as the database generator holds them: each
// list keeps an in-memory copy of the line's rows and writes every addition, change and removal
// through to the dossier database at once (due dates also to the web copy when published).
// Callers reach them through IListeEcheances and IListeAnalytique (U_GenEcr.h), which the
// in-memory lists implement as well, on the same base TListeDansLigneEcr.
//
// Row codes in the lists: positive, the row's key; -1, a row written in fast mode without
// fetching its key (it can be neither changed nor deleted through the list); -3, a row of an
// interface-file export, which exists only in the list. Inside a transaction block rows must be
// added in fast mode, since a key cannot be read back there.
//
// A cache object (TCacheEcheanceEcriture, TCacheAnalytiqueEcriture) reads the rows of a whole
// entry in one statement, so that loading the lists of all its lines costs one query per kind.
//
// Also here: the check of an entry date, the next piece number and the writer of one analytic
// row, which the generators, the distribution keys and the import use. Main thread only.

#include "Currency.h"
#include "Exceptions.h"
#include "TDateTime.h"
#include "U_CopieEcritureWeb.h"
#include "U_DefautsColonnesMySQL.h"
#include "U_GenEcr.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TZUBMoteurMySQL;

class TMemDataSet;
class TMemoControles;
class TZUBTable;

// The owned records of one line; never touches a database by itself.
template <class TEnreg>
class TListeDansLigneEcr {
public:
    virtual ~TListeDansLigneEcr() = default;

    // Frees the record at Index; no database change.
    void SupprimerCache(int Index)
    {
        VerifierIndex(Index);
        FElements.erase(FElements.begin() + Index);
    }
    void ToutSupprimerCache()
    {
        for (int i = static_cast<int>(FElements.size()) - 1; i >= 0; --i)
            SupprimerCache(i);
    }
    // Removes row Num from the database and from the list.
    virtual void Supprimer(int Num) = 0;
    // Supprimer for every row, last first, then ToutSupprimerCache.
    void ToutSupprimerLignes()
    {
        for (int i = static_cast<int>(FElements.size()) - 1; i >= 0; --i)
            Supprimer(i);
        ToutSupprimerCache();
    }

protected:
    void VerifierIndex(int Index) const
    {
        if (Index < 0 || Index >= static_cast<int>(FElements.size()))
            throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(Index));
    }
    std::vector<TEnreg> FElements;
};

// The rows of one entry read at once, indexed on LE_CODE.
class TCacheEcriture {
public:
    virtual ~TCacheEcriture();
    TCacheEcriture(const TCacheEcriture&) = delete;
    TCacheEcriture& operator=(const TCacheEcriture&) = delete;
    // Positioned on the first row of LeCode; false when it has none.
    bool Positionner(int LeCode);
    TMemDataSet& Table() { return *FKbmMemTableCache; }

protected:
    TCacheEcriture();
    void Charger(const QString& Requete);

private:
    std::unique_ptr<TMemDataSet> FKbmMemTableCache;
};

class TCacheEcheanceEcriture : public TCacheEcriture {
public:
    explicit TCacheEcheanceEcriture(int EcrCode);
};

class TCacheAnalytiqueEcriture : public TCacheEcriture {
public:
    explicit TCacheAnalytiqueEcriture(int EcrCode);
};

class TListeEcheances : public IListeEcheances, public TListeDansLigneEcr<TEcheance> {
public:
    void Clear() override { FElements.clear(); }
    void SetCount(int Count) override { FElements.resize(static_cast<std::size_t>(qMax(0, Count))); }
    int Count() const override { return static_cast<int>(FElements.size()); }
    void SetLeCode(int Value) override { FLeCode = Value; }
    int LeCode() const override { return FLeCode; }
    void SetExportIN(bool Value) override { FExportIN = Value; }
    bool ExportIN() const override { return FExportIN; }
    void EEcheances(int Idx, const TEcheance& Value) override;
    TEcheance LEcheances(int Idx) const override;
    void AjouterEnregCache(const TEcheance& Echeance) override { FElements.push_back(Echeance); }
    void Ajouter(TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier, int EchBqeTiers,
                 QChar EchRegl, bool ModeRapide, int EchCode) override;
    // The due date Ajouter would write for this list's line, made as Ajouter makes it, neither
    // written nor kept: for EcrireEcheancesDifferees.
    TEcheance Preparer(TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier, int EchBqeTiers,
                       QChar EchRegl) const;
    void Modifier(int Idx, const TEcheance& Echeance) override;
    void ChargerEcheances(int LgnEcr, TCacheEcriture* CacheEchEcr) override;
    void ToutSupprimer() override { ToutSupprimerLignes(); }
    void Supprimer(int Num) override;
    // The copy's side of the change of the generator that makes the list's due dates: a due
    // date's copy is then one of its writes, and its failure the change's, not the due date's.
    void SetCopieWeb(std::weak_ptr<TCopieEcritureWeb> Copie) { FCopieWeb = std::move(Copie); }

private:
    void AjouterLigneEnregistree(TMemDataSet& Table);
    // Runs Ecriture, a write of a due date to the copy, as one of the change's writes (opening the
    // change of the line's entry when it is the first), or alone outside a generator.
    void CopierChangement(const std::function<void()>& Ecriture);
    int FLeCode = 0;
    bool FExportIN = false;
    std::weak_ptr<TCopieEcritureWeb> FCopieWeb;
};

// A due date accepted and held back, and the list of its line, which receives it once written.
struct TEcheanceDifferee {
    std::shared_ptr<TListeEcheances> Liste;
    TEcheance Echeance;
};

// Rows held back and sent in multi-row INSERTs of at most 1 000 rows, far below the server's
// largest packet even for an entry of 30 000 lines: Envoyer(debut, fin) sends rows [debut, fin)
// and returns the counter of the first, the others following it Pas apart; Cle(i, code) hands row
// i its key.
// The most rows one multi-row INSERT of held rows carries.
constexpr std::size_t NbMaxParInsertion = 1000;
template <typename FEnvoyer, typename FCle>
void InsererParPaquets(std::size_t Nombre, qint64 Pas, FEnvoyer Envoyer, FCle Cle)
{
    for (std::size_t debut = 0; debut < Nombre; debut += NbMaxParInsertion) {
        const std::size_t fin = std::min(Nombre, debut + NbMaxParInsertion);
        const qint64 premier = Envoyer(debut, fin);
        for (std::size_t i = debut; i < fin; ++i)
            Cle(i, static_cast<int>(premier + static_cast<qint64>(i - debut) * Pas));
    }
}

// Writes the due dates in multi-row INSERTs (up to 1 000 rows each), whose rows the dossier's
// database numbers one after the other, Pas apart, in the order given; each then joins its list
// with its key. The vector is emptied, written or not: after a failure the caller's transaction,
// which holds the rows already sent, is to be rolled back.
void EcrireEcheancesDifferees(std::vector<TEcheanceDifferee>& Echeances, qint64 Pas);
// The INSERT of those due dates as EcrireEcheancesDifferees writes them in one statement, in the
// MySQL dialect Moteur adapts it to, each one's line key being the text CodeLigne gives for it (a
// number, or an expression of the server), asked once per due date.
// Lignes, when given, receives where each row lies in the statement and where its literals start,
// when every row was written straight in MySQL's dialect (none otherwise).
struct TLigneEcheanceRetenue {
    qsizetype Debut = 0;
    qsizetype Taille = 0;
    TDefautsColonnesMySQL::TBornes Bornes;
};
QString RequeteEcheancesDifferees(TZUBMoteurMySQL& Moteur, const std::vector<TEcheanceDifferee>& Echeances,
                                  const std::function<QString(const TEcheanceDifferee&)>& CodeLigne,
                                  std::vector<TLigneEcheanceRetenue>* Lignes = nullptr);
// A held due date written under the key Code joins its list.
void DonnerCleEcheance(const TEcheanceDifferee& Echeance, int Code);

class TListeAnalytique : public IListeAnalytique, public TListeDansLigneEcr<TAnalytique> {
public:
    void Clear() override { FElements.clear(); }
    void SetCount(int Count) override { FElements.resize(static_cast<std::size_t>(qMax(0, Count))); }
    int Count() const override { return static_cast<int>(FElements.size()); }
    void SetLeCode(int Value) override { FLeCode = Value; }
    int LeCode() const override { return FLeCode; }
    void SetExportIN(bool Value) override { FExportIN = Value; }
    bool ExportIN() const override { return FExportIN; }
    void EAnalytique(int Idx, const TAnalytique& Value) override;
    TAnalytique LAnalytique(int Idx) const override;
    void AjouterEnregCache(const TAnalytique& Analytique) override { FElements.push_back(Analytique); }
    void Ajouter(const QString& AnaN1, const QString& AnaN2, const QString& AnaN3, Currency AnaDebOrg,
                 Currency AnaCreOrg, Currency AnaDebPiv, Currency AnaCrePiv, bool ModeRapide, Currency AnaQte,
                 Currency AnaQte2) override;
    void Modifier(int Idx, const TAnalytique& Analytique) override;
    void Supprimer(int Num) override;
    void ChargerAnalytique(int LgnEcr, TCacheEcriture* CacheAnaEcr) override;
    void ToutSupprimer() override { ToutSupprimerLignes(); }
    // As for the due dates: a row's copy is then one of the change's writes.
    void SetCopieWeb(std::weak_ptr<TCopieEcritureWeb> Copie) { FCopieWeb = std::move(Copie); }

private:
    void AjouterLigneEnregistree(TMemDataSet& Table);
    // Runs Ecriture, a write of a due date to the copy, as one of the change's writes (opening the
    // change of the line's entry when it is the first), or alone outside a generator.
    void CopierChangement(const std::function<void()>& Ecriture);
    int FLeCode = 0;
    bool FExportIN = false;
    std::weak_ptr<TCopieEcritureWeb> FCopieWeb;
};

// The date check of an entry, first failing rule first: no such date (eeDateIncorrecte), the
// journal locked on or after the month's last day (eeJournalBloque), before the exercise
// (eeInfDateDebEx), on or before the definitive-edition date when asked (eeInfDateEdDef), after
// the end of N+1 (eeSupNp1), after the end of N (eeSupN).
// Memo, when given, answers for the journal's blocking date.
TErreurEcriture ControlerDateEcriture(int J, int M, int A, bool ControlerEditionDefinitive, const QString& JnlCode,
                                      TMemoControles* Memo = nullptr);
// Voids the review visas of the accounts of the lines (of month Mois of year Annee) and
// devalidates their cycles, as far as the line's date reaches the revision.
void AnnulerVisasRevision(const std::vector<TLigneEcriture>& Lignes, int Annee, int Mois);
// Marks the accounts of the lines given (line code -> account; an empty account is read from the
// dossier) as taking analytic rows, and the dossier as spreading balance-sheet accounts.
void MarquerComptesAnalytiques(const QHash<int, QString>& ListeCompteLigneAna);
// A new line (code -1) of the values given: account in upper case without blanks, amounts rounded
// to the money's decimals, no due-date or analytic list.
TLigneEcriture NouvelleLigneEcriture(int LeOrdre, quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                     const QString& LeLib, const QString& LeLet, bool LeLetP1, TDateTime LeRapp,
                                     TDateTime LeAnc, Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode,
                                     int LeFolio, int LeValEcr, int LeBqeDossier, int LeBqeTiers, QChar LeRegl,
                                     const QString& TvaCode, Currency LeQte, const QString& UnCode,
                                     const QString& LeCptTrf, const QString& LeGed, double LeTaux, TDateTime LeDateTva,
                                     const QString& LeNote, bool LeLetPartiel, const QString& LeChampLibre1,
                                     const QString& LeChampLibre2, Currency LeQte2, const QString& UnCode2,
                                     TDateTime LeDateLet, int OrigineAnaLECode);
// The line on the current row of a LIGNE_ECRITURE table; an empty unit is read as one blank.
TLigneEcriture LireLigneEcriture(TZUBTable& Table);
// The date and amounts of a line of an entry of month Mois of year Annee: a real date within the
// exercise or after, and one side only (or none when SaisieMasque); raises EGestion. The date.
TDateTime ControlerDateEtMontantsLigne(int Annee, int Mois, const TLigneEcriture& L, bool SaisieMasque);
// The same against the exercise's start already read.
TDateTime ControlerDateEtMontantsLigne(int Annee, int Mois, const TLigneEcriture& L, bool SaisieMasque,
                                       TDateTime DebutExercice);
// The journal's nature; a missing journal raises EGestion with Message ("%s": the code).
int NatureJournal(const QString& JnlCode, const QString& Message, TMemoControles* Memo = nullptr);
// The line against its journal's nature: customer, supplier and side rules of purchases (1),
// sales (2) and treasury (3) journals.
TErreurEcriture ControlerNatureJournalLigne(const QString& JnlCode, const TLigneEcriture& Ligne,
                                            TMemoControles* Memo = nullptr);
// The whole entry: no line, unbalanced, or (purchases and sales) VAT above the amount before tax.
TErreurEcriture ControlerLignesEcriture(const std::vector<TLigneEcriture>& Lignes, const QString& JnlCode,
                                       TMemoControles* Memo = nullptr);
// The piece after Piece: its trailing digits (at most 8) increased by one, zeros kept ("A0099"
// gives "A0100"); a piece beginning with a blank or without trailing digit is unchanged.
QString IncrementerNumeroPiece(const QString& Piece);
// The prefix of a piece numbered by the suite for the header's month and a journal: "yymm-JJJJ-",
// the journal cut or padded with blanks to four characters.
QString PrefixePiece(const TEcriture& Entete, const QString& Journal);
// After the entry left journal JnlOrg for the header's, every prefix of JnlOrg in Piece becomes
// the prefix of the header's journal. The first rewrite of an entry is announced to the user and
// sets MsgPieceZUBAfficher, which the rewrite of its last line (DerniereLigne) clears. Nothing
// happens when JnlOrg is empty or gives the same prefix as the header's journal.
void RenommerPrefixePiece(const TEcriture& Entete, const QString& JnlOrg, bool DerniereLigne, QString& Piece,
                          bool& MsgPieceZUBAfficher);
// Writes one analytic row of line LeCode (its pivot amount converted from the entry's currency)
// and returns its ANA_CODE, -1 when RenvoyerCode is false. Its copy is one of Copie's writes when
// given (a failure there is the change's), else a failure raises.
int InsererLigneAnalytique(bool AuCredit, const QString& AnaN1, const QString& AnaN2, const QString& AnaN3,
                           Currency Montant, Currency Qte, int LeCode, bool RenvoyerCode,
                           TCopieEcritureWeb* Copie = nullptr);
