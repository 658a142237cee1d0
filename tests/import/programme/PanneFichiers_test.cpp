// The files the import writes and reads besides the dossiers' bases — a dossier's rollback journal,
// the run's record, a dossier's imported entries, the interface files, the log, the entries file,
// the error report — each with one of its calls failing (an open that creates it, a write, a sync,
// a renaming, a read) as on a disk out of room or inodes, over a quota, or failing: the run ends
// with 0 and the file set aside only when every dossier holds the whole import, or else with 2,
// the file keeping its name for the rerun, which leaves every dossier as one clean import does; a
// line is never refused for the disk, and what failed is said in French. The sweep tries a sample
// of each kind's moments, every one under scripts/balayages (tests/Balayage.h).
#include "Balayage.h"
#include "CabinetPanne.h"

namespace {

// The files followed (a part of their path) and the kinds of their calls counted.
struct TFichierPanne {
    const char* Nom;
    QString Fichier;
    QString Appels;
};

const QString JournalMartin = QStringLiteral("/1MARTIN/D_COMPTA.MDB-journal");
const QString EtatExecution = QStringLiteral("IMPORT.ETAT");
const QString Log = QStringLiteral("import.log");
const QString RapportErreurs = QStringLiteral("/erreurs_");
// A full disk, an input/output error, a quota reached (MELIX_PANNE_GENRE), in turn.
const QString GenresSysteme[] = {QString(), QStringLiteral("es"), QStringLiteral("quota")};

QString Texte(TCabinetPanne& Panne)
{
    return Panne.Cabinet.LignesLog().join(u'\n');
}

// The run with the Moment-th call failing: its exit code and the entries file's name agree with the
// help, then the rerun of a file that kept its name is exact. The run's exit code.
int PanneAppelPuisReprise(TCabinetPanne& Panne, const TFichierPanne& Cas, long Moment, const QString& Genre)
{
    SCOPED_TRACE(QStringLiteral("%1, appel %2 (%3)").arg(QString::fromUtf8(Cas.Nom), QString::number(Moment), Genre).toStdString());
    const TExecution coupee = Panne.ImporterAppelEnPanne(Cas.Fichier, Cas.Appels, Moment, Genre);
    const QString rapport = Texte(Panne);
    EXPECT_FALSE(coupee.Tue) << coupee.Erreurs.toStdString();
    EXPECT_FALSE(rapport.contains(QStringLiteral("ignorée"))) << rapport.toStdString();
    for (const char* anglais : {"No space", "Input/output", "quota exceeded", "disk", "readonly"})
        EXPECT_FALSE(rapport.contains(QString::fromLatin1(anglais))) << rapport.toStdString();
    if (coupee.Code == 0) {
        EXPECT_TRUE(QFile::exists(Panne.Sauvegarde)) << rapport.toStdString();
        EXPECT_FALSE(QFile::exists(Panne.Entrees));
        VerifierCommeImportPropre(Panne.Cabinet, Panne.Propres);
        return 0;
    }
    EXPECT_EQ(coupee.Code, 2) << rapport.toStdString() << coupee.Erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(Panne.Entrees)) << rapport.toStdString();
    EXPECT_FALSE(QFile::exists(Panne.Sauvegarde)) << rapport.toStdString();
    Panne.VerifierReprise();
    return coupee.Code;
}

// The calls of Trace on the file Cas follows, of its kinds.
qsizetype AppelsDe(const QList<TOperation>& Trace, const TFichierPanne& Cas)
{
    return std::count_if(Trace.cbegin(), Trace.cend(), [&](const TOperation& Appel) {
        return Appel.Fichier.contains(Cas.Fichier) && Cas.Appels.contains(Appel.Genre);
    });
}

TEST(PanneFichiers, ChaqueFichierEtChaqueAppelLeCodeEtLeNomDuFichierSAccordent)
{
    TCabinetPanne panne(false);
    panne.ImporterProprement();
    const TFichierPanne cas[] = {
        {"le journal du dossier", JournalMartin, QStringLiteral("c")},
        {"l'état de l'exécution", EtatExecution, QStringLiteral("cws")},
        {"le fichier d'interface", QStringLiteral("MARTININ"), QStringLiteral("cwrl")},
        {"le log", Log, QStringLiteral("cw")},
        {"le fichier d'entrées", QStringLiteral("entrees.txt"), QStringLiteral("rl")},
        {"le rapport d'erreurs", RapportErreurs, QStringLiteral("cw")},
    };
    QStringList fichiers;
    for (const TFichierPanne& c : cas) fichiers << c.Fichier;
    // One clean run traces every file's calls.
    const QList<TOperation> trace = panne.TracerAppels(fichiers.join(u'|'), QString());
    int essai = 0;
    for (const TFichierPanne& c : cas) {
        const qsizetype appels = AppelsDe(trace, c);
        ASSERT_GT(appels, 0) << c.Nom;
        // Without the whole sweep, one moment of each kind, spread over them from one kind to the next.
        const QList<qsizetype> moments = BalayageComplet() ? MomentsBalayes(appels, appels) : QList<qsizetype>{1 + (essai * 7) % appels};
        for (const qsizetype moment : moments) PanneAppelPuisReprise(panne, c, moment, GenresSysteme[essai++ % std::size(GenresSysteme)]);
    }
}

