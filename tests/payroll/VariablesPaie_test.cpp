// The payroll variables in force on a firm made by the firm maker: the rows in force by period,
// the merge of the levels from the rubric to the activity, the catalogue of rubrics with the
// firm's own, families, memories and establishment formulas, the writer of the dossier's
// overrides, labels and the franc/euro conversion of payslip lines.
#include "CabinetPaie.h"
#include "EGestion.h"
#include "U_CachesRubriques.h"
#include "U_GestionVariable.h"
#include "U_InfosVariables.h"
#include "U_Paie.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFile>

#include <array>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Builds a small payroll firm in its databases, then checks what the payroll code reads from it
// and writes back. The fixture lays down delivered rows, the firm's rows and the dossier's rows in
// that order, opening the firm and the dossier in between. Most tests then go through the shared
// ModuleInfosVariables() instance, which merges the levels and keeps the rows of a period once
// read. A test that changes the firm's dated rows must therefore call Init before expecting new
// values for a period already read. Expected amounts are traced from the SetUp rows, so changing
// one of those rows moves results in several tests.
Currency C(double Valeur)
{
    return Currency(Valeur);
}

// A firm whose delivered and own payroll parameters hold variable 1000 at every level, opened on
// the payroll dossier of 2024 with establishment E1 (agreement PC1) and one activity of E1.
class VariablesPaie : public ::testing::Test {
protected:
    // The order matters: the delivered rows must exist before the rubric cache files are written
    // from them, and the dossier must be open before its rows can be inserted.
    void SetUp() override
    {
        // Rubric 1000 has a charge type but no lines, 2000 has two lines that the firm will
        // replace, and 3000 carries the CFE line used by the currency conversion. The families AB,
        // A and AC all start with A so that the wildcard searches have something to tell apart.
        Cabinet.ExecuterLivre({
            QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB, RUB_TYPE_CHARGE, RUB_SAI_TYPE, RUB_FORMULE) "
                           "VALUES (1000, \"Salaire de base\", \"3\", \"F\", \"F1[1]\")"),
            QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB, RUB_TYPE_CHARGE) VALUES (2000, \"Prime livrée\", \"\")"),
            QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB) VALUES (3000, \"Indemnité\")"),
            QStringLiteral("INSERT INTO LIGNE_RUBRIQUE (RUB_CODE, LR_ORDRE, LR_OPE) VALUES (2000, 1, \"ADD\")"),
            QStringLiteral("INSERT INTO LIGNE_RUBRIQUE (RUB_CODE, LR_ORDRE, LR_OPE) VALUES (2000, 2, \"MUL\")"),
            QStringLiteral("INSERT INTO LIGNE_RUBRIQUE (RUB_CODE, LR_ORDRE, LR_OPE, LR_R1, LR_R2, LR_R3) "
                           "VALUES (3000, 1, \"CFE\", \"101\", \"0\", \"1\")"),
            QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (1000, \"TYPCAISSE\", \"AB\")"),
            QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (1000, \"NATURE\", \"X\")"),
            QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (2000, \"TYPCAISSE\", \"A\")"),
            QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (3000, \"TYPCAISSE\", \"AC\")"),
            QStringLiteral("INSERT INTO FAMILLE (FAM_CODE, FAM_VALEUR) VALUES (\"TYPCAISSE\", \"Brut\")"),
            QStringLiteral("INSERT INTO MEMOIRE (MEM_CODE, MEM_NUM) VALUES (\"CUMUL_BRUT\", 12)"),
            QStringLiteral("INSERT INTO PARAMETRE_CONVENTIONNEL (PC_CODE) VALUES (\"PC1\")"),
            QStringLiteral("INSERT INTO VARIABLE_CONVENTIONNELLE (PC_CODE, TB_CODE, VC_CODE, VC_ANNEE, VC_MOIS, VC_BASE_PAT) "
                           "VALUES (\"PC1\", \"\", 1000, 2024, 1, 50)"),
            // A delivered fund row of a fund the firm names itself: the firm's row is read instead.
            QStringLiteral("INSERT INTO VARIABLE_CONVENTIONNELLE (PC_CODE, TB_CODE, VC_CODE, VC_ANNEE, VC_MOIS, VC_TX_PAT) "
                           "VALUES (\"PC1\", \"URSSAF\", 1000, 2024, 1, 9)"),
        });
        // Writes the cache files from the delivered database as it stands now, so a delivered
        // rubric inserted after this call would be missing from them. One of the files,
        // CacheRUBRIQUE.ZUB in Commun, is removed by a later test.
        EcrireCachesRubriques(Cabinet.Chemin(QStringLiteral("Commun/C_PAIEMT.MDB")), Cabinet.Chemin(QStringLiteral("Programme/Base")),
                              Cabinet.Chemin(QStringLiteral("Commun")));
        // The general rows are dated 2023/12, 2024/1 and 2024/7, so a period without a row of its
        // own falls back on the latest earlier one: June 2024 reads January. The fund row leaves
        // its base null and sets an amount of 0, to separate "no value" from "zero".
        Cabinet.ExecuterCommunPaie({
            QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_BASE_SAL) VALUES (1000, 2023, 12, 90)"),
            QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_BASE_SAL, VAR_TX_SAL) VALUES (1000, 2024, 1, 100, 2)"),
            QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_BASE_SAL) VALUES (1000, 2024, 7, 110)"),
            QStringLiteral("INSERT INTO TYPE_BORDEREAU (TB_CODE, TB_LIB) VALUES (\"URSSAF\", \"Urssaf\")"),
            QStringLiteral("INSERT INTO VAR_CAISSE (TB_CODE, VARC_CODE, VARC_ANNEE, VARC_MOIS, VARC_TX_SAL, VARC_MT_SAL) "
                           "VALUES (\"URSSAF\", 1000, 2024, 1, 3, 0)"),
            QStringLiteral("INSERT INTO LIGNE_CAISSE (TB_CODE, RUB_CODE, PODC_LIB) VALUES (\"URSSAF\", 1000, \"Cotisation Urssaf\")"),
            QStringLiteral("INSERT INTO VARIABLE_CONVENTIONNELLE (PC_CODE, TB_CODE, VC_CODE, VC_ANNEE, VC_MOIS, VC_TX_PAT) "
                           "VALUES (\"PC1\", \"URSSAF\", 1000, 2024, 1, 4.5)"),
            // The firm's own rubric 2000: its formula and single line replace the delivered ones.
            QStringLiteral("INSERT INTO RUBRIQUE (RUB_CODE, RUB_LIB, RUB_FORMULE) VALUES (2000, \"Prime du cabinet\", \"F2[1]\")"),
            QStringLiteral("INSERT INTO LIGNE_RUBRIQUE (RUB_CODE, LR_ORDRE, LR_OPE) VALUES (2000, 1, \"SUB\")"),
            QStringLiteral("INSERT INTO FAMILLE_RUBRIQUE (RUB_CODE, FAM_CODE, FR_VALEUR) VALUES (2000, \"PERSO\", \"Z\")"),
        });
        // A fatal failure in SetUp keeps the test body from running, so no test works on a firm
        // that did not open.
        ASSERT_TRUE(OuvrirCabinetPaie());
        OuvrirDossierPaie(2024);
        ASSERT_TRUE(DataModuleBDDPaie().DatabaseD_PAIE->Connected());
        // E1 names agreement PC1 while its activity S1 has an empty one, which is what separates
        // the establishment level from the activity level. The V in ETA_AVANC is its third letter,
        // and period 3 is the one the writer test finds refused. The two VARIABLE_BRUT_ETAB rows
        // differ in their flags so that each formula picks its own rubrics.
        Dossier({
            QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_AVANC, PC_CODE) VALUES (\"E1\", \"FFV\", \"PC1\")"),
            QStringLiteral("INSERT INTO LIGNE_CAISSE (ETA_CODE, RUB_CODE, TB_CODE) VALUES (\"E1\", 1000, \"URSSAF\")"),
            QStringLiteral("INSERT INTO ACTIVITE (ETA_CODE, PC_CODE, SAL_CODE) VALUES (\"E1\", \"\", \"S1\")"),
            // Both a selection and a fixed base: the fixed base wins.
            QStringLiteral("INSERT INTO VARIABLE (ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_BASE_SAL, VAR_BASE_SAL_RUB_SELECT, "
                           "GRI_MT_PAT) VALUES (\"E1\", 0, 1000, 4, 200, \"1;2\", \"G1\")"),
            QStringLiteral("INSERT INTO VARIABLE_BRUT_ETAB (ETA_CODE, RUB_CODE, VBE_SAL_RET, VBE_ELEM_NON_AFFECT, VBE_BASE_MIN_COT) "
                           "VALUES (\"E1\", 1000, TRUE, TRUE, TRUE)"),
            QStringLiteral("INSERT INTO VARIABLE_BRUT_ETAB (ETA_CODE, RUB_CODE, VBE_SAL_RET, VBE_ELEM_NON_AFFECT, VBE_BASE_MIN_COT) "
                           "VALUES (\"E1\", 2000, FALSE, TRUE, FALSE)"),
        });
        // The insert gives no ACT_CODE, so the code is read back from the only activity. It must
        // not be 0, the value that the establishment's own rows carry in that column.
        Activite = TCabinetPaie::Lignes(QStringLiteral("DB_D_PAIE"), QStringLiteral("SELECT ACT_CODE FROM ACTIVITE")).value(0).toInt();
        // An activity's row has an empty ETA_CODE and a real ACT_CODE, the reverse of the
        // establishment's row. It sets element 9 alone, so every other amount of the activity has
        // to come from the levels above.
        Dossier({QStringLiteral("INSERT INTO VARIABLE (ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_ELT_9) VALUES (\"\", %1, 1000, 4, 7)")
                     .arg(Activite)});
        // The agreements of the establishments are read at the dossier's opening.
        ModuleInfosVariables().ParamConvEnCache(true);
    }

    // Runs the statements one at a time in the order given, on the open dossier, so later ones may
    // rely on earlier ones.
    static void Dossier(const QStringList& Requetes)
    {
        for (const QString& requete : Requetes) ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_PAIE"), requete);
    }

    TCabinetPaie Cabinet;
    int Activite = 0;
};

