// Filing documents into the document store and describing dossiers to it, on a dossier of the
// accounting tests: the request made of the dossier's "CLIENT" action runs the fake program first,
// then the files go to the platform's store (its stand-in) or, in client-access mode, to the
// portal's store on loopback.
#include "DossierGed.h"
#include "PortailLocal.h"

#include "U_Docvane.h"

namespace {

// Adds the run over a whole firm to the dossier fixture. The suite is typed, so each test runs
// once for every context listed in MoteursFichiers; the base class depends on that type, which is
// why inherited members are reached through this->.
template <class Contexte>
class ArchivageGed : public DossierGed<Contexte> {
protected:
    // Every dossier of firm A (or DosCode alone) described under the applications Applis.
    QStringList TousLesDossiers(TDocvane& Docvane, const TAppli& Applis, const QString& DosCode, bool BqeSeules)
    {
        // The run reads the current application and the firm's code from global state, so both are
        // set before it. The application is put back to an empty TAppli afterwards; the firm's
        // code stays "A".
        DefinirAppliEnCours(Applis);
        DataModuleBDDCommun().EnregCabinet().CAB_CODE = QStringLiteral("A");
        // Must be queued before the run, which shows a dialogue.
        this->Dialogues->Repondre(mrOk);
        const QStringList lignes = Docvane.CreerTousLesDossiers(false, DosCode, BqeSeules);
        DefinirAppliEnCours(TAppli());
        return lignes;
    }
};
TYPED_TEST_SUITE(ArchivageGed, MoteursFichiers);

} // namespace

TYPED_TEST(ArchivageGed, LeDossierEstDecritPuisLesFichiersClasses)
{
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // An entry is path;document name;signature;criteria, and what follows the path may be left
    // out, as in the third one, whose file does not exist.
    const QStringList documents = {this->Fichier("bilan.pdf") + QStringLiteral(";Bilan 2024.pdf;1;Année=2024"),
                                   this->Fichier("GED.PDF") + QStringLiteral(";Liasse.2024;0"),
                                   this->Pieces.filePath(QStringLiteral("absent.pdf"))};
    EXPECT_EQ(docvane.ArchiverDocumentsAuto(-1, QStringLiteral("Racine\tBilans"), documents, TExerciceGED::tegNonAffecte, 0, false),
              -1)
        << "several entries never give one id";

    // The request declares ISO-8859-1, so its bytes are read as Latin-1 and not as UTF-8.
    const QString demande = QString::fromLatin1(this->Programme->Demande());
    EXPECT_TRUE(demande.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
                                                  "<ZWXML VERSION= \"1\">\r\n<ACTION>CLIENT\r\n<PARAMETRE>\r\n"
                                                  "<TYPE_MAJ>CREE_MODIF</TYPE_MAJ>\r\n<ADR_CODE>123</ADR_CODE>\r\n</PARAMETRE>\r\n"
                                                  "<RUBRIQUE>\r\n<SOC_CODE>SOC1</SOC_CODE>\r\n<ADR_I_TVA_GROUPE>0</ADR_I_TVA_GROUPE>\r\n")))
        << demande.toStdString();
    // The name contains &, < and >, which have to be escaped for the request to remain valid XML.
    EXPECT_TRUE(demande.contains(QStringLiteral("<ADR_NOM>Dupont &amp; Fils &lt;SARL&gt;</ADR_NOM>")));
    EXPECT_TRUE(demande.contains(QStringLiteral("<ADR_NUMTVA>FR12123456789</ADR_NUMTVA>")));
    EXPECT_FALSE(demande.contains(QStringLiteral("TITRE_LIBELLE")));
    EXPECT_TRUE(demande.endsWith(QStringLiteral("</RUBRIQUE>\r\n</ACTION>\r\n<ACTION>FERME\r\n</ACTION>\r\n</ZWXML>\r\n")));

    // Three entries but two deposits: the missing file does not reach the store and does not stop
    // the others.
    const QStringList depots = this->Plateforme->Journal.filter(QStringLiteral("ajouteDocumentAuto"));
    ASSERT_EQ(depots.size(), 2) << this->Plateforme->Journal.join(u'\n').toStdString();
    EXPECT_TRUE(depots[0].contains(QStringLiteral("ArbogedId=0; DocNom=Bilan 2024;"))) << depots[0].toStdString()
                                                                            << " (node -1 sent as 0, name without extension)";
    // Cutting at the last dot, as for "Bilan 2024.pdf", would leave "Liasse" here.
    EXPECT_TRUE(depots[1].contains(QStringLiteral("DocNom=Liasse.2024;"))) << "a file named GED.PDF keeps the name given whole";
}

