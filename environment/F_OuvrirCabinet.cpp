/*
 * Finds out which cabinet, and which collaborator, the program opens with.
 * ZUBCabinet::SelectionnerCabinet picks one of two windows: TFormSelectionCabinet when the
 * collaborator connects through UQAClient, TFormOuvrirCabinet otherwise, and skips the window when
 * there is nothing to choose. For each window the tables are opened first, FormShow fills the
 * lists, BitBtnOkClick settles ModalResult, and Cabinet() is read last. Cabinet() falls back on
 * the current row of TableCABINET, so the position of that table matters. The last accepted choice
 * is kept in the registry and proposed next time.
 */
#include "F_OuvrirCabinet.h"

#include "D_BDDCommun.h"
#include "SysUtils.h"
#include "U_ConfigRep.h"
#include "U_Cryptage.h"
#include "U_FenetresEnvironnement.h"
#include "U_OuvertureDossier.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBRegistre.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBValSQL.h"
#include "U_UtilsDivers.h"
#include "UqaClient.h"
#include "ZubMessageDlg.h"


namespace {

// Holds CabCode and ColCode. Both windows share CabCode, though the selection window may store a
// company code there.
const QString CleAutres = QStringLiteral("Software\\MELIX-TUVEN\\Global\\Autres");

QString LireRegistre(const QString& Nom)
{
    return ZUBRegistre::Lire(HKEY_CURRENT_USER, CleAutres, Nom);
}

void EcrireRegistre(const QString& Nom, const QString& Valeur)
{
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, CleAutres, Nom, Valeur);
}

void PreparerTableCabinet(TZUBTable& Table, const QString& Nom)
{
    Table.SetDatabaseName(AliasBDDCommun);
    Table.SetTableName(Nom);
    // FindKey searches the active index, and the selection window relies on this one to find a
    // cabinet by its code.
    Table.SetIndexName(QStringLiteral("PrimaryKey"));
}

// "<name> version a.b.c.d" when the program has a name and a version.
QString TitreAvecVersion(const QString& Titre)
{
    const QString nom = NomApplication(QString());
    int majeure = 0, mineure = 0, release = 0, construction = 0;
    LireVersionProgramme(majeure, mineure, release, construction);
    if (nom.isEmpty() || majeure + mineure + release + construction <= 0) return Titre;
    return QStringLiteral("%1 version %2.%3.%4.%5").arg(nom, QString::number(majeure), QString::number(mineure),
                                                        QString::number(release), QString::number(construction));
}

// The password given on the parameter line (scrambled or not).
QString MotDePasseParametre()
{
    // /PASSCRYPTE wins when both parameters are given.
    const QString crypte = ZUBParametre::Lire(QStringLiteral("/PASSCRYPTE"));
    return crypte.isEmpty() ? ZUBParametre::Lire(QStringLiteral("/MDPC")) : crypte;
}

int NombreLignes(TZUBTable& Table)
{
    return ZUBBdd::CompterNbEnregTable(Table);
}

} // namespace

// ---- TListeChoix

QString TListeChoix::Code(int Index) const
{
    // An item is a code, a blank and a label: "C01 Nord" gives "C01", and an item without a blank
    // is all code. Codes must therefore contain no blank. An index of -1, meaning no choice, gives
    // an empty code.
    if (Index < 0 || Index >= Items.size()) return QString();
    const QString& item = Items.at(Index);
    const qsizetype blanc = item.indexOf(u' ');
    return blanc < 0 ? item : item.left(blanc);
}

void TListeChoix::Choisir(const QString& Code)
{
    // The first item is the fallback for an empty or unknown code, and -1 stands for an empty
    // list. Case is ignored, and the first match wins.
    ItemIndex = Items.isEmpty() ? -1 : 0;
    for (int i = 0; i < Items.size(); ++i)
        if (!Code.isEmpty() && this->Code(i).toUpper() == Code.toUpper()) {
            ItemIndex = i;
            return;
        }
}

// ---- ZUBCabinet

