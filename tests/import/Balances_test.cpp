// The balances of the first pass: the balances of earlier exercises of an account record, which
// make the exercises they need, and the archived balances, as one statement per month, year and
// account (the last read); the monthly extra-accounting values; the reconciliation lines of the
// history.

#include "DossierImport.h"

#include "EGestion.h"

namespace {

template <class Contexte>
class Balances : public DossierImport<Contexte> {};

TYPED_TEST_SUITE(Balances, Moteurs);

TYPED_TEST(Balances, LesSoldesAnterieursCreentLesExercicesEtUneRequeteParMoisAnneeCompte)
{
    TImportEssai& import = *this->Import;
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G601000")}, {"CUM7", QStringLiteral("100000")}}));
    // Only N-5 carries an amount: N-1 to N-5 all get their dates, N-5 alone a statement; a signed
    // field ending in "r" is minus the number with its last digit 2.
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G606100")}, {"CUM_NM5_C", QStringLiteral("1r")}}));
    TZUBTable& parametre = DataModuleBDDCompta().TablePARAMETRE();
    EXPECT_EQ(parametre.FieldByName(QStringLiteral("PAR_DEB_EX1")).AsDateTime(), EncodeDate(2023, 1, 1));
    EXPECT_EQ(parametre.FieldByName(QStringLiteral("PAR_FIN_EX1")).AsDateTime(), EncodeDate(2023, 12, 31));
    EXPECT_EQ(parametre.FieldByName(QStringLiteral("PAR_FIN_EX5")).AsDateTime(), EncodeDate(2019, 12, 31));
    EXPECT_EQ(parametre.FieldByName(QStringLiteral("PAR_DEB_EX5")).AsDateTime(), EncodeDate(2019, 1, 1));
    EXPECT_EQ(import.KbmMemTableRqArchivage.keys(), (QStringList{QStringLiteral("12;2019;606100"),
                                                                 QStringLiteral("12;2023;601000")}));
    // A second account record and a balance record of the same month: one statement, the last read.
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G601000")}, {"CUM7", QStringLiteral("200000")}}));
    import.ImporterBalanceArchivee(Enregistrement(COMPTA_ENREG_TYPE_8, {{"INB_AA", QStringLiteral("2023")},
                                                                        {"INB_MM", QStringLiteral("12")},
                                                                        {"INB_NUM", QStringLiteral("G601000")},
                                                                        {"INB_DEB", QStringLiteral("5000")},
                                                                        {"INB_DEB_CUM", QStringLiteral("300000")}}));
    EXPECT_EQ(import.KbmMemTableRqArchivage.size(), 2);
    this->ExecuterArchivage();
    EXPECT_EQ(this->Archive(QStringLiteral("ARC_DEB_CUM"), 2023, 12, QStringLiteral("601000")), Mt("3000"));
    EXPECT_EQ(this->Archive(QStringLiteral("ARC_DEB"), 2023, 12, QStringLiteral("601000")), Mt("50"));
    EXPECT_EQ(this->Archive(QStringLiteral("ARC_CRE_CUM"), 2019, 12, QStringLiteral("606100")), Mt("-0.12"));

    // Once the row exists, the account's balance updates it.
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G601000")}, {"CUM7", QStringLiteral("700000")}}));
    this->ExecuterArchivage();
    EXPECT_EQ(this->Compter(QStringLiteral("ARCHIVAGE"), QStringLiteral("CPT_CODE = '601000'")), 1);
    EXPECT_EQ(this->Archive(QStringLiteral("ARC_DEB_CUM"), 2023, 12, QStringLiteral("601000")), Mt("7000"));
    EXPECT_EQ(this->Archive(QStringLiteral("ARC_DEB"), 2023, 12, QStringLiteral("601000")), Mt("50"));
}


TYPED_TEST(Balances, LesBalancesArchiveesEtValeursExtraComptables)
{
    TImportEssai& import = *this->Import;
    auto balance = [](const QString& Code, const QString& Mois, const QString& Annee, const QString& Debit) {
        return Enregistrement(COMPTA_ENREG_TYPE_8, {{"INB_AA", Annee}, {"INB_MM", Mois}, {"INB_NUM", Code},
                                                    {"INB_DEB_CUM", Debit}, {"INB_CRE_CUM", QStringLiteral("100")}});
    };
    // An account code holding a quote is renamed, and the statement stays whole.
    import.ImporterBalanceArchivee(balance(QStringLiteral("C'01"), QStringLiteral("03"), QStringLiteral("2024"),
                                           QStringLiteral("2500")));
    import.ImporterBalanceArchivee(balance(QStringLiteral("SCA"), QStringLiteral("03"), QStringLiteral("2024"),
                                           QStringLiteral("2500")));
    // Nothing to set on an existing row: no statement that could not run.
    this->ExecuterArchivage();
    import.ImporterBalanceArchivee(Enregistrement(COMPTA_ENREG_TYPE_8, {{"INB_AA", QStringLiteral("2024")},
                                                                        {"INB_MM", QStringLiteral("03")},
                                                                        {"INB_NUM", QStringLiteral("C'01")}}));
    EXPECT_TRUE(import.KbmMemTableRqArchivage.isEmpty());
    EXPECT_EQ(this->Archive(QStringLiteral("ARC_DEB_CUM"), 2024, 3, QStringLiteral("C_01")), Mt("25"));
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE = 'C_01'")), 1);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE = 'SCA' AND EC_MOIS = 3"))
                  .AsCurrency(),
              Mt("24"));
    EXPECT_THROW(import.ImporterBalanceArchivee(balance(QStringLiteral("SCA"), QStringLiteral("03"), QStringLiteral("2015"),
                                                        QStringLiteral("1"))),
                 EGestion);

    // Extra-accounting values of an account record; a date code holds a date.
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("SCHIFFRE")}, {"INP_NOM", QStringLiteral("Chiffre")},
                                             {"CUM3", QStringLiteral("150000")}, {"CUM4", QStringLiteral("50000")}}));
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("SDATE")}, {"CUM3", QStringLiteral("1503202400")}}));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT EC_LIB FROM EXTRA_COMPTABLE WHERE EC_CODE = 'SCHIFFRE'")),
              QStringLiteral("Chiffre"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE = 'SCHIFFRE' AND EC_MOIS = 0"))
                  .AsCurrency(),
              Mt("1000"));
    EXPECT_TRUE(this->Valeur(QStringLiteral("SELECT EC_V1 FROM EXTRA_COMPTABLE WHERE EC_CODE = 'SCHIFFRE'")).IsNull());
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE = 'SDATE'")).AsDouble(),
              static_cast<double>(EncodeDate(2024, 3, 15)));
}


