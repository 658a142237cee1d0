// The dialog's validation of the fields and what it writes: "&Valider", renaming, switching
// environments with unsaved changes, and the active section written at closing.
#include "F_FormConfiguration.h"

#include "F_ConfigurationDialogues.h"
#include "Registre.h"
#include "U_Appli.h"
#include "U_ConfigurationListe.h"
#include "U_ZUBSysteme.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>

#include <tuple>

namespace {

void Avertir(const QString& Message)
{
    ZubMessageDlg::Afficher(Message, mtWarning, {mbOK});
}

} // namespace

// Finds the page by widget ancestry, so a field moved to another page needs no change here. It
// returns null for a field outside these five pages, and callers must allow for that.
QWidget* TFormConfiguration::OngletDe(QWidget* Champ) const
{
    for (QWidget* onglet : {TabProduction, TabPaie, TabGed, TabDOS, TabPreferences})
        if (onglet->isAncestorOf(Champ)) return onglet;
    return nullptr;
}

// Brings the user back to a refused field. The page is changed before the focus is given, since a
// field on a hidden page could not be seen; a null page leaves the current one. Edit mode is
// turned on if needed so that the value can be corrected.
void TFormConfiguration::EchecChamp(QLineEdit* Champ, QWidget* Onglet)
{
    if (Onglet) PageControl->setCurrentWidget(Onglet);
    if (!EstModifEnCours) ActiverModification(true);
    Champ->setFocus();
}

bool TFormConfiguration::VerifierChampsObligatoires()
{
    if (ConfigurationRegles::ChampsObligatoiresRemplis(Saisie(), ZUBSysteme::EstExecutionMSIX())) return true;
    Avertir(QStringLiteral("Les champs obligatoires indiqués avec un astérisque ne sont pas tous remplis !"));
    return false;
}

// An empty field passes, because required fields are the business of VerifierChampsObligatoires.
// The check can also alter the field: the three shared folders go through RemplacerCheminLocal and
// the result is written back before the path is judged, so later checks and the save see the
// rewritten text.
bool TFormConfiguration::VerifierChemin(QLineEdit* Champ)
{
    if (Champ->text().isEmpty()) return true;
    const QString nom = Champ->objectName();
    if (nom == QLatin1String("EditRepCommuns") || nom == QLatin1String("EditRepCompta") || nom == QLatin1String("EditRepPaie"))
        Champ->setText(ConfigurationRegles::RemplacerCheminLocal(Champ->text(), QDir::tempPath()));
    // The second argument is true for the transfer folder alone, which is therefore judged by a
    // different rule from the other paths.
    if (ConfigurationRegles::CheminValide(Champ->text(), nom == QLatin1String("EditRepTransfert"))) return true;
    QWidget* onglet = nom == QLatin1String("EditRepLumvane") ? TabProduction
                      : nom == QLatin1String("EditDOSQuivane") ? TabDOS
                                                               : OngletDe(Champ);
    // The page is shown before the warning so that the faulty field is visible behind the message;
    // EchecChamp then gives it the focus once the message is closed.
    if (onglet) PageControl->setCurrentWidget(onglet);
    Avertir(QStringLiteral("Le chemin spécifié n'est pas valide (%1) !").arg(Champ->text()));
    EchecChamp(Champ, onglet);
    return false;
}

