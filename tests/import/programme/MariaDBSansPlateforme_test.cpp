// A MariaDB firm made as the README says, and the program started with the switches the firm maker
// prints, on a computer without the client platform: the program keeps the schemas up to date
// itself with the firm's SQL account and imports the file.
#include "CheminsConstruits.h"
#include "ProcessusImport.h"

#include "U_MaintenanceSchemasSQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

namespace {

TParametresMySQL ServeurDeTest()
{
    return {EnvTest("MELIX_TEST_MYSQL_HOST"), EnvTest("MELIX_TEST_MYSQL_PORT").toInt(), EnvTest("MELIX_TEST_MYSQL_USER"),
            EnvTest("MELIX_TEST_MYSQL_PASSWORD"), QString()};
}

bool ColonneExiste(const QString& Schema, const QString& Table, const QString& Colonne)
{
    TZUBConnexionMySQL serveur(ServeurDeTest());
    auto resultat = serveur.Interroger(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' "
                                                      "AND TABLE_NAME = '%2' AND COLUMN_NAME = '%3'")
                                          .arg(Schema, Table, Colonne));
    return resultat && resultat->Suivant() && resultat->Texte(0) == QStringLiteral("1");
}

QStringList Valeurs(TZUBConnexionMySQL& Serveur, const QString& Requete)
{
    QStringList valeurs;
    auto resultat = Serveur.Interroger(Requete);
    while (resultat && resultat->Suivant())
        valeurs << resultat->Texte(0);
    return valeurs;
}

