// The payroll parameter files and their update: a source file converted into the exchange file,
// imported into the delivered parameters and applied to a firm's payroll commons by the delivery
// tool; the fund refresh of the commons.
#include "AttenteFichiers.h"
#include "CabinetPaie.h"
#include "CheminWindows.h"
#include "CheminsConstruits.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "InterfaceScenario.h"
#include "JetConnexion.h"
#include "D_BDDCommun.h"
#include "U_EnvironnementZUB.h"
#include "U_FabriqueCabinet.h"
#include "U_FinProgramme.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBValSQL.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QString Fixture(const QString& Nom)
{
    return CheminConstruit("MELIX_TEST_DATA", "/paie/") + Nom;
}

QByteArray Contenu(const QString& Fichier)
{
    QFile f(Fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TRapportCapture : public IRapportPaie {
public:
    explicit TRapportCapture(QStringList& Lignes) : FLignes(Lignes) {}
    void Afficher(const QString& Titre, const QStringList& Lignes) override { FLignes << Titre << Lignes; }

private:
    QStringList& FLignes;
};

struct TResultat {
    int Code = -1;
    QString Sortie, Erreurs;
    bool Plante = false;
};

// The switches of a start on the firm by ADMIN with that password.
QStringList ParametresAdmin(const TCabinetFabrique& Cabinet, const QString& MotDePasse = QStringLiteral("admin"))
{
    return Cabinet.ParametresProgramme + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=") + MotDePasse};
}

void LancerLivraison(QProcess& Outil, const QStringList& Parametres, const QString& Source, int Version, const QString& Libelle)
{
    Outil.start(CheminConstruit("MELIX_MAJ_PAIE"), QStringList{QStringLiteral("--version"), QString::number(Version),
                                                             QStringLiteral("--libelle"), Libelle, Source}
                                                     + Parametres);
}

void LancerLivraison(QProcess& Outil, TCabinetPaie& T, const QString& Source, int Version, const QString& Libelle)
{
    LancerLivraison(Outil, ParametresAdmin(T.Cabinet), Source, Version, Libelle);
}

TResultat Lancer(const QStringList& Arguments)
{
    QProcess outil;
    outil.start(CheminConstruit("MELIX_MAJ_PAIE"), Arguments);
    outil.waitForFinished(300000);
    return {outil.exitCode(), QString::fromUtf8(outil.readAllStandardOutput()), QString::fromUtf8(outil.readAllStandardError()),
            outil.exitStatus() == QProcess::CrashExit};
}

TResultat Livrer(const QStringList& Parametres, const QString& Source, int Version, const QString& Libelle)
{
    return Lancer(QStringList{QStringLiteral("--version"), QString::number(Version), QStringLiteral("--libelle"), Libelle, Source}
                  + Parametres);
}

TResultat Livrer(TCabinetPaie& T, const QString& Source, int Version = 90, const QString& Libelle = QStringLiteral("Livraison 90"))
{
    return Livrer(ParametresAdmin(T.Cabinet), Source, Version, Libelle);
}

// A statement run on a firm's file by SQLite itself, beside the program (a trigger that refuses).
void ExecuterSQLite(const QString& Fichier, const char* Requete)
{
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Fichier).constData(), &base), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(base, Requete, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(base);
    sqlite3_close(base);
}

// Every file under a folder with a digest of its content, "name digest", sorted.
QStringList Empreinte(const QString& Racine)
{
    QStringList fichiers;
    QDirIterator parcours(Racine, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (parcours.hasNext()) {
        const QString fichier = parcours.next();
        fichiers << QDir(Racine).relativeFilePath(fichier) + u' '
                        + QString::fromLatin1(QCryptographicHash::hash(Contenu(fichier), QCryptographicHash::Sha256).toHex().left(16));
    }
    fichiers.sort();
    return fichiers;
}

// What a delivery leaves in the firm: the commands by version, the version of the commons.
QStringList Versions(TCabinetPaie& T)
{
    QStringList lignes;
    {
        TCabinetPaie::TLecture livre(T, QStringLiteral("Commun/C_PAIEMT.MDB"), QStringLiteral("DB_C_PAIEMT.STRUCT"));
        lignes << livre.Lignes(QStringLiteral("SELECT MAJ_VERSION, COUNT(*) AS NB FROM MAJ_PAIE GROUP BY MAJ_VERSION"));
    }
    TCabinetPaie::TLecture communs(T, QStringLiteral("Commun/C_PAIE.MDB"), QStringLiteral("DB_C_PAIE.STRUCT"));
    return lignes << communs.Lignes(QStringLiteral("SELECT VER_NUM FROM VERSION_SOCIALE"));
}

} // namespace

TEST(MajPaie, ConversionDuFichierSource)
{
    QStringList rapport;
    DefinirRapportPaie(std::make_unique<TRapportCapture>(rapport));
    QTemporaryDir dossier;
    TImportationSeqRub seqRub;
    seqRub.FichierMLX = Fixture(QStringLiteral("source.mlx"));
    seqRub.FichierMJP = dossier.filePath(QStringLiteral("SeqRub.mjp"));
    seqRub.VersionMAJ = 90;
    seqRub.LibelleMaj = QStringLiteral("Livraison 90");
    seqRub.ConvertirMLXtoMJP();
    DefinirRapportPaie(nullptr);
    EXPECT_EQ(Contenu(seqRub.FichierMJP), Contenu(Fixture(QStringLiteral("SeqRub.mjp"))));
    const QStringList attendu{
        QStringLiteral("Contenue du fichier source.mlx."),
        QStringLiteral("Détail des enregistrements contenus dans le fichier source.mlx :"),
        QStringLiteral("  - Rubriques: 5 éléments dont 3 seront repris."),
        QStringLiteral("  - Plans de paie : 2 éléments dont 1 seront repris."),
        QStringLiteral("  - Paramètrage OD-DUCS : 1 éléments dont 1 seront repris."),
        QStringLiteral("  - Libellés: 3 éléments dont 2 seront repris."),
        QStringLiteral("  - Libellés DUCS: 2 éléments dont 1 seront repris."),
        // The removal of a rubric counts among the variables.
        QStringLiteral("  - Variables: 3 éléments dont 3 seront repris."),
        QStringLiteral("  - Fichiers: 0 fichiers dont 1 seront repris."),
        QStringLiteral("  - TOTAL des enregistrements : 16"),
        QStringLiteral("  - TOTAL des enregistrements qui seront repris : 12"),
        QString(),
        // A value holding a separator of the exchange file is refused, never shifted.
        QStringLiteral("  - Ligne 8 refusée : le champ SLIC-INT contient \";\"."),
        QStringLiteral("  - Ligne 14 refusée : le champ SVAE-VARIABLE contient \"!\"."),
        QString()};
    EXPECT_EQ(rapport, attendu);
}

// A field the update reads as a number that holds anything else refuses its line at conversion,
// naming the line and the field: delivered, it would stop every opening of the firm's commons.
TEST(MajPaie, ChampNumeriqueIllisibleRefuse)
{
    const QString variable = QStringLiteral("T    ") + QStringLiteral("1001234567").repeated(6) + QStringLiteral("ON01");
    const QString rubrique = QString(34, u' ') + QStringLiteral("201");
    const struct {
        const char* Cas;
        QString Ligne;
        const char* Refus;
    } cas[] = {
        {"ordre de rubrique", QStringLiteral("RASUP3000000X"), "le champ SRUB-ORD n'est pas un nombre entier (\"000X\")"},
        // Read as 0, it would pass for the line completing the rubric and be dropped unreported.
        {"ordre d'une ligne ajoutée", QStringLiteral("RAJOU3000000X"), "le champ SRUB-ORD n'est pas un nombre entier (\"000X\")"},
        {"exposant négatif", QStringLiteral("RASUP30000002") + rubrique + QStringLiteral("0001-1"),
         "le champ SRUB-E1 n'est pas un nombre entier de 0 à 255 (\"-1\")"},
        {"code de libellé", QStringLiteral("LAJOU2O00Salaire"), "le champ SLIC-CLE n'est pas un nombre entier (\"2O00\")"},
        {"montant de variable", QStringLiteral("VAJOU2000T    10012345A7"),
         "le champ SVAE-M1 n'est pas un nombre entier (\"0012345A7\")"},
        {"mois de variable", QStringLiteral("VAJOU2000") + variable + QStringLiteral("1A2025"),
         "le champ SVAE-DAT-MOIS n'est pas un nombre entier (\"1A\")"},
        // Signs, leading zeros and blanks are numbers as the update reads them: the line is kept.
        {"montants signés, mois en blanc",
         QStringLiteral("VAJOU2000T    1-000123451+00012345") + QStringLiteral("0         ").repeated(4) + QStringLiteral("ON01  2025"),
         nullptr},
    };
    QTemporaryDir dossier;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        QFile source(dossier.filePath(QStringLiteral("source.mlx")));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(c.Ligne.toLatin1() + "\r\n");
        source.close();
        TImportationSeqRub seqRub;
        seqRub.FichierMLX = source.fileName();
        seqRub.FichierMJP = dossier.filePath(QStringLiteral("SeqRub.mjp"));
        seqRub.VersionMAJ = 90;
        if (!c.Refus) {
            EXPECT_TRUE(seqRub.ConvertirMLXtoMJP());
            EXPECT_EQ(seqRub.LignesRefusees, QStringList());
            EXPECT_TRUE(Contenu(seqRub.FichierMJP).contains("-00012345!1!+00012345!"));
            continue;
        }
        EXPECT_FALSE(seqRub.ConvertirMLXtoMJP());
        EXPECT_EQ(seqRub.LignesRefusees, QStringList{QStringLiteral("  - Ligne 1 refusée : %1.").arg(QString::fromUtf8(c.Refus))});
        EXPECT_EQ(Contenu(seqRub.FichierMJP), QByteArray());
    }
}

