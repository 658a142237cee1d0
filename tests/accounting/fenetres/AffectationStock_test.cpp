// "Affectation compte de stock" driven by its control names on a Jet dossier: the purchase
// accounts offered (603 left out), the list under the two boxes and a root, ticks toggled by
// Space and double click, "&Ok" writing only what changed, and a refusal of the database
// writing nothing.
#include "FenetresCompta.h"

#include "F_AffectationCompteStock.h"
#include "U_EditRacine.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

class AffectationStock : public FenetreCompta {
protected:
    void SetUp() override
    {
        FenetreCompta::SetUp();
        if (HasFatalFailure()) return;
        Sql("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))");
        for (const char* c : {"310000", "320000", "330000", "601000", "602000", "603100", "607000"})
            Compte(QString::fromLatin1(c));
        Lien("310000", "607000");
        Lien("320000", "607000");
        Lien("330000", "602000");
    }
    void Compte(const QString& Code)
    {
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('%1', 'Compte %1')").arg(Code));
    }
    void Lien(const QString& Stock, const QString& Achat)
    {
        Sql(QStringLiteral("INSERT INTO COMPTE_STOCK (CPT_CODE, STK_CPT_AFF) VALUES ('%1', '%2')").arg(Stock, Achat));
    }
    QStringList Liens()
    {
        QStringList liens;
        auto r = ZUBBdd::CreerRequete(Base(), QStringLiteral("SELECT CPT_CODE, STK_CPT_AFF FROM COMPTE_STOCK"), true);
        for (r->First(); !r->Eof(); r->Next())
            liens << r->Fields(0).AsString().trimmed() + QStringLiteral(">") + r->Fields(1).AsString().trimmed();
        liens.sort();
        return liens;
    }
    static QStringList Visibles(const QTableWidget& Grille)
    {
        QStringList codes;
        for (int i = 0; i < Grille.rowCount(); ++i)
            if (!Grille.isRowHidden(i)) codes << Grille.item(i, 1)->text();
        return codes;
    }
    template <class T>
    T* Controle(QWidget& Fenetre, const char* Nom)
    {
        auto* c = Fenetre.findChild<T*>(QString::fromLatin1(Nom));
        EXPECT_NE(c, nullptr) << Nom;
        return c;
    }
};

TEST_F(AffectationStock, ListeEtFiltres)
{
    OuvrirDossier();
    TFormAffectationCompteStock f;
    const int attentes = Scenario->NombreAttentes();
    ASSERT_TRUE(f.Preparer(QStringLiteral("310000")));
    EXPECT_EQ(Scenario->NombreAttentes(), attentes + 1) << "the loading runs in its wait window";
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Affectation du compte de stock \"310000\""));
    auto* grille = Controle<QTableWidget>(f, "GrilleComptes");
    auto* coches = Controle<QCheckBox>(f, "CheckBoxCoches");
    auto* affectes = Controle<QCheckBox>(f, "CheckBoxAffectes");
    ASSERT_EQ(grille->rowCount(), 3) << "603 accounts are not purchase accounts to link";
    EXPECT_EQ(grille->item(2, 3)->text(), QStringLiteral("310000;320000"));
    const struct {
        bool Coches, Affectes;
        const char* Racine;
        QStringList Attendus;
    } cas[] = {
        {false, false, "", {QStringLiteral("601000")}},
        {true, false, "", {QStringLiteral("601000"), QStringLiteral("607000")}},
        {false, true, "", {QStringLiteral("601000"), QStringLiteral("602000")}},
        {true, true, "", {QStringLiteral("601000"), QStringLiteral("602000"), QStringLiteral("607000")}},
        {true, true, "607", {QStringLiteral("607000")}},
        {false, false, "607", {}},
    };
    for (const auto& c : cas) {
        coches->setChecked(c.Coches);
        affectes->setChecked(c.Affectes);
        coches->clicked(c.Coches);
        Controle<TEditRacine>(f, "EditRacine")->setText(QString::fromLatin1(c.Racine));
        EXPECT_EQ(Visibles(*grille), c.Attendus) << c.Coches << c.Affectes << c.Racine;
    }
    Controle<TEditRacine>(f, "EditRacine")->clear();
    coches->setChecked(true);
    affectes->setChecked(true);
    coches->clicked(true);
    CapturerFenetre(f, "affectation_compte_stock");

    // 601000 ticked by Space, 602000 ticked then unticked, 607000 unticked by a double click.
    grille->setCurrentCell(0, 1);
    QKeyEvent espace(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(grille, &espace);
    grille->setCurrentCell(1, 1);
    QApplication::sendEvent(grille, &espace);
    grille->setCurrentCell(1, 1);
    QApplication::sendEvent(grille, &espace);
    grille->setCurrentCell(2, 1);
    grille->cellDoubleClicked(2, 1);
    EXPECT_EQ(f.Liste().AAjouter(), QStringList{QStringLiteral("601000")});
    EXPECT_EQ(f.Liste().ARetirer(), QStringList{QStringLiteral("607000")});
    Controle<QPushButton>(f, "BtnOk")->click();
    EXPECT_EQ(Scenario->NombreAttentes(), attentes + 2) << "the writes run in their wait window";
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Liens(), (QStringList{QStringLiteral("310000>601000"), QStringLiteral("320000>607000"),
                                    QStringLiteral("330000>602000")}));
}

// The dossier's COMPTE_STOCK is keyed on the stock account alone: a second purchase account for
// the same stock account is refused by the database, and then nothing at all is written.
TEST_F(AffectationStock, RefusDeLaBaseSansEcriture)
{
    OuvrirDossier();
    TFormAffectationCompteStock f;
    ASSERT_TRUE(f.Preparer(QStringLiteral("310000")));
    f.show();
    Controle<QCheckBox>(f, "CheckBoxCoches")->click();
    Controle<QCheckBox>(f, "CheckBoxAffectes")->click();
    auto* grille = Controle<QTableWidget>(f, "GrilleComptes");
    grille->selectAll();
    f.BasculerSelection(); // 601000 and 602000 ticked, 607000 unticked
    ASSERT_EQ(f.Liste().AAjouter().size(), 2);
    Scenario->Repondre(mrOk);
    Controle<QPushButton>(f, "BtnOk")->click();
    EXPECT_TRUE(DernierMessage().startsWith(QStringLiteral("Les affectations n'ont pas pu être enregistrées !")));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Liens(), (QStringList{QStringLiteral("310000>607000"), QStringLiteral("320000>607000"),
                                    QStringLiteral("330000>602000")}));
    // One account only: the link is replaced.
    grille->setCurrentCell(1, 1);
    grille->cellDoubleClicked(1, 1);
    Controle<QPushButton>(f, "BtnOk")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Liens(), (QStringList{QStringLiteral("310000>601000"), QStringLiteral("320000>607000"),
                                    QStringLiteral("330000>602000")}));
}

TEST_F(AffectationStock, SansCompteAchat)
{
    Sql("DELETE FROM COMPTE WHERE CPT_CODE LIKE '60*'");
    OuvrirDossier();
    Scenario->Repondre(mrOk);
    TFormAffectationCompteStock f;
    f.AfficherFeuille(QStringLiteral("310000"));
    EXPECT_EQ(DernierMessage(), QStringLiteral("Aucun compte disponible pour l'affectation"));
    EXPECT_FALSE(f.isVisible());
}

} // namespace
