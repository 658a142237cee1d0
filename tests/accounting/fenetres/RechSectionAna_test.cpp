// The two section search windows driven by their control names on a Jet dossier: the tree and
// its typed selection, a code holding "-" returned whole, the finest-level and all-levels
// refusals, the level check on leaving an edit, the per-level grids.
#include "FenetresCompta.h"

#include "F_RechSectionAna.h"
#include "F_RechSectionAnaNonHierarchique.h"
#include "U_EditListe.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

class RechSection : public FenetreCompta {
protected:
    void Ouvrir(int Niveaux, bool NonHierarchique)
    {
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_NIV_ANA, PAR_ANA_NON_HIERARCHIQUE, PAR_ANA_LIB_N1, "
                           "PAR_ANA_LIB_N2, PAR_ANA_LIB_N3) VALUES (DATESERIAL(2024, 12, 31), %1, %2, 'Activité', 'Atelier', "
                           "'Poste')")
                .arg(QString::number(Niveaux), NonHierarchique ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        OuvrirDossier();
    }
    void Section(const char* N1, const char* N2, const char* N3, const char* Libelle)
    {
        Sql(QStringLiteral("INSERT INTO SECTION_ANA (SEC_N1, SEC_N2, SEC_N3, SEC_LIB) VALUES ('%1', '%2', '%3', '%4')")
                .arg(QString::fromUtf8(N1), QString::fromUtf8(N2), QString::fromUtf8(N3), QString::fromUtf8(Libelle)));
    }
    // A tree of three levels, one branch under a level-1 code holding a dash.
    void Arbre()
    {
        Section("A", "", "", "Ventes");
        Section("A", "X", "", "Atelier");
        Section("A", "X", "P1", "Poste un");
        Section("B-1", "", "", "Négoce");
        Section("B-1", "Y", "", "Stock");
        Section("B-1", "Y", "Z-9", "Quai");
    }
    template <class T>
    T* Controle(QWidget& Fenetre, const char* Nom)
    {
        auto* c = Fenetre.findChild<T*>(QString::fromLatin1(Nom));
        EXPECT_NE(c, nullptr) << Nom;
        return c;
    }
};

QTreeWidgetItem* Noeud(QTreeWidget& Arbre, const QString& Texte)
{
    const auto trouves = Arbre.findItems(Texte, Qt::MatchExactly | Qt::MatchRecursive);
    return trouves.isEmpty() ? nullptr : trouves.first();
}

TEST_F(RechSection, ArbreEtFrappe)
{
    Section("C", "", "", "Divers");
    Arbre();
    Ouvrir(2, false);
    TFormRechSectionAna f;
    f.Preparer(QString(), QString(), QString(), false, QString());
    f.show();
    auto* arbre = Controle<QTreeWidget>(f, "TreeView");
    ASSERT_EQ(arbre->topLevelItemCount(), 3);
    EXPECT_EQ(arbre->topLevelItem(0)->text(0), QStringLiteral("A - Ventes"));
    ASSERT_EQ(arbre->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(arbre->topLevelItem(0)->child(0)->text(0), QStringLiteral("X - Atelier"));
    EXPECT_EQ(arbre->topLevelItem(0)->child(0)->childCount(), 0) << "level 3 not in use";
    EXPECT_FALSE(Controle<TEditListe>(f, "EditListeN3")->isVisibleTo(&f));
    EXPECT_TRUE(Controle<TEditListe>(f, "EditListeN2")->isVisibleTo(&f));

    auto* n1 = Controle<TEditListe>(f, "EditListeN1");
    auto* n2 = Controle<TEditListe>(f, "EditListeN2");
    n1->setText(QStringLiteral("A"));
    n2->setText(QStringLiteral("X"));
    ASSERT_NE(arbre->currentItem(), nullptr);
    EXPECT_EQ(arbre->currentItem()->text(0), QStringLiteral("X - Atelier"));
    // The level lists: level 1 the roots, level 2 under the typed level 1.
    EXPECT_EQ(n1->ListeCode(), (QStringList{QStringLiteral("A"), QStringLiteral("B-1"), QStringLiteral("C")}));
    n2->setFocus();
    QApplication::setActiveWindow(&f);
    QFocusEvent entree(QEvent::FocusIn);
    QApplication::sendEvent(n2, &entree);
    EXPECT_EQ(n2->ListeCode(), QStringList{QStringLiteral("X")});

    // "-" typed anywhere collapses the tree, "+" expands it; neither reaches the edit.
    arbre->expandAll();
    Taper(*n1, QStringLiteral("-"));
    EXPECT_FALSE(arbre->topLevelItem(0)->isExpanded());
    EXPECT_EQ(n1->text(), QStringLiteral("A"));
    Taper(*n1, QStringLiteral("+"));
    EXPECT_TRUE(arbre->topLevelItem(0)->isExpanded());
    n1->FermerListe();
    n2->FermerListe();
    CapturerFenetre(f, "recherche_section_analytique");

    // Selecting a node fills the edits; OK returns its codes, the dashed code whole.
    arbre->setCurrentItem(Noeud(*arbre, QStringLiteral("Y - Stock")));
    EXPECT_EQ(n1->text(), QStringLiteral("B-1"));
    EXPECT_EQ(n2->text(), QStringLiteral("Y"));
    Controle<QPushButton>(f, "BitBtnOK")->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Code(1), QStringLiteral("B-1"));
    EXPECT_EQ(f.Code(2), QStringLiteral("Y"));
    EXPECT_EQ(f.Code(3), QString());
}

