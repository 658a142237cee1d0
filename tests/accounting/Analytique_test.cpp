// The analytic structure of a dossier: the levels and the accounts that take analytic rows,
// sections created silently or after asking, their labels, and the conversion to independent
// levels of the sections, the analytic rows and the distribution lines.
#include "DossierCompta.h"

#include "EGestion.h"
#include "InterfaceScenario.h"
#include "U_Analytique.h"
#include "U_UtilsDiversBdd.h"

namespace {

template <class Contexte>
class Analytique : public DossierCompta<Contexte> {
protected:
    void Ouvrir(int Niveaux, bool Ana12345 = false, bool Ana6 = true)
    {
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_NIV_ANA, PAR_ANA12345, PAR_ANA6, PAR_ANA_LIB_N1, "
                                 "PAR_ANA_LIB_N2) VALUES (DATESERIAL(2024, 12, 31), %1, %2, %3, 'Activité', 'Atelier')")
                      .arg(QString::number(Niveaux), Ana12345 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                           Ana6 ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        this->OuvrirDossier();
    }
    void Section(const char* N1, const char* N2, const char* N3, const QString& Libelle = QString())
    {
        this->Sql(QStringLiteral("INSERT INTO SECTION_ANA (SEC_N1, SEC_N2, SEC_N3, SEC_LIB) VALUES ('%1', '%2', '%3', '%4')")
                      .arg(QString::fromLatin1(N1), QString::fromLatin1(N2), QString::fromLatin1(N3), Libelle));
    }
    // The sections as "N1/N2/N3=label", sorted.
    QStringList Sections()
    {
        QStringList sections;
        auto requete = ZUBBdd::CreerRequete(this->Base(), QStringLiteral("SELECT SEC_N1, SEC_N2, SEC_N3, SEC_LIB FROM SECTION_ANA"), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            sections << QStringLiteral("%1/%2/%3=%4")
                            .arg(requete->Fields(0).AsString(), requete->Fields(1).AsString(), requete->Fields(2).AsString(),
                                 requete->Fields(3).AsString());
        sections.sort();
        return sections;
    }
};

TYPED_TEST_SUITE(Analytique, Moteurs);

TYPED_TEST(Analytique, SansNiveauRienNEstAnalytique)
{
    this->Compte(QStringLiteral("606000"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O'"));
    this->Ouvrir(0);
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* questions = scenario.get();
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    EXPECT_FALSE(AnalytiqueActive());
    EXPECT_FALSE(CompteEligibleAnalytique(QStringLiteral("606000")));
    EXPECT_FALSE(CompteAnalytique(QStringLiteral("606000")));
    EXPECT_FALSE(AjouterSectionAnalytique(QStringLiteral("A"), QString(), QString()));
    EXPECT_TRUE(questions->Saisies().isEmpty());
}

TYPED_TEST(Analytique, ComptesAnalytiques)
{
    for (const char* compte : {"606000", "411000", "906000", "706000"})
        this->Compte(QString::fromLatin1(compte));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE <> '706000'"));
    this->Ouvrir(2, true);
    struct Cas {
        const char* Compte;
        bool Eligible;
        bool Analytique;
    };
    for (const Cas& c : {Cas{"606000", true, true}, Cas{"411000", true, true}, Cas{"906000", false, false},
                         Cas{"706000", false, false}, Cas{"CDUPONT", true, false}, Cas{"", false, false}}) {
        EXPECT_EQ(CompteEligibleAnalytique(QString::fromLatin1(c.Compte)), c.Eligible) << c.Compte;
        EXPECT_EQ(CompteAnalytique(QString::fromLatin1(c.Compte)), c.Analytique) << c.Compte;
    }
    EXPECT_EQ(NiveauxAnalytiques(QStringLiteral("DB_D_COMPTA")), 2);
    EXPECT_EQ(LibelleNiveauAnalytique(1, QString()), QStringLiteral("Activité"));
    EXPECT_TRUE(AnalytiqueHierarchique(QString()));
}

// The missing sections of each level in use are asked in turn, under the level's name.
TYPED_TEST(Analytique, SectionsDemandees)
{
    this->Ouvrir(2);
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* questions = scenario.get();
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    questions->Saisir(QStringLiteral("Ventes")).Saisir(QStringLiteral("Atelier \"nord\""));
    EXPECT_TRUE(AjouterSectionAnalytique(QStringLiteral("A"), QStringLiteral("B"), QString()));
    ASSERT_EQ(questions->Saisies().size(), 2);
    EXPECT_EQ(questions->Saisies()[0].Titre, QStringLiteral("Ajout dans Activité"));
    EXPECT_EQ(questions->Saisies()[0].Invite, QStringLiteral("Section A  "));
    EXPECT_EQ(questions->Saisies()[1].Titre, QStringLiteral("Ajout dans Atelier"));
    EXPECT_EQ(questions->Saisies()[1].Invite, QStringLiteral("Section A B "));
    EXPECT_EQ(this->Sections(), (QStringList{"A//=Ventes", "A/B/=Atelier \"nord\""}));
    // Both exist now: nothing is asked; a cancelled question keeps the upper level added.
    EXPECT_TRUE(AjouterSectionAnalytique(QStringLiteral("A"), QStringLiteral("B"), QString()));
    questions->Saisir(QStringLiteral("Services")).Saisir(QString());
    EXPECT_FALSE(AjouterSectionAnalytique(QStringLiteral("C"), QStringLiteral("D"), QString()));
    EXPECT_EQ(this->Sections().size(), 3);
}

TYPED_TEST(Analytique, SectionsCreeesSansDemander)
{
    this->Ouvrir(3);
    CreerSectionAnalytique(QStringLiteral("Lib"), QStringLiteral("A"), QStringLiteral("B"), QString());
    EXPECT_EQ(this->Sections(), (QStringList{"A//=Section créée automatiquement niveau 1", "A/B/=Lib"}));
    // An existing section takes the label only when it has none and is the deepest given.
    this->Sql(QStringLiteral("UPDATE SECTION_ANA SET SEC_LIB = '' WHERE SEC_N2 = 'B'"));
    RafraichirTables({&DataModuleBDDCompta().TableSECTION_ANA()});
    CreerSectionAnalytique(QStringLiteral("Nouveau"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
    EXPECT_EQ(this->Sections(), (QStringList{"A//=Section créée automatiquement niveau 1", "A/B/=", "A/B/C=Nouveau"}));
    try {
        CreerSectionModificationAnalytique(4);
        ADD_FAILURE() << "niveau 4 accepté";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Niveau analytique non existant !"));
    }
}

TYPED_TEST(Analytique, LibellesDesSections)
{
    this->Section("A1", "", "", QStringLiteral("Ventes"));
    this->Section("", "B\"2", "", QStringLiteral("Atelier"));
    this->Ouvrir(2);
    EXPECT_EQ(LibelleSectionAnalytique(QStringLiteral("Z"), QString(), QString(), QString(), false), QStringLiteral("Aucun libellé"));
    EXPECT_EQ(LibelleSectionAnalytique(QStringLiteral("A1"), QString(), QString(), QString(), true), QStringLiteral("(Ventes)"));
    EXPECT_EQ(LibelleSectionAnalytique(QStringLiteral("A1"), QString(), QString(), QStringLiteral("DB_D_COMPTA"), false),
              QStringLiteral("Ventes"));
    this->Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_ANA_NON_HIERARCHIQUE = TRUE"));
    RafraichirTables({&DataModuleBDDCompta().TablePARAMETRE()});
    EXPECT_EQ(LibelleSectionAnalytique(QStringLiteral("A1"), QStringLiteral("B\"2"), QString(), QString(), false),
              QStringLiteral("A1 / B\"2 Ventes/Atelier"));
    EXPECT_EQ(LibelleSectionAnalytique(QStringLiteral("A1"), QStringLiteral("B\"2"), QString(), QString(), true),
              QStringLiteral("(A1 / B\"2) (Ventes/Atelier)"));
    // Read from the database by alias, the codes are literals: a quote in a code is a character.
    EXPECT_EQ(LibelleSectionAnalytique(QStringLiteral("A1"), QStringLiteral("B\"2"), QString(), QStringLiteral("DB_D_COMPTA"), true),
              QStringLiteral("A1 / B\"2 (Ventes/Atelier)"));
}

// Level-2 and level-3 sections keep only their own code, duplicates go; analytic rows and
// distribution lines get the placeholder where a level in use had no code.
TYPED_TEST(Analytique, ConversionEnNiveauxIndependants)
{
    this->Section("A", "", "", QStringLiteral("A"));
    this->Section("A", "X", "", QStringLiteral("AX"));
    this->Section("B", "", "", QStringLiteral("B"));
    this->Section("B", "X", "", QStringLiteral("BX"));
    this->Section("B", "X", "Y", QStringLiteral("BXY"));
    this->Sql(QStringLiteral("INSERT INTO ANALYTIQUE (ANA_CODE, LE_CODE, ANA_N1, ANA_N2, ANA_N3) VALUES (1, 1, 'A', '', '')"));
    this->Sql(QStringLiteral("INSERT INTO ANALYTIQUE (ANA_CODE, LE_CODE, ANA_N1, ANA_N2, ANA_N3) VALUES (2, 2, 'A', 'X', 'Y')"));
    this->Sql(QStringLiteral("INSERT INTO LIGNE_REPARTITION (CR_CODE, LR_ORDRE, LR_N1, LR_N2, LR_N3) VALUES ('K''1', 1, 'A', '', '')"));
    this->Ouvrir(2);
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* questions = scenario.get();
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    questions->Repondre(mrNo);
    ConvertirAnalytiqueNonHierarchique(false);
    EXPECT_EQ(this->Sections().size(), 5);
    questions->Repondre(mrYes);
    ConvertirAnalytiqueNonHierarchique(false);
    const QStringList sections = this->Sections();
    EXPECT_EQ(sections.size(), 5);
    EXPECT_TRUE(sections.contains(QStringLiteral("A//=A")));
    EXPECT_TRUE(sections.contains(QStringLiteral("B//=B")));
    EXPECT_TRUE(sections.contains(QStringLiteral("//Y=BXY")));
    EXPECT_TRUE(sections.contains(QStringLiteral("/#ANA_MOD/=Créée par la modification analytique")));
    EXPECT_EQ(sections.filter(QStringLiteral("/X/=")).size(), 1);
    EXPECT_FALSE(AnalytiqueHierarchique(QString()));
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("(ANA_CODE = 1) AND (ANA_N2 = '#ANA_MOD')")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("(ANA_CODE = 2) AND (ANA_N2 = 'X') AND (ANA_N3 = '')")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_REPARTITION"), QStringLiteral("LR_N2 = '#ANA_MOD'")), 1);
    // Converted already: asked nothing.
    ConvertirAnalytiqueNonHierarchique(false);
    EXPECT_EQ(questions->Dialogues().size(), 2);
}

} // namespace
