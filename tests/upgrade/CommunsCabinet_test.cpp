// Steps of the firm's common databases: the document-management right, invoice keywords, and a
// compaction with its copy.
#include "CommunMiseAJour.h"
#include "DossierMiseAJour.h"

#include "TDateTime.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_StructureDAO.h"

#include <QCoreApplication>

namespace {

using CommunsCabinet = CommunMiseAJour;

TEST_F(CommunsCabinet, DroitsMotsClesEtCompactage)
{
    Sql(QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"QGEN\")"));
    TZUBDataBase& compta = Base(QStringLiteral("DB_C_COMPTA"));
    InitBDD(&compta, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    ZUBBdd::ExecuterSQL(compta, QStringLiteral("DELETE * FROM MIRF"));
    compta.Close();
    // The keyword file delivered beside the program; removed whatever the test's outcome.
    const QString motsCles = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MIRF_AVOIR"));
    struct TRetrait {
        QString Fichier;
        ~TRetrait() { QFile::remove(Fichier); }
    } retrait{motsCles};
    {
        QFile fichier(motsCles);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("remise\r\nAvoir\r\n\r\nremise\r\n");
    }
    MettreAJour({QStringLiteral("EXE=TAjouterFonctionTGED"), QStringLiteral("EXE=TMajMirf"), QStringLiteral("EXE=TMajCompacterBase")});

    EXPECT_EQ(Lignes(QStringLiteral("SELECT SECU_CODE FROM SECURITE_FONCTION WHERE FONC_CODE = \"TGED\" AND SECU_CODE = \"COMP\"")),
              QStringList{QStringLiteral("COMP")});
    EXPECT_TRUE(Lignes(QStringLiteral("SELECT SECU_CODE FROM SECURITE_FONCTION WHERE FONC_CODE = \"TGED\" AND SECU_CODE = \"ADMI\"")).isEmpty());
    InitBDD(&compta, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    const auto valeurs = [&](const QString& Requete) {
        QStringList lignes;
        auto requete = ZUBBdd::CreerRequete(compta, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next())
            lignes << requete->Fields(0).AsString();
        return lignes;
    };
    EXPECT_EQ(valeurs(QStringLiteral("SELECT MI_VALEUR FROM MIRF WHERE MI_TYPE = \"AVOIR\" ORDER BY MI_ID")),
              (QStringList{QStringLiteral("Avoir"), QStringLiteral("remise")}));
    EXPECT_TRUE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.AOK"))));
}

// Categories from the data file: a new one gets the roots its plan knows (an unknown root is
// reported), one with roots gets the delivered ones, one the firm left without roots stays so, and
// a line of an unknown plan changes nothing.
TEST_F(CommunsCabinet, CategoriesDuFichierDeDonnees)
{
    QFile donnees(QDir(BaseEssai).filePath(QStringLiteral("donnees.ver")));
    // The test's own category list in place of the delivered one.
    ASSERT_TRUE(donnees.open(QIODevice::WriteOnly | QIODevice::Truncate));
    donnees.write("@CATEGORIE\r\n\r\nCAT_LIB;CAT_RACINES;PR_CODE\r\nFrais de port;\"6241,999\";BIC\r\n"
                  "Existant vide;\"601\";BIC\r\nExistant plein;\"602\";BIC\r\nAutre plan;\"601\";ZZZ\r\n");
    donnees.close();
    Sql(QStringLiteral("DELETE * FROM CATEGORIE"));
    if (Lignes(QStringLiteral("SELECT PR_CODE FROM PLAN_REFERENCE WHERE PR_CODE = \"BIC\"")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PLAN_REFERENCE (PR_CODE, PR_LIB) VALUES (\"BIC\", \"BIC\")"));
    for (const char* racine : {"60", "62"})
        Sql(QStringLiteral("INSERT INTO RACINE_REFERENCE (PR_CODE, RR_RAC, RR_LIB) VALUES (\"BIC\", \"%1\", \"x\")").arg(QString::fromLatin1(racine)));
    Sql(QStringLiteral("INSERT INTO CATEGORIE (CAT_LIB, CAT_RACINES, PR_CODE) VALUES (\"Existant vide\", \"\", \"BIC\")"));
    Sql(QStringLiteral("INSERT INTO CATEGORIE (CAT_LIB, CAT_RACINES, PR_CODE) VALUES (\"Existant plein\", \"60\", \"BIC\")"));
    MettreAJour({QStringLiteral("EXE=TMajCategorie")});
    QStringList categories;
    auto requete = ZUBBdd::CreerRequete(*Communs, QStringLiteral("SELECT CAT_LIB, CAT_RACINES, PR_CODE FROM CATEGORIE ORDER BY CAT_LIB"), true);
    for (requete->First(); !requete->Eof(); requete->Next())
        categories << requete->Fields(0).AsString() + u'|' + requete->Fields(1).AsString() + u'|' + requete->Fields(2).AsString();
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Existant plein|602|BIC"), QStringLiteral("Existant vide||BIC"),
                                       QStringLiteral("Frais de port|6241|BIC")}));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("TMajCategorie : Racine \"999\" non trouvée pour la catégorie \"Frais de port\" dans le plan de "
                                                  "référence \"BIC\"")));
}

