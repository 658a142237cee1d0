// Values of an interface file as the dossier already holds them, through the whole import on each
// engine and each generator pair: codes that differ from the chart's in letter case go to the one
// journal or account, an entry moved to the exercise start keeps the lines whose own date exists,
// a chart row written with NULL Booleans is found, and an amount that is not a number is a line
// error rather than a sign flip.

#include "DossierImport.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_GenEcrLocal.h"
#include "U_ZUBBdd.h"

#include <QFile>

namespace {

// One "2" line: journal, date "yymmdd", account, side ("0" debit, "1" credit), amount in cents,
// and other fields; written as OEM bytes and read as ANSI, as the records of the layouts.
QString L2Valeurs(const char* Journal, const char* Date, const char* Compte, const char* Sens, const QString& Montant,
           std::initializer_list<std::pair<const char*, QString>> Autres = {})
{
    QList<std::pair<const char*, QString>> valeurs{{"INT_JAL", QString::fromLatin1(Journal)},
                                                   {"INT_DAT", QString::fromLatin1(Date)},
                                                   {"INT_CPT", QString::fromLatin1(Compte)},
                                                   {"INT_DC", QString::fromLatin1(Sens)},
                                                   {"INT_MT", Montant},
                                                   {"INT_LIB", QStringLiteral("Libellé")}};
    valeurs << Autres;
    return Enregistrement(COMPTA_ENREG_TYPE_2, valeurs);
}

// An engine with the generator pair the import runs on: the database pair, or the in-memory pair
// (the commons' choice).
template <class Moteur, bool Memoire>
struct Paire : Moteur {
    static constexpr bool EnMemoire = Memoire;
};
using Paires = ::testing::Types<Paire<ContexteJet, false>, Paire<ContexteJet, true>, Paire<ContexteMariaDB, false>,
                                Paire<ContexteMariaDB, true>>;

template <class Contexte>
class ImportValeurs : public DossierImport<Contexte> {
protected:
    void SetUp() override
    {
        DossierImport<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        auto import = std::make_unique<TImportFichierEssai>();
        import->OuvrirBaseSynchro = &DossierEcritures<Contexte>::OuvrirBaseSynchroPrivee;
        this->Import = std::move(import);
        this->Import->SetErreurs(&this->CompteRendu);
    }
    void TearDown() override
    {
        DataModuleBDDCommun().SetGenerationEcritureLocale(false);
        DossierImport<Contexte>::TearDown();
    }

    // Imports the file through the suite's generator pair.
    void Importer(const QStringList& Lignes)
    {
        DataModuleBDDCommun().SetGenerationEcritureLocale(Contexte::EnMemoire);
        this->ImporterFichier(Lignes);
        DataModuleBDDCommun().SetGenerationEcritureLocale(false);
    }
    QString Rapport() const { return this->CompteRendu.ToStringList().join(u'\n'); }
    bool FichierErr() const { return QFile::exists(this->FDossier.filePath(QStringLiteral("A123IN.ERR"))); }

