// The account edit on a dossier of Jet files: the full check of an entered account step by step,
// the search list as keys are typed, completion, and the exit rules.
#include "../DossierCompta.h"

#include "U_EditCompteQt.h"

#include <InterfaceScenario.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char nom[] = "tests_accounting_fenetres";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

void TaperAvecRetour(QWidget& Controle, const QString& Texte)
{
    for (QChar c : Texte) {
        QKeyEvent appui(QEvent::KeyPress, c == u'\b' ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&Controle, &appui);
    }
}

void Touche(QWidget& Controle, int Cle)
{
    QKeyEvent appui(QEvent::KeyPress, Cle, Qt::NoModifier);
    QApplication::sendEvent(&Controle, &appui);
}

class EditCompte : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        Application();
        DossierCompta<ContexteJet>::SetUp();
        if (HasFatalFailure())
            return;
        Sql("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_LONG_CPT) VALUES (DATESERIAL(2024, 9, 30), 8)");
        for (const char* code : {"40100000", "40110000", "60100000", "60610000", "51200000", "C0DUPONT", "FDUPRE"})
            Compte(code);
        Compte("41100000", QString(), true);
        Sql("UPDATE COMPTE SET CPT_LIB = 'Dupont SA' WHERE CPT_CODE = 'C0DUPONT'");
        Sql("UPDATE COMPTE SET CPT_LIB = 'A Dupré' WHERE CPT_CODE = 'FDUPRE'");
        Sql("UPDATE COMPTE SET CPT_INTERDIT_SAISIE = TRUE WHERE CPT_CODE = '51200000'");
        Journal("AC", 1);
        Journal("OD", 4);
        Sql("UPDATE JOURNAL SET JNL_CF6 = '60610000', JNL_RI0 = '512' WHERE JNL_CODE = 'AC'");
        LigneBalance("60100000");
        Sql("UPDATE BALANCE SET COL_CODE_SUP_NP1 = 'SUP1' WHERE CPT_CODE = '60100000'");
        OuvrirDossier();
        SqlCommun("UPDATE CABINET_PARAMETRE SET CAB_SAISIE_SUPERV = 'N'");
        DataModuleBDDCompta().TableCABINET_PARAMETRE().Refresh();
        // The whole chart, collective accounts included, as an account window holds it.
        Plan.SetDataBase(&Base());
        Plan.SetTableName("COMPTE");
        Plan.Open();
        Scenario = new TInterfaceScenario;
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::unique_ptr<IInterfaceUtilisateur>(Scenario));
        Fenetre = std::make_unique<QWidget>();
        Fenetre->resize(500, 400);
    }
    void TearDown() override
    {
        Plan.Close();
        Fenetre.reset();
        Garde.reset();
        DossierCompta<ContexteJet>::TearDown();
    }

    // The warnings shown since the last call.
    QStringList Avertissements()
    {
        QStringList textes;
        for (const TDemandeDialogue& d : Scenario->Dialogues())
            textes << d.Message;
        textes = textes.mid(FVus);
        FVus += static_cast<int>(textes.size());
        return textes;
    }

    TZUBTable Plan{"TablePlan"};
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    std::unique_ptr<QWidget> Fenetre;
    int FVus = 0;
};

