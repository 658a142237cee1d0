// Dynamic field values and document-name masks on a firm made by the firm maker, its dossier
// DUPONT open: the dossier's identity and exercise in the commons, its parameters in the
// accounting module's PARAMETRE, played by a provider over the dossier's template file.
#include "CabinetTest.h"
#include "CheminsConstruits.h"
#include "U_ChampDynamique.h"
#include "U_MasqueDocument.h"
#include "U_ModulesDonnees.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_ChampDynamique.h"

#include <gtest/gtest.h>

namespace {

// Checks what dynamic fields, document names and filing dates give for one dossier whose data the
// tests know exactly. Each test calls Ouvrir first: it writes the dossier row and the masks to the
// commons, registers the provider below as the accounting module, then opens the firm. Values are
// then read through Valeur, ValeurChampDynamique or a TMasqueDocument. The registered module and
// the current application belong to the whole process, so TearDown puts them back before the firm
// is destroyed.
class TComptaChamps : public TModuleCompta {
public:
    explicit TComptaChamps(const QString& Fichier) : Base(QStringLiteral("DatabaseD_COMPTA"))
    {
        // This name is the key by which ExecuterSQL and the Parametre table below reach the base.
        Base.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
        Base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        Base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        Base.CreerMoteur(TTypeMoteurZUB::Jet, Fichier);
        Base.Open();
        // N-1 exists, N-2 and beyond do not; review at N's end; definitive edition up to N-1's end.
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                            QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_DEB_EX1, PAR_FIN_EX1, PAR_REV_DATE, PAR_ED_DEF, "
                                           "PAR_NUMADH) VALUES (%1, %2, %3, %2, \"ADH-77\")")
                                .arg(ZUBValSQLJet::LaDate(EncodeDate(2023, 1, 1)),
                                     ZUBValSQLJet::LaDate(EncodeDate(2023, 12, 31)),
                                     ZUBValSQLJet::LaDate(EncodeDate(2025, 6, 30))));
        // Opened after the INSERT, so the row is already there when the fields are read through
        // TablePARAMETRE.
        Parametre.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
        Parametre.SetTableName(QStringLiteral("PARAMETRE_COMPTA"));
        Parametre.SetIndexName(QStringLiteral("PrimaryKey"));
        Parametre.Open();
    }
    // The table goes first because it works through the base.
    ~TComptaChamps() override
    {
        Parametre.Close();
        Base.Close();
    }
    // The table stays the module's property: the pointer holds only while the provider is
    // registered.
    TZUBTable* TablePARAMETRE() const override { return &Parametre; }
    // ORI1 is the one code treated as a review function; DateDeClassement relies on it, with BAL1
    // as the counter-example.
    bool EstFonctionORI(const QString& FctCode) const override { return FctCode == QLatin1String("ORI1"); }
    // Nothing to open here, as the constructor has already opened the base and its table.
    void OuvrirCommun(bool) override {}

    // Declared before Parametre, so it is destroyed after the table that uses it.
    TZUBDataBase Base;
    // Mutable because the const TablePARAMETRE hands out a non-const pointer to it.
    mutable TZUBTable Parametre;
};

