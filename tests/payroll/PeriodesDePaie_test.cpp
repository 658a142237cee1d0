// Pay periods with and without shifted pay, read from the parameters of each pay year.
#include "EGestion.h"
#include "U_PeriodesDePaie.h"
#include "U_ZUBDateHeure.h"

#include <QDate>
#include <QHash>

#include <gtest/gtest.h>

namespace {

// Checks how a pay period maps to calendar dates and back, and which social and fiscal years
// follow from the shift settings of neighbouring years. The parameters come from an in-memory
// source answering from a hash keyed by year, which the fixture installs in TPeriodesDePaie before
// a test and withdraws after it. A test fills the hash, sets the current year where it matters,
// calls the static methods and compares the bounds as dd/MM/yyyy text. The source is shared static
// state, so nothing may call TPeriodesDePaie outside the SetUp and TearDown pair and expect these
// years.
struct TAnnee {
    // The defaults let a test write {} for a year that exists without any shift, {true} for a full
    // shift and {false, true} for a fiscal shift alone.
    TAnnee(bool D = false, bool F = false, const QString& C = QString(), bool P = true)
        : Decalee(D), Fiscale(F), Decalage(C), Presente(P)
    {
    }
    bool Decalee;
    bool Fiscale;
    QString Decalage;
    bool Presente;
};

// The parameters of the years of a dossier, as a test writes them.
class TParametresTest : public TParametresAnneePaie {
public:
    // The date-to-period test relies on this default, since it never sets the current year itself.
    int Courant = 2024;
    QHash<int, TAnnee> Annees;

    int MillesimeEnCours() const override { return Courant; }
    QString LireParametre(int Millesime, const QString& Champ, bool& Connectee) const override
    {
        // The fallback must be spelled out with Presente false: a default TAnnee counts as
        // present, so a year missing from the hash would otherwise look like an existing unshifted
        // one. This is how the cases "2017 sans 2016" get their absent year.
        const TAnnee annee = Annees.value(Millesime, TAnnee{false, false, QString(), false});
        Connectee = annee.Presente;
        if (!annee.Presente) return QString();
        if (Champ == QLatin1String("PAR_PAIE_DECAL")) return annee.Decalee ? QStringLiteral("True") : QStringLiteral("False");
        if (Champ == QLatin1String("PAR_PAIE_DECAL_FISCAL")) return annee.Fiscale ? QStringLiteral("True") : QStringLiteral("False");
        // Any field other than the two flags receives the shift code, for example "04".
        return annee.Decalage;
    }
};

class PeriodesDePaie : public ::testing::Test {
protected:
    // Only the address is handed over, so a test can change P afterwards and the next call sees
    // it. TearDown must withdraw it before P is destroyed with the fixture.
    void SetUp() override { TPeriodesDePaie::DefinirParametres(&P); }
    void TearDown() override { TPeriodesDePaie::DefinirParametres(nullptr); }
    TParametresTest P;
};

QString Texte(TDateTime D)
{
    // Goes through the decoded day, month and year, so a time of day in the value cannot alter the
    // text.
    int a = 0, m = 0, j = 0;
    DecodeDate(D, a, m, j);
    return QDate(a, m, j).toString(QStringLiteral("dd/MM/yyyy"));
}

QString Texte(const TPeriode& P)
{
    return Texte(P.Deb) + QStringLiteral(" - ") + Texte(P.Fin);
}

} // namespace

