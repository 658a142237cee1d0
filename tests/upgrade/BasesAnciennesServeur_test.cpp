// The oldest bases on the private MariaDB server (scripts/test-mariadb): the firm's commons in the
// server's one "prod_commun" schema and a dossier's "compta_" schema, made from the oldest structure
// files, filled with the rows of former formats the file tests write, then opened as the suite opens
// them. The schema is brought to the structure files and the scripts convert the rows: the schema
// then equals a fresh one and the rows equal the dumps kept in the tests' data.
// Outside CI, without the server, the tests skip; under CI they fail.
#include "ServeurTest.h"
#include "ContexteCabinet.h"
#include "DonneesAnciennes.h"

#include "U_MaintenanceSchemasSQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBQuery.h"
#include "UqaClient.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

class BasesAnciennesServeur : public ContexteCabinet {
protected:
    void SetUp() override
    {
        EXIGER_SERVEUR_TEST();
        ContexteCabinet::SetUp();
        // As the firm maker leaves a firm on the server: no commons file in the commons folder,
        // so that no upgrade step finds a file to work on.
        for (const QString& fichier : QDir(Commun).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(QDir(Commun).filePath(fichier)));
        Adresse = AdresseServeurTest();
        // No platform library: the program keeps the schemas up to date itself.
        DefinirBibliothequeUqaClient(nullptr);
        Module->Login = Env("MELIX_TEST_MYSQL_USER");
        Module->MotDePasse = Env("MELIX_TEST_MYSQL_PASSWORD");
    }

    void TearDown() override
    {
        Bases.clear();
        for (const QString& schema : Schemas)
            Serveur().Executer(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema));
        ContexteCabinet::TearDown();
    }

    TZUBConnexionMySQL& Serveur()
    {
        if (!FServeur)
            FServeur = std::make_unique<TZUBConnexionMySQL>(ParametresServeurTest());
        return *FServeur;
    }

    TMaintenanceSchemasSQL Maintenance() const { return TMaintenanceSchemasSQL(Adresse, Module->Login, Module->MotDePasse); }

    // A schema made from these structure files, the oldest one of base/anciennes where there is one.
    void CreerSchemaAncien(const QString& Schema, const QStringList& Structures)
    {
        QDir dossier(Racine.filePath(QStringLiteral("anciennes_") + Schema));
        ASSERT_TRUE(dossier.mkpath(QStringLiteral(".")));
        for (const QString& structure : Structures) {
            const QString ancienne = QDir(RepBase()).filePath(QStringLiteral("anciennes/") + structure);
            ASSERT_TRUE(QFile::copy(QFileInfo::exists(ancienne) ? ancienne : QDir(RepBase()).filePath(structure),
                                    dossier.filePath(structure)));
        }
        QFile description(dossier.filePath(QStringLiteral("description.ini")));
        ASSERT_TRUE(description.open(QIODevice::WriteOnly));
        description.write(Structures.join(QStringLiteral("\r\n")).toLatin1());
        description.close();
        Schemas << Schema;
        Maintenance().MettreAJour(Schema, description.fileName(), true);
    }

    void CreerSchemaNeuf(const QString& Schema, const QString& Description)
    {
        Schemas << Schema;
        Maintenance().MettreAJour(Schema, QDir(RepBase()).filePath(Description), true);
    }

    // The rows of former formats, in the file engine's dialect as the file tests write them; the
    // base's version table has its suffixed name on the server.
    static void Ecrire(TZUBDataBase& Base, const QStringList& Lignes, const QString& TableVersion)
    {
        for (QString ligne : Lignes)
            ZUBBdd::ExecuterSQL(Base, ligne.replace(QLatin1String(" FROM VERSION"), QStringLiteral(" FROM ") + TableVersion)
                                          .replace(QLatin1String(" INTO VERSION "), QStringLiteral(" INTO %1 ").arg(TableVersion)));
    }

    static QStringList Lignes(TZUBDataBase& Base, const QString& Requete)
    {
        QStringList lignes;
        auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next()) {
            QStringList valeurs;
            for (int i = 0; i < requete->FieldCount(); ++i)
                valeurs << requete->Fields(i).AsString();
            lignes << valeurs.join(u'|');
        }
        return lignes;
    }

    // Every column (type, default, null allowed, counter) and index of a schema, one line each.
    QStringList Structure(const QString& Schema)
    {
        QStringList lignes;
        auto colonnes = Serveur().Interroger(
            QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IFNULL(COLUMN_DEFAULT, '-'), IS_NULLABLE, EXTRA "
                           "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1'")
                .arg(Schema));
        while (colonnes && colonnes->Suivant())
            lignes << QStringLiteral("%1.%2 %3 %4 %5 %6")
                          .arg(colonnes->Texte(0), colonnes->Texte(1), colonnes->Texte(2), colonnes->Texte(3),
                               colonnes->Texte(4), colonnes->Texte(5));
        auto index = Serveur().Interroger(
            QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) "
                           "FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = '%1' "
                           "GROUP BY TABLE_NAME, INDEX_NAME, NON_UNIQUE")
                .arg(Schema));
        while (index && index->Suivant())
            lignes << QStringLiteral("%1 index %2 %3 %4").arg(index->Texte(0), index->Texte(1), index->Texte(2), index->Texte(3));
        lignes.sort();
        return lignes;
    }

    // Only the differences: each schema has a few thousand lines.
    QString Differences(const QString& Ancien, const QString& Neuf)
    {
        const QStringList ancien = Structure(Ancien);
        const QStringList neuf = Structure(Neuf);
        QStringList ecarts;
        for (const QString& ligne : ancien)
            if (!neuf.contains(ligne))
                ecarts << QStringLiteral("- ") + ligne;
        for (const QString& ligne : neuf)
            if (!ancien.contains(ligne))
                ecarts << QStringLiteral("+ ") + ligne;
        return ecarts.join(u'\n');
    }

    QString Adresse;
    QStringList Schemas;
    std::unique_ptr<TZUBConnexionMySQL> FServeur;
};

