// The payroll data module on a firm made by the firm maker: the firm opened with the payroll
// application, the payroll dossier opened on a year with its neighbours, the commons' marker
// files, the month in progress and the establishment of the dossier.
#include "CabinetPaie.h"
#include "CheminsConstruits.h"
#include "EGestion.h"
#include "U_Paie.h"
#include "U_UtilsGestion_Acces.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

// The steps run in order on one open firm: the year's neighbours are checked while payroll is
// unshifted, then the parameter row is switched to shifted pay, and the close comes last because
// it resets what the earlier checks read.
TEST(DonneesPaie, CabinetEtDossierSurTroisAnnees)
{
    // Declared first so that it is destroyed last: its destructor closes the dossier and the
    // commons even when an ASSERT returns early.
    TCabinetPaie t;
    ASSERT_TRUE(QFile::exists(t.Chemin(QStringLiteral("Paie/1DUPONT/D_PAIE2024.MDB"))));
    ASSERT_TRUE(OuvrirCabinetPaie());
    TDataModuleBDDPaie& paie = DataModuleBDDPaie();
    EXPECT_TRUE(paie.DatabaseC_PAIE->Connected());
    EXPECT_TRUE(paie.DatabaseC_PAIEMT->Connected());
    EXPECT_FALSE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.MAJ"))));
    EXPECT_FALSE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.UTL"))));

    OuvrirDossierPaie(2024);
    ASSERT_TRUE(DossierOuvert());
    EXPECT_EQ(MillesimePaieEnCours(), 2024);
    EXPECT_TRUE(paie.BaseDPaieConnecte(QStringLiteral("DB_D_PAIE")));
    // With 2024 open, NM1 is 2023 and NP1 is 2025. NM2 would be 2022, a year the fixture does not
    // make, so it stays unconnected and its version reads -1 instead of throwing.
    EXPECT_TRUE(paie.BaseDPaieConnecte(QStringLiteral("DB_D_PAIE_NM1")));
    EXPECT_TRUE(paie.BaseDPaieConnecte(QStringLiteral("DB_D_PAIE_NP1")));
    EXPECT_FALSE(paie.BaseDPaieConnecte(QStringLiteral("DB_D_PAIE_NM2")));
    EXPECT_EQ(paie.ObtenirVersionBase(bpDPaieNM2), -1);
    EXPECT_GT(paie.ObtenirVersionBase(bpDPaieNM1), 0);
    // Addresses are compared because the lookup must hand back the module's own database object,
    // not a second one on the same file. The flag decides whether the following year may be
    // returned: 2025 throws with false and gives NP1 with true.
    EXPECT_EQ(&ObtenirBaseDossierAnnee(2023, false), paie.DatabaseD_PAIE_NM1.get());
    EXPECT_THROW(ObtenirBaseDossierAnnee(2025, false), EGestion);
    EXPECT_EQ(&ObtenirBaseDossierAnnee(2025, true), paie.DatabaseD_PAIE_NP1.get());
    EXPECT_THROW(ObtenirBaseDossierAnnee(2019, false), EGestion);
    EXPECT_THROW(paie.ObtenirDataBaseNM(5), EGestion);
    // One parameter row, made at the first opening, and the payroll among the dossier's applications.
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(QStringLiteral("DB_D_PAIE"), paie.NomTableParametre()), 1);
    EXPECT_EQ(paie.NomTableParametre(), QStringLiteral("PARAMETRE_PAIE"));
    // value(0) gives an empty string when the request returns no row, so a missing dossier fails
    // the check instead of indexing past the end.
    EXPECT_TRUE(TCabinetPaie::Lignes(QStringLiteral("DB_C_COMMUN"),
                                     QStringLiteral("SELECT DOS_APPLI FROM DOSSIER WHERE DOS_CODE = \"DUPONT\""))
                    .value(0)
                    .contains(u'P'));
    EXPECT_EQ(DernierMillesimeDossierPaie(QStringLiteral("1DUPONT")), 2025);
    // The fixture gives payroll years to the first dossier only; where no year is found the answer
    // is 0, not an exception.
    EXPECT_EQ(DernierMillesimeDossierPaie(QStringLiteral("1MARTIN")), 0);

    // Pay periods of the open year, without and with shifted pay.
    EXPECT_EQ(TPeriodesDePaie::PeriodeToBornes(1, 2024).Deb, EncodeDate(2024, 1, 1));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_PAIE"), QStringLiteral("UPDATE PARAMETRE_PAIE SET PAR_PAIE_DECAL = TRUE"));
    // The UPDATE goes straight to the database, past the table dataset the module already holds
    // open. The refresh lets the period functions see the new flag.
    ZUBBdd::RafraichirTables({paie.TablePARAMETRE.get()});
    TDateTime debut, fin;
    // Shifted pay moves the bounds back one month, across the year end: period 1 of 2024 becomes 1
    // to 31 December 2023. The module interface and the free function must agree on it.
    ModulePaie().BornesPeriode(2024, 1, debut, fin);
    EXPECT_EQ(debut, EncodeDate(2023, 12, 1));
    EXPECT_EQ(fin, EncodeDate(2023, 12, 31));
    EXPECT_EQ(BornesPeriodePaie(1).Deb, EncodeDate(2023, 12, 1));
    // The year before is not shifted: 2024 shifted counts as shifted, the 13-month rule apart.
    EXPECT_EQ(TPeriodesDePaie::TypePaieDecalee(2024), tpdTout);
    // Only the 2024 file received the UPDATE, so 2025 is an unshifted year that follows a shifted
    // one, which has a type of its own.
    EXPECT_EQ(TPeriodesDePaie::TypePaieDecalee(2025), tpdAbandonTous);

    FermerDossier(TAppli{aPaie}, false);
    EXPECT_EQ(paie.Millesime, 0);
    EXPECT_FALSE(paie.BaseDPaieConnecte(QStringLiteral("DB_D_PAIE_NM1")));
}