// Exercise N from 01/01/2024 to FinN; SIREN 123456789, NIC 00012, no APE code.
struct ChampsMasques : ::testing::Test {
    // FinN selects the case under test. 30/06/2025 makes N last 18 months and end on the review
    // date; 31/12/2024 makes it last 12 months and leaves the review date six months past its end.
    void Ouvrir(TDateTime FinN)
    {
        cabinet.Creer(DescriptionTest(QString()));
        // Needs Creer first: the line starts with the switches the maker left in Cabinet.
        cabinet.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
        // Written through a separate connection that is closed again before the firm opens. Some
        // values are shaped for a test: the blanks around SARL must be trimmed, the empty street
        // number must leave no leading space, and the VIDE mask holds only blanks. Deleting VIDE
        // and RIEN from FONCTION first lets VIDE be inserted with a known label and leaves RIEN
        // without one.
        cabinet.ExecuterCommun(
            {QStringLiteral("UPDATE DOSSIER SET DOS_DEB_EX0 = %1, DOS_FIN_EX0 = %2, DOS_MON_EX0 = \"E\", "
                            "DOS_SIREN = \"123456789\", DOS_NIC = \"00012\", DOS_NAF = \"\", DOS_TITRE = \" SARL \", "
                            "DOS_RS = \"DUPONT\", DOS_MORALE = TRUE, DOS_NUM_VOIE = \"\", DOS_NAT_VOIE = \"rue Haute\", "
                            "DOS_REG_FISC = \"SS\", DOS_REG = \"ST\", DOS_FRP = \"123456789012345\" WHERE DOS_CODE = \"DUPONT\"")
                 .arg(ZUBValSQLJet::LaDate(EncodeDate(2024, 1, 1)), ZUBValSQLJet::LaDate(FinN)),
             QStringLiteral("INSERT INTO PLAN_CLASSEMENT (FONC_CODE, PC_MASQUE) VALUES (\"BAL1\", "
                            "\"Balance [CPT_FOURCHETTE] [DATE_FEX_N]\")"),
             QStringLiteral("INSERT INTO PLAN_CLASSEMENT (FONC_CODE, PC_MASQUE) VALUES (\"JNL1\", "
                            "\"[TITRE] [JNL_FOURCHETTE] [SITUATION]\")"),
             QStringLiteral("INSERT INTO PLAN_CLASSEMENT (FONC_CODE, PC_MASQUE) VALUES (\"VIDE\", \"  \")"),
             QStringLiteral("DELETE FROM FONCTION WHERE FONC_CODE IN (\"VIDE\", \"RIEN\")"),
             QStringLiteral("INSERT INTO FONCTION (FONC_CODE, FONC_LIB) VALUES (\"VIDE\", \"Grand livre\")")});
        // The provider works on the dossier file of the firm just made, so Creer must have run.
        // Ownership passes to the registration until TearDown clears it.
        DefinirModuleCompta(
            std::make_unique<TComptaChamps>(cabinet.Chemin(QStringLiteral("Donnees/1DUPONT/D_COMPTA.MDB"))));
        TOuvrirCabinet ouverture;
        ouverture.Appli = {aSecurite};
        ASSERT_TRUE(ouverture.Executer());
        // The opening above concerns the firm; DUPONT is made the current dossier here, and
        // DossierOuvert confirms it.
        DataModuleBDDCommun().TableDOSSIER.Close();
        DataModuleBDDCommun().InitialiserDossier(QStringLiteral("DUPONT"), false);
        ASSERT_TRUE(DossierOuvert());
    }
    // Runs before the fixture's members are destroyed. The application is reset because some tests
    // switch it and the firm's destructor passes AppliEnCours to FermerCommun. The accounting
    // provider is cleared here because that destructor does not call DefinirModuleCompta, and its
    // file lies in the firm's temporary folder.
    void TearDown() override
    {
        DefinirAppliEnCours(TAppli{aSecurite});
        DefinirModuleCompta(nullptr);
    }
    // Uses a new field for each call, so no value can linger from an earlier code. Without
    // Periodes, the periods are empty and the dates come from the exercises.
    static QString Valeur(const char* Code, QChar Monnaie, const TPeriodes& Periodes = {})
    {
        TCChampDynamique champ;
        champ.SetCode(QString::fromLatin1(Code));
        RemplirChampDynamique(champ, Periodes, Monnaie);
        return champ.EnChaine();
    }

    TCabinetTest cabinet;
};

} // namespace

