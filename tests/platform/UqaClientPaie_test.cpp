// The platform's payroll services as the program uses them, on the stand-in read from a scenario:
// what each operation asks of the library and in which order, the dossier kept between calls,
// refusals with their two texts in the error report, and the firm of a dossier.
#include "EGestion.h"
#include "U_PossedeZUBPaie.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UqaClientPaie.h"
#include "U_ZUBException.h"
#include "U_ZUBDossier.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "UqaClientFactice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the old and the new payroll wrappers through a simulated library loaded from this JSON
// text. SetUp writes the text to a file, loads it and installs the library, and the tests then
// call a wrapper and look at three traces: the values it read (Lectures), the calls the platform
// received (Journal) and the error report. The last tests use the same library to find a dossier's
// firm and its payroll base. The expectations repeat the codes, servers and paths given here, so
// both must change together.
const char ScenarioPaie[] = R"({
  "collaborateurs": [ { "code": "COL1", "motDePasse": "mdp" } ],
  "dossiers": [ { "code": "D1", "societe": { "code": "CAB7", "nom": "Cabinet Sept" } }, { "code": "D2" } ],
  "paie": {
    "dossiers": [ "D1", "D2" ],
    "utilisateursWeb": [ "D1/S001" ],
    "parametres": { "CAB7": { "adresseServeurDossiers": "srv-paie", "adresseServeurCommuns": "srv-communs" } },
    "arboged": { "RecupererArbogedidRetoursCRMs": "A-CRM", "RecupererArbogedIdDSNADeposer": "A-DSN",
                 "RecupererArbogedIdDSNHistoDepot": "A-HISTO" },
    "documents": [ "DAA1", "DAA2" ],
    "jetons": [ "J1" ],
    "telechargements": { "12/3": "/tmp/ondal.zip" },
    "modeles": { "CABINET/44/LETTRE": "/modeles/lettre.docx" }
  }
})";

// The credentials and dossier the program would take from the logged-in collaborator, recorded in
// the order they are read.
template <class Base>
class TPaieEssai : public Base {
public:
    using Base::Base;
    // Filled by Lire, one label per read, so a value read twice would appear twice.
    QStringList Lectures;
    // Public so that a test can spoil it before the first connection; the scenario accepts only
    // "mdp" for COL1.
    QString MotDePasse = QStringLiteral("mdp");
    // The dossier used when a call names none: EstUtilisateurWeb(S001) alone selects D1.
    QString Dossier = QStringLiteral("D1");

protected:
    QString LireUtilisateur() override { return Lire(QStringLiteral("COL1"), "Utilisateur"); }
    QString LireMotDePasse() override { return Lire(MotDePasse, "MotDePasse"); }
    QString LireAdresse() override { return Lire(QStringLiteral("srv-uqa"), "Adresse"); }
    QString LireNomBase() override { return Lire(QStringLiteral("UQA"), "NomBase"); }
    QString LireCodeAdresseDossier() override { return Lire(Dossier, "CodeAdresseDossier"); }

private:
    // Records the label before handing back the value, which is how the tests see the order in
    // which the base class asks for its settings.
    QString Lire(const QString& Valeur, const char* Quoi)
    {
        Lectures << QLatin1String(Quoi);
        return Valeur;
    }
};
using TAncienEssai = TPaieEssai<TUqaClientBaseAncienTivane>;
using TZUBPaieEssai = TPaieEssai<TUqaClientBaseZUBPaie>;

