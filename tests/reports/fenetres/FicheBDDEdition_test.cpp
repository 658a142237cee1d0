// The report-window base: its header laid out from the open firm and dossier, the shrinking of
// amounts that do not fit, the printing date, the preview's document name, filing and mail.

#include "Fenetres.h"
#include "OutilsPDF.h"

#include "E_QRTexte.h"
#include "F_ChoixImpression.h"
#include "F_PrevisuGen.h"
#include "U_EditionDossier.h"
#include "U_ExportPDF.h"
#include "U_FicheBDDEdition.h"

#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRadioButton>

namespace {

// Filled by aggregate initialisation from the four arguments of EnvoyerMailFichier, so the member
// order must stay recipient, subject, text, file: all are QString and a swap would still compile.
struct TEnvoi {
    QString Destinataire, Sujet, Texte, Fichier;
};

// The open firm and dossier of a test; what it is asked to file and mail is kept.
class TEditionEssai : public IEditionDossier {
public:
    // The defaults describe an open dossier with the date printed, the filing right granted and
    // ProgrammeGed at 0, which leaves filing unavailable. A test changes these values before the
    // window reads them.
    QString Cabinet = QStringLiteral("Cabinet Durand");
    QString Dossier = QStringLiteral("Boulangerie Martin");
    bool Date = true;
    bool Ouvert = true;
    bool AccesClient = false;
    bool CollabWeb = false;
    int Ged = 0;
    bool Droit = true;
    bool Classable = true;
    QString Plan;
    // Borrowed pointers to variables of the running test, not owned here. Left null, the matching
    // call still reports success but records nothing.
    QString* Archive = nullptr;
    TEnvoi* Envoi = nullptr;

    QString RaisonSocialeCabinet() const override { return Cabinet; }
    QString CodeCabinetDossier() const override { return QStringLiteral("CAB01DOS7"); }
    QString LibelleDossier() const override { return Dossier; }
    bool AfficherDateEdition() const override { return Date; }
    QString EmailDossier() const override { return QStringLiteral("martin@exemple.fr"); }
    bool DossierOuvert() const override { return Ouvert; }
    bool ModeAccesClient() const override { return AccesClient; }
    bool AccesCollabWeb() const override { return CollabWeb; }
    int ProgrammeGed() const override { return Ged; }
    bool DroitGed() const override { return Droit; }
    bool DossierClassableGed() const override { return Classable; }
    QString PlanClassementGed(const QString&) const override { return Plan; }
    QString CheminChoixImpression() const override { return QStringLiteral("Software\\Essai\\ChoixImpression"); }
    // Defined further down, because make_unique needs TMasqueEssai to be a complete type.
    std::unique_ptr<IMasqueDocumentEdition> CreerMasqueDocument() const override;
    // A dictionary of "context|text|language" → translation; every request is counted.
    QHash<QString, QString> Traductions;
    // Mutable so that the const TraduireLibelle can count; the language test uses it to prove when
    // a translation is requested.
    mutable int Demandes = 0;
    QString TraduireLibelle(const QString& Contexte, const QString& Texte, quint8 Langue) const override
    {
        // Counted before the lookup, so a text without a translation counts too. Language 1 in
        // context "Balance" gives the key "Balance|Total général|1"; a missing key returns the
        // text unchanged.
        ++Demandes;
        return Traductions.value(Contexte + u'|' + Texte + u'|' + QString::number(Langue), Texte);
    }
    int ArchiverDocumentsGed(const QString& FctCode, const QString& Liste, TDateTime, bool) override
    {
        // Joins the function code and the document list with a bar so that one string comparison
        // checks both; the date and the flag are not recorded.
        if (Archive) *Archive = FctCode + u'|' + Liste;
        // A fixed identifier, which the preview test expects to find again in
        // IdentifiantGedEdition.
        return 42;
    }
    bool EnvoyerMailFichier(const QString& D, const QString& S, const QString& T, const QString& F) override
    {
        if (Envoi) *Envoi = {D, S, T, F};
        return true;
    }
};

// Names a document "<function> - <default name>".
class TMasqueEssai : public IMasqueDocumentEdition {
public:
    void AjouterCodeValeur(const QString&, const QString&) override {}
    QString NomDocument(const QString& FctCode, const QString& Defaut, bool, const QString&) override
    {
        // Code "EBAL" and default "Balance générale" give "EBAL - Balance générale", which shows
        // in a test that the name went through the mask.
        return FctCode + QStringLiteral(" - ") + Defaut;
    }
    TDateTime DateGed(const QString&) const override { return TDateTime(); }
};

std::unique_ptr<IMasqueDocumentEdition> TEditionEssai::CreerMasqueDocument() const
{
    return std::make_unique<TMasqueEssai>();
}

// A report with the usual header: the firm's frame at the left, the dossier's in the middle, the
// page frame at the right, and a detail band with an amount label.
struct TEtatEssai {
    // Owns the bands and components; the raw pointers below reach into it and are valid only while
    // it lives. They are taken while more components are still being added, so they rely on
    // AjouterComposant and AjouterBande not moving the earlier ones.
    std::shared_ptr<TEtatComposants> Etat = std::make_shared<TEtatComposants>();
    TComposantEtat* CadreGauche;
    TComposantEtat* CadreMilieu;
    TComposantEtat* CadreDroit;
    TComposantEtat* LabelCabinet;
    TComposantEtat* LabelDossier;
    TComposantEtat* Montant;
    TComposantEtat* Date;
    TBandeComposants* Detail;

