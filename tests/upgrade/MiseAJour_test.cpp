// The upgrade engine run by the database initialisation: a script taking the commons of a firm
// from version 352 to 354 through every command kind, the steps that fail, a stopping error and
// the replay of the stopped run.
#include "ContexteCabinet.h"

#include "CodePage.h"
#include "JetConnexion.h"
#include "PanneDisque.h"
#include "U_BilansMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_MarqueursMiseAJour.h"
#include "U_MiseAJourBase.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBQuery.h"

#include <QScopeGuard>

#include <cstdlib>
#include <string>

namespace {

class EtapeEnEchec : public TExecuter {
public:
    void Executer() override { throw EGestion(QStringLiteral("Étape d'essai en échec")); }
};

class EtapeBloquante : public TExecuter {
public:
    void Executer() override { throw EErreurMajSecuCol10(QStringLiteral("Sécurités des collaborateurs à reprendre")); }
};

// A step after which the next write of the followed files fails, as many times as asked.
int PannesAArmer = 0;
class EtapePanneDisque : public TExecuter {
public:
    void Executer() override
    {
        if (PannesAArmer-- > 0)
            setenv("MELIX_PANNE_ECRITURE", std::to_string(MelixPannesComptees() + 1).c_str(), 1);
    }
};

// The file's bytes as a step found them before its backup and after its failure.
struct TOctetsEtape {
    QByteArray Avant;
    QByteArray Apres;
};
TOctetsEtape* OctetsEtape = nullptr;

QByteArray LireOctets(const QString& Fichier)
{
    QFile fichier(ZUBBddJetFichiers::Local(Fichier));
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// A step that fails after its backup, having written to the file.
class EtapeSauvegardeeEnEchec : public TExecuterDB {
public:
    void Executer() override
    {
        OctetsEtape->Avant = LireOctets(Param());
        try {
            SauvegarderExecuter([this] {
                ExecuterSurBase(QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"PERD\")"));
                throw EGestion(QStringLiteral("Étape sauvegardée en échec"));
            });
        } catch (const EExecuterDB&) {
            OctetsEtape->Apres = LireOctets(Param());
            throw;
        }
    }
};

// A step whose backup is lost before it fails, having written to the file: the file cannot be put
// back from it.
class EtapeSansSauvegardeEnEchec : public TExecuterDB {
public:
    void Executer() override
    {
        SauvegarderExecuter([this] {
            ExecuterSurBase(QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"PERD\")"));
            QFile::remove(ZUBBddJetFichiers::Local(ZUBBddJetFichiers::ChangerExtension(Param(), QStringLiteral(".savscript"))));
            throw EGestion(QStringLiteral("Étape sans sauvegarde en échec"));
        });
    }
};

