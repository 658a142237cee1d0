// The breakdown form "Saisie analytique" opened by the generators on a line of 606100 (100.00),
// driven by its control names: a key of three rows at 33.33 closes with 33.33, 33.33, 33.34 in
// ANALYTIQUE, for the database generator and for the in-memory one; a key of 50 % and 60 %
// overshoots and the close is refused until a row is changed; rows typed by hand.

#include "../DossierEcritures.h"
#include "../../widgets/captures/Capture.h"

#include "F_RechSectionAna.h"
#include "F_SaisieAna.h"
#include "U_EditListe.h"
#include "U_UtilsDiversBdd.h"
#include "TexteNombre.h"
#include "U_EditMonnaie.h"
#include "U_FenetresComptablesQt.h"
#include "U_GenEcrLocal.h"
#include "U_GenEcrSaisieAna.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Made once, before the first window; lives as long as the test program.
QApplication& Application()
{
    static int argc = 1;
    static char nom[] = "tests_entries_fenetres";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// scripts/screenshots runs these tests with MELIX_CAPTURES naming its folder.
void Capturer(QWidget& Fenetre, const char* Nom)
{
    const QString dossier = qEnvironmentVariable("MELIX_CAPTURES");
    if (!dossier.isEmpty()) EnregistrerCapture(Fenetre, dossier, QString::fromLatin1(Nom));
}

void Touche(QWidget* Controle, int Code, const QString& Texte = QString(), Qt::KeyboardModifiers Mod = Qt::NoModifier)
{
    QKeyEvent appui(QEvent::KeyPress, Code, Mod, Texte);
    QApplication::sendEvent(Controle, &appui);
}

// The form shown without a loop: the test's scenario drives it, then it must be closed.
class TFenetresPilotees : public TFenetresComptablesQt {
public:
    void SaisirAnalytique(TDemandeSaisieAnalytique& Demande) override
    {
        Application();
        TFormSaisieAna fiche(dynamic_cast<TDemandeSaisieAna&>(Demande));
        fiche.show();
        Scenario(fiche);
        EXPECT_FALSE(fiche.isVisible()) << "the form must be closed";
    }
    std::function<void(TFormSaisieAna&)> Scenario;
};

template <class Contexte>
class SaisieAnaFenetre : public DossierEcritures<Contexte> {
protected:
    void SetUp() override
    {
        DossierEcritures<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE LIKE '6%'"));
        this->Cle("TIERS", {"33.33", "33.33", "33.33"});
        this->Cle("TROP", {"50", "60"});
        this->Ouvrir(QStringLiteral("PAR_NIV_ANA, PAR_ANA6"), QStringLiteral("1, TRUE"));
        auto f = std::make_unique<TFenetresPilotees>();
        Fenetres = f.get();
        DefinirFenetresComptables(std::move(f));
    }
    void TearDown() override
    {
        DefinirFenetresComptables(nullptr);
        DossierEcritures<Contexte>::TearDown();
    }
    void Cle(const char* Code, std::initializer_list<const char*> Parts)
    {
        this->Sql(QStringLiteral("INSERT INTO CLE_REPARTITION (CR_CODE, CR_LIB, CR_AUTO) VALUES ('%1', 'Clé', FALSE)")
                      .arg(QString::fromLatin1(Code)));
        int i = 0;
        for (const char* p : Parts) {
            this->Sql(QStringLiteral("INSERT INTO LIGNE_REPARTITION (CR_CODE, LR_ORDRE, LR_N1, LR_REPARTITION) VALUES "
                                     "('%1', %2, 'S%3', %4)")
                          .arg(QString::fromLatin1(Code), QString::number(i), QString::number(i + 1), QString::fromLatin1(p)));
            ++i;
        }
    }
    int Ecrire(QChar Monnaie = u'E')
    {
        auto g = this->NouveauGenerateur();
        g->SetAnalytique(true);
        g->SetAfficherSaisieAna(true);
        EXPECT_EQ(g->InitEcriture(2024, 3, Monnaie, QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "606100", "100", "0"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "512000", "0", "100"), eeOk);
        EXPECT_EQ(g->Valider(true), eeOk);
        return g->LLignes(0).LE_CODE;
    }
    QStringList Analytique(const QString& Condition)
    {
        auto r = ZUBBdd::CreerRequete(this->Base(),
                                      QStringLiteral("SELECT ANA_N1, ANA_DEB_ORG FROM ANALYTIQUE WHERE %1 ORDER BY ANA_N1")
                                          .arg(Condition),
                                      true);
        QStringList obtenu;
        for (r->First(); !r->Eof(); r->Next())
            obtenu << r->FieldByName(QStringLiteral("ANA_N1")).AsString().trimmed() + u'='
                          + CurrToStr(r->FieldByName(QStringLiteral("ANA_DEB_ORG")).AsCurrency());
        return obtenu;
    }
    static QStringList Tiers() { return {QStringLiteral("S1=33,33"), QStringLiteral("S2=33,33"), QStringLiteral("S3=33,34")}; }

    TFenetresPilotees* Fenetres = nullptr;
};

TYPED_TEST_SUITE(SaisieAnaFenetre, Moteurs);

TYPED_TEST(SaisieAnaFenetre, CleAuTiersPuisFermeture)
{
    this->Fenetres->Scenario = [](TFormSaisieAna& f) {
        EXPECT_EQ(f.findChild<TEditMonnaie*>(QStringLiteral("EditMonnaiePourc"))->Montant(), Currency(100));
        f.AppliquerCle(QStringLiteral("TIERS"), true);
        Capturer(f, "saisie_analytique_cle");
        Touche(f.findChild<QLineEdit*>(QStringLiteral("EditListeN1")), Qt::Key_Plus, QStringLiteral("+"));
    };
    const int ligne = this->Ecrire();
    EXPECT_EQ(this->Analytique(QStringLiteral("LE_CODE = %1").arg(ligne)), this->Tiers());
    EXPECT_TRUE(this->Dialogues->Dialogues().isEmpty());
}

TYPED_TEST(SaisieAnaFenetre, CleQuiDepasseRefusee)
{
    this->Dialogues->Repondre(mrOk);
    this->Fenetres->Scenario = [this](TFormSaisieAna& f) {
        f.AppliquerCle(QStringLiteral("TROP"), true);
        f.findChild<QPushButton*>(QStringLiteral("BtnValider"))->click();
        ASSERT_TRUE(f.isVisible());
        ASSERT_EQ(this->Dialogues->Dialogues().size(), 1);
        EXPECT_EQ(this->Dialogues->Dialogues()[0].Message,
                  QStringLiteral("La somme des répartitions doit être égale au montant de la ligne d'écriture !"));
        EXPECT_EQ(f.Modele().Solde(), Currency(-10));
        Capturer(f, "saisie_analytique_depassement");
        // The second row taken back and typed again at 50: the rows add up.
        auto* grille = f.findChild<QTableWidget*>(QStringLiteral("GrilleAna"));
        grille->setCurrentCell(1, 0);
        Touche(grille, Qt::Key_Return);
        auto* montant = f.findChild<TEditMonnaie*>(QStringLiteral("EditMonnaieMt"));
        montant->setText(QStringLiteral("50"));
        Touche(montant, Qt::Key_Return);
        Touche(montant, Qt::Key_Return, QString(), Qt::ShiftModifier);
    };
    const int ligne = this->Ecrire();
    EXPECT_EQ(this->Analytique(QStringLiteral("LE_CODE = %1").arg(ligne)),
              (QStringList{QStringLiteral("S1=50"), QStringLiteral("S2=50")}));
}

// Rows typed by hand: each Enter in "Montant" records one and proposes what is left.
TYPED_TEST(SaisieAnaFenetre, SaisieALaMain)
{
    this->Fenetres->Scenario = [](TFormSaisieAna& f) {
        auto* n1 = f.findChild<QLineEdit*>(QStringLiteral("EditListeN1"));
        auto* montant = f.findChild<TEditMonnaie*>(QStringLiteral("EditMonnaieMt"));
        n1->setText(QStringLiteral("A"));
        montant->setText(QStringLiteral("25"));
        Touche(montant, Qt::Key_Return);
        n1->setText(QStringLiteral("B"));
        Capturer(f, "saisie_analytique_main");
        EXPECT_EQ(f.Modele().Solde(), Currency(75));
        EXPECT_EQ(montant->Montant(), Currency(75));
        n1->setText(QStringLiteral("B"));
        Touche(montant, Qt::Key_Return);
        f.findChild<QPushButton*>(QStringLiteral("BtnValider"))->click();
    };
    const int origine = this->Ecrire();
    EXPECT_EQ(this->Analytique(QStringLiteral("LE_CODE = %1").arg(origine)),
              (QStringList{QStringLiteral("A=25"), QStringLiteral("B=75")}));
}

// The in-memory generator synchronises its entry itself: the rows reach ANALYTIQUE then.
TYPED_TEST(SaisieAnaFenetre, GenerateurEnMemoire)
{
    this->Fenetres->Scenario = [](TFormSaisieAna& f) {
        f.AppliquerCle(QStringLiteral("TIERS"), true);
        f.findChild<QPushButton*>(QStringLiteral("BtnValider"))->click();
    };
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro(&DossierEcritures<TypeParam>::OuvrirBaseSynchroPrivee);
    g.SetAnalytique(true);
    g.SetAfficherSaisieAna(true);
    ASSERT_EQ(g.InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(g, 1, "606100", "100", "0"), eeOk);
    ASSERT_EQ(this->Ligne(g, 1, "512000", "0", "100"), eeOk);
    ASSERT_EQ(g.LLignes(0).ListeAnalytique->Count(), 3);
    ASSERT_EQ(g.Valider(false), eeOk);
    g.Synchroniser(false, 0);
    EXPECT_EQ(this->Analytique(QStringLiteral("1 = 1")), this->Tiers());
}

// The level field's list, the section search on F6 and the creation of a section typed that
// does not exist, asked on entering the amount.
TYPED_TEST(SaisieAnaFenetre, SectionsListeesChercheesEtCreees)
{
    this->Sql(QStringLiteral("INSERT INTO SECTION_ANA (SEC_N1, SEC_N2, SEC_N3, SEC_LIB) VALUES ('A', '', '', 'Atelier')"));
    this->Sql(QStringLiteral("INSERT INTO SECTION_ANA (SEC_N1, SEC_N2, SEC_N3, SEC_LIB) VALUES ('B-2', '', '', 'Bureau')"));
    RafraichirTables({&DataModuleBDDCompta().TableSECTION_ANA()});
    this->Fenetres->Scenario = [this](TFormSaisieAna& f) {
        auto* n1 = f.findChild<TEditListe*>(QStringLiteral("EditListeN1"));
        EXPECT_EQ(n1->ListeCode(), (QStringList{QStringLiteral("A"), QStringLiteral("B-2")}));
        EXPECT_EQ(n1->ListeLibelle(), (QStringList{QStringLiteral("Atelier"), QStringLiteral("Bureau")}));
        // F6: the search window, answered as soon as it shows, returns the dashed code whole.
        QTimer::singleShot(0, [] {
            auto* recherche = qobject_cast<TFormRechSectionAna*>(QApplication::activeModalWidget());
            ASSERT_NE(recherche, nullptr);
            auto* arbre = recherche->findChild<QTreeWidget*>(QStringLiteral("TreeView"));
            arbre->setCurrentItem(arbre->topLevelItem(1));
            recherche->Valider();
        });
        Touche(n1, Qt::Key_F6);
        EXPECT_EQ(n1->text(), QStringLiteral("B-2"));
        // A click on a level's caption opens the same search.
        QTimer::singleShot(0, [] {
            auto* recherche = qobject_cast<TFormRechSectionAna*>(QApplication::activeModalWidget());
            ASSERT_NE(recherche, nullptr);
            auto* arbre = recherche->findChild<QTreeWidget*>(QStringLiteral("TreeView"));
            arbre->setCurrentItem(arbre->topLevelItem(0));
            recherche->Valider();
        });
        auto* libelleN2 = f.findChild<QLabel*>(QStringLiteral("LabelN2"));
        ASSERT_NE(libelleN2, nullptr);
        QMouseEvent clic(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(libelleN2, &clic);
        EXPECT_EQ(n1->text(), QStringLiteral("A"));
        // The levels the dossier does not use are silver.
        auto* n3 = f.findChild<TEditListe*>(QStringLiteral("EditListeN3"));
        EXPECT_FALSE(n3->isEnabled());
        EXPECT_EQ(n3->palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));

        // A missing section: refused, then created with the label asked.
        n1->SetTexte(QStringLiteral("Z"));
        this->Dialogues->Repondre(mrNo);
        EXPECT_FALSE(f.ControlerSection());
        EXPECT_EQ(this->Dialogues->Dialogues().last().Message,
                  QStringLiteral("La chaine de section Z /  /  n'existe pas. Voulez-vous la créer ?"));
        EXPECT_EQ(f.focusWidget(), n1);
        this->Dialogues->Repondre(mrYes).Saisir(QStringLiteral("Zone"));
        EXPECT_TRUE(f.ControlerSection());
        EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("EditLibSection"))->text(), QStringLiteral("Zone"));
        f.AppliquerCle(QStringLiteral("TIERS"), true);
        Touche(n1, Qt::Key_Plus, QStringLiteral("+"));
    };
    this->Ecrire();
    auto r = ZUBBdd::CreerRequete(this->Base(), QStringLiteral("SELECT SEC_LIB FROM SECTION_ANA WHERE SEC_N1 = 'Z'"), true);
    ASSERT_FALSE(r->IsEmpty());
    EXPECT_EQ(r->Fields(0).AsString().trimmed(), QStringLiteral("Zone"));
}

// An entry in francs: the amount typed shows its euro value, and each row its pivot amount.
TYPED_TEST(SaisieAnaFenetre, MontantEnDevise)
{
    this->Fenetres->Scenario = [](TFormSaisieAna& f) {
        auto* pivot = f.findChild<TEditMonnaie*>(QStringLiteral("EditMonnaieMtEuro"));
        ASSERT_NE(pivot, nullptr);
        EXPECT_TRUE(pivot->isVisibleTo(&f));
        EXPECT_EQ(pivot->Montant(), Currency(15.24));
        f.AppliquerCle(QStringLiteral("TIERS"), true);
        auto* grille = f.findChild<QTableWidget*>(QStringLiteral("GrilleAna"));
        EXPECT_FALSE(grille->isColumnHidden(7));
        EXPECT_EQ(grille->item(0, 7)->text(), QStringLiteral("5,08"));
        Capturer(f, "saisie_analytique_devise");
        f.findChild<QPushButton*>(QStringLiteral("BtnValider"))->click();
    };
    this->Ecrire(u'F');
}

} // namespace
