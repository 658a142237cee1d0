// The record chooser: search as you type over the sorted copy, the advanced view and its words
// kept between uses, and the caller's dataset left on the chosen record (or its own on cancel).
#include "Fenetres.h"

#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <U_ChoixEnreg.h>
#include <F_HintFenetre.h>
#include <U_DBGrid.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class ChoixEnregTest : public FenetresTest {
protected:
    void SetUp() override
    {
        FenetresTest::SetUp();
        Comptes.AddField("CODE", ftString, 10);
        Comptes.AddField("LIBELLE", ftString, 40);
        Comptes.Open();
        // The rows are out of code order, and the labels mix accents and capitals; the search and
        // filter tests count on both.
        for (const auto& [code, libelle] : {std::pair{"6061", "électricité"}, std::pair{"401", "Fournisseurs"},
                                            std::pair{"6063", "ELECTRICITE atelier"}, std::pair{"6064", "Électricité bureau"},
                                            std::pair{"6010", "Achats"}}) {
            Comptes.Append();
            Comptes.FieldByName("CODE").SetAsString(code);
            Comptes.FieldByName("LIBELLE").SetAsString(QString::fromUtf8(libelle));
            Comptes.Post();
        }
        // The caller's dataset starts on 6061, so a test that ends on another record shows that
        // the chooser moved it.
        Comptes.First();
        Choix.DataSource = &Source;
        Choix.ChampRech = "CODE";
    }

    // The source is built on the address of the dataset, so the dataset has to be declared before
    // it.
    TMemDataSet Comptes{"Comptes"};
    TDataSource Source{&Comptes};
    TChoixEnreg Choix;
};

TEST_F(ChoixEnregTest, RechercheEnTapantSurLePlusPetitCode)
{
    // The callback drives and checks the form, then hands PendantAffichage the click that ends
    // Executer. The other tests work the same way, some closing the form instead.
    bool ok = Choix.Executer([](TFormChoixEnreg& f) {
        EXPECT_EQ(f.Copie().RecordCount(), 5);
        f.EditIdent()->setText("606");
        EXPECT_EQ(f.Copie().FieldByName("CODE").AsString(), "6061"); // the smaller of 6061, 6063, 6064
        f.EditIdent()->setText("6063");
        EXPECT_EQ(f.Copie().FieldByName("CODE").AsString(), "6063");
        // The grid counts rows from 0 and the dataset counts records from 1. The grid must follow
        // the record found by the search.
        EXPECT_EQ(f.Grille()->currentIndex().row() + 1, f.Copie().RecNo());
        PendantAffichage([&f] { f.BoutonOK()->click(); });
    });
    EXPECT_TRUE(ok);
    // The search moved only the copy; accepting brings the caller's dataset from 6061 to the same
    // record.
    EXPECT_EQ(Comptes.FieldByName("CODE").AsString(), "6063");
    EXPECT_EQ(Comptes.FieldByName("LIBELLE").AsString(), "ELECTRICITE atelier");
}

TEST_F(ChoixEnregTest, VueAvanceeEtMotsGardesEntreDeuxOuvertures)
{
    Choix.CleFenetre = "ChoixCompte";
    // Columns count from 0, so 1 is LIBELLE, the column the filter text is compared with.
    Choix.ColonneAvancee = 1;
    Choix.Executer([](TFormChoixEnreg& f) {
        EXPECT_FALSE(f.VueAvancee());
        EXPECT_EQ(f.BoutonAvance()->text(), "Avancé >>>");
        f.BoutonAvance()->click();
        EXPECT_EQ(f.BoutonAvance()->text(), "Simplifié <<<");
        f.MemoFiltre()->setPlainText("elec");
        // The accented capital of "Électricité" is neither lowered nor stripped.
        EXPECT_EQ(f.Copie().RecordCount(), 2);
        // The label of 6063 holds both words, yet nothing matches: the text is not split into
        // words looked up one by one. With no row left, OK is disabled.
        f.MemoFiltre()->setPlainText("elec  atelier");
        EXPECT_EQ(f.Copie().RecordCount(), 0);
        EXPECT_FALSE(f.BoutonOK()->isEnabled());
        // The shorter text brings back two rows, and with them the OK button needed to accept.
        f.MemoFiltre()->setPlainText("elec");
        PendantAffichage([&f] { f.BoutonOK()->click(); });
    });
    EXPECT_EQ(Comptes.FieldByName("CODE").AsString(), "6063"); // first in label order (capitals first)
    // The same chooser is opened again without touching the view or the text: both come back from
    // the first use, and the filter is already applied, with two rows left.
    Choix.Executer([](TFormChoixEnreg& f) {
        EXPECT_TRUE(f.VueAvancee());
        // isVisibleTo asks whether the panel would show along with the form, so the answer does
        // not depend on the form being on screen.
        EXPECT_TRUE(f.PanelFiltre()->isVisibleTo(&f));
        EXPECT_EQ(f.MemoFiltre()->toPlainText(), "elec");
        EXPECT_EQ(f.Copie().RecordCount(), 2);
        PendantAffichage([&f] { f.BoutonOK()->click(); });
    });
}