// Checks the content of the main folders, one after the other, and stops at the first that is
// refused. The rule depends on whether data is kept in files, which is taken to be so when both
// SQL server fields are blank.
bool TFormConfiguration::VerifierRepertoiresCabinet()
{
    using Nature = ConfigurationRegles::TRepertoireCabinet;
    const bool surFichiers = Edit(QStringLiteral("EditServeurSQLCommuns"))->text().trimmed().isEmpty()
                             && Edit(QStringLiteral("EditServeurSQLDossiers"))->text().trimmed().isEmpty();
    QLineEdit* specifique = Edit(QStringLiteral("EditRepSpecProgrammes"));
    // The specific programs folder, when filled, takes precedence over the ordinary one, as in
    // InitialiserRepertoires. A refusal then puts the focus on the field that was really checked.
    QLineEdit* programmes = !specifique->text().trimmed().isEmpty() ? specifique : Edit(QStringLiteral("EditRepProgrammes"));
    QList<std::tuple<Nature, const char*, QLineEdit*>> champs = {
        {Nature::Communs, "des communs", Edit(QStringLiteral("EditRepCommuns"))},
        {Nature::Compta, "de comptabilité/immobilisation", Edit(QStringLiteral("EditRepCompta"))}};
    // The programs folder is put in front so that its error is reported before the others. Under
    // MSIX it is not checked at all.
    if (!ZUBSysteme::EstExecutionMSIX()) champs.prepend({Nature::Programmes, "des programmes", programmes});
    for (const auto& [nature, libelle, champ] : champs) {
        const QString message =
            ConfigurationRegles::ControlerRepertoireCabinet(nature, QString::fromUtf8(libelle), champ->text(), surFichiers);
        if (message.isEmpty()) continue;
        QWidget* onglet = OngletDe(champ);
        if (onglet) PageControl->setCurrentWidget(onglet);
        Avertir(message);
        EchecChamp(champ, onglet);
        return false;
    }
    return true;
}

// QuestionReglee is shared by the two temporary folders of one validation, so the user is not
// asked twice. If "Oui" is given for a non-local EditRepTemporaire, EditDOSTemporaire still has
// its path checked but raises no question. An empty field also settles the question, whereas a
// local disk leaves it open for the next field.
bool TFormConfiguration::VerifierRepertoireTemporaire(QLineEdit* Champ, bool& QuestionReglee)
{
    if (!VerifierChemin(Champ)) return false;
    if (Champ->text().isEmpty()) {
        QuestionReglee = true;
        return true;
    }
    if (QuestionReglee || ConfigurationRegles::EstDisqueLocal(Champ->text())) return true;
    const int reponse = ZubMessageDlg::Afficher(
        QStringLiteral("Le disque spécifié pour le répertoire temporaire n'est pas un lecteur local. Nous vous conseillons "
                       "d'utiliser un disque local (par exemple le disque \"C\").\r\nVoulez-vous continuer et utiliser le "
                       "répertoire \"%1\" ?")
            .arg(Champ->text()),
        mtConfirmation, mbYesNo);
    if (reponse == mrYes) {
        QuestionReglee = true;
        return true;
    }
    EchecChamp(Champ, Champ->objectName() == QLatin1String("EditDOSTemporaire") ? TabDOS : TabProduction);
    return false;
}

// Applies the rules that link the SQL servers with the UQAClient/G.E.D. fields. The pair is judged
// first; blank servers then lead to a possible removal question, and filled ones require the
// UQAClient fields and both connections.
bool TFormConfiguration::VerifierServeursSQL()
{
    QLineEdit* communs = Edit(QStringLiteral("EditServeurSQLCommuns"));
    QLineEdit* dossiers = Edit(QStringLiteral("EditServeurSQLDossiers"));
    const QString paire = ConfigurationRegles::ControlerPaireServeurs(communs->text(), dossiers->text());
    if (!paire.isEmpty()) {
        Avertir(paire);
        return false;
    }
    const bool uqaRempli = !Edit(QStringLiteral("EditUqaClientServeur"))->text().trimmed().isEmpty()
                           && !Edit(QStringLiteral("EditUqaClientBase"))->text().trimmed().isEmpty();
    if (communs->text().trimmed().isEmpty()) {
        // The question is the last operand, so it appears only when a stored environment has its
        // commons on SQL, neither aCompta nor aPaie is among the current applications, and the
        // UQAClient fields are filled. Any answer but "Oui" restores both addresses from
        // ConfigRep, and validation goes on.
        if (ConfigRep.NumConfig >= 0 && TEnvironnementZUB::ObtenirInstance().EnvironnementCommunsSQL(ConfigRep.NumConfig)
            && !AppliEnCours().Contient(aCompta) && !AppliEnCours().Contient(aPaie) && uqaRempli
            && ZubMessageDlg::Afficher(QStringLiteral("Vous allez supprimer les serveurs SQL de comptabilité.\r\nÊtes-vous sûr ?"),
                                       mtConfirmation, mbYesNo)
                   != mrYes) {
            communs->setText(ConfigRep.WinAdrSrvDonnees);
            dossiers->setText(ConfigRep.WinAdrSrvDossiers);
        }
        return true;
    }
    if (communs->text().isEmpty() || dossiers->text().isEmpty()) return true;
    if (!uqaRempli) {
        Avertir(QStringLiteral("Si les serveurs SQL de comptabilité sont renseignés, vous devez indiquer le serveur et la base "
                               "de UQAClient/G.E.D."));
        return false;
    }
    // An enabled connect button is taken as the sign that the connection has not been made yet.
    // Code that changes the state of these buttons therefore also changes whether the dialog can
    // be saved.
    if (XPBitBtnConnecterServeurSQLCommun->isEnabled()) {
        Avertir(QStringLiteral("Vous devez vous connecter au Serveur SQL des communs !"));
        return false;
    }
    if (XPBitBtnConnecterServeurSQLDossiers->isEnabled()) {
        Avertir(QStringLiteral("Vous devez vous connecter au Serveur SQL des dossiers !"));
        return false;
    }
    return true;
}

