// The account card's rules without its window: defaults of a new account, which VAT attributes
// apply, collectives, the substitution radical's question, the ordered checks of a confirmation,
// and the save: the row with its side effects written whole or not at all.
#include "DossierCompta.h"

#include "EGestion.h"
#include "InterfaceScenario.h"
#include "U_EnregistrementCompte.h"
#include "U_ReglesModifCompte.h"
#include "U_UtilsGestionGeneral.h"

namespace {

TEST(ReglesModifCompte, NumeroEtDefauts)
{
    struct Cas {
        const char* Compte;
        const char* Fonction;
        char Lettrable;
    };
    for (const Cas& c : {Cas{"401000", "CCCG", 'O'}, Cas{"411200", "CCCG", 'O'}, Cas{"607000", "CCCG", 'N'},
                         Cas{"C12345", "CCCC", 'O'}, Cas{"FDUPONT", "CCCF", 'O'}, Cas{"4010", "CCCG", 'O'},
                         Cas{"40100", "CCCG", 'O'}, Cas{"41", "CCCG", 'N'}}) {
        const QString compte = QString::fromLatin1(c.Compte);
        SCOPED_TRACE(c.Compte);
        EXPECT_EQ(FonctionCreationCompte(TypeCompte(compte)), QString::fromLatin1(c.Fonction));
        EXPECT_EQ(LettrableParDefaut(compte), QChar::fromLatin1(c.Lettrable));
    }
}

TEST(ReglesModifCompte, ColonnesNonApplicables)
{
    // 445 is entered VAT included, 6061 is under VAT inversion, 6071 is a duty-free purchase.
    const TRacinesTVA racines{QStringLiteral("445;"), QStringLiteral("6061"), QStringLiteral("6071")};
    struct Cas {
        const char* Compte;
        bool IntraComm;
        bool HT, CodeTVA, Autoliq, CA3;   // columns 2, 4, 5, 7 not applicable
    };
    const Cas cas[] = {
        {"401000", false, true, false, false, false},
        {"607000", false, true, false, false, true},   // a purchase account without the boxes
        {"607000", true, true, false, false, false},   // ... unless self-assessed
        {"606100", false, true, false, false, false},  // under VAT inversion
        {"607100", false, true, false, false, false},  // duty-free purchases
        {"707000", false, true, false, false, false},
        {"445660", false, false, true, true, true},    // VAT included
        {"FDUPONT", false, false, true, false, true},
        {"C12345", false, false, true, false, true},
    };
    for (const Cas& c : cas) {
        const QString compte = QString::fromLatin1(c.Compte);
        SCOPED_TRACE(testing::Message() << c.Compte << " intra " << c.IntraComm);
        EXPECT_EQ(ColonneNonApplicable(2, compte, c.IntraComm, racines), c.HT);
        EXPECT_EQ(ColonneNonApplicable(4, compte, c.IntraComm, racines), c.CodeTVA);
        EXPECT_EQ(ColonneNonApplicable(5, compte, c.IntraComm, racines), c.Autoliq);
        EXPECT_EQ(ColonneNonApplicable(7, compte, c.IntraComm, racines), c.CA3);
        EXPECT_EQ(ColonneNonApplicable(8, compte, c.IntraComm, racines), c.CA3);
        EXPECT_TRUE(ColonneNonApplicable(0, compte, c.IntraComm, racines));
    }
    for (int colonne : {3, 9, -1})
        EXPECT_THROW(ColonneNonApplicable(colonne, QStringLiteral("607000"), false, racines), EGestion);
}

TEST(ReglesModifCompte, CollectifsEtRadical)
{
    struct Cas {
        const char* Compte;
        const char* Collectif;
        bool Compatible;
    };
    for (const Cas& c : {Cas{"411000", "", true}, Cas{"411000", "41 CLIENTS", false}, Cas{"CDUPONT", "41 CLIENTS", true},
                         Cas{"FDUPONT", "41 CLIENTS", false}, Cas{"FDUPONT", "40 FOURN", true},
                         Cas{"401000", "40 FOURN", false}, Cas{"445660", "445 TVA", true},
                         Cas{"401000", "445 TVA", false}})
        EXPECT_EQ(CollectifCompatible(QString::fromLatin1(c.Compte), QString::fromLatin1(c.Collectif)), c.Compatible)
            << c.Compte << " sous " << c.Collectif;

    EXPECT_TRUE(QuestionRadicalSubstitution(QStringLiteral("401000"), QStringLiteral("601"))
                    .startsWith(QStringLiteral("ATTENTION ! Un compte de bilan vers un compte de gestion")));
    EXPECT_TRUE(QuestionRadicalSubstitution(QStringLiteral("607000"), QStringLiteral("401"))
                    .startsWith(QStringLiteral("ATTENTION ! Un compte de gestion vers un compte de bilan")));
    EXPECT_TRUE(QuestionRadicalSubstitution(QStringLiteral("607000"), QStringLiteral("601")).isEmpty());
    EXPECT_TRUE(QuestionRadicalSubstitution(QStringLiteral("401000"), QStringLiteral("")).isEmpty());
}

template <class Contexte>
class ModifCompte : public DossierCompta<Contexte> {
protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        for (const char* c : {"401000", "607000", "606100"}) this->Compte(QString::fromLatin1(c));
        this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE = '606100'"));
        this->Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_LIB, TVA_TAUX, TVA_DATE_VALIDITE) VALUES ('N20', 'Normal', 20, DATESERIAL(2099, 12, 31))"));
        this->Sql(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB) VALUES ('KG', 'Kilo')"));
        this->Sql(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB) VALUES ('L', 'Litre')"));
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))"));
        this->OuvrirDossier();
        auto ui = std::make_unique<TInterfaceScenario>();
        ui->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Dialogues = ui.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(ui));
        Table = std::make_unique<TZUBTable>();
        Table->SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
        Table->SetTableName(QStringLiteral("COMPTE"));
        Table->SetIndexName(QStringLiteral("PrimaryKey"));
        Table->Open();
    }
    void TearDown() override
    {
        Table.reset();
        Garde.reset();
        DossierCompta<Contexte>::TearDown();
    }
    // An entry of one line on Compte, validated or not.
    void Ecriture(const QString& Compte, bool Validee)
    {
        this->Journal(QStringLiteral("OD"));
        this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_DATE_VAL) VALUES (7, 'OD', "
                                 "2024, 3, %1)")
                      .arg(Validee ? QStringLiteral("DATESERIAL(2024, 3, 2)") : QStringLiteral("0")));
        this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_DEB_ORG, LE_CRE_ORG, "
                                 "LE_CHAMP_LIBRE1, LE_CHAMP_LIBRE2) VALUES (70, 7, '%1', 10, 0, 'x', 'y')")
                      .arg(Compte));
        this->Sql(QStringLiteral("INSERT INTO ANALYTIQUE (LE_CODE, ANA_DEB_ORG) VALUES (70, 10)"));
    }
    TSaisieFicheCompte Saisie(const QString& Numero, const QString& Stocke)
    {
        TSaisieFicheCompte s;
        s.Numero = Numero;
        s.NumeroStocke = Stocke;
        s.CodeTVAActif = true;
        return s;
    }
    bool Positionner(const QString& Compte) { return Table->FindKey({Variant(Compte)}); }
    QString Colonne(const QString& Compte, const QString& Col)
    {
        return VarToStr(this->Valeur(QStringLiteral("SELECT %1 FROM COMPTE WHERE CPT_CODE = '%2'").arg(Col, Compte))).trimmed();
    }

    TInterfaceScenario* Dialogues = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    std::unique_ptr<TZUBTable> Table;
};

