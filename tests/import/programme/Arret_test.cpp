// The unattended import killed (SIGKILL) at twenty moments spread over its writes (a sample of them
// in the test suite, tests/Balayage.h), counted by a library preloaded into the program, through each generator pair and on MariaDB dossiers: whatever
// the moment, no dossier holds an entry without lines or out of balance, and the same command run
// again leaves every dossier as one clean import of the file leaves it, skipping (and saying so)
// the dossiers the killed run had finished.
#include "Balayage.h"
#include "ProcessusImport.h"
#include "U_VerrouDossierImport.h"

#include <chrono>
#include <thread>

namespace {

const QStringList Dossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND"),
                              QStringLiteral("PETIT")};

// Six entries in each of the four dossiers, two journals each, enough to spread twenty moments over.
QByteArray EntreesArret()
{
    return EntreesDossiers(Dossiers, 1, 6);
}

// A run killed in its write-out may leave rows tagged with its identifier (the entries built in
// memory are, and the database pair may tag its own) until the next run on the dossier removes
// them: right after the kill only the untagged entries must be whole and balanced; after the next
// run, every entry.
QStringList EcrituresNonMarqueesIncompletes(TZUBDataBase& Base)
{
    QStringList incompletes;
    for (const QString& code : Lignes(Base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE ECR_THREADID = 0 AND "
                                                           "ECR_CODE NOT IN (SELECT ECR_CODE FROM LIGNE_ECRITURE)")))
        incompletes << QStringLiteral("écriture %1 sans lignes").arg(code);
    for (const QString& ligne : Lignes(Base, QStringLiteral("SELECT L.ECR_CODE, SUM(L.LE_DEB_PIV), SUM(L.LE_CRE_PIV) FROM "
                                                            "LIGNE_ECRITURE L INNER JOIN ECRITURE E ON E.ECR_CODE = L.ECR_CODE "
                                                            "WHERE E.ECR_THREADID = 0 GROUP BY L.ECR_CODE "
                                                            "HAVING SUM(L.LE_DEB_PIV) <> SUM(L.LE_CRE_PIV)")))
        incompletes << QStringLiteral("écriture déséquilibrée %1").arg(ligne);
    return incompletes;
}

enum class TVoie { Base, Memoire, MariaDB };

// Where the writes of each dossier fall in a whole run, from the preload's trace of it.
struct TPlanEcritures {
    QMap<QString, long> Derniere;
    QList<QPair<long, QString>> Ecritures; // each write on a dossier, in order

    TPlanEcritures() = default;
    TPlanEcritures(const TTraceEcritures& Trace, const TCabinetProcessus& Cabinet)
    {
        for (const QString& dossier : Dossiers)
            for (long numero : Trace.Ecritures(Cabinet.IdentifiantBase(dossier))) {
                Ecritures.append({numero, dossier});
                Derniere[dossier] = qMax(Derniere.value(dossier), numero);
            }
        std::sort(Ecritures.begin(), Ecritures.end());
    }

    // A run killed before its write Arret had surely finished the dossier, and recorded it, when
    // it had gone on to write into another dossier after the dossier's last write.
    bool Fini(const QString& Dossier, long Arret) const
    {
        for (const auto& [numero, autre] : Ecritures)
            if (numero > Derniere.value(Dossier) && numero < Arret && autre != Dossier) return true;
        return false;
    }
};

// A clean import of the entries, counted and traced: what it leaves in each dossier, how many
// writes it makes and where each dossier's writes fall.
struct TImportPropre {
    long Total = 0;
    QMap<QString, TEtatDossier> Etats;
    TPlanEcritures Plan;

    TImportPropre(const TCabinetProcessus& Cabinet, const QString& Entrees)
    {
        EcrireFichier(Entrees, EntreesArret());
        const TExecution complete = Cabinet.ImporterAvec(
            Entrees, AvecArretEcritures({{QStringLiteral("MELIX_COMPTE_ECRITURES"), Cabinet.Chemin(QStringLiteral("compte"))},
                                         {QStringLiteral("MELIX_TRACE_ECRITURES"), Cabinet.Chemin(QStringLiteral("trace"))}}));
        EXPECT_EQ(complete.Code, 0) << complete.Erreurs.toStdString();
        QFile compte(Cabinet.Chemin(QStringLiteral("compte")));
        EXPECT_TRUE(compte.open(QIODevice::ReadOnly));
        Total = compte.readAll().trimmed().toLong();
        Etats = EtatsDossiers(Cabinet, Dossiers);
        Plan = TPlanEcritures(TTraceEcritures(Cabinet.Chemin(QStringLiteral("trace"))), Cabinet);
    }
};

