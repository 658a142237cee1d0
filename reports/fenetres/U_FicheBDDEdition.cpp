/*
 * Prepares a report for printing: lays out its header frames, shrinks numbers too wide for their
 * labels, translates captions, then opens a preview wired to archiving and e-mail. DefinirQuickRep
 * comes first: it installs the print-time callbacks on the report's bands and components and
 * arranges the header, and Previsualiser returns null until a report is set. During printing, the
 * labels' callbacks record and reduce fonts in a shared table which the bands' callbacks empty
 * again. Previsualiser hands the report and the window's handlers to a new preview, whose archive
 * and mail requests come back here and go on to the object returned by EditionDossier().
 */
#include "U_FicheBDDEdition.h"

#include "U_GestionBoutonPrevGen.h"
#include "U_ZUBType.h"

#include <QCheckBox>
#include <QRadioButton>

#include <algorithm>

namespace {

// The header's components are those of the bands at the top of the page.
constexpr int HautMaxBandeEnTete = 50;
constexpr int HauteurCadre = 33;
constexpr int LargeurMinCadreCabinet = 300;
// Starts the middle frame 5 units after a left frame of minimum width placed at 0: 300 + 5 = 305.
constexpr int GaucheCadreDossier = 305;
// Shrinking stops at this point size; a number still too wide then loses its spaces instead.
constexpr int TaillePoliceMinMilliard = 6;

// Pointers borrowed from the report, each null when the header has no such component, so every use
// has to be guarded.
struct TComposantsEnTete {
    TComposantEtat* LabelCabinet = nullptr;
    TComposantEtat* LabelDossier = nullptr;
    TComposantEtat* LabelPage = nullptr;
    TComposantEtat* DonneeSysteme = nullptr;
    TComposantEtat* CadreGauche = nullptr;
    TComposantEtat* CadreMilieu = nullptr;
    TComposantEtat* CadreDroit = nullptr;
};

// Sorts the header's components by name, caption or position. When several match the same slot,
// the last one in the report's order wins.
TComposantsEnTete CollecterEnTete(const TEtatComposants& Etat)
{
    TComposantsEnTete e;
    for (TComposantEtat* c : Etat.Composants()) {
        // The limit is inclusive: a band at 50 still belongs to the header, one at 51 does not.
        if (c->Bande->Top > HautMaxBandeEnTete) continue;
        switch (c->Genre) {
        case TGenreComposant::Label:
            if (c->Nom.startsWith(QLatin1String("QRLabelNomCabinet"), Qt::CaseInsensitive))
                e.LabelCabinet = c;
            else if (c->Nom.startsWith(QLatin1String("QRLabelNomDossier"), Qt::CaseInsensitive))
                e.LabelDossier = c;
            else if (ZUBChaine::SupprimerEspaces(c->Caption).toUpper().trimmed() == QLatin1String("PAGE:"))
                e.LabelPage = c;
            break;
        case TGenreComposant::DonneeSysteme: e.DonneeSysteme = c; break;
        case TGenreComposant::Forme:
            // Only shapes touching the top of their band count as frames. Their left edge then
            // decides: 0 to 5 is the left frame, 6 to 599 the middle one, 600 and beyond the right
            // one.
            if (c->Top > 5) break;
            if (c->Left <= 5)
                e.CadreGauche = c;
            else if (c->Left < 600)
                e.CadreMilieu = c;
            else
                e.CadreDroit = c;
            break;
        case TGenreComposant::Image: break;
        }
    }
    return e;
}

// The label wraps inside its frame; a caption that neither fits on one line nor in the frame's
// height grows the frame to the caption's wrapped height.
void PlacerDansCadre(TEtatComposants& Etat, TComposantEtat& Label, TComposantEtat& Cadre, const QString& Caption)
{
    Label.AutoSize = false;
    Label.AutoStretch = true;
    Label.WordWrap = true;
    Label.Caption = Caption;
    const int hauteur = TEtatComposants::HauteurTexte(Label.Police, Caption, Cadre.Width);
    // Both conditions are needed: in a frame 300 wide and 33 high, a caption 420 wide that wraps
    // to 30 leaves the frame alone, while one that wraps to 45 raises it to 45.
    if (TEtatComposants::LargeurTexte(Label.Police, Caption) > Cadre.Width && hauteur > Cadre.Height) {
        Label.Top = 1;
        Cadre.Height = hauteur;
    }
    // Moving the left edge by 5 and narrowing by 5 keeps both right edges together: a frame at
    // 305, 290 wide, gives a label from 310 to 595.
    Label.Left = Cadre.Left + 5;
    Label.Width = Cadre.Width - 5;
    // The frame was brought forward by the caller beforehand; the label must come after it or the
    // frame would cover it.
    Etat.AmenerDevant(Label);
}

bool EstDateOuHeure(const TComposantEtat& C)
{
    return C.Nom.startsWith(QLatin1String("QRSysDataDate"), Qt::CaseInsensitive)
        || C.Nom.startsWith(QLatin1String("QRSysDataHeure"), Qt::CaseInsensitive);
}

} // namespace

