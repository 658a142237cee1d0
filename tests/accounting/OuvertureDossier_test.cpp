// A dossier's accounting and fixed-asset data opened and closed through the environment, on a firm
// made by the firm maker, on files and on the MariaDB test server: the module's tables open, the
// collaborator is a connected user while the dossier is open (refreshed, seen by another program)
// and no more once it closes, the fixed assets open beside it, the data layer's cascades run on the
// open dossier, and the opening rebuilds the balance when it must.
#include "../environment/communs/CabinetTest.h"
#include "CheminsConstruits.h"

#include "D_BDDCompta.h"
#include "D_BDDCompta_BalArc.h"
#include "D_BDDImmo.h"
#include "U_ZUBDateHeure.h"
#include "U_DonneesDossier.h"
#include "U_ModulesDonnees.h"
#include "U_OuvrirCabinet.h"
#include "U_ZUBDAL.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBRelationsCompta.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBValSQL.h"

#include <QDir>
#include <QProcess>

namespace {

// The modules of the test program go back to nothing after the firm has closed.
struct TModulesCompta {
    TModulesCompta() { InitialiserComptabilite(); }
    ~TModulesCompta()
    {
        LibererDataModuleBDDImmo();
        LibererDataModuleBDDCompta();
        DefinirModuleCompta(nullptr);
        DefinirDonneesDossier(nullptr);
        ServicesDossierCompta() = TServicesDossierCompta();
    }
};

bool OuvrirLeCabinet()
{
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aCompta, aImmo};
    return ouverture.Executer();
}

// The number of users another program sees connected to the dossier.
QString ConnectesVusDAilleurs(const QString& Source)
{
    QProcess aide;
    aide.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    aide.start(CheminConstruit("MELIX_AIDE_COMPTA"), {QStringLiteral("connectes"), Source});
    EXPECT_TRUE(aide.waitForFinished(120000));
    EXPECT_EQ(aide.exitCode(), 0);
    return QString::fromUtf8(aide.readAllStandardOutput()).trimmed();
}

int Compter(const QString& Requete)
{
    return ZUBBdd::CompterNbEnregRequete(QStringLiteral("DB_D_COMPTA"), Requete);
}

void Sql(const QString& Requete)
{
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().DatabaseD_COMPTA(), Requete);
}

// An entry of one line in that year and month.
void Ecriture(int Code, int Annee, int Mois)
{
    Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES (%1, 'OD', %2, %3, '')")
            .arg(QString::number(Code), QString::number(Annee), QString::number(Mois)));
    Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_PIV, LE_CRE_PIV) VALUES "
                       "(%1, %1, '606000', 1, 10, 0)")
            .arg(Code));
}

int Session(TZUBDataBase& Base)
{
    return ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT CONNECTION_ID() AS ID"), true)->FieldByName(QStringLiteral("ID")).AsInteger();
}

