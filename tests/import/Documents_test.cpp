// Document links of imported entries: for a firm without the client platform a "G" record does
// nothing and the entry is imported; where a document store was expected (the platform, or the
// portal in client-access mode) the report says the document was not filed.

#include "DossierImport.h"

#include "../webportal/PortailLocal.h"

#include "U_CodeCabinetDossier.h"
#include "U_PlansGed.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_IdentifiantsUqaClient.h"
#include "U_ZUBParametre.h"
#include "UqaClientFactice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// A document file written into Dossier.
QString EcrirePiece(const QTemporaryDir& Dossier, const QString& Nom, const QByteArray& Contenu = "%PDF")
{
    const QString chemin = Dossier.filePath(Nom);
    QFile fichier(chemin);
    // EXPECT rather than ASSERT: the fatal assertions of the test library only compile in a
    // function returning void, and this one returns the path.
    EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(Contenu);
    // No explicit close is needed: the QFile destructor flushes and closes on return, so the
    // caller gets a path whose content is already on disk.
    return chemin;
}

// Fixture compiled once per engine of Moteurs. Its base depends on the template parameter, so
// inherited members are reached through this-> here and in the tests.
template <class Contexte>
class Documents : public DossierImport<Contexte> {
protected:
    // Builds one "G" record. El picks the target: "E" puts the link on the entry, "L" on the last
    // line read before the record. Plan travels to the store as a number ("7" reaches the portal
    // as IdArboged 7). With Origine "ZEQ", Chemin is not a file path but a reference handed to the
    // exchange service.
    static QString LigneG(const QString& Chemin, const char* El = "E", const char* Plan = "", const char* Origine = "")
    {
        return Enregistrement(COMPTA_ENREG_TYPE_G, {{"ING_EL", QString::fromLatin1(El)}, {"ING_PIECE", Chemin},
                                                    {"ING_ARBO_ID", QString::fromLatin1(Plan)},
                                                    {"ING_ORIGINE", QString::fromLatin1(Origine)}});
    }
    // A firm working with the client platform, whose store knows the dossier (exercise 2024) and
    // which the collaborator may use.
    TPlateformeFactice& PlateformeAvecGed()
    {
        // The flag, the right, the program and the server are all set before the import. The same
        // four without a library installed give the unreachable store of
        // UneGedAttendueMaisInaccessibleEstSignalee.
        this->FCommun->Cabinet[QStringLiteral("CAB_UQA_CLIENT")] = QStringLiteral("O");
        this->AutoriserFonction("TGED");
        AffecterProgrammeGed(ProgrammeGedDocvane);
        ParametrageCommun().UqaClientSQLServeur = QStringLiteral("serveur");
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        // Taken before the move below, which leaves the unique_ptr empty.
        TPlateformeFactice& plateforme = bibliotheque->Plateforme();
        plateforme.Ged.Dossiers << QStringLiteral("123");
        // The records of Ligne2 are dated March 2024, so this exercise is enough for them; a test
        // dated in another year adds its own.
        plateforme.Ged.Exercices.insert(QStringLiteral("2024"), QStringLiteral("EX24"));
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
        DefinirIdentifiantsSessionUqaClient(
            [] { return TIdentifiantsUqaClient{QStringLiteral("COL1"), QString(), QStringLiteral("serveur"), QString()}; });
        return plateforme;
    }
    void TearDown() override
    {
        // The library and the server name live outside the fixture and would reach the next test.
        // The tests often reset them right after the import too, but this also runs when a failed
        // ASSERT leaves a test early.
        DefinirBibliothequeUqaClient(nullptr);
        ParametrageCommun().UqaClientSQLServeur.clear();
        DossierImport<Contexte>::TearDown();
    }
    // A document file of the test's own folder.
    QString Piece(const QString& Nom) { return EcrirePiece(Pieces, Nom); }
    // One folder per test, since a new fixture object is built for each; it is removed with its
    // files when the fixture is destroyed.
    QTemporaryDir Pieces;
    // One accounting line in journal OD dated 15 March 2024 ("240315" is year, month, day). The
    // amount is fixed, so a line with Sens "0" and one with Sens "1" make a balanced entry.
    static QString Ligne2(const char* Compte, const char* Sens)
    {
        return Enregistrement(COMPTA_ENREG_TYPE_2,
                              {{"INT_JAL", QStringLiteral("OD")}, {"INT_DAT", QStringLiteral("240315")},
                               {"INT_CPT", QString::fromLatin1(Compte)}, {"INT_DC", QString::fromLatin1(Sens)},
                               {"INT_MT", QStringLiteral("12000")}, {"INT_LIB", QStringLiteral("Facture")}});
    }
};