// An exchange file that cannot be written whole (a full disk) fails the conversion, naming the
// file, rather than leaving a short file that would be imported as the whole delivery.
TEST(MajPaie, EchangeSurDisquePlein)
{
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario& dialogues = *scenario;
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    QStringList rapport;
    DefinirRapportPaie(std::make_unique<TRapportCapture>(rapport));
    TImportationSeqRub seqRub;
    seqRub.FichierMLX = Fixture(QStringLiteral("livraison.mlx"));
    seqRub.FichierMJP = QStringLiteral("/dev/full");
    seqRub.VersionMAJ = 90;
    dialogues.Repondre(mrOk);
    EXPECT_THROW(seqRub.ConvertirMLXtoMJP(), Exception);
    DefinirRapportPaie(nullptr);
    ASSERT_EQ(dialogues.Dialogues().size(), 1);
    EXPECT_TRUE(dialogues.Dialogues().constFirst().Message.startsWith(QStringLiteral("Écriture du fichier \"/dev/full\" impossible")))
        << dialogues.Dialogues().constFirst().Message.toStdString();
}

TEST(MajPaie, LivraisonAppliqueeAuxCommuns)
{
    TCabinetPaie t;
    t.ExecuterCommunPaie({QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (2000, \"Salaire\")"),
                          QStringLiteral("INSERT INTO PLAN_PAIE (PP_CODE) VALUES (\"01\")")});
    const TResultat premiere = Livrer(t, Fixture(QStringLiteral("livraison.mlx")));
    ASSERT_EQ(premiere.Code, 0) << premiere.Erreurs.toStdString();
    EXPECT_TRUE(premiere.Sortie.contains(QStringLiteral("Rapport d'importation du fichier SeqRub-")));
    const QString rapport = premiere.Sortie.mid(premiere.Sortie.indexOf(QStringLiteral("Rapport de mise à jour")));
    EXPECT_EQ(rapport, QString::fromUtf8(Contenu(Fixture(QStringLiteral("rapport.txt"))))) << rapport.toStdString();

    // The commands by version in the delivered parameters, the commons after the update.
    {
        TCabinetPaie::TLecture livre(t, QStringLiteral("Commun/C_PAIEMT.MDB"), QStringLiteral("DB_C_PAIEMT.STRUCT"));
        EXPECT_EQ(livre.Lignes(QStringLiteral("SELECT MAJ_VERSION, COUNT(*) AS NB FROM MAJ_PAIE GROUP BY MAJ_VERSION")),
                  QStringList{QStringLiteral("90|10")});
    }
    QStringList dump;
    {
    TCabinetPaie::TLecture communs(t, QStringLiteral("Commun/C_PAIE.MDB"), QStringLiteral("DB_C_PAIE.STRUCT"));
    for (const char* requete :
         {"SELECT RUB_CODE, LR_ORDRE, LR_OPE, LR_F1, LR_R1, LR_E1, LR_F2, LR_R2, LR_E2, LR_F3, LR_R3, LR_E3, LR_NOTE FROM "
          "LIGNE_RUBRIQUE ORDER BY RUB_CODE, LR_ORDRE",
          "SELECT LIB_TYPE, LIB_CODE, LIB_LIB FROM LIBELLE ORDER BY LIB_CODE",
          "SELECT RUB_CODE, POD_SAL_DEB, POD_SAL_CRE, POD_CHG_DEB, POD_CHG_CRE, POD_EXCLURE, TB_CODE, LD_CODE FROM "
          "PARAM_OD_DUCS ORDER BY RUB_CODE",
          "SELECT TB_CODE, LD_CODE, LD_LIB, LD_FORMAT, LD_PLAF, LD_DEPLAF FROM LIBELLE_DUCS ORDER BY TB_CODE, LD_CODE",
          "SELECT TB_CODE FROM TYPE_BORDEREAU ORDER BY TB_CODE",
          "SELECT VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_NAT, VAR_LIB, VAR_CRDS, VAR_TCPP, VAR_BASE_SAL, VAR_TX_SAL, VAR_BASE_PAT "
          "FROM VARIABLE ORDER BY VAR_CODE",
          "SELECT PP_CODE, RUB_CODE, TB_CODE, LD_CODE, LPP_CPT_SAL_DEB, LPP_CPT_PAT_DEB, LPP_CPT_PAT_CRE FROM "
          "LIGNE_PLAN_PAIE ORDER BY PP_CODE, RUB_CODE",
          "SELECT VER_NUM FROM VERSION_SOCIALE"}) {
        dump << QString::fromLatin1(requete).section(QStringLiteral(" FROM "), 1, 1).section(u' ', 0, 0) + u':';
        dump << communs.Lignes(QString::fromLatin1(requete));
    }
    }
    EXPECT_EQ(dump.join(u'\n') + u'\n', QString::fromUtf8(Contenu(Fixture(QStringLiteral("communs.txt")))))
        << dump.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.SAV"))));

}

