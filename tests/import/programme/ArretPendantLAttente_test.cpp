// Two runs that meet on a dossier, on files and on MariaDB. A run of file X holds DUPONT, its entries
// committed; a run of file B (the same lines, another content) passes its start while X is alive,
// then stands before DUPONT's lock; X is killed. B, taking DUPONT, looks at the runs again: X has
// stopped inside DUPONT, so B leaves DUPONT for its rerun (exit 2, its file kept, X named and what
// to do), rather than counting X's lines as its own, which the abandon of X would then remove. The
// same when X's lock is held at that instant by a third run's check. X abandoned, B's rerun brings
// every line: DUPONT ends as one clean import of the lines leaves it.
// X's record that cannot be opened, or whose read fails after a part of it, stops B with the cause
// before any dossier, never taken for no record or for a run that wrote nothing.
#include "ProcessusImport.h"

#include <QCryptographicHash>

#include <sys/file.h>

// Named: the test files of the folder are compiled together.
namespace ArretAttente {

const QString Dupont = QStringLiteral("DUPONT");
// A dossier before DUPONT, which only B imports.
const QString Abel = QStringLiteral("ABEL");

struct TVoie {
    const char* Nom;
    bool SurMariaDB;
};
const TVoie Voies[] = {{"sur fichiers", false}, {"sur MariaDB", true}};

// The last write of DUPONT's end pass (its entries committed, the dossier not yet recorded
// integrated): its number among every write (Numero) and among DUPONT's writes (Rang).
struct TFinDupont {
    long Numero = 0;
    long Rang = 0;
};

TFinDupont EcritureDeFinDeDupont(const TTraceEcritures& Trace, const QString& Base)
{
    TFinDupont derniere, candidate;
    int ecritures = 0;
    for (const TTraceEcritures::TEvenement& e : Trace.Evenements) {
        if (!e.Base.contains(Base, Qt::CaseInsensitive)) continue;
        if (e.Genre == u'E') {
            ++ecritures;
            derniere = {e.Numero, derniere.Rang + 1};
        } else if (e.Genre == u'C') {
            if (ecritures > 2) candidate = derniere;
            ecritures = 0;
        }
    }
    return candidate;
}

class ArretPendantLAttente : public ::testing::TestWithParam<TVoie> {
protected:
    ArretPendantLAttente() : FCabinet({Abel, Dupont}, GetParam().SurMariaDB && MariaDBDisponible())
    {
        FCabinet.FigerModele();
        EcrireFichier(FX, EntreesDossiers({Dupont}, 1, 6));
        const TExecution propre = FCabinet.ImporterAvec(
            FX, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), FCabinet.Chemin(QStringLiteral("trace"))}}));
        EXPECT_EQ(propre.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
        FPropre = EtatDossier(*FCabinet.BaseDossier(Dupont));
        FFinDupont = EcritureDeFinDeDupont(TTraceEcritures(FCabinet.Chemin(QStringLiteral("trace"))), FCabinet.IdentifiantBase(Dupont));
        EXPECT_GT(FFinDupont.Rang, 0);
        FCabinet.RevenirAuModele();
        QFile::remove(FCabinet.Log());
        QFile::remove(FX.chopped(3) + QStringLiteral("SAV"));
        EcrireFichier(FX, EntreesDossiers({Dupont}, 1, 6));
        // The same lines, a blank line after them: another content, another run.
        EcrireFichier(FB, EntreesDossiers({Dupont}, 1, 6) + "\r\n");
    }

    bool Serveur() const { return GetParam().SurMariaDB && !MariaDBDisponible(); }

    // The folder of X's record, named after X's content.
    QString DossierDeX() const
    {
        QFile x(FX);
        EXPECT_TRUE(x.open(QIODevice::ReadOnly));
        const QString nom = QStringLiteral("IMPORT_1_")
                            + QString::fromLatin1(QCryptographicHash::hash(x.readAll(), QCryptographicHash::Sha256).toHex().left(16));
        EXPECT_TRUE(QDir(FCabinet.Etats()).exists(nom)) << nom.toStdString();
        return nom;
    }

    // X given up, then B run again: B brings every line, DUPONT as one clean import leaves it.
    void AbandonnerXPuisReprendreB()
    {
        QFile::remove(FCabinet.Log());
        const TExecution abandon =
            FCabinet.Importer(FX, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"), QStringLiteral("/ABANDONNER_REPRISE")});
        EXPECT_EQ(abandon.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
        QFile::remove(FCabinet.Log());
        const TExecution reprise = FCabinet.Importer(FB);
        EXPECT_EQ(reprise.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
        EXPECT_TRUE(QFile::exists(FB.chopped(3) + QStringLiteral("SAV")));
        auto base = FCabinet.BaseDossier(Dupont);
        VerifierCoherence(*base, Dupont);
        EXPECT_EQ(EtatDossier(*base), FPropre);
    }

    TCabinetProcessus FCabinet;
    const QString FX = FCabinet.Chemin(QStringLiteral("x.txt"));
    const QString FB = FCabinet.Chemin(QStringLiteral("b.txt"));
    TEtatDossier FPropre;
    TFinDupont FFinDupont;
};

TEST_P(ArretPendantLAttente, LeDossierDUneExecutionMorteEnAttendantEstLaissePuisRienNeSePerd)
{
    if (Serveur()) GTEST_SKIP() << "pas de serveur MariaDB";
    struct TCas {
        const char* Nom;
        bool VerrouTenuParUnTiers;
        const char* Raison;
    };
    const TCas cas[] = {
        {"X arrêtée", false, "une exécution non terminée de l'import d'un autre fichier l'a intégré, commencé ou laissé pour une reprise"},
        {"le verrou de X tenu un instant par un autre import", true, "en cours dans un autre programme, l'a commencé sans l'intégrer"}};
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        FCabinet.RevenirAuModele();
        EcrireFichier(FX, EntreesDossiers({Dupont}, 1, 6));
        EcrireFichier(FB, EntreesDossiers({Dupont}, 1, 6) + "\r\n");
        QFile::remove(FB.chopped(3) + QStringLiteral("SAV"));
        const QString pauseX = CreerFifo(FCabinet.Chemin(QStringLiteral("pause-x")));
        auto x = FCabinet.Demarrer(FX,
                                   AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QString::number(FFinDupont.Rang)},
                                                       {QStringLiteral("MELIX_PAUSE_BASE"), FCabinet.IdentifiantBase(Dupont)},
                                                       {QStringLiteral("MELIX_PAUSE_FIFO"), pauseX}}),
                                   FCabinet.Chemin(QStringLiteral("x.log")));
        ASSERT_TRUE(x->AttendrePause()) << x->Fin().Erreurs.toStdString();

        // B past its start while X is alive, held where it looks at DUPONT's folder, just before it
        // asks for DUPONT's lock.
        const QString pauseB = CreerFifo(FCabinet.Chemin(QStringLiteral("pause-b")));
        const QString journalB = FCabinet.Chemin(QStringLiteral("b.log"));
        QFile::remove(journalB);
        auto b = FCabinet.Demarrer(FB,
                                   AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QStringLiteral("Donnees/1DUPONT")},
                                                       {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("t")},
                                                       {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                                       {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("pause")},
                                                       {QStringLiteral("MELIX_PAUSE_FIFO"), pauseB}}),
                                   journalB);
        ASSERT_TRUE(b->AttendrePause()) << b->Fin().Erreurs.toStdString();
        x->Signaler(SIGKILL);
        ASSERT_TRUE(x->Fin().Tue);
        ASSERT_GT(EtatDossier(*FCabinet.BaseDossier(Dupont)).Ecritures, 0) << "rien de X dans DUPONT";

        // A third run's check holding X's lock at the moment B looks at it.
        int tiers = -1;
        if (c.VerrouTenuParUnTiers) {
            tiers = ::open(QFile::encodeName(QDir(QDir(FCabinet.Etats()).filePath(DossierDeX())).filePath(QStringLiteral("IMPORT.LCK")))
                               .constData(),
                           O_RDONLY | O_CLOEXEC);
            ASSERT_GE(tiers, 0);
            ASSERT_EQ(::flock(tiers, LOCK_EX | LOCK_NB), 0);
        }
        TProgramme::Liberer(pauseB);
        const TExecution finB = b->Fin();
        if (tiers >= 0) ::close(tiers);
        const QString rapport = FCabinet.LignesLog(journalB).join(u'\n');
        EXPECT_EQ(finB.Code, 2) << rapport.toStdString();
        for (const QString& attendu : {QStringLiteral("*** Le dossier \"DUPONT\" n'a pas été importé : "), QString::fromUtf8(c.Raison),
                                       QStringLiteral("x.txt\""), QStringLiteral("Lignes du fichier b.txt non importées"),
                                       QStringLiteral("relancez l'import de ce fichier tel qu'il est")})
            EXPECT_TRUE(rapport.contains(attendu)) << attendu.toStdString() << "\n" << rapport.toStdString();
        EXPECT_TRUE(QFile::exists(FB));
        EXPECT_FALSE(QFile::exists(FB.chopped(3) + QStringLiteral("SAV")));

        AbandonnerXPuisReprendreB();
    }
}

