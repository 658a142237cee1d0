/*
 * Records an account typed in an edit window, with the rows that depend on it, then carries the
 * result to the web copy. EnregistrerCompte posts the row and updates the related tables in one
 * transaction on the dossier, refreshes the open tables, and only then writes the copy, whose
 * failures end as warnings. The state before the edit comes from a TEnregDetailOrigineCompte, to
 * be read before the row is changed: it supplies the old number, the old analytic flag and the
 * comparison that tells whether the copy needs an update. The result is 1 when recorded, 0 when
 * the title or number is refused, 2 for another failure.
 */
#include "U_EnregistrementCompte.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_CompteWeb.h"
#include "U_UtilsGestionGeneral.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <exception>

namespace {

// A column the table lacks reads as empty text, so it is equal on both sides of Different and
// never counts as a change.
QString TexteCompte(const TMemDataSet& Comptes, const char* Champ)
{
    const TField* f = Comptes.FindField(QString::fromLatin1(Champ));
    return f ? f->AsString() : QString();
}

bool Booleen(const TMemDataSet& Comptes, const char* Champ)
{
    const TField* f = Comptes.FindField(QString::fromLatin1(Champ));
    return f && f->AsBoolean();
}

QString Lit(const QString& Valeur)
{
    return ZUBValSQLJet::Texte(Valeur);
}

void ExecuterDossier(const QString& Sql)
{
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), Sql);
}

void Avertir(const QString& Message)
{
    ZubMessageDlg::Afficher(Message, mtWarning, {mbOK});
}

// Writes Valeur into the row's field when it differs, the row entering edit state first.
void Ecrire(TZUBTable& Comptes, const char* Champ, const QString& Valeur)
{
    TField& f = Comptes.FieldByName(QString::fromLatin1(Champ));
    // An unchanged field does not open an edit, so a row where nothing differs is not posted
    // again.
    if (f.AsString() == Valeur) return;
    if (Comptes.State() == dsBrowse) ZUBBdd::EditerEnreg(Comptes);
    f.SetAsString(Valeur);
}

void EcrireLigne(TZUBTable& Comptes, const TSaisieEnregistrementCompte& S)
{
    // Posts what the window left pending, so the writes below start from browse state. A row being
    // inserted is not posted yet: it still has to receive its number.
    if (Comptes.State() == dsEdit) Comptes.Post();
    Ecrire(Comptes, "CPT_CODE", S.Numero);
    Ecrire(Comptes, "CPT_CATEG", QString(TypeCompte(S.Numero)));
    // A reference or VAT code that does not apply is cleared, so the row does not keep a value
    // from its former kind of account.
    Ecrire(Comptes, "CPT_COMPTE_REF", S.CompteRefApplicable ? S.CompteRef : QString());
    Ecrire(Comptes, "TVA_CODE", S.CodeTVAApplicable ? S.CodeTVA.trimmed() : QString());
    // Without a value the stored mode stays; with one, the row enters edit only if the mode
    // differs.
    if (S.CptHtAuto && Booleen(Comptes, "CPT_HT_AUTO") != *S.CptHtAuto) {
        if (Comptes.State() == dsBrowse) ZUBBdd::EditerEnreg(Comptes);
        Comptes.FieldByName(QStringLiteral("CPT_HT_AUTO")).SetAsBoolean(*S.CptHtAuto);
    }
    // One Post for all the fields above; in browse state nothing had to be written.
    if (Comptes.State() == dsEdit || Comptes.State() == dsInsert) Comptes.Post();
}

