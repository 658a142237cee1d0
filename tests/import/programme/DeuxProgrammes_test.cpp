// Two import programs on the same dossier at once, each with its own entries file: both end, and
// the dossier ends up holding each file's entries once, as two clean imports one after the other
// leave it; a program that found the dossier taken says so, ends with 2, keeps its file, and its
// rerun integrates it. A program that cannot check the other's lock leaves its folder alone.
#include "ProcessusImport.h"

namespace {

const QString Dupont = QStringLiteral("DUPONT");
const QString Verrouille =
    QStringLiteral("*** Le dossier \"DUPONT\" n'a pas été intégré : il est en cours d'importation par un autre programme. "
                   "Relancez la même commande une fois cet import terminé : les dossiers intégrés ne le seront pas deux fois. ***");

class DeuxProgrammes : public ::testing::Test {
protected:
    // The firm, and DUPONT as two clean imports of the two files one after the other leave it.
    DeuxProgrammes() : FCabinet({Dupont, QStringLiteral("MARTIN")})
    {
        FCabinet.FigerModele();
        Ecrire();
        // The first file's import traced: how many writes it makes on DUPONT.
        const TExecution premier = FCabinet.ImporterAvec(
            FPremier, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), FCabinet.Chemin(QStringLiteral("trace"))}}));
        EXPECT_EQ(premier.Code, 0) << premier.Erreurs.toStdString();
        const TExecution second = FCabinet.Importer(FSecond);
        EXPECT_EQ(second.Code, 0) << second.Erreurs.toStdString();
        FPropre = EtatDossier(*FCabinet.BaseDossier(Dupont));
        // The second file comes after the first; the first alone leaves fewer lines.
        EXPECT_EQ(FPropre.Ecritures, 10);
        FEcrituresDupont = static_cast<int>(TTraceEcritures(FCabinet.Chemin(QStringLiteral("trace")))
                                                .Ecritures(FCabinet.IdentifiantBase(Dupont))
                                                .size());
        FCabinet.RevenirAuModele();
        Ecrire();
    }

    void Ecrire()
    {
        EcrireFichier(FPremier, EntreesDossiers({Dupont}, 1, 6));
        EcrireFichier(FSecond, EntreesDossiers({Dupont}, 7, 10));
        QFile::remove(FPremier.chopped(3) + QStringLiteral("SAV"));
        QFile::remove(FSecond.chopped(3) + QStringLiteral("SAV"));
    }

    void VerifierDupont()
    {
        auto base = FCabinet.BaseDossier(Dupont);
        VerifierCoherence(*base, Dupont);
        EXPECT_EQ(EtatDossier(*base), FPropre);
    }

    TCabinetProcessus FCabinet;
    const QString FPremier = FCabinet.Chemin(QStringLiteral("premier.txt"));
    const QString FSecond = FCabinet.Chemin(QStringLiteral("second.txt"));
    TEtatDossier FPropre;
    int FEcrituresDupont = 0;
};

// Started together, with the default wait for the dossier: whichever order they take it in, each
// file is integrated once, now or by the rerun of a program that reported the dossier taken.
TEST_F(DeuxProgrammes, EnsembleChaqueFichierIntegreUneFois)
{
    const QString journaux[] = {FCabinet.Chemin(QStringLiteral("premier.log")), FCabinet.Chemin(QStringLiteral("second.log"))};
    auto premier = FCabinet.Demarrer(FPremier, {}, journaux[0]);
    auto second = FCabinet.Demarrer(FSecond, {}, journaux[1]);
    const TExecution fins[] = {premier->Fin(), second->Fin()};
    const QString fichiers[] = {FPremier, FSecond};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(fichiers[i].toStdString());
        const QStringList rapport = FCabinet.LignesLog(journaux[i]);
        ASSERT_FALSE(fins[i].Tue);
        EXPECT_EQ(FichiersConservesAbsents(rapport), QStringList()) << rapport.join(u'\n').toStdString();
        if (fins[i].Code == 0) {
            EXPECT_TRUE(QFile::exists(fichiers[i].chopped(3) + QStringLiteral("SAV")));
            continue;
        }
        // Only the wait for the other program may leave a file out.
        EXPECT_EQ(fins[i].Code, 2) << rapport.join(u'\n').toStdString();
        EXPECT_TRUE(rapport.contains(Verrouille)) << rapport.join(u'\n').toStdString();
        ASSERT_TRUE(QFile::exists(fichiers[i]));
        const TExecution reprise = FCabinet.Importer(fichiers[i]);
        EXPECT_EQ(reprise.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
    }
    VerifierDupont();
}