// B, of ABEL and DUPONT, integrates ABEL and leaves DUPONT, which X (killed while B waited) had
// begun. X's rerun finishes DUPONT: B's leaving it, where B wrote nothing, does not hold back the
// run that began it (each would otherwise refuse the other for good); B's rerun then finds DUPONT's
// lines already there.
TEST_P(ArretPendantLAttente, LaRepriseDeXFinitLeDossierQueBALaisse)
{
    if (Serveur()) GTEST_SKIP() << "pas de serveur MariaDB";
    EcrireFichier(FB, EntreesDossiers({Abel, Dupont}, 1, 6));
    const QString pauseX = CreerFifo(FCabinet.Chemin(QStringLiteral("pause-x")));
    auto x = FCabinet.Demarrer(FX,
                               AvecArretEcritures({{QStringLiteral("MELIX_PAUSE_ECRITURE"), QString::number(FFinDupont.Rang)},
                                                   {QStringLiteral("MELIX_PAUSE_BASE"), FCabinet.IdentifiantBase(Dupont)},
                                                   {QStringLiteral("MELIX_PAUSE_FIFO"), pauseX}}),
                               FCabinet.Chemin(QStringLiteral("x.log")));
    ASSERT_TRUE(x->AttendrePause()) << x->Fin().Erreurs.toStdString();
    const QString pauseB = CreerFifo(FCabinet.Chemin(QStringLiteral("pause-b")));
    const QString journalB = FCabinet.Chemin(QStringLiteral("b.log"));
    auto b = FCabinet.Demarrer(FB,
                               AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QStringLiteral("Donnees/1DUPONT")},
                                                   {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("t")},
                                                   {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                                   {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("pause")},
                                                   {QStringLiteral("MELIX_PAUSE_FIFO"), pauseB}}),
                               journalB);
    ASSERT_TRUE(b->AttendrePause()) << b->Fin().Erreurs.toStdString();
    x->Signaler(SIGKILL);
    ASSERT_TRUE(x->Fin().Tue);
    TProgramme::Liberer(pauseB);
    ASSERT_EQ(b->Fin().Code, 2) << FCabinet.LignesLog(journalB).join(u'\n').toStdString();

    QFile::remove(FCabinet.Log());
    const TExecution repriseX = FCabinet.Importer(FX);
    EXPECT_EQ(repriseX.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_EQ(EtatDossier(*FCabinet.BaseDossier(Dupont)), FPropre);

    QFile::remove(FCabinet.Log());
    const TExecution repriseB = FCabinet.Importer(FB);
    EXPECT_EQ(repriseB.Code, 0) << FCabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(FB.chopped(3) + QStringLiteral("SAV")));
    auto base = FCabinet.BaseDossier(Dupont);
    VerifierCoherence(*base, Dupont);
    EXPECT_EQ(EtatDossier(*base), FPropre);
}

