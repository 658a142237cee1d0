// Each content imported once, whatever name it is given: a stopped run named by a symbolic link or
// by a relative name is the file's own run, and the file itself is set aside; the same content
// run again once its run has finished brings nothing its dossiers hold already, also when that run
// was killed right after setting its file aside.
#include "ProcessusImport.h"

#include <cstdio>

namespace {

const QStringList DossiersUneFois = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")};

// Six entries of three lines in each dossier.
QByteArray ContenuUneFois()
{
    return EntreesDossiers(DossiersUneFois, 1, 6);
}

// A run of Entrees killed at its first write into MARTIN, once DUPONT is integrated.
void TuerDansLeSecondDossier(const TCabinetProcessus& Cabinet, const QString& Entrees)
{
    const QString fifo = CreerFifo(Cabinet.Chemin(QStringLiteral("pause")));
    auto tuee = Cabinet.Demarrer(Entrees,
                                 AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QStringLiteral("1")},
                                                     {QStringLiteral("MELIX_PAUSE_BASE"), Cabinet.IdentifiantBase(DossiersUneFois[1])},
                                                     {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}}),
                                 Cabinet.Chemin(QStringLiteral("tuee.log")));
    ASSERT_TRUE(tuee->AttendrePause()) << tuee->Fin().Erreurs.toStdString();
    // Killed while paused, when it goes.
}

// Each dossier holds each line of the file once, and is whole.
void VerifierUneFois(const TCabinetProcessus& Cabinet)
{
    for (const QString& dossier : DossiersUneFois) {
        auto base = Cabinet.BaseDossier(dossier);
        EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("18")})
            << dossier.toStdString();
        VerifierCoherence(*base, dossier);
    }
}

// The file named by a link, killed, then run again by the link as the report says: the file itself
// is set aside, so that its own name no longer imports it a second time.
TEST(FichierUneFois, UnLienSymboliqueMetDeCoteLeFichierLuiMeme)
{
    TCabinetProcessus cabinet(DossiersUneFois);
    ASSERT_TRUE(QDir().mkpath(cabinet.Chemin(QStringLiteral("exports"))));
    const QString entrees = cabinet.Chemin(QStringLiteral("exports/in.txt"));
    EcrireFichier(entrees, ContenuUneFois());
    const QString lien = cabinet.Chemin(QStringLiteral("lien.txt"));
    ASSERT_TRUE(QFile::link(entrees, lien));
    TuerDansLeSecondDossier(cabinet, lien);

    const TExecution reprise = ImporterSansLog(cabinet, lien);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_EQ(DossiersDejaIntegres(cabinet.LignesLog()), QStringList{DossiersUneFois[0]});
    EXPECT_FALSE(QFile::exists(entrees));
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("exports/in.SAV"))));
    EXPECT_TRUE(QFileInfo(lien).isSymLink());

    EXPECT_EQ(ImporterSansLog(cabinet, entrees).Code, 2);
    VerifierUneFois(cabinet);
}

// A run started with a relative name, killed: a copy of the same name in another folder is a copy,
// refused while the file is there; the file's own rerun imports each line once.
TEST(FichierUneFois, UnNomRelatifDesigneLeFichierDeSonDossier)
{
    TCabinetProcessus cabinet(DossiersUneFois);
    for (const char* dossier : {"a", "b"}) ASSERT_TRUE(QDir().mkpath(cabinet.Chemin(QString::fromLatin1(dossier))));
    const QString entrees = cabinet.Chemin(QStringLiteral("a/in.txt"));
    const QString copie = cabinet.Chemin(QStringLiteral("b/in.txt"));
    EcrireFichier(entrees, ContenuUneFois());
    EcrireFichier(copie, ContenuUneFois());
    cabinet.RepertoireCourant = cabinet.Chemin(QStringLiteral("a"));
    TuerDansLeSecondDossier(cabinet, QStringLiteral("in.txt"));

    cabinet.RepertoireCourant = cabinet.Chemin(QStringLiteral("b"));
    const TExecution refusee = ImporterSansLog(cabinet, QStringLiteral("in.txt"));
    const QString rapport = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(refusee.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("a le même contenu que le fichier \"%1\"").arg(QFileInfo(entrees).canonicalFilePath())))
        << rapport.toStdString();
    EXPECT_TRUE(QFile::exists(copie));

    cabinet.RepertoireCourant = cabinet.Chemin(QStringLiteral("a"));
    EXPECT_EQ(ImporterSansLog(cabinet, QStringLiteral("in.txt")).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("a/in.SAV"))));
    VerifierUneFois(cabinet);
}

