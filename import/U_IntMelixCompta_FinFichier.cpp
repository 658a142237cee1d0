// The end pass of the interface import: what the handlers queued is written, the balance is
// rebuilt when the entries did not keep it, incomplete lettering groups are undone, and the
// report is written.

#include "U_IntMelixCompta.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "TAttente.h"
#include "U_Analytique.h"
#include "U_IntMelixConversions.h"
#include "U_DossierImportation.h"
#include "U_GenEcrHistoLocal.h"
#include "U_GenEcrLocal.h"
#include "U_Lettrage.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_VerifEcrituresDossier.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QThread>

#include <algorithm>

namespace {

constexpr int TailleLotLettrables = 200;
constexpr int AttenteSansFenetreMs = 5;

// Without a window: the treatment runs at once and its failure is returned.
class TProgressionSansFenetre : public IProgressionGeneration {
public:
    void SetTitre(const QString&) override {}
    void SetIntituleHaut(const QString&) override {}
    void SetIntituleBas(const QString&) override {}
    void SetMaxBarreHaut(int) override {}
    void SetMaxBarreBas(int) override {}
    void SetPositionBarreHaut(int) override {}
    void SetPositionBarreBas(int) override {}
    void SetVisible(bool) override {}
    bool Affichee() const override { return false; }
    // No window to keep alive: the poll only has to notice the end of the synchronisation soon, so
    // a wait is a short slice whatever the windowed cadence asks (an unattended run waits for
    // every dossier, and a full window period per dossier would add up over a firm).
    void Patienter(int Millisecondes) override
    {
        QThread::msleep(static_cast<unsigned long>(std::min(Millisecondes, AttenteSansFenetreMs)));
    }
    QString Executer(const std::function<void()>& Traitement) override
    {
        try {
            Traitement();
        } catch (const std::exception& e) {
            return MessageException(e);
        }
        return QString();
    }
};

TFabriqueProgressionGeneration& Fabrique()
{
    static TFabriqueProgressionGeneration fabrique;
    return fabrique;
}

void ExecuterRequetes(const QString& Base, const TStringList& Requetes)
{
    for (int i = 0; i < Requetes.Count(); ++i)
        ZUBBdd::ExecuterSQL(Base, Requetes[i]);
}

} // namespace

TFabriqueProgressionGeneration DefinirFabriqueProgressionGeneration(TFabriqueProgressionGeneration Nouvelle)
{
    TFabriqueProgressionGeneration ancienne = std::move(Fabrique());
    Fabrique() = std::move(Nouvelle);
    return ancienne;
}

std::unique_ptr<IProgressionGeneration> CreerProgressionGeneration()
{
    if (Fabrique())
        return Fabrique()();
    return std::make_unique<TProgressionSansFenetre>();
}

namespace {

// One generator's bar; true once its synchronisation is over. A failed one raises: the entries
// it held are not in the dossier.
bool SuivreSynchronisation(TGenererEcritureLocale& Generateur, bool Haut, IProgressionGeneration& Progression)
{
    const TAvancementSynchro avancement = Generateur.ObtenirAvancementSynchro(0);
    auto afficher = [&Progression, Haut](const QString& Texte, int Max, int Position) {
        if (Haut) {
            Progression.SetIntituleHaut(Texte);
            Progression.SetMaxBarreHaut(Max);
            Progression.SetPositionBarreHaut(Position);
        } else {
            Progression.SetIntituleBas(Texte);
            Progression.SetMaxBarreBas(Max);
            Progression.SetPositionBarreBas(Position);
        }
    };
    switch (avancement.Etat) {
    case ttesEnCours:
        afficher(avancement.Libelle, avancement.Max, avancement.Avancement);
        return false;
    case ttesErreur:
        throw EGestion(avancement.MessageErreur);
    case ttesTermine:
        break;
    }
    afficher(Haut ? QStringLiteral("Génération des écritures terminées")
                  : QStringLiteral("Génération des écritures d'historiques terminées"),
             100, 100);
    return true;
}

} // namespace

