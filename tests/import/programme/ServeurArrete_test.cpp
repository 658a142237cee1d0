// The MariaDB server stopped in the middle of a run of four dossiers (the program held at a write of
// the second dossier by the preloaded library while the server stops): the run fails with 2 and
// keeps its file; the server started again on the same data, the same command leaves every dossier
// as one clean import leaves it, skipping the dossier finished before the stop.
#include "ServeurMariaDBPrive.h"

namespace {

const QStringList DossiersServeur = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND"),
                              QStringLiteral("PETIT")};

TEST(ServeurArrete, ArretEtRedemarrageDuServeurPuisRepriseCommeUnImportPropre)
{
    if (!TServeurMariaDBPrive::Disponible()) GTEST_SKIP() << "pas de serveur MariaDB installé (scripts/install-deps)";
    TServeurMariaDBPrive serveur;
    TCabinetProcessus cabinet(DossiersServeur, true, {}, serveur.Parametres());
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QString sauvegarde = cabinet.Chemin(QStringLiteral("entrees.SAV"));
    const QString martin = cabinet.IdentifiantBase(QStringLiteral("MARTIN"));

    // A clean import, traced: how many writes MARTIN's import makes.
    EcrireFichier(entrees, EntreesDossiers(DossiersServeur, 1, 4));
    const TExecution propre = cabinet.ImporterAvec(
        entrees, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), cabinet.Chemin(QStringLiteral("trace"))}}));
    ASSERT_EQ(propre.Code, 0) << propre.Erreurs.toStdString();
    const QMap<QString, TEtatDossier> etatsPropres = EtatsDossiers(cabinet, DossiersServeur);
    const qsizetype ecrituresMartin = TTraceEcritures(cabinet.Chemin(QStringLiteral("trace"))).Ecritures(martin).size();
    ASSERT_GT(ecrituresMartin, 2);

    cabinet.RevenirAuModele();
    QFile::remove(sauvegarde);
    EcrireFichier(entrees, EntreesDossiers(DossiersServeur, 1, 4));
    const QString fifo = CreerFifo(cabinet.Chemin(QStringLiteral("pause")));
    const QString journal = cabinet.Chemin(QStringLiteral("coupure.log"));
    auto programme = cabinet.Demarrer(entrees,
                                      AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QString::number(ecrituresMartin / 2)},
                                                          {QStringLiteral("MELIX_PAUSE_BASE"), martin},
                                                          {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}}),
                                      journal);
    ASSERT_TRUE(programme->AttendrePause()) << programme->Fin().Erreurs.toStdString();
    serveur.Arreter();
    TProgramme::Liberer(fifo);
    const TExecution coupee = programme->Fin();
    EXPECT_FALSE(coupee.Tue);
    EXPECT_EQ(coupee.Code, 2) << cabinet.LignesLog(journal).join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_FALSE(QFile::exists(sauvegarde));

    serveur.Demarrer();
    VerifierRepriseApresMartin(cabinet, entrees, sauvegarde, etatsPropres);
}

} // namespace
