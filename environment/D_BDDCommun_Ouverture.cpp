// The opening and closing of the commons: the tables opened one by one in the wait window, the
// firm loaded, the securities copied into memory; closing lets the temporary database go.
#include "D_BDDCommun.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "TDateTime.h"
#include "U_BaseTemporaire.h"
#include "U_OuvertureDossier.h"
#include "U_Impression.h"
#include "U_ConnexionUtilisateur.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBSysteme.h"
#include "UqaClient.h"
#include "UqaZeq.h"

namespace {

// The programs that exchange entries with the platform learn whether its accounting-exchange
// service is set up for the firm.
void VerifierEchangeComptable(TDataModuleBDDCommun& Commun)
{
    // The comparison is by program name. Every program other than these two leaves here, before
    // any dialogue with the platform is attempted.
    if (!ZUBSysteme::EstProgramme(QStringLiteral("zididorez")) && !ZUBSysteme::EstProgramme(QStringLiteral("zubmajpczeq")))
        return;
    if (!CabinetAvecUqaClient())
        return;
    ZUBLog::Ecrire(QStringLiteral("TDataModuleBDDCommun.AttenteOuvrirCommunSurTraitement"),
                   QStringLiteral("Connexion à la base \"%1\" avec le collaborateur \"%2\"")
                       .arg(ParametrageCommun().UqaClientSQLBase, Commun.Collaborateur()));
    // The link lives only for this check. If it can't be created or can't connect, the firm's flag
    // keeps the value it had and the opening goes on.
    const std::unique_ptr<TLiaisonZEQ> liaison = InstancierDialogueUqaClient<TLiaisonZEQ>();
    if (liaison && liaison->Connecter())
        Commun.SetVerifierZeqActif(liaison->VerifierZeqActif());
}


const QString MethodeOuverture = QStringLiteral("AttenteOuvrirCommunSurTraitement");

// Accepts a null window, because the opening also runs without one in silent mode.
void Avancer(TAttente* Attente)
{
    if (Attente) Attente->SetPosition(Attente->Position() + 1);
}

} // namespace

// Stores the collaborator and firm first, since the opening reads both, then opens the tables,
// applies the application set and positions TableCABINET on the firm. An unknown firm code is only
// discovered at the end, by the FindKey, and raises EGestion with the tables already open.
void TDataModuleBDDCommun::OuvrirCommunGeneral(const QString& CabCode, const QString& ColCode, TAppli Appli,
                                               TAttente* AttenteOuverture)
{
    FCollaborateur = ColCode;
    FEnregCabinet.CAB_CODE = CabCode;
    // A caller's wait window is reused. In silent mode the work runs directly with a null window.
    // Otherwise FAttenteOuvrirCommun runs it.
    if (AttenteOuverture || FModeSilencieux)
        AttenteOuvrirCommunSurTraitement(AttenteOuverture);
    else
        FAttenteOuvrirCommun->Executer();
    DefinirAppliEnCours(Appli);
    AfficherTitreApplication();
    // The complementary menu keeps just the rows whose MCOMP_COMPTA matches the presence of
    // aCompta in Appli, so the filter has to be set again if the application set changes.
    TableMENU_COMPLEMENTAIRE.SetFilter(
        QStringLiteral("MCOMP_COMPTA = %1").arg(ZUBValSQLJet::Booleen(Appli.Contient(aCompta))));
    TableMENU_COMPLEMENTAIRE.SetFiltered(true);
    // The search also makes the firm's row the current one. AppliquerProtectionPDF reads that
    // current row, so it must come after.
    if (!TableCABINET.FindKey({Variant(CabCode)}))
        throw EGestion(QStringLiteral("Code cabinet \"%1\" introuvable !").arg(CabCode));
    AppliquerProtectionPDF();
}

void TDataModuleBDDCommun::AppliquerProtectionPDF()
{
    AppliquerProtectionPDFCabinet(TableCABINET.FieldByName(QStringLiteral("CAB_PROTEGER_PDF")).AsString(),
                                  TableCABINET.FieldByName(QStringLiteral("CAB_MDP_PDF")).AsString());
}

// Opens one table and records the outcome. A failure clears FCommunValide in either mode. In
// masked mode the error stops here and the next tables are still tried; otherwise EGestion ends
// the whole opening at this table.
void TDataModuleBDDCommun::OuvrirTableCommun(TAttente* Attente, TZUBTable& Table)
{
    // The bar moves before the attempt, so a table that fails in masked mode still counts as a
    // step.
    Avancer(Attente);
    ZUBLog::Ecrire(QStringLiteral("Ouvrir"), Table.Name + QLatin1Char('/') + Table.TableName());
    try {
        Table.FastOpen();
    } catch (const Exception& e) {
        ZUBLog::Ecrire(QStringLiteral("TDataModuleBDDCommun.AttenteOuvrirCommunSurTraitement"), e.Message());
        FCommunValide = false;
        if (!FModeMasque)
            throw EGestion(QStringLiteral("Un problème est survenu lors de l'ouverture de la table %1 %2 %3")
                               .arg(Table.TableName(), QStringLiteral("\r\n"), e.Message()));
    }
}