// The whole road of one dossier; Source names its accounting database for the other program.
void OuvrirEtFermer(TCabinetTest& t, const QString& Dossier, const QString& Source, bool SurServeur = false)
{
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    ASSERT_TRUE(OuvrirLeCabinet());
    EXPECT_TRUE(DataModuleBDDCompta().DatabaseC_COMPTA().Connected());
    OuvrirDossier(Dossier, {aCompta, aImmo}, false, false, true, false, false);
    ASSERT_TRUE(DossierOuvert());
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    ASSERT_TRUE(compta.DatabaseD_COMPTA().Connected());
    EXPECT_TRUE(compta.DossierValide());
    EXPECT_TRUE(compta.TableBALANCEBrute().Active());
    EXPECT_EQ(compta.TablePARAMETRE().RecordCount(), 1);
    EXPECT_EQ(compta.ModeReglBqDossier(), u'R');

    // A connected user: written, refreshed while the dossier is open, seen by another program.
    const QString presence = QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE UTI_COL_CODE = \"ADMIN\"");
    EXPECT_EQ(Compter(presence), 1);
    EXPECT_TRUE(TPresenceDossier::Active());
    const int signaux = TPresenceDossier::NombreSignaux();
    TPresenceDossier::Reveiller();
    EXPECT_TRUE(TPresenceDossier::AttendreSignaux(signaux + 1));
    EXPECT_EQ(ConnectesVusDAilleurs(Source), QStringLiteral("1"));

    // The fixed assets open with it: one parameter row, no asset, no range.
    TDataModuleBDDImmo& immo = DataModuleBDDImmo();
    ASSERT_TRUE(immo.DatabaseD_IMMO().Connected());
    EXPECT_EQ(immo.TablePARAMS().RecordCount(), 1);
    EXPECT_TRUE(immo.MasquesImmo().NumMax.isEmpty());
    EXPECT_TRUE(immo.MasquesImmo().DateMin.isEmpty());
    EXPECT_EQ(TypeMoteurDe(*immo.DatabaseD_IMMO().Moteur()), TypeMoteurDe(*compta.DatabaseD_COMPTA().Moteur()));
    // On the server both bases of the dossier's schema work on one session, which ends with the dossier.
    std::weak_ptr<TZUBConnexionMySQL> session;
    if (SurServeur) {
        EXPECT_EQ(Session(immo.DatabaseD_IMMO()), Session(compta.DatabaseD_COMPTA()));
        session = dynamic_cast<TZUBMoteurMySQL&>(*compta.DatabaseD_COMPTA().Moteur()).MySQLDataBase();
    }

    // The cascades of the data layer run on the open dossier, with its exercise.
    int annee, mois, jour;
    DecodeDate(DateDebutExercice(), annee, mois, jour);
    Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES ('OD', 'Opérations diverses')"));
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_COL, CPT_ACT) VALUES ('606000', 'Achats', 'G', "
                       "FALSE, 'N')"));
    Ecriture(1, annee - 1, 12);
    Ecriture(2, annee, 6);
    Ecriture(3, annee + 1, 2);
    // The entries' keys are read by the first read that needs them, not by the opening: the
    // entries written since are found, and the lines follow the entry found.
    TZUBTable& ecritures = compta.TableECRITURE();
    EXPECT_FALSE(ecritures.TableChargee());
    ASSERT_TRUE(ecritures.FindKey({Variant(2)}));
    EXPECT_EQ(ecritures.RecordCount(), 3);
    EXPECT_EQ(compta.TableLIGNE_ECRITURE().FieldByName(QStringLiteral("LE_CODE")).AsInteger(), 2);
    compta.MAJBalance(QStringLiteral("606000"), Currency(10), Currency(), EncodeDate(annee, 6, 1), false, false, true, true);
    EXPECT_EQ(Compter(QStringLiteral("SELECT CPT_CODE FROM BALANCE")), 1);
    ZUBRelationsCompta::SupprimerEcritureNNp1(true);
    EXPECT_EQ(Compter(QStringLiteral("SELECT ECR_CODE FROM ECRITURE")), 1);
    EXPECT_EQ(Compter(QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE ECR_CODE = 1")), 1);
    EXPECT_EQ(Compter(QStringLiteral("SELECT CPT_CODE FROM BALANCE")), 0);

    FermerDossier(TAppli(), false);
    EXPECT_FALSE(DossierOuvert());
    EXPECT_FALSE(compta.DatabaseD_COMPTA().Connected());
    EXPECT_FALSE(immo.DatabaseD_IMMO().Connected());
    EXPECT_TRUE(session.expired());
    EXPECT_FALSE(TPresenceDossier::Active());
    EXPECT_EQ(ConnectesVusDAilleurs(Source), QStringLiteral("0"));
}

} // namespace

