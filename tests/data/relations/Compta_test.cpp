// The accounting cascades on real files: the movements of years N and N+1 go with everything
// that depends on them and nothing of another year; the history, degenerate entries and entries
// older than a date are swept the same way; accounts are renamed and deleted everywhere they are
// referenced; a failure leaves the dossier as it was.
#include "DossierCompta.h"

#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBRelationsCompta.h"

#include <functional>

namespace {

template <class Moteur>
class Compta : public DossierCompta<Moteur> {
protected:
    // Exercise N is 2024: the history holds 2023, the current entries 2024 and 2025.
    void SetUp() override
    {
        DossierCompta<Moteur>::SetUp();
        this->Histo(1, 2023, 6);
        this->Histo(2, 2023, 12, 31);
        this->Ecriture(10, QStringLiteral("AC"), 2024, 1, 1);
        this->Ecriture(11, QStringLiteral("AC"), 2024, 7, 14);
        this->Ecriture(12, QStringLiteral("VT"), 2025, 12, 31);
        this->Sql(QStringLiteral("INSERT INTO BALANCE (CPT_CODE) VALUES ('411000')"));
        this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_CODE, CPT_CODE) VALUES (1, '411000')"));
    }

    void AttendreHistoIntact()
    {
        EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 2);
        EXPECT_EQ(this->Compter(QStringLiteral("HISTO_LIGNE_ECRITURE")), 2);
        EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ANALYTIQUE")), 2);
    }

    int Lignes() { return this->Compter(QStringLiteral("LIGNE_ECRITURE")); }
};

// A dossier's accounting database is a Jet file or a MySQL schema, never a SQLite file: the SQLite
// engine takes the statements it is handed in its own dialect.
TYPED_TEST_SUITE(Compta, ::testing::Types<Jet>);

TYPED_TEST(Compta, LesMouvementsNEtNp1PartentSansToucherAuxAutresAnnees)
{
    ZUBRelationsCompta::SupprimerEcritureNNp1(false);
    for (const char* table : {"ECRITURE", "LIGNE_ECRITURE", "ANALYTIQUE", "ECHEANCE"})
        EXPECT_EQ(this->Compter(QString::fromLatin1(table)), 0) << table;
    this->AttendreHistoIntact();
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 1);
    EXPECT_FALSE(this->Base->Moteur()->BlocTransactionnelActif());

    ZUBRelationsCompta::SupprimerEcritureNNp1(true);
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 0);
    this->AttendreHistoIntact();
}

// An exercise not yet closed keeps its entries in the current table, and so may an exercise after
// N+1: they are not years N or N+1 and stay, with their lines and the lines' dependents.
TYPED_TEST(Compta, LesEcrituresDesAutresExercicesRestent)
{
    this->Ecriture(5, QStringLiteral("AC"), 2023, 12, 31);
    this->Ecriture(6, QStringLiteral("AC"), 2026, 1, 1);
    ZUBRelationsCompta::SupprimerEcritureNNp1(false);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE IN (5, 6)")), 2);
    EXPECT_EQ(this->Lignes(), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE IN (500, 501, 600, 601)")), 4);
    this->AttendreHistoIntact();
}

// An exercise from July to June: N is 2024-07 to 2025-06, N+1 ends in 2026-06. The months on
// either side of both boundaries tell the years N and N+1 from the others.
TYPED_TEST(Compta, LesBornesDeNEtNp1SuiventLesMoisDeLExercice)
{
    DefinirDonneesDossier(std::make_unique<TDossierTest>(*this->Base, EncodeDate(2024, 7, 1), EncodeDate(2025, 6, 30)));
    this->Sql(QStringLiteral("DELETE * FROM ECHEANCE"));
    this->Sql(QStringLiteral("DELETE * FROM ANALYTIQUE"));
    this->Sql(QStringLiteral("DELETE * FROM LIGNE_ECRITURE"));
    this->Sql(QStringLiteral("DELETE * FROM ECRITURE"));
    struct Cas {
        int Code, Annee, Mois;
        bool Reste;
    };
    const Cas cas[] = {{50, 2023, 12, true}, {51, 2024, 6, true},  {52, 2024, 7, false}, {53, 2025, 1, false},
                       {54, 2025, 12, false}, {55, 2026, 6, false}, {56, 2026, 7, true},  {57, 2027, 1, true},
                       {58, 0, 0, false}};
    for (const Cas& c : cas)
        this->Ecriture(c.Code, QStringLiteral("AC"), c.Annee, c.Mois, 15, 1);
    ZUBRelationsCompta::SupprimerEcritureNNp1(false);
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("ECR_CODE = %1").arg(c.Code);
        const QString ligne = QStringLiteral("LE_CODE = %1").arg(c.Code * 100);
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), code), c.Reste ? 1 : 0) << c.Annee << '-' << c.Mois;
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), code), c.Reste ? 1 : 0) << c.Annee << '-' << c.Mois;
        EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), ligne), c.Reste ? 1 : 0) << c.Annee << '-' << c.Mois;
    }
}

