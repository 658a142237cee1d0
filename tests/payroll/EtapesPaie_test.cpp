// The upgrade steps of the payroll bases on a firm made by the firm maker: the scripts against the
// registry, the recalculation queue shared by the queuing steps, the steps bound to a year, the
// writes that reach only the base being upgraded, and the payroll bases of the oldest versions
// brought up to date through their opening.
#include "CabinetPaie.h"
#include "CheminsConstruits.h"
#include "SchemaBase.h"

#include "CodePage.h"
#include "U_BilansMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBasesEnvironnement.h"
#include "U_OuvertureDossier.h"
#include "U_OuvrirCabinet.h"
#include "U_InfosVariables.h"
#include "U_MajPaieEtapesOutils.h"
#include "U_Paie.h"
#include "U_StructureDAO.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBDataBase_Blocs.h"
#include "PanneDisque.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

bool OuvrirCabinetPaie()
{
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aPaie};
    return ouverture.Executer();
}

// MettreAJour: the dossier's bases brought to their current version as they open.
void OuvrirDossierPaie(int Millesime, bool MettreAJour = false)
{
    DataModuleBDDPaie().Millesime = Millesime;
    OuvrirDossier(QStringLiteral("DUPONT"), TAppli{aPaie}, MettreAJour, false, true, false, false);
}

void Lancer(const char* Etape, const QString& Fichier)
{
    const auto etape = CreerExecuter(QLatin1String(Etape));
    ASSERT_TRUE(etape) << Etape;
    etape->SetParam(Fichier);
    etape->Executer();
}

// The window step waits for a user: a stand-in records the bases it was given.
QStringList BasesFillon;
class TFillonEssai : public TExecuter {
public:
    void Executer() override { BasesFillon << Param(); }
};

class EtapesPaie : public ::testing::Test {
protected:
    EtapesPaie() : T({2019, 2020})
    {
        // A step runs within a base's opening, which installs the bases' initialisation; a test
        // that runs a step with no firm open installs it itself.
        InstallerInitialisationBases();
        BasesFillon.clear();
        EnregistrerClasseExecuter<TFillonEssai>(QStringLiteral("TMajFillon2011"));
    }

    QString Fichier(int Annee) const { return T.Chemin(QStringLiteral("Paie/1DUPONT/D_PAIE%1.MDB").arg(Annee)); }
    void ExecuterAnnee(int Annee, const QStringList& Requetes)
    {
        T.Executer(QStringLiteral("Paie/1DUPONT/D_PAIE%1.MDB").arg(Annee), QStringLiteral("DB_D_PAIE.STRUCT"), Requetes);
    }
    QStringList LignesAnnee(int Annee, const QString& Requete)
    {
        TCabinetPaie::TLecture lecture(T, QStringLiteral("Paie/1DUPONT/D_PAIE%1.MDB").arg(Annee), QStringLiteral("DB_D_PAIE.STRUCT"));
        return lecture.Lignes(Requete);
    }
    QStringList File()
    {
        if (!ZUBBdd::ExisteTable(QStringLiteral("DB_TEMP"), QStringLiteral("TMP_RECALCUL"))) return {QStringLiteral("(pas de file)")};
        return TCabinetPaie::Lignes(QStringLiteral("DB_TEMP"),
                                    QStringLiteral("SELECT BUL_CODE, BUL_PERIODE, ACT_CODE, ETA_CODE, RUB_RECALCULER, RUB_BORNE, MILLESIME FROM TMP_RECALCUL ORDER BY REC_IDX"))
            .replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("/"));
    }

    TCabinetPaie T;
};

// Two payslips of 2019: the first has rubric 153 with an amount and overtime rubric 4996, the
// second only the general reduction of October.
const QStringList BulletinsDe2019{
    QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE) VALUES (1, \"E1\", \"S1\", 0)"),
    QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN) VALUES (10, 1, 3, DATESERIAL(2019, 3, 1), DATESERIAL(2019, 3, 31))"),
    QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN) VALUES (11, 1, 10, DATESERIAL(2019, 10, 1), DATESERIAL(2019, 10, 31))"),
    QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_3) VALUES (10, 153, 5)"),
    QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_3) VALUES (10, 4996, 0)"),
    QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_6) VALUES (11, 2561, 80)")};

TEST_F(EtapesPaie, ChaqueEtapeDesScriptsDePaieEstEnregistreeEtNommeeUneFois)
{
    EnregistrerEtapesMiseAJour();
    QMap<QString, int> nommees;
    const QRegularExpression exe(QStringLiteral("^\\s*EXE\\s*=\\s*(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    for (const char* script : {"DB_D_PAIE.ver", "DB_C_PAIE.ver", "DB_C_PAIEMT.ver"}) {
        QFile fichier(CheminConstruit("MELIX_BASE_DIR", "/") + QLatin1String(script));
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << script;
        for (const QString& ligne : CodePage::DecoderAnsi(fichier.readAll()).split(u'\n'))
            if (const auto m = exe.match(ligne.trimmed()); m.hasMatch()) ++nommees[m.captured(1)];
    }
    for (auto it = nommees.cbegin(); it != nommees.cend(); ++it) {
        EXPECT_TRUE(ClasseExecuterExiste(it.key())) << it.key().toStdString();
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    }
    EXPECT_EQ(nommees.size(), 72);
}

// Every queuing step adds its payslips to the queue another step of the run made; a step that
// queues only with payslips makes nothing without them.
TEST_F(EtapesPaie, LaFileDeRecalculRecoitLesBulletinsDeChaqueEtape)
{
    ExecuterAnnee(2019, BulletinsDe2019);
    ASSERT_TRUE(OuvrirCabinetPaie());
    Lancer("TMajFillonDec2019", Fichier(2019));
    EXPECT_EQ(File(), QStringList{QStringLiteral("(pas de file)")});
    Lancer("TMaj7560", Fichier(2019));
    Lancer("TMajHSDefiscalisee", Fichier(2019));
    Lancer("TMajFillonOct2019", Fichier(2019));
    EXPECT_EQ(File(), (QStringList{QStringLiteral("10|3|1|E1|B0[7560]:= B0[7560]|0|2019"),
                                   QStringLiteral("10|3|1|E1|B7[4996]:= B7[4996]/B8[4996]:= B8[4996]|0|2019"),
                                   QStringLiteral("11|10|1|E1|B9[7562]:= B9[7562]/B9[2561]:= B9[2561]/B9[2571]:= B9[2571]/B4[7563]:= B4[7563]|0|2019")}));
}

// Steps bound to 2019 run on the base of 2020, which holds the same rows, change nothing.
TEST_F(EtapesPaie, UneEtapeDe2019NeChangeRienEn2020)
{
    QStringList lignes = BulletinsDe2019;
    lignes << QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_7) VALUES (11, 7460, 30)");
    ExecuterAnnee(2020, lignes);
    ASSERT_TRUE(OuvrirCabinetPaie());
    const QString requete = QStringLiteral("SELECT BUL_CODE, RUB_CODE, LB_LIB, LB_MT_6 FROM LIGNE_BULLETIN ORDER BY LB_CODE");
    const QStringList avant = LignesAnnee(2020, requete);
    for (const char* etape : {"TMajSeparationLBFillon2019", "TMaj7560", "TMajHSDefiscalisee", "TMajFillonOct2019", "TMajCalculEffectifMoyen", "TMajFussionAA"}) {
        SCOPED_TRACE(etape);
        Lancer(etape, Fichier(2020));
    }
    EXPECT_EQ(LignesAnnee(2020, requete), avant);
    EXPECT_EQ(File(), QStringList{QStringLiteral("(pas de file)")});
    // The same split on 2019: the reduction of 30 moves to the pension line.
    ExecuterAnnee(2019, lignes);
    Lancer("TMajSeparationLBFillon2019", Fichier(2019));
    EXPECT_EQ(LignesAnnee(2019, requete).mid(2), (QStringList{QStringLiteral("11|2561|Réduction Fillon URSSAF|50"), QStringLiteral("11|7460||NULL"),
                                                              QStringLiteral("11|2563|Réduction Fillon retraite|30")}));
}

