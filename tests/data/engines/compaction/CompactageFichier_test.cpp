// Compaction of Access files on real files: the base replaced only by a checked compacted copy,
// its safety copies, the refusals of a base held elsewhere, the repair road and the failures that
// leave the base as it was.

#include "ContexteCompactage.h"
#include "JetConnexion.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(Compactage, CompacteLaBaseEtGardeLaCopie)
{
    CreerBaseAvecTrous(Base());
    chmod(QFile::encodeName(Base()).constData(), 0640);
    const qint64 avant = QFileInfo(Base()).size();

    ZUBBddJet::CompacterBase(Base(), QString());

    EXPECT_LT(QFileInfo(Base()).size(), avant);
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T"), 10);
    EXPECT_EQ(LireEntier(Base(), "SELECT SUM(A) FROM T"), 55);
    EXPECT_TRUE(Integre(Base()));
    struct stat etat{};
    ASSERT_EQ(stat(QFile::encodeName(Base()).constData(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0640u);
    // The copy ends as the compacted base; nothing else is left beside it.
    EXPECT_EQ(Octets(Fichier("D_COMPTA.AOK")), Octets(Base()));
    EXPECT_EQ(Dossier().entryList(QDir::Files), QStringList({"D_COMPTA.AOK", "D_COMPTA.MDB", "erreurs.rpt"}));
    // The working folder goes with its files: one per run would pile up in the temporary folder.
    EXPECT_EQ(QDir(Temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Compactage de la base \"%1\" réussi").arg(Fichier("D_COMPTA.AOK"))));
}

TEST_F(Compactage, BaseTenueAilleursRefuseeAvantTouteCopie)
{
    CreerBaseAvecTrous(Base());
    const QByteArray contenu = Octets(Base());
    struct Cas {
        const char* Nom;
        QString Tenu; // the file another holder keeps locked
    };
    const Cas cas[] = {
        {"base tenue", Base()},
        {"fichier verrou tenu", Fichier("D_COMPTA.ldb")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const int autre = open(QFile::encodeName(c.Tenu).constData(), O_RDONLY | O_CREAT, 0644);
        ASSERT_GE(autre, 0);
        ASSERT_EQ(flock(autre, LOCK_SH), 0);
        ExpectRefus([&] { ZUBBddJet::CompacterBase(Base(), QString()); },
                    QStringLiteral("Erreur : compactage impossible : la base %1 est verrouillée !").arg(Base()));
        close(autre);
        EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.AOK")));
        EXPECT_EQ(Octets(Base()), contenu);
    }
    // The lock file of the other holder is left to it.
    EXPECT_TRUE(QFile::exists(Fichier("D_COMPTA.ldb")));
}

TEST_F(Compactage, BaseOuverteParUnAutreUtilisateurRefusee)
{
    // An idle connection holds the base's lock file while it is open, as Jet's users do, so the
    // compaction sees the base in use; the last user to close removes the lock file.
    CreerBaseAvecTrous(Base());
    const QByteArray contenu = Octets(Base());
    {
        JetConnexion utilisateur;
        ASSERT_TRUE(utilisateur.Ouvrir(Base())) << utilisateur.DerniereErreur().toStdString();
        EXPECT_TRUE(QFile::exists(Fichier("D_COMPTA.ldb")));
        ExpectRefus([&] { ZUBBddJet::CompacterBase(Base(), QString()); },
                    QStringLiteral("Erreur : compactage impossible : la base %1 est verrouillée !").arg(Base()));
        EXPECT_EQ(Octets(Base()), contenu);
    }
    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.ldb")));
    ZUBBddJet::CompacterBase(Base(), QString());
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T"), 10);
}

TEST_F(Compactage, FichierVerrouAbandonneRepris)
{
    CreerBaseAvecTrous(Base());
    QFile verrou(Fichier("D_COMPTA.ldb"));
    ASSERT_TRUE(verrou.open(QIODevice::WriteOnly));
    verrou.close();

    ZUBBddJet::CompacterBase(Base(), QString());

    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.ldb")));
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T"), 10);
}

// A file of the lock's name that holds something is a user's, not a lock this program made: held
// while the base is compacted, then left as it was.
TEST_F(Compactage, FichierDUnUtilisateurAuNomDuVerrouGarde)
{
    CreerBaseAvecTrous(Base());
    EcrireOctets(Fichier("D_COMPTA.ldb"), "notes du cabinet\n");

    ZUBBddJet::CompacterBase(Base(), QString());

    QFile garde(Fichier("D_COMPTA.ldb"));
    ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
    EXPECT_EQ(garde.readAll(), QByteArray("notes du cabinet\n"));
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T"), 10);
}

TEST_F(Compactage, IndexEndommageReparePuisCompacte)
{
    CreerBaseIndexFaux(Base());
    ASSERT_FALSE(Integre(Base()));

    ZUBBddJet::CompacterBase(Base(), QString());

    EXPECT_TRUE(Integre(Base()));
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T WHERE B = 'y'"), 1);
    const QString copie = Fichier("D_COMPTA.AOK");
    const QString rapport = Rapport();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Compactage de la base \"%1\" en échec").arg(copie)));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réparation puis compactage de la base \"%1\" réussi").arg(copie)));
    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.AER")));
}