TYPED_TEST(Balances, UnRapprochementEcritUnEnteteEtDeuxLignesEnAttente)
{
    TImportEssai& import = *this->Import;
    import.ImporterRapprochement(Enregistrement(COMPTA_ENREG_TYPE_9, {{"INR_JL", QStringLiteral("b-2")},
                                                                      {"INR_DAT", QStringLiteral("20231115")},
                                                                      {"INR_COMPTE", QStringLiteral("G512000")},
                                                                      {"INR_DC", QStringLiteral("2")},
                                                                      {"INR_PIE", QStringLiteral("P1")},
                                                                      {"INR_LIB", QStringLiteral("Chèque d'\"avance\"")},
                                                                      {"INR_RAPDOR", QStringLiteral("202312")},
                                                                      {"INR_DEVISE", QStringLiteral("E")},
                                                                      {"INR_MTO", QStringLiteral("12345")},
                                                                      {"INR_TAUX", QStringLiteral("123456")}}));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT JNL_NATURE FROM JOURNAL WHERE JNL_CODE = 'B2'")).AsInteger(), 3);
    const int entete = this->Valeur(QStringLiteral("SELECT HE_CODE FROM HISTO_ECRITURE WHERE JNL_CODE = 'B2' AND "
                                                   "HE_ANNEE = 2023 AND HE_MOIS = 11"))
                           .AsInteger();
    EXPECT_GT(entete, 0);
    ASSERT_EQ(import.ListeRequetesRapprochement.Count(), 2);
    this->Executer(import.ListeRequetesRapprochement, this->Base());
    const QString banque = QStringLiteral("FROM HISTO_LIGNE_ECRITURE WHERE CPT_CODE = '512000' AND HE_CODE = %1").arg(entete);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_DEB_ORG ") + banque).AsCurrency(), Mt("-123.45"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_DEB_PIV ") + banque).AsCurrency(), Mt("-123.45"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_CRE_ORG ") + banque).AsCurrency(), Currency());
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_JOUR ") + banque).AsInteger(), 15);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_RAPP ") + banque).AsDateTime(), EncodeDate(2023, 12, 31));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT HLE_LIB ") + banque), QStringLiteral("Chèque d'\"avance\""));
    // The rate keeps its five decimals.
    EXPECT_DOUBLE_EQ(this->Valeur(QStringLiteral("SELECT HLE_TAUX ") + banque).AsDouble(), 1.23456);
    const QString contrepartie = QStringLiteral("FROM HISTO_LIGNE_ECRITURE WHERE CPT_CODE = '471' AND HE_CODE = %1").arg(entete);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_CRE_ORG ") + contrepartie).AsCurrency(), Mt("-123.45"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_DEB_ORG ") + contrepartie).AsCurrency(), Currency());
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_RAPP ") + contrepartie).AsDateTime(), TDateTime(8));
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE = '471'")), 1);
}

// A reconciliation line whose values cannot be read writes nothing: its history entry would be
// left without its lines, the queued statements of the line never running.
TYPED_TEST(Balances, UnRapprochementIllisibleNEcritAucunEntete)
{
    TImportEssai& import = *this->Import;
    // The faulty value comes last and replaces the readable one.
    auto ligne = [](const char* Champ, const QString& Valeur) {
        return Enregistrement(COMPTA_ENREG_TYPE_9,
                              {{"INR_JL", QStringLiteral("BQ")}, {"INR_DAT", QStringLiteral("20231115")},
                               {"INR_COMPTE", QStringLiteral("G512000")}, {"INR_DC", QStringLiteral("0")},
                               {"INR_RAPDOR", QStringLiteral("202312")}, {"INR_DEVISE", QStringLiteral("E")},
                               {"INR_MTO", QStringLiteral("100")}, {Champ, Valeur}});
    };
    for (const auto& [champ, valeur] : {std::pair{"INR_RAPDOR", QStringLiteral("2023AB")},
                                        std::pair{"INR_MTO", QStringLiteral("12A45")}}) {
        SCOPED_TRACE(champ);
        EXPECT_THROW(import.ImporterRapprochement(ligne(champ, valeur)), Exception);
        EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 0);
        EXPECT_EQ(import.ListeRequetesRapprochement.Count(), 0);
    }
}

// The whole file: the first pass writes the journals, accounts, notes and archived balances in
// its block, then the reconciliation lines, before the entries that use them.

}   // namespace