TYPED_TEST_SUITE(ModifCompte, Moteurs);

TYPED_TEST(ModifCompte, ControlesDansLOrdre)
{
    // Radical 601 on 401000: the question, No empties it and stops.
    TSaisieFicheCompte s = this->Saisie(QStringLiteral("401000"), QStringLiteral("401000"));
    s.Radical = QStringLiteral("601");
    this->Dialogues->Repondre(mrNo);
    TIssueControleCompte r = ControlerSaisieCompte(s);
    EXPECT_EQ(r.Resultat, 0);
    EXPECT_EQ(r.Champ, TChampCompte::Radical);
    EXPECT_TRUE(s.Radical.isEmpty());
    // Yes keeps it, and it is not asked again.
    s.Radical = QStringLiteral("601");
    this->Dialogues->Repondre(mrYes);
    EXPECT_EQ(ControlerSaisieCompte(s).Resultat, 1);
    EXPECT_EQ(s.RadicalOrigine, QStringLiteral("601"));
    EXPECT_EQ(ControlerSaisieCompte(s).Resultat, 1);

    struct Cas {
        const char* Numero;
        const char* CodeTVA;
        const char* Collectif;
        const char* Message;
        TPageCompte Page;
    };
    const Cas cas[] = {
        {"4", "", "", "Numéro de compte comptable incorrect !", TPageCompte::Compte},
        {"X123", "", "", "Numéro de compte comptable incorrect !", TPageCompte::Compte},
        {"607000", "N55", "", "Le code TVA n'existe pas !", TPageCompte::TVA},
        {"411000", "", "41 CLIENTS", "Le collectif n'est pas compatible avec le compte !", TPageCompte::Compte},
        {"401000", "N20", "445 TVA", "Le collectif n'est pas compatible avec le compte !", TPageCompte::Compte},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Numero);
        TSaisieFicheCompte k = this->Saisie(QString::fromLatin1(c.Numero), QString());
        k.CodeTVA = QString::fromLatin1(c.CodeTVA);
        k.Collectif = QString::fromLatin1(c.Collectif);
        const int avant = this->Dialogues->Dialogues().size();
        this->Dialogues->Repondre(mrOk);
        const TIssueControleCompte issue = ControlerSaisieCompte(k);
        EXPECT_EQ(issue.Resultat, 0);
        EXPECT_EQ(issue.Page, c.Page);
        ASSERT_EQ(this->Dialogues->Dialogues().size(), avant + 1);
        EXPECT_EQ(this->Dialogues->Dialogues().last().Message, QString::fromUtf8(c.Message));
    }
    TSaisieFicheCompte bon = this->Saisie(QStringLiteral("CDUPONT"), QString());
    bon.Collectif = QStringLiteral("41 CLIENTS");
    bon.CodeTVA = QStringLiteral("n20 ");
    bon.CodeTVA = bon.CodeTVA.toUpper();
    EXPECT_EQ(ControlerSaisieCompte(bon).Resultat, 1);
}

