// "Gestion des environnements" on the offscreen platform, on a registry of its own: the edit mode
// and its validation, renaming, the data-root question, the OUI confirmation and adding an
// environment.
#include "../communs/CabinetTest.h"
#include "EGestion.h"
#include "F_Configuration.h"
#include "F_ConfigurationDialogues.h"
#include "F_FormConfiguration.h"
#include "F_HintFenetre.h"
#include "U_AideEnLigne.h"
#include "U_ConfigRep.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QApplication& ApplicationConfiguration()
{
    static int argc = 1;
    static char nom[] = "tests_environment_widgets";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

void PendantAffichageConfiguration(std::function<void()> Action)
{
    QTimer::singleShot(0, &ApplicationConfiguration(), std::move(Action));
}

void Environnement(int Numero, const QString& Libelle, const QString& Racine)
{
    TConfigRep config;
    config.NumConfig = Numero;
    config.Initialiser();
    config.Libelle = Libelle;
    config.WinProgramme = Racine + QStringLiteral("\\Exe");
    config.WinCommun = Racine + QStringLiteral("\\Commun");
    config.WinCompta = Racine + QStringLiteral("\\Donnees");
    config.WinPaie = Racine + QStringLiteral("\\Paie");
    config.WinEtats = Racine + QStringLiteral("\\Etats");
    config.WinImages = Racine + QStringLiteral("\\Etats\\Bmp");
    config.Enregistrer(true, true);
}

TConfigRep Lue(int Numero)
{
    TConfigRep config;
    config.NumConfig = Numero;
    config.Lire();
    return config;
}

class Configuration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationConfiguration();
        ZUBParametre::Initialiser(QStringList());
        Environnement(0, QStringLiteral("Production"), QStringLiteral("C:\\Suite"));
        Environnement(1, QStringLiteral("Formation"), QStringLiteral("D:\\Formation"));
        ActiverEnvironnement(0);
        Fiche = std::make_unique<TFormConfiguration>();
        Fiche->FormShow();
    }
    void TearDown() override { Fiche.reset(); }

    QLineEdit* Champ(const char* Nom) const { return Fiche->Edit(QString::fromLatin1(Nom)); }
    QStringList Messages() const
    {
        QStringList messages;
        for (const TDemandeDialogue& d : t.Scenario->Dialogues())
            messages << d.Message;
        return messages;
    }

    TCabinetTest t;
    std::unique_ptr<TFormConfiguration> Fiche;
};

TEST_F(Configuration, LeModeModificationSeValideOuSAnnuleEtUnCheminInvalideResteASaisir)
{
    EXPECT_EQ(Fiche->ComboBoxConfig->count(), 2);
    EXPECT_FALSE(Champ("EditRepCommuns")->isEnabled());
    EXPECT_FALSE(Fiche->XPBitBtnEnregistrer->isEnabled());

    // "&Annuler" drops the changes.
    Fiche->BitBtnModifier->click();
    EXPECT_EQ(Fiche->BitBtnModifier->text(), QStringLiteral("&Annuler"));
    ASSERT_TRUE(Champ("EditRepCommuns")->isEnabled());
    Champ("EditRepCommuns")->setText(QStringLiteral("C:\\Ailleurs\\Commun"));
    EXPECT_TRUE(Fiche->XPBitBtnEnregistrer->isEnabled());
    Fiche->BitBtnModifier->click();
    EXPECT_EQ(Fiche->BitBtnModifier->text(), QStringLiteral("&Modifier"));
    EXPECT_EQ(Champ("EditRepCommuns")->text(), QStringLiteral("C:\\Suite\\Commun"));
    EXPECT_FALSE(Fiche->XPBitBtnEnregistrer->isEnabled());

    // A relative folder is refused, the field stays editable; corrected, it is saved.
    Fiche->BitBtnModifier->click();
    Champ("EditRepCompta")->setText(QStringLiteral("Donnees"));
    t.Scenario->Repondre(mrOk);
    Fiche->XPBitBtnEnregistrer->click();
    EXPECT_EQ(Messages().last(), QStringLiteral("Le chemin spécifié n'est pas valide (Donnees) !"));
    EXPECT_TRUE(Fiche->EstModifEnCours);
    EXPECT_EQ(Lue(0).WinCompta, QStringLiteral("C:\\Suite\\Donnees"));
    Champ("EditRepCompta")->setText(QStringLiteral("E:\\Compta"));
    Fiche->XPBitBtnEnregistrer->click();
    EXPECT_FALSE(Fiche->EstModifEnCours);
    EXPECT_EQ(Lue(0).WinCompta, QStringLiteral("E:\\Compta"));

    // Renaming to another environment's label in another case is refused; a new label is saved.
    Fiche->BitBtnModifier->click();
    Fiche->ComboBoxConfig->setEditText(QStringLiteral("FORMATION"));
    t.Scenario->Repondre(mrOk);
    Fiche->XPBitBtnEnregistrer->click();
    EXPECT_TRUE(Messages().contains(QStringLiteral("Cet environnement existe déjà !")));
    EXPECT_EQ(Lue(0).Libelle, QStringLiteral("Production"));
    Fiche->BitBtnModifier->click();
    Fiche->ComboBoxConfig->setEditText(QStringLiteral("Production 2025"));
    // The active section keeps the former label until the dialog closes: the default is taken again.
    t.Scenario->Repondre(mrOk);
    Fiche->XPBitBtnEnregistrer->click();
    EXPECT_EQ(Lue(0).Libelle, QStringLiteral("Production 2025"));
    EXPECT_EQ(Fiche->ComboBoxConfig->itemText(0), QStringLiteral("Production 2025"));

    // Closing writes the displayed environment into the active section.
    Fiche->ComboBoxConfig->setCurrentIndex(1);
    EXPECT_EQ(Champ("EditRepCommuns")->text(), QStringLiteral("D:\\Formation\\Commun"));
    Fiche->XPBitBtnFermer->click();
    EXPECT_EQ(Lue(-1).Libelle, QStringLiteral("Formation"));
}

