// The open dossier's accessors: identity, exercise dates and arithmetic, vintages, currencies and
// account labels, on a dossier database copied from the delivered template.
#include "ContexteCabinet.h"

#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_PositionDate.h"
#include "U_ZUBTable.h"

namespace {

// The accounting module's tables of the test dossier.
class TModuleComptaTest : public TModuleCompta {
public:
    // Plain pointers: the fixture owns the tables and must outlive this module's use of them.
    TZUBTable* Parametre = nullptr;
    TZUBTable* Compte = nullptr;
    TZUBTable* TablePARAMETRE() const override { return Parametre; }
    TZUBTable* TableCOMPTE() const override { return Compte; }
    // Collective accounts are looked up in the same table as the ordinary ones.
    TZUBTable* TableCOLLECTIF() const override { return Compte; }
};

// Adds a daily rates table to the test commons; it stays null until the currency test opens one.
class TModuleCommunParites : public TModuleCommunTest {
public:
    TZUBTable* Parites = nullptr;
    TZUBTable* TablePARITES_JOUR() const override { return Parites; }
};

// Opens a dossier database and a commons database, then gives the global modules pointers to the
// tables. The open dossier's fields are in Module->Dossier, the earlier exercises in the
// PARAMETRE_COMPTA row.
class Gestion : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        auto commun = std::make_unique<TModuleCommunParites>();
        Commun_ = commun.get();
        // The base fixture's pointer must follow the new module, because the next call hands over
        // the ownership and Exercice() writes through Module.
        Module = commun.get();
        DefinirModuleCommun(std::move(commun));
        const QString fichier = Racine.filePath(QStringLiteral("D_COMPTA.MDB"));
        // Works on a copy, so the tests' writes never reach the delivered template.
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("D_COMPTA.MDB")), fichier));
        TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
        InitBDD(&compta, fichier, false);
        // Creates the row that Precedent() edits later; it has to exist before the table is opened
        // and loaded below.
        ZUBBdd::ExecuterSQL(compta, QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_MON_EX1) VALUES (\"F\")"));
        TZUBDataBase& communs = Base(QStringLiteral("DB_C_COMMUN"));
        InitBDD(&communs, QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")), false);
        Parametre = Table(QStringLiteral("DB_D_COMPTA"), QStringLiteral("PARAMETRE_COMPTA"));
        Compte = Table(QStringLiteral("DB_D_COMPTA"), QStringLiteral("COMPTE"));
        auto compte = std::make_unique<TModuleComptaTest>();
        compte->Parametre = Parametre.get();
        compte->Compte = Compte.get();
        DefinirModuleCompta(std::move(compte));
        Exercice(EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31));
    }

    void TearDown() override
    {
        // The module goes first, since it still points to the tables released next.
        DefinirModuleCompta(nullptr);
        Parites.reset();
        Parametre.reset();
        Compte.reset();
        ContexteCabinet::TearDown();
    }

    // Name, index and loading mode are set before Open. The rows are loaded in full, so a later
    // change made by direct SQL needs a refresh to be seen.
    static std::unique_ptr<TZUBTable> Table(const QString& Alias, const QString& Nom)
    {
        auto table = std::make_unique<TZUBTable>();
        table->SetDatabaseName(Alias);
        table->SetTableName(Nom);
        table->SetIndexName(QStringLiteral("PrimaryKey"));
        table->SetModeChargement(mcComplet);
        table->Open();
        return table;
    }

    // Sets the current exercise; a second call simply replaces the dates, which lets one test try
    // several exercises.
    void Exercice(TDateTime Debut, TDateTime Fin)
    {
        Module->Dossier[QStringLiteral("DOS_CODE")] = QStringLiteral("123");
        Module->Dossier[QStringLiteral("DOS_DEB_EX0")] = Debut;
        Module->Dossier[QStringLiteral("DOS_FIN_EX0")] = Fin;
        Module->Dossier[QStringLiteral("DOS_MON_EX0")] = QStringLiteral("E");
    }

    // Records the exercise N-I in its numbered columns: I = 1 writes PAR_DEB_EX1 and PAR_FIN_EX1.
    void Precedent(int I, TDateTime Debut, TDateTime Fin)
    {
        ZUBBdd::EditerEnreg(*Parametre);
        Parametre->FieldByName(QStringLiteral("PAR_DEB_EX%1").arg(I)).SetAsDateTime(Debut);
        Parametre->FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(I)).SetAsDateTime(Fin);
        ZUBBdd::ValiderEnreg(*Parametre);
    }

    TModuleCommunParites* Commun_ = nullptr;
    std::unique_ptr<TZUBTable> Parametre;
    std::unique_ptr<TZUBTable> Compte;
    std::unique_ptr<TZUBTable> Parites;
};

