// The account-number edit on a real control: the 0/9 convention, a root refusing a key, upper case.
#include "Fenetres.h"

#include <U_EditRacine.h>

#include <QKeyEvent>

namespace {

void TaperRacine(QWidget& Controle, const QString& Texte)
{
    for (QChar c : Texte) {
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&Controle, &appui);
    }
}

class EditRacineTest : public FenetresTest {};

TEST_F(EditRacineTest, ConventionRacinesEtMajuscules)
{
    TEditRacine edit;
    edit.ValCpt0 = u'1';
    TaperRacine(edit, "0");
    EXPECT_EQ(edit.text(), "C0");
    EXPECT_EQ(edit.cursorPosition(), 2);
    EXPECT_EQ(edit.Categorie(), u'C');

    edit.clear();
    edit.SetListeRacines({"401", "4011"});
    TaperRacine(edit, "402");
    EXPECT_EQ(edit.text(), "40");
    TaperRacine(edit, "1");  // within the root
    EXPECT_EQ(edit.text(), "401");

    edit.clear();
    TaperRacine(edit, "f9a");  // the supplier letter is allowed with the roots; upper case
    EXPECT_EQ(edit.text(), "F9A");
    EXPECT_EQ(edit.Categorie(), u'F');
}

} // namespace
