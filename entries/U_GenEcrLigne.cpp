// Writing a line: the row of LIGNE_ECRITURE, the balances, the web copy, a missing account and the
// line's analytic rows.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_Analytique.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_GenEcrCompte.h"
#include "U_GenEcrSaisieAna.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrRepartition.h"
#include "U_ThreadBalanceCpt.h"
#include "U_TVA.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "ZubMessageDlg.h"

#include <array>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// What a changed line was before its write: enough to put the row back and to reverse its balance.
struct TAncienneLigne {
    QString Compte;
    TDateTime Date;
    bool AvantRevision = false;
    bool AvantFinExercice = false;
    Currency DebPiv;
    Currency CrePiv;
    QList<std::pair<QString, Variant>> Valeurs;
};

// The fields of LIGNE_ECRITURE a line write sets and reads, by their place in ChampsLigneEcriture(); those
// before cLE_CODE are what a changed line was, kept to put it back.
enum TChampLigne : int {
    cLE_JOUR, cLE_PIECE, cLE_FACTURE, cLE_LIB, cLE_LET, cLE_LETP1, cLE_LET_PARTIEL, cLE_RAPP, cLE_ANC,
    cCPT_CODE, cLE_VAL_ECR, cLE_BQE_DOSSIER, cLE_BQE_TIERS, cLE_REGL, cLE_FOLIO, cLE_ORDRE, cTVA_CODE,
    cLE_QTE, cLE_QTE2, cLE_CHAMP_LIBRE1, cLE_CHAMP_LIBRE2, cUN_CODE, cUN_CODE2, cLE_CPT_TRF, cLE_DEB_ORG,
    cLE_CRE_ORG, cLE_TAUX, cLE_NOTE, cLE_DATE_TVA, cLE_DEB_PIV, cLE_CRE_PIV, cLE_CONV, cLE_GED, cLE_DATE_LET,
    cECR_CODE, cLE_CODE,
};

struct TMouvement {
    QString Compte;
    Currency Debit;
    Currency Credit;
    TDateTime Date;
};

// The balance movements of one line write: the new account's, and the former one's when it moves.
class TMouvements {
public:
    void Ajouter(TMouvement&& Mouvement) { FMouvements.at(FNombre++) = std::move(Mouvement); }
    std::size_t Nombre() const { return FNombre; }
    const TMouvement& operator[](std::size_t Index) const { return FMouvements[Index]; }

private:
    std::array<TMouvement, 2> FMouvements;
    std::size_t FNombre = 0;
};

// A settlement mode left empty is written as "R", the default mode of the system.
QString Reglement(QChar Regl)
{
    if (!Regl.isNull() && Regl != u' ')
        return QString(Regl);
    ZUBLog::Signaler(QStringLiteral("TGenererEcriture.EcrireLigne : "
                                    "Mode de règlement vide : le mode \"R\" est pris par défaut"));
    return QStringLiteral("R");
}

// The order in which a line write sets the fields of its row.
constexpr TChampLigne OrdreAffectation[] = {
    cECR_CODE, cLE_JOUR, cLE_PIECE, cLE_FACTURE, cLE_LIB, cLE_LET, cLE_LETP1, cLE_LET_PARTIEL, cLE_RAPP, cLE_ANC,
    cCPT_CODE, cLE_VAL_ECR, cLE_BQE_DOSSIER, cLE_BQE_TIERS, cLE_REGL, cLE_FOLIO, cLE_ORDRE, cTVA_CODE, cLE_QTE,
    cLE_QTE2, cLE_CHAMP_LIBRE1, cLE_CHAMP_LIBRE2, cUN_CODE, cUN_CODE2, cLE_CPT_TRF, cLE_DEB_ORG, cLE_CRE_ORG,
    cLE_DEB_PIV, cLE_CRE_PIV, cLE_TAUX, cLE_NOTE, cLE_DATE_TVA, cLE_CONV, cLE_GED, cLE_DATE_LET,
};
static_assert(std::size(OrdreAffectation) == cLE_CODE);

