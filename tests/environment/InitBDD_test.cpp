// The database initialisation on a firm folder made by the tests: the commons opened by alias,
// the local copies of the delivered reference databases, the version check and the end of the
// program when a connection fails.
#include "ContexteCabinet.h"

#include "JetConnexion.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_UtilsGestion_Bases.h"
#include "U_ZUBDAL.h"
#include "U_ZUBMoteurFichier.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

class InitialisationBase : public ContexteCabinet {};

TEST_F(InitialisationBase, OuvreChaqueBaseDesCommunsParSonAliasAvecSaVersion)
{
    const QList<std::pair<QString, int>> bases = {{"C_COMMUN", 352}, {"C_COMPTA", 191}, {"C_REVISION", 2},
                                                  {"C_GRPERS", 1},   {"C_PLAQPERS", 1}, {"C_PAIE", 133}};
    // Once the layouts module exists (made by any opening of the delivered layouts), the alias of
    // the firm's personal layouts names its base: that base is opened, as the program opens it.
    TZUBDataBase& plaqPers = *DataModuleBDDPlaq().DatabaseC_PLAQPERS;
    const auto fermer = qScopeGuard([&plaqPers] { plaqPers.Close(); });
    for (const auto& [nom, version] : bases) {
        SCOPED_TRACE(nom.toStdString());
        TZUBDataBase& base = nom == QLatin1String("C_PLAQPERS") ? plaqPers : Base(QStringLiteral("DB_") + nom);
        InitBDDAvecMiseAJour(&base, QDir(Commun).filePath(nom + QStringLiteral(".MDB")));
        EXPECT_TRUE(base.Connected());
        EXPECT_EQ(base.Moteur()->NomMoteur(), QStringLiteral("Jet"));
        EXPECT_EQ(base.NumVersionFichierStruct(), version);
        EXPECT_EQ(NumVersionBase(base.DatabaseName(), QString()), version);
    }
    EXPECT_TRUE(Rapport().contains(QStringLiteral("La base C_COMMUN est de type Jet")));
}

TEST_F(InitialisationBase, UneVersionStockeeNulleAvertitEtOuvreSansMiseAJour)
{
    TZUBDataBase& base = Base(QStringLiteral("DB_C_COMPTA"));
    InitBDD(&base, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    ZUBBdd::ExecuterSQL(base, QStringLiteral("DELETE * FROM VERSION"));
    base.Close();
    Scenario->Repondre(mrOk);
    InitBDDAvecMiseAJour(&base, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")));
    EXPECT_TRUE(base.Connected());
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_EQ(Scenario->Dialogues()[0].Message,
              QStringLiteral("Numéro de version de base de données erroné. Impossible de mettre à jour (DB_C_COMPTA)"));
}

// A base file without its version table, emptied or another kind of file under its name, is
// refused naming the file and the cause in French (the engine's English words for the missing
// table were all the user read), and is left as it was.
TEST_F(InitialisationBase, UneBaseSansTableDeVersionEstRefuseeEnLeDisant)
{
    const QString vide = Racine.filePath(QStringLiteral("C_VIDE.MDB"));
    QFile fichier(vide);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    const QString autre = Racine.filePath(QStringLiteral("C_AUTRE.MDB"));
    {
        JetConnexion creation;
        ASSERT_TRUE(creation.Ouvrir(autre, true));
        ASSERT_GE(creation.Executer(QStringLiteral("CREATE TABLE T (A LONG)")), 0);
    }
    const QList<std::pair<QString, QString>> cas = {
        {vide, QStringLiteral("La base \"%1\" est un fichier vide (0 octet) : restaurez-la depuis une sauvegarde.")},
        {autre, QStringLiteral("La base \"%1\" n'a pas de table VERSION : ce n'est pas une base de ce type (un autre fichier "
                               "porte son nom) ; restaurez-la depuis une sauvegarde.")}};
    for (const auto& [chemin, attendu] : cas) {
        const qint64 taille = QFileInfo(chemin).size();
        TZUBDataBase& base = Base(QStringLiteral("DB_C_COMPTA"));
        try {
            InitBDDAvecMiseAJour(&base, chemin);
            ADD_FAILURE() << "opened as a base: " << chemin.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), attendu.arg(chemin));
        }
        base.Close();
        EXPECT_EQ(QFileInfo(chemin).size(), taille);
    }
}

TEST_F(InitialisationBase, LaBaseDeReferenceEstCopieeEnLocalEtUneCopieUtiliseeLaisseSaPlace)
{
    TZUBDataBase& premiere = Base(QStringLiteral("DB_C_PLAQMT"));
    InitBDD(&premiere, QDir(RepBase()).filePath(QStringLiteral("C_PLAQMT.DB")), false);
    const QString local = Racine.filePath(QStringLiteral("appdata/ORVANE/Ledvane/C_PLAQMT.DB"));
    EXPECT_TRUE(premiere.Connected());
    EXPECT_TRUE(QFileInfo::exists(local));
    EXPECT_EQ(QFileInfo(DataModuleBDDPlaq().CheminBasePlaqMT()), QFileInfo(local));
    // The first copy stays open: a second initialisation must not delete it under its user.
    TZUBDataBase& seconde = Base(QStringLiteral("DB_C_PLAQMT_2"));
    InitBDD(&seconde, QDir(RepBase()).filePath(QStringLiteral("C_PLAQMT.DB")), false);
    EXPECT_TRUE(QFileInfo::exists(local));
    EXPECT_EQ(QFileInfo(DataModuleBDDPlaq().CheminBasePlaqMT()).fileName(), QStringLiteral("C_PLAQMT_0.db"));
    EXPECT_TRUE(premiere.Connected());
    EXPECT_NO_THROW(ZUBBdd::CompterNbEnregTable(premiere, QStringLiteral("ETAT")));
}

