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

// The configuration of the firm without its temporary folder, as older configurations are.
void RetirerRepTemporaire(const TCabinetProcessus& Cabinet)
{
    QFile configuration(Cabinet.Chemin(QStringLiteral("cabinet/melix.cfg")));
    ASSERT_TRUE(configuration.open(QIODevice::ReadOnly));
    QList<QByteArray> lignes = configuration.readAll().split('\n');
    configuration.close();
    lignes.removeIf([](const QByteArray& l) { return l.contains("RepTemporaire="); });
    ASSERT_TRUE(configuration.open(QIODevice::WriteOnly | QIODevice::Truncate));
    configuration.write(lignes.join('\n'));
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

} // namespace