TEST_F(ChampsMasques, ChampsDynamiques)
{
    Ouvrir(EncodeDate(2025, 6, 30));
    struct Cas {
        const char* Code;
        QChar Monnaie;
        const char* Attendu;
    };
    // Codes are case-sensitive: titre_dossier gives #REF like an unknown code, while NEANT is
    // known and empty. The euro rate is the inverse of the franc one, 1 / 6,55957. SIRET joins
    // SIREN and NIC, and a number after it picks one digit counted from 1: the 10th of
    // 12345678900012 is 0, the 14th is 2, the 15th does not exist. The 15 digits of DOS_FRP split
    // into 7, 6 and 2. SITUATION stays Exercice because the review date equals N's end without
    // passing it.
    const Cas cas[] = {
        {"INCONNU", u'E', "#REF"},
        {"titre_dossier", u'E', "#REF"},
        {"NEANT", u'E', ""},
        {"TENUE_FRANCS", u'F', "X"},
        {"TENUE_EUROS", u'F', ""},
        {"TAUX_CONV", u'F', "6,55957"},
        {"MONNAIE_CONV", u'F', "euros"},
        {"TENUE_EUROS", u'E', "X"},
        {"TAUX_CONV", u'E', "0,1524490172374104"},
        {"MONNAIE_CONV", u'E', "francs"},
        {"TITRE_DOSSIER", u'E', "SARL"},
        {"NOM_DOSSIER_PP", u'E', "SARL DUPONT"},
        // Only N-1 exists: N-3's zero date is blanked.
        {"DATE_DEX_N", u'E', "01/01/2024"},
        {"DATE_FEX_N1", u'E', "31/12/2023"},
        {"DATE_FEX_N3", u'E', ""},
        // An 18-month N.
        {"DATE_DEB_N_12", u'E', ""},
        {"DATE_FIN_N_12", u'E', ""},
        {"DATE_DEB_N_PAS_12", u'E', "01/01/2024"},
        {"DATE_FIN_N_PAS_12", u'E', "30/06/2025"},
        {"NB_MOIS_EX_N", u'E', "18"},
        {"NB_MOIS_EX_N1", u'E', "12"},
        {"NB_MOIS_EX_N2", u'E', "0"},
        {"SITUATION", u'E', "Exercice"},
        {"SIRET", u'E', "12345678900012"},
        {"SIRET10", u'E', "0"},
        {"SIRET14", u'E', "2"},
        {"SIRET15", u'E', ""},
        {"SIRETX", u'E', ""},
        {"APE1", u'E', ""},
        {"ADRESSE_1", u'E', "rue Haute"},
        {"FRP_REC", u'E', "1234567"},
        {"FRP_NUM_DOS", u'E', "890123"},
        {"FRP_CLE", u'E', "45"},
        {"REG_RS", u'E', "X"},
        {"REG_SS", u'E', "X"},
        {"REG_RN", u'E', ""},
        {"REG_CA12", u'E', "1"},
        {"REG_CA3", u'E', ""},
        {"TVA_INTRACOM", u'E', "FR123456789"},
        {"OGA_NUM_ADHERENT", u'E', "ADH-77"},
        // No OGA named: the agreement keeps "#REF".
        {"OGA_NUM_AGREMENT", u'E', "#REF"},
        {"RESULTAT_EX", u'E', ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Valeur(c.Code, c.Monnaie), QString::fromUtf8(c.Attendu)) << c.Code << " " << QString(c.Monnaie).toStdString();

    // The periods given, not the exercises, make the edition's dates; P0 past the definitive edition.
    TPeriodes periodes{};
    // Slot 0 stands for N and slot 2 for N-2; slot 1 stays empty on purpose. January to March
    // gives 3 months, and 31/03/2024 lies after the definitive limit of 31/12/2023, hence the
    // provisional edition. The empty slot gives 0 months and a blank date, although exercise N-1
    // does exist in the dossier.
    periodes[0] = {EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31)};
    periodes[2] = {EncodeDate(2022, 1, 1), EncodeDate(2022, 12, 31)};
    EXPECT_EQ(Valeur("DATE_DEB_FIN_EDITION", u'E', periodes), QStringLiteral("Du 01/01/2024 au 31/03/2024"));
    EXPECT_EQ(Valeur("EDITION_PROVISOIRE", u'E', periodes), QStringLiteral("Edition provisoire"));
    EXPECT_EQ(Valeur("NB_MOIS_N", u'E', periodes), QStringLiteral("3"));
    EXPECT_EQ(Valeur("NB_MOIS_N1", u'E', periodes), QStringLiteral("0"));
    EXPECT_EQ(Valeur("DATE_FIN_N2", u'E', periodes), QStringLiteral("31/12/2022"));
    EXPECT_EQ(Valeur("DATE_FIN_N1", u'E', periodes), QString());

    // The firm, from the commons module's record; the dossier's partner before the firm's expert.
    TEnregCabinet& cab = DataModuleBDDCommun().EnregCabinet();
    // The reference gives the module's own record, so these values are seen by the fields at once
    // without any write to the commons.
    cab.CAB_SIREN = QStringLiteral("987654321");
    cab.CAB_NIC = QStringLiteral("00034");
    cab.CAB_EXPERT = QStringLiteral("M. Expert");
    cab.CAB_POSTAL = QStringLiteral("75001");
    cab.CAB_BUREAU = QStringLiteral("PARIS");
    EXPECT_EQ(Valeur("CAB_L1", u'E'), RaisonSocialeCabinet());
    EXPECT_EQ(Valeur("CAB_SIRET", u'E'), QStringLiteral("98765432100034"));
    EXPECT_EQ(Valeur("CAB_L5", u'E'), QStringLiteral("75001 PARIS"));
    EXPECT_EQ(Valeur("CAB_EXPERT", u'E'), QStringLiteral("M. Expert"));
    // Sent while the firm is open: the next CAB_EXPERT must pick up the changed row, while
    // CAB_NOM_EXPERT keeps to the firm's expert.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                        QStringLiteral("UPDATE DOSSIER SET DOS_ASSOCIE = \"Mme Associée\" WHERE DOS_CODE = \"DUPONT\""));
    EXPECT_EQ(Valeur("CAB_EXPERT", u'E'), QStringLiteral("Mme Associée"));
    EXPECT_EQ(Valeur("CAB_NOM_EXPERT", u'E'), QStringLiteral("M. Expert"));
    EXPECT_EQ(Valeur("NOM_COLLABO", u'E'),
              ZUBBdd::RecupererValeurChampStr(QStringLiteral("DB_C_COMMUN"), QStringLiteral("COLLABORATEUR"),
                                              QStringLiteral("COL_CODE"), CodeCollaborateur(), QStringLiteral("COL_LIB")));
    // Without this check the comparison above would also pass with two empty strings.
    EXPECT_FALSE(Valeur("NOM_COLLABO", u'E').isEmpty());

    // Through the exercises and the dossier's currency.
    EXPECT_EQ(ValeurChampDynamique(QStringLiteral("TENUE_EUROS")), QStringLiteral("X"));
    // The same code was blank above with periods given; here, with none passed, the end of
    // exercise N-1 answers.
    EXPECT_EQ(ValeurChampDynamique(QStringLiteral("DATE_FIN_N1")), QStringLiteral("31/12/2023"));
}