// Each case takes its own member of the store: automatic, left to the person (another dossier
// allowed when asked), encrypted; the entry's signature and criteria travel with the document.
TYPED_TEST(ArchivageGed, ChaqueCasDeposeParSonMembre)
{
    // The call below passes "Racine" as path, so the "Bilans" of the final message can come only
    // from this label of node 7.
    this->Plateforme->Ged.Libelles.insert(QStringLiteral("7"), QStringLiteral("Bilans"));
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    this->Dialogues->Repondre(mrOk);
    // With a single entry the document's own id is returned, here 1, where several entries give
    // -1.
    EXPECT_EQ(docvane.ArchiverDocumentsAuto(7, QStringLiteral("Racine"), {this->Fichier("bilan.pdf") + QStringLiteral(";Bilan;1;Année=2024;Type=B")},
                                            TExerciceGED::tegNonAffecte, 0, true),
              1);
    // The filter keeps the start shared by the automatic, manual and encrypted members, so a size
    // of one also proves that no second deposit was made through another of them.
    QStringList depots = this->Plateforme->Journal.filter(QStringLiteral("ZUBGed.ajouteDocument"));
    ASSERT_EQ(depots.size(), 1) << this->Plateforme->Journal.join(u'\n').toStdString();
    EXPECT_TRUE(depots[0].startsWith(QStringLiteral("ZUBGed.ajouteDocumentAuto("))) << depots[0].toStdString();
    // The 1 of the entry reaches the store as signature type 2, while a 0 stays 0, as the cases
    // below check.
    EXPECT_TRUE(depots[0].contains(QStringLiteral("iTypeSignature=2;"))) << depots[0].toStdString();
    // Everything after the third semicolon is criteria: "Année=2024;Type=B" is split there and
    // sent joined with a comma.
    EXPECT_TRUE(depots[0].contains(QStringLiteral("Criteres=Année=2024,Type=B"))) << depots[0].toStdString();
    EXPECT_FALSE(depots[0].contains(QStringLiteral("DateHeureCreation=;"))) << "dated when filed";
    ASSERT_EQ(this->Dialogues->Dialogues().size(), 1);
    EXPECT_EQ(this->Dialogues->Dialogues()[0].Message, QStringLiteral("Le document \"Bilan\" a été archivé dans \"Bilans\"."))
        << "the label of the node the store filed into";
    EXPECT_EQ(docvane.ArbogedID(), 7);
    EXPECT_EQ(docvane.ArbogedCH(), QStringLiteral("Bilans"));

    // Auto chooses between the two filing methods, Crypte sets DocCrypte, and AutreDossier is the
    // last argument of the manual method, so it has no effect when Auto is true.
    struct Cas {
        bool Crypte, Auto, AutreDossier;
        const char* Appel;
    };
    // Encryption outweighs the choice of method: the last case calls ArchiverDocumentsManu and
    // still expects the automatic encrypted member.
    const Cas cas[] = {{false, false, true, "ZUBGed.ajouteDocumentManuel("},
                       {false, false, false, "ZUBGed.ajouteDocumentManuel("},
                       {true, true, false, "ZUBGed.ajouteDocumentCrypteAuto("},
                       {true, false, true, "ZUBGed.ajouteDocumentCrypteAuto("}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Appel);
        // Emptied for each case, so that the single deposit counted below belongs to this one.
        this->Plateforme->Journal.clear();
        TDocvane autre;
        autre.User = QStringLiteral("JD");
        autre.DocCrypte = c.Crypte;
        const QStringList documents = {this->Fichier("releve.pdf") + QStringLiteral(";Relevé;0")};
        if (c.Auto)
            autre.ArchiverDocumentsAuto(7, QString(), documents, TExerciceGED::tegNonAffecte, 0, false);
        else
            autre.ArchiverDocumentsManu(7, documents, TExerciceGED::tegNonAffecte, 0, false, c.AutreDossier);
        depots = this->Plateforme->Journal.filter(QStringLiteral("ZUBGed.ajouteDocument"));
        ASSERT_EQ(depots.size(), 1) << this->Plateforme->Journal.join(u'\n').toStdString();
        EXPECT_TRUE(depots[0].startsWith(QLatin1String(c.Appel))) << depots[0].toStdString();
        EXPECT_TRUE(depots[0].contains(QStringLiteral("iTypeSignature=0;")));
        // The permission to choose another dossier is the last argument of the manual member, so
        // it is looked for at the end of the journal line; the encrypted cases are not checked for
        // it.
        if (!c.Crypte) {
            EXPECT_TRUE(depots[0].endsWith(c.AutreDossier ? QStringLiteral(", true)") : QStringLiteral(", false)")))
                << depots[0].toStdString();
        }
    }
}