class MiseAJour : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        BaseEssai = Racine.filePath(QStringLiteral("Base"));
        QDir().mkpath(BaseEssai);
        for (const char* structure : {"DB_C_COMMUN.STRUCT", "DB_D_COMPTA.STRUCT"})
            ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QString::fromLatin1(structure)),
                                    QDir(BaseEssai).filePath(QString::fromLatin1(structure))));
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/REPBASE=") + BaseEssai});
        EnregistrerClasseExecuter<EtapeEnEchec>(QStringLiteral("TEtapeEnEchec"));
        EnregistrerClasseExecuter<EtapeBloquante>(QStringLiteral("TEtapeBloquante"));
        EnregistrerClasseExecuter<EtapeSauvegardeeEnEchec>(QStringLiteral("TEtapeSauvegardeeEnEchec"));
        EnregistrerClasseExecuter<EtapeSansSauvegardeEnEchec>(QStringLiteral("TEtapeSansSauvegardeEnEchec"));
        EnregistrerClasseExecuter<EtapePanneDisque>(QStringLiteral("TEtapePanneDisque"));
        Ecrire(QStringLiteral("donnees.ver"), {
            QStringLiteral("@ESSAI"), QStringLiteral("; lignes d'essai"), QStringLiteral("ESS_CODE;ESS_LIB"),
            QStringLiteral("\"B\";\"Deuxième\""), QStringLiteral("\"C\";\"Troisième\""),
            QStringLiteral("@ESSAI_CODE"), QStringLiteral(""), QStringLiteral("EC_LIB"),
            QStringLiteral("ancien nouveau libellé"),
            QStringLiteral("@ESSAI_DOUBLE"), QStringLiteral(""), QStringLiteral("ED_CODE"),
            QStringLiteral("\"X\""), QStringLiteral("\"X\"")});
        Communs = &Base(QStringLiteral("DB_C_COMMUN"));
        InitBDD(Communs, FichierCommun(), false);
        ZUBBdd::ExecuterSQL(*Communs, QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"QGEN\")"));
        Communs->Close();
    }

    QString FichierCommun() const { return QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")); }

    void Ecrire(const QString& Nom, const QStringList& Lignes)
    {
        QFile fichier(QDir(BaseEssai).filePath(Nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(CodePage::EncoderAnsi(Lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    int Version() { return NumVersionBase(QStringLiteral("DB_C_COMMUN"), QString()); }

    QStringList Valeurs(const QString& Requete)
    {
        QStringList valeurs;
        auto requete = ZUBBdd::CreerRequete(*Communs, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next())
            valeurs << requete->Fields(0).AsString();
        return valeurs;
    }

    QString BaseEssai;
    TZUBDataBase* Communs = nullptr;
};

TEST_F(MiseAJour, ChaqueSorteDeCommandeAmeneLaBaseALaDerniereVersion)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {
        QStringLiteral("; script d'essai"), QStringLiteral("c_commun = 354"),
        QStringLiteral("#353"),
        QStringLiteral("SQL=CREATE TABLE ESSAI (ESS_CODE TEXT(10), ESS_LIB TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (ESS_CODE))"),
        QStringLiteral("SQL = INSERT INTO ESSAI (ESS_CODE, ESS_LIB) VALUES (\"A\", \"Premier = un\")"),
        QStringLiteral("SQL=UPDATE TABLE_ABSENTE SET X = 1"),
        QStringLiteral("MAJ=ESSAI"),
        QStringLiteral("SQL=CREATE TABLE ESSAI_CODE (EC_LIB TEXT(50))"),
        QStringLiteral("SQL=INSERT INTO ESSAI_CODE (EC_LIB) VALUES (\"ancien\")"),
        QStringLiteral("CHG=ESSAI_CODE"),
        QStringLiteral("DAO=RENOMMER;ESSAI;ESS_LIB;ESS_LIBELLE"),
        QStringLiteral("DAO=MODIFIER;ESSAI;ESS_LIBELLE;\"sans;titre\";VRAI;FAUX"),
        QStringLiteral("#354"),
        QStringLiteral("SQL=CREATE TABLE ESSAI_LIGNE (ESL_NUM LONG, ESS_CODE TEXT(10))"),
        QStringLiteral("SQL=INSERT INTO ESSAI_LIGNE (ESL_NUM, ESS_CODE) VALUES (1, \"A\")"),
        QStringLiteral("DAO=RELATION_CASCADE;ESSAI_LIGNE_ESSAI;ESSAI;ESSAI_LIGNE;ESS_CODE;ESS_CODE"),
        QStringLiteral("DAO=RENOMMER_TABLE;ESSAI_LIGNE;ESSAI_DETAIL"),
        QStringLiteral("FCT=C1;TESS;Fonction d'essai"),
        QStringLiteral("SQL=INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"TESS\")"),
        QStringLiteral("EXE=tmajsecuritefonctionqgen"),
        QStringLiteral("EXE=TEtapeEnEchec")});
    QStringList bilans;
    {
        const TRetenueBilansMiseAJour retenue(bilans);
        InitBDDAvecMiseAJour(Communs, FichierCommun());
    }
    EXPECT_EQ(bilans, QStringList{QStringLiteral("Mise à jour (c_commun) : 2 commande(s) en erreur")});
    EXPECT_EQ(Version(), 354);
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT ESS_CODE FROM ESSAI ORDER BY ESS_CODE")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT ESS_LIBELLE FROM ESSAI WHERE ESS_CODE = \"A\"")), QStringList{QStringLiteral("Premier=un")});
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT EC_LIB FROM ESSAI_CODE")), QStringList{QStringLiteral("nouveau libellé")});
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT FONC_LIB FROM FONCTION WHERE FONC_CODE = \"TESS\"")), QStringList{QStringLiteral("Fonction d'essai")});
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT NIV_CODE FROM INST_FONCTION WHERE FONC_CODE = \"TESS\"")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT FONC_CODE FROM SECURITE_FONCTION WHERE SECU_CODE = \"COMP\" ORDER BY FONC_CODE")),
              (QStringList{QStringLiteral("CDDI"), QStringLiteral("CGAS"), QStringLiteral("CGIM"), QStringLiteral("QGEN"),
                           QStringLiteral("TESS")}));
    // The field changed by MODIFIER refuses an empty text and takes its default; the relation
    // follows the renamed table and cascades.
    EXPECT_THROW(ZUBBdd::ExecuterSQL(*Communs, QStringLiteral("INSERT INTO ESSAI (ESS_CODE, ESS_LIBELLE) VALUES (\"D\", \"\")")),
                 Exception);
    ZUBBdd::ExecuterSQL(*Communs, QStringLiteral("INSERT INTO ESSAI (ESS_CODE) VALUES (\"E\")"));
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT ESS_LIBELLE FROM ESSAI WHERE ESS_CODE = \"E\"")), QStringList{QStringLiteral("sans;titre")});
    ZUBBdd::ExecuterSQL(*Communs, QStringLiteral("DELETE * FROM ESSAI WHERE ESS_CODE = \"A\""));
    EXPECT_TRUE(Valeurs(QStringLiteral("SELECT ESL_NUM FROM ESSAI_DETAIL")).isEmpty());
    const QString rapport = Rapport();
    EXPECT_TRUE(rapport.contains(QStringLiteral(" -> UPDATE TABLE_ABSENTE SET X=1")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Étape d'essai en échec")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Mise à jour (c_commun) : 2 commande(s) en erreur")));
    EXPECT_FALSE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.MAJ"))));
    EXPECT_FALSE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.UTL"))));
}

TEST_F(MiseAJour, UneErreurBloquanteArreteLaMiseAJourSansChangerLaVersion)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("SQL=CREATE TABLE ESSAI_DOUBLE (ED_CODE TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (ED_CODE))"),
                                               QStringLiteral("MAJ=ESSAI_DOUBLE")});
    Scenario->Repondre(mrOk);
    EXPECT_THROW(InitBDDAvecMiseAJour(Communs, FichierCommun()), EAbort);
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_EQ(Scenario->Dialogues()[0].Type, mtError);
    InitBDD(Communs, FichierCommun(), false);
    EXPECT_EQ(Version(), 352);
    // The section is whole or nothing: neither its table nor its first row stayed, so the replay
    // only needs the data fixed.
    EXPECT_FALSE(ZUBBdd::ExisteTable(*Communs, QStringLiteral("ESSAI_DOUBLE")));
    Communs->Close();
    Ecrire(QStringLiteral("donnees.ver"), {QStringLiteral("@ESSAI_DOUBLE"), QString(), QStringLiteral("ED_CODE"),
                                          QStringLiteral("\"X\""), QStringLiteral("\"Y\"")});
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_EQ(Version(), 353);
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT ED_CODE FROM ESSAI_DOUBLE ORDER BY ED_CODE")),
              (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
}