bool ZUBCabinet::SelectionnerCabinet(TInfosConnexionCabinet& Infos)
{
    // Clears what an earlier call left. The fields are filled below even when the user cancels, so
    // the caller must go by the returned value.
    Infos = TInfosConnexionCabinet();
    const QString utilisateur = ZUBParametre::Lire(QStringLiteral("/UTIL"));
    if (DataModuleBDDCommun().ConnexionCollaborateurViaUqa()) {
        TFormSelectionCabinet fiche;
        fiche.CodeCol = utilisateur;
        fiche.OuvrirTables();
        // With a single cabinet the window is not shown and FormShow does not run; the lists stay
        // empty and Cabinet() takes the table's current row.
        const bool accepte = NombreLignes(fiche.TableCABINET) == 1 || fiche.ShowModal() == mrOk;
        Infos.CodeCabinet = fiche.Cabinet();
        Infos.CodeCollaborateur = utilisateur;
        Infos.MdpCrypte = MotDePasseParametre();
        try {
            AuthentifierCollaborateurUqa(Infos.CodeCollaborateur, DecrypterMotDePasse(Infos.MdpCrypte, CleCryptageMotDePasse),
                                         Infos.CodeCabinet);
        } catch (const EConnexionUqa& e) {
            // A failed connection to UQAClient is logged and does not stop the opening.
            ZUBLog::Signaler(QStringLiteral("Mise à jour du collaborateur depuis UQAClient impossible : ") + e.Message());
        }
        return accepte;
    }
    TFormOuvrirCabinet fiche;
    fiche.OuvrirTables();
    // One cabinet is not enough here: as soon as a collaborator exists, the window is needed to
    // choose one and to ask for the password.
    const bool accepte = (NombreLignes(fiche.TableCABINET) == 1 && NombreLignes(fiche.TableCOLLABORATEUR) == 0)
                         || fiche.ShowModal() == mrOk;
    Infos.CodeCabinet = fiche.Cabinet();
    Infos.CodeCollaborateur = fiche.Collaborateur();
    Infos.MdpCrypte = MotDePasseParametre();
    return accepte;
}

// ---- TFicheCabinet

TFicheCabinet::TFicheCabinet()
    : TableCABINET(QStringLiteral("TableCABINET"))
    , TableCOLLABORATEUR(QStringLiteral("TableCOLLABORATEUR"))
{
    PreparerTableCabinet(TableCABINET, QStringLiteral("CABINET"));
    PreparerTableCabinet(TableCOLLABORATEUR, QStringLiteral("COLLABORATEUR"));
}

void TFicheCabinet::OuvrirTables()
{
    // Comes before ShowModal and Cabinet(), which both read TableCABINET.
    TableCABINET.Open();
    TableCOLLABORATEUR.Open();
}

// ---- TFormOuvrirCabinet

int TFormOuvrirCabinet::ShowModal()
{
    ModalResult = 0;
    return FenetresEnvironnement().Montrer(*this);
}

void TFormOuvrirCabinet::FormShow()
{
    Caption = TitreAvecVersion(Caption);
    ComboBoxCabinet.Items.clear();
    for (TableCABINET.First(); !TableCABINET.Eof(); TableCABINET.Next())
        ComboBoxCabinet.Items << TableCABINET.FieldByName(QStringLiteral("CAB_CODE")).AsString() + u' '
                                     + TableCABINET.FieldByName(QStringLiteral("CAB_RS")).AsString();
    // The cabinet is chosen first because the list of collaborators depends on it:
    // ComboBoxCabinetChange rebuilds that list, and only then can the last collaborator be found
    // in it.
    ComboBoxCabinet.Choisir(LireRegistre(QStringLiteral("CabCode")));
    ComboBoxCabinetChange();
    ComboBoxCollaborateur.Choisir(LireRegistre(QStringLiteral("ColCode")));
    // The password given on the command line is the one proposed; a scrambled one is not typed.
    EditMDP = ZUBParametre::Lire(QStringLiteral("/MDPC"));
    FNbEssais = 0;
}

