// The statements' formula language and the generation over periods, on the accounting test
// dossier with personal layouts: terms and their errors, period shifts and validity, the cache,
// extra-accounting values, ranked lines and the result tables.
#include "../DossierCompta.h"
#include "CheminsConstruits.h"
#include "EtatsEssai.h"

#include "D_BDDCompta_BalArc.h"
#include "InterfaceSansEcran.h"
#include "TAttente.h"
#include "U_CodeCabinetDossier.h"
#include "U_FabriqueCabinet.h"
#include "U_GenPlaq.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

class GenerationEtats : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        DossierCompta<ContexteJet>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OuvrirDossier();
        FMisesEnPage = std::make_unique<TMisesEnPageEssai>(QDir(FDossier.path()));
    }
    void TearDown() override
    {
        FMisesEnPage.reset();
        DossierCompta<ContexteJet>::TearDown();
    }

    // A generation over the given number of yearly periods (2024 backwards) on accounts whose
    // debit and credit per period are given here, not read from the dossier.
    struct TCompte {
        const char* Code;
        std::vector<std::pair<double, double>> Periodes;
    };
    void Preparer(TGenerationES& Generation, int NbPeriodes, const std::vector<TCompte>& Comptes)
    {
        TPeriodes periodes{};
        for (int k = 0; k < NbPeriodes; ++k)
            periodes[k] = {EncodeDate(2024 - k, 1, 1), EncodeDate(2024 - k, 12, 31)};
        Generation.SetPeriodes(periodes);
        Generation.CalculBalance = false;
        Generation.Millesime = 2024;
        TTableMemBalArc& table = Generation.CreationTableBalArc().TableMemBalArc();
        for (const TCompte& compte : Comptes) {
            const int ligne = table.Ajouter(QString::fromLatin1(compte.Code));
            for (size_t k = 0; k < compte.Periodes.size(); ++k) {
                table.Ecrire(ligne, int(k), cdcDebit, Currency(compte.Periodes[k].first));
                table.Ecrire(ligne, int(k), cdcCredit, Currency(compte.Periodes[k].second));
            }
        }
    }
    // The amounts of a computed grouping, periods 0 to 4.
    static std::vector<double> Montants(TGenerationES& Generation, const QString& Code)
    {
        const int ligne = Generation.RegroupCalc().IndexOf(Code);
        if (ligne < 0)
            return {};
        std::vector<double> montants;
        for (int k = 0; k < 5; ++k)
            montants.push_back(Generation.RegroupCalc().LireSolde(ligne, k).ToDouble());
        return montants;
    }
    void ExtraComptable(const QString& Code, int Mois, const QString& Libelle, const QString& V0, const QString& V1)
    {
        Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0, EC_V1) VALUES ('%1', %2, '%3', %4, %5)")
                .arg(Code, QString::number(Mois), Libelle, V0, V1));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableEXTRA_COMPTABLE()});
    }
    // The rows of the result table, "CODE|FORMULE|TEXTE|EXTRA|N|N-1|N-2", by code.
    QStringList Resultat(const QString& Table)
    {
        auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_TEMP"),
                                            QStringLiteral("SELECT * FROM %1 ORDER BY REG_CODE").arg(Table), true);
        QStringList lignes;
        for (requete->First(); !requete->Eof(); requete->Next()) {
            QStringList champs;
            for (const char* nom : {"REG_CODE", "FORMULE", "TEXTE", "EXTRA_COMPTABLE"})
                champs << requete->FieldByName(QString::fromLatin1(nom)).AsString();
            for (const char* nom : {"N", "N-1", "N-2"})
                champs << QString::number(requete->FieldByName(QString::fromLatin1(nom)).AsFloat());
            lignes << champs.join(u'|');
        }
        return lignes;
    }

    std::unique_ptr<TMisesEnPageEssai> FMisesEnPage;
};