    // By default the dossier's frame spans 200 to 350. That clears the firm's frame as designed (0
    // to 180) but not once it is widened to 300, so the layout has to move it.
    explicit TEtatEssai(int GaucheMilieu = 200, int LargeurMilieu = 150)
    {
        Etat->ReportTitle = QStringLiteral("Balance générale");
        TBandeComposants& entete = Etat->AjouterBande(QStringLiteral("EnTete"), 0, 40, true);
        CadreGauche = &Etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape1"), 0, 0, 180, 20);
        CadreMilieu = &Etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape2"), GaucheMilieu, 0,
                                              LargeurMilieu, 20);
        CadreDroit = &Etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape3"), 620, 0, 100, 20);
        LabelCabinet = &Etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabelNomCabinet1"), 2,
                                               2, 50, 15);
        // Placed relative to the frame, so the label stays inside it whatever left position a test
        // chooses.
        LabelDossier = &Etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabelNomDossier1"),
                                               GaucheMilieu + 2, 2, 50, 15);
        Etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabel9"), 625, 2, 40, 15,
                               QStringLiteral(" page : "));
        // Reaches down to 18 + 15 = 33, below the 20 of its frame; 33 is also the frame height
        // expected when the firm's name is short.
        Date = &Etat->AjouterComposant(entete, TGenreComposant::DonneeSysteme, QStringLiteral("QRSysDataDate1"), 625, 18,
                                       80, 15);
        Detail = &Etat->AjouterBande(QStringLiteral("Detail"), 60, 20);
        Montant = &Etat->AjouterComposant(*Detail, TGenreComposant::Label, QStringLiteral("QRLabelMontant"), 500, 0, 60,
                                          15, QStringLiteral("12,50"));
        // With automatic sizing off, the width set by a test is the limit that the amount must fit
        // into.
        Montant->AutoSize = false;
        // A known starting size: the tests recognise shrinking by a size under 10 and restoration
        // by a return to 10.
        Montant->Police.setPointSize(10);
    }
};

