// A dossier brought up to date from the client platform's stand-in: what lands in the commons and
// the dossier's database, what is sent back to the platform, and the failures.

#include "../accounting/DossierCompta.h"

#include "D_BDDCommun.h"
#include "U_Appli.h"
#include "U_DossierUQA.h"
#include "UqaClientFactice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <array>

namespace {

// The platform dossier of the firm's dossier "123", with its tax office and two banks.
const char* const ScenarioBase = R"({
  "collaborateurs": [ { "code": "COL1", "motDePasse": "x" } ],
  "dossiers": [
    { "code": "ADR123", "codeCompta": "123", "nom": "DUPONT SARL", "morale": true,
      "adresse1": "12, rue des Lilas", "codePostal": "75011", "ville": "PARIS",
      "SIRET": "12345678900017", "numeroTVA": "FR12345678901", "codeReglement": "A",
      "regimeFiscal": "RC", "regimeImposition": "IS", "typeRegimeFiscal": "BIC",
      "tenue": "1", "integrationFiscale": "1", "depenseRecette": "0", "nombrePart": 100,
      "exerciceCourant": { "dateDebut": "20240101", "dateFin": "20241231" },
      "societe": { "code": "SOC1" }, "SIE": "SIE75",
      "banques": [
        { "libelle": "BANQUE A", "RIB": "11111 22222 33333333333 44", "IBAN": "FR7611111",
          "BIC": "AAAAFRPP", "adresse1": "1BIS avenue Foch", "isDefaut": true },
        { "libelle": "BANQUE B", "IBAN": "DE8937040044", "RUM": "RUM1", "dDateRum": "20230115",
          "dDateFrst": "20230201" } ] },
    { "code": "SIE75", "nom": "SIE PARIS 11", "adresse1": "8 rue Titon", "codePostal": "75011",
      "ville": "PARIS", "SIRET": "11122233300044", "synchroNecessaire": [ 1 ] }
  ] })";

