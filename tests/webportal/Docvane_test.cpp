// The document-store client driving a fake document-management program: the request it writes,
// the command line, the answers it reads, and the checks that stop a run before anything starts.
#include "CheminsConstruits.h"
#include "U_Docvane.h"

#include "DossierGed.h"

#include "EGestion.h"
#include "TScopeExit.h"
#include "U_Appli.h"
#include "U_PeriodesDePaie.h"

#include <gtest/gtest.h>

namespace {

// The fixture adds nothing of its own: DossierGed prepares the dossier, the fake program and the
// platform, and this class gives the typed suite its name. Tests reach inherited members through
// this-> because the base depends on the template parameter. A typical test registers answers with
// Programme, calls a TDocvane method, then compares the request written, the values given back and
// the error lists collected in Listes.
template <class Contexte>
class Docvane : public DossierGed<Contexte> {};
TYPED_TEST_SUITE(Docvane, MoteursFichiers);

// The path comes without its root and with tabs between levels, so a caller expecting
// "Racine\tCompta\tAchats" shows that the client adds the root itself. RETOUR sits inside ACTION
// here; other tests put it after the closing tag, and both layouts must be read.
const char* ReponsePlan = "<ZWXML><ACTION>PLAN_CLASS<RETOUR>OK</RETOUR><ARBOGED_ID>42</ARBOGED_ID>"
                          "<ARBOGED_CH>Compta\tAchats</ARBOGED_CH></ACTION></ZWXML>";

// The payroll years as a payroll dossier gives them: the current one, no shifted pay.
class TAnneesPaie : public TParametresAnneePaie {
public:
    // Public and changeable so that a test can move the payroll year after registering the object;
    // 0 stands for no payroll year.
    int Courant = 2025;
    int MillesimeEnCours() const override { return Courant; }
    QString LireParametre(int, const QString&, bool& Connectee) const override
    {
        // The output flag is set on each call, so the caller does not depend on the value it had
        // before.
        Connectee = false;
        return QString();
    }
};

} // namespace

// One complete successful exchange: the answer is registered first, because ChoisirPlanClassement
// launches the program and reads its answer within the same call.
TYPED_TEST(Docvane, ChoixDUnPlanDeClassementParLeProgramme)
{
    this->Programme->Reponse(QStringLiteral("PLAN_CLASS_1.xml"), QString::fromLatin1(ReponsePlan));
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    EXPECT_TRUE(docvane.CheminProg().endsWith(QStringLiteral("docvane/VUDUR.EXE")));
    QString chemin;
    // The start value differs from the 42 of the answer, so the check below passes only if the
    // call really wrote the variable.
    int noeud = 7;
    ASSERT_TRUE(docvane.ChoisirPlanClassement(chemin, noeud, false));
    EXPECT_EQ(noeud, 42);
    EXPECT_EQ(chemin, u"Racine\tCompta\tAchats");

    // The expected request is read without text mode and compared as raw bytes, so its encoding,
    // its \r\n line ends and the order of its tags all count.
    QFile attendu(QDir(CheminConstruit("MELIX_ATTENDUS_WEBPORTAL")).filePath(QStringLiteral("Demande_plan.xml")));
    ASSERT_TRUE(attendu.open(QIODevice::ReadOnly));
    EXPECT_EQ(this->Programme->Demande(), attendu.readAll());
    const QStringList arguments = this->Programme->Arguments();
    // Stops the test before the positional reads below, which need a list long enough: with 6
    // arguments, size() - 2 is index 4. The list is printed if the check fails.
    ASSERT_GE(arguments.size(), 6) << arguments.join(u' ').toStdString();
    EXPECT_EQ(arguments.first(), u"-USER=JD");
    EXPECT_TRUE(arguments.contains(QStringLiteral("-SERVEUR=srv-ged")));
    EXPECT_TRUE(arguments.contains(QStringLiteral("-BASE=base-ged")));
    // The request and answer arguments are pinned to the last two places and the user to the
    // first, while server and base may stand anywhere between.
    EXPECT_EQ(arguments.at(arguments.size() - 2), QStringLiteral("-DEMANDE=") + docvane.FichierDemande());
    EXPECT_EQ(arguments.last(), QStringLiteral("-REPONSE=") + docvane.RepertoireReponse());
    EXPECT_TRUE(docvane.RepertoireReponse().endsWith(u'/'));
}