// The amount a field would read once given Valeur, as AsCurrency reads it.
Currency MontantRelu(const TField& Champ, const Variant& Valeur)
{
    Variant relue;
    if (!TZUBMoteurMySQL::ValeurRelue(Champ, Valeur, relue))
        throw EGestion(QStringLiteral("Montant non valable pour le champ %1 !").arg(Champ.FieldName()));
    return relue.IsNull() ? Currency() : relue.AsCurrency();
}

// Takes a written line back after its balance could not be moved: a new one deleted, a changed
// one given its former values.
void RemettreLigne(TZUBTable& Lignes, int LeCode, bool Nouvelle, const QList<std::pair<QString, Variant>>& Valeurs)
{
    if (!Lignes.Locate(QStringLiteral("LE_CODE"), {Variant(LeCode)}, {}))
        throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(LeCode));
    if (Nouvelle) {
        ZUBBdd::SupprimerEnreg(Lignes);
        return;
    }
    ZUBBdd::EditerEnreg(Lignes);
    for (const auto& [nom, valeur] : Valeurs)
        Lignes.FieldByName(nom).SetValue(valeur);
    ZUBBdd::ValiderEnreg(Lignes);
}

} // namespace

QStringList TGenererEcriture::ChampsLigneEcriture()
{
    return {QStringLiteral("LE_JOUR"), QStringLiteral("LE_PIECE"), QStringLiteral("LE_FACTURE"),
            QStringLiteral("LE_LIB"), QStringLiteral("LE_LET"), QStringLiteral("LE_LETP1"),
            QStringLiteral("LE_LET_PARTIEL"), QStringLiteral("LE_RAPP"), QStringLiteral("LE_ANC"),
            QStringLiteral("CPT_CODE"), QStringLiteral("LE_VAL_ECR"), QStringLiteral("LE_BQE_DOSSIER"),
            QStringLiteral("LE_BQE_TIERS"), QStringLiteral("LE_REGL"), QStringLiteral("LE_FOLIO"),
            QStringLiteral("LE_ORDRE"), QStringLiteral("TVA_CODE"), QStringLiteral("LE_QTE"),
            QStringLiteral("LE_QTE2"), QStringLiteral("LE_CHAMP_LIBRE1"), QStringLiteral("LE_CHAMP_LIBRE2"),
            QStringLiteral("UN_CODE"), QStringLiteral("UN_CODE2"), QStringLiteral("LE_CPT_TRF"),
            QStringLiteral("LE_DEB_ORG"), QStringLiteral("LE_CRE_ORG"), QStringLiteral("LE_TAUX"),
            QStringLiteral("LE_NOTE"), QStringLiteral("LE_DATE_TVA"), QStringLiteral("LE_DEB_PIV"),
            QStringLiteral("LE_CRE_PIV"), QStringLiteral("LE_CONV"), QStringLiteral("LE_GED"),
            QStringLiteral("LE_DATE_LET"), QStringLiteral("ECR_CODE"), QStringLiteral("LE_CODE")};
}

TErreurEcriture TGenererEcriture::AjouterEnregLigne(const TLigneEcriture& EnregLigne, int IndexInsert)
{
    if (!FEcritureChargee || FRejeuChangements)
        return AjouterLignePropre(EnregLigne, IndexInsert);
    return RetenirChangement([&] { return MontrerLigneAjoutee(EnregLigne, IndexInsert); },
                             [this, EnregLigne, IndexInsert] { return AjouterLignePropre(EnregLigne, IndexInsert); });
}

