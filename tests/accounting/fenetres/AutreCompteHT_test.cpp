// "Multi hors-taxe" driven by its control names on a Jet dossier: the orders renumbered in the
// presentation's order (999999 last), the shares of the uses, the arrows of the manual mode,
// adding, removing and resetting the list.
#include "FenetresCompta.h"

#include "F_AutreCompteHT.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

class AutreCompteHT : public FenetreCompta {
protected:
    void SetUp() override
    {
        FenetreCompta::SetUp();
        if (HasFatalFailure()) return;
        Sql("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))");
        for (const char* c : {"401000", "606100", "607000", "622000"})
            Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('%1', 'Compte %1')").arg(QString::fromLatin1(c)));
        Ligne("401000", "607000", 3, 2);
        Ligne("401000", "606100", 1, 1);
        Ligne("401000", "699999", 0, 999999); // counted by an entry, not in the chart
        Ligne("411000", "706000", 0, 1);
        OuvrirDossier();
    }
    void Ligne(const char* Compte, const char* CompteHT, int Frequence, int Ordre)
    {
        Sql(QStringLiteral("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE) VALUES ('%1', '%2', %3, %4)")
                .arg(QString::fromLatin1(Compte), QString::fromLatin1(CompteHT), QString::number(Frequence), QString::number(Ordre)));
    }
    // "code:order" of the account's rows, in code order.
    QStringList Ordres(const char* Compte)
    {
        QStringList r;
        auto q = ZUBBdd::CreerRequete(Base(),
                                      QStringLiteral("SELECT ACH_CPT_CODE, ACH_ORDRE FROM AUTRE_COMPTE_HT WHERE CPT_CODE = '%1' "
                                                     "ORDER BY ACH_CPT_CODE")
                                          .arg(QString::fromLatin1(Compte)),
                                      true);
        for (q->First(); !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed() + u':' + q->Fields(1).AsString();
        return r;
    }
    static QStringList Colonne(const QTableWidget& Grille, int Colonne)
    {
        QStringList r;
        for (int i = 0; i < Grille.rowCount(); ++i) r << Grille.item(i, Colonne)->text();
        return r;
    }
    template <class T>
    T* Controle(QWidget& Fenetre, const char* Nom)
    {
        auto* c = Fenetre.findChild<T*>(QString::fromLatin1(Nom));
        EXPECT_NE(c, nullptr) << Nom;
        return c;
    }
};

TEST_F(AutreCompteHT, ModeAutomatique)
{
    TFormAutreCompteHT f;
    f.Preparer(QStringLiteral("401000"), QStringLiteral("Fournisseur énergie"), true);
    f.show();
    auto* grille = Controle<QTableWidget>(f, "GrilleAutreCompteHT");
    EXPECT_EQ(Colonne(*grille, 0), (QStringList{QStringLiteral("607000"), QStringLiteral("606100"), QStringLiteral("699999")}));
    EXPECT_EQ(Colonne(*grille, 1), (QStringList{QStringLiteral("Compte 607000"), QStringLiteral("Compte 606100"), QString()}));
    EXPECT_EQ(Colonne(*grille, 2), (QStringList{QStringLiteral("75,0000"), QStringLiteral("25,0000"), QStringLiteral("0,0000")}));
    EXPECT_EQ(f.SommeFrequence(), 4);
    EXPECT_EQ(Ordres("401000"), (QStringList{QStringLiteral("606100:2"), QStringLiteral("607000:1"), QStringLiteral("699999:3")}));
    EXPECT_FALSE(Controle<QPushButton>(f, "BtnMonter")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(f, "BtnDescendre")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(f, "BtnAjouter")->isVisibleTo(&f));
    EXPECT_TRUE(f.CptHtAuto());
    CapturerFenetre(f, "multi_hors_taxe");

    // A list whose uses total 0 shows 0 % everywhere.
    TFormAutreCompteHT g;
    g.Preparer(QStringLiteral("411000"), QString(), true);
    EXPECT_EQ(Controle<QTableWidget>(g, "GrilleAutreCompteHT")->item(0, 2)->text(), QStringLiteral("0,0000"));
}

TEST_F(AutreCompteHT, ModeManuel)
{
    TFormAutreCompteHT f;
    f.Preparer(QStringLiteral("401000"), QString(), false);
    f.show();
    auto* grille = Controle<QTableWidget>(f, "GrilleAutreCompteHT");
    // The counterpart counted by an entry (order 999999) comes last, numbered 3.
    EXPECT_EQ(Colonne(*grille, 0), (QStringList{QStringLiteral("606100"), QStringLiteral("607000"), QStringLiteral("699999")}));
    EXPECT_EQ(Ordres("401000"), (QStringList{QStringLiteral("606100:1"), QStringLiteral("607000:2"), QStringLiteral("699999:3")}));
    auto* monter = Controle<QPushButton>(f, "BtnMonter");
    auto* descendre = Controle<QPushButton>(f, "BtnDescendre");
    EXPECT_FALSE(monter->isEnabled());
    EXPECT_TRUE(descendre->isEnabled());
    descendre->click();
    EXPECT_EQ(Colonne(*grille, 0), (QStringList{QStringLiteral("607000"), QStringLiteral("606100"), QStringLiteral("699999")}));
    EXPECT_EQ(grille->currentRow(), 1) << "the moved row stays current";
    EXPECT_TRUE(monter->isEnabled());
    grille->setCurrentCell(2, 0);
    EXPECT_FALSE(descendre->isEnabled());

    EXPECT_TRUE(Controle<QPushButton>(f, "BtnAjouter")->isVisibleTo(&f));
    f.AjouterCompte(QStringLiteral("622000"));
    f.AjouterCompte(QStringLiteral("607000"));
    EXPECT_EQ(Ordres("401000"), (QStringList{QStringLiteral("606100:2"), QStringLiteral("607000:1"), QStringLiteral("622000:4"),
                                             QStringLiteral("699999:3")}));
    Controle<QRadioButton>(f, "RadioAuto")->setChecked(true);
    EXPECT_TRUE(f.CptHtAuto());
    EXPECT_FALSE(Controle<QPushButton>(f, "BtnAjouter")->isVisibleTo(&f));
    EXPECT_FALSE(descendre->isEnabled());
    EXPECT_EQ(grille->item(0, 0)->text(), QStringLiteral("607000"));
}

TEST_F(AutreCompteHT, SuppressionEtReinitialisation)
{
    TFormAutreCompteHT f;
    f.Preparer(QStringLiteral("401000"), QString(), true);
    f.show();
    auto* supprimer = Controle<QPushButton>(f, "BtnSupprimer");
    Scenario->Repondre(mrNo).Repondre(mrYes);
    supprimer->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Etes-vous sûr de vouloir supprimer le compte \"607000\" ?"));
    EXPECT_EQ(Ordres("401000").size(), 3);
    supprimer->click();
    EXPECT_EQ(Ordres("401000"), (QStringList{QStringLiteral("606100:2"), QStringLiteral("699999:3")}));
    Scenario->Repondre(mrYes);
    Controle<QPushButton>(f, "BtnReinitialiser")->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Etes-vous sûr de vouloir supprimer les comptes HT pour le compte \"401000\" ?"));
    EXPECT_TRUE(Ordres("401000").isEmpty());
    EXPECT_EQ(Ordres("411000").size(), 1) << "another account's list stays";
    EXPECT_FALSE(supprimer->isEnabled());
    Scenario->Repondre(mrOk);
    f.Supprimer();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Aucun compte à supprimer"));
}

} // namespace
