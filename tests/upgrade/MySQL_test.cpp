// A dossier's accounting schema on the MariaDB test server (scripts/test-mariadb), created and
// brought up to date through the client platform's stand-in, then upgraded by its script: data
// statements and steps run on the SQL connection, structure statements are left to the platform.
// Without the platform, the program brings the schema up to date itself.
// Outside CI, without the server, the tests skip; under CI they fail.
#include "ServeurTest.h"
#include "ContexteCabinet.h"

#include "CodePage.h"
#include "U_ExecuterDB.h"
#include "U_MaintenanceSchemasSQL.h"
#include "U_MiseAJourBase.h"
#include "U_SchemaStructureSQL.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBQuery.h"
#include "SchemasMySQLFactices.h"
#include "UqaClientFactice.h"

#include <mysql.h>
#include <unistd.h>

namespace {

class EtapeSurConnexionSQL : public TExecuterDB {
public:
    void Executer() override
    {
        if (!DataBaseMAJ_SQL || DB)
            throw EGestion(QStringLiteral("L'étape devait recevoir la connexion SQL"));
        ExecuterSurBase(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES (\"ET\", \"Étape\")"));
    }
};

// A step that changes the structure itself, as a script's program step may.
class EtapeRetirantUneColonne : public TExecuterDB {
public:
    void Executer() override { ExecuterSurBase(QStringLiteral("ALTER TABLE JOURNAL DROP COLUMN JNL_LIB")); }
};

class MiseAJourMySQL : public ContexteCabinet {
protected:
    void SetUp() override
    {
        EXIGER_SERVEUR_TEST();
        ContexteCabinet::SetUp();
        Adresse = AdresseServeurTest();
        auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
        plateforme->AjouterServeur({Adresse, Env("MELIX_TEST_MYSQL_USER"), Env("MELIX_TEST_MYSQL_PASSWORD"), true});
        plateforme->SetCompteSysteme(Env("MELIX_TEST_MYSQL_USER"), Env("MELIX_TEST_MYSQL_PASSWORD"));
        DefinirBibliothequeUqaClient(std::move(plateforme));
        InstallerSchemasFactices();
        Module->Login = Env("MELIX_TEST_MYSQL_USER");
        Module->MotDePasse = Env("MELIX_TEST_MYSQL_PASSWORD");
        ParametrageCommun().WinAdrSrvDonnees = Adresse;
        ParametrageCommun().WinAdrSrvDossiers = Adresse;
        CodeDossier = QStringLiteral("T%1").arg(getpid());
        Schema = QStringLiteral("compta_") + CodeDossier;
        BaseEssai = Racine.filePath(QStringLiteral("Base"));
        QDir().mkpath(BaseEssai);
        for (const char* fichier : {"DB_D_COMPTA.STRUCT", "DB_D_IMMO.STRUCT", "DB_D_REVISION.STRUCT", "compta.ini"})
            ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QString::fromLatin1(fichier)),
                                    QDir(BaseEssai).filePath(QString::fromLatin1(fichier))));
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/REPBASE=") + BaseEssai});
        EnregistrerClasseExecuter<EtapeSurConnexionSQL>(QStringLiteral("TEtapeSurConnexionSQL"));
        EnregistrerClasseExecuter<EtapeRetirantUneColonne>(QStringLiteral("TEtapeRetirantUneColonne"));
        Dossier = QDir(Donnees).filePath(QStringLiteral("A") + CodeDossier);
        QDir().mkpath(Dossier);
    }

    void TearDown() override
    {
        if (!Schema.isEmpty())
            Serveur().Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        DefinirSchemasFactices(nullptr);
        DefinirBibliothequeUqaClient(nullptr);
        ContexteCabinet::TearDown();
    }

    TZUBConnexionMySQL& Serveur()
    {
        if (!FServeur)
            FServeur = std::make_unique<TZUBConnexionMySQL>(ParametresServeurTest());
        return *FServeur;
    }

    QString Valeur(const QString& Requete)
    {
        auto resultat = Serveur().Interroger(Requete);
        return resultat && resultat->Suivant() ? resultat->Texte(0) : QString();
    }

    void Ecrire(const QString& Nom, const QStringList& Lignes)
    {
        QFile fichier(QDir(BaseEssai).filePath(Nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(CodePage::EncoderAnsi(Lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    QString Adresse;
    QString CodeDossier;
    QString Schema;
    QString BaseEssai;
    QString Dossier;
    std::unique_ptr<TZUBConnexionMySQL> FServeur;
};

TEST_F(MiseAJourMySQL, LeSchemaEstCreeALaVersionCouranteEtMisAJourParLaPlateformeEtLeScript)
{
    const std::unique_ptr<TIConnexion> plateforme = InstancierDialogueUqaClient<TIConnexion>();
    ASSERT_TRUE(plateforme->ConnectMaintenance(Module->Login, Module->MotDePasse, Adresse));
    const QString description = QDir(BaseEssai).filePath(QStringLiteral("compta.ini"));
    ASSERT_TRUE(plateforme->CreerBaseDeDonneesSQL(Schema, description, QString())) << plateforme->GetMessageErreurComplet().toStdString();
    EXPECT_EQ(Valeur(QStringLiteral("SELECT MAX(VER_NUM) FROM %1.VERSION_COMPTA").arg(Schema)), QStringLiteral("458"));
    EXPECT_FALSE(plateforme->MajNecessaire(Schema, description));

    // The schema as an older program left it.
    Serveur().Executer(QStringLiteral("UPDATE %1.VERSION_COMPTA SET VER_NUM = 451").arg(Schema));
    Serveur().Executer(QStringLiteral("ALTER TABLE %1.JOURNAL DROP COLUMN JNL_LIB").arg(Schema));
    EXPECT_TRUE(plateforme->MajNecessaire(Schema, description));
    Ecrire(QStringLiteral("DB_D_COMPTA.ver"), {QStringLiteral("D_COMPTA=452"), QStringLiteral("#452"),
                                               QStringLiteral("SQL=CREATE TABLE PAS_SUR_MYSQL (A TEXT(1))"),
                                               QStringLiteral("DAO=RENOMMER;JOURNAL;JNL_LIB;JNL_LIBELLE"),
                                               QStringLiteral("MAJ=JOURNAL"),
                                               QStringLiteral("SQL=update JOURNAL set JNL_TYPE = \"X\" where JNL_CODE = \"AC\""),
                                               QStringLiteral("EXE=TEtapeSurConnexionSQL")});
    Ecrire(QStringLiteral("donnees.ver"), {QStringLiteral("@JOURNAL"), QString(), QStringLiteral("JNL_CODE;JNL_LIB"),
                                          QStringLiteral("\"AC\";\"Achats\""), QStringLiteral("\"VT\";\"Ventes\"")});
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    InitBDD(&compta, QDir(Dossier).filePath(QStringLiteral("D_COMPTA.MDB")), true, QString(), QStringLiteral("A"), CodeDossier);
    EXPECT_TRUE(compta.Connected());
    EXPECT_EQ(compta.Moteur()->NomMoteur(), QStringLiteral("MySQL"));
    EXPECT_EQ(compta.NomTableVersion(), QStringLiteral("VERSION_COMPTA"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT MAX(VER_NUM) FROM %1.VERSION_COMPTA").arg(Schema)), QStringLiteral("452"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT COUNT(*) FROM %1.VERSION_COMPTA").arg(Schema)), QStringLiteral("1"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT JNL_LIB FROM %1.JOURNAL WHERE JNL_CODE = 'VT'").arg(Schema)), QStringLiteral("Ventes"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT JNL_TYPE FROM %1.JOURNAL WHERE JNL_CODE = 'AC'").arg(Schema)), QStringLiteral("X"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT JNL_LIB FROM %1.JOURNAL WHERE JNL_CODE = 'ET'").arg(Schema)), QStringLiteral("Étape"));
    EXPECT_TRUE(Valeur(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '%1' AND "
                                      "TABLE_NAME = 'PAS_SUR_MYSQL'").arg(Schema))
                    .isEmpty());
    EXPECT_FALSE(plateforme->MajNecessaire(Schema, description));

    // The dossier password copied into the schema's parameters.
    Serveur().Executer(QStringLiteral("INSERT INTO %1.PARAMETRE_COMPTA (PAR_CABDOS) VALUES ('')").arg(Schema));
    TransfererMDPDossierDansBaseMariaDB(CodeDossier, QStringLiteral("#a1'b2"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT PAR_MDP FROM %1.PARAMETRE_COMPTA").arg(Schema)), QStringLiteral("#a1'b2"));
}

// A dossier opening checks its schema once for all its bases: a change made after that check is
// not seen by the same opening, and is by the next one.
TEST_F(MiseAJourMySQL, UneVerificationDuSchemaParOuvertureDeDossier)
{
    const QString description = QDir(BaseEssai).filePath(QStringLiteral("compta.ini"));
    TMaintenanceSchemasSQL(Adresse, Module->Login, Module->MotDePasse).MettreAJour(Schema, description, true);
    const QString colonne = QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' AND "
                                           "TABLE_NAME = 'JOURNAL' AND COLUMN_NAME = 'JNL_LIB'")
                                .arg(Schema);
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    const QString fichier = QDir(Dossier).filePath(QStringLiteral("D_COMPTA.MDB"));
    {
        const TSchemasVerifiesOuverture ouverture;
        InitBDD(&compta, fichier, true, QString(), QStringLiteral("A"), CodeDossier);
        EXPECT_TRUE(compta.Connected());
        compta.Close();
        Serveur().Executer(QStringLiteral("ALTER TABLE %1.JOURNAL DROP COLUMN JNL_LIB").arg(Schema));
        InitBDD(&compta, fichier, true, QString(), QStringLiteral("A"), CodeDossier);
        EXPECT_EQ(Valeur(colonne), QStringLiteral("0"));
        compta.Close();
    }
    const TSchemasVerifiesOuverture suivante;
    InitBDD(&compta, fichier, true, QString(), QStringLiteral("A"), CodeDossier);
    EXPECT_TRUE(compta.Connected());
    EXPECT_EQ(Valeur(colonne), QStringLiteral("1"));
}

// A script that ran after the schema was found aligned may have changed it: the same opening
// checks the schema again and puts back what the script's step took away.
TEST_F(MiseAJourMySQL, UnScriptPasseFaitReverifierLeSchemaDansLaMemeOuverture)
{
    const QString description = QDir(BaseEssai).filePath(QStringLiteral("compta.ini"));
    TMaintenanceSchemasSQL(Adresse, Module->Login, Module->MotDePasse).MettreAJour(Schema, description, true);
    Serveur().Executer(QStringLiteral("UPDATE %1.VERSION_COMPTA SET VER_NUM = 451").arg(Schema));
    Ecrire(QStringLiteral("DB_D_COMPTA.ver"),
           {QStringLiteral("D_COMPTA=452"), QStringLiteral("#452"), QStringLiteral("EXE=TEtapeRetirantUneColonne")});
    Ecrire(QStringLiteral("donnees.ver"), {QStringLiteral("@JOURNAL"), QString(), QStringLiteral("JNL_CODE;JNL_LIB")});
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    const TSchemasVerifiesOuverture ouverture;
    InitBDD(&compta, QDir(Dossier).filePath(QStringLiteral("D_COMPTA.MDB")), true, QString(), QStringLiteral("A"), CodeDossier);
    EXPECT_TRUE(compta.Connected());
    EXPECT_EQ(Valeur(QStringLiteral("SELECT MAX(VER_NUM) FROM %1.VERSION_COMPTA").arg(Schema)), QStringLiteral("452"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' AND "
                                    "TABLE_NAME = 'JOURNAL' AND COLUMN_NAME = 'JNL_LIB'")
                         .arg(Schema)),
              QStringLiteral("1"));
}

// On the server, where no marker holds a second program back, the version is read again through
// the upgrade's own connection once it starts: a schema another program brought up in between
// keeps its rows once.
TEST_F(MiseAJourMySQL, UnSchemaMisAJourEntreTempsParUnAutreProgrammeNEstPasRejoue)
{
    const QString description = QDir(BaseEssai).filePath(QStringLiteral("compta.ini"));
    TMaintenanceSchemasSQL(Adresse, Module->Login, Module->MotDePasse).MettreAJour(Schema, description, true);
    Serveur().Executer(QStringLiteral("UPDATE %1.VERSION_COMPTA SET VER_NUM = 451").arg(Schema));
    Ecrire(QStringLiteral("DB_D_COMPTA.ver"),
           {QStringLiteral("D_COMPTA=452"), QStringLiteral("#452"),
            QStringLiteral("SQL=INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES (\"DB\", \"Double\")")});
    Ecrire(QStringLiteral("donnees.ver"), {QStringLiteral("@JOURNAL"), QString(), QStringLiteral("JNL_CODE;JNL_LIB")});
    TMiseAJourBase second;
    second.SetBase(QStringLiteral("D_COMPTA"));
    second.Donnees = QDir(BaseEssai).filePath(QStringLiteral("donnees.ver"));
    second.RepBase = Dossier;
    second.ServeurSQLCommuns = Adresse;
    second.ServeurSQLDossiers = Adresse;
    second.CurrVer = 451;
    ASSERT_TRUE(second.MiseAJourAFaire());
    // The first program's run, done while the second was between its check and its upgrade; its
    // row was then changed by a user, so a replay would write it a second time.
    Serveur().Executer(QStringLiteral("INSERT INTO %1.JOURNAL (JNL_CODE, JNL_LIB) VALUES ('D1', 'Double')").arg(Schema));
    Serveur().Executer(QStringLiteral("UPDATE %1.VERSION_COMPTA SET VER_NUM = 452").arg(Schema));
    second.MettreAJour();
    EXPECT_EQ(Valeur(QStringLiteral("SELECT COUNT(*) FROM %1.JOURNAL WHERE JNL_LIB = 'Double'").arg(Schema)), QStringLiteral("1"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT MAX(VER_NUM) FROM %1.VERSION_COMPTA").arg(Schema)), QStringLiteral("452"));
}

// Within one dossier opening a dossier schema found on the server is not asked for again, one not
// found is; nothing is kept beyond the opening. The schema check tells an absent schema and an
// empty one from an aligned one.
TEST_F(MiseAJourMySQL, UnSchemaTrouveNEstPlusDemandeDansLaMemeOuverture)
{
    const QString description = QDir(BaseEssai).filePath(QStringLiteral("compta.ini"));
    const TMaintenanceSchemasSQL maintenance(Adresse, Module->Login, Module->MotDePasse);
    {
        const TSchemasVerifiesOuverture ouverture;
        EXPECT_FALSE(DossierSurMySQL(CodeDossier));
        EXPECT_TRUE(maintenance.MajNecessaire(Schema, description));
        Serveur().Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        EXPECT_TRUE(DossierSurMySQL(CodeDossier));
        EXPECT_TRUE(maintenance.MajNecessaire(Schema, description));
        Serveur().Executer(QStringLiteral("DROP DATABASE %1").arg(Schema));
        EXPECT_TRUE(DossierSurMySQL(CodeDossier));
    }
    EXPECT_FALSE(DossierSurMySQL(CodeDossier));
    maintenance.MettreAJour(Schema, description, true);
    EXPECT_TRUE(DossierSurMySQL(CodeDossier));
    EXPECT_FALSE(maintenance.MajNecessaire(Schema, description));
}

// Without a platform library the opening brings the schema up to date itself, logged in with the
// firm's SQL system account; an account the server refuses the change is an error of the update.
TEST_F(MiseAJourMySQL, SansPlateformeLeProgrammeMetLeSchemaAJourLuiMeme)
{
    DefinirBibliothequeUqaClient(std::make_unique<TBibliothequeUqaClientFactice>());
    static_cast<TBibliothequeUqaClientFactice&>(BibliothequeUqaClient()).SetJoignable(false);
    ASSERT_EQ(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
    const QString description = QDir(BaseEssai).filePath(QStringLiteral("compta.ini"));
    TMaintenanceSchemasSQL(Adresse, Module->Login, Module->MotDePasse).MettreAJour(Schema, description, true);
    const QString colonne = QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' AND "
                                           "TABLE_NAME = 'JOURNAL' AND COLUMN_NAME = 'JNL_LIB'")
                                .arg(Schema);

    Serveur().Executer(QStringLiteral("ALTER TABLE %1.JOURNAL DROP COLUMN JNL_LIB").arg(Schema));
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    const QString fichier = QDir(Dossier).filePath(QStringLiteral("D_COMPTA.MDB"));
    InitBDD(&compta, fichier, true, QString(), QStringLiteral("A"), CodeDossier);
    EXPECT_TRUE(compta.Connected());
    EXPECT_EQ(Valeur(colonne), QStringLiteral("1"));
    EXPECT_FALSE(TMaintenanceSchemasSQL(Adresse, Module->Login, Module->MotDePasse).MajNecessaire(Schema, description));

    // An account that may read the schema but not change it.
    compta.Close();
    Serveur().Executer(QStringLiteral("ALTER TABLE %1.JOURNAL DROP COLUMN JNL_LIB").arg(Schema));
    const QString lecteur = QStringLiteral("lecteur_%1").arg(getpid());
    Serveur().Executer(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'lecture'").arg(lecteur));
    Serveur().Executer(QStringLiteral("GRANT SELECT ON %1.* TO '%2'@'%'").arg(Schema, lecteur));
    Module->Login = lecteur;
    Module->MotDePasse = QStringLiteral("lecture");
    try {
        InitBDD(&compta, fichier, true, QString(), QStringLiteral("A"), CodeDossier);
        ADD_FAILURE() << "la mise à jour refusée par le serveur n'est pas une erreur";
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erreur lors de la mise à jour du dossier !\r\n\r\n")))
            << e.Message().toStdString();
    }
    Serveur().Executer(QStringLiteral("DROP USER '%1'@'%'").arg(lecteur));
    EXPECT_EQ(Valeur(colonne), QStringLiteral("0"));
}

} // namespace

namespace {

// A structure file of the test's own and its description file, in a folder of its own.
QString EcrireStructure(const QString& Dossier, const QStringList& Lignes)
{
    QDir().mkpath(Dossier);
    QFile structure(QDir(Dossier).filePath(QStringLiteral("DB_T_ESSAI.STRUCT")));
    structure.open(QIODevice::WriteOnly);
    structure.write(Lignes.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    QFile description(QDir(Dossier).filePath(QStringLiteral("essai.ini")));
    description.open(QIODevice::WriteOnly);
    description.write("DB_T_ESSAI.STRUCT\r\n");
    return description.fileName();
}

// A column retyped, a key widened (its former width kept in the column named after it), a key
// made wider by a column: the values converted in place, the former ones kept in TMP_ columns
// until the version table holds the structure's version.
TEST_F(MiseAJourMySQL, LesColonnesChangeesGardentLeursAnciennesValeursJusquAuScript)
{
    const QString ancienne = EcrireStructure(
        Racine.filePath(QStringLiteral("ancienne")),
        {QStringLiteral("#STRUCTURE VERSION: 1"), QStringLiteral("SUIVI;SUI_CODE;VARCHAR;4;O;O;"),
         QStringLiteral("SUIVI;SUI_DATE;VARCHAR;20;O;N;\"\""), QStringLiteral("SUIVI;SUI_TAUX;INTEGER;0;N;N;0"),
         QStringLiteral("VERSION;VER_NUM;INTEGER;0;N;N;0"), QStringLiteral("#INDEX"),
         QStringLiteral("SUIVI;PrimaryKey;P;SUI_CODE;A"), QStringLiteral("#TABLES"), QStringLiteral("SUIVI"), QStringLiteral("VERSION")});
    const QString courante = EcrireStructure(
        Racine.filePath(QStringLiteral("courante")),
        {QStringLiteral("#STRUCTURE VERSION: 2"), QStringLiteral("SUIVI;SUI_CODE;VARCHAR;10;O;O;"),
         QStringLiteral("SUIVI;SUI_CODE_4;VARCHAR;4;O;N;\"\""), QStringLiteral("SUIVI;SUI_DATE;DATETIME;0;N;N;"),
         QStringLiteral("SUIVI;SUI_TAUX;INTEGER;0;N;O;"), QStringLiteral("VERSION;VER_NUM;INTEGER;0;N;N;0"),
         QStringLiteral("#INDEX"), QStringLiteral("SUIVI;PrimaryKey;P;SUI_CODE;A;SUI_TAUX;A"), QStringLiteral("#TABLES"),
         QStringLiteral("SUIVI"), QStringLiteral("VERSION")});
    const TMaintenanceSchemasSQL maintenance(Adresse, Module->Login, Module->MotDePasse);
    maintenance.MettreAJour(Schema, ancienne, true);
    Serveur().Executer(QStringLiteral("INSERT INTO %1.SUIVI (SUI_CODE, SUI_DATE, SUI_TAUX) VALUES ('AB', '2023-05-17', 1), "
                                      "('AB2', '', 1)").arg(Schema));
    ASSERT_TRUE(maintenance.MajNecessaire(Schema, courante));

    maintenance.MettreAJour(Schema, courante, false);
    const auto lignes = [&](const QString& Colonnes) {
        QStringList resultat;
        auto r = Serveur().Interroger(QStringLiteral("SELECT %1 FROM %2.SUIVI ORDER BY SUI_CODE").arg(Colonnes, Schema));
        while (r && r->Suivant())
            resultat << r->Texte(0) + u'|' + r->Texte(1) + u'|' + r->Texte(2);
        return resultat;
    };
    EXPECT_EQ(lignes(QStringLiteral("SUI_CODE_4, SUI_DATE, TMP_SUI_DATE")),
              (QStringList{QStringLiteral("AB|2023-05-17 00:00:00|2023-05-17"), QStringLiteral("AB2|0000-00-00 00:00:00|")}));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM INFORMATION_SCHEMA.STATISTICS "
                                    "WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = 'SUIVI' AND INDEX_NAME = 'PRIMARY'").arg(Schema)),
              QStringLiteral("SUI_CODE,SUI_TAUX"));
    // The script has not run: the former values stay for it.
    EXPECT_FALSE(maintenance.MajNecessaire(Schema, courante));

    Serveur().Executer(QStringLiteral("UPDATE %1.VERSION_ESSAI SET VER_NUM = 2").arg(Schema));
    EXPECT_TRUE(maintenance.MajNecessaire(Schema, courante));
    maintenance.MettreAJour(Schema, courante, false);
    EXPECT_EQ(Valeur(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' AND "
                                    "COLUMN_NAME LIKE 'TMP\\_%'").arg(Schema)),
              QStringLiteral("0"));
    EXPECT_FALSE(maintenance.MajNecessaire(Schema, courante));
}

} // namespace

namespace {

// A schema found aligned is not compared again while it stays as it was: a hand change of a column,
// a default, a type or an index, and a rewritten structure file, are each still seen and upgraded.
TEST_F(MiseAJourMySQL, UnSchemaTrouveAJourEstEncoreCompareApresUnChangement)
{
    const QStringList lignes{QStringLiteral("#STRUCTURE VERSION: 1"), QStringLiteral("SUIVI;SUI_CODE;VARCHAR;4;O;O;"),
                             QStringLiteral("SUIVI;SUI_LIB;VARCHAR;20;O;N;\"x\""), QStringLiteral("SUIVI;SUI_TAUX;INTEGER;0;N;N;0"),
                             QStringLiteral("VERSION;VER_NUM;INTEGER;0;N;N;0"), QStringLiteral("#INDEX"),
                             QStringLiteral("SUIVI;PrimaryKey;P;SUI_CODE;A"), QStringLiteral("SUIVI;SUI_LIB;D;SUI_LIB;A"),
                             QStringLiteral("#TABLES"), QStringLiteral("SUIVI"), QStringLiteral("VERSION")};
    const QString dossier = Racine.filePath(QStringLiteral("essai"));
    const QString description = EcrireStructure(dossier, lignes);
    const TMaintenanceSchemasSQL maintenance(Adresse, Module->Login, Module->MotDePasse);
    maintenance.MettreAJour(Schema, description, true);
    ASSERT_FALSE(maintenance.MajNecessaire(Schema, description));

    const struct {
        const char* Changement;
        const char* Requete;
    } changements[] = {
        {"colonne supprimée", "ALTER TABLE %1.SUIVI DROP COLUMN SUI_TAUX"},
        {"défaut changé", "ALTER TABLE %1.SUIVI ALTER COLUMN SUI_LIB SET DEFAULT 'y'"},
        {"type changé", "ALTER TABLE %1.SUIVI MODIFY COLUMN SUI_LIB varchar(21) DEFAULT 'x'"},
        {"index supprimé", "DROP INDEX SUI_LIB ON %1.SUIVI"},
        {"index sur une autre colonne", "ALTER TABLE %1.SUIVI DROP INDEX SUI_LIB, ADD INDEX SUI_LIB (SUI_TAUX)"},
    };
    for (const auto& c : changements) {
        SCOPED_TRACE(c.Changement);
        ASSERT_FALSE(maintenance.MajNecessaire(Schema, description));
        Serveur().Executer(QString::fromUtf8(c.Requete).arg(Schema));
        EXPECT_TRUE(maintenance.MajNecessaire(Schema, description));
        maintenance.MettreAJour(Schema, description, false);
        EXPECT_FALSE(maintenance.MajNecessaire(Schema, description));
    }

    // The same structure file rewritten with one more column.
    EcrireStructure(dossier, QStringList(lignes).replaceInStrings(QStringLiteral("#INDEX"),
                                                                  QStringLiteral("SUIVI;SUI_NOTE;VARCHAR;10;O;N;\"\"\r\n#INDEX")));
    EXPECT_TRUE(maintenance.MajNecessaire(Schema, description));
    maintenance.MettreAJour(Schema, description, false);
    EXPECT_FALSE(maintenance.MajNecessaire(Schema, description));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' AND "
                                    "TABLE_NAME = 'SUIVI' AND COLUMN_NAME = 'SUI_NOTE'").arg(Schema)),
              QStringLiteral("1"));
}

} // namespace

