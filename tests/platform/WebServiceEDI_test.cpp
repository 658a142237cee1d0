// EDI files deposited with the portal through the stand-in: the accounts given, the identifiers
// accepted, the files filed away, the transmissions marked with their deposit, the reports asked.

#include "../accounting/DossierCompta.h"

#include "EGestion.h"
#include "U_Cryptage.h"
#include "U_WebServiceEDI.h"
#include "UqaClientFactice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Follows EDI files through TWSASPOne, from the choice of account to the reports. Initialisation
// gives the account to the portal, DeposerDocument sends a file, looks for an identifier in the
// answer and renames or moves the file, and RenseignerGUIDDepot then writes that answer on the
// transmissions the file names. The tests run on an accounting dossier's database with a simulated
// portal, and check the GEN_EDI_TDFC rows, the files on disk and the journal. This identifier has
// the accepted shape: upper-case groups of 8, 4, 4, 4 and 12 characters.
const QString Identifiant = QStringLiteral("ABCD1234-AB12-CD34-EF56-ABCDEF123456");

// Adds to the accounting dossier a simulated portal, the firm's account, a fixed clock and three
// transmissions not yet marked with a deposit.
class WebServiceEDI : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        DossierCompta<ContexteJet>::SetUp();
        // A skip in the base SetUp only ends that function. Without this test the SQL below would
        // run with no dossier open.
        if (IsSkipped())
            return;
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        // Taken before the move. The library owns the platform, so the pointer is valid only until
        // TearDown removes the library.
        FPlateforme = &bibliotheque->Plateforme();
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
        FCommun->Cabinet[QStringLiteral("CAB_WS_ASPONE_UTIL")] = QStringLiteral("cabinet");
        // Stored encrypted, as the wrapper expects: the journal later shows the plain text it
        // passed to the portal.
        FCommun->Cabinet[QStringLiteral("CAB_WS_ASPONE_MDP")] = CrypterMotDePasse(QStringLiteral("secretcab"), CleCryptageMotDePasse, false);
        FCommun->Cabinet[QStringLiteral("CAB_ENVOIMAIL_RECEP")] = FDepots.filePath(QStringLiteral("reception"));
        // Fixes the prefix given to deposited files: 9:05:42 on 3 March 2026 gives
        // "#202603030905-", without the seconds.
        FEdi.Maintenant = [] { return QDateTime(QDate(2026, 3, 3), QTime(9, 5, 42)); };
        // The rows must exist first, since marking a deposit fills GET_GUID on them. Numbers are
        // stored without the zeros that pad them in the files.
        for (const char* numero : {"123", "45", "999"})
            SqlCommun(QStringLiteral("INSERT INTO GEN_EDI_TDFC (GET_NUM, GET_GUID) VALUES ('%1', '')").arg(QLatin1String(numero)));
    }
    void TearDown() override
    {
        DefinirBibliothequeUqaClient(nullptr);
        DossierCompta<ContexteJet>::TearDown();
    }

    // The file is closed when the function returns, so its content is on disk before the deposit.
    // Calling it again with the same name replaces the content.
    QString Fichier(const QString& Nom, const QByteArray& Contenu)
    {
        const QString chemin = FDepots.filePath(Nom);
        QFile fichier(chemin);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(Contenu);
        return chemin;
    }
    QString Guid(const QString& Numero)
    {
        auto requete = ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseC_COMPTA(),
                                            QStringLiteral("SELECT GET_GUID FROM GEN_EDI_TDFC WHERE GET_NUM = '%1'").arg(Numero), true);
        return requete->Fields(0).AsString();
    }

    QTemporaryDir FDepots;
    TPlateformeFactice* FPlateforme = nullptr;
    TWSASPOne FEdi;
};

