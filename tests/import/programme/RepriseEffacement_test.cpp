// A run deleting the movements of years N and N+1, started from the window and killed inside its
// second dossier, then the same file run by the unattended command, which never asks for the
// deletion: the resume does what the stopped run was asked. The window's question before a resume
// follows the run's record, not its box, and says what the resume deletes.
#include "ProcessusImport.h"
#include "U_ConseilsImport.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QStringList Dossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN"), QStringLiteral("DURAND")};

// The write in the middle of the second dossier a traced run writes into; Ordre, when given, receives
// the dossiers in the order the run wrote into them.
long MilieuDuSecondDossier(const TCabinetProcessus& Cabinet, const TTraceEcritures& Trace, QStringList* Ordre = nullptr)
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
    if (Ordre) *Ordre = ordre;
    if (ordre.size() < 2) return 0;
    const QList<long>& second = ecritures[ordre[1]];
    return second[second.size() / 2];
}

// A firm whose every dossier holds earlier movements (another file's entries), as the model each
// run starts from, and the file of the runs that follow, for a run from the window.
class RepriseEffacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
        const QString avant = cabinet.Chemin(QStringLiteral("avant.txt"));
        EcrireFichier(avant, EntreesDossiers(Dossiers, 1, 2));
        ASSERT_EQ(cabinet.Importer(avant).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
        cabinet.FigerModele();
    }

    TCabinetProcessus cabinet{Dossiers};
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QByteArray contenu = EntreesDossiers(Dossiers, 3, 4);
    const QStringList arguments = cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
};

// Every dossier held earlier movements (another file's entries): the dossiers the stopped run had
// not reached lose theirs as the others did, and each line of the file is there once, as a clean
// run of the same deletion leaves the firm.
TEST_F(RepriseEffacement, LaMemeCommandeSupprimeLesMouvementsDesDossiersNonAtteints)
{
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

// The entries keyed into the dossier (the keying helper's reference "SAISIE").
int Saisies(const TCabinetProcessus& Cabinet, const QString& Dossier)
{
    return int(Lignes(*Cabinet.BaseDossier(Dossier), QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE LE_PIECE = \"SAISIE\""))
                   .size());
}