TErreurEcriture TGenererEcriture::AjouterLignePropre(TLigneEcriture Ligne, int IndexInsert)
{
    NettoyerTextesLigne(Ligne);
    // An inserted line moves those after it: the held ones are written at their places first.
    if (IndexInsert >= 0)
        EcrireDifferes();
    const TErreurEcriture resultat = ExportIN() ? ControlerLigne(Ligne) : EcrireLigne(Ligne, IndexInsert < 0);
    if (resultat != eeOk)
        return resultat;
    if (ExportIN())
        Ligne.LE_CODE = CodeExportIN;
    // Most lines have nothing to spread: the line goes into the list, copied only when it has.
    const bool aRepartir = AnalytiqueACompleter(Ligne);
    std::optional<TLigneEcriture> copie;
    if (aRepartir)
        copie = Ligne;
    if (IndexInsert < 0)
        LE.push_back(std::move(Ligne));
    else
        LE.insert(LE.begin() + qMin<int>(IndexInsert, static_cast<int>(LE.size())), std::move(Ligne));
    if (!aRepartir)
        return resultat;
    // The spread of a held line needs its key: it is written first.
    if (copie->LE_CODE == CodeNonEcrit) {
        EcrireDifferes();
        copie->LE_CODE = LE.back().LE_CODE;
    }
    CompleterAnalytique(*copie, ExportIN() ? CodeExportIN : copie->LE_CODE);
    return resultat;
}

void TGenererEcriture::ValeursLigne(const TLigneEcriture& L, TDateTime Date, TValeursChamps& Valeurs)
{
    Valeurs.resize(cLE_CODE);
    // The list is written through its data, shared with no one: no check of sharing per field.
    // Every field before cLE_CODE is set below, so nothing of the line before stays.
    Variant* v = Valeurs.data();
    const auto ajouter = [v](TChampLigne Champ, Variant&& Valeur) { v[Champ] = std::move(Valeur); };
    ajouter(cLE_JOUR, Variant(static_cast<int>(L.LE_JOUR)));
    ajouter(cLE_PIECE, Variant(L.LE_PIECE));
    ajouter(cLE_FACTURE, Variant(L.LE_FACTURE));
    ajouter(cLE_LIB, Variant(L.LE_LIB));
    ajouter(cLE_LET, Variant(L.LE_LET));
    ajouter(cLE_LETP1, Variant(L.LE_LETP1));
    ajouter(cLE_LET_PARTIEL, Variant(L.LE_LET_PARTIEL));
    ajouter(cLE_RAPP, Variant(L.LE_RAPP));
    ajouter(cLE_ANC, Variant(L.LE_ANC));
    ajouter(cCPT_CODE, Variant(L.CPT_CODE));
    ajouter(cLE_VAL_ECR, Variant(L.LE_VAL_ECR));
    ajouter(cLE_BQE_DOSSIER, Variant(L.LE_BQE_DOSSIER));
    ajouter(cLE_BQE_TIERS, Variant(L.LE_BQE_TIERS));
    ajouter(cLE_REGL, Variant(Reglement(L.LE_REGL)));
    ajouter(cLE_FOLIO, Variant(L.LE_FOLIO));
    ajouter(cLE_ORDRE, Variant(L.LE_ORDRE));
    ajouter(cTVA_CODE, Variant(L.TVA_CODE));
    ajouter(cLE_QTE, Variant(L.LE_QTE));
    ajouter(cLE_QTE2, Variant(L.LE_QTE2));
    ajouter(cLE_CHAMP_LIBRE1, Variant(L.LE_CHAMP_LIBRE1));
    ajouter(cLE_CHAMP_LIBRE2, Variant(L.LE_CHAMP_LIBRE2));
    ajouter(cUN_CODE, Variant(L.UN_CODE));
    ajouter(cUN_CODE2, Variant(L.UN_CODE2));
    ajouter(cLE_CPT_TRF, Variant(L.LE_CPT_TRF));
    ajouter(cLE_DEB_ORG, Variant(L.LE_DEB_ORG));
    ajouter(cLE_CRE_ORG, Variant(L.LE_CRE_ORG));
    const QChar exercice = ExerciceEcriture().Monnaie;
    const bool enMonnaieExercice = FEcriture.ECR_MON == exercice;
    ajouter(cLE_TAUX, enMonnaieExercice ? Variant(1.0) : Variant(L.LE_TAUX));
    ajouter(cLE_NOTE, Variant(L.LE_NOTE));
    ajouter(cLE_DATE_TVA, Variant(L.LE_DATE_TVA));
    if (enMonnaieExercice) {
        ajouter(cLE_DEB_PIV, Variant(L.LE_DEB_ORG));
        ajouter(cLE_CRE_PIV, Variant(L.LE_CRE_ORG));
    } else {
        ajouter(cLE_DEB_PIV, Variant(ConvertirMontant(exercice, FEcriture.ECR_MON, Date, L.LE_DEB_ORG, L.LE_TAUX)));
        ajouter(cLE_CRE_PIV, Variant(ConvertirMontant(exercice, FEcriture.ECR_MON, Date, L.LE_CRE_ORG, L.LE_TAUX)));
    }
    ajouter(cLE_CONV, Variant(false));
    ajouter(cLE_GED, Variant(L.LE_GED));
    ajouter(cLE_DATE_LET, Variant(L.LE_DATE_LET));
    ajouter(cECR_CODE, Variant(FEcriture.ECR_CODE));
}