// Both failures must return false and leave the caller's variables as they were, so that a caller
// can keep its earlier choice. The start values "avant" and -1 cannot come from the answers used
// here.
TYPED_TEST(Docvane, UneReponseEnErreurOuAbsenteLaisseLesVariables)
{
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // An answer left by an earlier run never counts: every run starts by deleting the answers.
    QDir().mkpath(docvane.RepertoireReponse());
    // Written straight to disk rather than registered with the fake. It is a valid answer, so if
    // the run did not delete it first, the call would succeed and noeud would become 42.
    TProgrammeGedFactice::Ecrire(QDir(docvane.RepertoireReponse()).filePath(QStringLiteral("PLAN_CLASS_1.xml")), ReponsePlan);
    QString chemin = QStringLiteral("avant");
    int noeud = -1;
    EXPECT_FALSE(docvane.ChoisirPlanClassement(chemin, noeud, false));
    // The program did start, so the false result comes from the absent answer and not from one of
    // the checks made before launching.
    EXPECT_TRUE(this->Programme->Lance());
    EXPECT_EQ(chemin, u"avant");
    EXPECT_EQ(noeud, -1);

    this->Programme->Reponse(QStringLiteral("PLAN_CLASS_1.xml"),
                       QStringLiteral("<ACTION>PLAN_CLASS<RETOUR>ERREUR</RETOUR><NUM_ERR>000001</NUM_ERR></ACTION>"));
    EXPECT_FALSE(docvane.ChoisirPlanClassement(chemin, noeud, false));
    EXPECT_EQ(noeud, -1);
}

TYPED_TEST(Docvane, ControlesAvantDeLancerLeProgramme)
{
    // Each case spoils one setting of an otherwise complete client, so the message obtained can be
    // tied to that setting alone.
    struct Cas {
        std::function<void(TDocvane&)> Modifier;
        const char* Message;
    };
    const Cas cas[] = {
        {[](TDocvane& d) { d.Serveur.clear(); }, "Le nom du serveur n'est pas renseigné !\r\rVeuillez vérifier le paramétrage de la GED."},
        {[](TDocvane& d) { d.Base.clear(); }, "Le nom de la base n'est pas renseigné !\r\rVeuillez vérifier le paramétrage de la GED."},
        {[](TDocvane& d) { d.User.clear(); }, "Le code utilisateur n'est pas renseigné !"},
        {[](TDocvane& d) { d.CodeCabinet.clear(); }, "Le code du cabinet n'est pas renseigné !"},
    };
    for (const Cas& c : cas) {
        TDocvane docvane;
        docvane.User = QStringLiteral("JD");
        // Must come after User is filled, otherwise the case that clears the user would be undone.
        // The other settings are already present in a new TDocvane, which is why nothing else is
        // assigned here.
        c.Modifier(docvane);
        // The reply has to be prepared before Executer, since the warning is shown during that
        // call.
        this->Dialogues->Repondre(mrOk);
        docvane.AjouterAction(TValAction::aFermer);
        docvane.Executer(false);
        // An assertion rather than an expectation, because last() on an empty list is not allowed.
        ASSERT_FALSE(this->Dialogues->Dialogues().isEmpty());
        EXPECT_EQ(this->Dialogues->Dialogues().last().Message, QString::fromUtf8(c.Message));
        EXPECT_EQ(this->Dialogues->Dialogues().last().Type, mtWarning);
        // Programme is shared by the turns of the loop, so this also confirms that no earlier case
        // launched it.
        EXPECT_FALSE(this->Programme->Lance());
    }
}