// A delivery that cannot be taken whole fails, names its file and changes nothing in the firm; an
// exchange file left in the temporary folder by an earlier run is never taken for its own.
TEST(MajPaie, LivraisonRefusee)
{
    TCabinetPaie t;
    ASSERT_EQ(Livrer(t, Fixture(QStringLiteral("livraison.mlx")), 90).Code, 0);
    const QStringList avant = Versions(t);
    ASSERT_EQ(avant, (QStringList{QStringLiteral("90|10"), QStringLiteral("90")}));
    ChargerParametrageCommun();
    const QDir temporaire(CheminWindows::VersLocal(ParametrageCommun().RepTemporaire));
    QFile reste(temporaire.filePath(QStringLiteral("SeqRub.mjp")));
    ASSERT_TRUE(reste.open(QIODevice::WriteOnly));
    reste.write("LIB;AJOU;2000;;Restée là!;Ancienne;90\r\n");
    reste.close();

    const QString absent = QDir(t.Chemin(QString())).filePath(QStringLiteral("absent.mlx"));
    const struct {
        const char* Cas;
        QString Source;
        int Version;
        const char* Message;
        QString Libelle = QStringLiteral("Livraison");
    } cas[] = {
        {"source absente", absent, 91, "absent.mlx"},
        {"ligne refusée", Fixture(QStringLiteral("source.mlx")), 91, "Ligne 8 refusée"},
        {"même version", Fixture(QStringLiteral("livraison.mlx")), 90, "n'est pas supérieure à la version 90"},
        {"version antérieure", Fixture(QStringLiteral("livraison.mlx")), 89, "livraison.mlx"},
        {"version nulle", Fixture(QStringLiteral("livraison.mlx")), 0, "doit être > 0"},
        // The label is a field of every exchange line: a ";" in it makes the import refuse them all.
        {"libellé refusé à l'import", Fixture(QStringLiteral("livraison.mlx")), 91, "sept champs", QStringLiteral("Paie; janvier")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        const TResultat r = Livrer(t, c.Source, c.Version, c.Libelle);
        EXPECT_NE(r.Code, 0);
        EXPECT_TRUE(r.Erreurs.contains(QString::fromUtf8(c.Message))) << r.Erreurs.toStdString();
        EXPECT_EQ(Versions(t), avant);
    }
    // The run's own exchange file is gone, the one left by someone else untouched.
    EXPECT_EQ(temporaire.entryList({QStringLiteral("SeqRub*.mjp")}, QDir::Files), QStringList{QStringLiteral("SeqRub.mjp")});
    EXPECT_EQ(Contenu(reste.fileName()), QByteArray("LIB;AJOU;2000;;Restée là!;Ancienne;90\r\n"));
}

// A misspelt switch ends the run before anything is opened: without its configuration file the
// firm's opening would fall back on the workstation's default firm (C here) and deliver there.
// Neither firm changes, and an unknown option or a stray word is refused the same way.
TEST(MajPaie, ParametreMalEcritRefuseAvantTouteOuverture)
{
    TCabinetPaie t;
    QTemporaryDir autre;
    const QString racineC = autre.filePath(QStringLiteral("cabinet"));
    CreerCabinet(DescriptionTest(racineC));
    TZUBEnvironnement c;
    c.Libelle = QStringLiteral("Cabinet C");
    c.WinProgramme = racineC + QStringLiteral("/Programme");
    c.WinCommun = racineC + QStringLiteral("/Commun");
    c.WinCompta = racineC + QStringLiteral("/Donnees");
    c.WinPaie = racineC + QStringLiteral("/Paie");
    c.WinEtats = racineC + QStringLiteral("/Etats");
    c.WinTemporaire = racineC + QStringLiteral("/Temp");
    for (const char* numero : {"0", "-1"}) {
        c.Numero = QString::fromLatin1(numero);
        TEnvironnementZUB::ObtenirInstance().AffecterEnvironnementBDR(c, false);
    }
    TEnvironnementZUB::LibererInstance();
    const auto avantA = Empreinte(t.Chemin(QString()));
    const auto avantC = Empreinte(racineC);

    QStringList malEcrits = ParametresAdmin(t.Cabinet);
    malEcrits.replaceInStrings(QStringLiteral("/FICHIERCONFIG="), QStringLiteral("/FICHIERCONFG="));
    const QString source = Fixture(QStringLiteral("livraison.mlx"));
    const struct {
        const char* Cas;
        QStringList Arguments;
        const char* Message;
    } cas[] = {
        {"paramètre mal écrit", QStringList{QStringLiteral("--version"), QStringLiteral("90"), source} + malEcrits,
         "Paramètre inconnu : /FICHIERCONFG="},
        {"option inconnue", QStringList{QStringLiteral("--versoin"), QStringLiteral("90"), source} + ParametresAdmin(t.Cabinet),
         "Paramètre inconnu : --versoin"},
        {"mot en trop", QStringList{QStringLiteral("--version"), QStringLiteral("90"), source, QStringLiteral("A")} + ParametresAdmin(t.Cabinet),
         "Paramètre inconnu : A"},
        {"version manquante", QStringList{source} + ParametresAdmin(t.Cabinet), "Argument manquant : --version"},
        {"version non numérique", QStringList{QStringLiteral("--version"), QStringLiteral("9O"), source} + ParametresAdmin(t.Cabinet),
         "Le numéro de version \"9O\" de --version n'est pas valide"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        const TResultat r = Lancer(c.Arguments);
        EXPECT_FALSE(r.Plante);
        EXPECT_EQ(r.Code, 2) << r.Erreurs.toStdString();
        EXPECT_TRUE(r.Erreurs.contains(QString::fromUtf8(c.Message))) << r.Erreurs.toStdString();
        EXPECT_EQ(Empreinte(t.Chemin(QString())), avantA);
        EXPECT_EQ(Empreinte(racineC), avantC);
    }
    // The help says what each exit code leaves.
    const TResultat aide = Lancer({QStringLiteral("--help")});
    EXPECT_EQ(aide.Code, 0);
    EXPECT_TRUE(aide.Sortie.contains(QStringLiteral("Codes de sortie :"))) << aide.Sortie.toStdString();
    EXPECT_TRUE(aide.Sortie.contains(QStringLiteral("  2  ligne de commande refusée"))) << aide.Sortie.toStdString();
}

// A firm that does not open (a wrong password) ends the run with 1, without a crash and with
// nothing delivered: the run again with the right password delivers and applies the version.
TEST(MajPaie, MotDePasseFauxRienNEstLivre)
{
    TCabinetPaie t;
    ASSERT_EQ(Livrer(t, Fixture(QStringLiteral("livraison.mlx")), 90).Code, 0);
    const QStringList avant = Versions(t);
    const TResultat refus = Livrer(ParametresAdmin(t.Cabinet, QStringLiteral("faux")), Fixture(QStringLiteral("livraison.mlx")), 91,
                                   QStringLiteral("Livraison 91"));
    EXPECT_FALSE(refus.Plante);
    EXPECT_EQ(refus.Code, 1) << refus.Erreurs.toStdString();
    EXPECT_TRUE(refus.Erreurs.contains(QStringLiteral("rien n'a été livré"))) << refus.Erreurs.toStdString();
    EXPECT_EQ(Versions(t), avant);

    const TResultat reprise = Livrer(t, Fixture(QStringLiteral("livraison.mlx")), 91, QStringLiteral("Livraison 91"));
    EXPECT_EQ(reprise.Code, 0) << reprise.Erreurs.toStdString();
    EXPECT_EQ(Versions(t), (QStringList{QStringLiteral("90|10"), QStringLiteral("91|10"), QStringLiteral("91")}));
}

// A delivery stored whose application to the commons fails says so: the version is in the
// delivered parameters, the commons keep theirs, and the next opening of the firm applies it.
TEST(MajPaie, LivraisonEnregistreeNonAppliqueeNommee)
{
    TCabinetPaie t;
    ASSERT_EQ(Livrer(t, Fixture(QStringLiteral("livraison.mlx")), 90).Code, 0);
    const auto sqlite = [&](const char* Requete) { ExecuterSQLite(t.Chemin(QStringLiteral("Commun/C_PAIE.MDB")), Requete); };
    sqlite("CREATE TRIGGER REFUS BEFORE INSERT ON VERSION_SOCIALE BEGIN SELECT RAISE(ABORT, 'refus'); END");
    const TResultat r = Livrer(t, Fixture(QStringLiteral("livraison.mlx")), 91, QStringLiteral("Livraison 91"));
    EXPECT_FALSE(r.Plante);
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Erreurs.contains(QStringLiteral("est enregistrée dans le paramétrage livré mais n'a pas été appliquée"))) << r.Erreurs.toStdString();
    EXPECT_EQ(Versions(t), (QStringList{QStringLiteral("90|10"), QStringLiteral("91|10"), QStringLiteral("90")}));
    sqlite("DROP TRIGGER REFUS");
    ASSERT_TRUE(OuvrirEtFermerCabinetPaie());
    EXPECT_EQ(Versions(t), (QStringList{QStringLiteral("90|10"), QStringLiteral("91|10"), QStringLiteral("91")}));
}

// A firm whose commons are on the server: the version is read and the commands applied there, where
// no commons file lies, and a marker nobody holds, left by a program that stopped, does not keep the
// funds from their refresh.
TEST(MajPaie, LivraisonSurCommunsServeur)
{
    EXIGER_SERVEUR_MARIADB();
    TCabinetTest t;
    TDescriptionCabinet description = DescriptionTest(QString());
    description.ServeurSQL = VariableTest("MELIX_TEST_MYSQL_HOST") + u':' + VariableTest("MELIX_TEST_MYSQL_PORT");
    description.UtilisateurSQL = VariableTest("MELIX_TEST_MYSQL_USER");
    description.MotDePasseSQL = VariableTest("MELIX_TEST_MYSQL_PASSWORD");
    const QString code = QStringLiteral("PAI%1").arg(getpid());
    description.Dossiers = {{code, QStringLiteral("SARL PAIE"), QString(), QString(), {}}};
    const auto serveur = ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"), VariableTest("MELIX_TEST_MYSQL_PORT"),
                                                       description.UtilisateurSQL, description.MotDePasseSQL, QString(), QString(), true);
    const auto nettoyage = qScopeGuard([&] {
        for (const QString& schema : {QStringLiteral("prod_commun"), QStringLiteral("compta_") + code, QStringLiteral("compta_") + code.toLower()})
            serveur->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema));
    });
    t.Creer(description);
    ASSERT_FALSE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.MDB"))));
    {
        JetConnexion livre;
        ASSERT_TRUE(livre.Ouvrir(t.Chemin(QStringLiteral("Commun/C_PAIEMT.MDB"))));
        ASSERT_EQ(livre.Executer(QStringLiteral("INSERT INTO VERSION_CAISSE (VER_CAI_NUM) VALUES (3)")), 1) << livre.DerniereErreur().toStdString();
    }
    QFile marqueur(t.Chemin(QStringLiteral("Commun/C_PAIE.MAJ")));
    ASSERT_TRUE(marqueur.open(QIODevice::WriteOnly));
    marqueur.close();
    TZUBDataBase communs(QStringLiteral("DB_TEST_SERVEUR"));
    communs.SetDatabaseName(QStringLiteral("DB_TEST_SERVEUR"));
    communs.CreerMoteur(TTypeMoteurZUB::MySQL, description.ServeurSQL, description.MotDePasseSQL, QStringLiteral("prod_commun"), QString(),
                        description.UtilisateurSQL);
    communs.Open();
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEST_SERVEUR"), QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (2000, 'Salaire')"));

    // The firm's opening removes the stale marker and refreshes the funds at once.
    t.Parametres(QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"), QStringLiteral("/BASEMTLOCALE-")});
    InitialiserPaie();
    {
        TOuvrirCabinet ouverture;
        ouverture.Appli = {aPaie, aSecurite};
        ASSERT_TRUE(ouverture.Executer());
        EXPECT_FALSE(QFile::exists(marqueur.fileName()));
        EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_TEST_SERVEUR"), QStringLiteral("SELECT VER_CAI_NUM FROM VERSION_CAISSE")),
                  QStringList{QStringLiteral("3")});
        EXPECT_EQ(TerminerProgramme(), QStringList());
    }
    ASSERT_TRUE(marqueur.open(QIODevice::WriteOnly));
    marqueur.close();

    const TResultat r = Livrer(ParametresAdmin(t.Cabinet), Fixture(QStringLiteral("livraison.mlx")), 90, QStringLiteral("Livraison 90"));
    EXPECT_FALSE(r.Plante);
    ASSERT_EQ(r.Code, 0) << r.Erreurs.toStdString();
    EXPECT_TRUE(r.Sortie.contains(QStringLiteral("Rapport de mise à jour du paramétrage de paie"))) << r.Sortie.toStdString();
    EXPECT_FALSE(QFile::exists(marqueur.fileName()));
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_TEST_SERVEUR"), QStringLiteral("SELECT VER_NUM FROM VERSION_SOCIALE")),
              QStringList{QStringLiteral("90")});
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_TEST_SERVEUR"), QStringLiteral("SELECT VER_CAI_NUM FROM VERSION_CAISSE")),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_TEST_SERVEUR"), QStringLiteral("SELECT COUNT(*) FROM LIGNE_RUBRIQUE")),
              QStringList{QStringLiteral("2")});
    communs.Close();
}