// The run killed before its write Arret, from the firm as it was before the clean import; then the
// same command again, unless the killed run had already set the file aside. True when the killed
// run had finished a dossier, which the rerun must have skipped.
bool TuerPuisReprendre(TCabinetProcessus& Cabinet, const QString& Entrees, const TImportPropre& Propre, long Arret)
{
    const QString sauvegarde = Entrees.chopped(3) + QStringLiteral("SAV");
    Cabinet.RevenirAuModele();
    QFile::remove(sauvegarde);
    EcrireFichier(Entrees, EntreesArret());
    const TExecution tuee =
        Cabinet.ImporterAvec(Entrees, AvecArretEcritures({{QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(Arret)}}));
    EXPECT_TRUE(tuee.Tue) << "code " << tuee.Code;
    for (const QString& dossier : Dossiers)
        EXPECT_EQ(EcrituresNonMarqueesIncompletes(*Cabinet.BaseDossier(dossier)), QStringList()) << dossier.toStdString();

    // Killed once the file was set aside (the last dossier may still have been closing), the run
    // had integrated every dossier.
    if (!QFile::exists(Entrees)) {
        EXPECT_TRUE(QFile::exists(sauvegarde));
        VerifierCommeImportPropre(Cabinet, Propre.Etats);
        return false;
    }
    // Otherwise the file kept its name, and the same command resumes the import.
    QFile::remove(Cabinet.Log());
    const TExecution suivante = Cabinet.Importer(Entrees);
    const QStringList rapport = Cabinet.LignesLog();
    EXPECT_EQ(suivante.Code, 0) << rapport.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Entrees));
    EXPECT_TRUE(QFile::exists(sauvegarde));
    const QStringList sautes = DossiersDejaIntegres(rapport);
    bool unFini = false;
    for (const QString& dossier : Dossiers) {
        if (Propre.Plan.Fini(dossier, Arret)) {
            unFini = true;
            EXPECT_TRUE(sautes.contains(dossier)) << dossier.toStdString() << " fini avant l'arrêt et importé de nouveau\n"
                                                  << rapport.join(u'\n').toStdString();
        }
        auto base = Cabinet.BaseDossier(dossier);
        VerifierCoherence(*base, dossier);
        EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE ECR_THREADID <> 0")), QStringList())
            << dossier.toStdString();
    }
    VerifierCommeImportPropre(Cabinet, Propre.Etats);
    return unFini;
}