// Title masks: a function the firm has gets its mask, replacing one already there (a mask holding
// an apostrophe is written whole); a function the firm lacks gets none.
TEST_F(CommunsCabinet, MasquesDesTitres)
{
    Sql(QStringLiteral("DELETE * FROM PLAN_CLASSEMENT"));
    Sql(QStringLiteral("DELETE * FROM FONCTION WHERE FONC_CODE IN (\"CBGT\", \"RTXA\", \"PLRU\")"));
    for (const char* code : {"CBGT", "RTXA"})
        Sql(QStringLiteral("INSERT INTO FONCTION (FONC_CODE, FONC_LIB) VALUES (\"%1\", \"x\")").arg(QString::fromLatin1(code)));
    Sql(QStringLiteral("INSERT INTO PLAN_CLASSEMENT (FONC_CODE, PC_MASQUE) VALUES (\"CBGT\", \"ancien\")"));
    MettreAJour({QStringLiteral("EXE=TMajCodeMasque")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT PC_MASQUE FROM PLAN_CLASSEMENT WHERE FONC_CODE = \"CBGT\"")),
              QStringList{QStringLiteral("Budget [SEC_FOURCHETTE] et du [DATE_DEB] au [DATE_FIN]")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT PC_MASQUE FROM PLAN_CLASSEMENT WHERE FONC_CODE = \"RTXA\"")),
              QStringList{QStringLiteral("Taxe d'apprentissage [SITUATION]")});
    EXPECT_TRUE(Lignes(QStringLiteral("SELECT PC_MASQUE FROM PLAN_CLASSEMENT WHERE FONC_CODE = \"PLRU\"")).isEmpty());
}

// The CO2 ceilings on accounting commons still keyed on the date alone, holding one of the
// delivered rows and a row of their own: the key takes the rate, the twenty rows are there once,
// the firm's row is kept, and a second run adds nothing.
TEST_F(CommunsCabinet, PlafondsCO2SurLaCleDateEtTaux)
{
    const QString fichier = QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB"));
    {
        TStructureDAO dao(fichier);
        dao.SupprimerIndex(QStringLiteral("PLAFOND_CO2"), QStringLiteral("PrimaryKey"));
        dao.CreerIndex(QStringLiteral("PLAFOND_CO2"), QStringLiteral("PrimaryKey"), true, {QStringLiteral("PLC_DATE")});
        dao.Execute(QStringLiteral("DELETE * FROM PLAFOND_CO2"));
        dao.Execute(QStringLiteral("INSERT INTO PLAFOND_CO2 (PLC_DATE, PLC_TX_CO2, PLC_MONTANT) VALUES (DATESERIAL(2017, 1, 1), 19, 20300)"));
        dao.Execute(QStringLiteral("INSERT INTO PLAFOND_CO2 (PLC_DATE, PLC_TX_CO2, PLC_MONTANT) VALUES (DATESERIAL(2016, 1, 1), 0, 18300)"));
    }
    TZUBDataBase& compta = Base(QStringLiteral("DB_C_COMPTA"));
    const auto plafonds = [&] {
        QStringList lignes;
        auto requete = ZUBBdd::CreerRequete(compta, QStringLiteral("SELECT PLC_DATE, PLC_TX_CO2, PLC_MONTANT FROM PLAFOND_CO2 ORDER BY PLC_DATE, PLC_TX_CO2"), true);
        for (requete->First(); !requete->Eof(); requete->Next())
        {
            int annee = 0, mois = 0, jour = 0;
            DecodeDate(requete->Fields(0).AsDateTime(), annee, mois, jour);
            lignes << QStringLiteral("%1|%2|%3").arg(QString::number(annee), QString::number(requete->Fields(1).AsInteger()),
                                                     QString::number(requete->Fields(2).AsInteger()));
        }
        return lignes;
    };
    MettreAJourCompta(compta, {QStringLiteral("EXE=TMajPlafond")});
    {
        TStructureDAO dao(fichier);
        EXPECT_TRUE(dao.Proprietes(QStringLiteral("PLAFOND_CO2"), QStringLiteral("PLC_TX_CO2")).Requis);
    }
    QStringList attendus{QStringLiteral("2016|0|18300")};
    const int dernierSeuil[] = {155, 150, 140, 135, 130};
    for (int annee = 2017; annee <= 2021; ++annee)
        attendus << QStringLiteral("%1|-1|30000").arg(annee) << QStringLiteral("%1|19|20300").arg(annee)
                 << QStringLiteral("%1|59|18300").arg(annee)
                 << QStringLiteral("%1|%2|9900").arg(QString::number(annee), QString::number(dernierSeuil[annee - 2017]));
    EXPECT_EQ(plafonds(), attendus);
    MettreAJourCompta(compta, {QStringLiteral("EXE=TMajPlafond")});
    EXPECT_EQ(plafonds(), attendus);
}