// The commons' disk fails the write of a command: not the command's own error, counted and passed
// over while the version is recorded without it, but the section stopped and its copy put back;
// the next run, the disk mended, replays the section whole.
TEST_F(MiseAJour, UnDisqueEnPanneArreteLaSectionRejoueeEnsuiteEntiere)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("SQL=CREATE TABLE ESSAI (ESS_CODE TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (ESS_CODE))"),
                                               QStringLiteral("EXE=TEtapePanneDisque"),
                                               QStringLiteral("SQL=INSERT INTO ESSAI (ESS_CODE) VALUES (\"A\")")});
    setenv("MELIX_PANNE_BASE", FichierCommun().toUtf8().constData(), 1);
    const auto retablir = qScopeGuard([] {
        PannesAArmer = 0;
        unsetenv("MELIX_PANNE_ECRITURE");
        unsetenv("MELIX_PANNE_BASE");
    });
    MelixInstallerPanneDisque();
    PannesAArmer = 1;
    Scenario->Repondre(mrOk);
    EXPECT_THROW(InitBDDAvecMiseAJour(Communs, FichierCommun()), EAbort);
    unsetenv("MELIX_PANNE_ECRITURE");
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_TRUE(Scenario->Dialogues()[0].Message.contains(QStringLiteral("le disque est plein")))
        << Scenario->Dialogues()[0].Message.toStdString();
    InitBDD(Communs, FichierCommun(), false);
    EXPECT_EQ(Version(), 352);
    EXPECT_FALSE(ZUBBdd::ExisteTable(*Communs, QStringLiteral("ESSAI")));
    Communs->Close();
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_EQ(Version(), 353);
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT ESS_CODE FROM ESSAI")), QStringList{QStringLiteral("A")});
}