void VingtMoments(TVoie Voie)
{
    if (Voie == TVoie::MariaDB && !MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    TCabinetProcessus cabinet(Dossiers, Voie == TVoie::MariaDB);
    if (Voie == TVoie::Memoire) {
        cabinet.ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
        cabinet.ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
    }
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const TImportPropre propre(cabinet, entrees);
    ASSERT_GT(propre.Total, 40);
    for (const QString& dossier : Dossiers) ASSERT_GT(propre.Etats[dossier].Lignes.size(), 0) << dossier.toStdString();

    int momentsAvecDossierFini = 0;
    const QList<qsizetype> moments = MomentsBalayes(20, 7);
    for (const qsizetype moment : moments) {
        const long arret = propre.Total * moment / 21;
        SCOPED_TRACE("arrêt à l'écriture " + std::to_string(arret) + " sur " + std::to_string(propre.Total));
        momentsAvecDossierFini += TuerPuisReprendre(cabinet, entrees, propre, arret);
    }
    // The moments are spread over the dossiers: most fall after a dossier was finished.
    EXPECT_GE(2 * momentsAvecDossierFini, moments.size());
}

TEST(Arret, VingtMomentsParLaBaseRepriseCommeUnImportPropre) { VingtMoments(TVoie::Base); }

TEST(Arret, VingtMomentsEnMemoireRepriseCommeUnImportPropre) { VingtMoments(TVoie::Memoire); }

TEST(Arret, VingtMomentsSurMariaDBRepriseCommeUnImportPropre) { VingtMoments(TVoie::MariaDB); }

// A run killed inside its second dossier, then its file edited and saved under another name, as a
// spreadsheet's "Save as" does: while the stopped run waits, that file is refused before any
// dossier and nothing changes; once the stopped run is abandoned, a file of the dossiers it had not
// integrated imports each line once.
TEST(Arret, UneCopieModifieeSousUnAutreNomAttendQueLExecutionArreteeSoitAbandonnee)
{
    TCabinetProcessus cabinet(Dossiers);
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const TImportPropre propre(cabinet, entrees);
    // The middle write of the second dossier the run writes into.
    QList<long> ecrituresSecond;
    QString premier, second;
    for (const auto& [numero, dossier] : propre.Plan.Ecritures) {
        if (premier.isEmpty()) premier = dossier;
        if (second.isEmpty() && dossier != premier) second = dossier;
        if (dossier == second) ecrituresSecond << numero;
    }
    ASSERT_GT(ecrituresSecond.size(), 2);
    const long arret = ecrituresSecond[ecrituresSecond.size() / 2];
    cabinet.RevenirAuModele();
    QFile::remove(entrees.chopped(3) + QStringLiteral("SAV"));
    EcrireFichier(entrees, EntreesArret());
    EXPECT_TRUE(cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(arret)}})).Tue);
    ASSERT_TRUE(propre.Plan.Fini(premier, arret));
    const QMap<QString, TEtatDossier> apresArret = EtatsDossiers(cabinet, Dossiers);

    const QString copie = cabinet.Chemin(QStringLiteral("entrees-corrigees.txt"));
    EcrireFichier(copie, EntreesArret() + "\r\n");
    QFile::remove(cabinet.Log());
    const TExecution refusee = cabinet.Importer(copie);
    const QString rapport = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(refusee.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("qu'une exécution non terminée de l'import d'un autre fichier a intégrés, commencés ou "
                                                "laissés pour une reprise")))
        << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Dossiers intégrés : \"%1\". Dossier en cours lors de l'arrêt : \"%2\".").arg(premier, second)))
        << rapport.toStdString();
    EXPECT_TRUE(QFile::exists(copie));
    EXPECT_EQ(EtatsDossiers(cabinet, Dossiers), apresArret);

    const TExecution abandon = cabinet.Importer(entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"),
                                                          QStringLiteral("/ABANDONNER_REPRISE")});
    EXPECT_EQ(abandon.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    QStringList restants = Dossiers;
    restants.removeOne(premier);
    EcrireFichier(copie, EntreesDossiers(restants, 1, 6) + "\r\n");
    QFile::remove(cabinet.Log());
    const TExecution suite = cabinet.Importer(copie);
    EXPECT_EQ(suite.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    for (const QString& dossier : Dossiers) VerifierCoherence(*cabinet.BaseDossier(dossier), dossier);
    VerifierCommeImportPropre(cabinet, propre.Etats);
}

// A run stopped by the system (SIGTERM: a logout, a shutdown) inside its second dossier ends
// between two entries, not killed: the log says so and tells to run the same command again, the
// exit code is 2, the file keeps its name; that command then leaves every dossier as one clean
// import does.
TEST(Arret, UnArretDuSystemeEstDitDansLeLogEtLaMemeCommandeTermine)
{
    TCabinetProcessus cabinet(Dossiers);
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const TImportPropre propre(cabinet, entrees);
    QString premier, second;
    QList<long> ecrituresSecond;
    for (const auto& [numero, dossier] : propre.Plan.Ecritures) {
        if (premier.isEmpty()) premier = dossier;
        if (second.isEmpty() && dossier != premier) second = dossier;
        if (dossier == second) ecrituresSecond << numero;
    }
    ASSERT_GT(ecrituresSecond.size(), 2);
    cabinet.RevenirAuModele();
    QFile::remove(entrees.chopped(3) + QStringLiteral("SAV"));
    EcrireFichier(entrees, EntreesArret());
    QFile::remove(cabinet.Log());
    const QString fifo = CreerFifo(cabinet.Chemin(QStringLiteral("pause")));
    const auto programme = cabinet.Demarrer(
        entrees,
        AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QString::number(ecrituresSecond[ecrituresSecond.size() / 2])},
                            {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}}),
        cabinet.Log());
    ASSERT_TRUE(programme->AttendrePause());
    programme->Signaler(SIGTERM);
    programme->LibererSiEnCours(fifo);
    const TExecution arretee = programme->Fin();
    const QStringList log = cabinet.LignesLog();
    EXPECT_FALSE(arretee.Tue);
    EXPECT_EQ(arretee.Code, 2) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.value(log.size() - 1).startsWith(QStringLiteral("*** Import arrêté à la demande du système (signal SIGTERM")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("relancez la même commande"))) << log.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    for (const QString& dossier : Dossiers) VerifierCoherence(*cabinet.BaseDossier(dossier), dossier);

    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(DossiersDejaIntegres(cabinet.LignesLog()).contains(premier)) << cabinet.LignesLog().join(u'\n').toStdString();
    VerifierCommeImportPropre(cabinet, propre.Etats);
}

