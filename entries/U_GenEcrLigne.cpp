// Writing a line: the row of LIGNE_ECRITURE, the balances, the web copy, a missing account and the
// line's analytic rows.

#include "U_GenEcrGenerateur.h"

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
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "ZubMessageDlg.h"

#include <mutex>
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

// A settlement mode left empty is written as "R", the default mode of the system.
QString Reglement(QChar Regl)
{
    if (!Regl.isNull() && Regl != u' ')
        return QString(Regl);
    ZUBLog::Signaler(QStringLiteral("TGenererEcriture.EcrireLigne : "
                                    "Mode de règlement vide : le mode \"R\" est pris par défaut"));
    return QStringLiteral("R");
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
    TLigneEcriture ligne = ControlerChaineEnregEcr(EnregLigne);
    // An inserted line moves those after it: the held ones are written at their places first.
    if (IndexInsert >= 0)
        EcrireDifferes();
    const TErreurEcriture resultat = ExportIN() ? ControlerLigne(ligne) : EcrireLigne(ligne, IndexInsert < 0);
    if (resultat != eeOk)
        return resultat;
    if (ExportIN())
        ligne.LE_CODE = CodeExportIN;
    if (IndexInsert < 0)
        LE.push_back(ligne);
    else
        LE.insert(LE.begin() + qMin<int>(IndexInsert, static_cast<int>(LE.size())), ligne);
    // The spread of a held line needs its key: it is written first.
    if (ligne.LE_CODE == CodeNonEcrit && AnalytiqueACompleter(ligne)) {
        EcrireDifferes();
        ligne.LE_CODE = LE.back().LE_CODE;
    }
    CompleterAnalytique(ligne, ExportIN() ? CodeExportIN : ligne.LE_CODE);
    return resultat;
}

TErreurEcriture TGenererEcriture::EcrireLigne(TLigneEcriture& L, bool EnFin)
{
    TErreurEcriture resultat = eeOk;
    if (FCreerCompte) {
        const QString libelle = Trim(L.LE_LIB).isEmpty() ? QStringLiteral("Compte %1").arg(L.CPT_CODE) : Trim(L.LE_LIB);
        resultat = CreerCompteSiAbsent(*this, L.CPT_CODE, libelle, FGenCompteAuto, FAutoriserCreationCptSansFct,
                                       TypeTVADossier, FListMsgGen);
        if (resultat != eeOk)
            return resultat;
    }
    ControlerLigneBloquant(L);
    resultat = ControlerLigne(L);
    if (resultat != eeOk)
        return resultat;

    // The balance thread shares the database connection: it must not run while the row is written.
    std::unique_lock<std::recursive_mutex> exclusion;
    if (FThreadBalanceCpt)
        exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);

    const bool nouvelle = L.LE_CODE == CodeNonEcrit;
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
    // A held line goes through the table only to be made: the table need not hold its entry.
    TZUBTable& lignes = differe ? dm.TableLIGNE_ECRITURE() : TableLignesAJour();
    TAncienneLigne ancienne;
    const TNamedFields& c = FChampsLigne;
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

    c[cECR_CODE].SetAsInteger(FEcriture.ECR_CODE);
    c[cLE_JOUR].SetAsInteger(L.LE_JOUR);
    c[cLE_PIECE].SetAsString(L.LE_PIECE);
    c[cLE_FACTURE].SetAsString(L.LE_FACTURE);
    c[cLE_LIB].SetAsString(L.LE_LIB);
    c[cLE_LET].SetAsString(L.LE_LET);
    c[cLE_LETP1].SetAsBoolean(L.LE_LETP1);
    c[cLE_LET_PARTIEL].SetAsBoolean(L.LE_LET_PARTIEL);
    c[cLE_RAPP].SetAsDateTime(L.LE_RAPP);
    c[cLE_ANC].SetAsDateTime(L.LE_ANC);
    c[cCPT_CODE].SetAsString(L.CPT_CODE);
    c[cLE_VAL_ECR].SetAsInteger(L.LE_VAL_ECR);
    c[cLE_BQE_DOSSIER].SetAsInteger(L.LE_BQE_DOSSIER);
    c[cLE_BQE_TIERS].SetAsInteger(L.LE_BQE_TIERS);
    c[cLE_REGL].SetAsString(Reglement(L.LE_REGL));
    c[cLE_FOLIO].SetAsInteger(L.LE_FOLIO);
    c[cLE_ORDRE].SetAsInteger(L.LE_ORDRE);
    c[cTVA_CODE].SetAsString(L.TVA_CODE);
    c[cLE_QTE].SetAsCurrency(L.LE_QTE);
    c[cLE_QTE2].SetAsCurrency(L.LE_QTE2);
    c[cLE_CHAMP_LIBRE1].SetAsString(L.LE_CHAMP_LIBRE1);
    c[cLE_CHAMP_LIBRE2].SetAsString(L.LE_CHAMP_LIBRE2);
    c[cUN_CODE].SetAsString(L.UN_CODE);
    c[cUN_CODE2].SetAsString(L.UN_CODE2);
    c[cLE_CPT_TRF].SetAsString(L.LE_CPT_TRF);
    c[cLE_DEB_ORG].SetAsCurrency(L.LE_DEB_ORG);
    c[cLE_CRE_ORG].SetAsCurrency(L.LE_CRE_ORG);
    const TDateTime date = DateLigne(L.LE_JOUR);
    const QChar exercice = ExerciceEcriture().Monnaie;
    if (FEcriture.ECR_MON == exercice) {
        c[cLE_DEB_PIV].SetAsCurrency(L.LE_DEB_ORG);
        c[cLE_CRE_PIV].SetAsCurrency(L.LE_CRE_ORG);
        c[cLE_TAUX].SetAsFloat(1.0);
    } else {
        c[cLE_DEB_PIV].SetAsCurrency(ConvertirMontant(exercice, FEcriture.ECR_MON, date, L.LE_DEB_ORG, L.LE_TAUX));
        c[cLE_CRE_PIV].SetAsCurrency(ConvertirMontant(exercice, FEcriture.ECR_MON, date, L.LE_CRE_ORG, L.LE_TAUX));
        c[cLE_TAUX].SetAsFloat(L.LE_TAUX);
    }
    if (c[cLE_NOTE].AsString() != L.LE_NOTE)
        c[cLE_NOTE].SetAsString(L.LE_NOTE);
    c[cLE_DATE_TVA].SetAsDateTime(L.LE_DATE_TVA);
    c[cLE_CONV].SetAsBoolean(false);
    c[cLE_GED].SetAsString(L.LE_GED);
    c[cLE_DATE_LET].SetAsDateTime(L.LE_DATE_LET);
    if (FSurAvantValiderLIGNE_ECRITURE)
        FSurAvantValiderLIGNE_ECRITURE(*this);
    FChampsLigne.Resolve(lignes);
    const Currency debPiv = c[cLE_DEB_PIV].AsCurrency();
    const Currency crePiv = c[cLE_CRE_PIV].AsCurrency();
    if (differe && RetenirLigne(*differe, lignes)) {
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
        ZUBBdd::ValiderEnreg(lignes);
        // What ran since may have rebuilt the table's fields.
        FChampsLigne.Resolve(lignes);
        L.LE_CODE = c[cLE_CODE].AsInteger();
    }
    // A hand-over waits for the thread, which needs the lock to apply the previous movement.
    if (exclusion.owns_lock())
        exclusion.unlock();

    // The movements of step 8, applied before anything else, undone with the row when one fails.
    std::vector<TMouvement> mouvements;
    if (nouvelle) {
        mouvements.push_back({L.CPT_CODE, debPiv, crePiv, date});
    } else if (ancienne.Compte != L.CPT_CODE || ancienne.AvantRevision != (date <= DateRevision())
               || ancienne.AvantFinExercice != (date <= DateFinExercice())) {
        mouvements.push_back({ancienne.Compte, -ancienne.DebPiv, -ancienne.CrePiv, ancienne.Date});
        mouvements.push_back({L.CPT_CODE, debPiv, crePiv, date});
    } else if (debPiv != ancienne.DebPiv || crePiv != ancienne.CrePiv) {
        mouvements.push_back({L.CPT_CODE, debPiv - ancienne.DebPiv, crePiv - ancienne.CrePiv, date});
    }
    std::size_t appliques = 0;
    try {
        for (; appliques < mouvements.size(); ++appliques) {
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
            if (!differe) {
                if (FThreadBalanceCpt)
                    exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);
                RemettreLigne(lignes, L.LE_CODE, nouvelle, ancienne.Valeurs);
            }
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("TGenererEcriture.EcrireLigne : la ligne %1 n'a pu être remise en "
                                                  "état après l'échec de la mise à jour de la balance : %2")
                                       .arg(L.LE_CODE)
                                       .arg(QString::fromUtf8(e.what())));
        }
        throw;
    }

    if (EcrNetvaneExiste()) {
        try {
            CopierLigneWeb(L, nouvelle, L.LE_CODE);
        } catch (const std::exception& e) {
            // The dossier's line stands; the copy catches up at its next synchronisation.
            ZubMessageDlg::Afficher(QStringLiteral("La ligne n'a pas pu être copiée dans la comptabilité en ligne : %1")
                                        .arg(QString::fromUtf8(e.what())),
                                    mtWarning, {mbOK});
        }
    }
    return eeOk;
}

