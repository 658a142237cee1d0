// "Gestion des unités" and "Transfert d'unité" driven by their control names on a Jet dossier:
// the check before a move, the decimal count's minimum, adding and deleting (a unit in use
// refused, the last one deleted starting a new first unit), the transfer's compatibility and its
// statements.
#include "FenetresCompta.h"

#include "F_TrfUnite.h"
#include "F_Unite.h"
#include "U_EditMonnaie.h"
#include "U_GestionUnites.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

class Unites : public FenetreCompta {
protected:
    void SetUp() override
    {
        FenetreCompta::SetUp();
        if (HasFatalFailure()) return;
        Sql("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))");
        Unite("KG", "Kilogramme", 4);
        Unite("L", "Litre", 2);
        Unite("M3", "Mètre cube", 4);
        OuvrirDossier();
    }
    void Unite(const char* Code, const char* Libelle, int Decimales)
    {
        Sql(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB, UN_DEC, UN_MINQTE, UN_MAXQTE, UN_MINPRIXUNI, UN_MAXPRIXUNI) "
                           "VALUES ('%1', '%2', %3, 0.0001, 999999.9999, 0.0001, 999999.9999)")
                .arg(QString::fromUtf8(Code), QString::fromUtf8(Libelle), QString::number(Decimales)));
    }
    QString Valeur(const QString& Requete)
    {
        auto r = ZUBBdd::CreerRequete(Base(), Requete, true);
        return r->IsEmpty() ? QString() : r->Fields(0).AsString().trimmed();
    }
    template <class T>
    T* Controle(QWidget& Fenetre, const char* Nom)
    {
        auto* c = Fenetre.findChild<T*>(QString::fromLatin1(Nom));
        EXPECT_NE(c, nullptr) << Nom;
        return c;
    }
};

TEST_F(Unites, ControleAvantDeplacement)
{
    TFormUnite f;
    f.Preparer();
    f.show();
    auto* code = Controle<QLineEdit>(f, "DBEditCODE");
    auto* minq = Controle<TEditMonnaie>(f, "EditMonnaieMinQ");
    EXPECT_EQ(code->text(), QStringLiteral("KG"));
    EXPECT_TRUE(Controle<QRadioButton>(f, "RadioButtonQuatre")->isChecked());
    CapturerFenetre(f, "gestion_unites");

    // A lowest quantity of 0 stops the move on its field.
    minq->setText(QStringLiteral("0"));
    Scenario->Repondre(mrOk);
    Controle<QToolButton>(f, "NavSuivant")->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("La quantité minimale ne peut être inférieure à 0.0001"));
    EXPECT_EQ(code->text(), QStringLiteral("KG"));
    EXPECT_EQ(f.focusWidget(), minq);

    // Two decimals turn the zero into 0.01; the move then writes the unit.
    minq->SetMontant(Currency());
    Controle<QRadioButton>(f, "RadioButtonDeux")->setChecked(true);
    EXPECT_EQ(minq->Montant(), Currency(0.01));
    Controle<QToolButton>(f, "NavSuivant")->click();
    EXPECT_EQ(code->text(), QStringLiteral("L"));
    const auto kg = LireUnite(QStringLiteral("KG"));
    ASSERT_TRUE(kg);
    EXPECT_EQ(kg->UN_DEC, 2);
    EXPECT_EQ(kg->UN_MINQTE, Currency(0.01));

    // The checks run in order: label first, then the quantity bounds, then the prices.
    Controle<QLineEdit>(f, "DBEditLIB")->clear();
    Controle<TEditMonnaie>(f, "EditMonnaieMaxPU")->setText(QString());
    Scenario->Repondre(mrOk).Repondre(mrOk);
    Controle<QToolButton>(f, "NavDernier")->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Vous devez saisir un libellé pour l'unité"));
    Controle<QLineEdit>(f, "DBEditLIB")->setText(QStringLiteral("Litre"));
    Controle<QToolButton>(f, "NavDernier")->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Le prix unitaire minimum ne peut être supérieure à celui maximum"));
    Controle<QPushButton>(f, "BtnAnnuler")->click();
    Controle<QToolButton>(f, "NavDernier")->click();
    EXPECT_EQ(code->text(), QStringLiteral("M3"));
    EXPECT_TRUE(f.DonneesModifiees());
}