// Each test below is compiled for every engine in Moteurs, so an engine added there also needs its
// own overload of RefuserLiensGed.
TYPED_TEST_SUITE(Documents, Moteurs);

TYPED_TEST(Documents, SansPlateformeLeDocumentEstIgnoreEtLEcritureImportee)
{
    // The document record sits between the two lines on purpose: ignoring it must not cut the
    // entry in two, hence one ECRITURE and two LIGNE_ECRITURE below. The test creates no file at
    // that path, and nothing may be reported about it.
    this->ImporterFichier({this->Ligne2("G606100", "0"), this->LigneG(QStringLiteral("C:\\Pieces\\facture 12.pdf")),
                           this->Ligne2("G401000", "1")});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2);
    EXPECT_FALSE(this->Import->TypeGOk);
    EXPECT_FALSE(this->Import->PremierPassGed);
    // Case is ignored because the messages come with both prefixes, "LIAISON GED" for the store
    // itself and "Liaison GED" for one document.
    EXPECT_FALSE(this->CompteRendu.Text().contains(QStringLiteral("GED"), Qt::CaseInsensitive))
        << this->CompteRendu.Text().toStdString();
    this->VerifierCoherence();
}

TYPED_TEST(Documents, UneGedAttendueMaisInaccessibleEstSignalee)
{
    // A firm working with the client platform: its document store cannot be reached here.
    this->FCommun->Cabinet[QStringLiteral("CAB_UQA_CLIENT")] = QStringLiteral("O");
    this->AutoriserFonction("TGED");
    AffecterProgrammeGed(ProgrammeGedDocvane);
    ParametrageCommun().UqaClientSQLServeur = QStringLiteral("serveur");
    // Called directly, with no file imported, so that the only message in the list is the one
    // about the store.
    this->Import->PremierPassageGED();
    ParametrageCommun().UqaClientSQLServeur.clear();
    EXPECT_FALSE(this->Import->TypeGOk);
    EXPECT_FALSE(this->Import->PremierPassGed);
    // ASSERT, because the next line reads ListeErr[0] and must not run on an empty list.
    ASSERT_EQ(this->Import->ListeErr.Count(), 1);
    EXPECT_TRUE(this->Import->ListeErr[0].startsWith(QStringLiteral("LIAISON GED : \"")));

    // Client-access mode: the link of the entry is reported as not made.
    auto g = this->NouveauGenerateur();
    // ImporterLienGED takes the document's target from the generator, so an entry must be open
    // first: March 2024, journal OD, which the message then quotes.
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    this->Import->ImporterLienGED(this->LigneG(QStringLiteral("C:\\Pieces\\facture 12.pdf")), *g);
    ASSERT_EQ(this->Import->ListeErr.Count(), 2);
    // The message names the file without folder or extension: "C:\Pieces\facture 12.pdf" becomes
    // "facture 12".
    EXPECT_TRUE(this->Import->ListeErr[1].startsWith(QStringLiteral("Liaison GED : Fichier \"facture 12\" non envoyé")))
        << this->Import->ListeErr[1].toStdString();
    EXPECT_TRUE(this->Import->ListeErr[1].contains(QStringLiteral("journal OD")));
}