TEST_F(EditCompte, EtapesDuControle)
{
    struct Cas {
        QString Texte;
        QString Journal;
        TDateTime Date;
        bool Resultat;
        QString TexteFinal;
        QStringList Messages;
    };
    const TDateTime avantRevision = EncodeDate(2024, 6, 1);
    const TDateTime apresRevision = EncodeDate(2024, 10, 15);
    const QList<Cas> cas = {
        {"", "", {}, true, "", {}},
        {"4#1!", "", {}, false, "4#1!",
         {"Caractère interdit dans le numéro de compte !", "Caractère interdit dans le numéro de compte !"}},
        // Frequent accounts: the journal's, else the first account of the class, else refused.
        {"6", "AC", {}, true, "60610000", {}},
        {"4", "AC", {}, true, "40100000", {}},
        {"7", "AC", {}, false, "7", {"Compte fréquent n°7 non renseigné et aucun compte de classe 7 trouvé!"}},
        {"X1", "", {}, false, "X1", {"Numéro de compte comptable incorrect !"}},
        {"5", "", {}, false, "5", {"Numéro de compte comptable incorrect !"}},
        {"5121", "AC", {}, false, "5121", {"Racine de compte interdite !"}},
        // An unknown journal brings neither frequent accounts nor forbidden roots.
        {"512", "ZZ", {}, false, "51200000", {"La saisie sur ce compte est interdite !"}},
        {"411", "", {}, false, "41100000", {"Impossible de saisir un collectif !"}},
        {"601", "OD", avantRevision, false, "60100000", {"Ce compte est supervisé !"}},
        {"601", "OD", apresRevision, true, "60100000", {}},
        {"401", "", avantRevision, true, "40100000", {}},
    };
    TZUBTable& comptes = Plan;
    for (const Cas& c : cas) {
        // The journal table left on the journal with forbidden roots.
        ASSERT_TRUE(DataModuleBDDCompta().TableJOURNAL().FindKey({Variant(QStringLiteral("AC"))}));
        TEditCompte edit(Fenetre.get());
        edit.setText(c.Texte);
        for (int i = 0; i < c.Messages.size(); ++i)
            Scenario->Repondre(mrOk);
        EXPECT_EQ(edit.ControlerCompte(comptes, c.Journal, false, false, nullptr, c.Date), c.Resultat)
            << c.Texte.toStdString() << " " << c.Journal.toStdString();
        EXPECT_EQ(edit.text(), c.TexteFinal) << c.Texte.toStdString();
        EXPECT_EQ(Avertissements(), c.Messages) << c.Texte.toStdString();
        if (comptes.State() != dsBrowse)
            comptes.Cancel();
    }
}

TEST_F(EditCompte, CompteManquantCreeParLaFiche)
{
    TZUBTable& comptes = Plan;
    TEditCompte edit(Fenetre.get());
    edit.setText("467");
    // Without the card the new record is left to the caller.
    EXPECT_TRUE(edit.ControlerCompte(comptes, QString(), false, false, nullptr, {}));
    EXPECT_EQ(comptes.State(), dsInsert);
    EXPECT_EQ(comptes.FieldByName("CPT_CODE").AsString(), "46700000");
    comptes.Cancel();

    // A refused card leaves nothing behind.
    edit.FicheCompte = [](TZUBTable&, QString&, QWidget*) { return false; };
    edit.setText("467");
    EXPECT_FALSE(edit.ControlerCompte(comptes, QString(), false, true, nullptr, {}));
    EXPECT_EQ(comptes.State(), dsBrowse);

    // A saved card gives its code.
    edit.FicheCompte = [](TZUBTable& Table, QString& Code, QWidget*) {
        Code = "46710000";
        Table.FieldByName("CPT_CODE").SetAsString(Code);
        Table.FieldByName("CPT_LIB").SetAsString("Divers");
        Table.FieldByName("CPT_CATEG").SetAsString("G");
        Table.Post();
        return true;
    };
    edit.setText("467");
    EXPECT_TRUE(edit.ControlerCompte(comptes, QString(), false, true, nullptr, {}));
    EXPECT_EQ(edit.text(), "46710000");
    EXPECT_EQ(Compter("COMPTE", "CPT_CODE = '46710000'"), 1);
}