TYPED_TEST(Compta, UnEchecLaisseLeDossierCommeAvant)
{
    this->Sql(QStringLiteral("DROP TABLE LIGNE_TVA_DECAISSEMENT"));
    EXPECT_THROW(ZUBRelationsCompta::SupprimerEcritureNNp1(true), Exception);
    EXPECT_FALSE(this->Base->Moteur()->BlocTransactionnelActif());
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 6);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
}

// A table missing in the middle of a sweep makes it fail after some rows went: every table is
// then as it was and no block is left open.
TYPED_TEST(Compta, UnEchecEnCoursDeBalayageRemetChaqueTable)
{
    this->Ecriture(60, QString(), 0, 0);
    for (const char* code : {"40", "411000"})
        this->Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE) VALUES ('%1')").arg(QString::fromLatin1(code)));
    const QStringList tables = {QStringLiteral("COMPTE"),         QStringLiteral("BALANCE"),
                                QStringLiteral("ARCHIVAGE"),      QStringLiteral("ECRITURE"),
                                QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ANALYTIQUE"),
                                QStringLiteral("ECHEANCE"),       QStringLiteral("HISTO_ECRITURE"),
                                QStringLiteral("HISTO_LIGNE_ECRITURE")};
    const auto compter = [&] {
        QList<int> nombres;
        for (const QString& table : tables)
            nombres << this->Compter(table);
        return nombres;
    };
    const QList<int> avant = compter();
    struct Cas {
        const char* Nom;
        const char* TableManquante;
        std::function<void()> Operation;
    };
    const Cas cas[] = {
        {"par date", "LIGNE_TVA_DECAISSEMENT", [] { ZUBRelationsCompta::SuppEcrParDate(EncodeDate(2025, 12, 31), false); }},
        {"sans date", "LIGNE_TVA_DECAISSEMENT", [] { ZUBRelationsCompta::SupprimerEcrSansDate(); }},
        {"historique", "HISTO_ANALYTIQUE", [] { ZUBRelationsCompta::SupprimerEcritureHisto(true); }},
        {"plan", "NOTES_TIERS", [] { ZUBRelationsCompta::SupprimerCompte(); }},
    };
    for (const Cas& c : cas) {
        const QString table = QString::fromLatin1(c.TableManquante);
        this->Sql(QStringLiteral("ALTER TABLE %1 RENAME TO %1_ABSENTE").arg(table));
        EXPECT_THROW(c.Operation(), Exception) << c.Nom;
        this->Sql(QStringLiteral("ALTER TABLE %1_ABSENTE RENAME TO %1").arg(table));
        EXPECT_FALSE(this->Base->Moteur()->BlocTransactionnelActif()) << c.Nom;
        EXPECT_EQ(compter(), avant) << c.Nom;
    }
}