// "&Fermer" with folders typed and not saved asks whether to save them, "Oui" the default: "Oui"
// saves them (and closes), or, refused, shows why and keeps the dialog open on them; "Non" drops
// them and closes; "Annuler" stays. Closing on entries that still do not pass asks whether to
// quit without saving, "Non" the default, which keeps the dialog open.
TEST_F(Configuration, FermerDemandeSIlFautEnregistrerLesRepertoiresSaisis)
{
    const QString question = QStringLiteral("Enregistrer les répertoires saisis ?");
    struct Cas {
        const char* Nom;
        QString Saisi;
        QList<int> Reponses;
        bool Ferme;
        QString Enregistre;
        QString Affiche;
    };
    const QString ancien = QStringLiteral("C:\\Suite\\Donnees");
    const QList<Cas> cas = {
        {"Oui", QStringLiteral("E:\\Compta"), {mrYes}, true, QStringLiteral("E:\\Compta"), QStringLiteral("E:\\Compta")},
        {"Oui refusé", QStringLiteral("Donnees"), {mrYes, mrOk}, false, ancien, QStringLiteral("Donnees")},
        {"Non", QStringLiteral("E:\\Compta"), {mrNo}, true, ancien, ancien},
        {"Annuler", QStringLiteral("E:\\Compta"), {mrCancel}, false, ancien, QStringLiteral("E:\\Compta")}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        Environnement(0, QStringLiteral("Production"), QStringLiteral("C:\\Suite"));
        Fiche = std::make_unique<TFormConfiguration>();
        Fiche->FormShow();
        const qsizetype avant = t.Scenario->Dialogues().size();
        Fiche->BitBtnModifier->click();
        Champ("EditRepCompta")->setText(c.Saisi);
        for (int reponse : c.Reponses) t.Scenario->Repondre(reponse);
        Fiche->XPBitBtnFermer->click();
        const QList<TDemandeDialogue> dialogues = t.Scenario->Dialogues().mid(avant);
        ASSERT_FALSE(dialogues.isEmpty());
        EXPECT_EQ(dialogues[0].Message, question);
        EXPECT_EQ(dialogues[0].Defaut, mrYes);
        EXPECT_EQ(Fiche->result() != 0, c.Ferme);
        EXPECT_EQ(Lue(0).WinCompta, c.Enregistre);
        EXPECT_EQ(Champ("EditRepCompta")->text(), c.Affiche);
    }

    // Entries that still do not pass once the question is answered: quitting without saving is
    // asked, "Non" the default, and the dialog stays on them.
    Fiche = std::make_unique<TFormConfiguration>();
    Fiche->FormShow();
    Fiche->BitBtnModifier->click();
    Champ("EditRepCompta")->setText(QStringLiteral("Donnees"));
    Fiche->MarquerModification(false);
    t.Scenario->Repondre(mrOk);
    t.Scenario->Repondre(mrNo);
    Fiche->XPBitBtnFermer->click();
    ASSERT_FALSE(t.Scenario->Dialogues().isEmpty());
    EXPECT_EQ(t.Scenario->Dialogues().last().Message, QStringLiteral("Voulez-vous quitter sans enregistrer les modifications ?"));
    EXPECT_EQ(t.Scenario->Dialogues().last().Defaut, mrNo);
    EXPECT_EQ(Fiche->result(), 0);
    EXPECT_EQ(Champ("EditRepCompta")->text(), QStringLiteral("Donnees"));
}