// The amounts 1..6 and 8 as texts ("-" without value).
QString Montants(const TInfosVariable& Infos)
{
    QStringList textes;
    // The slots are numbered from 1. ZeroNull is read first because an amount without value and a
    // real 0 must print differently: "-" against "0". Slot 9 is left out here and checked by
    // itself.
    for (int i : {1, 2, 3, 4, 5, 6, 8})
        textes << (Infos.ZeroNull[i] ? QStringLiteral("-") : QString::number(Infos.Montants[i].ToDouble()));
    return textes.join(u' ');
}

} // namespace

TEST_F(VariablesPaie, NiveauxFusionnes)
{
    TModuleInfosVariables& module = ModuleInfosVariables();
    // A list of variable codes for the establishment level. The lambdas capture it by reference,
    // so it has to outlive the loop that calls them.
    const QStringList e1niveau{QStringLiteral("1000")};
    struct TCas {
        const char* Niveau;
        int Annee, Periode;
        // The read is deferred to the loop, so a failing case is reported with its level and
        // period.
        std::function<TInfosVariable()> Lire;
        const char* Montants;  // 1 2 3 4 5 6 8
        const char* Libelle;
    };
    // Each level overlays the one before. For June 2024 the general row gives 100 and 2, the fund
    // turns the rate into 3 and adds a real 0, and the agreement adds 50 and 4.5, the firm's 4.5
    // being read rather than the delivered 9. In April the establishment's row raises the base to
    // 200. With the last argument true, the establishment's own row is skipped and the base is 100
    // again, even though 1000 is in the list.
    const TCas cas[] = {
        // The rubric's charge type "3": both rules and amount 8 = 100.
        {"rubrique", 0, 0, [&] { return module.InfosRubrique(1000); }, "- - - - - - 100", "Salaire de base"},
        {"général", 2024, 6, [&] { return module.InfosVariableGenerale(1000, 2024, 6); }, "100 2 - - - - 100", "Salaire de base"},
        // July's row replaces January's whole: its rate has no value.
        {"général", 2024, 7, [&] { return module.InfosVariableGenerale(1000, 2024, 7); }, "110 - - - - - 100", "Salaire de base"},
        {"général", 2023, 12, [&] { return module.InfosVariableGenerale(1000, 2023, 12); }, "90 - - - - - 100", "Salaire de base"},
        // A null fund amount keeps the general one; a fund amount of 0 replaces it.
        {"caisse", 2024, 6, [&] { return module.InfosVariableCaisse(1000, 2024, 6, QStringLiteral("URSSAF")); }, "100 3 0 - - - 100",
         "Cotisation Urssaf"},
        {"convention", 2024, 6,
         [&] { return module.InfosVariableConventionnelle(1000, 2024, 6, QStringLiteral("PC1"), QStringLiteral("URSSAF")); },
         "100 3 0 50 4.5 - 100", "Cotisation Urssaf"},
        {"convention sans caisse", 2024, 6,
         [&] { return module.InfosVariableConventionnelle(1000, 2024, 6, QStringLiteral("PC1"), QString()); }, "100 2 - 50 - - 100",
         "Salaire de base"},
        // The establishment's agreement and fund come from the dossier; its fixed base wins
        // over its selection, its grid empties amount 6.
        {"établissement", 2024, 4,
         [&] { return module.InfosVariableEtablissement(1000, 2024, 4, QStringLiteral("E1"), QString(), QString(), nullptr, false); },
         "200 3 0 50 4.5 - 100", "Cotisation Urssaf"},
        {"établissement hors liste", 2024, 4,
         [&] {
             // The list lacks 1000, so the dossier's row is not applied and the base stays at 100.
             // A null list sets no such limit and gives 200.
             const QStringList autres{QStringLiteral("2000")};
             return module.InfosVariableEtablissement(1000, 2024, 4, QStringLiteral("E1"), QString(), QString(), &autres, false);
         },
         "100 3 0 50 4.5 - 100", "Cotisation Urssaf"},
        {"établissement niveau supérieur", 2024, 4,
         [&] { return module.InfosVariableEtablissement(1000, 2024, 4, QStringLiteral("E1"), QString(), QString(), &e1niveau, true); },
         "100 3 0 50 4.5 - 100", "Cotisation Urssaf"},
        // The activity's empty agreement stays empty: no agreement level below its establishment's value.
        {"activité", 2024, 4, [&] { return module.InfosVariableActivite(1000, 2024, 4, Activite, false); }, "200 3 0 - - - 100",
         "Cotisation Urssaf"},
    };
    for (const TCas& c : cas) {
        const TInfosVariable infos = c.Lire();
        EXPECT_EQ(Montants(infos), QLatin1String(c.Montants)) << c.Niveau << " " << c.Annee << "/" << c.Periode;
        EXPECT_EQ(infos.VarLib, QString::fromUtf8(c.Libelle)) << c.Niveau;
    }
    // The rule comes from the rubric's charge type and must survive the merge down to the
    // agreement level.
    EXPECT_TRUE(module.InfosVariableConventionnelle(1000, 2024, 6, QStringLiteral("PC1"), QString()).RegleMaintien);
    const TInfosVariable etablissement =
        module.InfosVariableEtablissement(1000, 2024, 4, QStringLiteral("E1"), QString(), QString(), nullptr, false);
    // The row held the selection "1;2" beside the base 200. Once the fixed base is taken, the
    // selection must be gone, or the two would compete.
    EXPECT_TRUE(etablissement.RubsTot[1].isEmpty());
    // The grid code is kept under the same index as the amount it stands in for, and that amount
    // then has no value.
    EXPECT_EQ(etablissement.GriCode[6], QStringLiteral("G1"));
    EXPECT_TRUE(etablissement.ZeroNull[6]);
    EXPECT_EQ(etablissement.VarCode, 1000);
    EXPECT_EQ(etablissement.VarNat, u'F');
    // The dossier's row carries its own rules.
    EXPECT_FALSE(etablissement.RegleDixieme || etablissement.RegleMaintien);
    // Element 9 is the only value the activity's own row brings. With the last argument true that
    // row is skipped, so the element has no value at all.
    const TInfosVariable activite = module.InfosVariableActivite(1000, 2024, 4, Activite, false);
    EXPECT_EQ(activite.Montants[9], C(7));
    EXPECT_TRUE(module.InfosVariableActivite(1000, 2024, 4, Activite, true).ZeroNull[9]);
    // Without the cached dossier rows the same answers come from the dossier's table.
    module.InfosActEnCache(true);
    // Init empties what the module had kept, so the reads below start afresh. They must repeat the
    // earlier answers, both for the merged amounts and for the activity's own element.
    module.Init();
    EXPECT_EQ(Montants(module.InfosVariableActivite(1000, 2024, 4, Activite, false)), QStringLiteral("200 3 0 - - - 100"));
    EXPECT_EQ(module.InfosVariableActivite(1000, 2024, 4, Activite, false).Montants[9], C(7));
}