// Each term kind, the range types and negation, the functions, and the errors with their message
// (kept with the grouping's code in lower case, the run going on with the next grouping).
TEST_F(GenerationEtats, LesTermesLeursTypesEtLeursErreurs)
{
    FCommun->Dossier[QStringLiteral("DOS_IMP")] = QStringLiteral("S");
    FCommun->Dossier[QStringLiteral("PR_CODE")] = QStringLiteral("SCI");
    FMisesEnPage->Regroupement(QStringLiteral("POS"), QStringLiteral("500"));
    FMisesEnPage->Regroupement(QStringLiteral("NEG"), QStringLiteral("-500"));
    struct Cas { const char* Formule; double Valeur; const char* Erreur; };
    const Cas cas[] = {
        {"", 0, nullptr},
        {" \r\n ", 0, nullptr},
        {"R[POS]", 500, nullptr},
        {"R0[POS]+R[NEG]", 0, nullptr},
        {"D0[POS]", 500, nullptr},
        {"D0[NEG]", 0, nullptr},
        {"C0[POS]", 0, nullptr},
        {"C0[NEG]", -500, nullptr},
        {"F0[401...]", -70, nullptr},  // every account beginning with 401
        {"F0[401000]", -100, nullptr},  // that account only
        {"F[401...,CD]", 30, nullptr},
        {"F[401...,CC]", -100, nullptr},
        {"F[401...,MC]", 100, nullptr},
        {"F[401...,MD]", 30, nullptr},
        {"F[401...,ND]", 1, nullptr},
        {"F[401...,NC]", 1, nullptr},
        {"F0[-6:7,CD]", -500, nullptr},  // debit balances of 6 to 7, negated
        {"F[6...]+F[7...]", -300, nullptr},
        {"@IS*10+@BIC+@IR", 11, nullptr},  // an SCI dossier counts as BIC
        {"@MILLESIMECERFAS", 2024, nullptr},
        {"@NB_MOIS_EX_N", 12, nullptr},
        {"F0[401,CD]", 0, "Erreur de syntaxe : les valeurs doivent être alpha-numérique (\"401,CD\"/\"401\")"},
        {"F0[6:7,XY]", 0, "Erreur de syntaxe seul \"CD\", \"CC\", \"MD\", \"MC\", \"ND\", \"NC\" sont autorisés ! \"F0[6:7,XY]\" !"},
        {"Q0[X]", 0, "Erreur de syntaxe \"Q0[X]\" !"},
        {"R0X", 0, "Erreur de syntaxe \"R0X\" !"},
        {"R0[ABSENT]", 0, "Regroupement \"ABSENT\" non trouvé !"},
        {"@XYZ", 0, "Fonction \"@XYZ\" non reconnue !"},
    };
    TGenerationES generation;
    Preparer(generation, 1, {{"401000", {{0, 100}}}, {"401100", {{30, 0}}}, {"601000", {{500, 0}}}, {"706000", {{0, 800}}}});
    int numero = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("T%1").arg(++numero, 2, 10, QLatin1Char('0'));
        FMisesEnPage->Regroupement(code, QString::fromUtf8(c.Formule));
        generation.ListeRegroup().Add(code);
    }
    generation.Executer();

    numero = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("T%1").arg(++numero, 2, 10, QLatin1Char('0'));
        QString erreur;
        for (const QString& ligne : generation.ListeErreurs().ToStringList())
            if (ligne.endsWith(QStringLiteral(" [") + code.toLower() + u']'))
                erreur = ligne;
        if (c.Erreur) {
            EXPECT_TRUE(erreur.startsWith(QString::fromUtf8(c.Erreur))) << c.Formule << " : " << erreur.toStdString();
            EXPECT_TRUE(Montants(generation, code).empty()) << c.Formule;
        } else {
            EXPECT_TRUE(erreur.isEmpty()) << c.Formule << " : " << erreur.toStdString();
            const std::vector<double> montants = Montants(generation, code);
            ASSERT_FALSE(montants.empty()) << c.Formule;
            EXPECT_DOUBLE_EQ(montants[0], c.Valeur) << c.Formule;
        }
    }
}

