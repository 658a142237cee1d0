/*
 * Loads one task of TACHE into the object's fields and writes it back to the dossier and to the
 * web copy. Preparer comes first: it sets the entry or statement code and looks up the task code,
 * and Enregistrer relies on these to choose between updating and adding. For a statement,
 * Enregistrer first sends the lines without account and the bank identity to the copy through
 * CopierReleveDansCopieWeb. AdresseMail depends on the same fields, so it too has meaning only
 * after Preparer.
 */
#include "U_NoteEcriture.h"
#include "D_BDDCommun.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "U_UtilsDivers.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Acces.h"
#include "D_BDDCompta.h"

namespace {

QString TexteChamp(const TZUBQuery& Requete, const char* Champ) { return Requete.FieldByName(QString::fromLatin1(Champ)).AsString(); }

// Counts in the temporary table TMP_ZUB with no filter on a statement code, so the figure covers
// whatever lines that table holds when it is called. An account that is empty and one that is NULL
// both count as missing.
QString NonAffectees()
{
    const int nombre = ValeurEntiere(QStringLiteral("DB_TEMP"), QStringLiteral("SELECT COUNT(*) AS NB FROM TMP_ZUB WHERE (TMP_CPT = '' OR "
                                                                                "TMP_CPT IS NULL) AND TMP_NATM = \"O\""));
    return Format(QStringLiteral("%d lignes de relevés bancaires non affectées"), {nombre});
}

}  // namespace

// Reads the statement from the common accounting base, then looks for its bank in a second base by
// bank, branch and account codes. The bank's name is chosen in three steps, so the sentence still
// names the account when the bank is not on record.
QString TNoteEcriture::ResumeReleve(int ZubCode)
{
    auto releve = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"),
                                       Format(QStringLiteral("SELECT ZUB_BQBAN, ZUB_BQGUI, ZUB_BQCPT, ZUB_JNL, ZUB_PERD, ZUB_PERF FROM "
                                                             "ZUB_BANQUE WHERE ZUB_CODE = %d"),
                                              {ZubCode}),
                                       true);
    const QString etab = TexteChamp(*releve, "ZUB_BQBAN");
    const QString guichet = TexteChamp(*releve, "ZUB_BQGUI");
    const QString compte = TexteChamp(*releve, "ZUB_BQCPT");
    // The three bank codes are matched together with the current firm and dossier codes, so the
    // same account recorded under another dossier is not picked up.
    auto banque = ZUBBdd::CreerRequete(
        AliasBDDCommun,
        Format(QStringLiteral("SELECT BQE_DOM, BQE_LIB FROM BANQUE WHERE BQE_ETAB = %s AND BQE_GUICHET = %s AND BQE_CPT = %s AND "
                              "CAB_CODE = %s AND DOS_CODE = %s"),
               {ValSQLTexte(etab), ValSQLTexte(guichet), ValSQLTexte(compte), ValSQLTexte(CodeCabinet()), ValSQLTexte(CodeDossier())}),
        true);
    // Eof is tested before the field is read because the bank may have no row; the name then stays
    // empty and the fallbacks below apply.
    QString nom = banque->Eof() ? QString() : TexteChamp(*banque, "BQE_DOM").trimmed();
    // BQE_LIB serves only when a row exists but its BQE_DOM is blank after trimming.
    if (nom.isEmpty() && !banque->Eof())
        nom = TexteChamp(*banque, "BQE_LIB").trimmed();
    // Last resort: the raw codes joined by spaces, so codes 111, 222 and 333 give "111 222 333".
    if (nom.isEmpty())
        nom = QStringList{etab, guichet, compte}.join(u' ');
    return Format(QStringLiteral("%s, relevé du %s au %s sur journal %s."),
                  {nom, TexteChamp(*releve, "ZUB_PERD"), TexteChamp(*releve, "ZUB_PERF"), TexteChamp(*releve, "ZUB_JNL")});
}

// An address made only of spaces counts as none, which is why the text is trimmed before the test;
// AdresseMail trims it the same way.
bool TNoteEcriture::MailPossible() const { return !EmailDossier().trimmed().isEmpty(); }

// The choice is stored in PARAMETRE at once, not when the note is saved, so it becomes the
// starting value for the next statement note even if this one is abandoned.
void TNoteEcriture::SetMail(bool Valeur)
{
    FMail = Valeur;
    TZUBTable& parametres = DataModuleBDDCompta().TablePARAMETRE();
    ZUBBdd::EditerEnreg(parametres);
    parametres.FieldByName(QStringLiteral("PAR_MAIL_ZUB_BANQUE")).SetAsBoolean(Valeur);
    ZUBBdd::ValiderEnreg(parametres);
}

