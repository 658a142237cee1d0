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

const QStringList ChampsLigne = {
    QStringLiteral("LE_JOUR"), QStringLiteral("LE_PIECE"), QStringLiteral("LE_FACTURE"), QStringLiteral("LE_LIB"),
    QStringLiteral("LE_LET"), QStringLiteral("LE_LETP1"), QStringLiteral("LE_LET_PARTIEL"), QStringLiteral("LE_RAPP"),
    QStringLiteral("LE_ANC"), QStringLiteral("CPT_CODE"), QStringLiteral("LE_VAL_ECR"), QStringLiteral("LE_BQE_DOSSIER"),
    QStringLiteral("LE_BQE_TIERS"), QStringLiteral("LE_REGL"), QStringLiteral("LE_FOLIO"), QStringLiteral("LE_ORDRE"),
    QStringLiteral("TVA_CODE"), QStringLiteral("LE_QTE"), QStringLiteral("LE_QTE2"), QStringLiteral("LE_CHAMP_LIBRE1"),
    QStringLiteral("LE_CHAMP_LIBRE2"), QStringLiteral("UN_CODE"), QStringLiteral("UN_CODE2"),
    QStringLiteral("LE_CPT_TRF"), QStringLiteral("LE_DEB_ORG"), QStringLiteral("LE_CRE_ORG"), QStringLiteral("LE_TAUX"),
    QStringLiteral("LE_NOTE"), QStringLiteral("LE_DATE_TVA"), QStringLiteral("LE_DEB_PIV"), QStringLiteral("LE_CRE_PIV"),
    QStringLiteral("LE_CONV"), QStringLiteral("LE_GED"), QStringLiteral("LE_DATE_LET"), QStringLiteral("ECR_CODE")};

struct TMouvement {
    QString Compte;
    Currency Debit;
    Currency Credit;
    TDateTime Date;
};

TField& Champ(TZUBTable& Table, const char* Nom)
{
    return Table.FieldByName(QString::fromLatin1(Nom));
}

// A settlement mode left empty is written as "R", the default mode of the system.
QString Reglement(QChar Regl)
{
    if (!Regl.isNull() && Regl != u' ')
        return QString(Regl);
    ZUBLog::Signaler(QStringLiteral("TGenererEcriture.EcrireLigne : "
                                    "Mode de règlement vide : le mode \"R\" est pris par défaut"));
    return QStringLiteral("R");
}

} // namespace

TErreurEcriture TGenererEcriture::AjouterEnregLigne(const TLigneEcriture& EnregLigne, int IndexInsert)
{
    TLigneEcriture ligne = ControlerChaineEnregEcr(EnregLigne);
    const TErreurEcriture resultat = ExportIN() ? ControlerLigne(ligne) : EcrireLigne(ligne);
    if (resultat != eeOk)
        return resultat;
    const int codeTable = ExportIN() ? CodeExportIN : ligne.LE_CODE;
    if (ExportIN())
        ligne.LE_CODE = CodeExportIN;
    if (IndexInsert < 0)
        LE.push_back(ligne);
    else
        LE.insert(LE.begin() + qMin<int>(IndexInsert, static_cast<int>(LE.size())), ligne);
    CompleterAnalytique(ligne, codeTable);
    return resultat;
}

