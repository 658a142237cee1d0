// The code and label list edit on a real window: typing filters, Enter chooses, "*" searches the
// labels, Down walks the rows, an absent code empties the text.
#include "Fenetres.h"

#include <U_EditListe.h>

#include <QKeyEvent>
#include <QListWidget>

#include <algorithm>

namespace {

void ToucheListe(QWidget& Cible, int Cle, const QString& Texte = {})
{
    QKeyEvent appui(QEvent::KeyPress, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(&Cible, &appui);
}

QStringList Lignes(const TEditListe& Edit)
{
    QStringList lignes;
    for (int i = 0; i < Edit.ListBox()->count(); ++i) lignes << Edit.ListBox()->item(i)->text();
    return lignes;
}

class EditListeTest : public FenetresTest {
protected:
    void SetUp() override
    {
        FenetresTest::SetUp();
        Fenetre.resize(300, 300);
        Edit = new TEditListe(&Fenetre);
        Edit->setGeometry(10, 10, 150, 24);
        Edit->SetListes({"B2", "A1", "C3"}, {"Beta", "Alpha", "Gamma"}, {20, 10, 30});
        Edit->SetAfficherCode(true);  // sorts by code
        Fenetre.show();
    }
    QWidget Fenetre;
    TEditListe* Edit = nullptr;
};

TEST_F(EditListeTest, FiltreEtChoixParEntree)
{
    EXPECT_EQ(Edit->toolTip(), "F4 pour ouvrir ou fermer la liste");
    ToucheListe(*Edit, Qt::Key_B, "b");
    EXPECT_TRUE(Edit->ListBox()->isVisible());
    EXPECT_EQ(Lignes(*Edit), QStringList{"B2 - Beta"});
    ToucheListe(*Edit, Qt::Key_Return, "\r");
    EXPECT_FALSE(Edit->ListBox()->isVisible());
    EXPECT_EQ(Edit->text(), "B2");
    EXPECT_EQ(Edit->Code(), "B2");
    EXPECT_EQ(Edit->Libelle(), "Beta");
    EXPECT_EQ(Edit->Data(), QVariant(20));
}

TEST_F(EditListeTest, F4EtFlecheBasParcourentLaListe)
{
    ToucheListe(*Edit, Qt::Key_F4);
    EXPECT_EQ(Lignes(*Edit), (QStringList{"A1 - Alpha", "B2 - Beta", "C3 - Gamma"}));
    EXPECT_EQ(Edit->ListBox()->currentRow(), 0);
    ToucheListe(*Edit, Qt::Key_Down);
    EXPECT_EQ(Edit->text(), "B2");
    EXPECT_EQ(Edit->Libelle(), "Beta");
    ToucheListe(*Edit, Qt::Key_F4);
    EXPECT_FALSE(Edit->ListBox()->isVisible());
}

TEST_F(EditListeTest, RechercheParLibelle)
{
    Edit->SetRechercheParLib(true);
    ToucheListe(*Edit, Qt::Key_Asterisk, "*");
    ToucheListe(*Edit, Qt::Key_A, "A");
    ToucheListe(*Edit, Qt::Key_M, "M");
    EXPECT_EQ(Lignes(*Edit), QStringList{"C3 - Gamma"});
}

TEST_F(EditListeTest, CodeAbsentVideLeTexte)
{
    Edit->SetCode("C3");
    EXPECT_EQ(Edit->text(), "C3");
    EXPECT_EQ(Edit->Libelle(), "Gamma");
    EXPECT_FALSE(Edit->ListBox()->isVisible());  // setting the code does not open the list
    Edit->SetCode("ZZ");
    EXPECT_EQ(Edit->text(), "");
    EXPECT_EQ(Edit->Code(), "");
    EXPECT_EQ(Edit->Libelle(), "");
    EXPECT_FALSE(Edit->Data().isValid());
}

TEST_F(EditListeTest, ListeVideNeSOuvreJamais)
{
    Edit->SetListes({}, {});
    ToucheListe(*Edit, Qt::Key_F4);
    EXPECT_FALSE(Edit->ListBox()->isVisible());
}

// The caller's sort replaces the built-in one and each entry keeps its data; the caller's drawing
// draws every row; without pre-selection no row is selected when the list opens.
TEST_F(EditListeTest, TriDessinEtPreselectionDeLAppelant)
{
    int tris = 0;
    Edit->SurOrdonnerListes = [&tris](QStringList& L1, QStringList& L2) {
        ++tris;
        for (qsizetype i = 0; i < L1.size(); ++i)
            for (qsizetype j = i + 1; j < L1.size(); ++j)
                if (L1[i] < L1[j]) {
                    L1.swapItemsAt(i, j);
                    L2.swapItemsAt(i, j);
                }
    };
    Edit->SetAfficherCode(true);
    EXPECT_EQ(tris, 1);
    QList<int> dessinees;
    Edit->SetSurListBoxOnDrawItem([&dessinees](QPainter&, const QStyleOptionViewItem&, int Index) { dessinees << Index; });
    Edit->SetPreSelectionAuto(false);
    Edit->AfficherListe();
    EXPECT_EQ(Lignes(*Edit), (QStringList{"C3 - Gamma", "B2 - Beta", "A1 - Alpha"}));
    EXPECT_EQ(Edit->ListBox()->currentRow(), -1);
    Edit->ListBox()->grab();
    EXPECT_TRUE(dessinees.contains(0) && dessinees.contains(2));
    Edit->SetCode("A1");
    EXPECT_EQ(Edit->Data(), QVariant(10));
    // The next key that deletes nothing turns the pre-selection back on: the list reopens with a row.
    ToucheListe(*Edit, Qt::Key_F4);
    ToucheListe(*Edit, Qt::Key_F4);
    EXPECT_TRUE(Edit->ListBox()->isVisible());
    EXPECT_EQ(Edit->ListBox()->currentRow(), 0);
}

// Fewer data than codes with the caller's sort: each code keeps its own datum, the others none.
TEST_F(EditListeTest, TriDeLAppelantAvecMoinsDeDonneesQueDeCodes)
{
    Edit->SurOrdonnerListes = [](QStringList& Codes, QStringList& Libelles) {
        std::reverse(Codes.begin(), Codes.end());
        std::reverse(Libelles.begin(), Libelles.end());
    };
    Edit->SetListes({"A1", "B2", "C3"}, {"Alpha", "Beta", "Gamma"}, {10});
    Edit->SetAfficherCode(true);
    EXPECT_EQ(Edit->ListeCode(), (QStringList{"C3", "B2", "A1"}));
    for (const auto& [code, donnee] : {std::pair{"A1", QVariant(10)}, std::pair{"B2", QVariant()}, std::pair{"C3", QVariant()}}) {
        Edit->SetCode(code);
        EXPECT_EQ(Edit->Data(), donnee) << code;
    }
}

// The list opened on an empty text: with codes shown, a code of at most MaxCarCode characters is
// typed in upper case; with labels only, any label, in its own case, and a chosen label is shown
// whole.
TEST_F(EditListeTest, OuvertureSurTexteVideSelonLAffichage)
{
    Edit->SetMaxCarCode(2);
    Edit->SetRechercheParLib(true);
    ToucheListe(*Edit, Qt::Key_F4);
    ToucheListe(*Edit, Qt::Key_B, "b");
    EXPECT_EQ(Edit->text(), "B");
    EXPECT_EQ(Lignes(*Edit), QStringList{"B2 - Beta"});
    ToucheListe(*Edit, Qt::Key_2, "2");
    ToucheListe(*Edit, Qt::Key_X, "x");
    EXPECT_EQ(Edit->text(), "B2");

    Edit->clear();
    Edit->SetAfficherCode(false);
    Edit->SetRechercheParLib(true);
    ToucheListe(*Edit, Qt::Key_F4);
    for (const QChar c : QStringLiteral("Gam")) ToucheListe(*Edit, c.toUpper().unicode(), QString(c));
    EXPECT_EQ(Edit->text(), "Gam");
    ToucheListe(*Edit, Qt::Key_Return, "\r");
    EXPECT_EQ(Edit->text(), "Gamma");
    EXPECT_EQ(Edit->Code(), "C3");
}

// Without a label search the limit stays the code's, but a chosen label is never cut.
TEST_F(EditListeTest, LibelleChoisiJamaisCoupe)
{
    Edit->SetMaxCarCode(2);
    Edit->SetAfficherCode(false);
    Edit->SetCode("C3");
    EXPECT_EQ(Edit->text(), "Gamma");
}

} // namespace