const QStringList& TNoteEcriture::Sujets()
{
    // Preparer picks from this list by position: the first subject for an entry or a general note,
    // and index 7 for a statement. Inserting or moving a subject means adjusting that index as
    // well.
    static const QStringList sujets = {QStringLiteral("Ecriture incorrecte"),
                                       QStringLiteral("Ecriture à supprimer"),
                                       QStringLiteral("Numéro de compte erroné"),
                                       QStringLiteral("Numéro de pièce incorrect ou manquant"),
                                       QStringLiteral("Débit à la place de crédit"),
                                       QStringLiteral("Crédit à la place de débit"),
                                       QStringLiteral("Plan comptable"),
                                       QStringLiteral("Lignes de relevés bancaires non affectés")};
    return sujets;
}

void TNoteEcriture::Preparer(int EcrCode, int ZubCode, bool Afficher)
{
    // The statement code wins: with ZubCode 40 and EcrCode 12, the entry code kept is 0. At most
    // one of the two is therefore ever non-zero, and Enregistrer writes both as they are into a
    // new task.
    FZubCode = ZubCode;
    FEcrCode = ZubCode != 0 ? 0 : EcrCode;
    // The task is searched by statement code, else by entry code. With both codes 0 no search is
    // made, so a general note always starts as a new task. A result of 0 is treated below as "no
    // task yet".
    FTaCode = ZubCode != 0 ? ZUBBdd::RecupererValeurChampInteger(AliasBDDDossierCompta, QStringLiteral("TACHE"), QStringLiteral("ZUB_CODE"),
                                                                 ZubCode, QStringLiteral("TA_CODE"))
              : EcrCode != 0 ? ZUBBdd::RecupererValeurChampInteger(AliasBDDDossierCompta, QStringLiteral("TACHE"),
                                                                   QStringLiteral("ECR_CODE"), EcrCode, QStringLiteral("TA_CODE"))
                             : 0;
    // Defaults for a new note; they are overwritten below when a task already exists.
    FSujet = ZubCode != 0 ? Sujets().at(7) : Sujets().first();
    FNote = ZubCode != 0 ? ResumeReleve(ZubCode) : QString();
    FTermine = false;
    // The conditions run from left to right, so the stored preference is read only for a statement
    // of a dossier that has an address. Without an address the box starts unticked, whatever was
    // stored.
    FMail = ZubCode != 0 && MailPossible()
            && DataModuleBDDCompta().TablePARAMETRE().FieldByName(QStringLiteral("PAR_MAIL_ZUB_BANQUE")).AsBoolean();
    if (FTaCode != 0) {
        auto table = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("TACHE"), QStringLiteral("PrimaryKey"));
        // The code came from a separate lookup, so the record is sought again by its key, and a
        // missing one stops the preparation instead of leaving an empty note on screen.
        if (!table->FindKey({Variant(FTaCode)}))
            throw EGestion(Format(QStringLiteral("Tache %d introuvable !"), {FTaCode}));
        FSujet = table->FieldByName(QStringLiteral("TA_SUJET")).AsString();
        FNote = table->FieldByName(QStringLiteral("TA_NOTE")).AsString();
        // The finished mark is read only for an entry or a general note; for a statement it stays
        // false even if TACHE says otherwise.
        FTermine = ZubCode == 0 && table->FieldByName(QStringLiteral("TA_TERMINE")).AsBoolean();
    }
    // Done last so that the fresh count replaces both the default subject and the one stored with
    // an existing task. With Afficher false, the stored or default subject is kept.
    if (ZubCode != 0 && Afficher)
        FSujet = NonAffectees();
}

