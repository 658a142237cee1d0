// A dossier's MariaDB session KILLed by the server at each statement of its opening and writing
// (the preloaded library sends the server's own KILL of the session just before the statement, or,
// for a COMMIT, once it went through and before its answer is read; the test suite tries a sample
// of the COMMITs and of the other statements, tests/Balayage.h), through each generator pair:
// whatever the moment, the dossier holds no line without its entry and no entry without its lines,
// it is reported integrated only when it holds the whole import, and the same command run again
// leaves every dossier as one clean import leaves it.
#include "Balayage.h"
#include "ProcessusImport.h"

namespace {

const QStringList DossiersSession = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")};

// One statement on MARTIN's schema in a clean run: its number, and whether it is a COMMIT.
struct TInstruction {
    long Numero = 0;
    bool Commit = false;
};

QList<TInstruction> InstructionsTracees(const QString& Trace)
{
    QList<TInstruction> instructions;
    QFile fichier(Trace);
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Trace.toStdString();
    for (const QByteArray& ligne : fichier.readAll().split('\n')) {
        const QList<QByteArray> champs = ligne.split(' ');
        if (champs.value(0) == "S") instructions.append({champs.value(1).toLong(), champs.value(3) == "COMMIT"});
    }
    return instructions;
}

// The run with MARTIN's session lost at statement Numero, then, when the run left its file, the
// same command again.
void PerdreSessionPuisReprendre(TCabinetProcessus& Cabinet, const QString& Entrees, const QString& Martin,
                                const QMap<QString, TEtatDossier>& Propres, long Numero, bool Apres)
{
    SCOPED_TRACE(QStringLiteral("session perdue %1 l'instruction %2").arg(Apres ? QStringLiteral("après") : QStringLiteral("avant"), QString::number(Numero)).toStdString());
    const QString sauvegarde = Entrees.chopped(3) + QStringLiteral("SAV");
    Cabinet.RevenirAuModele();
    QFile::remove(sauvegarde);
    QFile::remove(Cabinet.Log());
    EcrireFichier(Entrees, EntreesDossiers(DossiersSession, 1, 2));
    const TExecution coupee = Cabinet.ImporterAvec(
        Entrees, AvecArretEcritures({{QStringLiteral("MELIX_PERTE_SESSION"), QString::number(Numero)},
                                     {QStringLiteral("MELIX_PERTE_SESSION_BASE"), Martin},
                                     {QStringLiteral("MELIX_PERTE_APRES"), Apres ? QStringLiteral("1") : QStringLiteral("0")}}));
    const QString rapport = Cabinet.LignesLog().join(u'\n');
    EXPECT_FALSE(coupee.Tue);
    auto martin = Cabinet.BaseDossier(QStringLiteral("MARTIN"));
    EXPECT_EQ(Orphelines(*martin), QStringList()) << rapport.toStdString();
    // No line is refused for a lost connection: the dossier fails whole or is whole.
    EXPECT_FALSE(rapport.contains(QStringLiteral("ignorée"))) << rapport.toStdString();
    if (coupee.Code == 0) {
        EXPECT_TRUE(QFile::exists(sauvegarde));
        VerifierCommeImportPropre(Cabinet, Propres);
        return;
    }
    EXPECT_EQ(coupee.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(QFile::exists(Entrees));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Le dossier \"MARTIN\" n'a pas été intégré"))
                || rapport.contains(QStringLiteral("L'intégration du dossier \"MARTIN\" a échoué")))
        << rapport.toStdString();

    QFile::remove(Cabinet.Log());
    const TExecution reprise = Cabinet.Importer(Entrees);
    EXPECT_EQ(reprise.Code, 0) << Cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Entrees));
    for (const QString& dossier : DossiersSession) {
        auto base = Cabinet.BaseDossier(dossier);
        EXPECT_EQ(Orphelines(*base), QStringList()) << dossier.toStdString();
        VerifierCoherence(*base, dossier);
    }
    VerifierCommeImportPropre(Cabinet, Propres);
}

void ChaqueInstruction(bool EnMemoire)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    TCabinetProcessus cabinet(DossiersSession, true);
    if (EnMemoire) {
        cabinet.ExecuterCommun(QStringLiteral("DELETE FROM PARAMETRES_APPLICATION"));
        cabinet.ExecuterCommun(QStringLiteral("INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)"));
    }
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QString martin = cabinet.IdentifiantBase(QStringLiteral("MARTIN"));

    // A clean run, its statements on MARTIN's schema traced.
    EcrireFichier(entrees, EntreesDossiers(DossiersSession, 1, 2));
    const TExecution propre = cabinet.ImporterAvec(
        entrees, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), cabinet.Chemin(QStringLiteral("trace"))},
                                     {QStringLiteral("MELIX_PERTE_SESSION_BASE"), martin}}));
    ASSERT_EQ(propre.Code, 0) << propre.Erreurs.toStdString();
    const QMap<QString, TEtatDossier> propres = EtatsDossiers(cabinet, DossiersSession);
    ASSERT_GT(propres[QStringLiteral("MARTIN")].Lignes.size(), 0);
    const QList<TInstruction> instructions = InstructionsTracees(cabinet.Chemin(QStringLiteral("trace")));
    ASSERT_GT(instructions.size(), 2);
    // The COMMITs, each lost before it and after it, and the other statements: a sample of each
    // (every one for the whole sweep).
    QList<TInstruction> commits, autres;
    for (const TInstruction& instruction : instructions) (instruction.Commit ? commits : autres).append(instruction);
    EXPECT_FALSE(commits.isEmpty());
    for (const qsizetype moment : MomentsBalayes(commits.size(), 6)) {
        PerdreSessionPuisReprendre(cabinet, entrees, martin, propres, commits[moment - 1].Numero, false);
        PerdreSessionPuisReprendre(cabinet, entrees, martin, propres, commits[moment - 1].Numero, true);
    }
    for (const qsizetype moment : MomentsBalayes(autres.size(), 10))
        PerdreSessionPuisReprendre(cabinet, entrees, martin, propres, autres[moment - 1].Numero, false);
}

TEST(SessionPerdue, ChaqueInstructionParLaBaseSansLigneOrphelineEtRepriseCommeUnImportPropre) { ChaqueInstruction(false); }

TEST(SessionPerdue, ChaqueInstructionEnMemoireSansLigneOrphelineEtRepriseCommeUnImportPropre) { ChaqueInstruction(true); }

} // namespace