// A refused opening is an error of the step, which the engine logs; the program goes on.
TEST_F(EtapesPaie, LesCaissesURSSAFDontLeSiretAChange)
{
    T.ExecuterLivre({QStringLiteral("INSERT INTO LISTE_URSSAF (BDX_CODE, LU_SIRET, LU_ANC_SIRET, LU_LIB, LU_ADRESSE_1, LU_ADRESSE_2, LU_CP, LU_VILLE, LU_NNE) "
                                    "VALUES (\"U59\", \"11111111100011\", \"33333333300033\", \"URSSAF \"\"Nord\"\"\", \"1 rue A\", \"\", \"59000\", \"LILLE\", \"NNE1\")")});
    ExecuterAnnee(2019, {QStringLiteral("INSERT INTO BORDEREAUX (ETA_CODE, BDX_CODE, BDX_TYPE, BDX_SIREN, BDX_NIC, BDX_LIB) VALUES (\"E1\", \"URS\", \"U\", \"333333333\", \"00033\", \"Ancienne\")"),
                         QStringLiteral("INSERT INTO BORDEREAUX (ETA_CODE, BDX_CODE, BDX_TYPE, BDX_SIREN, BDX_NIC, BDX_LIB) VALUES (\"E1\", \"AUT\", \"U\", \"444444444\", \"00044\", \"Autre\")")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    Lancer("TMajURSSAFDossier", Fichier(2019));
    EXPECT_EQ(LignesAnnee(2019, QStringLiteral("SELECT BDX_CODE, BDX_LIB, BDX_ADR1, BDX_CP, BDX_VILLE, BDX_SIREN, BDX_NIC, BDX_NUM_PAYEUR FROM BORDEREAUX ORDER BY BDX_CODE")),
              (QStringList{QStringLiteral("AUT|Autre||||444444444|00044|"), QStringLiteral("URS|URSSAF \"Nord\"|1 rue A|59000|LILLE|111111111|00011|NNE1")}));
    EXPECT_ANY_THROW(Lancer("TMajURSSAFDossier", T.Chemin(QStringLiteral("Paie/1INCONNU/D_PAIE2019.MDB"))));
}

// Rubric 2561 joins the plans that lack it; a plan that holds it already does not stop the step.
TEST_F(EtapesPaie, LaRubrique2561DansChaquePlanDePaie)
{
    T.ExecuterCommunPaie({QStringLiteral("INSERT INTO PLAN_PAIE (PP_CODE) VALUES (\"P1\")"), QStringLiteral("INSERT INTO PLAN_PAIE (PP_CODE) VALUES (\"P2\")"),
                          QStringLiteral("INSERT INTO LIGNE_PLAN_PAIE (PP_CODE, RUB_CODE) VALUES (\"P1\", 2561)")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    Lancer("TMajFillonPerso", T.Chemin(QStringLiteral("Commun/C_PAIE.MDB")));
    TCabinetPaie::TLecture lecture(T, QStringLiteral("Commun/C_PAIE.MDB"), QStringLiteral("DB_C_PAIE.STRUCT"));
    EXPECT_EQ(lecture.Lignes(QStringLiteral("SELECT PP_CODE, RUB_CODE FROM LIGNE_PLAN_PAIE ORDER BY PP_CODE")),
              (QStringList{QStringLiteral("P1|2561"), QStringLiteral("P2|2561")}));
}

// The contract start of an activity that follows, without a break, an activity of the year
// before is found in the year before's base, also when no payroll dossier is open.
TEST_F(EtapesPaie, LeDebutDeContratSuitLActiviteDeLAnneePrecedente)
{
    const QString etablissement = QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_NIC, ETA_SIREN) VALUES (\"E1\", \"00011\", \"123456789\")");
    ExecuterAnnee(2019, {etablissement,
                         QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE, ACT_DATE_ENT, ACT_DATE_SOR, ACT_DATE_DEB_CONTRAT, "
                                        "ACT_MOTIF_FIN, ACT_ID_DSN, ACT_SITUATION_ADMIN) VALUES (1, \"E1\", \"S1\", 0, DATESERIAL(2018, 5, 1), "
                                        "DATESERIAL(2019, 12, 31), DATESERIAL(2017, 9, 1), \"059\", \"7\", \"10\")")});
    ExecuterAnnee(2020, {etablissement,
                         QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE, ACT_DATE_ENT, ACT_MOTIF_DEBUT) VALUES "
                                        "(2, \"E1\", \"S1\", 0, DATESERIAL(2020, 1, 1), \"002\")"),
                         QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE, ACT_DATE_ENT, ACT_MOTIF_DEBUT) VALUES "
                                        "(3, \"E1\", \"S2\", 0, DATESERIAL(2020, 3, 1), \"001\")"),
                         QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE, ACT_DATE_ENT, ACT_MOTIF_DEBUT) VALUES "
                                        "(4, \"E1\", \"S3\", 0, DATESERIAL(2020, 6, 1), \"002\")")});
    ASSERT_EQ(MillesimePaieEnCours(), 0);
    Lancer("TMajACT_DATE_DEB_CONTRAT", Fichier(2020));
    EXPECT_EQ(LignesAnnee(2020, QStringLiteral("SELECT ACT_CODE, YEAR(ACT_DATE_DEB_CONTRAT), MONTH(ACT_DATE_DEB_CONTRAT), DAY(ACT_DATE_DEB_CONTRAT) "
                                               "FROM ACTIVITE ORDER BY ACT_CODE")),
              (QStringList{QStringLiteral("2|2017|9|1"), QStringLiteral("3|2020|3|1"), QStringLiteral("4|2020|6|1")}));
}