// The exchange files of the delivery tool started as Outil, in its private folder of Temporaire.
// The name of the run's own temporary folders.
QString DossiersEchange(const QProcess& Outil)
{
    return QStringLiteral("melix-%1-*").arg(Outil.processId());
}

QFileInfoList FichiersEchange(const QProcess& Outil, const QString& Temporaire = QDir::tempPath())
{
    QFileInfoList fichiers;
    QDirIterator dossiers(Temporaire, {DossiersEchange(Outil)}, QDir::Dirs | QDir::Hidden);
    while (dossiers.hasNext())
        fichiers << QDir(dossiers.next()).entryInfoList({QStringLiteral("SeqRub-*.mjp")}, QDir::Files);
    return fichiers;
}

// Two runs delivering the same version at once: the run that imports second finds the version
// taken once it holds the delivered parameters, and refuses instead of doubling the commands.
TEST(MajPaie, LivraisonsSimultanees)
{
    TCabinetPaie t;
    ASSERT_EQ(Livrer(t, Fixture(QStringLiteral("livraison.mlx")), 90).Code, 0);
    // The other run is importing version 91.
    JetConnexion autre;
    ASSERT_TRUE(autre.Ouvrir(t.Chemin(QStringLiteral("Commun/C_PAIEMT.MDB"))));
    ASSERT_TRUE(autre.DebutTransaction());
    ASSERT_EQ(autre.Executer(QStringLiteral("INSERT INTO MAJ_PAIE (MAJ_DOMAINE, MAJ_COMMANDE, MAJ_CLE, MAJ_OPTIONS, MAJ_VALEUR, MAJ_LIB, "
                                            "MAJ_VERSION) VALUES (\"LIB\", \"MODI\", \"2000\", \"\", \"Autre!\", \"Autre\", 91)")),
              1);
    QProcess outil;
    LancerLivraison(outil, t, Fixture(QStringLiteral("livraison.mlx")), 91, QStringLiteral("Livraison 91"));
    // This run has checked the version and converted; it waits for the other's write lock.
    const auto converti = [&outil] {
        const QFileInfoList fichiers = FichiersEchange(outil);
        return std::any_of(fichiers.cbegin(), fichiers.cend(), [](const QFileInfo& f) { return f.size() > 0; });
    };
    ASSERT_TRUE(AttendreDansDossiers({QDir::tempPath()}, converti, QDeadlineTimer(60000), {DossiersEchange(outil)}))
        << outil.readAllStandardError().toStdString();
    ASSERT_TRUE(autre.Valider());
    autre.Fermer();
    ASSERT_TRUE(outil.waitForFinished(300000));
    const QString erreurs = QString::fromUtf8(outil.readAllStandardError());
    EXPECT_NE(outil.exitCode(), 0);
    EXPECT_TRUE(erreurs.contains(QStringLiteral("n'est pas supérieure à la version 91"))) << erreurs.toStdString();
    EXPECT_EQ(Versions(t), (QStringList{QStringLiteral("90|10"), QStringLiteral("91|1"), QStringLiteral("90")}));
}

