// The keyboard handler of record windows: F7/F8 over a dataset and a tree together, Shift for the
// ends, a closed dataset left alone, and Enter moving the focus except from a memo.
#include "Fenetres.h"

#include <TDataSource.h>
#include <TMemDataSet.h>
#include <U_GestionClavier.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Enter carries "\r" as its text, as a keyboard sends it; the other keys carry none. Delivery is
// synchronous, so the result can be checked on the next line.
void ToucheModifiee(QWidget& Cible, int Cle, Qt::KeyboardModifiers Modificateurs = Qt::NoModifier)
{
    QKeyEvent appui(QEvent::KeyPress, Cle, Modificateurs, Cle == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(&Cible, &appui);
}

class GestionClavierTest : public FenetresTest {};

TEST_F(GestionClavierTest, F7F8DeplacentLesEnregistrementsEtLesNoeuds)
{
    TMemDataSet donnees("Lignes");
    donnees.AddField("CODE", ftString, 10);
    donnees.Open();
    for (const char* code : {"A", "B", "C"}) {
        donnees.Append();
        donnees.FieldByName("CODE").SetAsString(code);
        donnees.Post();
    }
    // Puts the dataset back on A, to match the tree, whose current node is set to "racine".
    donnees.First();
    // Declared before the window, so it outlives the keyboard handler that the window owns.
    TDataSource source(&donnees);

    QWidget fenetre;
    auto* arbre = new QTreeView(&fenetre);
    QStandardItemModel modele;
    auto* racine = new QStandardItem("racine");
    // Walked from top to bottom, the tree gives racine, enfant, fin: three nodes to go with the
    // records A, B and C.
    racine->appendRow(new QStandardItem("enfant"));
    modele.appendRow(racine);
    modele.appendRow(new QStandardItem("fin"));
    arbre->setModel(&modele);
    arbre->setCurrentIndex(modele.index(0, 0));

    // As a child of the window it handles the keys sent to that window; one key moves both the
    // dataset and the tree.
    auto* clavier = new TGestionClavier(&fenetre);
    clavier->DataSource = &source;
    clavier->TreeView = arbre;
    QList<TTypeDeplacement> avant, apres;
    QObject::connect(clavier, &TGestionClavier::SurAvantDeplacementEnreg,
                     [&](TGestionClavier*, TTypeDeplacement t) { avant << t; });
    QObject::connect(clavier, &TGestionClavier::SurApresDeplacementEnreg,
                     [&](TGestionClavier*, TTypeDeplacement t) { apres << t; });
    // Read afresh at each call, so every check sees the position after the last key.
    auto code = [&] { return donnees.FieldByName("CODE").AsString(); };
    auto noeud = [&] { return arbre->currentIndex().data().toString(); };

    ToucheModifiee(fenetre, Qt::Key_F8);
    EXPECT_EQ(code(), "B");
    EXPECT_EQ(noeud(), "enfant");  // the child comes next, collapsed or not
    ToucheModifiee(fenetre, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(code(), "C");
    EXPECT_EQ(noeud(), "fin");
    ToucheModifiee(fenetre, Qt::Key_F8);  // nothing after the last node
    EXPECT_EQ(noeud(), "fin");
    ToucheModifiee(fenetre, Qt::Key_F7);
    EXPECT_EQ(code(), "B");
    EXPECT_EQ(noeud(), "enfant");
    ToucheModifiee(fenetre, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(code(), "A");
    EXPECT_EQ(noeud(), "racine");
    // One entry per key pressed so far, in order. The third, tdNext, comes from F8 on the last
    // record: the events are raised even when there is nowhere left to go.
    const QList<TTypeDeplacement> attendus{tdNext, tdLast, tdNext, tdPrior, tdFirst};
    EXPECT_EQ(avant, attendus);
    EXPECT_EQ(apres, attendus);

    donnees.Close();
    ToucheModifiee(fenetre, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(avant.size(), attendus.size());  // a closed dataset: no move, no event
}

TEST_F(GestionClavierTest, EntreePasseAuControleSuivantSaufDansUnMemo)
{
    QWidget fenetre;
    auto* disposition = new QVBoxLayout(&fenetre);
    auto* premier = new QLineEdit(&fenetre);
    auto* memo = new QPlainTextEdit(&fenetre);
    // By default Qt's focus chain follows the order in which the children are created, here first
    // edit, memo, last edit.
    auto* dernier = new QLineEdit(&fenetre);
    disposition->addWidget(premier);
    disposition->addWidget(memo);
    disposition->addWidget(dernier);
    auto* clavier = new TGestionClavier(&fenetre);
    clavier->Entree = true;
    fenetre.show();
    // The focus checks need an active window, as focusWidget() reports the focus of that window.
    QApplication::setActiveWindow(&fenetre);
    premier->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), premier);

    ToucheModifiee(*premier, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    // The memo keeps Enter for itself: the focus stays and the key adds a line break, which is its
    // whole text.
    ToucheModifiee(*memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), "\n");
}

} // namespace