class DossierUQA : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        DossierCompta<ContexteJet>::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this test the
        // lines below would still run with no database behind them.
        if (IsSkipped())
            return;
        DefinirAppliEnCours({aCompta});
        // The dossier's own settings the platform does not give are taken as they are.
        Sql(QStringLiteral("DELETE * FROM PARAMETRE_COMPTA"));
        // One row is left in the table, which lets the tests read PAR_ID_CDI without a WHERE
        // clause.
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_CODE, PAR_DEPENSES_RECETTES) VALUES (1, False)"));
        Communs(QStringLiteral("DELETE * FROM PLAN_REFERENCE"));
        for (const char* plan : {"BIC", "BNC", "SCI", "ASS"})
            Communs(QStringLiteral("INSERT INTO PLAN_REFERENCE (PR_CODE) VALUES ('%1')").arg(QLatin1String(plan)));
    }
    // GoogleTest calls TearDown even after a skipped SetUp, so the two resets have to work when
    // nothing was installed. They come before the base class takes its databases down.
    void TearDown() override
    {
        DefinirBibliothequeUqaClient(nullptr);
        DefinirAppliEnCours({});
        DossierCompta<ContexteJet>::TearDown();
    }

    // Installs the stand-in described by Json, its collaborator logged in.
    TPlateformeFactice& Plateforme(const QString& Json)
    {
        // The member keeps the temporary file on disk for as long as the scenario is in use. A
        // second call in the same test replaces it, which deletes the former file.
        FScenario = std::make_unique<QTemporaryFile>();
        EXPECT_TRUE(FScenario->open());
        FScenario->write(Json.toUtf8());
        // The scenario is read back by file name, so buffered bytes must reach the disk first.
        // Without the flush the loader could find an empty or truncated JSON text.
        FScenario->flush();
        auto bibliotheque = TBibliothequeUqaClientFactice::ChargerScenario(FScenario->fileName());
        // Taken before the library is moved away, because the local pointer is null afterwards.
        // The move hands over the pointer and leaves the object where it is, so the reference
        // stays good for the caller.
        TPlateformeFactice& plateforme = bibliotheque->Plateforme();
        plateforme.CollaborateurConnecte = QStringLiteral("COL1");
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
        return plateforme;
    }
    // The base scenario with the first dossier's properties replaced.
    TPlateformeFactice& PlateformeAvec(const QJsonObject& Proprietes)
    {
        // Qt's JSON containers are values: toArray and toObject give copies. The changed dossier
        // must therefore be put back into the array, and the array into the root, or the scenario
        // would be installed unchanged.
        QJsonObject racine = QJsonDocument::fromJson(ScenarioBase).object();
        QJsonArray dossiers = racine.value(QStringLiteral("dossiers")).toArray();
        QJsonObject premier = dossiers.at(0).toObject();
        // insert overwrites a property that exists and adds one that does not: {"codeCompta",
        // "456"} replaces "123", while "dateSortie", absent from the base scenario, is added. The
        // tax office, second in the array, is left alone.
        for (auto it = Proprietes.begin(); it != Proprietes.end(); ++it)
            premier.insert(it.key(), it.value());
        dossiers.replace(0, premier);
        racine.insert(QStringLiteral("dossiers"), dossiers);
        return Plateforme(QString::fromUtf8(QJsonDocument(racine).toJson()));
    }

    void Communs(const QString& Sql) { ZUBBdd::ExecuterSQL(*Commun, Sql); }
    // Gives the first column of the first row, trimmed. A query without rows gives a marker text
    // instead of an empty string, so a test expecting an empty column cannot pass because the row
    // is missing.
    QString TexteCommun(const QString& Sql)
    {
        auto requete = ZUBBdd::CreerRequete(*Commun, Sql, true);
        return requete->IsEmpty() ? QStringLiteral("<aucune ligne>") : VarToStr(requete->Fields(0).Value()).trimmed();
    }
    // The column name is pasted into the SQL text, since a name cannot be a bound parameter; pass
    // constants only.
    QString Dossier(const char* Colonne)
    {
        return TexteCommun(QStringLiteral("SELECT %1 FROM DOSSIER WHERE CAB_CODE = 'A' AND DOS_CODE = '123'").arg(QLatin1String(Colonne)));
    }
    // A new recovery object serves each call and is destroyed on return, so what the tests read
    // afterwards is what was really stored or logged. Statut is handed through untouched, which
    // lets a caller see whether the update wrote to it.
    bool Gerer(QString& Statut, bool CommunsUniquement = false, const QString& Code = QStringLiteral("123"))
    {
        TRecuperationDossierUQA recuperation;
        return recuperation.GererDossierUQA(QStringLiteral("A"), Code, true, CommunsUniquement, Statut);
    }

    std::unique_ptr<QTemporaryFile> FScenario;
};

