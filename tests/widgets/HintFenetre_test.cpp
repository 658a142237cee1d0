// The information popup's size, the contextual help on a right click and the help marker.
#include "Fenetres.h"

#include <F_HintFenetre.h>
#include <U_AideEnLigne.h>

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// Pins down the popup's size for given line widths, then follows contextual help from a context
// file to the popup on screen. Help is keyed by window name and control name, as in
// FormSaisie.EditCompte, so both object names must match the file. CreerAides has to run before
// BrancherAideContextuelle, since the right-click policy is set at the moment of binding. Popups
// are top-level widgets, found by scanning the application's list.
TEST(HintFenetre, Taille)
{
    // Text width gains 48 pixels and is held between 80 and 550: 200 gives 248, 20 gives 80. That
    // leaves 502 pixels per line, so 502 fits on one line while 1200 needs three, 3 * 15 + 36 = 81
    // high.
    struct Cas {
        QList<int> Largeurs;
        QSize Attendue;
    };
    const Cas cas[] = {
        {{1200}, {550, 3 * 15 + 36}},         // one long line counts for three
        {{20}, {80, 15 + 36}},                // a narrow text keeps 80 pixels
        {{100, 200}, {248, 2 * 15 + 36}},
        {QList<int>(20, 100), {148, 170}},    // never above 170
        {{502}, {550, 15 + 36}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TailleHintFenetre(c.Largeurs, 15), c.Attendue) << c.Largeurs.first();
}

class AideContextuelleTest : public FenetresTest {
protected:
    void TearDown() override
    {
        DefinirAideContextuelle(nullptr);
        // topLevelWidgets() returns a copy of the list, so deleting a popup does not disturb the
        // loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormHintFenetre*>(w)) delete w;
        FenetresTest::TearDown();
    }
    TFormHintFenetre* Popup()
    {
        // A closed popup may still exist until its deferred deletion, hence the visibility test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFormHintFenetre*>(w); p && p->isVisible()) return p;
        return nullptr;
    }
};

TEST_F(AideContextuelleTest, ClicDroitEtMarqueur)
{
    QFile ctx(Dossier.filePath("ZEVAide.ctx"));
    ASSERT_TRUE(ctx.open(QIODevice::WriteOnly));
    // Written in Latin-1 with CRLF: byte E9 must come back as é and the line end as a plain
    // newline.
    ctx.write("#FormSaisie.EditCompte\r\nLe compte de la ligne\r\net son libell\xe9\r\n");
    ctx.close();

    QWidget fenetre;
    fenetre.setObjectName("FormSaisie");
    auto* edit = new QLineEdit(&fenetre);
    edit->setObjectName("EditCompte");
    auto* marqueur = new TContexte(&fenetre);
    marqueur->setToolTip("Aide du marqueur¤deux lignes");
    fenetre.show();

    // Without contextual help: no right-click help; the marker shows its own hint.
    BrancherAideContextuelle(edit);
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::DefaultContextMenu);
    QMouseEvent clic(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(marqueur, &clic);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->TexteInfos(), "Aide du marqueur\ndeux lignes");
    Popup()->close();
    QApplication::processEvents();

    CreerAides(Dossier.path(), [](const QString&) { return true; });
    BrancherAideContextuelle(edit);
    ASSERT_EQ(edit->contextMenuPolicy(), Qt::CustomContextMenu);
    emit edit->customContextMenuRequested(QPoint(2, 2));
    TFormHintFenetre* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->TexteInfos(), "Le compte de la ligne\net son libellé");
    EXPECT_EQ(popup->pos(), edit->mapToGlobal(QPoint(edit->width(), edit->height())));
    // Any key closes it, and it frees itself.
    QPointer<TFormHintFenetre> garde(popup);
    QKeyEvent touche(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(popup->MemoHint, &touche);
    // No event loop runs here, so the deferred deletion must be delivered by hand before the guard
    // can turn null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(garde.isNull());

    // A marker bound to a control without text reports it.
    marqueur->SetControl(&fenetre);
    Repondeur.Repondre("OK");
    QApplication::sendEvent(marqueur, &clic);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Aide contextuelle non trouvée !");
}

} // namespace
