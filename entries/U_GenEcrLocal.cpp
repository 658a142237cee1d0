// The in-memory generator: life, properties, the entry header and its checks, validation,
// abandon, and the hand-over to the synchroniser.

#include "U_GenEcrLocal.h"

#include "U_GenEcrExport.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_CopieEcritureWeb.h"
#include "U_EditCompte.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrSuppression.h"
#include "U_SecuriteCollaborateur.h"
#include "U_ThreadBalanceCpt.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBRelationsCompta.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QCollator>

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// A header value longer than its column of ECRITURE is refused before the row is kept: the
// synchronisation would otherwise fail on it long after the entry was built.
void VerifierLargeur(const QString& Colonne, const QString& Valeur)
{
    TZUBTable& table = DataModuleBDDCompta().TableECRITURE();
    // With the table closed nothing is measured and the value passes. A field that is missing or
    // reports size 0 sets no limit either: a size of 10 accepts ten characters and refuses eleven.
    if (!table.Active()) return;
    // The field's definition is enough: the table's records need not be read for it.
    const TField* champ = table.TZUBDataSet::FindField(Colonne);
    const int taille = champ ? champ->Size() : 0;
    if (taille > 0 && Valeur.size() > taille)
        throw EGestion(QStringLiteral("Ecriture : la valeur \"%1\" dépasse la taille du champ %2 (%3) !")
                           .arg(Valeur, Colonne, QString::number(taille)));
}

} // namespace

// The two opening functions are handed to each synchroniser in Lancer; the defaults set here stand
// until something replaces them.
TGenererEcritureLocale::TGenererEcritureLocale(TModeGenerationEcriture Mode)
    : FMode(Mode), FOuvrirBase(OuvrirBaseDossierSynchro), FOuvrirBaseRevision(OuvrirBaseRevisionSynchro)
{
}

// What is still queued in FDonnees is not launched here: an entry must have gone through
// Synchroniser before the generator is freed, or its rows are dropped with it.
TGenererEcritureLocale::~TGenererEcritureLocale()
{
    ReinitialiserCache(true);
    // Each synchroniser waits for its thread and finishes its run when freed.
    DictionnaireSynchroEnCours.clear();
}

void TGenererEcritureLocale::SetThreadBalanceCpt(std::unique_ptr<TThreadBalanceCpt> Value)
{
    FThreadBalanceCpt = std::move(Value);
}

// The code goes by reference and callers test it again after this call, so a handler that sets it
// back to eeOk lets the operation continue, and one that leaves it stops the caller.
void TGenererEcritureLocale::SignalerErreur(TErreurEcriture& Erreur)
{
    if (Erreur == eeOk) return;
    if (FMethodeErreurEcriture)
        FMethodeErreurEcriture(Erreur);
    else
        MethodeErreurEcritureDefaut(Erreur);
}

void TGenererEcritureLocale::MethodeErreurEcritureDefaut(TErreurEcriture& ErreurEcriture)
{
    AfficherErreurEcriture(ErreurEcriture, nullptr);
}

// The right depends on the type of account: C asks for CCCC, F for CCCF, and any other type falls
// back to CCCG. It is checked for the current collaborator in the current dossier.
bool TGenererEcritureLocale::AutoriserCreationCompte(const QString& Compte)
{
    const QChar type = TypeCompte(Compte);
    const QString fonction = type == u'C' ? QStringLiteral("CCCC") : type == u'F' ? QStringLiteral("CCCF")
                                                                                   : QStringLiteral("CCCG");
    return FonctionAutorisee(CodeCollaborateur(), fonction, CodeDossier());
}

// The dates and currency are read on first use and kept until FExercice is reset, which the header
// step, validation, abandon and cache reset each do. Don't hold the returned reference across one
// of those calls.
const TGenererEcritureLocale::TExerciceEcriture& TGenererEcritureLocale::ExerciceEcriture() const
{
    if (!FExercice) FExercice = TExerciceEcriture{DateDebutExercice(), DateFinExercice(), MonnaieExercice()};
    return *FExercice;
}

TDateTime TGenererEcritureLocale::DateLigne(int Jour) const { return DateLigne(FEcriture, Jour); }

// The day is brought into the month of the header: 31 in April gives the 30th, and 0 gives the
// 1st. Year and month are used as they stand, so the header must already have real ones.
TDateTime TGenererEcritureLocale::DateLigne(const TEcriture& Entete, int Jour) const
{
    const int jour = std::clamp(Jour, 1, NbJoursDansMois(Entete.ECR_MOIS, Entete.ECR_ANNEE));
    return EncodeDate(Entete.ECR_ANNEE, Entete.ECR_MOIS, jour);
}

// Hands back a copy, so changing it leaves the entry as it was. An index outside the list raises
// EListError.
TLigneEcriture TGenererEcritureLocale::LLignes(int Index) const
{
    if (Index < 0 || Index >= int(ListeLigneEcr.size()))
        throw EListError(QStringLiteral("Indice de liste hors limites (%1)").arg(Index));
    return ListeLigneEcr.at(std::size_t(Index));
}

// Hands back the line held in the list itself: a change through it touches neither the row in
// FDonnees.Lignes nor the balances, and the reference must not outlive an addition or removal of
// lines.
TLigneEcriture& TGenererEcritureLocale::Ligne(int Index)
{
    if (Index < 0 || Index >= int(ListeLigneEcr.size()))
        throw EListError(QStringLiteral("Indice de liste hors limites (%1)").arg(Index));
    return ListeLigneEcr[std::size_t(Index)];
}

// Debit minus credit in the entry's own currency: 100 debit against 60 credit gives 40. Zero here
// does not mean the pivot amounts balance; ComptabiliserEcartConversion deals with those.
Currency TGenererEcritureLocale::Solde() const
{
    Currency solde;
    for (const TLigneEcriture& l : ListeLigneEcr) solde += l.LE_DEB_ORG - l.LE_CRE_ORG;
    return solde;
}