TYPED_TEST(Docvane, CheminsDesNoeudsEtReponsesLues)
{
    // The root is added only where it is lacking: an empty path becomes the root alone, a path
    // already rooted is unchanged, and "A" becomes "Racine\tA". Applying it twice therefore does
    // not double the root.
    EXPECT_EQ(CheminArboRacine(QString()), u"Racine");
    EXPECT_EQ(CheminArboRacine(QStringLiteral("Racine\tA")), u"Racine\tA");
    EXPECT_EQ(CheminArboRacine(QStringLiteral("A")), u"Racine\tA");
    // Tabs and backslashes both count as level separators for display.
    EXPECT_EQ(FormaterCheminArbo(QStringLiteral("Racine\tA\\B")), u"Racine->A->B");

    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("r.xml"));
    // The first file is UTF-8 with a byte order mark, which must not appear in the text read. The
    // hexadecimal escapes end correctly because "t" and "<" are not hexadecimal digits; a letter
    // from a to f there would be taken into the escape.
    TProgrammeGedFactice::Ecrire(fichier, QByteArray("\xEF\xBB\xBF<DOC_NOM>\xC3\xA9t\xC3\xA9</DOC_NOM>"));
    EXPECT_EQ(LireTexteReponse(fichier), u"<DOC_NOM>été</DOC_NOM>");
    // The same text in Latin-1: a lone E9 byte followed by "t" is not valid UTF-8, so the reader
    // has to treat the file as single-byte text to obtain "é".
    TProgrammeGedFactice::Ecrire(fichier, QByteArray("<DOC_NOM>\xE9t\xE9</DOC_NOM>"));
    EXPECT_EQ(LireTexteReponse(fichier), u"<DOC_NOM>été</DOC_NOM>");
}

// In the payroll application a payroll-only dossier files under its payroll years; a dossier with
// accounting under the accounting exercise that matches the current payroll year, whatever asked.
TYPED_TEST(Docvane, ExercicesVusDeLaPaie)
{
    TAnneesPaie paie;
    // The address is registered, not a copy, so later changes to paie.Courant take effect at once.
    // The object must stay alive until the registration is withdrawn at the end of the test.
    TPeriodesDePaie::DefinirParametres(&paie);
    const TAppli avant = AppliEnCours();
    DefinirAppliEnCours(TAppli{aPaie});
    // Joins both bounds in one string, so a failed comparison shows the whole period.
    const auto periode = [](const TDocvane& Docvane, TExerciceGED Exercice) {
        const TPeriode p = Docvane.PeriodeExerciceGED(Exercice);
        return FormatDateTime(QStringLiteral("yyyymmdd"), p.Deb) + u'-' + FormatDateTime(QStringLiteral("yyyymmdd"), p.Fin);
    };

    // The dossier's application is changed in the database before the client is built; each block
    // below creates its own TDocvane after its update.
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = 'P' WHERE DOS_CODE = '123'"));
    {
        TDocvane docvane;
        EXPECT_TRUE(docvane.DossierPaieSeule());
        // With 2025 as the current year, the exercise asked for is a plain offset: N gives 2025,
        // N+1 gives 2026 and N-2 gives 2023. The reverse lookup agrees: 1 June 2024 lies one year
        // back, hence N-1.
        EXPECT_EQ(periode(docvane, TExerciceGED::tegN), QStringLiteral("20250101-20251231"));
        EXPECT_EQ(periode(docvane, TExerciceGED::tegNP1), QStringLiteral("20260101-20261231"));
        EXPECT_EQ(periode(docvane, TExerciceGED::tegNM2), QStringLiteral("20230101-20231231"));
        EXPECT_EQ(docvane.ExerciceGEDDeDate(EncodeDate(2024, 6, 1)), TExerciceGED::tegNM1);
        // Opened on an exercise, a payroll-only dossier gives the end of the payroll year alone.
        docvane.User = QStringLiteral("JD");
        docvane.OuvrirDossierGEDAvecCriteres(QString(), TExerciceGED::tegN);
        const QString demande = QString::fromLatin1(TProgrammeGedFactice::Lire(docvane.FichierDemande()));
        // The end date follows MODE_VISU directly and the parameter block closes after it, so a
        // start date written anywhere between would make this fail.
        EXPECT_TRUE(demande.contains(QStringLiteral("<MODE_VISU>1</MODE_VISU>\r\n<EXO_DATE_FIN>20251231</EXO_DATE_FIN>\r\n</PARAMETRE>")))
            << demande.toStdString();
    }
    // The accounting exercise 2024: a payroll year beginning after it takes the next one.
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = 'CP' WHERE DOS_CODE = '123'"));
    {
        TDocvane docvane;
        EXPECT_FALSE(docvane.DossierPaieSeule());
        // The payroll year starts on 20250101, after the accounting exercise ends on 20241231, so
        // the next exercise is returned although N-2 was asked for.
        EXPECT_EQ(periode(docvane, TExerciceGED::tegNM2), QStringLiteral("20250101-20251231"));
        paie.Courant = 2024;
        // Payroll year 2024 now falls in the current exercise, so N is returned although N+1 was
        // asked for.
        EXPECT_EQ(periode(docvane, TExerciceGED::tegNP1), QStringLiteral("20240101-20241231"));
        paie.Courant = 0;
        EXPECT_EQ(periode(docvane, TExerciceGED::tegN), QStringLiteral("20240101-20241231")) << "no payroll year: N";
    }
    DefinirAppliEnCours(TAppli());
    // 18991230 is how date zero is written, so both bounds are zero: an empty period.
    EXPECT_EQ(periode(TDocvane(), TExerciceGED::tegN), QStringLiteral("18991230-18991230")) << "neither application";
    DefinirAppliEnCours(avant);
    // Withdraws the pointer before paie goes out of scope; otherwise later code could read a
    // destroyed object.
    TPeriodesDePaie::DefinirParametres(nullptr);
}