// The two runs write the same dossier file, whose writer holds it whole: they go one after the
// other, each in one write transaction (nothing else writes while the import waits), so that
// neither waits for the other's lock. Without a window to keep drawn, a run writes at once on
// the dossier's own connection, its rows committed with its closing block; with one, on its
// thread. A generator with nothing pending starts no run (it would open a connection for
// nothing); a batch it started earlier is still followed.
void TImportationComptaMelix::AttendreSynchronisation(IProgressionGeneration& Progression, TGenererEcritureLocale& NetNp1,
                                                      TGenererEcritureHistoLocale& Histo)
{
    auto suivre = [&Progression](TGenererEcritureLocale& Generateur, bool Haut) {
        // A batch that failed is not replaced by the last run: its entries are not in the dossier.
        const TAvancementSynchro lot = Generateur.AttendreFinSynchro(0);
        if (lot.Etat == ttesErreur)
            throw EGestion(lot.MessageErreur);
        if (!Generateur.RienASynchroniser()) {
            Generateur.SetSynchroUneTransaction(true);
            Generateur.Synchroniser(Progression.Affichee(), 0);
        }
        Progression.SetVisible(true);
        while (!SuivreSynchronisation(Generateur, Haut, Progression))
            Progression.Patienter(500);
    };
    suivre(NetNp1, true);
    suivre(Histo, false);
}

void TImportationComptaMelix::ApresLecture()
{
    FermerGroupeEcritures();
    auto* netNp1 = dynamic_cast<TGenererEcritureLocale*>(GE_NetNp1.get());
    auto* histo = dynamic_cast<TGenererEcritureHistoLocale*>(GE_Histo.get());
    if (netNp1 && histo) {
        const TMesurePhase mesure(Chrono(), TPhaseImport::Synchronisation);
        auto progression = CreerProgressionGeneration();
        progression->SetTitre(QStringLiteral("Génération des données..."));
        const QString erreur = progression->Executer([&] { AttendreSynchronisation(*progression, *netNp1, *histo); });
        // The entries are not in the dossier: the end of the file stops here, reported.
        if (!erreur.isEmpty())
            throw EGestion(erreur);
    }
    Attente().SetTexte(QStringLiteral("Enregistrement des données"));
    Attente().SetValeurMax(0);
    Attente().SetPosition(0);
    TImportation::ApresLecture();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    if (ListeInsertBanque.Count() > 0) {
        TZUBBlocTransactionnel bloc(module.DatabaseC_COMPTA());
        ExecuterRequetes(QStringLiteral("DB_C_COMMUN"), ListeInsertBanque);
        bloc.Valider();
    }
    if (GE_NetNp1)
        GE_NetNp1->MAJParametrageAnalytique();
    EcrireFilesAttente();
    EffacerDocumentsClasses();
    if (ListeInsertSecAna.Count() > 0)
        module.TableSECTION_ANA().Refresh();
    if (HistoriqueRepris)
        ReconstituerArchivageHisto();
    RafraichirBalance();
    DelettrerGroupesIncomplets();
    if (InfosAnalytique.RecupAna6 || InfosAnalytique.RecupAna7 || InfosAnalytique.RecupAna12345)
        VerifierAnalytique();
    EcrireCompteRendu();
    if (!FErreurs && FormIntErreursComptaMelix.Count() > 0) {
        TServicesDossierCompta& services = ServicesDossierCompta();
        if (services.AfficherListeErreurs)
            services.AfficherListeErreurs(QStringLiteral("Contrôles"), FormIntErreursComptaMelix.ToStringList());
        else
            for (int i = 0; i < FormIntErreursComptaMelix.Count(); ++i)
                ZUBLog::Signaler(FormIntErreursComptaMelix[i]);
    }
}