Currency TGenererEcritureLocale::SommeDebit() const
{
    Currency somme;
    for (const TLigneEcriture& l : ListeLigneEcr) somme += l.LE_DEB_ORG;
    return somme;
}

Currency TGenererEcritureLocale::SommeCredit() const
{
    Currency somme;
    for (const TLigneEcriture& l : ListeLigneEcr) somme += l.LE_CRE_ORG;
    return somme;
}

// ---- balance movements

// Every balance effect passes here: applied at once through the data module, or queued for the
// synchronisation. Without a web copy of the dossier the movement never reaches one.
void TGenererEcritureLocale::MouvementBalance(const QString& CptCode, Currency Debit, Currency Credit, TDateTime Date,
                                              bool Immediat)
{
    // With FMAJBalance off the account's balance is left alone and GererDerevision is called in
    // its place; the queued path makes the same choice through TypeActionBalance.
    if (Immediat) {
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        if (FMAJBalance)
            dm.MAJBalance(CptCode, Debit, Credit, Date, IgnorerSynchroMySQL(), FIgnorerRazVisasRevNp1, true, true);
        else
            dm.GererDerevision(CptCode, Debit, Credit, Date, FIgnorerRazVisasRevNp1);
        return;
    }
    TInfoBalance b;
    b.CPT_CODE = CptCode;
    b.ECR_DEBIT = Debit;
    b.ECR_CREDIT = Credit;
    b.DATE_ECRITURE = Date;
    b.IGNORER_RAZ_VISAS_REV_NP1 = FIgnorerRazVisasRevNp1;
    b.TypeActionBalance = FMAJBalance ? ttmbBalance : ttmbDerev;
    // A movement that does not update the balance has nothing to send to the copy, hence the flag
    // is forced on when FMAJBalance is off.
    b.IGNORER_SYNCHRO_MYSQL = !FMAJBalance || IgnorerSynchroMySQL();
    b.ACTIVER_COMPTE = FMAJBalance;
    // The movement carries the code the entry has at this moment, which for a new entry is its
    // temporary one. AbandonnerEcrituresEnAttente relies on it to find the movements to drop.
    b.ECR_CODE = FEcriture.ECR_CODE;
    FDonnees.Balances.append(b);
}

// Sums what is still waiting in the queue for this account. Movements applied at once, or already
// handed to a synchroniser, are not in it. A movement of 100 and its reversal give 0.
Currency TGenererEcritureLocale::ObtenirMontantBalanceASynchro(const QString& CptCode) const
{
    Currency montant;
    for (const TInfoBalance& b : FDonnees.Balances)
        if (b.CPT_CODE == CptCode) montant += b.ECR_DEBIT - b.ECR_CREDIT;
    return montant;
}

// ---- header

TErreurEcriture TGenererEcritureLocale::ControlerDate(int J, int M, int A, const QString& JnlCode)
{
    // With checks off the date is accepted without being looked at, and AvertNp1 keeps its value.
    if (!FControles) return eeOk;
    const TErreurEcriture resultat = ControlerDateEcriture(J, M, A, true, JnlCode, &FMemo);
    // The warning is remembered as well as returned, because ControlerLigne turns eeSupN into eeOk
    // and the caller would otherwise have no trace of it.
    if (resultat == eeSupN) AvertNp1 = true;
    return resultat;
}

// Starts a new entry: the previous one is forgotten, the month is checked, then EtapeEntete
// creates the row with its own date checks switched off, since they were just made here. A refused
// date leaves the generator with an empty header, because the reset comes first.
TErreurEcriture TGenererEcritureLocale::InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon,
                                                     const QString& JnlCode, bool EcrExt, const QString& EcrRef,
                                                     const QString& EcrGed, TEcrStatut EcrStatut, int EcrTypFacture,
                                                     int EcrEic)
{
    // The header stores the year on 16 bits; a larger value would be cut silently by the
    // conversion in EtapeEntete.
    if (EcrAnnee < 0 || EcrAnnee > 0xFFFF)
        throw EGestion(QStringLiteral("Année %1 hors limites !").arg(EcrAnnee));
    // ReinitialiserCache empties the rest of the queue but keeps these two tables, so in
    // single-entry mode they must be cleared here. In multi-entry mode the rows of earlier entries
    // stay for a later synchronisation.
    if (FMode == tmgeMonoEcriture) {
        FDonnees.Ecritures.clear();
        FDonnees.Lignes.clear();
    }
    ReinitialiserCache(true);
    FChargementPartiel = false;
    AvertNp1 = false;
    TErreurEcriture code = ControlerDate(1, EcrMois, EcrAnnee, JnlCode);
    // The first day may be too early while the month's end is usable. If the financial year starts
    // on 15 March, 1 March is refused but 31 March passes, so the month is accepted;
    // ControlerLigne then checks each line at its own day.
    if (code == eeInfDateDebEx || code == eeInfDateEdDef)
        code = ControlerDate(NbJoursDansMois(EcrMois, EcrAnnee), EcrMois, EcrAnnee, QString());
    SignalerErreur(code);
    if (code != eeOk) return code;
    return EtapeEntete(EcrAnnee, EcrMois, EcrMon, JnlCode, EcrExt, EcrRef, EcrGed, false, EcrStatut, true, EcrEic,
                       EcrTypFacture);
}

TErreurEcriture TGenererEcritureLocale::ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode,
                                                         bool EcrExt, const QString& EcrRef, int EcrTypeFacture)
{
    return ModifierEcriture(EcrAnnee, EcrMois, JnlCode, EcrExt, EcrRef, FEcriture.ECR_GED, EcrTypeFacture);
}

TErreurEcriture TGenererEcritureLocale::ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode,
                                                         bool EcrExt, const QString& EcrRef, const QString& EcrGed,
                                                         int EcrTypeFacture)
{
    // Currency is carried over from the current header. The status passed here has no effect,
    // since EtapeEntete stores it for a new entry alone.
    return EtapeEntete(EcrAnnee, EcrMois, FEcriture.ECR_MON, JnlCode, EcrExt, EcrRef, EcrGed, true, tesDefaut, false,
                       -1, EcrTypeFacture);
}

