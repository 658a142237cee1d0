// The unattended import stopped by the system (SIGTERM: a shutdown, a service manager) once or twice
// at every moment of its life: as it is launched, while it starts, in the middle of a dossier. It
// always ends with exit code 2 and its log, which has one header and tells the stop once, as the
// system's: never as the user's cancel, never at a line of the user's file. The same command then
// imports each line once.
#include "ProcessusImport.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

const QStringList DossiersArretSysteme = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")};

enum class TMomentArret { Lancement, Demarrage, Import };

struct TCasArretSysteme {
    const char* Nom;
    TMomentArret Moment;
    int Signaux;
};

// A SIGTERM sent before the program could take it stays pending until it can.
void BloquerSigterm()
{
    sigset_t terme;
    sigemptyset(&terme);
    sigaddset(&terme, SIGTERM);
    sigprocmask(SIG_BLOCK, &terme, nullptr);
}

void VerifierLogArret(const QStringList& Log)
{
    const QString texte = Log.join(u'\n');
    EXPECT_EQ(Log.filter(QRegularExpression(QStringLiteral("^Activation des logs"))).size(), 1) << texte.toStdString();
    EXPECT_EQ(Log.filter(QStringLiteral("à la demande du système (signal SIGTERM")).size(), 1) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("annulé par l'utilisateur"))) << texte.toStdString();
    EXPECT_TRUE(Log.filter(QRegularExpression(QStringLiteral("^fichier .*, lignes? "))).isEmpty()) << texte.toStdString();
}

TEST(ArretDuSysteme, AChaqueMomentLeCodeDeuxUnEnTeteEtLArretDuSysteme)
{
    TCabinetProcessus cabinet(DossiersArretSysteme);
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const TCasArretSysteme cas[] = {
        {"au lancement", TMomentArret::Lancement, 1}, {"au lancement, deux fois", TMomentArret::Lancement, 2},
        {"au démarrage", TMomentArret::Demarrage, 1}, {"au démarrage, deux fois", TMomentArret::Demarrage, 2},
        {"pendant l'import", TMomentArret::Import, 1}, {"pendant l'import, deux fois", TMomentArret::Import, 2},
    };
    for (const TCasArretSysteme& c : cas) {
        SCOPED_TRACE(c.Nom);
        cabinet.RevenirAuModele();
        EcrireFichier(entrees, EntreesDossiers(DossiersArretSysteme, 1, 6));
        QFile::remove(cabinet.Log());
        const QString fifo = CreerFifo(cabinet.Chemin(QStringLiteral("pause")));
        QProcessEnvironment pause;
        if (c.Moment == TMomentArret::Import)
            pause = AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QStringLiteral("1")},
                                        {QStringLiteral("MELIX_PAUSE_BASE"), cabinet.IdentifiantBase(DossiersArretSysteme[1])},
                                        {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}});
        auto programme = cabinet.Demarrer(entrees, pause, cabinet.Log(),
                                          c.Moment == TMomentArret::Lancement ? std::function<void()>(BloquerSigterm) : nullptr);
        if (c.Moment == TMomentArret::Demarrage) {
            ASSERT_TRUE(programme->AttendreInterception(SIGTERM));
        }
        if (c.Moment == TMomentArret::Import) {
            ASSERT_TRUE(programme->AttendrePause());
        }
        for (int i = 0; i < c.Signaux; ++i) programme->Signaler(SIGTERM);
        if (c.Moment == TMomentArret::Import) programme->LibererSiEnCours(fifo);
        const TExecution arretee = programme->Fin();
        const QStringList log = cabinet.LignesLog();
        EXPECT_FALSE(arretee.Tue);
        EXPECT_EQ(arretee.Code, 2) << log.join(u'\n').toStdString();
        VerifierLogArret(log);
        ASSERT_TRUE(QFile::exists(entrees));

        QFile::remove(cabinet.Log());
        EXPECT_EQ(cabinet.Importer(entrees).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
        for (const QString& dossier : DossiersArretSysteme) {
            auto base = cabinet.BaseDossier(dossier);
            EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("18")})
                << dossier.toStdString();
            VerifierCoherence(*base, dossier);
        }
    }
}