TEST_F(VariablesPaie, LignesEnVigueurGardeesParPeriode)
{
    TModuleInfosVariables& module = ModuleInfosVariables();
    // This first read fixes the rows of 2024/5 in the module, with January's row in force.
    EXPECT_EQ(module.InfosVariableGenerale(1000, 2024, 5).Montants[1], C(100));
    // The new row dates from March, between January and July, so it is the one in force for April,
    // May and June.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_PAIE"),
                        QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_BASE_SAL) VALUES (1000, 2024, 3, 105)"));
    EXPECT_EQ(module.InfosVariableGenerale(1000, 2024, 5).Montants[1], C(100)) << "the period's rows are read once";
    EXPECT_EQ(module.InfosVariableGenerale(1000, 2024, 4).Montants[1], C(105)) << "another period reads them anew";
    // Whatever writes to the firm's VARIABLE table has to be followed by Init, or the periods
    // already read keep their old amounts: here May stays at 100 until this call and then gives
    // 105.
    module.Init();
    EXPECT_EQ(module.InfosVariableGenerale(1000, 2024, 5).Montants[1], C(105));
}

TEST_F(VariablesPaie, Erreurs)
{
    TModuleInfosVariables& module = ModuleInfosVariables();
    // Turns a call into the text of the EGestion it throws, or into an empty string when it throws
    // nothing. Exceptions of another type are not caught and fail the test.
    const auto message = [](const std::function<void()>& Appel) {
        try {
            Appel();
        } catch (const EGestion& e) {
            return e.Message();
        }
        return QString();
    };
    // An unknown fund is refused by name instead of being treated as a fund without rows, which
    // would silently return the general amounts.
    EXPECT_EQ(message([&] { module.InfosVariableCaisse(1000, 2024, 1, QStringLiteral("XX")); }),
              QStringLiteral("La caisse \"XX\" n'existe pas !"));
    EXPECT_EQ(message([&] { module.InfosVariableConventionnelle(1000, 2024, 1, QStringLiteral("ZZ"), QString()); }),
              QStringLiteral("Le paramètre conventionnel \"ZZ\" n'existe pas !"));
    // The control case: a valid call gives no message, which shows that the texts above come from
    // the unknown codes.
    EXPECT_EQ(message([&] { module.InfosVariableGenerale(1000, 2024, 1); }), QString());
    // The year before has its dossier database; two years later does not exist.
    EXPECT_EQ(module.InfosVariableEtablissement(1000, 2023, 4, QStringLiteral("E1"), QString(), QString(), nullptr, false).VarCode, 1000);
    // A year without a dossier database is refused with the year in the message, whereas 2023
    // above is answered.
    EXPECT_EQ(message([&] { module.InfosVariableEtablissement(1000, 2019, 4, QStringLiteral("E1"), QString(), QString(), nullptr, false); }),
              QStringLiteral("Millésime \"2019\" non géré !"));
    // The module outlives the dossier. Once the dossier is closed, both dossier levels must refuse
    // to answer rather than serve rows read while it was open, and each has its own message.
    FermerDossier(TAppli{aPaie}, false);
    EXPECT_EQ(message([&] { module.InfosVariableEtablissement(1000, 2024, 4, QStringLiteral("E1"), QString(), QString(), nullptr, false); }),
              QStringLiteral("Variables d'établissement indisponibles sans dossier ouvert !"));
    EXPECT_EQ(message([&] { module.InfosVariableActivite(1000, 2024, 4, Activite, false); }),
              QStringLiteral("Variables d'activités indisponibles sans dossier ouvert !"));
}