namespace {

// The server's digest is the one the full reading gives, so that a content found aligned is known
// again from one row; a schema of another dossier with the same content is aligned through it,
// while a change to either one is still seen. A digest the server could not join whole is none.
TEST_F(MiseAJourMySQL, UnSchemaDeMemeContenuQuUnSchemaAJourLEstAussi)
{
    const QString description = EcrireStructure(
        Racine.filePath(QStringLiteral("memes")),
        {QStringLiteral("#STRUCTURE VERSION: 1"), QStringLiteral("SUIVI;SUI_CODE;VARCHAR;4;O;O;"),
         QString::fromUtf8("SUIVI;SUI_LIB;VARCHAR;20;O;N;\"été\""), QStringLiteral("SUIVI;SUI_TAUX;INTEGER;0;N;N;"),
         QStringLiteral("SUIVI;SUI_MONTANT;DECIMAL;0;N;N;1,5"), QStringLiteral("VERSION;VER_NUM;INTEGER;0;N;N;0"),
         QStringLiteral("#INDEX"), QStringLiteral("SUIVI;PrimaryKey;P;SUI_CODE;A"), QStringLiteral("SUIVI;SUI_LIB;D;SUI_LIB;A;SUI_TAUX;A"),
         QStringLiteral("#TABLES"), QStringLiteral("SUIVI"), QStringLiteral("VERSION")});
    const QString autre = Schema + QStringLiteral("_b");
    Serveur().Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(autre));
    const TMaintenanceSchemasSQL maintenance(Adresse, Module->Login, Module->MotDePasse);
    maintenance.MettreAJour(Schema, description, true);
    maintenance.MettreAJour(autre, description, true);