// A content a finished run integrated, run again: nothing comes in twice, each dossier's report
// names the lines it held already, the closing line counts them apart, and the run ends integrated
// with its file set aside. Original: the finished run's file (which the report does not name: it
// was set aside under another name since).
void VerifierDejaImporte(const TCabinetProcessus& Cabinet, const TExecution& Execution, const QString& Original)
{
    const QStringList log = Cabinet.LignesLog();
    EXPECT_EQ(Execution.Code, 0) << log.join(u'\n').toStdString();
    Q_UNUSED(Original);
    const QStringList deja = log.filter(QStringLiteral("déjà importée(s) dans ce dossier par un import précédent"));
    ASSERT_EQ(deja.size(), DossiersUneFois.size()) << log.join(u'\n').toStdString();
    for (const QString& ligne : deja) EXPECT_TRUE(ligne.startsWith(QStringLiteral("18 ligne(s) du fichier"))) << ligne.toStdString();
    EXPECT_TRUE(log.value(log.size() - 1).contains(QStringLiteral("0 ligne(s) importée(s), 0 refusée(s), 36 déjà importée(s)")))
        << log.join(u'\n').toStdString();
    VerifierUneFois(Cabinet);
}

// The same export imported a second time once its run has finished brings nothing twice; once the
// movements of its dossiers are deleted, it imports them again, once.
TEST(FichierUneFois, UnContenuDejaImporteNEntreQuUneFois)
{
    TCabinetProcessus cabinet(DossiersUneFois);
    const QString entrees = cabinet.Chemin(QStringLiteral("in.txt"));
    EcrireFichier(entrees, ContenuUneFois());
    const QString original = QFileInfo(entrees).canonicalFilePath();
    ASSERT_EQ(ImporterSansLog(cabinet, entrees).Code, 0);
    const QString copie = cabinet.Chemin(QStringLiteral("in (2).txt"));
    EcrireFichier(copie, ContenuUneFois());
    VerifierDejaImporte(cabinet, ImporterSansLog(cabinet, copie), original);
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("in (2).SAV"))));

    for (const QString& dossier : DossiersUneFois) {
        auto base = cabinet.BaseDossier(dossier);
        for (const char* table : {"LIGNE_ECRITURE", "ECRITURE", "BALANCE"})
            ZUBBdd::ExecuterSQL(*base, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    EcrireFichier(copie, ContenuUneFois());
    EXPECT_EQ(ImporterSansLog(cabinet, copie).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(cabinet.LignesLog().filter(QStringLiteral("déjà importée")).isEmpty()) << cabinet.LignesLog().join(u'\n').toStdString();
    VerifierUneFois(cabinet);
}

// A run killed right after it set its file aside, before it removed its record: a copy of its
// content brings nothing twice either.
TEST(FichierUneFois, UnArretApresLaMiseDeCotePuisUneCopieNApporteRien)
{
    TCabinetProcessus cabinet(DossiersUneFois);
    const QString entrees = cabinet.Chemin(QStringLiteral("in.txt"));
    EcrireFichier(entrees, ContenuUneFois());
    const QString original = QFileInfo(entrees).canonicalFilePath();
    const TExecution tuee = cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_ARRET_FIN"), QStringLiteral("1")}}));
    ASSERT_TRUE(tuee.Tue) << "code " << tuee.Code;
    ASSERT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("in.SAV"))));

    const QString copie = cabinet.Chemin(QStringLiteral("copie.txt"));
    EcrireFichier(copie, ContenuUneFois());
    VerifierDejaImporte(cabinet, ImporterSansLog(cabinet, copie), original);
}

