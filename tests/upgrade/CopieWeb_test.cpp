// The dossier's web copy on the MariaDB test server brought from an older version to 321: an old
// copy made from the copy's structure file with the later tables, columns, lengths and indexes
// taken away, upgraded against the dossier's accounting file. Outside CI, without the server, the
// tests skip; under CI they fail.
#include "ServeurTest.h"
#include "ContexteCabinet.h"

#include "U_InitialisationBases.h"
#include "U_MiseAJourBaseWeb.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <QRegularExpression>
#include <QSet>

#include <unistd.h>

namespace {

class CopieWebMySQL : public ContexteCabinet {
protected:
    void SetUp() override
    {
        EXIGER_SERVEUR_TEST();
        ContexteCabinet::SetUp();
        Schema = QStringLiteral("d_w%1").arg(getpid());
        Admin().Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        Admin().Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        Serveur = std::make_unique<TZUBConnexionMySQL>(Parametres(Schema));
        ZUBGestionBddSQL::AppliquerStructure(*Serveur, Struct(), false);
        Sql(QStringLiteral("CREATE TABLE VERSION (VER_NUM INT NOT NULL PRIMARY KEY)"));
        Sql(QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (321)"));

        const QString fichier = Racine.filePath(QStringLiteral("D_COMPTA.MDB"));
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("D_COMPTA.MDB")), fichier));
        Compta = &Base(QStringLiteral("DB_D_COMPTA"));
        InitialisationBases().InitBDD(*Compta, fichier, false);
        Copie = &Base(QStringLiteral("MySQLDataBaseDB_D_COMPTA"));
        Copie->SetRepertoireStructure(RepBase());
        Copie->SetNomFichierStruct(QStringLiteral("DB_D_NETVANE.STRUCT"));
        Copie->CreerMoteur(TTypeMoteurZUB::MySQL, AdresseServeurTest(),
                           Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        // As the dossier's opening sets it: the copy's statements go with no escape rewritten.
        Copie->Moteur()->SetGestionCaractereEchappement(false);
        Copie->Open();
    }

    void TearDown() override
    {
        Serveur.reset();
        if (FAdmin)
            FAdmin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        ContexteCabinet::TearDown();
    }