// A run killed while it delivers leaves its exchange file, which the next run of the user removes;
// a delivery stored whose application did not happen (killed between the two, or the application
// failed) is applied by the same command run again, which says so and ends with 0.
TEST(MajPaie, RelanceApresUnArret)
{
    TCabinetPaie t;
    ASSERT_EQ(Livrer(t, Fixture(QStringLiteral("livraison.mlx")), 90).Code, 0);
    QTemporaryDir temporaire;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("TMPDIR"), temporaire.path());
    const auto livrer = [&](int Version) {
        QProcess outil;
        outil.setProcessEnvironment(environnement);
        LancerLivraison(outil, t, Fixture(QStringLiteral("livraison.mlx")), Version, QStringLiteral("Livraison"));
        EXPECT_TRUE(outil.waitForFinished(300000));
        return TResultat{outil.exitCode(), QString::fromUtf8(outil.readAllStandardOutput()),
                         QString::fromUtf8(outil.readAllStandardError()), outil.exitStatus() == QProcess::CrashExit};
    };
    // Killed once converted, while it waits for another program's write lock to import.
    QFileInfoList laisses;
    {
        JetConnexion autre;
        ASSERT_TRUE(autre.Ouvrir(t.Chemin(QStringLiteral("Commun/C_PAIEMT.MDB"))));
        ASSERT_TRUE(autre.DebutTransaction());
        ASSERT_EQ(autre.Executer(QStringLiteral("INSERT INTO MAJ_PAIE (MAJ_DOMAINE, MAJ_COMMANDE, MAJ_CLE, MAJ_OPTIONS, MAJ_VALEUR, "
                                                "MAJ_LIB, MAJ_VERSION) VALUES (\"LIB\", \"MODI\", \"2000\", \"\", \"Autre!\", \"Autre\", 91)")),
                  1);
        QProcess outil;
        outil.setProcessEnvironment(environnement);
        LancerLivraison(outil, t, Fixture(QStringLiteral("livraison.mlx")), 91, QStringLiteral("Livraison 91"));
        const auto laisse = [&] {
            laisses = FichiersEchange(outil, temporaire.path());
            return !laisses.isEmpty() && laisses.constFirst().size() > 0;
        };
        ASSERT_TRUE(AttendreDansDossiers({temporaire.path()}, laisse, QDeadlineTimer(60000), {DossiersEchange(outil)}))
            << outil.readAllStandardError().toStdString();
        outil.kill();
        outil.waitForFinished();
        autre.Annuler();
    }
    ASSERT_TRUE(QFile::exists(laisses.constFirst().filePath()));
    // Stored, not applied: the commons refuse the new version.
    const auto sqlite = [&](const char* Requete) { ExecuterSQLite(t.Chemin(QStringLiteral("Commun/C_PAIE.MDB")), Requete); };
    sqlite("CREATE TRIGGER REFUS BEFORE INSERT ON VERSION_SOCIALE BEGIN SELECT RAISE(ABORT, 'refus'); END");
    const TResultat stockee = livrer(91);
    EXPECT_EQ(stockee.Code, 1) << stockee.Erreurs.toStdString();
    EXPECT_FALSE(QFile::exists(laisses.constFirst().filePath()));
    ASSERT_EQ(Versions(t), (QStringList{QStringLiteral("90|10"), QStringLiteral("91|10"), QStringLiteral("90")}));
    sqlite("DROP TRIGGER REFUS");
    const TResultat relance = livrer(91);
    EXPECT_EQ(relance.Code, 0) << relance.Erreurs.toStdString();
    EXPECT_TRUE(relance.Sortie.contains(QStringLiteral("La version 91, déjà enregistrée dans le paramétrage livré"))) << relance.Sortie.toStdString();
    EXPECT_EQ(Versions(t), (QStringList{QStringLiteral("90|10"), QStringLiteral("91|10"), QStringLiteral("91")}));
    // Delivered and applied: the same command again is refused as before.
    const TResultat encore = livrer(91);
    EXPECT_EQ(encore.Code, 1);
    EXPECT_TRUE(encore.Erreurs.contains(QStringLiteral("n'est pas supérieure à la version 91"))) << encore.Erreurs.toStdString();
}

