// The checks of the database generator: the period of an entry, each line, the whole entry.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCompta.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrMemoControles.h"
#include "U_UtilsDivers.h"
#include "U_ZUBTable.h"

#include <algorithm>

namespace {

// The entry rule's own class test: classes 2, 6 and 7 whole.
bool ClasseHorsTaxe(const QString& Compte)
{
    // The empty test must stay first, since Compte[0] needs a character to read. "607000" and
    // "218300" count here, "445660" does not.
    return !Compte.isEmpty() && (Compte[0] == u'2' || Compte[0] == u'6' || Compte[0] == u'7');
}

} // namespace

// The memo answers first when it knows the journal; otherwise the JOURNAL table is searched.
// Message is a format whose single %s receives JnlCode. A code found in neither place raises
// EGestion, so callers never get a default nature.
int NatureJournal(const QString& JnlCode, const QString& Message, TMemoControles* Memo)
{
    // A journal not found is searched again: the message is the caller's.
    if (Memo)
        if (const auto journal = Memo->Journal(JnlCode))
            return journal->Nature;
    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    if (!journaux.FindKey({Variant(JnlCode)}))
        throw EGestion(Format(Message, {JnlCode}));
    return journaux.FieldByName(QStringLiteral("JNL_NATURE")).AsInteger();
}

// Only natures 1, 2 and 3 carry rules; a journal of another nature accepts the line. A forbidden
// account is tested before a missing amount. With nature 1, "411000" gives eeJnlACptC whatever its
// amounts, and "F001" with no credit gives eeJnlAFournCre0. With nature 3, "C001" debited 50 and
// credited 0 gives eeJnlTCltCre0.
TErreurEcriture ControlerNatureJournalLigne(const QString& JnlCode, const TLigneEcriture& Ligne, TMemoControles* Memo)
{
    const int nature = NatureJournal(JnlCode, QStringLiteral("Journal \"%s\" non trouvé !"), Memo);
    const QString compte = Ligne.CPT_CODE;
    const bool client = compte.startsWith(u'C') || compte.startsWith(QStringLiteral("41"));
    const bool fournisseur = compte.startsWith(u'F') || compte.startsWith(QStringLiteral("40"));
    const bool sansDebit = Ligne.LE_DEB_ORG == Currency();
    const bool sansCredit = Ligne.LE_CRE_ORG == Currency();
    if (nature == 1) {
        if (client)
            return eeJnlACptC;
        if (compte.startsWith(u'F') && sansCredit)
            return eeJnlAFournCre0;
    } else if (nature == 2) {
        if (fournisseur)
            return eeJnlVCptF;
        if (compte.startsWith(u'C') && sansDebit)
            return eeJnlVCltDeb0;
    } else if (nature == 3) {
        if (client && sansCredit)
            return eeJnlTCltCre0;
        if (fournisseur && sansDebit)
            return eeJnlTFournDeb0;
    }
    return eeOk;
}

// One pass gathers the balance and the two totals, then the tests run from the most basic: no
// line, unbalanced, VAT above the net amount. The journal is looked up only for a balanced entry,
// so an unbalanced one is reported even if its journal is missing.
TErreurEcriture ControlerLignesEcriture(const std::vector<TLigneEcriture>& Lignes, const QString& JnlCode,
                                       TMemoControles* Memo)
{
    if (Lignes.empty())
        return eeEcritureVierge;
    Currency solde, tva, horsTaxe;
    for (const TLigneEcriture& l : Lignes) {
        // The balance takes the signed net, the two totals its absolute value, so credit notes
        // count like invoices. A debit of 100 and a credit of 30 on class 6 accounts add 130 to
        // horsTaxe, not 70.
        const Currency net = l.LE_DEB_ORG - l.LE_CRE_ORG;
        const Currency absolu = net < Currency() ? -net : net;
        solde += net;
        if (EstCompteTVA(l.CPT_CODE))
            tva += absolu;
        if (ClasseHorsTaxe(l.CPT_CODE))
            horsTaxe += absolu;
    }
    if (solde != Currency())
        return eeDebDifCre;
    const int nature = NatureJournal(JnlCode, QStringLiteral("Journal \"%s\" non trouvée !"), Memo);
    // An entry with VAT but no line of class 2, 6 or 7 has nothing to compare with and passes. VAT
    // equal to the net amount passes too.
    if ((nature == 1 || nature == 2) && horsTaxe != Currency() && tva > horsTaxe)
        return eeTVASupHT;
    return eeOk;
}