TEST_F(DossierUQA, LeDossierLesBanquesEtLeDestinataireViennentDeLaPlateforme)
{
    TPlateformeFactice& plateforme = Plateforme(QString::fromUtf8(ScenarioBase));
    QString statut;
    ASSERT_TRUE(Gerer(statut));
    EXPECT_EQ(statut, QStringLiteral("Le dossier 123 a bien été mis à jour."));

    // Most values are derived, not copied. SIRET 12345678900017 splits into SIREN 123456789 and
    // NIC 00017, "12, rue des Lilas" loses its comma between number and street, and FR12345678901
    // gives the key 12. The codes are translated as well: payment A becomes B, fiscal regime RC
    // becomes RN and imposition IS becomes S.
    const std::pair<const char*, const char*> attendus[] = {
        {"DOS_RS", "DUPONT SARL"}, {"ADR_CODE", "ADR123"}, {"DOS_NUM_VOIE", "12"}, {"DOS_NAT_VOIE", "rue des Lilas"},
        {"DOS_POSTAL", "75011"},   {"DOS_SIREN", "123456789"}, {"DOS_NIC", "00017"}, {"DOS_CEE", "12"},
        {"TIER_REGL", "B"},        {"DOS_REG_FISC", "RN"},  {"DOS_IMP", "S"},        {"PR_CODE", "BIC"},
        {"DOS_REG", "NI"},         {"DOS_TYPE_AU", "N"},    {"DOS_STA_AU", "2800"},
    };
    for (const auto& [colonne, valeur] : attendus)
        EXPECT_EQ(Dossier(colonne), QString::fromUtf8(valeur)) << colonne;
    EXPECT_EQ(Dossier("DOS_TENUE"), QStringLiteral("True"));

    EXPECT_EQ(TexteCommun(QStringLiteral("SELECT COUNT(*) FROM BANQUE WHERE DOS_CODE = '123' AND BQE_RECUP_UQA = True")),
              QStringLiteral("2"));
    // In "1BIS avenue Foch" the B is followed by another letter, so the number stops at 1 and BIS
    // stays with the street. The branch code is the second group of the RIB. The first element
    // spells out std::pair to give the braced list its type.
    for (const auto& [colonne, valeur] : {std::pair{"BQE_NUM_VOIE", "1"}, {"BQE_NAT_VOIE", "BIS avenue Foch"}, {"BQE_GUICHET", "22222"}})
        EXPECT_EQ(TexteCommun(QStringLiteral("SELECT %1 FROM BANQUE WHERE BQE_LIB = 'BANQUE A'").arg(QLatin1String(colonne))),
                  QString::fromUtf8(valeur));
    EXPECT_EQ(Dossier("BQE_CODE"), TexteCommun(QStringLiteral("SELECT BQE_CODE FROM BANQUE WHERE BQE_LIB = 'BANQUE A'")))
        << "the default bank becomes the dossier's";
    EXPECT_EQ(TexteCommun(QStringLiteral("SELECT BQE_RUM FROM BANQUE WHERE BQE_LIB = 'BANQUE B'")), QStringLiteral("RUM1"));

    // The tax office, new to the recipients, is written and its mark cleared.
    EXPECT_EQ(VarToStr(Valeur(QStringLiteral("SELECT PAR_ID_CDI FROM PARAMETRE_COMPTA"))), QStringLiteral("SIE75"));
    // Recipients are read from the accounting database, unlike the banks and the dossier row,
    // which are in the commons. The four fields below are read by position, so their order must
    // follow this SELECT.
    auto destinataire = ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseC_COMPTA(),
                                             QStringLiteral("SELECT DEST_TYPE, DEST_LIB, DEST_NUM_VOIE, DEST_SIREN FROM DESTINATAIRE WHERE DEST_CODE = 'SIE75'"), true);
    ASSERT_FALSE(destinataire->IsEmpty());
    EXPECT_EQ(destinataire->Fields(0).AsString(), QStringLiteral("S"));
    EXPECT_EQ(destinataire->Fields(1).AsString(), QStringLiteral("SIE PARIS 11"));
    EXPECT_EQ(destinataire->Fields(2).AsString(), QStringLiteral("8"));
    EXPECT_EQ(destinataire->Fields(3).AsString(), QStringLiteral("111222333"));
    // The number of shares, nombrePart 100 in the scenario, ends up as an amount in the dossier's
    // own database.
    EXPECT_EQ(Valeur(QStringLiteral("SELECT EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE = 'SNBACTIONS'")).AsCurrency(), Currency(100));

    // What the platform was asked: the regime it left empty sent back, the dossier sent, the marks set.
    const QStringList& journal = plateforme.Journal;
    EXPECT_TRUE(journal.contains(QStringLiteral("TIConnexion.RecupererDossierProduction(123, 1)"))) << journal.join(u'\n').toStdString();
    // ScenarioBase has no regimeTva. The update settles on NI, stores it in DOS_REG as checked
    // above, and writes the same value back to the platform. A regime the platform did supply, as
    // in the next check, is translated locally but not sent back.
    EXPECT_TRUE(journal.contains(QStringLiteral("Dossier(ADR123).regimeTva := NI")));
    EXPECT_FALSE(journal.contains(QStringLiteral("Dossier(ADR123).regimeFiscal := RN"))) << "the platform gave it";
    EXPECT_TRUE(journal.contains(QStringLiteral("ZUBDossierClient.creatModifDossier(ADR123)")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Dossier(ADR123).MajSynchro(1)")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Dossier(SIE75).MajSynchro(1)")));
    EXPECT_TRUE(journal.contains(QStringLiteral("libéré Dossier(ADR123)")));
    EXPECT_EQ(DataModuleBDDCompta().CodeSocieteUqa, QStringLiteral("SOC1"));
}