// The header of a new entry becomes a row of the entry table; a change rewrites the row and, when
// the entry moves to another period, takes its lines' balances back at the old dates and books
// them again at the new ones. A value that cannot be kept raises, and a new entry is then not
// started.
TErreurEcriture TGenererEcritureLocale::EtapeEntete(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                                                    bool EcrExt, const QString& EcrRef, const QString& EcrGed,
                                                    bool ControlerDates, TEcrStatut EcrStatut, bool Nouvelle,
                                                    int EcrEic, int EcrTypeFacture)
{
    FExercice.reset();
    TErreurEcriture code = eeOk;
    if (ControlerDates) {
        const TDateTime derniere = EncodeDate(EcrAnnee, EcrMois, NbJoursDansMois(EcrMois, EcrAnnee));
        // The journal is refused here when its blocking date reaches the last day of the month.
        // Blocked up to 31 March, it refuses March; blocked up to 15 March, it goes on to the day
        // checks below.
        if (DateBlocageJournal(JnlCode) < derniere) {
            code = ControlerDate(1, EcrMois, EcrAnnee, JnlCode);
            if (code == eeInfDateDebEx || code == eeInfDateEdDef)
                code = ControlerDate(NbJoursDansMois(EcrMois, EcrAnnee), EcrMois, EcrAnnee, QString());
        } else {
            code = eeJournalBloque;
        }
    }
    SignalerErreur(code);
    if (code != eeOk) return code;

    const TDateTime aujourdhui = Date();
    // A change starts from the current header, so whatever is not rewritten below, such as the
    // code and the status, survives it.
    TEcriture entete = Nouvelle ? TEcriture() : FEcriture;
    entete.ECR_ANNEE = quint16(EcrAnnee);
    entete.ECR_MOIS = EcrMois;
    entete.ECR_MON = EcrMon;
    entete.ECR_EXT = EcrExt;
    entete.ECR_REF = EcrRef;
    entete.JNL_CODE = JnlCode;
    entete.ECR_GED = EcrGed;
    entete.ECR_NETVANE = aujourdhui;
    // The copy's code is cleared for every header and put back further down when the copy is found
    // to hold the entry.
    entete.ECR_CODE_MYSQL = 0;
    if (Nouvelle) entete.ECR_STATUT = EcrStatut;
    entete.ECR_EIC = EcrEic;
    entete.ECR_TYPE_FACT = EcrTypeFacture;
    // Up to here only the local header has been filled. A value that is too long therefore raises
    // before any row, balance or queue is touched.
    VerifierLargeur(QStringLiteral("JNL_CODE"), JnlCode);
    VerifierLargeur(QStringLiteral("ECR_REF"), EcrRef);
    VerifierLargeur(QStringLiteral("ECR_GED"), EcrGed);

    bool deplacee = false;
    // For an export no row is created in the entry table: the header lives in FEcriture alone, and
    // Valider writes it to the file from there.
    if (ExportIN()) {
        if (Nouvelle) {
            entete.ECR_CODE = CodeExportIN;
            JnlOrg.clear();
            MsgPieceZUBAfficher = false;
        } else {
            // The journal before the change has to be read now, as FEcriture takes the new header
            // at the end.
            JnlOrg = FEcriture.JNL_CODE;
        }
    } else if (Nouvelle) {
        FEcriture = TEcriture();
        JnlOrg.clear();
        MsgPieceZUBAfficher = false;
        // Temporary codes go downwards: after -3 comes -4. They stay apart from stored entries,
        // which the rest of the class recognises by a code above 0.
        entete.ECR_CODE = --EcrCodeMinimum;
        TEcritureLocale ligne;
        ligne.ECR_COL_SAI = CodeCollaborateur();
        ligne.ECR_DATE_SAI = aujourdhui;
        // Origin and last entry start out equal. Later changes rewrite the ECR_COL_SAI and
        // ECR_DATE_SAI pair and leave the origin as it was.
        ligne.ECR_COL_ORG = ligne.ECR_COL_SAI;
        ligne.ECR_DATE_ORG = ligne.ECR_DATE_SAI;
        ligne.Entete = entete;
        // A new code is below every code held: its row goes first.
        FDonnees.Ecritures.emplace_hint(FDonnees.Ecritures.begin(), entete.ECR_CODE, std::move(ligne));
    } else {
        // Balances move only when the entry crosses the revision date or the end of the financial
        // year. With a revision date of 31 March, going from April to May moves nothing, while
        // going from March to April does.
        if (FEcriture.ECR_ANNEE != 0 && FEcriture.ECR_MOIS != 0 && EcrAnnee != 0 && EcrMois != 0) {
            const TDateTime ancienne = EncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, 1);
            const TDateTime nouvelle = EncodeDate(EcrAnnee, EcrMois, 1);
            deplacee = (ancienne <= DateRevision()) != (nouvelle <= DateRevision()) ||
                       (ancienne <= DateFinExercice()) != (nouvelle <= DateFinExercice());
        } else {
            // Without a full period on both sides no dates can be built, so any difference in year
            // or month counts as a move.
            deplacee = FEcriture.ECR_ANNEE != EcrAnnee || FEcriture.ECR_MOIS != EcrMois;
        }
        // Must run while FEcriture still has the old period, because the movements are dated from
        // it. The matching call with +1 comes after FEcriture has taken the new header.
        if (deplacee) DeplacerBalances(-1);
        // The row can be absent, for instance once a synchronisation has taken it out. The change
        // is then held by FEcriture alone.
        const auto it = FDonnees.Ecritures.find(FEcriture.ECR_CODE);
        if (it != FDonnees.Ecritures.end()) {
            it->second.Entete = entete;
            it->second.ECR_COL_SAI = CodeCollaborateur();
            it->second.ECR_DATE_SAI = aujourdhui;
        }
        JnlOrg = FEcriture.JNL_CODE;
    }
    // The copy of a published dossier: the header's change when the copy holds the entry, else
    // its insert, unless the copy deleted the entry.
    if (Nouvelle) FPresenceNetvane.Oublier();
    if (!ExportIN() && DossierPublieSurWeb(false)) {
        if (!Nouvelle && EcrNetvaneExiste()) {
            entete.ECR_CODE_MYSQL = FEcriture.ECR_CODE_MYSQL;
            MettreEnFileEnteteWeb(entete, false);
        } else if (Nouvelle || !EcrNetvaneSupprime()) {
            MettreEnFileEnteteWeb(entete, true);
            // Once the insert is queued the entry counts as present in the copy, so that a second
            // header change does not queue another insert.
            FPresenceNetvane.Definir(true, false);
        }
    }
    FEcriture = entete;
    if (deplacee) DeplacerBalances(1);
    return eeOk;
}