// The counterpart of the 18-month case: in each pair of _12 and _PAS_12 fields, exactly one is
// filled, according to the length of N.
TEST_F(ChampsMasques, ExerciceDeDouzeMois)
{
    Ouvrir(EncodeDate(2024, 12, 31));
    EXPECT_EQ(Valeur("DATE_DEB_N_12", u'E'), QStringLiteral("01/01/2024"));
    EXPECT_EQ(Valeur("DATE_FIN_N_12", u'E'), QStringLiteral("31/12/2024"));
    EXPECT_EQ(Valeur("DATE_DEB_N_PAS_12", u'E'), QString());
    EXPECT_EQ(Valeur("DATE_FIN_N_PAS_12", u'E'), QString());
    // The review date (30/06/2025) is past N's end.
    EXPECT_EQ(Valeur("SITUATION", u'E'), QStringLiteral("Situation"));
}

TEST_F(ChampsMasques, ValeursEnregistrees)
{
    Ouvrir(EncodeDate(2024, 12, 31));
    // One mask serves the whole test, so a code added again must replace its earlier value, as the
    // two JNL_FIN cases show.
    TMasqueDocument masque;
    struct Cas {
        const char* Code;
        const char* Valeur;
        const char* Crochets;
        const char* Attendu;
    };
    // Codes are trimmed, put in capitals and bracketed, whether or not they came with brackets;
    // values are trimmed. A bound that means no limit reads back empty, and the match is exact:
    // ZZZZ is blanked for JNL_FIN but ZZZ is kept.
    const Cas cas[] = {
        {" cpt_fin ", "999999999999", "[CPT_FIN]", ""},
        {"CPT_DEB", "c", "[CPT_DEB]", ""},
        {"JNL_FIN", "ZZZZ", "[JNL_FIN]", ""},
        {"JNL_FIN", "ZZZ", "[JNL_FIN]", "ZZZ"},
        {"CPT_CLIF", "CZZZZZZZZZZZZ", "[CPT_CLIF]", ""},
        {"REG_FIN", "ZZZ", "[REG_FIN]", ""},
        {"SEC_FIN", "ZZ", "[SEC_FIN]", "ZZ"},
        {"GRP_FIN", "9999", "[GRP_FIN]", "9999"},
        {"[titre]", " Balance ", "[TITRE]", "Balance"},
    };
    for (const Cas& c : cas) {
        masque.AjouterCodeValeur(QString::fromLatin1(c.Code), QString::fromLatin1(c.Valeur));
        EXPECT_EQ(masque.Valeur(QString::fromLatin1(c.Crochets)), QString::fromLatin1(c.Attendu)) << c.Code << c.Valeur;
    }
    // With payroll open the register and section bounds are payroll's.
    DefinirAppliEnCours(TAppli{aPaie});
    // The same values as above give the opposite results: ZZZ is now a real register, while ZZ and
    // 9999 become open bounds.
    masque.AjouterCodeValeur(QStringLiteral("REG_FIN"), QStringLiteral("ZZZ"));
    masque.AjouterCodeValeur(QStringLiteral("SEC_FIN"), QStringLiteral("ZZ"));
    masque.AjouterCodeValeur(QStringLiteral("GRP_FIN"), QStringLiteral("9999"));
    for (const char* code : {"[SEC_FIN]", "[GRP_FIN]"})
        EXPECT_EQ(masque.Valeur(QString::fromLatin1(code)), QString()) << code;
    EXPECT_EQ(masque.Valeur(QStringLiteral("[REG_FIN]")), QStringLiteral("ZZZ"));
}

