// The production environments on the stand-in platform: the settings of a deployed environment
// written as one JSON object in a fixed member order and read back, the malformed ones refused
// whole with one report line, and the calls made on the library.
#include "U_ZUBLog.h"
#include "U_ZUBProduction.h"
#include "UqaClientFactice.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reference record, used both as the source of the JSON and as the expected value after reading.
// Quotes, an accent and backslashes are there to exercise escaping. Fields not assigned here keep
// their defaults, which is why DocvaneForcerCodeCabinet is expected to be false after the round
// trip.
TZUBEnvironnement EnvironnementComplet()
{
    TZUBEnvironnement e;
    e.Numero = QStringLiteral("3");
    e.Libelle = QStringLiteral("Production \"Est\" à Reims");
    e.SrvSQLCommuns = QStringLiteral("srv-communs");
    e.SrvSQLDossiers = QStringLiteral("srv-dossiers");
    e.SrvSQLCommunsPaie = QStringLiteral("srv-paie-c");
    e.SrvSQLDossiersPaie = QStringLiteral("srv-paie-d");
    e.WinProgramme = QStringLiteral("C:\\Melix\\Programme");
    e.WinCommun = QStringLiteral("\\\\serveur\\Commun");
    e.WinCompta = QStringLiteral("C:\\Melix\\Compta");
    e.WinPaie = QStringLiteral("C:\\Melix\\Paie");
    e.WinConfigMaj = true;
    e.DOSProgramme = QStringLiteral("PROG");
    e.ProgrammeGED = 2;
    e.DocvaneServeur = QStringLiteral("srv-ged");
    e.DocvaneBase = QStringLiteral("GED");
    e.VerifierMiseAJour = true;
    e.ImageDeFond = QStringLiteral("fond.png");
    return e;
}

// Each test gets its own temporary folder, report file and platform, with one collaborator who can
// log in. The platform pointer is shared with the installed library, so environments added by a
// test are seen by the production object, and the journal can be read after that object is
// destroyed.
class ProductionUqa : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on without
        // a folder or a report file.
        ASSERT_TRUE(FRepertoire.isValid());
        ASSERT_TRUE(ZUBLog::CreerFichierLog(FRepertoire.path(), QStringLiteral("production.rpt"), true));
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        Plateforme = bibliotheque->PlateformePartagee();
        TCollaborateurFactice collaborateur;
        collaborateur.Collaborateur.Code = QStringLiteral("COL1");
        collaborateur.MotDePasse = QStringLiteral("mdp");
        Plateforme->Collaborateurs << collaborateur;
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
    }
    void TearDown() override { DefinirBibliothequeUqaClient(nullptr); }

    // Returns the report written so far, or an empty text if the file cannot be opened; the
    // assertions on its content then fail instead of reading nothing unnoticed.
    QString Rapport() const
    {
        QFile fichier(FRepertoire.filePath(QStringLiteral("production.rpt")));
        return fichier.open(QIODevice::ReadOnly) ? QString::fromLatin1(fichier.readAll()) : QString();
    }
    // A platform environment whose settings are Json.
    void EnvironnementPlateforme(const QString& Code, const QString& Json)
    {
        ZUBEnvironnement e;
        e.code = Code;
        // Differs from the label inside the JSON, so that a test can tell which of the two was
        // kept.
        e.libelle = QStringLiteral("Libellé plateforme");
        e.srvCommun = QStringLiteral("srv-c");
        e.jsnSup = Json;
        Plateforme->Production.Environnements << e;
    }

    QTemporaryDir FRepertoire;
    std::shared_ptr<TPlateformeFactice> Plateforme;
};

} // namespace