TEST_F(VariablesPaie, CatalogueDesRubriques)
{
    TModuleInfosVariables& module = ModuleInfosVariables();
    // Rubric 2000 exists in both databases. The firm's copy decides, so it counts as the firm's
    // own and its database, table, formula and label are the ones found.
    EXPECT_FALSE(module.EstRubriquePerso(1000));
    EXPECT_TRUE(module.EstRubriquePerso(2000));
    EXPECT_EQ(module.TrouverBDDRubrique(2000), QStringLiteral("DB_C_PAIE"));
    EXPECT_EQ(module.TrouverBDDRubrique(1000), QStringLiteral("DB_C_PAIEMT"));
    // Compares addresses: the lookup must return the data module's own table object, not another
    // one on the same data.
    EXPECT_EQ(DataModuleBDDPaie().TrouverTableRubrique(2000), DataModuleBDDPaie().TableRUBRIQUEPers.get());
    EXPECT_EQ(DataModuleBDDPaie().TrouverTableRubrique(1000), DataModuleBDDPaie().TableRUBRIQUEMT.get());
    EXPECT_EQ(module.FormuleRubrique(1000), QStringLiteral("F1[1]"));
    EXPECT_EQ(module.FormuleRubrique(2000), QStringLiteral("F2[1]"));
    EXPECT_EQ(module.InfosRubrique(2000).VarLib, QStringLiteral("Prime du cabinet"));
    // Two lines were delivered and the firm has one, so a size of 1 proves replacement and not a
    // merge. The assertion is fatal because front() on an empty list is undefined.
    ASSERT_EQ(module.LignesRubrique(2000).size(), 1u);
    EXPECT_EQ(TexteLigne(module.LignesRubrique(2000).front(), QStringLiteral("LR_OPE")), QStringLiteral("SUB"));
    EXPECT_EQ(module.SAIRubrique(1000).FixeTemp, QStringLiteral("F"));
    // An unknown rubric gives false or an empty formula without an exception, unlike an unknown
    // fund or agreement.
    EXPECT_FALSE(module.TrouverRubrique(4000));
    EXPECT_TRUE(module.FormuleRubrique(4000).isEmpty());
    // The number is stored as a numeric 12 and returned as text. An unknown memory gives an empty
    // text.
    EXPECT_EQ(module.GetNumMemoire(QStringLiteral("CUMUL_BRUT")), QStringLiteral("12"));
    EXPECT_TRUE(module.GetNumMemoire(QStringLiteral("INCONNUE")).isEmpty());

    // Families, named: the firm's rows replace the delivered ones of its rubric.
    EXPECT_EQ(module.FamillesRubrique(1000), QStringLiteral("\"NATURE=X\",\"TYPCAISSE=AB\""));
    // The delivered TYPCAISSE=A of rubric 2000 disappears as soon as the firm has any family row
    // for it, even one of another family.
    EXPECT_EQ(module.FamillesRubrique(2000), QStringLiteral("\"PERSO=Z\""));
    EXPECT_EQ(module.ValeursFamille(QStringLiteral(" TYPCAISSE ")), QStringLiteral("Brut"));
    // All the conditions of the list must hold. An empty list accepts the rubric, spaces around a
    // condition are ignored, and without a star the value must match whole: A does not match AB,
    // but A* does. Repeating a condition makes the answer false although it holds by itself, so a
    // list must not name one twice.
    struct TCas {
        int Rubrique;
        const char* Familles;
        bool Dedans;
    } const cas[] = {{1000, "", true},
                     {1000, "TYPCAISSE=AB", true},
                     {1000, "TYPCAISSE=A", false},
                     {1000, "TYPCAISSE=A*", true},
                     {1000, " TYPCAISSE=A*, NATURE=X ", true},
                     {1000, "TYPCAISSE=A*,TYPCAISSE=A*", false},
                     {1000, "NATURE=Y", false},
                     {3000, "TYPCAISSE=A*", true}};
    for (const TCas& c : cas)
        EXPECT_EQ(module.RubriqueEstDansFamilles(c.Rubrique, QLatin1String(c.Familles)), c.Dedans) << c.Rubrique << " " << c.Familles;
    // Rubric 2000 is missing although it was delivered with TYPCAISSE=A, because the firm's PERSO
    // row has replaced that family.
    EXPECT_EQ(ParamPaie().ListeRubriques(QStringLiteral("TYPCAISSE=A*")), QStringLiteral("1000;3000"));
    EXPECT_TRUE(ParamPaie().TypeRubrique(2000, QStringLiteral("PERSO=Z")));

    // Establishment formulas, rebuilt when the establishment changes.
    EXPECT_EQ(module.RetournerFormuleSalaireRetablit(QStringLiteral("E1")), QStringLiteral("0 + F3[1000]"));
    // Both rubrics have VBE_ELEM_NON_AFFECT set, yet only 2000 appears: it is the one whose
    // VBE_SAL_RET is false.
    EXPECT_EQ(module.RetournerFormuleEltNonAffAbs(QStringLiteral("E1")), QStringLiteral("0 + F3[2000]"));
    EXPECT_EQ(module.RetournerFormuleBaseMinCot(QStringLiteral("E1")), QStringLiteral("0 + F3[1000]"));
    // E2 has no rows, so the sum is its starting term alone. The leading 0 keeps the formula
    // complete when nothing is added to it.
    EXPECT_EQ(module.RetournerFormuleBaseMinCot(QStringLiteral("E2")), QStringLiteral("0"));
}