// Started by its launcher, the program takes a SIGTERM from its first instant: sent as soon as the
// launcher has it blocked, then 10, 50 and 300 ms later (the program and its libraries loading, the
// firm opening...), the run ends with 2 and its log, never by the signal; a run already over by
// then keeps its own code.
TEST(ArretDuSysteme, ParSonLanceurDesLePremierInstant)
{
    TCabinetProcessus cabinet(DossiersArretSysteme);
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    for (const int millisecondes : {0, 10, 50, 300}) {
        SCOPED_TRACE(millisecondes);
        cabinet.RevenirAuModele();
        EcrireFichier(entrees, EntreesDossiers(DossiersArretSysteme, 1, 6));
        QFile::remove(cabinet.Log());
        auto programme = cabinet.Demarrer(entrees, QProcessEnvironment(), cabinet.Log(), nullptr, CheminConstruit("MELIX_LANCER_IMPORT"));
        ASSERT_TRUE(programme->AttendreBlocage(SIGTERM));
        const bool finie = programme->AttendreFin(millisecondes);
        if (!finie) programme->Signaler(SIGTERM);
        const TExecution arretee = programme->Fin();
        const QStringList log = cabinet.LignesLog();
        EXPECT_FALSE(arretee.Tue) << arretee.Erreurs.toStdString();
        if (finie || arretee.Code == 0) {
            EXPECT_EQ(arretee.Code, 0) << log.join(u'\n').toStdString();
            EXPECT_FALSE(QFile::exists(entrees));
            continue;
        }
        EXPECT_EQ(arretee.Code, 2) << log.join(u'\n').toStdString();
        VerifierLogArret(log);
        EXPECT_TRUE(QFile::exists(entrees));
    }
}

// The launcher's own first instant, before it blocks the signal, is the caller's: a scheduler that
// starts it with SIGTERM blocked (as the README says) may send its stop at once, before the
// launcher has run a single instruction; the run takes it as a request.
TEST(ArretDuSysteme, ParSonLanceurDemarreSignalBloqueAucunInstantSansLaDemande)
{
    TCabinetProcessus cabinet(DossiersArretSysteme);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(DossiersArretSysteme, 1, 6));
    auto programme = cabinet.Demarrer(entrees, QProcessEnvironment(), cabinet.Log(), BloquerSigterm, CheminConstruit("MELIX_LANCER_IMPORT"));
    programme->Signaler(SIGTERM);
    const TExecution arretee = programme->Fin();
    const QStringList log = cabinet.LignesLog();
    EXPECT_FALSE(arretee.Tue) << arretee.Erreurs.toStdString();
    EXPECT_EQ(arretee.Code, 2) << log.join(u'\n').toStdString();
    VerifierLogArret(log);
    EXPECT_TRUE(QFile::exists(entrees));
}

// A stop the system asks once the run is over (the process ending) leaves the run's own code.
TEST(ArretDuSysteme, ApresLaFinDuTraitementLeCodeDuTraitement)
{
    TCabinetProcessus cabinet(DossiersArretSysteme);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(DossiersArretSysteme, 1, 2));
    const TExecution finie = cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_TERME_SORTIE"), QStringLiteral("1")}}));
    EXPECT_FALSE(finie.Tue);
    EXPECT_EQ(finie.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(entrees));
}

// The launcher in a folder whose path nearly fills what the system takes (4 090 characters): it
// runs the program beside it, whose own path is longer still, never one of a folder above.
TEST(ArretDuSysteme, LeLanceurTrouveSonProgrammeQuelleQueSoitLaLongueurDeSonChemin)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString lanceur = QStringLiteral("lancer-import");
    QString dossier = racine.path();
    while (dossier.size() + 1 + lanceur.size() < 4090)
        dossier += u'/' + QString(std::min<qsizetype>(200, 4090 - dossier.size() - 2 - lanceur.size()), u'd');
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString chemin = dossier + u'/' + lanceur;
    ASSERT_EQ(chemin.size(), 4090);
    ASSERT_TRUE(QFile::copy(CheminConstruit("MELIX_LANCER_IMPORT"), chemin));
    ASSERT_TRUE(QFile::setPermissions(chemin, QFile::ReadOwner | QFile::ExeOwner));
    // Beside it, the program's path is longer than one name the system takes: made from its folder.
    const int repertoire = ::open(QFile::encodeName(dossier).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(repertoire, 0);
    const int lien = ::symlinkat(QFile::encodeName(CheminConstruit("MELIX_PROGRAMME_IMPORT")).constData(), repertoire, "ZUBImportMultiDossier");
    ::close(repertoire);
    ASSERT_EQ(lien, 0);
    QProcess processus;
    processus.start(chemin, {QStringLiteral("--help")});
    ASSERT_TRUE(processus.waitForFinished(-1));
    const QString erreurs = QString::fromUtf8(processus.readAllStandardError());
    EXPECT_EQ(processus.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(processus.exitCode(), 0) << erreurs.toStdString();
    EXPECT_TRUE(QString::fromUtf8(processus.readAllStandardOutput()).contains(QStringLiteral("/FICHIER_LOG="))) << erreurs.toStdString();
}

} // namespace