// The whole path with a working store: one file linked twice, to the entry and then to a line, and
// one file that does not exist.
TYPED_TEST(Documents, SurLaPlateformeLeDocumentEstClasseEtLie)
{
    TPlateformeFactice& plateforme = this->PlateformeAvecGed();
    QTemporaryDir pieces;
    const QString facture = pieces.filePath(QStringLiteral("facture 12.pdf"));
    QFile fichier(facture);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("%PDF");
    // Closed before the import so that the buffered bytes are on disk when the file is read.
    fichier.close();

    // Position decides the target: the first document follows the 606100 line but goes to the
    // entry ("E"), the second goes to the 401000 line just before it ("L"). The third path is
    // never created.
    this->ImporterFichier({this->Ligne2("G606100", "0"), this->LigneG(facture, "E", "7"), this->Ligne2("G401000", "1"),
                           this->LigneG(facture, "L", "7"),
                           this->LigneG(pieces.filePath(QStringLiteral("absente.pdf")), "E", "7")});
    ParametrageCommun().UqaClientSQLServeur.clear();
    DefinirBibliothequeUqaClient(nullptr);
    DefinirIdentifiantsSessionUqaClient(nullptr);

    EXPECT_TRUE(this->Import->TypeGOk);
    // A link is stored as "GED;" followed by the identifier the store returned, here 1.
    EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT ECR_GED FROM ECRITURE"))), QStringLiteral("GED;1"));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_GED = 'GED;1'")), 1)
        << "the second record reuses the identifier of the file already filed";
    // Two records name this file, but a single deposit is made; the missing file never gets as far
    // as the store.
    EXPECT_EQ(plateforme.Journal.filter(QStringLiteral("ZUBGed.ajouteDocumentAuto(")).size(), 1) << plateforme.Journal.join(u'\n').toStdString();
    EXPECT_TRUE(plateforme.Journal.contains(QStringLiteral("ZUBGed.SetCodeDossier(123)")));
    // One missing file takes two items of the list, the message and then the indented path, so a
    // count of 2 is a single failure.
    ASSERT_EQ(this->Import->ListeErr.Count(), 2) << this->Import->ListeErr.Text().toStdString();
    EXPECT_EQ(this->Import->ListeErr[0], QStringLiteral("Liaison GED : Fichier \"absente\" non envoyé dans la GED car il est introuvable : "));
    EXPECT_EQ(this->Import->ListeErr[1], QStringLiteral("  ") + pieces.filePath(QStringLiteral("absente.pdf")));
    this->VerifierCoherence();
}

// Documents to delete once filed: the file of an entry refused whole stays on disk, that of an
// entry imported goes.
TYPED_TEST(Documents, DocumentDUneEcritureRefuseeGarde)
{
    this->PlateformeAvecGed();
    const QString refusee = this->Piece(QStringLiteral("refusee.pdf")), importee = this->Piece(QStringLiteral("importee.pdf"));
    // A local builder because the day and the amount vary here, while Ligne2 fixes both.
    const auto ligne = [](const char* Jour, const char* Compte, const char* Sens, const char* Montant) {
        return Enregistrement(COMPTA_ENREG_TYPE_2, {{"INT_JAL", QStringLiteral("OD")}, {"INT_DAT", QString::fromLatin1(Jour)},
                                                    {"INT_CPT", QString::fromLatin1(Compte)}, {"INT_DC", QString::fromLatin1(Sens)},
                                                    {"INT_MT", QString::fromLatin1(Montant)}});
    };
    Refuser471(this->FContexteSuite, true);
    // Without this setting both files would stay on disk and the check on the refused one would
    // prove nothing.
    this->Import->SetEffacementDocGED(true);
    // The first entry is out of balance by 2000 (12000 against 10000) and is refused while
    // Refuser471 is on; the second balances at 500. A "3" record follows the lines and document of
    // each entry, which keeps each file with its own entry.
    this->ImporterFichier({QStringLiteral("1"), ligne("240315", "G606100", "0", "12000"), ligne("240315", "G401000", "1", "10000"),
                           this->LigneG(refusee, "E", "7"), QStringLiteral("3"), ligne("240316", "G606100", "0", "500"),
                           ligne("240316", "G401000", "1", "500"), this->LigneG(importee, "E", "7"), QStringLiteral("3")});
    Refuser471(this->FContexteSuite, false);
    ParametrageCommun().UqaClientSQLServeur.clear();
    DefinirBibliothequeUqaClient(nullptr);
    EXPECT_TRUE(QFile::exists(refusee)) << this->CompteRendu.Text().toStdString();
    EXPECT_FALSE(QFile::exists(importee));
    // A single row shows that the refused entry is absent. Its identifier is 2, not 1, because the
    // document of the refused entry had been filed first.
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ECR_GED FROM ECRITURE")), QStringList{"GED;2"});
}