// Installs a fresh TEditionEssai as the current firm and dossier for each test, and puts the
// previous one back afterwards so that nothing leaks into the tests that run without this fixture.
class FicheBDDEditionTest : public FenetresTest {
protected:
    void SetUp() override
    {
        FenetresTest::SetUp();
        auto e = std::make_unique<TEditionEssai>();
        // Taken before the move: ownership goes to DefinirEditionDossier, while the tests keep
        // this pointer to adjust the object. It is valid until TearDown.
        Edition = e.get();
        FAvant = DefinirEditionDossier(std::move(e));
    }
    void TearDown() override
    {
        // Restores the saved environment before the base class is torn down, the reverse of SetUp.
        // Edition must not be used after this.
        DefinirEditionDossier(std::move(FAvant));
        FenetresTest::TearDown();
    }
    // Prints every band of the report once on an image, as the printer does.
    static void Imprimer(TEtatComposants& Etat)
    {
        // The image serves only as a paint device. Its pixels are neither initialised nor read
        // here, since callers look at what drawing does to the components.
        QImage page(800, 1100, QImage::Format_ARGB32);
        QPainter p(&page);
        // Converted at print time, after the test has changed captions and widths.
        const TEtatBandes bandes = Etat.EnEtatBandes();
        bandes.EnTete.Dessiner(p, QRect(0, 0, 800, 40), TPageEtat{1, true});
        // The detail bands share one rectangle and would overlap, which is harmless because the
        // picture is not examined.
        for (const TBandeEtat& b : bandes.Details) b.Dessiner(p, QRect(0, 60, 800, 20), TPageEtat{1, true});
    }

    TEditionEssai* Edition = nullptr;
    TContexteImpression Contexte;

private:
    std::unique_ptr<IEditionDossier> FAvant;
};

TEST_F(FicheBDDEditionTest, EnTeteDisposeSelonLaLongueurDuNomDuCabinet)
{
    // The long name is ten groups of twelve letters and a space, 130 characters, plus 28 more. The
    // spaces give word wrapping places to break, so the text needs several lines in a 295-wide
    // label.
    const struct {
        QString cabinet;
        bool grandit;
    } cas[] = {
        {QStringLiteral("Cabinet Durand"), false},
        {QString(12, u'x').append(u' ').repeated(10) + QStringLiteral("Expertise comptable et audit"), true},
    };
    for (const auto& k : cas) {
        Edition->Cabinet = k.cabinet;
        // A new report for each case, because DefinirQuickRep changes the components in place and
        // a second layout would start from the widened frames.
        TEtatEssai t;
        TFicheBDDEdition f(Contexte);
        f.DefinirQuickRep(t.Etat);
        EXPECT_EQ(t.LabelCabinet->Caption, k.cabinet);
        EXPECT_EQ(t.LabelDossier->Caption, QStringLiteral("Boulangerie Martin"));
        EXPECT_EQ(t.CadreGauche->Width, 300);  // widened to hold the firm's name
        EXPECT_EQ(t.LabelCabinet->Left, 5);
        // The label starts 5 inside the frame and runs to its right edge: 300 - 5 = 295.
        EXPECT_EQ(t.LabelCabinet->Width, 295);
        EXPECT_TRUE(t.LabelCabinet->WordWrap);
        if (k.grandit) {
            // 33 acts as the minimum height; a name that wraps over more lines pushes the frame
            // beyond it and its label is then set near the top edge.
            EXPECT_GT(t.CadreGauche->Height, 33);
            EXPECT_EQ(t.LabelCabinet->Top, 1);
        } else {
            EXPECT_EQ(t.CadreGauche->Height, 33);
        }
        // The three frames share the height of the tallest.
        EXPECT_EQ(t.CadreMilieu->Height, t.CadreGauche->Height);
        EXPECT_EQ(t.CadreDroit->Height, t.CadreGauche->Height);
        // The labels print in front of their frames.
        EXPECT_GT(t.LabelCabinet->Ordre, t.CadreGauche->Ordre);
        EXPECT_GT(t.LabelDossier->Ordre, t.CadreMilieu->Ordre);
    }
}

TEST_F(FicheBDDEditionTest, CadreDuDossierDeplaceSousLaLargeurDuCabinet)
{
    // The firm's frame ends at 300 after widening, and a gap of 5 is kept on both sides. A frame
    // at 200 moves to 305 and stretches to 615, giving 310 up to the page frame at 620. One at 320
    // is already past 305, so its position and width stand.
    const struct {
        int gauche, gaucheAttendue, largeurAttendue;
    } cas[] = {
        {200, 305, 620 - 305 - 5},  // under the firm's frame: moved, up to the page frame
        {320, 320, 150},            // already clear: kept
    };
    for (const auto& k : cas) {
        TEtatEssai t(k.gauche, 150);
        TFicheBDDEdition f(Contexte);
        f.DefinirQuickRep(t.Etat);
        EXPECT_EQ(t.CadreMilieu->Left, k.gaucheAttendue);
        EXPECT_EQ(t.CadreMilieu->Width, k.largeurAttendue);
        // The label follows its frame with the same inset of 5 as the firm's label, so it must be
        // placed after the frame has moved.
        EXPECT_EQ(t.LabelDossier->Left, k.gaucheAttendue + 5);
        EXPECT_EQ(t.LabelDossier->Width, k.largeurAttendue - 5);
    }
}