TEST_F(MiseAJour, LaSeuleEtapeQuiArreteEstCelleDesSecurites)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("EXE=TEtapeBloquante"),
                                               QStringLiteral("SQL=CREATE TABLE APRES (A TEXT(1))")});
    Scenario->Repondre(mrOk);
    EXPECT_THROW(InitBDDAvecMiseAJour(Communs, FichierCommun()), EAbort);
    InitBDD(Communs, FichierCommun(), false);
    EXPECT_EQ(Version(), 352);
    EXPECT_FALSE(ZUBBdd::ExisteTable(*Communs, QStringLiteral("APRES")));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Sécurités des collaborateurs à reprendre")));
}

TEST_F(MiseAJour, UneVersionIntrouvableOuUnScriptSansDeclarationArretent)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=354"), QStringLiteral("# 353"), QStringLiteral("#0353")});
    Scenario->Repondre(mrOk);
    EXPECT_THROW(InitBDDAvecMiseAJour(Communs, FichierCommun()), EAbort);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, QStringLiteral("La version \"353\" de la section \"C_COMMUN\" est introuvable !"));
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("#353")});
    try {
        InitBDDAvecMiseAJour(Communs, FichierCommun());
        FAIL() << "un script sans déclaration est refusé";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fichier script de mise à jour corrompu !"));
    }
}

TEST_F(MiseAJour, DesUtilisateursConnectesRepoussentLaMiseAJour)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("SQL=CREATE TABLE APRES (A TEXT(1))")});
    JetConnexion autreUtilisateur;
    ASSERT_TRUE(autreUtilisateur.Ouvrir(FichierCommun()));
    Scenario->Repondre(mrOk);
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_TRUE(Scenario->Dialogues()[0].Message.startsWith(QStringLiteral("Mise à jour de la base (c_commun) impossible")));
    EXPECT_EQ(Version(), 352);
    autreUtilisateur.Fermer();
    Communs->Close();
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_EQ(Version(), 353);
}

// A run stopped in a later section resumes there: the sections before it are recorded and not
// replayed (the rows of MAJ=ESSAI would be refused a second time). A step the program does not
// know stops the run in its section.
TEST_F(MiseAJour, UneEtapeInconnueArreteEtLaRepriseCommenceALaSectionArretee)
{
    const QStringList debut{QStringLiteral("C_COMMUN=354"), QStringLiteral("#353"),
                            QStringLiteral("SQL=CREATE TABLE ESSAI (ESS_CODE TEXT(10), ESS_LIB TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (ESS_CODE))"),
                            QStringLiteral("MAJ=ESSAI"), QStringLiteral("#354")};
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), debut + QStringList{QStringLiteral("SQL=CREATE TABLE AVANT (A TEXT(1))"),
                                                                 QStringLiteral("EXE=TClasseInconnue")});
    Scenario->Repondre(mrOk);
    EXPECT_THROW(InitBDDAvecMiseAJour(Communs, FichierCommun()), EAbort);
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, QStringLiteral("TraitementCmdExec : Classe non trouvée \"TClasseInconnue\""));
    InitBDD(Communs, FichierCommun(), false);
    EXPECT_EQ(Version(), 353);
    // The stopped section is undone whole, its copy dropped.
    EXPECT_FALSE(ZUBBdd::ExisteTable(*Communs, QStringLiteral("AVANT")));
    EXPECT_TRUE(QDir(Commun).entryList({QStringLiteral("C_COMMUN.savsection*")}, QDir::Files).isEmpty());
    Communs->Close();

    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), debut + QStringList{QStringLiteral("SQL=CREATE TABLE APRES (A TEXT(1))")});
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_EQ(Version(), 354);
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT ESS_CODE FROM ESSAI ORDER BY ESS_CODE")),
              (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_TRUE(ZUBBdd::ExisteTable(*Communs, QStringLiteral("APRES")));
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur")));
}

// A compaction named outside the last declared section never runs: the report names the line
// instead of passing it over, and the file is left as it was (no copy, no compaction).
TEST_F(MiseAJour, UnCompactageHorsDeLaDerniereSectionEstRefuseEtNomme)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"),
           {QStringLiteral("C_COMMUN=354"), QStringLiteral("#353"), QStringLiteral("EXE = TCompacterDatabase"),
            QStringLiteral("#354"), QStringLiteral("SQL=CREATE TABLE APRES (A TEXT(1))")});
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_EQ(Version(), 354);
    EXPECT_TRUE(Rapport().contains(QStringLiteral("ligne refusée, jamais exécutée hors de la section #354")));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("#353 : EXE = TCompacterDatabase"))) << Rapport().toStdString();
    EXPECT_FALSE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.AOK"))));
}