// The firm's fund parameters follow the delivery without losing what the firm changed.
TEST(MajPaie, RafraichissementDesCaisses)
{
    TCabinetPaie t;
    t.ExecuterLivre({
        QStringLiteral("INSERT INTO VERSION_CAISSE (VER_CAI_NUM) VALUES (5)"),
        QStringLiteral("INSERT INTO TYPE_BORDEREAU (TB_CODE, TB_LIB, TB_OPS, TB_VERSION_CAISSE) VALUES (\"#RET\", \"Retraite\", \"\", 5)"),
        QStringLiteral("INSERT INTO TYPE_BORDEREAU (TB_CODE, TB_LIB, TB_OPS, TB_VERSION_CAISSE) VALUES (\"#PREV\", \"Prévoyance\", \"I\", 5)"),
        // Equal to the firm's own line 100: it goes back under delivery.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 100, \"421\", \"Retraite\", 5)"),
        // Different from the firm's own line 200: the firm keeps its values.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 200, \"999\", \"Livrée\", 5)"),
        // Older delivery at the firm: overwritten.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 300, \"431\", \"Nouvelle\", 5)"),
        // New.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#PREV\", 400, \"437\", \"Prévoyance\", 5)"),
    });
    t.ExecuterCommunPaie({
        QStringLiteral("INSERT INTO VERSION_CAISSE (VER_CAI_NUM) VALUES (2)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 100, \"421\", \"Retraite\", 0)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 200, \"111\", \"A moi\", 0)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 300, \"430\", \"Ancienne\", 2)"),
        // Delivered once, gone from the delivery: removed under a generic fund type only.
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"#RET\", 500, \"\", \"Disparue\", 2)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE) VALUES "
                       "(\"CABINET\", 500, \"\", \"Propre\", 2)"),
    });
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aPaie};
    ASSERT_TRUE(ouverture.Executer());
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_C_PAIE"),
                                   QStringLiteral("SELECT TB_CODE, RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE FROM "
                                                  "LIGNE_CAISSE ORDER BY TB_CODE, RUB_CODE")),
              (QStringList{QStringLiteral("#PREV|400|437|Prévoyance|5"), QStringLiteral("#RET|100|421|Retraite|5"),
                           QStringLiteral("#RET|200|111|A moi|0"), QStringLiteral("#RET|300|431|Nouvelle|5"),
                           QStringLiteral("CABINET|500||Propre|2")}));
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_C_PAIE"),
                                   QStringLiteral("SELECT TB_CODE, TB_OPS, TB_VERSION_CAISSE FROM TYPE_BORDEREAU ORDER BY TB_CODE")),
              (QStringList{QStringLiteral("#PREV|I|5"), QStringLiteral("#RET|T|5")}));
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_C_PAIE"), QStringLiteral("SELECT VER_CAI_NUM FROM VERSION_CAISSE")),
              QStringList{QStringLiteral("5")});
}

