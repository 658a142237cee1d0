// A dossier of a MariaDB firm published on the web, its copy made on the test server as the portal
// makes it (its structure at no version yet): this program imports into the dossier without
// opening the copy; the suite's accounting program, under its own file name, opens the copy with
// the dossier, brings it up to date and writes its entry there as well, texts intact.
#include "CheminsConstruits.h"
#include "ProcessusImport.h"

#include "U_ZUBMoteurMySQL_Connexion.h"

namespace {

// The copy of a dossier on the firm's server, dropped with the test.
class TCopieServeur {
public:
    TCopieServeur(const TCabinetProcessus& Cabinet, const QString& Nom) : FServeur(Cabinet.Serveur()), FNom(Nom)
    {
        TZUBConnexionMySQL serveur(Parametres(QString()));
        serveur.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FNom));
        serveur.Executer(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(FNom));
        TZUBConnexionMySQL schema(Parametres(FNom));
        ZUBGestionBddSQL::AppliquerStructure(schema, Cabinet.Chemin(QStringLiteral("cabinet/Programme/Base/DB_D_NETVANE.STRUCT")),
                                             false);
        schema.Executer(QStringLiteral("CREATE TABLE IF NOT EXISTS VERSION (VER_NUM INT NOT NULL PRIMARY KEY)"));
        schema.Executer(QStringLiteral("DELETE FROM VERSION"));
    }
    ~TCopieServeur()
    {
        TZUBConnexionMySQL serveur(Parametres(QString()));
        serveur.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FNom));
    }
    std::unique_ptr<TZUBDataBase> Connexion() const { return FServeur.Connexion(FNom); }

private:
    TParametresMySQL Parametres(const QString& Schema) const
    {
        return {FServeur.Hote, FServeur.Port.toInt(), FServeur.Utilisateur, FServeur.MotDePasse, Schema};
    }
    TServeurMariaDB FServeur;
    QString FNom;
};

// Each line with its entry, named by Code (the dossier's LE_CODE, or the copy's LE_CODE_MDB); the
// lines of document Piece only, when given.
QString RequeteLignesEcritures(const QString& Code, const QString& Piece)
{
    return QStringLiteral("SELECT %1, L.CPT_CODE, L.LE_LIB, L.LE_PIECE, L.LE_JOUR, L.LE_DEB_PIV, L.LE_CRE_PIV, E.JNL_CODE, "
                          "E.ECR_REF FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON E.ECR_CODE = L.ECR_CODE%2 ORDER BY 1")
        .arg(Code, Piece.isEmpty() ? QString() : QStringLiteral(" WHERE L.LE_PIECE = '%1'").arg(Piece));
}

} // namespace

TEST(CopieWebProgrammeFrere, SeulLeProgrammeFrereOuvreEtEcritLaCopie)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    TCabinetProcessus cabinet({QStringLiteral("PUBLIE:SARL PUBLIE")}, true);
    const TCopieServeur copie(cabinet, QStringLiteral("d_publie"));
    cabinet.ExecuterCommun(QStringLiteral("UPDATE DOSSIER SET DOS_PUBLI_WEB = TRUE WHERE DOS_CODE = 'PUBLIE'"));
    // The platform's SQL server, which the firm's configuration names: the workstation reaches it.
    {
        QFile configuration(cabinet.Chemin(QStringLiteral("cabinet/melix.cfg")));
        ASSERT_TRUE(configuration.open(QIODevice::Append | QIODevice::Text));
        configuration.write(QStringLiteral("UqaClientSQLServeur=%1\n").arg(cabinet.Serveur().Adresse()).toUtf8());
    }
    auto web = copie.Connexion();

    // This program: an invoice imported into the dossier reaches the dossier only; the copy is not
    // even opened (its opening would have brought it up to date).
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("PUBLIE;AC;05/01/%1;F001;401000;Fournisseur;Facture;;120,00;;\r\n"
                                          "PUBLIE;AC;05/01/%1;F001;606100;Fournisseur;Facture;120,00;;;\r\n")
                               .arg(QDate::currentDate().year())
                               .toUtf8());
    const TExecution import = cabinet.Importer(entrees);
    EXPECT_EQ(import.Code, 0) << import.Sortie.toStdString() << import.Erreurs.toStdString()
                              << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_EQ(cabinet.LignesLog().filter(QStringLiteral("Webvane")), QStringList());
    auto dossier = cabinet.BaseDossier(QStringLiteral("PUBLIE"));
    EXPECT_EQ(Lignes(*dossier, QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(Lignes(*web, QStringLiteral("SELECT COUNT(*) FROM VERSION")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Lignes(*web, QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("0")});

    // The accounting program opens the copy with the dossier and writes its entry there as well.
    const TExecution saisie = cabinet.Lancer(CheminConstruit("MELIX_SAISIE_COPIE_WEB"),
                                             cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"),
                                                                              QStringLiteral("/MDPC=admin"),
                                                                              QStringLiteral("/DOSSIER=PUBLIE")});
    ASSERT_EQ(saisie.Code, 0) << saisie.Sortie.toStdString() << saisie.Erreurs.toStdString();
    EXPECT_TRUE(saisie.Sortie.contains(QStringLiteral("Copie web ouverte : d_publie"))) << saisie.Sortie.toStdString();
    EXPECT_EQ(Lignes(*web, QStringLiteral("SELECT MAX(VER_NUM) FROM VERSION")), QStringList{QStringLiteral("321")});
    const QStringList lignes = Lignes(*dossier, RequeteLignesEcritures(QStringLiteral("L.LE_CODE"), QStringLiteral("SAISIE")));
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(Lignes(*web, RequeteLignesEcritures(QStringLiteral("L.LE_CODE_MDB"), QString())), lignes);
    EXPECT_EQ(Lignes(*web, QStringLiteral("SELECT DISTINCT LE_LIB FROM LIGNE_ECRITURE")),
              QStringList{QStringLiteral("L'atelier \\ 100%1 € \\")});
    EXPECT_EQ(Lignes(*web, QStringLiteral("SELECT ECR_CODE_MDB, ECR_REF FROM ECRITURE")),
              Lignes(*dossier, QStringLiteral("SELECT ECR_CODE, ECR_REF FROM ECRITURE WHERE ECR_CODE IN (SELECT ECR_CODE "
                                              "FROM LIGNE_ECRITURE WHERE LE_PIECE = 'SAISIE')")));
    EXPECT_EQ(Soldes(*web, QStringLiteral("SELECT CPT_CODE, BAL_DEB_N, BAL_CRE_N FROM BALANCE ORDER BY CPT_CODE")),
              (QStringList{QStringLiteral("401000|0.00|100.00"), QStringLiteral("606100|100.00|0.00")}));
    VerifierCoherence(*dossier, QStringLiteral("PUBLIE"));
}
