// The document-store client driving a fake document-management program: the request it writes,
// the command line, the answers it reads, and the checks that stop a run before anything starts.
#include "CheminsConstruits.h"
#include "U_Docvane.h"

#include "DossierGed.h"

#include "U_Appli.h"
#include "U_PeriodesDePaie.h"

#include <gtest/gtest.h>

namespace {

template <class Contexte>
class Docvane : public DossierGed<Contexte> {};
TYPED_TEST_SUITE(Docvane, MoteursFichiers);

const char* ReponsePlan = "<ZWXML><ACTION>PLAN_CLASS<RETOUR>OK</RETOUR><ARBOGED_ID>42</ARBOGED_ID>"
                          "<ARBOGED_CH>Compta\tAchats</ARBOGED_CH></ACTION></ZWXML>";

// The payroll years as a payroll dossier gives them: the current one, no shifted pay.
class TAnneesPaie : public TParametresAnneePaie {
public:
    int Courant = 2025;
    int MillesimeEnCours() const override { return Courant; }
    QString LireParametre(int, const QString&, bool& Connectee) const override
    {
        Connectee = false;
        return QString();
    }
};

} // namespace

TYPED_TEST(Docvane, ChoixDUnPlanDeClassementParLeProgramme)
{
    this->Programme->Reponse(QStringLiteral("PLAN_CLASS_1.xml"), QString::fromLatin1(ReponsePlan));
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    EXPECT_TRUE(docvane.CheminProg().endsWith(QStringLiteral("docvane/VUDUR.EXE")));
    QString chemin;
    int noeud = 7;
    ASSERT_TRUE(docvane.ChoisirPlanClassement(chemin, noeud, false));
    EXPECT_EQ(noeud, 42);
    EXPECT_EQ(chemin, u"Racine\tCompta\tAchats");

    QFile attendu(QDir(CheminConstruit("MELIX_ATTENDUS_WEBPORTAL")).filePath(QStringLiteral("Demande_plan.xml")));
    ASSERT_TRUE(attendu.open(QIODevice::ReadOnly));
    EXPECT_EQ(this->Programme->Demande(), attendu.readAll());
    const QStringList arguments = this->Programme->Arguments();
    ASSERT_GE(arguments.size(), 6) << arguments.join(u' ').toStdString();
    EXPECT_EQ(arguments.first(), u"-USER=JD");
    EXPECT_TRUE(arguments.contains(QStringLiteral("-SERVEUR=srv-ged")));
    EXPECT_TRUE(arguments.contains(QStringLiteral("-BASE=base-ged")));
    EXPECT_EQ(arguments.at(arguments.size() - 2), QStringLiteral("-DEMANDE=") + docvane.FichierDemande());
    EXPECT_EQ(arguments.last(), QStringLiteral("-REPONSE=") + docvane.RepertoireReponse());
    EXPECT_TRUE(docvane.RepertoireReponse().endsWith(u'/'));
}

TYPED_TEST(Docvane, UneReponseEnErreurOuAbsenteLaisseLesVariables)
{
    TDocvane docvane;
    docvane.User = QStringLiteral("JD");
    // An answer left by an earlier run never counts: every run starts by deleting the answers.
    QDir().mkpath(docvane.RepertoireReponse());
    TProgrammeGedFactice::Ecrire(QDir(docvane.RepertoireReponse()).filePath(QStringLiteral("PLAN_CLASS_1.xml")), ReponsePlan);
    QString chemin = QStringLiteral("avant");
    int noeud = -1;
    EXPECT_FALSE(docvane.ChoisirPlanClassement(chemin, noeud, false));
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
        c.Modifier(docvane);
        this->Dialogues->Repondre(mrOk);
        docvane.AjouterAction(TValAction::aFermer);
        docvane.Executer(false);
        ASSERT_FALSE(this->Dialogues->Dialogues().isEmpty());
        EXPECT_EQ(this->Dialogues->Dialogues().last().Message, QString::fromUtf8(c.Message));
        EXPECT_EQ(this->Dialogues->Dialogues().last().Type, mtWarning);
        EXPECT_FALSE(this->Programme->Lance());
    }
}