TEST_F(ChampsMasques, NomsDeDocuments)
{
    Ouvrir(EncodeDate(2024, 12, 31));
    struct Cas {
        const char* Deb;
        const char* Fin;
        const char* Attendu;
    };
    // Ranges: both bounds, equal bounds, an open end, an open start, none.
    for (const Cas& c : {Cas{"401", "409", "Balance 401 à 409 31/12/2024"}, Cas{"401", "401", "Balance 401 31/12/2024"},
                         Cas{"401", "999999999999", "Balance 401 31/12/2024"}, Cas{"1", "409", "Balance 409 31/12/2024"},
                         Cas{"1", "999999999999", "Balance  31/12/2024"}}) {
        // A new mask for each range, so that no bound is left over from the previous one.
        TMasqueDocument masque;
        masque.AjouterCodeValeur(QStringLiteral("CPT_DEB"), QString::fromLatin1(c.Deb));
        masque.AjouterCodeValeur(QStringLiteral("CPT_FIN"), QString::fromLatin1(c.Fin));
        // The text around an empty range is not tidied: with 1 and 999999999999 both bounds are
        // open, and the two blanks of the mask remain side by side.
        EXPECT_EQ(masque.NomDocument(QStringLiteral("BAL1"), QString(), false, QString()), QString::fromUtf8(c.Attendu))
            << c.Deb << " " << c.Fin;
    }
    // Corrected for a file name: the slashes of the date go.
    TMasqueDocument masque;
    // CPT_FIN is never given to this mask; a missing end counts as an open one, so the range is
    // just 401.
    masque.AjouterCodeValeur(QStringLiteral("CPT_DEB"), QStringLiteral("401"));
    EXPECT_EQ(masque.NomDocument(QStringLiteral("BAL1"), QString(), true, QString()), QStringLiteral("Balance 401 31122024"));
    // The default name becomes the title; the review date is past N's end.
    masque.AjouterCodeValeur(QStringLiteral("JNL_DEB"), QStringLiteral("AC"));
    // In a name, SITUATION carries its dates: from the day after N's end, 01/01/2025, to the
    // review date. JNL_DEB alone gives AC.
    EXPECT_EQ(masque.NomDocument(QStringLiteral("JNL1"), QStringLiteral("Journaux"), false, QString()),
              QStringLiteral("Journaux AC Situation du 01/01/2025 au 30/06/2025"));
    // Fall-backs: the default name, the function's label, the application's title.
    EXPECT_EQ(masque.NomDocument(QStringLiteral("VIDE"), QStringLiteral("Défaut"), false, QString()), QStringLiteral("Défaut"));
    // The mask is blank and no default name is given, so the label inserted by Ouvrir is used;
    // RIEN has no label either and falls through to the title.
    EXPECT_EQ(masque.NomDocument(QStringLiteral("VIDE"), QString(), false, QString()), QStringLiteral("Grand livre"));
    EXPECT_EQ(masque.NomDocument(QStringLiteral("RIEN"), QString(), false, QString()), TitreApplication());
}