// Runs after the row is posted and inside the caller's transaction, so tables are addressed by the
// new number and an exception here keeps the block from being validated.
void EcrireAnnexes(const TEnregDetailOrigineCompte& O, const TSaisieEnregistrementCompte& S, bool Nouveau)
{
    const QString n = Lit(S.Numero);
    const QChar categorie = TypeCompte(S.Numero);
    // BALANCE keeps its own CPT_CATEG, which would disagree with the account once the new number
    // changes the category; a number of the same category needs no update.
    if (!Nouveau && TypeCompte(S.CompteOrigine) != categorie
        && ZUBBdd::ExisteValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE"), S.Numero))
        ExecuterDossier(QStringLiteral("UPDATE BALANCE SET CPT_CATEG = %1 WHERE CPT_CODE = %2").arg(Lit(QString(categorie)), n));
    if (categorie == u'G' && S.ModificationUnite) {
        // The unit list is replaced whole: two empty lists leave the account without units.
        // UC_NUM_QTE tells the quantity, 1 for Unites1 and 2 for Unites2.
        ExecuterDossier(QStringLiteral("DELETE * FROM UNITE_COMPTE WHERE CPT_CODE = %1").arg(n));
        for (int q = 1; q <= 2; ++q)
            for (const QString& u : q == 1 ? S.Unites1 : S.Unites2)
                // Named columns: the table has gained a column since the positional form was written.
                ExecuterDossier(QStringLiteral("INSERT INTO UNITE_COMPTE (CPT_CODE, UN_CODE, UC_NUM_QTE) VALUES (%1, %2, %3)")
                             .arg(n, Lit(u), QString::number(q)));
    }
    // Tests the flag from before the edit, because the posted row may already hold the new one.
    if (S.SupprimerAnalytique && O.CptAna == QLatin1String("O"))
        ExecuterDossier(QStringLiteral("DELETE ANALYTIQUE.* FROM LIGNE_ECRITURE INNER JOIN ANALYTIQUE ON LIGNE_ECRITURE.LE_CODE "
                                "= ANALYTIQUE.LE_CODE WHERE LIGNE_ECRITURE.CPT_CODE = %1")
                    .arg(n));
    if (S.SupprimerChampsLibres)
        for (int c = 1; c <= 2; ++c) {
            // A free field still in use keeps its texts; only one switched off is emptied, in
            // current entries and in the history. With c = 2 each %1 becomes 2, giving
            // LE_CHAMP_LIBRE2.
            if (c == 1 ? S.ChampLibre1 : S.ChampLibre2) continue;
            ExecuterDossier(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_CHAMP_LIBRE%1 = \"\" WHERE LE_CHAMP_LIBRE%1 <> \"\" "
                                    "AND CPT_CODE = %2")
                         .arg(QString::number(c), n));
            ExecuterDossier(QStringLiteral("UPDATE HISTO_LIGNE_ECRITURE SET HLE_CHAMP_LIBRE%1 = \"\" WHERE HLE_CHAMP_LIBRE%1 <> "
                                    "\"\" AND CPT_CODE = %2")
                         .arg(QString::number(c), n));
        }
    // The caller's extra writes join the same transaction: if they throw, the account is not
    // recorded either.
    if (S.AutresEcritures) S.AutresEcritures();
}

// The copy follows the dossier; whatever fails there is a warning.
void EcrireCopieWeb(const TEnregDetailOrigineCompte& O, const TSaisieEnregistrementCompte& S, bool Nouveau,
                    bool Change)
{
    if (!DossierPublieSurWeb(true)) return;
    TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    try {
        // The refresh may have moved the table, and the statements below are built from its
        // current row.
        if (!comptes.FindKey({Variant(S.Numero)}))
            throw EGestion(QStringLiteral("Synchro web : Compte \"%1\" non trouvé !").arg(S.Numero));
        if (!Nouveau) {
            if (Change || O.CptCodeNum != S.Numero) {
                // Comes before the renaming because it finds the account in the copy under its old
                // number, which RenommerCompteWeb then replaces in the tables that name it.
                ZUBBdd::ExecuterSQL(copie, InstructionModifierCompteWeb(comptes, O.CptCodeNum));
                if (O.CptCodeNum != S.Numero) RenommerCompteWeb(O.CptCodeNum, S.Numero);
            }
        } else if (ZUBBdd::ExisteValeur(copie, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"), S.Numero)) {
            // The copy's row is left as it is, and the steps after this test still run for the
            // account.
            Avertir(QStringLiteral("Synchro web : Le Compte \"%1\" existe déjà!").arg(S.Numero));
        } else {
            ZUBBdd::ExecuterSQL(copie, InstructionAjoutCompteWeb(comptes));
        }
        // The counterpart list is copied only in manual mode; an automatic account leaves the
        // copy's list untouched.
        if (!comptes.FieldByName(QStringLiteral("CPT_HT_AUTO")).AsBoolean()) CopierAutresComptesHTWeb(S.Numero);
        // Same deletion as in the dossier, in MySQL's form: the table name stands alone after
        // DELETE, where Jet takes ANALYTIQUE.*.
        if (S.SupprimerAnalytique && O.CptAna == QLatin1String("O"))
            ZUBBdd::ExecuterSQL(copie, QStringLiteral("DELETE ANALYTIQUE FROM LIGNE_ECRITURE INNER JOIN ANALYTIQUE ON "
                                                      "LIGNE_ECRITURE.LE_CODE = ANALYTIQUE.LE_CODE WHERE "
                                                      "(LIGNE_ECRITURE.CPT_CODE = %1)")
                                           .arg(TexteCopieWeb(S.Numero)));
    } catch (const std::exception& e) {
        // The dossier is already committed, so the exception stops here and the caller still
        // reports success.
        Avertir(QStringLiteral("Erreur lors de la mise à jour du compte web !\r\n\r\n") + QString::fromUtf8(e.what()));
    }
}

void Rafraichir(TZUBTable& Table)
{
    if (Table.Active()) ZUBBdd::RafraichirTables({&Table});
}

// Looks for the cause once the post has failed, the missing title before the number. Both answer
// 0; any other cause shows the engine's message and answers 2.
int RefusLigne(TZUBTable& Comptes, const TSaisieEnregistrementCompte& S, const QString& Erreur)
{
    if (TexteCompte(Comptes, "CPT_LIB").trimmed().isEmpty()) {
        Avertir(QStringLiteral("Le compte doit avoir un intitulé !"));
        return 0;
    }
    if (ZUBBdd::ExisteValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"), S.Numero)) {
        Avertir(QStringLiteral("Le compte indiqué existe déjà !"));
        return 0;
    }
    ZubMessageDlg::Afficher(Erreur, mtError, {mbOK});
    return 2;
}

} // namespace

