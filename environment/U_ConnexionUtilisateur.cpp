// The connected users of a dossier: registration, heartbeat, removal and the presence checks.
#include "U_ConnexionUtilisateur.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_PresenceDossier.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBValSQL.h"
#include "UqaClient.h"
#include "CheminWindows.h"
#include "U_ZUBType.h"
#include "ZubMessageDlg.h"

#include <QFileInfo>

namespace {

// The texts compare dates written by the engine's NOW(): Jet's against the workstation's time,
// MySQL's TIMESTAMPDIFF against a literal of the workstation's time.
QString LitteralHorodatage()
{
    // The parts are written without leading zeros, so a time of 09:07:02 gives 9:7:2. The double
    // quotes belong to the result, which goes into a statement as it stands. Milliseconds are
    // decoded because the call wants them, then dropped.
    int a = 0, m = 0, j = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDateTime(Now(), a, m, j, h, n, s, ms);
    return QStringLiteral("\"%1/%2/%3 %4:%5:%6\"").arg(QString::number(a), QString::number(m), QString::number(j),
                                                       QString::number(h), QString::number(n), QString::number(s));
}

QString ConditionPresenceJet()
{
    // The bound is inclusive: a row 135 seconds old is present, one of 136 is not. A time later
    // than NOW() gives a negative difference and so counts as present.
    return QStringLiteral("(DateDiff(\"s\", Format(UTI_DATE_HEURE, \"dd/mm/yyyy hh:mm:ss\"),"
                          "Format(NOW(), \"dd/mm/yyyy hh:mm:ss\")) <= %1)")
        .arg(TConnexionUtilisateur::DelaiPresence);
}

QString ConditionPresenceMySQL()
{
    // TIMESTAMPDIFF counts from the row's time, stamped by the server, to the workstation's time,
    // so the window holds as far as the two clocks agree. A row without a time compares as NULL
    // and is not selected.
    return QStringLiteral("(TIMESTAMPDIFF(SECOND, UTI_DATE_HEURE, %1) <= %2)")
        .arg(LitteralHorodatage(), QString::number(TConnexionUtilisateur::DelaiPresence));
}

QString ConditionPresence(bool MySQL)
{
    return TConnexionDossier::ConditionPresence(MySQL);
}

bool DossierEnMySQL()
{
    // Throws when no dossier is open. Callers that must not fail on it have to call it inside
    // SansErreur, as MAJConnexion does; ConnecterUtilisateur calls it outside and lets the
    // exception through.
    return TConnexionDossier::DossierSurMySQLOuvert();
}

void Tracer(const Exception& E)
{
    ZUBLog::Ecrire(E.ClassName() + QStringLiteral(" | ") + E.Message());
}

void Tracer(const std::exception& E)
{
    ZUBLog::Ecrire(QStringLiteral("std::exception | ") + QString::fromUtf8(E.what()));
}

// Runs Traitement; an exception is traced and swallowed. False when it failed.
template <class F>
bool SansErreur(F&& Traitement)
{
    // Traitement may stop halfway: what it had written to captured variables before the exception
    // stays there, and callers rely on the values they set beforehand as the answer on failure.
    // Exceptions of neither caught type pass through.
    try {
        Traitement();
        return true;
    } catch (const Exception& e) {
        Tracer(e);
    } catch (const std::exception& e) {
        Tracer(e);
    }
    return false;
}

QString InstructionPurge(bool MySQL)
{
    // The comparison is strict, and TIMESTAMPDIFF counts whole hours: a row 12 h 59 min old gives
    // 12 and stays, one 13 hours old gives 13 and goes.
    if (MySQL)
        return QStringLiteral("DELETE * FROM UTILISATEUR WHERE TIMESTAMPDIFF(HOUR, UTI_DATE_HEURE, %1) > %2")
            .arg(LitteralHorodatage(), QString::number(TConnexionUtilisateur::DelaiPurge));
    return QStringLiteral("DELETE * FROM UTILISATEUR WHERE (DateDiff(\"h\",Format(UTI_DATE_HEURE, "
                          "\"dd/mm/yyyy hh:mm:ss\"),Format(%1, \"dd/mm/yyyy hh:mm:ss\")) > %2)")
        .arg(ZUBValSQLJet::Texte(DateTimeToStr(Now())), QString::number(TConnexionUtilisateur::DelaiPurge));
}

// Codes of the rows of the query, in row order, without the web users ("#AC"), each preceded by
// a line break.
QString CollaborateursConnectes(TZUBQuery& Requete)
{
    // Rows "PC1@anne" and "#AC@paul" give a line break and "PC1@anne". An empty result from a
    // query that has rows therefore means that only web users are connected, which is how
    // ControlerConnexions chooses its message.
    QString noms;
    for (Requete.First(); !Requete.Eof(); Requete.Next()) {
        const QString code = Requete.FieldByName(QStringLiteral("UTI_CODE")).AsString();
        if (!code.contains(QStringLiteral("#AC"))) noms += QStringLiteral("\r\n") + code;
    }
    return noms;
}

void AvertirEtTracer(const QString& Texte)
{
    // Logged before the dialog, so the trace does not depend on what happens to the message box.
    ZUBLog::Signaler(Texte);
    ZubMessageDlg::Afficher(Texte, mtWarning, {mbOK});
}

// The check on the database of Alias (the open dossier or the temporary one).
bool ControlerConnexions(const QString& Alias, bool MySQL, bool AfficherErreur, bool EstControleUtilisateurEnCours)
{
    // The program's own row is left out by name. Another instance under the same workstation and
    // Windows user has the same connection name and is left out with it. With
    // EstControleUtilisateurEnCours the name is not tested and the own row counts too.
    QString requete = QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE ");
    if (!EstControleUtilisateurEnCours)
        requete += QStringLiteral("(UTI_CODE <> %1) AND ").arg(ZUBValSQLJet::Texte(TConnexionUtilisateur::NomConnexion()));
    requete += ConditionPresence(MySQL);
    bool resultat = false;
    QString noms;
    try {
        const auto query = ZUBBdd::CreerRequete(Alias, requete, true);
        // Read from the query itself and not from noms, since web users make the answer true
        // without adding a name.
        resultat = !query->IsEmpty();
        noms = CollaborateursConnectes(*query);
    } catch (const Exception& e) {
        // A table that cannot be read must not let a deletion go on as if nobody were there.
        ZUBLog::Signaler(QStringLiteral("Lecture des utilisateurs connectés impossible : ") + e.Message());
        if (AfficherErreur)
            ZubMessageDlg::Afficher(
                QStringLiteral("Impossible de vérifier les utilisateurs connectés sur ce dossier :\r\n") + e.Message(),
                mtWarning, {mbOK});
        return true;
    }
    if (AfficherErreur && resultat) {
        // Collaborators take precedence: with one collaborator and two web users present, the
        // message names the collaborator and does not mention the others.
        if (!noms.isEmpty())
            AvertirEtTracer(QStringLiteral("Un ou plusieurs collaborateurs sont actuellement connectés sur ce dossier :") + noms);
        else
            AvertirEtTracer(QStringLiteral("Un ou plusieurs utilisateurs Webvane sont actuellement connectés sur ce dossier"));
    }
    return resultat;
}

// The card of a collaborator known to the client platform; false when it cannot be reached.
bool RemplirInfosDepuisUqa(TZUBInfosUtilisateur& Infos)
{
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    // The tests run from left to right and stop at the first failure, so no connection is tried on
    // a database that does not answer.
    if (!connexion || !connexion->MySqlAccessible() || !connexion->Connecter()) return false;
    const std::unique_ptr<TCollaborateurUqa> collaborateur = connexion->GetCollab();
    // Infos is not touched before this point, so after a false answer RecupererInfosUtilisateur
    // can fill the names from its own sources without leftovers.
    if (!collaborateur) return false;
    Infos.Prenom = collaborateur->Prenom;
    Infos.Nom = collaborateur->Nom;
    Infos.Email = collaborateur->Email;
    Infos.Titre = collaborateur->FonctionLibelle;
    Infos.Telephone = collaborateur->Telephone;
    const QString photo = connexion->RecupererPhotoCollaborateur();
    // The local form of the path serves only the existence test; the card keeps the path as it was
    // received. A missing photo leaves CheminImage empty and the card is still valid.
    if (!photo.isEmpty() && QFileInfo::exists(CheminWindows::VersLocal(photo))) Infos.CheminImage = photo;
    return true;
}

} // namespace