TEST(OuvertureDossierCompta, DossierDeFichiers)
{
    TModulesCompta modules;
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    OuvrirEtFermer(t, QStringLiteral("DUPONT"), t.Chemin(QStringLiteral("Donnees/1DUPONT/D_COMPTA.MDB")));
}

TEST(OuvertureDossierCompta, DossierSurLeServeurMariaDB)
{
    EXIGER_SERVEUR_MARIADB();
    const QString serveur = VariableTest("MELIX_TEST_MYSQL_HOST") + u':' + VariableTest("MELIX_TEST_MYSQL_PORT");
    TModulesCompta modules;
    TCabinetTest t;
    TDescriptionCabinet description = DescriptionTest(QString());
    description.ServeurSQL = serveur;
    description.UtilisateurSQL = VariableTest("MELIX_TEST_MYSQL_USER");
    description.MotDePasseSQL = VariableTest("MELIX_TEST_MYSQL_PASSWORD");
    const QString code = QStringLiteral("CPT%1").arg(getpid());
    description.Dossiers = {{code, QStringLiteral("SARL DUPONT"), QString(), QString()}};
    t.Creer(description);
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    plateforme->AjouterServeur({serveur, description.UtilisateurSQL, description.MotDePasseSQL, true});
    DefinirBibliothequeUqaClient(std::move(plateforme));
    OuvrirEtFermer(t, code, ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), code), true);
    FermerCommun(AppliEnCours(), nullptr);
    auto serveurSQL = ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"),
                                                    VariableTest("MELIX_TEST_MYSQL_PORT"), description.UtilisateurSQL,
                                                    description.MotDePasseSQL, QString(), QString(), true);
    serveurSQL->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE prod_commun"));
    for (const char* base : {"D_COMPTA.MDB", "D_IMMO.MDB"})
        serveurSQL->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE IF EXISTS ")
                                             + ZUBGestionBddSQL::ObtenirNomSchema(QString::fromLatin1(base), code));
}

namespace {

// Statements on a file of the firm while no program has it open.
void SurLeFichier(const QString& Fichier, const QStringList& Requetes,
                  const QString& Structure = QStringLiteral("DB_D_COMPTA.STRUCT"))
{
    TZUBDataBase base(QStringLiteral("FichierDossier"));
    base.SetDatabaseName(QStringLiteral("FICHIER_DOSSIER"));
    base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
    base.SetNomFichierStruct(Structure);
    base.CreerMoteur(TTypeMoteurZUB::Jet, Fichier);
    base.Open();
    for (const QString& requete : Requetes)
        ZUBBdd::ExecuterSQL(base, requete);
}

QString Observation(TZUBDataBase& Commun)
{
    auto requete = ZUBBdd::CreerRequete(Commun, QStringLiteral("SELECT DOS_OBS FROM DOSSIER WHERE DOS_CODE = 'DUPONT'"), true);
    return requete->FieldByName(QStringLiteral("DOS_OBS")).AsString();
}

const QString LigneAbsente = QStringLiteral("SELECT CPT_CODE FROM BALANCE WHERE CPT_CODE = '999999'");

} // namespace