// Holds the installed library, its platform and a temporary folder for the scenario and the
// report. Wrappers are locals of the test bodies, so they are destroyed, and disconnect, before
// TearDown removes the library.
class UqaClientPaie : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRepertoire.isValid());
        // The report lies in the fixture's own folder, so Rapport cannot pick up lines from
        // another test.
        ASSERT_TRUE(ZUBLog::CreerFichierLog(FRepertoire.path(), QStringLiteral("paie.rpt"), true));
        QFile scenario(FRepertoire.filePath(QStringLiteral("paie.json")));
        ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
        scenario.write(ScenarioPaie);
        // Closed before loading, so that the buffered text is on disk when ChargerScenario opens
        // the file by name.
        scenario.close();
        auto bibliotheque = TBibliothequeUqaClientFactice::ChargerScenario(scenario.fileName());
        // Both pointers are taken before the move below empties the local one. This one does not
        // own the library and must not be used once TearDown has replaced it.
        Bibliotheque = bibliotheque.get();
        Plateforme = bibliotheque->PlateformePartagee();
        Plateforme->CollaborateurConnecte = QStringLiteral("COL1");
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
    }
    void TearDown() override { DefinirBibliothequeUqaClient(nullptr); }

    // The template argument chooses the library's service: ZUBPaie for the old wrapper, UqaZUBPaie
    // for the new one. The test owns the wrapper, and the moment it lets go of it decides where
    // the disconnection falls in the journal.
    std::unique_ptr<TAncienEssai> Ancien() { return std::make_unique<TAncienEssai>(InstancierDialogueUqaClient<ZUBPaie>()); }
    std::unique_ptr<TZUBPaieEssai> Paie() { return std::make_unique<TZUBPaieEssai>(InstancierDialogueUqaClient<UqaZUBPaie>()); }
    // The error report (Windows-1252).
    QString Rapport() const
    {
        QFile fichier(FRepertoire.filePath(QStringLiteral("paie.rpt")));
        // Latin-1 and Windows-1252 agree on the accented letters used here and differ only between
        // 0x80 and 0x9F. A report that cannot be opened reads as empty, so a test looking for a
        // text fails.
        return fichier.open(QIODevice::ReadOnly) ? QString::fromLatin1(fichier.readAll()) : QString();
    }

    QTemporaryDir FRepertoire;
    TBibliothequeUqaClientFactice* Bibliotheque = nullptr;
    std::shared_ptr<TPlateformeFactice> Plateforme;
};

} // namespace

TEST_F(UqaClientPaie, LAncienServiceSelectionneUneFoisEtFermeSesConnexions)
{
    {
        // The inner block frees the wrapper before the journal is compared: Deconnect and
        // SupprimerConnexionsEnAttente are written only when it is destroyed.
        std::unique_ptr<TAncienEssai> paie = Ancien();
        EXPECT_TRUE(paie->EstUtilisateurWeb(QStringLiteral("S001")));
        // The dossier's code is read first, although the journal shows Connect ahead of
        // SetCodeDossier. Each value is read once.
        EXPECT_EQ(paie->Lectures, (QStringList{QStringLiteral("CodeAdresseDossier"), QStringLiteral("Adresse"), QStringLiteral("NomBase"),
                                               QStringLiteral("MotDePasse"), QStringLiteral("Utilisateur")}));
        EXPECT_TRUE(paie->EstConnecte());
        // S002 is not among the scenario's web users. D1 is still selected, so this call adds its
        // isWebUser line and no selection.
        EXPECT_FALSE(paie->EstUtilisateurWeb(QStringLiteral("S002")));
        // The false is Optimise: D1 is sent to the platform again although it is already the
        // current dossier.
        EXPECT_TRUE(paie->SelectionnerDossier(QStringLiteral("D1"), false));
        EXPECT_EQ(paie->CodeAdresse(), QStringLiteral("D1"));
    }
    EXPECT_EQ(Plateforme->Journal,
              (QStringList{QStringLiteral("ZUBPaie.Connect(COL1, srv-uqa, UQA)"), QStringLiteral("ZUBPaie.SetCodeDossier(D1)"),
                           QStringLiteral("ZUBPaie.isWebUser(S001)"), QStringLiteral("ZUBPaie.isWebUser(S002)"),
                           QStringLiteral("ZUBPaie.SetCodeDossier(D1)"), QStringLiteral("ZUBPaie.Deconnect"),
                           QStringLiteral("ZUBPaie.SupprimerConnexionsEnAttente")}))
        << "the second selection of D1 with Optimise asks nothing; without Optimise it asks again";
}