// The dossier's rollback journal that cannot be created (no room or inode left, a quota, an
// input/output error) at each of its first creations: the dossier fails whole with the cause said,
// never a line refused as written to a read-only file and the rest of its entry put on 471. The
// last one, the program's row removed from the dossier as it ends, is told in the log and leaves
// the import as it is.
TEST(PanneFichiers, JournalDuDossierNonCreeLeDossierEchoueEntier)
{
    TCabinetPanne panne(false);
    panne.ImporterProprement();
    const TFichierPanne journal{"le journal du dossier", JournalMartin, QStringLiteral("c")};
    const qsizetype creations = panne.TracerAppels(journal.Fichier, journal.Appels).size();
    ASSERT_GE(creations, 2);
    for (long moment = 1; moment <= std::min<qsizetype>(creations, 6); ++moment) {
        SCOPED_TRACE(moment);
        const TExecution coupee = panne.ImporterAppelEnPanne(journal.Fichier, journal.Appels, moment, QString());
        const QString rapport = Texte(panne);
        // Only the journal fails here, not the disk: the cause a file made beside the base finds is
        // gone, and the journal is said not created, without a cause it did not have.
        EXPECT_TRUE(rapport.contains(QStringLiteral("le journal de la base ne peut pas être créé"))) << rapport.toStdString();
        EXPECT_FALSE(rapport.contains(QStringLiteral("lecture seule"))) << rapport.toStdString();
        if (coupee.Code == 0) {
            EXPECT_EQ(moment, creations);
            EXPECT_TRUE(rapport.contains(QStringLiteral("La connexion de ce programme n'a pas pu être retirée du dossier")))
                << rapport.toStdString();
        }
        EXPECT_EQ(PanneAppelPuisReprise(panne, journal, moment, GenresSysteme[moment % std::size(GenresSysteme)]), coupee.Code);
    }
}

// The entries file that cannot be set aside, its renaming refused by a full disk, a quota or an
// input/output error: the log says which file and why, in French, and the file keeps its name with
// exit code 2, for the rerun to set it aside.
TEST(PanneFichiers, FichierDEntreesNonRenommeLaCauseEstDite)
{
    TCabinetPanne panne(false);
    panne.ImporterProprement();
    const TFichierPanne cas{"le renommage du fichier d'entrées", QStringLiteral("entrees.txt"), QStringLiteral("r")};
    ASSERT_EQ(panne.TracerAppels(cas.Fichier, cas.Appels).size(), 1);
    const std::pair<QString, QString> genres[] = {{QString(), QStringLiteral("le disque est plein ou le quota est atteint")},
                                                  {QStringLiteral("es"), QStringLiteral("erreur d'entrée-sortie sur le disque")}};
    for (const auto& [genre, cause] : genres) {
        SCOPED_TRACE(cause.toStdString());
        const TExecution coupee = panne.ImporterAppelEnPanne(cas.Fichier, cas.Appels, 1, genre);
        const QString rapport = Texte(panne);
        EXPECT_EQ(coupee.Code, 2) << rapport.toStdString();
        EXPECT_TRUE(rapport.contains(QStringLiteral("Le fichier d'entrées \"%1\" n'a pas pu être renommé en \"%2\" : %3")
                                         .arg(panne.Entrees, panne.Sauvegarde, cause)))
            << rapport.toStdString();
        EXPECT_TRUE(QFile::exists(panne.Entrees));
        EXPECT_FALSE(QFile::exists(panne.Sauvegarde));
        panne.VerifierReprise();
    }
}