// The model choice, the making of a document from a model and the preview: each request as the
// program reads it, and what the answers give back.
TYPED_TEST(Docvane, ModelesEtApercuDesDocuments)
{
    // The shared end of the two requests below: it closes the main action, then adds FERME. Used
    // with endsWith, it fixes FERME as the last action.
    const QString ferme = QStringLiteral("</ACTION>\r\n<ACTION>FERME\r\n</ACTION>\r\n</ZWXML>\r\n");
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // This answer carries an escaped "&" to check that names are decoded, and leaves out
    // ARBOGED_ID to check the value given for a missing node.
    this->Programme->Reponse(QStringLiteral("RECUP_DOC_1.xml"),
                             QStringLiteral("<ACTION>RECUP_DOC</ACTION><RETOUR>OK</RETOUR><DAA_ID>15</DAA_ID>"
                                            "<DOC_NOM>Lettre &amp; annexe</DOC_NOM><ARBOGED_CH>Modèles</ARBOGED_CH>"));
    int daaId = 0;
    EXPECT_TRUE(docvane.RecupDaaIdModele(daaId));
    EXPECT_EQ(daaId, 15);
    EXPECT_EQ(docvane.DocNom(), u"Lettre & annexe");
    EXPECT_EQ(docvane.ArbogedID(), 0) << "an answer without node gives 0";
    QString demande = QString::fromLatin1(this->Programme->Demande());
    EXPECT_TRUE(demande.endsWith(QStringLiteral("<ACTION>RECUP_DOC\r\n<PARAMETRE>\r\n<ADR_CODE>123</ADR_CODE>\r\n"
                                                "<RECUPERE>NON</RECUPERE>\r\n<MODE>MODELE</MODE>\r\n</PARAMETRE>\r\n")
                                 + ferme))
        << demande.toStdString();
    EXPECT_TRUE(demande.contains(QStringLiteral("<ACTION>CLIENT\r\n")));

    // A refusal of the store: no document, the answer's error shown.
    this->Programme->EffacerReponses();
    this->Programme->Reponse(QStringLiteral("CREE_DOC_MODELE_1.xml"),
                             QStringLiteral("<ACTION>CREE_DOC_MODELE</ACTION><RETOUR>ERREUR</RETOUR><NUM_ERR>000001</NUM_ERR>"
                                            "<MESSAGE>Modèle absent</MESSAGE>"));
    EXPECT_FALSE(docvane.CreerDocumentModele(7, TValModele::tmLettreMission, TExerciceGED::tegN));
    // The client is the one that just read document 15, so -1 and the empty name show that a
    // failed call clears the earlier result instead of leaving it readable.
    EXPECT_EQ(docvane.DaaID(), -1);
    EXPECT_EQ(docvane.DocNom(), QString());
    EXPECT_EQ(this->Listes, QStringList{QStringLiteral("Erreurs de la GED:ERREUR: Modèle absent")});
    demande = QString::fromLatin1(this->Programme->Demande());
    // The node goes out as ARBOGED_ID and the model kind as MODE. The whole action is compared, so
    // it also shows that the exercise passed to the call adds no date to this request.
    EXPECT_TRUE(demande.endsWith(QStringLiteral("<ACTION>CREE_DOC_MODELE\r\n<PARAMETRE>\r\n<ADR_CODE>123</ADR_CODE>\r\n"
                                                "<ARBOGED_ID>7</ARBOGED_ID>\r\n<MODE>LETTRE_MISSION</MODE>\r\n"
                                                "<ORIGINE>COMPTA</ORIGINE>\r\n</PARAMETRE>\r\n")
                                 + ferme))
        << demande.toStdString();

    // The preview alone: no description of the dossier, no closing action.
    docvane.PreviewListeDocument({QStringLiteral("15"), QStringLiteral("16")});
    // Compared in full rather than by its end, so an extra action before or after the preview
    // would be noticed. The document numbers keep the order of the list.
    EXPECT_EQ(QString::fromLatin1(this->Programme->Demande()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<ZWXML VERSION= \"1\">\r\n"
                             "<ACTION>PREVIEW_LISTE_DOC\r\n<PARAMETRE>\r\n<ADR_CODE>123</ADR_CODE>\r\n</PARAMETRE>\r\n"
                             "<RUBRIQUE>\r\n<DAA_ID>15</DAA_ID>\r\n<DAA_ID>16</DAA_ID>\r\n</RUBRIQUE>\r\n</ACTION>\r\n"
                             "</ZWXML>\r\n"));
}