    // Every line with its entry, by date, account and amount: journal|year|month|day|account|debit|credit.
    QStringList LignesEcritures()
    {
        return this->Lignes(QStringLiteral(
            "SELECT JNL_CODE, ECR_ANNEE, ECR_MOIS, LE_JOUR, CPT_CODE, LE_DEB_ORG, LE_CRE_ORG FROM ECRITURE INNER JOIN "
            "LIGNE_ECRITURE ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE ORDER BY ECR_ANNEE, ECR_MOIS, LE_JOUR, "
            "CPT_CODE, LE_DEB_ORG DESC, LE_CRE_ORG DESC"));
    }
};

TYPED_TEST_SUITE(ImportValeurs, Paires);

// Journal "VE" created by the file in March, named "ve" in April; the supplier "fdupont" of the
// chart named "FDUPONT" by the file: one journal, one account, every line imported.
TYPED_TEST(ImportValeurs, CodesEnCasseDifferente)
{
    this->Sql(QStringLiteral("DELETE FROM JOURNAL WHERE JNL_CODE = 'VE'"));
    this->Compte(QStringLiteral("fdupont"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_CATEG = 'F', CPT_LETTRABLE = 'O' WHERE CPT_CODE = 'fdupont'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE(), &DataModuleBDDCompta().TableJOURNAL()});
    this->Importer({QStringLiteral("1"), L2Valeurs("VE", "240310", "G706000", "1", "10000", {{"INT_TJL", QStringLiteral("2")}}),
                    L2Valeurs("VE", "240310", "FDUPONT", "0", "10000"), QStringLiteral("3"), QStringLiteral("1"),
                    L2Valeurs("ve", "240410", "G706000", "1", "5000", {{"INT_TJL", QStringLiteral("2")}}),
                    L2Valeurs("ve", "240410", "Fdupont", "0", "5000"), QStringLiteral("3")});
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"VE|2024|3|10|706000|0|100", "VE|2024|3|10|fdupont|100|0",
                                                    "VE|2024|4|10|706000|0|50", "VE|2024|4|10|fdupont|50|0"}))
        << this->Rapport().toStdString();
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT JNL_CODE FROM JOURNAL WHERE JNL_CODE = 'VE'")), QStringList{"VE"});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE FROM COMPTE WHERE CPT_CODE = 'FDUPONT'")), QStringList{"fdupont"});
    EXPECT_FALSE(this->FichierErr()) << this->Rapport().toStdString();
    this->VerifierCoherence();
}

// A line on an account of charges or products without its own VAT code takes its account's, read
// again once the chart changed: "T20", then "T10" for the file imported after the change; a line
// with its own code keeps it, and a balance-sheet account gives none.
TYPED_TEST(ImportValeurs, CodeTVADuCompte)
{
    const auto changerCode = [this](const char* Code) {
        this->Sql(QStringLiteral("UPDATE COMPTE SET TVA_CODE = '%1' WHERE CPT_CODE = '706000'").arg(QLatin1String(Code)));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE()});
    };
    const auto fichier = [](const char* Date) {
        return QStringList{QStringLiteral("1"), L2Valeurs("VE", Date, "G706000", "1", "10000"),
                           L2Valeurs("VE", Date, "G706000", "1", "5000", {{"INT_TVA", QStringLiteral("T55")}}),
                           L2Valeurs("VE", Date, "G411000", "0", "15000"), QStringLiteral("3")};
    };
    changerCode("T20");
    this->Importer(fichier("240310"));
    changerCode("T10");
    this->Importer(fichier("240410"));
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ECR_MOIS, CPT_CODE, LE_CRE_ORG, TVA_CODE FROM ECRITURE INNER JOIN "
                                          "LIGNE_ECRITURE ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE "
                                          "ORDER BY ECR_MOIS, CPT_CODE, LE_CRE_ORG")),
              (QStringList{"3|411000|0|", "3|706000|50|T55", "3|706000|100|T20", "4|411000|0|", "4|706000|50|T55",
                           "4|706000|100|T10"}))
        << this->Rapport().toStdString();
    this->VerifierCoherence();
}

// An exercise from 01/02/2024: an entry of 15/01 whose second line is of 30/01, and an entry of
// 31/01, are moved whole to the start's day; each line's own date exists, so none is refused.
TYPED_TEST(ImportValeurs, EcritureDeplaceeAuDebutDExercice)
{
    this->FCommun->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2024, 2, 1);
    this->Importer({QStringLiteral("1"), L2Valeurs("OD", "240115", "G606100", "0", "10000"),
                    L2Valeurs("OD", "240130", "G512000", "1", "10000"), QStringLiteral("3"), QStringLiteral("1"),
                    L2Valeurs("OD", "240131", "G606100", "0", "5000"), L2Valeurs("OD", "240131", "G512000", "1", "5000"),
                    QStringLiteral("3")});
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"OD|2024|2|1|512000|0|100", "OD|2024|2|1|512000|0|50",
                                                    "OD|2024|2|1|606100|100|0", "OD|2024|2|1|606100|50|0"}))
        << this->Rapport().toStdString();
    EXPECT_FALSE(this->FichierErr()) << this->Rapport().toStdString();
    this->VerifierCoherence();
}