TYPED_TEST(ArchivageGed, ExerciceDuDocumentEtDossierInconnuDuStockage)
{
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // A date outside every exercise of the dossier: the calendar year of the date, created.
    docvane.ArchiverDocumentsAuto(3, QString(), {this->Fichier("a.pdf"), this->Fichier("b.pdf")}, TExerciceGED::tegN,
                                  EncodeDate(2031, 5, 4), false);
    // 4 May 2031 gives the exercise from 1 January to 31 December 2031; the end date is passed
    // before the start date.
    EXPECT_TRUE(this->Plateforme->Journal.contains(QStringLiteral("ZUBGed.creerExercice(20311231, 20310101)")))
        << this->Plateforme->Journal.join(u'\n').toStdString();

    // With no dossier known to the store, nothing may be deposited even though the file exists.
    // The journal is emptied because it still holds the two deposits made above.
    this->Plateforme->Ged.Dossiers.clear();
    this->Plateforme->Journal.clear();
    docvane.ArchiverDocumentsAuto(3, QString(), {this->Fichier("a.pdf")}, TExerciceGED::tegN, 0, false);
    EXPECT_TRUE(this->Plateforme->Journal.filter(QStringLiteral("ajouteDocumentAuto")).isEmpty());
}

TYPED_TEST(ArchivageGed, EnAccesClientLeFichierVaALaGedDuPortail)
{
    TPortailLocal portail([](const TRequeteLocale&) { return TReponseLocale{201, R"({"Id":"77"})"}; });
    DataModuleBDDCommun().SetModeAccesClient(true);
    ZUBParametre::Initialiser({QStringLiteral("/URLWEBVANE=http://127.0.0.1:%1/comptabilite/webvane/").arg(portail.Port),
                               QStringLiteral("/UUID=u1"), QStringLiteral("/CNX=cab")});
    TDocvane docvane;
    EXPECT_EQ(docvane.ArchiverDocumentsManu(12, {this->Fichier("bilan.pdf") + QStringLiteral(";Bilan;0")}, TExerciceGED::tegN, 0,
                                            true, false),
              77);
    // The mode is global: it is switched off right after the call, before the checks, so that a
    // failed ASSERT cannot leave it on for the next tests.
    DataModuleBDDCommun().SetModeAccesClient(false);
    ASSERT_EQ(portail.Requetes().size(), 1u);
    // The value of /CNX becomes the first part of the path; the /comptabilite/webvane/ of the
    // configured address is not kept.
    EXPECT_EQ(portail.Derniere().Chemin, u"/cab/api/v1/ged/documents");
    EXPECT_EQ(portail.Derniere().Parties.value(QStringLiteral("idArboged")).Contenu, "12");
    EXPECT_FALSE(this->Programme->Lance()) << "no request in client-access mode";
}