// "&Valider" after pointing the data root at a firm whose commons folder is empty: the commons
// receive the firm's commons files, and nothing else is made on the disk: no folder inside the
// commons, none of the folders that merely follow the root.
TEST_F(Configuration, ValiderSurUneRacineAuCommunVideNeCreeQueLesFichiersCommuns)
{
    t.Creer(DescriptionTest(QString()));
    TConfigRep reference;
    reference.NumConfig = 0;
    reference.Initialiser();
    reference.Libelle = QStringLiteral("Production");
    reference.WinProgramme = t.Chemin(QStringLiteral("Programme"));
    reference.WinCommun = t.Chemin(QStringLiteral("Commun"));
    reference.WinCompta = t.Chemin(QStringLiteral("Donnees"));
    reference.Enregistrer(true, true);
    ActiverEnvironnement(0);
    const QString racine = QDir::cleanPath(t.Chemin(QStringLiteral("../autre")));
    for (const char* dossier : {"Programme/Base", "Commun", "Donnees", "Etats"})
        ASSERT_TRUE(QDir().mkpath(racine + u'/' + QString::fromLatin1(dossier)));
    // The firm's states already there: no copy of another environment's folders is offered.
    QFile etat(racine + QStringLiteral("/Etats/Bilan.ets"));
    ASSERT_TRUE(etat.open(QIODevice::WriteOnly));
    etat.close();
    const QDir base(t.Chemin(QStringLiteral("Programme/Base")));
    for (const QString& nom : base.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(base.filePath(nom), racine + QStringLiteral("/Programme/Base/") + nom));
    const auto contenu = [&] {
        QStringList trouves;
        QDirIterator parcours(racine, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (parcours.hasNext()) trouves << QDir(racine).relativeFilePath(parcours.next());
        trouves.sort();
        return trouves;
    };
    const QStringList avant = contenu();
    Fiche = std::make_unique<TFormConfiguration>();
    Fiche->FormShow();
    Fiche->BitBtnModifier->click();
    Fiche->EditRepRacineDonneesEnter();
    Champ("EditRepRacineDonnees")->setText(racine);
    Fiche->EstEditRepRacineDonneesModifie = true;
    t.Scenario->Repondre(mrYes);
    Fiche->EditRepRacineDonneesExit();
    ASSERT_EQ(Champ("EditRepCommuns")->text(), racine + QStringLiteral("/Commun"));
    // The copy of another environment's folders offered meanwhile is declined: nothing asked for.
    QString copieProposee;
    QTimer::singleShot(0, Fiche.get(), [&] {
        auto* copie = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!copie || copie == Fiche.get()) return;
        copieProposee = copie->objectName();
        copie->reject();
    });
    Fiche->XPBitBtnEnregistrer->click();
    EXPECT_FALSE(Fiche->EstModifEnCours) << Messages().join(u'\n').toStdString();
    EXPECT_EQ(Lue(0).WinCommun, racine + QStringLiteral("/Commun"));
    QStringList attendus = avant;
    for (const QString& nom : QDir(t.Chemin(QStringLiteral("Programme/Base"))).entryList(QDir::Files))
        attendus << QStringLiteral("Commun/") + nom;
    attendus.sort();
    EXPECT_EQ(contenu(), attendus) << Messages().join(u'\n').toStdString() << copieProposee.toStdString();
}

TEST_F(Configuration, LaNouvelleRacineDesDonneesEstProposeeAuxChemins)
{
    Fiche->BitBtnModifier->click();
    QLineEdit* racine = Champ("EditRepRacineDonnees");
    EXPECT_EQ(racine->text(), QStringLiteral("C:\\Suite\\"));
    racine->setText(QStringLiteral("D:\\Nouveau"));
    Fiche->EstEditRepRacineDonneesModifie = true;
    t.Scenario->Repondre(mrNo);
    Fiche->EditRepRacineDonneesExit();
    EXPECT_EQ(Messages().last(),
              QStringLiteral("En confirmant, tous les chemins contenant l'ancien répertoire des données seront remplacés.\r\nÊtes-vous sûr ?"));
    EXPECT_EQ(racine->text(), QStringLiteral("C:\\Suite\\"));
    EXPECT_EQ(Champ("EditRepCommuns")->text(), QStringLiteral("C:\\Suite\\Commun"));

    racine->setText(QStringLiteral("D:\\Nouveau"));
    Fiche->EstEditRepRacineDonneesModifie = true;
    Champ("EditRepPaie")->clear();
    t.Scenario->Repondre(mrYes);
    Fiche->EditRepRacineDonneesExit();
    EXPECT_EQ(racine->text(), QStringLiteral("D:\\Nouveau\\"));
    EXPECT_EQ(Champ("EditRepCommuns")->text(), QStringLiteral("D:\\Nouveau\\Commun"));
    EXPECT_EQ(Champ("EditRepPaie")->text(), QStringLiteral("D:\\Nouveau\\Paie"));
    // The programs folder follows the root like the others: its "Base" is no longer looked for under the old one.
    EXPECT_EQ(Champ("EditRepProgrammes")->text(), QStringLiteral("D:\\Nouveau\\Exe"));
}