TYPED_TEST(Compta, ToutSupprimerRejointLeBlocDeLAppelant)
{
    {
        TZUBBlocTransactionnel bloc(*this->Base);
        ZUBRelationsCompta::ToutSupprimer(*this->Base, QStringLiteral("ECRITURE"));
        EXPECT_TRUE(this->Base->Moteur()->BlocTransactionnelActif());
        EXPECT_EQ(this->Lignes(), 0);
    }
    EXPECT_EQ(this->Lignes(), 6);
    // The name goes into the statement: one carrying a condition is refused before anything goes.
    EXPECT_THROW(ZUBRelationsCompta::ToutSupprimer(*this->Base, QStringLiteral("LIGNE_ECRITURE WHERE LE_CODE = 1000")),
                 TZUBDALException);
    EXPECT_EQ(this->Lignes(), 6);
}

TYPED_TEST(Compta, LHistoriqueSeVideAvecSesDependants)
{
    ZUBRelationsCompta::SupprimerEcritureHisto(true);
    for (const char* table : {"HISTO_ECRITURE", "HISTO_LIGNE_ECRITURE", "HISTO_ANALYTIQUE", "ARCHIVAGE"})
        EXPECT_EQ(this->Compter(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
}

TYPED_TEST(Compta, LaSuppressionParAliasDemandeLAliasExactEtUneTableDesArbres)
{
    ZUBRelationsCompta::SuppressionEnCascade(QStringLiteral("db_d_compta"), QStringLiteral("ECRITURE"), {QStringLiteral("10")});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
    // A table outside the trees is refused by name rather than reported as deleted.
    try {
        ZUBRelationsCompta::SuppressionEnCascade(QStringLiteral("DB_D_COMPTA"), QStringLiteral("JOURNAL_INCONNU"),
                                                 {QStringLiteral("10")});
        ADD_FAILURE() << "no error for a table outside the trees";
    } catch (const TZUBDALException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"JOURNAL_INCONNU\""))) << e.Message().toStdString();
    }
    ZUBRelationsCompta::SuppressionEnCascade(QStringLiteral("DB_D_COMPTA"), QStringLiteral("ecriture"),
                                             {QStringLiteral("10"), QStringLiteral("12")});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(this->Lignes(), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 2);
}

// On the start of the exercise only the history is swept; one day later only the current
// entries, by batches of entry codes.
TYPED_TEST(Compta, LaDateDeDebutDExerciceChoisitLHistoriqueOuLesEcrituresCourantes)
{
    {
        TZUBBlocTransactionnel bloc(*this->Base);
        for (int code = 100; code < 350; ++code)
            this->Ecriture(code, QStringLiteral("AC"), 2024, 1, 2, 1);
        bloc.Valider();
    }
    ZUBRelationsCompta::SuppEcrParDate(EncodeDate(2024, 1, 1), false);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ANALYTIQUE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 253);

    ZUBRelationsCompta::SuppEcrParDate(EncodeDate(2024, 1, 2), true);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 252) << "only the entry of the 1st is before the 2nd";
    ZUBRelationsCompta::SuppEcrParDate(EncodeDate(2024, 1, 2), false);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Lignes(), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 4);
}

// An entry goes whole once one of its lines is in the range: the dependents of its other lines go
// with it.
TYPED_TEST(Compta, UneEcritureSupprimeeParDateNeLaissePasDeDependantsOrphelins)
{
    this->Ecriture(20, QStringLiteral("AC"), 2024, 3, 5, 1);
    this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR) VALUES (2001, 20, '411000', 25)"));
    this->Sql(QStringLiteral("INSERT INTO ANALYTIQUE (ANA_CODE, LE_CODE) VALUES (2001, 2001)"));
    ZUBRelationsCompta::SuppEcrParDate(EncodeDate(2024, 3, 10), false);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = 20")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE = 2001")), 0);
}