// What the generators kept pending and the statements the handlers queued, in one block; the
// generators freed after it.
void TImportationComptaMelix::EcrireFilesAttente()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    TZUBBlocTransactionnel bloc(module.DatabaseD_COMPTA());
    if (GE_NetNp1) {
        GE_NetNp1->ValiderInfosEcriture();
        GE_NetNp1->ValiderUrls();
        GE_NetNp1->ValiderNotes();
        GE_NetNp1->ValiderLiensGED();
        GE_NetNp1->ValiderRepartTVA(-1, tedEncaissement);
    }
    for (const std::unique_ptr<IGenererEcritureHisto>& histo : FHistosRemplaces) {
        histo->ValiderInfosEcriture();
        histo->ValiderUrls();
        histo->ValiderNotes();
        histo->ValiderLiensGED();
    }
    if (GE_Histo) {
        GE_Histo->ValiderInfosEcriture();
        GE_Histo->ValiderUrls();
        GE_Histo->ValiderNotes();
        GE_Histo->ValiderLiensGED();
    }
    ExecuterRequetes(AliasBDDDossierCompta, ListeInsertRegroupement);
    ExecuterRequetes(AliasBDDDossierCompta, ListeInsertUnite);
    ExecuterRequetes(AliasBDDDossierCompta, ListeInsertSecAna);
    for (int debut = 0; debut < ListeCptALettrerO.Count(); debut += TailleLotLettrables) {
        QStringList codes;
        for (int i = debut; i < std::min(debut + TailleLotLettrables, ListeCptALettrerO.Count()); ++i)
            codes << ZUBValSQLJet::Texte(ListeCptALettrerO[i]);
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE COMPTE SET CPT_LETTRABLE = \"O\" WHERE CPT_CODE IN (%1)")
                                            .arg(codes.join(u',')));
    }
    bloc.Valider();
    // Freed once the block is committed: the database generator then copies the entries whose
    // copy waited for the import's transactions into the web copy of a published dossier (their
    // marks answer for them when that fails).
    GE_NetNp1.reset();
    GE_Histo.reset();
    FHistosRemplaces.clear();
    if (ListeCptALettrerO.Count() > 0 && module.TableCOMPTE().Active())
        module.TableCOMPTE().Refresh();
}

// The entries leave the balance to this rebuild (or to the addition of their lines, see
// PreparerBalanceParAjout) unless they kept it as they went; the mark set
// when the import began is cleared once the balance agrees with the lines again. The journals'
// last document numbers, the rebuild, the review marks and the mark's reset are one write
// transaction of the dossier: committed once (each journal's row, and each of the rebuild's own
// blocks, committed alone cost a flush of the dossier's file each, which ruled the end of a
// file), and a failure or a kill leaves the former numbers and balance with the mark set, which
// the next opening rebuilds.
void TImportationComptaMelix::RafraichirBalance()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    try {
        TZUBTransactionEcriture transaction(module.DatabaseD_COMPTA());
        MAJDernieresPieces();
        const TMesurePhase mesure(Chrono(), TPhaseImport::Balance);
        if (BalanceARafraichir) {
            if (BalanceParAjout())
                module.CompleterBalance(QStringLiteral("AND (ECRITURE.ECR_CODE > %1) AND (ECRITURE.ECR_IMPORT = %2)")
                                            .arg(QString::number(FEcritureAvantFichier), QString::number(FNumeroImport)));
            else
                module.CreerBalance();
            MarquerComptesRevises();
        }
        MarquerBalanceARecalculer(false);
        transaction.Valider();
    } catch (...) {
        // The module's copies of the rows the transaction touched are read again.
        std::vector<TZUBTable*> ouvertes;
        for (TZUBTable* table : {&module.TablePARAMETRE(), &module.TableBALANCEBrute(), &module.TableCOMPTE(),
                                 &module.TableJOURNAL()}) {
            if (table->State() == dsEdit || table->State() == dsInsert)
                table->Cancel();
            if (table->Active())
                ouvertes.push_back(table);
        }
        ZUBBdd::RafraichirTables(ouvertes);
        throw;
    }
}

void TImportationComptaMelix::MarquerComptesRevises()
{
    if (CptCodeRev.Count() == 0)
        return;
    TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
    TZUBTable& balance = DataModuleBDDCompta().TableBALANCEBrute();
    if (!balance.Active())
        balance.Open();
    for (int i = 0; i < CptCodeRev.Count(); ++i)
        if (balance.Locate(QStringLiteral("CPT_CODE"), {Variant(CptCodeRev[i])})
            && balance.FieldByName(QStringLiteral("BAL_REV")).AsString() != u"O") {
            ZUBBdd::EditerEnreg(balance);
            balance.FieldByName(QStringLiteral("BAL_REV")).SetAsString(QStringLiteral("O"));
            ZUBBdd::ValiderEnreg(balance);
        }
    bloc.Valider();
}

void TImportationComptaMelix::DelettrerGroupesIncomplets()
{
    bool delettre = false;
    for (auto it = DictSoldeLettrage.cbegin(); it != DictSoldeLettrage.cend(); ++it) {
        if (it.value() == Currency())
            continue;
        const qsizetype separateur = it.key().indexOf(QStringLiteral("£¤"));
        const QString compte = it.key().left(separateur);
        const QString groupe = it.key().mid(separateur + 2);
        TLettrage(compte, Currency(), 0, 0).DelettrerGroupe(groupe, false);
        delettre = true;
        if (FErreurs)
            ListeAvert.Add(QStringLiteral("Il manque une partie du lettrage pour le compte \"%1\" groupe \"%2\" !")
                               .arg(compte, groupe));
    }
    if (delettre && DataModuleBDDCompta().TableLIGNE_ECRITURE().Active())
        DataModuleBDDCompta().TableLIGNE_ECRITURE().Refresh();
}