void TGenererEcriture::AffecterLigne(const TLigneEcriture& L, const TValeursChamps& Valeurs)
{
    const TNamedFields& c = FChampsLigne;
    FNoteNeuve.reset();
    for (const TChampLigne champ : OrdreAffectation) {
        if (champ == cLE_NOTE) {
            const QString note = c[cLE_NOTE].AsString();
            if (note == L.LE_NOTE) {
                FNoteNeuve = note;
                continue;
            }
        }
        Affecter(c[champ], Valeurs[champ]);
    }
}

void TGenererEcriture::Affecter(TField& Champ, const Variant& Valeur)
{
    if (Valeur.Type() == varUString)
        Champ.SetAsString(Valeur.AsString());
    else
        Champ.SetValue(Valeur);
}

int TGenererEcriture::RangNoteLigne()
{
    return cLE_NOTE;
}

TErreurEcriture TGenererEcriture::ControlerLigneAEcrire(TLigneEcriture& L)
{
    if (FCreerCompte) {
        const QString libelle = Trim(L.LE_LIB).isEmpty() ? QStringLiteral("Compte %1").arg(L.CPT_CODE) : Trim(L.LE_LIB);
        const TErreurEcriture resultat = CreerCompteSiAbsent(*this, L.CPT_CODE, libelle, FGenCompteAuto,
                                                             FAutoriserCreationCptSansFct, TypeTVADossier, FListMsgGen);
        if (resultat != eeOk)
            return resultat;
    }
    ControlerLigneBloquant(L);
    return ControlerLigne(L);
}