// The opening moves a migration report into the dossier's folder, clears partial lettering the
// dossier no longer allows, and rebuilds the balance when asked or when revision totals are
// missing, then only then.
TEST(OuvertureDossierCompta, CeQueLOuvertureRepare)
{
    TModulesCompta modules;
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    const QString fichier = t.Chemin(QStringLiteral("Donnees/1DUPONT/D_COMPTA.MDB"));
    const QString balanceSansMouvement =
        QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, BAL_DEB_N, BAL_CRE_N, BAL_DEB_NP1, BAL_CRE_NP1, BAL_DEB_N_REV, "
                       "BAL_CRE_N_REV, BAL_DEB_NP1_REV, BAL_CRE_NP1_REV) VALUES ('999999', 'G', 0, 0, 0, 0, 0, 0, 0, 0)");
    SurLeFichier(fichier, {QStringLiteral("DELETE * FROM PARAMETRE_COMPTA"),
                           QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_RECALCULER_BALANCE) VALUES "
                                          "(DATESERIAL(2099, 6, 30), 'O')"),
                           balanceSansMouvement,
                           QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_LET_PARTIEL) VALUES "
                                          "(1, 1, '411000', TRUE)")});
    QFile rapport(t.Chemin(QStringLiteral("Temp/DUPONT-RapportMigration.log")));
    ASSERT_TRUE(rapport.open(QIODevice::WriteOnly));
    rapport.write("migration");
    rapport.close();
    int lettrages = 0;
    ServicesDossierCompta().LettragePartielActif = [] { return false; };
    ServicesDossierCompta().SupprimerLettragesPartiels = [&lettrages] { ++lettrages; };

    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    ASSERT_TRUE(OuvrirLeCabinet());
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    ASSERT_TRUE(DossierOuvert());
    EXPECT_EQ(Compter(LigneAbsente), 0);
    EXPECT_EQ(DataModuleBDDCompta().TablePARAMETRE().FieldByName(QStringLiteral("PAR_RECALCULER_BALANCE")).AsString(),
              QStringLiteral("N"));
    EXPECT_EQ(lettrages, 1);
    EXPECT_FALSE(QFile::exists(t.Chemin(QStringLiteral("Temp/DUPONT-RapportMigration.log"))));
    EXPECT_TRUE(QFile::exists(t.Chemin(QStringLiteral("Donnees/1DUPONT/DUPONT-RapportMigration.log"))));
    TStringList traces;
    ZUBLog::RetournerFinTracer(traces, 30);
    EXPECT_TRUE(traces.ToStringList().join(u'\n').contains(QStringLiteral("ParNetvane = FALSE")));

    // Nothing asks for a rebuild: the row stays through a closing and an opening.
    Sql(balanceSansMouvement);
    FermerDossier(TAppli(), false);
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    EXPECT_EQ(Compter(LigneAbsente), 1);
    // Missing revision totals ask for one.
    Sql(QStringLiteral("UPDATE BALANCE SET BAL_DEB_N_REV = NULL"));
    FermerDossier(TAppli(), false);
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    EXPECT_EQ(Compter(LigneAbsente), 0);
    FermerDossier(TAppli(), false);
}

// An entry added through the module's table as the first thing after the opening (the road of
// an entry generator) goes in beside the entries the dossier held, read first: both are found
// afterwards, each with its lines.
TEST(OuvertureDossierCompta, EcritureAjouteeAvantTouteLecture)
{
    TModulesCompta modules;
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    ASSERT_TRUE(OuvrirLeCabinet());
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    int annee, mois, jour;
    DecodeDate(DateDebutExercice(), annee, mois, jour);
    Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES ('OD', 'Opérations diverses')"));
    Ecriture(1, annee, 6);
    FermerDossier(TAppli(), false);
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    TZUBTable& ecritures = compta.TableECRITURE();
    // A refresh before any read has nothing to read again.
    ecritures.Refresh();
    ASSERT_FALSE(ecritures.TableChargee());
    ecritures.Append();
    ecritures.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("OD"));
    ecritures.FieldByName(QStringLiteral("ECR_ANNEE")).SetAsInteger(annee);
    ecritures.FieldByName(QStringLiteral("ECR_MOIS")).SetAsInteger(7);
    ecritures.Post();
    const int code = ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger();
    EXPECT_GT(code, 1);
    EXPECT_EQ(ecritures.RecordCount(), 2);
    EXPECT_EQ(Compter(QStringLiteral("SELECT ECR_CODE FROM ECRITURE")), 2);
    ASSERT_TRUE(ecritures.FindKey({Variant(1)}));
    EXPECT_EQ(compta.TableLIGNE_ECRITURE().FieldByName(QStringLiteral("LE_CODE")).AsInteger(), 1);
    ASSERT_TRUE(ecritures.FindKey({Variant(code)}));
    EXPECT_TRUE(compta.TableLIGNE_ECRITURE().IsEmpty());
    FermerDossier(TAppli(), false);
}