// A period digit names a period relative to the one computed; periods the run lacks are 0; the
// validity clause is read with the vintage of each period; a division by zero empties one period.
TEST_F(GenerationEtats, PeriodesDecaleesValiditeEtDivisionParZero)
{
    FMisesEnPage->Regroupement(QStringLiteral("A"), QStringLiteral("F[6...]"));
    FMisesEnPage->Regroupement(QStringLiteral("EVOL"), QStringLiteral("R0[A]-R1[A]"));
    FMisesEnPage->Regroupement(QStringLiteral("V"), QStringLiteral("@VALIDE[2022,2023] R[A]"));
    FMisesEnPage->Regroupement(QStringLiteral("DIV"), QStringLiteral("1000/(R[A]-200)"));
    FMisesEnPage->Regroupement(QStringLiteral("LOIN"), QStringLiteral("R4[A]+F3[6...]"));
    TGenerationES generation;
    Preparer(generation, 3, {{"601000", {{100, 0}, {200, 0}, {300, 0}}}});
    for (const char* code : {"EVOL", "V", "DIV", "LOIN"})
        generation.ListeRegroup().Add(QString::fromLatin1(code));
    generation.Executer();

    EXPECT_TRUE(generation.ListeErreurs().IsEmpty()) << generation.ListeErreurs().Text().toStdString();
    EXPECT_EQ(Montants(generation, QStringLiteral("A")), (std::vector<double>{100, 200, 300, 0, 0}));
    EXPECT_EQ(Montants(generation, QStringLiteral("EVOL")), (std::vector<double>{-100, -100, 300, 0, 0}));
    // Vintage 2024 for N, 2023 for N-1, 2022 for N-2.
    EXPECT_EQ(Montants(generation, QStringLiteral("V")), (std::vector<double>{0, 200, 300, 0, 0}));
    EXPECT_EQ(Montants(generation, QStringLiteral("DIV")), (std::vector<double>{-10, 0, 10, 0, 0}));
    EXPECT_EQ(Montants(generation, QStringLiteral("LOIN")), (std::vector<double>{0, 0, 0, 0, 0}));
}

// A grouping referenced by ten others is computed once; a grouping that references itself,
// directly or through another, is refused with an error instead of recursing without end.
TEST_F(GenerationEtats, UnRegroupementCalculeUneFoisEtLesBouclesArretees)
{
    FMisesEnPage->Regroupement(QStringLiteral("BASE"), QStringLiteral("F[6...]"));
    QStringList total;
    for (int i = 1; i <= 10; ++i) {
        FMisesEnPage->Regroupement(QStringLiteral("L%1").arg(i), QStringLiteral("R[BASE]*%1").arg(i));
        total << QStringLiteral("R[L%1]").arg(i);
    }
    FMisesEnPage->Regroupement(QStringLiteral("TOTAL"), total.join(u'+'));
    FMisesEnPage->Regroupement(QStringLiteral("BOUCLE"), QStringLiteral("R[RETOUR]+1"));
    FMisesEnPage->Regroupement(QStringLiteral("RETOUR"), QStringLiteral("R1[BOUCLE]"));
    FMisesEnPage->Regroupement(QStringLiteral("SOI"), QStringLiteral("R[SOI]"));
    TGenerationES generation;
    Preparer(generation, 2, {{"601000", {{10, 0}, {20, 0}}}});
    for (const char* code : {"TOTAL", "BOUCLE", "SOI"})
        generation.ListeRegroup().Add(QString::fromLatin1(code));
    generation.Executer();

    EXPECT_EQ(Montants(generation, QStringLiteral("TOTAL")), (std::vector<double>{550, 1100, 0, 0, 0}));
    EXPECT_EQ(generation.NbCalculs(), 12 + 3);  // BASE, L1 to L10, TOTAL; BOUCLE, RETOUR and SOI tried once
    ASSERT_EQ(generation.ListeErreurs().Count(), 2);
    EXPECT_TRUE(generation.ListeErreurs()[0].startsWith(QStringLiteral("Le regroupement \"BOUCLE\" fait référence à lui-même !")));
    EXPECT_TRUE(generation.ListeErreurs()[0].endsWith(QStringLiteral(" [boucle]")));
    EXPECT_TRUE(generation.ListeErreurs()[1].startsWith(QStringLiteral("Le regroupement \"SOI\" fait référence à lui-même !")));
    for (const char* code : {"BOUCLE", "RETOUR", "SOI"})
        EXPECT_TRUE(Montants(generation, QString::fromLatin1(code)).empty()) << code;
}