    static TParametresMySQL Parametres(const QString& Nom)
    {
        return ParametresServeurTest(Nom);
    }
    TZUBConnexionMySQL& Admin()
    {
        if (!FAdmin)
            FAdmin = std::make_unique<TZUBConnexionMySQL>(Parametres(QString()));
        return *FAdmin;
    }
    static QString Struct() { return QDir(RepBase()).filePath(QStringLiteral("DB_D_NETVANE.STRUCT")); }
    void Sql(const QString& Requete) { Serveur->Executer(Requete); }
    QString Valeur(const QString& Requete)
    {
        auto resultat = Serveur->Interroger(Requete);
        return resultat && resultat->Suivant() ? resultat->Texte(0) : QString();
    }
    QStringList Colonne(const QString& Requete)
    {
        QStringList valeurs;
        auto resultat = Serveur->Interroger(Requete);
        while (resultat && resultat->Suivant())
            valeurs << resultat->Texte(0);
        return valeurs;
    }
    QString TypeColonne(const QString& Table, const QString& Champ)
    {
        return Valeur(QStringLiteral("SELECT COLUMN_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' AND "
                                     "TABLE_NAME = '%2' AND COLUMN_NAME = '%3'")
                          .arg(Schema, Table, Champ));
    }
    // The structure file's indexes missing from the copy, as "TABLE.INDEX".
    QStringList IndexManquants()
    {
        QFile fichier(Struct());
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly));
        const QStringList lignes = QString::fromLatin1(fichier.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
        const QSet<QString> presents = [&] {
            QSet<QString> noms;
            for (const QString& nom : Colonne(QStringLiteral("SELECT DISTINCT CONCAT(UPPER(TABLE_NAME), '.', UPPER(INDEX_NAME)) FROM "
                                                             "INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = '%1'")
                                                  .arg(Schema)))
                noms.insert(nom);
            return noms;
        }();
        QStringList manquants;
        bool index = false;
        for (const QString& ligne : lignes) {
            if (ligne.startsWith(u'#')) {
                index = ligne == QStringLiteral("#INDEX");
                continue;
            }
            const QStringList c = ligne.split(u';');
            if (!index || c.size() < 4 || c[2] != QStringLiteral("D") || c[0] == QStringLiteral("VERSION"))
                continue;
            if (!presents.contains(c[0].toUpper() + u'.' + c[1].toUpper()))
                manquants << c[0] + u'.' + c[1];
        }
        return manquants;
    }

    // What a copy left by an older portal lacks: whole tables, columns of the later blocks, the
    // indexes of blocks 300 and 311, shorter texts, a replay table of numbers without its aliases.
    void Vieillir(int Version)
    {
        for (const char* t : {"ZUB_BANQUE_INFO", "ZUB_BANQUE_RELEVE", "FONCTION", "UNITE_COMPTE"})
            Sql(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(t)));
        for (const char* c : {"ECRITURE.ECR_VERIF", "ECRITURE.ECR_THREADID", "ECRITURE.ECR_CODE_TEMP", "LIGNE_ECRITURE.LE_FACTURE",
                              "LIGNE_ECRITURE.LE_QTE2", "PARAMETRE.PAR_LET_PARTIEL", "PARAMETRE.PAR_NETVANE",
                              "PARAMETRE.PAR_CHOIX_SAISIE", "CERFA_TVA.CT_SAISIE_DEC", "COMPTE.CPT_LET_NON_RAN",
                              "EXTRA_COMPTABLE.EC_ID", "LIGNE_ECRITURE.LE_VAL_ECR"}) {
            const QStringList tc = QString::fromLatin1(c).split(u'.');
            Sql(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tc[0], tc[1]));
        }
        Sql(QStringLiteral("ALTER TABLE ECRITURE DROP INDEX ECR_GED"));
        Sql(QStringLiteral("ALTER TABLE ECRITURE DROP INDEX ECR_CODE_MDB"));
        Sql(QStringLiteral("ALTER TABLE COMPTE MODIFY CPT_LIB VARCHAR(30)"));
        Sql(QStringLiteral("ALTER TABLE LIGNE_ECRITURE MODIFY LE_LET VARCHAR(3)"));
        Sql(QStringLiteral("ALTER TABLE SYNCHRO_ENREG MODIFY SE_REQUETE INT, DROP COLUMN SE_BASE"));
        Sql(QStringLiteral("UPDATE VERSION SET VER_NUM = %1").arg(Version));
    }

    // The dossier's own rows that the copy takes: a bank with quotes, "%1" and backslashes (one
    // trailing), an invoice number with a quote and backslashes, an entry put on the web.
    void RemplirCompta()
    {
        ZUBBdd::ExecuterSQL(*Compta, QStringLiteral("INSERT INTO BANQUE (BQE_CODE, TIER_CODE, BQE_LIB, BQE_IBAN, BQE_DATE_RUM) "
                                                    "VALUES (7, 3, 'Banque \"du\" Nord\\Est %1\\', 'FR76', #2024-03-01#)"));
        ZUBBdd::ExecuterSQL(*Compta, QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_NETVANE) VALUES (41, 'AC', #2024-05-17#)"));
        ZUBBdd::ExecuterSQL(*Compta, QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_FACTURE) VALUES (52, 41, 'F''1\\%22\\')"));
        Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, ECR_CODE_MDB) VALUES (1, 41)"));
        Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, LE_CODE_MDB) VALUES (1, 52)"));
        Sql(QStringLiteral("INSERT INTO PARAMETRE (PAR_CODE) VALUES (1)"));
        Sql(QStringLiteral("INSERT INTO BANQUE (BQE_CODE, BQE_LIB) VALUES (99, 'Ancienne')"));
    }

    QString Schema;
    TZUBDataBase* Compta = nullptr;
    TZUBDataBase* Copie = nullptr;
    std::unique_ptr<TZUBConnexionMySQL> FAdmin;
    std::unique_ptr<TZUBConnexionMySQL> Serveur;
};