QString TConnexionDossier::ConditionPresence(bool MySQL)
{
    return MySQL ? ConditionPresenceMySQL() : ConditionPresenceJet();
}

bool TConnexionDossier::DossierSurMySQLOuvert()
{
    TZUBDataBase* base = RechercherDataBase(AliasBDDDossierCompta);
    // A closed dossier is an error and not a "false", which would make callers choose the Jet
    // texts for a database that is not there.
    if (!base) throw EGestion(QStringLiteral("Le dossier n'est pas ouvert !"));
    return MoteurEstMySQL(*base);
}

QString TConnexionUtilisateur::NomConnexion()
{
    // Registration, heartbeat and removal find the row by this name, so a change in how it is
    // built leaves rows already written under the old name behind until the purge. A computer
    // called COMPTABILITE-POSTE-07 gives "COMPTABILITE-PO@", which leaves 14 characters for the
    // Windows name; "#AC@" leaves 26.
    const TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    const QString poste = commun.ModeAccesClient() && !commun.AccesCollabBizvaneWeb()
                              ? QStringLiteral("#AC")
                              : ZUBSysteme::ObtenirNomOrdinateur().left(15);
    return Trim((poste + QLatin1Char('@') + ZUBSysteme::ObtenirNomUtilisateur()).left(30));
}