// An extra-accounting value of N feeds period 0 and the formula computes N-1; the result table
// marks the grouping "#CHAMP_DESTINATION" with the value's label; a grouping without value shows
// its formula, an account range none.
TEST_F(GenerationEtats, ValeurExtraComptableEtTableDeResultat)
{
    ExtraComptable(QStringLiteral("CA"), 0, QStringLiteral("Chiffre saisi"), QStringLiteral("1234"), QStringLiteral("NULL"));
    FMisesEnPage->Regroupement(QStringLiteral("CA"), QStringLiteral("-F[7...]"));
    FMisesEnPage->Regroupement(QStringLiteral("MARGE"), QStringLiteral("R[CA]-R1[CA]"));
    FMisesEnPage->Regroupement(QStringLiteral("IGNORE"), QStringLiteral("2"), QStringLiteral("CA"));
    TGenerationES generation;
    Preparer(generation, 2, {{"706000", {{0, 800}, {0, 700}}}});
    generation.NomTable = QStringLiteral("TMP_ESSAI");
    for (const char* code : {"MARGE", "IGNORE"})
        generation.ListeRegroup().Add(QString::fromLatin1(code));
    generation.IgnorerExtraComptable1Niveau = true;
    generation.Executer();

    EXPECT_TRUE(generation.ListeErreurs().IsEmpty()) << generation.ListeErreurs().Text().toStdString();
    EXPECT_EQ(Montants(generation, QStringLiteral("CA")), (std::vector<double>{1234, 700, 0, 0, 0}));
    EXPECT_EQ(generation.ListeRubStat().ToStringList(), (QStringList{"N;CA", "TEXTE;CA"}));
    EXPECT_EQ(Resultat(QStringLiteral("TMP_ESSAI")), (QStringList{
        "CA|#CHAMP_DESTINATION|Chiffre saisi|CA|1234|700|0",
        "IGNORE|2|||2|2|0",  // listed: neither it nor MARGE reads extra-accounting values
        "MARGE|[N;CA]-[N-1;CA]|||534|700|0"}));
}

// With the budget, B holds the budget of the same period as N, B-1 and B-2 those of periods 1
// and 2, B+1 and B+2 those of the one and two years after period 0.
TEST_F(GenerationEtats, LeBudgetDesCinqAnnees)
{
    Compte(QStringLiteral("601000"));
    for (const auto& [annee, montant] : {std::pair(2026, 60), std::pair(2025, 50), std::pair(2024, 40), std::pair(2023, 30)})
        Sql(QStringLiteral("INSERT INTO BUDGET (BU_ANNEE, BU_MOIS, BU_CPT, BU_MT) VALUES (%1, 6, '601000', %2)")
                .arg(QString::number(annee), QString::number(montant)));
    FMisesEnPage->Regroupement(QStringLiteral("CHARGES"), QStringLiteral("F[6...]"));
    TGenerationES generation;
    Preparer(generation, 3, {{"601000", {{7, 0}, {8, 0}, {9, 0}}}});
    generation.NomTable = QStringLiteral("TMP_BUDGET");
    generation.Budgetaire = true;
    generation.ListeRegroup().Add(QStringLiteral("CHARGES"));
    generation.Executer();

    EXPECT_TRUE(generation.ListeErreurs().IsEmpty()) << generation.ListeErreurs().Text().toStdString();
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_TEMP"), QStringLiteral("SELECT * FROM TMP_BUDGET"), true);
    ASSERT_EQ(requete->RecordCount(), 1);
    QStringList valeurs;
    for (const char* colonne : {"N", "N-1", "N-2", "B+2", "B+1", "B", "B-1", "B-2"})
        valeurs << QString::number(requete->FieldByName(QString::fromLatin1(colonne)).AsFloat());
    EXPECT_EQ(valeurs, (QStringList{"7", "8", "9", "60", "50", "40", "30", "0"}));
}