TEST_F(PeriodesDePaie, PeriodeVersMoisEtBornes)
{
    // The two years differ so that the same period number gives different months: period 12 of
    // 2024 ends on 30/11/2024, while period 1 of 2025 starts on 01/01/2025.
    P.Annees = {{2024, {true}}, {2025, {false}}};
    struct TCas {
        int Periode, Millesime;
        const char* Bornes;
    };
    const TCas cas[] = {
        {1, 2024, "01/12/2023 - 31/12/2023"},  // shifted: period 1 is December of the year before
        {3, 2024, "01/02/2024 - 29/02/2024"},  // February of a leap year
        {12, 2024, "01/11/2024 - 30/11/2024"},
        {1, 2025, "01/01/2025 - 31/01/2025"},  // not shifted
        {12, 2025, "01/12/2025 - 31/12/2025"},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(Texte(TPeriodesDePaie::PeriodeToBornes(c.Periode, c.Millesime)), QString::fromLatin1(c.Bornes))
            << c.Periode << "/" << c.Millesime;
}

TEST_F(PeriodesDePaie, DateVersPeriodeSelonLeMillesimeCourant)
{
    // Only the current year 2024 has parameters, and its shift is enough to send 15/12/2024 to
    // period 1 of 2025, a year absent from the hash.
    P.Annees = {{2024, {true}}};
    EXPECT_EQ(TPeriodesDePaie::DateToPeriode(EncodeDate(2024, 12, 15)), 1);
    EXPECT_EQ(TPeriodesDePaie::DateToMillesime(EncodeDate(2024, 12, 15)), 2025);
    EXPECT_EQ(TPeriodesDePaie::DateToPeriode(EncodeDate(2024, 11, 15)), 12);
    EXPECT_EQ(TPeriodesDePaie::DateToMillesime(EncodeDate(2024, 11, 15)), 2024);
    // Replacing the years in the middle of the test must take effect at once: the same December
    // date is now period 12 of 2024.
    P.Annees = {{2024, {false}}};
    EXPECT_EQ(TPeriodesDePaie::DateToPeriode(EncodeDate(2024, 12, 15)), 12);
    EXPECT_EQ(TPeriodesDePaie::DateToMillesime(EncodeDate(2024, 12, 15)), 2024);
}

TEST_F(PeriodesDePaie, AnneesSocialesEtFiscales)
{
    // The fiscal year is asked for at periods 1 and 12 because they can differ: with a fiscal
    // shift alone, period 12 of 2024 is December, which already opens the fiscal year starting on
    // 01/12/2024.
    struct TCas {
        const char* Nom;
        QHash<int, TAnnee> Annees;
        int Millesime;
        TTypePaieDecalee Type;
        const char* Sociale;
        const char* FiscaleP1;
        const char* FiscaleP12;
    };
    // Giving up a shift makes a year of thirteen months: 2023 stopped at November, so 2024 runs
    // from 01/12/2023 to 31/12/2024. A missing following year counts as unshifted, hence
    // 01/12/2017 - 31/12/2018 in the fiscal 2017 case.
    const TCas cas[] = {
        {"sans décalage", {{2024, {}}}, 2024, tpdAucun, "01/01/2024 - 31/12/2024", "01/01/2024 - 31/12/2024",
         "01/01/2024 - 31/12/2024"},
        {"décalage complet", {{2024, {true}}}, 2024, tpdTout, "01/12/2023 - 30/11/2024", "01/12/2023 - 30/11/2024",
         "01/12/2023 - 30/11/2024"},
        {"abandon: treize mois", {{2023, {true}}, {2024, {}}}, 2024, tpdAbandonTous, "01/12/2023 - 31/12/2024",
         "01/12/2023 - 31/12/2024", "01/12/2023 - 31/12/2024"},
        {"décalage fiscal seul", {{2024, {false, true}}, {2025, {false, true}}}, 2024, tpdFiscal,
         "01/01/2024 - 31/12/2024", "01/12/2023 - 30/11/2024", "01/12/2024 - 30/11/2025"},
        {"fiscal seul, abandonné l'année suivante", {{2024, {false, true}}, {2025, {}}}, 2024, tpdFiscal,
         "01/01/2024 - 31/12/2024", "01/12/2023 - 30/11/2024", "01/12/2024 - 31/12/2025"},
        {"abandon social, fiscal gardé", {{2023, {true}}, {2024, {false, true}}, {2025, {false, true}}}, 2024,
         tpdAbandonSocial, "01/12/2023 - 31/12/2024", "01/12/2023 - 30/11/2024", "01/12/2024 - 30/11/2025"},
        {"abandon du fiscal seul", {{2023, {false, true}}, {2024, {}}}, 2024, tpdAbandonFiscal,
         "01/01/2024 - 31/12/2024", "01/12/2023 - 31/12/2024", "01/12/2023 - 31/12/2024"},
        {"2017 sans 2016, fiscal: abandon social", {{2017, {false, true}}}, 2017, tpdAbandonSocial,
         "01/12/2016 - 31/12/2017", "01/12/2016 - 30/11/2017", "01/12/2017 - 31/12/2018"},
        {"2017 sans 2016, code 04: abandon", {{2017, {false, false, QStringLiteral("04")}}}, 2017, tpdAbandonTous,
         "01/12/2016 - 31/12/2017", "01/12/2016 - 31/12/2017", "01/12/2016 - 31/12/2017"},
        {"2017 avec 2016 non décalé, code 04", {{2016, {}}, {2017, {false, false, QStringLiteral("04")}}}, 2017, tpdAucun,
         "01/01/2017 - 31/12/2017", "01/01/2017 - 31/12/2017", "01/01/2017 - 31/12/2017"},
    };
    for (const TCas& c : cas) {
        // The whole hash is replaced, so no year of the previous case can act as a neighbour of
        // this one.
        P.Annees = c.Annees;
        P.Courant = c.Millesime;
        EXPECT_EQ(TPeriodesDePaie::TypePaieDecalee(c.Millesime), c.Type) << c.Nom;
        EXPECT_EQ(Texte(TPeriodesDePaie::AnneeSociale(1, c.Millesime)), QString::fromLatin1(c.Sociale)) << c.Nom;
        EXPECT_EQ(Texte(TPeriodesDePaie::AnneeFiscale(1, c.Millesime)), QString::fromLatin1(c.FiscaleP1)) << c.Nom;
        EXPECT_EQ(Texte(TPeriodesDePaie::AnneeFiscale(12, c.Millesime)), QString::fromLatin1(c.FiscaleP12)) << c.Nom;
    }
}

TEST_F(PeriodesDePaie, AucuneInstanceDeLaClasseDeService)
{
    try {
        TPeriodesDePaie p;
        // Reached only if the constructor returns. FAIL leaves the test by a return, not an
        // exception, so the handler below cannot hide it.
        FAIL();
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("impossible de créer une instance de classe de service."));
    }
}