// The error report that cannot be written (the user's temporary folder on a full disk): the run's
// log names it with the cause in French, and the exit code and the entries file's name agree.
TEST(PanneFichiers, RapportDErreursPerduLeLogLeDit)
{
    TCabinetPanne panne(false);
    panne.ImporterProprement();
    const TFichierPanne cas{"le rapport d'erreurs", RapportErreurs, QStringLiteral("cw")};
    const QList<TOperation> trace = panne.TracerAppels(cas.Fichier, cas.Appels);
    ASSERT_GE(trace.size(), 2);
    // Each run has a report of its own, named after its process.
    const QString dossier = QFileInfo(trace.first().Fichier).path();
    const QRegularExpression perte(QStringLiteral("\\*\\*\\* Le rapport d'erreurs \"%1/erreurs_zubimportmultidossier-[0-9]+\\.rpt\" "
                                                  "n'a pas pu être écrit : le disque est plein ou le quota est atteint")
                                       .arg(QRegularExpression::escape(dossier)));
    // At the run's first line of it, and at its last.
    for (const long moment : {1L, long(trace.size())}) {
        SCOPED_TRACE(moment);
        const TExecution coupee = panne.ImporterAppelEnPanne(cas.Fichier, cas.Appels, moment, QString());
        const QString rapport = Texte(panne);
        EXPECT_EQ(Texte(panne).count(perte), 1) << rapport.toStdString();
        EXPECT_EQ(coupee.Code, 2) << rapport.toStdString();
        EXPECT_TRUE(QFile::exists(panne.Entrees));
        panne.VerifierReprise();
    }
}

// The last calls of a run — the sync of its record's last line, the log's last lines — failing:
// the exit code and the entries file's name agree with the help (2 keeps the name for the rerun, a
// file set aside ends with 0).
TEST(PanneFichiers, FinDExecutionLeCodeEtLeNomDuFichierSAccordent)
{
    TCabinetPanne panne(false);
    panne.ImporterProprement();
    const TFichierPanne cas[] = {
        {"la dernière synchronisation de l'état", EtatExecution, QStringLiteral("s")},
        {"la dernière écriture de l'état", EtatExecution, QStringLiteral("w")},
        {"le log", Log, QStringLiteral("w")},
    };
    for (const TFichierPanne& c : cas) {
        const qsizetype appels = panne.TracerAppels(c.Fichier, c.Appels).size();
        ASSERT_GE(appels, 4) << c.Nom;
        for (long moment = appels - 3; moment <= appels; ++moment) PanneAppelPuisReprise(panne, c, moment, QString());
    }
}

// The log that can no longer be looked at through its descriptor from a moment of the run on (a
// share gone, a failing disk): whether it was removed meanwhile cannot be told, so its lines may be
// read by nobody. They are counted lost, never taken for written, and the loss is said: the run ends
// with 2, the entries file keeping its name for the rerun, or, its file set aside already, with 0.
TEST(PanneFichiers, LogQuiNePeutPlusEtreRegardeSesLignesSontDitesPerdues)
{
    TCabinetPanne panne(false);
    panne.ImporterProprement();
    const qsizetype regards = panne.TracerAppels(Log, QStringLiteral("f")).size();
    ASSERT_GE(regards, 8);
    int deux = 0;
    for (const qsizetype moment : {qsizetype(4), regards / 4, regards / 2}) {
        SCOPED_TRACE(moment);
        panne.Preparer();
        const TExecution coupee =
            panne.Cabinet.ImporterAvec(panne.Entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), Log},
                                                                          {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("f")},
                                                                          {QStringLiteral("MELIX_PANNE_APPEL"), QString::number(moment)},
                                                                          {QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0")}}));
        const QString dit = Texte(panne) + coupee.Erreurs;
        EXPECT_FALSE(coupee.Tue) << dit.toStdString();
        // Its first lines lost stop the run with their cause; later ones are counted.
        EXPECT_TRUE(coupee.Erreurs.contains(QStringLiteral("ligne(s) perdue(s)"))
                    || coupee.Erreurs.contains(QStringLiteral("le fichier log n'a pas pu être vérifié")))
            << dit.toStdString();
        if (coupee.Code == 0) {
            EXPECT_TRUE(QFile::exists(panne.Sauvegarde)) << dit.toStdString();
            continue;
        }
        ++deux;
        EXPECT_EQ(coupee.Code, 2) << dit.toStdString();
        EXPECT_TRUE(QFile::exists(panne.Entrees));
        EXPECT_FALSE(QFile::exists(panne.Sauvegarde));
        panne.VerifierReprise();
    }
    EXPECT_GT(deux, 0);
}

