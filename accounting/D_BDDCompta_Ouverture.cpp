// The opening and closing of the firm's accounting commons and of a dossier's accounting data.
#include "D_BDDCompta.h"

#include "CheminWindows.h"
#include "D_BDDCommun.h"
#include "EGestion.h"
#include "ScriptMacro.h"
#include "U_ConnexionUtilisateur.h"
#include "U_EchecOuvertureDit.h"
#include "U_MiseAJourBase.h"
#include "U_OuvertureDossier.h"
#include "U_RelationsCommuns.h"
#include "U_RelationsLedvane.h"
#include "U_Semaphore.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBIntegrites.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBQuery.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QFile>

#include <functional>
#include <optional>

namespace {

const QString ContexteTables = QStringLiteral("TDataModuleBDDCompta.AttenteOuvrirDossierSurTraitement");

// The version table of a database: suffixed on a MySQL server.
QString NomTableVersion(TZUBDataBase& Base)
{
    if (Base.Moteur() && TypeMoteurDe(*Base.Moteur()) == TTypeMoteurZUB::MySQL)
        return ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(Base.DatabaseName());
    return QStringLiteral("VERSION");
}

// DOS_OBS of the dossier's row of the commons, without its trailing null character.
QString ObservationDossier(const QString& CabCode, const QString& DosCode)
{
    auto requete = CreerRequete(QStringLiteral("DB_C_COMMUN"),
                                QStringLiteral("SELECT DOS_OBS FROM DOSSIER WHERE (CAB_CODE = %1) AND (DOS_CODE = %2)")
                                    .arg(ZUBValSQLJet::Texte(CabCode), ZUBValSQLJet::Texte(DosCode)),
                                true);
    if (requete->IsEmpty())
        throw EGestion(QStringLiteral("Dossier \"%1%2\" non trouvé !").arg(CabCode, DosCode));
    return FormaterMemo(requete->FieldByName(QStringLiteral("DOS_OBS")).AsString());
}

// Runs Traitement inside one write transaction of the dossier's accounting database when it is a
// Jet file: each commit there is a flush of the file. Elsewhere each write keeps its own commit.
void DansUneTransactionSurFichier(TZUBDataBase& Base, const std::function<void()>& Traitement)
{
    std::optional<TZUBTransactionEcriture> transaction;
    if (Base.Moteur() && TypeMoteurDe(*Base.Moteur()) == TTypeMoteurZUB::Jet)
        transaction.emplace(Base);
    Traitement();
    if (transaction)
        transaction->Valider();
}

// A migration report an upgrade of the dossier left in the temporary folder goes to the dossier's
// folder, replacing an earlier one.
void DeplacerRapportMigration(const QString& DosCode)
{
    const QString nom = DosCode + QStringLiteral("-RapportMigration.log");
    // shared fixed name: the report the dossier's migration left for its next opening, in any run.
    const QString source = CheminWindows::VersLocal(CheminWindows::Joindre(ParametrageCommun().RepTemporaire, nom));
    if (source.isEmpty() || !QFile::exists(source))
        return;
    const QString cible = CheminWindows::VersLocal(CheminWindows::Joindre(
        CheminWindows::Joindre(ParametrageCommun().RepCompta, CodeCabinetDossier(CodeCabinet(), DosCode)), nom));
    if (cible.isEmpty())
        return;
    QFile::remove(cible);
    if (QFile::copy(source, cible))
        QFile::remove(source);
    else
        ZUBLog::Signaler(QStringLiteral("Impossible de copier le rapport de migration \"%1\" vers \"%2\"").arg(source, cible));
}

bool ProgrammeAvecCopieWeb(const QString& Programme)
{
    const QString nom = ZUBSysteme::NomProgramme(Programme);
    return nom == u"zididorez" || nom == u"zodavad" || nom == u"ririv";
}

} // namespace

TServicesDossierCompta& ServicesDossierCompta()
{
    static TServicesDossierCompta services;
    return services;
}

void AfficherListeErreursDossier(const QString& Titre, const QStringList& Lignes)
{
    const TServicesDossierCompta& services = ServicesDossierCompta();
    if (services.AfficherListeErreurs)
        services.AfficherListeErreurs(Titre, Lignes);
    else
        AfficherMessage(Titre + QStringLiteral("\r\n\r\n") + Lignes.join(QStringLiteral("\r\n")), mtError, {mbOK});
}

// ---- the commons