// A schema made by the firm maker replaced by one of the oldest supported structures holding the
// same rows (the columns both have; texts longer than their former column cut), at the oldest
// versions.
void MettreSchemaALaVersionLaPlusAncienne(const QString& Schema, const QString& Dossier,
                                          const QStringList& Structures = {QStringLiteral("DB_D_COMPTA.STRUCT"),
                                                                           QStringLiteral("DB_D_IMMO.STRUCT"),
                                                                           QStringLiteral("DB_D_REVISION.STRUCT")})
{
    QDir().mkpath(Dossier);
    QStringList structures;
    for (const QString& structure : Structures) {
        const QString ancienne = CheminConstruit("MELIX_REPBASE", "/anciennes/") + structure;
        ASSERT_TRUE(QFile::copy(QFile::exists(ancienne) ? ancienne : CheminConstruit("MELIX_REPBASE", "/") + structure,
                                QDir(Dossier).filePath(structure)));
        structures << structure;
    }
    QFile description(QDir(Dossier).filePath(QStringLiteral("description.ini")));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write(structures.join(QStringLiteral("\r\n")).toLatin1());
    description.close();
    const TParametresMySQL parametres = ServeurDeTest();
    const QString vieux = Schema + QStringLiteral("_vieux");
    TMaintenanceSchemasSQL(parametres.Host + u':' + QString::number(parametres.Port), parametres.NomUtilisateur, parametres.MotDePasse)
        .MettreAJour(vieux, description.fileName(), true);
    TZUBConnexionMySQL serveur(parametres);
    // Texts longer than their former column are cut, as they were then.
    serveur.Executer(QStringLiteral("SET SESSION sql_mode = ''"));
    const QStringList tables = Valeurs(serveur, QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '%1'").arg(vieux));
    for (const QString& table : tables) {
        if (table.startsWith(QLatin1String("VERSION")))
            continue;
        const QStringList communes = Valeurs(
            serveur, QStringLiteral("SELECT CONCAT('`', a.COLUMN_NAME, '`') FROM INFORMATION_SCHEMA.COLUMNS a JOIN INFORMATION_SCHEMA.COLUMNS b "
                                    "ON b.TABLE_SCHEMA = '%1' AND b.TABLE_NAME = a.TABLE_NAME AND b.COLUMN_NAME = a.COLUMN_NAME "
                                    "WHERE a.TABLE_SCHEMA = '%2' AND a.TABLE_NAME = '%3'")
                         .arg(Schema, vieux, table));
        if (!communes.isEmpty())
            serveur.Executer(QStringLiteral("INSERT INTO `%1`.`%2` (%3) SELECT %3 FROM `%4`.`%2`").arg(vieux, table, communes.join(u','), Schema));
    }
    serveur.Executer(QStringLiteral("DROP DATABASE `%1`").arg(Schema));
    serveur.Executer(QStringLiteral("CREATE DATABASE `%1`").arg(Schema));
    for (const QString& table : tables)
        serveur.Executer(QStringLiteral("RENAME TABLE `%1`.`%2` TO `%3`.`%2`").arg(vieux, table, Schema));
    serveur.Executer(QStringLiteral("DROP DATABASE `%1`").arg(vieux));
}

// An entries file of one balanced invoice of this year for DUPONT; false when it cannot be written.
bool EcrireFactureDupont(const QString& Chemin)
{
    const QString a = QString::number(QDate::currentDate().year());
    const QByteArray texte =
        QStringLiteral("DUPONT;AC;05/01/%1;F001;401000;Fournisseur énergie;Facture d'électricité;;120,00;;\r\n"
                       "DUPONT;AC;05/01/%1;F001;606100;Fournisseur énergie;Facture d'électricité;120,00;;;\r\n")
            .arg(a)
            .toUtf8();
    QFile fichier(Chemin);
    return fichier.open(QIODevice::WriteOnly) && fichier.write(texte) == texte.size();
}

TEST(MariaDBSansPlateforme, LesCommandesDuReadmeImportentUnFichier)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    // scripts/creer-cabinet --mariadb <server> --utilisateur-sql <account> --mot-de-passe-sql <password>
    //     --collaborateur JEAN:secret:ADMI --dossier DUPONT:"SARL DUPONT" <folder>
    TCabinetProcessus cabinet({QStringLiteral("DUPONT:SARL DUPONT")}, true,
                              {QStringLiteral("--collaborateur"), QStringLiteral("JEAN:secret:ADMI")});
    cabinet.PlateformeFactice = false;
    // A column each schema lacks, as after an update of the program: the run puts them back.
    {
        TZUBConnexionMySQL serveur(ServeurDeTest());
        serveur.Executer(QStringLiteral("ALTER TABLE prod_commun.CABINET DROP COLUMN CAB_FAX"));
        serveur.Executer(QStringLiteral("ALTER TABLE compta_DUPONT.JOURNAL DROP COLUMN JNL_TVA"));
    }
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    ASSERT_TRUE(EcrireFactureDupont(entrees));

    const TExecution execution = cabinet.Importer(entrees, {QStringLiteral("/UTIL=JEAN"), QStringLiteral("/MDPC=secret")});

    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    EXPECT_FALSE(execution.Erreurs.contains(QStringLiteral("UQAClient"))) << execution.Erreurs.toStdString();
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(log.filter(QStringLiteral("Rapport intégration dans le dossier \"DUPONT\"")).size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(ColonneExiste(QStringLiteral("prod_commun"), QStringLiteral("CABINET"), QStringLiteral("CAB_FAX")));
    EXPECT_TRUE(ColonneExiste(QStringLiteral("compta_DUPONT"), QStringLiteral("JOURNAL"), QStringLiteral("JNL_TVA")));
    auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*dupont, QStringLiteral("SELECT E.JNL_CODE, L.CPT_CODE, L.LE_DEB_PIV, L.LE_CRE_PIV FROM ECRITURE E INNER JOIN "
                                             "LIGNE_ECRITURE L ON L.ECR_CODE = E.ECR_CODE ORDER BY L.CPT_CODE")),
              (QStringList{QStringLiteral("AC|401000|0.00|120.00"), QStringLiteral("AC|606100|120.00|0.00")}));
    VerifierCoherence(*dupont, QStringLiteral("DUPONT"));
    EXPECT_FALSE(QFile::exists(entrees));
}

// A dossier on the server at the oldest version its scripts start from: the import's opening brings
// its schema to the structure files and runs its scripts, then imports.
TEST(MariaDBSansPlateforme, UnDossierALaVersionLaPlusAncienneEstMisAJourPuisImporte)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT:SARL DUPONT")}, true,
                              {QStringLiteral("--collaborateur"), QStringLiteral("JEAN:secret:ADMI")});
    cabinet.PlateformeFactice = false;
    MettreSchemaALaVersionLaPlusAncienne(QStringLiteral("compta_DUPONT"), cabinet.Chemin(QStringLiteral("anciennes")));
    TZUBConnexionMySQL serveur(ServeurDeTest());
    ASSERT_EQ(Valeurs(serveur, QStringLiteral("SELECT VER_NUM FROM compta_DUPONT.VERSION_COMPTA")), QStringList{QStringLiteral("445")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    ASSERT_TRUE(EcrireFactureDupont(entrees));

    const TExecution execution = cabinet.Importer(entrees, {QStringLiteral("/UTIL=JEAN"), QStringLiteral("/MDPC=secret")});

    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(log.filter(QStringLiteral("commande(s) en erreur")), QStringList()) << log.join(u'\n').toStdString();
    EXPECT_EQ(Valeurs(serveur, QStringLiteral("SELECT VER_NUM FROM compta_DUPONT.VERSION_COMPTA")), QStringList{QStringLiteral("458")});
    EXPECT_TRUE(ColonneExiste(QStringLiteral("compta_DUPONT"), QStringLiteral("NOTES_COMPTE"), QStringLiteral("NC_NOTE")));
    EXPECT_EQ(Valeurs(serveur, QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = "
                                              "'compta_DUPONT' AND TABLE_NAME = 'LIGNE_ECRITURE' AND COLUMN_NAME = 'LE_LET'")),
              QStringList{QStringLiteral("5")});
    auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*dupont, QStringLiteral("SELECT L.CPT_CODE FROM LIGNE_ECRITURE L ORDER BY L.CPT_CODE")),
              (QStringList{QStringLiteral("401000"), QStringLiteral("606100")}));
}

