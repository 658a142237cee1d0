// The sub-records of an entry (due dates, notes, URLs), the values a general line takes from the
// dossier's settings (free fields, VAT on receipts, letterable accounts), and the split of
// entries too long for one.

#include "U_IntMelixCompta.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TexteNombre.h"
#include "U_GenEcrCompte.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_IntMelixConversions.h"
#include "U_Quivane.h"
#include "U_TVA.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"

// Due dates: a customer's amount is negated on the credit side of a sales journal and on the
// debit side of a treasury journal; a supplier's on the debit side of a purchase journal and on
// the credit side of a treasury journal.
Currency TImportationComptaMelix::MontantEcheance(Currency Montant, const TEcritureEnCours& E) const
{
    // Nature 1 is a purchase journal, 2 a sales journal and 3 a treasury journal. A customer
    // amount of 100 on the credit side of a sales journal comes back as -100, and on its debit
    // side as 100. Combinations not listed, or another account type, leave the sign alone.
    bool negatif = false;
    if (E.TypeCompteEcheance == u'C')
        negatif = (E.Nature == 2 && !E.CoteDebit) || (E.Nature == 3 && E.CoteDebit);
    else if (E.TypeCompteEcheance == u'F')
        negatif = (E.Nature == 1 && E.CoteDebit) || (E.Nature == 3 && !E.CoteDebit);
    return negatif ? -Montant : Montant;
}

// The due date is attached to the last line the generator holds, so the entry line it belongs to
// must have been added before this is called.
void TImportationComptaMelix::ImporterEcheance(const QString& Ligne, TEcritureEnCours& E)
{
    const QString date = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_E, "INE_DAT"));
    // A blank date or six zeros means there is no due date, and the record is skipped silently. A
    // date that is filled in but impossible, such as 240230 for a 30 February, throws below
    // instead.
    if (date.isEmpty() || date == u"000000")
        return;
    int a, m, j;
    LireDateAAMMJJ(date, a, m, j);
    TDateTime echeance = 0;
    if (!TryEncodeDate(a, m, j, echeance))
        throw EGestion(QStringLiteral("La date d'échéance \"%1\" n'existe pas !").arg(date));
    Currency montant = MontantCentiemes(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_E, "INE_MT")));
    // This sign change comes before the one in MontantEcheance, and the two can cancel out: 100
    // with Positif false becomes -100, then 100 again for a customer on the credit side of a sales
    // journal.
    if (!E.Positif)
        montant = -montant;
    IGenererEcriture& g = *E.Generateur;
    g.AjouterEcheance(g.NbLignes() - 1, echeance, MontantEcheance(montant, E), 0, 0, 0,
                      LettreReglement(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_E, "INE_REG"))), false);
}

// Nothing is written here. The note is queued in E.Annexes as a call to run later, with the code
// of its target already resolved.
void TImportationComptaMelix::ImporterNote(const QString& Ligne, TEcritureEnCours& E)
{
    QString note = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_L, "INL_NOTE"));
    const QString cible = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_L, "INL_EL"));
    IGenererEcriture& g = *E.Generateur;
    // The queued call holds the text and the code by value but the generator by reference, so the
    // generator must still exist when E.Annexes is run.
    const auto noteEcriture = [&g, &E](const QString& Note, int Code) {
        E.Annexes.push_back([&g, Note, Code] { g.AjouterNoteEcriture(Note, Code); });
    };
    const auto noteLigne = [&g, &E](const QString& Note, int Code) {
        E.Annexes.push_back([&g, Note, Code] { g.AjouterNoteLigneEcriture(Note, Code); });
    };
    // In history mode the codes come from GE_Histo rather than from the generator, and the note is
    // kept as read, without the line-break replacement or the memo formatting below.
    if (E.Historique) {
        if (cible == u"E")
            noteEcriture(note, GE_Histo->LireEcritureHisto().ECR_CODE);
        else if (cible == u"L")
            noteLigne(note, GE_Histo->LireDerHleCode());
        return;
    }
    // The marker 'CRLF', quotes included, stands for a line break in the file's one-line records.
    // It is replaced first so that the formatting works on the real text.
    note = ZUBMemo::Formater(note.replace(QStringLiteral("'CRLF'"), QStringLiteral("\r\n")));
    if (cible == u"E") {
        noteEcriture(note, g.Ecriture().ECR_CODE);
        TableEcrARafraichir = true;
    } else if (cible == u"L" && g.NbLignes() > 0) {
        // The code is read now rather than in the queued call, because lines added in the meantime
        // would make the last line a different one.
        noteLigne(note, g.LLignes(g.NbLignes() - 1).LE_CODE);
    }
}