TYPED_TEST(ArchivageGed, TousLesDossiersDecritsEtLesBanquesMarqueesApresLaDemande)
{
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = 'C' WHERE DOS_CODE = '123'"));
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE, DOS_RS, DOS_APPLI, DOS_OBS) "
                                                      "VALUES ('A', '124', 'Martin', 'X', '')"));
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_CODE, BQE_LIB, BQE_ETAB, "
                                                      "BQE_GUICHET, BQE_CPT, BQE_RECUP_UQA) VALUES ('A', '123', 1, 'Banque', "
                                                      "'30002', '00550', '0000157841Z', FALSE)"));
    // Same dossier code, other firm. This bank must be neither sent nor marked, so the run has to
    // select on the firm's code as well as on the dossier's.
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_CODE, BQE_LIB, BQE_RECUP_UQA) "
                                                      "VALUES ('B', '123', 2, 'Autre cabinet', FALSE)"));
    TDocvane docvane;
    const QStringList lignes = this->TousLesDossiers(docvane, TAppli{aCompta}, QString(), true);

    const QString demande = QString::fromLatin1(this->Programme->Demande());
    EXPECT_EQ(demande.count(QStringLiteral("<ACTION>BANQUE")), 1) << demande.toStdString();
    // Bank, branch and account are joined by dots. The text stops at the last dot, so what follows
    // the account is left unchecked.
    EXPECT_TRUE(demande.contains(QStringLiteral("<REL_RIB>30002.00550.0000157841Z.")));
    EXPECT_TRUE(lignes.contains(QStringLiteral("2 dossier(s) à traiter"))) << lignes.join(u'\n').toStdString();
    EXPECT_TRUE(lignes.contains(QStringLiteral("A 124 Martin")));
    auto marquees = ZUBBdd::CreerRequete(*this->Commun, QStringLiteral("SELECT CAB_CODE FROM BANQUE WHERE BQE_RECUP_UQA = TRUE"), true);
    ASSERT_EQ(marquees->RecordCount(), 1) << "only this firm's banks, once the request has run";
    EXPECT_EQ(marquees->Fields(0).AsString(), u"A");
    marquees.reset();

    // A bank refused by the program is not marked: it goes again with the next request.
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE BANQUE SET BQE_RECUP_UQA = FALSE"));
    // The answer has to be in place before the run that reads it. The text between the RETOUR
    // element and FIN is what the run reports after "Erreur BANQUE: ".
    this->Programme->Reponse(QStringLiteral("BANQUE_1.xml"),
                             QStringLiteral("<ACTION>BANQUE</ACTION><RETOUR>ERREUR</RETOUR>RIB inconnu<FIN/>"));
    // The dossier code limits this run to 123.
    const QStringList refus = this->TousLesDossiers(docvane, TAppli{aCompta}, QStringLiteral("123"), true);
    EXPECT_TRUE(refus.contains(QStringLiteral("Erreur BANQUE: RIB inconnu"))) << refus.join(u'\n').toStdString();
    EXPECT_EQ(ZUBBdd::CreerRequete(*this->Commun, QStringLiteral("SELECT COUNT(*) FROM BANQUE WHERE BQE_RECUP_UQA = TRUE"), true)
                  ->Fields(0).AsInteger(),
              0);
}