bool TFormConfiguration::VerifierParametresGED()
{
    const QString message = ConfigurationRegles::ControlerParametresGED(Edit(QStringLiteral("EditUqaClientServeur"))->text(),
                                                                        Edit(QStringLiteral("EditUqaClientBase"))->text(),
                                                                        CheckBoxActiverGed->isChecked());
    if (message.isEmpty()) return true;
    PageControl->setCurrentWidget(TabGed);
    Avertir(message);
    return false;
}

// Kept out of VerifierSaisie: "&Valider" and the save at closing call it themselves, and only when
// the Paie page is visible. A loopback address designates the machine that uses it, so another
// workstation would not reach the server through it.
bool TFormConfiguration::VerifierServeursPaie()
{
    for (const char* nom : {"EditSrvSQLCommunsPaie", "EditSrvSQLDossiersPaie"})
        if (ConfigurationRegles::EstBoucleLocale(Edit(QString::fromLatin1(nom))->text())) {
            Avertir(QStringLiteral("L'adresse du/des serveur(s) Paie ne doit pas correspondre à une adresse de boucle locale."));
            return false;
        }
    return true;
}

// Runs the checks in a fixed order and stops at the first failure, so the user gets one error at a
// time. Folder contents are examined only after VerifierChemin has accepted, and perhaps
// rewritten, the main paths. It is not a pure test: it can change fields, ask questions and move
// the focus.
bool TFormConfiguration::VerifierSaisie()
{
    if (!VerifierChampsObligatoires()) return false;
    bool questionReglee = false;
    for (const char* nom : {"EditRepProgrammes", "EditRepCommuns", "EditRepCompta", "EditRepPaie"})
        if (!VerifierChemin(Edit(QString::fromLatin1(nom)))) return false;
    if (!VerifierRepertoiresCabinet()) return false;
    if (!VerifierRepertoireTemporaire(Edit(QStringLiteral("EditRepTemporaire")), questionReglee)) return false;
    for (const char* nom : {"EditRepEtats", "EditRepImages", "EditRepTransfert", "EditRepLumvane", "EditDOSProgramme",
                            "EditDOSResident", "EditDOSCompta", "EditDOSPaie", "EditDOSHolvane"})
        if (!VerifierChemin(Edit(QString::fromLatin1(nom)))) return false;
    if (!VerifierRepertoireTemporaire(Edit(QStringLiteral("EditDOSTemporaire")), questionReglee)) return false;
    if (!VerifierChemin(Edit(QStringLiteral("EditDOSQuivane")))) return false;
    return VerifierServeursSQL() && VerifierParametresGED();
}

// The name is compared with all the list entries, the selected one included. Callers that rename
// therefore call it only when the typed text differs from the current entry, and must do so before
// changing that entry.
bool TFormConfiguration::VerifierNomEnvironnement(const QString& Libelle)
{
    QStringList libelles;
    for (int i = 0; i < ComboBoxConfig->count(); ++i)
        libelles << ComboBoxConfig->itemText(i);
    const QString message = ConfigurationRegles::ControlerNomEnvironnement(Libelle, libelles);
    if (message.isEmpty()) return true;
    Avertir(message);
    return false;
}