void TImportationComptaMelix::VerifierAnalytique()
{
    if (!AnalytiqueHierarchique(QString()))
        ConvertirAnalytiqueNonHierarchique(true);
    VerifierEcrituresDossier(nullptr, nullptr, true);
    auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT COUNT(*) AS NB FROM ANALYTIQUE WHERE (ANA_N1 = \"#ANA\")"),
                                        true);
    if (requete->FieldByName(QStringLiteral("NB")).AsInteger() > 0 && !FMasquerMsgErreurAna)
        ZubMessageDlg::Afficher(QStringLiteral("ATTENTION : une section de rééquilibrage (#ANA) a été créée !!!La comptabilité "
                                               "analytique n'a pas été interfacée correctement. Les données récupérées "
                                               "semblent être incompatibles avec le logiciel."),
                                mtWarning, {mbOK}, 0);
}

void TImportationComptaMelix::EcrireCompteRendu()
{
    if (!FErreurs)
        return;
    TStringList& r = *FErreurs;
    r.Add(QString());
    r.Add(QStringLiteral("Compte rendu d'importation"));
    r.Add(QString());
    r.Add(NbLignesImport < 1 ? QStringLiteral("Aucune ligne n'a été traitée")
                             : QStringLiteral("%1 lignes traitées dont : ").arg(NbLignesImport));
    auto compteur = [&r](int Nombre, const QString& Texte) {
        if (Nombre <= 0)
            return;
        r.Add(QString());
        r.Add(Texte.arg(Nombre));
    };
    TStringList sansErreur;
    auto compte = [this, &sansErreur](const QString& Code) {
        QString erreur;
        return ConvertirCodeCompte(Code, erreur, TContexteConversion{Dossier(), sansErreur, sansErreur, NumLgn, FLimiterCodeComptes, QString()});
    };
    compteur(NbLigneEcrExercice, QStringLiteral("    - %1 lignes d'écritures (N et N+1)"));
    compteur(NbLigneHisto, QStringLiteral("    - %1 lignes d'historique (N-x)"));
    compteur(NbLignesAnaN, QStringLiteral("Ajout de %1 lignes analytiques sur N et/ou N+1"));
    compteur(NbLignesAnaNm, QStringLiteral("Ajout de %1 lignes analytiques sur les années antérieures"));
    compteur(NbLgnEquilibrage, QStringLiteral("Ajout de %1 lignes de rééquilibrage d'écriture."));
    if (NbCpt40 > 0)
        compteur(NbCpt40, QStringLiteral("%1 lignes d'écriture sur le collectif 40 tranférées sur le compte ")
                              + compte(QStringLiteral("G401")));
    if (NbCpt41 > 0)
        compteur(NbCpt41, QStringLiteral("%1 lignes d'écriture sur le collectif 41 tranférées sur le compte ")
                              + compte(QStringLiteral("G411")));
    compteur(NbLignesTiers, QStringLiteral("Ajout de %1 tiers"));
    compteur(NbLignesTiersMaj, QStringLiteral("Mise à jour de %1 tiers"));
    compteur(NbLignesBanqTiers, QStringLiteral("Ajout de %1 banques de tiers"));
    compteur(NbLignesBanqTiersMaj, QStringLiteral("Mise à jour de %1 banques de tiers"));
    if (ListeErr.Count() > 0) {
        r.Add(QString());
        r.Add(ListeErr.Count() == 1 ? QStringLiteral("Erreur constatée (ligne ignorée):")
                                    : QStringLiteral("%1 erreurs constatées (lignes ignorées):").arg(ListeErr.Count()));
        r.Add(QString());
        for (int i = 0; i < ListeErr.Count(); ++i)
            r.Add(ListeErr[i]);
    }
    if (ListeAvert.Count() > 0) {
        r.Add(QString());
        r.Add(ListeAvert.Count() == 1 ? QStringLiteral("Avertissement :")
                                      : QStringLiteral("%1 avertissements :").arg(ListeAvert.Count()));
        r.Add(QString());
        for (int i = 0; i < ListeAvert.Count(); ++i)
            r.Add(ListeAvert[i]);
    }
}
