// The unattended import killed (SIGKILL) at twenty moments spread over its writes, counted by a
// library preloaded into the program, through each generator pair and on MariaDB dossiers: whatever
// the moment, no dossier holds an entry without lines or out of balance, and the same command run
// again leaves every dossier as one clean import of the file leaves it, skipping (and saying so)
// the dossiers the killed run had finished.
#include "ProcessusImport.h"

namespace {

const QStringList Dossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND"),
                              QStringLiteral("PETIT")};

// Six entries in each of the four dossiers, two journals each, enough to spread twenty moments over.
QByteArray Entrees()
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
    const QString sauvegarde = cabinet.Chemin(QStringLiteral("entrees.SAV"));

    // A whole run counts and traces the writes; what it leaves is the clean import.
    EcrireFichier(entrees, Entrees());
    QProcessEnvironment comptage;
    comptage.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MELIX_ARRET_ECRITURES));
    comptage.insert(QStringLiteral("MELIX_COMPTE_ECRITURES"), cabinet.Chemin(QStringLiteral("compte")));
    comptage.insert(QStringLiteral("MELIX_TRACE_ECRITURES"), cabinet.Chemin(QStringLiteral("trace")));
    const TExecution complete = cabinet.Importer(entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}, comptage);
    ASSERT_EQ(complete.Code, 0) << complete.Erreurs.toStdString();
    QFile fichierCompte(cabinet.Chemin(QStringLiteral("compte")));
    ASSERT_TRUE(fichierCompte.open(QIODevice::ReadOnly));
    const long total = fichierCompte.readAll().trimmed().toLong();
    ASSERT_GT(total, 40);
    const QMap<QString, TEtatDossier> propre = EtatsDossiers(cabinet, Dossiers);
    for (const QString& dossier : Dossiers) ASSERT_GT(propre[dossier].Lignes.size(), 0) << dossier.toStdString();
    const TPlanEcritures plan(TTraceEcritures(cabinet.Chemin(QStringLiteral("trace"))), cabinet);

    int momentsAvecDossierFini = 0;
    for (int moment = 1; moment <= 20; ++moment) {
        const long arret = total * moment / 21;
        SCOPED_TRACE("arrêt à l'écriture " + std::to_string(arret) + " sur " + std::to_string(total));
        cabinet.RevenirAuModele();
        QFile::remove(sauvegarde);
        QFile::remove(cabinet.Log());
        EcrireFichier(entrees, Entrees());
        QProcessEnvironment tuer;
        tuer.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MELIX_ARRET_ECRITURES));
        tuer.insert(QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(arret));
        const TExecution tuee = cabinet.Importer(entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}, tuer);
        ASSERT_TRUE(tuee.Tue) << "code " << tuee.Code;
        for (const QString& dossier : Dossiers) {
            auto base = cabinet.BaseDossier(dossier);
            EXPECT_EQ(EcrituresNonMarqueesIncompletes(*base), QStringList())
                << dossier.toStdString();
        }

        // Killed once the file was set aside (the last dossier may still have been closing), the run
        // had integrated every dossier.
        if (!QFile::exists(entrees)) {
            EXPECT_TRUE(QFile::exists(sauvegarde));
            VerifierCommeImportPropre(cabinet, propre);
            continue;
        }
        // Otherwise the file kept its name, and the same command resumes the import.
        QFile::remove(cabinet.Log());
        const TExecution suivante = cabinet.Importer(entrees);
        EXPECT_EQ(suivante.Code, 0) << suivante.Erreurs.toStdString();
        EXPECT_FALSE(QFile::exists(entrees));
        EXPECT_TRUE(QFile::exists(sauvegarde));
        const QStringList sautes = DossiersDejaIntegres(cabinet.LignesLog());
        bool unFini = false;
        for (const QString& dossier : Dossiers) {
            if (plan.Fini(dossier, arret)) {
                unFini = true;
                EXPECT_TRUE(sautes.contains(dossier)) << dossier.toStdString() << " fini avant l'arrêt et importé de nouveau\n"
                                                      << cabinet.LignesLog().join(u'\n').toStdString();
            }
            auto base = cabinet.BaseDossier(dossier);
            VerifierCoherence(*base, dossier);
            EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE ECR_THREADID <> 0")), QStringList())
                << dossier.toStdString();
        }
        VerifierCommeImportPropre(cabinet, propre);
        momentsAvecDossierFini += unFini;
    }
    // The moments are spread over the dossiers: most fall after a dossier was finished.
    EXPECT_GE(momentsAvecDossierFini, 10);
}

TEST(Arret, VingtMomentsParLaBaseRepriseCommeUnImportPropre) { VingtMoments(TVoie::Base); }

TEST(Arret, VingtMomentsEnMemoireRepriseCommeUnImportPropre) { VingtMoments(TVoie::Memoire); }

TEST(Arret, VingtMomentsSurMariaDBRepriseCommeUnImportPropre) { VingtMoments(TVoie::MariaDB); }

} // namespace