TEST(DonneesPaie, MillesimeNonIndique)
{
    TCabinetPaie t;
    ASSERT_TRUE(OuvrirCabinetPaie());
    // Zero means that no year is chosen, the same value that closing a dossier leaves behind.
    DataModuleBDDPaie().Millesime = 0;
    // A try block is used instead of EXPECT_THROW because the text of the message is checked too.
    // FAIL returns from the test if nothing is thrown.
    try {
        DataModuleBDDPaie().OuvrirDossier(QStringLiteral("DUPONT"), false, false, false);
        FAIL();
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Millesime de \"Paie\" non indiqué ! Ouverture du dossier impossible !"));
    }
    // The refusal must leave the dossier's database unconnected, not half opened.
    EXPECT_FALSE(DataModuleBDDPaie().DatabaseD_PAIE->Connected());
}

TEST(DonneesPaie, PeriodeEnCoursEtEtablissement)
{
    TCabinetPaie t;
    ASSERT_TRUE(OuvrirCabinetPaie());
    OuvrirDossierPaie(2024);
    TDataModuleBDDPaie& paie = DataModuleBDDPaie();
    // Replaces the establishments of the open dossier with the single row "#DOS" carrying the
    // given progress string. The DELETE comes first so that each case starts from one row.
    const auto avancement = [&](const QString& Etat) {
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_PAIE"), QStringLiteral("DELETE FROM ETABLISSEMENT"));
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_PAIE"),
                            QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_AVANC) VALUES (\"#DOS\", \"%1\")").arg(Etat));
    };
    struct TCas {
        const char* Avancement;
        int Periode, PeriodeTivane, DernierClos;
    };
    // Each letter stands for a month, and F and V both count as closed here. "VVVAB" has three
    // closed months, so the current one is 4. With twelve closed the plain period stays at 12,
    // while the other mode goes on to 13. An empty string means nothing closed: period 1, last
    // closed 0.
    const TCas cas[] = {{"FFFFFFFFFFFF", 12, 13, 12}, {"VVVAB", 4, 4, 3}, {"", 1, 1, 0}, {"FVFVF", 6, 6, 5}};
    for (const TCas& c : cas) {
        avancement(QString::fromLatin1(c.Avancement));
        EXPECT_EQ(paie.TrouverPeriodeEnCoursDossier(false), c.Periode) << c.Avancement;
        EXPECT_EQ(paie.TrouverPeriodeEnCoursDossier(true), c.PeriodeTivane) << c.Avancement;
        EXPECT_EQ(DernierMoisClosEtablissement(QStringLiteral("#DOS")), c.DernierClos) << c.Avancement;
    }
    // Relies on the row left by the last case, "FVFVF": five closed months, so the sixth is
    // current. A case added after it would change this value.
    EXPECT_EQ(MoisEnCoursEtablissement(QStringLiteral("#DOS")), 6);
    // An unknown establishment throws, since 0 is already a valid answer for no closed month.
    EXPECT_THROW(DernierMoisClosEtablissement(QStringLiteral("XXXX")), EGestion);
    // DUPONT has six characters: its establishment is "#DOS" whatever the table holds.
    EXPECT_EQ(paie.EtaCodeDossierEnCours(), QStringLiteral("#DOS"));
    EXPECT_THROW(paie.SetEtaCodeDossierEnCours(QStringLiteral("X")), EGestion);
    // Unlike "X", the empty code is accepted; an exception here would fail the test.
    paie.SetEtaCodeDossierEnCours(QString());
}

