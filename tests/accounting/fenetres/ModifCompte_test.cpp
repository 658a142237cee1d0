// The account card driven by its control names on a Jet dossier: the pages each account shows,
// the lettering flag refused while the account has lettered lines, a renaming refused over
// validated entries, collectives, the substitution radical's question, the entry-mask chooser
// refused without VAT codes, a new account saved, and the card during a macro replay.
#include "../DossierCompta.h"
#include "../../widgets/captures/Capture.h"

#include "F_ModifCompte.h"
#include "InterfaceScenario.h"
#include "ScriptMacro.h"
#include "U_Appli.h"
#include "U_DataModuleBDDGuideRev.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QApplication& ApplicationCarte()
{
    static int argc = 1;
    static char nom[] = "tests_accounting_fenetres";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance())
                                           ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                           : new QApplication(argc, argv);
    return *application;
}

class CarteCompte : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        ApplicationCarte();
        DossierCompta<ContexteJet>::SetUp();
        if (HasFatalFailure()) return;
        for (const char* c : {"401000", "607000", "606100", "622600", "FDUPONT", "CDUPONT", "218300", "355000"}) Compte(QString::fromLatin1(c));
        Compte(QStringLiteral("41 CLIENTS"), QString(), true);
        Compte(QStringLiteral("445 TVA"), QString(), true);
        Sql(QStringLiteral("UPDATE COMPTE SET CPT_LETTRABLE = 'O', CPT_DER_LET = 'AB' WHERE CPT_CODE = '401000'"));
        Sql(QStringLiteral("UPDATE COMPTE SET CPT_QTE = 'O' WHERE CPT_CODE = '355000'"));
        Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_LIB, TVA_TAUX, TVA_DATE_VALIDITE) VALUES ('N20', 'Normal', 20, DATESERIAL(2099, 12, 31))"));
        for (const char* u : {"('KG', 'Kilogramme'", "('T', 'Tonne'"})
            Sql(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB, UN_DEC, UN_MINQTE, UN_MAXQTE, UN_MINPRIXUNI, UN_MAXPRIXUNI) "
                               "VALUES %1, 2, 0.01, 999999.99, 0.01, 999999.99)")
                    .arg(QString::fromLatin1(u)));
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_AVAC_GENAUTO_IMMO, PAR_QTE, PAR_REL_DOSSIER, "
                           "PAR_NIV_ANA, PAR_ANA6) VALUES (DATESERIAL(2024, 12, 31), 'O', TRUE, TRUE, 1, TRUE)"));
        Sql(QStringLiteral("INSERT INTO PARAMETRE_SAISIE (PS_CHAMP_LIBRE1_GESTION, PS_CHAMP_LIBRE1_TYPE_CPT, "
                           "PS_CHAMP_LIBRE1_NATURE, PS_CHAMP_LIBRE2_GESTION, PS_CHAMP_LIBRE2_TYPE_CPT, PS_CHAMP_LIBRE2_NATURE) "
                           "VALUES (TRUE, 'C', 'T', TRUE, 'CB', 'M')"));
        // Roots separated by commas as the delivered data has them, or by ";" as older rows may.
        SqlCommun(QStringLiteral("INSERT INTO CATEGORIE (CAT_LIB, CAT_RACINES, PR_CODE) VALUES ('Achats', '60,61', '')"));
        SqlCommun(QStringLiteral("INSERT INTO CATEGORIE (CAT_LIB, CAT_RACINES, PR_CODE) VALUES ('Services', '64 ; 622', '')"));
        OuvrirDossier();
        Scenario = new TInterfaceScenario;
        Scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::unique_ptr<IInterfaceUtilisateur>(Scenario));
        Table = std::make_unique<TZUBTable>();
        Table->SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
        Table->SetTableName(QStringLiteral("COMPTE"));
        Table->SetIndexName(QStringLiteral("PrimaryKey"));
        Table->Open();
    }
    void TearDown() override
    {
        Fiche.reset();
        Table.reset();
        Garde.reset();
        DossierCompta<ContexteJet>::TearDown();
    }
    // The card shown on an existing account.
    TFormModifCompte& Ouvrir(const QString& Compte)
    {
        EXPECT_TRUE(Table->FindKey({Variant(Compte)})) << Compte.toStdString();
        Fiche = std::make_unique<TFormModifCompte>();
        Fiche->SetTableCOMPTE(Table.get());
        Fiche->show();
        return *Fiche;
    }
    template <class W>
    W* C(const char* Nom)
    {
        auto* w = Fiche->findChild<W*>(QString::fromLatin1(Nom));
        EXPECT_NE(w, nullptr) << Nom;
        return w;
    }
    void Taper(QLineEdit* Edit, const QString& Texte)
    {
        for (const QChar c : Texte) {
            QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Edit, &appui);
        }
    }
    QString Dernier() const { return Scenario->Dialogues().isEmpty() ? QString() : Scenario->Dialogues().last().Message; }
    QString Colonne(const QString& Compte, const QString& Col)
    {
        return VarToStr(Valeur(QStringLiteral("SELECT %1 FROM COMPTE WHERE CPT_CODE = '%2'").arg(Col, Compte))).trimmed();
    }
    void Capturer(const char* Nom)
    {
        const QString dossier = qEnvironmentVariable("MELIX_CAPTURES");
        if (!dossier.isEmpty()) EnregistrerCapture(*Fiche, dossier, QString::fromLatin1(Nom));
    }

    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    std::unique_ptr<TZUBTable> Table;
    std::unique_ptr<TFormModifCompte> Fiche;
};