// A document for the line of a history entry is linked to that entry's last line.
TYPED_TEST(Documents, DocumentDeLaLigneDUneEcritureHistorique)
{
    // The lines below are dated 15 June 2023, and the store set up by the fixture knows only 2024.
    this->PlateformeAvecGed().Ged.Exercices.insert(QStringLiteral("2023"), QStringLiteral("EX23"));
    const QString facture = this->Piece(QStringLiteral("releve.pdf"));
    // INT_TYP "H" is what sends these lines to the history tables, read back below from
    // HISTO_LIGNE_ECRITURE.
    const auto h = [](const char* Compte, const char* Sens) {
        return Enregistrement(COMPTA_ENREG_TYPE_2, {{"INT_TYP", QStringLiteral("H")}, {"INT_JAL", QStringLiteral("OD")},
                                                    {"INT_DAT", QStringLiteral("230615")}, {"INT_CPT", QString::fromLatin1(Compte)},
                                                    {"INT_DC", QString::fromLatin1(Sens)}, {"INT_MT", QStringLiteral("4000")}});
    };
    this->ImporterFichier({QStringLiteral("1"), h("G606100", "0"), h("G512000", "1"), this->LigneG(facture, "L", "7"), QStringLiteral("3")});
    ParametrageCommun().UqaClientSQLServeur.clear();
    DefinirBibliothequeUqaClient(nullptr);
    // Lignes gives one string per row with the columns joined by "|". Sorting by account puts
    // 512000 first although it was imported last, so the link is seen on the last line imported
    // and not on the first one.
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, HLE_GED FROM HISTO_LIGNE_ECRITURE ORDER BY CPT_CODE")),
              (QStringList{"512000|GED;1", "606100|"}))
        << this->CompteRendu.Text().toStdString();
}

// A trigger of the dossier's database that refuses every document link written to an entry
// (dropped with Creer false).
void RefuserLiensGed(ContexteJet& Contexte, bool Creer)
{
    JetConnexion connexion;
    // A failed ASSERT here leaves only this helper, not the test that called it; the test is
    // marked failed but runs on.
    ASSERT_TRUE(connexion.Ouvrir(Contexte.Chemin));
    // The statement below is already written in the SQLite dialect, so it is sent without
    // translation.
    connexion.DefinirTraduction(false);
    // Only an update of ECR_GED is refused. The insertion of the entry passes, which lets the test
    // have an entry in place without its link.
    ASSERT_GE(connexion.Executer(Creer ? QStringLiteral("CREATE TRIGGER refus_ged BEFORE UPDATE OF ECR_GED ON ECRITURE "
                                                        "BEGIN SELECT RAISE(ABORT, 'refus du lien'); END")
                                       : QStringLiteral("DROP TRIGGER refus_ged")),
              0)
        << connexion.DerniereErreur().toStdString();
}

// The context parameter has no name because it only selects this overload; the connection is built
// from the static parameters of ContexteMariaDB.
void RefuserLiensGed(ContexteMariaDB&, bool Creer)
{
    TZUBConnexionMySQL connexion(ContexteMariaDB::Parametres(ContexteMariaDB::Schema));
    // This trigger runs for every updated row, so it compares the link itself and lets other
    // updates through. The comparison is the null-safe <=>: going from NULL to "GED;1", a plain <>
    // would give NULL and the update would not be refused.
    connexion.Executer(Creer ? QStringLiteral("CREATE TRIGGER refus_ged BEFORE UPDATE ON ECRITURE FOR EACH ROW BEGIN IF "
                                              "NOT (NEW.ECR_GED <=> OLD.ECR_GED) THEN SIGNAL SQLSTATE '45000' SET "
                                              "MESSAGE_TEXT = 'refus du lien'; END IF; END")
                             : QStringLiteral("DROP TRIGGER refus_ged"));
}

// A document to delete once filed stays on disk while its link is not written: the end of the
// file refused, the entry is in the dossier without its link, and the file is the way back to it.
TYPED_TEST(Documents, DocumentGardeTantQueSonLienNEstPasEcrit)
{
    this->PlateformeAvecGed();
    const QString facture = this->Piece(QStringLiteral("facture.pdf"));
    // Set before the import, so that the deposit of the file succeeds and only the writing of the
    // link fails.
    RefuserLiensGed(this->FContexteSuite, true);
    this->Import->SetEffacementDocGED(true);
    this->ImporterFichier({this->Ligne2("G606100", "0"), this->Ligne2("G401000", "1"), this->LigneG(facture, "E", "7")});
    // The trigger belongs to the database and not to the connection that created it, so it has to
    // be dropped explicitly.
    RefuserLiensGed(this->FContexteSuite, false);
    ParametrageCommun().UqaClientSQLServeur.clear();
    DefinirBibliothequeUqaClient(nullptr);
    EXPECT_TRUE(this->Import->Echec().contains(QStringLiteral("refus du lien"))) << this->Import->Echec().toStdString();
    // A list holding one empty string, not an empty list: the entry is there and its link is
    // blank.
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT ECR_GED FROM ECRITURE")), QStringList{""});
    EXPECT_TRUE(QFile::exists(facture));
}