    const QByteArray empreinte = TSchemaSQL::EmpreinteServeur(Serveur(), Schema);
    EXPECT_EQ(empreinte.size(), 64);
    EXPECT_EQ(empreinte, TSchemaSQL::Lire(Serveur(), Schema).Empreinte);
    EXPECT_EQ(empreinte, TSchemaSQL::EmpreinteServeur(Serveur(), autre));
    EXPECT_TRUE(TSchemaSQL::EmpreinteServeur(Serveur(), Schema + QStringLiteral("_absent")).isEmpty());

    EXPECT_FALSE(maintenance.MajNecessaire(Schema, description));
    EXPECT_FALSE(maintenance.MajNecessaire(autre, description));
    Serveur().Executer(QStringLiteral("ALTER TABLE %1.SUIVI DROP COLUMN SUI_TAUX").arg(autre));
    EXPECT_TRUE(maintenance.MajNecessaire(autre, description));
    EXPECT_FALSE(maintenance.MajNecessaire(Schema, description));
    maintenance.MettreAJour(autre, description, false);
    EXPECT_FALSE(maintenance.MajNecessaire(autre, description));
    Serveur().Executer(QStringLiteral("DROP DATABASE %1").arg(autre));

    // A default holding a quote and a backslash reads the same both ways.
    Serveur().Executer(QStringLiteral("ALTER TABLE %1.SUIVI ALTER COLUMN SUI_LIB SET DEFAULT 'l''a\\\\b'").arg(Schema));
    EXPECT_EQ(TSchemaSQL::EmpreinteServeur(Serveur(), Schema), TSchemaSQL::Lire(Serveur(), Schema).Empreinte);
    EXPECT_NE(TSchemaSQL::EmpreinteServeur(Serveur(), Schema), empreinte);