TEST_F(DossierUQA, LesRegimesEtLeReglement)
{
    struct Cas {
        const char* TypeRegime;
        const char* RegimeFiscal;
        const char* RegimeImposition;
        const char* Reglement;
        const char* RegFisc;
        const char* Imp;
        const char* Regl;
        const char* Renvoye;  // a value sent back to the platform, or ""
    };
    // Row by row: a missing fiscal regime is stored as RN, but what goes back depends on the type,
    // RC for SCI and RN for BIC. BNC gives imposition R even when the platform says IS. Payment
    // codes X and empty both fall back to R, while P, T and E pass through. A missing type is sent
    // back as BIC.
    const Cas cas[] = {
        {"BIC", "RC", "IS", "A", "RN", "S", "B", ""},
        {"SCI", "", "IR", "X", "RN", "R", "R", "Dossier(ADR123).regimeFiscal := RC"},
        {"BIC", "", "S", "", "RN", "S", "R", "Dossier(ADR123).regimeFiscal := RN"},
        {"BNC", "RS", "IS", "P", "RS", "R", "P", ""},
        {"", "RS", "", "T", "RS", "", "T", "Dossier(ADR123).typeRegimeFiscal := BIC"},
        {"ASS", "", "", "E", "RN", "", "E", ""},
    };
    for (const Cas& c : cas) {
        // The same dossier row serves every case. Without this reset, the fifth case, which
        // expects an empty DOS_IMP, would find the R written by the fourth.
        Communs(QStringLiteral("UPDATE DOSSIER SET DOS_IMP = '' WHERE DOS_CODE = '123'"));
        TPlateformeFactice& plateforme = PlateformeAvec({{"typeRegimeFiscal", c.TypeRegime}, {"regimeFiscal", c.RegimeFiscal},
                                                         {"regimeImposition", c.RegimeImposition}, {"codeReglement", c.Reglement}});
        QString statut;
        ASSERT_TRUE(Gerer(statut));
        const std::string nom = std::string(c.TypeRegime) + "/" + c.RegimeFiscal + "/" + c.RegimeImposition;
        EXPECT_EQ(Dossier("DOS_REG_FISC"), QString::fromUtf8(c.RegFisc)) << nom;
        EXPECT_EQ(Dossier("DOS_IMP"), QString::fromUtf8(c.Imp)) << nom;
        EXPECT_EQ(Dossier("TIER_REGL"), QString::fromUtf8(c.Regl)) << nom;
        if (*c.Renvoye) {
            EXPECT_TRUE(plateforme.Journal.contains(QString::fromUtf8(c.Renvoye))) << nom;
        }
        // The filter is case-sensitive and matches part of a line, so it would catch regimeTva,
        // regimeFiscal and regimeImposition alike.
        if (QByteArray(c.TypeRegime) == "ASS") {
            EXPECT_TRUE(plateforme.Journal.filter(QStringLiteral("regime")).isEmpty()) << "nothing sent for an association";
        }
    }
}