TEST_F(CarteCompte, PagesParCompte)
{
    TFormModifCompte& f = Ouvrir(QStringLiteral("401000"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Modification du compte n° 401000"));
    EXPECT_FALSE(f.OngletVisible(TPageCompte::TVA));
    EXPECT_TRUE(f.OngletVisible(TPageCompte::Quantite));   // quantities apply to every class from 1 to 9
    Capturer("compte_401000");
    Fiche.reset();

    TFormModifCompte& g = Ouvrir(QStringLiteral("607000"));
    ASSERT_TRUE(g.OngletVisible(TPageCompte::TVA));
    g.ActiverOnglet(TPageCompte::TVA);
    EXPECT_FALSE(C<QGroupBox>("GroupBoxCompteHT")->isVisibleTo(&g));
    EXPECT_TRUE(C<QGroupBox>("GroupBoxCodeTVA")->isVisibleTo(&g));
    EXPECT_EQ(C<QGroupBox>("GroupBoxCodeTVA")->x(), 8);
    EXPECT_TRUE(C<QGroupBox>("GroupBoxReferences")->isHidden());   // no return boxes on a purchase account
    EXPECT_EQ(C<QGroupBox>("GroupBoxTypeTVA")->x(), 8);
    EXPECT_FALSE(g.OngletVisible(TPageCompte::RelanceClient));
    EXPECT_FALSE(g.OngletVisible(TPageCompte::Immo));
    Capturer("compte_tva");
    for (auto [page, nom] : {std::pair{TPageCompte::AnaBud, "compte_analytique"}, std::pair{TPageCompte::Poste, "compte_poste"},
                             std::pair{TPageCompte::ChampLibre, "compte_champs_libres"}}) {
        EXPECT_TRUE(g.OngletVisible(page)) << nom;
        g.ActiverOnglet(page);
        Capturer(nom);
    }
    Fiche.reset();

    TFormModifCompte& r = Ouvrir(QStringLiteral("CDUPONT"));
    ASSERT_TRUE(r.OngletVisible(TPageCompte::RelanceClient));
    r.ActiverOnglet(TPageCompte::RelanceClient);
    Capturer("compte_relance");
    Fiche.reset();

    TFormModifCompte& h = Ouvrir(QStringLiteral("FDUPONT"));
    ASSERT_TRUE(h.OngletVisible(TPageCompte::TVA));
    EXPECT_FALSE(C<QGroupBox>("GroupBoxCompteHT")->isHidden());
    EXPECT_TRUE(C<QGroupBox>("GroupBoxCodeTVA")->isHidden());
    EXPECT_TRUE(C<QGroupBox>("GroupBoxReferences")->isHidden());
    EXPECT_FALSE(C<QGroupBox>("GroupBoxMasque")->isHidden());
    EXPECT_FALSE(h.OngletVisible(TPageCompte::Quantite));
    Fiche.reset();

    TFormModifCompte& i = Ouvrir(QStringLiteral("218300"));
    EXPECT_TRUE(i.OngletVisible(TPageCompte::Immo));
    i.ActiverOnglet(TPageCompte::Immo);
    Capturer("compte_immobilisation");
    Fiche.reset();

    TFormModifCompte& q = Ouvrir(QStringLiteral("355000"));
    ASSERT_TRUE(q.OngletVisible(TPageCompte::Quantite));
    q.ActiverOnglet(TPageCompte::Quantite);
    Capturer("compte_quantite");
}

// The page "Poste" shows for an account under a root of a category of the dossier's chart.
TEST_F(CarteCompte, OngletPosteSelonLesRacinesDesCategories)
{
    for (const auto& [compte, visible] : {std::pair{"607000", true}, {"606100", true}, {"622600", true}, {"218300", false}}) {
        TFormModifCompte& f = Ouvrir(QString::fromLatin1(compte));
        EXPECT_EQ(f.OngletVisible(TPageCompte::Poste), visible) << compte;
        Fiche.reset();
    }
}

// 445660 under a root the VAT parameters enter VAT included: the associated excl.-VAT account
// applies, neither the VAT code nor the self-assessment does.
TEST_F(CarteCompte, CompteSousRacineTTC)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("D_REVISION.MDB"));
    ASSERT_TRUE(CreerFichierJet(chemin, QStringLiteral("D_REVISION")));
    TDataModuleBDDGuideRev& revision = DataModuleBDDGuideRev();
    revision.DatabaseD_REVISION = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseD_REVISION"));
    revision.DatabaseD_REVISION->SetDatabaseName(QStringLiteral("DB_D_REVISION"));
    OuvrirJet(*revision.DatabaseD_REVISION, chemin, QStringLiteral("D_REVISION"));
    // The three lists given, so that the firm's parameters are not read.
    ZUBBdd::ExecuterSQL(*revision.DatabaseD_REVISION, QStringLiteral("INSERT INTO PARAM_TVA (TP_RAC_TTC, TP_RAC_INV6, "
                                                                     "TP_RAC_ACH_FRAN) VALUES ('445', '6061', '6071')"));
    const TAppli avant = AppliEnCours();
    TAppli applis = avant;
    applis += aORI;
    DefinirAppliEnCours(applis);
    struct TRetour {
        TAppli Applis;
        ~TRetour()
        {
            DefinirAppliEnCours(Applis);
            DataModuleBDDGuideRev().DatabaseD_REVISION.reset();
        }
    } retour{avant};
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_COL, CPT_ACT) VALUES "
                       "('445660', 'TVA déductible', 'G', FALSE, 'N')"));
    ZUBBdd::RafraichirTables({Table.get()});
    TFormModifCompte& f = Ouvrir(QStringLiteral("445660"));
    EXPECT_TRUE(f.OngletVisible(TPageCompte::TVA));
    EXPECT_FALSE(C<QGroupBox>("GroupBoxCompteHT")->isHidden());
    EXPECT_TRUE(C<QGroupBox>("GroupBoxCodeTVA")->isHidden());
    EXPECT_TRUE(C<QCheckBox>("CheckBoxAutoliquidation")->isHidden());
    Fiche.reset();
}

