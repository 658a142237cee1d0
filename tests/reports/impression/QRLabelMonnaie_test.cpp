// The amount label of the reports.

#include "U_QRLabelMonnaie.h"


#include <gtest/gtest.h>

namespace {

TEST(QRLabelMonnaie, FormatsZeroEtQuatreDecimales)
{
    TQRLabelMonnaie l;
    EXPECT_EQ(l.Caption(), QStringLiteral("0,00"));
    l.SetAffZero(false);
    EXPECT_EQ(l.Caption(), QString());
    l.SetMontant(Currency::FromRaw(12345675000));
    const QString avecCentimes = l.Caption();
    EXPECT_TRUE(avecCentimes.endsWith(QStringLiteral(",50"))) << qPrintable(avecCentimes);
    l.SetAffCentimes(false);
    EXPECT_FALSE(l.Caption().contains(u',')) << qPrintable(l.Caption());
    // Four decimals bring the cents back, and show at the next amount only.
    l.SetQuatreDecimales(true);
    EXPECT_TRUE(l.AffCentimes());
    EXPECT_FALSE(l.Caption().contains(u','));
    l.SetMontant(Currency::FromRaw(-21250));
    EXPECT_TRUE(l.Caption().endsWith(QStringLiteral(",1250"))) << qPrintable(l.Caption());
    EXPECT_TRUE(l.Caption().startsWith(u'-')) << qPrintable(l.Caption());
    // Clearing the cents clears the four decimals.
    l.SetAffCentimes(false);
    EXPECT_FALSE(l.QuatreDecimales());
    EXPECT_FALSE(l.Caption().contains(u','));
}

} // namespace