TEST_F(FicheBDDEditionTest, SansEnteteAutoRienNestDeplace)
{
    TEtatEssai t;
    TFicheBDDEdition f(Contexte);
    // Must be set before DefinirQuickRep, which does the layout as it receives the report.
    f.EnteteAuto = false;
    f.DefinirQuickRep(t.Etat);
    EXPECT_EQ(t.CadreGauche->Width, 180);
    EXPECT_EQ(t.CadreMilieu->Left, 200);
    // The switch covers the texts as well as the geometry: the firm's name is not filled in
    // either.
    EXPECT_TRUE(t.LabelCabinet->Caption.isEmpty());
}

TEST_F(FicheBDDEditionTest, MontantsEnMilliardsReduitsPuisRestaures)
{
    // The same amount is tried at two widths. At 95 a smaller font suffices and the spaces stay;
    // at 30 the size stops at 6 and the caption becomes "1234567890,00". The last row is also too
    // wide for 30, but its text is not a number, so it keeps its font.
    const struct {
        bool gestion;
        int largeur;
        QString montant;
        bool reduit;
        bool sansEspaces;
    } cas[] = {
        {true, 60, QStringLiteral("12,50"), false, false},                 // fits: untouched
        {true, 95, QStringLiteral("1 234 567 890,00"), true, false},       // a smaller font is enough
        {true, 30, QStringLiteral("1 234 567 890,00"), true, true},        // down to 6 points, then no separators
        {false, 30, QStringLiteral("1 234 567 890,00"), false, false},     // shrinking off
        {true, 30, QStringLiteral("Total des comptes"), false, false},     // not a number
    };
    for (const auto& k : cas) {
        TEtatEssai t;
        TFicheBDDEdition f(Contexte);
        // Set before the report is handed over, like EnteteAuto.
        f.GestionMilliard = k.gestion;
        f.DefinirQuickRep(t.Etat);
        // Width and caption change after DefinirQuickRep, as when a report fills its labels while
        // printing; the fit is therefore judged when the handler runs, not when the report is
        // attached.
        t.Montant->Width = k.largeur;
        t.Montant->Caption = k.montant;
        t.Montant->SurAfficherMilliard(*t.Montant);  // the label is about to print
        // Read before Imprimer, which restores the designed size.
        const int taille = t.Montant->Police.pointSize();
        EXPECT_EQ(taille < 10, k.reduit) << qPrintable(k.montant) << " " << k.largeur;
        EXPECT_GE(taille, 6);
        EXPECT_EQ(t.Montant->Caption == QStringLiteral("1234567890,00"), k.sansEspaces);
        // The window lists the labels it has shrunk and still has to restore. An amount that fits,
        // or a text that is not a number, must not enter the list.
        EXPECT_EQ(f.TabComposantsMilliard().size(), k.reduit ? 1u : 0u);
        if (k.reduit && !k.sansEspaces) {
            // The text needs a margin of 2 within the label. The case without separators is left
            // out, because at the 6-point floor the text may still be wider than the label.
            EXPECT_LE(TEtatComposants::LargeurTexte(t.Montant->Police, t.Montant->Caption) + 2, k.largeur);
        }
        // Printed through the report: the band gives the label back its designed size.
        Imprimer(*t.Etat);
        EXPECT_EQ(t.Montant->Police.pointSize(), 10);
        EXPECT_TRUE(f.TabComposantsMilliard().empty());
    }
}