TEST_F(UqaClientPaie, UneSelectionRefuseeOublieLeDossierEtSeSignaleAvecSesDeuxTextes)
{
    // Known to the platform, so that the selection can succeed once the refusal is lifted. The
    // quote in the code checks the report's writing, where it is doubled: D"X becomes "D""X".
    Plateforme->Paie.Dossiers << QStringLiteral("D\"X");
    std::unique_ptr<TAncienEssai> paie = Ancien();
    ASSERT_TRUE(paie->Connecter());
    // Planted after the connection, so that only the selection can fail.
    Plateforme->Echecs.insert(QStringLiteral("SetCodeDossier"), {QStringLiteral("Refus"), QStringLiteral("Refus : dossier verrouillé")});
    EXPECT_FALSE(paie->SelectionnerDossier(QStringLiteral("D\"X")));
    // The refused code must not stay as the current dossier, or later calls would take it for
    // selected.
    EXPECT_TRUE(paie->CodeAdresse().isEmpty());
    EXPECT_EQ(paie->MessageErreur(), QStringLiteral("Refus"));
    EXPECT_EQ(paie->MessageErreurComplet(), QStringLiteral("Refus : dossier verrouillé"));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("FIZUBPaie.SetCodeDossier(\"D\"\"X\") = Faux (Refus/Refus : dossier verrouillé)")));

    Plateforme->Echecs.clear();
    EXPECT_TRUE(paie->SelectionnerDossier(QStringLiteral("D\"X")));
    // One line for the refused request and one for the accepted one, since refusals are journalled
    // too. Had the code been kept, the repeat could have been skipped.
    EXPECT_EQ(Plateforme->Journal.filter(QStringLiteral("SetCodeDossier")).size(), 2) << "a forgotten dossier is asked again";
    // The second argument names the dossier to select. S001 is a web user of D1, yet the answer is
    // false because the selection of INCONNU fails first.
    EXPECT_FALSE(paie->EstUtilisateurWeb(QStringLiteral("S001"), QStringLiteral("INCONNU")));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("FIZUBPaie.SetCodeDossier(\"INCONNU\") = Faux (Dossier inconnu/")));
}

TEST_F(UqaClientPaie, UneConnexionRefuseeNeSelectionneRien)
{
    std::unique_ptr<TZUBPaieEssai> paie = Paie();
    // Set before any call, because the wrapper connects by itself on the first operation that
    // needs it.
    paie->MotDePasse = QStringLiteral("faux");
    EXPECT_FALSE(paie->CreerOuMajBasePaie(QStringLiteral("D1")));
    EXPECT_FALSE(paie->EstConnecte());
    EXPECT_EQ(paie->MessageErreur(), QStringLiteral("Connexion refusée"));
    EXPECT_EQ(paie->MessageErreurComplet(), QStringLiteral("Connexion refusée pour le collaborateur \"COL1\" sur la paie."));
    // The whole journal is one line: after the refused Connect neither SetCodeDossier nor the
    // creation of the base is sent.
    EXPECT_EQ(Plateforme->Journal, QStringList{QStringLiteral("UqaZUBPaie.Connect(srv-uqa, UQA, COL1, )")})
        << "server and database come before the user; no environment code";
    // After the refusal the reads give an empty document and an empty list instead of raising.
    EXPECT_EQ(paie->RecupererModeleDossier(QStringLiteral("M")).DocNom, QString());
    EXPECT_TRUE(paie->GetDocumentsCritereCTTZUBPAIE({}).isEmpty());
    EXPECT_TRUE(Plateforme->Paie.BasesPaie.isEmpty());
}

