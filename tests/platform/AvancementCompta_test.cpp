// The accounting progress feed through the stand-in: what the dashboard stores after a run, per
// family and month, and the runs that store nothing.

#include "AvancementEssai.h"

#include "InterfaceSansEcran.h"
#include "TAttente.h"

namespace {

// Keeps every position and text the feed's wait window shows (not those of the windows the
// statements generation opens inside it).
class TInterfaceAttentes : public TInterfaceSansEcran {
public:
    TInterfaceAttentes(QStringList& Etats, const TAttente& Suivie) : FEtats(Etats), FSuivie(Suivie) {}
    void RafraichirAttente(TAttente& Attente) override
    {
        if (&Attente == &FSuivie)
            FEtats << QStringLiteral("%1/%2 %3").arg(QString::number(Attente.Position()), QString::number(Attente.ValeurMax()),
                                                    Attente.Texte());
    }

private:
    QStringList& FEtats;
    const TAttente& FSuivie;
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
        EXPECT_TRUE(Tableau().contains(QString::fromUtf8(effacement))) << effacement;
    EXPECT_EQ(Valeurs(QStringLiteral("DOS_MAJ_AV")), QStringList{"DOS_MAJ_AV 189912  0.00"});
    EXPECT_TRUE(Tableau().contains(QStringLiteral(
        "AjouterValeur(DOS_MAJ_AV, 189912, , , 0, 20250203, 20250203, , 0, 0, , 0.00)")));
    const QStringList clotures = Valeurs(QStringLiteral("DATE_CLOTURE"));
    ASSERT_FALSE(clotures.isEmpty());
    EXPECT_EQ(clotures.first(), QStringLiteral("DATE_CLOTURE 202412  0.00"));
}

TEST_F(AvancementCompta, LaFenetreDAttenteAvanceDUnPasParEtape)
{
    QStringList etats;
    TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceAttentes>(etats, FTraitement.AttenteAvancement));
    FTraitement.Executer();

    QStringList textes;
    for (const QString& etat : etats)
        textes << etat.section(u' ', 0, 0) + u' ' + etat.section(QStringLiteral(" : "), 1);
    textes.removeDuplicates();
    EXPECT_EQ(textes, (QStringList{
        "0/17 Chargement des données", "1/17 Chargement des données", "1/17 Initialisation", "2/17 Initialisation",
        "2/17 Nombre d'écritures", "3/17 Nombre d'écritures", "3/17 Suivi ZUB-Fact", "4/17 Suivi ZUB-Fact", "4/17 TVA",
        "5/17 TVA", "5/17 Liasse fiscale", "6/17 Liasse fiscale", "6/17 TVS", "7/17 TVS", "7/17 CET", "8/17 CET",
        "8/17 Impôt société", "9/17 Impôt société", "9/17 Taxe sur les salaires", "10/17 Taxe sur les salaires",
        "10/17 DAS2", "11/17 DAS2", "11/17 Impôt société", "12/17 Impôt société", "12/17 TVVI", "13/17 TVVI",
        "13/17 Dividende", "14/17 Dividende", "14/17 Nombre de compte", "15/17 Nombre de compte",
        "15/17 Nombre d'écriture validé", "16/17 Nombre d'écriture validé", "16/17 Nombre de relevé bancaire non traité",
        "17/17 Nombre de relevé bancaire non traité", "17/17 Nombre de relevé des questions non traité",
        "18/17 Nombre de relevé des questions non traité", "18/17 Génération des chiffres clé",
        "19/17 Génération des chiffres clé", "19/17 Dates de clôture", "20/17 Dates de clôture", "20/17 Enregistrement"}));
}

TEST_F(AvancementCompta, QuestionsDeRevisionEtChiffresClesSelonLePlan)
{
    OuvrirRevision();
    for (const char* visa : {"R", "R", "V"})
        ZUBBdd::ExecuterSQL(*FRevision, QStringLiteral("INSERT INTO GUIDE_REVISION (GR_VISA) VALUES ('%1')").arg(QString::fromLatin1(visa)));
    QStringList demandes;
    FTraitement.GenerationEtats = [&](const QStringList& Regroupements, const TPeriodes& Periodes) {
        demandes = Regroupements;
        EXPECT_EQ(Periodes[0].Fin, EncodeDate(2024, 12, 31));
        QHash<QString, Currency> valeurs;
        for (int i = 0; i < Regroupements.size(); ++i)
            valeurs.insert(Regroupements[i], Currency(1000.0 * (i + 1)));
        valeurs.remove(QStringLiteral("RESULTAT"));  // a line the generation did not produce
        return valeurs;
    };
    struct Cas { const char* Plan; QStringList Lignes; QStringList Valeurs; };
    const Cas cas[] = {
        {"BIC", {"CA", "MARGE_BRUTE_PROD", "VAL_AJOUTEE", "E.B.E.", "RESULTAT", "CAF_FIN", "FINANC_BFR"},
         {"CLE_CA 189912  1000.00", "CLE_MB 189912  2000.00", "CLE_VA 189912  3000.00", "CLE_EB 189912  4000.00",
          "CLE_RN 189912  0.00", "CLE_AUTO 189912  6000.00", "CLE_F_ROUL 189912  7000.00"}},
        // No gross margin under the agricultural plan; its own lines for the others.
        {"AGR", {"CA", "VAL_AJOU", "EBE2", "RESULTAT", "AGB_CAF_FIN", "AGB_FIN_BFR"},
         {"CLE_CA 189912  1000.00", "CLE_VA 189912  2000.00", "CLE_EB 189912  3000.00", "CLE_RN 189912  0.00",
          "CLE_AUTO 189912  5000.00", "CLE_F_ROUL 189912  6000.00"}},
    };
    for (const Cas& c : cas) {
        FPlateforme->TableauAvancement.clear();
        FCommun->Dossier[QStringLiteral("PR_CODE")] = QString::fromLatin1(c.Plan);
        FTraitement.Executer();
        EXPECT_EQ(demandes, c.Lignes) << c.Plan;
        EXPECT_EQ(Valeurs(QStringLiteral("CLE_")), c.Valeurs) << c.Plan;
        EXPECT_EQ(Valeurs(QStringLiteral("NB_GRQS_TRAIT")), QStringList{"NB_GRQS_TRAIT 189912  2.00"});
    }

    // Without a statements generation the key figures are declared, never sent as zeros.
    FPlateforme->TableauAvancement.clear();
    FTraitement.GenerationEtats = nullptr;
    FTraitement.Executer();
    EXPECT_TRUE(Valeurs(QStringLiteral("CLE_")).isEmpty());
    EXPECT_TRUE(Tableau().contains(QStringLiteral(
        "AjouterCode(CE_CLE_CA, CLE_CA, Chiffre d'affaire, Chiffre d'affaire, false, false)")));
}

// A whole dashboard, every family in the order the run sends it, against the one kept beside the
// tests (run without windows here; tests/platform/fenetres runs it in the wait window).
TEST_F(AvancementCompta, UnTableauCompletEstCeluiAttendu)
{
    PreparerTableauComplet();
    FTraitement.Executer();
    EXPECT_EQ(FPlateforme->TableauAvancement, TableauAttendu()) << FPlateforme->TableauAvancement.join(u'\n').toStdString();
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
        EXPECT_EQ(!FPlateforme->Journal.filter(QStringLiteral("ZUBAvancement.Connect(")).isEmpty(), c.Connexion) << c.AdrCode;
    }
}

} // namespace