TEST_F(ProductionUqa, LeJsonSuitLOrdreDesMembresEtSeRelitALIdentique)
{
    const QString json = TZUBProductionUqa::JsonEnvironnement(EnvironnementComplet());
    const QStringList ordre{"WinProgramme", "WinCommun", "WinCompta", "WinPaie", "WinHolvane", "WinEtats", "WinImages",
                            "WinTransfert", "WinTemporaire", "WinLumvane", "WinConfigMaj", "WinRecupParamPerso",
                            "DOSProgramme", "DOSCompta", "DOSPaie", "DOSHolvane", "DOSTemporaire", "DOSQuivane",
                            "ProgrammeGED", "NovaxelDossier", "NovaxelUtilMdp", "NovaxelRechercheDossier",
                            "NovaxelNovaPilote", "NovaxelSQL", "DocvaneServeur", "DocvaneBase",
                            "DocvaneForcerCodeCabinet", "Libelle", "ImageDeFond", "VerifierMiseAJour"};
    // Starting at -1 lets the first member be found at any index from 0. Each later one must lie
    // strictly further on. A missing member gives -1, which is never greater than the previous
    // position, so it fails too and is named in the message.
    qsizetype position = -1;
    for (const QString& membre : ordre) {
        // The quotes and the colon are part of the search, so a value holding the same word is not
        // taken for the member. It also requires the compact form, with no space before the colon.
        const qsizetype trouve = json.indexOf(u'"' + membre + QStringLiteral("\":"));
        EXPECT_GT(trouve, position) << membre.toStdString();
        position = trouve;
    }
    EXPECT_TRUE(json.contains(QStringLiteral("\"WinConfigMaj\":true,")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"ProgrammeGED\":2,")));
    EXPECT_FALSE(json.contains(QStringLiteral("CodeCabCompta")));
    EXPECT_FALSE(json.contains(QStringLiteral("DOSCommun")));
    // A label with quotes and accents, folders with backslashes: still valid JSON.
    const QJsonObject lu = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(lu.value(QStringLiteral("Libelle")).toString(), QStringLiteral("Production \"Est\" à Reims"));
    // The C++ literal doubles each backslash: the real value is \\serveur\Commun, and the JSON
    // text must double them once more.
    EXPECT_EQ(lu.value(QStringLiteral("WinCommun")).toString(), QStringLiteral("\\\\serveur\\Commun"));

    TZUBEnvironnement relu;
    // Only the number and the JSON are set, so every other value checked below can only come from
    // the reading.
    relu.Numero = QStringLiteral("3");
    relu.JsonConfig = json;
    ASSERT_TRUE(TZUBProductionUqa::LireJsonEnvironnement(relu));
    const TZUBEnvironnement attendu = EnvironnementComplet();
    EXPECT_EQ(relu.Libelle, attendu.Libelle);
    EXPECT_EQ(relu.WinProgramme, attendu.WinProgramme);
    EXPECT_EQ(relu.WinCommun, attendu.WinCommun);
    EXPECT_EQ(relu.DocvaneServeur, attendu.DocvaneServeur);
    EXPECT_EQ(relu.ProgrammeGED, 2);
    EXPECT_TRUE(relu.WinConfigMaj);
    EXPECT_TRUE(relu.VerifierMiseAJour);
    EXPECT_FALSE(relu.DocvaneForcerCodeCabinet);
}

