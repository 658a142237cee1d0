#pragma once
// The commons data module: the process-wide holder of the firm's commons database DB_C_COMMUN
// (firms, dossiers, collaborators, securities, functions, reference tables), of the workstation's
// temporary database DB_TEMP and of the client platform's own MySQL database. It keeps the record
// of the open firm and of the open dossier, the logged-in collaborator, the securities copied
// into indexed memory tables, and the state of a client access. Every subsystem reaches it through
// DataModuleBDDCommun().
//
// Life of the commons: closed (no engine on DB_C_COMMUN); InitialiserCommun gives the engines and
// connects DB_C_COMMUN and DB_TEMP; OuvrirCommunGeneral opens the tables and loads the firm;
// InitialiserDossier and ReinitialiserDossier switch the open dossier; FermerCommun goes back to
// closed. Main thread only.

#include "TMemDataSet.h"
#include "U_Appli.h"
#include "UqaClient.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBTable.h"

#include <QChar>
#include <QString>

#include <memory>

// The alias of the firm's commons database.
inline const QString AliasBDDCommun = QStringLiteral("DB_C_COMMUN");
// The alias of the open dossier's accounting database.
inline const QString AliasBDDDossierCompta = QStringLiteral("DB_D_COMPTA");

class TAttente;
class TBaseTemporaire;
class TConfiguration;

// The open firm: one field per column of CABINET.
struct TEnregCabinet {
    QChar CAB_TYPE;
    // 'O' the firm works with the client platform, 'N' or #0 not.
    QChar CAB_UQA_CLIENT;
    bool CAB_WS_ENVOI = false;
    bool CAB_VISEUR_CONV = false;
    QString CAB_RS, CAB_NUM_VOIE, CAB_NAT_VOIE, CAB_HAMEAU, CAB_CPLT, CAB_POSTAL, CAB_BUREAU, CAB_TEL, CAB_FAX,
        CAB_EXPERT, CAB_SIREN, CAB_NIC, CAB_FRP, CAB_NUM_EMET, CAB_ENVOIMAIL_EMET, CAB_ENVOIMAIL_EMET_PAIE,
        CAB_PAYS, CAB_ADR_EMAIL, CAB_CODE, CAB_DISTRI_ETRANGER, CAB_WS_CPT_UTIL_PAIE;
};

// The open dossier: one field per column of DOSSIER; DOS_CODE empty when none is open.
struct TEnregDossier {
    QString DOS_CODE, DOS_RS, DOS_SIREN, DOS_REG_FISC, DOS_REG, PR_CODE, DOS_TITRE, DOS_PRENOM, ADR_CODE,
        CAB_CODE, TIER_REGL, DOS_PAYS, DOS_IMPLANTATION, DOS_ASSOCIE, DOS_ADR_EMAIL, DOS_ADR_EMAIL_PAIE,
        DOS_GRP_MERE, DOS_TEL, DOS_TEL2, DOS_TYPE_AU, DOS_REG_AU;
    // Start and end of the current exercise.
    TDateTime DOS_DEB_EX0, DOS_FIN_EX0;
    QChar DOS_MON_EX0, DOS_IMP, DOS_GRP_TYPE;
    bool DOS_PUBLI_WEB = false, DOS_PUBLI_WEB_PAIE = false, DOS_MORALE = false, DOS_ETRANGER = false,
         DOS_TENUE = false, DOS_IMPOSITION_FR = false, DOS_GRP_NON_INTEGRE_FISC = false,
         DOS_ETA_PRINCIPAL = false, DOS_MIGRE_ZUBPAIE = false;
    int DOS_BLOQUE_PAIE = 0, DOS_BLOQUE = 0, BQE_CODE = 0, DOS_JOUR_ECHEANCE_TVA = 0;
};

class TDataModuleBDDCommun {
public:
    TDataModuleBDDCommun();
    ~TDataModuleBDDCommun();
    TDataModuleBDDCommun(const TDataModuleBDDCommun&) = delete;
    TDataModuleBDDCommun& operator=(const TDataModuleBDDCommun&) = delete;

    // ---- databases (owned)
    TZUBDataBase DatabaseC_COMMUN;
    TZUBDataBase DatabaseTEMP;
    TZUBDataBase MySQLDataBaseDB_UQA_CLIENT;