TErreurEcriture TGenererEcriture::EcrireLigne(TLigneEcriture& L, bool EnFin)
{
    TErreurEcriture resultat = ControlerLigneAEcrire(L);
    if (resultat != eeOk)
        return resultat;

    // The balance thread shares the database connection: it must not run while the row is written.
    std::unique_lock<std::recursive_mutex> exclusion;
    if (FThreadBalanceCpt)
        exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);

    const bool nouvelle = L.LE_CODE == CodeNonEcrit;
    bool ecritSansEnregistrement = false;
    TZUBMoteurMySQL* differe = MoteurLignesDifferees(nouvelle, EnFin);
    if (differe)
        DebuterDifferes(*differe);
    else
        EcrireDifferes();
    FSoldePivotDiffere.reset();
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    // A held header is not in the module's table yet: its held lines need not find it there.
    TZUBTable& ecritures = dm.TableECRITURE();
    if (!FEnteteDifferee && !ecritures.FindKey({Variant(FEcriture.ECR_CODE)}))
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(FEcriture.ECR_CODE));
    // A line held, or written on files without a record, needs no table holding its entry's lines.
    TZUBMoteurJet* fichier = differe ? nullptr : MoteurLignesSansEnregistrement(nouvelle, EnFin);
    const bool sansEnregistrement = fichier && ModeleLigneFichierValable(dm.TableLIGNE_ECRITURE());
    TZUBTable& lignes = differe || sansEnregistrement ? dm.TableLIGNE_ECRITURE() : TableLignesAJour();
    const TDateTime date = DateLigne(L.LE_JOUR);
    // The values go in the memory the line before used (an allocation and a release a line less).
    struct TRendreTampon {
        TValeursChamps& Tampon;
        TValeursChamps Valeurs;
        ~TRendreTampon() { Tampon = std::move(Valeurs); }
    } tampon{FTamponValeursLigne, std::exchange(FTamponValeursLigne, {})};
    ValeursLigne(L, date, tampon.Valeurs);
    const TValeursChamps& valeurs = tampon.Valeurs;
    TAncienneLigne ancienne;
    const TNamedFields& c = FChampsLigne;
    Currency debPiv;
    Currency crePiv;
    int code = 0;
    if (sansEnregistrement && EcrireLigneSansEnregistrement(*fichier, lignes, valeurs, L.LE_NOTE, code)) {
        debPiv = MontantRelu(c[cLE_DEB_PIV], valeurs[cLE_DEB_PIV]);
        crePiv = MontantRelu(c[cLE_CRE_PIV], valeurs[cLE_CRE_PIV]);
        // The table's record is not this line's: its balance is read from here.
        FSoldePivotDiffere = debPiv - crePiv;
        L.LE_CODE = code;
        fichier = nullptr;
        ecritSansEnregistrement = true;
    } else if (differe && RetenirLigneSansEnregistrement(*differe, lignes, valeurs, L.LE_NOTE)) {
        debPiv = MontantRelu(c[cLE_DEB_PIV], valeurs[cLE_DEB_PIV]);
        crePiv = MontantRelu(c[cLE_CRE_PIV], valeurs[cLE_CRE_PIV]);
        FSoldePivotDiffere = debPiv - crePiv;
    } else {
        if (nouvelle) {
            ZUBBdd::AjouterEnreg(lignes, static_cast<int>(LE.size()));
            FChampsLigne.Resolve(lignes);
        } else {
            if (!lignes.Locate(QStringLiteral("LE_CODE"), {Variant(L.LE_CODE)}, {}))
                throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(L.LE_CODE));
            FChampsLigne.Resolve(lignes);
            ancienne.Compte = c[cCPT_CODE].AsString();
            const int jour = qMin(c[cLE_JOUR].AsInteger(), NbJoursDansMois(FEcriture.ECR_MOIS, FEcriture.ECR_ANNEE));
            ancienne.Date = EncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, jour);
            ancienne.AvantRevision = ancienne.Date <= DateRevision();
            ancienne.AvantFinExercice = ancienne.Date <= DateFinExercice();
            ancienne.DebPiv = c[cLE_DEB_PIV].AsCurrency();
            ancienne.CrePiv = c[cLE_CRE_PIV].AsCurrency();
            for (int champ = 0; champ < cLE_CODE; ++champ)
                ancienne.Valeurs.append({c.Names()[champ], c[champ].Value()});
            ZUBBdd::EditerEnreg(lignes);
        }
        AffecterLigne(L, valeurs);
        for (std::size_t k = 0; k < FTextesLigne.size(); ++k)
            lignes.FieldByName(FChampsTexteLigne[qsizetype(k)]).SetAsString(FTextesLigne[k]());
        if (FSurAvantValiderLIGNE_ECRITURE)
            FSurAvantValiderLIGNE_ECRITURE(*this);
        FChampsLigne.Resolve(lignes);
        debPiv = c[cLE_DEB_PIV].AsCurrency();
        crePiv = c[cLE_CRE_PIV].AsCurrency();
        if (differe && RetenirLigne(*differe, lignes, valeurs)) {
            FSoldePivotDiffere = debPiv - crePiv;
        } else if (FEnteteDifferee) {
            // A line its engine cannot hold names its header's key: the header is written first and
            // the line made again, at once, in its entry found in the module's table.
            lignes.Cancel();
            EcrireDifferes();
            if (exclusion.owns_lock())
                exclusion.unlock();
            return EcrireLigne(L, false);
        } else {
            differe = nullptr;
            if (c[cECR_CODE].AsInteger() == CodeEnteteRetenue) {
                lignes.Cancel();
                throw EGestion(QStringLiteral("La ligne ne peut être écrite avant l'en-tête de son écriture !"));
            }
            // The first new line on files gives the model of those written without a record.
            if (fichier && !ModeleLigneFichierValable(lignes)) {
                // The texts as the record holds them.
                QStringList textes;
                for (const QString& champ : std::as_const(FChampsTexteLigne))
                    textes << lignes.FieldByName(champ).AsString();
                PrendreModeleLigneFichier(lignes, valeurs, textes);
            }
            ZUBBdd::ValiderEnreg(lignes);
            // What ran since may have rebuilt the table's fields.
            FChampsLigne.Resolve(lignes);
            L.LE_CODE = c[cLE_CODE].AsInteger();
        }
    }
    // A hand-over waits for the thread, which needs the lock to apply the previous movement.
    if (exclusion.owns_lock())
        exclusion.unlock();

    // The movements of step 8, applied before anything else, undone with the row when one fails.
    // Two at most, kept in place rather than on the heap: a line write makes one.
    TMouvements mouvements;
    if (nouvelle) {
        mouvements.Ajouter({L.CPT_CODE, debPiv, crePiv, date});
    } else if (ancienne.Compte != L.CPT_CODE || ancienne.AvantRevision != (date <= DateRevision())
               || ancienne.AvantFinExercice != (date <= DateFinExercice())) {
        mouvements.Ajouter({ancienne.Compte, -ancienne.DebPiv, -ancienne.CrePiv, ancienne.Date});
        mouvements.Ajouter({L.CPT_CODE, debPiv, crePiv, date});
    } else if (debPiv != ancienne.DebPiv || crePiv != ancienne.CrePiv) {
        mouvements.Ajouter({L.CPT_CODE, debPiv - ancienne.DebPiv, crePiv - ancienne.CrePiv, date});
    }
    std::size_t appliques = 0;
    try {
        for (; appliques < mouvements.Nombre(); ++appliques) {
            const TMouvement& m = mouvements[appliques];
            MAJBalanceCompte(m.Compte, m.Debit, m.Credit, m.Date);
        }
    } catch (...) {
        // A line row is never left written with its balance unmoved; a held one is not written.
        if (differe) {
            FLignesDifferees.pop_back();
            FSoldePivotDiffere.reset();
        }
        try {
            for (std::size_t i = appliques; i-- > 0;) {
                const TMouvement& m = mouvements[i];
                MAJBalanceCompte(m.Compte, -m.Debit, -m.Credit, m.Date);
            }
            if (ecritSansEnregistrement) {
                if (FThreadBalanceCpt)
                    exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);
                ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                                    QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE LE_CODE = %1").arg(L.LE_CODE));
            } else if (!differe) {
                if (FThreadBalanceCpt)
                    exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);
                RemettreLigne(lignes, L.LE_CODE, nouvelle, ancienne.Valeurs);
            }
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("TGenererEcriture.EcrireLigne : la ligne %1 n'a pu être remise en "
                                                  "état après l'échec de la mise à jour de la balance : %2")
                                       .arg(QString::number(L.LE_CODE), QString::fromUtf8(e.what())));
        }
        throw;
    }

    if (EcrNetvaneExiste()) {
        try {
            FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
            CopierLigneWeb(L, nouvelle, L.LE_CODE);
            // The copy's balance moves with the copy's line, in its transaction: a copy that
            // fails never undoes the dossier's line.
            if (FMAJBalance && !EcrNetvaneSupprime()) {
                if (FThreadBalanceCpt)
                    exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);
                for (std::size_t i = 0; i < mouvements.Nombre(); ++i)
                    DataModuleBDDCompta().MAJBalanceCopie(mouvements[i].Compte, mouvements[i].Debit, mouvements[i].Credit,
                                                          mouvements[i].Date);
            }
        } catch (const TCopieEcritureWeb::TAttenteAppelant&) {
            // The change waits for its caller's transaction of the dossier: the entry's mark,
            // written there, answers for the line.
        } catch (const std::exception& e) {
            // The dossier's line stands; the entry is left out of the copy, which the copy of the
            // loaded entry then completes.
            FCopieWeb->Echouer(QString::fromUtf8(e.what()));
            ZubMessageDlg::Afficher(QStringLiteral("La ligne n'a pas pu être copiée dans la comptabilité en ligne : %1")
                                        .arg(QString::fromUtf8(e.what())),
                                    mtWarning, {mbOK});
        }
    }
    return eeOk;
}

