// The dialog's list operations: adding and deleting environments, the default parameters shared
// through the commons folder, deployment, and the preparation of a new environment's folders.
#include "F_FormConfiguration.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "F_ConfigurationDialogues.h"
#include "U_ConfigurationListe.h"
#include "U_ZUBLog.h"
#include "U_ZUBSysteme.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

// Adds an environment in three stages: settle and check the one on screen, ask for the new one in
// a dialog, then save the old and append the new. Each refusal returns before anything is appended
// to the list. The new environment's folders are not prepared here: NouvelleConfig stays true so
// that a later save, switch, addition or closing calls InitialiserRepertoires.
void TFormConfiguration::XPBitBtnAjouterClick()
{
    // The list's edit text can differ from the stored item when a label was typed but not saved.
    // "Oui" goes through RenommerEnvironnement, and a refused name abandons the addition; "Non"
    // puts the stored label back so that the typed one is not carried further.
    if (ConfigRep.NumConfig >= 0 && ComboBoxConfig->currentText() != ComboBoxConfig->itemText(ConfigRep.NumConfig)) {
        if (ZubMessageDlg::Afficher(QStringLiteral("Votre libellé a été modifié, voulez-vous l'enregistrer ?"), mtConfirmation, mbYesNo)
            == mrYes) {
            if (!RenommerEnvironnement(ComboBoxConfig->currentText())) return;
        } else
            ComboBoxConfig->setEditText(ComboBoxConfig->itemText(ConfigRep.NumConfig));
    }
    if (!VerifierSaisie()) return;
    TFormAjoutEnvironnement ajout(this);
    const QString specifique = Edit(QStringLiteral("EditRepSpecProgrammes"))->text();
    ajout.EstRepSpecProgrammesAffiche = !RepExeSpec.isEmpty() || ZUBSysteme::EstExecutionMSIX();
    if (ajout.EstRepSpecProgrammesAffiche) ajout.RepSpecProgrammes = specifique;
    if (ajout.exec() != mrOk) return;
    if (ComboBoxConfig->count() >= ConfigurationListe::NombreMaximum) {
        ZubMessageDlg::Afficher(QStringLiteral("Vous avez atteint le nombre maximum d'environnements autorisés !"), mtWarning, {mbOK});
        return;
    }
    const QString nom = ajout.EditNom->text();
    if (!VerifierNomEnvironnement(nom)) return;
    SauverConfig();
    // This must run while the fields still show the previous environment, because
    // InitialiserRepertoires reads its folders from them. SauverConfig does not clear
    // EstModifNonSauvegardees, so the test still sees changes that were pending on entry.
    if (EstModifNonSauvegardees || NouvelleConfig) InitialiserRepertoires(false);
    NouvelleConfig = true;
    // The new entry takes the index just past the end: with three environments numbered 0 to 2,
    // numero is 3. The count must be read before addItem, as the same number becomes both the list
    // index and the configuration number.
    const int numero = ComboBoxConfig->count();
    {
        // Adding and selecting the entry would otherwise emit the list's signals and could start
        // an environment switch while ConfigRep still describes the previous environment.
        const QSignalBlocker blocage(ComboBoxConfig);
        ComboBoxConfig->setEditable(false);
        ComboBoxConfig->addItem(nom.left(40));
        ComboBoxConfig->setCurrentIndex(numero);
    }
    EstModifEnCours = false;
    Edit(QStringLiteral("EditRepRacineDonnees"))->setText(ajout.EditRepRacineDonnees->text());
    // When the dialog shows the specific programs folder, the new configuration gets an empty
    // programs folder; only in the other case is the folder typed in the dialog used.
    const QString programmes = ajout.EstRepSpecProgrammesAffiche ? QString() : ajout.EditRepProgrammes->text();
    ConfigRep = ConfigurationListe::NouvelleConfiguration(numero, nom, programmes, ajout.EditRepRacineDonnees->text());
    ConfigRep.Enregistrer(true, true);
    MarquerModification(false);
    AfficherConfig();
    PageControl->setCurrentWidget(TabProduction);
}