    // ---- tables of DB_C_COMMUN
    TZUBTable TablePLAN_CLASSEMENT;
    TZUBTable TableDOSSIER;
    TZUBTable TableDOSSIER_COLLABORATEUR_SECURITE;
    TZUBTable TableDOSSIER_SECU_EVOLUTION;
    TZUBTable TableCABINET;
    TZUBTable TableIDENTITE;
    TZUBTable TableCOLLABORATEUR;
    TZUBTable TablePARITES_JOUR;
    TZUBTable TableINST_FONCTION;
    TZUBTable TableFONCTION;
    TZUBTable TableSECURITE_FONCTION;
    TZUBTable TablePLAN_REFERENCE;
    TZUBTable TableMENU_COMPLEMENTAIRE;

    // ---- memory tables, filled once per opening of the commons
    TMemDataSet kbmMemTableFONCTION;
    TMemDataSet kbmMemTableSECURITE_FONCTION;
    TMemDataSet kbmMemTableDOSSIER_COLLABORATEUR_SECURITE;
    TMemDataSet KbmMemTableDOSSIER_SECU_EVOLUTION;
    TMemDataSet kbmMemTableRACINE_REFERENCE;
    TMemDataSet kbmMemTableRACINE_REFERENCE_NPC;

    // The workstation configuration dialog, shown when no environment is configured.
    TConfiguration& Configuration() { return *FConfiguration; }
    // The wait window of the opening of the commons.
    TAttente& AttenteOuvrirCommun() { return *FAttenteOuvrirCommun; }

    // ---- state
    const TEnregCabinet& EnregCabinet() const { return FEnregCabinet; }
    TEnregCabinet& EnregCabinet() { return FEnregCabinet; }
    const TEnregDossier& EnregDossier() const { return FEnregDossier; }
    TEnregDossier& EnregDossier() { return FEnregDossier; }
    QString Collaborateur() const { return FCollaborateur; }
    void SetCollaborateur(const QString& Valeur) { FCollaborateur = Valeur; }
    int NbCollaborateurs() const { return FNbCollaborateurs; }
    int NbRacineReference() const { return FNbRacineReference; }
    int NbRacineReferenceNPC() const { return FNbRacineReferenceNPC; }
    QString BaseTemp() const { return FBaseTemp; }
    void SetBaseTemp(const QString& Valeur) { FBaseTemp = Valeur; }
    bool ModeAccesClient() const { return FModeAccesClient; }
    void SetModeAccesClient(bool Valeur) { FModeAccesClient = Valeur; }
    QString CodeDossierAccesClient() const { return FCodeDossierAccesClient; }
    bool AccesCollabBizvaneWeb() const { return FAccesCollabBizvaneWeb; }
    void SetAccesCollabBizvaneWeb(bool Valeur) { FAccesCollabBizvaneWeb = Valeur; }
    QString CodeCabProdDeUqaClient() const { return FCodeCabProdDeUqaClient; }
    void SetCodeCabProdDeUqaClient(const QString& Valeur) { FCodeCabProdDeUqaClient = Valeur; }
    QString CodeDosProdDeUqaClient() const { return FCodeDosProdDeUqaClient; }
    void SetCodeDosProdDeUqaClient(const QString& Valeur) { FCodeDosProdDeUqaClient = Valeur; }
    QString MDPAccesClient() const { return FMDPAccesClient; }
    bool VerifierZeqActif() const { return FVerifierZeqActif; }
    void SetVerifierZeqActif(bool Valeur) { FVerifierZeqActif = Valeur; }
    bool ModeMasque() const { return FModeMasque; }
    void SetModeMasque(bool Valeur) { FModeMasque = Valeur; }
    bool CommunValide() const { return FCommunValide; }
    bool AdminExiste();
    int WebUserId() const { return FWebUserId; }
    void SetWebUserId(int Valeur) { FWebUserId = Valeur; }
    bool ServeurUqaAccessible() const { return FServeurUqaAccessible; }
    bool ConnexionCollaborateurViaUqa() const { return FConnexionCollaborateurViaUqa; }
    bool ConnexionFenetreUqaAuto() const { return FConnexionFenetreUqaAuto; }
    bool ModeSilencieux() const { return FModeSilencieux; }
    void SetModeSilencieux(bool Valeur) { FModeSilencieux = Valeur; }
    bool GenerationEcritureLocale() const { return FGenerationEcritureLocale; }
    void SetGenerationEcritureLocale(bool Valeur) { FGenerationEcritureLocale = Valeur; }
    bool MereAssujetti() const { return FMereAssujetti; }
    void SetMereAssujetti(bool Valeur) { FMereAssujetti = Valeur; }
    // The activity hook is installed (PARAMETRES_APPLICATION used within the last day).
    bool CrochetActiviteInstalle() const { return FCrochetActivite; }