// The first program paused in the middle of DUPONT's import: the second, told not to wait, reports
// the dossier taken, ends with 2 and keeps its file; the first then ends with 0, and the second's
// rerun integrates its file.
TEST_F(DeuxProgrammes, LeSecondSansAttenteSignaleLeDossierPrisPuisEstRepris)
{
    ASSERT_GT(FEcrituresDupont, 2);
    const QString fifo = CreerFifo(FCabinet.Chemin(QStringLiteral("pause")));
    const QString journal = FCabinet.Chemin(QStringLiteral("premier.log"));
    auto premier = FCabinet.Demarrer(FPremier,
                                     AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QString::number(FEcrituresDupont / 2)},
                                                         {QStringLiteral("MELIX_PAUSE_BASE"), FCabinet.IdentifiantBase(Dupont)},
                                                         {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}}),
                                     journal);
    ASSERT_TRUE(premier->AttendrePause()) << premier->Fin().Erreurs.toStdString();

    QProcessEnvironment sansAttente;
    sansAttente.insert(QStringLiteral("MELIX_ATTENTE_VERROU_DOSSIER"), QStringLiteral("0"));
    const TExecution second = FCabinet.ImporterAvec(FSecond, sansAttente);
    const QStringList rapport = FCabinet.LignesLog();
    EXPECT_EQ(second.Code, 2) << rapport.join(u'\n').toStdString();
    EXPECT_EQ(FichiersConservesAbsents(rapport), QStringList());
    EXPECT_TRUE(rapport.contains(Verrouille)) << rapport.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(FSecond));
    EXPECT_FALSE(QFile::exists(FSecond.chopped(3) + QStringLiteral("SAV")));

    TProgramme::Liberer(fifo);
    const TExecution fin = premier->Fin();
    EXPECT_EQ(fin.Code, 0) << FCabinet.LignesLog(journal).join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(FPremier.chopped(3) + QStringLiteral("SAV")));

    QFile::remove(FCabinet.Log());
    const TExecution reprise = FCabinet.Importer(FSecond);
    EXPECT_EQ(reprise.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(FSecond.chopped(3) + QStringLiteral("SAV")));
    VerifierDupont();
}

// Two programs opening a firm for the first time at once: the first held between its search for
// the firm's row of parameters and its write of it, the second writes it and imports its file; the
// first, let go, reads the row the second wrote instead of failing on it, and imports its file.
TEST_F(DeuxProgrammes, PremiereOuvertureDuCabinetParDeuxProgrammes)
{
    const QString fifo = CreerFifo(FCabinet.Chemin(QStringLiteral("pause")));
    const QString journal = FCabinet.Chemin(QStringLiteral("premier.log"));
    auto premier = FCabinet.Demarrer(FPremier,
                                     AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QStringLiteral("1")},
                                                         {QStringLiteral("MELIX_PAUSE_BASE"), QStringLiteral("/Commun/C_COMPTA.MDB")},
                                                         {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}}),
                                     journal);
    ASSERT_TRUE(premier->AttendrePause()) << premier->Fin().Erreurs.toStdString();
    const TExecution second = FCabinet.Importer(FSecond);
    EXPECT_EQ(second.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
    TProgramme::Liberer(fifo);
    const TExecution fin = premier->Fin();
    EXPECT_EQ(fin.Code, 0) << FCabinet.LignesLog(journal).join(u'\n').toStdString();
    VerifierDupont();
}

// The first program paused before it wrote into any dossier; a file of the same name and another
// content, whose program cannot look at the first one's lock (an input/output error on its
// existence check and its open): it stops with the cause, ends with 2 and keeps its file, never
// taking the live run for a stopped one whose folder goes. The first then ends with 0 on its own
// record, and the second file's rerun integrates it.
TEST_F(DeuxProgrammes, UnVerrouQuiNePeutEtreExamineLaisseLExecutionVivante)
{
    const QString fifo = CreerFifo(FCabinet.Chemin(QStringLiteral("pause")));
    const QString journal = FCabinet.Chemin(QStringLiteral("premier.log"));
    auto premier = FCabinet.Demarrer(FPremier,
                                     AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QStringLiteral("1")},
                                                         {QStringLiteral("MELIX_PAUSE_BASE"), FCabinet.IdentifiantBase(Dupont)},
                                                         {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}}),
                                     journal);
    ASSERT_TRUE(premier->AttendrePause()) << premier->Fin().Erreurs.toStdString();
    const QStringList executions =
        QDir(FCabinet.Etats()).entryList({QStringLiteral("IMPORT_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(executions.size(), 1);
    const QDir dossier(QDir(FCabinet.Etats()).filePath(executions.first()));
    QFile etat(dossier.filePath(QStringLiteral("IMPORT.ETAT")));
    ASSERT_TRUE(etat.open(QIODevice::ReadOnly));
    // Not yet written into a dossier: its record alone would not hold the second file back.
    ASSERT_FALSE(etat.readAll().contains("DEBUT;"));

    const QString autre = FCabinet.Chemin(QStringLiteral("autre/premier.txt"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(autre).path()));
    EcrireFichier(autre, EntreesDossiers({Dupont}, 7, 10));
    QProcessEnvironment panne = AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), executions.first() + QStringLiteral("/IMPORT.LCK")},
                                                    {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("ot")},
                                                    {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                                    {QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0")},
                                                    {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("es")}});
    panne.insert(QStringLiteral("MELIX_ATTENTE_VERROU_DOSSIER"), QStringLiteral("0"));
    const TExecution second = FCabinet.ImporterAvec(autre, panne);
    const QString rapport = FCabinet.LignesLog().join(u'\n');
    EXPECT_EQ(second.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("IMPORT.LCK\" ne peut pas être lu : erreur d'entrée-sortie sur le disque")))
        << rapport.toStdString();
    EXPECT_TRUE(QFile::exists(autre));
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral("IMPORT.ETAT"))));
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral("IMPORT.LCK"))));

    TProgramme::Liberer(fifo);
    const TExecution fin = premier->Fin();
    EXPECT_EQ(fin.Code, 0) << FCabinet.LignesLog(journal).join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(FPremier.chopped(3) + QStringLiteral("SAV")));

    QFile::remove(FCabinet.Log());
    const TExecution reprise = FCabinet.Importer(autre);
    EXPECT_EQ(reprise.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
    VerifierDupont();
}

} // namespace
