// A run deleting the movements of years N and N+1, started from the window and killed inside its
// second dossier, then the same file run by the unattended command, which never asks for the
// deletion: the resume does what the stopped run was asked.
#include "ProcessusImport.h"
#include "U_ConseilsImport.h"

#include <QStandardPaths>

namespace {

const QStringList Dossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND")};

// The write in the middle of the second dossier a traced run writes into.
long MilieuDuSecondDossier(const TCabinetProcessus& Cabinet, const TTraceEcritures& Trace)
{
    QStringList ordre;
    QMap<QString, QList<long>> ecritures;
    for (const auto& evenement : Trace.Evenements) {
        if (evenement.Genre != u'E') continue;
        for (const QString& dossier : Dossiers)
            if (evenement.Base.contains(Cabinet.IdentifiantBase(dossier), Qt::CaseInsensitive)) {
                if (!ordre.contains(dossier)) ordre << dossier;
                ecritures[dossier] << evenement.Numero;
            }
    }
    if (ordre.size() < 2) return 0;
    const QList<long>& second = ecritures[ordre[1]];
    return second[second.size() / 2];
}

// Every dossier held earlier movements (another file's entries): the dossiers the stopped run had
// not reached lose theirs as the others did, and each line of the file is there once, as a clean
// run of the same deletion leaves the firm.
TEST(RepriseEffacement, LaMemeCommandeSupprimeLesMouvementsDesDossiersNonAtteints)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
    TCabinetProcessus cabinet(Dossiers);
    const QString avant = cabinet.Chemin(QStringLiteral("avant.txt"));
    EcrireFichier(avant, EntreesDossiers(Dossiers, 1, 2));
    ASSERT_EQ(cabinet.Importer(avant).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    cabinet.FigerModele();

    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QByteArray contenu = EntreesDossiers(Dossiers, 3, 4);
    const QStringList arguments = cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
    const auto enFenetre = [&](QList<QPair<QString, QString>> Variables) {
        EcrireFichier(entrees, contenu);
        Variables << qMakePair(QStringLiteral("MELIX_FICHIER_SAISI"), entrees)
                  << qMakePair(QStringLiteral("MELIX_SUPPRIMER_MOUVEMENTS"), QStringLiteral("1"));
        return LancerEnFenetre(cabinet, arguments, AvecArretEcritures(Variables));
    };
    const TExecution propre = enFenetre({{QStringLiteral("MELIX_TRACE_ECRITURES"), cabinet.Chemin(QStringLiteral("trace"))}});
    ASSERT_EQ(propre.Code, 0) << propre.Erreurs.toStdString();
    const QMap<QString, TEtatDossier> etatsPropres = EtatsDossiers(cabinet, Dossiers);
    for (const QString& dossier : Dossiers) ASSERT_EQ(etatsPropres[dossier].Ecritures, 2) << dossier.toStdString();
    const long arret = MilieuDuSecondDossier(cabinet, TTraceEcritures(cabinet.Chemin(QStringLiteral("trace"))));
    ASSERT_GT(arret, 0);

    cabinet.RevenirAuModele();
    QFile::remove(entrees.chopped(3) + QStringLiteral("SAV"));
    const TExecution tuee = enFenetre({{QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(arret)}});
    EXPECT_TRUE(tuee.Tue || tuee.Code != 0) << tuee.Erreurs.toStdString();
    ASSERT_TRUE(QFile::exists(entrees));

    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(reprise.Code, 0) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(ConseilsImport::Reprise(true, false))) << log.join(u'\n').toStdString();
    VerifierCommeImportPropre(cabinet, etatsPropres);
    for (const QString& dossier : Dossiers) VerifierCoherence(*cabinet.BaseDossier(dossier), dossier);
}

} // namespace