TFicheBDDEdition::TFicheBDDEdition(TContexteImpression& Contexte, QWidget* Parent)
    : TFicheBDD(Parent), FContexte(Contexte), FMasqueDocument(EditionDossier().CreerMasqueDocument())
{
    SurPrevisualiser = [this](TFormPrevisuGen& Prev) { SurPrevisualiserEdition(Prev); };
    // With no archiving program this handler is not installed here, and SurPrevisualiserEdition
    // takes an empty handler to mean that archiving is not offered.
    if (EditionDossier().ProgrammeGed() != 0)
        SurGEDClick = [this](TFormPrevisuGen& Prev, const QString& Fichier, TChoixUtilImpression Choix, bool Certifie) {
            SurGEDClickEdition(Prev, Fichier, Choix, Certifie);
        };
    SurMailClick = [this](TFormPrevisuGen& Prev, const QString& EMail, const QString& Fichier) {
        SurMailClickEdition(Prev, EMail, Fichier);
    };
}

TFicheBDDEdition::~TFicheBDDEdition()
{
    // An open preview keeps the report: it must no longer call back into this window.
    if (!FQuickRep) return;
    // These callbacks capture this window, unlike the SurImprimer set on dates and times, which
    // captures nothing and can stay on the report.
    for (const auto& b : FQuickRep->Bandes()) b->SurApresAfficherMilliard = nullptr;
    for (TComposantEtat* c : FQuickRep->Composants()) c->SurAfficherMilliard = nullptr;
}

void TFicheBDDEdition::DefinirQuickRep(std::shared_ptr<TEtatComposants> Etat)
{
    FQuickRep = std::move(Etat);
    // The table holds raw pointers into the previous report, so it must not outlive the switch to
    // another one.
    FTabComposantsMilliard.clear();
    if (!FQuickRep) return;
    // Every band restores the shrunk labels once printed, so that the next band, or the same one
    // printed again, starts from the designed sizes.
    for (const auto& b : FQuickRep->Bandes())
        if (!b->Composants.empty()) b->SurApresAfficherMilliard = [this](TBandeComposants&) { RestaurerMilliard(); };
    const IEditionDossier& dossier = EditionDossier();
    // False in one case only: client access without collaborative web access.
    const bool nomCabinetImprime = !(dossier.ModeAccesClient() && !dossier.AccesCollabWeb());
    for (TComposantEtat* c : FQuickRep->Composants()) {
        if (c->Genre == TGenreComposant::Label) c->SurAfficherMilliard = [this](TComposantEtat& l) { AjusterMilliard(l); };
        // A handler already present on the component is kept. The one set here reads the date
        // option when the value is printed, so a later change of the option still counts.
        if (EstDateOuHeure(*c) && !c->SurImprimer)
            c->SurImprimer = [](TComposantEtat&, QString& Valeur) {
                if (!EditionDossier().AfficherDateEdition()) Valeur.clear();
            };
    }
    if (EnteteAuto) DisposerEnTete();
    // Covers every label with this prefix, in any band, whereas the header layout retains just
    // one.
    for (TComposantEtat* c : FQuickRep->Composants())
        if (c->Genre == TGenreComposant::Label && c->Nom.startsWith(QLatin1String("QRLabelNomCabinet"), Qt::CaseInsensitive))
            c->Enabled = nomCabinetImprime;
    // The identifier belongs to a document archived from the earlier report.
    IdentifiantGedEdition = 0;
}