TEST_F(Gestion, CodesCabinetDossier)
{
    // A one-letter firm code is joined directly; a longer one needs the space to be separated
    // again.
    EXPECT_EQ(CodeCabinetDossier(QStringLiteral("A"), QStringLiteral("123")), QStringLiteral("A123"));
    EXPECT_EQ(CodeCabinetDossier(QStringLiteral("AB"), QStringLiteral("123")), QStringLiteral("AB 123"));
    const QList<std::tuple<QString, bool, QString, QString>> cas = {
        {QStringLiteral("AB 123"), true, QStringLiteral("AB"), QStringLiteral("123")},
        {QStringLiteral("A123"), true, QStringLiteral("A"), QStringLiteral("123")},
        {QStringLiteral("   "), false, QString(), QString()}};
    // A blank code is refused and leaves both parts empty.
    for (const auto& [code, resultat, cab, dos] : cas) {
        QString c, d;
        EXPECT_EQ(SeparerCodeCabinetDossier(code, c, d), resultat);
        EXPECT_EQ(c, cab);
        EXPECT_EQ(d, dos);
    }
}

TEST_F(Gestion, ExercicesDecalesEtIndices)
{
    // No earlier exercise is recorded, so the dates are worked out by shifting 2024 by whole
    // years.
    EXPECT_EQ(DateDebutExerciceDecale(-2), EncodeDate(2022, 1, 1));
    EXPECT_EQ(DateFinExerciceDecale(1), EncodeDate(2025, 12, 31));
    // A date after the current exercise still has index 0; only the zero date gives -1.
    EXPECT_EQ(IndiceExerciceDate(EncodeDate(2026, 3, 1)), 0);
    EXPECT_EQ(IndiceExerciceDate(TDateTime(0)), -1);
    // The whole exercise is type 0, while January to June, six months, is type 6.
    EXPECT_EQ(TypePeriode({EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31)}), 0);
    EXPECT_EQ(TypePeriode({EncodeDate(2025, 1, 1), EncodeDate(2025, 6, 30)}), 6);
    // Beyond N-9 nothing exists, for the start and the end alike.
    EXPECT_EQ(DateDebutExerciceNMoins(10), 0.0);
    EXPECT_EQ(DateFinExerciceNMoins(10), 0.0);
    EXPECT_EQ(DateFinExerciceNMoins(0), DateFinExercice());
    // An exercise of eighteen months: the next one starts the day after its end, on 1 January
    // 2025, and lasts twelve months, so the one after starts on 1 January 2026.
    Exercice(EncodeDate(2023, 7, 1), EncodeDate(2024, 12, 31));
    EXPECT_EQ(DateDebutExerciceDecale(1), EncodeDate(2025, 1, 1));
    EXPECT_EQ(DateDebutExerciceDecale(2), EncodeDate(2026, 1, 1));
    // An end of month stays one: 28 February 2023 moves to 29 February 2024, a leap year.
    Exercice(EncodeDate(2022, 3, 1), EncodeDate(2023, 2, 28));
    EXPECT_EQ(DateFinExerciceDecale(1), EncodeDate(2024, 2, 29));
}

TEST_F(Gestion, MillesimesAutourDeLExercice)
{
    Precedent(1, EncodeDate(2023, 1, 1), EncodeDate(2023, 12, 31));
    // Only nine months long, and the last one recorded. Vintage -3 is therefore worked out as the
    // twelve months before it, from 1 April 2021 to 31 March 2022.
    Precedent(2, EncodeDate(2022, 4, 1), EncodeDate(2022, 12, 31));
    const TPositionDate position(true);
    EXPECT_EQ(position.DateMillesime(-3).Deb, EncodeDate(2021, 4, 1));
    EXPECT_EQ(position.DateMillesime(-3).Fin, EncodeDate(2022, 3, 31));
    EXPECT_EQ(position.DateMillesime(1).Deb, EncodeDate(2025, 1, 1));
    EXPECT_EQ(position.DateMillesime(1).Fin, EncodeDate(2025, 12, 31));
    // -99 means that no vintage holds the date; an index beyond the range, such as -100, gives
    // zero dates.
    EXPECT_EQ(position.ChercherMillesime(EncodeDate(1900, 1, 1)), -99);
    EXPECT_EQ(position.DateMillesime(-100).Deb, 0.0);
    ZUBBdd::EditerEnreg(*Parametre);
    // With a review date of 30 June, a day in July belongs to the period that starts the day
    // after, 1 July.
    Parametre->FieldByName(QStringLiteral("PAR_REV_DATE")).SetAsDateTime(EncodeDate(2024, 6, 30));
    ZUBBdd::ValiderEnreg(*Parametre);
    const TPeriode revision = PeriodeMillesimeDate(false, EncodeDate(2024, 7, 15));
    EXPECT_EQ(revision.Deb, EncodeDate(2024, 7, 1));
}