TEST_F(FicheBDDEditionTest, DateImprimeeSelonLeDossierEtNomDuCabinetEnAccesClient)
{
    // The two outcomes are independent: the date follows the dossier's setting alone, while the
    // firm's name disappears only when client access is on and the collaborator's web access is
    // off.
    const struct {
        bool date, accesClient, collabWeb;
        bool dateImprimee, cabinetImprime;
    } cas[] = {
        {true, false, false, true, true},
        {false, false, false, false, true},
        {true, true, false, true, false},  // a client's own access: no firm name
        {true, true, true, true, true},    // the firm's collaborator through the web access
    };
    for (const auto& k : cas) {
        Edition->Date = k.date;
        Edition->AccesClient = k.accesClient;
        Edition->CollabWeb = k.collabWeb;
        TEtatEssai t;
        TFicheBDDEdition f(Contexte);
        f.DefinirQuickRep(t.Etat);
        QString valeur = QStringLiteral("12/12/2026");
        // Stops the test here if no handler was attached, since the next statement calls it.
        ASSERT_TRUE(t.Date->SurImprimer);
        // The handler receives the text by reference and suppresses the date by emptying it, so
        // the component itself remains in place.
        t.Date->SurImprimer(*t.Date, valeur);
        EXPECT_EQ(!valeur.isEmpty(), k.dateImprimee);
        EXPECT_EQ(t.LabelCabinet->Enabled, k.cabinetImprime);
    }
}

TEST_F(FicheBDDEditionTest, EtatImprimeEnPDFAvecSonEnTete)
{
    QTemporaryDir d;
    // The header still contains its date component, so the absence of a date in the PDF comes from
    // the print handler.
    Edition->Date = false;
    TEtatEssai t;
    TFicheBDDEdition f(Contexte);
    f.GestionMilliard = true;
    f.DefinirQuickRep(t.Etat);
    t.Montant->Caption = QStringLiteral("1 234 567 890,00");
    t.Montant->Width = 120;
    const QString fichier = d.filePath(QStringLiteral("e.pdf"));
    // Fatal on failure, because the checks that follow read the file this export writes.
    ASSERT_EQ(ExporterEtatPDF(Contexte, t.Etat->EnEtatBandes(), fichier), 1);
    const QString texte = TextePDF(fichier);
    EXPECT_TRUE(texte.contains(QStringLiteral("Cabinet Durand"))) << qPrintable(texte);
    EXPECT_TRUE(texte.contains(QStringLiteral("Boulangerie Martin"))) << qPrintable(texte);
    // Only the end of the amount is searched for, because it is the same with or without thousands
    // separators: "1 234 567 890,00" and "1234567890,00" both contain it.
    EXPECT_TRUE(texte.contains(QStringLiteral("890,00"))) << qPrintable(texte);
    EXPECT_FALSE(texte.contains(QStringLiteral("/2026"))) << qPrintable(texte);
    // The export prints through the same bands, so the label must come out of it with its designed
    // size.
    EXPECT_EQ(t.Montant->Police.pointSize(), 10);
}

TEST_F(FicheBDDEditionTest, ApercuGardeLesTroisCadres)
{
    // The header as a balance lays it out, recorded as the preview records its pages.
    auto etat = std::make_shared<TEtatComposants>();
    TBandeComposants& entete = etat->AjouterBande(QStringLiteral("EnTete"), 0, 60, true);
    // The widened firm's frame covers 0 to 300, which overlaps the next frame at 210. That one
    // moves to 305 and ends at 595, 5 before the page frame at 600.
    etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape1"), 0, 0, 200, 20);
    etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape2"), 210, 0, 150, 20);
    etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape3"), 600, 0, 105, 20);
    etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabelNomCabinet"), 2, 2, 50, 15);
    etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabelNomDossier"), 212, 2, 50, 15);
    etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabelPage"), 640, 3, 40, 15,
                           QStringLiteral("Page :"));
    // AjouterComposant returns the component, which lets the kind of system data be set in the
    // same statement.
    etat->AjouterComposant(entete, TGenreComposant::DonneeSysteme, QStringLiteral("QRSysDataPage"), 680, 3, 20, 15)
        .Donnee = TDonneeSysteme::NumeroPage;
    etat->AjouterComposant(entete, TGenreComposant::DonneeSysteme, QStringLiteral("QRSysDataDate"), 630, 20, 70, 15);
    TFicheBDDEdition f(Contexte);
    f.DefinirQuickRep(etat);
    QPicture page;
    {
        // The inner block ends the painter, and so completes the recording, before the picture is
        // replayed.
        QPainter p(&page);
        etat->EnEtatBandes().EnTete.Dessiner(p, QRect(0, 0, 800, 60), TPageEtat{1, true});
    }
    QImage image(800, 60, QImage::Format_ARGB32);
    // A uniform white ground makes any other colour on the top row proof that a frame edge was
    // drawn there.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // Replayed at the origin without scaling, so the coordinates of the layout are also those
        // of the pixels checked below.
        p.drawPicture(0, 0, page);
    }
    // The top edge of each frame: the firm's (0-300), the dossier's (305-595), the page's (600-705).
    for (int x : {150, 450, 650}) EXPECT_NE(image.pixelColor(x, 0), QColor(Qt::white)) << x;
}