// Places the frames from left to right because a long caption can make one grow, and the following
// frames take their height from it.
void TFicheBDDEdition::DisposerEnTete()
{
    TEtatComposants& etat = *FQuickRep;
    const TComposantsEnTete e = CollecterEnTete(etat);
    if (e.LabelCabinet && e.CadreGauche) {
        etat.AmenerDevant(*e.CadreGauche);
        e.CadreGauche->Top = 0;
        e.CadreGauche->Height = HauteurCadre;
        // A frame already wider than the minimum keeps its width.
        e.CadreGauche->Width = std::max(e.CadreGauche->Width, LargeurMinCadreCabinet);
        PlacerDansCadre(etat, *e.LabelCabinet, *e.CadreGauche, EditionDossier().RaisonSocialeCabinet());
    }
    if (e.CadreDroit) {
        e.CadreDroit->Top = 0;
        e.CadreDroit->Height = HauteurCadre;
        // Reads the left frame's height after its caption was placed, so any growth is included.
        if (e.CadreGauche) e.CadreDroit->Height = std::max(e.CadreGauche->Height, e.CadreDroit->Height);
        etat.AmenerDevant(*e.CadreDroit);
    }
    if (e.LabelPage) {
        e.LabelPage->AutoSize = false;
        e.LabelPage->AutoStretch = true;
        // Page label and system data come forward after the right frame, which would otherwise
        // hide them where they overlap.
        etat.AmenerDevant(*e.LabelPage);
    }
    if (e.DonneeSysteme) etat.AmenerDevant(*e.DonneeSysteme);
    if (e.CadreMilieu) {
        e.CadreMilieu->Top = 0;
        e.CadreMilieu->Height = HauteurCadre;
        // A middle frame that would run under the left one is moved to 305 and resized to end 5
        // before the right frame: with that frame at 600, the width is 600 - 305 - 5 = 290.
        if (e.CadreMilieu->Left < LargeurMinCadreCabinet) {
            e.CadreMilieu->Left = GaucheCadreDossier;
            if (e.CadreDroit) e.CadreMilieu->Width = e.CadreDroit->Left - GaucheCadreDossier - 5;
        }
    }
    if (e.LabelDossier && e.CadreMilieu) {
        etat.AmenerDevant(*e.CadreMilieu);
        PlacerDansCadre(etat, *e.LabelDossier, *e.CadreMilieu, EditionDossier().LibelleDossier());
        if (e.CadreGauche) e.CadreMilieu->Height = std::max(e.CadreGauche->Height, e.CadreMilieu->Height);
        // Passes the middle frame's growth on to the right one: 33 and 48 give 48 for both.
        if (e.CadreDroit) e.CadreDroit->Height = std::max(e.CadreDroit->Height, e.CadreMilieu->Height);
    }
}

