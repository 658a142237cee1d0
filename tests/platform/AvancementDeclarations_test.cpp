// The tax-declaration steps of the progress feed on a dossier with its transmission table: which
// due dates are sent, with which transmission, and what a refused right or a missing form sends.

#include "../accounting/DossierCompta.h"

#include "U_AvancementDeclarations.h"
#include "TableauEssai.h"
#include "UqaClientFactice.h"

#include <QRegularExpression>

#include <tuple>

namespace {

class AvancementDeclarations : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        DossierCompta<ContexteJet>::SetUp();
        if (IsSkipped())
            return;
        FAvancement = std::make_unique<TAvancementUqaClient>(FBibliotheque.CreerAvancement());
        FContexte.Debut = QDate(2024, 1, 1);
        FContexte.Fin = QDate(2024, 12, 31);
        FContexte.Plan = QStringLiteral("BIC");
        FContexte.Imposition = u'S';
        FContexte.RegimeFiscal = QStringLiteral("RN");
        FContexte.RegimeTVA = QStringLiteral("EM");
        FContexte.Cabinet = QStringLiteral("A");
        FContexte.Dossier = QStringLiteral("123");
        FContexte.Autorise = [](const QString&) { return true; };
    }
    // A transmission of the dossier sent ("R"), its period the day number of a date.
    void Transmission(int Num, const char* TypeEdi, const char* TypeDecl, QDate Periode, QDate Envoi, const char* Acc = "",
                      const char* Acs = "", const char* Dest = "DGI", const char* Rof = "", const char* Dossier = "123")
    {
        SqlCommun(QStringLiteral("INSERT INTO GEN_EDI_TDFC (CAB_CODE, DOS_CODE, GET_TYPE_ENVOI, GET_NUM, GET_TYPE_EDI, "
                                 "GET_TYPE_DECL, GET_PERIODE, GET_DATE, GET_NIVEAU_ACC, GET_NIVEAU_ACS, GET_IDENT_DEST, GET_ROF, "
                                 "GET_MILLESIME) VALUES ('A', '%1', 'R', %2, '%3', '%4', %5, DATESERIAL(%6, %7, %8), '%9', ")
                      .arg(QString::fromLatin1(Dossier), QString::number(Num), QString::fromLatin1(TypeEdi), QString::fromLatin1(TypeDecl),
                           QString::number(TTransmissionsEDI::Periode(Periode).AsInteger()), QString::number(Envoi.year()),
                           QString::number(Envoi.month()), QString::number(Envoi.day()), QString::fromLatin1(Acc))
                  + QStringLiteral("'%1', '%2', '%3', %4)")
                        .arg(QString::fromLatin1(Acs), QString::fromLatin1(Dest), QString::fromLatin1(Rof),
                             QString::number(Periode.year())));
    }
    void Lancer(void (TDeclarationsAvancement::*Etape)())
    {
        FTransmissions.Charger(QStringLiteral("A"), QStringLiteral("123"));
        TDeclarationsAvancement declarations(*FAvancement, FTransmissions, FContexte);
        (declarations.*Etape)();
        ASSERT_TRUE(FAvancement->Applique());
    }
    // The values stored for a code: "period due realisation number ACS ARS recipient".
    QStringList Valeurs(const QString& Code)
    {
        QStringList valeurs;
        const QString debut = QStringLiteral("AjouterValeur(") + Code + QStringLiteral(", ");
        for (const QString& ligne : TableauEssai::LignesFlux(FBibliotheque.Plateforme().TableauAvancement))
            if (ligne.startsWith(debut)) {
                const QStringList c = ligne.mid(14, ligne.size() - 15).split(QStringLiteral(", "));
                valeurs << QStringList{c[1], c[5], c[6], c[7], c[8], c[9], c[10]}.join(u' ').trimmed();
            }
        return valeurs;
    }
    QStringList Lignes(const QString& Debut)
    {
        QStringList lignes;
        for (const QString& ligne : TableauEssai::LignesFlux(FBibliotheque.Plateforme().TableauAvancement))
            if (ligne.startsWith(Debut))
                lignes << ligne;
        return lignes;
    }

    // The realisation dates sent for a code, in order.
    QStringList Realisations(const QString& Code)
    {
        QStringList dates;
        for (const QString& ligne : Lignes(QStringLiteral("AjouterValeur(") + Code + QStringLiteral(", ")))
            dates << ligne.mid(14, ligne.size() - 15).split(QStringLiteral(", ")).value(6);
        return dates;
    }
    // The dossier's review base, empty, under its alias.
    void OuvrirRevision()
    {
        const QString chemin = FDossier.filePath(QStringLiteral("D_REVISION.MDB"));
        ASSERT_TRUE(CreerFichierJet(chemin, QStringLiteral("D_REVISION")));
        FRevision = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseD_REVISION"));
        FRevision->SetDatabaseName(QStringLiteral("DB_D_REVISION"));
        OuvrirJet(*FRevision, chemin, QStringLiteral("D_REVISION"));
        FContexte.RevisionInstallee = FContexte.RevisionOuverte = true;
    }
    void SqlRevision(const QString& Requete) { ZUBBdd::ExecuterSQL(*FRevision, Requete); }
    // A line of a review form written as the form writes it: through the table, by its fields.
    void LigneFormulaire(const QString& Table, const QString& Code, const QString& Texte)
    {
        auto table = ZUBBdd::CreerTable(*FRevision, Table, QStringLiteral("PrimaryKey"));
        ZUBBdd::AjouterEnreg(*table);
        table->Fields(0).SetAsString(Code);
        table->Fields(1).SetAsString(Texte);
        ZUBBdd::ValiderEnreg(*table);
    }

    TBibliothequeUqaClientFactice FBibliotheque;
    std::unique_ptr<TZUBDataBase> FRevision;
    std::unique_ptr<TAvancementUqaClient> FAvancement;
    TTransmissionsEDI FTransmissions;
    TContexteDeclarations FContexte;
};