TEST_F(Unites, AjoutEtSuppression)
{
    Sql("INSERT INTO LIGNE_ECRITURE (ECR_CODE, LE_ORDRE, UN_CODE) VALUES (1, 1, 'L')");
    TFormUnite f;
    f.Preparer();
    f.show();
    // A new code: upper case, the values of a new unit, written once labelled.
    Scenario->Saisir(QStringLiteral("t"));
    Controle<QPushButton>(f, "BtnAjouter")->click();
    EXPECT_EQ(Controle<QLineEdit>(f, "DBEditCODE")->text(), QStringLiteral("T"));
    EXPECT_EQ(Controle<TEditMonnaie>(f, "EditMonnaieMaxQ")->Montant(), Currency(999999.9999));
    Controle<QLineEdit>(f, "DBEditLIB")->setText(QStringLiteral("Tonne"));
    Controle<QToolButton>(f, "NavPremier")->click();
    EXPECT_EQ(Valeur(QStringLiteral("SELECT UN_LIB FROM UNITE WHERE UN_CODE = 'T'")), QStringLiteral("Tonne"));
    // An existing code is refused.
    Scenario->Saisir(QStringLiteral("kg")).Repondre(mrOk);
    Controle<QPushButton>(f, "BtnAjouter")->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Code déjà existant !"));

    // L is used by an entry line.
    Controle<QToolButton>(f, "NavSuivant")->click();
    ASSERT_EQ(Controle<QLineEdit>(f, "DBEditCODE")->text(), QStringLiteral("L"));
    Scenario->Repondre(mrOk);
    Controle<QPushButton>(f, "BtnSupprimer")->click();
    EXPECT_EQ(DernierMessage(), QStringLiteral("Vous ne pouvez pas supprimer une unité contenant des écritures !"));
    EXPECT_EQ(Compter("UNITE"), 4);

    // Deleting every other unit: the last one gone, a new first unit is asked for.
    Sql("DELETE FROM LIGNE_ECRITURE");
    for (int i = 0; i < 3; ++i) {
        Scenario->Repondre(mrYes);
        Controle<QPushButton>(f, "BtnSupprimer")->click();
    }
    EXPECT_EQ(DernierMessage(), QStringLiteral("Etes-vous sûr de vouloir supprimer cette unité ?"));
    Scenario->Repondre(mrYes).Saisir(QStringLiteral("PCE"));
    Controle<QPushButton>(f, "BtnSupprimer")->click();
    EXPECT_EQ(Compter("UNITE"), 0);
    EXPECT_EQ(Controle<QLineEdit>(f, "DBEditCODE")->text(), QStringLiteral("PCE"));
    EXPECT_TRUE(Controle<QRadioButton>(f, "RadioButtonQuatre")->isChecked());
    EXPECT_EQ(Controle<TEditMonnaie>(f, "EditMonnaieMinQ")->Montant(), Currency::FromRaw(1));
    EXPECT_EQ(Controle<TEditMonnaie>(f, "EditMonnaieMinPU")->Montant(), Currency::FromRaw(1));
    Controle<QLineEdit>(f, "DBEditLIB")->setText(QStringLiteral("Pièce"));
    Controle<QPushButton>(f, "BtnFermer")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Valeur(QStringLiteral("SELECT UN_LIB FROM UNITE WHERE UN_CODE = 'PCE'")), QStringLiteral("Pièce"));
}