// A run killed inside a section leaves the section's copy beside the file, and some of the
// section's writes in the file. The next run puts the copy back and runs the
// section once: its rows are written once, the earlier writes are gone.
TEST_F(MiseAJour, UneSectionInterrompueEstRepriseDepuisSaCopie)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("SQL=CREATE TABLE ESSAI (ESS_CODE TEXT(10), ESS_LIB TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (ESS_CODE))"),
                                               QStringLiteral("MAJ=ESSAI")});
    const QString copie = QDir(Commun).filePath(QStringLiteral("C_COMMUN.savsection353"));
    ASSERT_TRUE(QFile::copy(FichierCommun(), copie));
    InitBDD(Communs, FichierCommun(), false);
    ZUBBdd::ExecuterSQL(*Communs, QStringLiteral("CREATE TABLE ESSAI (ESS_CODE TEXT(10), ESS_LIB TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (ESS_CODE))"));
    ZUBBdd::ExecuterSQL(*Communs, QStringLiteral("INSERT INTO ESSAI (ESS_CODE, ESS_LIB) VALUES (\"B\", \"Deuxième\")"));
    Communs->Close();
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_EQ(Version(), 353);
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT ESS_CODE FROM ESSAI ORDER BY ESS_CODE")),
              (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    EXPECT_FALSE(QFile::exists(copie));
}

// Copies whose section is already recorded (a kill after the version row) go at the next
// opening, whether or not there is a section to run; the copy of the section to run is used.
TEST_F(MiseAJour, LesCopiesDeSectionsDejaEnregistreesSontSupprimees)
{
    const QString perimee = QDir(Commun).filePath(QStringLiteral("C_COMMUN.savsection352"));
    ASSERT_TRUE(QFile::copy(FichierCommun(), perimee));
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=352"), QStringLiteral("#352")});
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_EQ(Version(), 352);
    EXPECT_FALSE(QFile::exists(perimee));

    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("SQL=CREATE TABLE ESSAI (ESS_CODE TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (ESS_CODE))")});
    Communs->Close();
    ASSERT_TRUE(QFile::copy(FichierCommun(), perimee));
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_EQ(Version(), 353);
    EXPECT_TRUE(QDir(Commun).entryList({QStringLiteral("C_COMMUN.savsection*")}, QDir::Files).isEmpty());
}

// A backup left by a stopped run is set aside and a fresh one taken: the failing step puts back
// the file as it found it, byte for byte, not the older file.
TEST_F(MiseAJour, UneEtapeEnEchecApresSaSauvegardeRendLeFichierIntact)
{
    TOctetsEtape octets;
    OctetsEtape = &octets;
    const QString ancienne = QDir(Commun).filePath(QStringLiteral("C_COMMUN.savscript"));
    {
        QFile fichier(ancienne);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("sauvegarde d'un arret precedent");
    }
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("EXE=TEtapeSauvegardeeEnEchec")});
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    OctetsEtape = nullptr;
    ASSERT_FALSE(octets.Avant.isEmpty());
    EXPECT_TRUE(octets.Avant == octets.Apres);
    EXPECT_EQ(Version(), 353);
    EXPECT_TRUE(Valeurs(QStringLiteral("SELECT FONC_CODE FROM SECURITE_FONCTION WHERE FONC_CODE = \"PERD\"")).isEmpty());
    EXPECT_FALSE(QFile::exists(ancienne));
    const QStringList ecartees = QDir(Commun).entryList({QStringLiteral("C_COMMUN.savscript.*")}, QDir::Files);
    ASSERT_EQ(ecartees.size(), 1);
    QFile ecartee(QDir(Commun).filePath(ecartees[0]));
    ASSERT_TRUE(ecartee.open(QIODevice::ReadOnly));
    EXPECT_EQ(ecartee.readAll(), QByteArray("sauvegarde d'un arret precedent"));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Mise à jour (c_commun) : 1 commande(s) en erreur")));
}

// A failing step whose file cannot be put back from its backup has left the file half-changed:
// the run stops rather than record the version over it, and the section is put back whole.
TEST_F(MiseAJour, UneEtapeQuiNePeutRemettreSonFichierArreteLaMiseAJour)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("EXE=TEtapeSansSauvegardeEnEchec")});
    Scenario->Repondre(mrOk);
    EXPECT_THROW(InitBDDAvecMiseAJour(Communs, FichierCommun()), EAbort);
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_TRUE(Scenario->Dialogues()[0].Message.contains(QStringLiteral("remis en état"))) << Scenario->Dialogues()[0].Message.toStdString();
    InitBDD(Communs, FichierCommun(), false);
    EXPECT_EQ(Version(), 352);
    EXPECT_TRUE(Valeurs(QStringLiteral("SELECT FONC_CODE FROM SECURITE_FONCTION WHERE FONC_CODE = \"PERD\"")).isEmpty());
}