// The lines' pivot amounts at their dates under the current header, with Signe.
void TGenererEcritureLocale::DeplacerBalances(int Signe)
{
    const int jours = NbJoursDansMois(FEcriture.ECR_MOIS, FEcriture.ECR_ANNEE);
    for (const TLigneEcriture& l : ListeLigneEcr) {
        const auto it = FDonnees.Lignes.find(l.LE_CODE);
        if (it == FDonnees.Lignes.end()) {
            // A line without its row has no pivot amounts to move. That is an error when balances
            // are kept, and is passed over otherwise.
            if (FMAJBalance) throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(l.LE_CODE));
            continue;
        }
        TLigneLocale& r = it->second;
        // The row's day is shortened for good, and each call uses its own month. A line on 31
        // March moved to April is taken back at 31 March, then shortened to 30 and booked at 30
        // April.
        if (r.Ligne.LE_JOUR > jours) r.Ligne.LE_JOUR = quint8(jours);
        MouvementBalance(r.Ligne.CPT_CODE, r.LE_DEB_PIV * Signe, r.LE_CRE_PIV * Signe,
                         EncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, r.Ligne.LE_JOUR), false);
    }
}

// ---- checks

TErreurEcriture TGenererEcritureLocale::ControlerLigne(const TLigneEcriture& Ligne)
{
    if (!FControles) return eeOk;
    TErreurEcriture code = eeOk;
    // The account is settled first: a collective or unknown one ends the checks, so one error at
    // most is reported for a line. The date comes next, then the journal's rule on accounts.
    const TMemoControles::TGenreCompte genre = FMemo.GenreCompte(Ligne.CPT_CODE);
    if (genre == TMemoControles::TGenreCompte::Collectif)
        code = eeColInterdit;
    else if (genre == TMemoControles::TGenreCompte::Absent)
        code = eeCptCodeNonTrouve;
    else {
        code = ControlerDate(Ligne.LE_JOUR, FEcriture.ECR_MOIS, FEcriture.ECR_ANNEE, FEcriture.JNL_CODE);
        // On a line this date is accepted; ControlerDate has already set AvertNp1, which keeps the
        // warning for the caller.
        if (code == eeSupN) code = eeOk;
    }
    if (code == eeOk) code = ControlerNatureJournalLigne(FEcriture.JNL_CODE, Ligne, &FMemo);
    SignalerErreur(code);
    return code;
}

TErreurEcriture TGenererEcritureLocale::ControlerEcriture()
{
    if (!FControles) return eeOk;
    TErreurEcriture code = ControlerLignesEcriture(ListeLigneEcr, FEcriture.JNL_CODE, &FMemo);
    SignalerErreur(code);
    return code;
}

TLigneEcriture TGenererEcritureLocale::ControlerChaineEnregEcr(const TLigneEcriture& ChaineEnregEcrAControler)
{
    return TGenererEcriture::ControlerChaineEnregEcr(ChaineEnregEcrAControler);
}

// ---- validation

TErreurEcriture TGenererEcritureLocale::Valider(bool MajAutoCollaborateur)
{
    // Validation checks and completes the entry in memory. Its rows remain in FDonnees until
    // Synchroniser hands them over.
    FExercice.reset();
    const TErreurEcriture code = ControlerEcriture();
    if (code != eeOk) return code;
    // An export ends here: the lines are written in list order, with no conversion line, no hook
    // and no two-line check, and FDerNumEcrValidee is not set.
    if (ExportIN()) {
        ExporterEcritureIN(FFichierIN, FEcriture, ListeLigneEcr);
        return eeOk;
    }
    if (MajAutoCollaborateur) {
        const auto it = FDonnees.Ecritures.find(FEcriture.ECR_CODE);
        if (it != FDonnees.Ecritures.end()) {
            it->second.ECR_COL_SAI = CodeCollaborateur();
            it->second.ECR_DATE_SAI = Date();
        }
    }
    OrdonnerLignes();
    ComptabiliserEcartConversion();
    if (FSurAvantValiderECRITURE) FSurAvantValiderECRITURE(*this);
    // Counted after the hook, which receives the generator and may have changed its lines. The
    // conversion line goes into the row table and not into ListeLigneEcr, so it does not help
    // reach two.
    if (ListeLigneEcr.size() < 2)
        throw EGestion(QStringLiteral("L'écriture doit être composée d'au moins deux lignes !"));
    FDerNumEcrValidee = FEcriture.ECR_CODE;
    return eeOk;
}