// Documents given by bare name, with no folder: one lies in the dossier's folder under RepCompta
// and is found, the other exists nowhere.
TYPED_TEST(Documents, UnFichierSansDossierEstCherchePuisDansLaRacineDesDossiers)
{
    this->PlateformeAvecGed();
    QTemporaryDir racine;
    ParametrageCommun().RepCompta = racine.path();
    // Opening a file for writing does not create its folders, so the dossier's folder is made
    // first. The name must come from CodeCabinetDossier with the code "123" that the store knows.
    QDir().mkpath(racine.filePath(CodeCabinetDossier(QStringLiteral("A"), QStringLiteral("123"))));
    QFile fichier(QDir(racine.filePath(CodeCabinetDossier(QStringLiteral("A"), QStringLiteral("123")))).filePath(QStringLiteral("releve.pdf")));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("%PDF");
    fichier.close();

    this->ImporterFichier({this->Ligne2("G606100", "0"), this->Ligne2("G401000", "1"), this->LigneG(QStringLiteral("releve.pdf"), "L", "7"),
                           this->LigneG(QStringLiteral("autre.pdf"), "E", "7")});
    ParametrageCommun().UqaClientSQLServeur.clear();
    // TearDown does not clear RepCompta, so the test does it before the temporary root disappears.
    ParametrageCommun().RepCompta.clear();
    DefinirBibliothequeUqaClient(nullptr);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_GED = 'GED;1'")), 1);
    ASSERT_EQ(this->Import->ListeErr.Count(), 2) << this->Import->ListeErr.Text().toStdString();
    EXPECT_EQ(this->Import->ListeErr[0], QStringLiteral("Liaison GED : Fichier \"autre\" non envoyé dans la GED car il est introuvable : "));
}

TYPED_TEST(Documents, UnDepotRefuseNeNommeLaPieceQuePourUneLigne)
{
    // Makes the store itself refuse the deposit: the file exists and the store is reachable, which
    // sets this case apart from a missing file.
    this->PlateformeAvecGed().Echecs.insert(QStringLiteral("ajouteDocumentAuto"), {QStringLiteral("refus"), QStringLiteral("Dépôt refusé.")});
    QTemporaryDir pieces;
    const QString facture = pieces.filePath(QStringLiteral("f.pdf"));
    QFile fichier(facture);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    // An empty file is enough, since the deposit is refused whatever it contains.
    fichier.close();
    // Like Ligne2 but with a document number, P42, which must then appear in one message and not
    // in the other.
    const auto ligne = [](const char* Compte, const char* Sens) {
        return Enregistrement(COMPTA_ENREG_TYPE_2, {{"INT_JAL", QStringLiteral("OD")}, {"INT_DAT", QStringLiteral("240315")},
                                                    {"INT_CPT", QString::fromLatin1(Compte)}, {"INT_DC", QString::fromLatin1(Sens)},
                                                    {"INT_MT", QStringLiteral("12000")}, {"INT_PIE", QStringLiteral("P42")}});
    };
    this->ImporterFichier({ligne("G606100", "0"), ligne("G401000", "1"), this->LigneG(facture, "E", "7"), this->LigneG(facture, "L", "7")});
    ParametrageCommun().UqaClientSQLServeur.clear();
    DefinirBibliothequeUqaClient(nullptr);
    // One message per record: a refused deposit leaves no identifier, so the second record has
    // nothing to reuse and fails in its turn.
    ASSERT_EQ(this->Import->ListeErr.Count(), 2) << this->Import->ListeErr.Text().toStdString();
    // An entry covers a month and is dated by its first day, 01/03/24, with no document number.
    // The line keeps its own day, 15/03/24, and its P42.
    EXPECT_TRUE(this->Import->ListeErr[0].endsWith(QStringLiteral("en date du 01/03/24."))) << this->Import->ListeErr[0].toStdString();
    EXPECT_TRUE(this->Import->ListeErr[1].endsWith(QStringLiteral("en date du 15/03/24 pour la pièce P42.")))
        << this->Import->ListeErr[1].toStdString();
}

