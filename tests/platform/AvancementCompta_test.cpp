// The accounting progress feed through the stand-in: what the dashboard stores after a run, per
// family and month, and the runs that store nothing.

#include "../accounting/DossierCompta.h"

#include "U_AvancementCompta.h"
#include "UqaClientFactice.h"

namespace {

class AvancementCompta : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        DossierCompta<ContexteJet>::SetUp();
        if (IsSkipped())
            return;
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        FPlateforme = &bibliotheque->Plateforme();
        FPlateforme->DossiersAvancement << QStringLiteral("ADR1");
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
        this->OuvrirDossier();
        FCommun->Dossier[QStringLiteral("ADR_CODE")] = QStringLiteral(" ADR1 ");
        FTraitement.Aujourdhui = QDate(2025, 2, 3);
    }
    void TearDown() override
    {
        DefinirBibliothequeUqaClient(nullptr);
        DossierCompta<ContexteJet>::TearDown();
    }
    // An entry of Lignes lines, of an origin, in a journal and month.
    void Ecriture(int Code, const QString& Journal, int Mois, int Statut, int Lignes, const QString& Verif = QStringLiteral("N"))
    {
        Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_STATUT, ECR_VERIF) "
                           "VALUES (%1, '%2', 2024, %3, %4, '%5')")
                .arg(Code).arg(Journal).arg(Mois).arg(Statut).arg(Verif));
        for (int i = 0; i < Lignes; ++i)
            Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_PIV, LE_CRE_PIV) "
                               "VALUES (%1, %2, '601000', 1, 1, 0)").arg(Code * 100 + i).arg(Code));
    }
    // The stored values of the codes whose names start with Prefixe, as "code period journal amount".
    QStringList Valeurs(const QString& Prefixe) const
    {
        QStringList valeurs;
        const QString debut = QStringLiteral("AjouterValeur(") + Prefixe;
        for (const QString& ligne : FPlateforme->TableauAvancement)
            if (ligne.startsWith(debut)) {
                const QStringList champs = ligne.mid(14, ligne.size() - 15).split(QStringLiteral(", "));
                valeurs << QStringList{champs[0], champs[1], champs[3], champs[11]}.join(u' ').trimmed();
            }
        return valeurs;
    }

    TPlateformeFactice* FPlateforme = nullptr;
    TTraitementAvancementCompta FTraitement;
};

TEST_F(AvancementCompta, LesLignesParJournalMoisEtOrigineEtLeSuiviZUBFact)
{
    Ecriture(1, QStringLiteral("AC"), 3, 1, 2);       // import
    Ecriture(2, QStringLiteral("AC"), 3, 6, 1, "O");  // ZUB-Fact, verified
    Ecriture(3, QStringLiteral("AC"), 3, 0, 3);       // entered: only in the total
    Ecriture(4, QStringLiteral("AC"), 3, 9, 1);       // unknown origin: only in the total
    Ecriture(5, QStringLiteral("BQ"), 3, 3, 1);       // bank
    Ecriture(6, QStringLiteral("AC"), 4, 6, 2);       // ZUB-Fact, not verified
    Ecriture(7, QStringLiteral("AC"), 4, 6, 1);
    FTraitement.Executer();

    EXPECT_EQ(Valeurs(QStringLiteral("NBECR")), (QStringList{
        "NBECRIMP 202403 AC 2.00", "NBECRZIRIRUR 202403 AC 1.00", "NBECR 202403 AC 7.00",
        "NBECRZIRIRUR 202404 AC 3.00", "NBECR 202404 AC 3.00",
        "NBECRBQE 202403 BQ 1.00", "NBECR 202403 BQ 1.00"}));
    EXPECT_EQ(Valeurs(QStringLiteral("NbZIRIrur")), (QStringList{
        "NbZIRIrur 202403 Vérifiées 1.00", "NbZIRIrur 202404 Non vérif. 2.00"}));
    // Every value sent each run is cleared for the exercise first, the ZUB-Fact line counts too.
    for (const char* effacement : {"SupprimerValeurs(CE_ECR, NBECR, 202401, 202412)",
                                   "SupprimerValeurs(CE_ECR_ZIRIRUR, NBECRZIRIRUR, 202401, 202412)",
                                   "SupprimerValeurs(CE_ZIRIRUR, NbZIRIrur, 202401, 202412)"})
        EXPECT_TRUE(FPlateforme->TableauAvancement.contains(QString::fromUtf8(effacement))) << effacement;
    EXPECT_EQ(Valeurs(QStringLiteral("DOS_MAJ_AV")), QStringList{"DOS_MAJ_AV 189912  0.00"});
    EXPECT_TRUE(FPlateforme->TableauAvancement.contains(QStringLiteral(
        "AjouterValeur(DOS_MAJ_AV, 189912, , , 0, 20250203, 20250203, , 0, 0, , 0.00)")));
    const QStringList clotures = Valeurs(QStringLiteral("DATE_CLOTURE"));
    ASSERT_FALSE(clotures.isEmpty());
    EXPECT_EQ(clotures.first(), QStringLiteral("DATE_CLOTURE 202412  0.00"));
}

TEST_F(AvancementCompta, LesComptesSansSuperviseurSontComptes)
{
    LigneBalance(QStringLiteral("401000"));
    LigneBalance(QStringLiteral("411000"));
    Sql(QStringLiteral("UPDATE BALANCE SET CYC_CODE = 'F', COL_CODE_SUP = NULL WHERE CPT_CODE = '401000'"));
    Sql(QStringLiteral("UPDATE BALANCE SET CYC_CODE = 'C', COL_CODE_SUP = 'SUP' WHERE CPT_CODE = '411000'"));
    FTraitement.Executer();

    EXPECT_EQ(Valeurs(QStringLiteral("NB_COMPTE_NON_SUP")), QStringList{"NB_COMPTE_NON_SUP 189912  1.00"});
    EXPECT_EQ(Valeurs(QStringLiteral("NB_CYCLE_NON_SUP")), QStringList{"NB_CYCLE_NON_SUP 189912  1.00"});
    EXPECT_EQ(Valeurs(QStringLiteral("NB_COMPTE_NON_REV")), QStringList{"NB_COMPTE_NON_REV 189912  2.00"});
    EXPECT_EQ(Valeurs(QStringLiteral("NB_BQE_TRAIT")), QStringList{"NB_BQE_TRAIT 189912  0.00"});
}

TEST_F(AvancementCompta, RienNEstEnregistreSansDossierConnuNiAvecUnEnregistrementRefuse)
{
    struct Cas { const char* AdrCode; const char* Echec; bool Connexion; };
    const Cas cas[] = {
        {"  ", nullptr, false},            // no platform code: no connection at all
        {"ADR9", nullptr, true},           // a dossier the dashboard does not know
        {"ADR1", "Connect", true},
        {"ADR1", "Applique", true},
    };
    for (const Cas& c : cas) {
        FPlateforme->Journal.clear();
        FPlateforme->Echecs.clear();
        if (c.Echec)
            FPlateforme->Echecs.insert(QString::fromLatin1(c.Echec), {QStringLiteral("refus"), QStringLiteral("refus complet")});
        FCommun->Dossier[QStringLiteral("ADR_CODE")] = QString::fromLatin1(c.AdrCode);
        FTraitement.Executer();
        EXPECT_TRUE(FPlateforme->TableauAvancement.isEmpty()) << c.AdrCode << " " << (c.Echec ? c.Echec : "");
        EXPECT_EQ(FPlateforme->Journal.contains(QStringLiteral("TAvancementUqaClient.Connect")), c.Connexion) << c.AdrCode;
    }
}

} // namespace