// Upgrading the base of 2019 while the program holds the dossier of 2020 open changes 2019 only.
TEST_F(EtapesPaie, LesEtapesEcriventSurLaBaseMiseAJour)
{
    const QStringList lignes{QStringLiteral("INSERT INTO PARAMETRE_PAIE (PAR_PAIE_DECAL) VALUES (TRUE)"),
                             QStringLiteral("INSERT INTO SALARIE (SAL_CODE, SAL_DATE_ENT) VALUES (\"S1\", DATESERIAL(2015, 4, 2))"),
                             QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE) VALUES (1, \"E1\", \"S1\", 0)"),
                             QStringLiteral("INSERT INTO FICHE_PARAM_EVO (FPR_ID, FPE_PERIODE_DEBUT, FPE_PERIODE_FIN) VALUES (1, 1, 3)")};
    ExecuterAnnee(2019, lignes);
    ExecuterAnnee(2020, lignes);
    ASSERT_TRUE(OuvrirCabinetPaie());
    OuvrirDossierPaie(2020);
    ASSERT_TRUE(DossierOuvert());
    Lancer("TMajDateAncienneteEtablissement", Fichier(2019));
    Lancer("TMajDateGestionCaisses", Fichier(2019));
    FermerDossier(TAppli{aPaie}, false);
    const QString activite = QStringLiteral("SELECT YEAR(ACT_DATE_ENT_ETAB), MONTH(ACT_DATE_ENT_ETAB) FROM ACTIVITE");
    const QString evolution = QStringLiteral("SELECT YEAR(FPE_DATE_DEBUT), MONTH(FPE_DATE_DEBUT), YEAR(FPE_DATE_FIN), MONTH(FPE_DATE_FIN) FROM FICHE_PARAM_EVO");
    EXPECT_EQ(LignesAnnee(2019, activite), QStringList{QStringLiteral("2015|4")});
    EXPECT_EQ(LignesAnnee(2019, evolution), QStringList{QStringLiteral("2018|12|2019|2")});
    EXPECT_EQ(LignesAnnee(2020, activite), QStringList{QStringLiteral("NULL|NULL")});
    EXPECT_EQ(LignesAnnee(2020, evolution), QStringList{QStringLiteral("NULL|NULL|NULL|NULL")});
}

// A column is missing when the engine refuses to read it; a read refused because the storage
// lost the base's transaction (here a full disk inside a write transaction) says nothing of it:
// raised, it never has a step done once (a remapping of codes) run again over its own work.
TEST_F(EtapesPaie, UnePanneDuStockageNeFaitPasUneColonneAbsente)
{
    const QString fichier = Fichier(2019);
    setenv("MELIX_PANNE_BASE", fichier.toUtf8().constData(), 1);
    const auto retablir = qScopeGuard([] {
        unsetenv("MELIX_PANNE_ECRITURE");
        unsetenv("MELIX_PANNE_BASE");
    });
    MelixInstallerPanneDisque();
    TZUBDataBase base(QStringLiteral("DB_TEST_PAIE"));
    base.SetDatabaseName(QStringLiteral("DB_TEST_PAIE"));
    base.SetRepertoireStructure(T.Chemin(QStringLiteral("Programme/Base")));
    base.SetNomFichierStruct(QStringLiteral("DB_D_PAIE.STRUCT"));
    base.CreerMoteur(TTypeMoteurZUB::Jet, fichier);
    base.Open();
    EXPECT_TRUE(ColonneExisteEtape(base, QStringLiteral("SALARIE"), QStringLiteral("SAL_CODE")));
    EXPECT_FALSE(ColonneExisteEtape(base, QStringLiteral("SALARIE"), QStringLiteral("SAL_INCONNUE")));
    {
        TZUBTransactionEcriture transaction(base);
        setenv("MELIX_PANNE_ECRITURE", std::to_string(MelixPannesComptees() + 1).c_str(), 1);
        EXPECT_THROW(ExecuterEtape(base, QStringLiteral("INSERT INTO SALARIE (SAL_CODE) VALUES (\"S9\")")), TZUBDALTransactionPerdue);
        unsetenv("MELIX_PANNE_ECRITURE");
        EXPECT_THROW(ColonneExisteEtape(base, QStringLiteral("SALARIE"), QStringLiteral("SAL_CODE")), TZUBDALTransactionPerdue);
    }
    EXPECT_TRUE(ColonneExisteEtape(base, QStringLiteral("SALARIE"), QStringLiteral("SAL_CODE")));
    base.Close();
}

// ---- steps on named families and on the variables the payroll reads

// The fund families are named ("TYPCAISSE"): the 2012 CRDS steps flag the rates of the welfare,
// mutual and supplementary-pension rubrics of either parameter base, and no other.
TEST_F(EtapesPaie, LesFamillesNommeesDesCaissesDonnentLaCRDS2012)
{
    T.ExecuterLivre({QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (4300, \"TYPCAISSE\", \"PREVOYANCE\")"),
                     QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (4310, \"TYPCAISSE\", \"URSSAF\")"),
                     QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (4330, \"NATURE\", \"MUTUELLE\")")});
    T.ExecuterCommunPaie({QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (4320, \"TYPCAISSE\", \"MUTUELLE\")"),
                          QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_CRDS) VALUES (4300, 2013, 3, FALSE)"),
                          QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_CRDS) VALUES (4310, 2013, 3, FALSE)"),
                          QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_CRDS) VALUES (4330, 2013, 3, FALSE)"),
                          QStringLiteral("INSERT INTO VAR_CAISSE (TB_CODE, VARC_CODE, VARC_ANNEE, VARC_MOIS, VARC_CRDS) VALUES (\"MUT\", 4320, 2012, 6, FALSE)")});
    const QString variables = QStringLiteral("INSERT INTO VARIABLE (ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_CRDS) VALUES (\"\", 1, %1, 1, FALSE)");
    ExecuterAnnee(2019, {variables.arg(4300), variables.arg(4310), variables.arg(4320)});
    ASSERT_TRUE(OuvrirCabinetPaie());
    Lancer("TMajC_PAIE_CRDS2012", T.Chemin(QStringLiteral("Commun/C_PAIE.MDB")));
    Lancer("TMajD_PAIE_CRDS2012", Fichier(2019));
    {
        TCabinetPaie::TLecture communs(T, QStringLiteral("Commun/C_PAIE.MDB"), QStringLiteral("DB_C_PAIE.STRUCT"));
        EXPECT_EQ(communs.Lignes(QStringLiteral("SELECT VAR_CODE, VAR_CRDS FROM VARIABLE ORDER BY VAR_CODE")),
                  (QStringList{QStringLiteral("4300|True"), QStringLiteral("4310|False"), QStringLiteral("4330|False")}));
        EXPECT_EQ(communs.Lignes(QStringLiteral("SELECT VARC_CODE, VARC_CRDS FROM VAR_CAISSE")), QStringList{QStringLiteral("4320|True")});
    }
    EXPECT_EQ(LignesAnnee(2019, QStringLiteral("SELECT VAR_CODE, VAR_CRDS FROM VARIABLE ORDER BY VAR_CODE")),
              (QStringList{QStringLiteral("4300|True"), QStringLiteral("4310|False"), QStringLiteral("4320|True")}));
}

