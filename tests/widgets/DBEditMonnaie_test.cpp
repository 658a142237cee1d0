// Amount edits bound to a field: the F12 calculator writes its result to the field, a negative
// result is refused when negatives are forbidden.
#include "Fenetres.h"

#include <TDataSource.h>
#include <TMemDataSet.h>
#include <U_DBEditMonnaieCalc.h>
#include <U_EditMonnaie.h>

#include <QKeyEvent>

namespace {

void ToucheDB(QWidget& Controle, int Cle, const QString& Texte = {})
{
    QKeyEvent appui(QEvent::KeyPress, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(&Controle, &appui);
}

class DBEditMonnaieTest : public FenetresTest {};

TEST_F(DBEditMonnaieTest, CalculatriceEcritDansLeChamp)
{
    TMemDataSet donnees("Lignes");
    donnees.AddField("MONTANT", ftCurrency);
    donnees.Open();
    donnees.Append();
    donnees.FieldByName("MONTANT").SetAsCurrency(Currency(4));
    donnees.Post();
    TDataSource source(&donnees);
    TDBEditMonnaieCalc edit;
    edit.DataSource = &source;
    edit.DataField = "MONTANT";
    edit.Rafraichir();

    ToucheDB(edit, Qt::Key_F12);
    TEditMonnaieCalc& incrust = *edit.EditMonnaieIncrust();
    EXPECT_TRUE(incrust.ModeOp());
    EXPECT_EQ(incrust.Montant(), Currency(4));
    incrust.setText("10+5");
    ToucheDB(incrust, Qt::Key_Return, "\r");
    EXPECT_EQ(donnees.FieldByName("MONTANT").AsCurrency(), Currency(15));
    EXPECT_TRUE(incrust.isHidden());

    Repondeur.Repondre("OK");
    ToucheDB(edit, Qt::Key_F12);
    incrust.setText("1-3");
    ToucheDB(incrust, Qt::Key_Return, "\r");
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Montant négatif interdit.");
    EXPECT_EQ(donnees.FieldByName("MONTANT").AsCurrency(), Currency(15));

    edit.NegInterdit = false;
    ToucheDB(edit, Qt::Key_F12);
    incrust.setText("1-3");
    ToucheDB(incrust, Qt::Key_Return, "\r");
    EXPECT_EQ(donnees.FieldByName("MONTANT").AsCurrency(), Currency(-2));
}

} // namespace