// A chart row written by another program with NULL in its Boolean columns (and its lettering
// flag) is the account its lines go to, never created again; likewise a journal's row.
TYPED_TEST(ImportValeurs, LignesDuPlanAvecBooleensNuls)
{
    QStringList booleens;
    for (const char* colonne : {"CPT_AFFECTER", "CPT_CH_LIBRE1", "CPT_CH_LIBRE2", "CPT_COL", "CPT_DAS2", "CPT_HT_AUTO",
                                "CPT_INTERDIT_SAISIE", "CPT_INTRA_COMM", "CPT_LET_NON_RAN", "CPT_NOTE_IMPGL",
                                "CPT_NOTE_LET", "CPT_PERM", "CPT_PERM_NP1", "CPT_PT_REGLE", "CPT_PT_REGLE_NP1",
                                "CPT_PT_SUSPENS", "CPT_PT_SUSPENS_NP1"})
        booleens << QString::fromLatin1(colonne);
    this->Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_LETTRABLE, %1) VALUES ('622600', "
                             "'Honoraires', 'G', NULL%2)")
                  .arg(booleens.join(QStringLiteral(", ")), QStringLiteral(", NULL").repeated(booleens.size())));
    this->Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB, JNL_NATURE, JNL_NETVANE, JNL_EXT, JNL_RUPT_JOUR) "
                             "VALUES ('HA', 'Honoraires', 1, NULL, NULL, NULL)"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE(), &DataModuleBDDCompta().TableCOLLECTIF(),
                              &DataModuleBDDCompta().TableJOURNAL()});
    this->Importer({QStringLiteral("1"),
                    L2Valeurs("HA", "240310", "G622600", "0", "10000", {{"INT_LET_CODE", QStringLiteral("AB")}}),
                    L2Valeurs("HA", "240310", "G512000", "1", "10000"), QStringLiteral("3"), QStringLiteral("1"),
                    L2Valeurs("HA", "240320", "G622600", "1", "10000", {{"INT_LET_CODE", QStringLiteral("AB")}}),
                    L2Valeurs("HA", "240320", "G512000", "0", "10000"), QStringLiteral("3")});
    EXPECT_EQ(this->LignesEcritures(), (QStringList{"HA|2024|3|10|512000|0|100", "HA|2024|3|10|622600|100|0",
                                                    "HA|2024|3|20|512000|100|0", "HA|2024|3|20|622600|0|100"}))
        << this->Rapport().toStdString();
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE = '622600'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'HA'")), 1);
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT LE_LET FROM LIGNE_ECRITURE WHERE CPT_CODE = '622600'")),
              (QStringList{"AB", "AB"}));
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_LETTRABLE FROM COMPTE WHERE CPT_CODE = '622600'")), QStringList{"O"});
    EXPECT_FALSE(this->FichierErr()) << this->Rapport().toStdString();
    this->VerifierCoherence();
}

