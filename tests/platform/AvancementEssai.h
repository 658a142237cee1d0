#pragma once
// The dossier the progress-feed tests run on: the accounting test dossier with the platform's
// stand-in, the dossier known to its dashboard, its statements layouts and temporary database,
// and a complete case whose dashboard is kept beside the tests (attendus/tableau-avancement.txt).
// Used with and without windows.

#include "../accounting/DossierCompta.h"
#include "../accounting/etats/EtatsEssai.h"
#include "CheminsConstruits.h"

#include "U_AvancementCompta.h"
#include "U_IdentifiantsUqaClient.h"
#include "TableauEssai.h"
#include "UqaClientFactice.h"

#include <QFile>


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
        // The session's collaborator as the test's commons give him, without their data module.
        DefinirIdentifiantsSessionUqaClient([] {
            return TIdentifiantsUqaClient{QStringLiteral("COL1"), QString(), QStringLiteral("srv-uqa"), QStringLiteral("uqa")};
        });
        this->OuvrirDossier();
        FMisesEnPage = std::make_unique<TMisesEnPageEssai>(QDir(FDossier.path()));
        FCommun->Dossier[QStringLiteral("ADR_CODE")] = QStringLiteral(" ADR1 ");
        FTraitement.Aujourdhui = QDate(2025, 2, 3);
        FTraitement.DroitAccorde = [](const QString&) { return true; };
        FTraitement.RevisionInstallee = [] { return false; };
    }
    void TearDown() override
    {
        FMisesEnPage.reset();
        DefinirBibliothequeUqaClient(nullptr);
        DefinirIdentifiantsSessionUqaClient(nullptr);
        DossierCompta<ContexteJet>::TearDown();
    }
    // An entry of Lignes lines, of an origin, in a journal and month.
    void Ecriture(int Code, const QString& Journal, int Mois, int Statut, int Lignes, const QString& Verif = QStringLiteral("N"))
    {
        Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_STATUT, ECR_VERIF) "
                           "VALUES (%1, '%2', 2024, %3, %4, '%5')")
                .arg(QString::number(Code), Journal, QString::number(Mois), QString::number(Statut), Verif));
        for (int i = 0; i < Lignes; ++i)
            Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_PIV, LE_CRE_PIV) "
                               "VALUES (%1, %2, '601000', 1, 1, 0)")
                    .arg(QString::number(Code * 100 + i), QString::number(Code)));
    }
    // The stored dashboard in the feed's terms (TableauEssai.h).
    QStringList Tableau() const { return TableauEssai::LignesFlux(FPlateforme->TableauAvancement); }
    // The stored values of the codes whose names start with Prefixe, as "code period journal amount".
    QStringList Valeurs(const QString& Prefixe) const
    {
        QStringList valeurs;
        const QString debut = QStringLiteral("AjouterValeur(") + Prefixe;
        for (const QString& ligne : Tableau())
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

    // A dossier under the BIC plan subject to corporate tax and quarterly VAT, with imported and
    // bank entries, a transmitted VAT return and tax return, its review base, its balances of N and
    // the statement lines of its key figures: account ranges, groupings of groupings and an
    // extra-accounting value.
    void PreparerTableauComplet()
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
        for (const char* compte : {"411000", "601000", "641000", "706000"})
            Compte(QString::fromLatin1(compte));
        LigneBalance(QStringLiteral("411000"), QStringLiteral("300"));
        LigneBalance(QStringLiteral("601000"), QStringLiteral("400"));
        LigneBalance(QStringLiteral("641000"), QStringLiteral("100"));
        LigneBalance(QStringLiteral("706000"), QStringLiteral("0"), QStringLiteral("1000"));
        Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0) VALUES ('DOTATIONS', 0, 'Dotations', 150)"));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableEXTRA_COMPTABLE()});
        FMisesEnPage->Regroupement(QStringLiteral("CA"), QStringLiteral("-F[70...]"));
        FMisesEnPage->Regroupement(QStringLiteral("MARGE_BRUTE_PROD"), QStringLiteral("R[CA]-F[60...]"));
        FMisesEnPage->Regroupement(QStringLiteral("VAL_AJOUTEE"), QStringLiteral("R[MARGE_BRUTE_PROD]-F[61...]-F[62...]"));
        FMisesEnPage->Regroupement(QStringLiteral("E.B.E."), QStringLiteral("R[VAL_AJOUTEE]-F[64...]"));
        FMisesEnPage->Regroupement(QStringLiteral("RESULTAT"), QStringLiteral("-F[6:8]"));
        FMisesEnPage->Regroupement(QStringLiteral("DOTATIONS"), QStringLiteral("0"));
        FMisesEnPage->Regroupement(QStringLiteral("CAF_FIN"), QStringLiteral("R[RESULTAT]+R[DOTATIONS]"));
        FMisesEnPage->Regroupement(QStringLiteral("FINANC_BFR"), QStringLiteral("F[41...]-F[40...]"));
    }
    // The dashboard kept beside the tests for that case.
    static QStringList TableauAttendu()
    {
        QFile attendu(CheminConstruit("MELIX_ATTENDUS_PLATEFORME", "/tableau-avancement.txt"));
        EXPECT_TRUE(attendu.open(QIODevice::ReadOnly | QIODevice::Text));
        return QString::fromUtf8(attendu.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    TPlateformeFactice* FPlateforme = nullptr;
    TTraitementAvancementCompta FTraitement;
    std::unique_ptr<TZUBDataBase> FRevision;
    std::unique_ptr<TMisesEnPageEssai> FMisesEnPage;
};