// On replicated commons the dossier's observation changed while it was open goes back to the
// commons and to the shared commons it was replicated from, exactly as it was typed.
TEST(OuvertureDossierCompta, ObservationDesCommunsRepliques)
{
    TModulesCompta modules;
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    QDir().mkpath(t.Chemin(QStringLiteral("Partage")));
    ASSERT_TRUE(QFile::copy(t.Chemin(QStringLiteral("Commun/C_COMMUN.MDB")), t.Chemin(QStringLiteral("Partage/C_COMMUN.MDB"))));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    ASSERT_TRUE(OuvrirLeCabinet());
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    ASSERT_TRUE(DossierOuvert());
    const QString texte = QStringLiteral("Note #1 * ? : [*] [#] 'a' \"b\" \\ fin");
    TZUBDataBase& commun = DataModuleBDDCommun().DatabaseC_COMMUN;
    ZUBBdd::ExecuterSQL(commun, QStringLiteral("UPDATE DOSSIER SET DOS_OBS = %1 WHERE DOS_CODE = 'DUPONT'")
                                    .arg(ZUBValSQLJet::Texte(texte)));
    ASSERT_EQ(Observation(commun), texte);
    // This workstation's commons are a replica of the shared ones.
    ParametrageCommun().RepCommun = t.Chemin(QStringLiteral("Partage/REPLICAS/POSTE01/"));
    FermerDossier(TAppli(), false);
    EXPECT_EQ(Observation(commun), texte);
    TZUBDataBase partage(QStringLiteral("Partage"));
    partage.SetDatabaseName(QStringLiteral("PARTAGE"));
    partage.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
    partage.SetNomFichierStruct(QStringLiteral("DB_C_COMMUN.STRUCT"));
    partage.CreerMoteur(TTypeMoteurZUB::Jet, t.Chemin(QStringLiteral("Partage/C_COMMUN.MDB")));
    partage.Open();
    EXPECT_EQ(Observation(partage), texte);
}

// A new asset widens the number range (the first one is both its ends); deleting the highest
// one reads the ranges again.
TEST(OuvertureDossierCompta, PlagesDesImmobilisations)
{
    TModulesCompta modules;
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    ASSERT_TRUE(OuvrirLeCabinet());
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta, aImmo}, false, false, true, false, false);
    TDataModuleBDDImmo& immo = DataModuleBDDImmo();
    TZUBTable& immobilisations = immo.TableIMMOBILISATIONS();
    for (const char* numero : {"000010", "000020", "000005"}) {
        immobilisations.Append();
        immobilisations.FieldByName(QStringLiteral("IM_NUM")).SetAsString(QString::fromLatin1(numero));
        immobilisations.FieldByName(QStringLiteral("IM_DATE")).SetAsDateTime(EncodeDate(2024, 3, 1));
        immobilisations.Post();
        if (numero == std::string_view("000010")) {
            EXPECT_EQ(immo.MasquesImmo().NumMin, QStringLiteral("000010"));
            EXPECT_EQ(immo.MasquesImmo().NumMax, QStringLiteral("000010"));
        }
    }
    EXPECT_EQ(immo.MasquesImmo().NumMax, QStringLiteral("000020"));
    EXPECT_EQ(immo.MasquesImmo().NumMin, QStringLiteral("000005"));
    EXPECT_EQ(immo.NBImmo(), 3);
    ASSERT_TRUE(immobilisations.FindKey({Variant(QStringLiteral("000020"))}));
    immobilisations.Delete();
    EXPECT_EQ(immo.MasquesImmo().NumMax, QStringLiteral("000010"));
    EXPECT_EQ(immo.MasquesImmo().DateMax, QStringLiteral("01/03/2024"));
    // The parameter row stays single across openings.
    FermerDossier(TAppli(), false);
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta, aImmo}, false, false, true, false, false);
    EXPECT_EQ(immo.TablePARAMS().RecordCount(), 1);
    EXPECT_EQ(immo.MasquesImmo().NumMax, QStringLiteral("000010"));
    FermerDossier(TAppli(), false);
}

