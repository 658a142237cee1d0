// Runs that ended in the middle of their write-out: the rows a dead run left tagged in the
// dossier (an entry without its lines, a due date, the tag on a stored entry it updated) are
// removed by the next run, while the rows of a run whose process still holds its lock stay.

#include "GenEcrLocalEssai.h"

#include "U_GenEcrLocalRuns.h"

namespace {

template <class Contexte>
class GenEcrLocalRuns : public GenEcrLocal<Contexte> {
protected:
    std::unique_ptr<TZUBDataBase> AutreConnexion()
    {
        auto base = std::make_unique<TZUBDataBase>(QStringLiteral("DB_D_AUTRE_RUN"));
        base->SetDatabaseName(QStringLiteral("DB_D_AUTRE_RUN"));
        DossierCompta<Contexte>::FContexteSuite.Connecter(*base);
        RendreConnexionPrivee(*base);
        return base;
    }

    // An entry of run Run with one line and one due date, inserted as a run inserts them.
    void EcritureDeRun(qint32 Run, int Temp)
    {
        this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECR_CODE_TEMP, "
                                 "ECR_THREADID) VALUES (2024, 3, 'E', 'OD', %1, %2)")
                      .arg(QString::number(Temp), QString::number(Run)));
        const int ecr = this->Valeur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")).AsInteger();
        this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (ECR_CODE, LE_JOUR, CPT_CODE, LE_DEB_ORG, LE_CRE_ORG, "
                                 "LE_DEB_PIV, LE_CRE_PIV, LE_CODE_TEMP, LE_THREADID) VALUES (%1, 5, '512000', 10, 0, "
                                 "10, 0, %2, %3)")
                      .arg(QString::number(ecr), QString::number(Temp), QString::number(Run)));
        const int le = this->Valeur(QStringLiteral("SELECT MAX(LE_CODE) FROM LIGNE_ECRITURE")).AsInteger();
        this->Sql(QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_DATE, ECH_MONTANT, ECH_REGL, ECH_CODE_TEMP, "
                                 "ECH_THREADID) VALUES (%1, DATESERIAL(2024, 4, 30), 10, 'R', %2, %3)")
                      .arg(QString::number(le), QString::number(Temp), QString::number(Run)));
    }
};

TYPED_TEST_SUITE(GenEcrLocalRuns, Moteurs);

TYPED_TEST(GenEcrLocalRuns, RangsDUnRunMortRetiresCeuxDUnRunVivantGardes)
{
    const qint32 mort = 777, vivant = -888;
    this->EcritureDeRun(mort, -4);
    this->EcritureDeRun(vivant, -4);
    // A stored entry the dead run had updated keeps its row and loses the tag.
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECR_CODE_TEMP, ECR_THREADID) "
                             "VALUES (2024, 2, 'E', 'OD', 0, %1)")
                  .arg(mort));
    auto autre = this->AutreConnexion();
    TVieRun vie(*autre, quint32(vivant));
    EXPECT_TRUE(RunVivant(this->Base(), quint32(vivant)));
    EXPECT_FALSE(RunVivant(this->Base(), quint32(mort)));

    auto g = this->Nouveau();
    this->TroisEcritures(*g);
    g->Synchroniser(false, 0);

    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID = %1").arg(mort)), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_MOIS = 2")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID = %1").arg(mort)), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_THREADID = %1").arg(mort)), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID = %1").arg(vivant)), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID = %1").arg(vivant)), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_THREADID = %1").arg(vivant)), 1);
    // The three entries of the run itself, written whole and untagged.
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID = 0")), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_THREADID = 0")), 7);
}

// Dead runs found by a tag in one table only (a due date added to a stored line, a stored entry
// updated) are removed as well as those that tagged every table.
TYPED_TEST(GenEcrLocalRuns, RunMortMarqueDansUneSeuleTableRetire)
{
    const qint32 echeanceSeule = 555, ecritureSeule = -666;
    this->EcritureDeRun(0, 0);
    const int le = this->Valeur(QStringLiteral("SELECT MAX(LE_CODE) FROM LIGNE_ECRITURE")).AsInteger();
    this->Sql(QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_DATE, ECH_MONTANT, ECH_REGL, ECH_CODE_TEMP, "
                             "ECH_THREADID) VALUES (%1, DATESERIAL(2024, 5, 31), 5, 'R', -1, %2)")
                  .arg(QString::number(le), QString::number(echeanceSeule)));
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECR_CODE_TEMP, ECR_THREADID) "
                             "VALUES (2024, 2, 'E', 'OD', 0, %1)")
                  .arg(ecritureSeule));

    EXPECT_EQ(RetirerRunsInterrompus(this->Base()), 2);

    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("ECH_THREADID <> 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_THREADID <> 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_MOIS = 2")), 1);
}

// A run's own lock is let go with the run: once it has ended, nothing sees it alive.
TYPED_TEST(GenEcrLocalRuns, LeVerrouMeurtAvecLeRun)
{
    auto autre = this->AutreConnexion();
    {
        TVieRun vie(*autre, 4242u);
        EXPECT_TRUE(RunVivant(this->Base(), 4242u));
    }
    EXPECT_FALSE(RunVivant(this->Base(), 4242u));
}

} // namespace