// Copies the fields into ConfigRep without writing the environment itself. For an administrator it
// also stores the specific programs folder under HKEY_LOCAL_MACHINE, a machine-wide value that is
// not tied to one environment.
void TFormConfiguration::RecupererSaisie()
{
    ConfigurationRegles::Recuperer(Saisie(), ZUBSysteme::EstExecutionMSIX(), ConfigRep);
    if (!UserAdmin) return;
    RegCle cle;
    // The value is written only if the key could be opened or created, and either failure gives
    // the same message. The method does not report it to its caller, so the environment is still
    // saved afterwards.
    if (cle.Creer(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Orvane\\Production")) != ERROR_SUCCESS
        || cle.EcrireChaine(QStringLiteral("RepExe"), Edit(QStringLiteral("EditRepSpecProgrammes"))->text().trimmed()) != ERROR_SUCCESS)
        ZubMessageDlg::Afficher(QStringLiteral("Le répertoire spécifique des programmes n'a pas pu être enregistré."), mtError, {mbOK});
}

// Saves without checking and without preparing folders, so VerifierSaisie must have succeeded
// beforehand. It also leaves the modification flag alone, which lets XPBitBtnAjouterClick test it
// afterwards.
bool TFormConfiguration::SauverConfig()
{
    RecupererSaisie();
    ConfigRep.Enregistrer(true, false);
    return true;
}

bool TFormConfiguration::EnregistrerConfig()
{
    SauverConfig();
    InitialiserRepertoires(false);
    // The number is found again from the label, cut to 40 characters like the list entries: a
    // label of 45 characters is found by its first 40. After a rename, the list must already hold
    // the new text, or the lookup would miss it.
    ConfigRep.NumConfig = IndiceEnvironnement(ConfigRep.Libelle.left(40));
    MarquerModification(false);
    return true;
}

// Changes the label in the list and in ConfigRep, then saves the whole environment if the fields
// are valid. The result tells only whether the name was accepted: false means it was refused and
// the old text restored.
bool TFormConfiguration::RenommerEnvironnement(const QString& Libelle)
{
    if (!VerifierNomEnvironnement(Libelle)) {
        const QSignalBlocker blocage(ComboBoxConfig);
        ComboBoxConfig->setItemText(ConfigRep.NumConfig, ComboBoxConfig->itemText(ConfigRep.NumConfig));
        ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
        ComboBoxConfig->setEditText(ComboBoxConfig->itemText(ConfigRep.NumConfig));
        return false;
    }
    // The old text is kept because the list is changed before the fields are validated; if they
    // are refused, the entry gets it back. The list has to change first, since EnregistrerConfig
    // looks the environment up by its new label.
    const QString ancien = ComboBoxConfig->itemText(ConfigRep.NumConfig);
    {
        const QSignalBlocker blocage(ComboBoxConfig);
        ComboBoxConfig->setItemText(ConfigRep.NumConfig, Libelle.left(40));
        ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
    }
    ConfigRep.Libelle = Libelle;
    if (VerifierSaisie())
        EnregistrerConfig();
    else {
        const QSignalBlocker blocage(ComboBoxConfig);
        ComboBoxConfig->setItemText(ConfigRep.NumConfig, ancien);
    }
    ActiverModification(false);
    return true;
}

// A changed label is saved by RenommerEnvironnement, so the ordinary save below is skipped when
// that returns true. After a refused name, the ordinary save still runs with the former label back
// in the list.
void TFormConfiguration::XPBitBtnEnregistrerClick()
{
    bool renomme = false;
    if (ConfigRep.NumConfig >= 0 && ComboBoxConfig->currentText() != ComboBoxConfig->itemText(ConfigRep.NumConfig))
        renomme = RenommerEnvironnement(ComboBoxConfig->currentText());
    else if (ComboBoxConfig->currentIndex() < 0)
        ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
    if (PageControl->isTabVisible(PageControl->indexOf(TabPaie)) && !VerifierServeursPaie()) return;
    bool enregistre = false;
    if (!renomme && VerifierSaisie()) {
        // A deployed environment reaches other workstations: its change is confirmed by typing OUI.
        if (EstDeploye() && FConfirmation->AfficherFenetreEnregistrer() != mrOk) return;
        enregistre = EnregistrerConfig();
    }
    if (renomme || enregistre) ActiverModification(false);
}

// Switches environments when the selection changes. Until NumConfig is replaced near the end,
// ConfigRep and the fields still describe the environment being left, although the list already
// shows the new one; saving and folder preparation must therefore come before that point.
void TFormConfiguration::ComboBoxConfigChange(int Index)
{
    // In edit mode, a change in the list counts as an edit of the label and does not load another
    // environment.
    if (EstModifEnCours) {
        MarquerModification(true);
        return;
    }
    // An index of -1, or the one already loaded, needs no reading. The selection is put back with
    // signals blocked, so that the correction does not call this method again.
    if (Index == ConfigRep.NumConfig || Index < 0) {
        const QSignalBlocker blocage(ComboBoxConfig);
        ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
        return;
    }
    bool abandon = true;
    if (EstModifNonSauvegardees) {
        const int reponse = ZubMessageDlg::Afficher(QStringLiteral("Des modifications sont en cours et n'ont pas été enregistrées."
                                                                   "\r\nVoulez-vous les enregistrer ?"),
                                                    mtConfirmation, mbYesNo);
        if (reponse == mrYes) {
            abandon = false;
            // Choosing to save invalid fields cancels the switch: the list returns to the
            // environment being left, whose typed values stay on screen to be corrected.
            if (!VerifierSaisie()) {
                const QSignalBlocker blocage(ComboBoxConfig);
                ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
                return;
            }
            SauverConfig();
            InitialiserRepertoires(false);
        }
    }
    // A newly added environment still gets its folders prepared when the user leaves it without
    // saving. The save branch has already done so, and clearing abandon there avoids a second run.
    if (abandon && NouvelleConfig) InitialiserRepertoires(false);
    NouvelleConfig = false;
    ConfigRep.NumConfig = Index;
    ConfigRep.Lire();
    MarquerModification(false);
    AfficherConfig();
}

// Number -1 makes ConfigRep write the active section instead of a numbered environment. ConfigRep
// keeps that number afterwards, so code that went on using the dialog would have to set a real one
// before reading or saving an environment.
void TFormConfiguration::AppliquerConfigActive()
{
    ConfigRep.NumConfig = -1;
    ConfigRep.Enregistrer(true, false);
    CreerRepertoires();
}

// Folders typed and not yet saved ("&Valider") are never dropped without a word: closing asks
// whether to save them; "Oui", the default, saves them as "&Valider" does (the dialog stays open
// when they are refused), "Non" drops them, "Annuler" goes back to the dialog.
bool TFormConfiguration::EnregistrerSaisieAvantFermeture()
{
    if (!EstModifNonSauvegardees) return true;
    const int reponse = ZubMessageDlg::Afficher(QStringLiteral("Enregistrer les répertoires saisis ?"), mtConfirmation,
                                                mbYesNoCancel, 0, mrYes);
    if (reponse == mrYes) {
        if (PageControl->isTabVisible(PageControl->indexOf(TabPaie)) && !VerifierServeursPaie()) return false;
        if (!VerifierSaisie()) return false;
        if (EstDeploye() && FConfirmation->AfficherFenetreEnregistrer() != mrOk) return false;
        return EnregistrerConfig();
    }
    // Only an explicit "Non" goes on to closing; "Annuler" keeps the dialog open. The stored
    // values are then read and displayed again, because FormCloseQuery validates the fields and
    // writes ConfigRep to the active section: without this, the abandoned entries could end up
    // there.
    if (reponse != mrNo) return false;
    ConfigRep.Lire();
    MarquerModification(false);
    AfficherConfig();
    return true;
}

// Pending edits are settled first, then the displayed environment is validated again, even if
// nothing was changed. Only a valid one is written to the active section and has its folders
// created; if the user leaves despite a refusal, neither is done.
bool TFormConfiguration::FormCloseQuery()
{
    if (!EnregistrerSaisieAvantFermeture()) return false;
    if (VerifierSaisie()) {
        if (NouvelleConfig) InitialiserRepertoires(false);
        AppliquerConfigActive();
        return true;
    }
    // Staying is the safe answer: "Non" is the default.
    return ZubMessageDlg::Afficher(QStringLiteral("Voulez-vous quitter sans enregistrer les modifications ?"), mtConfirmation,
                                   mbYesNo, 0, mrNo)
           == mrYes;
}