namespace {

// A line's place in the order of the rows: its day written on two digits, its order of entry on
// six, then its code, compared as one text.
struct TCleOrdre {
    int Jour;
    int Ordre;
    int Code;
};

// Beyond these limits a number takes more digits than its place in the text, the following digits
// shift, and comparing field by field would no longer match comparing the texts.
bool LargeurFixe(const TCleOrdre& Cle) { return Cle.Jour < 100 && Cle.Ordre >= 0 && Cle.Ordre < 1000000; }

// Day 5, order 12 and code -3 give "05000012-3".
QString TexteCle(const TCleOrdre& Cle)
{
    return QStringLiteral("%1%2%3").arg(Cle.Jour, 2, 10, QChar(u'0')).arg(Cle.Ordre, 6, 10, QChar(u'0')).arg(Cle.Code);
}

// Two codes compared as their decimal texts, without building them.
bool CodeTexteAvant(int A, int B)
{
    // Sixteen characters hold the longest int, which takes eleven with its sign, so the conversion
    // cannot run out of room.
    char a[16], b[16];
    const auto finA = std::to_chars(a, a + sizeof a, A).ptr;
    const auto finB = std::to_chars(b, b + sizeof b, B).ptr;
    return std::lexicographical_compare(a, finA, b, finB);
}

// While the day and the order fill their widths, comparing the text is comparing the day, then
// the order, then the code's text; otherwise the texts are built.
bool CleAvant(const TCleOrdre& A, const TCleOrdre& B)
{
    if (!LargeurFixe(A) || !LargeurFixe(B)) {
        const QString a = TexteCle(A);
        const QString b = TexteCle(B);
        // Two different keys can give one text: for the same day, order 1234567 with code 8 and
        // order 123456 with code 78 both end in 12345678. The code then decides, which keeps the
        // order strict as std::sort requires.
        return a != b ? a < b : A.Code < B.Code;
    }
    if (A.Jour != B.Jour) return A.Jour < B.Jour;
    if (A.Ordre != B.Ordre) return A.Ordre < B.Ordre;
    return CodeTexteAvant(A.Code, B.Code);
}

} // namespace

// Rows ordered by day, then by order of entry, then by code (compared as texts); the records of
// the lines keep their order.
void TGenererEcritureLocale::OrdonnerLignes()
{
    std::vector<TCleOrdre> cles;
    cles.reserve(ListeLigneEcr.size());
    for (const TLigneEcriture& l : ListeLigneEcr) cles.push_back({l.LE_JOUR, l.LE_ORDRE, l.LE_CODE});
    std::sort(cles.begin(), cles.end(), CleAvant);
    int n = 0;
    // New orders run from 0. Lines on days 10, 5 and 5 with orders 0, 1 and 2 get 2, 0 and 1. The
    // counter also advances for a line without a row, so the others keep their true place.
    for (const TCleOrdre& cle : cles) {
        const auto it = FDonnees.Lignes.find(cle.Code);
        if (it != FDonnees.Lignes.end()) it->second.Ligne.LE_ORDRE = n;
        ++n;
    }
}

// A foreign-currency entry whose pivot amounts do not balance gets a line of the difference.
// Only the entry's own rows count: in multi-entry mode the table holds other entries too.
void TGenererEcritureLocale::ComptabiliserEcartConversion()
{
    // Cleared first, so that an entry needing no conversion line does not show that of an earlier
    // validation.
    FLigneEcartConv = TLigneEcartConv();
    if (FEcriture.ECR_MON == MonnaieExercice() || ListeLigneEcr.empty()) return;
    // The wait can replace the entry's code by its real one, and the sum below selects rows by
    // that code.
    AttendreSynchroEcriture();
    Currency difference;
    // A conversion row still held for this entry is part of the sum, so validating again without a
    // change finds no difference and adds no second line.
    for (const auto& [code, r] : FDonnees.Lignes)
        if (r.ECR_CODE == FEcriture.ECR_CODE) difference += r.LE_DEB_PIV - r.LE_CRE_PIV;
    if (difference == Currency()) return;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    // The line goes on the lighter side. Debits of 100.02 against credits of 100.00 give a credit
    // of 0.02; a difference of -0.02 gives a debit of 0.02. Each side has its own account in the
    // settings.
    const bool auCredit = difference > Currency();
    const QString compte = AjouterZerosTerminauxCompte(
        dm.TablePARAMETRAGE().FieldByName(auCredit ? QStringLiteral("PAR_CPT_EURO_CRE") : QStringLiteral("PAR_CPT_EURO_DEB"))
            .AsString());
    TZUBTable& comptes = dm.TableCOMPTE();
    if (!compte.isEmpty() && !comptes.FindKey({Variant(compte)}))
        CreerNouveauCompte(compte, QStringLiteral("Ecart de conversion"), TypeTVADossier, FListMsgGen);
    // The search is repeated after a possible creation: it confirms that the account exists and
    // places the table on the record whose label is read below.
    if (compte.isEmpty() || !comptes.FindKey({Variant(compte)})) throw EGestion(QStringLiteral("Compte non renseigné !"));
    const TLigneEcriture& derniere = ListeLigneEcr.back();
    TLigneLocale r;
    // Line codes go downwards like entry codes; a code of 0 or less marks a line built here, which
    // RetirerEcriture relies on.
    r.Ligne.LE_CODE = --LeCodeMinimum;
    r.Ligne.LE_JOUR = derniere.LE_JOUR;
    r.Ligne.LE_LIB = comptes.FieldByName(QStringLiteral("CPT_LIB")).AsString();
    r.Ligne.CPT_CODE = compte;
    r.Ligne.LE_ORDRE = derniere.LE_ORDRE + 1;
    r.Ligne.LE_CONV = true;
    r.Ligne.LE_TAUX = 1.0;
    r.Ligne.LE_REGL = u'R';
    r.ECR_CODE = FEcriture.ECR_CODE;
    r.LE_DEB_PIV = auCredit ? Currency() : -difference;
    r.LE_CRE_PIV = auCredit ? difference : Currency();
    FDonnees.Lignes[r.Ligne.LE_CODE] = r;
    FLeCodeCourant = r.Ligne.LE_CODE;
    MouvementBalance(compte, r.LE_DEB_PIV, r.LE_CRE_PIV, DateLigne(r.Ligne.LE_JOUR), false);
    FLigneEcartConv = {r.Ligne.LE_CODE, r.Ligne.LE_ORDRE, r.Ligne.LE_JOUR, compte, r.Ligne.LE_LIB, r.LE_DEB_PIV,
                       r.LE_CRE_PIV};
}

