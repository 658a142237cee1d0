// A macro replay that fills a record: the record chooser, opened by a click, is driven by its own
// section; "SAISIR" into a database amount edit writes its field and into a list edit selects
// its entry; the record read back from the database holds both.
#include "BaseFenetres.h"

#include <TDataSource.h>
#include <TField.h>
#include <U_ChoixEnreg.h>
#include <U_DBEditMonnaieCalc.h>
#include <U_EditListe.h>
#include <U_FicheBDD.h>
#include <mdBUTTONS.h>

namespace {

class TFormFiche : public TFicheBDD {
public:
    TFormFiche()
    {
        setObjectName("FormFiche");
        TableCompte = &CreerTable("TableCompte");
        TableCompte->SetDatabaseName(AliasFenetres);
        TableCompte->SetTableName("COMPTE");
        TableCompte->SetIndexName("PK_COMPTE");
        Source = &CreerDataSource("DataSourceCompte", TableCompte);
        EditSolde = new TDBEditMonnaie(this);
        EditSolde->setObjectName("EditSolde");
        EditSolde->DataSource = Source;
        EditSolde->DataField = "CPT_SOLDE";
        EditListe = new TEditListe(this);
        EditListe->setObjectName("EditListe");
        EditListe->SetListes({"A1", "B2"}, {"Achats", "Banque"});
        auto* choisir = new TXPBitBtn("Choisir", this);
        choisir->setObjectName("BtnChoisir");
        connect(choisir, &QPushButton::clicked, this, [this] {
            TChoixEnreg choix;
            choix.DataSource = Source;
            Choisi = choix.Executer();
        });
        auto* ok = new TXPBitBtn("&OK", this);
        ok->setObjectName("BtnOK");
        ok->SetModalResult(mrOk);
        // The label chosen in the list goes to the record the window stands on.
        connect(ok, &QPushButton::clicked, this, [this] {
            ModeEdition(*TableCompte);
            TableCompte->FieldByName("CPT_LIB").SetAsString(EditListe->Libelle());
        });
    }
    TZUBTable* TableCompte;
    TDataSource* Source;
    TDBEditMonnaie* EditSolde;
    TEditListe* EditListe;
    bool Choisi = false;
};

class MacroBDDTest : public BaseFenetresTest {};

TEST_F(MacroBDDTest, ChoixEnregMontantEtListeEcritsEnBase)
{
    AjouterCompte("401000", "Fournisseurs");
    AjouterCompte("411000", "Clients");
    AjouterCompte("412000", "Clients douteux");
    ChargerScript({"#FormFiche", "BtnChoisir CLIQUER", "#FormChoixEnreg", "EditIdent SAISIR 41", "BitBtnOK CLIQUER",
                   "EditSolde SAISIR 1234,5", "EditListe SAISIR b2", "BtnOK CLIQUER", "FIN Fiche saisie"});
    TFormFiche fenetre;
    EXPECT_EQ(fenetre.exec(), mrOk);
    EXPECT_TRUE(fenetre.Choisi);
    EXPECT_EQ(fenetre.EditListe->Code(), "B2");
    EXPECT_FALSE(MacroEnCours());
    // Written by the replay, posted when the window closed: read back from the base.
    EXPECT_EQ(LibelleEnBase("411000"), "Banque");
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(AliasFenetres, "COMPTE", "CPT_CODE", "411000", "CPT_SOLDE"), "1234,5");
    EXPECT_TRUE(ZUBBdd::RecupererValeurChampStr(AliasFenetres, "COMPTE", "CPT_CODE", "401000", "CPT_SOLDE").isEmpty());
}

} // namespace