TEST_F(VariablesPaie, FichierDesRubriquesAbsent)
{
    // The instance made during SetUp has to go first. While it lives, ModuleInfosVariables() would
    // return it without looking for the file again.
    LibererModuleInfosVariables();
    ASSERT_TRUE(QFile::remove(Cabinet.Chemin(QStringLiteral("Commun/CacheRUBRIQUE.ZUB"))));
    try {
        ModuleInfosVariables();
        // Reached only if the module was created without its file. FAIL returns from the test, so
        // the last check is then not run.
        FAIL();
    } catch (const EGestion& e) {
        // Only the start and the end of the message are compared, since the path between them
        // depends on where the firm was made.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Le fichier contenant les rubriques \""))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("CacheRUBRIQUE.ZUB\" est inexistant ou introuvable"))) << e.Message().toStdString();
    }
    // A failed creation must leave no instance behind, or later calls would get a module without
    // its rubrics.
    EXPECT_FALSE(ModuleInfosVariablesExiste());
}

TEST_F(VariablesPaie, LibellesEtConversion)
{
    // Without a label in the dossier the fund's label of E1 is used. With the last argument true
    // the answer is the rubric's own label.
    EXPECT_EQ(LibelleVariable(1000, u'B', QStringLiteral("E1"), false), QStringLiteral("Cotisation Urssaf"));
    EXPECT_EQ(LibelleVariable(1000, u'B', QStringLiteral("E1"), true), QStringLiteral("Salaire de base"));
    // This row has no ETA_CODE and so serves every establishment. It comes before the fund's
    // label, and it is seen at once without any call to Init.
    Dossier({QStringLiteral("INSERT INTO LIBELLE (LIB_CODE, LIB_TYPE, LIB_LIB) VALUES (1000, \"B\", \"Libellé du dossier\")")});
    EXPECT_EQ(LibelleVariable(1000, u'B', QStringLiteral("E1"), false), QStringLiteral("Libellé du dossier"));
    // Type M has no row in LIBELLE, and the answer is empty: it does not fall back on the label of
    // type B or on the fund's.
    EXPECT_TRUE(LibelleVariable(1000, u'M', QStringLiteral("E1"), false).isEmpty());
    // An establishment's own label before everyone's, for the writer's label and the level's.
    Dossier({QStringLiteral("INSERT INTO LIBELLE (ETA_CODE, LIB_CODE, LIB_TYPE, LIB_LIB) VALUES (\"E1\", 1000, \"B\", \"Libellé de E1\")")});
    // E1 now has its own label and takes it, while E2 still gets the one without establishment.
    // The order is the establishment's label, then everyone's, then the fund's.
    EXPECT_EQ(LibelleVariable(1000, u'B', QStringLiteral("E1"), false), QStringLiteral("Libellé de E1"));
    EXPECT_EQ(LibelleVariable(1000, u'B', QStringLiteral("E2"), false), QStringLiteral("Libellé du dossier"));
    // The level reader must apply the same precedence, so what it shows for the variable agrees
    // with the label lookup.
    EXPECT_EQ(ModuleInfosVariables().InfosVariableEtablissement(1000, 2024, 4, QStringLiteral("E1"), QString(), QString(), nullptr, false).VarLib,
              QStringLiteral("Libellé de E1"));

    // The CFE line 101, 0, 1 marks amounts 1, 3 and 10.
    std::array<Currency, 10> montants;
    // 655.957 is the fixed number of francs in one euro, so a converted amount becomes exactly 100
    // and an untouched one is easy to recognise.
    montants.fill(C(655.957));
    ConvertirMontantsRubrique(3000, montants, u'E');
    // This array counts from 0 while the amounts count from 1, so indexes 0, 2 and 9 are amounts
    // 1, 3 and 10. All ten are checked, to show that the unmarked ones are left alone.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(montants[i], (i == 0 || i == 2 || i == 9) ? C(100) : C(655.957)) << i + 1;
    // Rubric 1000 has no lines, so nothing marks an amount for conversion and the array comes back
    // as it was.
    montants.fill(C(10));
    ConvertirMontantsRubrique(1000, montants, u'E');
    EXPECT_EQ(montants[0], C(10)) << "no CFE line, nothing converted";

    // Payslip lines: those in francs get euro pivot amounts, those in euros none.
    Dossier({QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_MONNAIE, BUL_PERIODE) VALUES (1, %1, \"F\", 1)").arg(Activite),
             QStringLiteral("INSERT INTO BULLETIN (BUL_CODE, ACT_CODE, BUL_MONNAIE, BUL_PERIODE) VALUES (2, %1, \"E\", 2)").arg(Activite),
             QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1, LB_MT_2) VALUES (1, 3000, 655.957, 655.957)"),
             QStringLiteral("INSERT INTO LIGNE_BULLETIN (BUL_CODE, RUB_CODE, LB_MT_1) VALUES (2, 3000, 100)")});
    // Uses the data module's shared query, because the pivot fields are checked as that query
    // delivers them.
    TZUBQuery& lignes = *DataModuleBDDPaie().QueryLIGNE_BULLETIN;
    lignes.Open();
    lignes.First();
    // The line of the franc payslip: amount 1 is marked by the CFE line of rubric 3000 and is
    // divided by 655.957, while amount 2 is not marked and is copied unchanged.
    EXPECT_EQ(lignes.FieldByName(QStringLiteral("LB_MT_PIV_1")).AsCurrency(), C(100));
    EXPECT_EQ(lignes.FieldByName(QStringLiteral("LB_MT_PIV_2")).AsCurrency(), C(655.957));
    lignes.Next();
    // The payslip in euros has no pivot at all. The field must be null and not 0, so that it
    // cannot be taken for a converted amount of zero.
    EXPECT_TRUE(lignes.FieldByName(QStringLiteral("LB_MT_PIV_1")).IsNull());
    // The query is shared, so it is closed again rather than left open on this dossier.
    lignes.Close();
}