TEST_F(Configuration, LaConfirmationDemandeOUIEnMajuscules)
{
    TFormConfigurationConfirmation confirmation;
    int resultat = 0;
    // "Confirmer" closes the window once: a second close would have its caller's question asked twice.
    int fermetures = 0;
    QObject::connect(&confirmation, &QDialog::finished, [&] { ++fermetures; });
    PendantAffichageConfiguration([&] {
        EXPECT_EQ(confirmation.EditConfirmation->text(), QStringLiteral("NON"));
        EXPECT_FALSE(confirmation.BitBtnConfirmer->isEnabled());
        confirmation.EditConfirmation->setText(QStringLiteral("oui"));
        EXPECT_FALSE(confirmation.BitBtnConfirmer->isEnabled());
        confirmation.EditConfirmation->setText(QStringLiteral("OUIX"));
        EXPECT_EQ(confirmation.EditConfirmation->text(), QStringLiteral("OUI"));
        EXPECT_TRUE(confirmation.BitBtnConfirmer->isEnabled());
        confirmation.BitBtnConfirmer->click();
    });
    resultat = confirmation.AfficherFenetreDeployer();
    EXPECT_EQ(resultat, mrOk);
    EXPECT_EQ(fermetures, 1);
    PendantAffichageConfiguration([&] { confirmation.BitBtnAnnuler->click(); });
    EXPECT_NE(confirmation.AfficherFenetreEnregistrer(), mrOk);
}

TEST_F(Configuration, AjouterUnEnvironnement)
{
    // A data root without drive is refused in the addition window, which stays open.
    PendantAffichageConfiguration([&] {
        auto* ajout = qobject_cast<TFormAjoutEnvironnement*>(QApplication::activeModalWidget());
        ASSERT_NE(ajout, nullptr);
        ajout->EditNom->setText(QStringLiteral("Clients 2026"));
        ajout->EditRepProgrammes->setText(QStringLiteral("C:\\Suite\\Exe"));
        ajout->EditRepRacineDonnees->setText(QStringLiteral("Clients"));
        t.Scenario->Repondre(mrOk);
        ajout->XPBitBtnOk->click();
        EXPECT_TRUE(ajout->isVisible());
        ajout->EditRepRacineDonnees->setText(QStringLiteral("F:\\Clients"));
        ajout->XPBitBtnOk->click();
    });
    Fiche->XPBitBtnAjouter->click();
    EXPECT_TRUE(Messages().contains(QStringLiteral("Le chemin spécifié n'est pas valide (Clients) !")));
    ASSERT_EQ(Fiche->ComboBoxConfig->count(), 3);
    EXPECT_EQ(Fiche->ComboBoxConfig->currentIndex(), 2);
    EXPECT_TRUE(Fiche->NouvelleConfig);
    const TConfigRep nouvelle = Lue(2);
    EXPECT_EQ(nouvelle.Libelle, QStringLiteral("Clients 2026"));
    EXPECT_EQ(nouvelle.WinProgramme, QStringLiteral("C:\\Suite\\Exe"));
    EXPECT_EQ(nouvelle.WinCommun, QStringLiteral("F:\\Clients\\Commun"));
    EXPECT_EQ(nouvelle.WinEtats, QStringLiteral("F:\\Clients\\Etats"));
    EXPECT_EQ(Champ("EditRepCommuns")->text(), QStringLiteral("F:\\Clients\\Commun"));

    // The active environment cannot be deleted; another one can, the following ones moving down.
    Fiche->ComboBoxConfig->setCurrentIndex(0);
    t.Scenario->Repondre(mrOk);
    Fiche->XPBitBtnSupprimer->click();
    EXPECT_EQ(Messages().last(), QStringLiteral("Il n'est pas possible de supprimer l'environnement actif !"));
    Fiche->ComboBoxConfig->setCurrentIndex(1);
    t.Scenario->Repondre(mrYes);
    Fiche->XPBitBtnSupprimer->click();
    ASSERT_EQ(Fiche->ComboBoxConfig->count(), 2);
    EXPECT_EQ(Lue(1).Libelle, QStringLiteral("Clients 2026"));
    EXPECT_FALSE(EnvironnementZUBUtils::ExisteCleEnvDansBDR(2));
}