TEST_F(CarteCompte, LettrableRefuseSurCompteLettre)
{
    Ouvrir(QStringLiteral("401000"));
    Scenario->Repondre(mrOk);
    C<QRadioButton>("RadioLettrableNon")->click();
    EXPECT_EQ(Dernier(), QStringLiteral("Opération impossible : des écritures de ce compte sont lettrées !"));
    EXPECT_TRUE(C<QRadioButton>("RadioLettrableOui")->isChecked());
    EXPECT_EQ(Table->FieldByName(QStringLiteral("CPT_LETTRABLE")).AsString(), QStringLiteral("O"));
}

TEST_F(CarteCompte, RenommageRefuseAvecEcrituresValidees)
{
    Journal(QStringLiteral("OD"));
    Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_DATE_VAL) VALUES (7, 'OD', "
                       "2024, 3, DATESERIAL(2024, 3, 2))"));
    Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_DEB_ORG, LE_CRE_ORG) VALUES (70, 7, "
                       "'607000', 10, 0)"));
    TFormModifCompte& f = Ouvrir(QStringLiteral("607000"));
    C<QLineEdit>("EditCptCode")->setText(QStringLiteral("607100"));
    Scenario->Repondre(mrOk);
    C<QPushButton>("BtnOK")->click();
    EXPECT_EQ(Dernier(), QStringLiteral("Impossible de modifier un compte possédant des écritures validées ou historisées !"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Colonne(QStringLiteral("607000"), QStringLiteral("CPT_CODE")), QStringLiteral("607000"));
}