// A ranked line takes the formula of its generic code with "#" written for its rank.
TEST_F(GenerationEtats, LignesDeRangEtPreparationDesFormules)
{
    ExtraComptable(QStringLiteral("72CA1°007RANG"), 0, QStringLiteral("R[VENTES]"), QStringLiteral("0"), QStringLiteral("0"));
    FMisesEnPage->Regroupement(QStringLiteral("LIG#"), QStringLiteral("R[BASE[#]]+R[X##]+R[Y#]"), QStringLiteral("S#"));
    FMisesEnPage->Regroupement(QStringLiteral("CAR#"), QStringLiteral("R[72CA1#RANG]*2"));
    FMisesEnPage->Regroupement(QStringLiteral("VAL"), QStringLiteral("@VALIDE[2019,2024] F[401...]\r\n"));
    struct Cas { const char* Code; const char* Formule; const char* RegStat; };
    const Cas cas[] = {
        {"LIG°007", "R0[BASE7]+R0[X°07]+R0[Y°007]", "S°007"},
        {"LIG°120", "R0[BASE120]+R0[X°120]+R0[Y°120]", "S°120"},
        {"CAR°007", "R0[VENTES]*2", "CAR°007"},  // the rank's label replaces the term
        {"CAR°008", "°08*2", "CAR°008"},  // no label: the term gives way to the short rank
        {"VAL", " F0[401zzzzzzzzzzzz]", "VAL"},
    };
    TGenerationES generation;
    for (const Cas& c : cas) {
        QString regStat;
        EXPECT_EQ(generation.FormuleRegroupement(QString::fromUtf8(c.Code), regStat, true), QString::fromUtf8(c.Formule)) << c.Code;
        EXPECT_EQ(regStat, QString::fromUtf8(c.RegStat)) << c.Code;
    }
    generation.IgnorerExtraComptable = true;
    QString regStat;
    generation.FormuleRegroupement(QStringLiteral("LIG°007"), regStat, false);
    EXPECT_TRUE(regStat.isEmpty());
    EXPECT_EQ(TGeneration::FormuleAffichage(QStringLiteral("R[A]+D1[B]-@IS")), QStringLiteral("[N;A]+[N-1;B]-@IS"));
    EXPECT_THROW(TGeneration::FormuleAffichage(QStringLiteral("R0[A")), EGestion);
}