TEST_F(FicheBDDEditionTest, ApercuNommeClasseEtEnvoieLeDocument)
{
    QString archive;
    TEnvoi envoi;
    // These variables belong to the test, so the filing and mail handlers must be called before it
    // ends.
    Edition->Archive = &archive;
    Edition->Envoi = &envoi;
    // A nonzero programme makes filing available; with the default of 0 the box checked below
    // would be disabled.
    Edition->Ged = 2;
    TEtatEssai t;
    TFicheBDDEdition f(Contexte);
    // Needed before Previsualiser, because the document's name is built from this code.
    f.FctCode = QStringLiteral("EBAL");
    f.DefinirQuickRep(t.Etat);
    TFormPrevisuGen* prev = f.Previsualiser();
    // Fatal, since every later check goes through this pointer.
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(prev->TitreEtat(0), QStringLiteral("EBAL - Balance générale"));
    // The composed name is written back to the report too, not just shown in the preview.
    EXPECT_EQ(t.Etat->ReportTitle, QStringLiteral("EBAL - Balance générale"));
    EXPECT_EQ(prev->AdresseEMailDest, QStringLiteral("martin@exemple.fr"));
    EXPECT_EQ(prev->FormChoixImpression()->CheminEtats, QStringLiteral("Software\\Essai\\ChoixImpression"));
    EXPECT_TRUE(prev->FormChoixImpression()->CheckBoxGed->isEnabled());
    // Edition->Plan is empty here, so the tooltip falls back to a message. A missing plan does not
    // disable the box.
    EXPECT_EQ(prev->FormChoixImpression()->CheckBoxGed->toolTip(), QStringLiteral("Pas de plan de classement défini"));

    TChoixUtilImpression choix;
    choix.Ajouter(cuiGEDAuto);
    // The handler is called directly, with the file the preview would have produced, so no button
    // has to be clicked.
    f.SurGEDClick(*prev, QStringLiteral("/tmp/GED.PDF"), choix, false);
    // The list entry is file;title;choices, with the title already composed by the mask and the
    // choices written as the number held in Bits.
    EXPECT_EQ(archive, QStringLiteral("EBAL|/tmp/GED.PDF;EBAL - Balance générale;%1").arg(choix.Bits));
    EXPECT_EQ(f.IdentifiantGedEdition, 42);

    // The address given here differs from the dossier's, which shows that the recipient comes from
    // the call and not from EmailDossier.
    f.SurMailClick(*prev, QStringLiteral("a@b.fr"), QStringLiteral("/tmp/EMail.pdf"));
    EXPECT_EQ(envoi.Destinataire, QStringLiteral("a@b.fr"));
    EXPECT_EQ(envoi.Sujet, QStringLiteral("Transfert d'une édition par e-mail"));
    // Only the opening is compared, as the rest of the sentence depends on when the test runs.
    EXPECT_TRUE(envoi.Texte.startsWith(QStringLiteral("Edition générée le "))) << qPrintable(envoi.Texte);
    EXPECT_EQ(envoi.Fichier, QStringLiteral("/tmp/EMail.pdf"));
    prev->close();
}