// A marker left by a program that stopped is removed (by the guard of the commons' upgrade, which
// shares it) and the opening refreshes the funds.
TEST(DonneesPaie, MarqueurAbandonne)
{
    TCabinetPaie t;
    t.ExecuterLivre({QStringLiteral("INSERT INTO VERSION_CAISSE (VER_CAI_NUM) VALUES (3)")});
    {
        // The inner scope closes the file before the firm opens, leaving a marker on disk that no
        // program holds.
        QFile marqueur(t.Chemin(QStringLiteral("Commun/C_PAIE.MAJ")));
        ASSERT_TRUE(marqueur.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(OuvrirCabinetPaie());
    EXPECT_FALSE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.MAJ"))));
    // Version 3 was written only to the delivered file C_PAIEMT, so finding it in C_PAIE shows
    // that the opening copied it.
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_C_PAIE"), QStringLiteral("SELECT VER_CAI_NUM FROM VERSION_CAISSE")),
              QStringList{QStringLiteral("3")});
}

// While a workstation updates the payroll commons, another one that opens the firm is told who
// updates them and asked to end.
TEST(DonneesPaie, DeuxPostes)
{
    TCabinetPaie t;
    t.ExecuterCommunPaie({QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (2000, \"Salaire\")")});
    t.ExecuterLivre({QStringLiteral("INSERT INTO MAJ_PAIE (MAJ_DOMAINE, MAJ_COMMANDE, MAJ_CLE, MAJ_OPTIONS, MAJ_VALEUR, "
                                    "MAJ_LIB, MAJ_VERSION) VALUES (\"LIB\", \"AJOU\", \"2000\", \"\", \"Salaire de base!\", "
                                    "\"Livraison\", 5)")});
    // Declared after the fixture, so an early return destroys it first, which kills the helper
    // before the firm is taken down. A separate process is needed because the payroll module is
    // shared by the whole process.
    QProcess aide;
    QStringList arguments = t.Cabinet.ParametresProgramme;
    arguments << QStringLiteral("/UTIL=PAUL") << QStringLiteral("/MDPC=paul") << QStringLiteral("/BASEMTLOCALE-");
    aide.start(CheminConstruit("MELIX_AIDE_PAIE"), arguments);
    ASSERT_TRUE(aide.waitForStarted());
    // Output may arrive in pieces, so it is accumulated until PRET appears. The loop also ends
    // when a wait times out or the helper exits, hence the ASSERT after it.
    QByteArray sortie;
    while (!sortie.contains("PRET") && aide.waitForReadyRead(60000)) sortie += aide.readAllStandardOutput();
    ASSERT_TRUE(sortie.contains("PRET")) << aide.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.UTL"))));

    // The guard of the commons' upgrade tells it first; the opening is abandoned.
    t.Scenario->Repondre(mrOk).Repondre(mrOk);
    EXPECT_ANY_THROW(OuvrirCabinetPaie());
    // An ASSERT, because constFirst on an empty list is invalid.
    ASSERT_FALSE(t.Scenario->Dialogues().isEmpty());
    EXPECT_EQ(t.Scenario->Dialogues().constFirst().Message,
              QStringLiteral("Une procédure de mise à jour des bases de données est effectuée par l'utilisateur \"PAUL\". "
                             "Veuillez patienter quelques minutes avant de retourner dans le programme."));

    // The helper holds the update until it is told to finish; both marker files must be gone once
    // it has exited.
    aide.write("FIN\n");
    aide.closeWriteChannel();
    ASSERT_TRUE(aide.waitForFinished(60000));
    EXPECT_EQ(aide.exitCode(), 0) << aide.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.MAJ"))));
    EXPECT_FALSE(QFile::exists(t.Chemin(QStringLiteral("Commun/C_PAIE.UTL"))));
}

// At the opening of a dossier, its copies of the firm's funds are refreshed and the fund lines
// delivered since its fund version reach its establishments.
TEST(DonneesPaie, CaissesDuDossier)
{
    TCabinetPaie t({2014, 2015});
    const QStringList lignes{
        QStringLiteral("INSERT INTO VERSION_CAISSE (VER_CAI_NUM) VALUES (4)"),
        QStringLiteral("INSERT INTO TYPE_BORDEREAU (TB_CODE, TB_LIB, TB_VERSION_CAISSE) VALUES (\"#RET\", \"Retraite\", 4)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_VERSION_CAISSE) VALUES (\"#RET\", 100, 3)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_VERSION_CAISSE) VALUES (\"#RET\", 200, 4)"),
        QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_VERSION_CAISSE) VALUES (\"#RET\", 300, 4)")};
    t.ExecuterLivre(lignes);
    // mid(1) leaves out the version statement, so the commons get the fund type and its lines but
    // not version 4. The doubled quotes put real quotes in the label, next to an apostrophe, to
    // check that both survive the copy.
    t.ExecuterCommunPaie(QStringList{lignes.mid(1)}
                         << QStringLiteral("INSERT INTO BORDEREAUX (BDX_CODE, BDX_LIB, TB_CODE, BDX_TOTAUX) VALUES (\"ALS\", "
                                           "\"URSSAF d'Alsace \"\"Moselle\"\"\", \"#URS_ALSMO\", \"True\")"));
    // Both years are prepared before the firm opens. The dossier's fund has no label and an empty
    // type, so the values read later must come from the commons.
    for (const char* fichier : {"Paie/1DUPONT/D_PAIE2014.MDB", "Paie/1DUPONT/D_PAIE2015.MDB"})
        t.Executer(QString::fromLatin1(fichier), QStringLiteral("DB_D_PAIE.STRUCT"),
                   {QStringLiteral("INSERT INTO PARAMETRE_PAIE (PAR_VERSION_CAISSE) VALUES (3)"),
                    QStringLiteral("INSERT INTO BORDEREAUX (ETA_CODE, BDX_CODE, TB_CODE) VALUES (\"E1\", \"ALS\", \"\")"),
                    QStringLiteral("INSERT INTO LIGNE_CAISSE (ETA_CODE, TB_CODE, RUB_CODE) VALUES (\"E1\", \"#RET\", 100)"),
                    // A rubric the establishment has under another fund type gets no second line.
                    QStringLiteral("INSERT INTO LIGNE_CAISSE (ETA_CODE, TB_CODE, RUB_CODE) VALUES (\"E1\", \"CAB\", 300)")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    // Opens one year, checks it and closes it again, so that the next call starts with no dossier
    // open.
    const auto verifier = [&](int Millesime, const QString& Type) {
        OuvrirDossierPaie(Millesime);
        EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_D_PAIE"),
                                       QStringLiteral("SELECT BDX_LIB, TB_CODE, BDX_TOTAUX FROM BORDEREAUX")),
                  QStringList{QStringLiteral("URSSAF d'Alsace \"Moselle\"|%1|-1").arg(Type)});
        EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_D_PAIE"),
                                       QStringLiteral("SELECT TB_CODE, RUB_CODE FROM LIGNE_CAISSE ORDER BY RUB_CODE")),
                  (QStringList{QStringLiteral("#RET|100"), QStringLiteral("#RET|200"), QStringLiteral("CAB|300")}));
        // The dossier's version must move from 3 to the firm's 4 along with the lines.
        EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_D_PAIE"), QStringLiteral("SELECT PAR_VERSION_CAISSE FROM PARAMETRE_PAIE")),
                  QStringList{QStringLiteral("4")});
        FermerDossier(TAppli{aPaie}, false);
    };
    // From 2015 on, the Alsace-Moselle fund type is written as the URSSAF's.
    verifier(2014, QStringLiteral("#URS_ALSMO"));
    verifier(2015, QStringLiteral("URSSAF"));
}