// A deleting run stopped in its second dossier, an entry then keyed into the third, which the run
// had not reached: the window, its box unticked, asks before the resume, names the dossiers the run
// had not integrated and says the keyed entry goes too; « Non » runs nothing and offers the abandon.
// The resume then deletes as the question said. A run that did not delete, stopped the same way, is
// resumed from the window with the box ticked: nothing is asked and nothing is deleted.
TEST_F(RepriseEffacement, LaQuestionAvantUneRepriseSuitSonEnregistrement)
{
    const auto enFenetre = [&](bool Supprimer, QList<QPair<QString, QString>> Variables) {
        Variables << qMakePair(QStringLiteral("MELIX_FICHIER_SAISI"), entrees);
        if (Supprimer) Variables << qMakePair(QStringLiteral("MELIX_SUPPRIMER_MOUVEMENTS"), QStringLiteral("1"));
        return LancerEnFenetre(cabinet, arguments, AvecArretEcritures(Variables));
    };
    const QString trace = QStringLiteral("MELIX_TRACE_ECRITURES");
    const QString arrete = QStringLiteral("MELIX_ARRET_ECRITURE");
    // The write in the middle of the second dossier of a clean run, deleting from the window or not
    // deleting unattended, and the order of the dossiers.
    QStringList ordre;
    const auto milieu = [&](bool Supprimer) {
        cabinet.RevenirAuModele();
        QFile::remove(entrees.chopped(3) + QStringLiteral("SAV"));
        QFile::remove(cabinet.Chemin(QStringLiteral("trace")));
        EcrireFichier(entrees, contenu);
        const TExecution propre = Supprimer ? enFenetre(true, {{trace, cabinet.Chemin(QStringLiteral("trace"))}})
                                            : cabinet.ImporterAvec(entrees, AvecArretEcritures({{trace, cabinet.Chemin(QStringLiteral("trace"))}}));
        EXPECT_EQ(propre.Code, 0) << propre.Erreurs.toStdString();
        const long arret = MilieuDuSecondDossier(cabinet, TTraceEcritures(cabinet.Chemin(QStringLiteral("trace"))), &ordre);
        cabinet.RevenirAuModele();
        QFile::remove(entrees.chopped(3) + QStringLiteral("SAV"));
        EcrireFichier(entrees, contenu);
        return arret;
    };

    // A deleting run stopped, then an entry keyed into the dossier it had not reached.
    const long arret = milieu(true);
    ASSERT_GT(arret, 0);
    ASSERT_EQ(ordre.size(), 3);
    const QString saisieDossier = QStringLiteral("/DOSSIER=") + ordre[2];
    const TExecution tuee = enFenetre(true, {{arrete, QString::number(arret)}});
    EXPECT_TRUE(tuee.Tue || tuee.Code != 0) << tuee.Erreurs.toStdString();
    ASSERT_TRUE(QFile::exists(entrees));
    ASSERT_EQ(cabinet.Lancer(CheminConstruit("MELIX_SAISIE_ECRITURE"), arguments + QStringList{saisieDossier}).Code, 0);
    ASSERT_EQ(Saisies(cabinet, ordre[2]), 2);
    const TExecution question = enFenetre(false, {});
    const QStringList questions = question.Erreurs.split(u'\n').filter(
        QStringLiteral("message : Cet import reprend l'exécution interrompue de ce fichier commencée le "));
    ASSERT_EQ(questions.size(), 1) << question.Erreurs.toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("seront supprimés avant leur import, y compris les écritures saisies ou "
                                                     "importées depuis l'interruption.")))
        << questions[0].toStdString();
    // The dossiers it had not integrated, the one it was cutting first; not the one it integrated.
    EXPECT_TRUE(questions[0].contains(u'"' + ordre[1] + u'"') && questions[0].contains(u'"' + ordre[2] + u'"')) << questions[0].toStdString();
    EXPECT_FALSE(questions[0].contains(u'"' + ordre[0] + u'"')) << questions[0].toStdString();
    // The one it was cutting may have lost its movements already: it is not promised a deletion.
    const QString commence = questions[0].section(QStringLiteral(", en cours lors de l'interruption, ont pu être déjà supprimés par elle "
                                                                 ": ce qui en reste le sera avant leur import."),
                                                  0, 0, QString::SectionIncludeTrailingSep);
    EXPECT_TRUE(commence.contains(u'"' + ordre[1] + u'"') && !commence.contains(u'"' + ordre[2] + u'"')) << questions[0].toStdString();
    // « Non » offers the abandon the question told of; « Non » again leaves the stopped run waiting.
    EXPECT_TRUE(question.Erreurs.contains(QStringLiteral("n'a pas été lancée : aucun mouvement n'a été supprimé.")))
        << question.Erreurs.toStdString();
    EXPECT_TRUE(question.Erreurs.contains(QStringLiteral("Abandonner l'exécution de l'import commencée le "))) << question.Erreurs.toStdString();
    EXPECT_EQ(Saisies(cabinet, ordre[2]), 2) << "« Non » ne lance rien";
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(cabinet.LignesLog().contains(ConseilsImport::Reprise(true, false))) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_EQ(Saisies(cabinet, ordre[2]), 0) << "la reprise supprime ce que la question annonçait";

    // A run that did not delete, stopped, resumed from the window with the box ticked.
    const long arretSansEffacement = milieu(false);
    ASSERT_GT(arretSansEffacement, 0);
    const TExecution arretee = cabinet.ImporterAvec(entrees, AvecArretEcritures({{arrete, QString::number(arretSansEffacement)}}));
    EXPECT_TRUE(arretee.Tue || arretee.Code != 0);
    ASSERT_TRUE(QFile::exists(entrees));
    const TExecution sansQuestion = enFenetre(true, {});
    EXPECT_EQ(sansQuestion.Code, 0) << sansQuestion.Erreurs.toStdString();
    EXPECT_FALSE(sansQuestion.Erreurs.contains(QStringLiteral("seront supprimés"))) << sansQuestion.Erreurs.toStdString();
    for (const QString& dossier : Dossiers)
        EXPECT_EQ(EtatsDossiers(cabinet, {dossier})[dossier].Ecritures, 4) << dossier.toStdString() << " garde les écritures d'avant";
}

