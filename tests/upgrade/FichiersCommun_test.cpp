// The firm-level file steps: the complementary menu loaded from the former menu files, obsolete
// files removed, the compaction copy archived.
#include "ServeurTest.h"
#include "CommunMiseAJour.h"

#include "U_DonneesDossier.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <unistd.h>

namespace {

class FichiersCommun : public CommunMiseAJour {
protected:
    void Ecrire(const QString& Nom, const QByteArray& Contenu)
    {
        QFile fichier(QDir(Commun).filePath(Nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(Contenu);
    }
};

TEST_F(FichiersCommun, MenuFichiersObsoletesEtCopieDeCompactage)
{
    Sql(QStringLiteral("DELETE * FROM MENU_COMPLEMENTAIRE"));
    Ecrire(QStringLiteral("complementcompta.zub"), "Tableur=\"C:\\Outils\\calc.exe\" /n\r\n\r\n#R\xe9sum\xe9 = resume.exe\r\n\r\n");
    Ecrire(QStringLiteral("ComplementPaie.zub"), "Sans commande\r\n");
    Ecrire(QStringLiteral("Jet.zub"), "x");
    Ecrire(QStringLiteral("C_COMMUN.AOK"), "copie de compactage");
    MettreAJour({QStringLiteral("EXE=TMajMenuComplementaireNivCommun"), QStringLiteral("EXE=TMajSupprFicZUB"),
                 QStringLiteral("EXE=TMajSauvegarderAOK")});

    QStringList menu;
    auto requete = ZUBBdd::CreerRequete(*Communs, QStringLiteral("SELECT MCOMP_ORDRE, MCOMP_LIBELLE, MCOMP_COMMANDE, MCOMP_ACTIF, "
                                                                 "MCOMP_COMPTA FROM MENU_COMPLEMENTAIRE ORDER BY MCOMP_CODE"),
                                        true);
    for (requete->First(); !requete->Eof(); requete->Next()) {
        QStringList valeurs;
        for (int i = 0; i < requete->FieldCount(); ++i)
            valeurs << requete->Fields(i).AsString();
        menu << valeurs.join(u'|');
    }
    EXPECT_EQ(menu, (QStringList{QStringLiteral("1|Tableur|C:\\Outils\\calc.exe /n|True|True"), QStringLiteral("2|Résumé|resume.exe|False|True"),
                                 QStringLiteral("1|Sans commande||True|False")}));
    EXPECT_FALSE(QFile::exists(QDir(Commun).filePath(QStringLiteral("Jet.zub"))));
    EXPECT_TRUE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.AOK"))));
    EXPECT_TRUE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.SAVZUB"))));
}

// The menu is loaded once: a table holding any entry gains nothing.
TEST_F(FichiersCommun, UnMenuDejaChargeResteTel)
{
    Sql(QStringLiteral("DELETE * FROM MENU_COMPLEMENTAIRE"));
    Sql(QStringLiteral("INSERT INTO MENU_COMPLEMENTAIRE (MCOMP_ORDRE, MCOMP_LIBELLE) VALUES (1, \"Existant\")"));
    Ecrire(QStringLiteral("complementcompta.zub"), "Nouveau=x.exe\r\n");
    MettreAJour({QStringLiteral("EXE=TMajMenuComplementaireNivCommun")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT MCOMP_LIBELLE FROM MENU_COMPLEMENTAIRE")), QStringList{QStringLiteral("Existant")});
}

// The MySQL copy of the accounting commons as the accounting module gives it.
class TCopieCommunCompta : public TDonneesDossier {
public:
    explicit TCopieCommunCompta(TZUBDataBase& Copie) : FCopie(Copie) {}
    TZUBDataBase* MySQLDatabaseDB_C_COMPTA() const override { return &FCopie; }

private:
    TZUBDataBase& FCopie;
};

// A firm that works with the client platform: its accounting commons have a MySQL copy on the test
// server, made from the copy's structure file. Outside CI, without the server, the tests skip.
class CopieMySQLCommunCompta : public CommunMiseAJour {
protected:
    void SetUp() override
    {
        EXIGER_SERVEUR_TEST();
        CommunMiseAJour::SetUp();
        Schema = QStringLiteral("c_w%1").arg(getpid());
        Admin = std::make_unique<TZUBConnexionMySQL>(Parametres(QString()));
        Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        Admin->Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        Serveur = std::make_unique<TZUBConnexionMySQL>(Parametres(Schema));
        ZUBGestionBddSQL::AppliquerStructure(*Serveur, QDir(RepBase()).filePath(QStringLiteral("DB_C_NETVANE.STRUCT")), false);
        Copie = &Base(QStringLiteral("MySQLDatabaseDB_C_COMPTA"));
        Copie->SetRepertoireStructure(RepBase());
        Copie->SetNomFichierStruct(QStringLiteral("DB_C_NETVANE.STRUCT"));
        Copie->CreerMoteur(TTypeMoteurZUB::MySQL,
                           AdresseServeurTest(),
                           Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        Copie->Open();
        DefinirDonneesDossier(std::make_unique<TCopieCommunCompta>(*Copie));
    }

    void TearDown() override
    {
        DefinirDonneesDossier(nullptr);
        Serveur.reset();
        if (Admin)
            Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        CommunMiseAJour::TearDown();
    }

    static TParametresMySQL Parametres(const QString& Nom)
    {
        return ParametresServeurTest(Nom);
    }

    QStringList Serveur_(const QString& Requete)
    {
        QStringList lignes;
        auto resultat = Serveur->Interroger(Requete);
        while (resultat && resultat->Suivant())
            lignes << resultat->Texte(0) + u'|' + resultat->Texte(1);
        return lignes;
    }

    QString Schema;
    std::unique_ptr<TZUBConnexionMySQL> Admin;
    std::unique_ptr<TZUBConnexionMySQL> Serveur;
    TZUBDataBase* Copie = nullptr;
};

// The keywords and the categories are copied whole into the copy's tables (in capitals, as the
// copy's structure names them), rows the copy held before gone, quotes and backslashes kept.
TEST_F(CopieMySQLCommunCompta, MotsClesEtCategoriesCopiesSurLeServeur)
{
    Serveur->Executer(QStringLiteral("INSERT INTO MIRF (MI_TYPE, MI_VALEUR) VALUES ('HT', 'ancien')"));
    TZUBDataBase& compta = Base(QStringLiteral("DB_C_COMPTA"));
    InitBDD(&compta, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    ZUBBdd::ExecuterSQL(compta, QStringLiteral("DELETE * FROM MIRF"));
    ZUBBdd::ExecuterSQL(compta, QStringLiteral("INSERT INTO MIRF (MI_TYPE, MI_VALEUR) VALUES (\"AVOIR\", \"l'avoir \"\"n\"\" \\ x\")"));
    ZUBBdd::ExecuterSQL(compta, QStringLiteral("INSERT INTO MIRF (MI_TYPE, MI_VALEUR) VALUES (\"TTC\", \"Total\")"));
    MettreAJourCompta(compta, {QStringLiteral("EXE=TMajMirfMySQL")});
    EXPECT_EQ(Serveur_(QStringLiteral("SELECT MI_TYPE, MI_VALEUR FROM MIRF ORDER BY MI_TYPE")),
              (QStringList{QStringLiteral("AVOIR|l'avoir \"n\" \\ x"), QStringLiteral("TTC|Total")}));

    Sql(QStringLiteral("DELETE * FROM CATEGORIE"));
    Sql(QStringLiteral("INSERT INTO CATEGORIE (CAT_LIB, CAT_RACINES, PR_CODE) VALUES (\"Frais \"\"divers\"\"\", \"60,61\", \"BIC\")"));
    QFile donnees(QDir(BaseEssai).filePath(QStringLiteral("donnees.ver")));
    ASSERT_TRUE(donnees.open(QIODevice::Append));
    donnees.write("\r\n@CATEGORIE\r\n\r\nCAT_LIB;CAT_RACINES;PR_CODE\r\n");
    donnees.close();
    MettreAJour({QStringLiteral("EXE=TMajCategorie")});
    EXPECT_EQ(Serveur_(QStringLiteral("SELECT CAT_LIB, CAT_RACINES FROM CATEGORIE")), QStringList{QStringLiteral("Frais \"divers\"|60,61")});
}

} // namespace