TEST_F(CarteCompte, Collectifs)
{
    struct Cas {
        const char* Compte;
        const char* Collectif;
        bool Accepte;
    };
    for (const Cas& c : {Cas{"401000", "445 TVA", false}, Cas{"607000", "41 CLIENTS", false}}) {
        SCOPED_TRACE(c.Compte);
        Sql(QStringLiteral("UPDATE COMPTE SET CPT_CPT_COL = '%1' WHERE CPT_CODE = '%2'")
                .arg(QString::fromLatin1(c.Collectif), QString::fromLatin1(c.Compte)));
        ZUBBdd::RafraichirTables({Table.get()});
        TFormModifCompte& f = Ouvrir(QString::fromLatin1(c.Compte));
        Scenario->Repondre(mrOk);
        C<QPushButton>("BtnOK")->click();
        EXPECT_EQ(Dernier(), QStringLiteral("Le collectif n'est pas compatible avec le compte !"));
        EXPECT_TRUE(f.isVisible());
        Fiche.reset();
    }
    // 445660 under the collective 445: saved.
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_COL, CPT_CPT_COL, CPT_ACT) VALUES "
                       "('445660', 'TVA déductible', 'G', FALSE, '445 TVA', 'N')"));
    ZUBBdd::RafraichirTables({Table.get()});
    TFormModifCompte& g = Ouvrir(QStringLiteral("445660"));
    const int avant = Scenario->Dialogues().size();
    C<QPushButton>("BtnOK")->click();
    EXPECT_EQ(Scenario->Dialogues().size(), avant);
    EXPECT_EQ(g.result(), 1);
}

TEST_F(CarteCompte, RadicalDeGestionSurCompteDeBilan)
{
    TFormModifCompte& f = Ouvrir(QStringLiteral("401000"));
    auto* radical = C<QLineEdit>("EditRadical");
    ASSERT_TRUE(radical->isVisibleTo(&f));
    radical->setText(QStringLiteral("601"));
    Scenario->Repondre(mrNo);
    C<QPushButton>("BtnOK")->click();
    EXPECT_TRUE(Dernier().startsWith(QStringLiteral("ATTENTION ! Un compte de bilan vers un compte de gestion est incompatible !")));
    EXPECT_TRUE(radical->text().isEmpty());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Colonne(QStringLiteral("401000"), QStringLiteral("CPT_ASSIMILE")), QString());
}

TEST_F(CarteCompte, MasqueSansCodeTVA)
{
    Sql(QStringLiteral("DELETE FROM TVA"));
    Ouvrir(QStringLiteral("FDUPONT"));
    ASSERT_FALSE(C<QGroupBox>("GroupBoxMasque")->isHidden());
    Scenario->Repondre(mrOk);
    C<QPushButton>("BtnMasque")->click();
    EXPECT_EQ(Dernier(), QStringLiteral("Il n'existe aucun code de TVA de paramétré sur le dossier !"));
}