// A text report whose preview's preparation the test calls.
class TTexteEssai : public TQRTexteGestion {
public:
    using TQRTexteGestion::PreparerApercu;
    using TQRTexteGestion::TQRTexteGestion;
};

TEST_F(FicheBDDEditionTest, ClassementGedSelonDossierProgrammeEtDroit)
{
    // The first row meets all four conditions; each later row turns off exactly one, so a failure
    // points to the condition that was ignored.
    const struct {
        bool ouvert;
        int ged;
        bool droit;
        bool classable;
        bool gedOfferte;
    } cas[] = {
        {true, 2, true, true, true},
        {false, 2, true, true, false},  // no dossier: nothing to file into
        {true, 0, true, true, false},   // no document store on the workstation
        {true, 2, false, true, false},  // the collaborator may not file
        {true, 2, true, false, false},  // a nomadic platform copy that does not know the dossier
    };
    for (const auto& k : cas) {
        Edition->Ouvert = k.ouvert;
        Edition->Ged = k.ged;
        Edition->Droit = k.droit;
        Edition->Classable = k.classable;
        TEtatEssai t;
        // Built after the settings are changed, so that the window and both previews see this
        // row's dossier.
        TFicheBDDEdition f(Contexte);
        f.DefinirQuickRep(t.Etat);
        TFormPrevisuGen* prev = f.Previsualiser();
        EXPECT_EQ(prev->FormChoixImpression()->CheckBoxGed->isEnabled(), k.gedOfferte)
            << k.ouvert << k.ged << k.droit << k.classable;
        // Previsualiser hands back an open preview, closed here before the next row opens another.
        prev->close();
        // A text report's preview (an import's report list) on the same terms: a firm without a
        // document store is not offered a filing that would do nothing.
        TTexteEssai texte(Contexte);
        TFormPrevisuGen apercuTexte(Contexte);
        // Prepares a preview without running a text report, which is enough to settle the state of
        // the filing box.
        texte.PreparerApercu(apercuTexte);
        EXPECT_EQ(apercuTexte.FormChoixImpression()->CheckBoxGed->isEnabled(), k.gedOfferte)
            << "texte " << k.ouvert << k.ged << k.droit << k.classable;
    }
}

// A document store and a filing plan are both present, so client access alone accounts for the
// disabled controls.
TEST_F(FicheBDDEditionTest, ControlesGedEnAccesClient)
{
    Edition->Ged = 2;
    Edition->AccesClient = true;
    Edition->Plan = QStringLiteral("Comptabilité > Balances");
    TFicheBDDEdition f(Contexte);
    QCheckBox ged;
    QRadioButton automatique, manuel;
    QWidget image, certifier;
    // Works on the controls it is given and needs no report: DefinirQuickRep has not been called
    // on this window.
    f.ActiverControlesGed(QStringLiteral("EBAL"), &ged, &automatique, &image, &certifier, &manuel);
    EXPECT_FALSE(ged.isEnabled());
    EXPECT_FALSE(automatique.isEnabled());
    EXPECT_TRUE(image.isHidden());
    EXPECT_TRUE(certifier.isHidden());
    // The plan is still shown as a tooltip although the box cannot be ticked.
    EXPECT_EQ(ged.toolTip(), QStringLiteral("Comptabilité > Balances"));
}