// Deletes the selected environment, then shows a neighbour. The guards come first: no unavailable
// environment may exist, the target may not be the active one, the user must confirm, and at least
// one environment must remain. That last rule also keeps the index computed after the deletion
// from falling below zero.
void TFormConfiguration::XPBitBtnSupprimerClick()
{
    TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
    if (environnements.ExisteEnvNonDisponible()) {
        ZubMessageDlg::Afficher(QStringLiteral("La suppression d'environnements n'est pas autorisée s'il existe des environnements "
                                               "non disponibles."),
                                mtError, {mbOK});
        return;
    }
    if (EstEnvironnementActif()) {
        ZubMessageDlg::Afficher(QStringLiteral("Il n'est pas possible de supprimer l'environnement actif !"), mtWarning, {mbOK});
        return;
    }
    if (ZubMessageDlg::Afficher(QStringLiteral("Etes-vous sûr de vouloir supprimer cet environnement ?"), mtConfirmation, mbYesNo)
        != mrYes)
        return;
    if (ComboBoxConfig->count() <= 1) {
        ZubMessageDlg::Afficher(QStringLiteral("Impossible de supprimer le dernier environnement !"), mtWarning, {mbOK});
        return;
    }
    const int numero = ConfigRep.NumConfig;
    ConfigurationListe::SupprimerEnvironnement(numero);
    ChargerListeEnvironnements();
    // The same position is kept, or the new last one if the deleted entry was last. Deleting
    // number 2 of three leaves two entries, so min(2, 1) selects 1; deleting number 0 selects 0
    // again. The list must be reloaded first for the count to be right.
    ConfigRep.NumConfig = std::min(numero, ComboBoxConfig->count() - 1);
    ConfigRep.Lire();
    MarquerModification(false);
    AfficherConfig();
    NouvelleConfig = false;
}

// The fields are validated and saved to the environment first, so the defaults are written to the
// commons folder that ConfigRep.WinCommun holds after the save, not to the one it held before the
// user's edits.
void TFormConfiguration::BitBtnDefinirDefClick()
{
    if (!VerifierSaisie()) return;
    SauverConfig();
    const QString fichier = ConfigurationListe::EcrireParametrageDefaut(ConfigRep.WinCommun);
    Q_UNUSED(fichier);
    ZubMessageDlg::Afficher(QStringLiteral("Enregistrement terminé dans le répertoire \"%1\".").arg(ConfigRep.WinCommun),
                            mtInformation, {mbOK});
}