// Documents made from models without asking: one action per model in one request, the exercise's
// dates or the marker of none, and one result line per model read from its own answer.
TYPED_TEST(Docvane, DocumentsFaitsDesModelesSansDemander)
{
    this->Ouvrir();
    // The exercise is resolved through the application in use; with neither accounting nor
    // payroll, N would give an empty period instead of the 2024 dates expected below.
    DefinirAppliEnCours(TAppli{aCompta});
    // A dossier known to the platform: the store's "already exists" code counts as no error.
    DataModuleBDDCommun().EnregDossier().ADR_CODE = QStringLiteral("123");
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // The number in the file name is the rank of the action in the request. Answers 1 and 3 exist
    // and 2 is left out on purpose, to check that a gap does not shift the third result.
    this->Programme->Reponse(QStringLiteral("CREE_DOC_MODELE_1.xml"),
                             QStringLiteral("<ACTION>CREE_DOC_MODELE</ACTION><RETOUR>OK</RETOUR><DAA_ID>31</DAA_ID>"));
    this->Programme->Reponse(QStringLiteral("CREE_DOC_MODELE_3.xml"),
                             QStringLiteral("<ACTION>CREE_DOC_MODELE</ACTION><RETOUR>ERREUR</RETOUR><NUM_ERR>000103</NUM_ERR>"));
    // The old entry must disappear: the call replaces the list rather than adding to it.
    QStringList resultat{QStringLiteral("ancien")};
    // Each entry reads label;model;destination node. "L1;15;7" asks for model 15 in node 7, and
    // answer 31 comes back as "31;L1", the new document first and then the label.
    docvane.CreerListeDocumentsModeleAuto(resultat, {QStringLiteral("L1;15;7"), QStringLiteral("L2;16;-1"), QStringLiteral("L3;17;8")},
                                          TExerciceGED::tegN, true);
    EXPECT_EQ(resultat, (QStringList{QStringLiteral("31;L1"), QStringLiteral("-1;L2"), QStringLiteral("-1;L3")}))
        << "a missing answer and an ignored error give -1";
    // Neither the missing answer nor code 000103 may open an error list, even though both give -1
    // as their document.
    EXPECT_TRUE(this->Listes.isEmpty());
    const QString demande = QString::fromLatin1(this->Programme->Demande());
    EXPECT_EQ(demande.count(QStringLiteral("<ACTION>CREE_DOC_MODELE")), 3);
    const QString exercice = QStringLiteral("<MODE>MODELE</MODE>\r\n<MODE>AUTO</MODE>\r\n<EXO_DATE_DEBUT>20240101</EXO_DATE_DEBUT>\r\n"
                                            "<EXO_DATE_FIN>20241231</EXO_DATE_FIN>\r\n</PARAMETRE>");
    EXPECT_TRUE(demande.contains(QStringLiteral("<DAA_ID_MODELE>15</DAA_ID_MODELE>\r\n<ARBOGED_ID_DESTINATION>7</ARBOGED_ID_DESTINATION>\r\n")
                                 + exercice))
        << demande.toStdString();
    // The exercise block is expected right after the model number, so a destination tag written
    // for -1 would break the match.
    EXPECT_TRUE(demande.contains(QStringLiteral("<DAA_ID_MODELE>16</DAA_ID_MODELE>\r\n") + exercice)) << "no destination for -1";

    this->Programme->EffacerReponses();
    this->Programme->Reponse(QStringLiteral("CREE_DOC_MODELE_1.xml"),
                             QStringLiteral("<ACTION>CREE_DOC_MODELE</ACTION><RETOUR>OK</RETOUR><DAA_ID>32</DAA_ID>"));
    int daaId = 0;
    EXPECT_TRUE(docvane.CreerDocumentModeleAuto(daaId, 15, -1, TExerciceGED::tegNonAffecte, false));
    EXPECT_EQ(daaId, 32);
    // Without an exercise, one EXO_CODE marker replaces the two dates. Its angle brackets must be
    // escaped, or the marker would read as a tag.
    EXPECT_TRUE(QString::fromLatin1(this->Programme->Demande())
                    .contains(QStringLiteral("<MODE>AUTO</MODE>\r\n<EXO_CODE>&lt;AUCUN&gt;</EXO_CODE>\r\n</PARAMETRE>")));
}

