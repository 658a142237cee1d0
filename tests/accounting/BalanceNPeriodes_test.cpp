// The balance of a range of periods: each period from its source (stored totals of N, lines,
// simulated opening of N+1 with the result of N, archives), accounts folded into collectives with
// their details and 40/41 cumulations, a grouping code, a conversion balanced with the
// conversion-difference accounts, analytic ranges and the temporary table of the reports.
#include "DossierCompta.h"

#include "D_BDDCompta_BalArc.h"
#include "InterfaceScenario.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"

namespace {

template <class Contexte>
class BalanceNPeriodes : public DossierCompta<Contexte> {
protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        for (const char* compte : {"120000", "129000", "411000", "512000", "601000", "602000", "606000", "706000"})
            this->Compte(QString::fromLatin1(compte));
        this->Compte(QStringLiteral("41 A"), QString(), true);
        this->Compte(QStringLiteral("CDUPONT"), QStringLiteral("41 A"));
        this->Compte(QStringLiteral("CDURAND"), QStringLiteral("41 A"));
        this->Journal(QStringLiteral("OD"));
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_LONG_CPT) VALUES (DATESERIAL(2024, 12, 31), 6)"));
        MarquerResultatExerciceAJourFaux();
    }

    static TPeriodes Periodes(std::initializer_list<TPeriode> Liste)
    {
        TPeriodes periodes{};
        std::copy(Liste.begin(), Liste.end(), periodes.begin());
        return periodes;
    }

    // Debit and credit of a key in a period; the key must exist.
    std::pair<Currency, Currency> Totaux(TCreationTableBalArc& Calcul, const char* Cle, int Periode)
    {
        TTableMemBalArc& table = Calcul.TableMemBalArc();
        const int ligne = table.IndexOf(QString::fromLatin1(Cle));
        EXPECT_GE(ligne, 0) << Cle;
        if (ligne < 0)
            return {};
        return {table.Lire(ligne, Periode, cdcDebit), table.Lire(ligne, Periode, cdcCredit)};
    }
    bool Present(TCreationTableBalArc& Calcul, const char* Cle)
    {
        return Calcul.TableMemBalArc().IndexOf(QString::fromLatin1(Cle)) >= 0;
    }
};

TYPED_TEST_SUITE(BalanceNPeriodes, Moteurs);

// N comes from the stored totals; N+1 from the lines, opened with the balance-sheet accounts'
// balance of N and the result of N on the loss account.
TYPED_TEST(BalanceNPeriodes, ExerciceNEtOuvertureSimuleeDeNp1)
{
    this->Ligne(1, QStringLiteral("606000"), EncodeDate(2024, 5, 1), QStringLiteral("100"), QStringLiteral("0"));
    this->Ligne(2, QStringLiteral("512000"), EncodeDate(2024, 5, 1), QStringLiteral("0"), QStringLiteral("100"));
    this->Ligne(3, QStringLiteral("606000"), EncodeDate(2025, 3, 1), QStringLiteral("7"), QStringLiteral("0"));
    this->Ligne(4, QStringLiteral("512000"), EncodeDate(2025, 3, 1), QStringLiteral("0"), QStringLiteral("7"));
    // The stored totals of N differ from the lines on purpose: N is read from them.
    this->LigneBalance(QStringLiteral("606000"), QStringLiteral("111"));
    this->LigneBalance(QStringLiteral("512000"), QStringLiteral("0"), QStringLiteral("111"));
    this->OuvrirDossier();
    TCreationTableBalArc calcul;
    calcul.GestionSansAttente = true;
    calcul.SetPeriodes(this->Periodes({{EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31)},
                                       {EncodeDate(2025, 1, 1), EncodeDate(2025, 6, 30)}}));
    EXPECT_EQ(calcul.MaxPeriodes(), 2);
    calcul.Executer();
    EXPECT_EQ(this->Totaux(calcul, "606000", 0), std::pair(Mt("111"), Currency()));
    EXPECT_EQ(this->Totaux(calcul, "606000", 1), std::pair(Mt("7"), Currency()));
    EXPECT_EQ(this->Totaux(calcul, "512000", 1), std::pair(Currency(), Mt("107")));
    EXPECT_EQ(this->Totaux(calcul, "129000", 1), std::pair(Mt("111"), Currency()));
    EXPECT_FALSE(this->Present(calcul, "120000"));
}