// A run killed at its first write into its second dossier, then a byte-identical copy of its file
// under another name, as a file manager's copy or a second export makes it: the copy is refused
// while the stopped run's file is there as it was (resumed under the copy's name, the stopped run
// would leave its file looking unfinished), and the run of that file, as the report says, imports
// every line exactly once.
TEST(Arret, UneCopieIdentiqueSousUnAutreNomLaisseLaRepriseAuFichierArrete)
{
    TCabinetProcessus cabinet(Dossiers);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesArret());
    {
        const QString fifo = CreerFifo(cabinet.Chemin(QStringLiteral("pause")));
        auto tuee = cabinet.Demarrer(entrees,
                                     AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QStringLiteral("1")},
                                                         {QStringLiteral("MELIX_PAUSE_BASE"), cabinet.IdentifiantBase(Dossiers[1])},
                                                         {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}}),
                                     cabinet.Chemin(QStringLiteral("tuee.log")));
        ASSERT_TRUE(tuee->AttendrePause()) << tuee->Fin().Erreurs.toStdString();
        // Killed while paused, when it goes.
    }
    ASSERT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(Lignes(*cabinet.BaseDossier(Dossiers[0]), QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")),
              QStringList{QStringLiteral("18")});

    const QString copie = cabinet.Chemin(QStringLiteral("Copie de entrees.csv"));
    ASSERT_TRUE(QFile::copy(entrees, copie));
    const TExecution refusee = cabinet.Importer(copie);
    const QString rapport = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(refusee.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Le fichier \"%1\" a le même contenu que le fichier \"%2\" : il n'a pas été "
                                                "importé et aucun dossier n'a été modifié.").arg(copie, entrees)))
        << rapport.toStdString();
    EXPECT_TRUE(QFile::exists(copie));

    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("entrees.SAV"))));
    EXPECT_EQ(DossiersDejaIntegres(cabinet.LignesLog()), QStringList{Dossiers[0]});
    for (const QString& dossier : Dossiers) {
        auto base = cabinet.BaseDossier(dossier);
        EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("18")})
            << dossier.toStdString();
        VerifierCoherence(*base, dossier);
    }
}

// A run waiting for a dossier another program imports (its lock held on the server) when the
// system stops it: the wait ends there, the dossier is left for the rerun as a cancel leaves it
// rather than reported taken by another program after the whole wait, and the log says how to
// finish; the lock let go, the same command imports every line once.
TEST(Arret, UnArretDuSystemePendantLAttenteDUnDossierPrisLeLaissePourLaReprise)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    const QString dupont = QStringLiteral("DUPONT");
    TCabinetProcessus cabinet({dupont}, true);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers({dupont}, 1, 1));
    const QString nom = TVerrouDossierImport::NomVerrouServeur(QStringLiteral("1"), dupont);
    auto autreProgramme = cabinet.Serveur().Connexion();
    ASSERT_EQ(Lignes(*autreProgramme, QStringLiteral("SELECT GET_LOCK('%1', 0)").arg(nom)), QStringList{QStringLiteral("1")});

    QProcessEnvironment attente;
    attente.insert(QStringLiteral("MELIX_ATTENTE_VERROU_DOSSIER"), QStringLiteral("30"));
    auto programme = cabinet.Demarrer(entrees, attente, cabinet.Log());
    // Stopped once its lock request waits on the server.
    auto surveillance = cabinet.Serveur().Connexion();
    const QString requete = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE "
                                           "'SELECT GET_LOCK(''%1''%'")
                                .arg(nom);
    bool enAttente = false;
    for (int essai = 0; essai < 600 && !enAttente; ++essai) {
        enAttente = Lignes(*surveillance, requete) == QStringList{QStringLiteral("1")};
        if (!enAttente) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(enAttente);
    programme->Signaler(SIGTERM);
    const TExecution arretee = programme->Fin();
    const QStringList log = cabinet.LignesLog();
    EXPECT_FALSE(arretee.Tue);
    EXPECT_EQ(arretee.Code, 2) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("*** Le dossier \"DUPONT\" n'a pas été traité : l'import a été annulé. Il sera "
                                            "importé à la prochaine exécution de ce fichier. ***")))
        << log.join(u'\n').toStdString();
    // The wait is announced when it begins; the dossier is left for the stop, not for the other program.
    QStringList laisse = log.filter(QStringLiteral("en cours d'importation par un autre programme"));
    laisse.removeIf([](const QString& l) { return l.contains(QStringLiteral("l'import attend la fin de celui-ci")); });
    EXPECT_TRUE(laisse.isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.value(log.size() - 1).startsWith(QStringLiteral("*** Import arrêté à la demande du système (signal SIGTERM")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(entrees));

    autreProgramme.reset();
    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    auto base = cabinet.BaseDossier(dupont);
    EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("3")});
    VerifierCoherence(*base, dupont);
}

} // namespace