// The dossier opened in the store on an exercise and criteria: the program is not awaited, so the
// request is read where it was written.
TYPED_TEST(Docvane, DossierOuvertSurUnExerciceEtDesCriteres)
{
    this->Ouvrir();
    DefinirAppliEnCours(TAppli{aCompta});
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // Reads the file again at each use, because the second opening below writes a new request in
    // the same place.
    const auto demande = [&docvane] { return QString::fromLatin1(TProgrammeGedFactice::Lire(docvane.FichierDemande())); };
    // Criteria are name=value pairs separated by semicolons. Spaces around " Tiers " and its value
    // are trimmed and "&" is escaped; "Vide=" has no value and "=x" has no name, so both are
    // dropped, leaving Tiers and Année.
    docvane.OuvrirDossierGEDAvecCriteres(QStringLiteral(" Tiers = Dupont & Fils ;Vide=;=x;Année=2024"), TExerciceGED::tegN);
    EXPECT_TRUE(demande().endsWith(QStringLiteral(
        "<ACTION>ACCES_GED\r\n<PARAMETRE>\r\n<ADR_CODE>123</ADR_CODE>\r\n<ARBOGED_ID></ARBOGED_ID>\r\n<MODE_VISU>1</MODE_VISU>\r\n"
        "<EXO_DATE_DEBUT>20240101</EXO_DATE_DEBUT>\r\n<EXO_DATE_FIN>20241231</EXO_DATE_FIN>\r\n</PARAMETRE>\r\n<CRITERE>\r\n"
        "<Tiers>Dupont &amp; Fils</Tiers>\r\n<Ann\u00e9e>2024</Ann\u00e9e>\r\n</CRITERE>\r\n</ACTION>\r\n</ZWXML>\r\n")))
        << demande().toStdString();
    EXPECT_TRUE(demande().contains(QStringLiteral("<ACTION>CLIENT\r\n")));

    docvane.OuvrirDossierGEDAvecCriteres(QString(), TExerciceGED::tegNonAffecte);
    // With no criteria the CRITERE block is left out altogether rather than written empty: the
    // action closes straight after the parameters.
    EXPECT_TRUE(demande().endsWith(QStringLiteral("<MODE_VISU>1</MODE_VISU>\r\n<EXO_CODE>&lt;AUCUN&gt;</EXO_CODE>\r\n</PARAMETRE>\r\n"
                                                  "</ACTION>\r\n</ZWXML>\r\n")))
        << demande().toStdString();
}