TEST_F(UqaClientPaie, BaseDePaieParametresEtDocumentsDuNouveauService)
{
    {
        std::unique_ptr<TZUBPaieEssai> paie = Paie();
        EXPECT_TRUE(paie->CreerOuMajBasePaieSurPeriode(QStringLiteral("202401")));
        EXPECT_TRUE(paie->CreerOuMajBasePaie(QStringLiteral("D2")));
        // Each entry is the selected dossier with the period in brackets. The first call names no
        // dossier and falls back on D1; the second names D2 and sends no period, hence "D2()".
        EXPECT_EQ(Plateforme->Paie.BasesPaie, (QStringList{QStringLiteral("D1(202401)"), QStringLiteral("D2()")}));

        std::unique_ptr<ZUBPaieParametres> parametres = paie->RecupererParametres(QStringLiteral("CAB7"));
        ASSERT_TRUE(parametres);
        EXPECT_EQ(parametres->AdresseServeurDossiers, QStringLiteral("srv-paie"));
        // Freed here so that its release has a fixed place in the journal, between the requests
        // for CAB7 and CAB9.
        parametres.reset();
        // An unknown firm gives a null pointer, which the caller must test. The report shows it as
        // "<vide>" with both error texts empty, so it differs from a refusal.
        EXPECT_FALSE(paie->RecupererParametres(QStringLiteral("CAB9")));
        EXPECT_TRUE(Rapport().contains(QStringLiteral("FIUqaZUBPaie.RecupererParametres() = <vide> (/)")));

        ZUBFiltreCritere filtre;
        // The criteria reach the library in this order, joined as SAL=S001;TYPE=CTT.
        filtre.Criteres = {{QStringLiteral("SAL"), QStringLiteral("S001")}, {QStringLiteral("TYPE"), QStringLiteral("CTT")}};
        EXPECT_EQ(paie->GetDocumentsCritereCTTZUBPAIE(filtre), (QStringList{QStringLiteral("DAA1"), QStringLiteral("DAA2")}));
        EXPECT_EQ(paie->GetDocumentDaaIdAvecCritereCTTZUBPAIE(filtre, 5).size(), 2);
        EXPECT_TRUE(paie->ValiderTokenAsync(QStringLiteral("J1")));
        EXPECT_FALSE(paie->ValiderTokenAsync(QStringLiteral("J2")));
        // The two numbers form the scenario's key "12/3".
        EXPECT_EQ(paie->TelechargerDocumentsEtabOndal(12, 3), QStringLiteral("/tmp/ondal.zip"));
    }
    const QStringList attendu{
        QStringLiteral("UqaZUBPaie.Connect(srv-uqa, UQA, COL1, )"), QStringLiteral("UqaZUBPaie.SetCodeDossier(D1)"),
        QStringLiteral("UqaZUBPaie.creeMajBaseZUBPaie(202401)"), QStringLiteral("UqaZUBPaie.SetCodeDossier(D2)"),
        QStringLiteral("UqaZUBPaie.creeMajBaseZUBPaie()"), QStringLiteral("UqaZUBPaie.RecupererParametres(CAB7)"),
        QStringLiteral("libéré ZUBPaieParametres"), QStringLiteral("UqaZUBPaie.RecupererParametres(CAB9)"),
        QStringLiteral("UqaZUBPaie.GetDocumentsCritereCTTZUBPAIE(SAL=S001;TYPE=CTT)"),
        QStringLiteral("UqaZUBPaie.GetDocumentDaaIdAvecCritereCTTZUBPAIE(SAL=S001;TYPE=CTT, 5)"),
        QStringLiteral("UqaZUBPaie.ValiderTokenAsync(J1)"), QStringLiteral("UqaZUBPaie.ValiderTokenAsync(J2)"),
        QStringLiteral("UqaZUBPaie.TelechargerDocumentsEtabOndal(12, 3)"), QStringLiteral("UqaZUBPaie.Deconnect"),
        QStringLiteral("UqaZUBPaie.SupprimerConnexionsEnAttente")};
    // The comparison is exact, so it also proves what is absent: a single Connect for the whole
    // block, and no further SetCodeDossier after D2.
    EXPECT_EQ(Plateforme->Journal, attendu);

    Plateforme->Paie.AvecDocuments = false;
    // The first wrapper ended with the block above, so a new one is made for this single call.
    EXPECT_TRUE(Paie()->GetDocumentsCritereCTTZUBPAIE({}).isEmpty()) << "no array from the library gives an empty list";
}

