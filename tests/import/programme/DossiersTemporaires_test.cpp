// What an import run leaves in the temporary folder belongs to its user and to its run: two runs at
// once keep an error report each, and without a temporary folder in the configuration the work
// folder is the user's own and the firm's own, so that two firms of one code never share a run.
#include "ProcessusImport.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

// The error reports of the import program in the temporary folder Temporaire, at any depth.
QStringList RapportsErreurs(const QString& Temporaire)
{
    QStringList rapports;
    QDirIterator parcours(Temporaire, {QStringLiteral("erreurs_zubimportmultidossier*.rpt")}, QDir::Files, QDirIterator::Subdirectories);
    while (parcours.hasNext()) rapports << parcours.next();
    return rapports;
}

int Occurrences(const QString& Fichier, const QByteArray& Texte)
{
    QFile fichier(Fichier);
    return fichier.open(QIODevice::ReadOnly) ? int(fichier.readAll().count(Texte)) : -1;
}

bool LisibleParSonUtilisateurSeul(const QString& Chemin)
{
    return (QFileInfo(Chemin).permissions().toInt() & 0x0077) == 0 && QFileInfo(Chemin).ownerId() == getuid();
}

TEST(DossiersTemporaires, DeuxImportsSimultanesGardentChacunLeurRapportDErreurs)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")});
    const QString dupont = cabinet.Chemin(QStringLiteral("dupont.txt"));
    const QString martin = cabinet.Chemin(QStringLiteral("martin.txt"));
    EcrireFichier(dupont, EntreesDossiers({QStringLiteral("DUPONT")}, 1, 2));
    EcrireFichier(martin, EntreesDossiers({QStringLiteral("MARTIN")}, 1, 2));
    const auto premier = cabinet.Demarrer(dupont, {}, cabinet.Chemin(QStringLiteral("dupont.log")));
    const auto second = cabinet.Demarrer(martin, {}, cabinet.Chemin(QStringLiteral("martin.log")));
    EXPECT_EQ(premier->Fin().Code, 0);
    EXPECT_EQ(second->Fin().Code, 0);
    const QStringList rapports = RapportsErreurs(cabinet.Chemin(QStringLiteral("tmp")));
    ASSERT_EQ(rapports.size(), 2) << rapports.join(u' ').toStdString();
    for (const QString& rapport : rapports) {
        EXPECT_EQ(Occurrences(rapport, "Rapport d'erreurs ("), 1) << rapport.toStdString();
        EXPECT_TRUE(LisibleParSonUtilisateurSeul(QFileInfo(rapport).path())) << rapport.toStdString();
    }
}

// Two firms of code 1 importing the same entries, one temporary folder between them: the first
// stops with MARTIN unreadable and waits for its rerun; the second imports both of its dossiers as
// a run of its own, neither resuming nor refused by the first firm's run.
TEST(DossiersTemporaires, DeuxCabinetsDUnMemeCodeSansRepertoireTemporaire)
{
    TCabinetProcessus premier({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")});
    TCabinetProcessus second({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")});
    QTemporaryDir temporaire;
    QProcessEnvironment commun;
    commun.insert(QStringLiteral("TMPDIR"), temporaire.path());
    const QByteArray contenu = EntreesDossiers({QStringLiteral("DUPONT"), QStringLiteral("MARTIN")}, 1, 2);
    for (const TCabinetProcessus* cabinet : {&premier, &second}) {
        RetirerRepTemporaire(*cabinet);
        EcrireFichier(cabinet->Chemin(QStringLiteral("entrees.txt")), contenu);
    }
    EcrireFichier(premier.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN/D_COMPTA.MDB")), "illisible");
    const TExecution arret = premier.ImporterAvec(premier.Chemin(QStringLiteral("entrees.txt")), commun);
    ASSERT_EQ(arret.Code, 2) << arret.Erreurs.toStdString();

    const TExecution execution = second.ImporterAvec(second.Chemin(QStringLiteral("entrees.txt")), commun);
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString() << second.LignesLog().join(u'\n').toStdString();
    for (const QString& dossier : {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")})
        EXPECT_EQ(EtatDossier(*second.BaseDossier(dossier)).Ecritures, 2) << dossier.toStdString();
    // Nothing of the runs in the shared folder itself: the user's folder alone, read by its user.
    const QStringList entrees = QDir(temporaire.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_EQ(entrees, QStringList{QStringLiteral("melix-utilisateur-%1").arg(getuid())});
    EXPECT_TRUE(LisibleParSonUtilisateurSeul(QDir(temporaire.path()).filePath(entrees.constFirst())));
}

// A firm whose configuration names no temporary folder: a run left waiting in one session (its own
// TMPDIR) is seen and resumed by a run of another session, which imports only what is left; that
// session's folder name, taken by a link another user left there, is worked around.
TEST(DossiersTemporaires, UnImportEnAttenteSeReprendDepuisUneAutreSession)
{
    const QStringList dossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")};
    TCabinetProcessus cabinet(dossiers);
    RetirerRepTemporaire(cabinet);
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(dossiers, 1, 2));
    const QString base = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN/D_COMPTA.MDB"));
    const QString copie = cabinet.Chemin(QStringLiteral("D_COMPTA.MDB"));
    ASSERT_TRUE(QFile::copy(base, copie));
    EcrireFichier(base, "illisible");
    const auto session = [&](const char* Nom) {
        QProcessEnvironment environnement;
        environnement.insert(QStringLiteral("TMPDIR"), cabinet.Chemin(QString::fromLatin1(Nom)));
        EXPECT_TRUE(QDir().mkpath(cabinet.Chemin(QString::fromLatin1(Nom))));
        return environnement;
    };
    ASSERT_EQ(ImporterSansLog(cabinet, entrees, session("session1")).Code, 2) << cabinet.LignesLog().join(u'\n').toStdString();
    ASSERT_TRUE(QFile::remove(base));
    ASSERT_TRUE(QFile::copy(copie, base));

    const QProcessEnvironment autre = session("session2");
    const QString prive = cabinet.Chemin(QStringLiteral("session2/melix-utilisateur-%1").arg(getuid()));
    ASSERT_TRUE(QFile::link(cabinet.Chemin(QStringLiteral("ailleurs")), prive));
    const TExecution reprise = ImporterSansLog(cabinet, entrees, autre);
    EXPECT_EQ(reprise.Code, 0) << reprise.Erreurs.toStdString() << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_EQ(DossiersDejaIntegres(cabinet.LignesLog()), QStringList{QStringLiteral("DUPONT")});
    for (const QString& dossier : dossiers) EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(dossier)).Ecritures, 2) << dossier.toStdString();
    EXPECT_TRUE(QFileInfo(prive).isSymLink());
    EXPECT_TRUE(QFileInfo(prive + QStringLiteral("-2")).isDir());
}

} // namespace
