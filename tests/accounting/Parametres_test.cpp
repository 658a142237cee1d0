// The dossier's parameter row and what derives from it: the row repaired or created, the end
// dates of the previous exercises and the revision date moved back year by year, the balances of
// previous exercises read from the archives, and the module's small functions.
#include "DossierCompta.h"

#include "Exceptions.h"
#include "U_ZUBFormater.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBValSQL.h"

namespace {

template <class Contexte>
class Parametres : public DossierCompta<Contexte> {
protected:
    TZUBTable& Parametre() { return DataModuleBDDCompta().TablePARAMETRE(); }
    void Ecrire(const QString& Champ, const Variant& Valeur)
    {
        Parametre().Edit();
        Parametre().FieldByName(Champ).SetValue(Valeur);
        Parametre().Post();
    }
    static QString Texte(TMoisAnneeJour D)
    {
        return QStringLiteral("%1/%2/%3").arg(QString::number(D.Jour), QString::number(D.Mois), QString::number(D.Annee));
    }
};

TYPED_TEST_SUITE(Parametres, Moteurs);

// An empty parameter table gets its row at the opening: revised at the exercise end, not the
// firm's own dossier; the entry-screen settings get theirs.
TYPED_TEST(Parametres, LaLigneManquanteEstCreeeALOuverture)
{
    this->OuvrirDossier();
    EXPECT_EQ(this->Compter(QStringLiteral("PARAMETRE_COMPTA")), 1);
    EXPECT_EQ(this->Parametre().FieldByName(QStringLiteral("PAR_REV_DATE")).AsDateTime(), EncodeDate(2024, 12, 31));
    EXPECT_FALSE(this->Parametre().FieldByName(QStringLiteral("PAR_REL_DOSSIER")).AsBoolean());
    EXPECT_EQ(this->Compter(QStringLiteral("PARAMETRE_SAISIE")), 1);
}

TYPED_TEST(Parametres, UneRevisionAvantLExerciceEstPorteeASaFin)
{
    this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_RETIRER_CTS, PAR_GROUPE_TVA) "
                             "VALUES (DATESERIAL(2023, 6, 30), TRUE, TRUE)"));
    this->FCommun->Dossier[QStringLiteral("DOS_TYPE_AU")] = QStringLiteral("A");
    this->FCommun->Dossier[QStringLiteral("DOS_GRP_TYPE")] = QStringLiteral("M");
    this->OuvrirDossier();
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT PAR_REV_DATE FROM PARAMETRE_COMPTA")).AsDateTime(), EncodeDate(2024, 12, 31));
    // The head of a single-VAT group is no member of a group; dropped cents follow the dossier.
    EXPECT_FALSE(this->Valeur(QStringLiteral("SELECT PAR_GROUPE_TVA FROM PARAMETRE_COMPTA")).AsBoolean());
    EXPECT_TRUE(ZUBFormater::RetirerCentimes);
    DataModuleBDDCompta().FermerDossier(false);
    EXPECT_FALSE(ZUBFormater::RetirerCentimes);
}