TEST_F(ProductionUqa, UnJsonMalFormeVideTouLEnregistrement)
{
    // Each bad case starts from complete, valid settings and changes one member, so a refusal can
    // only be due to that change.
    QJsonObject sansCommun = QJsonDocument::fromJson(TZUBProductionUqa::JsonEnvironnement(EnvironnementComplet()).toUtf8()).object();
    sansCommun.remove(QStringLiteral("WinCommun"));
    QJsonObject mauvaisType = QJsonDocument::fromJson(TZUBProductionUqa::JsonEnvironnement(EnvironnementComplet()).toUtf8()).object();
    mauvaisType.insert(QStringLiteral("DOSPaie"), QJsonObject());
    // Built on the copy without WinCommun, which is put back at once because reading refuses
    // settings that lack it.
    QJsonObject facultatifsAbsents = sansCommun;
    facultatifsAbsents.insert(QStringLiteral("WinCommun"), QStringLiteral("C:\\Commun"));
    facultatifsAbsents.remove(QStringLiteral("WinProgramme"));
    facultatifsAbsents.remove(QStringLiteral("ProgrammeGED"));
    // A text where a Boolean is expected: unlike a folder of the wrong kind, this does not cause a
    // refusal.
    facultatifsAbsents.insert(QStringLiteral("WinConfigMaj"), QStringLiteral("oui"));
    // The member is named ServeurVistane but fills the field SrvSQLVistane, as checked below.
    facultatifsAbsents.insert(QStringLiteral("ServeurVistane"), QStringLiteral("srv-vistane"));

    const struct {
        const char* Cas;
        QString Json;
        bool Lu;
    } cas[] = {
        {"WinCommun absent", QString::fromUtf8(QJsonDocument(sansCommun).toJson()), false},
        {"a folder that is an object", QString::fromUtf8(QJsonDocument(mauvaisType).toJson()), false},
        {"not JSON", QStringLiteral("{\"WinCommun\":"), false},
        {"an array", QStringLiteral("[]"), false},
        {"optional members absent or of another kind", QString::fromUtf8(QJsonDocument(facultatifsAbsents).toJson()), true},
    };
    for (const auto& c : cas) {
        // The fields are filled beforehand so that the three outcomes can be told apart: emptied,
        // left alone, or replaced by the JSON.
        TZUBEnvironnement e;
        e.Numero = QStringLiteral("7");
        e.Libelle = QStringLiteral("avant");
        e.WinProgramme = QStringLiteral("avant");
        e.ProgrammeGED = 5;
        e.WinConfigMaj = true;
        e.JsonConfig = c.Json;
        EXPECT_EQ(TZUBProductionUqa::LireJsonEnvironnement(e), c.Lu) << c.Cas;
        if (c.Lu) {
            // An accepted reading treats absent members by type. The missing WinProgramme loses
            // its "avant", while the missing ProgrammeGED keeps its 5 and WinConfigMaj, given as
            // "oui", keeps its true.
            EXPECT_EQ(e.Numero, QStringLiteral("7")) << c.Cas;
            EXPECT_TRUE(e.WinProgramme.isEmpty()) << "emptied before reading: " << c.Cas;
            EXPECT_EQ(e.ProgrammeGED, 5) << "left as it was: " << c.Cas;
            EXPECT_TRUE(e.WinConfigMaj) << "a text is no Boolean: " << c.Cas;
            EXPECT_EQ(e.SrvSQLVistane, QStringLiteral("srv-vistane")) << c.Cas;
            EXPECT_EQ(e.Libelle, QStringLiteral("Production \"Est\" à Reims")) << c.Cas;
        } else {
            // A refusal clears the number and the JSON as well, so a caller can recognise a failed
            // record by its empty Numero.
            EXPECT_TRUE(e.Numero.isEmpty() && e.Libelle.isEmpty() && e.JsonConfig.isEmpty() && e.ProgrammeGED == 0
                        && !e.WinConfigMaj)
                << c.Cas;
        }
    }
    // Four of the five cases are refused, with one line each. The line still names environment 7
    // although the record has been emptied, so the number must be used before the clearing.
    EXPECT_EQ(Rapport().count(QStringLiteral("Erreur dans le format JSon des informations de l'environnement 7 ")), 4);
}