    Serveur().Executer(QStringLiteral("SET SESSION group_concat_max_len = 64"));
    EXPECT_TRUE(TSchemaSQL::EmpreinteServeur(Serveur(), Schema).isEmpty());
    Serveur().Executer(QStringLiteral("SET SESSION group_concat_max_len = DEFAULT"));
}

// The server's count of this session's SELECTs so far (its own questions on the count left aside
// by the caller).
qint64 LecturesSession(TZUBConnexionMySQL& Connexion)
{
    auto resultat = Connexion.Interroger(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'"));
    return resultat && resultat->Suivant() ? resultat->Texte(1).toLongLong() : -1;
}

// A statement sent outside the process's sessions, as another workstation's would be: nothing of
// the process hears of it.
void ExecuterAuDehors(const QString& Requete)
{
    MYSQL* mysql = mysql_init(nullptr);
    ASSERT_TRUE(mysql_real_connect(mysql, Env("MELIX_TEST_MYSQL_HOST").toUtf8().constData(),
                                   Env("MELIX_TEST_MYSQL_USER").toUtf8().constData(),
                                   Env("MELIX_TEST_MYSQL_PASSWORD").toUtf8().constData(), nullptr,
                                   Env("MELIX_TEST_MYSQL_PORT").toUInt(), nullptr, 0))
        << mysql_error(mysql);
    const QByteArray texte = Requete.toUtf8();
    EXPECT_EQ(mysql_real_query(mysql, texte.constData(), static_cast<unsigned long>(texte.size())), 0) << mysql_error(mysql);
    mysql_close(mysql);
}

// A table's defaults read on one schema serve a schema the opening's check found holding the same
// content; a schema whose content changed, even out of the process's sight, has its own read; a
// change of a column by the process makes every schema's be read again.
TEST_F(MiseAJourMySQL, LesDefautsSontLusUneFoisParContenuDeSchema)
{
    const QString description = EcrireStructure(
        Racine.filePath(QStringLiteral("defauts")),
        {QStringLiteral("#STRUCTURE VERSION: 1"), QStringLiteral("SUIVI;SUI_CODE;VARCHAR;4;O;O;"),
         QString::fromUtf8("SUIVI;SUI_LIB;VARCHAR;20;O;N;\"été\""), QStringLiteral("VERSION;VER_NUM;INTEGER;0;N;N;0"),
         QStringLiteral("#INDEX"), QStringLiteral("SUIVI;PrimaryKey;P;SUI_CODE;A"), QStringLiteral("#TABLES"),
         QStringLiteral("SUIVI"), QStringLiteral("VERSION")});
    const QString autre = Schema + QStringLiteral("_b");
    Serveur().Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(autre));
    const TMaintenanceSchemasSQL maintenance(Adresse, Module->Login, Module->MotDePasse);
    maintenance.MettreAJour(Schema, description, true);
    maintenance.MettreAJour(autre, description, true);
    ASSERT_FALSE(maintenance.MajNecessaire(Schema, description));
    ASSERT_FALSE(maintenance.MajNecessaire(autre, description));

    TZUBConnexionMySQL premier(ParametresServeurTest(Schema));
    TZUBConnexionMySQL second(ParametresServeurTest(autre));
    const QString instruction = QString::fromUtf8("INSERT INTO `SUIVI` (`SUI_CODE`,`SUI_LIB`) VALUES ('X','été')");
    const QString allegee = QStringLiteral("INSERT INTO `SUIVI` (`SUI_CODE`) VALUES ('X')");
    // Whether the defaults come without a SELECT on the session.
    const auto sansLecture = [&](TZUBConnexionMySQL& Connexion, const QString& Attendue) {
        TDefautsColonnesMySQL defauts;
        const qint64 avant = LecturesSession(Connexion);
        const qint64 parQuestion = LecturesSession(Connexion) - avant;
        EXPECT_EQ(defauts.Alleger(Connexion, instruction), Attendue);
        return LecturesSession(Connexion) - avant == 2 * parQuestion;
    };
    EXPECT_FALSE(sansLecture(premier, allegee));
    EXPECT_TRUE(sansLecture(second, allegee));

    ExecuterAuDehors(QStringLiteral("ALTER TABLE %1.SUIVI ALTER COLUMN SUI_LIB SET DEFAULT 'hiver'").arg(autre));
    EXPECT_TRUE(maintenance.MajNecessaire(autre, description));
    EXPECT_FALSE(sansLecture(second, instruction));
    EXPECT_TRUE(sansLecture(premier, allegee));

    Serveur().Executer(QStringLiteral("ALTER TABLE %1.SUIVI ALTER COLUMN SUI_LIB SET DEFAULT 'été'").arg(autre));
    EXPECT_FALSE(sansLecture(premier, allegee));
    Serveur().Executer(QStringLiteral("DROP DATABASE %1").arg(autre));
}

