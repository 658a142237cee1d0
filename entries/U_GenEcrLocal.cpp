#include "U_GenEcrLocal.h"

#include "EGestion.h"
#include "Exceptions.h"
#include "U_ZUBFormater.h"

#include <algorithm>
#include <utility>

namespace {

QString Nettoyer(const QString& Texte)
{
    QString resultat = Texte;
    resultat.replace(u'"', u' ');
    resultat.remove(u'\t');
    return resultat;
}

} // namespace

TGenererEcritureLocale::~TGenererEcritureLocale() = default;

TLigneEcriture TGenererEcritureLocale::ControlerChaineEnregEcr(const TLigneEcriture& Ligne)
{
    TLigneEcriture copie = Ligne;
    copie.LE_LIB = Nettoyer(copie.LE_LIB);
    copie.LE_PIECE = Nettoyer(copie.LE_PIECE);
    copie.LE_FACTURE = Nettoyer(copie.LE_FACTURE);
    return copie;
}

TErreurEcriture TGenererEcritureLocale::Signaler(TErreurEcriture Code)
{
    if (Code != eeOk && FMethodeErreur) FMethodeErreur(Code);
    return Code;
}

TErreurEcriture TGenererEcritureLocale::InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon,
                                                     const QString& JnlCode, bool EcrExt, const QString& EcrRef,
                                                     const QString& EcrGed, TEcrStatut EcrStatut, int EcrTypFacture,
                                                     int EcrEic)
{
    if (EcrAnnee < 1900 || EcrAnnee > 9999 || EcrMois < 1 || EcrMois > 12) return Signaler(eeDateIncorrecte);
    if (JnlCode.trimmed().isEmpty()) throw EGestion(QStringLiteral("Journal \"%1\" non trouvé !").arg(JnlCode));
    // An entry left open is dropped: its lines never reach the queue.
    Annuler();
    FEcriture = TEcriture();
    FEcriture.ECR_CODE = --FCodeMinimumEcr;
    FEcriture.ECR_ANNEE = quint16(EcrAnnee);
    FEcriture.ECR_MOIS = EcrMois;
    FEcriture.ECR_MON = EcrMon;
    FEcriture.JNL_CODE = JnlCode.trimmed().toUpper();
    FEcriture.ECR_EXT = EcrExt;
    FEcriture.ECR_REF = EcrRef;
    FEcriture.ECR_GED = EcrGed;
    FEcriture.ECR_STATUT = EcrStatut;
    FEcriture.ECR_TYPE_FACT = EcrTypFacture;
    FEcriture.ECR_EIC = EcrEic;
    return eeOk;
}

TErreurEcriture TGenererEcritureLocale::AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                                     const QString& LeLib, Currency LeDebOrg, Currency LeCreOrg,
                                                     const QString& CptCode)
{
    TLigneEcriture ligne;
    ligne.LE_JOUR = LeJour;
    ligne.LE_PIECE = LePiece;
    ligne.LE_FACTURE = LeFacture;
    ligne.LE_LIB = LeLib;
    ligne.LE_DEB_ORG = ZUBFormater::ArrondiMonnetaire(LeDebOrg.ToDouble());
    ligne.LE_CRE_ORG = ZUBFormater::ArrondiMonnetaire(LeCreOrg.ToDouble());
    ligne.CPT_CODE = CptCode.trimmed().toUpper();
    ligne.LE_TAUX = 1.0;
    ligne.LE_REGL = u'R';
    return AjouterEnregLigne(ligne);
}

TDateTime TGenererEcritureLocale::DateLigne(int Jour) const
{
    const int jour = std::clamp(Jour, 1, DaysInAMonth(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS));
    return EncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, jour);
}

// The checks of one line; what nothing may overrule raises EGestion, the rest is a code handed
// to the error callback.
TErreurEcriture TGenererEcritureLocale::ControlerLigne(const TLigneEcriture& Ligne)
{
    if (FEcriture.ECR_ANNEE == 0) throw EGestion(QStringLiteral("Aucune écriture en cours !"));
    if (!FControles) return eeOk;
    if (Ligne.LE_DEB_ORG != Currency() && Ligne.LE_CRE_ORG != Currency())
        throw EGestion(QStringLiteral("Impossible d'enregistrer une ligne avec débit et crédit !"));
    if (!EstNumeroCompteValide(Ligne.CPT_CODE)) return Signaler(eeCptCodeNonTrouve);
    if (Ligne.LE_JOUR < 1 || Ligne.LE_JOUR > DaysInAMonth(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS))
        return Signaler(eeDateIncorrecte);
    if (!FLignes.isEmpty() && double(FDateFinExercice) != 0) {
        const bool premiereDansN = double(DateLigne(FLignes.first().LE_JOUR)) <= double(FDateFinExercice);
        const bool celleCiDansN = double(DateLigne(Ligne.LE_JOUR)) <= double(FDateFinExercice);
        if (premiereDansN != celleCiDansN)
            throw EGestion(QStringLiteral("Impossible de créer une écriture à cheval sur N et N+1 !"));
    }
    return eeOk;
}