// Replaces the existing configurations with the defaults stored in the commons folder. The path
// comes from the field as it is displayed, saved or not. Nothing is replaced until the user has
// agreed and the file has been found from this workstation.
void TFormConfiguration::BitBtnAppliquerDefClick()
{
    const QString fichier = CheminWindows::Joindre(Edit(QStringLiteral("EditRepCommuns"))->text(),
                                                   QString::fromLatin1(ConfigurationListe::NomFichierDefaut));
    if (ZubMessageDlg::Afficher(QStringLiteral("Attention cette manipulation va remplacer les configurations existantes par celles "
                                               "qui ont été définies par défaut dans le fichier \"%1\"\r\nVoulez-vous continuer ?")
                                    .arg(fichier),
                                mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // An empty result means that the path cannot be reached from this workstation, which is
    // reported like a missing file. The local form serves only for this test; the messages and the
    // import keep the path as entered.
    const QString local = CheminWindows::VersLocal(fichier);
    if (local.isEmpty() || !QFileInfo::exists(local)) {
        ZubMessageDlg::Afficher(QStringLiteral("Fichier introuvable ! \r\n") + fichier, mtWarning, {mbOK});
        return;
    }
    try {
        ConfigurationListe::ReprendreParametrageDefaut(fichier);
    } catch (const EGestion& e) {
        // The file was refused before anything was replaced: the environments stay as they were.
        ZUBLog::Signaler(e.Message());
        ZubMessageDlg::Afficher(e.Message(), mtError, {mbOK});
        return;
    }
    ChargerListeEnvironnements();
    // Number -1 designates the active section. It is read first to learn the active label, the
    // label is looked up in the reloaded list, and the environment is then read again under its
    // own number. The lookup uses 40 characters because the list entries are cut to that length.
    ConfigRep.NumConfig = -1;
    ConfigRep.Lire();
    ConfigRep.NumConfig = IndiceEnvironnement(ConfigRep.Libelle.left(40));
    ConfigRep.Lire();
    AfficherConfig();
    ComboBoxConfig->setFocus();
    PageControl->setCurrentWidget(TabProduction);
    ZubMessageDlg::Afficher(QStringLiteral("Récupération terminée."), mtInformation, {mbOK});
}

// The confirmation window opens only if the fields are valid. ConfigRecupereeDepuisGI is set after
// RecupererSaisie and before the write, so that the stored configuration carries it.
void TFormConfiguration::BitBtnDeployerEnvironnementClick()
{
    if (!VerifierSaisie() || FConfirmation->AfficherFenetreDeployer() != mrOk) return;
    RecupererSaisie();
    ConfigRep.ConfigRecupereeDepuisGI = true;
    // A changed label goes through RenommerEnvironnement, which itself saves through
    // EnregistrerConfig when the fields pass its check. The direct write therefore serves the case
    // where the label is unchanged.
    if (ConfigRep.NumConfig >= 0 && ComboBoxConfig->currentText() != ComboBoxConfig->itemText(ConfigRep.NumConfig))
        RenommerEnvironnement(ComboBoxConfig->currentText());
    else
        ConfigRep.Enregistrer(true, false);
    MarquerModification(false);
    AfficherConfig();
}

// Saves the environment first, then withdraws its deployment through TEnvironnementZUB. The rename
// is done in place rather than through RenommerEnvironnement, which would also validate a second
// time and prepare the folders.
void TFormConfiguration::XPBitBtnDesactiverDeploiementClick()
{
    if (!VerifierSaisie() || FConfirmation->AfficherFenetreDesactiverDeploiement() != mrOk) return;
    RecupererSaisie();
    ConfigRep.ConfigRecupereeDepuisGI = true;
    // Tells whether the rename branch has already written the configuration. If the new name is
    // refused, the selection returns to the current entry and the write below still takes place,
    // with the label left unchanged in ConfigRep.
    bool ecrit = false;
    const QString texte = ComboBoxConfig->currentText();
    if (ConfigRep.NumConfig >= 0 && texte != ComboBoxConfig->itemText(ConfigRep.NumConfig)) {
        const QSignalBlocker blocage(ComboBoxConfig);
        if (VerifierNomEnvironnement(texte)) {
            ComboBoxConfig->setItemText(ConfigRep.NumConfig, texte.left(40));
            ConfigRep.Libelle = texte;
            ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
            ConfigRep.Enregistrer(true, false);
            ecrit = true;
        } else
            ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
    }
    if (!ecrit) ConfigRep.Enregistrer(true, false);
    MarquerModification(false);
    AfficherConfig();
    TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
    environnements.AffecterEnvironnementBDR(environnements.RecupererEnvironnement(QString::number(ConfigRep.NumConfig)), true);
    // With both SQL server addresses known, the deactivation is given the environment's number,
    // label and servers. If either address is empty, the environment is removed by its number
    // alone.
    if (!ConfigRep.WinAdrSrvDonnees.isEmpty() && !ConfigRep.WinAdrSrvDossiers.isEmpty()) {
        TZUBEnvironnement e;
        e.Numero = QString::number(ConfigRep.NumConfig);
        e.Libelle = ConfigRep.Libelle;
        e.SrvSQLCommuns = ConfigRep.WinAdrSrvDonnees;
        e.SrvSQLDossiers = ConfigRep.WinAdrSrvDossiers;
        environnements.DesactiverDeploiementEnvironnementUQA(e);
    } else
        environnements.SupprimerEnvironnementUQA(ConfigRep.NumConfig, true);
    ConfigRep.ConfigRecupereeDepuisGI = false;
    AfficherConfig();
}

// Fills a new or changed environment's folders using the default environment as the model. The
// commons are prepared even when SansCopie is true; that flag only suppresses the copy dialog at
// the end. The destinations come from the fields on screen, so it must be called before another
// environment is displayed.
void TFormConfiguration::InitialiserRepertoires(bool SansCopie)
{
    TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
    const int defaut = environnements.ObtenirNumeroEnvParDefaut(true);
    // Without a default environment, or with one that has no label or is marked unavailable, there
    // is no model to prepare from and the method leaves everything as it is.
    if (defaut < 0) return;
    const TZUBEnvironnement reference = environnements.RecupererEnvironnement(QString::number(defaut));
    if (reference.Libelle.isEmpty() || reference.Libelle.contains(QLatin1String(LibelleEnvNonDisponible))) return;
    const QString specifique = Edit(QStringLiteral("EditRepSpecProgrammes"))->text();
    const QString programmes = !specifique.isEmpty() ? specifique : Edit(QStringLiteral("EditRepProgrammes"))->text();
    // A folder this workstation cannot reach (an unmapped drive or share) cannot be filled.
    const auto aRemplir = [](const QString& Chemin) {
        // The tests go from cheapest to most demanding: a blank path is rejected first, then one
        // with no local form, and only a reachable folder is examined for files. A folder that
        // already holds files is not offered for copying.
        return !Chemin.trimmed().isEmpty() && !CheminWindows::VersLocal(Chemin.trimmed()).isEmpty()
               && ConfigurationListe::RepertoireSansFichier(Chemin);
    };
    // Both answers are taken before PreparerCommuns runs, so they describe the folders as they
    // were before this method changed anything.
    const bool copierProgrammes = aRemplir(programmes);
    const bool copierEtats = aRemplir(Edit(QStringLiteral("EditRepEtats"))->text());
    const bool sansServeur = Edit(QStringLiteral("EditServeurSQLCommuns"))->text().trimmed().isEmpty()
                             && Edit(QStringLiteral("EditServeurSQLDossiers"))->text().trimmed().isEmpty();
    // Removes each trailing separator, of either kind, so "X:\Modele\\" becomes "X:\Modele". An
    // empty path ends the loop at once and stays empty.
    const auto sans = [](QString Chemin) {
        while (Chemin.endsWith(u'\\') || Chemin.endsWith(u'/'))
            Chemin.chop(1);
        return Chemin;
    };
    const QStringList echecs = ConfigurationListe::PreparerCommuns(Edit(QStringLiteral("EditRepCommuns"))->text(),
                                                                   sans(reference.WinProgramme), sans(reference.WinCommun), sansServeur);
    // Failures are only logged: they neither stop the method nor show a message, and the copy may
    // still be offered.
    for (const QString& echec : echecs)
        ZUBLog::Signaler(QStringLiteral("Préparation des communs : %1").arg(echec));
    if (SansCopie || ZUBSysteme::EstExecutionMSIX() || (!copierProgrammes && !copierEtats)) return;
    // A copy needs a source, so at least one available environment must have a label other than
    // the current one. If the list holds only the current environment and unavailable ones, the
    // dialog is not shown.
    bool autreDisponible = false;
    for (const TZUBEnvironnement& e : environnements.ListeEnvironnements())
        autreDisponible |= !e.Libelle.contains(QLatin1String(LibelleEnvNonDisponible)) && e.Libelle != ConfigRep.Libelle;
    if (!autreDisponible) return;
    TFormConfirmationCopieRepConfig copie(this);
    copie.LibelleEnvEnCours = ConfigRep.Libelle;
    copie.EstRepExeACopier = copierProgrammes;
    copie.EstRepEtatsACopier = copierEtats;
    copie.EstConfigAccess = sansServeur;
    copie.RepProgrammeDest = Edit(QStringLiteral("EditRepProgrammes"))->text();
    copie.RepEtatsDest = Edit(QStringLiteral("EditRepEtats"))->text();
    copie.RepCommunsDest = Edit(QStringLiteral("EditRepCommuns"))->text();
    copie.exec();
}

// Called from AppliquerConfigActive when the dialog closes, after VerifierSaisie has accepted the
// fields. The folders come from the text on screen, so the fields must still show the environment
// being made active.
void TFormConfiguration::CreerRepertoires()
{
    // No folder inside the commons: the structures are those of the programs folder's "Base".
    for (const char* nom : {"EditRepProgrammes", "EditRepCommuns"})
        ConfigurationListe::CreerRepertoire(Edit(QString::fromLatin1(nom))->text());
    for (const char* nom : {"EditRepCompta", "EditRepPaie", "EditRepTemporaire", "EditRepEtats", "EditRepImages", "EditRepTransfert",
                            "EditRepLumvane", "EditDOSProgramme", "EditDOSResident", "EditDOSCompta", "EditDOSPaie",
                            "EditDOSHolvane", "EditDOSTemporaire", "EditDOSQuivane"})
        ConfigurationListe::CreerRepertoire(Edit(QString::fromLatin1(nom))->text());
}