namespace {

QString Commande(const char* Domaine, const char* Commande, const char* Cle, const char* Options, const QString& Valeur)
{
    return QStringLiteral("INSERT INTO MAJ_PAIE (MAJ_DOMAINE, MAJ_COMMANDE, MAJ_CLE, MAJ_OPTIONS, MAJ_VALEUR, MAJ_LIB, "
                          "MAJ_VERSION) VALUES (\"%1\", \"%2\", \"%3\", \"%4\", %5, \"Livraison\", 95)")
        .arg(QLatin1String(Domaine), QLatin1String(Commande), QLatin1String(Cle), QLatin1String(Options),
             ZUBValSQLJet::Texte(Valeur));
}

} // namespace

// Each domain of the update applied to the firm's commons at the opening of the firm.
TEST(MajPaie, CommandesParDomaine)
{
    TCabinetPaie t;
    QFile grilles(t.Chemin(QStringLiteral("Programme/Base/grilles.gri")));
    ASSERT_TRUE(grilles.open(QIODevice::WriteOnly));
    grilles.write("G;#G1;Grille des primes;2;REF1;REF2;Libellé 1;Libellé 2\r\nLG;#G1;01/01/2025;1.5;0;12.25\r\nX;ignoré\r\n");
    grilles.close();
    QFile::copy(t.Chemin(QStringLiteral("Programme/Base/grilles.gri")), t.Chemin(QStringLiteral("Programme/Base/MAJ.GRI")));
    QFile dehors(t.Chemin(QStringLiteral("Programme/dehors.gri")));
    ASSERT_TRUE(dehors.open(QIODevice::WriteOnly));
    dehors.write("G;G2;Grille du dehors;2;REF1;REF2;Libellé 1;Libellé 2\r\n");
    dehors.close();
    t.ExecuterCommunPaie({
        QStringLiteral("INSERT INTO VERSION_SOCIALE (VER_NUM) VALUES (90)"),
        QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (2000, \"Salaire\")"),
        QStringLiteral("INSERT INTO PLAN_PAIE (PP_CODE) VALUES (\"01\")"),
        QStringLiteral("INSERT INTO PLAN_PAIE (PP_CODE) VALUES (\"02\")"),
        QStringLiteral("INSERT INTO LIGNE_PLAN_PAIE (PP_CODE, RUB_CODE, TB_CODE) VALUES (\"02\", 1000, \"\")"),
        QStringLiteral("INSERT INTO PARAM_OD_DUCS (RUB_CODE, POD_SAL_DEB, POD_SAL_CRE) VALUES (2000, \"421CAB\", \"\")"),
        // A modification naming a fund type the firm does not have is not applied.
        QStringLiteral("INSERT INTO PARAM_OD_DUCS (RUB_CODE, POD_SAL_DEB, TB_CODE) VALUES (3000, \"421\", \"AUTRE\")"),
        QStringLiteral("INSERT INTO TYPE_BORDEREAU (TB_CODE) VALUES (\"URSSAF\")"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, LD_CODE, RUB_CODE, PODC_LIB) VALUES (\"#RET\", \"X1\", 500, \"Ancienne\")"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, LD_CODE, RUB_CODE, PODC_LIB) VALUES (\"#RET\", \"X1\", 600, \"A retirer\")"),
    });
    t.ExecuterLivre({
        QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (1000, \"Livrée\")"),
        // A rubric line of a rubric the firm does not have adds nothing.
        Commande("RUB", "AJOU", "1000", "0001", QStringLiteral("Note!1!1!1!0!!0!0!!0!0!")),
        // The accounts the firm filled stay, the rest is updated.
        Commande("POD", "AMOD", "2000", "", QStringLiteral("421LIV!425LIV!645!431!!!URSSAF!100!!!!!!")),
        Commande("POD", "AMOD", "3000", "", QStringLiteral("!!!!!!INCONNU!100!!!!!!")),
        // Every plan, and the plans that already hold rubric 1000.
        Commande("PLP", "AJOU", "*", "0000", QStringLiteral("2000!Salaire!S!URSSAF!100!421!!645!431!")),
        Commande("PLP", "AJOU", "", "1000", QStringLiteral("1000!Prime!S!RET!200!!!!!")),
        Commande("CAI", "AMOD", "500", "#RET!X1", QStringLiteral("1!2!3!4!False!NA!ORG!INST!SPEC!QUAL!Nouvelle!7!")),
        Commande("CAI", "ASUP", "600", "#RET!X1", QStringLiteral("")),
        Commande("CAI", "AJOU", "700", "#RET!X2", QStringLiteral("!!!!!!!!!!Ajoutée!7!")),
        Commande("FIC", "AJOU", "", "", QStringLiteral("grilles.gri")),
        // A data file whose extension is in capitals is not imported.
        Commande("FIC", "AJOU", "", "", QStringLiteral("MAJ.GRI")),
        // Nor a file outside the Base folder.
        Commande("FIC", "AJOU", "", "", QStringLiteral("..\\dehors.gri")),
        Commande("FIC", "AJOU", "", "", QStringLiteral("sous/../../dehors.gri")),
        Commande("FIC", "AJOU", "", "", QDir::toNativeSeparators(t.Chemin(QStringLiteral("Programme/dehors.gri")))),
    });
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aPaie};
    ASSERT_TRUE(ouverture.Executer());
    const QString base = QStringLiteral("DB_C_PAIE");
    EXPECT_TRUE(TCabinetPaie::Lignes(base, QStringLiteral("SELECT RUB_CODE FROM LIGNE_RUBRIQUE")).isEmpty());
    EXPECT_EQ(TCabinetPaie::Lignes(base, QStringLiteral("SELECT POD_SAL_DEB, POD_SAL_CRE, POD_CHG_DEB, TB_CODE, LD_CODE FROM "
                                                        "PARAM_OD_DUCS ORDER BY RUB_CODE")),
              (QStringList{QStringLiteral("421CAB|425LIV|645|URSSAF|100"), QStringLiteral("421|||AUTRE|")}));
    EXPECT_EQ(TCabinetPaie::Lignes(base, QStringLiteral("SELECT PP_CODE, RUB_CODE, TB_CODE FROM LIGNE_PLAN_PAIE ORDER BY "
                                                        "PP_CODE, RUB_CODE")),
              (QStringList{QStringLiteral("01|2000|URSSAF"), QStringLiteral("02|1000|"), QStringLiteral("02|2000|URSSAF")}));
    EXPECT_EQ(TCabinetPaie::Lignes(base, QStringLiteral("SELECT RUB_CODE, PODC_SAL_DEB, PODC_LIB, PODC_VERSION_CAISSE FROM "
                                                        "LIGNE_CAISSE ORDER BY RUB_CODE")),
              (QStringList{QStringLiteral("500|1|Nouvelle|7"), QStringLiteral("700||Ajoutée|7")}));
    EXPECT_EQ(TCabinetPaie::Lignes(base, QStringLiteral("SELECT GRI_CODE, GRI_LIB FROM GRILLE")),
              QStringList{QStringLiteral("G1|Grille des primes")});
    EXPECT_EQ(TCabinetPaie::Lignes(base, QStringLiteral("SELECT GRI_CODE, LGR_VAL_E1, LGR_VAL_SORTIE FROM LIGNE_GRILLE")),
              QStringList{QStringLiteral("G1|1,5|12,25")});
    EXPECT_EQ(TCabinetPaie::Lignes(base, QStringLiteral("SELECT VER_NUM FROM VERSION_SOCIALE")), QStringList{QStringLiteral("95")});
}