TEST_F(WebServiceEDI, UnDepotEstArchiveEtSesTransmissionsRecoiventLIdentifiant)
{
    // Leaves a single row, whose account must win over the firm's one set in SetUp.
    Sql(QStringLiteral("DELETE * FROM PARAMETRE_COMPTA"));
    Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_WS_ASPONE_UTIL, PAR_WS_ASPONE_MDP) VALUES ('dossier', '%1')")
            .arg(CrypterMotDePasse(QStringLiteral("secretdos"), CleCryptageMotDePasse, false)));
    // The identifier sits inside a sentence, which shows that it is searched for in the answer and
    // need not be the whole of it.
    FPlateforme->ReponsesDepot << QStringLiteral("Dépôt n° %1 accepté").arg(Identifiant);
    ASSERT_TRUE(FEdi.Initialisation());
    // The lines are joined because contains on a list compares whole items, and only part of a
    // line is sought here.
    EXPECT_TRUE(FPlateforme->Journal.join(u'\n').contains(QStringLiteral("ParametrerIdentifiants(ASPONE, ")));
    EXPECT_TRUE(FPlateforme->Journal.join(u'\n').contains(QStringLiteral(", dossier, secretdos)"))) << "the dossier's own account";

    // INFENT000123 refers to row 123 and BALANC000045 to row 45. INFENT000123 is repeated and
    // 000999 stands on the second line, to test duplicates and the limit to the first line.
    QString chemin = Fichier(QStringLiteral("liasse.edi"), "ENTETE INFENT000123 BALANC000045 INFENT000123\nINFENT000999\n");
    // DeposerDocument changes the path it is given, so the old one is kept to check that the file
    // has left it.
    const QString origine = chemin;
    ASSERT_TRUE(FEdi.DeposerDocument(QStringLiteral("Liasse"), TTeleProcedureWSAspOne::TDFC, chemin, true, true, true));
    // The test creates neither Historique nor TDFC: the deposit makes the folders it needs.
    EXPECT_EQ(chemin, FDepots.filePath(QStringLiteral("Historique/TDFC/#202603030905-liasse.edi")));
    EXPECT_TRUE(QFile::exists(chemin));
    EXPECT_FALSE(QFile::exists(origine));
    EXPECT_EQ(FEdi.MessageDepot, QStringLiteral("Le fichier est déposé auprès du portail ASPOne !"));

    // Takes no argument: it relies on what the last deposit left in FEdi, so it must follow that
    // deposit.
    FEdi.RenseignerGUIDDepot();
    const QString attendu = QStringLiteral("Dépôt n° %1 accepté").arg(Identifiant);
    EXPECT_EQ(Guid(QStringLiteral("123")), attendu) << "the whole answer is recorded";
    EXPECT_EQ(Guid(QStringLiteral("45")), attendu);
    EXPECT_EQ(Guid(QStringLiteral("999")), QString()) << "only the first line names transmissions";
    // The repeated identifier is returned once. The prefix and the zeros are still there at this
    // stage.
    EXPECT_EQ(TWSASPOne::LireIdentifiantsFichier(Fichier(QStringLiteral("b.edi"), "BALANC000045 INFENT000123 INFENT000123")),
              (QStringList{QStringLiteral("BALANC000045"), QStringLiteral("INFENT000123")}));

    // The sequence is over: another deposit needs a new start.
    QString autre = Fichier(QStringLiteral("autre.edi"), "INFENT000999\n");
    EXPECT_THROW(FEdi.DeposerDocument(QStringLiteral("Autre"), TTeleProcedureWSAspOne::TDFC, autre, true, false, false), EGestion);
    EXPECT_EQ(Guid(QStringLiteral("999")), QString());
}

// Transmission numbers are texts: letters, "_" and numbers beyond 32 bits keep their deposit, and
// a row may hold the whole identifier.
TEST_F(WebServiceEDI, ToutNumeroDeTransmissionRecoitSonDepot)
{
    // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit number holds. BALANC77 and
    // 77 are both present because the one identifier BALANC77 in the file must mark both rows.
    for (const char* numero : {"12AB_C", "4294967296", "BALANC77", "77"})
        SqlCommun(QStringLiteral("INSERT INTO GEN_EDI_TDFC (GET_NUM, GET_GUID) VALUES ('%1', '')").arg(QLatin1String(numero)));
    FPlateforme->ReponsesDepot << Identifiant;
    ASSERT_TRUE(FEdi.Initialisation());
    QString chemin = Fichier(QStringLiteral("grand.edi"), "INFENT12AB_C INFENT004294967296 BALANC77\n");
    ASSERT_TRUE(FEdi.DeposerDocument(QStringLiteral("Liasse"), TTeleProcedureWSAspOne::TDFC, chemin, true, false, false));
    FEdi.RenseignerGUIDDepot();
    for (const char* numero : {"12AB_C", "4294967296", "BALANC77", "77"})
        EXPECT_EQ(Guid(QLatin1String(numero)), Identifiant) << numero;
    // Row 123 is not named in this file and stays empty.
    EXPECT_EQ(Guid(QStringLiteral("123")), QString());
}