void TFormOuvrirCabinet::ComboBoxCabinetChange()
{
    ComboBoxCollaborateur.Items.clear();
    // Keeps the security rows that apply to no particular dossier, for this cabinet or for all of
    // them ("*"), and that carry a security code. The cabinet code goes through
    // ZUBValSQLJet::Texte, which writes it as an SQL text value.
    const auto requete = ZUBBdd::CreerRequete(
        AliasBDDCommun,
        QStringLiteral("SELECT DOSSIER_COLLABORATEUR_SECURITE.COL_CODE, COLLABORATEUR.COL_LIB FROM COLLABORATEUR INNER "
                       "JOIN DOSSIER_COLLABORATEUR_SECURITE ON COLLABORATEUR.COL_CODE = "
                       "DOSSIER_COLLABORATEUR_SECURITE.COL_CODE WHERE ((DOS_CODE = \"\") OR (DOS_CODE Is Null)) AND "
                       "((DOSSIER_COLLABORATEUR_SECURITE.CAB_CODE = %1) OR (DOSSIER_COLLABORATEUR_SECURITE.CAB_CODE=\"*\")) "
                       "AND (SECU_CODE <> \"\") ORDER BY DOSSIER_COLLABORATEUR_SECURITE.COL_CODE")
            .arg(ZUBValSQLJet::Texte(Cabinet())),
        true);
    for (requete->First(); !requete->Eof(); requete->Next())
        ComboBoxCollaborateur.Items << requete->FieldByName(QStringLiteral("COL_CODE")).AsString() + u' '
                                           + requete->FieldByName(QStringLiteral("COL_LIB")).AsString();
    // The index is set again because the old one pointed into the previous list.
    ComboBoxCollaborateur.ItemIndex = ComboBoxCollaborateur.Items.isEmpty() ? -1 : 0;
}

QString TFormOuvrirCabinet::Cabinet()
{
    // With no item chosen, the table's current row answers instead.
    if (ComboBoxCabinet.ItemIndex < 0) return TableCABINET.FieldByName(QStringLiteral("CAB_CODE")).AsString();
    return ComboBoxCabinet.Code(ComboBoxCabinet.ItemIndex);
}

QString TFormOuvrirCabinet::Collaborateur() const
{
    return ComboBoxCollaborateur.Code(ComboBoxCollaborateur.ItemIndex);
}

void TFormOuvrirCabinet::BitBtnOkClick()
{
    // A cabinet without collaborators has no password to check, and the choice is accepted
    // directly. SelectionnerCabinet uses a similar rule to skip the window.
    if (!ComboBoxCollaborateur.Items.isEmpty()) {
        const QString cabinet = Cabinet();
        QString refus;
        if (CabinetAvecUqaClient(cabinet)) {
            try {
                // A refusal and a lost connection are told apart: false means UQAClient answered
                // no and the try fails, while EConnexionUqa means it could not answer, and the
                // password is then checked against the commons.
                if (!AuthentifierCollaborateurUqa(Collaborateur(), EditMDP, cabinet))
                    refus = QStringLiteral("Mot de passe incorrect ou l'utilisateur n'existe pas dans UQAClient !");
            } catch (const EConnexionUqa&) {
                if (!ControlerMotDePasseCollaborateur(Collaborateur(), EditMDP)) refus = QStringLiteral("Mot de passe incorrect !");
            }
        } else if (!ControlerMotDePasseCollaborateur(Collaborateur(), EditMDP)) {
            refus = QStringLiteral("Mot de passe incorrect !");
        }
        if (!refus.isEmpty()) {
            ++FNbEssais;
            // The counter is raised before the test, so the try that reaches NbEssaisMaximum
            // cancels the window with its own message. Earlier ones empty the password and leave
            // the window open.
            if (FNbEssais >= NbEssaisMaximum) {
                ZubMessageDlg::Afficher(QStringLiteral("Mot de passe incorrect ! %1 essais maximum !").arg(NbEssaisMaximum),
                                        mtWarning, {mbOK});
                ModalResult = mrCancel;
            } else {
                EditMDP.clear();
                ZubMessageDlg::Afficher(refus, mtWarning, {mbOK});
            }
            // Leaves before the registry is written, so a refused choice is not proposed next
            // time.
            return;
        }
    }
    ModalResult = mrOk;
    EcrireRegistre(QStringLiteral("CabCode"), Cabinet());
    EcrireRegistre(QStringLiteral("ColCode"), Collaborateur());
}