// URLs are queued in E.Annexes in the same way as notes, while the dossier's setting at the end is
// updated at once.
void TImportationComptaMelix::ImporterUrl(const QString& Ligne, TEcritureEnCours& E)
{
    const QString url = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_U, "INU_URL"));
    const QString cible = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_U, "INU_EL"));
    IGenererEcriture& g = *E.Generateur;
    // The outer lambda may refer to the local url because it is used only during this call. The
    // queued inner one takes its own copy, since it outlives the method.
    const auto urlEcriture = [&g, &E, &url](int Code) {
        E.Annexes.push_back([&g, url, Code] { g.AjouterUrlEcriture(url, Code, false); });
    };
    const auto urlLigne = [&g, &E, &url](int Code) {
        E.Annexes.push_back([&g, url, Code] { g.AjouterUrlLigneEcriture(url, Code, false); });
    };
    // Unlike ImporterNote, this branch does not return early: the setting below must be updated
    // for history entries too.
    if (E.Historique) {
        if (cible == u"E")
            urlEcriture(GE_Histo->LireEcritureHisto().ECR_CODE);
        else if (cible == u"L")
            urlLigne(GE_Histo->LireDerHleCode());
    } else if (cible == u"E") {
        urlEcriture(g.Ecriture().ECR_CODE);
        TableEcrARafraichir = true;
    } else if (cible == u"L" && g.NbLignes() > 0) {
        urlLigne(g.LLignes(g.NbLignes() - 1).LE_CODE);
    }
    TZUBTable& parametres = DataModuleBDDCompta().TablePARAMETRE();
    // The flag is switched on once and never off here, so a file with many URLs causes a single
    // write. A dossier without a settings row is left as it is.
    if (!parametres.IsEmpty() && !parametres.FieldByName(QStringLiteral("PAR_URL_PIECE")).AsBoolean()) {
        ZUBBdd::EditerEnreg(parametres);
        parametres.FieldByName(QStringLiteral("PAR_URL_PIECE")).SetAsBoolean(true);
        ZUBBdd::ValiderEnreg(parametres);
    }
}

// Gives the text to store in free field 1 or 2 of a line. It is empty unless the field is filled
// in and the dossier's settings accept both the class of the account and the nature of the
// journal.
QString TImportationComptaMelix::ValeurChampLibre(int Numero, const QString& Ligne, const QString& Compte,
                                                  const TEcritureEnCours& E)
{
    static constexpr TPositionLigne ChampsLibres[] = {Type2("INT_LIBRE_1"), Type2("INT_LIBRE_2")};
    // A field left blank, as most are, is not read as OEM.
    if (Numero < 1 || Numero > 2 || ChampBrut(Ligne, ChampsLibres[Numero - 1]).isEmpty())
        return QString();
    const QString valeur = Champ(Ligne, ChampsLibres[Numero - 1]);
    if (valeur.trimmed().isEmpty())
        return QString();
    TZUBTable& saisie = DataModuleBDDCompta().TablePARAMETRE_SAISIE();
    if (!saisie.Active())
        saisie.Open();
    if (saisie.IsEmpty())
        return QString();
    // Builds the column name from the field number: Numero 1 with "NAT_JNX" reads
    // PS_CHAMP_LIBRE1_NAT_JNX.
    auto parametre = [&saisie, Numero](const char* Suffixe) {
        return saisie.FieldByName(QStringLiteral("PS_CHAMP_LIBRE%1_%2")
                                      .arg(QString::number(Numero), QString::fromLatin1(Suffixe))).AsString();
    };
    // Both settings are sets of letters, where one match is enough. Types "CP" accept expense and
    // income accounts but not balance sheet ones.
    const QString types = parametre("TYPE_CPT");
    const QString natures = parametre("NAT_JNX");
    const bool compte = (types.contains(u'C') && EstCompteCharge(Compte)) || (types.contains(u'P') && EstCompteProduit(Compte))
                        || (types.contains(u'B') && EstCompteBilan(Compte));
    // T accepts any journal, A only purchases and V only sales. A treasury journal, nature 3,
    // therefore passes only with T.
    const bool journal =
        natures.contains(u'T') || (natures.contains(u'A') && E.Nature == 1) || (natures.contains(u'V') && E.Nature == 2);
    if (!compte || !journal)
        return QString();
    if (parametre("NATURE") != u"M")
        return valeur;
    bool nombre = false;
    // The conversion expects a decimal point, so "12,5" is read as 12.5. It works on a copy,
    // because the original text is still needed for the warning and the return value.
    const double montant = QString(valeur).trimmed().replace(u',', u'.').toDouble(&nombre);
    if (!nombre) {
        // FErreurs decides only whether the warning is listed. The field is left empty in both
        // cases.
        if (FErreurs)
            ListeAvert.Add(QStringLiteral("La valeur saisie %1 pour le champs libre du compte %2 n'est pas un montant")
                               .arg(valeur, Compte));
        return QString();
    }
    // A blank or non-numeric setting converts to 0, so the amount is then formatted without
    // decimals. With 2, "12,5" gets two decimals; with 3, which is not among the handled counts,
    // it is returned as typed.
    const int decimales = parametre("NB_DEC").toInt();
    return decimales == 0 || decimales == 2 || decimales == 4 ? FloatToStrF(montant, ffFixed, 18, decimales) : valeur;
}