TErreurEcriture TGenererEcriture::EcrireLigne(TLigneEcriture& L)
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

    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    TZUBTable& ecritures = dm.TableECRITURE();
    if (!ecritures.FindKey({Variant(FEcriture.ECR_CODE)}))
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(FEcriture.ECR_CODE));
    TZUBTable& lignes = dm.TableLIGNE_ECRITURE();
    const bool nouvelle = L.LE_CODE == CodeNonEcrit;
    TAncienneLigne ancienne;
    if (nouvelle) {
        ZUBBdd::AjouterEnreg(lignes, static_cast<int>(LE.size()));
    } else {
        if (!lignes.Locate(QStringLiteral("LE_CODE"), {Variant(L.LE_CODE)}, {}))
            throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(L.LE_CODE));
        ancienne.Compte = Champ(lignes, "CPT_CODE").AsString();
        const int jour = qMin(Champ(lignes, "LE_JOUR").AsInteger(), NbJoursDansMois(FEcriture.ECR_MOIS, FEcriture.ECR_ANNEE));
        ancienne.Date = EncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, jour);
        ancienne.AvantRevision = ancienne.Date <= DateRevision();
        ancienne.AvantFinExercice = ancienne.Date <= DateFinExercice();
        ancienne.DebPiv = Champ(lignes, "LE_DEB_PIV").AsCurrency();
        ancienne.CrePiv = Champ(lignes, "LE_CRE_PIV").AsCurrency();
        for (const QString& nom : ChampsLigne)
            ancienne.Valeurs.append({nom, lignes.FieldByName(nom).Value()});
        ZUBBdd::EditerEnreg(lignes);
    }

    Champ(lignes, "ECR_CODE").SetAsInteger(FEcriture.ECR_CODE);
    Champ(lignes, "LE_JOUR").SetAsInteger(L.LE_JOUR);
    Champ(lignes, "LE_PIECE").SetAsString(L.LE_PIECE);
    Champ(lignes, "LE_FACTURE").SetAsString(L.LE_FACTURE);
    Champ(lignes, "LE_LIB").SetAsString(L.LE_LIB);
    Champ(lignes, "LE_LET").SetAsString(L.LE_LET);
    Champ(lignes, "LE_LETP1").SetAsBoolean(L.LE_LETP1);
    Champ(lignes, "LE_LET_PARTIEL").SetAsBoolean(L.LE_LET_PARTIEL);
    Champ(lignes, "LE_RAPP").SetAsDateTime(L.LE_RAPP);
    Champ(lignes, "LE_ANC").SetAsDateTime(L.LE_ANC);
    Champ(lignes, "CPT_CODE").SetAsString(L.CPT_CODE);
    Champ(lignes, "LE_VAL_ECR").SetAsInteger(L.LE_VAL_ECR);
    Champ(lignes, "LE_BQE_DOSSIER").SetAsInteger(L.LE_BQE_DOSSIER);
    Champ(lignes, "LE_BQE_TIERS").SetAsInteger(L.LE_BQE_TIERS);
    Champ(lignes, "LE_REGL").SetAsString(Reglement(L.LE_REGL));
    Champ(lignes, "LE_FOLIO").SetAsInteger(L.LE_FOLIO);
    Champ(lignes, "LE_ORDRE").SetAsInteger(L.LE_ORDRE);
    Champ(lignes, "TVA_CODE").SetAsString(L.TVA_CODE);
    Champ(lignes, "LE_QTE").SetAsCurrency(L.LE_QTE);
    Champ(lignes, "LE_QTE2").SetAsCurrency(L.LE_QTE2);
    Champ(lignes, "LE_CHAMP_LIBRE1").SetAsString(L.LE_CHAMP_LIBRE1);
    Champ(lignes, "LE_CHAMP_LIBRE2").SetAsString(L.LE_CHAMP_LIBRE2);
    Champ(lignes, "UN_CODE").SetAsString(L.UN_CODE);
    Champ(lignes, "UN_CODE2").SetAsString(L.UN_CODE2);
    Champ(lignes, "LE_CPT_TRF").SetAsString(L.LE_CPT_TRF);
    Champ(lignes, "LE_DEB_ORG").SetAsCurrency(L.LE_DEB_ORG);
    Champ(lignes, "LE_CRE_ORG").SetAsCurrency(L.LE_CRE_ORG);
    const TDateTime date = DateLigne(L.LE_JOUR);
    if (FEcriture.ECR_MON == MonnaieExercice()) {
        Champ(lignes, "LE_DEB_PIV").SetAsCurrency(L.LE_DEB_ORG);
        Champ(lignes, "LE_CRE_PIV").SetAsCurrency(L.LE_CRE_ORG);
        Champ(lignes, "LE_TAUX").SetAsFloat(1.0);
    } else {
        const QChar exercice = MonnaieExercice();
        Champ(lignes, "LE_DEB_PIV").SetAsCurrency(ConvertirMontant(exercice, FEcriture.ECR_MON, date, L.LE_DEB_ORG, L.LE_TAUX));
        Champ(lignes, "LE_CRE_PIV").SetAsCurrency(ConvertirMontant(exercice, FEcriture.ECR_MON, date, L.LE_CRE_ORG, L.LE_TAUX));
        Champ(lignes, "LE_TAUX").SetAsFloat(L.LE_TAUX);
    }
    if (Champ(lignes, "LE_NOTE").AsString() != L.LE_NOTE)
        Champ(lignes, "LE_NOTE").SetAsString(L.LE_NOTE);
    Champ(lignes, "LE_DATE_TVA").SetAsDateTime(L.LE_DATE_TVA);
    Champ(lignes, "LE_CONV").SetAsBoolean(false);
    Champ(lignes, "LE_GED").SetAsString(L.LE_GED);
    Champ(lignes, "LE_DATE_LET").SetAsDateTime(L.LE_DATE_LET);
    if (FSurAvantValiderLIGNE_ECRITURE)
        FSurAvantValiderLIGNE_ECRITURE(*this);
    ZUBBdd::ValiderEnreg(lignes);
    L.LE_CODE = Champ(lignes, "LE_CODE").AsInteger();
    const Currency debPiv = Champ(lignes, "LE_DEB_PIV").AsCurrency();
    const Currency crePiv = Champ(lignes, "LE_CRE_PIV").AsCurrency();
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
        // A line row is never left written with its balance unmoved.
        try {
            for (std::size_t i = appliques; i-- > 0;) {
                const TMouvement& m = mouvements[i];
                MAJBalanceCompte(m.Compte, -m.Debit, -m.Credit, m.Date);
            }
            if (FThreadBalanceCpt)
                exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);
            if (!lignes.Locate(QStringLiteral("LE_CODE"), {Variant(L.LE_CODE)}, {}))
                throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(L.LE_CODE));
            if (nouvelle) {
                ZUBBdd::SupprimerEnreg(lignes);
            } else {
                ZUBBdd::EditerEnreg(lignes);
                for (const auto& [nom, valeur] : ancienne.Valeurs)
                    lignes.FieldByName(nom).SetValue(valeur);
                ZUBBdd::ValiderEnreg(lignes);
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

void TGenererEcriture::CompleterAnalytique(const TLigneEcriture& L, int LeCodeTable)
{
    if (!FAnalytique || !CompteAnalytique(L.CPT_CODE))
        return;
    if ((L.ListeAnalytique && L.ListeAnalytique->Count() > 0) || FNePasCalculerAna)
        return;
    // An exported line has no row of its own to spread.
    if (ExportIN())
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
