// A MariaDB firm made as the README says, and the program started with the switches the firm maker
// prints, on a computer without the client platform: the program keeps the schemas up to date
// itself with the firm's SQL account and imports the file.
#include "ProcessusImport.h"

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
    const QString a = QString::number(QDate::currentDate().year());
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    {
        QFile fichier(entrees);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(QStringLiteral("DUPONT;AC;05/01/%1;F001;401000;Fournisseur énergie;Facture d'électricité;;120,00;;\r\n"
                                     "DUPONT;AC;05/01/%1;F001;606100;Fournisseur énergie;Facture d'électricité;120,00;;;\r\n")
                          .arg(a)
                          .toUtf8());
    }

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

} // namespace