// What the commons' conversions leave, base by base.
const std::pair<const char*, QStringList> RequetesDumpCommuns[] = {
    {"DB_C_COMMUN",
     {QStringLiteral("SELECT COL_CODE, COL_CODE_4, COL_LIB FROM COLLABORATEUR ORDER BY COL_CODE"),
      QStringLiteral("SELECT COL_CODE, SECU_CODE, CAB_CODE, DOS_CODE FROM DOSSIER_COLLABORATEUR_SECURITE"),
      QStringLiteral("SELECT SECU_CODE, FONC_CODE FROM SECURITE_FONCTION ORDER BY FONC_CODE"),
      QStringLiteral("SELECT CAB_CODE, DOS_CODE FROM DOSSIER"),
      QStringLiteral("SELECT PR_CODE, RR_RAC, RR_LIB FROM RACINE_REFERENCE WHERE RR_RAC = \"37\" ORDER BY PR_CODE")}},
    {"DB_C_COMPTA",
     {QStringLiteral("SELECT CAB_CODE, CAB_CODE_1 FROM CABINET_PARAMETRE"),
      QStringLiteral("SELECT CAB_CODE, DOS_CODE, EDI2561_GEN FROM EDI2561"), QStringLiteral("SELECT CAB_CODE FROM ZUB_BANQUE"),
      QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT PLC_DATE) FROM PLAFOND_CO2")}},
    {"DB_C_REVISION",
     {QStringLiteral("SELECT TFP_CHG_AVA, TFP_RAC_CHG, TFP_CHG_PAY, TFP_UTIL_NPC FROM TF_PARAM ORDER BY TFP_CODE"),
      QStringLiteral("SELECT TGAP_PARAM_CHARGE, TGAP_PARAM_APAYER, TGAP_UTIL_NPC FROM TGAP_PARAM")}}};

TEST_F(BasesAnciennesServeur, LesCommunsLesPlusAnciensFinissentCommeUnSchemaNeuf)
{
    ParametrageCommun().WinAdrSrvDonnees = Adresse;
    Serveur().Executer(QStringLiteral("DROP DATABASE IF EXISTS prod_commun"));
    CreerSchemaAncien(QStringLiteral("prod_commun"),
                      {QStringLiteral("DB_C_COMMUN.STRUCT"), QStringLiteral("DB_C_COMPTA.STRUCT"), QStringLiteral("DB_C_REVISION.STRUCT"),
                       QStringLiteral("DB_C_GRPERS.STRUCT"), QStringLiteral("DB_C_PLAQPERS.STRUCT")});
    const std::tuple<QString, QStringList, QString, int> bases[] = {
        {QStringLiteral("C_COMMUN"), LignesAnciennesCommun, QStringLiteral("VERSION_COMMUN"), 352},
        {QStringLiteral("C_COMPTA"), LignesAnciennesCompta, QStringLiteral("VERSION_COMPTA"), 191},
        {QStringLiteral("C_REVISION"), LignesAnciennesRevision, QStringLiteral("VERSION_REVISION"), 2}};
    // Every base's rows are written before the first opening, which brings the whole schema to
    // the structure files.
    QHash<QString, TZUBDataBase*> ouvertes;
    for (const auto& [nom, lignes, version, courante] : bases) {
        TZUBDataBase& base = Base(QStringLiteral("DB_") + nom);
        ouvertes.insert(base.DatabaseName(), &base);
        InitBDD(&base, QDir(Commun).filePath(nom + QStringLiteral(".MDB")), false);
        ASSERT_EQ(base.Moteur()->NomMoteur(), QStringLiteral("MySQL"));
        Ecrire(base, lignes, version);
        base.Close();
    }
    for (const auto& [nom, lignes, version, courante] : bases) {
        InitBDDAvecMiseAJour(ouvertes.value(QStringLiteral("DB_") + nom), QDir(Commun).filePath(nom + QStringLiteral(".MDB")));
        EXPECT_EQ(NumVersionBase(QStringLiteral("DB_") + nom, version), courante) << nom.toStdString();
    }
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    QStringList dump;
    for (const auto& [alias, requetes] : RequetesDumpCommuns)
        for (const QString& requete : requetes)
            dump << QStringLiteral("> ") + requete << Lignes(*ouvertes.value(QString::fromLatin1(alias)), requete);
    EXPECT_EQ(dump.join(u'\n') + u'\n', LireDump(QStringLiteral("Communs_serveur.dump")));
    const QString neuf = QStringLiteral("neuf_commun_%1").arg(getpid());
    CreerSchemaNeuf(neuf, QStringLiteral("prod_commun.ini"));
    EXPECT_EQ(Differences(QStringLiteral("prod_commun"), neuf), QString());
}

TEST_F(BasesAnciennesServeur, LeDossierLePlusAncienFinitCommeUnSchemaNeuf)
{
    // A firm's dossiers are on the server only when its commons are.
    ParametrageCommun().WinAdrSrvDonnees = Adresse;
    ParametrageCommun().WinAdrSrvDossiers = Adresse;
    Serveur().Executer(QStringLiteral("DROP DATABASE IF EXISTS prod_commun"));
    CreerSchemaNeuf(QStringLiteral("prod_commun"), QStringLiteral("prod_commun.ini"));
    TZUBDataBase& communs = Base(QStringLiteral("DB_C_COMMUN"));
    InitBDD(&communs, QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")), false);
    const QString code = QStringLiteral("S%1").arg(getpid());
    CreerDossier(communs, QStringLiteral("A"), code, QString());
    const QString dossier = QDir(Donnees).filePath(QStringLiteral("A") + code);
    const QString schema = QStringLiteral("compta_") + code;
    CreerSchemaAncien(schema, {QStringLiteral("DB_D_COMPTA.STRUCT"), QStringLiteral("DB_D_IMMO.STRUCT"),
                               QStringLiteral("DB_D_REVISION.STRUCT")});
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    const QString fichier = QDir(dossier).filePath(QStringLiteral("D_COMPTA.MDB"));
    InitBDD(&compta, fichier, false, QString(), QStringLiteral("A"), code);
    ASSERT_EQ(compta.Moteur()->NomMoteur(), QStringLiteral("MySQL"));
    // The server refuses a text longer than its column, which the file engine stores: the old
    // extra-accounting code of 14 characters could not be in an old server base.
    QStringList lignes = LignesAnciennes;
    lignes.removeIf([](const QString& Ligne) { return Ligne.contains(QStringLiteral("72CA81°01SIRET")); });
    Ecrire(compta, lignes, QStringLiteral("VERSION_COMPTA"));
    compta.Close();
    EcrireDetailsAnciens(dossier);
    // The statements base the report-model steps read, opened directly as the file test does.
    TZUBDataBase& plaq = Base(QStringLiteral("DB_C_PLAQMT"));
    plaq.CreerMoteur(TTypeMoteurZUB::SQLite, QDir(RepBase()).filePath(QStringLiteral("C_PLAQMT.DB")));
    plaq.Open();
    InitBDD(&compta, fichier, true, QString(), QStringLiteral("A"), code);
    TZUBDataBase& revision = Base(QStringLiteral("DB_D_REVISION"));
    InitBDD(&revision, QDir(dossier).filePath(QStringLiteral("D_REVISION.MDB")), true, QString(), QStringLiteral("A"), code);
    plaq.Close();
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QStringLiteral("VERSION_COMPTA")), 458);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_REVISION"), QStringLiteral("VERSION_REVISION")), 233);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    EXPECT_EQ(Dump([&](const QString& Requete) { return Lignes(compta, Requete); }, dossier),
              LireDump(QStringLiteral("D_COMPTA_serveur.dump")));
    const QString neuf = QStringLiteral("compta_N%1").arg(getpid());
    CreerSchemaNeuf(neuf, QStringLiteral("compta.ini"));
    EXPECT_EQ(Differences(schema, neuf), QString());
}

} // namespace