// Takes the branch from FTaCode as Preparer left it: non-zero updates the task on both sides, 0
// adds one. The dossier is written before the copy in both cases, because a new task gets its code
// there.
void TNoteEcriture::Enregistrer(const QString& Sujet, const QString& Note, bool Termine)
{
    // Placed before any write to TACHE: if copying the statement throws, neither side has a
    // changed or new task.
    if (FZubCode != 0)
        CopierReleveDansCopieWeb();
    auto table = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("TACHE"), QStringLiteral("PrimaryKey"));
    if (FTaCode != 0) {
        if (!table->FindKey({Variant(FTaCode)}))
            throw EGestion(Format(QStringLiteral("Tache %d introuvable !"), {FTaCode}));
        ZUBBdd::EditerEnreg(*table);
        table->FieldByName(QStringLiteral("TA_SUJET")).SetAsString(Sujet);
        table->FieldByName(QStringLiteral("TA_NOTE")).SetAsString(Note);
        table->FieldByName(QStringLiteral("TA_TERMINE")).SetAsBoolean(Termine);
        ZUBBdd::ValiderEnreg(*table);
        // The copy's row is found by the same code as the dossier's, and the boolean is sent as 1
        // or 0.
        ZUBBdd::ExecuterSQL(CopieWeb(), Format(QStringLiteral("UPDATE TACHE SET ta_sujet = %s, ta_note = %s, ta_termine = %d WHERE "
                                                              "(ta_code = %d)"),
                                               {TexteCopieWeb(Sujet), TexteCopieWeb(Note), Termine ? 1 : 0, FTaCode}));
    } else {
        ZUBBdd::AjouterEnreg(*table, -1);
        table->FieldByName(QStringLiteral("TA_DATE_CREATION")).SetAsDateTime(Date());
        table->FieldByName(QStringLiteral("TA_SUJET")).SetAsString(Sujet);
        table->FieldByName(QStringLiteral("TA_NOTE")).SetAsString(Note);
        table->FieldByName(QStringLiteral("TA_TERMINE")).SetAsBoolean(false);
        table->FieldByName(QStringLiteral("TA_AVANCEMENT")).SetAsInteger(0);
        table->FieldByName(QStringLiteral("TA_CATEGORIE")).SetAsString(QStringLiteral("Client"));
        // One of these two codes is 0, or both for a general note; Preparer later finds the task
        // again through the other.
        table->FieldByName(QStringLiteral("ECR_CODE")).SetAsInteger(FEcrCode);
        table->FieldByName(QStringLiteral("ZUB_CODE")).SetAsInteger(FZubCode);
        ZUBBdd::ValiderEnreg(*table);
        // The code is read once the record has been posted, then kept in the object: a second save
        // of the same note goes through the update branch and does not add another task.
        FTaCode = table->FieldByName(QStringLiteral("TA_CODE")).AsInteger();
        // The copy does not number the task itself: it receives the dossier's TA_CODE, which the
        // later updates rely on. The count passed along looks for the row under that code.
        ZUBBdd::ExecuterSQLVerifiee(CopieWeb(),
                                    Format(QStringLiteral("INSERT INTO TACHE (ta_code, ta_date_creation, ta_sujet, ta_note, ta_termine, "
                                                          "ecr_code, ta_categorie, zub_code) VALUES (%d, %s, %s, %s, %d, %d, %s, %d)"),
                                           {FTaCode, DateCopieWeb(Date()), TexteCopieWeb(Sujet), TexteCopieWeb(Note), 0, FEcrCode,
                                            TexteCopieWeb(QStringLiteral("Client")), FZubCode}),
                                    Format(QStringLiteral("SELECT COUNT(*) FROM TACHE WHERE ta_code = %d"), {FTaCode}));
    }
    // The fields change only after both writes have gone through, so an exception leaves the
    // object with the previous subject and note.
    FSujet = Sujet;
    FNote = Note;
    FTermine = Termine;
}

// The address is read again here rather than remembered, so the result is also empty when the box
// is ticked but the dossier no longer has an address.
QString TNoteEcriture::AdresseMail() const { return FZubCode != 0 && FMail ? EmailDossier().trimmed() : QString(); }