    // ---- preparation of the commons (D_BDDCommun_Preparation.cpp)
    void Parametrer();
    void InitialiserCommun();
    void ConnexionDBTemp();

    // ---- opening and closing (D_BDDCommun_Ouverture.cpp)
    void OuvrirCommunGeneral(const QString& CabCode, const QString& ColCode, TAppli Appli,
                             TAttente* AttenteOuverture);
    void AttenteOuvrirCommunSurTraitement(TAttente* Sender);
    void FermerCommun();
    // The activity hook: the active window changed (Caption and NomFiche of the window, EstAttente
    // when it is the wait window).
    void ChangementFenetreActive(const QString& Caption, const QString& NomFiche, bool EstAttente);

    // ---- firm and dossier records (D_BDDCommun.cpp)
    void InitialiserCabinet(const QString& CabCode);
    void InitialiserDossier(const QString& DosCode, bool MajTitre);
    void ReinitialiserDossier();
    void ChargerSecuritesEnMemoire();
    void ChargerKbmMemTableRACINE_REFERENCE();
    void RafraichirDBTemp();
    QString RecupererSourceDBTemp();
    QString ObtenirFicBaseTemp() { return RecupererSourceDBTemp(); }
    // The numbered file of DB_TEMP held by this program (empty with an imposed BaseTemp).
    TBaseTemporaire& FichierTemporaire() { return *FFichierTemporaire; }
    void AjouterPlanClassement(const QString& FoncCode);
    void ModifierPlanClassement(const QString& FoncCode, const QString& ArbogedCh, int ArbogedID, bool PcModeAuto);
    // In client access, the person is the client himself.
    bool AccesClientBizvaneWeb() const { return FModeAccesClient && !FAccesCollabBizvaneWeb; }

    // ---- client access (D_BDDCommun_AccesClient.cpp): non-zero on success
    int VerifierAccesClient(const QString& AdrCode, QString& DosCode, QString& CabCode);

    // ---- client platform (D_BDDCommun_Uqa.cpp)
    bool ConnecterCollaborateurViaUQA(const QString& Utilisateur, const QString& MotDePasse, const QString& Serveur,
                                      const QString& Base);
    // The platform's database, connected on first use.
    TZUBDataBase& _MySQLDataBaseDB_UQA_CLIENT();
    void FermerCommunMySQL();
    TZUBConnexionSysteme CompteSysteme() { return GetCompteSysteme(); }
    TZUBConnexionSysteme GetCompteSysteme();
    bool TesterServeurUqa();
    void PublierVersionProduit();

private:
    // The provider through which the management services read this module (U_ModulesDonnees.h).
    void InstallerFournisseur();
    void RetirerFournisseur();
    void CreerTables();
    void OuvrirTableCommun(TAttente* Attente, TZUBTable& Table);
    void LirePARAMETRES_APPLICATION();
    void AppliquerProtectionPDF();
    void ControlerEchangeComptable();

    std::unique_ptr<TConfiguration> FConfiguration;
    std::unique_ptr<TAttente> FAttenteOuvrirCommun;
    std::unique_ptr<TBaseTemporaire> FFichierTemporaire;
    TEnregCabinet FEnregCabinet;
    TEnregDossier FEnregDossier;
    QString FCollaborateur;
    int FNbCollaborateurs = 0;
    int FNbRacineReference = 0;
    int FNbRacineReferenceNPC = 0;
    QString FBaseTemp;
    bool FModeAccesClient = false;
    QString FCodeDossierAccesClient;
    bool FAccesCollabBizvaneWeb = false;
    QString FCodeCabProdDeUqaClient;
    QString FCodeDosProdDeUqaClient;
    QString FMDPAccesClient;
    bool FVerifierZeqActif = false;
    bool FModeMasque = false;
    bool FCommunValide = false;
    int FWebUserId = -1;
    bool FServeurUqaAccessible = false;
    bool FConnexionCollaborateurViaUqa = false;
    bool FConnexionFenetreUqaAuto = true;
    bool FModeSilencieux = false;
    bool FGenerationEcritureLocale = false;
    bool FMereAssujetti = false;
    bool FCrochetActivite = false;
    TZUBConnexionSysteme FCompteSysteme;
};

// The data module, created on first call.
TDataModuleBDDCommun& DataModuleBDDCommun();
// Frees the data module (end of the program, and between tests); the next call creates a new one.
void LibererDataModuleBDDCommun();
