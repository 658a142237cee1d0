// The formatting bar: its buttons made and freed by the set, the box's formatting followed.
#include "Fenetres.h"

#include <U_BarreMiseEnPage.h>

#include <Exceptions.h>

#include <QActionGroup>
#include <QLineEdit>
#include <QMouseEvent>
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

// The framework's toolbar: a button's action runs only when the mouse went down and up on that same
// button; a checked button of a group that allows all up is released by a second click.
TEST_F(BarreMiseEnPageTest, BarreOutilsClicSurLeMemeBoutonEtGroupeToutLibre)
{
    TXPToolBar barre;
    QAction* gras = barre.addAction(QStringLiteral("Gras"));
    QAction* italique = barre.addAction(QStringLiteral("Italique"));
    auto* groupe = new QActionGroup(&barre);
    groupe->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {gras, italique}) {
        a->setCheckable(true);
        groupe->addAction(a);
    }
    int clics = 0;
    QObject::connect(gras, &QAction::triggered, [&clics] { ++clics; });
    barre.show();
    auto* boutonGras = qobject_cast<QToolButton*>(barre.widgetForAction(gras));
    auto* boutonItalique = qobject_cast<QToolButton*>(barre.widgetForAction(italique));
    ASSERT_NE(boutonGras, nullptr);
    const auto Souris = [](QWidget* Cible, QEvent::Type Type, QPoint Position) {
        QMouseEvent e(Type, QPointF(Position), Cible->mapToGlobal(QPointF(Position)), Qt::LeftButton,
                      Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Cible, &e);
    };
    // Down on "Gras", up over "Italique": nothing runs.
    Souris(boutonGras, QEvent::MouseButtonPress, QPoint(2, 2));
    Souris(boutonGras, QEvent::MouseButtonRelease, boutonItalique->geometry().center() - boutonGras->pos());
    EXPECT_EQ(clics, 0);
    EXPECT_FALSE(gras->isChecked());
    // Down and up on "Gras": it runs and stays down; again: it comes back up.
    for (const bool attendu : {true, false}) {
        Souris(boutonGras, QEvent::MouseButtonPress, QPoint(2, 2));
        Souris(boutonGras, QEvent::MouseButtonRelease, QPoint(2, 2));
        EXPECT_EQ(gras->isChecked(), attendu);
    }
    EXPECT_EQ(clics, 2);
}