// The two regularisations of the supplementary funds queue their payslips with the directives of
// the delivered fund rubrics, found by their named family.
TEST_F(EtapesPaie, LesRegularisationsOCPortentLesRubriquesDesCaisses)
{
    T.ExecuterLivre({QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (4300, \"TYPCAISSE\", \"PREVOYANCE\")"),
                     QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (4310, \"TYPCAISSE\", \"URSSAF\")")});
    ASSERT_TRUE(QFile::copy(Fichier(2020), Fichier(2021)));
    ExecuterAnnee(2020, {QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE) VALUES (1, \"E1\", \"S1\", 0)"),
                         QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_PERIODE) VALUES (20, 1, 4)"),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE) VALUES (20, 5030)")});
    ExecuterAnnee(2021, {QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE) VALUES (1, \"E1\", \"S1\", 0)"),
                         QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_PERIODE) VALUES (21, 1, 2)"),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_3) VALUES (21, 1829, 12)")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    Lancer("TMajRegulePlafondOC", Fichier(2020));
    Lancer("TMajReguleOC", Fichier(2021));
    EXPECT_EQ(File().join(u'\n').toStdString(), QStringList({QStringLiteral("20|4|1|E1|B8[4300]:= B8[4300]|0|2020"),
                                   QStringLiteral("21|2|1|E1|B10[4300]:= B1[4300]/B8[4300]:= B8[4300]/B7[7010]:= B7[7010]/B7[7012]:= B7[7012]/"
                                                  "B8[7010]:= B8[7010]/B8[7012]:= B8[7012]/B10[7010]:= B10[7010]/B10[7012]:= B10[7012]|0|2021")}).join(u'\n').toStdString());
}

// Before queueing, a closed month's payslip line of a sheet's rubric gives the employment the
// variable it lacks; the sheet's reintegration rate comes with it only when the sheet's excess
// flag is set, stored as Jet's TRUE (-1) as the program writes it. The month in progress is left out.
TEST_F(EtapesPaie, LaRegularisationDuPlafondOCCompleteLesVariablesDesFiches)
{
    ExecuterAnnee(2020, {QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_AVANC) VALUES (\"E1\", \"FF\")"),
                         QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE) VALUES (1, \"E1\", \"S1\", 0)"),
                         QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_PERIODE) VALUES (20, 1, 2), (21, 1, 3)"),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_2, LB_MT_5) VALUES (20, 4300, 1.5, 2.5), (20, 4310, 3, 4), "
                                        "(21, 4300, 1.5, 2.5)"),
                         QStringLiteral("INSERT INTO FICHE_PARAM_RUBRIQUE (FPR_ID, FP_ID, FPR_RUB_CODE, FPR_EXCEDENT_RETPREV) VALUES (1, 1, 4300, TRUE), "
                                        "(2, 1, 4310, FALSE)"),
                         QStringLiteral("INSERT INTO FICHE_PARAM_EVO (FPE_ID, FPR_ID, FPE_DATE_DEBUT, FPE_DATE_FIN, FPE_TAUX_FORF_SOC) VALUES "
                                        "(1, 1, DATESERIAL(2020, 1, 1), NULL, 0.08), (2, 2, DATESERIAL(2020, 1, 1), NULL, 0.08)")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    Lancer("TMajRegulePlafondOC", Fichier(2020));
    EXPECT_EQ(LignesAnnee(2020, QStringLiteral("SELECT VAR_CODE, VAR_PERIODE, VAR_TX_SAL, VAR_TX_PAT, IIF(VAR_ELT_9 IS NULL, 'NULL', VAR_ELT_9), "
                                               "VAR_EXCEDENT_RETPREV FROM VARIABLE ORDER BY VAR_CODE, VAR_PERIODE")),
              (QStringList{QStringLiteral("4300|2|1,5|2,5|0,08|True"), QStringLiteral("4310|2|3|4|NULL|False")}));
}

// Variable 7951 written by the merger of the supplementary pension funds is an activity's
// variable as the payroll writes it, read back by the payroll for each period of the year.
TEST_F(EtapesPaie, LaFusionAgircArrcoEcritUneVariableQueLaPaieLit)
{
    ASSERT_TRUE(QFile::copy(Fichier(2019), T.Chemin(QStringLiteral("Paie/1DUPONT/D_PAIE2018.MDB"))));
    ExecuterAnnee(2019, {QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_AVANC) VALUES (\"E1\", \"\")"),
                         QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE) VALUES (1, \"E1\", \"S1\", 0)"),
                         QStringLiteral("INSERT INTO VARIABLE (ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_TX_SAL) VALUES (\"\", 1, 4400, 1, 2)"),
                         QStringLiteral("INSERT INTO VARIABLE (ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_TX_SAL) VALUES (\"\", 1, 4300, 1, 1)")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    Lancer("TMajFussionAA", Fichier(2019));
    QStringList attendu;
    for (int periode = 1; periode <= 12; ++periode) attendu << QStringLiteral("|1|%1|F|1|A").arg(periode);
    EXPECT_EQ(LignesAnnee(2019, QStringLiteral("SELECT ETA_CODE, ACT_CODE, VAR_PERIODE, VAR_NAT, VAR_BASE_SAL, VAR_ORIGINE FROM VARIABLE "
                                               "WHERE VAR_CODE = 7951 ORDER BY VAR_PERIODE")),
              attendu);
    OuvrirDossierPaie(2019);
    ASSERT_TRUE(DossierOuvert());
    for (int periode = 1; periode <= 12; ++periode) {
        const TInfosVariable infos = ModuleInfosVariables().InfosVariableActivite(7951, 2019, periode, 1, false);
        EXPECT_FALSE(infos.ZeroNull[1]) << periode;
        EXPECT_EQ(infos.Montants[1], Currency(1)) << periode;
        EXPECT_EQ(infos.VarNat, u'F') << periode;
    }
}