// Adds a VAT breakdown to the last line of the generator when its account has VAT type "E". The
// VAT code and the return boxes come from the reference account, not from the line's own account.
void TImportationComptaMelix::RepartirTVAEncaissement(const QString& CompteLigne, const TEcritureEnCours& E)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (!comptes.FindKey({Variant(CompteLigne)}) || comptes.FieldByName(QStringLiteral("CPT_TYPE_TVA")).AsString() != u"E")
        return;
    // The reference must be read before the next FindKey, which moves the shared table to another
    // record. From there on, the fields read from comptes are those of the reference account.
    const QString reference = comptes.FieldByName(QStringLiteral("CPT_COMPTE_REF")).AsString();
    if (reference.isEmpty() || !comptes.FindKey({Variant(reference)}))
        return;
    // Selects the columns for the whole method: those of the annual CA12 return when the type is
    // not zero, those of the CA3 otherwise.
    const bool annuelle = TypeDeclarationTVADossier() != 0;
    const QString case_ = comptes.FieldByName(annuelle ? QStringLiteral("CPT_CA12") : QStringLiteral("CPT_CA3")).AsString();
    const QString codeTVA = comptes.FieldByName(QStringLiteral("TVA_CODE")).AsString();
    QString caseDeduction;
    TZUBTable& tva = DataModuleBDDCompta().TableTVA();
    if (!tva.Active())
        tva.Open();
    if (!codeTVA.isEmpty() && tva.Locate(QStringLiteral("TVA_CODE"), {Variant(codeTVA)}))
        caseDeduction = tva.FieldByName(annuelle ? QStringLiteral("TVA_CA12_DED") : QStringLiteral("TVA_CA3_DED")).AsString();
    if (codeTVA.isEmpty())
        return;
    IGenererEcriture& g = *E.Generateur;
    const TLigneEcriture ligne = g.LLignes(g.NbLignes() - 1);
    TDateTime date = 0;
    TryEncodeDate(E.Annee, E.Mois, ligne.LE_JOUR, date);
    const Currency debit = ConvertirMontant(MonnaieExercice(), E.Devise, date, ligne.LE_DEB_ORG, ligne.LE_TAUX);
    const Currency credit = ConvertirMontant(MonnaieExercice(), E.Devise, date, ligne.LE_CRE_ORG, ligne.LE_TAUX);
    // For receipts a credit counts as positive: 120 in credit gives 120 and 120 in debit gives
    // -120. The disbursement branch mirrors this, with debits positive. A customer line whose
    // reference account has no receipts box also falls through to that branch, and nothing is
    // added if the deduction box is empty as well.
    if (!case_.isEmpty() && (TypeCompte(CompteLigne) == u'C' || EstCompteAcompteClient(CompteLigne)))
        g.AjouterRepartTVA(g.NbLignes() - 1, tedEncaissement, case_, codeTVA, debit != Currency() ? -debit : credit, 0,
                           QString());
    else if (!caseDeduction.isEmpty())
        g.AjouterRepartTVA(g.NbLignes() - 1, tedDecaissement, caseDeduction, codeTVA,
                           credit != Currency() ? -credit : debit, 0, QString());
}