TEST_F(UqaClientPaie, DossiersDeLaGedDesDocumentsDePaie)
{
    std::unique_ptr<TZUBPaieEssai> paie = Paie();
    // Starts with a value to show that a failed read empties the caller's variable instead of
    // leaving the old folder in it.
    QString arboged = QStringLiteral("ancien");
    // These folder reads do not connect by themselves, unlike CreerOuMajBasePaie. The caller must
    // connect, then select a dossier, and the steps below check the report's message for each
    // missing condition.
    EXPECT_FALSE(paie->RecupererArbogedidCRMs(arboged));
    EXPECT_TRUE(arboged.isEmpty());
    EXPECT_TRUE(Plateforme->Journal.isEmpty()) << "nothing is asked of a wrapper never connected";
    EXPECT_TRUE(Rapport().contains(QStringLiteral("La classe TZUBPaieUqaClientBase doit être connectée pour pouvoir être utilisée")));

    ASSERT_TRUE(paie->Connecter());
    EXPECT_FALSE(paie->RecupererArbogedIdDSNADeposer(arboged));
    EXPECT_TRUE(Rapport().contains(
        QStringLiteral("La classe TZUBPaieUqaClientBase doit être rattachée à un code dossier pour pouvoir être utilisée")));

    // Without an argument the selection takes the default dossier, D1.
    ASSERT_TRUE(paie->SelectionnerDossier());
    EXPECT_TRUE(paie->RecupererArbogedidCRMs(arboged));
    EXPECT_EQ(arboged, QStringLiteral("A-CRM"));
    EXPECT_TRUE(paie->RecupererArbogedIdDSNADeposer(arboged));
    EXPECT_EQ(arboged, QStringLiteral("A-DSN"));

    Plateforme->Echecs.insert(QStringLiteral("RecupererArbogedIdDSNHistoDepot"),
                              {QStringLiteral("Pas de GED"), QStringLiteral("Pas de GED pour le dossier D1")});
    EXPECT_FALSE(paie->RecupererArbogedIdDSNHistoDepot(arboged));
    // Here the report gives the operation, a colon and the two texts, without the "= Faux" that a
    // refused selection shows.
    EXPECT_TRUE(Rapport().contains(QStringLiteral("FIUqaZUBPaie.RecupererArbogedIdDSNHistoDepot() : Pas de GED/Pas de GED pour le dossier D1")));
}

TEST_F(UqaClientPaie, ModelesDuCabinetDuDossierEtDUnContrat)
{
    std::unique_ptr<TZUBPaieEssai> paie = Paie();
    // Answered from the scenario's key CABINET/44/LETTRE. DocNom keeps only the file name, so
    // /modeles/lettre.docx gives lettre.docx.
    const TZUBDocument lettre = paie->RecupererModeleCabinet(44, QStringLiteral("LETTRE"));
    EXPECT_EQ(lettre.DocNom, QStringLiteral("lettre.docx"));
    EXPECT_EQ(lettre.ColCode, QStringLiteral("COL1")) << "the collaborator comes from CodeCollab";
    ASSERT_TRUE(paie->SelectionnerDossier());
    paie->SauverModeleContrat(QStringLiteral("CTT"), QStringLiteral("/m/contrat.docx"), 9);
    paie->SauverModeleDossier(QStringLiteral("ATT"), QStringLiteral("/m/attestation.docx"));
    EXPECT_EQ(paie->RecupererModeleContrat(QStringLiteral("CTT"), 9).DocNom, QStringLiteral("contrat.docx"));
    EXPECT_EQ(paie->RecupererModeleDossier(QStringLiteral("ATT")).DocNom, QStringLiteral("attestation.docx"));
    // Contract 9's model is not used in its place.
    EXPECT_EQ(paie->RecupererModeleContrat(QStringLiteral("CTT"), 8).DocNom, QString()) << "another contract has no model";
    // Keeps only the model calls, leaving out the connection, the selection and the releases of
    // documents.
    const QStringList modeles = Plateforme->Journal.filter(QStringLiteral("Modele"));
    EXPECT_EQ(modeles, (QStringList{QStringLiteral("UqaZUBPaie.RecupererModeleCabinet(44, LETTRE, CABINET)"),
                                    QStringLiteral("UqaZUBPaie.SauverModeleContrat(CTT, /m/contrat.docx, 9, DOSSIER)"),
                                    QStringLiteral("UqaZUBPaie.SauverModeleDossier(ATT, /m/attestation.docx, DOSSIER)"),
                                    QStringLiteral("UqaZUBPaie.RecupererModeleContrat(CTT, 9, DOSSIER)"),
                                    QStringLiteral("UqaZUBPaie.RecupererModeleDossier(ATT, DOSSIER)"),
                                    QStringLiteral("UqaZUBPaie.RecupererModeleContrat(CTT, 8, DOSSIER)")}))
        << "the contract's file comes before its number when saving, after the model when reading";
    // Four models were read and three found, so three library objects are released. The
    // TZUBDocument values returned remain usable after that, as lettre shows.
    EXPECT_EQ(Plateforme->Journal.count(QStringLiteral("libéré ZUBDocument")), 3);
}