// X killed inside DUPONT, its entries committed; B's reads of X's record fail: an open that says
// the record is not there while it is, a read that ends on an error after the record's first half.
TEST_P(ArretPendantLAttente, UnEtatIllisiblePourLaSuiteArreteLAutreFichierAvantToutDossier)
{
    if (Serveur()) GTEST_SKIP() << "pas de serveur MariaDB";
    struct TCas {
        const char* Nom;
        const char* Appels;
        const char* Genre;
    };
    const TCas cas[] = {{"ouverture : absent", "o", "absent"}, {"lecture courte puis en erreur", "l", "court"}};
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        FCabinet.RevenirAuModele();
        EcrireFichier(FX, EntreesDossiers({Dupont}, 1, 6));
        EcrireFichier(FB, EntreesDossiers({Dupont}, 1, 6) + "\r\n");
        QFile::remove(FB.chopped(3) + QStringLiteral("SAV"));
        const TExecution tuee = FCabinet.ImporterAvec(
            FX, AvecArretEcritures({{QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(FFinDupont.Numero)}}));
        ASSERT_TRUE(tuee.Tue) << "code " << tuee.Code;
        const TEtatDossier apresArret = EtatDossier(*FCabinet.BaseDossier(Dupont));
        ASSERT_GT(apresArret.Ecritures, 0);

        QFile::remove(FCabinet.Log());
        const QString etat = DossierDeX() + QStringLiteral("/IMPORT.ETAT");
        const TExecution b = FCabinet.ImporterAvec(FB, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), etat},
                                                                           {QStringLiteral("MELIX_PANNE_APPELS"), QString::fromUtf8(c.Appels)},
                                                                           {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                                                           {QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0")},
                                                                           {QStringLiteral("MELIX_PANNE_GENRE"), QString::fromUtf8(c.Genre)}}));
        const QString rapport = FCabinet.LignesLog().join(u'\n');
        EXPECT_EQ(b.Code, 2) << rapport.toStdString();
        EXPECT_TRUE(rapport.contains(QStringLiteral("L'état de l'import \"")) && rapport.contains(QStringLiteral("\" ne peut pas être lu : ")))
            << rapport.toStdString();
        EXPECT_TRUE(QFile::exists(FB));
        EXPECT_EQ(EtatDossier(*FCabinet.BaseDossier(Dupont)), apresArret);

        AbandonnerXPuisReprendreB();
    }
}

