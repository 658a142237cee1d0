/*
 * Decides what an account card may hold: who may create an account, which defaults it gets, which
 * VAT attributes concern it, and whether a confirmed entry can be saved. Most rules classify the
 * account through its number, then consult dossier settings or reference tables.
 * ControlerSaisieCompte chains the confirmation checks and stops at the first refusal, telling the
 * card which page and field to show. It saves nothing itself, but it can alter the entry's radical
 * fields, and it shows its own warnings and questions, so a call may wait for the user.
 */
#include "U_ReglesModifCompte.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_EcrituresCompte.h"
#include "U_SecuriteCollaborateur.h"
#include "U_TVA.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestionGeneral.h"
#include "U_ZUBBdd.h"
#include "ZubMessageDlg.h"

namespace {

void AvertirRegle(const QString& Message)
{
    ZubMessageDlg::Afficher(Message, mtWarning, {mbOK});
}

// Closing the dialog with anything other than Yes counts as a refusal.
bool Confirmer(const QString& Question)
{
    return ZubMessageDlg::Afficher(Question, mtConfirmation, {mbYes, mbNo}) == mrYes;
}

bool CommencePar(const QString& Compte, std::initializer_list<const char*> Racines)
{
    for (const char* r : Racines)
        if (Compte.startsWith(QLatin1String(r))) return true;
    return false;
}

// Builds a blocking result; CreerRegroupement keeps its default of false, so a refusal does not
// ask for a creation.
TIssueControleCompte Refus(TPageCompte Page, TChampCompte Champ)
{
    TIssueControleCompte r;
    r.Resultat = 0;
    r.Page = Page;
    r.Champ = Champ;
    return r;
}

} // namespace

QString FonctionCreationCompte(QChar Categorie)
{
    // Categories other than C and F share the general function, so the result has one of three
    // values.
    return QStringLiteral("CCC") + (Categorie == u'C' || Categorie == u'F' ? Categorie : QChar(u'G'));
}

bool DroitCreationCompte(const QString& Compte)
{
    if (Compte.isEmpty()) return true;
    const QChar categorie = TypeCompte(Compte);
    if (FonctionAutorisee(CodeCollaborateur(), FonctionCreationCompte(categorie), CodeDossier())) return true;
    const QString genre = categorie == u'C' ? QStringLiteral("clients")
                        : categorie == u'F' ? QStringLiteral("fournisseur")
                                            : QStringLiteral("généraux");
    AvertirRegle(QStringLiteral("Votre profil de sécurité ne vous autorise pas à créer des comptes ") + genre);
    return false;
}

QChar LettrableParDefaut(const QString& Compte)
{
    return EstCompteTiers(Compte) || CommencePar(Compte, {"401", "411"}) ? u'O' : u'N';
}

// The account's own roots decide first. Failing that, a customer or supplier account follows the
// entry habit of the dossier or the existence of a matching VAT account; a general account gets
// false.
bool TVASurEncaissementParDefaut(const QString& Compte)
{
    if (EstCompteVenteEncaissement(Compte) || EstCompteAchatEncaissement(Compte)) return true;
    const QChar categorie = TypeCompte(Compte);
    if (categorie == u'C') return SaisieEncaissementClient() || ExisteCompteTVAEncaissementVente();
    if (categorie == u'F') return SaisieEncaissementFournisseur() || ExisteCompteTVAEncaissementAchat();
    return false;
}

QString LibelleRacineReference(const QString& Compte)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    TMemDataSet& racines = UtiliserNPC() ? commun.kbmMemTableRACINE_REFERENCE_NPC : commun.kbmMemTableRACINE_REFERENCE;
    if (!racines.Active()) return {};
    // Longest root first, so the most precise label wins: 401200 tries 401200, 40120, 4012, 401,
    // then 40. The size test skips lengths the number does not reach, since left(n) would only
    // return the whole number again.
    for (int n = 6; n >= 2; --n)
        if (Compte.size() >= n && racines.FindKey({Variant(Compte.left(n))}))
            return racines.FieldByName(QStringLiteral("RR_LIB")).AsString();
    return {};
}

TRacinesTVA LireRacinesTVACompte()
{
    TRacinesTVA r;
    LireRacinesTVA(r.TTC, r.Inversion6, r.AchatsFranchise, nullptr, nullptr);
    return r;
}

bool ColonneNonApplicable(int Colonne, const QString& Compte, bool IntraComm, const TRacinesTVA& Racines)
{
    const bool ttc = CompteDansListeRacines(Compte, Racines.TTC);
    const bool tiers = EstCompteTiers(Compte);
    switch (Colonne) {
    case 0:
    case 1:
        return true;
    case 2:
        return !(tiers || ttc);
    case 4:
        return tiers || ttc;
    case 5:
    case 6:
        return ttc;
    case 7:
    case 8:
        // Comes before the third-party and VAT-included test, so an account listed under
        // AchatsFranchise keeps its return boxes even when it also matches one of those.
        if (CompteDansListeRacines(Compte, Racines.AchatsFranchise)) return false;
        if (tiers || ttc) return true;
        // Without the self-assessment flag, an account of VAT type 2 keeps the boxes only if its
        // root is listed in Inversion6. With the flag, or with another type, they apply.
        if (TypeTVACompte(Compte, false) == 2 && !IntraComm) return !CompteDansListeRacines(Compte, Racines.Inversion6);
        return false;
    default:
        throw EGestion(QStringLiteral("Colonne non gérée !"));
    }
}