// Under the payroll, a payroll-only dossier is described (without opening it here; the opening of
// its latest payroll year is ArchivageGedPaie's), not reported as activated in neither
// application; a dossier of the accounting only is to be made from the accounting.
TYPED_TEST(ArchivageGed, DossierDePaieSeuleDecritSousLaPaie)
{
    // Leaves 123 with the accounting alone, so under the payroll it must be listed as one to make
    // from there, while 124, in payroll alone, is the one counted as described.
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = 'C' WHERE DOS_CODE = '123'"));
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE, DOS_RS, DOS_APPLI, DOS_OBS) "
                                                      "VALUES ('A', '124', 'Martin', 'P', '')"));
    TDocvane docvane;
    const QStringList lignes = this->TousLesDossiers(docvane, TAppli{aPaie}, QString(), false);

    const QString texte = lignes.join(u'\n');
    EXPECT_TRUE(lignes.contains(QStringLiteral("1 dossier(s) traité(s)."))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("ni en comptabilité ni en paie"))) << texte.toStdString();
    const qsizetype compta = lignes.indexOf(QStringLiteral("Les dossiers suivants sont à créer à partir de la comptabilité "
                                                           "(dossiers activés en paie et en comptabilité)."));
    // Needed before the next check: a heading not found gives -1, and compta + 1 would then point
    // to the first line. value() itself tolerates an index past the end and returns an empty
    // string.
    ASSERT_GE(compta, 0) << texte.toStdString();
    EXPECT_TRUE(lignes.value(compta + 1).startsWith(QStringLiteral("A 123 "))) << texte.toStdString();
}

// Several files under one node in one exercise: named by their file name, the prefix removed when
// asked; one id per file, -1 for a missing file or a refused deposit, 0 when the store could not
// be reached.
TYPED_TEST(ArchivageGed, PlusieursFichiersSousUnMemeNoeud)
{
    this->Ouvrir();
    DefinirAppliEnCours(TAppli{aCompta});
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // A name with a prefix, one without, and a file that does not exist: one for each outcome
    // checked below.
    const QStringList documents = {this->Fichier("P12_bilan_2024.pdf"), this->Fichier("sansprefixe.pdf"),
                                   this->Pieces.filePath(QStringLiteral("absent.pdf"))};
    // The ids keep the order and number of the files, so a caller can match them by position; the
    // missing file holds its place with -1.
    EXPECT_EQ(docvane.ArchiverMultiDocuments(documents, 7, QStringLiteral("Bilans"), TExerciceGED::tegN, QStringLiteral("Année=2024"), true),
              (TListeDaaiD{1, 2, -1}));
    EXPECT_TRUE(this->Programme->Lance()) << "the dossier described first";
    const QStringList depots = this->Plateforme->Journal.filter(QStringLiteral("ajouteDocumentAuto"));
    ASSERT_EQ(depots.size(), 2) << this->Plateforme->Journal.join(u'\n').toStdString();
    // The prefix ends at the first underscore: P12_bilan_2024.pdf becomes bilan_2024.pdf, later
    // underscores and extension included.
    EXPECT_TRUE(depots[0].contains(QStringLiteral("ArbogedId=7; DocNom=bilan_2024.pdf; Origine=; ExoCode=EX24;"))) << depots[0].toStdString();
    EXPECT_TRUE(depots[0].contains(QStringLiteral("iTypeSignature=0;")));
    EXPECT_TRUE(depots[0].endsWith(QStringLiteral("Criteres=Année=2024)"))) << depots[0].toStdString();
    EXPECT_TRUE(depots[1].contains(QStringLiteral("DocNom=;"))) << "a name without prefix becomes empty";
    EXPECT_EQ(this->Plateforme->Journal.filter(QStringLiteral("getCodeExerciceFromDate")),
              QStringList{QStringLiteral("ZUBGed.getCodeExerciceFromDate(20241231)")})
        << "one exercise for every file";
    EXPECT_EQ(docvane.ArbogedID(), 7);
    // The path is the full one, although the call gave just "Bilans".
    EXPECT_EQ(docvane.ArbogedCH(), u"Racine\tBilans");

    // The refusal is registered for the encrypted member because DocCrypte, set next, sends the
    // deposit there; registered for the plain one it would have no effect.
    this->Plateforme->Echecs.insert(QStringLiteral("ZUBGed.ajouteDocumentCrypteAuto"), {QStringLiteral("refus"), QStringLiteral("refus complet")});
    docvane.DocCrypte = true;
    EXPECT_EQ(docvane.ArchiverMultiDocuments({documents[1]}, 7, QString(), TExerciceGED::tegNonAffecte, QString(), false), TListeDaaiD{-1});

    this->Plateforme->Ged.Dossiers.clear();
    this->Plateforme->Journal.clear();
    // The missing file also gives 0 here, not -1: the store is found unreachable before the files
    // are looked at.
    EXPECT_EQ(docvane.ArchiverMultiDocuments(documents, 7, QString(), TExerciceGED::tegN, QString(), false), (TListeDaaiD{0, 0, 0}));
    EXPECT_TRUE(this->Plateforme->Journal.filter(QStringLiteral("ajouteDocument")).isEmpty());
}

