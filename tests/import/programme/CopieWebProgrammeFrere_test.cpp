// A dossier of a MariaDB firm published on the web, its copy made on the test server as the portal
// makes it (its structure at no version yet): this program imports into the dossier without
// opening the copy; the suite's accounting program, under its own file name, opens the copy with
// the dossier, brings it up to date and writes its entry there as well, texts intact; its opening
// brings the work the client did on the portal back into the dossier.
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

// The firm on the test server with its published dossier PUBLIE and the dossier's copy; the
// platform's SQL server, which the firm's configuration names, is the one the workstation reaches.
class CopieWebProgrammeFrere : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
        Cabinet = std::make_unique<TCabinetProcessus>(QStringList{QStringLiteral("PUBLIE:SARL PUBLIE")}, true);
        Copie = std::make_unique<TCopieServeur>(*Cabinet, QStringLiteral("d_publie"));
        Cabinet->ExecuterCommun(QStringLiteral("UPDATE DOSSIER SET DOS_PUBLI_WEB = TRUE WHERE DOS_CODE = 'PUBLIE'"));
        QFile configuration(Cabinet->Chemin(QStringLiteral("cabinet/melix.cfg")));
        ASSERT_TRUE(configuration.open(QIODevice::Append | QIODevice::Text));
        configuration.write(QStringLiteral("UqaClientSQLServeur=%1\n").arg(Cabinet->Serveur().Adresse()).toUtf8());
    }

    // The accounting program on the dossier, with its further switches.
    TExecution LancerComptabilite(const QStringList& Options = {}) const
    {
        return Cabinet->Lancer(CheminConstruit("MELIX_SAISIE_COPIE_WEB"),
                               Cabinet->Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"),
                                                                 QStringLiteral("/DOSSIER=PUBLIE")}
                                   + Options);
    }

    std::unique_ptr<TCabinetProcessus> Cabinet;
    std::unique_ptr<TCopieServeur> Copie;
};

TEST_F(CopieWebProgrammeFrere, SeulLeProgrammeFrereOuvreEtEcritLaCopie)
{
    TCabinetProcessus& cabinet = *Cabinet;
    auto web = Copie->Connexion();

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
    const TExecution saisie = LancerComptabilite();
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

// The work the client did on the portal comes back at the accounting program's opening: nobody at
// the screen answers the question Yes, the collaborator accepts the review as offered; the entry
// keyed on the portal lands in the dossier with the portal's status, the copy names the local rows
// and carries that status, and the balance rebuilt afterwards counts the accounts the integration
// took from the copy.
TEST_F(CopieWebProgrammeFrere, LOuvertureIntegreLeTravailDuPortail)
{
    auto web = Copie->Connexion();
    const QDate jour = QDate::currentDate();
    for (const QString& requete :
         {QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB, JNL_NATURE, JNL_TYPE) VALUES ('AC', 'Achats', 1, 'P')"),
          QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('606100', 'Fournitures'), ('401000', 'Fournisseurs')"),
          QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_REF, ECR_CODE_MDB) VALUES "
                         "(7, 'AC', %1, %2, 'E', 'WEB', 0)")
              .arg(QString::number(jour.year()), QString::number(jour.month())),
          QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_ORDRE, LE_JOUR, LE_PIECE, LE_LIB, CPT_CODE, LE_DEB_ORG, "
                         "LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_CODE_MDB) VALUES (71, 7, 1, 3, 'W1', 'Papier', '606100', 80, 0, 80, "
                         "0, 0), (72, 7, 2, 3, 'W1', 'Papier', '401000', 0, 80, 0, 80, 0)")})
        ZUBBdd::ExecuterSQL(*web, requete);

    const TExecution saisie = LancerComptabilite({QStringLiteral("/INTEGRER")});
    ASSERT_EQ(saisie.Code, 0) << saisie.Sortie.toStdString() << saisie.Erreurs.toStdString();
    EXPECT_TRUE(saisie.Erreurs.contains(QStringLiteral("Voulez-vous intégrer les données Webvane maintenant ?")))
        << saisie.Erreurs.toStdString();

    auto dossier = Cabinet->BaseDossier(QStringLiteral("PUBLIE"));
    const QString lignes = QStringLiteral("SELECT %1, %2, E.ECR_STATUT, E.JNL_CODE, L.CPT_CODE, L.LE_PIECE, L.LE_DEB_PIV, "
                                          "L.LE_CRE_PIV FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON E.ECR_CODE = L.ECR_CODE "
                                          "ORDER BY L.LE_ORDRE");
    const QStringList locales = Lignes(*dossier, lignes.arg(QStringLiteral("E.ECR_CODE"), QStringLiteral("L.LE_CODE")));
    ASSERT_EQ(locales.size(), 2);
    EXPECT_TRUE(locales[0].endsWith(QStringLiteral("|5|AC|606100|W1|80.00|0.00"))) << locales[0].toStdString();
    EXPECT_EQ(Lignes(*web, lignes.arg(QStringLiteral("E.ECR_CODE_MDB"), QStringLiteral("L.LE_CODE_MDB"))), locales);
    VerifierCoherence(*dossier, QStringLiteral("PUBLIE"));
}