// Abandons the current entry in one of three ways: an export drops its lines, an entry that was
// not stored is taken out of memory, and a stored one is also deleted from the dossier and then
// from its web copy.
void TGenererEcritureLocale::Annuler()
{
    FExercice.reset();
    if (ExportIN()) {
        // Last to first, so that a removal does not shift the indexes still to be visited.
        for (int i = int(ListeLigneEcr.size()) - 1; i >= 0; --i) SupprimerEnregLigne(i);
        FDerNumEcrValidee = -2;
        return;
    }
    const int code = FEcriture.ECR_CODE;
    // This waits for any synchronisation that may know the entry, since one that looks new may
    // have just been stored. A result of 0 or less means there is nothing to delete in the
    // dossier.
    const int distant = ObtenirEcrCodeDistant(code);
    if (distant <= 0) {
        RetirerEcriture(code, distant);
        FDerNumEcrValidee = -2;
        return;
    }
    // A stored entry goes whole or stays whole: its rows in one block, and after a refusal the
    // generator holds the entry and its queue as before. The copy's writes of its lines wait in
    // one change of the copy until the dossier's commit: a refusal takes them back too.
    const std::vector<TLigneEcriture> lignes = ListeLigneEcr;
    const TDonneesSynchro donnees = FDonnees;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    TCopieEcritureWeb copie;
    copie.Ecrire([&] { copie.Ouvrir(distant); });
    std::optional<TZUBBlocTransactionnel> bloc(std::in_place, dm.DatabaseD_COMPTA());
    try {
        EcrireRetraitsEnAttente(code, distant);
        // Raised just for the removal of the lines, and lowered on both the normal and the failing
        // path; left on, it would carry over to later removals.
        FSupprimerAussitot = true;
        RetirerEcriture(code, distant);
        FSupprimerAussitot = false;
        ZUBRelationsCompta::SuppressionEnCascade(QStringLiteral("DB_D_COMPTA"), QStringLiteral("ECRITURE"),
                                                 {QString::number(distant)});
        // Other entries may point to this one by its reference preceded by ">". If it was A12,
        // every entry with >A12 has its reference emptied, in the same block as the deletion.
        if (!FEcriture.ECR_REF.isEmpty())
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                QStringLiteral("UPDATE ECRITURE SET ECR_REF = \"\" WHERE (ECR_REF = %1)")
                                    .arg(ZUBValSQLJet::Texte(QStringLiteral(">") + FEcriture.ECR_REF)));
        bloc->Valider();
    } catch (...) {
        FSupprimerAussitot = false;
        ListeLigneEcr = lignes;
        FDonnees = donnees;
        // Read before the block is destroyed on the next line. The tables are reread last, once
        // the block has been undone, so that they show the restored rows.
        const bool propre = bloc->BlocOuvert();
        bloc.reset();
        copie.Echouer(QStringLiteral("annulation refusée par le dossier"));
        if (propre) RelireTablesEcritures(QStringLiteral("Ecriture %1").arg(distant));
        throw;
    }
    FDerNumEcrValidee = -2;
    // The portal would otherwise show an entry the dossier no longer has. The dossier's deletion
    // stands: a copy that fails keeps the entry whole and is reported, as for a stored entry.
    copie.Ecrire([&] {
        // The copy has its own entry codes; the dossier's code is found there in ECR_CODE_MDB.
        ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(),
                            QStringLiteral("DELETE FROM ECRITURE WHERE (ECR_CODE_MDB = %1)").arg(distant));
    });
    if (const QString echec = copie.Terminer(); !echec.isEmpty())
        ZubMessageDlg::Afficher(QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : %2")
                                    .arg(QString::number(distant), echec),
                                mtWarning, {mbOK});
}

// The entry's lines, then what is left of it in the generator (its header, its conversion line
// with the movement queued for one built here; a stored one's was taken back when the entry was
// loaded).
void TGenererEcritureLocale::RetirerEcriture(int Code, int Distant)
{
    for (int i = int(ListeLigneEcr.size()) - 1; i >= 0; --i) SupprimerEnregLigne(i);
    // The header may be held under its temporary code or its stored one, so both are tried;
    // erasing an absent code does nothing.
    FDonnees.Ecritures.erase(Code);
    FDonnees.Ecritures.erase(Distant);
    for (auto it = FDonnees.Lignes.begin(); it != FDonnees.Lignes.end();) {
        if (it->second.ECR_CODE != Code && it->second.ECR_CODE != Distant) {
            ++it;
            continue;
        }
        // A reference to the row in the map: the reversed movement has to be queued before the row
        // is erased.
        const TLigneLocale& r = it->second;
        if (it->first <= 0)
            MouvementBalance(r.Ligne.CPT_CODE, -r.LE_DEB_PIV, -r.LE_CRE_PIV, DateLigne(r.Ligne.LE_JOUR), false);
        it = FDonnees.Lignes.erase(it);
    }
}

// Moves a stored entry to another month and journal: it is loaded, its header changed, each line
// rewritten, and the whole validated. A J of 0 or less keeps each line's day, and each text
// replaces the old one only if its flag is set.
void TGenererEcritureLocale::TrfEcriture(int EcrNum, int A, int M, const QString& JnlCode, int J, bool ModifierPiece,
                                         bool ModifierFacture, bool ModifierLibelle, bool ModifierMonnaie,
                                         const QString& Piece, const QString& Facture, const QString& Libelle,
                                         const QString& ChoixMonnaie)
{
    // The first of the month is compared, so one closed day closes the month: a final edition on
    // 15 March refuses March and accepts April.
    if (DateEditionDefinitive() >= EncodeDate(A, M, 1))
        throw EGestion(QStringLiteral("La date de l'écriture ne peut être inférieure à la date d'édition définitive !"));
    // From here ControlerDate, ControlerLigne and ControlerEcriture answer eeOk without looking.
    // The blocked-journal test in EtapeEntete does not depend on this flag and can still stop the
    // transfer.
    FControles = false;
    ChargerEcriture(EcrNum, false);
    // A bank journal takes the document of an entry coming from a purchase one on its lines.
    const QString ged = FEcriture.ECR_GED;
    // Worked out before the header step, which replaces the journal this compares with.
    const bool copierGed = !ged.isEmpty() && TypeJournal(JnlCode) == QStringLiteral("B") &&
                           TypeJournal(FEcriture.JNL_CODE) == QStringLiteral("P");
    const QChar monnaie = ModifierMonnaie && !ChoixMonnaie.isEmpty() ? ChoixMonnaie.at(0) : FEcriture.ECR_MON;
    if (EtapeEntete(A, quint8(M), monnaie, JnlCode, FEcriture.ECR_EXT, FEcriture.ECR_REF, ged, true, tesDefaut, false, -1,
                    -1) != eeOk)
        return;
    const int jours = NbJoursDansMois(M, A);
    for (int i = 0; i < int(ListeLigneEcr.size()); ++i) {
        // The changes are made on a copy, so the list still has the old line when
        // ModifierEnregLigne is called.
        TLigneEcriture l = ListeLigneEcr[std::size_t(i)];
        if (J > 0)
            l.LE_JOUR = quint8(J);
        else if (l.LE_JOUR > jours)
            l.LE_JOUR = quint8(jours);
        if (ModifierPiece) l.LE_PIECE = Piece;
        if (ModifierFacture) l.LE_FACTURE = Facture;
        if (ModifierLibelle) l.LE_LIB = Libelle;
        if (copierGed) l.LE_GED = ged;
        ModifierEnregLigne(i, l);
    }
    Valider(true);
}