void TDataModuleBDDCompta::OuvrirCommun(bool GestionAttente)
{
    if (GestionAttente)
        AttenteOuvrirCommun.Executer();
    else
        AttenteOuvrirCommunSurTraitement(nullptr);
}

// The firm's row of parameters, written by the first program that opens the firm. Another program
// opening it for the first time at the same moment may write it between this one's search and its
// write: the row it wrote is then read back; any other failure goes up.
void TDataModuleBDDCompta::AjouterParametresCabinet(TZUBTable& Cabinet)
{
    Cabinet.Append();
    Cabinet.FieldByName(QStringLiteral("CAB_CODE")).SetAsString(CodeCabinet());
    // The defaults the firm's settings window gives a new firm: its reports print their date (the
    // dossiers follow the firm, "C", by default). Left empty, no report of the firm showed it.
    Cabinet.FieldByName(QStringLiteral("CAB_AFF_DATE_EDITION")).SetAsString(QStringLiteral("O"));
    try {
        Cabinet.Post();
    } catch (const Exception& e) {
        Cabinet.Cancel();
        if (!Cabinet.FindKey({Variant(CodeCabinet())}, true))
            throw;
        ZUBLog::Signaler(QStringLiteral("Paramètres du cabinet \"%1\" écrits par un autre programme au même moment : %2")
                             .arg(CodeCabinet(), e.Message()));
    }
}

void TDataModuleBDDCompta::AttenteOuvrirCommunSurTraitement(TAttente*)
{
    TZUBDataBase* commun = RechercherDataBase(QStringLiteral("DB_C_COMMUN"));
    if (!commun)
        throw EGestion(QStringLiteral("La base de données \"DB_C_COMMUN\" n'est pas ouverte !"));
    TZUBDataBase& base = *FDatabaseC_COMPTA;
    base.CreerMoteurReference(ObtenirTypeMoteur(ParametrageCommun().WinAdrSrvDonnees), *commun, true);
    base.SetNomTableVersion(NomTableVersion(base));
    InitBDDAvecMiseAJour(&base, ParametrageCommun().RepCommun + QStringLiteral("\\C_COMPTA.MDB"));
    if (AutoriserGestionRelations(base))
        CreerIntegrites<TIntegritesC_COMPTA>(base);
    FTableCYCLE->Open();
    AffectationORICycles();
    FTableRACINE_CYCLE->Open();
    FTablePARAMETRAGE->Open();
    TZUBTable& cabinet = *FTableCABINET_PARAMETRE;
    cabinet.SetFiltered(false);
    cabinet.Open();
    if (!cabinet.FindKey({Variant(CodeCabinet())}))
        AjouterParametresCabinet(cabinet);
    cabinet.SetFilter(QStringLiteral("CAB_CODE = %1").arg(ZUBValSQLJet::Texte(CodeCabinet())));
    cabinet.SetFiltered(true);
}

void TDataModuleBDDCompta::FermerCommun()
{
    FDatabaseC_COMPTA->Close();
    FMySQLDatabaseDB_C_COMPTA->Close();
}

// ---- the dossier

