// The review cycles: an account's cycle is the one of its longest root, the accounts matched by no
// root (or without a number) go to the "other" cycle, a whole balance is reclassified, a cycle's
// validation is cleared, and the review tools take their cycles from the firm's definitions.
#include "DossierCompta.h"

#include "U_TableORI.h"

namespace {

template <class Contexte>
class Cycles : public DossierCompta<Contexte> {
protected:
    void Cycle(const char* Code, bool Autres = false)
    {
        this->SqlCommun(QStringLiteral("INSERT INTO CYCLE (CYC_CODE, CYC_AUTRES) VALUES ('%1', %2)")
                            .arg(QString::fromLatin1(Code), Autres ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    }
    void Racine(const char* Cycle, const QString& Racine)
    {
        this->SqlCommun(QStringLiteral("INSERT INTO RACINE_CYCLE (CYC_CODE, RC_RACINE) VALUES ('%1', '%2')")
                            .arg(QString::fromLatin1(Cycle), Racine));
    }
};

TYPED_TEST_SUITE(Cycles, Moteurs);

TYPED_TEST(Cycles, LeCycleDUnCompte)
{
    this->Cycle("G");
    this->Cycle("H");
    this->Racine("G", QStringLiteral("6"));
    this->Racine("H", QStringLiteral("641"));
    this->Racine("H", QStringLiteral("40"));
    this->Racine("G", QStringLiteral("401"));
    this->OuvrirCommuns();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    for (auto [compte, cycle] : {std::pair{"641000", "H"}, {"642000", "G"}, {"6", "G"}, {"706000", "K"}, {"401100", "G"},
                                 {"408000", "H"}, {"4", "K"}, {"", "K"}, {"C401", "K"}}) {
        EXPECT_EQ(module.TrouverCycle(QString::fromLatin1(compte)), QString::fromLatin1(cycle)) << compte;
    }
    // The roots are again the detail of the cycle of the current row.
    TZUBTable& racines = module.TableRACINE_CYCLE();
    module.TableCYCLE().First();
    EXPECT_EQ(racines.RecordCount(), 2);
    EXPECT_EQ(racines.IndexFieldNames(), QStringLiteral("CYC_CODE"));
}

TYPED_TEST(Cycles, LeCycleDesAutresComptes)
{
    this->Cycle("A");
    this->Cycle("M", true);
    this->OuvrirCommuns();
    EXPECT_EQ(DataModuleBDDCompta().CycleAutres(), QStringLiteral("M"));
    EXPECT_EQ(DataModuleBDDCompta().TrouverCycle(QStringLiteral("601000")), QStringLiteral("M"));
    // Without a root beginning with 12, the result accounts are in that cycle.
    EXPECT_EQ(DataModuleBDDCompta().RecupererCycleCompte12(), QStringLiteral("M"));
}

// Longer roots win over shorter ones whatever the order of the statements; more than 30 roots of
// one cycle still all count; accounts matched by no root get the "other" cycle.
TYPED_TEST(Cycles, LaBalanceEstReclasseeEtLaVersionNotee)
{
    this->Cycle("B");
    this->Cycle("C");
    this->Racine("B", QStringLiteral("4"));
    for (int i = 0; i < 31; ++i)
        this->Racine("C", QStringLiteral("41%1").arg(i, 2, 10, QChar(u'0')));
    this->Racine("C", QStringLiteral("12"));
    this->SqlCommun(QStringLiteral("INSERT INTO PARAMETRAGE (PAR_VER_CYCLE) VALUES (7)"));
    for (const char* compte : {"410000", "413000", "430000", "600000", "121000"})
        this->Sql(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CYC_CODE) VALUES ('%1', 'Z')").arg(QString::fromLatin1(compte)));
    this->OuvrirDossier();  // the dossier's version (0) is behind the commons' (7)
    for (auto [compte, cycle] : {std::pair{"410000", "C"}, {"413000", "C"}, {"430000", "B"}, {"600000", "K"}, {"121000", "C"}})
        EXPECT_EQ(this->TexteBalance(QString::fromLatin1(compte), QStringLiteral("CYC_CODE")), QString::fromLatin1(cycle))
            << compte;
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT PAR_VER_CYCLE FROM PARAMETRE_COMPTA")).AsInteger(), 7);
    EXPECT_EQ(DataModuleBDDCompta().RecupererCycleCompte12(), QStringLiteral("C"));
}

TYPED_TEST(Cycles, ValidationDUnCycle)
{
    this->Sql(QStringLiteral("INSERT INTO CYCLE_VAL_SURV (CYC_CODE, CYC_CODE_VAL, CYC_CODE_SURV) VALUES ('A', 'V', 'S')"));
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    module.DevaliderDesurvaliderCycle(QStringLiteral("A"), true);
    EXPECT_EQ(this->Compter(QStringLiteral("CYCLE_VAL_SURV"), QStringLiteral("CYC_CODE_VAL = 'V'")), 1);
    module.DevaliderDesurvaliderCycle(QStringLiteral("A"), false);
    module.DevaliderDesurvaliderCycle(QStringLiteral("Z"), false);
    EXPECT_EQ(this->Compter(QStringLiteral("CYCLE_VAL_SURV"), QStringLiteral("(CYC_CODE_VAL = '') AND (CYC_CODE_SURV = '')")), 1);
}

// Standard cycles keep the tools' defaults; any other list puts every tool in the "other" cycle
// but those CYCLE_ORI names, whose cycles are read in order.
TYPED_TEST(Cycles, CyclesDesOutilsDeRevision)
{
    for (QChar c : QStringLiteral("123ABCDEFGHIJKLMN"))
        this->Cycle(QString(c).toLatin1().constData(), c == u'K');
    for (auto [ori, cycle] : {std::pair{5, "B"}, {5, "C"}, {7, "D"}, {99, "E"}})
        this->SqlCommun(QStringLiteral("INSERT INTO CYCLE_ORI (ORI_CODE, CYC_CODE) VALUES (%1, '%2')")
                            .arg(QString::number(ori), QString::fromLatin1(cycle)));
    this->OuvrirCommuns();
    EXPECT_EQ(TableORI()[5].Cycles, QStringLiteral("BC"));
    EXPECT_EQ(TableORI()[7].Cycles, QStringLiteral("D"));
    EXPECT_EQ(TableORI()[6].Cycles, TableORIDefaut()[6].Cycles);

    this->SqlCommun(QStringLiteral("DELETE * FROM CYCLE WHERE CYC_CODE = 'N'"));
    DataModuleBDDCompta().TableCYCLE().Close();
    DataModuleBDDCompta().TableCYCLE().Open();
    DataModuleBDDCompta().AffectationORICycles();
    EXPECT_EQ(TableORI()[5].Cycles, QStringLiteral("BC"));
    EXPECT_EQ(TableORI()[6].Cycles, QStringLiteral("K"));
    EXPECT_EQ(TableORI()[63].Cycles, QStringLiteral("K"));
}

} // namespace