TYPED_TEST(BalanceNPeriodes, LArchiveDUnePartieDeNSurQuestion)
{
    this->Ligne(1, QStringLiteral("606000"), EncodeDate(2024, 2, 1), QStringLiteral("10"), QStringLiteral("0"));
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE, ARC_DEB_CUM) VALUES (3, 2024, '606000', 99)"));
    this->OuvrirDossier();
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* questions = scenario.get();
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    struct Cas {
        TDateTime Fin;
        int Reponse;  // 0: no question
        const char* Debit;
    };
    for (const Cas& c : {Cas{EncodeDate(2024, 3, 15), 0, "10"}, Cas{EncodeDate(2024, 3, 31), mrNo, "10"},
                         Cas{EncodeDate(2024, 3, 31), mrYes, "99"}}) {
        if (c.Reponse)
            questions->Repondre(c.Reponse);
        const int avant = questions->Dialogues().size();
        TCreationTableBalArc calcul;
        calcul.GestionSansAttente = true;
        calcul.SetPeriodes(this->Periodes({{EncodeDate(2024, 1, 1), c.Fin}}));
        calcul.Executer();
        EXPECT_EQ(questions->Dialogues().size() - avant, c.Reponse ? 1 : 0);
        EXPECT_EQ(this->Totaux(calcul, "606000", 0).first, Mt(c.Debit)) << DateToStr(c.Fin).toStdString();
    }
    EXPECT_TRUE(questions->Dialogues().last().Message.startsWith(
        QStringLiteral("Un archivage a été trouvé pour la période du 01/01/2024 au 31/03/2024.")));
}

// An account another program wrote with a null collective flag is an account: its archive is
// read like any other's.
TYPED_TEST(BalanceNPeriodes, ArchiveDUnCompteAuDrapeauNul)
{
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_COL = NULL WHERE CPT_CODE = '601000'"));
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE, ARC_DEB_CUM) VALUES (3, 2024, '601000', 42)"));
    this->OuvrirDossier();
    auto scenario = std::make_unique<TInterfaceScenario>();
    scenario->Repondre(mrYes);
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    TCreationTableBalArc calcul;
    calcul.GestionSansAttente = true;
    calcul.SetPeriodes(this->Periodes({{EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31)}}));
    calcul.Executer();
    EXPECT_EQ(this->Totaux(calcul, "601000", 0).first, Mt("42"));
}

