// Amount edits bound to a field: the F12 calculator writes its result to the field, a negative
// result is refused when negatives are forbidden, an amount begun or pasted is typed.
#include "Fenetres.h"
#include "VoiesDeSaisie.h"

#include <TDataSource.h>
#include <TMemDataSet.h>
#include <U_DBEditMonnaieCalc.h>
#include <U_EditMonnaie.h>

#include <QClipboard>
#include <QKeyEvent>

#include <memory>

namespace {

void ToucheDB(QWidget& Controle, int Cle, const QString& Texte = {})
{
    QKeyEvent appui(QEvent::KeyPress, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(&Controle, &appui);
}

// An amount edit bound to a row whose amount is 4.
class DBEditMonnaieTest : public FenetresTest {
protected:
    void SetUp() override
    {
        FenetresTest::SetUp();
        Donnees.AddField("MONTANT", ftCurrency);
        Donnees.Open();
        Donnees.Append();
        Donnees.FieldByName("MONTANT").SetAsCurrency(Currency(4));
        Donnees.Post();
        Edit = std::make_unique<TDBEditMonnaieCalc>();
        Edit->DataSource = &Source;
        Edit->DataField = "MONTANT";
        Edit->Rafraichir();
    }

    TMemDataSet Donnees{"Lignes"};
    TDataSource Source{&Donnees};
    std::unique_ptr<TDBEditMonnaieCalc> Edit;
};

TEST_F(DBEditMonnaieTest, CalculatriceEcritDansLeChamp)
{
    TDBEditMonnaieCalc& edit = *Edit;

    ToucheDB(edit, Qt::Key_F12);
    TEditMonnaieCalc& incrust = *edit.EditMonnaieIncrust();
    EXPECT_TRUE(incrust.ModeOp());
    EXPECT_EQ(incrust.Montant(), Currency(4));
    incrust.setText("10+5");
    ToucheDB(incrust, Qt::Key_Return, "\r");
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(15));
    EXPECT_TRUE(incrust.isHidden());

    Repondeur.Repondre("OK");
    ToucheDB(edit, Qt::Key_F12);
    incrust.setText("1-3");
    ToucheDB(incrust, Qt::Key_Return, "\r");
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Montant négatif interdit.");
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(15));

    edit.NegInterdit = false;
    ToucheDB(edit, Qt::Key_F12);
    incrust.setText("1-3");
    ToucheDB(incrust, Qt::Key_Return, "\r");
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(-2));
}

// An amount begun by its sign is no error, and a pasted amount is typed, the field taking the
// result, when typing gives the amount pasted.
TEST_F(DBEditMonnaieTest, UnMontantCommenceOuColleSeSaisitSansErreur)
{
    TDBEditMonnaieCalc& edit = *Edit;

    edit.selectAll();
    ToucheDB(edit, 0, "-");
    EXPECT_TRUE(Donnees.FieldByName("MONTANT").IsNull());
    ToucheDB(edit, 0, "5");
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(-5));

    // A paste that typing would cut is refused: the edit and the field keep the last amount.
    struct Cas { const char* Colle; const char* Texte; double Montant; bool Refuse; };
    for (const Cas& c : {Cas{"1 234,56", "1234,56", 1234.56, false}, Cas{"1.5", "1,5", 1.5, false},
                         Cas{"1x2", "1,5", 1.5, true}, Cas{"12,345", "1,5", 1.5, true},
                         Cas{"1.234,56", "1,5", 1.5, true}, Cas{"-7", "-7", -7, false}}) {
        edit.selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(c.Colle));
        QKeyEvent coller(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        if (c.Refuse) Repondeur.Repondre("OK");
        QApplication::sendEvent(&edit, &coller);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.Texte)) << c.Colle;
        EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(c.Montant)) << c.Colle;
    }
    ASSERT_EQ(Repondeur.Messages().size(), 3);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Attention: montant incorrect !");
    EXPECT_EQ(Repondeur.ReponsesRestantes(), 0);

    // Typed over a selection holding the decimal mark, the pasted mark would be dropped (1254):
    // the paste is undone, field included.
    Repondeur.Repondre("OK");
    edit.Saisir("12,34");
    edit.setSelection(2, 2);
    QApplication::clipboard()->setText(",5");
    QKeyEvent coller(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(&edit, &coller);
    EXPECT_EQ(edit.text(), "12,34");
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(12.34));
    EXPECT_EQ(Repondeur.Messages().size(), 4);
}

} // namespace

// A drop, a composed text (an input method's commit) and the middle-click paste reach an amount
// edit as a paste does, through its amount rules: an amount that does not come out whole is
// refused, with the warning of an amount typed wrong, and no letter reaches the field.
TEST_F(DBEditMonnaieTest, ToutesLesVoiesSuiventLesReglesDesMontants)
{
    TDBEditMonnaieCalc& edit = *Edit;
    Repondeur.Repondre("OK");
    EXPECT_EQ(DeposerDansZone(&edit, QStringLiteral("12abc")), QString());
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(4));
    Repondeur.Repondre("OK");
    EXPECT_EQ(ComposerDansZone(&edit, QStringLiteral("1x5")), QString());
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(4));
    EXPECT_EQ(Repondeur.Messages().size(), 2U);
    EXPECT_EQ(DeposerDansZone(&edit, QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(12));
    EXPECT_EQ(ComposerDansZone(&edit, QStringLiteral("7")), QStringLiteral("7"));
    EXPECT_EQ(Donnees.FieldByName("MONTANT").AsCurrency(), Currency(7));
    if (const std::optional<QString> selection = CollerSelectionDansZone(&edit, QStringLiteral("3")))
        EXPECT_EQ(*selection, QStringLiteral("3"));
}