QDate D(int a, int m, int j)
{
    return QDate(a, m, j);
}

TEST_F(AvancementDeclarations, LesAcomptesDeTVASimplifieeAvantEtApres2015EtLaDeclarationAnnuelle)
{
    FContexte.Debut = D(2014, 1, 1);
    FContexte.Fin = D(2014, 12, 31);
    FContexte.RegimeTVA = QStringLiteral("ST");
    Sql(QStringLiteral("INSERT INTO CERFA_TVA (CT_ANNEE, CT_MOIS, CT_ACOMPTE) VALUES (2014, 3, FALSE)"));
    // The March installment was sent and acknowledged; an annual return sent for 2014; a return
    // of another dossier and a transmission of another kind are never taken.
    Transmission(42, "T", "A", D(2014, 3, 1), D(2014, 4, 10), "T", "A");
    Transmission(43, "T", "N", D(2014, 1, 1), D(2015, 4, 20), "P", "");
    Transmission(44, "T", "A", D(2014, 6, 1), D(2014, 7, 1), "", "", "DGI", "", "999");
    Transmission(45, "F", "A", D(2014, 9, 1), D(2014, 10, 1));
    Lancer(&TDeclarationsAvancement::TVA);

    EXPECT_EQ(Valeurs(QStringLiteral("TVA (3514 Acompte)")), (QStringList{
        "201404 20140415 20140410 42 1 3 DGI", "201407 20140715   0 0", "201410 20141015   0 0",
        "201412 20141215   0 0", "201507 20150715   0 0", "201512 20151215   0 0"}));
    // 30 April after a 31 December closing; the next year's falls after the window.
    EXPECT_EQ(Valeurs(QStringLiteral("TVA (3517-S)")), QStringList{"201504 20150430 20150420 43 0 2 DGI"});
}

TEST_F(AvancementDeclarations, LeJourDEcheanceDuFormulaireResteEnVigueurLesMoisSuivants)
{
    FContexte.Fin = D(2024, 6, 30);
    FContexte.Debut = D(2024, 1, 1);
    Sql(QStringLiteral("INSERT INTO CERFA_TVA (CT_CODE, CT_ANNEE, CT_MOIS, CT_ACOMPTE) VALUES (7, 2024, 3, FALSE)"));
    Sql(QStringLiteral("INSERT INTO LIGNE_CERFA_TVA (CT_CODE, LCT_REF, LCT_TEXTE) VALUES (7, 'JOUR', '19')"));
    Sql(QStringLiteral("INSERT INTO CERFA_TVA (CT_CODE, CT_ANNEE, CT_MOIS, CT_ACOMPTE) VALUES (8, 2024, 5, FALSE)"));
    Sql(QStringLiteral("INSERT INTO LIGNE_CERFA_TVA (CT_CODE, LCT_REF, LCT_TEXTE) VALUES (8, 'JOUR', 'abc')"));
    Lancer(&TDeclarationsAvancement::TVA);

    const QStringList valeurs = Valeurs(QStringLiteral("TVA (3310-CA3)"));
    // From January 2024 to June 2025: the due date of December 2024 is in the window, that of
    // June 2025 (15 or 19 July) is not.
    ASSERT_EQ(valeurs.size(), 17);
    EXPECT_EQ(valeurs[0], QStringLiteral("202402 20240215   0 0"));
    EXPECT_EQ(valeurs[1], QStringLiteral("202403 20240315   0 0"));
    EXPECT_EQ(valeurs[2], QStringLiteral("202404 20240419   0 0"));
    EXPECT_EQ(valeurs[4], QStringLiteral("202406 20240619   0 0"));
    EXPECT_EQ(valeurs[16], QStringLiteral("202506 20250619   0 0"));
}

