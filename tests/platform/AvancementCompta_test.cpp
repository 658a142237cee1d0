// The accounting progress feed through the stand-in: what the dashboard stores after a run, per
// family and month, and the runs that store nothing.

#include "../accounting/DossierCompta.h"

#include "InterfaceSansEcran.h"
#include "TAttente.h"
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
        FTraitement.DroitAccorde = [](const QString&) { return true; };
        FTraitement.RevisionInstallee = [] { return false; };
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

    // The dossier's review database, empty, under its alias.
    void OuvrirRevision()
    {
        const QString chemin = FDossier.filePath(QStringLiteral("D_REVISION.MDB"));
        ASSERT_TRUE(CreerFichierJet(chemin, QStringLiteral("D_REVISION")));
        FRevision = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseD_REVISION"));
        FRevision->SetDatabaseName(QStringLiteral("DB_D_REVISION"));
        OuvrirJet(*FRevision, chemin, QStringLiteral("D_REVISION"));
    }

    TPlateformeFactice* FPlateforme = nullptr;
    TTraitementAvancementCompta FTraitement;
    std::unique_ptr<TZUBDataBase> FRevision;
};

// Keeps every position and text the wait window shows.
class TInterfaceAttentes : public TInterfaceSansEcran {
public:
    explicit TInterfaceAttentes(QStringList& Etats) : FEtats(Etats) {}
    void RafraichirAttente(TAttente& Attente) override
    {
        FEtats << QStringLiteral("%1/%2 %3").arg(Attente.Position()).arg(Attente.ValeurMax()).arg(Attente.Texte());
    }

private:
    QStringList& FEtats;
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

TEST_F(AvancementCompta, LaFenetreDAttenteAvanceDUnPasParEtape)
{
    QStringList etats;
    TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceAttentes>(etats));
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
    EXPECT_TRUE(FPlateforme->TableauAvancement.contains(QStringLiteral(
        "AjouterCode(CE_CLE_CA, CLE_CA, Chiffre d'affaire, Chiffre d'affaire, false, false)")));
}

// A whole dashboard, every family in the order the run sends it, against the one kept beside the
// tests: a dossier under the BIC plan subject to corporate tax and quarterly VAT, with imported
// and bank entries, a transmitted VAT return and tax return, its review base and its statements.
TEST_F(AvancementCompta, UnTableauCompletEstCeluiAttendu)
{
    FCommun->Dossier[QStringLiteral("PR_CODE")] = QStringLiteral("BIC");
    FCommun->Dossier[QStringLiteral("DOS_IMP")] = QStringLiteral("S");
    FCommun->Dossier[QStringLiteral("DOS_REG")] = QStringLiteral("RT");
    FCommun->Dossier[QStringLiteral("DOS_REG_FISC")] = QStringLiteral("RN");
    OuvrirRevision();
    ZUBBdd::ExecuterSQL(*FRevision, QStringLiteral("INSERT INTO GUIDE_REVISION (GR_VISA) VALUES ('R')"));
    Ecriture(1, QStringLiteral("AC"), 3, 1, 2);
    Ecriture(2, QStringLiteral("BQ"), 3, 3, 2);
    Ecriture(3, QStringLiteral("AC"), 6, 6, 1, "O");
    Sql(QStringLiteral("INSERT INTO CERFA_TVA (CT_ANNEE, CT_MOIS, CT_ACOMPTE) VALUES (2024, 3, FALSE)"));
    SqlCommun(QStringLiteral("INSERT INTO GEN_EDI_TDFC (CAB_CODE, DOS_CODE, GET_TYPE_ENVOI, GET_NUM, GET_TYPE_EDI, GET_TYPE_DECL, "
                             "GET_PERIODE, GET_DATE, GET_NIVEAU_ACC, GET_NIVEAU_ACS, GET_IDENT_DEST) VALUES ('A', '123', 'R', 12, "
                             "'T', '', %1, DATESERIAL(2024, 4, 18), 'T', 'A', 'DGI')")
                  .arg(TTransmissionsEDI::Periode(QDate(2024, 3, 1)).AsInteger()));
    SqlCommun(QStringLiteral("INSERT INTO GEN_EDI_TDFC (CAB_CODE, DOS_CODE, GET_TYPE_ENVOI, GET_NUM, GET_TYPE_EDI, GET_TYPE_DECL, "
                             "GET_PERIODE, GET_DATE, GET_NIVEAU_ACC, GET_NIVEAU_ACS, GET_IDENT_DEST) VALUES ('A', '123', 'R', 13, "
                             "'F', '', %1, DATESERIAL(2025, 4, 30), 'P', '', 'DGI')")
                  .arg(TTransmissionsEDI::Periode(QDate(2024, 12, 31)).AsInteger()));
    FTraitement.GenerationEtats = [](const QStringList& Regroupements, const TPeriodes&) {
        QHash<QString, Currency> valeurs;
        for (const QString& ligne : Regroupements)
            valeurs.insert(ligne, Currency(100.0 * ligne.size()));
        return valeurs;
    };
    FTraitement.Executer();

    QFile attendu(QStringLiteral(MELIX_ATTENDUS_PLATEFORME "/tableau-avancement.txt"));
    ASSERT_TRUE(attendu.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lignes = QString::fromUtf8(attendu.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(FPlateforme->TableauAvancement, lignes) << FPlateforme->TableauAvancement.join(u'\n').toStdString();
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