TEST_F(CarteCompte, NouveauCompteEnregistre)
{
    // Without the right to create general accounts, leaving the number disables OK.
    ZUBBdd::AjouterEnreg(*Table);
    Fiche = std::make_unique<TFormModifCompte>();
    Fiche->SetTableCOMPTE(Table.get());
    Fiche->show();
    EXPECT_EQ(Fiche->windowTitle(), QStringLiteral("Création de compte"));
    EXPECT_FALSE(C<QPushButton>("BtnOK")->isEnabled());
    auto* numero = C<QLineEdit>("EditCptCode");
    numero->setText(QStringLiteral("604000"));
    Taper(C<QLineEdit>("DBEditCPT_LIB"), QStringLiteral("Etudes"));
    Scenario->Repondre(mrOk);
    QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(numero, &sortie);   // leaving the number runs its rules
    EXPECT_EQ(Dernier(), QStringLiteral("Votre profil de sécurité ne vous autorise pas à créer des comptes généraux"));
    EXPECT_FALSE(C<QPushButton>("BtnOK")->isEnabled());
    Fiche.reset();
    Table->Cancel();

    // The generators' card: created without the right, the number given; its defaults at show.
    ZUBBdd::AjouterEnreg(*Table);
    Table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("604000"));
    Fiche = std::make_unique<TFormModifCompte>();
    Fiche->SetTableCOMPTE(Table.get());
    Fiche->AutoriserCreationSansFct = true;
    Fiche->show();
    Taper(C<QLineEdit>("DBEditCPT_LIB"), QStringLiteral("Etudes"));
    ASSERT_TRUE(C<QPushButton>("BtnOK")->isEnabled());
    Capturer("compte_creation");
    C<QPushButton>("BtnOK")->click();
    EXPECT_EQ(Fiche->result(), 1);
    EXPECT_EQ(Colonne(QStringLiteral("604000"), QStringLiteral("CPT_LIB")), QStringLiteral("Etudes"));
    EXPECT_EQ(Colonne(QStringLiteral("604000"), QStringLiteral("CPT_LETTRABLE")), QStringLiteral("N"));
    EXPECT_EQ(Colonne(QStringLiteral("604000"), QStringLiteral("CPT_TYPE_TVA")), QStringLiteral("E"));   // 604: on receipts
    EXPECT_EQ(Colonne(QStringLiteral("604000"), QStringLiteral("CPT_CATEG")), QStringLiteral("G"));
    EXPECT_EQ(Colonne(QStringLiteral("604000"), QStringLiteral("CPT_ANA")), QStringLiteral("O"));   // analytic class 6
}

// A stock account takes one unit per quantity; the unit window keeps the first grid's ticks; the
// units ticked are written with the account.
TEST_F(CarteCompte, UnitesDUnCompteDeStock)
{
    TFormModifCompte& f = Ouvrir(QStringLiteral("355000"));
    f.ActiverOnglet(TPageCompte::Quantite);
    auto* grille = C<QTableWidget>("GrilleUnites1");
    ASSERT_EQ(grille->rowCount(), 2);
    emit grille->cellDoubleClicked(0, 0);
    Scenario->Repondre(mrOk);
    emit grille->cellDoubleClicked(1, 0);
    EXPECT_EQ(Dernier(), QStringLiteral("Pour les comptes stock, il n'est possible de sélectionner aucune ou qu'une seule "
                                        "unité par quantité."));
    Scenario->Repondre(mrOk);
    emit C<QTableWidget>("GrilleUnites2")->cellDoubleClicked(0, 0);
    EXPECT_EQ(Dernier(), QStringLiteral("Impossible de sélectionner la même unité pour les deux quantités !"));
    // The unit window, closed as soon as it shows.
    QMetaObject::invokeMethod(qApp, [] { if (QWidget* w = QApplication::activeModalWidget()) w->close(); }, Qt::QueuedConnection);
    C<QPushButton>("BtnGestionUnites")->click();
    EXPECT_EQ(grille->item(0, 0)->text(), QStringLiteral("Y"));
    EXPECT_EQ(grille->item(1, 0)->text(), QStringLiteral("N"));
    emit C<QTableWidget>("GrilleUnites2")->cellDoubleClicked(1, 0);
    C<QPushButton>("BtnOK")->click();
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(Compter(QStringLiteral("UNITE_COMPTE"), QStringLiteral("CPT_CODE = '355000' AND UN_CODE = 'KG' AND UC_NUM_QTE = 1")), 1);
    EXPECT_EQ(Compter(QStringLiteral("UNITE_COMPTE"), QStringLiteral("CPT_CODE = '355000' AND UN_CODE = 'T' AND UC_NUM_QTE = 2")), 1);
}