// The deletion ticked in the window, and a run that will be refused before any dossier: the entries
// file that cannot be read, or the stopped deleting run this one would resume, whose lock cannot be
// checked, whose record cannot be read, or which is alive. No question is asked, its answer meaning
// nothing: the refusal is shown with its cause and the file named, nothing is run, and every
// dossier is left as it was.
TEST_F(RepriseEffacement, UnRefusConnuSeDitSansPoserDeQuestion)
{
    const auto enFenetre = [&](QList<QPair<QString, QString>> Variables) {
        Variables << qMakePair(QStringLiteral("MELIX_FICHIER_SAISI"), entrees)
                  << qMakePair(QStringLiteral("MELIX_SUPPRIMER_MOUVEMENTS"), QStringLiteral("1"));
        return LancerEnFenetre(cabinet, arguments, AvecArretEcritures(Variables));
    };
    const auto echecs = [](const QString& Fichier, const QString& Appels) {
        return QList<QPair<QString, QString>>{{QStringLiteral("MELIX_PANNE_FICHIER"), Fichier},
                                              {QStringLiteral("MELIX_PANNE_APPELS"), Appels},
                                              {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                              {QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0")},
                                              {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("es")}};
    };
    EcrireFichier(entrees, contenu);
    const QMap<QString, TEtatDossier> avant = EtatsDossiers(cabinet, Dossiers);

    const TExecution illisible = enFenetre(echecs(QStringLiteral("entrees.txt"), QStringLiteral("l")));
    EXPECT_EQ(illisible.Code, 2) << illisible.Erreurs.toStdString();
    EXPECT_FALSE(illisible.Erreurs.contains(QStringLiteral("message : Les mouvements des exercices"))) << illisible.Erreurs.toStdString();
    const QStringList refus = illisible.Erreurs.split(u'\n').filter(QStringLiteral("message : "));
    ASSERT_FALSE(refus.isEmpty()) << illisible.Erreurs.toStdString();
    EXPECT_TRUE(refus[0].contains(entrees) && refus[0].contains(QStringLiteral("erreur d'entrée-sortie"))
                && refus[0].contains(QStringLiteral("Rien n'a été importé ni supprimé")))
        << refus[0].toStdString();

    // A deleting run of this very content stopped before its first dossier, its lock unreadable.
    const QByteArray empreinte = QCryptographicHash::hash(contenu, QCryptographicHash::Sha256).toHex();
    const QDir execution(QDir(cabinet.Etats()).filePath(QStringLiteral("IMPORT_1_") + QString::fromLatin1(empreinte.left(16))));
    ASSERT_TRUE(QDir().mkpath(execution.path()));
    EcrireFichier(execution.filePath(QStringLiteral("IMPORT.ETAT")),
                  "EMPREINTE;" + empreinte + "\nFICHIER;" + QFile::encodeName(entrees) + "\nNUMERO;7\nDATE;2026-12-16T22:00:00\nEFFACEMENT\n");
    EcrireFichier(execution.filePath(QStringLiteral("IMPORT.LCK")), QByteArray());
    const TExecution verrou = enFenetre(echecs(QStringLiteral("IMPORT.LCK"), QStringLiteral("o")));
    EXPECT_EQ(verrou.Code, 2) << verrou.Erreurs.toStdString();
    EXPECT_FALSE(verrou.Erreurs.contains(QStringLiteral("message : Cet import reprend"))) << verrou.Erreurs.toStdString();
    EXPECT_TRUE(verrou.Erreurs.contains(QStringLiteral("message : Le fichier \"%1\" n'a pas été importé : l'exécution de l'import").arg(entrees)))
        << verrou.Erreurs.toStdString();
    EXPECT_TRUE(verrou.Erreurs.contains(QStringLiteral("IMPORT.LCK\" ne peut pas être lu"))) << verrou.Erreurs.toStdString();

    // Its record that cannot be read.
    const TExecution etat = enFenetre(echecs(QStringLiteral("IMPORT.ETAT"), QStringLiteral("o")));
    EXPECT_EQ(etat.Code, 2) << etat.Erreurs.toStdString();
    EXPECT_FALSE(etat.Erreurs.contains(QStringLiteral("message : Les mouvements des exercices"))) << etat.Erreurs.toStdString();
    EXPECT_TRUE(etat.Erreurs.contains(QStringLiteral("message : L'état de l'import \"%1\" ne peut pas être lu : erreur d'entrée-sortie")
                                          .arg(execution.filePath(QStringLiteral("IMPORT.ETAT")))))
        << etat.Erreurs.toStdString();

    // The same run alive: its lock held (here by the test).
    const int tenu = ::open(QFile::encodeName(execution.filePath(QStringLiteral("IMPORT.LCK"))).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(tenu, 0);
    const auto lacher = qScopeGuard([tenu] { ::close(tenu); });
    ASSERT_EQ(::flock(tenu, LOCK_EX | LOCK_NB), 0);
    const TExecution vivante = enFenetre({});
    EXPECT_EQ(vivante.Code, 2) << vivante.Erreurs.toStdString();
    EXPECT_FALSE(vivante.Erreurs.contains(QStringLiteral("message : Cet import reprend"))) << vivante.Erreurs.toStdString();
    EXPECT_TRUE(vivante.Erreurs.contains(
        QStringLiteral("message : Le fichier \"%1\" est en cours d'importation par un autre programme : rien n'a été importé ni supprimé")
            .arg(entrees)))
        << vivante.Erreurs.toStdString();
    // Alive and not deleting: refused all the same, with what to do.
    EcrireFichier(execution.filePath(QStringLiteral("IMPORT.ETAT")),
                  "EMPREINTE;" + empreinte + "\nFICHIER;" + QFile::encodeName(entrees) + "\nNUMERO;7\nDATE;2026-12-16T22:00:00\n");
    const TExecution sansEffacement = enFenetre({});
    EXPECT_EQ(sansEffacement.Code, 2) << sansEffacement.Erreurs.toStdString();
    EXPECT_TRUE(sansEffacement.Erreurs.contains(
        QStringLiteral("message : Le fichier \"%1\" est en cours d'importation par un autre programme : rien n'a été importé ni "
                       "supprimé. Importez de nouveau le même fichier (« OK » dans la fenêtre de l'import) une fois cet import "
                       "terminé.")
            .arg(entrees)))
        << sansEffacement.Erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(EtatsDossiers(cabinet, Dossiers), avant);
}

} // namespace