// A firm made by the firm maker on the server whose commons are set back to the oldest versions
// their scripts start from (firm commons 350): the import's opening brings the commons to the
// current versions, though no commons file exists for the upgrade steps that back up, compact or
// rebuild one, then imports.
TEST(MariaDBSansPlateforme, DesCommunsALaVersionLaPlusAncienneSontMisAJourPuisLeFichierImporte)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT:SARL DUPONT")}, true,
                              {QStringLiteral("--collaborateur"), QStringLiteral("JEAN:secret:ADMI")});
    cabinet.PlateformeFactice = false;
    // A server firm keeps no commons file of its own: only the delivered payroll parameters and
    // their rubrics' cache files.
    const auto autresFichiers = [&cabinet] {
        QStringList fichiers = QDir(cabinet.Chemin(QStringLiteral("cabinet/Commun"))).entryList(QDir::Files);
        for (const char* livre : {"C_PAIEMT.MDB", "CacheRUBRIQUE.ZUB", "CacheLIGNE_RUBRIQUE.ZUB"})
            fichiers.removeAll(QLatin1String(livre));
        return fichiers;
    };
    QStringList fichiersCommun = autresFichiers();
    ASSERT_TRUE(fichiersCommun.isEmpty()) << fichiersCommun.join(u' ').toStdString();
    MettreSchemaALaVersionLaPlusAncienne(QStringLiteral("prod_commun"), cabinet.Chemin(QStringLiteral("anciens_communs")),
                                         {QStringLiteral("DB_C_COMMUN.STRUCT"), QStringLiteral("DB_C_COMPTA.STRUCT"),
                                          QStringLiteral("DB_C_REVISION.STRUCT"), QStringLiteral("DB_C_GRPERS.STRUCT"),
                                          QStringLiteral("DB_C_PLAQPERS.STRUCT"), QStringLiteral("DB_C_PAIE.STRUCT")});
    TZUBConnexionMySQL serveur(ServeurDeTest());
    ASSERT_EQ(Valeurs(serveur, QStringLiteral("SELECT VER_NUM FROM prod_commun.VERSION_COMMUN")), QStringList{QStringLiteral("350")});
    ASSERT_EQ(Valeurs(serveur, QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = "
                                              "'prod_commun' AND TABLE_NAME = 'COLLABORATEUR' AND COLUMN_NAME = 'COL_CODE'")),
              QStringList{QStringLiteral("4")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    ASSERT_TRUE(EcrireFactureDupont(entrees));

    const TExecution execution = cabinet.Importer(entrees, {QStringLiteral("/UTIL=JEAN"), QStringLiteral("/MDPC=secret")});

    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString() << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("commande(s) en erreur")), QStringList()) << log.join(u'\n').toStdString();
    EXPECT_EQ(Valeurs(serveur, QStringLiteral("SELECT VER_NUM FROM prod_commun.VERSION_COMMUN")), QStringList{QStringLiteral("352")});
    EXPECT_EQ(Valeurs(serveur, QStringLiteral("SELECT VER_NUM FROM prod_commun.VERSION_COMPTA")), QStringList{QStringLiteral("191")});
    EXPECT_EQ(Valeurs(serveur, QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = "
                                              "'prod_commun' AND TABLE_NAME = 'COLLABORATEUR' AND COLUMN_NAME = 'COL_CODE'")),
              QStringList{QStringLiteral("10")});
    fichiersCommun = autresFichiers();
    EXPECT_TRUE(fichiersCommun.isEmpty()) << fichiersCommun.join(u' ').toStdString();
    auto dupont = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*dupont, QStringLiteral("SELECT L.CPT_CODE FROM LIGNE_ECRITURE L ORDER BY L.CPT_CODE")),
              (QStringList{QStringLiteral("401000"), QStringLiteral("606100")}));
}

} // namespace