// Only collects the account; its record is not changed here. Unknown accounts, those already
// marked "O" and those already listed are ignored.
void TImportationComptaMelix::AjouterCompteALettrer(const QString& Compte)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (comptes.FindKey({Variant(Compte)}) && comptes.FieldByName(QStringLiteral("CPT_LETTRABLE")).AsString() != u"O"
        && ListeCptALettrerO.IndexOf(Compte) < 0)
        ListeCptALettrerO.Add(Compte);
}

// The account goes through the data module's table, as a line's missing account does in either
// generator: both generators, the balance rebuild and the later lookups all see it, so it is
// created once. 471 is a general account: the dossier's VAT settings are never read for it.
void TImportationComptaMelix::CreerCompteAttente(IGenererEcriture& Generateur, const QString& Code,
                                                 const QString& Libelle)
{
    TTypeTVADossier tva;
    bool cree = false;
    CreerCompteSiAbsent(Generateur, Code, Libelle, true, true, tva, nullptr, &cree);
    // The flag is only ever raised, so an account created earlier in the import is not forgotten
    // when this one already exists.
    if (cree)
        CompteCree = true;
}

// Entries of more than 30 000 lines go on in a new entry: the balance so far is carried over
// through the suspense account, credited in the first and debited in the next.
void TImportationComptaMelix::ReporterBordereau(const QString& Ligne, TEcritureEnCours& E)
{
    // The split happens once the counter reaches 30001; at exactly 30000 the entry goes on.
    if (NbLigIN <= 30000)
        return;
    IGenererEcriture& g = *E.Generateur;
    // The lookup is done once and its result kept for later splits. It takes the first 471 account
    // returned, or plain 471 when the dossier has none.
    if (CompteAttente.isEmpty()) {
        auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                            QStringLiteral("SELECT CPT_CODE FROM COMPTE WHERE CPT_CODE LIKE \"471*\""), true);
        CompteAttente = requete->IsEmpty() ? QStringLiteral("471") : requete->FieldByName(QStringLiteral("CPT_CODE")).AsString();
    }
    // Made again when missing: an entry that failed took the account it had created with it.
    CreerCompteAttente(g, CompteAttente, QStringLiteral("Compte attente"));
    // The balance must be taken before the carry-over line is added, since that line brings it to
    // zero. With a balance of 150, the first entry receives 150 in credit and the next one opens
    // with 150 in debit; with -150 the sides are swapped.
    const Currency solde = g.Solde();
    const QString libelle = QStringLiteral("Report du bordereau d'import");
    const Currency zero;
    g.AjouterLigne(static_cast<quint8>(E.Jour), QString(), QString(), libelle, solde < zero ? -solde : zero,
                   solde > zero ? solde : zero, CompteAttente, QString(), 1.0, 0, u'R', zero, QString(), QString(),
                   QString(), false, zero, QString(), QString());
    // The full entry is validated before InitEcriture, because the same generator is then reused
    // for the next one.
    if (g.NbLignes() > 0)
        g.Valider(false);
    int annee = 0, mois = 0, jour = 0;
    // The new entry takes its year and month from the record being read, while its journal, status
    // and invoice type carry on from the current entry.
    LireDateAAMMJJ(Champ(Ligne, Type2("INT_DAT")), annee, mois, jour);
    g.InitEcriture(annee, static_cast<quint8>(mois), MonnaieExercice(), E.Journal, false, QString(), QString(), E.Statut,
                   E.TypeFacture, E.InfosEIC->EcrEIC());
    g.AjouterLigne(static_cast<quint8>(E.Jour), QString(), QString(), libelle, solde > zero ? solde : zero,
                   solde < zero ? -solde : zero, CompteAttente, QString(), 1.0, 0, u'R', zero, QString(), QString(),
                   QString(), false, zero, QString(), QString());
    // Starts at 1 rather than 0 because the carry-over line is already in the new entry.
    NbLigIN = 1;
}