TEST_F(FicheBDDEditionTest, LangueTraduitLesLibellesDepuisLeurTexteDessine)
{
    TEtatEssai t;
    TComposantEtat& total = t.Etat->AjouterComposant(*t.Detail, TGenreComposant::Label, QStringLiteral("QRLabelTotal"),
                                                     10, 0, 80, 15, QStringLiteral("Total général"));
    // The entry under "Autre" would be picked up if the context were left out of the key. "12,50"
    // has a translation for language 1 only, so language 2 must fall back to the designed text.
    Edition->Traductions = {
        {QStringLiteral("Balance|Total général|1"), QStringLiteral("Grand total")},
        {QStringLiteral("Balance|Total général|2"), QStringLiteral("Gesamtsumme")},
        {QStringLiteral("Autre|Total général|1"), QStringLiteral("Mauvais contexte")},
        {QStringLiteral("Balance|12,50|1"), QStringLiteral("12.50")},
    };
    TFicheBDDEdition f(Contexte);
    // Leaves the firm and dossier labels empty, which keeps the request count predictable: only
    // the page label, the amount and the total have a caption.
    f.EnteteAuto = false;
    f.ContexteTraductionQR = QStringLiteral("Balance");
    f.SetLangue(3); // no report yet: the language is only kept
    EXPECT_EQ(f.Langue(), 3);
    // Attaching the report afterwards makes no request either, since the first step below expects
    // a running total of just 3.
    EXPECT_EQ(Edition->Demandes, 0);
    f.DefinirQuickRep(t.Etat);

    // Each step starts from the designed text, never from the previous translation.
    const struct {
        // Demandes is cumulative. Each real change asks for the three captioned labels, giving 3,
        // 6, 9 and 12, and repeating language 1 adds nothing. Language 0 is asked for like the
        // others, finds no entry and so brings back the designed texts.
        quint8 Langue;
        QString Total, Montant;
        int Demandes;
    } cas[] = {
        {1, QStringLiteral("Grand total"), QStringLiteral("12.50"), 3},
        {1, QStringLiteral("Grand total"), QStringLiteral("12.50"), 3}, // same language: nothing asked
        {2, QStringLiteral("Gesamtsumme"), QStringLiteral("12,50"), 6},
        {0, QStringLiteral("Total général"), QStringLiteral("12,50"), 9},
        {1, QStringLiteral("Grand total"), QStringLiteral("12.50"), 12},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Langue);
        f.SetLangue(c.Langue);
        EXPECT_EQ(total.Caption, c.Total);
        // Hint keeps the designed text across changes and is the source of each translation.
        // Translating the caption instead would look up "Grand total" for language 2 and find
        // nothing.
        EXPECT_EQ(total.Hint, QStringLiteral("Total général"));
        EXPECT_EQ(t.Montant->Caption, c.Montant);
        EXPECT_EQ(t.Montant->Hint, QStringLiteral("12,50"));
        EXPECT_EQ(Edition->Demandes, c.Demandes);
    }
    // Labels without a caption and the other components are left alone.
    EXPECT_TRUE(t.LabelCabinet->Caption.isEmpty());
    // An empty caption is skipped altogether: it gets no request and no saved text.
    EXPECT_TRUE(t.LabelCabinet->Hint.isEmpty());
    EXPECT_TRUE(t.CadreGauche->Hint.isEmpty());
    EXPECT_TRUE(t.Date->Hint.isEmpty());
}

// Runs without the fixture, so it relies on the fixture's TearDown having put the default
// environment back. The default returns a label as it was given.
TEST(EditionDossierDefaut, LibellesNonTraduitsSansEnvironnement)
{
    EXPECT_EQ(EditionDossier().TraduireLibelle(QStringLiteral("Balance"), QStringLiteral("Total"), 2),
              QStringLiteral("Total"));
}

TEST(EditionDossierDefaut, ClassementIndisponibleSansEnvironnement)
{
    // Passing null does not leave EditionDossier() without an object: the calls below still get an
    // answer from a default one.
    auto avant = DefinirEditionDossier(nullptr);
    EXPECT_EQ(EditionDossier().ProgrammeGed(), 0);
    // A negative result means nothing was filed, as opposed to the positive identifier of a stored
    // document.
    EXPECT_LT(EditionDossier().ArchiverDocumentsGed(QStringLiteral("EBAL"), QStringLiteral("f;t;1"), TDateTime(), false), 0);
    EXPECT_FALSE(EditionDossier().EnvoyerMailFichier("a@b.fr", "s", "t", "f"));
    // The default environment still supplies a mask, which returns the default name alone, without
    // the function code.
    EXPECT_EQ(EditionDossier().CreerMasqueDocument()->NomDocument("EBAL", "Balance", false, QString()), "Balance");
    // The checks above are non-fatal, so this restoration is reached even when one of them fails.
    DefinirEditionDossier(std::move(avant));
}

} // namespace