TYPED_TEST(ModifCompte, RenommageEtRegroupement)
{
    this->Ecriture(QStringLiteral("607000"), false);
    TSaisieFicheCompte s = this->Saisie(QStringLiteral("607100"), QStringLiteral("607000"));
    EXPECT_EQ(ControlerSaisieCompte(s).Resultat, 1);   // entries not yet validated follow
    this->Sql(QStringLiteral("UPDATE ECRITURE SET ECR_DATE_VAL = DATESERIAL(2024, 3, 2)"));
    this->Dialogues->Repondre(mrOk);
    const TIssueControleCompte r = ControlerSaisieCompte(s);
    EXPECT_EQ(r.Resultat, 0);
    EXPECT_EQ(r.Champ, TChampCompte::Numero);
    EXPECT_EQ(this->Dialogues->Dialogues().last().Message,
              QStringLiteral("Impossible de modifier un compte possédant des écritures validées ou historisées !"));
    // An unknown grouping code: No stays, Yes asks for its creation.
    TSaisieFicheCompte g = this->Saisie(QStringLiteral("607000"), QStringLiteral("607000"));
    g.Regroupement = QStringLiteral("NOUVEAU");
    this->Dialogues->Repondre(mrNo).Repondre(mrYes);
    EXPECT_EQ(ControlerSaisieCompte(g).Champ, TChampCompte::Regroupement);
    EXPECT_TRUE(ControlerSaisieCompte(g).CreerRegroupement);
}