INSTANTIATE_TEST_SUITE_P(Voies, ArretPendantLAttente, ::testing::ValuesIn(Voies),
                         [](const ::testing::TestParamInfo<TVoie>& Info) { return Info.param.SurMariaDB ? "MariaDB" : "Fichiers"; });

// The run's own lock file never found at its path once locked (a look at it says it is not there):
// told as what it is, never as another program importing the same file.
TEST(VerrouDeLExecution, UnVerrouQuiNEstJamaisASonCheminEstDitCommeTel)
{
    TCabinetProcessus cabinet({Dupont});
    const QString entrees = cabinet.Chemin(QStringLiteral("x.txt"));
    EcrireFichier(entrees, EntreesDossiers({Dupont}, 1, 2));
    const TExecution execution = cabinet.ImporterAvec(entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QStringLiteral("/IMPORT.LCK")},
                                                                                  {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("t")},
                                                                                  {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                                                                  {QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0")},
                                                                                  {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("absent")}}));
    const QString rapport = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(execution.Code, 2) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("IMPORT.LCK\" ne peut pas être créé : le fichier verrou n'est plus à son chemin dès "
                                                "qu'il est pris")))
        << rapport.toStdString();
    EXPECT_FALSE(rapport.contains(QStringLiteral("en cours d'importation par un autre programme"))) << rapport.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(EtatDossier(*cabinet.BaseDossier(Dupont)).Ecritures, 0);
}

} // namespace ArretAttente