TEST_F(AvancementDeclarations, LiassesEtTableauxOGSelonLePlanEtLaCloture)
{
    struct Cas {
        const char* Plan; QChar Imposition; const char* Regime; QDate Fin; const char* Code; QStringList Echeances;
    };
    const Cas cas[] = {
        {"BIC", u'S', "RN", D(2024, 12, 31), "Liasse fiscale(2065)", {"20250505"}},
        {"BIC", u'R', "RN", D(2024, 6, 30), "Liasse fiscale(2031)", {"20241015"}},
        {"SCM", u'R', "RN", D(2025, 3, 31), "Liasse fiscale(2036/2031)", {"20250716"}},
        {"AGR", u'R', "RS", D(2024, 12, 31), "Liasse fiscale(2139)", {"20250505"}},
        {"SCI", u'R', "RS", D(2024, 12, 31), "Liasse fiscale(2072-S)", {"20250505"}},
        {"AGR", u'S', "RN", D(2024, 12, 31), nullptr, {}},
    };
    for (const Cas& c : cas) {
        FBibliotheque.Plateforme().TableauAvancement.clear();
        FContexte.Plan = QString::fromLatin1(c.Plan);
        FContexte.Imposition = c.Imposition;
        FContexte.RegimeFiscal = QString::fromLatin1(c.Regime);
        FContexte.Fin = c.Fin;
        FContexte.Debut = c.Fin.addYears(-1).addDays(1);
        Lancer(&TDeclarationsAvancement::Liasses);
        QStringList echeances;
        if (c.Code)
            for (const QString& v : Valeurs(QString::fromUtf8(c.Code)))
                echeances << v.section(u' ', 1, 1);
        EXPECT_EQ(echeances, c.Echeances) << c.Plan << " " << c.Fin.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(Lignes(QStringLiteral("AjouterValeur(")).size(), c.Echeances.size()) << c.Plan;
    }

    // The approved centre's tables: only for a dossier with its identifier, found among its
    // transmissions to an "OGA..." recipient.
    FBibliotheque.Plateforme().TableauAvancement.clear();
    FContexte.Plan = QStringLiteral("BNC");
    FContexte.Fin = D(2024, 12, 31);
    FContexte.Debut = D(2024, 1, 1);
    FContexte.IdentifiantOGA = QStringLiteral("OGA77");
    Transmission(7, "F", "", D(2024, 12, 31), D(2025, 4, 2), "", "", "OGA77");
    Transmission(8, "F", "", D(2024, 12, 31), D(2025, 4, 3), "", "", "DGI");
    Lancer(&TDeclarationsAvancement::Liasses);
    EXPECT_EQ(Valeurs(QStringLiteral("Liasse fiscale(2035)")), QStringList{"202505 20250505 20250403 8 0 0 DGI"});
    EXPECT_EQ(Valeurs(QStringLiteral("Tableaux OG")), QStringList{"202505 20250505 20250402 7 0 0 OGA77"});
}

TEST_F(AvancementDeclarations, UnQuatriemeAcompteDISEnTeteDuPremierExerciceNEstPasEnvoye)
{
    FContexte.Debut = D(2024, 4, 1);
    FContexte.Fin = D(2025, 3, 31);
    Transmission(9, "P", "1", D(2024, 6, 1), D(2024, 6, 12), "", "", "DGI", "IS");
    Lancer(&TDeclarationsAvancement::ImpotSocietes);

    // March is the 4th installment: not in 2024 (first quarter of the run), sent in 2025 and 2026.
    EXPECT_TRUE(Valeurs(QStringLiteral("2571 - 4ème acompte")).filter(QStringLiteral("202403")).isEmpty());
    EXPECT_EQ(Valeurs(QStringLiteral("2571 - 4ème acompte")), (QStringList{"202503 20250315   0 0", "202603 20260315   0 0"}));
    EXPECT_EQ(Valeurs(QStringLiteral("2571 - 1er acompte")).first(), QStringLiteral("202406 20240615 20240612 9 0 0 DGI"));
    // The balance: the 15th of the fourth month after the closing.
    EXPECT_EQ(Valeurs(QStringLiteral("2572")), QStringList{"202507 20250715   0 0"});
}

