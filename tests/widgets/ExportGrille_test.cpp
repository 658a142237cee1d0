// A data grid's copy menu and its export into a workbook, read back outside the program.
#include "CheminsConstruits.h"
#include "Fenetres.h"

#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <U_DBGrid.h>
#include <U_StaticText.h>
#include <U_Theme.h>
#include <U_ZUBGrid.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QMouseEvent>

namespace {

// The press is built by hand and delivered synchronously, so the widget's handler has run when the
// call returns. No release follows. Point is in Cible's own coordinates.
void Appuyer(QWidget* Cible, QPointF Point = {2, 2}, Qt::MouseButton Bouton = Qt::LeftButton)
{
    QMouseEvent appui(QEvent::MouseButtonPress, Point, Cible->mapToGlobal(Point), Bouton, Bouton, Qt::NoModifier);
    QCoreApplication::sendEvent(Cible, &appui);
}

class ExportGrilleTest : public FenetresTest {
protected:
    // Row i holds CODE i and LIBELLE "Ligne i". The grid is attached only once the rows are in, so
    // until this call it has no data source, which the corner menu test relies on.
    void Remplir(int Lignes)
    {
        Donnees.AddField("CODE", ftInteger).DisplayLabel = "Code";
        Donnees.AddField("LIBELLE", ftString, 30).DisplayLabel = "Libellé";
        Donnees.Open();
        for (int i = 1; i <= Lignes; ++i) {
            Donnees.Append();
            Donnees.FieldByName("CODE").SetAsInteger(i);
            Donnees.FieldByName("LIBELLE").SetAsString(QStringLiteral("Ligne %1").arg(i));
            Donnees.Post();
        }
        // Appending leaves the dataset on its last row; the tests start from row 1.
        Donnees.First();
        Grille.SetDataSource(&Source);
        // Stands in for the opening of the finished workbook: the path is recorded and the result
        // comes from Ouvrir, read at the time of the call, so a test may change it after Remplir.
        Grille.OuvrirDocument = [this](const QUrl& Document) {
            Ouverts << Document.toLocalFile();
            return Ouvrir;
        };
    }

    TMemDataSet Donnees{"Donnees"};
    TDataSource Source{&Donnees};
    // Declared after Donnees and Source, so it is destroyed before the data it shows.
    TDBGrid Grille;
    QStringList Ouverts;
    bool Ouvrir = true;
};

TEST_F(ExportGrilleTest, SixCentMilleLignesDansUneFeuille)
{
    Remplir(600000);
    Grille.CopierVersExcel();
    // Stops the test here if nothing was opened, since Ouverts.first() below needs an element.
    ASSERT_EQ(Ouverts.size(), 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    QProcess lecture;
    lecture.start("python3", {CheminConstruit("MELIX_LIRE_CLASSEUR"), Ouverts.first()});
    // The wait has no time limit; it returns false if the interpreter could not start.
    ASSERT_TRUE(lecture.waitForFinished(-1));
    ASSERT_EQ(lecture.exitCode(), 0) << lecture.readAllStandardError().toStdString();
    // The reader prints the sheet count, the row count, the titles and the last row, one per line,
    // with tabs between cells.
    const QStringList sortie = QString::fromUtf8(lecture.readAllStandardOutput()).split('\n');
    ASSERT_GE(sortie.size(), 4);
    EXPECT_EQ(sortie[0], "1");      // one sheet
    EXPECT_EQ(sortie[1], "600001"); // the title line and every row
    EXPECT_EQ(sortie[2], QString::fromUtf8("Code\tLibellé"));
    EXPECT_EQ(sortie[3], "600000\tLigne 600000");
    QFile::remove(Ouverts.first());
}

TEST_F(ExportGrilleTest, EchecDOuvertureSignale)
{
    Remplir(3);
    Ouvrir = false;
    // Queued before the export, because the modal box holds CopierVersExcel until it is answered.
    Repondeur.Repondre("OK");
    Grille.CopierVersExcel();
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages().first().Texte, "Echec de l'ouverture de l'application Excel !");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    // The workbook is written even though opening it fails, so it still has to be removed.
    QFile::remove(Grille.DernierClasseur());
}

TEST_F(ExportGrilleTest, MenuDuCoinSeulementAvecTitresEtDonnees)
{
    auto* coin = Grille.findChild<QAbstractButton*>();
    ASSERT_NE(coin, nullptr);
    Grille.show();
    Appuyer(coin);
    EXPECT_FALSE(Grille.PopupMenuCopier()->isVisible()); // no dataset
    Remplir(2);
    Appuyer(coin);
    EXPECT_TRUE(Grille.PopupMenuCopier()->isVisible());
    Grille.PopupMenuCopier()->hide();
    QStringList textes;
    for (QAction* action : Grille.PopupMenuCopier()->actions()) textes << action->text();
    EXPECT_EQ(textes, QStringList({"Copier dans Excel", "Copier dans presse papier"}));
}

TEST_F(ExportGrilleTest, ClicDroitRendLaCelluleCouranteSaufTag123)
{
    Remplir(5);
    Grille.resize(300, 300);
    Grille.show();
    // Model rows count from 0: row 2 is the record whose CODE is 3. The rectangle is in viewport
    // coordinates, hence the press on the viewport.
    const QRect troisieme = Grille.visualRect(Grille.model()->index(2, 1));
    Appuyer(Grille.viewport(), troisieme.center(), Qt::RightButton);
    EXPECT_EQ(Grille.currentIndex().row(), 2);
    EXPECT_EQ(Donnees.FieldByName("CODE").AsInteger(), 3);
    // With this Tag the right click on the fifth row no longer moves the dataset, which stays on
    // CODE 3.
    Grille.setProperty("Tag", 123);
    const QRect cinquieme = Grille.visualRect(Grille.model()->index(4, 1));
    Appuyer(Grille.viewport(), cinquieme.center(), Qt::RightButton);
    EXPECT_EQ(Donnees.FieldByName("CODE").AsInteger(), 3);
}

} // namespace