// The portal's kind for each kind of generation: four have their own, every other goes as TDFC.
TEST(WebServiceEDIType, ChaqueGenerationVersSaTeleProcedure)
{
    const std::pair<TTypeGenerationEDI, TTeleProcedureWSAspOne> cas[] = {
        {TTypeGenerationEDI::tgeEDITVA, TTeleProcedureWSAspOne::TVA},
        {TTypeGenerationEDI::tgeEDIPAYE, TTeleProcedureWSAspOne::PAIEMENT},
        {TTypeGenerationEDI::tgeEDIREQUETE, TTeleProcedureWSAspOne::REQUETE},
        {TTypeGenerationEDI::tgeEDIPART, TTeleProcedureWSAspOne::PART},
        {TTypeGenerationEDI::tgeEDITDFC, TTeleProcedureWSAspOne::TDFC},
        {TTypeGenerationEDI::tgeDSN, TTeleProcedureWSAspOne::TDFC},
        {TTypeGenerationEDI::tgeDUCS, TTeleProcedureWSAspOne::TDFC},
        {TTypeGenerationEDI::tgeEDIDSI, TTeleProcedureWSAspOne::TDFC}};
    for (const auto& [type, attendu] : cas)
        EXPECT_EQ(TWSASPOne::WSJDCTypeToASPOneType(type), attendu) << static_cast<int>(type);
    // The number is fixed because the order is stored: a value inserted before tgeEDIPART would
    // change the meaning of existing data.
    EXPECT_EQ(static_cast<int>(TTypeGenerationEDI::tgeEDIPART), 23) << "the stored order";
}

TEST_F(WebServiceEDI, UnIdentifiantMalFormeNeDeposeRien)
{
    // Three answers without a valid identifier: lower-case letters, a fourth group of three
    // characters instead of four, and an empty text.
    const char* const reponses[] = {"abcd1234-ab12-cd34-ef56-abcdef123456", "ABCD1234-AB12-CD34-EF5-ABCDEF123456", ""};
    ASSERT_TRUE(FEdi.Initialisation());
    EXPECT_TRUE(FPlateforme->Journal.join(u'\n').contains(QStringLiteral(", cabinet, secretcab)"))) << "the firm's account";
    for (const char* reponse : reponses) {
        // Replaces the queue at each turn, so that no earlier answer can serve the next deposit.
        FPlateforme->ReponsesDepot = {QString::fromLatin1(reponse)};
        QString chemin = Fichier(QStringLiteral("tva.edi"), "INFENT000123\n");
        EXPECT_FALSE(FEdi.DeposerDocument(QStringLiteral("TVA"), TTeleProcedureWSAspOne::TVA, chemin, true, true, true)) << reponse;
        // Same flags as the accepted deposit that moved its file, yet path and file stay as they
        // were: filing away depends on a valid identifier.
        EXPECT_EQ(chemin, FDepots.filePath(QStringLiteral("tva.edi")));
        EXPECT_TRUE(QFile::exists(chemin));
    }
    // With no answer at all the deposit is refused in the same way, with a message for the user.
    FPlateforme->ReponsesDepot.clear();
    QString chemin = Fichier(QStringLiteral("tva.edi"), "INFENT000123\n");
    EXPECT_FALSE(FEdi.DeposerDocument(QStringLiteral("TVA"), TTeleProcedureWSAspOne::TVA, chemin, true, false, true));
    EXPECT_EQ(FEdi.MessageDepot, QStringLiteral("Dépôt refusé par le portail"));

    // A failing service is reported, not raised.
    FPlateforme->Echecs.insert(QStringLiteral("DeposerDocument"), {QStringLiteral("Panne"), QStringLiteral("Panne du portail")});
    EXPECT_FALSE(FEdi.DeposerDocument(QStringLiteral("TVA"), TTeleProcedureWSAspOne::TVA, chemin, true, false, false));
    // After a failed deposit there is nothing to record: the call raises nothing and row 123 stays
    // empty.
    FEdi.RenseignerGUIDDepot();
    EXPECT_EQ(Guid(QStringLiteral("123")), QString());
}