// Each activity of an employee keeps the employee's arduousness factors: the factor without an
// activity goes to the first, the others get their own rows, a factor already attached stays
// once; a second run adds nothing. A factor starts no earlier than 1 January of the payroll year
// the program has open, on its activity's entry when none is open.
TEST_F(EtapesPaie, ChaqueActiviteGardeSesFacteursDePenibilite)
{
    ExecuterAnnee(2019, {QStringLiteral("ALTER TABLE PENIBILITE ADD COLUMN TMP_SAL_CODE TEXT(10)"),
                         QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE, ACT_DATE_ENT) VALUES (1, \"E1\", \"S1\", 0, DATESERIAL(2018, 5, 1))"),
                         QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE, ACT_DATE_ENT, ACT_DATE_SOR) VALUES "
                                        "(2, \"E1\", \"S1\", 0, DATESERIAL(2019, 3, 1), DATESERIAL(2019, 9, 30))"),
                         QStringLiteral("INSERT INTO PENIBILITE (PEN_LIBELLE, ACT_CODE, TMP_SAL_CODE) VALUES (\"Bruit\", 0, \"S1\")"),
                         QStringLiteral("INSERT INTO PENIBILITE (PEN_LIBELLE, ACT_CODE, TMP_SAL_CODE) VALUES (\"Nuit\", 1, \"S1\")"),
                         // The same factor in another letter case, as the base compares texts: the
                         // row without an activity goes to the activity that lacks it.
                         QStringLiteral("INSERT INTO PENIBILITE (PEN_LIBELLE, ACT_CODE, TMP_SAL_CODE) VALUES (\"NUIT\", 0, \"s1\")")});
    const QString requete = QStringLiteral("SELECT ACT_CODE, UCASE(PEN_LIBELLE), YEAR(PEN_DATE_DEBUT), MONTH(PEN_DATE_DEBUT), DAY(PEN_DATE_DEBUT), "
                                           "YEAR(PEN_DATE_FIN), MONTH(PEN_DATE_FIN), DAY(PEN_DATE_FIN) FROM PENIBILITE ORDER BY ACT_CODE, PEN_LIBELLE");
    // The activity still open ends on the zero date 30/12/1899, the base's "none".
    struct Cas { int Millesime; const char* Debut1; };
    ASSERT_TRUE(OuvrirCabinetPaie());
    for (const Cas& c : {Cas{0, "2018|5|1"}, Cas{2019, "2019|1|1"}}) {
        SCOPED_TRACE(c.Millesime);
        if (c.Millesime != 0) OuvrirDossierPaie(c.Millesime);
        ASSERT_EQ(MillesimePaieEnCours(), c.Millesime);
        Lancer("TMajPenibilite", Fichier(2019));
        const QString debut1 = QLatin1String(c.Debut1);
        EXPECT_EQ(LignesAnnee(2019, requete).join(u'\n').toStdString(),
                  QStringList({QStringLiteral("1|BRUIT|%1|1899|12|30").arg(debut1), QStringLiteral("1|NUIT|%1|1899|12|30").arg(debut1),
                               QStringLiteral("2|BRUIT|2019|3|1|2019|9|30"), QStringLiteral("2|NUIT|2019|3|1|2019|9|30")}).join(u'\n').toStdString());
        if (c.Millesime != 0) FermerDossier(TAppli{aPaie}, false);
    }
}

// The steps bound to 2020-2024, each on a base of its own year with work to do.
TEST_F(EtapesPaie, LesEtapesDe2020A2024SurLaBaseDeLeurAnnee)
{
    for (int annee : {2021, 2022, 2023, 2024}) ASSERT_TRUE(QFile::copy(Fichier(2020), Fichier(annee)));
    const QString activite = QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE, PP_CODE, ACT_CONTRAT_TRAVAIL, ACT_INTITULE_CONTRAT_TVL) "
                                            "VALUES (%1, \"E1\", \"S%1\", 0, \"P1\", \"%2\", \"%3\")");
    const QString bulletin = QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_PERIODE) VALUES (%1, %2, %3)");
    // 2020: the exemption lines from their amount rubrics (a payslip that has its line already
    // keeps it), and the payslips of the exemption's periods queued: code 0 from February to
    // April, code 1 in June and July (August is left), -1 none from October.
    ExecuterAnnee(2020, {QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_PER_EXO_COVID_19, ETA_EXO_COVID_19_JUIN_SEPT, ETA_EXO_COVID_19_OCT_DEC) "
                                        "VALUES (\"E1\", 0, 1, -1)"),
                         activite.arg(QStringLiteral("1"), QString(), QString()), bulletin.arg(QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("3")), bulletin.arg(QStringLiteral("31"), QStringLiteral("1"), QStringLiteral("6")),
                         bulletin.arg(QStringLiteral("32"), QStringLiteral("1"), QStringLiteral("8")),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1, LB_MT_2, LB_MT_3, LB_MT_4, LB_MT_5, LB_MT_7, LB_MT_10) "
                                        "VALUES (30, 7099, 10, 5.5, 0, 0, 0, 0, 0)"),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1, LB_MT_2, LB_MT_3, LB_MT_4, LB_MT_5, LB_MT_7, LB_MT_10) "
                                        "VALUES (31, 7098, 4, 0, 0, 0, 0, 0, 0)"),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_6, LB_LIB) VALUES (31, 2998, -4, \"Déjà là\")")});
    // 2021: the exemption months of March and April become variable 2988 of the period.
    ExecuterAnnee(2021, {QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_EXO_COVID_DEB, ETA_EXO_COVID_FIN) VALUES (\"E1\", 1, 4)"),
                         activite.arg(QStringLiteral("1"), QString(), QString()), bulletin.arg(QStringLiteral("40"), QStringLiteral("1"), QStringLiteral("2")),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1, LB_MT_2, LB_MT_4, LB_MT_5) VALUES (40, 7088, 0, 0, 3, 2)")});
    // 2022: January closed everywhere, an apprentice present: the payroll mass of period 1.
    ExecuterAnnee(2022, {QStringLiteral("INSERT INTO PARAMETRE_PAIE (PAR_PAIE_DECAL) VALUES (FALSE)"),
                         QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_AVANC) VALUES (\"E1\", \"F\")"),
                         activite.arg(QStringLiteral("1"), QStringLiteral("04"), QString()), activite.arg(QStringLiteral("2"), QStringLiteral("01"), QString()),
                         bulletin.arg(QStringLiteral("50"), QStringLiteral("1"), QStringLiteral("1")), bulletin.arg(QStringLiteral("51"), QStringLiteral("2"), QStringLiteral("1")), bulletin.arg(QStringLiteral("52"), QStringLiteral("2"), QStringLiteral("2")),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1) VALUES (50, 2100, 800)"),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1) VALUES (51, 2141, 1200.25)"),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1) VALUES (52, 2100, 999)")});
    // 2024: no month closed, ten employees at most: December 2023's mass without the contracts 64
    // and 65.
    ExecuterAnnee(2024, {QStringLiteral("INSERT INTO PARAMETRE_PAIE (PAR_PAIE_DECAL, PAR_EFF_3112_URSSAF) VALUES (FALSE, 5)"),
                         QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_AVANC) VALUES (\"E1\", \"\")")});
    ExecuterAnnee(2023, {activite.arg(QStringLiteral("1"), QStringLiteral("04"), QStringLiteral("64")), activite.arg(QStringLiteral("2"), QStringLiteral("05"), QStringLiteral("01")),
                         bulletin.arg(QStringLiteral("60"), QStringLiteral("1"), QStringLiteral("12")), bulletin.arg(QStringLiteral("61"), QStringLiteral("2"), QStringLiteral("12")),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1) VALUES (60, 2100, 700)"),
                         QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1) VALUES (61, 2360, 1300)")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    for (const auto& [etape, annee] : {std::pair{"TMajExoCovidEff2020", 2020}, std::pair{"TMajEditionExoCovidEff2020", 2020},
                                       std::pair{"TMajPerExoCovid2021", 2021}, std::pair{"TMajMasseSalariale", 2022},
                                       std::pair{"TMajCalculMasseSalariale012024", 2024}}) {
        SCOPED_TRACE(etape);
        Lancer(etape, Fichier(annee));
    }
    EXPECT_EQ(LignesAnnee(2020, QStringLiteral("SELECT BUL_CODE, RUB_CODE, LB_MT_6, LB_LIB FROM LIGNE_BULLETIN WHERE RUB_CODE < 3000 ORDER BY BUL_CODE")),
              (QStringList{QStringLiteral("30|2999|-15,5|Exonération COVID 1"), QStringLiteral("31|2998|-4|Déjà là")}));
    EXPECT_EQ(File().join(u'\n').toStdString(), "30|3|1|E1|B7[7099]:= B7[7099]/B8[7099]:= B8[7099]/B9[7099]:= B9[7099]|0|2020\n"
                                                 "31|6|1|E1|B7[7098]:= B7[7098]/B8[7098]:= B8[7098]/B9[7098]:= B9[7098]|0|2020");
    EXPECT_EQ(LignesAnnee(2021, QStringLiteral("SELECT ETA_CODE, ACT_CODE, VAR_PERIODE, VAR_ELT_9, VAR_ELT_10 FROM VARIABLE WHERE VAR_CODE = 2988")),
              QStringList{QStringLiteral("E1|0|2|3|4")});
    EXPECT_EQ(LignesAnnee(2021, QStringLiteral("SELECT ETA_EXO_COVID_DEB, ETA_EXO_COVID_FIN FROM ETABLISSEMENT")), QStringList{QStringLiteral("-1|-1")});
    EXPECT_EQ(LignesAnnee(2022, QStringLiteral("SELECT PAR_MASSE_SALARIALE_M1 FROM PARAMETRE_PAIE")), QStringList{QStringLiteral("2000,25")});
    EXPECT_EQ(LignesAnnee(2024, QStringLiteral("SELECT PAR_MASSE_SALARIALE_M1 FROM PARAMETRE_PAIE")), QStringList{QStringLiteral("1300")});
}

