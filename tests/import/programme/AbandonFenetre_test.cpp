// Giving up a stopped run from the program's window, on a firm made by the firm maker: a run the
// window starts that a stopped run refuses (its file changed since, another file holding one of
// its dossiers) asks whether to give that run up, in a question that names what goes and what
// stays; "Non" leaves the run, the dossiers and the files as they were, "Oui" gives it up as
// /ABANDONNER_REPRISE does, with the same report.
#include "../../environment/communs/CabinetTest.h"

#include "D_BDDCompta.h"
#include "D_BDDImmo.h"
#include "EGestion.h"
#include "F_IntErreurs.h"
#include "F_ZUBImportMultiDossier.h"
#include "ProcessusImport.h"
#include "TAttente.h"
#include "TZUBCreerFiches.h"
#include "U_ConseilsImport.h"
#include "U_DonneesDossier.h"
#include "U_ModulesDonnees.h"
#include "U_OuvrirCabinet.h"
#include "U_RepriseImport.h"
#include "U_UtilsGestion_Parametrage.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTimer>

namespace {

QApplication& ApplicationAbandon()
{
    static int argc = 1;
    static char nom[] = "tests_import_programme";
    static char* argv[] = {nom, nullptr};
    // Other test files of this program may have made it first.
    static QApplication* application = qApp ? qApp : new QApplication(argc, argv);
    return *application;
}

// One balanced entry of a dossier, piece Piece.
QByteArray EcritureDossier(const char* Dossier, const char* Piece)
{
    const QByteArray debut = QByteArray(Dossier) + ";OD;15/01/2026;" + Piece + ';';
    return debut + "601000;Achat;Achat de test;10,00;;;\r\n" + debut + "401000;Achat;Achat de test;;10,00;;\r\n";
}

const QByteArray EntreesNuit = EcritureDossier("MARTIN", "N1") + EcritureDossier("DUPONT", "N2") + EcritureDossier("DURAND", "N3");

class AbandonFenetre : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationAbandon();
        InitialiserComptabilite();
        TDescriptionCabinet description = DescriptionTest(QString());
        description.Dossiers = {{QStringLiteral("MARTIN"), QStringLiteral("Martin"), QString(), QString()},
                                {QStringLiteral("DUPONT"), QStringLiteral("Dupont"), QString(), QString()},
                                {QStringLiteral("DURAND"), QStringLiteral("Durand"), QString(), QString()}};
        Cabinet->Creer(description);
        Cabinet->Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
        TOuvrirCabinet ouverture;
        ouverture.Appli = {aCompta, aImmo, aPlaq, aSecurite};
        ASSERT_TRUE(ouverture.Executer());
        Temp = ParametrageCommun().RepTemporaire;
        Nuit = Scratch.filePath(QStringLiteral("nuit.txt"));
        // The report list a run shows is closed as soon as it is up.
        QObject::connect(&FermetureListe, &QTimer::timeout, [] {
            if (FormIntErreurs && QApplication::activeModalWidget() == FormIntErreurs) FormIntErreurs->reject();
        });
        FermetureListe.start(10);
    }

    void TearDown() override
    {
        FermetureListe.stop();
        ZUBCreerFiches().DetruireFiches();
        Cabinet.reset();
        LibererDataModuleBDDImmo();
        LibererDataModuleBDDCompta();
        DefinirModuleCompta(nullptr);
        DefinirDonneesDossier(nullptr);
    }

    // The import of Nuit stopped inside DUPONT once its entries were written, as a kill there
    // leaves it: MARTIN integrated, DUPONT begun, DURAND not reached.
    void Arreter(bool EffacementMouvements)
    {
        EcrireFichier(Nuit, EntreesNuit);
        TLancementImport lancement;
        lancement.ImporterFichier = [](const QString& Fichier, const TOrigineLignes& Origine, TStringList& Rapport, bool Effacement,
                                       TAttente* Attente, TBilanFichier& Bilan) {
            const bool integre = ImporterFichierCompta(Fichier, Origine, Rapport, Effacement, Attente, Bilan);
            if (CodeDossier() == QStringLiteral("DUPONT")) throw EArretApplication(3);
            return integre;
        };
        TRapportListe rapport;
        EXPECT_THROW(lancement.Importer(Nuit, EffacementMouvements, rapport), EArretApplication);
        ASSERT_EQ(DossiersDExecution().size(), 1);
    }

    QStringList DossiersDExecution() const
    {
        return QDir(Temp).entryList({QStringLiteral("IMPORT_1_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // The entry lines each dossier holds, the dossier closed again.
    QMap<QString, int> LignesDossiers() const
    {
        QMap<QString, int> lignes;
        // A stopped run leaves its dossier open.
        if (DossierOuvert()) FermerDossier({aCompta, aImmo, aPlaq}, true);
        for (const QString& dossier : {QStringLiteral("MARTIN"), QStringLiteral("DUPONT"), QStringLiteral("DURAND")}) {
            OuvrirDossier(dossier, {aCompta, aImmo, aPlaq}, true, true, true, true, true);
            lignes[dossier] = ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseD_COMPTA(),
                                                   QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE"), true)
                                  ->Fields(0)
                                  .AsInteger();
            FermerDossier({aCompta, aImmo, aPlaq}, true);
        }
        return lignes;
    }

    static QStringList ListeRapport()
    {
        QStringList lignes;
        for (int i = 0; i < FormIntErreurs->ListBoxErreurs->count(); ++i) lignes << FormIntErreurs->ListBoxErreurs->item(i)->text();
        return lignes;
    }

    std::optional<TCabinetTest> Cabinet{std::in_place};
    QTemporaryDir Scratch;
    QString Temp;
    QString Nuit;
    QTimer FermetureListe;
};

// The report without its closing line, which tells the run's date and duration.
QStringList RapportSansFin(QStringList Lignes)
{
    EXPECT_TRUE(!Lignes.isEmpty() && Lignes.last().startsWith(QStringLiteral("*** Fin du traitement : ")))
        << Lignes.join(u'\n').toStdString();
    Lignes.removeLast();
    return Lignes;
}

TEST_F(AbandonFenetre, LaQuestionNommeCeQuiEstAbandonneNonNeChangeRienOuiAbandonneCommeLeParametre)
{
    Arreter(true);
    const QMap<QString, int> apresArret = LignesDossiers();
    ASSERT_EQ(apresArret.value(QStringLiteral("DUPONT")), 2);

    const QString matin = Scratch.filePath(QStringLiteral("matin.txt"));
    EcrireFichier(matin, EcritureDossier("DUPONT", "M1"));
    struct TCas {
        const char* Nom;
        QString Fichier;
        QByteArray Texte;
        QString Raison;
        int Reponse;
    };
    const TCas cas[] = {
        {"le fichier changé depuis l'arrêt", Nuit, EntreesNuit + EcritureDossier("DURAND", "N4"),
         QStringLiteral("Le fichier \"%1\" a changé depuis l'arrêt d'une exécution de son import : il n'a pas été importé et "
                        "aucun dossier n'a été modifié.")
             .arg(Nuit),
         mrNo},
        {"un autre fichier d'un de ses dossiers", matin, EcritureDossier("DUPONT", "M1"),
         QStringLiteral("Le fichier contient des dossiers qu'une exécution non terminée de l'import d'un autre fichier a "
                        "intégrés, commencés ou laissés pour une reprise (\"DUPONT\") : il n'a pas été importé et aucun dossier "
                        "n'a été modifié."),
         mrNo},
        {"oui", matin, EcritureDossier("DUPONT", "M1"), QString(), mrYes},
    };
    QStringList rapportFenetre;
    {
        TFormZUBImportMultiDossier fenetre;
        for (const TCas& c : cas) {
            SCOPED_TRACE(c.Nom);
            EcrireFichier(c.Fichier, c.Texte);
            fenetre.EditFichierImportation->setText(c.Fichier);
            const qsizetype avant = Cabinet->Scenario->Dialogues().size();
            Cabinet->Scenario->Repondre(c.Reponse);
            const int code = fenetre.XPBitBtnOkClick();
            ASSERT_EQ(Cabinet->Scenario->Dialogues().size(), avant + 1);
            const TDemandeDialogue& question = Cabinet->Scenario->Dialogues().last();
            EXPECT_EQ(question.Defaut, mrNo);
            if (c.Reponse == mrNo) {
                // The window keeps the file's name whole: its hyphens non-breaking ones.
                const QString texte = QString(question.Message).replace(QChar(0x2011), u'-');
                EXPECT_EQ(question.Message.count(QChar(0x2011)), Nuit.count(u'-') * (1 + c.Raison.count(Nuit)));
                EXPECT_TRUE(texte.startsWith(c.Raison + QStringLiteral("\r\n\r\nAbandonner l'exécution de l'import commencée le ")))
                    << texte.toStdString();
                for (const QString& attendu :
                     {QStringLiteral(", qui attend d'être reprise, du fichier :\r\n\"%1\"\r\n").arg(Nuit),
                      QStringLiteral("\r\n- Ce qu'elle avait écrit dans \"DUPONT\" (en cours lors de l'arrêt) en sera retiré.\r\n"),
                      QStringLiteral("\r\n- Les dossiers qu'elle n'avait pas atteints ne seront pas importés par elle.\r\n"),
                      QStringLiteral("\r\n- Les dossiers intégrés (\"MARTIN\") restent tels quels.\r\n"),
                      QStringLiteral("\r\n- Les dossiers qu'elle n'avait pas atteints gardent leurs mouvements.\r\n"),
                      QStringLiteral("L'abandon n'importe rien : importez ensuite de nouveau le fichier pour les lignes qui restent "
                                     "(les écritures déjà intégrées ne le seront pas une seconde fois).\r\n"),
                      QStringLiteral("\r\n« Non » laisse tout en l'état.")})
                    EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
                EXPECT_EQ(code, TImportMultiDossier::SortieErreur);
                EXPECT_EQ(DossiersDExecution().size(), 1);
                EXPECT_EQ(LignesDossiers(), apresArret);
                EXPECT_TRUE(QFile::exists(c.Fichier));
                // The list says why nothing was imported.
                EXPECT_EQ(ListeRapport().filter(c.Raison).size(), 1) << ListeRapport().join(u'\n').toStdString();
            } else {
                // The stopped run of the other file is given up; the chosen file is not imported.
                EXPECT_EQ(code, TImportMultiDossier::SortieIntegre) << ListeRapport().join(u'\n').toStdString();
                EXPECT_TRUE(DossiersDExecution().isEmpty());
                QMap<QString, int> attendu = apresArret;
                attendu[QStringLiteral("DUPONT")] = 0;
                EXPECT_EQ(LignesDossiers(), attendu);
                EXPECT_TRUE(QFile::exists(matin));
                rapportFenetre = ListeRapport();
            }
        }
        EXPECT_EQ(fenetre.CodeSortie(), TImportMultiDossier::SortieErreur);
    }
    const QStringList abandon = RapportSansFin(rapportFenetre);
    EXPECT_EQ(abandon.filter(QStringLiteral("1 écriture(s) et 2 ligne(s) écrites par l'exécution interrompue ont été retirées du "
                                            "dossier \"DUPONT\".")).size(),
              1)
        << abandon.join(u'\n').toStdString();
    // Its deletion of DUPONT's movements may have been committed: the abandon does not bring them back, and says so.
    EXPECT_EQ(abandon.filter(QStringLiteral("ceux du dossier \"DUPONT\" ont pu être supprimés avant l'arrêt, et l'abandon ne les "
                                            "rend pas")).size(),
              1)
        << abandon.join(u'\n').toStdString();
    EXPECT_TRUE(abandon.contains(QStringLiteral("L'exécution interrompue a été abandonnée. ") + ConseilsImport::ApresAbandon(true, Nuit)))
        << abandon.join(u'\n').toStdString();
    // The run named by its file and its start, never by the program's own folders.
    EXPECT_EQ(abandon.filter(QStringLiteral("Abandon de l'exécution interrompue de l'import du fichier \"%1\", commencée le ").arg(Nuit))
                  .size(),
              1)
        << abandon.join(u'\n').toStdString();
    EXPECT_TRUE(abandon.filter(QStringLiteral("IMPORT_1")).isEmpty()) << abandon.join(u'\n').toStdString();

    // The same stop given up by the switch: the same report.
    Arreter(true);
    TLancementImport lancement;
    lancement.AbandonnerReprise = true;
    TRapportListe rapportParametre;
    EXPECT_EQ(lancement.Importer(Nuit, false, rapportParametre), TImportMultiDossier::SortieIntegre);
    EXPECT_EQ(RapportSansFin(rapportParametre.Lignes), abandon);
    EXPECT_TRUE(DossiersDExecution().isEmpty());
}

// "Oui" after a refused run, the stopped run's file under a long path: the abandon works on the
// window's own copy of the refused run, never on what the abandon's own run resets as it starts
// (no crash, no name of garbage), and gives up the run of that file.
TEST_F(AbandonFenetre, OuiApresUnRefusAbandonneLeFichierNommeMemeSousUnLongChemin)
{
    const QString profond = Scratch.filePath(QString(90, u'l') + u'/' + QString(90, u'm'));
    ASSERT_TRUE(QDir().mkpath(profond));
    Nuit = profond + QStringLiteral("/nuit.txt");
    Arreter(false);
    const QMap<QString, int> apresArret = LignesDossiers();
    // Changed since the stop: the run is refused, and "Oui" gives the stopped run up.
    EcrireFichier(Nuit, EntreesNuit + EcritureDossier("DURAND", "N4"));
    int code = -1;
    {
        TFormZUBImportMultiDossier fenetre;
        fenetre.EditFichierImportation->setText(Nuit);
        Cabinet->Scenario->Repondre(mrYes);
        code = fenetre.XPBitBtnOkClick();
    }
    const QStringList rapport = ListeRapport();
    EXPECT_EQ(code, TImportMultiDossier::SortieIntegre) << rapport.join(u'\n').toStdString();
    EXPECT_TRUE(DossiersDExecution().isEmpty());
    QMap<QString, int> attendu = apresArret;
    attendu[QStringLiteral("DUPONT")] = 0;
    EXPECT_EQ(LignesDossiers(), attendu);
    EXPECT_EQ(rapport.filter(QStringLiteral("Abandon de l'exécution interrompue de l'import du fichier \"%1\", commencée le ").arg(Nuit))
                  .size(),
              1)
        << rapport.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(Nuit));
}

// A run that could not make its folders is refused before the question, whether it is a new run
// deleting the movements or the resume of a stopped run that deleted them: the temporary folder
// lies under a file, is a link to a folder that is not there, or is on a drive with no local
// folder. The refusal is shown, nothing is asked, run nor deleted, no trial folder is left; once
// the folder can be made, the question is asked again.
TEST_F(AbandonFenetre, UnDossierDeLExecutionImpossibleEstRefuseAvantLaQuestion)
{
    // A question answered "OK" fails the test rather than the whole program.
    Cabinet->Scenario->SurEchec = [](const QString& Message) { ADD_FAILURE() << Message.toStdString(); };
    const QString bloquant = Scratch.filePath(QStringLiteral("bloquant"));
    EcrireFichier(bloquant, "un fichier, pas un dossier");
    const QString lien = Scratch.filePath(QStringLiteral("lien"));
    ASSERT_TRUE(QFile::link(Scratch.filePath(QStringLiteral("parti")), lien));
    const QString lienTemp = Scratch.filePath(QStringLiteral("lien-temp"));
    ASSERT_TRUE(QFile::link(Scratch.filePath(QStringLiteral("temp-parti")), lienTemp));
    const QString temporaires[] = {QDir(bloquant).filePath(QStringLiteral("temp")), QDir(lien).filePath(QStringLiteral("temp")),
                                   lienTemp, QStringLiteral("Q:\\Absent\\Temp")};
    const QString nouveau = Scratch.filePath(QStringLiteral("matin.txt"));
    struct TCas {
        const char* Nom;
        QString Fichier;
        bool Case;
        bool Reprise;
    };
    const TCas cas[] = {{"une nouvelle exécution qui supprime", nouveau, true, false},
                        {"la reprise d'une exécution qui supprimait", Nuit, false, true}};
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (c.Reprise) Arreter(true);
        EcrireFichier(nouveau, EcritureDossier("DURAND", "M1"));
        const QMap<QString, int> avant = LignesDossiers();
        const QStringList executions = DossiersDExecution();
        TFormZUBImportMultiDossier fenetre;
        fenetre.EditFichierImportation->setText(c.Fichier);
        fenetre.CheckBoxSuppN_N1->setChecked(c.Case);
        for (const QString& temporaire : temporaires) {
            SCOPED_TRACE(temporaire.toStdString());
            const qsizetype dialogues = Cabinet->Scenario->Dialogues().size();
            {
                ParametrageCommun().RepTemporaire = temporaire;
                const auto remettre = qScopeGuard([this] { ParametrageCommun().RepTemporaire = Temp; });
                Cabinet->Scenario->Repondre(mrOk);
                EXPECT_EQ(fenetre.XPBitBtnOkClick(), TImportMultiDossier::SortieErreur);
            }
            ASSERT_EQ(Cabinet->Scenario->Dialogues().size(), dialogues + 1);
            const TDemandeDialogue& refus = Cabinet->Scenario->Dialogues().last();
            EXPECT_EQ(refus.Type, mtError);
            EXPECT_TRUE(refus.Message.startsWith(QStringLiteral("Impossible de créer le dossier \"%1\" : ").arg(temporaire)))
                << refus.Message.toStdString();
            // A link to nothing is told as such, never as a file of that name.
            if (temporaire.contains(QStringLiteral("lien")))
                EXPECT_TRUE(refus.Message.contains(QStringLiteral("est un lien symbolique vers")) && !refus.Message.contains(QStringLiteral("existe déjà")))
                    << refus.Message.toStdString();
            EXPECT_TRUE(refus.Message.endsWith(QStringLiteral("Rien n'a été importé ni supprimé : relancez l'import une fois ce "
                                                              "dossier accessible.")))
                << refus.Message.toStdString();
            EXPECT_EQ(LignesDossiers(), avant);
            EXPECT_EQ(DossiersDExecution(), executions);
            EXPECT_TRUE(QFile::exists(c.Fichier));
            EXPECT_EQ(fenetre.CodeSortie(), TImportMultiDossier::SortieErreur);
        }

        // The folder can be made again: the question comes back, "Non" leaves all as it was.
        const qsizetype dialogues = Cabinet->Scenario->Dialogues().size();
        Cabinet->Scenario->Repondre(mrNo);
        if (c.Reprise) Cabinet->Scenario->Repondre(mrNo);
        fenetre.XPBitBtnOkClick();
        ASSERT_GT(Cabinet->Scenario->Dialogues().size(), dialogues);
        EXPECT_TRUE(Cabinet->Scenario->Dialogues()[dialogues].Message.contains(QStringLiteral("Voulez-vous continuer ?")));
        EXPECT_EQ(LignesDossiers(), avant);
        EXPECT_TRUE(QFile::exists(c.Fichier));
        // The folder made to try the temporary folder is gone with the answer.
        EXPECT_EQ(QDir(Temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral("essai")),
                  QStringList());
    }
}

// A stopped run resumed by the same command does what it was asked, whatever the window's box says
// now: every dossier held earlier movements (another file's entries); the run is stopped inside
// DUPONT, MARTIN integrated, then resumed with the box the other way. Deleting, DURAND, which it had
// not reached, loses its earlier movements as MARTIN did; not deleting, none does. Each line of the
// file is there once, and the report says what the resume does.
class RepriseSelonLExecution : public AbandonFenetre, public ::testing::WithParamInterface<bool> {};

TEST_P(RepriseSelonLExecution, LaRepriseFaitCeQueLExecutionArreteeDevaitFaire)
{
    const bool effacement = GetParam();
    const QString avant = Scratch.filePath(QStringLiteral("avant.txt"));
    EcrireFichier(avant, EcritureDossier("MARTIN", "A1") + EcritureDossier("DUPONT", "A2") + EcritureDossier("DURAND", "A3"));
    {
        TLancementImport lancement;
        TRapportListe rapport;
        ASSERT_EQ(lancement.Importer(avant, false, rapport), TImportMultiDossier::SortieIntegre) << rapport.Lignes.join(u'\n').toStdString();
    }
    Arreter(effacement);
    TLancementImport reprise;
    TRapportListe rapport;
    EXPECT_EQ(reprise.Importer(Nuit, !effacement, rapport), TImportMultiDossier::SortieIntegre)
        << rapport.Lignes.join(u'\n').toStdString();
    const int lignes = effacement ? 2 : 4;
    EXPECT_EQ(LignesDossiers(), (QMap<QString, int>{{QStringLiteral("MARTIN"), lignes},
                                                    {QStringLiteral("DUPONT"), lignes},
                                                    {QStringLiteral("DURAND"), lignes}}))
        << rapport.Lignes.join(u'\n').toStdString();
    EXPECT_TRUE(rapport.Lignes.contains(ConseilsImport::Reprise(effacement, !effacement))) << rapport.Lignes.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Nuit));
}