TEST_F(Configuration, UneCopieIncompleteEstSignaleeEtNeFermePasLaFenetre)
{
    QTemporaryDir dossiers;
    const auto ecrire = [&](const QString& Relatif, const QByteArray& Contenu) {
        QDir().mkpath(QFileInfo(dossiers.filePath(Relatif)).path());
        QFile fichier(dossiers.filePath(Relatif));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(Contenu);
    };
    ecrire(QStringLiteral("Ref/Exe/livraison.zub"), "programme.bin\r\nAbsent.dll\r\n");
    ecrire(QStringLiteral("Ref/Exe/programme.bin"), "p");
    ecrire(QStringLiteral("Ref/Etats/livraison.zub"), "");
    TConfigRep formation = Lue(1);
    formation.WinProgramme = dossiers.filePath(QStringLiteral("Ref/Exe"));
    formation.WinEtats = dossiers.filePath(QStringLiteral("Ref/Etats"));
    formation.Enregistrer(true, false);

    TFormConfirmationCopieRepConfig copie;
    copie.LibelleEnvEnCours = QStringLiteral("Production");
    copie.EstRepExeACopier = true;
    copie.RepProgrammeDest = dossiers.filePath(QStringLiteral("Dest/Exe"));
    bool ouverte = false;
    PendantAffichageConfiguration([&] {
        EXPECT_EQ(copie.ComboBoxConfig->currentText(), QStringLiteral("Formation"));
        EXPECT_FALSE(copie.CheckBoxCopierEtats->isVisibleTo(&copie));
        ASSERT_TRUE(copie.XPBitBtnOk->isEnabled());
        t.Scenario->Repondre(mrOk);
        copie.XPBitBtnOk->click();
        ouverte = copie.isVisible();
        copie.XPBitBtnAnnuler->click();
    });
    EXPECT_NE(copie.exec(), mrOk);
    EXPECT_TRUE(ouverte);
    const QString message = Messages().last();
    EXPECT_TRUE(message.startsWith(QStringLiteral("La copie est incomplète"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Absent.dll")));
    EXPECT_FALSE(Messages().contains(QStringLiteral("La copie s'est bien effectuée")));
    EXPECT_TRUE(QFileInfo::exists(dossiers.filePath(QStringLiteral("Dest/Exe/programme.bin"))));
}

} // namespace

namespace {

// A start without configuration file on an empty registry: the dialog opens; the environment made
// there on the firm maker's folders is the one the commons then open. Without a display the same
// start stops with exit code 1.
TEST(ConfigurationAuDemarrage, UnEnvironnementCreeDansLeDialogueOuvreLeCabinet)
{
    ApplicationConfiguration();
    {
        TCabinetTest t;
        t.Creer(DescriptionTest(QString()));
        ZUBParametre::Initialiser({QStringLiteral("/CABINET=1")});
        t.Scenario->Repondre(mrOk);
        try {
            DataModuleBDDCommun().InitialiserCommun();
            ADD_FAILURE() << "démarrage accepté sans environnement";
        } catch (const EArretApplication& e) {
            EXPECT_EQ(e.CodeSortie(), 1);
        }
    }
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    ZUBParametre::Initialiser({QStringLiteral("/CABINET=1")});
    InstallerFenetresConfigurationQt();
    bool montre = false;
    PendantAffichageConfiguration([&] {
        auto* fiche = qobject_cast<TFormConfiguration*>(QApplication::activeModalWidget());
        ASSERT_NE(fiche, nullptr);
        montre = true;
        EXPECT_EQ(fiche->ComboBoxConfig->currentText(), QStringLiteral("Défaut"));
        fiche->BitBtnModifier->click();
        const QList<std::pair<const char*, QString>> champs = {
            {"EditRepProgrammes", t.Chemin(QStringLiteral("Programme"))}, {"EditRepCommuns", t.Chemin(QStringLiteral("Commun"))},
            {"EditRepCompta", t.Chemin(QStringLiteral("Donnees"))},       {"EditRepPaie", t.Chemin(QStringLiteral("Paie"))},
            {"EditRepEtats", t.Chemin(QStringLiteral("Etats"))},          {"EditRepImages", t.Chemin(QStringLiteral("Etats"))},
            {"EditRepTransfert", t.Chemin(QStringLiteral("Transfert"))},  {"EditRepTemporaire", t.Chemin(QStringLiteral("Temp"))}};
        for (const auto& [nom, valeur] : champs)
            fiche->Edit(QString::fromLatin1(nom))->setText(valeur);
        fiche->ComboBoxConfig->setEditText(QStringLiteral("Cabinet de démonstration"));
        // The active section still bears the former label: the renamed environment is taken as default.
        t.Scenario->Repondre(mrOk);
        fiche->XPBitBtnEnregistrer->click();
        EXPECT_FALSE(fiche->EstModifEnCours);
        fiche->XPBitBtnFermer->click();
    });
    DataModuleBDDCommun().InitialiserCommun();
    EXPECT_TRUE(montre);
    EXPECT_EQ(ParametrageCommun().RepCommun, t.Chemin(QStringLiteral("Commun")));
    EXPECT_TRUE(DataModuleBDDCommun().DatabaseC_COMMUN.Connected());
    TConfigRep active;
    active.NumConfig = -1;
    active.Lire();
    EXPECT_EQ(active.Libelle, QStringLiteral("Cabinet de démonstration"));
    DefinirFenetresConfiguration(nullptr);
}

// The first environment: the dialog proposes folders under the user's data folder, never beside
// the program; a user who only points the data root at a firm made by the firm maker gets the
// program folder (and its "Base") with it, and the commons open.
TEST(ConfigurationAuDemarrage, SeuleLaRacineDesDonneesSuffitPourUnCabinetDuCreateur)
{
    ApplicationConfiguration();
    QTemporaryDir donnees;
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", donnees.path().toUtf8());
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    ZUBParametre::Initialiser({QStringLiteral("/CABINET=1")});
    InstallerFenetresConfigurationQt();
    QStringList proposes;
    PendantAffichageConfiguration([&] {
        auto* fiche = qobject_cast<TFormConfiguration*>(QApplication::activeModalWidget());
        ASSERT_NE(fiche, nullptr);
        for (const char* nom : {"EditRepProgrammes", "EditRepRacineDonnees", "EditRepCommuns", "EditRepCompta"})
            proposes << fiche->Edit(QString::fromLatin1(nom))->text();
        fiche->BitBtnModifier->click();
        fiche->EditRepRacineDonneesEnter();
        fiche->Edit(QStringLiteral("EditRepRacineDonnees"))->setText(t.Chemin(QString()));
        fiche->EstEditRepRacineDonneesModifie = true;
        t.Scenario->Repondre(mrYes);
        fiche->EditRepRacineDonneesExit();
        fiche->XPBitBtnEnregistrer->click();
        EXPECT_FALSE(fiche->EstModifEnCours);
        fiche->XPBitBtnFermer->click();
    });
    DataModuleBDDCommun().InitialiserCommun();
    const QString racine = donnees.path() + QStringLiteral("/melix");
    EXPECT_EQ(proposes, (QStringList{racine + QStringLiteral("/Programme"), racine + u'/', racine + QStringLiteral("/Commun"),
                                     racine + QStringLiteral("/Donnees")}));
    EXPECT_EQ(ParametrageCommun().RepProgramme, t.Chemin(QStringLiteral("Programme")));
    EXPECT_EQ(ParametrageCommun().RepCommun, t.Chemin(QStringLiteral("Commun")));
    EXPECT_TRUE(DataModuleBDDCommun().DatabaseC_COMMUN.Connected());
    DefinirFenetresConfiguration(nullptr);
    qputenv("XDG_DATA_HOME", xdg);
}

// An environment whose programs folder lacks "Base": the error, about the folders, names both
// folders where it was looked for and, in a program that offers the dialog again, says that the dialog comes next.
TEST(ConfigurationAuDemarrage, UneBaseIntrouvableEstNommeeEtLaSuiteDite)
{
    ApplicationConfiguration();
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    TConfigRep config;
    config.NumConfig = 0;
    config.Initialiser();
    config.Libelle = QStringLiteral("Cabinet");
    config.WinProgramme = t.Chemin(QStringLiteral("Ailleurs"));
    config.WinCommun = t.Chemin(QStringLiteral("Commun"));
    config.WinCompta = t.Chemin(QStringLiteral("Donnees"));
    config.Enregistrer(true, true);
    ActiverEnvironnement(0);
    ZUBParametre::Initialiser({QStringLiteral("/CABINET=1")});
    InstallerFenetresConfigurationQt();
    DataModuleBDDCommun().Configuration().ReproposerApresErreur = true;
    t.Scenario->Repondre(mrOk);
    EXPECT_THROW(DataModuleBDDCommun().InitialiserCommun(), EArretApplication);
    ASSERT_FALSE(t.Scenario->Dialogues().isEmpty());
    const QString message = t.Scenario->Dialogues().last().Message;
    // It speaks of the folders to correct, not of the workstation's temporary database.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Les répertoires de l'environnement ne sont pas ceux du cabinet.")))
        << message.toStdString();
    // The folders it names lie in the test's own temporary folder, whose path may hold any word.
    EXPECT_FALSE(QString(message).remove(t.Chemin(QString())).contains(QStringLiteral("temporaire"))) << message.toStdString();
    EXPECT_TRUE(message.contains(t.Chemin(QStringLiteral("Ailleurs/Base")))) << message.toStdString();
    EXPECT_TRUE(message.contains(t.Chemin(QStringLiteral("Commun/Base")))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("La gestion des environnements va s'afficher pour corriger les répertoires, "
                                                "puis l'ouverture sera tentée de nouveau.")))
        << message.toStdString();
    DefinirFenetresConfiguration(nullptr);
}

// After a failed opening, the message tells what comes next: the dialog again only for a program
// that offers it, on a display, before it was shown or after a showing that changed the
// environment, and without a configuration file.
TEST(ConfigurationAuDemarrage, LeMessageDEchecDitCeQuiSuit)
{
    class TFenetresVisibles : public IFenetresConfiguration {
    public:
        bool Disponible() const override { return true; }
        void MontrerConfiguration(const TConfiguration&) override {}
    };
    DefinirFenetresConfiguration(std::make_unique<TFenetresVisibles>());
    const QString fermer = QStringLiteral("L'application va se fermer.");
    const QString reproposer = QStringLiteral("La gestion des environnements va s'afficher pour corriger les répertoires, "
                                              "puis l'ouverture sera tentée de nouveau.");
    struct Cas {
        bool Repropose;
        int Affichages;
        bool Modifiant;
        QStringList Parametres;
        QString Attendu;
    };
    // Shown already: again only when the user changed the environment there.
    const QList<Cas> cas = {{false, 0, false, {}, fermer},
                            {true, 0, false, {}, reproposer},
                            {true, 1, false, {}, fermer},
                            {true, 2, true, {}, reproposer},
                            {true, 0, false, {QStringLiteral("/FICHIERCONFIG=/tmp/absent.zub")}, fermer}};
    for (const Cas& c : cas) {
        ZUBParametre::Initialiser(c.Parametres);
        TConfiguration configuration;
        configuration.ReproposerApresErreur = c.Repropose;
        configuration.NombreAffichages = c.Affichages;
        configuration.DernierAffichageModifiant = c.Modifiant;
        EXPECT_EQ(configuration.SuiteErreurEnvironnement(), c.Attendu) << c.Repropose << ' ' << c.Affichages;
    }
    DefinirFenetresConfiguration(nullptr);
    ZUBParametre::Initialiser(QStringList());
}

} // namespace

// The two help markers stand beside their fields and show their hint when pressed; once the
// contextual help is loaded, its text for the marker wins.
TEST_F(Configuration, LesMarqueursDAideMontrentLeurTexte)
{
    const auto Popup = [] () -> TFormHintFenetre* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFormHintFenetre*>(w); p && p->isVisible()) return p;
        return nullptr;
    };
    const auto Presser = [](QWidget* Marqueur) {
        QMouseEvent clic(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Marqueur, &clic);
    };
    ASSERT_EQ(Fiche->findChild<TContexte*>(QStringLiteral("ContexteEnvUqa")), Fiche->ContexteEnvUqa);
    EXPECT_EQ(Fiche->ContexteEnvUqa->parentWidget(), Fiche->ComboBoxConfig->parentWidget());
    EXPECT_EQ(Fiche->ContexteServeurUqa->parentWidget(), Champ("EditUqaClientServeur")->parentWidget());
    Fiche->show();

    Presser(Fiche->ContexteServeurUqa);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->TexteInfos(), QStringLiteral("Pour ajouter ou modifier le serveur/base UQAClient, vous devez accéder "
                                                    "à la configuration des environnements depuis UQAClient."));
    Popup()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTemporaryDir dossier;
    QFile ctx(dossier.filePath(QStringLiteral("ZEVAide.ctx")));
    ASSERT_TRUE(ctx.open(QIODevice::WriteOnly));
    ctx.write("#FormConfiguration.ContexteEnvUqa\r\nListe des environnements\r\nd\xe9ploy\xe9s\r\n");
    ctx.close();
    auto ancienne = DefinirAideContextuelle(std::make_unique<TAideContextuelle>(ctx.fileName()));
    Presser(Fiche->ContexteEnvUqa);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->TexteInfos(), QStringLiteral("Liste des environnements\ndéployés"));
    Popup()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DefinirAideContextuelle(std::move(ancienne));
}