TEST_F(AvancementDeclarations, UnDroitRefuseOuUnRegimeNonSuiviNeDeclareRien)
{
    FContexte.Autorise = [](const QString&) { return false; };
    Sql(QStringLiteral("INSERT INTO CERFA_TVA (CT_ANNEE, CT_MOIS, CT_ACOMPTE) VALUES (2024, 3, FALSE)"));
    Sql(QStringLiteral("INSERT INTO DIVIDENDE (DIV_PAIEMENT) VALUES (DATESERIAL(2024, 6, 30))"));
    for (const auto& etape : TDeclarationsAvancement::Etapes())
        Lancer(etape.Executer);
    EXPECT_TRUE(FBibliotheque.Plateforme().TableauAvancement.isEmpty());

    // Right given, but a VAT regime outside those followed and no review base: no declaration
    // but the dividends', paid in the exercise.
    FContexte.Autorise = [](const QString&) { return true; };
    FContexte.RegimeTVA = QStringLiteral("XX");
    FContexte.Plan = QStringLiteral("ASS");
    FContexte.Imposition = u'R';
    for (const auto& etape : TDeclarationsAvancement::Etapes())
        Lancer(etape.Executer);
    QStringList familles;
    for (const QString& ligne : Lignes(QStringLiteral("AjouterFamille(")))
        familles << ligne.section(u'(', 1).section(u',', 0, 0);
    familles.removeDuplicates();
    EXPECT_EQ(familles, QStringList{"CE_EDI-DIV"});
    EXPECT_EQ(Valeurs(QStringLiteral("DIV(2777)")), QStringList{"202407 20240715   0 0"});
    EXPECT_EQ(Valeurs(QStringLiteral("DIV(2561)")), QStringList{"202502 20250215   0 0"});
}

// The review forms keep their entries under text codes: the TVS form's exercise and date, the
// DAS2 form's date and the CFE forms' "..._DATE" lines give the realisation dates sent.
TEST_F(AvancementDeclarations, LesDatesDesFormulairesDeRevisionSontLuesSousLeursCodes)
{
    OuvrirRevision();
    SqlRevision(QStringLiteral("INSERT INTO TVTS (TVTS_CODE, TVTS_GENRE) VALUES (1, 'VP')"));
    SqlRevision(QStringLiteral("INSERT INTO DAS2 (TIER_CODE) VALUES (1)"));
    SqlRevision(QStringLiteral("INSERT INTO CET_CVAE (CVAE_CA_N1) VALUES (600000)"));
    for (const auto& [table, code, texte] : {std::tuple{"TVTS_CERFA", "TV_FEX", "2024"}, {"TVTS_CERFA", "TV_FAIT_LE", "15/10/2024"},
                                             {"DAS2_CERFA", "D2_FAIT_LE", "15/01/2025"}, {"CFE_1447", "1447_DATE", "10/05/2024"},
                                             {"CFE_1327", "ZUB2024_DATE", "12/12/2025"}, {"CFE_1327", "2024_DATE", "20/11/2025"}})
        LigneFormulaire(QString::fromLatin1(table), QString::fromLatin1(code), QString::fromLatin1(texte));
    for (auto etape : {&TDeclarationsAvancement::TVS, &TDeclarationsAvancement::CET, &TDeclarationsAvancement::DAS2})
        Lancer(etape);
    // The exercise the TVS form was made for; none for the next years.
    ASSERT_FALSE(Realisations(QStringLiteral("TVS(2855)")).isEmpty());
    EXPECT_EQ(Realisations(QStringLiteral("TVS(2855)")).first(), QStringLiteral("20241015"));
    EXPECT_EQ(Realisations(QStringLiteral("TVS(2855)")).mid(1).filter(QRegularExpression(QStringLiteral("\\d"))), QStringList());
    ASSERT_FALSE(Realisations(QStringLiteral("1447/1447M")).isEmpty());
    EXPECT_EQ(Realisations(QStringLiteral("1447/1447M")).first(), QStringLiteral("20240510"));
    ASSERT_FALSE(Realisations(QStringLiteral("1327/1327S")).isEmpty());
    EXPECT_EQ(Realisations(QStringLiteral("1327/1327S")).first(), QStringLiteral("20251212"));
    EXPECT_EQ(Realisations(QStringLiteral("1332/1332S")).first(), QStringLiteral("20251120"));
    // The DAS2 form's date answers the return due in the year that follows it, no other.
    ASSERT_FALSE(Realisations(QStringLiteral("DAS2")).isEmpty());
    EXPECT_EQ(Realisations(QStringLiteral("DAS2")).first(), QStringLiteral("20250115"));
    EXPECT_EQ(Realisations(QStringLiteral("DAS2")).mid(1).filter(QRegularExpression(QStringLiteral("\\d"))), QStringList());

    // A DAS2 form completed more than two years before the exercise declares nothing.
    FBibliotheque.Plateforme().TableauAvancement.clear();
    SqlRevision(QStringLiteral("UPDATE DAS2_CERFA SET DAS2_TXT = '31/12/2021' WHERE DAS2_CODE = 'D2_FAIT_LE'"));
    Lancer(&TDeclarationsAvancement::DAS2);
    EXPECT_EQ(Lignes(QStringLiteral("AjouterFamille(CE_EDI-D2")), QStringList());
}

} // namespace