TEST(DonneesPaie, RecherchesDuParametrage)
{
    TCabinetPaie t;
    // Rubric 1000 is delivered only, 2000 exists on both sides under different labels, and 3000
    // nowhere. The firm's own row must win over the delivered one.
    t.ExecuterLivre({QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (1000, \"Livrée\")"),
                     QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (2000, \"Livrée\")"),
                     QStringLiteral("INSERT INTO GRILLE (GRI_CODE, GRI_LIB) VALUES (\"G1\", \"Livrée\")")});
    t.ExecuterCommunPaie({QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (2000, \"Du cabinet\")"),
                          QStringLiteral("INSERT INTO GRILLE (GRI_CODE, GRI_LIB) VALUES (\"G2\", \"Du cabinet\")")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    TDataModuleBDDPaie& paie = DataModuleBDDPaie();
    EXPECT_EQ(paie.TrouverTableRubrique(1000), paie.TableRUBRIQUEMT.get());
    EXPECT_EQ(paie.TrouverTableRubrique(2000), paie.TableRUBRIQUEPers.get());
    // The label is read without a search, so the returned table must already stand on the row
    // found.
    EXPECT_EQ(paie.TrouverTableRubrique(2000)->FieldByName(QStringLiteral("RUB_LIB")).AsString(), QStringLiteral("Du cabinet"));
    // Not found is a null pointer, not an exception, so a caller has to test the result before
    // using it.
    EXPECT_EQ(paie.TrouverTableRubrique(3000), nullptr);
    EXPECT_EQ(paie.TrouverBDDGrille(QStringLiteral("G1")), QStringLiteral("DB_C_PAIEMT"));
    EXPECT_EQ(paie.TrouverBDDGrille(QStringLiteral("G2")), QStringLiteral("DB_C_PAIE"));
    // No lines are inserted for G2, yet a table is returned: the choice follows where the grid
    // itself is found.
    EXPECT_EQ(paie.TrouverTableLignesGrille(QStringLiteral("G2")), paie.TableLIGNE_GRILLEPerso.get());
    EXPECT_EQ(paie.TrouverTableLignesGrille(QStringLiteral("G9")), nullptr);
}
