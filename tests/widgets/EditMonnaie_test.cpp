// Amount edits on real controls: typing through the key filter, the F12 calculator, validation
// on leaving, the label, and a macro script that types an amount.
#include "Fenetres.h"

#include <U_CouleursQt.h>
#include <U_EditMonnaie.h>
#include <U_FicheMacro.h>
#include <U_Theme.h>
#include <mdBUTTONS.h>

#include <QClipboard>
#include <QKeyEvent>

namespace {

void Touche(QWidget& Controle, int Cle, const QString& Texte = {})
{
    QKeyEvent appui(QEvent::KeyPress, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(&Controle, &appui);
}

void Taper(QWidget& Controle, const QString& Texte)
{
    for (QChar c : Texte) Touche(Controle, c.unicode() == '.' ? Qt::Key_Period : Qt::Key_unknown, QString(c));
}

class EditMonnaieTest : public FenetresTest {};

TEST_F(EditMonnaieTest, CalculatriceF12)
{
    TEditMonnaieCalc edit;
    QList<Currency> validations;
    QObject::connect(&edit, &TEditMonnaieCalc::SurValider, [&](Currency m) { validations << m; });
    EXPECT_EQ(edit.toolTip(), "Appuyez sur F12 pour activer le mode calculatrice");
    Touche(edit, Qt::Key_F12);
    EXPECT_TRUE(edit.ModeOp());
    edit.selectAll();  // as entering the edit leaves it
    Taper(edit, "10+5");
    EXPECT_EQ(edit.text(), "10+5");
    Touche(edit, Qt::Key_Return, "\r");
    EXPECT_FALSE(edit.ModeOp());
    EXPECT_EQ(edit.Montant(), Currency(15));
    EXPECT_EQ(edit.text(), "15,00");
    EXPECT_EQ(validations, QList<Currency>{Currency(15)});

    Repondeur.Repondre("OK");
    edit.SetMontant(Currency(7));
    Touche(edit, Qt::Key_F12);
    edit.setText("10+*");
    Touche(edit, Qt::Key_Return, "\r");
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Erreur de syntaxe !");
    EXPECT_EQ(edit.Montant(), Currency());
}

TEST_F(EditMonnaieTest, SaisieFiltreeEtValidee)
{
    TEditMonnaie edit;
    edit.setText(QString());
    Taper(edit, ".5a+67");  // "." opens "0,", a letter and "+" are dropped, the third decimal too
    EXPECT_EQ(edit.text(), "0,56");
    edit.Valider();
    EXPECT_EQ(edit.Montant(), Currency(0.56));

    Repondeur.Repondre("OK");
    edit.setText("12,3,4");
    edit.Valider();
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Attention: montant incorrect !");
    EXPECT_EQ(edit.Montant(), Currency(0.56));

    edit.setText("1 234,5");
    EXPECT_EQ(edit.MontantEnCoursSaisie(), Currency(1234.5));
    edit.setText(QString());
    edit.Valider();
    EXPECT_EQ(edit.Montant(), Currency());
    edit.SetGestionVide(true);
    edit.setText("-");
    edit.Valider();
    EXPECT_EQ(edit.Montant(), MontantVide());
    EXPECT_EQ(edit.text(), "");
}

// A paste is typed when it gives the amount it reads as, blanks and "€" aside, whatever the mark
// of its decimals; otherwise it is refused with a warning and the edit keeps its text, rather
// than taking an amount typing would have cut ("1.234,56" into 1,23).
TEST_F(EditMonnaieTest, UnCollageDonneLeMontantColleOuEstRefuse)
{
    const auto coller = [](QWidget& Edit, const QString& Texte) {
        QApplication::clipboard()->setText(Texte);
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(&Edit, &appui);
    };
    TEditMonnaie edit;
    struct Cas { QString Colle; QString Texte; };
    const QList<Cas> cas{{"1 234,56", "1234,56"},
                         {"-12,5", "-12,5"},
                         {"1234.56", "1234,56"},
                         {QString::fromUtf8("-1\u202f234,56\u00a0€\n"), "-1234,56"},
                         {"1.234,56", "4,00"},
                         {"1,234.56", "4,00"},
                         {"12,345", "4,00"},
                         {"1x2", "4,00"},
                         {"99999999999999999999", "4,00"},
                         {"", "4,00"}};
    for (const Cas& c : cas) {
        const bool refus = c.Texte == "4,00" && !c.Colle.isEmpty();
        if (refus) Repondeur.Repondre("OK");
        edit.setText("4,00");
        edit.selectAll();
        coller(edit, c.Colle);
        EXPECT_EQ(edit.text(), c.Texte) << c.Colle.toStdString();
        EXPECT_EQ(Repondeur.ReponsesRestantes(), 0) << c.Colle.toStdString();
    }
    EXPECT_EQ(Repondeur.Messages().size(), 5);
    for (const auto& m : Repondeur.Messages()) EXPECT_EQ(m.Texte, "Attention: montant incorrect !");

    // Pasted over a part of the amount, then undone at once.
    edit.setText("123,45");
    edit.setSelection(1, 2);
    coller(edit, "9");
    EXPECT_EQ(edit.text(), "19,45");
    QKeyEvent annuler(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QApplication::sendEvent(&edit, &annuler);
    EXPECT_EQ(edit.text(), "123,45");
    // A selection over the decimal mark: typing would drop the pasted mark and give 1254.
    Repondeur.Repondre("OK");
    edit.setText("12,34");
    edit.setSelection(2, 2);
    coller(edit, ",5");
    EXPECT_EQ(edit.text(), "12,34");
    EXPECT_EQ(Repondeur.Messages().size(), 6);
}

TEST_F(EditMonnaieTest, LabelSansZero)
{
    TLabelMonnaie label;
    label.SetMontant(Currency(-1234.5));
    EXPECT_EQ(label.text(), " -1 234,50 ");
    label.SetMontant(Currency());
    EXPECT_EQ(label.text(), " 0,00 ");
    label.SetAffZero(false);
    EXPECT_EQ(label.text(), "");
    // The frame takes its colour (a suite colour number: 0x0000FF is red).
    label.resize(80, 20);
    label.SetCouleurBords(0x0000FF);
    EXPECT_EQ(label.grab().toImage().pixelColor(0, 10), QColor(255, 0, 0));
}

// Under a theme the frame of a white label takes the window-frame colour, so that it shows on the
// theme's windows; a label of a colour of its own keeps its frame colour; without a theme nothing
// changes.
TEST_F(EditMonnaieTest, CadreDuLabelSousTheme)
{
    struct TCas {
        bool Theme;
        QColor Fond;
        TColor Attendue;
    };
    const TCas cas[] = {
        {false, Qt::white, 0x0000FF},
        {true, Qt::white, clWindowFrame},
        {true, QColor(0xFF, 0xFF, 0xC0), 0x0000FF},
    };
    for (const TCas& c : cas) {
        if (c.Theme) AppliquerTheme(tasCompta, true);
        TLabelMonnaie label;
        QPalette p = label.palette();
        p.setColor(QPalette::Window, c.Fond);
        label.setPalette(p);
        label.resize(80, 20);
        label.SetCouleurBords(0x0000FF);
        const QImage image = label.grab().toImage();
        EXPECT_EQ(label.CouleurBords(), c.Attendue) << c.Theme << ' ' << c.Fond.name().toStdString();
        EXPECT_EQ(image.pixelColor(0, 10).name(), VersQColor(c.Attendue).name()) << c.Theme << ' ' << c.Fond.name().toStdString();
        RetirerTheme();
    }
}

class TFormMontant : public TFicheMacro {
public:
    TFormMontant()
    {
        setObjectName("FormMontant");
        EditMontant = new TEditMonnaie(this);
        EditMontant->setObjectName("EditMontant");
        auto* ok = new TXPBitBtn("&OK", this);
        ok->setObjectName("BtnOK");
        ok->SetModalResult(mrOk);
    }
    TEditMonnaie* EditMontant;
};

TEST_F(EditMonnaieTest, ScriptSaisitUnMontant)
{
    ChargerScript({"#FormMontant", "EditMontant SAISIR 1234,5", "BtnOK CLIQUER", "FIN Montant saisi"});
    TFormMontant fenetre;
    EXPECT_EQ(fenetre.exec(), mrOk);
    EXPECT_EQ(fenetre.EditMontant->Montant(), Currency(1234.5));
    EXPECT_EQ(fenetre.EditMontant->text(), "1 234,50");
}

} // namespace