TEST_F(Compactage, EchecLaisseLaBaseEtGardeUneSeuleCopieEnErreur)
{
    const QByteArray illisible("ceci n'est pas une base de donnees, seulement du texte assez long pour un en-tete");
    EcrireOctets(Base(), illisible);

    EXPECT_THROW(ZUBBddJet::CompacterBase(Base(), QString()), EDatabaseError);
    EXPECT_EQ(Octets(Base()), illisible);
    EXPECT_EQ(Octets(Fichier("D_COMPTA.AER")), illisible);
    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.AOK")));
    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.ldb")));
    EXPECT_TRUE(DossierTravailVide());
    EXPECT_TRUE(Rapport().contains(
        QStringLiteral("Echec de réparation puis compactage de la base \"%1\"").arg(Fichier("D_COMPTA.AOK"))));

    // A second failure keeps the first error copy and drops its own.
    EcrireOctets(Fichier("D_COMPTA.AER"), "premiere copie");
    EXPECT_THROW(ZUBBddJet::CompacterBase(Base(), QString()), EDatabaseError);
    EXPECT_EQ(Octets(Fichier("D_COMPTA.AER")), QByteArray("premiere copie"));
    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.AOK")));
    EXPECT_EQ(Octets(Base()), illisible);
}

TEST_F(Compactage, BaseAbsente)
{
    ExpectRefus([&] { ZUBBddJet::CompacterBase(Base(), QString()); },
                QStringLiteral("Erreur : copie du fichier \"D_COMPTA.MDB\" en fichier \"D_COMPTA.AOK\" impossible !"));
    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.ldb")));
    // A drive the drive table does not map names no file, here or in the current folder.
    const QString courant = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dossier().path()));
    ExpectRefus([&] { ZUBBddJet::CompacterBase(QStringLiteral("Q:\\D_COMPTA.MDB"), QString()); },
                QStringLiteral("Erreur : copie du fichier \"D_COMPTA.MDB\" en fichier \"D_COMPTA.AOK\" impossible !"));
    QDir::setCurrent(courant);
    EXPECT_EQ(Dossier().entryList(QDir::Files), QStringList({"erreurs.rpt"}));
}

TEST_F(Compactage, JournalInterrompuSoldeAvantLaCopie)
{
    CreerBaseAvecTrous(Base());
    Executer(Base(), "CREATE TABLE U (A INTEGER, B VARCHAR(40))");
    // A write interrupted after some of its pages reached the base: the base file alone holds
    // changes that were never committed, and only its journal can undo them.
    LaisserJournalChaud(Base(), "UPDATE T SET B = 'inacheve';"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)"
                                " INSERT INTO U SELECT i, printf('%040d', i) FROM n;");
    ASSERT_TRUE(QFile::exists(Base() + "-journal"));
    ASSERT_TRUE(QFile::copy(Base(), Fichier("SEULE.MDB")));
    ASSERT_EQ(LireEntier(Fichier("SEULE.MDB"), "SELECT COUNT(*) FROM T WHERE B = 'inacheve'"), 10);

    ZUBBddJet::CompacterBase(Base(), QString());

    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T WHERE B = 'inacheve'"), 0);
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM U"), 0);
    EXPECT_FALSE(QFile::exists(Base() + "-journal"));
}