bool CollectifCompatible(const QString& Compte, const QString& Collectif)
{
    // "445 TVA" gives the root 445, which the last line accepts for 445660 and refuses for 401000.
    const QString racine = Collectif.section(u' ', 0, 0);
    if (racine.isEmpty()) return true;
    if (racine == QLatin1String("41")) return TypeCompte(Compte) == u'C';
    if (racine == QLatin1String("40")) return TypeCompte(Compte) == u'F';
    return Compte.startsWith(racine);
}

QString QuestionRadicalSubstitution(const QString& Compte, const QString& Radical)
{
    const bool gestion = EstCompteCharge(Compte) || EstCompteProduit(Compte);
    if (gestion && EstCompteBilan(Radical))
        return QStringLiteral("ATTENTION ! Un compte de gestion vers un compte de bilan est incompatible ! \r\nEtes vous sûr ?");
    if (EstCompteBilan(Compte) && (EstCompteCharge(Radical) || EstCompteProduit(Radical)))
        return QStringLiteral("ATTENTION ! Un compte de bilan vers un compte de gestion est incompatible ! \r\nEtes vous sûr ?");
    return {};
}

int ControlerRadicalSubstitution(const QString& Compte, QString& Radical, QString& RadicalOrigine)
{
    if (Radical == RadicalOrigine) return 1;
    const QString question = QuestionRadicalSubstitution(Compte, Radical);
    if (question.isEmpty()) return 1;
    if (Confirmer(question)) {
        // Remembering the accepted radical keeps the same question from coming back at the next
        // confirmation.
        RadicalOrigine = Radical;
        return 1;
    }
    Radical.clear();
    return 0;
}

// The order matters to the user, who sees one message at a time, and to the later checks, which
// rely on a radical already settled by the first ones. S is modified even when the result is a
// refusal.
TIssueControleCompte ControlerSaisieCompte(TSaisieFicheCompte& S)
{
    if (ControlerRadicalSubstitution(S.Numero, S.Radical, S.RadicalOrigine) != 1)
        return Refus(TPageCompte::Compte, TChampCompte::Radical);
    if (!S.Radical.isEmpty() && !CompteDansPlanReference(S.Radical, false)) {
        AvertirRegle(QStringLiteral("Le radical assimilé ne fait pas partie du plan de référence !"));
        return Refus(TPageCompte::Compte, TChampCompte::Radical);
    }
    // The size test also protects the access to the first character. "C1" passes; "4" and "X12"
    // are refused.
    if (!(S.Numero.size() > 1 && (S.Numero[0].isDigit() || S.Numero[0] == u'C' || S.Numero[0] == u'F'))) {
        AvertirRegle(QStringLiteral("Numéro de compte comptable incorrect !"));
        return Refus(TPageCompte::Compte, TChampCompte::Numero);
    }
    // A radical exempts the number from the chart, since the check above has already found that
    // radical in it.
    if (ControlerComptesPlanReference() && S.Radical.isEmpty() && !CompteDansPlanReference(S.Numero, false)) {
        AvertirRegle(QStringLiteral("Compte \"%1\" non présent dans le plan de référence \"%2\" !").arg(S.Numero, CodePlanReference()));
        return Refus(TPageCompte::Compte, TChampCompte::Numero);
    }
    const QString tva = S.CodeTVA.trimmed();
    // A disabled field or a blank code skips the lookup. The trimmed code is used again below to
    // tell whether VAT is set.
    if (S.CodeTVAActif && !tva.isEmpty() && !ZUBBdd::ExisteValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("TVA"),
                                                                  QStringLiteral("TVA_CODE"), tva)) {
        AvertirRegle(QStringLiteral("Le code TVA n'existe pas !"));
        return Refus(TPageCompte::TVA, TChampCompte::CodeTVA);
    }
    if (!CollectifCompatible(S.Numero, S.Collectif)) {
        AvertirRegle(QStringLiteral("Le collectif n'est pas compatible avec le compte !"));
        return Refus(TPageCompte::Compte, TChampCompte::Collectif);
    }
    // Asked only if the user could see the VAT page. On No, the focus goes to the first visible
    // group, the excl.-VAT account before the VAT code.
    if (!S.PosteLib.isEmpty() && tva.isEmpty() && S.PagesTVAEtPosteVisibles
        && !Confirmer(QStringLiteral("Vous allez créer un poste sans paramétrage de TVA, voulez-vous continuer ?")))
        return Refus(TPageCompte::TVA, S.GroupeCompteHTVisible ? TChampCompte::CompteHT
                                       : S.GroupeCodeTVAVisible ? TChampCompte::CodeTVA
                                                                : TChampCompte::Aucun);
    // Entries are searched under the stored number, as the typed one is the new name. The
    // comparisons come first, so these lookups run only for a real renaming.
    if (!S.Nouveau && !S.NumeroStocke.isEmpty() && S.NumeroStocke != S.Numero
        && (CompteAEcrituresValidees(S.NumeroStocke) || CompteAEcrituresHistorique(S.NumeroStocke))) {
        AvertirRegle(QStringLiteral("Impossible de modifier un compte possédant des écritures validées ou historisées !"));
        return Refus(TPageCompte::Compte, TChampCompte::Numero);
    }
    TIssueControleCompte r;
    if (!S.Regroupement.isEmpty()
        && !ZUBBdd::ExisteValeur(QStringLiteral("DB_D_COMPTA"), QStringLiteral("REGROUPEMENT"), QStringLiteral("REG_CODE"),
                                 S.Regroupement)) {
        if (!Confirmer(QStringLiteral("Le code regroupement saisi n'existe pas !\r\nVoulez-vous le créer ?")))
            return Refus(TPageCompte::Compte, TChampCompte::Regroupement);
        // Only a request: the caller has to create the code. Being the last check, it is returned
        // only once all the others have passed.
        r.CreerRegroupement = true;
    }
    return r;
}