TEST_F(UqaClientPaie, FirmeDUnDossierEtInstanciation)
{
    EXPECT_TRUE(TUqaClientZUBPaie::GetCodeCabinet(QString()).isEmpty());
    EXPECT_EQ(Bibliotheque->NbConnexionsCreees(), 0) << "an empty code creates no connection";
    EXPECT_EQ(TUqaClientZUBPaie::GetCodeCabinet(QStringLiteral("D1")), QStringLiteral("CAB7"));
    // D2 exists in the scenario but has no "societe", which gives an empty code and no error.
    EXPECT_TRUE(TUqaClientZUBPaie::GetCodeCabinet(QStringLiteral("D2")).isEmpty());

    // A cut must raise, otherwise a caller would confuse it with a dossier that has no firm. The
    // message ends with the full text, not the short one.
    Plateforme->Echecs.insert(QStringLiteral("GetDossier"), {QStringLiteral("Coupure"), QStringLiteral("Coupure du réseau")});
    try {
        TUqaClientZUBPaie::GetCodeCabinet(QStringLiteral("D1"));
        // Reached only when nothing was raised. The try block is used because the message is
        // checked as well as the type.
        ADD_FAILURE() << "a platform failure must raise";
    } catch (const EConnexionUqa& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erreur lors de la communication avec UQAClient ! Coupure du réseau"));
    }
    Plateforme->Echecs.clear();
    Plateforme->MySqlAccessible = false;
    // Empty although D1 belongs to CAB7: an inaccessible MySQL is answered like a missing firm,
    // not raised like the failure above.
    EXPECT_TRUE(TUqaClientZUBPaie::GetCodeCabinet(QStringLiteral("D1")).isEmpty());

    EXPECT_TRUE(TUqaClientZUBPaie::Instancier());
    // Reachability belongs to the library and not to its platform, hence the raw pointer kept by
    // the fixture.
    Bibliotheque->SetJoignable(false);
    try {
        TUqaClientAncienTivane::Instancier();
        ADD_FAILURE() << "an unreachable library must raise";
    } catch (const EZUBException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TUqaClientAncienTivane.Instancier() : Echec d'instanciation de l'objet"));
    }
}

// The payroll base of a dossier on the platform's own payroll: the dossier's firm, that firm's
// dossiers server and, there, the base "paie_" with the dossier's code in lower case.
TEST_F(UqaClientPaie, BaseDePaieDeLaPlateforme)
{
    ZUBParametre::Initialiser({QStringLiteral("/UTIL_SQL=sys"), QStringLiteral("/MDPC_SQL=secret")});
    // The only payroll base on the server. D1 becomes paie_d1, in lower case, and is found; D2
    // would need paie_d2.
    Plateforme->OutilsSql.Bases = {QStringLiteral("paie_d1")};
    EXPECT_TRUE(PossedeZUBPaieCabinet(QStringLiteral("D1"), QStringLiteral("CAB7"), *Paie()));
    // The server is the adresseServeurDossiers of CAB7, and the user comes from /UTIL_SQL.
    EXPECT_TRUE(Plateforme->Journal.contains(QStringLiteral("ZUBOutilsSql.ConnectMaintenance(sys, srv-paie)")));
    EXPECT_FALSE(PossedeZUBPaieCabinet(QStringLiteral("D2"), QStringLiteral("CAB7"), *Paie())) << "no base paie_d2";
    EXPECT_FALSE(PossedeZUBPaieCabinet(QStringLiteral("D1"), QStringLiteral("CAB9"), *Paie())) << "no parameters";
    // Installed, the environment asks the platform; D2 has no firm, an empty code asks nothing.
    EXPECT_FALSE(ZUBDossier::PossedeZUBPaie(QStringLiteral("D1"))) << "nothing installed: false";
    const int connexions = Bibliotheque->NbConnexionsCreees();
    InstallerPossedeZUBPaie();
    EXPECT_FALSE(ZUBDossier::PossedeZUBPaie(QStringLiteral("D2")));
    // A connection was created, so the false for D2 comes from asking the platform and not from a
    // missing installation.
    EXPECT_GT(Bibliotheque->NbConnexionsCreees(), connexions);
    EXPECT_FALSE(ZUBDossier::PossedeZUBPaie(QString()));
    // The installed function belongs to ZUBDossier and not to the fixture, so it would otherwise
    // stay in place for the tests that follow in the same process.
    ZUBDossier::DefinirPossedeZUBPaie(nullptr);
}