TEST_F(ChoixEnregTest, AnnulerRendLEnregistrementDOrigine)
{
    // The caller starts on the last row, 6010. The search goes to 401, and closing the form must
    // still leave the caller on 6010.
    Comptes.Last();
    const bool ok = Choix.Executer([](TFormChoixEnreg& f) {
        f.EditIdent()->setText("401");
        PendantAffichage([&f] { f.close(); });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(Comptes.FieldByName("CODE").AsString(), "6010");
}

TEST_F(ChoixEnregTest, ListeVideOKInterdit)
{
    // With no record to choose, OK is disabled from the start and closing the form returns false.
    Comptes.EmptyTable();
    const bool ok = Choix.Executer([](TFormChoixEnreg& f) {
        EXPECT_FALSE(f.BoutonOK()->isEnabled());
        PendantAffichage([&f] { f.close(); });
    });
    EXPECT_FALSE(ok);
}

TEST_F(ChoixEnregTest, InformationAuClicDroit)
{
    // This field supplies the popup's text for the current record, so the search for 401 must come
    // before the right click.
    Choix.ChampInfo = "LIBELLE";
    Choix.Executer([this](TFormChoixEnreg& f) {
        EXPECT_FALSE(f.Grille()->toolTip().isEmpty());
        f.EditIdent()->setText("401");
        QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(5, 5), f.Grille()->viewport()->mapToGlobal(QPointF(5, 5)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        // The event goes to the viewport because that is where an item view receives its mouse
        // events.
        QApplication::sendEvent(f.Grille()->viewport(), &relache);
        TFormHintFenetre* popup = nullptr;
        // The popup is a window of its own, so it is looked for among the top-level windows, not
        // under the form.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFormHintFenetre*>(w); p && p->isVisible()) popup = p;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->TexteInfos(), "Fournisseurs");
        delete popup;
        PendantAffichage([&f] { f.close(); });
    });
}

TEST_F(ChoixEnregTest, SansColonnesTriablesSurLeJeuDeLAppelant)
{
    // The caller's own filter refuses 6064; it still decides inside the chooser and afterwards.
    Comptes.SetOnFilterRecord([](TMemDataSet& D, bool& Accepte) { Accepte = D.FieldByName("CODE").AsString() != "6064"; });
    Comptes.SetFiltered(true);
    // Without sortable columns the chooser works on the caller's dataset itself, not on a copy, so
    // its filter and its moves act directly on Comptes.
    Choix.TriColonne = false;
    Choix.ChampAffZoneDeSaisie = "LIBELLE";
    const bool ok = Choix.Executer([this](TFormChoixEnreg& f) {
        EXPECT_FALSE(f.ColonnesTriables());
        EXPECT_EQ(&f.Donnees(), &Comptes);
        f.AppliquerVue(true);
        // Both filters apply together: "606" fits 6061, 6063 and 6064, and the caller's own filter
        // takes out 6064.
        f.MemoFiltre()->setPlainText("606");
        EXPECT_EQ(Comptes.RecordCount(), 2);  // 6061 and 6063
        f.EditIdent()->setText("6063");
        EXPECT_EQ(Comptes.FieldByName("CODE").AsString(), "6063");
        // The signal is emitted by hand in place of a mouse click. The click puts the label in the
        // edit, and that new text must not start a search that leaves 6063.
        emit f.Grille()->clicked(f.Grille()->currentIndex());
        EXPECT_EQ(f.EditIdent()->text(), "ELECTRICITE atelier");
        PendantAffichage([&f] { f.BoutonOK()->click(); });
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Comptes.FieldByName("CODE").AsString(), "6063");
    // The chooser's filter is gone but the caller's is still on: five rows less 6064 make four.
    EXPECT_TRUE(Comptes.Filtered());
    EXPECT_EQ(Comptes.RecordCount(), 4);  // its own filter alone again
}

} // namespace