// Values stored by hand, a run without windows into the in-memory table, and an empty list that
// shows no progress and still writes its (empty) result table.
TEST_F(GenerationEtats, ValeursSaisiesTableMemoireEtListeVide)
{
    FMisesEnPage->Regroupement(QStringLiteral("X"), QStringLiteral("0"));
    FMisesEnPage->Regroupement(QStringLiteral("Y"), QStringLiteral("R[X]+R2[X]"));
    TGenerationES generation;
    Preparer(generation, 3, {});
    generation.MAJRegroupCalc(QStringLiteral("N-2;X"), Currency(5), true);
    EXPECT_THROW(generation.MAJRegroupCalc(QStringLiteral("N+1;X"), Currency(5), false), EGestion);
    EXPECT_EQ(generation.ListeRubStat().ToStringList(), QStringList{"N-2;X"});
    generation.ListeRegroup().Add(QStringLiteral("Y"));
    generation.ExecuterSansProgression();
    TMemDataSet* table = generation.KbmMemTableTemp();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->RecordCount(), 2);
    ASSERT_TRUE(table->Locate(QStringLiteral("REG_CODE"), {Variant(QStringLiteral("Y"))}));
    EXPECT_EQ(table->FieldByName(QStringLiteral("N")).AsCurrency(), Currency(5));
    EXPECT_EQ(table->FieldByName(QStringLiteral("FORMULE")).AsString(), QStringLiteral("[N;X]+[N-2;X]"));

    QStringList fenetres;
    class TInterfaceFenetres : public TInterfaceSansEcran {
    public:
        explicit TInterfaceFenetres(QStringList& Fenetres) : FFenetres(Fenetres) {}
        void MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement) override
        {
            FFenetres << Attente.Titre();
            TInterfaceSansEcran::MontrerAttente(Attente, Traitement);
        }
        QStringList& FFenetres;
    };
    TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceFenetres>(fenetres));
    TGenerationES vide;
    Preparer(vide, 1, {});
    vide.NomTable = QStringLiteral("TMP_VIDE");
    vide.Executer();
    EXPECT_EQ(fenetres, QStringList{"Traitement en cours..."});
    EXPECT_TRUE(Resultat(QStringLiteral("TMP_VIDE")).isEmpty());
    EXPECT_TRUE(ZUBBdd::ExisteTable(QStringLiteral("DB_TEMP"), QStringLiteral("TMP_VIDE")));
}

// The delivered layouts (C_PLAQMT.DB of the Base folder) on a balanced trial balance: the income
// statement, the intermediate balances the dashboard's key figures read, the balance sheet and
// its control at zero, and the detail statement of the turnover.
TEST_F(GenerationEtats, LesMisesEnPageLivrees)
{
    TDataModuleBDDPlaq& plaq = DataModuleBDDPlaq();
    plaq.DatabaseC_PLAQMT->SetRepertoireStructure(CheminConstruit("MELIX_REPBASE"));
    plaq.DatabaseC_PLAQMT->SetNomFichierStruct(QStringLiteral("DB_C_PLAQMT.STRUCT"));
    plaq.DatabaseC_PLAQMT->CreerMoteur(TTypeMoteurZUB::SQLite, QDir(CheminConstruit("MELIX_REPBASE")).filePath(QStringLiteral("C_PLAQMT.DB")));
    plaq.DatabaseC_PLAQMT->Open();
    plaq.TableRegroupementMT->Open();
    plaq.TableEtatMT->Open();
    plaq.TableControleMT->Open();
    for (const char* etat : {"BILAN_ACT", "BILAN_PAS", "CPTE_RES", "SIG", "DET_CA"})
        EXPECT_NE(plaq.TrouverTableEtat(QString::fromLatin1(etat)), nullptr) << etat;
    EXPECT_NE(plaq.TrouverTableControle(QStringLiteral("CTRL_BILAN")), nullptr);
    EXPECT_TRUE(plaq.EtatDetailModifiable(QStringLiteral("DET_CA")));

    TGenerationES generation;
    Preparer(generation, 2,
             {{"101000", {{0, 10000}}}, {"164000", {{0, 5000}}}, {"215000", {{8000, 0}}}, {"281500", {{0, 2000}}},
              {"370000", {{1000, 0}}}, {"401000", {{0, 3000}}}, {"411000", {{4000, 0}}}, {"445660", {{500, 0}}},
              {"445710", {{0, 900}}}, {"512000", {{10800, 0}}}, {"519000", {{0, 400}}}, {"607000", {{20000, 0}}},
              {"641000", {{6000, 0}}}, {"681100", {{1000, 0}}}, {"707000", {{0, 30000}, {0, 12000}}}});
    const QStringList codes{"CA", "MARGE_BRUTE_PROD", "VAL_AJOUTEE", "E.B.E.", "RESULTAT", "CAF_FIN", "FINANC_BFR",
                            "RESULTAT_EXPL", "TOTAL_ACTIF", "TOTAL_PASSIF", "CTRL_BILAN"};
    generation.ListeRegroup().AddStrings(codes);
    generation.ExecuterSansProgression();
    EXPECT_TRUE(generation.ListeErreurs().ToStringList().isEmpty()) << generation.ListeErreurs().ToStringList().join(u'\n').toStdString();
    const std::vector<double> attendus{30000, 10000, 10000, 4000, 3000, 4000, 1600, 3000, 22300, 22300, 0};
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(Montants(generation, codes[i]).at(0), attendus[size_t(i)]) << codes[i].toStdString();
    EXPECT_EQ(Montants(generation, QStringLiteral("CA")).at(1), 12000);

    plaq.TableControleMT->Close();
    plaq.TableEtatMT->Close();
    plaq.TableRegroupementMT->Close();
    plaq.DatabaseC_PLAQMT->Close();
}