// An export program writing its next file under another name and renaming it over the entries
// file, or adding entries to it, at the moment the run sets the file aside (paused at that
// renaming): the file under the name is not the one imported, and keeps its name with its new
// lines, exit 2, said. Given up as the report says, then imported, it brings its new lines, and
// the lines the run imported are not imported twice.
TEST(FichierUneFois, UnFichierRemplaceOuAllongeAuMomentDeLaMiseDeCoteGardeSonNom)
{
    const QByteArray nouvelles = EntreesDossiers({DossiersUneFois[0]}, 7, 9);
    struct TCas {
        const char* Nom;
        bool Remplace;
    };
    for (const TCas& c : {TCas{"un nouveau fichier renommé à sa place", true}, TCas{"des écritures ajoutées", false}}) {
        SCOPED_TRACE(c.Nom);
        TCabinetProcessus cabinet(DossiersUneFois);
        const QString entrees = cabinet.Chemin(QStringLiteral("in.txt"));
        EcrireFichier(entrees, ContenuUneFois());
        const QString fifo = CreerFifo(cabinet.Chemin(QStringLiteral("pause")));
        auto execution = cabinet.Demarrer(entrees,
                                          AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QStringLiteral("in.SAV")},
                                                              {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("r")},
                                                              {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                                              {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("pause")},
                                                              {QStringLiteral("MELIX_PAUSE_FIFO"), fifo}}),
                                          cabinet.Log());
        ASSERT_TRUE(execution->AttendrePause()) << execution->Fin().Erreurs.toStdString();
        QByteArray attendu;
        if (c.Remplace) {
            const QString ecrit = cabinet.Chemin(QStringLiteral("in.tmp"));
            EcrireFichier(ecrit, nouvelles);
            ASSERT_EQ(::rename(QFile::encodeName(ecrit).constData(), QFile::encodeName(entrees).constData()), 0);
            attendu = nouvelles;
        } else {
            QFile ajout(entrees);
            ASSERT_TRUE(ajout.open(QIODevice::Append));
            ASSERT_EQ(ajout.write(nouvelles), nouvelles.size());
            attendu = ContenuUneFois() + nouvelles;
        }
        TProgramme::Liberer(fifo);
        const TExecution fin = execution->Fin();
        const QString log = cabinet.LignesLog().join(u'\n');
        EXPECT_EQ(fin.Code, 2) << log.toStdString() << fin.Erreurs.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("*** Le fichier \"%1\" a été modifié ou remplacé pendant l'import")
                                     .arg(QFileInfo(entrees).canonicalFilePath())))
            << log.toStdString();
        EXPECT_FALSE(QFile::exists(cabinet.Chemin(QStringLiteral("in.SAV"))));
        QFile garde(entrees);
        ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
        EXPECT_EQ(garde.readAll(), attendu);
        VerifierUneFois(cabinet);

        QFile::remove(cabinet.Log());
        EXPECT_EQ(cabinet.Importer(entrees, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"),
                                             QStringLiteral("/ABANDONNER_REPRISE")})
                      .Code,
                  0)
            << cabinet.LignesLog().join(u'\n').toStdString();
        EXPECT_EQ(ImporterSansLog(cabinet, entrees).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
        EXPECT_EQ(Lignes(*cabinet.BaseDossier(DossiersUneFois[0]), QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")),
                  QStringList{QStringLiteral("27")});
        EXPECT_EQ(Lignes(*cabinet.BaseDossier(DossiersUneFois[1]), QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")),
                  QStringList{QStringLiteral("18")});
    }
}

} // namespace