// Runs as a label is printed and acts only on captions that are numbers. The 2 added to the text
// width is a margin, so text of 79 in a label of 80 counts as too wide.
void TFicheBDDEdition::AjusterMilliard(TComposantEtat& Label)
{
    if (!GestionMilliard || !ZUBChaine::EstUnEntierFlottant(Label.Caption)) return;
    auto tropLarge = [&Label] { return TEtatComposants::LargeurTexte(Label.Police, Label.Caption) + 2 > Label.Width; };
    if (!tropLarge()) return;
    // The size must be recorded before the loop changes it, since RestaurerMilliard has no other
    // source for it.
    FTabComposantsMilliard.push_back({Label.Police.pointSize(), &Label});
    while (tropLarge() && Label.Police.pointSize() > TaillePoliceMinMilliard)
        Label.Police.setPointSize(Label.Police.pointSize() - 1);
    if (tropLarge()) Label.Caption = ZUBChaine::SupprimerEspaces(Label.Caption);
}

// Called after each band that has components; emptying the table lets the next band record its own
// labels.
void TFicheBDDEdition::RestaurerMilliard()
{
    if (!GestionMilliard) return;
    for (const TComposantMilliard& c : FTabComposantsMilliard) c.Composant->Police.setPointSize(c.TaillePoliceOrigine);
    FTabComposantsMilliard.clear();
}

// The language is stored even without a report; with one, its non-empty label captions are
// translated at once.
void TFicheBDDEdition::SetLangue(quint8 Valeur)
{
    if (Valeur == FLangue) return;
    FLangue = Valeur;
    if (!FQuickRep) return;
    const IEditionDossier& dossier = EditionDossier();
    for (TComposantEtat* c : FQuickRep->Composants()) {
        if (c->Genre != TGenreComposant::Label || c->Caption.isEmpty()) continue;
        // The hint keeps the source text from the first translation on. Every later change starts
        // from it, so going from language 1 to 2 does not translate a translation.
        if (c->Hint.isEmpty()) c->Hint = c->Caption;
        c->Caption = dossier.TraduireLibelle(ContexteTraductionQR, c->Hint, FLangue);
    }
}

TFormPrevisuGen* TFicheBDDEdition::Previsualiser()
{
    if (!FQuickRep) return nullptr;
    auto* prev = new TFormPrevisuGen(FContexte);
    // The preview is created without a parent and frees itself when closed.
    prev->setAttribute(Qt::WA_DeleteOnClose);
    prev->GererMacros = false;
    prev->SetSurGEDClick(SurGEDClick);
    prev->SurMailClick = SurMailClick;
    prev->AjouterEtat(FQuickRep->EnEtatBandes());
    if (GestionBoutonPrev) GestionBoutonPrev->AffilierPrev(*prev);
    // Must follow AjouterEtat, because the handler counts and renames the preview's reports, and
    // the setting of the archive handler, which it may withdraw.
    if (SurPrevisualiser) SurPrevisualiser(*prev);
    // The preview goes with the window it shows.
    connect(this, &QObject::destroyed, prev, &QWidget::close);
    prev->show();
    return prev;
}

void TFicheBDDEdition::SurPrevisualiserEdition(TFormPrevisuGen& Prev)
{
    IEditionDossier& dossier = EditionDossier();
    TFormChoixImpression& choix = *Prev.FormChoixImpression();
    choix.CheminEtats = dossier.CheminChoixImpression();
    if (dossier.DossierOuvert()) {
        bool ged = static_cast<bool>(SurGEDClick);
        if (!dossier.DossierClassableGed()) {
            // Withdraws archiving from this preview only; the window's own handler remains for the
            // next one.
            Prev.SetSurGEDClick(nullptr);
            ged = false;
        }
        const QString email = dossier.EmailDossier();
        if (ged || dossier.ModeAccesClient()) {
            ActiverControlesGed(FctCode, choix.CheckBoxGed, choix.RadioButtonGedAuto, nullptr, choix.CheckBoxCertifier,
                                choix.RadioButtonGedManuel);
            choix.SetEmailDossier(email);
        }
        Prev.AdresseEMailDest = email;
    } else {
        Prev.SetSurGEDClick(nullptr);
    }
    if (Prev.NombreEtats() > 1) {
        // The name is computed once from the first title, before the loop overwrites it, and then
        // shared by all the reports.
        const QString nom = FMasqueDocument->NomDocument(FctCode, Prev.TitreEtat(0), false, QString());
        for (int i = 0; i < Prev.NombreEtats(); ++i) Prev.SetTitreEtat(i, nom);
    } else if (FQuickRep) {
        FQuickRep->ReportTitle = FMasqueDocument->NomDocument(FctCode, FQuickRep->ReportTitle, false, QString());
        if (Prev.NombreEtats() == 1) Prev.SetTitreEtat(0, FQuickRep->ReportTitle);
    }
}