TYPED_TEST(BalanceNPeriodes, ComptesDeTiersEtRegroupements)
{
    this->Ligne(1, QStringLiteral("CDUPONT"), EncodeDate(2024, 5, 1), QStringLiteral("30"), QStringLiteral("0"));
    this->Ligne(2, QStringLiteral("CDURAND"), EncodeDate(2024, 5, 1), QStringLiteral("0"), QStringLiteral("12"));
    this->Ligne(3, QStringLiteral("601000"), EncodeDate(2024, 5, 1), QStringLiteral("5"), QStringLiteral("0"));
    this->Ligne(4, QStringLiteral("602000"), EncodeDate(2024, 5, 1), QStringLiteral("6"), QStringLiteral("0"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_REGROUP_EC = 'R\"1' WHERE CPT_CODE = '602000'"));
    this->OuvrirDossier();
    const TPeriodes periode = this->Periodes({{EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31)}});
    {
        TCreationTableBalArc calcul;
        calcul.GestionSansAttente = true;
        calcul.ForcerCalculBalance = true;
        calcul.DetailCollectifsCF = true;
        calcul.Cumul4041DC = true;
        calcul.SetPeriodes(periode);
        calcul.Executer();
        EXPECT_EQ(this->Totaux(calcul, "41 A", 0), std::pair(Mt("30"), Mt("12")));
        EXPECT_EQ(this->Totaux(calcul, "0CDUPONT", 0), std::pair(Mt("30"), Currency()));
        EXPECT_EQ(this->Totaux(calcul, "041D A", 0), std::pair(Mt("30"), Currency()));
        EXPECT_EQ(this->Totaux(calcul, "041C A", 0), std::pair(Currency(), Mt("12")));
        EXPECT_FALSE(this->Present(calcul, "CDUPONT"));
    }
    for (auto [regroupement, avec601, avec602] : {std::tuple{"   ", true, false}, {"R\"1", false, true}}) {
        TCreationTableBalArc calcul;
        calcul.GestionSansAttente = true;
        calcul.ForcerCalculBalance = true;
        calcul.Regroupement = QString::fromLatin1(regroupement);
        calcul.SetPeriodes(periode);
        calcul.Executer();
        EXPECT_EQ(this->Present(calcul, "601000"), avec601) << regroupement;
        EXPECT_EQ(this->Present(calcul, "602000"), avec602) << regroupement;
    }
}

// A francs exercise in euros: each row converted with its exact balance, and the rounding
// difference booked on the conversion-difference account.
TYPED_TEST(BalanceNPeriodes, ConversionEquilibree)
{
    this->FCommun->Dossier[QStringLiteral("DOS_MON_EX0")] = QStringLiteral("F");
    this->Ligne(1, QStringLiteral("601000"), EncodeDate(2024, 5, 1), QStringLiteral("10"), QStringLiteral("0"));
    this->Ligne(2, QStringLiteral("602000"), EncodeDate(2024, 5, 1), QStringLiteral("10"), QStringLiteral("0"));
    this->Ligne(3, QStringLiteral("512000"), EncodeDate(2024, 5, 1), QStringLiteral("0"), QStringLiteral("20"));
    this->OuvrirDossier();
    TCreationTableBalArc calcul;
    calcul.GestionSansAttente = true;
    calcul.ForcerCalculBalance = true;
    calcul.MonnaieBal = u'E';
    calcul.Equilibrer = true;
    calcul.CptEcartDeb = QStringLiteral("476000");
    calcul.CptEcartCre = QStringLiteral("477000");
    calcul.SetPeriodes(this->Periodes({{EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31)}}));
    calcul.Executer();
    EXPECT_EQ(this->Totaux(calcul, "601000", 0), std::pair(Mt("1.52"), Currency()));
    EXPECT_EQ(this->Totaux(calcul, "512000", 0), std::pair(Currency(), Mt("3.05")));
    EXPECT_EQ(this->Totaux(calcul, "476000", 0), std::pair(Mt("0.01"), Currency()));
}

// An analytic balance without classes 1 to 5 keeps only the analytic classes: here 6.
TYPED_TEST(BalanceNPeriodes, FourchettesAnalytiques)
{
    this->Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_NIV_ANA = 1, PAR_ANA6 = TRUE"));
    this->OuvrirDossier();
    TCreationTableBalArc calcul;
    TFourchettes fourchettes;
    FourchettesParDefaut(fourchettes);
    calcul.SetFourchettes(fourchettes);
    calcul.SetNiveauAnalytique(QStringLiteral("A*; ;"));
    EXPECT_TRUE(calcul.Fourchettes()[0].Deb.isEmpty());
    EXPECT_EQ(calcul.Fourchettes()[2].Deb, QStringLiteral("6"));
    EXPECT_EQ(calcul.Fourchettes()[2].Fin, QStringLiteral("699999999999"));
}

} // namespace