// ---- the oldest payroll bases through their opening

// Old-format rows: a dossier of 2019 with the taxes kept in its establishment, exemption period
// codes in the establishment's columns then declared Yes/No, an arduousness
// factor held by its employee, payslips to queue, a holiday on Easter Monday, situation codes of the
// annual declaration; commons with a
// one-letter firm code, grids measured in seniority, a formula on variable 2551, a plan without
// rubric 2561.
const QStringList LignesDossier{
    QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (454)"),
    QStringLiteral("INSERT INTO PARAMETRE_PAIE (PAR_PAIE_DECAL) VALUES (FALSE)"),
    QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_NIC, ETA_SIREN, ETA_AVANC, ETA_DADSU_EXCLURE, ETA_CODE_TAXE_APP, ETA_CODE_FMT_PROF, ETA_TA_CHOIX, "
                   "ETA_FC_CHOIX, ETA_TA_MTT, ETA_FC_CDD_MTT, ETA_FC_MTT, ETA_EXO_COVID_19_JUIN_SEPT, ETA_EXO_COVID_19_OCT_DEC) "
                   "VALUES (\"E1\", \"00011\", \"123456789\", \"FF\", FALSE, \"01\", \"02\", 1, 2, 100.5, 0, 12, 3, -1)"),
    QStringLiteral("INSERT INTO SALARIE (SAL_CODE, SAL_DATE_ENT, SAL_NB_ENF) VALUES (\"S1\", DATESERIAL(2016, 2, 1), \"90\")"),
    QStringLiteral("INSERT INTO ACTIVITE (ACT_CODE, ETA_CODE, SAL_CODE, ACT_ANC_CODE, ACT_DATE_ENT, ACT_MOTIF_DEBUT, ACT_CDD_MOTIF, ACT_TEF, ACT_HRES_MENS, "
                   "ACT_HRES_HOR, ACT_STATUT_PROF, ACT_DADSU_EXCLURE) VALUES (1, \"E1\", \"S1\", 0, DATESERIAL(2019, 3, 15), \"001\", \"1\", \"02\", \"151.67\", \"0\", \"12\", FALSE)"),
    QStringLiteral("INSERT INTO PENIBILITE (PEN_LIBELLE, ACT_CODE, TMP_SAL_CODE) VALUES (\"Bruit\", 0, \"S1\")"),
    QStringLiteral("INSERT INTO DADS_GENERATION (DADS_CODE, DADS_TYPE_DEST, DADS_NAT_DECL) VALUES (3, \"D\", \"01\")"),
    QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN) VALUES (10, 1, 3, DATESERIAL(2019, 3, 15), DATESERIAL(2019, 3, 31))"),
    QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_3) VALUES (10, 153, 5)"),
    QStringLiteral("INSERT INTO JOUR_FERIE (JF_ANNEE, JF_MOIS, JF_JOUR, JF_LIBELLE, JF_ACTIF) VALUES (2019, 4, 22, \"Lundi de Pâques\", TRUE)"),
    QStringLiteral("INSERT INTO JOUR_FERIE (JF_ANNEE, JF_MOIS, JF_JOUR, JF_LIBELLE, JF_ACTIF) VALUES (2019, 6, 3, \"Fermeture\", TRUE)"),
    QStringLiteral("INSERT INTO PARAM_PERIODE (PAP_CODE, PAP_ACTIF, PAP_DADSU_CODE) VALUES (1, TRUE, 9)"),
    QStringLiteral("INSERT INTO PARAM_PERIODE (PAP_CODE, PAP_ACTIF, PAP_DADSU_CODE) VALUES (2, FALSE, 50)")};
