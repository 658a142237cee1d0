// The unattended import stopped by the system (SIGTERM: a shutdown, a service manager) once or twice
// at every moment of its life: as it is launched, while it starts, in the middle of a dossier. It
// always ends with exit code 2 and its log, which has one header and tells the stop once, as the
// system's: never as the user's cancel, never at a line of the user's file. The same command then
// imports each line once.
#include "ProcessusImport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

struct TSortieLanceur {
    int Code;
    QString Sortie;
    QString Erreurs;
};

// The launcher copied into a folder of the test's own whose path is Longueur characters long,
// made one name at a time (no longer path is taken by the system), with Programme beside it (a
// link to the import program, or a script): started from that folder, as a scheduler would start
// it there, its code, output and errors.
class LanceurLointain {
public:
    LanceurLointain(qsizetype Longueur, const QByteArray& Script)
    {
        EXPECT_TRUE(FRacine.isValid());
        FDossier = ::open(QFile::encodeName(FRacine.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (qsizetype fait = FRacine.path().size(); fait + 1 + 13 < Longueur;) {
            const QByteArray nom(std::min<qsizetype>(200, Longueur - fait - 2 - 13), 'd');
            EXPECT_EQ(::mkdirat(FDossier, nom.constData(), 0700), 0);
            const int suivant = ::openat(FDossier, nom.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(FDossier);
            FDossier = suivant;
            fait += 1 + nom.size();
            FLongueur = fait + 1 + 13;
        }
        Copier(CheminConstruit("MELIX_LANCER_IMPORT"), "lancer-import");
        if (Script.isEmpty())
            EXPECT_EQ(::symlinkat(QFile::encodeName(CheminConstruit("MELIX_PROGRAMME_IMPORT")).constData(), FDossier, "ZUBImportMultiDossier"), 0);
        else
            Ecrire(Script, "ZUBImportMultiDossier");
    }
    ~LanceurLointain() { ::close(FDossier); }

    qsizetype Longueur() const { return FLongueur; }

    TSortieLanceur Lancer(const char* Argument) const
    {
        const QByteArray sortie = QFile::encodeName(FRacine.filePath(QStringLiteral("sortie"))),
                         erreurs = QFile::encodeName(FRacine.filePath(QStringLiteral("erreurs")));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, sortie.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, erreurs.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addfchdir_np(&actions, FDossier);
        char lanceur[] = "./lancer-import";
        std::string argument(Argument);
        char* arguments[] = {lanceur, argument.data(), nullptr};
        pid_t processus = 0;
        EXPECT_EQ(::posix_spawn(&processus, lanceur, &actions, nullptr, arguments, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int etat = 0;
        EXPECT_EQ(::waitpid(processus, &etat, 0), processus);
        EXPECT_TRUE(WIFEXITED(etat));
        return {WIFEXITED(etat) ? WEXITSTATUS(etat) : -1, Lire(sortie), Lire(erreurs)};
    }

private:
    static QString Lire(const QByteArray& Fichier)
    {
        QFile fichier(QFile::decodeName(Fichier));
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly));
        return QString::fromUtf8(fichier.readAll());
    }
    void Ecrire(const QByteArray& Contenu, const char* Nom) const
    {
        const int fichier = ::openat(FDossier, Nom, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
        ASSERT_GE(fichier, 0);
        EXPECT_EQ(::write(fichier, Contenu.constData(), size_t(Contenu.size())), Contenu.size());
        ::close(fichier);
    }
    void Copier(const QString& Source, const char* Nom) const
    {
        QFile fichier(Source);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        Ecrire(fichier.readAll(), Nom);
    }

    QTemporaryDir FRacine;
    int FDossier = -1;
    qsizetype FLongueur = 0;
};

// The launcher in a folder whose path nearly fills what the system takes, or goes beyond it: it
// runs the program beside it, whose own path is longer still, never one of a folder above.
TEST(ArretDuSysteme, LeLanceurTrouveSonProgrammeQuelleQueSoitLaLongueurDeSonChemin)
{
    for (const qsizetype longueur : {qsizetype(4090), qsizetype(4099), qsizetype(6000)}) {
        SCOPED_TRACE(longueur);
        const LanceurLointain lanceur(longueur, QByteArray());
        EXPECT_GE(lanceur.Longueur(), longueur - 1);
        const TSortieLanceur sortie = lanceur.Lancer("--help");
        EXPECT_EQ(sortie.Code, 0) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(sortie.Sortie.contains(QStringLiteral("/FICHIER_LOG="))) << sortie.Erreurs.toStdString();
    }
}

// A script in the program's place runs; one whose interpreter is missing, or a file that is no
// program, is told by its true cause, in French, with code 2.
TEST(ArretDuSysteme, LeLanceurDitPourquoiSonProgrammeNePartPas)
{
    const struct {
        QByteArray Programme;
        int Code;
        QString Dit;
    } cas[] = {
        {"#!/bin/sh\necho \"script $1\"\n", 0, QString()},
        {"#!/nulle/part/interpreteur\n", 2, QStringLiteral("c'est un script dont l'interpréteur \"/nulle/part/interpreteur\", nommé sur sa "
                                                         "première ligne, est introuvable")},
        {QByteArray("\x01\x02pas un programme"), 2, QStringLiteral("ce n'est ni un programme de ce système ni un script")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Programme.toStdString());
        const LanceurLointain lanceur(200, c.Programme);
        const TSortieLanceur sortie = lanceur.Lancer("--help");
        EXPECT_EQ(sortie.Code, c.Code) << sortie.Erreurs.toStdString();
        if (c.Code == 0) EXPECT_EQ(sortie.Sortie, QStringLiteral("script --help\n"));
        else EXPECT_TRUE(sortie.Erreurs.contains(c.Dit)) << sortie.Erreurs.toStdString();
    }
}

} // namespace