// Amounts that are not numbers, in every reader of amounts: an account record's balance (4), an
// archived balance (8), a reconciliation (9), an entry line's INT_MT and INT_LONG_MT, a due date
// (E). Each record is refused as a line error; nothing is written with a sign flipped.
TYPED_TEST(ImportValeurs, MontantsQuiNeSontPasDesNombres)
{
    const QString montants[] = {QStringLiteral("0x00000004D2"), QStringLiteral("00000001234") + QChar(0xA0),
                                QStringLiteral("000000012AB"), QStringLiteral("00000012 34")};
    for (const QString& montant : montants) {
        this->CompteRendu.Clear();
        QFile::remove(this->FDossier.filePath(QStringLiteral("A123IN.ERR")));
        this->Importer({this->LigneCompte({{"INP_CPT", QStringLiteral("G606100")}, {"CUM7", montant}}),
                        Enregistrement(COMPTA_ENREG_TYPE_8, {{"INB_AA", QStringLiteral("2023")},
                                                             {"INB_MM", QStringLiteral("12")},
                                                             {"INB_NUM", QStringLiteral("G606100")},
                                                             {"INB_DEB", montant}}),
                        Enregistrement(COMPTA_ENREG_TYPE_9, {{"INR_JL", QStringLiteral("BQ")},
                                                             {"INR_DAT", QStringLiteral("20231130")},
                                                             {"INR_COMPTE", QStringLiteral("G512000")},
                                                             {"INR_DC", QStringLiteral("0")},
                                                             {"INR_DEVISE", QStringLiteral("E")},
                                                             {"INR_MTO", montant}}),
                        QStringLiteral("1"), L2Valeurs("OD", "240310", "G606100", "0", montant),
                        L2Valeurs("OD", "240310", "G606200", "0", QString(), {{"INT_LONG_MT", montant}}),
                        L2Valeurs("OD", "240310", "G512000", "1", QStringLiteral("5000"), {{"INT_REG", QStringLiteral("R")}}),
                        Enregistrement(COMPTA_ENREG_TYPE_E, {{"INE_DAT", QStringLiteral("240430")}, {"INE_MT", montant}}),
                        QStringLiteral("3")});
        QStringList refusees;
        for (const QString& ligne : this->CompteRendu.ToStringList())
            if (ligne.startsWith(QStringLiteral("ligne ")))
                refusees << ligne.section(u':', 0, 0);
        EXPECT_EQ(refusees, (QStringList{"ligne 1", "ligne 2", "ligne 3", "ligne 5", "ligne 6", "ligne 8"}))
            << montant.toStdString() << '\n' << this->Rapport().toStdString();
        EXPECT_TRUE(this->FichierErr()) << montant.toStdString();
    }
    EXPECT_EQ(this->Compter(QStringLiteral("ARCHIVAGE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE IN ('606100', '606200')")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_DEB_ORG < 0 OR LE_CRE_ORG < 0")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 8) << "512000 and its balancing line on 471, four times";
    this->VerifierCoherence();
}

// A line's texts past ASCII are read as OEM wherever the line is read: the settlement letter, the
// label (its quotes made blanks and its tabs dropped) and the quoted date of a line whose date
// does not exist in its entry's month.
TYPED_TEST(ImportValeurs, TextesHorsAsciiEtCaracteresRetires)
{
    this->Importer({QStringLiteral("1"),
                    L2Valeurs("OD", "240310", "G606100", "0", QStringLiteral("10000"),
                       {{"INT_LIB", QStringLiteral("Facture \"é\"\t1")}, {"INT_REG", QStringLiteral("é")}}),
                    L2Valeurs("OD", "240310", "G606200", "0", QStringLiteral("5000"), {{"INT_DAT", QStringLiteral("2403é1")}}),
                    L2Valeurs("OD", "240310", "G512000", "1", QStringLiteral("10000"),
                       {{"INT_LIB", QStringLiteral("Banque")}, {"INT_REG", QStringLiteral("C")}}),
                    QStringLiteral("3")});
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, LE_LIB, LE_REGL FROM LIGNE_ECRITURE ORDER BY CPT_CODE")),
              (QStringList{"512000|Banque|C", "606100|Facture  é 1|é"}))
        << this->Rapport().toStdString();
    EXPECT_TRUE(this->Rapport().contains(QStringLiteral("ligne 3: La date \"2403é1\" de la ligne n'existe pas")))
        << this->Rapport().toStdString();
    EXPECT_TRUE(this->FichierErr());
    this->VerifierCoherence();
}

} // namespace