TYPED_TEST(ModifCompte, NouveauCompteAvecSesEffets)
{
    ZUBBdd::AjouterEnreg(*this->Table);
    this->Table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Achats \"divers\""));
    const TEnregDetailOrigineCompte origine = TEnregDetailOrigineCompte::Lire(*this->Table);
    TSaisieEnregistrementCompte s;
    s.Numero = QStringLiteral("604000");
    s.CodeTVA = QStringLiteral(" N20 ");
    s.CompteRef = QStringLiteral("607000");
    s.CompteRefApplicable = false;
    s.ModificationUnite = true;
    s.Unites1 = {QStringLiteral("KG")};
    s.Unites2 = {QStringLiteral("L")};
    bool autres = false;
    s.AutresEcritures = [&] { autres = true; };
    EXPECT_EQ(EnregistrerCompte(*this->Table, origine, s), 1);
    EXPECT_TRUE(autres);
    EXPECT_EQ(this->Colonne(QStringLiteral("604000"), QStringLiteral("CPT_CATEG")), QStringLiteral("G"));
    EXPECT_EQ(this->Colonne(QStringLiteral("604000"), QStringLiteral("TVA_CODE")), QStringLiteral("N20"));
    EXPECT_EQ(this->Colonne(QStringLiteral("604000"), QStringLiteral("CPT_COMPTE_REF")), QString());
    EXPECT_EQ(this->Compter(QStringLiteral("UNITE_COMPTE"), QStringLiteral("CPT_CODE = '604000' AND UN_CODE = 'KG' AND UC_NUM_QTE = 1")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("UNITE_COMPTE"), QStringLiteral("CPT_CODE = '604000' AND UN_CODE = 'L' AND UC_NUM_QTE = 2")), 1);
    EXPECT_TRUE(this->Dialogues->Dialogues().isEmpty());
    // The same number again: refused, the card stays open.
    ZUBBdd::AjouterEnreg(*this->Table);
    this->Table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Double"));
    s.AutresEcritures = nullptr;
    this->Dialogues->Repondre(mrOk);
    EXPECT_EQ(EnregistrerCompte(*this->Table, TEnregDetailOrigineCompte::Lire(*this->Table), s), 0);
    EXPECT_EQ(this->Dialogues->Dialogues().last().Message, QStringLiteral("Le compte indiqué existe déjà !"));
    this->Table->Cancel();
}

TYPED_TEST(ModifCompte, ToutOuRien)
{
    this->Ecriture(QStringLiteral("606100"), false);
    this->Sql(QStringLiteral("INSERT INTO UNITE_COMPTE (CPT_CODE, UN_CODE, UC_NUM_QTE) VALUES ('606100', 'KG', 1)"));
    this->LigneBalance(QStringLiteral("606100"));
    ASSERT_TRUE(this->Positionner(QStringLiteral("606100")));
    const TEnregDetailOrigineCompte origine = TEnregDetailOrigineCompte::Lire(*this->Table);
    ZUBBdd::EditerEnreg(*this->Table);
    this->Table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Energie"));
    this->Table->FieldByName(QStringLiteral("CPT_ANA")).SetAsString(QStringLiteral("N"));
    TSaisieEnregistrementCompte s;
    s.Numero = QStringLiteral("606100");
    s.CompteOrigine = QStringLiteral("606100");
    s.ModificationUnite = true;
    s.SupprimerAnalytique = true;
    s.SupprimerChampsLibres = true;
    s.ChampLibre2 = true;
    // A side effect that fails: neither the row nor any other side effect is written.
    s.AutresEcritures = [] { throw EGestion(QStringLiteral("Note refusée")); };
    this->Dialogues->Repondre(mrOk);
    EXPECT_EQ(EnregistrerCompte(*this->Table, origine, s), 2);
    EXPECT_EQ(this->Dialogues->Dialogues().last().Message, QStringLiteral("Note refusée"));
    EXPECT_EQ(this->Colonne(QStringLiteral("606100"), QStringLiteral("CPT_LIB")), QStringLiteral("Compte 606100"));
    EXPECT_EQ(this->Compter(QStringLiteral("UNITE_COMPTE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CHAMP_LIBRE1 = 'x'")), 1);
    // Without the failure: all of it.
    ASSERT_TRUE(this->Positionner(QStringLiteral("606100")));
    ZUBBdd::EditerEnreg(*this->Table);
    this->Table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Energie"));
    this->Table->FieldByName(QStringLiteral("CPT_ANA")).SetAsString(QStringLiteral("N"));
    s.AutresEcritures = nullptr;
    EXPECT_EQ(EnregistrerCompte(*this->Table, origine, s), 1);
    EXPECT_EQ(this->Colonne(QStringLiteral("606100"), QStringLiteral("CPT_LIB")), QStringLiteral("Energie"));
    EXPECT_EQ(this->Compter(QStringLiteral("UNITE_COMPTE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CHAMP_LIBRE1 = ''")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CHAMP_LIBRE2 = 'y'")), 1);
}

} // namespace