void TGenererEcriture::AppliquerEchecsBalance()
{
    for (const TEchecBalance& echec : FThreadBalanceCpt->PrendreEchecs()) {
        const TMouvementBalance& m = echec.Mouvement;
        DataModuleBDDCompta().MAJBalance(m.CptCode, m.Debit, m.Credit, m.DateEcr, m.IgnorerSynchroMySQL,
                                         m.IgnorerRazVisasNp1, true, m.RazVisasRevCptCode);
    }
}

void TGenererEcriture::MAJBalanceCompte(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    if (!FMAJBalance) {
        dm.GererDerevision(CptCode, Debit, Credit, DateEcr, FIgnorerRazVisasRevNp1);
        return;
    }
    // A loaded entry's change holds the thread's lock for its whole transaction: a movement
    // handed over would wait for the change, which would wait for it. Applied here, it is also
    // inside the change's transaction, taken back with it.
    if (!FBalanceThreadSecondaire || FChangementCharge) {
        dm.MAJBalance(CptCode, Debit, Credit, DateEcr, true, FIgnorerRazVisasRevNp1, true, FRazVisasRevCompte);
        return;
    }
    if (!FThreadBalanceCpt)
        FThreadBalanceCpt = std::make_unique<TThreadBalanceCpt>(dm.TableBALANCEBrute(), dm.TableCOMPTE());
    AppliquerEchecsBalance();
    TZUBTable& comptes = dm.TableCOMPTE();
    if (!comptes.FindKey({Variant(CptCode)}))
        throw EGestion(QStringLiteral("Compte \"%1\" non trouvé !").arg(CptCode));
    if (comptes.FieldByName(QStringLiteral("CPT_ACT")).AsString() != QStringLiteral("O")) {
        ZUBBdd::EditerEnreg(comptes);
        comptes.FieldByName(QStringLiteral("CPT_ACT")).SetAsString(QStringLiteral("O"));
        ZUBBdd::ValiderEnreg(comptes);
    }
    FThreadBalanceCpt->Resume(CptCode, Debit, Credit, DateEcr, true, FIgnorerRazVisasRevNp1, FRazVisasRevCompte);
}