QStringList TConnexionDossier::InstructionsMAJConnexion(bool MySQL, const QString& Nom, const QString& Collaborateur)
{
    // Callers run the returned statements in order: one for MySQL, two for Jet, where the UPDATE
    // finds its row because the INSERT came first. Both values are filled in by a single arg call,
    // so a "%2" inside a name is not taken for a placeholder.
    const QString nom = ZUBValSQLJet::Texte(Nom);
    const QString collaborateur = ZUBValSQLJet::Texte(Collaborateur);
    if (MySQL)
        return {QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_DATE_HEURE, UTI_COL_CODE) VALUES (%1, NOW(), %2) "
                               "ON DUPLICATE KEY UPDATE UTI_DATE_HEURE = NOW(), UTI_COL_CODE = %2")
                    .arg(nom, collaborateur)};
    // The row is inserted only when it is missing (a count over no row is still one row).
    return {QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_DATE_HEURE, UTI_COL_CODE) SELECT %1, NOW(), %2 "
                           "FROM (SELECT COUNT(*) AS NB FROM UTILISATEUR WHERE UTI_CODE = %1) AS T WHERE NB = 0")
                .arg(nom, collaborateur),
            QStringLiteral("UPDATE UTILISATEUR SET UTI_DATE_HEURE = NOW(), UTI_COL_CODE = %2 WHERE UTI_CODE = %1")
                .arg(nom, collaborateur)};
}

namespace {

// The connected user's row inserted when missing, else its time and collaborator refreshed.
void EnregistrerConnexion(bool MySQL, const QString& Nom, const QString& Collaborateur)
{
    if (MySQL) {
        // The heartbeat's statement does both in one (UTI_CODE is the key).
        for (const QString& instruction : TConnexionDossier::InstructionsMAJConnexion(true, Nom, Collaborateur))
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, instruction);
        return;
    }
    // Here the count decides in the program between INSERT and UPDATE, whereas the heartbeat's Jet
    // texts leave that test to the engine.
    const int nombre = ZUBBdd::CompterNbEnregRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE (UTI_CODE = %1)").arg(ZUBValSQLJet::Texte(Nom)));
    if (nombre == 0)
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_DATE_HEURE, UTI_COL_CODE) "
                                                       "VALUES (%1, NOW(), %2)")
                                            .arg(ZUBValSQLJet::Texte(Nom), ZUBValSQLJet::Texte(Collaborateur)));
    else
        // A second registration of the same connection is a sign of life too.
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE UTILISATEUR SET UTI_DATE_HEURE = NOW(), UTI_COL_CODE = %2 "
                                                       "WHERE (UTI_CODE = %1)")
                                            .arg(ZUBValSQLJet::Texte(Nom), ZUBValSQLJet::Texte(Collaborateur)));
}

} // namespace