// The text of the error reports the runs left in Temporaire, removed once read.
QString RapportsDErreurs(const QString& Temporaire)
{
    QString texte;
    QDirIterator fichiers(Temporaire, {QStringLiteral("erreurs_*.rpt")}, QDir::Files, QDirIterator::Subdirectories);
    while (fichiers.hasNext()) {
        QFile fichier(fichiers.next());
        if (fichier.open(QIODevice::ReadOnly)) texte += QString::fromLatin1(fichier.readAll());
        fichier.remove();
    }
    return texte;
}

// A run stopped before any import (a password refused), each look at its log through a descriptor
// failing in turn: the stop reaches the log, or the log is named where its user looks (the error
// output, the error report), never nothing said. The look the program takes at its start, for the
// lines of a stop for want of memory, decides only where those lines go: failing, it keeps no other
// line from the log.
TEST(PanneFichiers, UnRegardRateSurLeLogNeTaitJamaisLArret)
{
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT")}, 1, 1));
    const QString trace = cabinet.Chemin(QStringLiteral("regards"));
    const QString temporaire = cabinet.Chemin(QStringLiteral("tmp"));
    const auto arreter = [&](const QString& Variable, const QString& Valeur) {
        EcrireFichier(cabinet.Log(), "Ligne d'une exécution précédente\r\n");
        return cabinet.Importer(entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=faux")},
                                AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), Log},
                                                    {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("f")},
                                                    {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("es")},
                                                    {Variable, Valeur}}));
    };
    const TExecution propre = arreter(QStringLiteral("MELIX_TRACE_PANNES"), trace);
    ASSERT_EQ(propre.Code, 1) << propre.Erreurs.toStdString();
    const qsizetype regards = OperationsTracees(trace).size();
    ASSERT_GE(regards, 3);
    RapportsDErreurs(temporaire);
    for (qsizetype moment = 1; moment <= regards; ++moment) {
        SCOPED_TRACE(moment);
        const TExecution execution = arreter(QStringLiteral("MELIX_PANNE_APPEL"), QString::number(moment));
        const QStringList log = cabinet.LignesLog();
        const QString rapport = RapportsDErreurs(temporaire);
        EXPECT_FALSE(execution.Tue) << execution.Erreurs.toStdString();
        if (log.value(log.size() - 1) == QStringLiteral("*** Traitement interrompu : le cabinet n'a pas été ouvert ***")) continue;
        EXPECT_TRUE(execution.Erreurs.contains(cabinet.Log()) || rapport.contains(cabinet.Log()))
            << log.join(u'\n').toStdString() << execution.Erreurs.toStdString() << rapport.toStdString();
    }
}

// The entries file, its labels accented in UTF-8, with each of its reads failing in turn (an
// input/output error), those of its encoding check among them: the run ends with 0 and every label
// as written, or with 2, the cause told and the file keeping its name, never a label read as ANSI
// ("RÃ©paration"); the rerun then leaves the dossier as one clean import does.
TEST(PanneFichiers, UneLectureEnEchecNeDecideJamaisDeLEncodage)
{
    const QString dupont = QStringLiteral("DUPONT");
    TCabinetProcessus cabinet({dupont});
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QString sauvegarde = cabinet.Chemin(QStringLiteral("entrees.SAV"));
    const QByteArray texte =
        QString::fromUtf8(EntreesDossiers({dupont}, 1, 3)).replace(QStringLiteral("Achat "), QStringLiteral("Réparation ")).toUtf8();
    const QString trace = cabinet.Chemin(QStringLiteral("appels"));
    EcrireFichier(entrees, texte);
    const TExecution propre = cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QStringLiteral("entrees.txt")},
                                                                                {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("l")},
                                                                                {QStringLiteral("MELIX_TRACE_PANNES"), trace}}));
    ASSERT_EQ(propre.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    const TEtatDossier attendu = EtatDossier(*cabinet.BaseDossier(dupont));
    ASSERT_TRUE(attendu.Lignes.join(u'\n').contains(QStringLiteral("Réparation 1")));
    const qsizetype lectures = OperationsTracees(trace).size();
    ASSERT_GT(lectures, 2);
    for (long moment = 1; moment <= lectures; ++moment) {
        SCOPED_TRACE(moment);
        cabinet.RevenirAuModele();
        QFile::remove(sauvegarde);
        QFile::remove(cabinet.Log());
        EcrireFichier(entrees, texte);
        const TExecution coupee =
            cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QStringLiteral("entrees.txt")},
                                                              {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("l")},
                                                              {QStringLiteral("MELIX_PANNE_APPEL"), QString::number(moment)},
                                                              {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("es")}}));
        const QString rapport = cabinet.LignesLog().join(u'\n');
        EXPECT_FALSE(EtatDossier(*cabinet.BaseDossier(dupont)).Lignes.join(u'\n').contains(QStringLiteral("Ã")))
            << rapport.toStdString();
        if (coupee.Code == 0) {
            EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(dupont)), attendu);
            continue;
        }
        EXPECT_EQ(coupee.Code, 2) << rapport.toStdString();
        EXPECT_TRUE(rapport.contains(QStringLiteral("erreur d'entrée-sortie sur le disque"))) << rapport.toStdString();
        // The file is named in the cause.
        EXPECT_FALSE(rapport.contains(QStringLiteral("fichier \"\""))) << rapport.toStdString();
        EXPECT_TRUE(QFile::exists(entrees));
        QFile::remove(cabinet.Log());
        EXPECT_EQ(cabinet.Importer(entrees).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
        EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(dupont)), attendu);
    }
}