// Besides returning eeSupN, a date past the exercise's end sets AvertNp1, the flag ControlerLigne
// consults. With FControles off, neither the check nor the flag is touched.
TErreurEcriture TGenererEcriture::ControlerDate(int J, int M, int A, const QString& JnlCode)
{
    if (!FControles)
        return eeOk;
    const TErreurEcriture resultat = ControlerDateEcriture(J, M, A, true, JnlCode);
    if (resultat == eeSupN)
        AvertNp1 = true;
    return resultat;
}

// The first failing test decides the code: collective account, unknown account, period, then the
// journal's nature. The date joins the line's own day to the month and year of FEcriture, which
// must therefore be filled in beforehand.
TErreurEcriture TGenererEcriture::ControlerLigne(const TLigneEcriture& Ligne)
{
    if (!FControles)
        return eeOk;
    TErreurEcriture resultat = eeOk;
    if (DataModuleBDDCompta().TableCOLLECTIF().FindKey({Variant(Ligne.CPT_CODE)}))
        resultat = eeColInterdit;
    else if (!DataModuleBDDCompta().TableCOMPTE().FindKey({Variant(Ligne.CPT_CODE)}))
        resultat = eeCptCodeNonTrouve;
    else {
        resultat = ControlerDate(Ligne.LE_JOUR, FEcriture.ECR_MOIS, FEcriture.ECR_ANNEE, FEcriture.JNL_CODE);
        // The period check of the entry has warned about N+1 already.
        if (resultat == eeSupN && AvertNp1)
            resultat = eeOk;
    }
    if (resultat == eeOk)
        resultat = ControlerNatureJournalLigne(FEcriture.JNL_CODE, Ligne);
    SignalerErreur(resultat);
    return resultat;
}

TDateTime ControlerDateEtMontantsLigne(int Annee, int Mois, const TLigneEcriture& L, bool SaisieMasque)
{
    return ControlerDateEtMontantsLigne(Annee, Mois, L, SaisieMasque, DateDebutExercice());
}

// Failures raise EGestion instead of returning a code, and the encoded date is returned so that
// the caller need not build it again. Day 31 in month 4 of 2023 is refused as "31/04/2023".
TDateTime ControlerDateEtMontantsLigne(int Annee, int Mois, const TLigneEcriture& L, bool SaisieMasque,
                                       TDateTime DebutExercice)
{
    TDateTime date;
    if (!TryEncodeDate(Annee, Mois, L.LE_JOUR, date))
        throw EGestion(QStringLiteral("Date incorrecte (%1/%2/%3) !")
                           .arg(L.LE_JOUR, 2, 10, QChar(u'0'))
                           .arg(Mois, 2, 10, QChar(u'0'))
                           .arg(Annee, 2, 10, QChar(u'0')));
    if (date < DebutExercice)
        throw EGestion(QStringLiteral("La date d'une écriture ne peut être inférieure à l'exercice en cours !"));
    const bool sansDebit = L.LE_DEB_ORG == Currency();
    const bool sansCredit = L.LE_CRE_ORG == Currency();
    // SaisieMasque lifts only the ban on a line with no amount; debit and credit together are
    // refused in that mode as well.
    if (!SaisieMasque && sansDebit && sansCredit)
        throw EGestion(QStringLiteral("Impossible d'enregistrer une ligne sans débit ni crédit !"));
    if (!sansDebit && !sansCredit)
        throw EGestion(QStringLiteral("Impossible d'enregistrer une ligne avec débit et crédit !"));
    return date;
}