// The production tab's markers follow the environment shown: the programs-folder marker without a
// specific folder, the specific-folder marker for a user without administrator rights who has one;
// the lock pictures for the production manager while the client-management server is not given;
// the two deployment markers for the menu program only.
TEST_F(Configuration, MarqueursEtVerrousSelonLEnvironnement)
{
    Fiche->show();
    Fiche->UserAdmin = false;
    Fiche->RepExeSpec.clear();
    Fiche->AfficherConfig();
    EXPECT_TRUE(Fiche->ContexteRepProgrammes->isVisibleTo(Fiche.get()));
    EXPECT_FALSE(Fiche->ContexteRepSpecProgrammes->isVisibleTo(Fiche.get()));
    // No client-management server: the SQL servers are locked, and their markers say why.
    EXPECT_FALSE(Fiche->XPBitBtnConnecterServeurSQLCommun->isEnabled());
    EXPECT_TRUE(Fiche->ContexteServeurSQLCommun->isVisibleTo(Fiche.get()));
    EXPECT_TRUE(Fiche->ContexteServeurSQLDossiers->isVisibleTo(Fiche.get()));
    EXPECT_EQ(Fiche->ContexteRepTemporaire->toolTip(),
              QStringLiteral("Si vide, le logiciel utilisera le répertoire temporaire utilisateur de Windows."));
    EXPECT_TRUE(Fiche->ContexteServeurSQLDossiers->toolTip().startsWith(
        QStringLiteral("La modification n'est pas autorisée sur l'environnement actif.")));
    // The payroll servers' pictures lie on a tab that is not shown: their own visibility is asked.
    for (QLabel* verrou : Fiche->ImagesVerrou) EXPECT_TRUE(verrou->isHidden());

    Fiche->AppliEnvEnCours = taeZUBConfigProd;
    Fiche->AfficherConfig();
    ASSERT_EQ(Fiche->ImagesVerrou.size(), 4);
    for (QLabel* verrou : Fiche->ImagesVerrou) {
        EXPECT_FALSE(verrou->isHidden()) << verrou->objectName().toStdString();
        EXPECT_EQ(verrou->toolTip(), QStringLiteral("Pour accéder à cette zone vous devez renseigner le serveur et la base "
                                                    "de l'onglet \"UQAClient/G.E.D\"."));
    }
    EXPECT_FALSE(Fiche->ContexteServeurUqa->isVisibleTo(Fiche.get()));
    EXPECT_FALSE(Fiche->ContexteEnvUqa->isVisibleTo(Fiche.get()));

    // A fresh environment given its client-management server and base: the servers are open to
    // their "Tester" buttons, without markers.
    Fiche->ConfigRep.DocvaneServeur = QStringLiteral("srv-uqa");
    Fiche->ConfigRep.DocvaneBase = QStringLiteral("uqa");
    Fiche->NouvelleConfig = true;
    Fiche->AfficherConfig();
    EXPECT_FALSE(Fiche->ContexteServeurSQLCommun->isVisibleTo(Fiche.get()));
    EXPECT_FALSE(Fiche->ContexteServeurSQLDossiers->isVisibleTo(Fiche.get()));
}