// The balance of a range of periods written into the temporary database for the reports: one row
// per account with its label, cycle and the columns of every period, the simulated result of N
// named by its account.
TEST(OuvertureDossierCompta, BalanceDansLaBaseTemporaire)
{
    TModulesCompta modules;
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    ASSERT_TRUE(OuvrirLeCabinet());
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    int annee, mois, jour;
    DecodeDate(DateDebutExercice(), annee, mois, jour);
    Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES ('OD', 'Opérations diverses')"));
    // The account is made as the account window makes it, through the module's chart of accounts.
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    comptes.Append();
    comptes.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("606000"));
    comptes.FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Achats"));
    comptes.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(QStringLiteral("G"));
    comptes.Post();
    Ecriture(1, annee, 6);
    DataModuleBDDCompta().CreerBalance();
    TCreationTableBalArc calcul;
    calcul.GestionSansAttente = true;
    calcul.NomTable = QStringLiteral("TMP_BALANCE_ESSAI");
    calcul.SetPeriodes({TPeriode{DateDebutExercice(), DateFinExercice()},
                        TPeriode{DateFinExercice() + 1, ZUBDateHeure::DatePlusNMois(DateFinExercice(), 12)}});
    calcul.Executer();
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_TEMP"),
                                        QStringLiteral("SELECT CPT_CODE, CPT_LIB, CPT_CATEG, CYC_CODE, DEB_PER0, SOLDE_PER0, "
                                                       "DEB_PER1, DEB_PER4 FROM TMP_BALANCE_ESSAI ORDER BY CPT_CODE"),
                                        true);
    ASSERT_EQ(requete->RecordCount(), 2);
    requete->First();
    EXPECT_EQ(requete->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("129"));
    EXPECT_EQ(requete->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Perte sur l'exercice"));
    EXPECT_DOUBLE_EQ(requete->FieldByName(QStringLiteral("DEB_PER1")).AsFloat(), 10.0);
    requete->Next();
    EXPECT_EQ(requete->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Achats"));
    EXPECT_EQ(requete->FieldByName(QStringLiteral("CPT_CATEG")).AsString(), QStringLiteral("G"));
    EXPECT_EQ(requete->FieldByName(QStringLiteral("CYC_CODE")).AsString(), DataModuleBDDCompta().CycleAutres());
    EXPECT_DOUBLE_EQ(requete->FieldByName(QStringLiteral("SOLDE_PER0")).AsFloat(), 10.0);
    EXPECT_DOUBLE_EQ(requete->FieldByName(QStringLiteral("DEB_PER4")).AsFloat(), 0.0);
    FermerDossier(TAppli(), false);
}

// A dossier published on the web opens without its web copy in this program.
TEST(OuvertureDossierCompta, DossierPublieSurLeWeb)
{
    TModulesCompta modules;
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    SurLeFichier(t.Chemin(QStringLiteral("Commun/C_COMMUN.MDB")),
                 {QStringLiteral("UPDATE DOSSIER SET DOS_PUBLI_WEB = TRUE WHERE DOS_CODE = 'DUPONT'")},
                 QStringLiteral("DB_C_COMMUN.STRUCT"));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    ASSERT_TRUE(OuvrirLeCabinet());
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, true, true, false, false);
    EXPECT_TRUE(DossierOuvert());
    EXPECT_FALSE(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA().Connected());
    EXPECT_FALSE(DataModuleBDDCompta().ParNetvane());
    EXPECT_FALSE(DossierPublieSurWeb(true));
    FermerDossier(TAppli(), false);
}