void TConnexionDossier::ConnecterUtilisateur()
{
    const bool mySQL = DossierEnMySQL();
    // Old rows go before the new one is written. When the purge fails, neither the row nor the
    // presence refresh is set up.
    if (!SansErreur([&] { ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, InstructionPurge(mySQL)); })) return;
    const QString nom = NomConnexion();
    const QString collaborateur = CodeCollaborateur();
    // Not guarded: a failing registration reaches the caller, and the refresh below is then not
    // started.
    EnregistrerConnexion(mySQL, nom, collaborateur);
    // The pointer can be dereferenced because DossierEnMySQL above has already thrown if the
    // database was not found.
    TPresenceDossier::Demarrer(*RechercherDataBase(AliasBDDDossierCompta), nom, collaborateur);
}

QString TConnexionDossier::DeConnecterUtilisateur()
{
    // The refresh must stop before the row is deleted: its statements insert a missing row, so a
    // late beat would register the user again.
    TPresenceDossier::Arreter();
    return DeConnecterUtilisateur(NomConnexion());
}

QString TConnexionDossier::DeConnecterUtilisateur(const QString& NomUtilisateur)
{
    // Removes one row by name and leaves the presence refresh alone. A name without a row deletes
    // nothing and also answers an empty text, so empty means "no error", not "a row was there".
    try {
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM UTILISATEUR WHERE (UTI_CODE = %1)")
                                            .arg(ZUBValSQLJet::Texte(NomUtilisateur)));
    } catch (const Exception& e) {
        Tracer(e);
        return e.Message();
    } catch (const std::exception& e) {
        Tracer(e);
        return MessageException(e);
    }
    return QString();
}

void TConnexionDossier::MAJConnexion()
{
    // The dialect, the name and the collaborator are worked out inside the guarded block, so a
    // failure there is traced like one of the statements. If the first Jet statement fails, the
    // second is not run.
    SansErreur([&] {
        for (const QString& instruction : InstructionsMAJConnexion(DossierEnMySQL(), NomConnexion(), CodeCollaborateur()))
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, instruction, true);
    });
}

bool TConnexionDossier::VerifierUtilisateursConnectes(bool AfficherErreur, bool DossierOuvert, const QString& CodeCabinet,
                                                      const QString& CodeDossier, bool EstControleUtilisateurEnCours,
                                                      bool ControlerModeAccesClient)
{
    // The order of these exits matters: a client's own access answers false before any database is
    // looked at, unless ControlerModeAccesClient asks for the check.
    if (!ControlerModeAccesClient && DataModuleBDDCommun().ModeAccesClient()) return false;
    // For the open dossier CodeCabinet and CodeDossier are not used; the check reads whatever is
    // open under the accounting alias.
    if (DossierOuvert) return ControlerConnexions(AliasBDDDossierCompta, DossierEnMySQL(), AfficherErreur, EstControleUtilisateurEnCours);
    if (!AppliEnCours().Contient(aCompta)) return false;

    // A separate alias keeps the temporary database apart from the dossier that may be open in
    // this program.
    const QString alias = QStringLiteral("DB_COMPTA_DOSSIER");
    const QString fichier = ParametrageCommun().RepCompta + QLatin1Char('\\') + CodeCabinetDossier(CodeCabinet, CodeDossier)
                            + QStringLiteral("\\D_COMPTA.MDB");
    // Tested before the database is set up. A missing file answers false, unlike an unreadable
    // table, which answers true.
    if (!ExisteBase(QStringLiteral("D_COMPTA.MDB"), CodeCabinet, CodeDossier)) {
        if (AfficherErreur)
            ZubMessageDlg::Afficher(QStringLiteral("Le fichier D_COMPTA du dossier %1 est introuvable !").arg(CodeDossier),
                                    mtWarning, {mbOK});
        return false;
    }
    TZUBDataBase base(alias);
    base.SetDatabaseName(alias);
    base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
    if (DossierAvecMotDePasse(CodeCabinet, CodeDossier))
        InitBDD(&base, fichier, false, MotDePasseJetDossier, CodeCabinet, CodeDossier, false);
    else
        InitBDDDossier(CodeCabinet, CodeDossier, &base, false, fichier);
    // The dialect comes from the temporary database; DossierEnMySQL would answer for the open
    // dossier, or throw when there is none.
    const bool resultat = ControlerConnexions(alias, MoteurEstMySQL(base), AfficherErreur, EstControleUtilisateurEnCours);
    base.Close();
    return resultat;
}