// Moving to the next account saves the one shown first.
TEST_F(CarteCompte, NavigationEnregistreAvantDeBouger)
{
    TFormModifCompte& f = Ouvrir(QStringLiteral("355000"));
    auto* libelle = C<QLineEdit>("DBEditCPT_LIB");
    libelle->selectAll();
    Taper(libelle, QStringLiteral("Marchandises"));
    C<QPushButton>("BtnSuivant")->click();
    EXPECT_EQ(Colonne(QStringLiteral("355000"), QStringLiteral("CPT_LIB")), QStringLiteral("Marchandises"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Modification du compte n° 401000"));
    EXPECT_EQ(C<QLineEdit>("EditCptCode")->text(), QStringLiteral("401000"));
    EXPECT_TRUE(f.isVisible());
}

// F7/F8 go through the navigator's road: the account shown is saved, then the prior or next one.
TEST_F(CarteCompte, F7F8CommeLeNavigateur)
{
    TFormModifCompte& f = Ouvrir(QStringLiteral("355000"));
    auto* libelle = C<QLineEdit>("DBEditCPT_LIB");
    libelle->selectAll();
    Taper(libelle, QStringLiteral("Marchandises"));
    auto touche = [&](int Cle, Qt::KeyboardModifiers Maj = Qt::NoModifier) {
        QKeyEvent appui(QEvent::KeyPress, Cle, Maj);
        QApplication::sendEvent(libelle, &appui);
    };
    touche(Qt::Key_F8);
    EXPECT_EQ(Colonne(QStringLiteral("355000"), QStringLiteral("CPT_LIB")), QStringLiteral("Marchandises"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Modification du compte n° 401000"));
    touche(Qt::Key_F7);
    EXPECT_EQ(C<QLineEdit>("EditCptCode")->text(), QStringLiteral("355000"));
    touche(Qt::Key_F8, Qt::ShiftModifier);
    const QString dernier = C<QLineEdit>("EditCptCode")->text();
    EXPECT_NE(dernier, QStringLiteral("355000"));
    touche(Qt::Key_F8);   // nothing after the last account
    EXPECT_EQ(C<QLineEdit>("EditCptCode")->text(), dernier);
    touche(Qt::Key_F7, Qt::ShiftModifier);
    Table->First();
    EXPECT_EQ(C<QLineEdit>("EditCptCode")->text(), Table->FieldByName(QStringLiteral("CPT_CODE")).AsString().trimmed());
}

// The DAS2 box and its help icon: fee accounts of a dossier that keeps expenses and receipts.
TEST_F(CarteCompte, CaseDAS2EtSonAide)
{
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_DEPENSES_RECETTES = TRUE"));
    for (auto [compte, visible] : {std::pair{"622600", true}, std::pair{"607000", false}}) {
        Ouvrir(QString::fromLatin1(compte));
        auto* aide = C<QLabel>("ImageAideDAS2");
        EXPECT_EQ(!C<QCheckBox>("CheckBoxDAS2")->isHidden(), visible) << compte;
        EXPECT_EQ(!aide->isHidden(), visible) << compte;
        EXPECT_TRUE(aide->toolTip().startsWith(QStringLiteral("L'activation de ce compte pour la DAS2"))) << compte;
        EXPECT_GT(aide->x(), C<QCheckBox>("CheckBoxDAS2")->geometry().right()) << compte;
        if (visible) Capturer("compte_das2");
        Fiche.reset();
    }
}

TEST_F(CarteCompte, RejeuDeMacro)
{
    QTemporaryDir dossier;
    const QString script = dossier.filePath(QStringLiteral("essai.mac"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream(&f) << "[FormAutre]\nBtnOK.Click\n";
    }
    ChargerMacro(script);
    ASSERT_TRUE(MacroEnCours());
    ZUBBdd::AjouterEnreg(*Table);
    Table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("411000"));
    Table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Clients"));
    Table->Post();
    TModifCompte carte;
    carte.TableCompte = Table.get();
    carte.CptCode = QStringLiteral("411000");
    EXPECT_TRUE(carte.Executer());
    EXPECT_EQ(carte.CptCode, QStringLiteral("411000"));
    EXPECT_EQ(Table->FieldByName(QStringLiteral("CPT_LETTRABLE")).AsString(), QStringLiteral("O"));
    EXPECT_TRUE(Scenario->Dialogues().isEmpty());
    LibererMacro();
}

} // namespace
