// The program run with its windows on a virtual display, a user played inside it
// (impression/ImportImpression.cpp): what its exit code and its first start tell.
#include "ProcessusImport.h"

#include <QStandardPaths>

namespace {

// A file chosen in the window whose dossier fails ends the program, once its window is closed,
// with the unattended run's code: 2, the dossier waiting for its rerun; a file whose dossiers are
// all integrated, 0.
TEST(FenetreProcessus, LeCodeDeSortieEstCeluiDeLExecutionLancee)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")});
    const QStringList arguments = cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    struct TCas {
        const char* Nom;
        int Premiere;
        int Code;
    };
    for (const TCas& c : {TCas{"tout intégré", 1, 0}, TCas{"MARTIN illisible", 3, 2}}) {
        SCOPED_TRACE(c.Nom);
        if (c.Code != 0) EcrireFichier(cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN/D_COMPTA.MDB")), "illisible");
        EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}, c.Premiere, c.Premiere + 1));
        QProcessEnvironment utilisateur;
        utilisateur.insert(QStringLiteral("MELIX_FICHIER_SAISI"), entrees);
        const TExecution execution = LancerEnFenetre(cabinet, arguments, utilisateur);
        EXPECT_FALSE(execution.Tue);
        EXPECT_EQ(execution.Code, c.Code) << execution.Erreurs.toStdString();
        EXPECT_EQ(QFile::exists(entrees), c.Code != 0);
    }
}

// The very first start, no environment on the workstation: a wrong folder typed in "Gestion des
// environnements" (the programs folder of an old firm, which the dialog takes for one; with it an
// empty commons folder) has its error shown, then the dialog offered again; the right folders it
// is given then open the firm (the commons corrected, not those of the first showing) and the
// window, closed without a run, ends the program with 0.
TEST(FenetreProcessus, UnMauvaisRepertoireAuPremierDemarrageRedonneLeDialogue)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    QStringList arguments = cabinet.Parametres;
    arguments.removeIf([](const QString& a) { return a.startsWith(QStringLiteral("/FICHIERCONFIG=")); });
    arguments << QStringLiteral("/UTIL=ADMIN") << QStringLiteral("/MDPC=admin");
    // A programs folder with an empty "Base": it passes the dialog, not the opening.
    const QString ancien = cabinet.Chemin(QStringLiteral("ancien"));
    ASSERT_TRUE(QDir().mkpath(ancien + QStringLiteral("/Base")));
    const QString communVide = cabinet.Chemin(QStringLiteral("commun-vide"));
    ASSERT_TRUE(QDir().mkpath(communVide));
    for (const auto& [errone, dossier] :
         {std::pair{"MELIX_PROGRAMMES_ERRONES", ancien}, std::pair{"MELIX_COMMUNS_ERRONES", communVide}}) {
        SCOPED_TRACE(errone);
        ASSERT_TRUE(QDir(cabinet.Chemin(QStringLiteral("registre"))).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(cabinet.Chemin(QStringLiteral("registre"))));
        ASSERT_TRUE(QDir().mkpath(cabinet.Chemin(QStringLiteral("xdg"))));
        QProcessEnvironment utilisateur;
        utilisateur.insert(QStringLiteral("XDG_DATA_HOME"), cabinet.Chemin(QStringLiteral("xdg")));
        utilisateur.insert(QStringLiteral("MELIX_ENVIRONNEMENT_CABINET"), cabinet.Chemin(QStringLiteral("cabinet")));
        // The wrong programs folder stops the first opening before the commons are made.
        utilisateur.insert(QStringLiteral("MELIX_PROGRAMMES_ERRONES"), ancien);
        utilisateur.insert(QString::fromLatin1(errone), dossier);
        const TExecution execution = LancerEnFenetre(cabinet, arguments, utilisateur);
        EXPECT_FALSE(execution.Tue);
        EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
        EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("La gestion des environnements va s'afficher pour corriger les "
                                                              "répertoires, puis l'ouverture sera tentée de nouveau.")))
            << execution.Erreurs.toStdString();
    }
}

// The very first start, the right folders typed in "Gestion des environnements" and "&Fermer"
// pressed without "&Valider": the dialog asks whether to save them ("Oui" by default), and the
// firm opens with them at once: the dialog is shown once, and the program goes on to its window
// (closed without a run: 0).
TEST(FenetreProcessus, FermerApresDesRepertoiresSaisisDemandeEtContinue)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    QStringList arguments = cabinet.Parametres;
    arguments.removeIf([](const QString& a) { return a.startsWith(QStringLiteral("/FICHIERCONFIG=")); });
    arguments << QStringLiteral("/UTIL=ADMIN") << QStringLiteral("/MDPC=admin");
    ASSERT_TRUE(QDir().mkpath(cabinet.Chemin(QStringLiteral("registre"))));
    ASSERT_TRUE(QDir().mkpath(cabinet.Chemin(QStringLiteral("xdg"))));
    QProcessEnvironment utilisateur;
    utilisateur.insert(QStringLiteral("XDG_DATA_HOME"), cabinet.Chemin(QStringLiteral("xdg")));
    utilisateur.insert(QStringLiteral("MELIX_ENVIRONNEMENT_CABINET"), cabinet.Chemin(QStringLiteral("cabinet")));
    utilisateur.insert(QStringLiteral("MELIX_FERMER_SANS_VALIDER"), QStringLiteral("1"));
    const TExecution execution = LancerEnFenetre(cabinet, arguments, utilisateur);
    EXPECT_FALSE(execution.Tue);
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("message : Enregistrer les répertoires saisis ?")))
        << execution.Erreurs.toStdString();
    EXPECT_EQ(execution.Erreurs.count(QStringLiteral("environnements\n")), 1) << execution.Erreurs.toStdString();
    EXPECT_FALSE(execution.Erreurs.contains(QStringLiteral("L'application va se fermer"))) << execution.Erreurs.toStdString();
}

// The window closed during a run asks whether to stop it; "Oui" stops the run between two entries
// and closes the window: the dossiers not integrated wait for the rerun (2), the file keeps its name.
TEST(FenetreProcessus, FermerLaFenetrePendantUnImportProposeDeLArreter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
    const QStringList dossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND")};
    TCabinetProcessus cabinet(dossiers);
    const QStringList arguments = cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(dossiers, 1, 300));
    QProcessEnvironment utilisateur;
    utilisateur.insert(QStringLiteral("MELIX_FICHIER_SAISI"), entrees);
    utilisateur.insert(QStringLiteral("MELIX_FERMER_PENDANT_IMPORT"), QStringLiteral("1"));
    const TExecution execution = LancerEnFenetre(cabinet, arguments, utilisateur);
    EXPECT_FALSE(execution.Tue);
    EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("message : Arrêter l'import ?"))) << execution.Erreurs.toStdString();
    EXPECT_EQ(execution.Code, 2) << execution.Erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
}

// A windowed start with an argument the program does not take (a desktop shortcut with a typo)
// shows why in a message box, then ends with 2 without opening the firm.
TEST(FenetreProcessus, UnArgumentInconnuEstMontreDansUneFenetre)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const TExecution execution =
        LancerEnFenetre(cabinet, cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("--x")}, {});
    EXPECT_FALSE(execution.Tue);
    EXPECT_EQ(execution.Code, 2) << execution.Erreurs.toStdString();
    EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("message : Paramètre inconnu : --x (la liste des paramètres est donnée par --help)")))
        << execution.Erreurs.toStdString();
    EXPECT_FALSE(execution.Erreurs.contains(QStringLiteral("message : Mot de passe"))) << execution.Erreurs.toStdString();
}

} // namespace