// "Chemin du programme" shows the store's program folder, read anew each time an environment is
// shown and once "Activer Docvane" has checked the installation.
TEST_F(Configuration, CheminDuProgrammeGedRelu)
{
    QString repertoire = QStringLiteral("/opt/docvane");
    int lectures = 0;
    TFormConfiguration::RepertoireProgrammeGed() = [&] {
        ++lectures;
        return repertoire;
    };
    Fiche->show();
    Fiche->AfficherConfig();
    EXPECT_EQ(Fiche->StaticTextUqaClientCheminProgramme->text(), QStringLiteral("/opt/docvane"));
    repertoire = QStringLiteral("/srv/ged/bin");
    const int avant = lectures;
    Fiche->CheckBoxActiverGed->setChecked(false);
    Fiche->CheckBoxActiverGed->setChecked(true);
    EXPECT_EQ(lectures, avant + 1);
    EXPECT_EQ(Fiche->StaticTextUqaClientCheminProgramme->text(), QStringLiteral("/srv/ged/bin"));
    TFormConfiguration::RepertoireProgrammeGed() = nullptr;
    Fiche->AfficherConfig();
    EXPECT_TRUE(Fiche->StaticTextUqaClientCheminProgramme->text().isEmpty());
}

// Checking "Activer Docvane" shows the store's settings only when its installation check passes.
TEST_F(Configuration, ActiverDocvaneVerifieLInstallation)
{
    int verifications = 0;
    bool installe = false;
    TFormConfiguration::VerificationInstallationGed() = [&] {
        ++verifications;
        return installe;
    };
    Fiche->show();
    Fiche->CheckBoxActiverGed->setChecked(false);
    Fiche->CheckBoxGedUqaForcerCodeCabinet->hide();
    Fiche->CheckBoxActiverGed->setChecked(true);
    EXPECT_EQ(verifications, 1);
    EXPECT_TRUE(Fiche->CheckBoxGedUqaForcerCodeCabinet->isHidden());
    installe = true;
    Fiche->CheckBoxActiverGed->setChecked(false);
    EXPECT_EQ(verifications, 1); // unchecking checks nothing
    Fiche->CheckBoxActiverGed->setChecked(true);
    EXPECT_FALSE(Fiche->CheckBoxGedUqaForcerCodeCabinet->isHidden());
    TFormConfiguration::VerificationInstallationGed() = nullptr;
}