namespace {

TEST(ZUBGrid, TitresDeTri)
{
    struct Cas {
        const char* Titre;
        const char* Texte;
        int Image;
    };
    // A final ">" gives image 1 and a final "<" image 0, and the mark goes along with the space
    // before it: "Montant <" becomes "Montant". A leading mark is plain text, with image -1.
    for (const Cas& c : {Cas{"Date>", "Date", 1}, Cas{"Montant <", "Montant", 0}, Cas{"Libellé", "Libellé", -1},
                         Cas{"<Code", "<Code", -1}})
    {
        EXPECT_EQ(ZUBGrid::TitreColonneTrie(c.Titre).Texte, c.Texte);
        EXPECT_EQ(ZUBGrid::TitreColonneTrie(c.Titre).NumImage, c.Image);
    }
}

TEST_F(ExportGrilleTest, IconeDeTriEtCoin)
{
    Grille.Columns = {{"CODE", "Code>"}, {"LIBELLE", "Libellé"}};
    Remplir(2);
    // Without the flag the title is shown as given.
    EXPECT_EQ(Grille.model()->headerData(0, Qt::Horizontal).toString(), "Code>");
    Grille.GestionIconeTrieAuto = true;
    // The titles are read again only after this refresh, once the flag is set.
    Grille.Rafraichir();
    EXPECT_EQ(Grille.model()->headerData(0, Qt::Horizontal).toString(), "Code");
    EXPECT_TRUE(Grille.horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(Grille.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    AppliquerTheme(tasCompta, false);
    Grille.Rafraichir();
    // Under the theme the sorted column carries its icon as header decoration; the unsorted one
    // has none.
    EXPECT_FALSE(Grille.model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_TRUE(Grille.model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
    auto* icone = Grille.findChild<QLabel*>("Icone");
    ASSERT_NE(icone, nullptr);
    EXPECT_FALSE(icone->pixmap().isNull());
    // The theme is applied by a free function rather than on the grid, so it is taken off before
    // the test ends.
    RetirerTheme();

    TStaticText texte("Solde");
    EXPECT_TRUE(texte.autoFillBackground());
}

} // namespace