using TuilesDossier = DossierMiseAJour;

// A dossier base without tiles gets the thirteen accounting tiles in order; one that has tiles
// keeps them alone.
TEST_F(TuilesDossier, TuilesParDefautDUneBaseNeuve)
{
    Sql(QStringLiteral("DELETE * FROM TUILE"));
    MettreAJour({QStringLiteral("EXE=TAjouterTuileParDefautD_Compta")});
    const QStringList tuiles = Lignes(QStringLiteral("SELECT TUI_ORDRE, TUI_NOM_ACTION FROM TUILE ORDER BY TUI_ORDRE"));
    ASSERT_EQ(tuiles.size(), 13);
    EXPECT_EQ(tuiles.first(), QStringLiteral("0|ActionOuvrirDossier"));
    EXPECT_EQ(tuiles[6], QStringLiteral("6|ActionLettrageAutomatique"));
    EXPECT_EQ(tuiles.last(), QStringLiteral("12|ActionBalanceGenerale"));

    Sql(QStringLiteral("DELETE * FROM TUILE"));
    Sql(QStringLiteral("INSERT INTO TUILE (TUI_NOM_ACTION, TUI_ORDRE) VALUES (\"ActionRevision\", 0)"));
    MettreAJour({QStringLiteral("EXE=TAjouterTuileParDefautD_Compta")}, 459);
    EXPECT_EQ(Lignes(QStringLiteral("SELECT TUI_ORDRE, TUI_NOM_ACTION FROM TUILE")), QStringList{QStringLiteral("0|ActionRevision")});
}

using MotDePasseDossier = DossierMiseAJour;

// The password of a protected dossier goes into its accounting file and each yearly payroll file;
// a file another program holds is reported and the next one is done; a dossier without password
// is not visited.
TEST_F(MotDePasseDossier, LeMotDePasseVaDansLesFichiersDuDossier)
{
    const QString paie = QDir(Racine.filePath(QStringLiteral("Paie"))).filePath(QStringLiteral("ADUPONT"));
    QDir().mkpath(paie);
    for (const char* annee : {"2023", "2024"})
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("D_PAIE.MDB")),
                                QDir(paie).filePath(QStringLiteral("D_PAIE%1.MDB").arg(QString::fromLatin1(annee)))));
    CreerDossier(*Communs, QStringLiteral("B"), QStringLiteral("MARTIN"), QString());
    SqlCommun(QStringLiteral("UPDATE DOSSIER SET DOS_MDP = \"SECRET\", DOS_APPLI = \"CP\" WHERE DOS_CODE = \"DUPONT\""));
    SqlCommun(QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = \"C\" WHERE DOS_CODE = \"MARTIN\""));
    Compta->Close();
    ZUBBddJetFichiers::TVerrou autreProgramme;
    ASSERT_TRUE(autreProgramme.PrendreFichierVerrou(QDir(paie).filePath(QStringLiteral("D_PAIE2023.ldb"))));

    MettreAJourBase(*Communs, QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")), QStringLiteral("C_COMMUN"),
                    {QStringLiteral("EXE=TTransfertMDPDossierDansMDB")}, NumVersionBase(QStringLiteral("DB_C_COMMUN"), QString()) + 1, 0);

    const auto motDePasse = [&](const QString& Fichier, const QString& Table) {
        TZUBDataBase& base = Base(QStringLiteral("DB_LU"));
        InitBDD(&base, Fichier, false);
        auto requete = ZUBBdd::CreerRequete(base, QStringLiteral("SELECT PAR_MDP FROM %1").arg(Table), true);
        const QString valeur = requete->Eof() ? QString() : requete->Fields(0).AsString();
        requete.reset();
        base.Close();
        return valeur;
    };
    EXPECT_EQ(motDePasse(Fichier, QStringLiteral("PARAMETRE_COMPTA")), QStringLiteral("SECRET"));
    EXPECT_EQ(motDePasse(QDir(Donnees).filePath(QStringLiteral("BMARTIN/D_COMPTA.MDB")), QStringLiteral("PARAMETRE_COMPTA")), QString());
    for (const char* annee : {"2023", "2024"})
        EXPECT_EQ(motDePasse(QDir(paie).filePath(QStringLiteral("D_PAIE%1.MDB").arg(QString::fromLatin1(annee))), QStringLiteral("PARAMETRE_PAIE")),
                  QStringLiteral("SECRET"))
            << annee;
    EXPECT_EQ(Rapport().count(QStringLiteral("Erreur changement du mot de passe : ")), 1) << Rapport().toStdString();
}

} // namespace
