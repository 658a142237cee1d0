// The formatting bar: its buttons made and freed by the set, the box's formatting followed.
#include "Fenetres.h"

#include <U_BarreMiseEnPage.h>

#include <Exceptions.h>

#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class BarreMiseEnPageTest : public FenetresTest {};

TEST_F(BarreMiseEnPageTest, BoutonsDuJeu)
{
    QWidget fenetre;
    auto* barre = new TBarreMiseEnPage(&fenetre);
    barre->SetListeBouton({BtGras, BtCouper});
    ASSERT_NE(fenetre.findChild<QToolButton*>("BitBtnGras"), nullptr);
    ASSERT_NE(fenetre.findChild<QToolButton*>("BitBtnCouper"), nullptr);
    EXPECT_EQ(fenetre.findChild<QToolButton*>("BitBtnItalique"), nullptr);
    barre->SetListeBouton({});
    EXPECT_EQ(fenetre.findChild<QToolButton*>("BitBtnGras"), nullptr);

    barre->SetListeBouton({BtGras, BtItalique});
    delete fenetre.findChild<QToolButton*>("BitBtnGras");
    EXPECT_EQ(barre->ListeBouton(), TListeBouton({BtItalique}));
    EXPECT_EQ(fenetre.findChild<QToolButton*>("BitBtnGras"), nullptr);  // not made again

    QLineEdit autre(&fenetre);
    EXPECT_THROW(barre->SetRichEditValide(&autre), EInvalidCast);
    EXPECT_EQ(barre->RichEditValide(), nullptr);
}

TEST_F(BarreMiseEnPageTest, SuitLaSelection)
{
    QWidget fenetre;
    auto* barre = new TBarreMiseEnPage(&fenetre);
    barre->SetListeBouton({BtGras, BtItalique, BtSouligne, BtSeparateur1, BtGauche, BtCentrer, BtDroite});
    auto* edit = new QTextEdit(&fenetre);
    edit->setHtml("<p>simple</p><p align=\"center\"><b>gras centré</b></p>");
    int precedent = 0;
    QObject::connect(edit, &QTextEdit::cursorPositionChanged, [&] { ++precedent; });
    barre->SetRichEditValide(edit);

    QTextCursor curseur = edit->textCursor();
    curseur.setPosition(12);  // inside the bold, centred paragraph
    edit->setTextCursor(curseur);
    EXPECT_EQ(precedent, 1);  // the box's own handler ran once
    EXPECT_TRUE(barre->Bouton(BtGras)->isChecked());
    EXPECT_TRUE(barre->Bouton(BtCentrer)->isChecked());
    EXPECT_FALSE(barre->Bouton(BtItalique)->isChecked());
    EXPECT_FALSE(barre->Bouton(BtGauche)->isChecked());

    // Italic on the selection, then the right alignment.
    curseur.setPosition(7);
    curseur.setPosition(11, QTextCursor::KeepAnchor);
    edit->setTextCursor(curseur);
    barre->Bouton(BtItalique)->click();
    EXPECT_TRUE(edit->textCursor().charFormat().fontItalic());
    barre->Bouton(BtDroite)->click();
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(barre->Bouton(BtDroite)->isChecked());
    EXPECT_FALSE(barre->Bouton(BtCentrer)->isChecked());
}

} // namespace