// Each line of the run's record refused by an input/output error in turn: a dossier whose
// integration the record could not say fails, its lines removed; the closing line counts as
// integrated exactly the dossiers that hold the import, and the cause is told as what it is.
TEST(PanneFichiers, EtatNonEcritLaLigneDeFinCompteCeQueTiennentLesDossiers)
{
    TCabinetPanne panne(false);
    panne.ImporterProprement();
    const TFichierPanne cas{"l'écriture de l'état", EtatExecution, QStringLiteral("w")};
    const qsizetype appels = panne.TracerAppels(cas.Fichier, cas.Appels).size();
    // Its options, then a dossier begun and integrated, twice, then its end.
    ASSERT_GE(appels, 6);
    for (long moment = 1; moment <= appels; ++moment) {
        SCOPED_TRACE(moment);
        panne.ImporterAppelEnPanne(cas.Fichier, cas.Appels, moment, QStringLiteral("es"));
        const QStringList log = panne.Cabinet.LignesLog();
        const QString texte = log.join(u'\n');
        int integres = 0;
        for (const QString& dossier : DossiersPanne) {
            const TEtatDossier etat = EtatDossier(*panne.Cabinet.BaseDossier(dossier));
            if (etat == panne.Propres[dossier])
                ++integres;
            else
                EXPECT_EQ(etat, panne.Avant[dossier]) << dossier.toStdString();
        }
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().contains(QStringLiteral("*** Fin du traitement : %1 dossier(s) intégré(s),").arg(integres)))
            << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("erreur d'entrée-sortie"))) << texte.toStdString();
        EXPECT_FALSE(texte.contains(QStringLiteral("endommagé"))) << texte.toStdString();
        panne.VerifierReprise();
    }
}

// The entries file there, every look at it failing (a folder without the right to it, a share gone,
// a failing disk): its existence check tells that cause in French, never that the file does not
// exist, which would send the user looking for a file that is there; nothing is imported and the
// file keeps its name.
TEST(PanneFichiers, UnFichierQuiNePeutEtreRegardeNEstPasDitAbsent)
{
    const QString dupont = QStringLiteral("DUPONT");
    TCabinetProcessus cabinet({dupont});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers({dupont}, 1, 3));
    const TEtatDossier avant = EtatDossier(*cabinet.BaseDossier(dupont));
    const struct {
        const char* Genre;
        const char* Cause;
    } cas[] = {{"acces", "accès refusé (donnez le droit de lecture sur ce fichier"}, {"es", "erreur d'entrée-sortie sur le disque"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Genre);
        QFile::remove(cabinet.Log());
        const TExecution execution =
            cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QStringLiteral("entrees.txt")},
                                                              {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("t")},
                                                              {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                                              {QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0")},
                                                              {QStringLiteral("MELIX_PANNE_GENRE"), QString::fromLatin1(c.Genre)}}));
        const QString rapport = cabinet.LignesLog().join(u'\n');
        EXPECT_EQ(execution.Code, 2) << rapport.toStdString();
        EXPECT_TRUE(rapport.contains(QString::fromUtf8(c.Cause))) << rapport.toStdString();
        EXPECT_FALSE(rapport.contains(QStringLiteral("n'existe pas"))) << rapport.toStdString();
        // The file is read: the right it lacks is the right to read it.
        EXPECT_FALSE(rapport.contains(QStringLiteral("droit d'écriture"))) << rapport.toStdString();
        EXPECT_TRUE(QFile::exists(entrees));
        EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(dupont)), avant);
    }
}

} // namespace
