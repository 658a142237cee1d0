// The payroll data module's payslip-line query and its amounts in the pivot currency. The
// payslip's establishment is read from the payslip: the activity carries one too.
#include "D_BDDPaie.h"

#include "TField.h"
#include "U_Paie.h"
#include "U_ZUBQuery.h"

#include <array>

namespace {

// The index runs from 1 to 10 and must give a column of the query's SELECT: 3 gives LB_MT_3.
QString ColonneMontant(int Indice)
{
    return QStringLiteral("LB_MT_") + QString::number(Indice);
}

QString MontantPivot(int Indice)
{
    return QStringLiteral("LB_MT_PIV_") + QString::number(Indice);
}

} // namespace

void TDataModuleBDDPaie::CreerQueryLIGNE_BULLETIN()
{
    QueryLIGNE_BULLETIN = std::make_unique<TZUBQuery>(QStringLiteral("QueryLIGNE_BULLETIN"));
    TZUBQuery& requete = *QueryLIGNE_BULLETIN;
    requete.SetDatabaseName(QStringLiteral("DB_D_PAIE"));
    // BUL_CODE, ACT_CODE and ETA_CODE carry a table prefix because more than one of the joined
    // tables has them. The joins are inner ones, so a payslip without lines gives no row.
    requete.SetSQL(QStringLiteral(
        "SELECT BUL_MONNAIE, BULLETIN.BUL_CODE, BUL_PERIODE, ACTIVITE.ACT_CODE, BUL_GRP, BUL_REG, RUB_CODE, LB_CODE, SAL_CODE, "
        "BULLETIN.ETA_CODE, PP_CODE, LB_LIB, LB_MT_1, LB_MT_2, LB_MT_3, LB_MT_4, LB_MT_5, LB_MT_6, LB_MT_7, LB_MT_8, LB_MT_9, LB_MT_10 "
        "FROM (ACTIVITE INNER JOIN BULLETIN ON ACTIVITE.ACT_CODE = BULLETIN.ACT_CODE) INNER JOIN LIGNE_BULLETIN ON "
        "BULLETIN.BUL_CODE = LIGNE_BULLETIN.BUL_CODE ORDER BY BULLETIN.BUL_CODE, RUB_CODE"));
    requete.AddField(QStringLiteral("BUL_MONNAIE"), ftString, 1);
    requete.AddField(QStringLiteral("BUL_CODE"), ftAutoInc);
    requete.AddField(QStringLiteral("BUL_PERIODE"), ftSmallint);
    requete.AddField(QStringLiteral("ACT_CODE"), ftAutoInc);
    requete.AddField(QStringLiteral("BUL_GRP"), ftInteger);
    requete.AddField(QStringLiteral("BUL_REG"), ftInteger);
    requete.AddField(QStringLiteral("RUB_CODE"), ftInteger);
    requete.AddField(QStringLiteral("LB_CODE"), ftAutoInc);
    requete.AddField(QStringLiteral("SAL_CODE"), ftString, 6);
    requete.AddField(QStringLiteral("ETA_CODE"), ftString, 4);
    requete.AddField(QStringLiteral("PP_CODE"), ftString, 2);
    requete.AddField(QStringLiteral("LB_LIB"), ftString, 32);
    for (int i = 1; i <= 10; ++i) requete.AddField(ColonneMontant(i), ftFloat);
    // The pivot amounts have no column in the SELECT, so they must be declared as calculated; the
    // handler set below fills them.
    for (int i = 1; i <= 10; ++i) requete.AddField(MontantPivot(i), ftCurrency).FieldKind = fkCalculated;
    // Capturing this holds because the module owns the query and cannot be copied.
    requete.Events().OnCalcFields = [this](TMemDataSet& DataSet) { QueryLIGNE_BULLETINCalcFields(DataSet); };
}

// A payslip already in the pivot currency has no pivot amounts.
void TDataModuleBDDPaie::QueryLIGNE_BULLETINCalcFields(TMemDataSet& DataSet)
{
    const QChar pivot = TagLIGNE_BULLETIN != 0 ? u'F' : u'E';
    // Clearing leaves the ten fields null, which a reader can tell from a converted amount of
    // zero. An empty BUL_MONNAIE does not start with the pivot letter, so such a line goes on to
    // the conversion.
    if (DataSet.FieldByName(QStringLiteral("BUL_MONNAIE")).AsString().startsWith(pivot)) {
        for (int i = 1; i <= 10; ++i) DataSet.FieldByName(MontantPivot(i)).Clear();
        return;
    }
    std::array<Currency, 10> montants{};
    for (int i = 1; i <= 10; ++i) montants[i - 1] = DataSet.FieldByName(ColonneMontant(i)).AsCurrency();
    // The ten amounts are converted together and in place, with the rubric code. Slot 0 holds
    // LB_MT_1 and slot 9 holds LB_MT_10, hence the i - 1 on both sides.
    ConvertirMontantsRubrique(DataSet.FieldByName(QStringLiteral("RUB_CODE")).AsInteger(), montants, pivot);
    for (int i = 1; i <= 10; ++i) DataSet.FieldByName(MontantPivot(i)).SetAsCurrency(montants[i - 1]);
}