// Client-access mode: the firm is opened through the portal, whose session comes with the command
// line; the portal here is a loopback one.
template <class Contexte>
class DocumentsPortail : public Documents<Contexte> {
protected:
    void SetUp() override
    {
        // The base is set up first, then the client-access mode and the portal session; TearDown
        // undoes them in the opposite order.
        Documents<Contexte>::SetUp();
        DataModuleBDDCommun().SetModeAccesClient(true);
        // The port is that of the loopback portal, already built as a member when SetUp runs. The
        // value of /CNX, "cab", comes back as the first segment of the document paths called.
        ZUBParametre::Initialiser({QStringLiteral("/URLWEBVANE=http://127.0.0.1:%1/comptabilite/webvane/").arg(Portail.Port),
                                   QStringLiteral("/UUID=sess-9"), QStringLiteral("/CNX=cab")});
    }
    void TearDown() override
    {
        ZUBParametre::Finaliser();
        DataModuleBDDCommun().SetModeAccesClient(false);
        Documents<Contexte>::TearDown();
    }

    // Hides the Piece of the base class, as Pieces below hides its folder. The longer content lets
    // a test recognise the file's bytes in the request received.
    QString Piece(const QString& Nom) { return EcrirePiece(Pieces, Nom, "%PDF-1.4 piece"); }

    // Built anew for each test, so the list of requests starts empty and its size can be checked
    // exactly.
    TPortailLocal Portail;
    QTemporaryDir Pieces;
};

TYPED_TEST_SUITE(DocumentsPortail, Moteurs);

}   // namespace

TYPED_TEST(DocumentsPortail, LePanierDuPortailClasseLesDocumentsEtLesLie)
{
    // Filing takes two calls: the deposit answers 201 with an Id, 55, and the transfer of that Id
    // answers with the final identifier, 777. The link must carry 777 and not 55.
    this->Portail.Repondre([](const TRequeteLocale& r) {
        if (r.Chemin.endsWith(u"/transferer")) return TReponseLocale{200, "777"};
        return TReponseLocale{201, R"({"Id":55})"};
    });
    const QString facture = this->Piece(QStringLiteral("facture \"12\".pdf"));
    this->ImporterFichier({this->Ligne2("G606100", "0"), this->LigneG(facture, "E", "7"), this->Ligne2("G401000", "1"),
                           this->LigneG(facture, "L", "7"),
                           this->LigneG(this->Pieces.filePath(QStringLiteral("absente.pdf")), "E", "7")});

    EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT ECR_GED FROM ECRITURE"))), QStringLiteral("GED;777"));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_GED = 'GED;777'")), 1);
    const std::vector<TRequeteLocale> requetes = this->Portail.Requetes();
    // Three records but two requests, the deposit and its transfer: the second record makes none,
    // and the missing file is dropped before any call.
    ASSERT_EQ(requetes.size(), 2u) << "the second record reuses the identifier of the file already filed";
    EXPECT_EQ(requetes[0].Chemin, u"/cab/api/v1/panieres/documents");
    EXPECT_EQ(requetes[0].Parties.value(QStringLiteral("type")).Contenu, "0");
    EXPECT_EQ(requetes[0].Parties.value(QStringLiteral("file")).Contenu, "%PDF-1.4 piece");
    EXPECT_EQ(requetes[1].Chemin, u"/cab/api/v1/panieres/documents/55/transferer");
    const QJsonObject transfert = QJsonDocument::fromJson(requetes[1].Corps).object();
    // toInt gives 0 for a JSON string, so this also checks that the "7" of the record is sent as a
    // number.
    EXPECT_EQ(transfert.value(u"IdArboged").toInt(), 7);
    // The quotes of the file name must survive the JSON encoding; only the extension is removed.
    EXPECT_EQ(transfert.value(u"NomDocument").toString(), u"facture \"12\"");
    // Milliseconds since 1970: 1709251200000 is 1 March 2024 at midnight UTC, the first day of the
    // entry's month and not the 15th of its lines.
    EXPECT_EQ(transfert.value(u"DateEcriture").toString(), u"/Date(1709251200000)/");
    ASSERT_EQ(this->Import->ListeErr.Count(), 2) << this->Import->ListeErr.Text().toStdString();
    EXPECT_EQ(this->Import->ListeErr[0], QStringLiteral("Liaison GED : Fichier \"absente\" non envoyé dans la GED car il est introuvable : "));
    this->VerifierCoherence();
}