TEST_F(DossierUQA, SeulesLesBanquesRepriseDeLaPlateformeDisparaissent)
{
    // Three rows that differ in one respect each: a bank taken from the platform earlier, one
    // entered locally, and one from the platform but belonging to dossier 999. With an empty bank
    // list from the platform, the first alone may go.
    Communs(QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_LIB, BQE_RECUP_UQA) VALUES ('A', '123', 'ANCIENNE', True)"));
    Communs(QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_LIB, BQE_RECUP_UQA) VALUES ('A', '123', 'LOCALE', False)"));
    Communs(QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_LIB, BQE_RECUP_UQA) VALUES ('A', '999', 'AUTRE', True)"));
    PlateformeAvec({{"banques", QJsonArray()}});
    QString statut;
    ASSERT_TRUE(Gerer(statut));
    EXPECT_EQ(TexteCommun(QStringLiteral("SELECT COUNT(*) FROM BANQUE WHERE BQE_LIB = 'ANCIENNE'")), QStringLiteral("0"));
    EXPECT_EQ(TexteCommun(QStringLiteral("SELECT COUNT(*) FROM BANQUE WHERE BQE_LIB IN ('LOCALE', 'AUTRE')")), QStringLiteral("2"));

    // A bank found again by its RIB (values with quotes bound, not pasted) is updated, not doubled.
    PlateformeAvec({{"banques", QJsonArray{QJsonObject{{"libelle", "L'UNE"}, {"RIB", "1\"111 22222 33333333333"}}}}});
    // The first run inserts the bank and the second must find it again. The quote inside the RIB
    // would break or miss a search built by pasting the value into the SQL.
    ASSERT_TRUE(Gerer(statut));
    ASSERT_TRUE(Gerer(statut));
    EXPECT_EQ(TexteCommun(QStringLiteral("SELECT COUNT(*) FROM BANQUE WHERE DOS_CODE = '123' AND BQE_RECUP_UQA = True")),
              QStringLiteral("1"));
    EXPECT_EQ(TexteCommun(QStringLiteral("SELECT BQE_ETAB FROM BANQUE WHERE BQE_LIB = 'L''UNE'")), QStringLiteral("1\"111"));
}

TEST_F(DossierUQA, UnDossierInconnuDeLaPlateforme)
{
    // A former link is planted so that the check below can tell a link that was cleared from one
    // that was never there.
    Communs(QStringLiteral("UPDATE DOSSIER SET ADR_CODE = 'ANCIEN' WHERE DOS_CODE = '123'"));
    PlateformeAvec({{"codeCompta", "AUTRE"}});
    QString statut;
    EXPECT_FALSE(Gerer(statut));
    EXPECT_EQ(statut, QStringLiteral("Le dossier 123 n'a pas été créé car il n'a pas été trouvé dans UQA."));
    EXPECT_EQ(Dossier("ADR_CODE"), QString());

    // The platform's own reason, when it gives one, is the status.
    TPlateformeFactice& plateforme = Plateforme(QString::fromUtf8(ScenarioBase));
    // Failures are registered under the name of the call, with a message and a detail; the message
    // is the part expected as the status.
    plateforme.Echecs.insert(QStringLiteral("RecupererDossierProduction"), {QStringLiteral("Base UQA indisponible"), QStringLiteral("détail")});
    EXPECT_FALSE(Gerer(statut));
    EXPECT_EQ(statut, QStringLiteral("Base UQA indisponible"));

    // Without the platform nothing is said.
    DefinirBibliothequeUqaClient(std::make_unique<TBibliothequeUqaClientFactice>());
    QString intact = QStringLiteral("intact");
    EXPECT_FALSE(Gerer(intact));
    EXPECT_EQ(intact, QStringLiteral("intact"));
}

TEST_F(DossierUQA, UneErreurEnCoursLaisseLeDossierTelQuIlEtait)
{
    Communs(QStringLiteral("UPDATE DOSSIER SET DOS_RS = 'AVANT' WHERE DOS_CODE = '123'"));
    // The XX makes the date unreadable, which causes an error while the dossier is being filled
    // in.
    TPlateformeFactice& plateforme = PlateformeAvec({{"dateSortie", "2024XX01"}});
    QString statut;
    // The result is true even though nothing was updated: after such an error the status text
    // alone tells the caller. The synchronisation mark is set on the platform all the same.
    EXPECT_TRUE(Gerer(statut));
    EXPECT_EQ(statut, QStringLiteral("Erreur de récupération des informations du dossier 123."));
    EXPECT_EQ(Dossier("DOS_RS"), QStringLiteral("AVANT"));
    EXPECT_TRUE(plateforme.Journal.contains(QStringLiteral("Dossier(ADR123).MajSynchro(1)")));

    // The row was not left half-edited: the next update writes it whole.
    PlateformeAvec({});
    ASSERT_TRUE(Gerer(statut));
    EXPECT_EQ(Dossier("DOS_RS"), QStringLiteral("DUPONT SARL"));
}