TEST_F(VariablesPaie, EcritureDesValeursDuDossier)
{
    // The fourth argument of MAJVariable selects the field: in this test 0 writes VAR_LIB, 1
    // writes VAR_BASE_SAL and 2 writes VAR_TX_SAL. A first argument of 0 addresses the
    // establishment, and an activity's code addresses that activity.
    TGestionVariable gestion;
    // Gives one text per row with the columns joined by a bar and nulls as NULL, for instance
    // 6|150|NULL. The sort by period makes the lists comparable.
    const auto lignes = [](const QString& Ou) {
        return TCabinetPaie::Lignes(QStringLiteral("DB_D_PAIE"),
                                    QStringLiteral("SELECT VAR_PERIODE, VAR_BASE_SAL, VAR_TX_SAL FROM VARIABLE WHERE VAR_CODE = 1000 AND %1 "
                                                   "ORDER BY VAR_PERIODE").arg(Ou));
    };
    // Nature "T": the period only; the fund's base of the period (100) written again is no override.
    EXPECT_TRUE(gestion.MAJVariable(0, 1000, 6, 1, QStringLiteral("E1"), QStringLiteral("T"), QString(), QStringLiteral("150"), false,
                                    u'S', QString()));
    // The filter starts at period 5 to leave out the row that SetUp made for period 4. A single
    // row shows that periods 7 to 12 were not written.
    EXPECT_EQ(lignes(QStringLiteral("ETA_CODE = \"E1\" AND VAR_PERIODE >= 5")), QStringList{QStringLiteral("6|150|NULL")});
    EXPECT_TRUE(gestion.MAJVariable(0, 1000, 6, 1, QStringLiteral("E1"), QStringLiteral("T"), QString(), QStringLiteral("100"), false,
                                    u'S', QString()));
    // Writing back the inherited 100 removes the row of period 6 instead of storing 100 in it, so
    // the period follows the levels above again.
    EXPECT_TRUE(lignes(QStringLiteral("ETA_CODE = \"E1\" AND VAR_PERIODE >= 5")).isEmpty());
    // Any other nature writes the periods up to December, and deletes the later ones first.
    EXPECT_TRUE(gestion.MAJVariable(Activite, 1000, 11, 2, QStringLiteral("E1"), QStringLiteral("F"), QString(), QStringLiteral("2,5"),
                                    false, u'S', QString()));
    // Starting at period 11 gives rows 11 and 12. The activity's row of period 4 is earlier and
    // stays, with nulls in both columns shown. The rate is given and read back with a decimal
    // comma.
    EXPECT_EQ(lignes(QStringLiteral("ACT_CODE <> 0")).join(u' ').toStdString(), "4|NULL|NULL 11|NULL|2,5 12|NULL|2,5");
    // A validated period: false with IgnorerErreur, an error otherwise.
    EXPECT_FALSE(gestion.MAJVariable(0, 1000, 3, 1, QStringLiteral("E1"), QStringLiteral("T"), QString(), QStringLiteral("1"), true,
                                     u'S', QString()));
    // Same period and target as the call above, only with IgnorerErreur false, so the refusal must
    // now arrive as an exception.
    EXPECT_THROW(gestion.MAJVariable(0, 1000, 3, 1, QStringLiteral("E1"), QStringLiteral("T"), QString(), QStringLiteral("1"), false,
                                     u'S', QString()),
                 EGestion);
    // E9 is not in ETABLISSEMENT. The writer must refuse it rather than create a row that belongs
    // to no establishment.
    EXPECT_THROW(gestion.MAJVariable(0, 1000, 6, 1, QStringLiteral("E9"), QStringLiteral("T"), QString(), QStringLiteral("1"), false,
                                     u'S', QString()),
                 EGestion);
    // The amount has to be a number as a whole. The leading 1 of "1x" must not be accepted with
    // the rest dropped.
    EXPECT_THROW(gestion.MAJVariable(0, 1000, 6, 1, QStringLiteral("E1"), QStringLiteral("T"), QString(), QStringLiteral("1x"), false,
                                     u'S', QString()),
                 EGestion);
    // A label holding quotes is stored as given.
    EXPECT_TRUE(gestion.MAJVariable(0, 1000, 8, 0, QStringLiteral("E1"), QStringLiteral("T"), QString(),
                                    QStringLiteral("Base \"spéciale\""), false, u'S', QString()));
    // Quotes delimit texts in these statements, so a label containing them is read back to show
    // that they neither cut it short nor end up doubled.
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_D_PAIE"), QStringLiteral("SELECT VAR_LIB FROM VARIABLE WHERE VAR_PERIODE = 8")),
              QStringList{QStringLiteral("Base \"spéciale\"")});
}