bool TDataModuleBDDCompta::OuvrirDossier(const QString& DosCode, bool Script, bool OuvrirDossierNetvane,
                                         bool LeverErreurSiPasOuvert, bool VerifierReparerCompacterSiBesoin)
{
    bool resultat = false;
    FCauseEchecOuverture.clear();
    try {
        FParNetvane = false;
        TZUBDataBase& base = *FDatabaseD_COMPTA;
        base.CreerMoteur(TypeMoteurDossier(DosCode, TAppli{aCompta}));
        base.SetNomTableVersion(NomTableVersion(base));
        try {
            resultat = ::OuvrirBaseDossier(CodeCabinet(), DosCode, ParametrageCommun().RepCompta,
                                           QStringLiteral("D_COMPTA.MDB"), base, Script || VerifierReparerCompacterSiBesoin);
        } catch (...) {
            DeplacerRapportMigration(DosCode);
            throw;
        }
        DeplacerRapportMigration(DosCode);
        if (base.Connected()) {
            if (AutoriserGestionRelations(base))
                CreerIntegrites<TIntegritesD_COMPTA>(base);
            AjouterApplisDossier(CodeCabinet(), DosCode, TAppli{aCompta});
            // The opening's first rows and the connected user's row are committed together.
            DansUneTransactionSurFichier(base, [this] {
                AttenteOuvrirDossier.Executer();
                TConnexionDossier::ConnecterUtilisateur();
            });
            if (RazParCabDos) {
                FTablePARAMETRE->Edit();
                FTablePARAMETRE->FieldByName(QStringLiteral("PAR_CABDOS")).SetAsString(QString());
                FTablePARAMETRE->Post();
                RazParCabDos = false;
            }
            TSemaphore::Instance().SupprimerSemaphoreCollaborateur();
            TSemaphore::Instance().SupprimerSemaphoreCollDeconnecter();
            resultat = VerifierLiaisonBaseDossier(*FTablePARAMETRE, DosCode)
                       && VerifierMDPDossierBDD(*FTablePARAMETRE, DosCode);
            if (resultat && !VerifierDossierOuvert(OuvrirDossierNetvane, resultat))
                return resultat;
            VerifierLettrage();
        }
        if (!base.Connected() && LeverErreurSiPasOuvert)
            throw EGestion(QStringLiteral("Impossible d'ouvrir le dossier !"));
        if (resultat && base.Moteur() && TypeMoteurDe(*base.Moteur()) == TTypeMoteurZUB::WebService
            && ServicesDossierCompta().OuvertureDossierWebService)
            ServicesDossierCompta().OuvertureDossierWebService(base, RepertoireDossier());
        if (resultat)
            RecalculerBalanceDemandee();
        Tracer(QStringLiteral("TDataModuleBDDCompta.OuvrirDossier"),
               QStringLiteral("ParNetvane = ") + ZUBValSQLJet::Booleen(FParNetvane));
    } catch (const EAbort& e) {
        // A wait window of the opening has shown its failure already (kept in
        // FCauseEchecOuverture when it was the opening's own, or carried by the upgrade's).
        resultat = false;
        if (dynamic_cast<const EMiseAJourArretee*>(&e))
            FCauseEchecOuverture = e.Message();
    } catch (const Exception& e) {
        resultat = false;
        // Kept for the caller's own report: an unattended run tells it in its log.
        FCauseEchecOuverture = e.Message();
        if (!EchecOuvertureDejaDit())
            // The dossier named outside the path the message may hold; no statement of the user's
            // to speak of.
            AfficherMessage(QStringLiteral("Une erreur est survenue lors de l'ouverture du dossier \"%1\" : \r\n%2")
                                .arg(DosCode, SansInstructionNonExecutee(e.Message())),
                            mtError, {mbOK});
    }
    return resultat;
}

// The checks of a dossier whose link and password passed; false when the opening must end at
// once (the web copy refused the collaborator), with Resultat set.
bool TDataModuleBDDCompta::VerifierDossierOuvert(bool OuvrirDossierNetvane, bool& Resultat)
{
    ChargerModeReglBqDossier();
    if (MonnaieExercice() == u'F')
        AfficherMessage(QStringLiteral("ATTENTION : ce dossier est paramétré en Francs. "), mtInformation, {mbOK});
    if (DateRevision() != 0) {
        auto requete = CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT COUNT(*) AS NB FROM BALANCE WHERE "
                                                               "(BAL_DEB_N_REV = NULL) OR (BAL_CRE_N_REV = NULL)"),
                                    true);
        if (requete->FieldByName(QStringLiteral("NB")).AsInteger() > 0)
            CreerBalance();
    }
    const QString programme = ZUBSysteme::ObtenirNomExecutable();
    if (!ProgrammeAvecCopieWeb(programme) || !ModuleCommun().ChampDossier(QStringLiteral("DOS_PUBLI_WEB")).AsBoolean()
        || !OuvrirDossierNetvane || MacroEnCours())
        return true;
    return OuvrirCopieWeb(programme, Resultat);
}

// The lettering check: partial lettering left in a dossier whose parameters no longer allow it is
// cleared.
void TDataModuleBDDCompta::VerifierLettrage()
{
    const TServicesDossierCompta& services = ServicesDossierCompta();
    if (!services.LettragePartielActif || !services.SupprimerLettragesPartiels)
        return;
    if (!services.LettragePartielActif()
        && ZUBBdd::ExisteClause(AliasBDDDossierCompta, QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("WHERE LE_LET_PARTIEL = TRUE")))
        services.SupprimerLettragesPartiels();
}