TEnregDetailOrigineCompte TEnregDetailOrigineCompte::Lire(const TMemDataSet& C, const QString& NotePoste)
{
    TEnregDetailOrigineCompte o;
    o.CptCodeNum = TexteCompte(C, "CPT_CODE");
    o.CptCateg = TexteCompte(C, "CPT_CATEG");
    o.CptLib = TexteCompte(C, "CPT_LIB");
    o.CptLettrable = TexteCompte(C, "CPT_LETTRABLE");
    o.CptJnlCentr = TexteCompte(C, "CPT_JNL_CENTR");
    o.CptAct = TexteCompte(C, "CPT_ACT");
    o.CptRegroupEC = TexteCompte(C, "CPT_REGROUP_EC");
    o.CptTvaCode = TexteCompte(C, "TVA_CODE");
    o.CptCptCol = TexteCompte(C, "CPT_CPT_COL");
    o.CptCompteRef = TexteCompte(C, "CPT_COMPTE_REF");
    o.CptEcrType = TexteCompte(C, "CPT_ECR_TYPE");
    o.CptPosteLib = TexteCompte(C, "CPT_POSTE_LIB");
    o.CptPosteNote = NotePoste;
    o.CptAna = TexteCompte(C, "CPT_ANA");
    o.CrCode = TexteCompte(C, "CR_CODE");
    o.CptTypeTVA = TexteCompte(C, "CPT_TYPE_TVA");
    o.CptInterditSaisie = Booleen(C, "CPT_INTERDIT_SAISIE");
    o.CptIntraComm = Booleen(C, "CPT_INTRA_COMM");
    o.CptChampLibre1 = Booleen(C, "CPT_CH_LIBRE1");
    o.CptChampLibre2 = Booleen(C, "CPT_CH_LIBRE2");
    return o;
}

bool TEnregDetailOrigineCompte::Different(const TMemDataSet& C) const
{
    // Reads the row with the stored note, since the note does not come from the table; it is not
    // compared. Nor is the number, so renumbering within one category gives false and callers test
    // CptCodeNum separately.
    const TEnregDetailOrigineCompte n = Lire(C, CptPosteNote);
    return n.CptCateg != CptCateg || n.CptLib != CptLib || n.CptLettrable != CptLettrable
        || n.CptJnlCentr != CptJnlCentr || n.CptAct != CptAct || n.CptCptCol != CptCptCol
        || n.CptRegroupEC != CptRegroupEC || n.CptTvaCode != CptTvaCode || n.CptCompteRef != CptCompteRef
        || n.CptInterditSaisie != CptInterditSaisie || n.CptAna != CptAna || n.CrCode != CrCode
        || n.CptIntraComm != CptIntraComm || n.CptTypeTVA != CptTypeTVA || n.CptEcrType != CptEcrType
        || n.CptPosteLib != CptPosteLib || n.CptChampLibre1 != CptChampLibre1 || n.CptChampLibre2 != CptChampLibre2;
}

int EnregistrerCompte(TZUBTable& Comptes, const TEnregDetailOrigineCompte& O, const TSaisieEnregistrementCompte& S)
{
    // Read before EcrireLigne, whose Post takes the table out of insert state.
    const bool nouveau = Comptes.State() == dsInsert;
    bool ligneEcrite = false;
    bool change = false;
    try {
        TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
        EcrireLigne(Comptes, S);
        // Tells the handler on which side of the post the failure fell: before it the typed row is
        // still there to examine, after it the table holds values that the dossier did not keep.
        ligneEcrite = true;
        // Compared after the post, so values written by EcrireLigne count too. A supplied
        // CptHtAuto counts as a change even when equal to the stored mode, which has the copy
        // updated.
        change = !nouveau && (S.CptHtAuto.has_value() || O.Different(Comptes));
        EcrireAnnexes(O, S, nouveau);
        bloc.Valider();
    } catch (const std::exception& e) {
        const QString erreur = QString::fromUtf8(e.what());
        ZUBLog::Signaler(QStringLiteral("EnregistrerCompte : ") + erreur);
        if (!ligneEcrite) return RefusLigne(Comptes, S, erreur);
        // The row was posted before the block gave up: the table reads the dossier again.
        ZUBBdd::RafraichirTables({&Comptes});
        ZubMessageDlg::Afficher(erreur, mtError, {mbOK});
        return 2;
    }
    // Needed beside change, which does not see the number.
    const bool renomme = !nouveau && O.CptCodeNum != S.Numero;
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    if (renomme || change || nouveau) Rafraichir(compta.TableCOMPTE());
    if (renomme)
        for (TZUBTable* t : {&compta.TableLIGNE_ECRITURE(), &compta.TableARCHIVAGE(), &compta.TableARCHIVAGE_NOTES()})
            Rafraichir(*t);
    // Outside the transaction and after the refresh: the copy is built from what the dossier now
    // holds, and the result is 1 even if the copy could not follow.
    EcrireCopieWeb(O, S, nouveau, change);
    return 1;
}