TEST_F(EditCompte, RechercheEtCompletion)
{
    TEditCompte edit(Fenetre.get());
    edit.move(20, 20);
    edit.SetRechercheInc(true);
    edit.SetRechercheParLib(true);
    EXPECT_TRUE(edit.AffListeDeroulante());
    EXPECT_EQ(edit.Taille(), 8);
    Fenetre->show();
    edit.setFocus();

    // Completion of a typed number once the typing pauses.
    TaperAvecRetour(edit, "4");
    edit.ExecuterRecherchePendante();
    EXPECT_EQ(edit.text(), "4");
    TaperAvecRetour(edit, "0");
    edit.ExecuterRecherchePendante();
    EXPECT_EQ(edit.text(), "40100000");
    EXPECT_EQ(edit.selectedText(), "100000");
    ASSERT_NE(edit.Liste(), nullptr);
    EXPECT_TRUE(edit.Liste()->isVisible());
    EXPECT_EQ(edit.Liste()->topLevelItemCount(), 2);  // the collective 411 is not offered
    EXPECT_GE(edit.Liste()->y(), edit.geometry().bottom() - 1);
    Touche(edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), "40110000");
    Touche(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit.Liste()->isVisible());

    // A label search: "*" then letters; the labels starting with the text first.
    edit.clear();
    TaperAvecRetour(edit, "*");
    EXPECT_EQ(edit.text(), "*");
    TaperAvecRetour(edit, "dup");
    edit.ExecuterRecherchePendante();
    ASSERT_EQ(edit.Liste()->topLevelItemCount(), 2);
    EXPECT_EQ(edit.Liste()->topLevelItem(0)->text(0), "C0DUPONT");
    EXPECT_EQ(edit.Liste()->topLevelItem(0)->text(1), "Dupont SA");
    // The same root again runs no query.
    const int recherches = edit.NbRecherches();
    edit.ChargerListe("+dup");
    EXPECT_EQ(edit.NbRecherches(), recherches);
    // Enter takes the selected entry's code.
    Touche(edit, Qt::Key_Return);
    EXPECT_TRUE(edit.ValideParToucheEntree());
    EXPECT_EQ(edit.text(), "C0DUPONT");
    EXPECT_FALSE(edit.Liste()->isVisible());
}

TEST_F(EditCompte, SortieDuControle)
{
    TEditCompte edit(Fenetre.get());
    QWidget autre(Fenetre.get());
    autre.setFocusPolicy(Qt::StrongFocus);
    int sorties = 0;
    QObject::connect(&edit, &TEditCompte::Sortie, [&] { ++sorties; });
    Fenetre->show();
    QApplication::setActiveWindow(Fenetre.get());

    auto sortir = [&](const QString& Texte) {
        edit.setFocus();
        edit.setText(Texte);
        autre.setFocus();
    };
    sortir("");
    EXPECT_EQ(sorties, 0);
    sortir("40a");
    EXPECT_EQ(edit.text(), "40A");
    EXPECT_EQ(sorties, 1);
    sortir("401");
    EXPECT_EQ(edit.text(), "40100000");
    EXPECT_EQ(sorties, 2);
    // A message or another window taking the focus is no exit.
    edit.setText("402");
    QFocusEvent autreFenetre(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&edit, &autreFenetre);
    EXPECT_EQ(edit.text(), "402");
    EXPECT_EQ(sorties, 2);
    Scenario->Repondre(mrOk);
    sortir("4é#");
    EXPECT_EQ(Avertissements(), QStringList{"Caractère interdit dans le numéro de compte !"});
    EXPECT_EQ(edit.text(), "4E#");
    EXPECT_EQ(sorties, 2);
}

TEST_F(EditCompte, DroitDeCreerDesComptes)
{
    TEditCompte edit(Fenetre.get());
    edit.setText("EditCompte");
    EXPECT_TRUE(edit.VerificationSecurite());
    edit.setText("CDUPONT");
    Scenario->Repondre(mrOk);
    EXPECT_FALSE(edit.VerificationSecurite());
    EXPECT_EQ(Avertissements(),
              QStringList{"Votre profil de sécurité ne vous autorise pas à créer des comptes clients"});
}

} // namespace