TEST_F(ProductionUqa, EcritureLectureEtDesactivationSurLaPlateforme)
{
    EnvironnementPlateforme(QStringLiteral("1"), TZUBProductionUqa::JsonEnvironnement(EnvironnementComplet()));
    // Lacks WinCommun, so these settings are refused on reading.
    EnvironnementPlateforme(QStringLiteral("2"), QStringLiteral("{\"WinProgramme\":\"x\"}"));
    Plateforme->Production.Nomade = true;
    {
        std::unique_ptr<TZUBProductionUqa> production = TZUBProductionUqa::Creer();
        ASSERT_TRUE(production);
        // A refused login leaves the object usable: the same one connects with the right password
        // just after.
        EXPECT_FALSE(production->Connecter(QStringLiteral("COL1"), QStringLiteral("faux"), QStringLiteral("srv"), QStringLiteral("UQA")));
        EXPECT_EQ(production->GetMessageErreurComplet(), QStringLiteral("Connexion refusée pour le collaborateur \"COL1\"."));
        ASSERT_TRUE(production->Connecter(QStringLiteral("COL1"), QStringLiteral("mdp"), QStringLiteral("srv"), QStringLiteral("UQA")));
        EXPECT_TRUE(production->BaseUqaClientNomade());
        EXPECT_TRUE(Rapport().contains(QStringLiteral("TZUBProductionBase:UqaClientNomade=OUI")));

        const QList<TZUBEnvironnement> liste = production->RecupererEnvironnements();
        // Fatal because the elements are indexed next. The unreadable environment keeps its place
        // in the list as an empty record, so callers must expect entries without a number.
        ASSERT_EQ(liste.size(), 2);
        EXPECT_EQ(liste[0].Libelle, EnvironnementComplet().Libelle) << "the JSON's label replaces the platform's";
        EXPECT_TRUE(liste[0].EstDeployeDansUqaClient);
        EXPECT_TRUE(liste[1].Numero.isEmpty()) << "an environment with incomplete settings comes back empty";

        // Both give an empty record, but by different paths: "-1" is answered without calling the
        // platform, while "9" is asked of it and not found. The journal checks below depend on
        // this difference.
        EXPECT_TRUE(production->getEnvironnement(QStringLiteral("-1")).Numero.isEmpty());
        EXPECT_TRUE(production->getEnvironnement(QStringLiteral("9")).Numero.isEmpty());

        TZUBEnvironnement nouveau = EnvironnementComplet();
        // Only 1 and 2 exist on the platform, so storing 4 has to create the environment first.
        nouveau.Numero = QStringLiteral("4");
        EXPECT_TRUE(production->setEnvironnement(nouveau, true));
        const TZUBEnvironnement relu = production->getEnvironnement(QStringLiteral("4"));
        EXPECT_TRUE(relu.EstDeployeDansUqaClient);
        EXPECT_EQ(relu.WinCompta, QStringLiteral("C:\\Melix\\Compta"));
        // Deactivation stores the environment again with empty settings, as the journal shows by
        // its empty last argument. The environment itself and its server names remain, but it now
        // reads as not deployed.
        EXPECT_TRUE(production->DesactiverDeploiementEnvironnement(nouveau));
        EXPECT_FALSE(production->getEnvironnement(QStringLiteral("4")).EstDeployeDansUqaClient);
        EXPECT_EQ(production->getEnvironnement(QStringLiteral("4")).SrvSQLCommuns, QStringLiteral("srv-communs"));
        production->SupprimerEnvironnement(QStringLiteral("2"));
    }
    // Copied after the block, so that the calls made when the production object is destroyed are
    // included.
    const QStringList journal = Plateforme->Journal;
    // Takes four entries from the first lookup of 9. The lookup of 4 that follows belongs to
    // setEnvironnement, which checks whether the environment exists before creating and storing
    // it.
    EXPECT_EQ(journal.mid(journal.indexOf(QStringLiteral("ZUBProduction.getEnvironnement(9)")), 4),
              (QStringList{QStringLiteral("ZUBProduction.getEnvironnement(9)"), QStringLiteral("ZUBProduction.getEnvironnement(4)"),
                           QStringLiteral("ZUBProduction.ZUBEnvironnement.Create"),
                           QStringLiteral("ZUBProduction.setEnvironnement(4, Production \"Est\" à Reims, srv-communs, srv-dossiers, "
                                          "srv-paie-c, srv-paie-d, ") + TZUBProductionUqa::JsonEnvironnement(EnvironnementComplet()) + u')'}))
        << "a new environment is created with its code, then stored with its values";
    EXPECT_FALSE(journal.contains(QStringLiteral("ZUBProduction.getEnvironnement(-1)")));
    EXPECT_TRUE(journal.contains(QStringLiteral("ZUBProduction.setEnvironnement(4, Production \"Est\" à Reims, srv-communs, "
                                                "srv-dossiers, srv-paie-c, srv-paie-d, )")));
    // The last two entries come from the destruction: disconnect first, then drop the pending
    // connections.
    EXPECT_EQ(journal.mid(journal.size() - 2),
              (QStringList{QStringLiteral("ZUBProduction.Deconnect"), QStringLiteral("ZUBProduction.SupprimerConnexionsEnAttente")}));
    // Starting from 1 and 2, adding 4 and removing 2 leaves 1 and 4, so 4 is now at index 1.
    ASSERT_EQ(Plateforme->Production.Environnements.size(), 2);
    EXPECT_EQ(Plateforme->Production.Environnements.at(1).code, QStringLiteral("4"));
}