const QStringList RequetesDossier{
    QStringLiteral("SELECT ACT_CODE, ACT_TEF, ACT_CDD_MOTIF, ACT_SITUATION_ADMIN, ACT_REM_TYPE, YEAR(ACT_DATE_DEB_CONTRAT), MONTH(ACT_DATE_DEB_CONTRAT), "
                   "DAY(ACT_DATE_DEB_CONTRAT), YEAR(ACT_DATE_ENT_ETAB) FROM ACTIVITE ORDER BY ACT_CODE"),
    QStringLiteral("SELECT SAL_CODE, SAL_NB_ENF, SAL_ID_DSN FROM SALARIE"),
    QStringLiteral("SELECT DADS_CODE, ETA_CODE, DTE_CODE_TAXE_APP, DTE_CODE_FMT_PROF, DTE_TA_CHOIX, DTE_FC_CHOIX, DTE_TA_MTT, DTE_FC_CDD_MTT, DTE_FC_MTT "
                   "FROM DADS_TAXE_ETABLISSEMENT"),
    QStringLiteral("SELECT DADS_CODE, ETA_CODE FROM DADS_GEN_ETABLISSEMENT"),
    QStringLiteral("SELECT DADS_CODE, ACT_CODE FROM DADS_GEN_ACTIVITE"),
    QStringLiteral("SELECT PEN_LIBELLE, ACT_CODE, YEAR(PEN_DATE_DEBUT), MONTH(PEN_DATE_DEBUT), DAY(PEN_DATE_DEBUT) FROM PENIBILITE"),
    QStringLiteral("SELECT ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_NAT, VAR_BASE_SAL, VAR_TX_SAL FROM VARIABLE ORDER BY ACT_CODE, VAR_CODE, VAR_PERIODE"),
    QStringLiteral("SELECT JF_ANNEE, JF_MOIS, JF_JOUR FROM JOUR_FERIE ORDER BY JF_MOIS"),
    QStringLiteral("SELECT TUI_NOM_ACTION, TUI_ORDRE FROM TUILE ORDER BY TUI_ORDRE"),
    QStringLiteral("SELECT PAR_EFF_3112_URSSAF FROM PARAMETRE_PAIE"),
    QStringLiteral("SELECT PAP_CODE, PAP_DADSU_CODE FROM PARAM_PERIODE ORDER BY PAP_CODE"),
    QStringLiteral("SELECT PAP_CODE FROM PARAM_PERIODE_TIVANE"),
    QStringLiteral("SELECT ETA_CODE, ETA_EXO_COVID_19_JUIN_SEPT, ETA_EXO_COVID_19_OCT_DEC FROM ETABLISSEMENT")};
const QStringList LignesCommuns{
    QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (124)"),
    QStringLiteral("INSERT INTO CABINET_PARAMETRE (CAB_CODE) VALUES (\"1\")"),
    QStringLiteral("INSERT INTO GENERATION_DADSU (CAB_CODE, DOS_CODE, GD_MILLESIME, GD_NAT_DECL) VALUES (\"1\", \"DUPONT\", 2019, \"04\")"),
    QStringLiteral("INSERT INTO GRILLE (GRI_CODE, GRI_REF_VAL_E1, GRI_TYPE_SORTIE) VALUES (\"ANC\", \"MOISANCIEN\", 0)"),
    QStringLiteral("INSERT INTO LIGNE_GRILLE (GRI_CODE, LGR_DATE, LGR_VAL_E1, LGR_VAL_E2) VALUES (\"ANC\", DATESERIAL(2019, 1, 1), 12, 12)"),
    QStringLiteral("INSERT INTO LIGNE_GRILLE (GRI_CODE, LGR_DATE, LGR_VAL_E1, LGR_VAL_E2) VALUES (\"ANC\", DATESERIAL(2019, 2, 1), 0, 24)"),
    QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_FORMULE) VALUES (100, \"V4[2551]*V5[2551]+V4[2551]\")"),
    QStringLiteral("INSERT INTO PLAN_PAIE (PP_CODE) VALUES (\"P1\")"),
    QStringLiteral("INSERT INTO FAMILLE (FAM_CODE, FAM_VALEUR) VALUES (12, \"Brut\")"),
    QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (100, 12, \"AB\")")};
const QStringList RequetesCommuns{
    QStringLiteral("SELECT CAB_CODE, CAB_CODE_1 FROM CABINET_PARAMETRE"),
    QStringLiteral("SELECT CAB_CODE, DOS_CODE, GD_MILLESIME, GD_DADS_CODE FROM GENERATION_DADSU"),
    QStringLiteral("SELECT MONTH(LGR_DATE), LGR_VAL_E1, LGR_VAL_E2 FROM LIGNE_GRILLE ORDER BY LGR_DATE"),
    QStringLiteral("SELECT GRI_CODE, GRI_TYPE_SORTIE FROM GRILLE"),
    QStringLiteral("SELECT RUB_CODE, RUB_FORMULE FROM RUBRIQUE WHERE RUB_CODE = 100"),
    QStringLiteral("SELECT PP_CODE, RUB_CODE FROM LIGNE_PLAN_PAIE"),
    QStringLiteral("SELECT RUB_CODE, POD_SAL_DEB, POD_SAL_CRE, POD_CHG_DEB, POD_CHG_CRE FROM PARAM_OD_DUCS"),
    QStringLiteral("SELECT FAM_CODE, FAM_VALEUR FROM FAMILLE"),
    QStringLiteral("SELECT RUB_CODE, FAM_CODE, FR_VALEUR FROM FAMILLE_RUBRIQUE")};
// Delivered parameters of the version before named families, with numbered families.
const QStringList LignesLivrees{
    QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (2)"),
    QStringLiteral("INSERT INTO FAMILLE (FAM_CODE, FAM_VALEUR) VALUES (7, \"Caisses\")"),
    QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (4300, 7, \"PREVOYANCE\")"),
    QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (4300, 8, \"X\")")};

QStringList Dump(TCabinetPaie& T, const QString& Fichier, const QString& Structure, const QStringList& Requetes)
{
    TCabinetPaie::TLecture lecture(T, Fichier, Structure);
    QStringList dump;
    for (const QString& requete : Requetes) dump << QStringLiteral("> ") + requete << lecture.Lignes(requete);
    return dump;
}

QString LireDump(const QString& Nom)
{
    QFile fichier(CheminConstruit("MELIX_TEST_DATA", "/paie/") + Nom);
    return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : QString();
}

// The old file put in place of the firm's, with its old-format rows.
void Remplacer(TCabinetPaie& T, const QString& Fichier, const char* Ancienne, const QStringList& Lignes)
{
    const QString cible = T.Chemin(Fichier);
    ASSERT_TRUE(QFile::remove(cible));
    ASSERT_TRUE(QFile::copy(CheminConstruit("MELIX_REPBASE", "/anciennes/") + QLatin1String(Ancienne), cible));
    TStructureDAO ancienne(cible);
    ancienne.ExecuteBloc(Lignes);
}