void TGenererEcritureLocale::TrfEcriture(int EcrNum, int A, int M, const QString& JnlCode, int J)
{
    TrfEcriture(EcrNum, A, M, JnlCode, J, false, false, false, false, QString(), QString(), QString(), QString());
}

// Forgets the current entry. The queue is emptied on request and in single-entry mode alone,
// because in multi-entry mode it also holds the work of other entries.
void TGenererEcritureLocale::ReinitialiserCache(bool ViderObjetsASynchro)
{
    FExercice.reset();
    ListeLigneEcr.clear();
    FEcriture = TEcriture();
    FLigneEcartConv = TLigneEcartConv();
    if (ViderObjetsASynchro && FMode == tmgeMonoEcriture) {
        // The two row tables are set aside and put back, so everything else queued goes while they
        // stay; InitEcriture clears them itself when they must go too.
        auto ecritures = std::move(FDonnees.Ecritures);
        auto lignes = std::move(FDonnees.Lignes);
        FDonnees = TDonneesSynchro();
        FLignesCopieInserees.clear();
        FDonnees.Ecritures = std::move(ecritures);
        FDonnees.Lignes = std::move(lignes);
    }
}

// ---- synchronisation

TSynchroniserEcritureLocale* TGenererEcritureLocale::Synchro(int EcrCode) const
{
    const auto it = DictionnaireSynchroEnCours.find(EcrCode);
    return it == DictionnaireSynchroEnCours.end() ? nullptr : it->second.get();
}

// The rows of EcrCode (0: all) with the items hanging on them; balance movements and revised
// sections always go whole.
TDonneesSynchro TGenererEcritureLocale::Extraire(int EcrCode)
{
    // Taking everything leaves an empty queue behind, so later work starts afresh and cannot be
    // sent twice.
    if (EcrCode == 0) {
        FLignesCopieInserees.clear();
        return std::exchange(FDonnees, TDonneesSynchro());
    }
    TDonneesSynchro d = ExtraireEcriture(EcrCode);
    d.ComptesVistane = std::exchange(FDonnees.ComptesVistane, {});
    d.Balances = std::exchange(FDonnees.Balances, {});
    d.SectionsDerev = std::exchange(FDonnees.SectionsDerev, {});
    return d;
}

// Moves one entry out of the queue. Its lines must go first, because the items attached to them
// are recognised by looking up their line code among the lines already moved; an item whose line
// is not there stays queued.
TDonneesSynchro TGenererEcritureLocale::ExtraireEcriture(int EcrCode)
{
    TDonneesSynchro d;
    auto copieDeLEcriture = [EcrCode](const auto& r) { return r.ECR_CODE == EcrCode; };
    const auto e = FDonnees.Ecritures.find(EcrCode);
    if (e != FDonnees.Ecritures.end()) {
        d.Ecritures.insert(*e);
        FDonnees.Ecritures.erase(e);
    }
    for (auto it = FDonnees.Lignes.begin(); it != FDonnees.Lignes.end();) {
        if (it->second.ECR_CODE != EcrCode) {
            ++it;
            continue;
        }
        d.Lignes.insert(*it);
        FLignesCopieInserees.remove(it->first);
        it = FDonnees.Lignes.erase(it);
    }
    // Moves the retained items one by one, in their order, and takes them out of the source in the
    // same pass, so that each ends up on one side only.
    auto deplacer = [](auto& Source, auto& Cible, auto Retenir) {
        for (auto it = Source.begin(); it != Source.end();) {
            if (!Retenir(*it)) {
                ++it;
                continue;
            }
            Cible.append(*it);
            it = Source.erase(it);
        }
    };
    auto ligneRetenue = [&d](const auto& Item) { return d.Lignes.count(Item.LE_CODE) > 0; };
    deplacer(FDonnees.Echeances, d.Echeances, ligneRetenue);
    deplacer(FDonnees.Analytique, d.Analytique, ligneRetenue);
    deplacer(FDonnees.RepartTVA, d.RepartTVA, ligneRetenue);
    // These lists hold bare line codes, where the previous ones hold records with a LE_CODE field.
    auto codeRetenu = [&d](int Code) { return d.Lignes.count(Code) > 0; };
    deplacer(FDonnees.EcheancesASupprimer, d.EcheancesASupprimer, codeRetenu);
    deplacer(FDonnees.ChargesPeriodiques, d.ChargesPeriodiques, codeRetenu);
    deplacer(FDonnees.VMP, d.VMP, codeRetenu);
    deplacer(FDonnees.Lettrage, d.Lettrage, [EcrCode](const TLigneLettrage& g) { return g.ECR_CODE == EcrCode; });
    deplacer(FDonnees.Delettrages, d.Delettrages, copieDeLEcriture);
    deplacer(FDonnees.LignesStockeesSupprimees, d.LignesStockeesSupprimees, copieDeLEcriture);
    deplacer(FDonnees.EcrituresVistane, d.EcrituresVistane, copieDeLEcriture);
    deplacer(FDonnees.LignesVistane, d.LignesVistane, copieDeLEcriture);
    deplacer(FDonnees.BalancesVistane, d.BalancesVistane, copieDeLEcriture);
    return d;
}