// ---- analytic completion

bool TGenererEcriture::AnalytiqueACompleter(const TLigneEcriture& L) const
{
    if (!FAnalytique || !CompteAnalytique(L.CPT_CODE))
        return false;
    if ((L.ListeAnalytique && L.ListeAnalytique->Count() > 0) || FNePasCalculerAna)
        return false;
    // An exported line has no row of its own to spread.
    return !ExportIN();
}

void TGenererEcriture::CompleterAnalytique(const TLigneEcriture& L, int LeCodeTable)
{
    if (!AnalytiqueACompleter(L))
        return;
    const QString cle = CleRepartitionAutoCompte(L.CPT_CODE);
    if (!cle.isEmpty()) {
        RepartirLigneSelonCle(LeCodeTable, cle);
        return;
    }
    if (FSaisieAnaAuto) {
        RepartirLigneSelonCle(LeCodeTable, CleDefautCompte(L.CPT_CODE, FListMsgGen));
        return;
    }
    if (!FAfficherSaisieAna)
        return;
    // Without windows nobody can break the line down: it goes on the default key, reported.
    if (!FenetresComptables().SaisieAnalytiqueAffichee()) {
        RepartirLigneSelonCle(LeCodeTable, CleDefautCompte(L.CPT_CODE, FListMsgGen));
        return;
    }
    TDemandeSaisieAna demande(*this, IndexLigneSaisieAna(*this, LeCodeTable),
                              L.Origine_Ana_LE_CODE, true);
    FenetresComptables().SaisirAnalytique(demande);
}