// A base at its script's version opens without an upgrade on the connection its version was read
// on; another program's upgrade under way still refuses it, and leaves it closed.
TEST_F(MiseAJour, UneBaseAJourSOuvreEtUneMiseAJourEnCoursAilleursLaRefuseFermee)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("c_commun = %1").arg(Version())});
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    EXPECT_TRUE(Communs->Connected());
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT FONC_CODE FROM SECURITE_FONCTION WHERE FONC_CODE = \"QGEN\"")),
              QStringList{QStringLiteral("QGEN")});
    Communs->Close();
    Module->Collaborateur = QStringLiteral("COL1");
    TMarqueursMiseAJour marqueurs(FichierCommun());
    Scenario->Repondre(mrOk);
    EXPECT_THROW(InitBDDAvecMiseAJour(Communs, FichierCommun()), EArretApplication);
    EXPECT_FALSE(Communs->Connected());
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_TRUE(Scenario->Dialogues()[0].Message.contains(QStringLiteral("\"COL1\""))) << Scenario->Dialogues()[0].Message.toStdString();
}

// Two programs read the old version at the same time; the first upgrades while the second is
// between its checks and its markers. The second finds the base upgraded and replays nothing:
// the section's rows are written once and no command fails.
TEST_F(MiseAJour, UneBaseMiseAJourEntreTempsParUnAutreProgrammeNEstPasRejouee)
{
    Ecrire(QStringLiteral("DB_C_COMMUN.ver"), {QStringLiteral("C_COMMUN=353"), QStringLiteral("#353"),
                                               QStringLiteral("SQL=CREATE TABLE ESSAI (ESS_CODE TEXT(10))"),
                                               QStringLiteral("SQL=INSERT INTO ESSAI (ESS_CODE) VALUES (\"A\")")});
    InitBDD(Communs, FichierCommun(), false);
    const int ancienne = Version();
    Communs->Close();
    TMiseAJourBase second;
    second.SetBase(QStringLiteral("C_COMMUN"));
    second.Donnees = QDir(BaseEssai).filePath(QStringLiteral("donnees.ver"));
    second.RepBase = Commun;
    second.CurrVer = ancienne;
    ASSERT_TRUE(second.MiseAJourAFaire());
    InitBDDAvecMiseAJour(Communs, FichierCommun());
    Communs->Close();
    second.MettreAJour();
    InitBDD(Communs, FichierCommun(), false);
    EXPECT_EQ(Version(), 353);
    EXPECT_EQ(Valeurs(QStringLiteral("SELECT ESS_CODE FROM ESSAI")), QStringList{QStringLiteral("A")});
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
}

// A dossier base another user holds open is not opened at its old version.
TEST_F(MiseAJour, UneBaseDossierOuverteAilleursEstRefusee)
{
    TZUBDataBase& communs = Base(QStringLiteral("DB_C_COMMUN_DOS"));
    InitBDD(&communs, FichierCommun(), false);
    CreerDossier(communs, QStringLiteral("A"), QStringLiteral("DUPONT"), QString());
    communs.Close();
    const QString fichier = QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_COMPTA.MDB"));
    Ecrire(QStringLiteral("DB_D_COMPTA.ver"), {QStringLiteral("D_COMPTA=999"), QStringLiteral("#459"),
                                               QStringLiteral("SQL=CREATE TABLE APRES (A TEXT(1))")});
    JetConnexion autreUtilisateur;
    ASSERT_TRUE(autreUtilisateur.Ouvrir(fichier));
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    try {
        InitBDDAvecMiseAJour(&compta, fichier);
        FAIL() << "la base du dossier est ouverte à son ancienne version";
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Mise à jour de la base (d_compta) impossible, présence du fichier (")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("adupont/d_compta.ldb)..."))) << e.Message().toStdString();
    }
    EXPECT_FALSE(compta.Connected());
    autreUtilisateur.Fermer();
    InitBDD(&compta, fichier, false);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 458);
    EXPECT_FALSE(ZUBBdd::ExisteTable(compta, QStringLiteral("APRES")));
}

} // namespace