// A repair of old commons that fails half-way takes the update back with it: the commons keep
// their version, so the next opening applies the commands and runs the repair again, whole.
TEST(MajPaie, ReparationInterrompueRejoueeALOuvertureSuivante)
{
    TCabinetPaie t;
    t.ExecuterCommunPaie({
        QStringLiteral("INSERT INTO VERSION_SOCIALE (VER_NUM) VALUES (38)"),
        QStringLiteral("INSERT INTO TYPE_BORDEREAU (TB_CODE) VALUES (\"#RET\")"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, LD_CODE, RUB_CODE, PODC_CODE_INST) VALUES (\"#RET\", \"X1\", 10, \"A020\")"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, LD_CODE, RUB_CODE, PODC_CODE_INST) VALUES (\"#RET\", \"X2\", 11, \"0579\")"),
        // A pension fund of the old agreement: the repair copies it through a table append, which
        // must write inside the update's transaction too.
        QStringLiteral("INSERT INTO BORDEREAUX (BDX_CODE, BDX_NUM_AGR, TB_CODE, BDX_LIB) VALUES (\"MORN\", \"G023\", \"#RET\", \"Mornay\")"),
    });
    t.ExecuterLivre({Commande("CAI", "AJOU", "700", "#RET!X3", QStringLiteral("!!!!!!!!!!Ajoutée!7!"))});
    const auto sqlite = [&](const char* Requete) { ExecuterSQLite(t.Chemin(QStringLiteral("Commun/C_PAIE.MDB")), Requete); };
    // The repair's second step (the fund type marked as a pension's) is refused, after its first
    // step moved the line.
    sqlite("CREATE TRIGGER REFUS BEFORE UPDATE ON TYPE_BORDEREAU BEGIN SELECT RAISE(ABORT, 'refus'); END");
    t.Scenario->Repondre(mrOk);
    bool ouvert = true;
    try {
        ouvert = OuvrirEtFermerCabinetPaie();
    } catch (const Exception&) {
        ouvert = false;
    }
    EXPECT_FALSE(ouvert);
    LibererDataModuleBDDPaie();
    LibererDataModuleBDDCommun();
    const auto etat = [&] {
        TCabinetPaie::TLecture communs(t, QStringLiteral("Commun/C_PAIE.MDB"), QStringLiteral("DB_C_PAIE.STRUCT"));
        return communs.Lignes(QStringLiteral("SELECT VER_NUM FROM VERSION_SOCIALE"))
               + communs.Lignes(QStringLiteral("SELECT TB_CODE, RUB_CODE FROM LIGNE_CAISSE ORDER BY RUB_CODE"))
               + communs.Lignes(QStringLiteral("SELECT TB_CODE, TB_OPS FROM TYPE_BORDEREAU WHERE TB_CODE = \"#RET\""))
               + communs.Lignes(QStringLiteral("SELECT BDX_CODE, BDX_NUM_AGR, TB_CODE, BDX_TYPE, BDX_LIB FROM BORDEREAUX ORDER BY BDX_CODE"));
    };
    EXPECT_EQ(etat(), (QStringList{QStringLiteral("38"), QStringLiteral("#RET|10"), QStringLiteral("#RET|11"),
                                   QStringLiteral("#RET|"), QStringLiteral("MORN|G023|#RET||Mornay")}));

    sqlite("DROP TRIGGER REFUS");
    ASSERT_TRUE(OuvrirEtFermerCabinetPaie());
    EXPECT_EQ(etat(), (QStringList{QStringLiteral("95"), QStringLiteral("#MORNAY_RT|10"), QStringLiteral("#RET|11"),
                                   QStringLiteral("#RET|700"), QStringLiteral("#RET|I"),
                                   QStringLiteral("MORN|H023|#RET|I|Prevoyance Mornay"),
                                   QStringLiteral("MORNAY_RT|G023|#MORNAY_RT||MORNAY retraite")}));
}