// The dossier's identity reaches its establishments with its bank: an establishment of the dossier
// without a bank takes the dossier's, a bank the firm no longer has becomes none.
TEST_F(VariablesPaie, BanqueDuDossierDansSesEtablissements)
{
    // Banks live in the firm's common database, while the establishments that refer to them by
    // code live in the dossier's.
    const QString commun = QStringLiteral("DB_C_COMMUN");
    ZUBBdd::ExecuterSQL(commun, QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_LIB) VALUES (%1, \"DUPONT\", \"Banque du dossier\")")
                                    .arg(ZUBValSQLJet::Texte(CodeCabinet())));
    ZUBBdd::ExecuterSQL(commun, QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_LIB) VALUES (%1, \"DUPONT\", \"Autre banque\")")
                                    .arg(ZUBValSQLJet::Texte(CodeCabinet())));
    // The inserts give no bank code, so the codes are read back in order. The dossier takes the
    // first and E3 the second.
    const QStringList banques = TCabinetPaie::Lignes(commun, QStringLiteral("SELECT BQE_CODE FROM BANQUE ORDER BY BQE_CODE"));
    // Fatal, because at(0) and at(1) below need both entries.
    ASSERT_EQ(banques.size(), 2);
    ZUBBdd::ExecuterSQL(commun, QStringLiteral("UPDATE DOSSIER SET DOS_SIREN = \"123456789\", BQE_CODE = %1 WHERE (CAB_CODE = %2) AND (DOS_CODE = \"DUPONT\")")
                                    .arg(banques.at(0), ZUBValSQLJet::Texte(CodeCabinet())));
    // One establishment for each outcome: #DOS has no bank, E2 names bank 999 which does not
    // exist, and E3 has a valid bank of its own that must be kept.
    Dossier({QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, BQE_CODE) VALUES (\"#DOS\", 0)"),
             QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, BQE_CODE) VALUES (\"E2\", 999)"),
             QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, BQE_CODE) VALUES (\"E3\", %1)").arg(banques.at(1))});
    CopierDossierDansEtablissements(nullptr);
    // The SIREN reaches all four establishments, but the dossier's bank reaches only #DOS. E1 from
    // SetUp was given no bank either and still ends with 0, so a missing bank alone is not enough
    // to inherit one.
    EXPECT_EQ(TCabinetPaie::Lignes(QStringLiteral("DB_D_PAIE"), QStringLiteral("SELECT ETA_CODE, ETA_SIREN, BQE_CODE FROM ETABLISSEMENT ORDER BY ETA_CODE")),
              (QStringList{QStringLiteral("#DOS|123456789|") + banques.at(0), QStringLiteral("E1|123456789|0"), QStringLiteral("E2|123456789|0"),
                           QStringLiteral("E3|123456789|") + banques.at(1)}));
}