TEST_F(InitialisationBase, UneCopieIdentiqueEstGardeeEtUneCopieDifferenteRemplacee)
{
    const QString source = Racine.filePath(QStringLiteral("C_PAIEMT.MDB"));
    ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("C_PAIEMT.MDB")), source));
    const QString local = Racine.filePath(QStringLiteral("appdata/ORVANE/Ledvane/C_PAIEMT.MDB"));
    {
        TZUBDataBase& base = Base(QStringLiteral("DB_C_PAIEMT"));
        InitBDD(&base, source, false);
        base.Close();
    }
    const QDateTime premiere = QFileInfo(local).lastModified();
    QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner);
    {
        TZUBDataBase& base = Base(QStringLiteral("DB_C_PAIEMT_2"));
        InitBDD(&base, source, false);
        base.Close();
    }
    EXPECT_EQ(QFileInfo(local).lastModified(), premiere);
    {
        JetConnexion modification;
        ASSERT_TRUE(modification.Ouvrir(source));
        ASSERT_GE(modification.Executer(QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (4)")), 0);
    }
    TZUBDataBase& base = Base(QStringLiteral("DB_C_PAIEMT_3"));
    InitBDD(&base, source, false);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_C_PAIEMT_3"), QString()), 4);
}

TEST_F(InitialisationBase, NomsDesScriptsEtRepertoireBase)
{
    const QList<std::pair<QString, QString>> cas = {{"C_PLAQPERS", "DB_C_PLAQ.ver"}, {"C_PLAQMT", "DB_C_PLAQMT.ver"},
                                                    {"C_COMMUN", "DB_C_COMMUN.ver"}, {"d_paie2023", "DB_D_PAIE.ver"}};
    for (const auto& [nom, script] : cas)
        EXPECT_EQ(FichierScriptMiseAJour(nom), QDir(RepBase()).filePath(script));
    QDir().mkpath(Racine.filePath(QStringLiteral("Programme/Base")));
    ParametrageCommun().RepProgramme = Racine.filePath(QStringLiteral("Programme"));
    EXPECT_EQ(RepertoireBase(), RepBase());
    ZUBParametre::Supprimer(QStringLiteral("/REPBASE="));
    EXPECT_EQ(RepertoireBase(), Racine.filePath(QStringLiteral("Programme/Base")));
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_TEMP"), QString()), 0);
}

TEST_F(InitialisationBase, UneBaseDePaieAnnuelleEmploieLaStructureDeLaPaie)
{
    const QString fichier = Racine.filePath(QStringLiteral("D_PAIE2023.MDB"));
    ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("D_PAIE.MDB")), fichier));
    TZUBDataBase& base = Base(QStringLiteral("DB_D_PAIE"));
    base.SetNomFichierStruct(QStringLiteral("DB_D_PAIE2023"));
    InitBDD(&base, fichier, false);
    EXPECT_EQ(base.NomFichierStruct(), QStringLiteral("DB_D_PAIE.STRUCT"));
    EXPECT_EQ(base.NumVersionFichierStruct(), 470);
}

TEST_F(InitialisationBase, UnFichierAbsentArreteLeProgrammeAvecSonCodeDeSortie)
{
    TZUBDataBase& base = Base(QStringLiteral("DB_C_COMPTA"));
    Scenario->Repondre(mrOk).Repondre(mrOk);
    try {
        InitBDDOuArreter(&base, QDir(Commun).filePath(QStringLiteral("ABSENTE.MDB")), false);
        FAIL() << "la connexion manquée doit arrêter le programme";
    } catch (const EArretApplication& e) {
        EXPECT_EQ(e.CodeSortie(), 1);
    }
    ASSERT_EQ(Scenario->Dialogues().size(), 2);
    EXPECT_TRUE(Scenario->Dialogues()[0].Message.startsWith(QStringLiteral("Erreur lors de la connexion à la base de données !")));
    EXPECT_TRUE(Scenario->Dialogues()[1].Message.contains(QStringLiteral("absent !")));
}

TEST_F(InitialisationBase, UneBaseFermeeSurUnAutreFichierChangeDeMoteur)
{
    TZUBDataBase& base = Base(QStringLiteral("DB_C_COMPTA"));
    InitBDD(&base, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    TZUBDAL* premier = base.Moteur();
    InitBDD(&base, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    EXPECT_EQ(base.Moteur(), premier);
    base.Close();
    QFile::copy(QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), Racine.filePath(QStringLiteral("C_COMPTA.MDB")));
    InitBDD(&base, Racine.filePath(QStringLiteral("C_COMPTA.MDB")), false);
    // The old engine is freed first, so the new one may sit at its address: the file it reads
    // tells them apart.
    const auto* moteur = dynamic_cast<const TZUBMoteurFichier*>(base.Moteur());
    ASSERT_NE(moteur, nullptr);
    EXPECT_EQ(QFileInfo(moteur->Source()).canonicalFilePath(),
              QFileInfo(Racine.filePath(QStringLiteral("C_COMPTA.MDB"))).canonicalFilePath());
}

} // namespace