// The previous exercises end where their PAR_FIN_EX stops; at most four count for the balances.
// A revision on a month's last day stays on the last day of that month, year after year.
TYPED_TEST(Parametres, DatesDesExercicesPrecedents)
{
    struct Cas {
        TDateTime Revision;
        int Exercices;
        int Anterieures;
        QStringList NMoins;     // LNMoins(1) ...
        QStringList NMoinsRev;  // LNMoinsRev(1) ...
    };
    const Cas cas[] = {
        {EncodeDate(2023, 2, 28), 3, 3, {"31/12/2022", "31/12/2021", "31/12/2020", "0/0/0"},
         {"28/2/2022", "28/2/2021", "29/2/2020", "0/0/0"}},
        {EncodeDate(2023, 6, 15), 9, 4, {"31/12/2022", "31/12/2021"}, {"15/6/2022", "15/6/2021"}},
        {EncodeDate(2023, 6, 15), 1, 1, {"31/12/2022", "0/0/0"}, {"15/6/2022", "0/0/0"}},
    };
    this->FCommun->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2023, 1, 1);
    this->FCommun->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(2023, 12, 31);
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    for (const Cas& c : cas) {
        SCOPED_TRACE(DateToStr(c.Revision).toStdString());
        this->Sql(QStringLiteral("DELETE * FROM PARAMETRE_COMPTA"));
        QString colonnes = QStringLiteral("PAR_REV_DATE");
        QString valeurs = ZUBValSQLJet::LaDate(c.Revision);
        for (int i = 1; i <= c.Exercices; ++i) {
            colonnes += QStringLiteral(", PAR_FIN_EX%1").arg(i);
            valeurs += QStringLiteral(", DATESERIAL(%1, 12, 31)").arg(2023 - i);
        }
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (%1) VALUES (%2)").arg(colonnes, valeurs));
        module.MAJParametres();
        EXPECT_EQ(module.NbAnneesAnterieures(), c.Anterieures);
        for (int i = 0; i < c.NMoins.size(); ++i) {
            EXPECT_EQ(this->Texte(module.LNMoins(i + 1)), c.NMoins[i]) << i + 1;
            EXPECT_EQ(this->Texte(module.LNMoinsRev(i + 1)), c.NMoinsRev[i]) << i + 1;
        }
    }
    EXPECT_THROW(module.LNMoins(10), ERangeError);
    EXPECT_THROW(module.LNMoinsRev(0), ERangeError);
}

// The previous years come from the archive at their end dates, converted when archived in francs.
TYPED_TEST(Parametres, BalancesDesAnneesPrecedentes)
{
    this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_DEB_EX1, PAR_FIN_EX1, PAR_MON_EX1, PAR_DEB_EX2, "
                             "PAR_FIN_EX2, PAR_MON_EX2) VALUES (DATESERIAL(2024, 6, 30), DATESERIAL(2023, 1, 1), "
                             "DATESERIAL(2023, 12, 31), 'E', DATESERIAL(2022, 1, 1), DATESERIAL(2022, 12, 31), 'F')"));
    this->Compte(QStringLiteral("601000"));
    this->Compte(QStringLiteral("606000"));
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE, ARC_DEB_CUM, ARC_CRE_CUM) VALUES "
                             "(12, 2023, '601000', 100.5, 20)"));
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE, ARC_DEB_CUM, ARC_CRE_CUM) VALUES "
                             "(6, 2023, '601000', 40, 0)"));
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE, ARC_DEB_CUM, ARC_CRE_CUM) VALUES "
                             "(12, 2022, '601000', 655.96, 0)"));
    this->LigneBalance(QStringLiteral("601000"), QStringLiteral("12"), QStringLiteral("2"));
    this->LigneBalance(QStringLiteral("606000"));
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    const TAnteriorite a = module.BalanceAnterieure().AnterioriteCompte(QStringLiteral("601000"));
    EXPECT_EQ(a[0].BAL_SOLDE, Mt("80.5"));
    EXPECT_EQ(a[0].BAL_DEB_REV, Currency(40));
    EXPECT_EQ(a[1].BAL_DEB, Currency(100));  // 655,96 francs
    EXPECT_EQ(a[2].BAL_DEB, Currency());
    const TAnteriorite vide = module.BalanceAnterieure().AnterioriteCompte(QStringLiteral("606000"));
    for (const TAnneeAnterieure& annee : vide)
        EXPECT_EQ(annee.BAL_DEB + annee.BAL_CRE + annee.BAL_DEB_REV + annee.BAL_CRE_REV, Currency());

    TZUBTable& balance = module.TableBALANCE();
    ASSERT_TRUE(balance.FindKey({Variant(QStringLiteral("601000"))}));
    EXPECT_EQ(balance.FieldByName(QStringLiteral("BAL_SOLDE_N")).AsCurrency(), Currency(10));
    EXPECT_EQ(balance.FieldByName(QStringLiteral("BAL_SOLDE_NM1")).AsCurrency(), Mt("80.5"));
    EXPECT_EQ(balance.FieldByName(QStringLiteral("BAL_DEB_NM1_REV")).AsCurrency(), Currency(40));
    EXPECT_EQ(balance.FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 601000"));
}