// An entry's lines are written in one write transaction, in which no one else changes the journal:
// its type is looked up once per entry, not once per line, and read from the dossier only when
// JOURNAL may have changed since it was last read.
QString TGenererEcriture::TypeJournalEcriture() const
{
    if (FJournalLu.isNull() || FJournalLu != FEcriture.JNL_CODE) {
        FTypeJournalLu = FTypesJournaux.Type(FEcriture.JNL_CODE);
        // A null FJournalLu means that nothing has been read yet. A null journal code is therefore
        // kept as an empty, non-null string; otherwise the type would be read again at each call.
        FJournalLu = FEcriture.JNL_CODE.isNull() ? QStringLiteral("") : FEcriture.JNL_CODE;
    }
    return FTypeJournalLu;
}

const TGenererEcriture::TExerciceEcriture& TGenererEcriture::ExerciceEcriture() const
{
    // The exercise's dates and currency are read at the first call and kept. The returned
    // reference points into FExercice, so it must not be held across a reset of that member.
    if (!FExercice)
        FExercice = TExerciceEcriture{DateDebutExercice(), DateFinExercice(), MonnaieExercice()};
    return *FExercice;
}

// Unlike the checks that return a code, this one ignores FControles and stops the write by
// raising. The first line of an entry has no earlier line to be compared with, so only its date
// and amounts are tested.
void TGenererEcriture::ControlerLigneBloquant(const TLigneEcriture& L) const
{
    const TDateTime date = ControlerDateEtMontantsLigne(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, L, FSaisieMasque,
                                                        ExerciceEcriture().Debut);
    if (LE.empty())
        return;
    // The first line's day is capped at the month's length so that EncodeDate gets a real date: 31
    // in April becomes 30.
    const int jourPremiere = qMin<int>(LE.front().LE_JOUR, NbJoursDansMois(FEcriture.ECR_MOIS, FEcriture.ECR_ANNEE));
    const TDateTime premiere = EncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, jourPremiere);
    const TDateTime fin = ExerciceEcriture().Fin;
    // Both dates share month and year, so this needs an exercise ending inside the month. If it
    // ends on the 15th, a first line on the 10th and this one on the 20th straddle it. In the
    // reverse order only a line not yet written counts.
    const bool aCheval = (premiere <= fin && fin < date) || (date <= fin && fin < premiere && L.LE_CODE == CodeNonEcrit);
    // The journal's type decides only for a line whose date and the first line's fall on both
    // sides of the exercise's end: it is read for those alone (on the server, a round trip).
    if (aCheval && TypeJournalEcriture() == QStringLiteral("B"))
        throw EGestion(QStringLiteral("Impossible de créer une écriture à cheval sur N et N+1 !"));
}

TErreurEcriture TGenererEcriture::ControlerEcriture()
{
    if (!FControles)
        return eeOk;
    TErreurEcriture resultat = ControlerLignesEcriture(LE, FEcriture.JNL_CODE);
    SignalerErreur(resultat);
    return resultat;
}

TLigneEcriture TGenererEcriture::ControlerChaineEnregEcr(const TLigneEcriture& ChaineEnregEcrAControler)
{
    TLigneEcriture l = ChaineEnregEcrAControler;
    NettoyerTextesLigne(l);
    return l;
}

void TGenererEcriture::NettoyerTextesLigne(TLigneEcriture& Ligne)
{
    const auto aNettoyer = [](QChar c) { return c == u'"' || c == u'\t'; };
    for (QString* texte : {&Ligne.LE_PIECE, &Ligne.LE_FACTURE, &Ligne.LE_LIB}) {
        // Most texts hold neither character: one look, and they stay as given.
        if (std::none_of(texte->cbegin(), texte->cend(), aNettoyer))
            continue;
        // A quote becomes a space while a tab disappears, so a text of A, quote, B, tab, C ends as
        // "A BC".
        texte->replace(u'"', u' ');
        texte->remove(u'\t');
    }
}