// Works in two separate transactions, first the lines and then the bank identity. The first may
// therefore be committed while the second is not carried out.
void TNoteEcriture::CopierReleveDansCopieWeb() const
{
    TZUBDataBase& copie = CopieWeb();
    // Takes only the lines with no account, NULL or empty, and whose ZUB_LI_NATM is 'O'; lines
    // already given an account are not sent.
    auto lignes = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                       Format(QStringLiteral("SELECT ZUB_LI_CODE, ZUB_LI_LIB, ZUB_LI_DAT, ZUB_LI_LIBCPLT, ZUB_LI_CRE, "
                                                             "ZUB_LI_DEB, ZUB_LI_PIE, ZUB_LI_NOTE, ZUB_LI_OPE, ZUB_LI_GED FROM "
                                                             "ZUB_BANQUE_LIGNE WHERE ZUB_CODE = %d AND (ZUB_LI_CPT = '' OR ZUB_LI_CPT IS "
                                                             "NULL) AND ZUB_LI_NATM = 'O' ORDER BY ZUB_LI_CODE"),
                                              {FZubCode}),
                                       true);
    // With no such line, nothing is deleted either: the rows the copy already holds for this
    // statement stay as they are.
    if (!lignes->Eof()) {
        TZUBTransactionEcriture transaction(copie);
        // The statement's earlier rows go first, so saving the note again replaces the lines
        // instead of doubling them. Deletion and insertions share one transaction, so the copy
        // does not keep a half-filled statement as its committed state.
        ZUBBdd::SupprimerVerifie(copie, QStringLiteral("ZUB_BANQUE_INFO"), Format(QStringLiteral("ZUB_CODE = %d"), {FZubCode}));
        for (lignes->First(); !lignes->Eof(); lignes->Next())
            ZUBBdd::ExecuterSQLVerifiee(
                copie, Format(QStringLiteral("INSERT INTO ZUB_BANQUE_INFO (ZUB_LIB, ZUB_LIBCPLT, ZUB_DATE, ZUB_PIECE, ZUB_LI_CODE, ZUB_CODE, "
                                             "ZUB_CRE, ZUB_DEB, ZUB_NOTE, ZUB_LI_OPE, ZUB_LI_GED) VALUES (%s, %s, %s, %s, %d, %d, %s, %s, "
                                             "%s, %s, %s)"),
                              {TexteCopieWeb(TexteChamp(*lignes, "ZUB_LI_LIB")), TexteCopieWeb(TexteChamp(*lignes, "ZUB_LI_LIBCPLT")),
                               DateCopieWeb(lignes->FieldByName(QStringLiteral("ZUB_LI_DAT")).AsDateTime()),
                               TexteCopieWeb(TexteChamp(*lignes, "ZUB_LI_PIE")),
                               lignes->FieldByName(QStringLiteral("ZUB_LI_CODE")).AsInteger(), FZubCode,
                               ZUBValSQL::Monnaie(lignes->FieldByName(QStringLiteral("ZUB_LI_CRE")).AsCurrency()),
                               ZUBValSQL::Monnaie(lignes->FieldByName(QStringLiteral("ZUB_LI_DEB")).AsCurrency()),
                               TexteCopieWeb(TexteChamp(*lignes, "ZUB_LI_NOTE")), TexteCopieWeb(TexteChamp(*lignes, "ZUB_LI_OPE")),
                               TexteCopieWeb(TexteChamp(*lignes, "ZUB_LI_GED"))}),
                Format(QStringLiteral("SELECT COUNT(*) FROM ZUB_BANQUE_INFO WHERE ZUB_CODE = %d AND ZUB_LI_CODE = %d"),
                       {FZubCode, lignes->FieldByName(QStringLiteral("ZUB_LI_CODE")).AsInteger()}));
        transaction.Valider();
    }
    auto releve = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"),
                                       Format(QStringLiteral("SELECT ZUB_CODE, ZUB_BQBAN, ZUB_BQGUI, ZUB_IBAN, ZUB_SWIFT, ZUB_BQCPT, "
                                                             "ZUB_BQRIB FROM ZUB_BANQUE WHERE ZUB_CODE = %d"),
                                              {FZubCode}),
                                       true);
    // Only an unambiguous statement has its bank identity copied. Otherwise the method ends here,
    // with the lines above already committed and the previous identity untouched.
    if (releve->RecordCount() != 1)
        return;
    TZUBTransactionEcriture transaction(copie);
    ZUBBdd::SupprimerVerifie(copie, QStringLiteral("ZUB_BANQUE_RELEVE"), Format(QStringLiteral("ZUB_CODE = %d"), {FZubCode}));
    ZUBBdd::ExecuterSQLVerifiee(copie, Format(QStringLiteral("INSERT INTO ZUB_BANQUE_RELEVE (ZUB_CODE, BQR_ETAB, BQR_GUICHET, BQR_IBAN, BQR_SWIFT, "
                                                     "BQR_CPT, BQR_RIB) VALUES (%d, %s, %s, %s, %s, %s, %s)"),
                                      {FZubCode, TexteCopieWeb(TexteChamp(*releve, "ZUB_BQBAN")),
                                       TexteCopieWeb(TexteChamp(*releve, "ZUB_BQGUI")), TexteCopieWeb(TexteChamp(*releve, "ZUB_IBAN")),
                                       TexteCopieWeb(TexteChamp(*releve, "ZUB_SWIFT")), TexteCopieWeb(TexteChamp(*releve, "ZUB_BQCPT")),
                                       TexteCopieWeb(TexteChamp(*releve, "ZUB_BQRIB"))}),
                                Format(QStringLiteral("SELECT COUNT(*) FROM ZUB_BANQUE_RELEVE WHERE ZUB_CODE = %d"), {FZubCode}));
    transaction.Valider();
}