TEST_F(WebServiceEDI, SansSousDossierLeFichierEstPrefixeSurPlaceUneFoisParMinute)
{
    ASSERT_TRUE(FEdi.Initialisation());
    // One answer for each deposit. Both run after a single Initialisation, as RenseignerGUIDDepot
    // is not called between them.
    FPlateforme->ReponsesDepot << Identifiant << Identifiant;
    QString premier = Fichier(QStringLiteral("dsn.edi"), "INFENT000123\n");
    ASSERT_TRUE(FEdi.DeposerDocument(QStringLiteral("DSN"), TTeleProcedureWSAspOne::DSN, premier, true, false, false));
    EXPECT_EQ(premier, FDepots.filePath(QStringLiteral("#202603030905-dsn.edi")));
    // The same name in the same minute: the second stays where it was.
    QString second = Fichier(QStringLiteral("dsn.edi"), "INFENT000123\n");
    ASSERT_TRUE(FEdi.DeposerDocument(QStringLiteral("DSN"), TTeleProcedureWSAspOne::DSN, second, true, false, false));
    // The prefixed name is taken by the first file, which is not overwritten. The deposit still
    // succeeds, and the path keeps naming the place where the file really is.
    EXPECT_EQ(second, FDepots.filePath(QStringLiteral("dsn.edi")));
    EXPECT_TRUE(QFile::exists(second));
}

TEST_F(WebServiceEDI, LesComptesRendusDesDeclarationsDeLaPeriode)
{
    // Of the three rows, only this one must be asked for: the next is dated outside the period,
    // and the third already has an ARS value in GET_FIC_MOTIF_ARS.
    SqlCommun(QStringLiteral("INSERT INTO GEN_EDI_TDFC (GET_NUM, GET_GUID, GET_TYPE_DECL, GET_DATE, GET_FIC_MOTIF_ARS) VALUES "
                             "(1, 'G-MARS', 'L', DATESERIAL(2026, 3, 15), '')"));
    SqlCommun(QStringLiteral("INSERT INTO GEN_EDI_TDFC (GET_NUM, GET_GUID, GET_TYPE_DECL, GET_DATE, GET_FIC_MOTIF_ARS) VALUES "
                             "(2, 'G-AVRIL', 'L', DATESERIAL(2026, 4, 15), '')"));
    SqlCommun(QStringLiteral("INSERT INTO GEN_EDI_TDFC (GET_NUM, GET_GUID, GET_TYPE_DECL, GET_DATE, GET_FIC_MOTIF_ARS) VALUES "
                             "(3, 'G-RECU', 'L', DATESERIAL(2026, 3, 20), 'ARS')"));
    // Works without a prior Initialisation. The rows from SetUp have an empty GET_GUID and no
    // date, and no report is asked for them.
    FEdi.RecupererReponse(QDateTime(QDate(2026, 3, 1), QTime()), QDateTime(QDate(2026, 3, 31), QTime()));
    EXPECT_EQ(FPlateforme->Journal.filter(QStringLiteral("RecupererCR")).join(u'|'),
              QStringLiteral("TZUBWSASPOne.RecupererCR(G-MARS, true, true)"));
    FPlateforme->Journal.clear();
    // The start, 1 April, is later than the end, 1 March. Such a period reaches the portal with no
    // call at all, which the journal cleared just before proves.
    FEdi.RecupererReponse(QDateTime(QDate(2026, 4, 1), QTime()), QDateTime(QDate(2026, 3, 1), QTime()));
    EXPECT_TRUE(FPlateforme->Journal.isEmpty());

    // The service's own answers pass through with their arguments unchanged, also after the
    // service was freed.
    FEdi.Liberation();
    FEdi.RecupererCR(QStringLiteral("D1"), false, true);
    FEdi.RecupererDeclarationsId(QStringLiteral("DEP1"), false);
    EXPECT_EQ(FPlateforme->Journal.filter(QStringLiteral("TZUBWSASPOne.Recuperer")),
              (QStringList{QStringLiteral("TZUBWSASPOne.RecupererCR(D1, false, true)"),
                           QStringLiteral("TZUBWSASPOne.RecupererDeclarationsID(DEP1, false)")}));
}

} // namespace