TEST_F(Compactage, MoteurSelonLeFormatDesConnexions)
{
    EXPECT_EQ(ZUBBddJet::CreerMoteur()->Version(), QStringLiteral("DAO.DBEngine.36"));
    const QString initial = FormatChaineConnexionJet();
    DefinirFormatChaineConnexionJet(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%s;Jet OLEDB:Database Password=%s"));
    EXPECT_EQ(ZUBBddJet::CreerMoteur()->Version(), QStringLiteral("DAO.DBEngine.120"));
    DefinirFormatChaineConnexionJet(initial);
}

TEST_F(Compactage, MoteurLitLesDefinitionsDesTables)
{
    CreerBaseAvecTrous(Base());
    auto base = ZUBBddJet::CreerMoteur()->OpenDataBase(Base());
    EXPECT_EQ(base->TableDefs(), QStringList({"T"}));
    const auto champs = base->Fields("t");
    ASSERT_EQ(champs.size(), 2);
    EXPECT_EQ(champs[1].Name, QStringLiteral("B"));
    EXPECT_EQ(champs[1].Size, 40);
    EXPECT_THROW(base->Fields("ABSENTE"), EDatabaseError);
}

TEST_F(Compactage, BaseNommeeParUnLecteurWindows)
{
    const QByteArray ancien = qgetenv("MELIX_LECTEURS");
    qputenv("MELIX_LECTEURS", "X:=" + QFile::encodeName(Dossier().path()));
    CreerBaseAvecTrous(Base());

    ZUBBddJet::CompacterBase(QStringLiteral("X:\\d_compta.mdb"), QString());

    // The base is found in another case; a new side file takes the case it was named in.
    EXPECT_EQ(Octets(Fichier("d_compta.AOK")), Octets(Base()));
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T"), 10);
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Compactage de la base \"X:\\d_compta.AOK\" réussi")));
    qputenv("MELIX_LECTEURS", ancien);
}

TEST_F(Compactage, DossierDeTravailImpossible)
{
    CreerBaseAvecTrous(Base());
    EcrireOctets(Fichier("fichier"), "x");
    qputenv("TMPDIR", QFile::encodeName(Fichier("fichier")));
    try {
        ZUBBddJet::CompacterBase(Base(), QString());
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral(
            "Erreur : compactage impossible ! (Impossible de créer le répertoire temporaire \"%1/CompactageZUB").arg(Fichier("fichier"))))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.AOK")));
    EXPECT_FALSE(QFile::exists(Fichier("D_COMPTA.ldb")));
}

TEST_F(Compactage, MoteurNeLaisseQueDesCopiesVerifiees)
{
    auto moteur = ZUBBddJet::CreerMoteur();
    CreerBaseIndexFaux(Base());
    const QString cible = Fichier("CIBLE.MDB");
    // A damaged copy is not left behind, so a second attempt finds the place free.
    EXPECT_THROW(moteur->CompactDataBase(Base(), cible), EDatabaseError);
    EXPECT_FALSE(QFile::exists(cible));
    moteur->RepairDataBase(Base());
    moteur->CompactDataBase(Base(), cible, QStringLiteral(";pwd=secret"));
    EXPECT_TRUE(Integre(cible));
    // An existing target is never overwritten.
    EcrireOctets(Fichier("AUTRE.MDB"), "autre");
    EXPECT_THROW(moteur->CompactDataBase(Base(), Fichier("AUTRE.MDB")), EDatabaseError);
    EXPECT_EQ(Octets(Fichier("AUTRE.MDB")), QByteArray("autre"));
}

// A stop (a kill, a shutdown) while a copy of the base was written leaves it whole beside the base
// under its working name: the next compaction removes those no copy under way holds, and nothing
// else, whatever its name looks like.
TEST_F(Compactage, CopiesLaisseesParUnArretSupprimees)
{
    CreerBaseAvecTrous(Base());
    const QStringList laissees = {"D_COMPTA.MDB.copie-Ab12Cd", "D_COMPTA.AOK.copie-zz99YY", "D_COMPTA.savsection3.copie-QwErTy"};
    const QStringList gardees = {"D_COMPTA.MDB.copie-Ab12C", "D_COMPTA.MDB.copie-Ab12Cd.txt", "AUTRE.MDB.copie-Ab12Cd",
                                 "D_COMPTA.MDB.copie-Ab_2Cd", "D_COMPTA.copie-Ab12Cd", "D_COMPTA.MDB.copie-EnCour"};
    for (const QString& nom : laissees + gardees) EcrireOctets(Fichier(nom), "copie");
    // The last one is a copy under way in another process: held, it stays.
    const int enCours = open(QFile::encodeName(Fichier("D_COMPTA.MDB.copie-EnCour")).constData(), O_RDONLY);
    ASSERT_GE(enCours, 0);
    ASSERT_EQ(flock(enCours, LOCK_EX), 0);

    ZUBBddJet::CompacterBase(Base(), QString());
    close(enCours);

    for (const QString& nom : laissees) EXPECT_FALSE(QFile::exists(Fichier(nom))) << nom.toStdString();
    for (const QString& nom : gardees) EXPECT_TRUE(QFile::exists(Fichier(nom))) << nom.toStdString();
    EXPECT_EQ(LireEntier(Base(), "SELECT COUNT(*) FROM T"), 10);
}