// A list of files, each under its own node and name: a result line per file after the lines the
// list held, and the refusals shown.
TYPED_TEST(ArchivageGed, ListeDeFichiersChacunSousSonNoeud)
{
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    QStringList resultat{QStringLiteral("avant")};
    // An entry is label;node;a third field;document name;path. The path comes last, so everything
    // after the fourth semicolon belongs to it and a file such as "liasse;2024.pdf" can be given.
    docvane.ArchiverListeFichiersDansPlanClasAuto(resultat,
                                                  {QStringLiteral("L1;-1;x;Bilan 2024.pdf;") + this->Fichier("bilan.pdf"),
                                                   QStringLiteral("L2;5;x;Liasse;") + this->Fichier("liasse;2024.pdf")},
                                                  TExerciceGED::tegNonAffecte, true);
    // A result line is id;label. The list is added to and not emptied, so "avant" remains first.
    EXPECT_EQ(resultat, (QStringList{QStringLiteral("avant"), QStringLiteral("1;L1"), QStringLiteral("2;L2")}));
    const QStringList depots = this->Plateforme->Journal.filter(QStringLiteral("ajouteDocumentAuto"));
    ASSERT_EQ(depots.size(), 2) << this->Plateforme->Journal.join(u'\n').toStdString();
    // Node -1 is sent as 0 here too, but the name keeps its extension, unlike with
    // ArchiverDocumentsAuto.
    EXPECT_TRUE(depots[0].contains(QStringLiteral("ArbogedId=0; DocNom=Bilan 2024.pdf; Origine=; ExoCode=;"))) << depots[0].toStdString();
    EXPECT_TRUE(depots[1].startsWith(QStringLiteral("ZUBGed.ajouteDocumentAuto(Fichier=") + this->Pieces.filePath(QStringLiteral("liasse;2024.pdf"))
                                     + QStringLiteral("; ArbogedId=5; DocNom=Liasse;")))
        << depots[1].toStdString();
    // Nothing was refused, so no list of refusals was shown.
    EXPECT_TRUE(this->Listes.isEmpty());

    // Two texts are given for the refusal. The list shown at the end carries the first, "Refusé",
    // without the detail of the second.
    this->Plateforme->Echecs.insert(QStringLiteral("ZUBGed.ajouteDocumentAuto"), {QStringLiteral("Refusé"), QStringLiteral("Refusé : disque plein")});
    docvane.ArchiverListeFichiersDansPlanClasAuto(resultat, {QStringLiteral("L3;2;x;Note;") + this->Fichier("note.pdf")},
                                                  TExerciceGED::tegNonAffecte, true);
    // A refused file still gets its line, with -1 in place of the id, and DaaID holds that same -1
    // afterwards.
    EXPECT_EQ(resultat.last(), u"-1;L3");
    EXPECT_EQ(docvane.DaaID(), -1);
    EXPECT_EQ(this->Listes, QStringList{QStringLiteral("Archivage dans la GED:LIAISON GED : Refusé")});
}
