// The commit that writes out a dossier's import refused (SQLITE_FULL, as on a full disk, injected by
// the preloaded library) in the middle of a run of four dossiers, through each generator pair: the
// dossier is reported failed with the engine's message, its interface file kept as .ERR, the run
// ends with 2 and keeps its input; the same command run again leaves every dossier as one clean
// import leaves it.
#include "ProcessusImport.h"

namespace {

const QStringList DossiersEchec = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND"),
                              QStringLiteral("PETIT")};

void CommitRefuse(bool GenerationLocale)
{
    TCabinetProcessus cabinet(DossiersEchec);
    if (GenerationLocale) {
        cabinet.ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
        cabinet.ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
    }
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QString sauvegarde = cabinet.Chemin(QStringLiteral("entrees.SAV"));
    const QString martin = cabinet.IdentifiantBase(QStringLiteral("MARTIN")) + QStringLiteral("D_COMPTA.MDB");

    // A clean import, traced: which of MARTIN's commits writes its entries out.
    EcrireFichier(entrees, EntreesDossiers(DossiersEchec, 1, 4));
    const TExecution propre = cabinet.ImporterAvec(
        entrees, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), cabinet.Chemin(QStringLiteral("trace"))}}));
    ASSERT_EQ(propre.Code, 0) << propre.Erreurs.toStdString();
    const QMap<QString, TEtatDossier> etatsPropres = EtatsDossiers(cabinet, DossiersEchec);
    const int commit = TTraceEcritures(cabinet.Chemin(QStringLiteral("trace"))).CommitLePlusLourd(martin);
    ASSERT_GT(commit, 0);

    cabinet.RevenirAuModele();
    QFile::remove(sauvegarde);
    QFile::remove(cabinet.Log());
    EcrireFichier(entrees, EntreesDossiers(DossiersEchec, 1, 4));
    const TExecution refusee =
        cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_ECHEC_COMMIT"), QString::number(commit)},
                                                          {QStringLiteral("MELIX_ECHEC_COMMIT_BASE"), martin}}));
    const QString rapport = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(refusee.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("*** L'intégration du dossier \"MARTIN\" a échoué : ")) &&
                rapport.contains(QStringLiteral("database or disk is full")))
        << rapport.toStdString();
    EXPECT_EQ(FichiersInterface(cabinet, QStringLiteral("*MARTININ.ERR")).size(), 1)
        << FichiersInterface(cabinet, QStringLiteral("*")).join(u' ').toStdString();
    EXPECT_EQ(FichiersConservesAbsents(cabinet.LignesLog()), QStringList());
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_FALSE(QFile::exists(sauvegarde));
    EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(QStringLiteral("DUPONT"))), etatsPropres[QStringLiteral("DUPONT")]);

    VerifierRepriseApresMartin(cabinet, entrees, sauvegarde, etatsPropres);
}

TEST(EchecValidation, CommitRefuseParLaBaseDossierEnEchecPuisRepris) { CommitRefuse(false); }

TEST(EchecValidation, CommitRefuseEnMemoireDossierEnEchecPuisRepris) { CommitRefuse(true); }

} // namespace