std::unique_ptr<TCleValeur> TConnexionDossier::RecupererListeUtilisateursConnectes()
{
    // Created at the first row, so no row means nullptr and not an empty list. If reading fails
    // partway, the rows already added are still returned.
    std::unique_ptr<TCleValeur> liste;
    SansErreur([&] {
        const auto query = ZUBBdd::CreerRequete(
            AliasBDDDossierCompta,
            QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE (UTI_CODE <> %1)").arg(ZUBValSQLJet::Texte(NomConnexion())),
            true);
        for (query->First(); !query->Eof(); query->Next()) {
            if (!liste) liste = std::make_unique<TCleValeur>();
            const QString code = query->FieldByName(QStringLiteral("UTI_CODE")).AsString();
            liste->Ajouter(code, code.contains(QStringLiteral("#AC")) ? QStringLiteral("2") : QStringLiteral("1"));
        }
    });
    return liste;
}

bool TConnexionDossier::RecupererUtilisateursEntrepriseConnecte()
{
    // Stays false when the query fails, the opposite of ControlerConnexions, so false here does
    // not prove that nobody is connected.
    bool resultat = false;
    SansErreur([&] {
        const bool mySQL = DossierEnMySQL();
        // In a Jet LIKE pattern "#" stands for any digit and must be bracketed to mean itself, and
        // "*" plays the part of MySQL's "%". The "@" ties the match to names that NomConnexion
        // builds for web users.
        const QString motif = mySQL ? QStringLiteral("#AC@%") : QStringLiteral("[#]AC@*");
        const auto query = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                                QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE (UTI_CODE LIKE %1) AND %2")
                                                    .arg(ZUBValSQLJet::Texte(motif), ConditionPresence(mySQL)),
                                                true);
        resultat = !query->IsEmpty();
    });
    return resultat;
}

TZUBInfosUtilisateur TConnexionUtilisateur::RecupererInfosUtilisateur()
{
    TZUBInfosUtilisateur infos;
    // The code and the configuration label are set before the platform is asked, so both ways out
    // of the method return them.
    infos.CodeCollaborateur = CodeCollaborateur();
    infos.LibelleConfigEnCours = ParametrageCommun().LibelleEnvironnement;
    // A label of 41 characters or more becomes 43 long with the dots; one of exactly 40 is left
    // whole.
    if (infos.LibelleConfigEnCours.size() > 40) infos.LibelleConfigEnCours = infos.LibelleConfigEnCours.left(40) + QStringLiteral("...");
    if (CabinetAvecUqaClient() && RemplirInfosDepuisUqa(infos)) return infos;

    QString libelle;
    if (!infos.CodeCollaborateur.isEmpty()) {
        libelle = ZUBBdd::RecupererValeurChampStr(QStringLiteral("DB_C_COMMUN"), QStringLiteral("COLLABORATEUR"),
                                                  QStringLiteral("COL_CODE"), infos.CodeCollaborateur,
                                                  QStringLiteral("COL_LIB"));
        // Second source, used only when the collaborator table gives no label. Without a
        // collaborator code neither source is asked and both names stay empty.
        if (libelle.isEmpty()) libelle = DataModuleBDDCommun().CodeDosProdDeUqaClient();
    }
    // This path gives initials, not names. The first two letters are taken before the extraction,
    // which receives libelle itself. If "Marie" is then left in libelle from "DURAND Marie",
    // Prenom is "M" and Nom is cut from "DU" to "D"; if nothing is left, Nom keeps "DU".
    infos.Nom = libelle.left(2);
    ZUBChaine::ExtraireEltSyntaxical(libelle, u' ');
    infos.Prenom = libelle.left(1);
    if (!infos.Prenom.isEmpty()) infos.Nom = infos.Nom.left(1);
    return infos;
}