// ---- TFormSelectionCabinet

int TFormSelectionCabinet::ShowModal()
{
    ModalResult = 0;
    return FenetresEnvironnement().Montrer(*this);
}

bool TFormSelectionCabinet::Connecter(TIConnexion& Connexion)
{
    const TParametrageCommun& parametrage = ParametrageCommun();
    // MySqlAccessible is asked first, and no connection is tried when it says no. FMotDePasseUQA
    // is set by FormShow, which must have run before.
    return Connexion.MySqlAccessible()
           && Connexion.Connecter(CodeCollaborateur(), FMotDePasseUQA, parametrage.UqaClientSQLServeur,
                                  parametrage.UqaClientSQLBase);
}

QString TFormSelectionCabinet::CodeCabinetProduit(const TZUBEnvironnement& Environnement) const
{
    // An environment carries two cabinet codes, and the running program decides which applies.
    // FormShow makes the same distinction when it asks for the list of companies, so the two tests
    // must stay in step.
    return ZUBSysteme::EstProgramme(QStringLiteral("zodavad")) ? Environnement.CodeCabPaie : Environnement.CodeCabCompta;
}

bool TFormSelectionCabinet::SecuriteAutorisee(TZUBTable& Securites, const QString& CabCode) const
{
    const QString collaborateur = CodeCollaborateur();
    // The row for all cabinets is looked up first and, when found, settles the matter: if "*"
    // holds RIEN, the cabinet is refused even when it has a row of its own. The table is left on
    // the row found, which the next line reads.
    const bool trouvee = ChercherSecuriteDefaut(Securites, collaborateur, QStringLiteral("*"))
                         || ChercherSecuriteDefaut(Securites, collaborateur, CabCode);
    return trouvee && Securites.FieldByName(QStringLiteral("SECU_CODE")).AsString() != QStringLiteral("RIEN");
}

void TFormSelectionCabinet::FormShow()
{
    Caption = TitreAvecVersion(Caption);
    ComboBoxCabinet.Items.clear();
    ListeCabinet.clear();
    FMotDePasseUQA = DecrypterMotDePasse(ZUBParametre::Lire(QStringLiteral("/PASSCRYPTE")), CleCryptageMotDePasse);
    // Without a dialogue or a connection both lists stay empty, and the OK button is disabled at
    // the end.
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    if (connexion && Connecter(*connexion)) {
        const auto securites = ZUBBdd::CreerTable(AliasBDDCommun, QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE"),
                                                  QStringLiteral("COL_CAB_DOS"), true, mcComplet);
        const bool paie = ZUBSysteme::EstProgramme(QStringLiteral("zodavad"));
        // Cabinets already reached through a company; the second loop leaves them out so that they
        // are not offered twice.
        QStringList cabinetsPlateforme;
        const int nombre = connexion->RecupererListeSocietesProduction(paie ? 2 : 1);
        for (int i = 0; i < nombre; ++i) {
            TZUBSociete societe;
            connexion->RecupererSocieteProduction(i, societe);
            TZUBEnvironnement environnement;
            connexion->RecupererEnvironnementParSociete(societe.Code, environnement);
            const QString cabinet = CodeCabinetProduit(environnement);
            // A company is offered only if its cabinet exists in the commons and the collaborator
            // has rights on it. FindKey moves TableCABINET, which is why it is put back on its
            // first row later.
            if (!TableCABINET.FindKey({Variant(cabinet)}) || !SecuriteAutorisee(*securites, cabinet)) continue;
            ComboBoxCabinet.Items << societe.Code + u' ' + societe.Nom;
            // ListeCabinet runs parallel to the displayed items: each addition to one needs an
            // addition to the other, since the chosen index is used in both. It holds the company
            // code here and the cabinet code in the second loop.
            ListeCabinet << societe.Code;
            // Two companies may share a cabinet: both are listed, but the cabinet is noted once.
            if (!cabinetsPlateforme.contains(cabinet)) cabinetsPlateforme << cabinet;
        }
        for (TableCABINET.First(); !TableCABINET.Eof(); TableCABINET.Next()) {
            const QString cabinet = TableCABINET.FieldByName(QStringLiteral("CAB_CODE")).AsString();
            if (cabinetsPlateforme.contains(cabinet) || !SecuriteAutorisee(*securites, cabinet)) continue;
            ComboBoxCabinet.Items << cabinet + u' ' + TableCABINET.FieldByName(QStringLiteral("CAB_RS")).AsString();
            ListeCabinet << cabinet;
        }
        // The loop ends past the last row, and Cabinet() may read the current row when nothing is
        // chosen.
        TableCABINET.First();
    }
    ComboBoxCabinet.ItemIndex = ComboBoxCabinet.Items.isEmpty() ? -1 : 0;
    const QString dernier = LireRegistre(QStringLiteral("CabCode")).toUpper();
    // The first item is only the default; the last code used replaces it when still listed. The
    // loop does not stop at a match, so the last of several equal codes is kept.
    for (int i = 0; i < ListeCabinet.size(); ++i)
        if (ListeCabinet.at(i).toUpper() == dernier) ComboBoxCabinet.ItemIndex = i;
    BitBtnOkEnabled = !ComboBoxCabinet.Items.isEmpty();
}

