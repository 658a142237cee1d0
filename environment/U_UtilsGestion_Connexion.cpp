// The hand-over connection switch, the client-platform program and portal parameters.
#include "U_UtilsGestion_Connexion.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "Registre.h"
#include "U_ConfigRep.h"
#include "U_Cryptage.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "UqaClient.h"
#include "ZubMessageDlg.h"

#include <QFileInfo>

namespace {

void PoserSiRenseigne(const QString& Switch, const QString& Valeur, QChar Separateur = u'=')
{
    if (!Valeur.isEmpty())
        ZUBParametre::AjouterOuRemplacer(Switch, Valeur, Separateur);
}

// A letter flag whose "C" takes the firm's letter; without a dossier the firm's decides.
bool DrapeauDossier(const QString& ChampDossier, const QString& ChampCabinet)
{
    const auto lettre = [](TZUBTable* Table, const QString& Nom, const QString& Champ) {
        const QString valeur = TableOuverte(Table, Nom).FieldByName(Champ).AsString();
        if (valeur.isEmpty())
            throw EGestion(QStringLiteral("Le paramètre \"%1\" n'est pas renseigné !").arg(Champ));
        return valeur.at(0);
    };
    const auto cabinet = [&] {
        return lettre(ModuleCompta().TableCABINET_PARAMETRE(), QStringLiteral("CABINET_PARAMETRE"), ChampCabinet) == u'O';
    };
    if (!DossierOuvert())
        return cabinet();
    const QChar dossier = lettre(ModuleCompta().TablePARAMETRE(), QStringLiteral("PARAMETRE"), ChampDossier);
    return dossier == u'C' ? cabinet() : dossier == u'O';
}

} // namespace

void TraiterParametreConnexion()
{
    if (!ZUBParametre::Existe(QStringLiteral("-CONNEXION")))
        return;
    const std::unique_ptr<TZUBERPBase> decodeur = TZUBERPBase::Instancier(BibliothequeUqaClient());
    if (!decodeur) {
        ZubMessageDlg::Afficher(QStringLiteral("Impossible de dialoguer avec UQAClient !"), mtWarning, {mbOK});
        return;
    }
    const QString chaine = ZUBParametre::Lire(QStringLiteral("-CONNEXION"));
    TZUBChaineCnxAES128 cnx;
    if (ZUBParametre::Existe(QStringLiteral("-ZUBID")))
        decodeur->DecrypterChaineConnexion(chaine, ZUBParametre::Lire(QStringLiteral("-ZUBID")), cnx);
    else
        decodeur->DecrypterChaineConnexionSansCle(chaine, cnx);
    if (!decodeur->GetMessageErreur().isEmpty()) {
        ZubMessageDlg::Afficher(decodeur->GetMessageErreurComplet(), mtWarning, {mbOK});
        return;
    }
    PoserSiRenseigne(QStringLiteral("/UTIL="), cnx.Login);
    if (!cnx.MotDePasse.isEmpty())
        ZUBParametre::AjouterOuRemplacer(QStringLiteral("/PASSCRYPTE="), CrypterMotDePasse(cnx.MotDePasse, CleCryptageMotDePasse, false));
    PoserSiRenseigne(QStringLiteral("/SERVER="), cnx.Serveur);
    PoserSiRenseigne(QStringLiteral("/BASE="), cnx.BDD);
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    if (!connexion || !connexion->Connecter(cnx.Login, cnx.MotDePasse, cnx.Serveur, cnx.BDD))
        return;
    const bool paie = ZUBSysteme::EstProgramme(QStringLiteral("zodavad"));
    TypeIDossier dossier;
    connexion->GetDossier(cnx.CodeDossier, dossier);
    if (!dossier.Code.isEmpty()) {
        PoserSiRenseigne(QStringLiteral("/DOSSIER="), paie ? dossier.CodePaie : dossier.CodeCompta);
        TZUBEnvironnement environnement;
        connexion->RecupererEnvironnementParDossier(cnx.CodeDossier, environnement);
        PoserSiRenseigne(QStringLiteral("/CABINET="),
                         paie && !environnement.CodeCabPaie.isEmpty() ? environnement.CodeCabPaie : environnement.CodeCabCompta);
        PoserSiRenseigne(QStringLiteral("/CONFIG:"), environnement.Numero, u':');
    } else
        PoserSiRenseigne(QStringLiteral("/DOSSIER="), cnx.CodeDossier);
}

bool RepertoireRuZivari(QString& Repertoire)
{
    Repertoire.clear();
    RegCle cle;
    if (cle.Ouvrir(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Orvane\\RUZIVARISQL")) == ERROR_SUCCESS)
        cle.LireChaine(QStringLiteral("REPINST"), Repertoire);
    if (Repertoire.isEmpty())
        return false;
    Repertoire.remove(u'"');
    if (Repertoire.endsWith(u'\\') || Repertoire.endsWith(u'/'))
        Repertoire.chop(1);
    const QString programme = CheminWindows::VersLocal(CheminWindows::Joindre(Repertoire, QStringLiteral("RuZivari.exe")));
    return !programme.isEmpty() && QFileInfo(programme).isFile();
}

int ModePublicationVistane()
{
    return TableOuverte(ModuleCompta().TablePARAMETRE(), QStringLiteral("PARAMETRE"))
        .FieldByName(QStringLiteral("PAR_MODE_PUBLICATION_VISTANE"))
        .AsInteger();
}

TDateTime DateValeurVistane()
{
    return TableOuverte(ModuleCompta().TablePARAMETRE(), QStringLiteral("PARAMETRE"))
        .FieldByName(QStringLiteral("PAR_DATE_VALEUR_VISTANE"))
        .AsDateTime();
}

bool SaisieSupervisee()
{
    return DrapeauDossier(QStringLiteral("PAR_SAISIE_SUPERV"), QStringLiteral("CAB_SAISIE_SUPERV"));
}

bool NotesSyntheseAuto()
{
    return DrapeauDossier(QStringLiteral("PAR_NOTES_SYNTHESE_AUTO"), QStringLiteral("CAB_NOTES_SYNTHESE_AUTO"));
}

bool ForcerCodeCabinet(const QString& CodeCab, const QString& CodeDos)
{
    if (CodeCab.isEmpty() || CodeDos.isEmpty())
        return false;
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMMUN"),
                                        QStringLiteral("SELECT DOS_FORCER_CAB_CODE FROM DOSSIER WHERE (CAB_CODE = %1) AND "
                                                       "(DOS_CODE = %2)")
                                            .arg(ZUBValSQLJet::Texte(CodeCab), ZUBValSQLJet::Texte(CodeDos)),
                                        true);
    if (requete->IsEmpty())
        throw EGestionErreur(QStringLiteral("Code cabinet ou code dossier incorrect(s) !"));
    // An empty value is "not forced": the firm maker and older upgrades leave the column empty,
    // and refusing them would stop every preview of their dossiers at its filing choice.
    const QString valeur = requete->FieldByName(QStringLiteral("DOS_FORCER_CAB_CODE")).AsString();
    if (valeur.isEmpty())
        return false;
    if (valeur.at(0) == u'O')
        return true;
    if (valeur.at(0) != u'C')
        return false;
    TConfigRep config;
    config.Lire();
    return config.DocvaneForcerCodeCabinet;
}
