/*
 * Takes an account number through a chain of checks that stops at the first one that fails.
 * ControlerCompteSaisi rewrites Saisie.Texte on the way, so each step works on the number as the
 * steps before it left it: first the frequent account, then the trailing zeros, then the code
 * saved in the card. Format, reference chart and forbidden roots are tested before a record can be
 * created; entry and supervision marks are read afterwards, on the final code. The steps move the
 * cursors of the data module's shared tables and do not put them back.
 */
#include "U_ControleCompte.h"

#include "D_BDDCompta.h"
#include "U_EditCompte.h"
#include "U_RechercheCompte.h"

#include <U_ReglesCompte.h>
#include <U_SecuriteCollaborateur.h>
#include <U_UtilsGestion_Acces.h>
#include <U_UtilsGestion_Comptes.h>
#include <U_UtilsGestion_Connexion.h>
#include <U_UtilsGestion_Exercices.h>
#include <U_ZUBBdd.h>
#include <U_ZUBLog.h>
#include <U_ZUBTable.h>
#include <U_ZUBType.h>
#include <ZubMessageDlg.h>

namespace {

// The raw balance is also written by the entries engine's balance thread.
class TVerrouTable {
public:
    // The lock lasts as long as the object, so every return path of the function that declares it
    // releases the table.
    explicit TVerrouTable(TZUBTable& Table) : FTable(Table) { FTable.Lock(); }
    ~TVerrouTable() { FTable.Unlock(); }
    TVerrouTable(const TVerrouTable&) = delete;
    TVerrouTable& operator=(const TVerrouTable&) = delete;

private:
    TZUBTable& FTable;
};

// Returns false in every case, so a check can warn and fail in a single return statement.
bool Refuser(const QString& Message)
{
    ZubMessageDlg::Afficher(Message, mtWarning, {mbOK});
    return false;
}

// First key value for the CATEG_CPT index: "C12" gives C, "F12" gives F, and anything else, such
// as "411", gives G.
QChar CategorieTexte(const QString& Texte)
{
    if (Texte.startsWith(u'C')) return u'C';
    if (Texte.startsWith(u'F')) return u'F';
    return u'G';
}

// The capitals are used for the test only; Texte itself is not changed.
bool CaracteresAutorises(const QString& Texte)
{
    bool correct = true;
    for (QChar c : ZUBChaine::ConvertirEnMajuscule(Texte)) {
        if (c == u'*' || CaractereCompteAutorise(c))
            continue;
        Refuser(QStringLiteral("Caractère interdit dans le numéro de compte !"));
        correct = false;
    }
    return correct;
}

// A single digit becomes the journal's frequent account of that class, or the first account of
// the class; a longer number has its first character passed through the 0/9 convention.
bool CompteFrequent(TSaisieCompte& Saisie, TZUBTable& Journal, TZUBTable& TableCompte)
{
    const QString texte = Saisie.Texte;
    if (texte.isEmpty() || !texte[0].isDigit())
        return true;
    if (texte.size() > 1) {
        Saisie.Texte = RemplacerCpt09(texte.left(1), Saisie.ValCpt0) + texte.mid(1, 255);
        return true;
    }
    // For "4" the field read is JNL_CF4. A journal table without that field is treated like an
    // empty value and leads to the search in the chart.
    TField* frequent = Journal.FindField(QStringLiteral("JNL_CF") + texte);
    const QString compteFrequent = frequent ? frequent->AsString().trimmed() : QString();
    if (!compteFrequent.isEmpty()) {
        Saisie.Texte = compteFrequent;
        return true;
    }
    // The key values must match the fields of the index in use, hence the leading category with
    // CATEG_CPT.
    if (TableCompte.IndexName().compare(QStringLiteral("CATEG_CPT"), Qt::CaseInsensitive) == 0)
        TableCompte.FindNearest({Variant(QStringLiteral("G")), Variant(texte)});
    else
        TableCompte.FindNearest({Variant(texte)});
    // The nearest key may belong to a later class: for "4" in a chart without class 4 the search
    // can land on "512", so the first digit is checked again.
    const QString proche = TableCompte.IsEmpty() ? QString() : TableCompte.FieldByName(QStringLiteral("CPT_CODE")).AsString();
    if (proche.startsWith(texte)) {
        Saisie.Texte = proche;
        return true;
    }
    return Refuser(QStringLiteral("Compte fréquent n°%1 non renseigné et aucun compte de classe %1 trouvé!").arg(texte));
}

bool HorsRacinesInterdites(const QString& Texte, TZUBTable& Journal)
{
    for (int i = 0; i <= 4; ++i) {
        const QString racine = Journal.FieldByName(QStringLiteral("JNL_RI%1").arg(i)).AsString().trimmed();
        // An empty root has to be skipped, because startsWith is true for an empty string and
        // would refuse every account.
        if (!racine.isEmpty() && Texte.startsWith(racine))
            return Refuser(QStringLiteral("Racine de compte interdite !"));
    }
    return true;
}

bool ExisteOuCree(TSaisieCompte& Saisie, const TParametresControleCompte& P)
{
    TZUBTable& table = *P.TableCompte;
    // Completed before the lookup, so that the search and a newly created record both use the full
    // number.
    Saisie.Texte = AvecZerosTerminaux(Saisie.Texte, Saisie.Zeros, Saisie.CptExistant, Saisie.Taille);
    const bool parCategorie = table.IndexName().compare(QStringLiteral("CATEG_CPT"), Qt::CaseInsensitive) == 0;
    const bool trouve = parCategorie ? table.FindKey({Variant(QString(CategorieTexte(Saisie.Texte))), Variant(Saisie.Texte)})
                                     : table.FindKey({Variant(Saisie.Texte)});
    if (trouve) {
        if (table.FieldByName(QStringLiteral("CPT_COL")).AsBoolean())
            return Refuser(QStringLiteral("Impossible de saisir un collectif !"));
        return true;
    }
    // The table is now in insert state. Without the card the function returns true with the record
    // still pending, and storing or cancelling it is left to the caller.
    ZUBBdd::AjouterEnreg(table, -1);
    table.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(Saisie.Texte);
    if (!P.AvecFiche)
        return true;
    QString code = Saisie.Texte;
    // With no card installed the call is skipped and the result is false: the case is logged and
    // the pending record is cancelled, as for a refused card.
    const bool enregistre = P.FicheCompte && P.FicheCompte(table, code, P.FicheCentrage);
    if (!P.FicheCompte)
        ZUBLog::Signaler(QStringLiteral("Compte %1 non créé : aucune fiche de compte installée").arg(Saisie.Texte));
    if (!enregistre) {
        // A refused card leaves no half-made account behind.
        if (table.State() == dsInsert)
            table.Cancel();
        return false;
    }
    Saisie.Texte = code;
    return true;
}

bool SaisieAutorisee(const QString& Texte)
{
    // Looks in the data module's own chart, not in P.TableCompte; an account that is absent from
    // it passes.
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (comptes.Locate(QStringLiteral("CPT_CODE"), {Variant(Texte)})
        && comptes.FieldByName(QStringLiteral("CPT_INTERDIT_SAISIE")).AsBoolean())
        return Refuser(QStringLiteral("La saisie sur ce compte est interdite !"));
    return true;
}

bool NonSupervise(const QString& Texte, TDateTime DateEcriture)
{
    const TDateTime revision = ObtenirDateRevision();
    if (DateEcriture.Valeur == 0 || revision.Valeur == 0 || DateEcriture.Valeur > revision.Valeur)
        return true;
    TZUBTable& balance = DataModuleBDDCompta().TableBALANCEBrute();
    // Held until the function returns, because the field reads below depend on the record Locate
    // has just reached.
    TVerrouTable verrou(balance);
    if (!balance.Locate(QStringLiteral("CPT_CODE"), {Variant(Texte)}))
        return true;
    if (FonctionAutorisee(CodeCollaborateur(), QStringLiteral("RSUP"), CodeDossier()) || SaisieSupervisee())
        return true;
    // An entry dated after the end of the exercise is stopped only by the N+1 mark; an earlier one
    // is stopped by either mark. With only COL_CODE_SUP filled, N is closed and N+1 stays free;
    // with only COL_CODE_SUP_NP1 filled, both are closed.
    const bool libreNP1 = balance.FieldByName(QStringLiteral("COL_CODE_SUP_NP1")).AsString().trimmed().isEmpty();
    const bool libreN = balance.FieldByName(QStringLiteral("COL_CODE_SUP")).AsString().trimmed().isEmpty();
    const bool libre = DateEcriture.Valeur > DateFinExercice().Valeur ? libreNP1 : libreN && libreNP1;
    return libre || Refuser(QStringLiteral("Ce compte est supervisé !"));
}

} // namespace