void TDataModuleBDDCompta::RecalculerBalanceDemandee()
{
    TField* recalculer = FTablePARAMETRE->FindField(QStringLiteral("PAR_RECALCULER_BALANCE"));
    if (!recalculer || recalculer->AsString().isEmpty() || recalculer->AsString() != u"O")
        return;
    CreerBalance();
    FTablePARAMETRE->Edit();
    recalculer->SetAsString(QStringLiteral("N"));
    FTablePARAMETRE->Post();
}

void TDataModuleBDDCompta::FermerDossier(bool GererAvancement)
{
    if (!DossierOuvert())
        return;
    const TServicesDossierCompta& services = ServicesDossierCompta();
    if (GererAvancement && services.AvancementActif && services.LancerAvancementCompta && services.AvancementActif()) {
        try {
            services.LancerAvancementCompta();
        } catch (const Exception& e) {
            AfficherMessage(QStringLiteral("Une erreur s'est produite lors de la mise à jour du tableau d'avancement : \r\n")
                                + e.Message(),
                            mtError, {mbOK});
        }
    }
    if (FDatabaseD_COMPTA->Moteur() && TypeMoteurDe(*FDatabaseD_COMPTA->Moteur()) == TTypeMoteurZUB::WebService
        && services.FermetureDossierWebService)
        services.FermetureDossierWebService();
    if (CommunsRepliques())
        EcrireObservationDossier();
    ZUBFormater::RetirerCentimes = false;
    QString deconnexion;
    if (FDatabaseD_COMPTA->Connected()) {
        deconnexion = TConnexionDossier::DeConnecterUtilisateur();
        FDatabaseD_COMPTA->Close();
    }
    const QStringList echecs = FermerDossierMySQL();
    if (!echecs.isEmpty())
        AfficherListeErreursDossier(QStringLiteral("La copie web du dossier n'a pu recevoir tous les changements :"), echecs);
    // Told once the dossier is closed all the same: the program's row left in it shows the dossier
    // in use to the other programs until it is purged.
    if (!deconnexion.isEmpty())
        throw EGestion(QStringLiteral("La connexion de ce programme n'a pas pu être retirée du dossier (les autres programmes "
                                      "le verront utilisé jusqu'à sa purge) : %1")
                           .arg(deconnexion));
}

// On replicated commons the observation text changed while the dossier was open goes back to the
// commons and to the commons they were replicated from, exactly as it stands: a text literal
// escaped for SQL, never a LIKE pattern, so that "#", "*", "?" and ":" are kept.
void TDataModuleBDDCompta::EcrireObservationDossier()
{
    const QString observation = ObservationDossier(CodeCabinet(), CodeDossier());
    if (observation == DosObs)
        return;
    const QString requete = QStringLiteral("UPDATE DOSSIER SET DOS_OBS = %1 WHERE CAB_CODE = %2 AND DOS_CODE = %3")
                                .arg(ZUBValSQLJet::Texte(observation), ZUBValSQLJet::Texte(CodeCabinet()),
                                     ZUBValSQLJet::Texte(CodeDossier()));
    // Handed to the commons' engine as it is: the statements run by alias read "[*]" in a written
    // text as an escaped "*".
    TZUBDataBase* commun = RechercherDataBase(QStringLiteral("DB_C_COMMUN"));
    if (!commun)
        throw EGestion(QStringLiteral("La base de données \"DB_C_COMMUN\" n'est pas ouverte !"));
    ZUBBdd::ExecuterSQL(*commun, requete);
    ExecuterSQLCommunEtOrigine(QStringLiteral("DB_C_COMMUN"), requete, true);
}

// ---- the tables of the dossier, inside the wait window

void TDataModuleBDDCompta::OuvrirTableDossier(TZUBTable& Table, TAttente* Attente, const QString& Texte)
{
    if (Attente) {
        if (!Texte.isEmpty())
            Attente->SetTexte(Texte);
        Attente->SetPosition(Attente->Position() + 1);
    }
    Tracer(ContexteTables, QStringLiteral("Ouverture table \"%1\"").arg(Table.TableName()));
    try {
        Table.FastOpen();
    } catch (const Exception& e) {
        Tracer(ContexteTables, e.Message());
        FDossierValide = false;
        if (!ModeMasque)
            throw EGestion(QStringLiteral("Un problème est survenu lors de l'ouverture de la table %1 %2 %3")
                               .arg(Table.TableName(), QStringLiteral("\r\n"), e.Message()));
    }
}