TEST_F(CopieWebMySQL, UneCopieALaVersion294AtteintLaStructureDe321EtReprendLesDonneesDuDossier)
{
    Vieillir(294);
    RemplirCompta();
    ASSERT_FALSE(ZUBGestionBddSQL::ElementsManquants(*Serveur, Struct()).isEmpty());

    MiseAJourBaseWeb(*Copie, *Compta, false);

    EXPECT_EQ(Valeur(QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringLiteral("321"));
    QStringList manquants = ZUBGestionBddSQL::ElementsManquants(*Serveur, Struct());
    manquants.removeAll(QStringLiteral("VERSION_NETVANE"));
    EXPECT_EQ(manquants, QStringList());
    EXPECT_EQ(IndexManquants(), QStringList());
    EXPECT_EQ(TypeColonne(QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB")), QStringLiteral("varchar(50)"));
    EXPECT_EQ(TypeColonne(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET")), QStringLiteral("varchar(5)"));
    // The replay table takes the portal's statements and their aliases.
    EXPECT_EQ(TypeColonne(QStringLiteral("SYNCHRO_ENREG"), QStringLiteral("SE_REQUETE")), QStringLiteral("text"));
    EXPECT_EQ(TypeColonne(QStringLiteral("SYNCHRO_ENREG"), QStringLiteral("SE_BASE")), QStringLiteral("varchar(30)"));
    // Added by block 308 then turned into a code by block 316 of the same run.
    EXPECT_EQ(TypeColonne(QStringLiteral("PARAMETRE"), QStringLiteral("PAR_LET_PARTIEL")), QStringLiteral("varchar(1)"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT PAR_NETVANE FROM PARAMETRE")), QStringLiteral("1"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT PAR_CHOIX_SAISIE FROM PARAMETRE")), QStringLiteral("1"));

    EXPECT_EQ(Colonne(QStringLiteral("SELECT BQE_CODE FROM BANQUE")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(Valeur(QStringLiteral("SELECT BQE_LIB FROM BANQUE")), QStringLiteral("Banque \"du\" Nord\\Est %1\\"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT DATE(BQE_DATE_RUM) FROM BANQUE")), QStringLiteral("2024-03-01"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT BQE_DATE_FRST IS NULL FROM BANQUE")), QStringLiteral("1"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT LE_FACTURE FROM LIGNE_ECRITURE WHERE LE_CODE_MDB = 52")), QStringLiteral("F'1\\%22\\"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT DATE(ECR_NETVANE) FROM ECRITURE WHERE ECR_CODE_MDB = 41")), QStringLiteral("2024-05-17"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT FONC_CODE FROM FONCTION ORDER BY FONC_CODE")),
              (QStringList{QStringLiteral("OEB1"), QStringLiteral("OEBA"), QStringLiteral("OECH"), QStringLiteral("OEGL"),
                           QStringLiteral("OPCC"), QStringLiteral("OTAB"), QStringLiteral("OTIE"), QStringLiteral("TGED")}));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT FONC_LIB FROM FONCTION WHERE FONC_CODE = 'OECH'")), QStringLiteral("Echéancier"));

    // A second opening finds nothing to do and keeps what the first one wrote.
    MiseAJourBaseWeb(*Copie, *Compta, false);
    EXPECT_EQ(Valeur(QStringLiteral("SELECT COUNT(*) FROM BANQUE")), QStringLiteral("1"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringLiteral("321"));
}

// Which blocks run follows the stored version alone: the banks are replaced from block 296 only,
// lengths are corrected from the copy's version on, and a copy at 302 skips the absent 303.
TEST_F(CopieWebMySQL, LesBlocsQuiTournentSuiventLaVersionDeLaCopie)
{
    RemplirCompta();
    Sql(QStringLiteral("ALTER TABLE COMPTE MODIFY CPT_LIB VARCHAR(30)"));
    Sql(QStringLiteral("ALTER TABLE LIGNE_ECRITURE MODIFY LE_LET VARCHAR(3)"));
    struct Cas {
        int Version;
        const char* Banques;
        const char* CptLib;
        const char* LeLet;
    };
    for (const Cas& cas : {Cas{321, "99", "varchar(30)", "varchar(3)"}, Cas{305, "99", "varchar(50)", "varchar(3)"},
                           Cas{302, "99", "varchar(50)", "varchar(5)"}, Cas{295, "7", "varchar(50)", "varchar(5)"}}) {
        SCOPED_TRACE(cas.Version);
        Sql(QStringLiteral("UPDATE VERSION SET VER_NUM = %1").arg(cas.Version));
        MiseAJourBaseWeb(*Copie, *Compta, false);
        EXPECT_EQ(Colonne(QStringLiteral("SELECT BQE_CODE FROM BANQUE")).join(u','), QString::fromLatin1(cas.Banques));
        EXPECT_EQ(TypeColonne(QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB")), QString::fromLatin1(cas.CptLib));
        EXPECT_EQ(TypeColonne(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET")), QString::fromLatin1(cas.LeLet));
        EXPECT_EQ(Valeur(QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringLiteral("321"));
    }
}

// In client-access mode the copy's web accounting switch is turned off; a copy whose VERSION
// table is empty gets its row, so the next opening does not run every block again.
TEST_F(CopieWebMySQL, AccesClientEtTableVersionVide)
{
    Sql(QStringLiteral("INSERT INTO PARAMETRE (PAR_CODE, PAR_NETVANE) VALUES (1, 1)"));
    Sql(QStringLiteral("DELETE FROM VERSION"));
    MiseAJourBaseWeb(*Copie, *Compta, true);
    EXPECT_EQ(Valeur(QStringLiteral("SELECT PAR_NETVANE FROM PARAMETRE")), QStringLiteral("0"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringList{QStringLiteral("321")});
}

} // namespace
