// A dossier another program holds open (a colleague's accounting program, in a transaction of its
// own on the dossier's file): the unattended run waits for it the run's wait, then leaves it for the
// rerun with a line in French naming it and what to do, no word of the database engine; the other
// dossiers are integrated, and the rerun, once the file is let go, imports it once.
#include "ProcessusImport.h"
#include "U_ZUBBddJet_Fichiers.h"

#include <optional>

#include <QStandardPaths>

namespace {

TEST(DossierTenu, LeDossierOuvertParUnAutreProgrammeEstDitPuisRepris)
{
    const QString dupont = QStringLiteral("DUPONT"), martin = QStringLiteral("MARTIN");
    TCabinetProcessus cabinet({dupont, martin});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers({dupont, martin}, 1, 4));
    QProcessEnvironment attente;
    attente.insert(QStringLiteral("MELIX_ATTENTE_VERROU_DOSSIER"), QStringLiteral("2"));

    TAutreProgramme autre(cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB")));
    const TExecution tenu = cabinet.ImporterAvec(entrees, attente);
    const QStringList log = cabinet.LignesLog();
    const QString texte = log.join(u'\n');
    EXPECT_FALSE(tenu.Tue);
    EXPECT_EQ(tenu.Code, 2) << texte.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Le dossier \"DUPONT\" est ouvert par un autre programme : attente de sa fermeture "
                                            "(2 s au plus)…")))
        << texte.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("*** Le dossier \"DUPONT\" n'a pas été intégré : Le dossier \"DUPONT\" est ouvert par un "
                                            "autre programme, qui ne l'a pas libéré en 2 s. Fermez-le dans cet autre programme, puis "
                                            "relancez la même commande : les dossiers intégrés ne le seront pas deux fois. ***")))
        << texte.toStdString();
    for (const char* moteur : {"database", "locked", "Requête", "SELECT", "SQLITE", "a échoué"})
        EXPECT_FALSE(texte.contains(QString::fromUtf8(moteur), Qt::CaseInsensitive)) << moteur << "\n" << texte.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(martin)).Ecritures, 4);

    autre.Liberer();
    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(entrees));
    for (const QString& dossier : {dupont, martin}) {
        auto base = cabinet.BaseDossier(dossier);
        VerifierCoherence(*base, dossier);
        EXPECT_EQ(EtatDossier(*base).Ecritures, 4) << dossier.toStdString();
    }
}

// Each wait is told in the part of the report of the dossier it concerns, in the log as it begins:
// after the dossier before it is done, under the waited dossier's heading, whether the dossier is
// held open by another program or imported by another run.
TEST(DossierTenu, LAttenteEstDiteSousLeDossierQuElleConcerne)
{
    const QString dupont = QStringLiteral("DUPONT"), martin = QStringLiteral("MARTIN");
    struct TCas {
        const char* Nom;
        bool Import;
        QString Phrase;
    };
    const TCas cas[] = {
        {"ouvert par un autre programme", false,
         QStringLiteral("Le dossier \"DUPONT\" est ouvert par un autre programme : attente de sa fermeture (1 s au plus)…")},
        {"importé par une autre exécution", true,
         QStringLiteral("Le dossier \"DUPONT\" est en cours d'importation par un autre programme : l'import attend la fin de "
                        "celui-ci (1 s au plus).")},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TCabinetProcessus cabinet({martin, dupont});
        const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
        EcrireFichier(entrees, EntreesDossiers({martin, dupont}, 1, 2));
        QProcessEnvironment attente;
        attente.insert(QStringLiteral("MELIX_ATTENTE_VERROU_DOSSIER"), QStringLiteral("1"));
        std::optional<TAutreProgramme> ouvert;
        ZUBBddJetFichiers::TVerrou importe;
        if (c.Import)
            ASSERT_TRUE(importe.PrendreFichierVerrou(cabinet.Chemin(QStringLiteral("cabinet/Commun/IMPORT_1_DUPONT.LCK"))));
        else
            ouvert.emplace(cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB")));
        const TExecution tenu = cabinet.ImporterAvec(entrees, attente);
        const QStringList log = cabinet.LignesLog();
        EXPECT_EQ(tenu.Code, 2) << log.join(u'\n').toStdString();
        const qsizetype phrase = log.indexOf(c.Phrase);
        const qsizetype entete = log.indexOf(QStringLiteral("Rapport intégration dans le dossier \"DUPONT\" : "));
        const qsizetype martinFait = log.indexOf(QStringLiteral("Rapport intégration dans le dossier \"MARTIN\" : "));
        ASSERT_GE(phrase, 0) << log.join(u'\n').toStdString();
        EXPECT_GE(martinFait, 0) << log.join(u'\n').toStdString();
        EXPECT_LT(martinFait, entete) << log.join(u'\n').toStdString();
        EXPECT_EQ(entete, phrase - 1) << log.join(u'\n').toStdString();
        EXPECT_EQ(log.value(entete - 1), QString(100, u'-')) << log.join(u'\n').toStdString();
        // The dossier's part goes on from its wait: no second dash line nor heading before its end.
        EXPECT_EQ(log.lastIndexOf(QStringLiteral("Rapport intégration dans le dossier \"DUPONT\" : ")), entete);
        EXPECT_EQ(log.mid(phrase).indexOf(QString(100, u'-')), -1) << log.join(u'\n').toStdString();
        EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(martin)).Ecritures, 2);
    }
}

// The same wait given up in the window: the run's list is the one place that tells it, with the
// wait's own sentence; no box of the dossier's opening says it a second time.
TEST(DossierTenu, EnFenetreLAttenteAbandonneeNEstDiteQueParLeRapport)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
    const QString dupont = QStringLiteral("DUPONT"), martin = QStringLiteral("MARTIN");
    TCabinetProcessus cabinet({dupont, martin});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers({dupont, martin}, 1, 2));
    QProcessEnvironment utilisateur;
    utilisateur.insert(QStringLiteral("MELIX_FICHIER_SAISI"), entrees);
    utilisateur.insert(QStringLiteral("MELIX_ATTENTE_VERROU_DOSSIER"), QStringLiteral("1"));
    const TAutreProgramme autre(cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB")));
    const TExecution tenu =
        LancerEnFenetre(cabinet, cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")},
                        utilisateur);
    EXPECT_FALSE(tenu.Tue);
    EXPECT_EQ(tenu.Code, 2) << tenu.Erreurs.toStdString();
    EXPECT_FALSE(tenu.Erreurs.contains(QStringLiteral("message : "))) << tenu.Erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(martin)).Ecritures, 2);
}

} // namespace