// Asked from another window: the code proposed, the new unit written at once and its code given
// back, the modification buttons hidden; a code refused gives nothing and closes the window.
TEST_F(Unites, AjouterUniteDepuisUneAutreFenetre)
{
    TFormUnite f;
    Scenario->Saisir(QStringLiteral("pce"));
    EXPECT_EQ(f.AjouterUnite(QStringLiteral("P")), QStringLiteral("PCE"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(Controle<QFrame>(f, "PanelModif")->isVisible());
    EXPECT_EQ(Controle<QLineEdit>(f, "DBEditCODE")->text(), QStringLiteral("PCE"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT UN_DEC FROM UNITE WHERE UN_CODE = 'PCE'")), QStringLiteral("4"));
    Controle<QLineEdit>(f, "DBEditLIB")->setText(QStringLiteral("Pièce"));
    Controle<QPushButton>(f, "BtnFermer")->click();
    EXPECT_EQ(Valeur(QStringLiteral("SELECT UN_LIB FROM UNITE WHERE UN_CODE = 'PCE'")), QStringLiteral("Pièce"));

    TFormUnite g;
    Scenario->Saisir(QStringLiteral("kg")).Repondre(mrOk);
    EXPECT_EQ(g.AjouterUnite(QStringLiteral("KG")), QString());
    EXPECT_FALSE(g.isVisible());
}

TEST_F(Unites, FenetreVideFermeeSansControle)
{
    Sql("DELETE FROM UNITE");
    Scenario->Saisir(QString());
    TFormUnite f;
    f.Preparer();
    f.show();
    Controle<QPushButton>(f, "BtnFermer")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Scenario->Dialogues().size(), 0);
}

TEST_F(Unites, Transfert)
{
    Sql("INSERT INTO LIGNE_ECRITURE (ECR_CODE, LE_ORDRE, UN_CODE, UN_CODE2) VALUES (1, 1, 'L', 'L')");
    Sql("INSERT INTO HISTO_LIGNE_ECRITURE (HE_CODE, HLE_ORDRE, UN_CODE) VALUES (1, 1, 'L')");
    TFormTrfUnite f;
    f.SetCptTrf(QStringLiteral("KG"));
    f.show();
    auto* destination = Controle<QLineEdit>(f, "EditCptDest");
    auto* ok = Controle<QPushButton>(f, "BitBtnOK");
    auto* alerte = Controle<QLabel>(f, "LabelIncompatible");
    EXPECT_EQ(Controle<QLabel>(f, "LabelEditCptTrf")->text(), QStringLiteral("Kilogramme"));
    EXPECT_FALSE(ok->isEnabled());
    // Table of cases: destination typed → warning shown, OK enabled.
    const struct {
        const char* Source;
        const char* Destination;
        bool Alerte, OK;
    } cas[] = {{"KG", "L", true, false}, {"KG", "KG", false, false}, {"KG", "XX", false, false},
               {"L", "KG", false, true}, {"KG", "M3", false, true}};
    for (const auto& c : cas) {
        Controle<QLineEdit>(f, "EditCptTrf")->setText(QString::fromLatin1(c.Source));
        destination->setText(QString::fromLatin1(c.Destination));
        EXPECT_EQ(alerte->isVisible(), c.Alerte) << c.Source << " → " << c.Destination;
        EXPECT_EQ(ok->isEnabled(), c.OK) << c.Source << " → " << c.Destination;
    }
    Controle<QLineEdit>(f, "EditCptTrf")->setText(QStringLiteral("L"));
    destination->setText(QStringLiteral("KG"));
    CapturerFenetre(f, "transfert_unite");
    Scenario->Repondre(mrNo);
    ok->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Valeur(QStringLiteral("SELECT UN_CODE FROM LIGNE_ECRITURE")), QStringLiteral("L"));
    Controle<QCheckBox>(f, "CheckBoxHistorique")->setChecked(true);
    Scenario->Repondre(mrYes);
    ok->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(DernierMessage(), QStringLiteral("Attention ! Toutes les lignes d'écritures ayant pour unité \"L\" vont maintenant "
                                               "avoir pour unité \"KG\"\r\nVoulez-vous vraiment continuer ?"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT UN_CODE FROM LIGNE_ECRITURE")), QStringLiteral("KG"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT UN_CODE2 FROM LIGNE_ECRITURE")), QStringLiteral("L")) << "the second unit stays";
    EXPECT_EQ(Valeur(QStringLiteral("SELECT UN_CODE FROM HISTO_LIGNE_ECRITURE")), QStringLiteral("KG"));
}

} // namespace