void TDataModuleBDDCompta::RecreerTable(std::unique_ptr<TZUBTable>& Table, const QString& NomTable,
                                        const QString& Index, bool Ouvrir)
{
    const QString nom = Table->Name;
    Table.reset();
    Table = ZUBBdd::CreerTable(AliasBDDDossierCompta, NomTable, Index, Ouvrir, mcPartiel);
    Table->Name = nom;
}

// A dossier opened for the first time writes its parameter row, its link to the dossier and its
// entry settings; on a file these go in one write transaction, committed once, since each write
// committed alone cost a flush of the dossier's file. A failure before the commit leaves the file
// as it was, and the opening fails as before.
void TDataModuleBDDCompta::AttenteOuvrirDossierSurTraitement(TAttente* Attente)
{
    try {
        DansUneTransactionSurFichier(*FDatabaseD_COMPTA, [this, Attente] { OuvrirTablesDossier(Attente); });
    } catch (const Exception& e) {
        // The wait window shows it and raises EAbort: the opening's caller is told it too.
        FCauseEchecOuverture = e.Message();
        throw;
    }
}

void TDataModuleBDDCompta::OuvrirTablesDossier(TAttente* Attente)
{
    if (Attente) {
        Attente->SetPosition(0);
        Attente->SetTexte(QStringLiteral("Ouverture du dossier..."));
    }
    ResultatAJour = false;
    FDossierValide = true;
    RecreerTable(FTablePARAMETRE, ObtenirNomTableParametre(AliasBDDDossierCompta), QStringLiteral("PrimaryKey"), false);
    MAJParametres();
    if (Attente)
        Attente->SetValeurMax(13);
    OuvrirTableDossier(*FTableCOMPTE, Attente, QStringLiteral("Comptes..."));
    OuvrirTableDossier(*FTableCOLLECTIF, Attente, QStringLiteral("Collectifs..."));
    OuvrirTableDossier(*FTableARCHIVAGE, Attente, QStringLiteral("Archivage..."));
    OuvrirTableDossier(*FTableBALANCEBrute, Attente, QStringLiteral("Balance..."));
    for (TZUBTable* table : {FTableBALANCE.get(), FTableCOMPTE_DEREVISE.get(), FTableARCHIVAGE_NOTES.get(),
                             FTableNOTES_CYCLE.get(), FTableTVA.get(), FTableCYCLE_VAL_SURV.get(),
                             FTableNOTES_TIERS.get(), FTablePARAM_COMPTE_IMMO.get()})
        OuvrirTableDossier(*table, Attente);
    RecreerTableEXTRA_COMPTABLE();
    OuvrirTableDossier(*FTableEXTRA_COMPTABLE, Attente);
    OuvrirTableDossier(*FTableJOURNAL, Attente, QStringLiteral("Journaux..."));

    // The entry lines follow the current entry. The entries' keys are read when first needed: an
    // opening read every entry's key of the dossier, which most openings (an import building its
    // entries in memory, a closing balance) never look at.
    FTableLIGNE_ECRITURE.reset();
    RecreerTable(FTableECRITURE, QStringLiteral("ECRITURE"), QStringLiteral("PrimaryKey"), false);
    FTableECRITURE->FastOpen();
    DataSourceECRITURE.SetDataSet(FTableECRITURE.get());
    FTableLIGNE_ECRITURE = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("PrimaryKey"),
                                              false, mcPartiel);
    FTableLIGNE_ECRITURE->Name = QStringLiteral("TableLIGNE_ECRITURE");
    FTableLIGNE_ECRITURE->Close();
    FTableLIGNE_ECRITURE->SetIndexFieldNames(QStringLiteral("ECR_CODE;LE_ORDRE"));
    FTableLIGNE_ECRITURE->SetMasterFields(QStringLiteral("ECR_CODE"));
    FTableLIGNE_ECRITURE->SetMasterSource(&DataSourceECRITURE);
    OuvrirTableDossier(*FTableLIGNE_ECRITURE, Attente);

    RafraichirTables({FTablePARAMETRAGE.get()});
    if (FTablePARAMETRAGE->IsEmpty()) {
        FTablePARAMETRAGE->Append();
        FTablePARAMETRAGE->Post();
    }
    if (FTablePARAMETRE->FieldByName(QStringLiteral("PAR_VER_CYCLE")).AsInteger()
        != FTablePARAMETRAGE->FieldByName(QStringLiteral("PAR_VER_CYCLE")).AsInteger())
        MAJCycleBalance();
    if (FTablePARAMETRE->FieldByName(QStringLiteral("PAR_NIV_ANA")).AsInteger() > 0) {
        if (Attente)
            Attente->SetValeurMax(14);
        RecreerTable(FTableSECTION_ANA, QStringLiteral("SECTION_ANA"), QStringLiteral("N1_N2_N3"), false);
        FTableSECTION_ANA->Name = QStringLiteral("TableSECTION_ANA");
        RecreerTable(FTableSECTION_ANA_REV, QStringLiteral("SECTION_ANA_REV"), QStringLiteral("N1_N2_N3"), false);
        OuvrirTableDossier(*FTableSECTION_ANA, Attente, QStringLiteral("Analytique..."));
        OuvrirTableDossier(*FTableSECTION_ANA_REV, Attente);
    }
    DosObs = ObservationDossier(CodeCabinet(), CodeDossier());
}