INSTANTIATE_TEST_SUITE_P(AbandonFenetre, RepriseSelonLExecution, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Cas) { return Cas.param ? "Suppression" : "SansSuppression"; });

// The question tells only what the stopped run holds: several dossiers begun, dossiers left for
// its rerun, none integrated, no deletion of the movements.
TEST(QuestionAbandon, NeNommeQueCeQueLExecutionTient)
{
    TExecutionEnAttente execution;
    execution.Fichier = QStringLiteral("/donnees/nuit.txt");
    execution.Debut = QDateTime(QDate(2026, 3, 2), QTime(22, 15));
    execution.Commences = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")};
    execution.Laisses = {QStringLiteral("DURAND")};
    const QString question = ConseilsImport::QuestionAbandon(QStringLiteral("Refusé."), execution);
    EXPECT_EQ(question,
              QStringLiteral("Refusé.\r\n\r\nAbandonner l'exécution de l'import commencée le 02/03/2026 à 22:15, qui attend "
                             "d'être reprise, du fichier :\r\n\"/donnees/nuit.txt\"\r\n"
                             "- Ce qu'elle avait écrit dans \"DUPONT\", \"MARTIN\" (en cours lors de l'arrêt) en sera retiré.\r\n"
                             "- \"DURAND\" et les dossiers qu'elle n'avait pas atteints ne seront pas importés par elle.\r\n\r\n"
                             "L'abandon n'importe rien : importez ensuite de nouveau le fichier pour les lignes qui restent (les "
                             "écritures déjà intégrées ne le seront pas une seconde fois).\r\n"
                             "« Non » laisse tout en l'état."));
}

} // namespace