TErreurEcriture TGenererEcritureLocale::AjouterEnregLigne(const TLigneEcriture& EnregLigne)
{
    TLigneEcriture ligne = ControlerChaineEnregEcr(EnregLigne);
    const TErreurEcriture code = ControlerLigne(ligne);
    if (code != eeOk) return code;
    ligne.LE_CODE = --FCodeMinimumLigne;
    ligne.LE_ORDRE = int(FLignes.size());
    FLignes.append(ligne);
    FBalancesEcriture.append({ligne.CPT_CODE, ligne.LE_DEB_ORG, ligne.LE_CRE_ORG, DateLigne(ligne.LE_JOUR)});
    return eeOk;
}

TLigneEcriture TGenererEcritureLocale::LLignes(int Index) const
{
    if (Index < 0 || Index >= FLignes.size())
        throw EListError(QStringLiteral("Indice de liste hors limites (%1)").arg(Index));
    return FLignes.at(Index);
}

Currency TGenererEcritureLocale::Solde() const
{
    Currency solde;
    for (const TLigneEcriture& l : FLignes) solde += l.LE_DEB_ORG - l.LE_CRE_ORG;
    return solde;
}

TErreurEcriture TGenererEcritureLocale::ControlerEcriture()
{
    if (!FControles) return eeOk;
    if (FLignes.isEmpty()) return Signaler(eeEcritureVierge);
    if (Solde() != Currency()) return Signaler(eeDebDifCre);
    return eeOk;
}

// Lines ordered by day, then by their order of entry, then by code.
void TGenererEcritureLocale::RenumeroterLignes()
{
    std::stable_sort(FLignes.begin(), FLignes.end(), [](const TLigneEcriture& a, const TLigneEcriture& b) {
        if (a.LE_JOUR != b.LE_JOUR) return a.LE_JOUR < b.LE_JOUR;
        return a.LE_ORDRE < b.LE_ORDRE;
    });
    for (int i = 0; i < FLignes.size(); ++i) FLignes[i].LE_ORDRE = i;
}

TErreurEcriture TGenererEcritureLocale::Valider()
{
    if (FEcriture.ECR_ANNEE == 0) throw EGestion(QStringLiteral("Aucune écriture en cours !"));
    const TErreurEcriture code = ControlerEcriture();
    if (code != eeOk) return code;
    if (FLignes.size() < 2) throw EGestion(QStringLiteral("L'écriture doit être composée d'au moins deux lignes !"));
    RenumeroterLignes();
    FEnAttente.append({FEcriture, FLignes});
    FBalances.append(FBalancesEcriture);
    FEcriture = TEcriture();
    FLignes.clear();
    FBalancesEcriture.clear();
    return eeOk;
}

void TGenererEcritureLocale::Annuler()
{
    FEcriture = TEcriture();
    FLignes.clear();
    FBalancesEcriture.clear();
}

void TGenererEcritureLocale::RecupererSynchro()
{
    if (!FSynchro) return;
    FSynchro->Attendre();
    const QMap<int, int> codes = FSynchro->CodesEcritures();
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) FCodesEcritures.insert(it.key(), it.value());
}

void TGenererEcritureLocale::Synchroniser(bool Asynchrone, TOuvrirBaseSynchro OuvrirBase)
{
    if (FSynchro && FSynchro->Avancement().Etat == ttesEnCours)
        throw EGestion(QStringLiteral("Une synchronisation des écritures est déjà en cours !"));
    RecupererSynchro();
    FSynchro = std::make_unique<TSynchroniserEcritureLocale>(std::exchange(FEnAttente, {}),
                                                             std::exchange(FBalances, {}), std::move(OuvrirBase));
    FSynchro->Lancer();
    if (Asynchrone) return;
    RecupererSynchro();
    const TAvancementSynchro fin = FSynchro->Avancement();
    if (fin.Etat == ttesErreur) throw EGestion(fin.MessageErreur);
}

int TGenererEcritureLocale::ObtenirLeCodeDistant(int EcrCode) const
{
    if (FCodesEcritures.contains(EcrCode)) return FCodesEcritures.value(EcrCode);
    if (FSynchro && FSynchro->Avancement().Etat == ttesTermine) return FSynchro->CodesEcritures().value(EcrCode, EcrCode);
    return EcrCode;
}

TAvancementSynchro TGenererEcritureLocale::ObtenirAvancementSynchro() const
{
    if (!FSynchro) {
        TAvancementSynchro termine;
        termine.Etat = ttesTermine;
        return termine;
    }
    return FSynchro->Avancement();
}