TYPED_TEST(Compta, LesSimulationsJusquAUnAnApresLExerciceSontSupprimees)
{
    this->Ecriture(30, QStringLiteral("OD"), 2025, 12, 31, 1, QStringLiteral("411000"), QStringLiteral("SIMU_1"));
    this->Ecriture(31, QStringLiteral("OD"), 2026, 1, 1, 1, QStringLiteral("411000"), QStringLiteral("SIMU_2"));
    // "_" is a plain character of the pattern: neither a reference without it nor one with
    // something before "SIMU_" is a simulation.
    this->Ecriture(32, QStringLiteral("OD"), 2025, 6, 1, 1, QStringLiteral("411000"), QStringLiteral("SIMUL3"));
    this->Ecriture(33, QStringLiteral("OD"), 2025, 6, 1, 1, QStringLiteral("411000"), QStringLiteral("XSIMU_4"));
    ZUBRelationsCompta::SupprimerEcrSimuN();
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = 30")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE = 3000")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE IN (31, 32, 33)")), 3);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 6);
}

TYPED_TEST(Compta, LesLignesEtEcrituresDegenereesSontNettoyees)
{
    this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_DEB_ORG = 0, LE_DEB_PIV = 0 WHERE LE_CODE = 1000"));
    ZUBRelationsCompta::SupprimerLigneECRSansMontant();
    EXPECT_EQ(this->Lignes(), 5);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE = 1000")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3) << "the entry header stays";

    this->Ecriture(40, QString(), 0, 0);
    this->Ecriture(41, QStringLiteral("AC"), 0, 0);
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, ECR_ANNEE, ECR_MOIS) VALUES (42, 0, 0)"));
    this->Sql(QStringLiteral("UPDATE ECRITURE SET JNL_CODE = NULL WHERE ECR_CODE = 42"));
    ZUBRelationsCompta::SupprimerEcrVide();
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE IN (40, 42)")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE IN (4000, 4001)")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = 41")), 1);

    ZUBRelationsCompta::SupprimerEcrSansDate();
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE IN (4100, 4101)")), 0);
}

TYPED_TEST(Compta, UnCompteRenommeLEstPartoutOuIlEstCite)
{
    this->Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_COMPTE_REF) VALUES ('401000', '')"));
    this->Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_COMPTE_REF) VALUES ('401900', '401000')"));
    this->Sql(QStringLiteral("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE) VALUES ('401000', '401000')"));
    this->Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_DATE_VALIDITE, TVA_CPT_DEDUCTIBLE) VALUES ('N', DATESERIAL(2024, 1, 1), '401000')"));
    this->Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET CPT_CODE = '401000' WHERE ECR_CODE = 11"));
    ZUBRelationsCompta::ModifierNomCompte(QStringLiteral("401000"), QStringLiteral("40\"1'00"));

    const QString nouveau = QStringLiteral("'40\"1''00'");
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE = ") + nouveau), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_COMPTE_REF = ") + nouveau), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = ") + nouveau), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("AUTRE_COMPTE_HT"),
                            QStringLiteral("CPT_CODE = %1 AND ACH_CPT_CODE = %1").arg(nouveau)), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("TVA"), QStringLiteral("TVA_CPT_DEDUCTIBLE = ") + nouveau), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '411000'")), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE = '401000'")), 0);
}

TYPED_TEST(Compta, SupprimerLePlanGardeQuaranteEtQuaranteEtUn)
{
    for (const char* code : {"40", "41", "401000", "411000"})
        this->Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE) VALUES ('%1')").arg(QString::fromLatin1(code)));
    ZUBRelationsCompta::SupprimerCompte();
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE IN ('40', '41')")), 2);
    for (const char* table : {"BALANCE", "ARCHIVAGE", "LIGNE_ECRITURE", "HISTO_LIGNE_ECRITURE", "ANALYTIQUE", "HISTO_ANALYTIQUE"})
        EXPECT_EQ(this->Compter(QString::fromLatin1(table)), 0) << table;
}

} // namespace