TEST_F(DossierUQA, UnNouveauDossierSansExerciceEstRefuseSansRienEcrire)
{
    // A default QJsonValue is JSON null, so the dossier arrives with no current exercise. Code 456
    // is not yet in the commons, which makes this a creation.
    PlateformeAvec({{"codeCompta", "456"}, {"exerciceCourant", QJsonValue()}});
    QString statut;
    EXPECT_THROW(Gerer(statut, false, QStringLiteral("456")), EDossierUQASansExercice);
    // The refusal must come before the insertion, otherwise a dossier without exercise would
    // remain in the commons.
    EXPECT_EQ(TexteCommun(QStringLiteral("SELECT COUNT(*) FROM DOSSIER WHERE DOS_CODE = '456'")), QStringLiteral("0"));

    // With its exercise it is created with its first exercise.
    PlateformeAvec({{"codeCompta", "456"}});
    ASSERT_TRUE(Gerer(statut, false, QStringLiteral("456")));
    EXPECT_EQ(statut, QStringLiteral("Le dossier 456 a bien été créé."));
    EXPECT_EQ(TexteCommun(QStringLiteral("SELECT DOS_MON_EX0 FROM DOSSIER WHERE DOS_CODE = '456'")), QStringLiteral("E"));
}

TEST_F(DossierUQA, LesCommunsSeulsNeTouchentPasAuDossier)
{
    // The property is emptied because an empty one may be filled in and sent back, as regimeTva is
    // elsewhere; with the commons alone, the journal must not mention it.
    TPlateformeFactice& plateforme = PlateformeAvec({{"depenseRecette", ""}});
    QString statut;
    // The second argument limits the update to the commons: the dossier row changes, while the tax
    // office and the number of shares, kept in the dossier's database, are not written.
    ASSERT_TRUE(Gerer(statut, true));
    EXPECT_EQ(Dossier("DOS_RS"), QStringLiteral("DUPONT SARL"));
    EXPECT_EQ(VarToStr(Valeur(QStringLiteral("SELECT PAR_ID_CDI FROM PARAMETRE_COMPTA"))), QString());
    EXPECT_EQ(Valeur(QStringLiteral("SELECT COUNT(*) FROM EXTRA_COMPTABLE WHERE EC_CODE = 'SNBACTIONS'")).AsInteger(), 0);
    EXPECT_TRUE(plateforme.Journal.filter(QStringLiteral("depenseRecette")).isEmpty());
}

TEST_F(DossierUQA, UnRefusDeLaPlateformeNEmpechePasLaMiseAJour)
{
    TPlateformeFactice& plateforme = PlateformeAvec({{"regimeTva", ""}});
    // The platform refuses the dossier sent back to it. The local update still counts as done,
    // with the usual status, and the journal check proves that the sending was attempted.
    plateforme.Echecs.insert(QStringLiteral("creatModifDossier"), {QStringLiteral("Refusé"), QStringLiteral("Refusé : droits")});
    QString statut;
    ASSERT_TRUE(Gerer(statut));
    EXPECT_EQ(statut, QStringLiteral("Le dossier 123 a bien été mis à jour."));
    EXPECT_TRUE(plateforme.Journal.contains(QStringLiteral("ZUBDossierClient.creatModifDossier(ADR123)")));
}

TEST(NumeroVoie, ChiffresDeTeteEtUneLettreSuivieDUnBlanc)
{
    // The number takes at most four digits, so "12345 rue" leaves the 5 with the street. One
    // letter joins it when a blank follows: "12B rue" gives 12B, "1BIS" gives 1. The blank between
    // the two parts is dropped.
    const std::array<std::array<const char*, 3>, 7> cas{{
        {"12 rue", "12", "rue"},
        {"12B rue", "12B", "rue"},
        {"1BIS", "1", "BIS"},
        {"1BIS rue", "1", "BIS rue"},
        {"rue haute", "", "rue haute"},
        {"12345 rue", "1234", "5 rue"},
        {"", "", ""},
    }};
    for (const auto& c : cas) {
        QString numero;
        QString voie;
        DecouperNumeroVoie(QString::fromUtf8(c[0]), numero, voie);
        EXPECT_EQ(numero, QString::fromUtf8(c[1])) << c[0];
        EXPECT_EQ(voie, QString::fromUtf8(c[2])) << c[0];
    }
}

} // namespace