// A text default holding a quote or a backslash: the server reports it with a doubled quote where
// the schema was given an escaped one, and the two must still read as the same default, or such a
// schema would be upgraded at every opening.
TEST_F(MiseAJourMySQL, UnDefautAvecGuillemetEtBarreEstAJourApresMiseAJour)
{
    const QString description = EcrireStructure(
        Racine.filePath(QStringLiteral("guillemets")),
        {QStringLiteral("#STRUCTURE VERSION: 1"), QStringLiteral("SUIVI;SUI_CODE;VARCHAR;4;O;O;"),
         QString::fromUtf8("SUIVI;SUI_LIB;VARCHAR;20;O;N;\"l'été\""),
         QStringLiteral("SUIVI;SUI_CHEMIN;VARCHAR;20;O;N;\"a\\b''c\""), QStringLiteral("VERSION;VER_NUM;INTEGER;0;N;N;0"),
         QStringLiteral("#INDEX"), QStringLiteral("SUIVI;PrimaryKey;P;SUI_CODE;A"), QStringLiteral("#TABLES"),
         QStringLiteral("SUIVI"), QStringLiteral("VERSION")});
    const TMaintenanceSchemasSQL maintenance(Adresse, Module->Login, Module->MotDePasse);
    maintenance.MettreAJour(Schema, description, true);

    EXPECT_EQ(Valeur(QStringLiteral("SELECT COLUMN_DEFAULT FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' "
                                    "AND TABLE_NAME = 'SUIVI' AND COLUMN_NAME = 'SUI_CHEMIN'").arg(Schema)),
              QStringLiteral("'a\\\\b''''c'"));
    EXPECT_FALSE(maintenance.MajNecessaire(Schema, description));
    Serveur().Executer(QStringLiteral("ALTER TABLE %1.SUIVI ALTER COLUMN SUI_LIB SET DEFAULT 'l''ete'").arg(Schema));
    EXPECT_TRUE(maintenance.MajNecessaire(Schema, description));
}

} // namespace