TEST_F(Gestion, ConversionsDeMonnaies)
{
    // At 6.55957 francs to the euro the quotient is about 100.0005, so the expected 100 includes a
    // rounding.
    EXPECT_EQ(ConvertirEuroFranc(u'E', TDateTime(0), Currency(655.96)), Currency(100));
    // An unknown currency letter is refused even for a zero amount.
    EXPECT_THROW(ConvertirEuroFranc(u'X', TDateTime(0), Currency()), EGestion);
    EXPECT_EQ(ConvertirEuroFranc(u'F', TDateTime(0), Currency()), Currency());
    Parites = Table(QStringLiteral("DB_C_COMMUN"), QStringLiteral("PARITES_JOUR"));
    Commun_->Parites = Parites.get();
    try {
        // Tried before a rate for "U" is added, so the conversion has nothing to work with.
        ConvertirMontant(u'E', u'U', EncodeDate(2024, 3, 1), Currency(10), 0.0);
        FAIL() << "une monnaie sans parité est refusée";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Monnaie \"U\" non gérée !"));
    }
    // The rate is 2 from 1 March and 3 from 20 March. The latest one at or before the date
    // applies: 10 March gives 2, and 25 March gives 10 x 3 = 30.
    for (const auto& [jour, taux] : {std::pair{1, 2.0}, std::pair{20, 3.0}}) {
        ZUBBdd::AjouterEnreg(*Parites);
        Parites->FieldByName(QStringLiteral("PARITES_CODE")).SetAsString(QStringLiteral("U"));
        Parites->FieldByName(QStringLiteral("PARITES_JOUR_DATE")).SetAsDateTime(EncodeDate(2024, 3, jour));
        Parites->FieldByName(QStringLiteral("PARITES_JOUR_TAUX")).SetValue(taux);
        ZUBBdd::ValiderEnreg(*Parites);
    }
    EXPECT_EQ(TauxParite(QStringLiteral("U"), false, EncodeDate(2024, 3, 10)), 2.0);
    EXPECT_EQ(ConvertirMontant(u'E', u'U', EncodeDate(2024, 3, 25), Currency(10), 0.0), Currency(30));
}

TEST_F(Gestion, LibellesEtPeriodeDeRevision)
{
    // Without a review date, the label stops after "au ".
    EXPECT_EQ(LibellePeriodeRevision(), QStringLiteral("Situation du 01/01/2024 au "));
    EXPECT_FALSE(RevisionIntermediaire());
    // Small accented letters lose their accent on the way to capitals, but a capital Ü already
    // there is kept.
    EXPECT_EQ(SansAccents(QStringLiteral("Créditeurs à l'été Ü")), QStringLiteral("CREDITEURS A L'ETE Ü"));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES (\"41\", \"CLIENTS\")"));
    // The row was inserted by SQL, behind the back of the loaded table.
    ZUBBdd::RafraichirTables({Compte.get()});
    // The label of account 41 goes between the collective prefix and the word for the final C. Its
    // case decides the rest: "CLIENTS" gives capitals without accents, "Clients" below gives small
    // letters with them.
    EXPECT_EQ(LibelleCompteCumul(QStringLiteral("041C"), 0), QStringLiteral("COLLECTIF CLIENTS CREDITEURS"));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("UPDATE COMPTE SET CPT_LIB = \"Clients\" WHERE CPT_CODE = \"41\""));
    ZUBBdd::RafraichirTables({Compte.get()});
    EXPECT_EQ(LibelleCompteCumul(QStringLiteral("041C"), 0), QStringLiteral("Collectif clients créditeurs"));
    EXPECT_EQ(LibelleCompte(QStringLiteral("41"), 1), QStringLiteral("Clients"));
    EXPECT_THROW(LibelleCompteCumul(QStringLiteral("0AB9"), 0), EGestion);
}

TEST_F(Gestion, AnneeDesModelesDEtats)
{
    const int annee = CurrentYear();
    // Both years have a folder but only the current one will hold the template, so the year is
    // chosen by the file and not by the latest folder.
    for (int a : {annee, annee + 1})
        QDir().mkpath(QDir(ParametrageCommun().RepEtat).filePath(QString::number(a)));
    QFile modele(QDir(ParametrageCommun().RepEtat).filePath(QString::number(annee) + QStringLiteral("/BILAN.mte")));
    ASSERT_TRUE(modele.open(QIODevice::WriteOnly));
    EXPECT_EQ(MillesimeEtat(QStringLiteral("BILAN")), annee);
}

} // namespace