// The documents of classification-plan nodes: only the dossier's, each with the review cycles of its
// node, once; a document written without its rubric keeps an empty name and the next document
// keeps its own.
TYPED_TEST(Docvane, DocumentsDesNoeudsDuPlanDeClassement)
{
    // B is inserted before A for node 42 while "AB" is expected, so the cycles must come out
    // sorted. Node 41 is not searched, and its D must appear on no document.
    for (const char* ligne : {"('B', 42)", "('A', 42)", "('C', 43)", "('D', 41)"})
        this->SqlCommun(QStringLiteral("INSERT INTO PLAN_CLASSEMENT_CYCLE (CYC_CODE, ARBOGED_ID) VALUES ") + QString::fromLatin1(ligne));
    // Builds the parameter part of one document without its rubric, so that each answer can add or
    // omit one. The three values go through a single arg call, which replaces them in one pass.
    const auto bloc = [](const char* Id, const char* Client, const char* Noeud) {
        return QStringLiteral("<PARAMETRE><DAA_ID>%1</DAA_ID><ADR_CODE>%2</ADR_CODE><ARBOGED_ID>%3</ARBOGED_ID>"
                              "<ARBOGED_CH>Racine\tAchats</ARBOGED_CH><EXO_CODE>EX24</EXO_CODE></PARAMETRE>")
            .arg(QString::fromLatin1(Id), QString::fromLatin1(Client), QString::fromLatin1(Noeud));
    };
    const QString rubrique = QStringLiteral("<RUBRIQUE><DOC_NOM>Facture &amp; avoir</DOC_NOM><COL_CODE>JD</COL_CODE></RUBRIQUE>");
    // Document 5 belongs to another client and must be dropped together with its rubric. Document
    // 6 has no rubric and must take neither "Autre" before it nor the one after it, which belongs
    // to document 7.
    this->Programme->Reponse(QStringLiteral("FICHE_DOC_1.xml"),
                             QStringLiteral("<ZWXML><ACTION>FICHE_DOC<RETOUR>OK</RETOUR>") + bloc("5", "999", "42")
                                 + QStringLiteral("<RUBRIQUE><DOC_NOM>Autre</DOC_NOM></RUBRIQUE>") + bloc("6", "123", "42")
                                 + bloc("7", "123", "43") + rubrique + QStringLiteral("</ACTION></ZWXML>"));
    // Document 7 comes back a second time under another name. The first reading is kept: one
    // entry, still named "Facture & avoir".
    this->Programme->Reponse(QStringLiteral("FICHE_DOC_2.xml"),
                             QStringLiteral("<ZWXML><ACTION>FICHE_DOC<RETOUR>OK</RETOUR>") + bloc("7", "123", "43")
                                 + QStringLiteral("<RUBRIQUE><DOC_NOM>Doublon</DOC_NOM></RUBRIQUE></ACTION></ZWXML>"));
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    U_UtilsGed::TListeDocument documents;
    // Two nodes give two FICHE_DOC actions in a single request, hence the two numbered answers.
    docvane.ChercherDocParPlanClas({TPlanClas{42, QString()}, TPlanClas{43, QString()}}, documents);

    const QString demande = QString::fromLatin1(this->Programme->Demande());
    EXPECT_EQ(demande.count(QStringLiteral("<ACTION>FICHE_DOC\r\n<PARAMETRE>\r\n<ADR_CODE>123</ADR_CODE>\r\n")), 2);
    EXPECT_FALSE(demande.contains(QStringLiteral("<ACTION>CLIENT")));
    // Guards the indexed reads below, which need both entries.
    ASSERT_EQ(documents.Count(), 2);
    EXPECT_EQ(documents.Lire(0).ValeurBalise(QStringLiteral("DAA_ID")), u"6");
    EXPECT_EQ(documents.Lire(0).ValeurBalise(QStringLiteral("DOC_NOM")), QString());
    EXPECT_EQ(documents.Lire(0).Cycles(), u"AB");
    EXPECT_EQ(documents.Lire(1).ValeurBalise(QStringLiteral("DAA_ID")), u"7");
    EXPECT_EQ(documents.Lire(1).ValeurBalise(QStringLiteral("DOC_NOM")), u"Facture & avoir");
    EXPECT_EQ(documents.Lire(1).ValeurBalise(QStringLiteral("COL_CODE")), u"JD");
    EXPECT_EQ(documents.Lire(1).ValeurBalise(QStringLiteral("EXO_CODE")), u"EX24");
    EXPECT_EQ(documents.Lire(1).Cycles(), u"C");

    // An answer in error: nothing read, the errors then the filings the answers report.
    this->Programme->EffacerReponses();
    this->Programme->Reponse(QStringLiteral("FICHE_DOC_1.xml"),
                             QStringLiteral("<ACTION>FICHE_DOC<RETOUR>ERREUR</RETOUR><NUM_ERR>4</NUM_ERR><MESSAGE>Noeud inconnu</MESSAGE></ACTION>"));
    // The request holds no ARCHIVAGE action, yet this answer must be picked up and reported as
    // well.
    this->Programme->Reponse(QStringLiteral("ARCHIVAGE_1.xml"),
                             QStringLiteral("<ACTION>ARCHIVAGE</ACTION><RETOUR>OK</RETOUR><DOC_NOM>Bilan &amp; annexe</DOC_NOM>"
                                            "<ARBOGED_CH>Achats\tFactures</ARBOGED_CH>"));
    U_UtilsGed::TListeDocument aucun;
    docvane.ChercherDocParPlanClas({TPlanClas{42, QString()}}, aucun);
    EXPECT_EQ(aucun.Count(), 0);
    // One list is shown for the whole run. The double bar is an empty line between the errors and
    // the filings, and the path "Achats\tFactures" gains its root and arrows as in
    // FormaterCheminArbo.
    EXPECT_EQ(this->Listes, QStringList{QStringLiteral("Erreurs de la GED:ERREUR: Noeud inconnu||Le document \"Bilan & annexe\" a "
                                                       "été archivé dans \"Racine->Achats->Factures\".")});
}