void TFormSelectionCabinet::BitBtnOkClick()
{
    // The state of the button is tested here too, so an empty list cannot be accepted by calling
    // this method directly.
    if (!BitBtnOkEnabled) return;
    ModalResult = mrOk;
    if (ComboBoxCabinet.ItemIndex >= 0) EcrireRegistre(QStringLiteral("CabCode"), ListeCabinet.at(ComboBoxCabinet.ItemIndex));
}

QString TFormSelectionCabinet::Cabinet()
{
    // Covers both an empty selection and a window that was never shown, where ListeCabinet has no
    // entry.
    if (ComboBoxCabinet.ItemIndex < 0 || ComboBoxCabinet.ItemIndex >= ListeCabinet.size())
        return TableCABINET.FieldByName(QStringLiteral("CAB_CODE")).AsString();
    const QString choisi = ListeCabinet.at(ComboBoxCabinet.ItemIndex);
    // The chosen code may be a company's or a cabinet's. If it is a cabinet marked "O" in
    // CAB_UQA_CLIENT, it is the answer and UQAClient is not asked.
    if (TableCABINET.FindKey({Variant(choisi)})
        && TableCABINET.FieldByName(QStringLiteral("CAB_UQA_CLIENT")).AsString() == QStringLiteral("O"))
        return choisi;
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    // An empty result means that the cabinet could not be determined, as UQAClient did not
    // connect.
    if (!connexion || !Connecter(*connexion)) return QString();
    TZUBEnvironnement environnement;
    connexion->RecupererEnvironnementParSociete(choisi, environnement);
    const QString cabinet = CodeCabinetProduit(environnement);
    // No cabinet code in the environment: the choice itself is taken as the cabinet.
    if (cabinet.isEmpty()) return choisi;
    const QString force = ZUBParametre::Lire(QStringLiteral("/CONFIG"), u':');
    if (!ZUBParametre::Existe(QStringLiteral("/CONFIG"))) {
        // More than a read: without /CONFIG, the call switches the program to the company's
        // environment. The number is put on the parameter line, so a later call finds /CONFIG and
        // does not switch again. The folders of the previous environment are forgotten before the
        // commons are initialised, or they would remain in use.
        ZUBParametre::Ajouter(QStringLiteral("/CONFIG:"), environnement.Numero);
        ActiverEnvironnement(StrToInt(environnement.Numero));
        ParametrageCommun().OublierRepertoiresEnvironnement();
        DataModuleBDDCommun().InitialiserCommun();
    } else if (ZUBSysteme::EstIDEEnExecution(false) && force != environnement.Numero) {
        // A forced configuration is kept. Under the IDE a difference is reported, for example 3
        // forced against 5 in UQAClient, but nothing is switched and the cabinet of the UQAClient
        // environment is still returned.
        ZubMessageDlg::Afficher(QStringLiteral("Attention la configuration forcée : %1 est différente de celle de "
                                               "l'environnement Uqa : %2")
                                    .arg(force, environnement.Numero),
                                mtWarning, {mbOK});
    }
    return cabinet;
}