TEST_F(ChampsMasques, DateDeClassement)
{
    Ouvrir(EncodeDate(2024, 12, 31));
    TMasqueDocument masque;
    DefinirAppliEnCours(TAppli{aCompta});
    // A review tool's function without dates: the review date; another function: none.
    EXPECT_EQ(masque.DateGed(QStringLiteral(" ORI1 ")), EncodeDate(2025, 6, 30));
    // A zero date stands for no date.
    EXPECT_EQ(masque.DateGed(QStringLiteral("BAL1")), TDateTime(0));
    masque.AjouterCodeValeur(QStringLiteral("DATE_DEB"), QStringLiteral("01/02/2024"));
    EXPECT_EQ(masque.DateGed(QStringLiteral("ORI1")), EncodeDate(2024, 2, 1));
    // An end date that cannot be read is passed over and the start date still answers; once
    // readable, the end date wins over the start.
    masque.AjouterCodeValeur(QStringLiteral("DATE_FIN"), QStringLiteral("pas une date"));
    EXPECT_EQ(masque.DateGed(QStringLiteral("ORI1")), EncodeDate(2024, 2, 1));
    masque.AjouterCodeValeur(QStringLiteral("DATE_FIN"), QStringLiteral("29/02/2024"));
    EXPECT_EQ(masque.DateGed(QStringLiteral("ORI1")), EncodeDate(2024, 2, 29));
    // A new mask, free of the dates added above, shows that payroll does not fall back on the
    // review date, even for ORI1.
    DefinirAppliEnCours(TAppli{aPaie});
    EXPECT_EQ(TMasqueDocument().DateGed(QStringLiteral("ORI1")), TDateTime(0));
}