void TGenererEcriture::MAJBalanceCompte(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    if (!FMAJBalance) {
        dm.GererDerevision(CptCode, Debit, Credit, DateEcr, FIgnorerRazVisasRevNp1);
        return;
    }
    if (!FBalanceThreadSecondaire) {
        dm.MAJBalance(CptCode, Debit, Credit, DateEcr, IgnorerSynchroMySQL(), FIgnorerRazVisasRevNp1, true,
                      FRazVisasRevCompte);
        return;
    }
    if (!FThreadBalanceCpt)
        FThreadBalanceCpt = std::make_unique<TThreadBalanceCpt>(dm.TableBALANCEBrute(), dm.TableCOMPTE());
    // A movement the thread could not apply is applied here, or its error raised.
    for (const TEchecBalance& echec : FThreadBalanceCpt->PrendreEchecs()) {
        const TMouvementBalance& m = echec.Mouvement;
        dm.MAJBalance(m.CptCode, m.Debit, m.Credit, m.DateEcr, m.IgnorerSynchroMySQL, m.IgnorerRazVisasNp1, true,
                      m.RazVisasRevCptCode);
    }
    TZUBTable& comptes = dm.TableCOMPTE();
    if (!comptes.FindKey({Variant(CptCode)}))
        throw EGestion(QStringLiteral("Compte \"%1\" non trouvé !").arg(CptCode));
    if (comptes.FieldByName(QStringLiteral("CPT_ACT")).AsString() != QStringLiteral("O")) {
        ZUBBdd::EditerEnreg(comptes);
        comptes.FieldByName(QStringLiteral("CPT_ACT")).SetAsString(QStringLiteral("O"));
        ZUBBdd::ValiderEnreg(comptes);
    }
    FThreadBalanceCpt->Resume(CptCode, Debit, Credit, DateEcr, IgnorerSynchroMySQL(), FIgnorerRazVisasRevNp1,
                              FRazVisasRevCompte);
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