// A dossier whose platform company is unknown: without a way to choose it (an unattended run)
// the store is not asked and the error says why; a person who closes the company list gives up
// silently; a company chosen goes into the request.
TYPED_TEST(Docvane, SocieteInconnueDuDossier)
{
    this->Ouvrir();
    DefinirAppliEnCours(TAppli{aCompta});
    // Removes the company that the fixture had set, which puts the dossier in the case under test.
    DataModuleBDDCompta().CodeSocieteUqa.clear();
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // A try block rather than EXPECT_THROW, because the start of the message is checked too;
    // ADD_FAILURE covers the call returning normally.
    try {
        docvane.OuvrirDossierGEDAvecCriteres(QString(), TExerciceGED::tegN);
        ADD_FAILURE() << "no error";
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("La société de la plateforme du dossier n'est pas connue")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(this->Programme->Lance());

    bool choisir = false;
    // The function captures choisir by reference, so changing the variable later changes its
    // behaviour without registering it again. On success it stores the company itself, then
    // returns true; false means the list was closed.
    DefinirChoixSocieteUqa([&choisir] {
        if (choisir)
            DataModuleBDDCompta().CodeSocieteUqa = QStringLiteral("SOC9");
        return choisir;
    });
    // Declared after choisir and so destroyed before it: the registered function is withdrawn
    // while the variable it refers to still exists, even if the test leaves early.
    const TScopeExit retirer([] { DefinirChoixSocieteUqa(nullptr); });
    EXPECT_THROW(docvane.OuvrirDossierGEDAvecCriteres(QString(), TExerciceGED::tegN), EAbort);
    EXPECT_FALSE(this->Programme->Lance());
    choisir = true;
    // The same client is used after two abandoned attempts, which shows that they leave it able to
    // write a full request.
    docvane.OuvrirDossierGEDAvecCriteres(QString(), TExerciceGED::tegN);
    EXPECT_TRUE(QString::fromLatin1(TProgrammeGedFactice::Lire(docvane.FichierDemande())).contains(QStringLiteral("<SOC_CODE>SOC9</SOC_CODE>")));
}