TEST_F(EtapesPaie, LesBasesDePaieLesPlusAnciennesFinissentCommeDesBasesNeuves)
{
    Remplacer(T, QStringLiteral("Paie/1DUPONT/D_PAIE2019.MDB"), "D_PAIE.MDB", LignesDossier);
    Remplacer(T, QStringLiteral("Commun/C_PAIE.MDB"), "C_PAIE.MDB", LignesCommuns);
    Remplacer(T, QStringLiteral("Commun/C_PAIEMT.MDB"), "C_PAIEMT.MDB", LignesLivrees);
    QStringList bilans;
    {
        TRetenueBilansMiseAJour retenue(bilans);
        ASSERT_TRUE(OuvrirCabinetPaie());
        OuvrirDossierPaie(2019, true);
        ASSERT_TRUE(DossierOuvert());
        EXPECT_EQ(File(), QStringList{QStringLiteral("10|3|1|E1|B0[7560]:= B0[7560]|0|2019")});
        FermerDossier(TAppli{aPaie}, false);
        DataModuleBDDPaie().FermerCommun();
        LibererDataModuleBDDPaie();
        // The delivered parameters, which the payroll opens as they are, brought up to date as a
        // copy opened with upgrade.
        TZUBDataBase livrees(QStringLiteral("DB_C_PAIEMT"));
        livrees.SetDatabaseName(QStringLiteral("DB_C_PAIEMT"));
        livrees.CreerMoteur(TTypeMoteurZUB::Jet);
        InitBDDAvecMiseAJour(&livrees, T.Chemin(QStringLiteral("Commun/C_PAIEMT.MDB")));
        livrees.Close();
    }
    for (const QString& bilan : bilans) EXPECT_FALSE(bilan.contains(QRegularExpression(QStringLiteral("[1-9]\\d* commande")))) << bilan.toStdString();
    EXPECT_EQ(BasesFillon, QStringList{Fichier(2019)});
    EXPECT_EQ(Dump(T, QStringLiteral("Paie/1DUPONT/D_PAIE2019.MDB"), QStringLiteral("DB_D_PAIE.STRUCT"), RequetesDossier).join(u'\n') + u'\n',
              LireDump(QStringLiteral("anciennes_D_PAIE.dump")));
    EXPECT_EQ(Dump(T, QStringLiteral("Commun/C_PAIE.MDB"), QStringLiteral("DB_C_PAIE.STRUCT"), RequetesCommuns).join(u'\n') + u'\n',
              LireDump(QStringLiteral("anciennes_C_PAIE.dump")));
    EXPECT_EQ(Dump(T, QStringLiteral("Commun/C_PAIEMT.MDB"), QStringLiteral("DB_C_PAIEMT.STRUCT"),
                   {QStringLiteral("SELECT FAM_CODE, FAM_VALEUR FROM FAMILLE"), QStringLiteral("SELECT RUB_CODE, FAM_CODE, FR_VALEUR FROM FAMILLE_RUBRIQUE ORDER BY FAM_CODE"),
                    QStringLiteral("SELECT VER_NUM FROM VERSION")}).join(u'\n').toStdString(),
              QStringList({QStringLiteral("> SELECT FAM_CODE, FAM_VALEUR FROM FAMILLE"), QStringLiteral("7|Caisses"),
                           QStringLiteral("> SELECT RUB_CODE, FAM_CODE, FR_VALEUR FROM FAMILLE_RUBRIQUE ORDER BY FAM_CODE"), QStringLiteral("4300|7|PREVOYANCE"),
                           QStringLiteral("4300|8|X"), QStringLiteral("> SELECT VER_NUM FROM VERSION"), QStringLiteral("3")}).join(u'\n').toStdString());
    for (const auto& [fichier, neuve] : {std::pair{"Paie/1DUPONT/D_PAIE2019.MDB", "D_PAIE.MDB"}, std::pair{"Commun/C_PAIE.MDB", "C_PAIE.MDB"},
                                         std::pair{"Commun/C_PAIEMT.MDB", "C_PAIEMT.MDB"}})
        EXPECT_EQ(DifferencesSchema(T.Chemin(QLatin1String(fichier)), CheminConstruit("MELIX_REPBASE", "/") + QLatin1String(neuve)).toStdString(), "") << fichier;
}

// The reintegration rate of 2017 lands on the evolutions of the forms, a table the step's update
// reaches inside a join in parentheses, its column unqualified: on the evolution of the variable's
// activity and rubric in force in its month, where none is set; the others stay as they were.
// The flags hold Jet's TRUE (-1), as the program writes them; a variable whose flag is false
// brings nothing.
TEST(EtapesPaie2017, LeTauxDeReintegrationVaALEvolutionEnVigueur)
{
    InstallerInitialisationBases();
    TCabinetPaie T({2017});
    const QString base = QStringLiteral("Paie/1DUPONT/D_PAIE2017.MDB");
    T.Executer(base, QStringLiteral("DB_D_PAIE.STRUCT"),
               {QStringLiteral("INSERT INTO VARIABLE (ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_ORIGINE, VAR_EXCEDENT_RETPREV, VAR_ELT_9) "
                               "VALUES (1, 7, 3, \"P\", TRUE, 0.08), (1, 8, 3, \"P\", FALSE, 0.09)"),
                QStringLiteral("INSERT INTO FICHE_PARAM (FP_ID) VALUES (1)"),
                QStringLiteral("INSERT INTO FICHE_PARAM_ACTIVITE (FP_ID, ACT_CODE) VALUES (1, 1)"),
                QStringLiteral("INSERT INTO FICHE_PARAM_RUBRIQUE (FPR_ID, FP_ID, FPR_RUB_CODE, FPR_EXCEDENT_RETPREV) VALUES (1, 1, 7, TRUE), (2, 1, 8, TRUE)"),
                // In force in March; from April; ended in February; already set; another rubric.
                QStringLiteral("INSERT INTO FICHE_PARAM_EVO (FPE_ID, FPR_ID, FPE_DATE_DEBUT, FPE_DATE_FIN, FPE_TAUX_FORF_SOC) VALUES "
                               "(1, 1, DATESERIAL(2017, 1, 1), DATESERIAL(2017, 12, 31), NULL), (2, 1, DATESERIAL(2017, 4, 1), 0, NULL), "
                               "(3, 1, DATESERIAL(2016, 1, 1), DATESERIAL(2017, 2, 28), NULL), (4, 1, DATESERIAL(2017, 1, 1), NULL, 0.2), "
                               "(5, 2, DATESERIAL(2017, 1, 1), NULL, NULL)")});
    ASSERT_TRUE(OuvrirCabinetPaie());
    Lancer("TMajReintegrationExeFP", T.Chemin(base));
    TCabinetPaie::TLecture lecture(T, base, QStringLiteral("DB_D_PAIE.STRUCT"));
    EXPECT_EQ(lecture.Lignes(QStringLiteral("SELECT FPE_ID, IIF(FPE_TAUX_FORF_SOC IS NULL, 'NULL', FPE_TAUX_FORF_SOC) FROM FICHE_PARAM_EVO "
                                            "ORDER BY FPE_ID")),
              (QStringList{QStringLiteral("1|0,08"), QStringLiteral("2|NULL"), QStringLiteral("3|NULL"), QStringLiteral("4|0,2"),
                           QStringLiteral("5|NULL")}));
}

} // namespace