bool NumeroCompteCorrect(const QString& Texte)
{
    return Texte.size() > 1 && (Texte[0].isDigit() || Texte[0] == u'C' || Texte[0] == u'F');
}

bool ControlerCompteSaisi(TSaisieCompte& Saisie, const TParametresControleCompte& P)
{
    if (PosiCarIntitule(Saisie.Texte) > 0)
        Saisie.Texte = ZUBChaine::ConvertirEnMajuscule(QString(Saisie.Texte).remove(u'+'));
    if (Saisie.Texte.isEmpty())
        return true;
    if (!CaracteresAutorises(Saisie.Texte))
        return false;
    TZUBTable& journal = DataModuleBDDCompta().TableJOURNAL();
    // Without a journal record of that code, neither its frequent accounts nor its forbidden roots
    // apply: the table would stand on whatever journal it was left on.
    const bool journalTrouve = !P.CodeJournal.isEmpty() && journal.FindKey({Variant(P.CodeJournal)});
    if (journalTrouve && !CompteFrequent(Saisie, journal, *P.TableCompte))
        return false;
    // Must follow CompteFrequent, which can turn a lone "4" into a full account. Without a journal
    // record "4" arrives here unchanged and is refused for its length.
    if (!NumeroCompteCorrect(Saisie.Texte))
        return Refuser(QStringLiteral("Numéro de compte comptable incorrect !"));
    if (ControlerComptesPlanReference() && !CompteDansPlanReference(Saisie.Texte, false))
        return Refuser(QStringLiteral("Compte \"%1\" non présent dans le plan de référence \"%2\" !")
                           .arg(Saisie.Texte, CodePlanReference()));
    if (journalTrouve && !HorsRacinesInterdites(Saisie.Texte, journal))
        return false;
    // The order matters: ExisteOuCree may change Saisie.Texte, and the two checks after it must
    // read the final code.
    return ExisteOuCree(Saisie, P) && SaisieAutorisee(Saisie.Texte) && NonSupervise(Saisie.Texte, P.DateEcriture);
}