// Drops the waiting entries without writing them: each is extracted and the result thrown away.
// Codes are gathered from lines as well as headers, since a line can wait without its header row,
// and gathered beforehand because extraction erases from the maps being read.
void TGenererEcritureLocale::AbandonnerEcrituresEnAttente()
{
    QSet<int> codes;
    for (const auto& [code, e] : FDonnees.Ecritures)
        codes.insert(code);
    for (const auto& [leCode, r] : FDonnees.Lignes)
        codes.insert(r.ECR_CODE);
    if (codes.isEmpty())
        return;
    for (const int code : std::as_const(codes))
        ExtraireEcriture(code);
    // ExtraireEcriture leaves the balance movements in place, so those of the dropped entries are
    // removed here by code; the others remain queued.
    FDonnees.Balances.removeIf([&codes](const TInfoBalance& b) { return codes.contains(b.ECR_CODE); });
}

void TGenererEcritureLocale::Lancer(bool Asynchrone, int EcrCode, TDonneesSynchro Donnees)
{
    // Frees the earlier run held under this code, which waits for its thread to end.
    DictionnaireSynchroEnCours.erase(EcrCode);
    Donnees.SynchroniserVistane = DossierPublieSurWeb(false);
    auto synchro = std::make_unique<TSynchroniserEcritureLocale>(EcrCode, std::move(Donnees), FOuvrirBase, FOuvrirBaseRevision);
    TSynchroniserEcritureLocale& s = *synchro;
    s.DefinirUneTransaction(FSynchroUneTransaction);
    s.DefinirNumeroImport(FNumeroImport);
    // The dictionary must own the synchroniser before it starts, as a background run outlives this
    // method. The reference taken above stays good, since moving the pointer does not move the
    // object.
    DictionnaireSynchroEnCours[EcrCode] = std::move(synchro);
    s.Executer(Asynchrone);
}

void TGenererEcritureLocale::Synchroniser(bool Asynchrone, int EcrCode)
{
    // Two runs under the same code do not overlap: the earlier one is finished before the rows are
    // taken from the queue. Runs under other codes are not waited for here.
    if (TSynchroniserEcritureLocale* precedent = Synchro(EcrCode)) precedent->AttendreFin();
    Lancer(Asynchrone, EcrCode, Extraire(EcrCode));
}

TAvancementSynchro TGenererEcritureLocale::ObtenirAvancementSynchro(int EcrCode)
{
    // Reads the progress without waiting, unlike AttendreFinSynchro; with no run under this code
    // an empty progress is returned.
    TSynchroniserEcritureLocale* synchro = Synchro(EcrCode);
    return synchro ? synchro->ObtenirAvancementSynchro() : TAvancementSynchro();
}

TAvancementSynchro TGenererEcritureLocale::AttendreFinSynchro(int EcrCode)
{
    TSynchroniserEcritureLocale* synchro = Synchro(EcrCode);
    if (!synchro) return TAvancementSynchro();
    synchro->AttendreFin();
    return synchro->ObtenirAvancementSynchro();
}

// Gives the code the entry has in the dossier, waiting for runs to finish. The entry's own run
// decides if there is one; otherwise the others are asked in turn until one answers with a
// different code. If -3 was stored as 1250 by a run of all entries, 1250 comes back; if no run
// knows it, -3 does.
int TGenererEcritureLocale::ObtenirEcrCodeDistant(int EcrCode)
{
    TSynchroniserEcritureLocale* synchro = Synchro(EcrCode);
    if (synchro) {
        synchro->AttendreFin();
        return synchro->ObtenirEcrCodeDistant();
    }
    for (const auto& [code, s] : DictionnaireSynchroEnCours) {
        s->AttendreFin();
        const int distant = s->ObtenirEcrCodeDistant(EcrCode);
        if (distant != EcrCode) return distant;
    }
    return EcrCode;
}

// The same search for a line. When the entry has its own run, that run's answer is taken as it is
// and the others are not asked.
int TGenererEcritureLocale::ObtenirLeCodeDistant(int EcrCode, int LeCode)
{
    TSynchroniserEcritureLocale* synchro = Synchro(EcrCode);
    if (synchro) {
        synchro->AttendreFin();
        return synchro->ObtenirLeCodeDistant(LeCode);
    }
    for (const auto& [code, s] : DictionnaireSynchroEnCours) {
        s->AttendreFin();
        const int distant = s->ObtenirLeCodeDistant(LeCode);
        if (distant != LeCode) return distant;
    }
    return LeCode;
}

// Before the current entry is reloaded or validated, a synchronisation of it ends and the entry
// takes its real code.
void TGenererEcritureLocale::AttendreSynchroEcriture()
{
    TSynchroniserEcritureLocale* synchro = Synchro(FEcriture.ECR_CODE);
    // Code 0 is the key of the run of all entries, so a header without a code must not be mistaken
    // for it.
    if (!synchro || FEcriture.ECR_CODE == 0) return;
    synchro->AttendreFin();
    const int distant = synchro->ObtenirEcrCodeDistant();
    const auto it = FDonnees.Ecritures.find(FEcriture.ECR_CODE);
    if (it != FDonnees.Ecritures.end()) {
        // Copied before the erase, which destroys the row. The map's key and the code inside the
        // header must change together, or the entry could no longer be found by its code.
        TEcritureLocale e = it->second;
        FDonnees.Ecritures.erase(it);
        e.Entete.ECR_CODE = distant;
        FDonnees.Ecritures[distant] = e;
    }
    FEcriture.ECR_CODE = distant;
}