// A server error on the deposit costs the document only: the entry stays, without a link, and the
// report has one message.
TYPED_TEST(DocumentsPortail, UnRefusDuPortailEstSignaleEtLEcritureImportee)
{
    this->Portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{500, "panne"}; });
    this->ImporterFichier({this->Ligne2("G606100", "0"), this->Ligne2("G401000", "1"),
                           this->LigneG(this->Piece(QStringLiteral("f.pdf")), "L", "7")});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    // In SQL a NULL link fails this comparison too, so the count is 0 whether an absent link is
    // stored as NULL or as an empty string.
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_GED <> ''")), 0);
    ASSERT_EQ(this->Import->ListeErr.Count(), 1) << this->Import->ListeErr.Text().toStdString();
    EXPECT_TRUE(this->Import->ListeErr[0].startsWith(QStringLiteral("Liaison GED : Erreur à l'enregistrement du document, sur l'écriture du journal OD")))
        << this->Import->ListeErr[0].toStdString();
}

TYPED_TEST(DocumentsPortail, LeServiceDEchangeAnnonceLesDocumentsZEQ)
{
    this->Portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, "4242"}; });
    // A backslash and quotes, with no such file on disk: the reference must reach the service
    // whole, neither searched for as a path nor cut to a base name, and correctly escaped in the
    // JSON.
    const QString reference = QStringLiteral("ecr\\2024\"03\"");
    this->ImporterFichier({this->Ligne2("G606100", "0"), this->Ligne2("G401000", "1"), this->LigneG(reference, "E", "9", "ZEQ"),
                           this->LigneG(reference, "L", "9", "ZEQ")});
    // This service answers with the identifier itself as the whole body, with no transfer step
    // after it.
    EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT ECR_GED FROM ECRITURE"))), QStringLiteral("GED;4242"));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_GED = 'GED;4242'")), 1);
    const std::vector<TRequeteLocale> requetes = this->Portail.Requetes();
    ASSERT_EQ(requetes.size(), 2u) << "the exchange service is called for each record";
    EXPECT_EQ(requetes[0].Methode, u"POST");
    // The portal's client set-up (environment) keeps the accounting pool's path in the server part.
    EXPECT_TRUE(requetes[0].Chemin.endsWith(u"/cab/Webvane/ZUBZeqService.svc/transfereEcritureComptableGed"))
        << requetes[0].Chemin.toStdString();
    // The session given by /UUID on the command line travels as a request header.
    EXPECT_EQ(requetes[0].EnTete("UUID"), u"sess-9");
    const QJsonObject corps = QJsonDocument::fromJson(requetes[0].Corps).object();
    EXPECT_EQ(corps.value(u"idEcriture").toString(), reference);
    EXPECT_EQ(corps.value(u"idPdc").toInt(), 9);
    EXPECT_EQ(this->Import->ListeErr.Count(), 0) << this->Import->ListeErr.Text().toStdString();
}

// A session UUID holding a line break would add header lines of its own: the exchange is not
// called, the refusal is reported and the entry imported without its document.
TYPED_TEST(DocumentsPortail, UnSautDeLigneDansLaSessionEstRefuseSansAppel)
{
    // Replaces the parameters set in SetUp; the address and /CNX are the same, only the session
    // value differs.
    ZUBParametre::Initialiser({QStringLiteral("/URLWEBVANE=http://127.0.0.1:%1/comptabilite/webvane/").arg(this->Portail.Port),
                               QStringLiteral("/UUID=sess-9\r\nX-Admin: 1"), QStringLiteral("/CNX=cab")});
    // The portal is ready to accept, so an empty request list below means that no call was
    // attempted, not that one failed.
    this->Portail.Repondre([](const TRequeteLocale&) { return TReponseLocale{200, "4242"}; });
    this->ImporterFichier({this->Ligne2("G606100", "0"), this->Ligne2("G401000", "1"),
                           this->LigneG(QStringLiteral("ecr-1"), "E", "9", "ZEQ")});
    EXPECT_TRUE(this->Portail.Requetes().empty());
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_GED <> ''")), 0);
    ASSERT_EQ(this->Import->ListeErr.Count(), 1) << this->Import->ListeErr.Text().toStdString();
    EXPECT_TRUE(this->Import->ListeErr[0].contains(QStringLiteral("saut de ligne"))) << this->Import->ListeErr[0].toStdString();
}