TEST_F(RechSection, NiveauLePlusFinEtSortieDeNiveau)
{
    Arbre();
    Ouvrir(3, false);
    TFormRechSectionAna f;
    f.Preparer(QStringLiteral("B-1"), QStringLiteral("Y"), QString(), true, QStringLiteral("DB_D_COMPTA"));
    f.show();
    auto* arbre = Controle<QTreeWidget>(f, "TreeView");
    ASSERT_NE(arbre->currentItem(), nullptr) << "the given codes select their node";
    EXPECT_EQ(arbre->currentItem()->text(0), QStringLiteral("Y - Stock"));
    Scenario->Repondre(mrOk);
    Controle<QPushButton>(f, "BitBtnOK")->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Vous devez sélectionner le niveau le plus fin !"));
    EXPECT_TRUE(f.isVisible());
    arbre->setCurrentItem(Noeud(*arbre, QStringLiteral("Z-9 - Quai")));
    arbre->itemDoubleClicked(arbre->currentItem(), 0);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(QStringList({f.Code(1), f.Code(2), f.Code(3)}),
              QStringList({QStringLiteral("B-1"), QStringLiteral("Y"), QStringLiteral("Z-9")}));

    // Leaving level 1 with a level-2 code that is not under it empties the levels below.
    TFormRechSectionAna g;
    g.Preparer(QString(), QString(), QString(), false, QString());
    g.show();
    QApplication::setActiveWindow(&g);
    auto* n1 = Controle<TEditListe>(g, "EditListeN1");
    auto* n2 = Controle<TEditListe>(g, "EditListeN2");
    n1->setText(QStringLiteral("A"));
    n2->setText(QStringLiteral("Y"));
    QFocusEvent sortie(QEvent::FocusOut);
    QApplication::sendEvent(n1, &sortie);
    EXPECT_EQ(n2->text(), QString());
    n2->setText(QStringLiteral("X"));
    QApplication::sendEvent(n1, &sortie);
    EXPECT_EQ(n2->text(), QStringLiteral("X")) << "an existing pair stays";
}

TEST_F(RechSection, SansAnalytiqueAnnule)
{
    Arbre();
    Ouvrir(0, false);
    TRechSectionAna composant;
    composant.N1 = QStringLiteral("A");
    TFormRechSectionAna f;
    f.Preparer(composant.N1, QString(), QString(), true, QString());
    f.show();
    EXPECT_EQ(Controle<QTreeWidget>(f, "TreeView")->topLevelItemCount(), 0);
    Controle<QPushButton>(f, "BitBtnOK")->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(f.Code(1), QStringLiteral("A")) << "the codes given stay";
}

TEST_F(RechSection, NonHierarchique)
{
    Section("A", "", "", "Ventes");
    Section("B", "", "", "Achats");
    Section("", "X", "", "Atelier");
    Section("", "Y-2", "", "Stock");
    Ouvrir(2, true);
    TFormRechSectionAnaNonHierarchique f;
    f.Preparer(QStringLiteral(" B "), QString(), QString(), true, QString());
    f.show();
    QApplication::setActiveWindow(&f);
    auto* g1 = Controle<QTableWidget>(f, "AdvColumnGridNiv1");
    auto* g2 = Controle<QTableWidget>(f, "AdvColumnGridNiv2");
    ASSERT_EQ(g1->rowCount(), 2);
    EXPECT_EQ(g1->item(1, 1)->text(), QStringLiteral("Achats"));
    EXPECT_TRUE(g1->item(1, 0)->isSelected()) << "the initial code's row";
    EXPECT_EQ(Controle<QGroupBox>(f, "GroupBoxSecN2")->title(), QStringLiteral("Atelier"));
    EXPECT_FALSE(Controle<QGroupBox>(f, "GroupBoxSecN3")->isVisibleTo(&f));
    auto* n1 = Controle<TEditListe>(f, "EditListeN1");
    auto* n2 = Controle<TEditListe>(f, "EditListeN2");
    EXPECT_EQ(n1->text(), QStringLiteral("B"));
    EXPECT_EQ(n2->ListeCode(), (QStringList{QStringLiteral("X"), QStringLiteral("Y-2")}));
    CapturerFenetre(f, "recherche_section_non_hierarchisee");

    n1->setText(QStringLiteral("A"));
    EXPECT_TRUE(g1->item(0, 0)->isSelected());
    Scenario->Repondre(mrOk);
    Controle<QPushButton>(f, "BitBtnOK")->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Vous devez sélectionner tous les niveaux !"));
    EXPECT_EQ(f.focusWidget(), n2);
    EXPECT_TRUE(f.isVisible());

    g2->setCurrentCell(1, 0);
    g2->cellClicked(1, 0);
    EXPECT_EQ(n2->text(), QStringLiteral("Y-2"));
    Controle<QPushButton>(f, "BitBtnOK")->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Code(1), QStringLiteral("A"));
    EXPECT_EQ(f.Code(2), QStringLiteral("Y-2"));
}

} // namespace