// Sender may be null. The order matters: the databases are prepared before any table, and CABINET
// is open before InitialiserCabinet is given the firm's code.
void TDataModuleBDDCommun::AttenteOuvrirCommunSurTraitement(TAttente* Sender)
{
    if (Sender) {
        Sender->SetPosition(0);
        Sender->SetValeurMax(11);
    }
    // Each opening starts out valid; a failing table in OuvrirTableCommun then lowers the flag,
    // and nothing later in this method raises it again.
    FCommunValide = true;
    ZUBLog::Ecrire(MethodeOuverture, QStringLiteral("InitialiserCommun"));
    // Commons already connected keep their engine and temporary database; the preparation is not
    // repeated on a second opening.
    if (!DatabaseC_COMMUN.Connected()) InitialiserCommun();
    ZUBLog::Ecrire(MethodeOuverture, QStringLiteral("ConnexionUtilisateur"));

    OuvrirTableCommun(Sender, TableCABINET);
    // The result is ignored here: an unreachable server doesn't stop the opening, it is just
    // remembered in FServeurUqaAccessible.
    if (!FModeAccesClient) TesterServeurUqa();
    InitialiserCabinet(FEnregCabinet.CAB_CODE);
    for (TZUBTable* table : {&TableDOSSIER, &TablePLAN_CLASSEMENT, &TablePARITES_JOUR, &TableIDENTITE, &TableCOLLABORATEUR})
        OuvrirTableCommun(Sender, *table);
    FNbCollaborateurs = ZUBBdd::CompterNbEnregTable(QStringLiteral("DB_C_COMMUN"), QStringLiteral("COLLABORATEUR"));
    for (TZUBTable* table : {&TableDOSSIER_COLLABORATEUR_SECURITE, &TableDOSSIER_SECU_EVOLUTION, &TableSECURITE_FONCTION,
                             &TableFONCTION, &TablePLAN_REFERENCE, &TableMENU_COMPLEMENTAIRE})
        OuvrirTableCommun(Sender, *table);
    PublierVersionProduit();
    if (FModeAccesClient) OuvrirTableCommun(Sender, TableINST_FONCTION);

    LirePARAMETRES_APPLICATION();
    ChargerSecuritesEnMemoire();
    VerifierEchangeComptable(*this);
    if (Sender) {
        Sender->SetPosition(0);
        Sender->SetValeurMax(0);
    }
}

// Without a row in PARAMETRES_APPLICATION, both FGenerationEcritureLocale and FCrochetActivite
// keep their earlier values.
void TDataModuleBDDCommun::LirePARAMETRES_APPLICATION()
{
    const auto requete =
        ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMMUN"), QStringLiteral("SELECT * FROM PARAMETRES_APPLICATION"), true);
    requete->First();
    if (requete->Eof()) return;
    FGenerationEcritureLocale = requete->FieldByName(QStringLiteral("PAR_GENECR_LOCAL")).AsBoolean();
    // Dates are counted in days: a use 12 hours ago gives 0.5 and turns the recording on, 36 hours
    // gives 1.5 and turns it off. A null or zero date leaves FCrochetActivite as it was.
    const TField& utilisation = requete->FieldByName(QStringLiteral("PAR_UTILISATION"));
    // Used within the last day (a date in the future included): the activity of the windows is
    // recorded in the commons' UTILISATEUR table.
    if (!utilisation.IsNull() && utilisation.AsDateTime().Valeur != 0)
        FCrochetActivite = Now().Valeur - utilisation.AsDateTime().Valeur < 1.0;
}

void TDataModuleBDDCommun::ChangementFenetreActive(const QString& Caption, const QString& NomFiche, bool EstAttente)
{
    if (!FCrochetActivite || Caption.isEmpty()) return;
    const TAppli applis = AppliEnCours();
    QString lettre;
    // Accounting wins when both applications are in the set. With neither, there is no letter to
    // find the user's row by, so nothing is written.
    if (applis.Contient(aCompta)) lettre = QStringLiteral("C");
    else if (applis.Contient(aPaie)) lettre = QStringLiteral("P");
    else return;
    // A wait window just raises the processing flag and leaves the last real window's caption and
    // name in place. A normal window replaces both and lowers the flag.
    const QString affectation =
        EstAttente ? QStringLiteral("UTI_TRAIT_EN_COURS = TRUE")
                   : QStringLiteral("UTI_FICHE = %1, UTI_NOM_FICHE = %2, UTI_TRAIT_EN_COURS = FALSE")
                         .arg(ZUBValSQLJet::Texte(Caption), ZUBValSQLJet::Texte(NomFiche));
    // The arguments are given to arg() together and substituted in one pass, so a caption that
    // itself contains "%2" is not expanded. If the user has no row for this letter, the UPDATE
    // changes nothing.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                        QStringLiteral("UPDATE UTILISATEUR SET %1 WHERE UTI_CODE = %2 AND UTI_APPLI = %3")
                            .arg(affectation, ZUBValSQLJet::Texte(TConnexionUtilisateur::NomConnexion()),
                                 ZUBValSQLJet::Texte(lettre)));
}

void TDataModuleBDDCommun::FermerCommun()
{
    FermerCommunMySQL();
    // The cast gives null for any other engine, which skips this step. It comes before the
    // database is closed, while the engine is still at hand.
    if (auto* service = dynamic_cast<TZUBMoteurWebService*>(DatabaseC_COMMUN.Moteur())) service->FermerConnexionService();
    DatabaseC_COMMUN.Close();
    DatabaseTEMP.Close();
    // DB_TEMP is closed first so that its file is no longer in use when it is released. The same
    // /NONRAZTEMP switch lets ConnexionDBTemp reuse an existing file.
    FFichierTemporaire->Liberer(ZUBParametre::Existe(QStringLiteral("/NONRAZTEMP")));
    DefinirAppliEnCours(TAppli());
    FEnregCabinet.CAB_CODE.clear();
}