TYPED_TEST(Parametres, NouveauPlanComptable)
{
    this->OuvrirDossier();
    struct Cas {
        const char* Plan;
        TDateTime Debut;
        bool UtilNPC;
        bool Attendu;
    };
    const Cas cas[] = {{"BIC", EncodeDate(2024, 12, 31), false, false},
                       {"BIC", EncodeDate(2025, 1, 1), false, true},
                       {"BIC", EncodeDate(2024, 1, 1), true, true},
                       {"bic", EncodeDate(2025, 1, 1), false, false},
                       {"AGR", EncodeDate(2025, 1, 1), false, true},
                       {"XYZ", EncodeDate(2025, 1, 1), true, false}};
    for (const Cas& c : cas) {
        this->FCommun->Dossier[QStringLiteral("PR_CODE")] = QString::fromLatin1(c.Plan);
        this->FCommun->Dossier[QStringLiteral("DOS_DEB_EX0")] = c.Debut;
        this->Ecrire(QStringLiteral("PAR_UTIL_NPC"), Variant(c.UtilNPC));
        EXPECT_EQ(UtiliserNPC(), c.Attendu) << c.Plan << ' ' << DateToStr(c.Debut).toStdString();
    }
    this->FCommun->Dossier.remove(QStringLiteral("DOS_CODE"));
    EXPECT_FALSE(UtiliserNPC());
}

TYPED_TEST(Parametres, ControleDesComptesEtCopieWeb)
{
    this->OuvrirDossier();
    TZUBTable& cabinet = DataModuleBDDCompta().TableCABINET_PARAMETRE();
    cabinet.Edit();
    cabinet.FieldByName(QStringLiteral("CAB_CTRL_CPT")).SetAsBoolean(true);
    cabinet.Post();
    for (auto [mode, attendu] : {std::pair{"N", false}, {"O", true}, {"C", true}, {"", false}}) {
        this->Ecrire(QStringLiteral("PAR_CTRL_CPT"), Variant(QString::fromLatin1(mode)));
        EXPECT_EQ(ControlerComptesPlanReference(), attendu) << mode;
    }
    this->FCommun->Dossier.remove(QStringLiteral("DOS_CODE"));
    EXPECT_TRUE(ControlerComptesPlanReference());
    // This program never opens the web copy.
    EXPECT_FALSE(DossierPublieSurWeb(true));
}

} // namespace

namespace {

class ParametresEndommages : public DossierCompta<ContexteJet> {};

// A damaged copy holding three parameter rows, one of them unreadable, opens once the rows other
// than the first are deleted.
TEST_F(ParametresEndommages, SeulLaPremiereLigneResteDUneCopieEndommagee)
{
    for (int code : {1, 2, 3})
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_CODE, PAR_REV_DATE) VALUES (%1, DATESERIAL(2024, 6, %1))").arg(code));
    // The file itself: its date column holds a text no date reads.
    auto& moteur = dynamic_cast<TZUBMoteurFichier&>(*Base().Moteur());
    {
        JetConnexion connexion;
        ASSERT_TRUE(connexion.Ouvrir(moteur.Source(), false));
        connexion.DefinirTraduction(false);
        ASSERT_EQ(connexion.Executer(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_REV_DATE = 'abc' WHERE PAR_CODE = 3")), 1);
    }
    OuvrirDossier();
    EXPECT_EQ(Compter(QStringLiteral("PARAMETRE_COMPTA")), 1);
    EXPECT_EQ(DataModuleBDDCompta().TablePARAMETRE().FieldByName(QStringLiteral("PAR_CODE")).AsInteger(), 1);
    EXPECT_EQ(DataModuleBDDCompta().TablePARAMETRE().FieldByName(QStringLiteral("PAR_REV_DATE")).AsDateTime(),
              EncodeDate(2024, 6, 1));
}

} // namespace