// The statement printer on a dossier of a firm made by the firm maker: the intermediate balances
// of its entries, one line per grouping; an unknown statement is refused.
TEST(GenererEtat, SoldesIntermediairesDUnDossierDuCabinet)
{
    QTemporaryDir dossier;
    QTemporaryDir registre;
    const QByteArray ancien = qgetenv("MELIX_REGISTRE");
    qputenv("MELIX_REGISTRE", QFile::encodeName(registre.path()));
    EnregistrerMoteursFichiers();
    TDescriptionCabinet description = DescriptionParDefaut(dossier.filePath(QStringLiteral("cabinet")));
    description.DebutExercice = EncodeDate(2024, 1, 1);
    description.FinExercice = EncodeDate(2024, 12, 31);
    const TCabinetFabrique cabinet = CreerCabinet(description);
    if (ancien.isEmpty())
        qunsetenv("MELIX_REGISTRE");
    else
        qputenv("MELIX_REGISTRE", ancien);
    {
        TZUBDataBase base(QStringLiteral("DB_TEST_DOSSIER"));
        base.SetDatabaseName(QStringLiteral("DB_TEST_DOSSIER"));
        base.SetRepertoireStructure(dossier.filePath(QStringLiteral("cabinet/Programme/Base")));
        base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        base.CreerMoteur(TTypeMoteurZUB::Jet, dossier.filePath(QStringLiteral("cabinet/Donnees/%1/D_COMPTA.MDB")
                                                                   .arg(CodeCabinetDossier(description.Code, QStringLiteral("DUPONT")))));
        base.Open();
        const auto sql = [&base](const QString& Requete) { ZUBBdd::ExecuterSQL(base, Requete); };
        sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB, JNL_NATURE) VALUES ('OD', 'Opérations diverses', 4)"));
        sql(QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECR_EXT, ECR_REF, ECR_STATUT) "
                           "VALUES (2024, 6, 'E', 'OD', FALSE, '', 1)"));
        const int ecriture = ZUBBdd::CreerRequete(base, QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE"), true)->Fields(0).AsInteger();
        const struct {
            const char* Compte;
            int Debit, Credit;
        } lignes[] = {{"411000", 36000, 0}, {"707000", 0, 30000}, {"445710", 0, 6000}, {"607000", 20000, 0},
                      {"641000", 6000, 0}, {"512000", 0, 26000}};
        int ordre = 0;
        for (const auto& l : lignes) {
            sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_COL, CPT_CPT_COL, CPT_ACT) "
                               "VALUES ('%1', 'Compte %1', 'G', FALSE, '', 'N')").arg(QLatin1String(l.Compte)));
            sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (ECR_CODE, LE_JOUR, LE_PIECE, LE_LIB, LE_DEB_ORG, LE_CRE_ORG, LE_DEB_PIV, "
                               "LE_CRE_PIV, LE_ORDRE, CPT_CODE, LE_TAUX) VALUES (%1, 15, 'P1', 'Ligne', %2, %3, %2, %3, %4, '%5', 1)")
                    .arg(QString::number(ecriture), QString::number(l.Debit), QString::number(l.Credit), QString::number(++ordre),
                         QLatin1String(l.Compte)));
            sql(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, CYC_CODE, BAL_REV, BAL_REV_NP1, BAL_DEB_N, BAL_CRE_N, "
                               "BAL_DEB_NP1, BAL_CRE_NP1, BAL_DEB_N_REV, BAL_CRE_N_REV, BAL_DEB_NP1_REV, BAL_CRE_NP1_REV) "
                               "VALUES ('%1', 'G', '', 'N', 'N', %2, %3, 0, 0, 0, 0, 0, 0)")
                    .arg(QLatin1String(l.Compte), QString::number(l.Debit), QString::number(l.Credit)));
        }
        base.Close();
    }
    const auto generer = [&](const QString& Etat, const QString& Parametre = QStringLiteral("/ETAT=")) {
        QProcess outil;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("MELIX_REGISTRE"), registre.path());
        outil.setProcessEnvironment(environnement);
        outil.start(CheminConstruit("MELIX_GENERER_ETAT"),
                    cabinet.ParametresProgramme
                        + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"), QStringLiteral("/BASEMTLOCALE-"),
                                      QStringLiteral("/DOSSIER=DUPONT"), Parametre + Etat});
        EXPECT_TRUE(outil.waitForFinished(120000));
        return std::make_pair(outil.exitCode(), QString::fromUtf8(outil.readAllStandardOutput() + outil.readAllStandardError()));
    };
    const auto [code, sortie] = generer(QStringLiteral("SIG"));
    EXPECT_EQ(code, 0) << sortie.toStdString();
    const QStringList lignes = sortie.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lignes.isEmpty()) << sortie.toStdString();
    EXPECT_EQ(lignes.first(), QStringLiteral("Code;Libellé;N"));
    for (const char* attendue : {"CA;Chiffre d'affaires net;30 000,00", "MARGE_COMMERCIALE;Marge commerciale;10 000,00",
                                 "E.B.E.;Excédent brut d'exploitation;4 000,00", "RESULTAT;Résultat de l'exercice;4 000,00",
                                 "FINANC_BFR;Besoin en fonds de roulement;30 000,00"})
        EXPECT_TRUE(lignes.contains(QString::fromUtf8(attendue))) << attendue << "\n" << sortie.toStdString();
    const auto [codeBilan, bilan] = generer(QStringLiteral("BILAN_PAS"));
    EXPECT_EQ(codeBilan, 0) << bilan.toStdString();
    EXPECT_TRUE(bilan.contains(QStringLiteral("TOTAL_PASSIF;Total passif;36 000,00"))) << bilan.toStdString();
    const auto [codeInconnu, inconnu] = generer(QStringLiteral("XYZ"));
    EXPECT_EQ(codeInconnu, 1);
    EXPECT_TRUE(inconnu.contains(QStringLiteral("Etat \"XYZ\" non trouvé !"))) << inconnu.toStdString();
    // A misspelt switch is named before the firm opens.
    const auto [codeMalEcrit, malEcrit] = generer(QStringLiteral("SIG"), QStringLiteral("/ETATT="));
    EXPECT_EQ(codeMalEcrit, 2);
    EXPECT_EQ(malEcrit, QStringLiteral("Paramètre inconnu : /ETATT=\nLa liste des paramètres est donnée par --help.\n"));
}

} // namespace