TYPED_TEST(Docvane, CheminsDesNoeudsEtReponsesLues)
{
    EXPECT_EQ(CheminArboRacine(QString()), u"Racine");
    EXPECT_EQ(CheminArboRacine(QStringLiteral("Racine\tA")), u"Racine\tA");
    EXPECT_EQ(CheminArboRacine(QStringLiteral("A")), u"Racine\tA");
    EXPECT_EQ(FormaterCheminArbo(QStringLiteral("Racine\tA\\B")), u"Racine->A->B");

    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("r.xml"));
    TProgrammeGedFactice::Ecrire(fichier, QByteArray("\xEF\xBB\xBF<DOC_NOM>\xC3\xA9t\xC3\xA9</DOC_NOM>"));
    EXPECT_EQ(LireTexteReponse(fichier), u"<DOC_NOM>été</DOC_NOM>");
    TProgrammeGedFactice::Ecrire(fichier, QByteArray("<DOC_NOM>\xE9t\xE9</DOC_NOM>"));
    EXPECT_EQ(LireTexteReponse(fichier), u"<DOC_NOM>été</DOC_NOM>");
}

// In the payroll application a payroll-only dossier files under its payroll years; a dossier with
// accounting under the accounting exercise that matches the current payroll year, whatever asked.
TYPED_TEST(Docvane, ExercicesVusDeLaPaie)
{
    TAnneesPaie paie;
    TPeriodesDePaie::DefinirParametres(&paie);
    const TAppli avant = AppliEnCours();
    DefinirAppliEnCours(TAppli{aPaie});
    const auto periode = [](const TDocvane& Docvane, TExerciceGED Exercice) {
        const TPeriode p = Docvane.PeriodeExerciceGED(Exercice);
        return FormatDateTime(QStringLiteral("yyyymmdd"), p.Deb) + u'-' + FormatDateTime(QStringLiteral("yyyymmdd"), p.Fin);
    };

    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = 'P' WHERE DOS_CODE = '123'"));
    {
        TDocvane docvane;
        EXPECT_TRUE(docvane.DossierPaieSeule());
        EXPECT_EQ(periode(docvane, TExerciceGED::tegN), QStringLiteral("20250101-20251231"));
        EXPECT_EQ(periode(docvane, TExerciceGED::tegNP1), QStringLiteral("20260101-20261231"));
        EXPECT_EQ(periode(docvane, TExerciceGED::tegNM2), QStringLiteral("20230101-20231231"));
        EXPECT_EQ(docvane.ExerciceGEDDeDate(EncodeDate(2024, 6, 1)), TExerciceGED::tegNM1);
    }
    // The accounting exercise 2024: a payroll year beginning after it takes the next one.
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = 'CP' WHERE DOS_CODE = '123'"));
    {
        TDocvane docvane;
        EXPECT_FALSE(docvane.DossierPaieSeule());
        EXPECT_EQ(periode(docvane, TExerciceGED::tegNM2), QStringLiteral("20250101-20251231"));
        paie.Courant = 2024;
        EXPECT_EQ(periode(docvane, TExerciceGED::tegNP1), QStringLiteral("20240101-20241231"));
        paie.Courant = 0;
        EXPECT_EQ(periode(docvane, TExerciceGED::tegN), QStringLiteral("20240101-20241231")) << "no payroll year: N";
    }
    DefinirAppliEnCours(TAppli());
    EXPECT_EQ(periode(TDocvane(), TExerciceGED::tegN), QStringLiteral("18991230-18991230")) << "neither application";
    DefinirAppliEnCours(avant);
    TPeriodesDePaie::DefinirParametres(nullptr);
}