void TFicheBDDEdition::SurGEDClickEdition(TFormPrevisuGen& Prev, const QString& Fichier, TChoixUtilImpression Choix,
                                          bool FichierCertifie)
{
    IEditionDossier& dossier = EditionDossier();
    QString titre = Prev.NombreEtats() > 0 ? Prev.TitreEtat(0) : QString();
    // The title falls back in order: the preview's first report, the window's report, then the
    // function's label.
    if (titre.isEmpty() && FQuickRep) titre = FQuickRep->ReportTitle;
    if (titre.isEmpty()) titre = dossier.LibelleFonction(FctCode);
    // One entry of three fields separated by semicolons, for example "a.pdf;Balance;3" for choice
    // bits 3.
    const QString liste = Fichier + u';' + titre + u';' + QString::number(Choix.Bits);
    IdentifiantGedEdition =
        dossier.ArchiverDocumentsGed(FctCode, liste, FMasqueDocument->DateGed(FctCode), FichierCertifie);
}

void TFicheBDDEdition::SurMailClickEdition(TFormPrevisuGen&, const QString& EMail, const QString& Fichier)
{
    // Both values go into a single arg call, so a percent sign in the first cannot be taken for a
    // placeholder by the second.
    const QString texte = QStringLiteral("Edition générée le %1 à %2.")
                              .arg(FormatDateTime(QStringLiteral("dd/mm/yyyy"), Date()),
                                   FormatDateTime(QStringLiteral("hh:nn:ss"), Now()));
    EditionDossier().EnvoyerMailFichier(EMail, QStringLiteral("Transfert d'une édition par e-mail"), texte, Fichier);
}

// Sets the archiving controls from the user's rights and the archiving program. Any control may be
// null, as the preview does for the image.
void TFicheBDDEdition::ActiverControlesGed(const QString& Fct, QCheckBox* CheckBoxGed, QRadioButton* RadioButtonGedAuto,
                                           QWidget* Image, QWidget* GroupBoxCertifier,
                                           QRadioButton* RadioButtonGedManuel)
{
    Q_UNUSED(RadioButtonGedManuel);
    const IEditionDossier& dossier = EditionDossier();
    auto activer = [](QWidget* w, bool Actif) {
        if (w) w->setEnabled(Actif);
    };
    if (!dossier.DroitGed()) {
        activer(CheckBoxGed, false);
        activer(RadioButtonGedAuto, false);
        activer(Image, false);
        return;
    }
    // With the right granted but another program in use, the controls are left exactly as they
    // were.
    if (dossier.ProgrammeGed() != 2) return;
    activer(RadioButtonGedAuto, true);
    if (dossier.ModeAccesClient()) {
        if (Image) Image->setVisible(false);
        activer(CheckBoxGed, false);
        // Client access reverses the activation made just above, so automatic archiving is offered
        // only outside that mode.
        activer(RadioButtonGedAuto, false);
    } else if (Image) {
        Image->setEnabled(true);
        Image->setVisible(true);
    }
    if (GroupBoxCertifier) GroupBoxCertifier->setVisible(!dossier.ModeAccesClient());
    if (CheckBoxGed) {
        const QString plan = dossier.PlanClassementGed(Fct);
        CheckBoxGed->setToolTip(plan.isEmpty() ? QStringLiteral("Pas de plan de classement défini") : plan);
    }
}