void TDataModuleBDDCompta::RecreerTableEXTRA_COMPTABLE()
{
    FTableEXTRA_COMPTABLE.reset();
    FTableEXTRA_COMPTABLE = NouvelleTable(*FDatabaseD_COMPTA, QStringLiteral("TableEXTRA_COMPTABLE"),
                                          QStringLiteral("EXTRA_COMPTABLE"));
    CreerChampsEXTRA_COMPTABLE();
}

// ---- the web copy (opened by the suite's accounting, payroll and one sibling program only)

bool TDataModuleBDDCompta::OuvrirCopieWeb(const QString& Programme, bool& Resultat)
{
    if (ZUBSysteme::NomProgramme(Programme) != u"zididorez") {
        Resultat = OuvrirDossierMySQL(true);
        return true;
    }
    if (!OuvrirDossierMySQL(true)) {
        Resultat = false;
        return true;
    }
    if (ParametreExiste(QStringLiteral("/SAISIEPANIERE")))
        return true;
    if (DossierPublieSurWeb(true))
        FParNetvane = ZUBBdd::RecupererValeurChampInteger(*FMySQLDataBaseDB_D_COMPTA, QStringLiteral("PARAMETRE"),
                                                         QStringLiteral("0"), 0, QStringLiteral("PAR_NETVANE"))
                      != 0;
    const TServicesDossierCompta& services = ServicesDossierCompta();
    if (ModuleCommun().ModeAccesClient() && services.AccesClientWeb && !services.AccesClientWeb(FParNetvane)) {
        Resultat = false;
        return false;
    }
    IntegrerDonneesNetvane(false);
    return true;
}

bool TDataModuleBDDCompta::OuvrirDossierMySQL(bool ConnecterBase)
{
    if (!ZUBBdd::ExisteValeur(QStringLiteral("DB_C_COMMUN"), QStringLiteral("COLLABORATEUR"), QStringLiteral("COL_CODE"),
                              QStringLiteral("ADMIN"))) {
        AfficherMessage(QStringLiteral("Vous devez créer le code collaborateur \"%1\" pour vous connecter à la base UQAClient !")
                            .arg(QStringLiteral("ADMIN")),
                        mtWarning, {mbOK});
        return false;
    }
    const TServicesDossierCompta& services = ServicesDossierCompta();
    if (!services.InitBDDDossierWeb)
        return false;
    const bool resultat = services.InitBDDDossierWeb(*FMySQLDataBaseDB_D_COMPTA, ConnecterBase);
    if (resultat && FMySQLDataBaseDB_D_COMPTA->Connected())
        CreerIntegrites<TIntegritesVISTANE>(*FMySQLDataBaseDB_D_COMPTA);
    return resultat;
}

QStringList TDataModuleBDDCompta::FermerDossierMySQL()
{
    QStringList echecs = FTachesCopieWeb.AttendreTout();
    if (FMySQLDataBaseDB_D_COMPTA->Connected())
        FMySQLDataBaseDB_D_COMPTA->Close();
    return echecs;
}

bool TDataModuleBDDCompta::IntegrerDonneesNetvane(bool PForcerIntegration)
{
    const TServicesDossierCompta& services = ServicesDossierCompta();
    return services.IntegrerDonneesWeb && services.IntegrerDonneesWeb(PForcerIntegration);
}

TZUBDataBase& TDataModuleBDDCompta::_MySQLDatabaseDB_C_COMPTA()
{
    TZUBDataBase& base = *FMySQLDatabaseDB_C_COMPTA;
    if (!base.Connected() && ServicesDossierCompta().PreparerCommunWeb)
        ServicesDossierCompta().PreparerCommunWeb(base);
    return base;
}
