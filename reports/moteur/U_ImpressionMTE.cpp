/*
 * Prints a report, whose source is a banded template, a page form, a PDF, a workbook or text
 * document turned into a PDF, or a report class, onto a preview, the printer, a PDF, page files or
 * a label picture. Executer loads the source if needed, binds the data and calls Imprimer, which
 * picks a generator from the format to print. Band reports go down through Groupe, PlacerBande,
 * ImprimerBande and Dessiner, page forms straight to ImprimerBande. The stages share the template
 * model, the height already used on the page (FY), the page number and the drawing frame FRepere,
 * so a document has to be started before a component is drawn.
 */
#include "U_ImpressionMTE.h"

#include "CheminWindows.h"
#include "TMemDataSet.h"
#include "U_ChampDynamique.h"
#include "U_EditionDossier.h"
#include "U_Impression.h"
#include "U_ZUBChemin.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "U_ZoneCommentaire.h"

#include <QPainter>
#include <QTransform>
#include <QDir>
#include <QFileInfo>

#include "U_FichiersEditeur.h"
#include "U_ImageOle.h"

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <mutex>

namespace {

// One generation at a time in the whole process: the destinations are shared.
std::mutex& VerrouGeneration()
{
    // Built by the first caller; the language makes this initialisation happen once even when two
    // threads arrive together.
    static std::mutex verrou;
    return verrou;
}

const QString NomDonneesPropres = QStringLiteral("TImpressionMTE_Donnees");

// The library's own exceptions carry their text as a QString; any other one is read through what()
// as UTF-8.
QString MessageDe(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const Exception*>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

// Below this resolution (dots per inch) a device is a screen's, or a PDF written at it: a page is
// rendered at twice its resolution there.
constexpr double ResolutionEcranDoublee = 150;
// The finest resolution a raster page is rendered at: finer than print shows, 35 MB an A4 page.
constexpr double ResolutionRasterMax = 300;

// The resolution a PDF page of Taille points is rendered at to fill Cible device pixels: the
// device's own, twice a screen's (so that a PDF written at screen resolution keeps readable text),
// never more than ResolutionRasterMax: a printer at 1200 dpi would otherwise take gigabytes a page
// for no visible gain. Both axes are scaled alike, so the page keeps its shape.
QSizeF ResolutionRendu(const QSizeF& Taille, const QSizeF& Cible)
{
    // A PDF point is 1/72 inch. An A4 page of 595 x 842 points on 794 x 1123 pixels gives about 96
    // dpi, doubled to 192. At 1200 dpi the factor is 1, cut to 300/1200 = 0.25, so the page is
    // rendered at 300. The cut only ever acts on resolutions that were not doubled, since twice
    // less than 150 stays under 300.
    const double xres = 72.0 * Cible.width() / Taille.width();
    const double yres = 72.0 * Cible.height() / Taille.height();
    double facteur = std::max(xres, yres) < ResolutionEcranDoublee ? 2.0 : 1.0;
    facteur = std::min(facteur, ResolutionRasterMax / std::max(xres, yres));
    return QSizeF(xres * facteur, yres * facteur);
}

} // namespace

// With MultiThread, WriterPDF() gives this engine a PDF writer of its own instead of the
// context's, and ChargerQR refuses report classes.
TImpressionMTE::TImpressionMTE(TContexteImpression& Contexte, bool MultiThread)
    : FContexte(Contexte)
    , FMultiThread(MultiThread)
{
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TImpressionMTE::~TImpressionMTE() = default;

// A template without bands also counts as a page form, and the test on the count comes first so
// that band 1 is not asked of an empty list. Lists are numbered from 1. Code that goes on to use
// band 1 therefore checks EtatCharge() as well.
bool TImpressionMTE::FDP() const
{
    return FModele->Bandes.NbComposants() == 0 || FModele->Bandes.LComposant(1)->TypeBande() == tbFDP;
}

// Loading.

void TImpressionMTE::Charger()
{
    // The former model goes first, with all that points into it; a reload starts from an empty
    // model.
    Reinitialiser();
    FPoliceCommentaire.reset();
    // Only the first load sets it, so it still names the first source if FichierSource changes
    // before a reload.
    if (FFichierSourceOrigine.isEmpty())
        FFichierSourceOrigine = FichierSource;
    // A report class has no template: none of the component settings below apply, and
    // SurApresChargement is not called for it.
    if (FormatEtat() == feQuickRep) {
        ChargerQR();
        return;
    }
    ChargerFichierMTE(FichierSource, Header, *FModele, FichierStyle);
    if (FDP() && EtatCharge() && !Header._FichierCom.isEmpty()) {
        TCBande& page = *FModele->Bandes.LComposant(1);
        // A comment zone already in the page is used as it stands and only takes its font from the
        // style file; a second zone is never laid over it.
        if (ZoneDeBande(page)) {
            if (!FichierStyle.isEmpty())
                FPoliceCommentaire = PoliceZoneCommentaire(FichierStyle);
        } else {
            // A page form naming a comment file prints it over the whole page.
            auto* nouvelle = FModele->Adopter(std::make_unique<TCCommentaire>());
            nouvelle->Rect = page.Rect;
            nouvelle->Brosse = bsClear;
            nouvelle->Contour = 0;
            nouvelle->PageComplete = true;
            // The model owns the zone through Adopter; it must also be in the component list,
            // which the loop below walks, and among the band's children, which are what
            // ImprimerBande draws.
            FModele->Composants.Ajoute(nouvelle);
            nouvelle->SetBandeMere(&page);
            page.ComposantsEnfants().Ajoute(nouvelle);
        }
    }
    // The tests are independent, not an else chain, because one component can be of several of
    // these types. A caller's hook is only set when there is one.
    for (TCComposant* c : FModele->Composants) {
        if (auto* dyna = dynamic_cast<TCDyna*>(c); dyna && SurEvaluerDynas)
            dyna->SurEvaluer = SurEvaluerDynas;
        if (auto* calcul = dynamic_cast<TCCalcul*>(c); calcul && SurRefsNonTrouvees)
            calcul->SurRefNonTrouvee = SurRefsNonTrouvees;
        if (auto* rubrique = dynamic_cast<TCRubrique*>(c); rubrique && Header._TypeAcces == taNormal)
            rubrique->SetCleDeFusion(QString());
        // A document of the template itself shows its picture; a style's page document is
        // printed by the document print.
        if (auto* ole = dynamic_cast<TCOle*>(c); ole && !ole->ComposantStyle && (!CadreDuDocument(*ole) || ConversionEchouee()))
            ChargerOleDuModele(*ole);
        if (auto* derniere = dynamic_cast<TCLigneDer*>(c); derniere && EtatCharge())
            derniere->HauteurBDP = FModele->Bandes.LComposant(FModele->Bandes.NbComposants())->Rect.Hauteur();
        // The template's own texts, not the values its fields will print.
        if (auto* libelle = dynamic_cast<TCLabel*>(c); libelle && Langue != 0 && !dynamic_cast<TCChampDynamique*>(c))
            libelle->Caption = EditionDossier().TraduireLibelle(ContexteTraduction, libelle->Caption, Langue);
    }
    // The groups are found before the caller's hook runs, so that it sees a fully loaded report.
    if (!FDP())
        ConstruireRuptures();
    if (SurApresChargement)
        SurApresChargement(*this);
}

// FRuptures and FDetail point at bands of the model, and FZones is keyed by component address.
// They are emptied with the model, or a new component allocated at an old address would be given
// the text of the one before. The PDF of a converted document is not touched and serves again
// after a reload.
void TImpressionMTE::Reinitialiser()
{
    FRuptures.clear();
    FDetail = nullptr;
    FBourrage.reset();
    FZones.clear();
    FModele = std::make_unique<TModeleMTE>();
}

int TImpressionMTE::NbChampsModifiables() const
{
    int n = 0;
    for (TCComposant* c : FModele->Composants)
        if (auto* r = dynamic_cast<TCRubrique*>(c); r && r->NiveauTab == ntModif)
            ++n;
    return n;
}

int TImpressionMTE::NbChampsInteractifs() const
{
    int n = 0;
    for (TCComposant* c : FModele->Composants)
        if (auto* r = dynamic_cast<TCRubrique*>(c); r && r->NiveauTab == ntInter)
            ++n;
    return n;
}

// The pointers are borrowed from the model: they hold until the next Charger, or until
// RetirerComposant frees the component.
std::vector<TCChampDynamique*> TImpressionMTE::ComposantsVivants() const
{
    std::vector<TCChampDynamique*> vivants;
    for (TCComposant* c : FModele->Composants)
        if (auto* d = dynamic_cast<TCChampDynamique*>(c))
            vivants.push_back(d);
    return vivants;
}

std::vector<TCOle*> TImpressionMTE::ComposantsOle() const
{
    std::vector<TCOle*> oles;
    for (TCComposant* c : FModele->Composants)
        if (auto* o = dynamic_cast<TCOle*>(c))
            oles.push_back(o);
    return oles;
}

// tcvCts and tcvSansCts start from the current type, not the template's: with tcvCts,
// ztcMonnetaireSansCts becomes ztcMonnetaire, and a type outside the four listed stays as it is.
// Only tcvOrigine goes back to what the template says.
void TImpressionMTE::SetTypeChampsVivants(TTypeChampsVivants Valeur)
{
    for (TCChampDynamique* d : ComposantsVivants()) {
        switch (Valeur) {
        case tcvOrigine: d->TypeChamp = d->TypeChampOrg(); break;
        case tcvCts:
            switch (d->TypeChamp) {
            case ztcMonnetaireSansZeroEtCts: d->TypeChamp = ztcMonnetaireSansZero; break;
            case ztcMonnetaireSansCts: d->TypeChamp = ztcMonnetaire; break;
            case ztcMonnetaireSansZeroEtCtsCpt: d->TypeChamp = ztcMonnetaireSansZeroCpt; break;
            case ztcMonnetaireSansCtsCpt: d->TypeChamp = ztcMonnetaireCpt; break;
            default: break;
            }
            break;
        case tcvSansCts: d->TypeChamp = ZUBFormater::EstFormatMonnetaireSansCts(d->TypeChamp); break;
        }
        // The caption follows the new format.
        d->SetEnChaine(d->EnChaine());
    }
}

// Names are cut at 255 characters. Only the header changes here: the new names count when the
// engine next creates its table or rebuilds its query, so call this before
// InitialiserSourceDeDonnees.
void TImpressionMTE::ModifierAccesBDD(const QString& Alias, const QString& Table)
{
    Header._Alias = Alias.left(255);
    Header._Table = Table.left(255);
}

// The two lists hold plain pointers, so the component leaves its band and the general list before
// Liberer gives it up. A position of 0 means it was not found. The caller's pointer must not be
// used afterwards.
void TImpressionMTE::RetirerComposant(TCComposant* Composant)
{
    if (TCBande* bande = Composant->BandeMere()) {
        const int numero = bande->ComposantsEnfants().RechercherComposant(Composant);
        if (numero > 0)
            bande->ComposantsEnfants().Supprime(numero);
    }
    const int numero = FModele->Composants.RechercherComposant(Composant);
    if (numero > 0)
        FModele->Composants.Supprime(numero);
    FModele->Liberer(Composant);
}

// The model takes ownership and the returned pointer is only lent. Without a band to hold it, the
// component is in the general list alone, so ImprimerBande does not draw it; a stamp still comes
// out through ImprimerTampons.
TCComposant* TImpressionMTE::AffilierComposant(std::unique_ptr<TCComposant> Composant)
{
    TCComposant* c = FModele->Adopter(std::move(Composant));
    FModele->Composants.Ajoute(c);
    TCBande* bande = FModele->Bandes.TrouverBandeMere(c);
    c->SetBandeMere(bande);
    if (bande)
        bande->ComposantsEnfants().Ajoute(c);
    return c;
}

// Only a page form draws stamps among its band's children, so only there does the place in the
// list decide what covers what; band reports draw them last, from ImprimerTampons.
TCTampon* TImpressionMTE::AffilierTampon(std::unique_ptr<TCTampon> Tampon, bool ArrierePlan)
{
    if (!ArrierePlan || !FDP())
        return static_cast<TCTampon*>(AffilierComposant(std::move(Tampon)));
    TCTampon* tampon = FModele->Adopter(std::move(Tampon));
    FModele->Composants.Ajoute(tampon);
    TCBande* bande = FModele->Bandes.TrouverBandeMere(tampon);
    tampon->SetBandeMere(bande);
    if (!bande)
        return tampon;
    // The band draws its children in order: its labels leave, the stamp comes, they come back.
    TListeComposants& enfants = bande->ComposantsEnfants();
    // Supprime(i) brings the next child to position i, so i moves on only when a child stays.
    // Children frame, label A, picture, label B end as frame, picture, stamp, A, B: the stamp
    // covers the picture and the labels stay readable over it. Labels anchored to the style keep
    // their place.
    std::vector<TCComposant*> textes;
    for (int i = 1; i <= enfants.NbComposants();) {
        TCComposant* c = enfants.LComposant(i);
        if (dynamic_cast<TCLabel*>(c) && !dynamic_cast<TCTampon*>(c) && c->AncreStyle == esAucun)
            textes.push_back(enfants.Supprime(i));
        else
            ++i;
    }
    enfants.Ajoute(tampon);
    for (TCComposant* c : textes)
        enfants.Ajoute(c);
    return tampon;
}

// Takes in the objects Charger leaves out too: those of the style and the frame of the document
// itself.
void TImpressionMTE::RafraichirLiensOLE()
{
    for (TCOle* o : ComposantsOle())
        ChargerOleDuModele(*o);
}

// The frame of the page a workbook or Word état is given prints only when the document cannot be
// turned into a PDF: drawn before the conversion is tried, it would start LibreOffice a second
// time for a page the PDF replaces.
bool TImpressionMTE::CadreDuDocument(const TCOle& Ole) const
{
    const TFormatEtat format = FormatEtat();
    return (format == feExcel || format == feWord) && !Ole.ComposantStyle && Ole.NomFichier == FichierSource;
}

// False as long as no conversion was tried, which is why Charger passes over the document's frame
// on a first load and loads it on a reload after a failure.
bool TImpressionMTE::ConversionEchouee() const { return FConversionEssayee && FFichierExcelEnPdf.isEmpty(); }

// A workbook shown in the template is recalculated by the macro the caller names for that.
void TImpressionMTE::ChargerOleDuModele(TCOle& Ole)
{
    TTraitementDocument traitement;
    if (!MacroForcerCalculExcel.isEmpty() && EstFichierExcel(Ole.NomFichier))
        traitement.Macros << QStringList{MacroForcerCalculExcel};
    RafraichirOle(Ole, traitement);
}

QList<QStringList> TImpressionMTE::AppelsMacro(bool Interaction) const
{
    // The conversion to PDF asks with Interaction false, so a macro set to emInteraction is not
    // run by it.
    if (Macro.isEmpty() || ExecutionMacro == emJamais || (ExecutionMacro == emInteraction && !Interaction))
        return {};
    // At most 16 elements: the macro's name and 15 arguments. The text Maj;12;;"";; splits into
    // six elements; the two empty ones at the end go, then "" becomes an empty text, which leaves
    // Maj with the arguments 12, empty, empty. An empty argument in the middle stays, since it
    // holds the position of those after it. Trimming has to come before the "" are emptied, or a
    // wanted empty text at the end would be dropped.
    QStringList appel = Macro.split(u';').mid(0, 16);
    // Arguments left empty at the end are not passed; "" is an empty text.
    while (appel.size() > 1 && appel.last().isEmpty())
        appel.removeLast();
    for (QString& element : appel)
        if (element == QLatin1String("\"\""))
            element.clear();
    return {appel};
}

void TImpressionMTE::ConstruireRuptures()
{
    // Groups are stored as pairs, outermost first: FRuptures[2k] opens group k and FRuptures[2k +
    // 1] closes it. Openings are looked for downwards from band 2, closings upwards from the
    // footer. With header, D1, D2, detail, F2, F1, footer as bands 1 to 7, D1 pairs with 6, then
    // D2 with 5, giving 2, 6, 3, 5.
    const TListeBandes& bandes = FModele->Bandes;
    int dernier = bandes.NbComposants();
    int debut = bandes.RechercherBande(tbDebutRupture, 2);
    while (debut > 0) {
        FRuptures.push_back(bandes.LComposant(debut));
        --dernier;
        while (dernier > debut && bandes.LComposant(dernier)->TypeBande() != tbFinRupture)
            --dernier;
        // An opening band whose closing band is not found below it makes the template unusable:
        // the nesting that Groupe relies on would not hold.
        if (dernier <= debut)
            throw EMoteurImpression(ceMauvaisFormat, FichierSource);
        FRuptures.push_back(bandes.LComposant(dernier));
        debut = bandes.RechercherBande(tbDebutRupture, debut + 1);
        if (debut >= dernier)
            break;
    }
    const int detail = bandes.RechercherBande(tbDetail, 1);
    FDetail = detail > 0 ? bandes.LComposant(detail) : nullptr;
    // The filler band takes the detail's width and colour, so the blank end of a page looks like
    // the rows above it. It exists for band reports only, and Remplir does nothing without it.
    FBourrage = std::make_unique<TCBande>();
    FBourrage->SetTypeBande(tbComplementaire);
    if (FDetail) {
        FBourrage->Rect = {FDetail->Rect.Left, 0, FDetail->Rect.Right, 0};
        FBourrage->Couleur = FDetail->Couleur;
    }
}

// Data.

QStringList TImpressionMTE::RequeteSQL() const
{
    QStringList sql{QStringLiteral("SELECT * FROM ") + Header._Table};
    // Splitting an empty text gives one empty value, not none: without this test an empty scope
    // would select the rows whose first group field is empty instead of all rows.
    const QStringList valeurs = FPortee.isEmpty() ? QStringList() : FPortee.split(u';');
    int conditions = 0;
    // The first condition opens the WHERE, the next ones are joined by AND. With groups on DEPT
    // and VILLE, the scope "75;Paris" asks for DEPT equal to the text 75 and VILLE equal to Paris.
    // Values beyond the number of groups are ignored, and fewer values leave the inner groups
    // free.
    const auto condition = [&](const QString& Texte) {
        sql << (conditions++ == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + Texte;
    };
    // Each value is a literal of its own: a quote inside it selects the rows that hold it.
    for (int k = 0; k < valeurs.size() && 2 * static_cast<size_t>(k) < FRuptures.size(); ++k)
        condition(static_cast<TCRupture*>(FRuptures[2 * k])->Champ + QStringLiteral(" = ") + ZUBValSQLJet::Texte(valeurs[k]));
    // Groupe ends a group as soon as the key changes, so the rows of a group must follow each
    // other: hence the sort on the group fields, outermost first. With UtiliseMTEIndex the order
    // is that of MTE_NUM instead, and the groups follow it.
    if (UtiliseMTEIndex) {
        condition(QStringLiteral("MTE_TYPE <> \"S\""));
        sql << QStringLiteral("ORDER BY MTE_NUM");
    } else if (!FRuptures.empty()) {
        QStringList champs;
        for (size_t k = 0; k < FRuptures.size(); k += 2)
            champs << static_cast<TCRupture*>(FRuptures[k])->Champ;
        sql << QStringLiteral("ORDER BY ") + champs.join(QStringLiteral(", "));
    }
    return sql;
}

// Needs FRequete to exist. It leaves the query closed; GenerationMTE opens it.
void TImpressionMTE::ConstruireRequete()
{
    FRequete->Close();
    FRequete->SetDatabaseName(Header._Alias);
    FRequete->SetSQL(RequeteSQL());
}

// Before the query exists the scope is only remembered, and ConstruireRequete picks it up later.
// It acts through the engine's own query alone: a dataset given by the caller, or the plain table
// of a report without groups, is not filtered by it.
void TImpressionMTE::SetPortee(const QString& Valeur)
{
    if (Valeur == FPortee)
        return;
    FPortee = Valeur;
    if (FRequete)
        ConstruireRequete();
}

void TImpressionMTE::InitialiserSourceDeDonnees()
{
    // The caller's hook comes first because it may supply Donnees; the engine creates a source of
    // its own only when there is still none.
    if (SurInitialiserSourceDeDonnees)
        SurInitialiserSourceDeDonnees(*this);
    if (!Donnees && (!Header._Alias.isEmpty() || !Header._Table.isEmpty())) {
        if (FRuptures.empty()) {
            // Without groups nothing asks for another order than the table's own key.
            FTable = std::make_unique<TZUBTable>(NomDonneesPropres);
            FTable->SetDatabaseName(Header._Alias);
            FTable->SetTableName(Header._Table);
            FTable->SetIndexName(QStringLiteral("PrimaryKey"));
            Donnees = FTable.get();
        } else {
            FRequete = std::make_unique<TZUBQuery>(NomDonneesPropres);
            ConstruireRequete();
            Donnees = FRequete.get();
        }
    }
    // A template with data fields needs a source, and the missing one is reported here, before a
    // document is started. A template without such fields passes with no source at all.
    for (TCComposant* c : FModele->Composants) {
        if (auto* rubrique = dynamic_cast<TCRubrique*>(c))
            rubrique->Donnees = &VerifierSourceDeDonnees();
        else if (auto* dyna = dynamic_cast<TCCalculDyna*>(c))
            dyna->Donnees = &VerifierSourceDeDonnees();
    }
}

TMemDataSet& TImpressionMTE::VerifierSourceDeDonnees() const
{
    if (!Donnees)
        throw EMoteurImpression(ceErreurBDD);
    return *Donnees;
}

// No dataset counts as finished, so loops over the rows can run without a test of their own.
bool TImpressionMTE::FinDonnees() const
{
    return !Donnees || Donnees->Eof();
}

// FEnreg counts the rows passed since the start of the generation; Groupe reads 0 as "nothing
// printed yet". Donnees must be set, which callers ensure by testing FinDonnees() first.
void TImpressionMTE::Suivant()
{
    Donnees->Next();
    ++FEnreg;
}

// Generation.

void TImpressionMTE::Executer()
{
    if (!EtatCharge())
        Charger();
    InitialiserSourceDeDonnees();
    Imprimer();
}

// A negative Maximum leaves the bar's own maximum unchanged.
void TImpressionMTE::Progression(int Position, int Maximum)
{
    if (!BarreDeProgression)
        return;
    if (Maximum >= 0)
        BarreDeProgression->SetMaximum(Maximum);
    BarreDeProgression->SetPosition(Position);
}

void TImpressionMTE::AvancerProgression()
{
    if (BarreDeProgression)
        BarreDeProgression->SetPosition(BarreDeProgression->Position() + 1);
}

void TImpressionMTE::AfficherProgression(bool Visible)
{
    if (BarreDeProgression)
        BarreDeProgression->SetVisible(Visible);
}

void TImpressionMTE::Imprimer(const TTexteProgression& ProgressionImprimer, const QString& TexteProgression)
{
    ZUBLog::Signaler(QStringLiteral("Génération de l'état \"%1\" (mode : %2)")
                         .arg(FichierSource, QString::number(int(DestImp))));
    // Held to the end, failure handling included, since it stands outside the try. The mutex is
    // not recursive: a hook called during printing must not call Imprimer on the same thread, for
    // this engine or another.
    const std::lock_guard verrou(VerrouGeneration());
    FTermine = false;
    FImages.NouvelleImpression();
    try {
        // The format printed may differ from the source's: this call converts a workbook or
        // document, and answers fePDF when that worked.
        const TFormatEtat format = FormatEtatImpression();
        if (format != feMTE && BarreDeProgression)
            Progression(BarreDeProgression->Maximum());
        FNumPage = 1;
        switch (format) {
        case fePDF: ImprimerPDF(ProgressionImprimer, TexteProgression); break;
        case feQuickRep: ImprimerQR(); break;
        case feCmt: throw EMoteurImpression(ceAutreErreur, QStringLiteral("Etat \"cmt\" non imprimable directement !"));
        case feExcel:
        case feWord:
            // Without the office program, a document prints only through what its template shows.
            if (DestImp == diImprimante)
                throw EOSError(QStringLiteral("Excel n'est pas installé sur ce poste."));
            GenerationMTE();
            break;
        default: GenerationMTE();
        }
        // FNumPage starts at 1 and grows with each page turned, so at the end it is the number of
        // pages.
        if (GestionAutoPagination)
            NbPages = FNumPage;
        FNbPagesReel = FNumPage;
        Progression(0);
        if (DestImp == diNeant)
            ConstruireEtiquette();
    } catch (const std::exception& e) {
        // The document is given up before the exception leaves, while the lock still keeps other
        // engines off the destination. An EMoteurImpression goes out unchanged; any other
        // exception is wrapped in one that names the source and keeps the message.
        ZUBLog::Signaler(QStringLiteral("Génération de l'état impossible (%1) ! (\"%2\")").arg(FichierSource, MessageDe(e)));
        AbandonnerDocument();
        FTermine = true;
        if (dynamic_cast<const EMoteurImpression*>(&e))
            throw;
        throw EMoteurImpression(ceGenerationImpossible, FichierSource + QStringLiteral(" / \"") + MessageDe(e) + u'"');
    }
    FTermine = true;
}

// Null means "use the context's PDF writer", which is how the callers read it. The private writer
// is created on first use and then kept.
TWPPDFPrinterOrientable* TImpressionMTE::WriterPDF()
{
    if (!FMultiThread)
        return nullptr;
    if (!FPDFInterne)
        FPDFInterne = std::make_unique<TWPPDFPrinterOrientable>();
    return FPDFInterne.get();
}

// The document's title (a PDF's, a print job's): the template's own name, else its file's name
// without its folder, which says nothing to the reader.
QString TImpressionMTE::TitreDocument() const
{
    const QString nom = Header._NomEtat.trimmed();
    if (!nom.isEmpty())
        return nom;
    return QFileInfo(CheminWindows::VersLocal(FichierSource)).completeBaseName();
}

void TImpressionMTE::DebutDocumentCible()
{
    // A PDF falls through to the printer's case: without GestionSpool neither is opened here, nor
    // closed by FinDocumentCible, and FDocumentOuvert is not set, so several reports can go into
    // one document that is opened elsewhere.
    const auto orientation = Header._Orientation == 0 ? poPortrait : poLandscape;
    switch (DestImp) {
    case diFichiers:
    case diFenModif:
        Header._NomEtat = FichierSource.left(64);
        FPagesFichiers.DebutDocument(FichierDestination, Header);
        break;
    case diPDF:
        // The file is chosen only while the private writer is idle; once it is printing, its
        // document already has a name and the report is added to it.
        if (TWPPDFPrinterOrientable* pdf = WriterPDF(); pdf && !FichierDestination.isEmpty() && !pdf->Printing()) {
            QFile::remove(FichierDestination);
            pdf->FileName = FichierDestination;
        }
        [[fallthrough]];
    case diImprimante:
        if (!GestionSpool)
            return;
        [[fallthrough]];
    default:
        DebutDocument(FContexte, DestImp, orientation, TitreDocument(), WriterPDF());
    }
    FDocumentOuvert = true;
    // Taken once the document is open, because it reads the margins and size of the output.
    FRepere = Repere();
}

void TImpressionMTE::FinDocumentCible()
{
    // Cleared before closing: if the closing itself fails, AbandonnerDocument finds nothing open
    // and does not end the document a second time.
    FDocumentOuvert = false;
    if (DestImp == diFichiers || DestImp == diFenModif)
        FPagesFichiers.FinDocument();
    else if (!((DestImp == diPDF || DestImp == diImprimante) && !GestionSpool))
        FinDocument(FContexte, DestImp, WriterPDF());
    // The metafile is written from the preview's pages, so only after the document has been ended.
    if (DestImp == diEMF)
        FContexte.Prevu.SauverEtatEMF(FichierDestination);
}

void TImpressionMTE::AbandonnerDocument()
{
    // Does nothing unless DebutDocumentCible opened the document, so one that is managed elsewhere
    // is left alone. The printer and the PDF writer abort, while a preview is ended and emptied of
    // its pages.
    if (!FDocumentOuvert)
        return;
    FDocumentOuvert = false;
    try {
        switch (DestImp) {
        case diFichiers:
        case diFenModif: FPagesFichiers.FinDocument(); break;
        case diPDF: (WriterPDF() ? *WriterPDF() : FContexte.PDF).Abort(); break;
        case diImprimante: FContexte.Imprimante.Abort(); break;
        case diNeant:
            FContexte.SecondPrevu.EndDoc();
            FContexte.SecondPrevu.CleanUp();
            break;
        default:
            FContexte.Prevu.EndDoc();
            FContexte.Prevu.CleanUp();
        }
    } catch (const std::exception& e) {
        // The first failure is the one the caller sees; this one is only told.
        ZUBLog::Signaler(QStringLiteral("Abandon du document \"%1\" : %2").arg(FichierSource, MessageDe(e)));
    }
}

TRepereDessin TImpressionMTE::Repere()
{
    TRepereDessin r;
    r.Dest = DestImp;
    r.HauteurPageOrg = HauteurPageOrg();
    // The function keeps this, so the frame must not be used after the engine is gone. It takes
    // offsets and scales from R, the frame it is called with, not from the one being built.
    r.DessinerCommentaire = [this](const TCCommentaire& C, QPainter& Canvas, const TRepereDessin& R) {
        // The text is laid out in template units inside the frame less its margin.
        const double marge = 12 + C.Contour;
        Canvas.save();
        Canvas.translate(R.DecalageX, R.DecalageY);
        Canvas.scale(R.EchelleX, R.EchelleY);
        const QRectF zone = C.PageComplete ? QRectF(C.Rect.Left, C.Rect.Top, C.Rect.Largeur(), C.Rect.Hauteur())
                                           : QRectF(C.Rect.Left + marge, C.Rect.Top + marge, C.Rect.Largeur() - 2 * marge,
                                                    C.Rect.Hauteur() - 2 * marge);
        Zone(const_cast<TCCommentaire&>(C)).Dessiner(Canvas, zone, C.NumeroDePageLocal);
        Canvas.restore();
    };
    r.Resolution = DestImp == diImprimante ? FContexte.Imprimante.ResolutionSortie() : 96;
    // On the printer, template units are stretched to the printable area, each axis by its own
    // ratio: an area 4800 pixels wide for a template 800 wide gives 6. The PDF is only shifted by
    // its margin; the other outputs keep the frame's default values.
    if (DestImp == diImprimante) {
        const TInfosMargesImp& m = FContexte.Imprimante.InfosMargesImp();
        r.EchelleX = double(m.Largeur) / LargeurPageOrg();
        r.EchelleY = double(m.Hauteur) / HauteurPageOrg();
        r.DecalageX = m.Page.Left;
        r.DecalageY = m.Page.Top;
    } else if (DestImp == diPDF) {
        TWPPDFPrinterOrientable& pdf = WriterPDF() ? *WriterPDF() : FContexte.PDF;
        r.DecalageX = r.DecalageY = pdf.Marge();
    }
    return r;
}

void TImpressionMTE::GenerationMTE()
{
    Progression(100, 100);
    AfficherProgression(true);
    DebutDocumentCible();
    // A dataset already open is brought back to its first row, so a report can be printed twice or
    // from a dataset the caller has moved.
    if (Donnees) {
        if (Donnees->Active())
            Donnees->First();
        else
            Donnees->Open();
    }
    FEnreg = 0;
    // Totals left by an earlier print would otherwise be carried into this one.
    for (TCComposant* c : FModele->Composants)
        if (auto* calcul = dynamic_cast<TCCalcul*>(c)) {
            calcul->InvaliderResultat();
            calcul->SetEnDecimal(0);
        }
    if (FDP())
        GenererPageForme();
    else
        GenererBandes();
    // Only a source the engine created is closed; a dataset supplied by the caller stays open.
    if (FRequete && Donnees == FRequete.get())
        FRequete->Close();
    if (FTable && Donnees == FTable.get())
        FTable->Close();
    FinDocumentCible();
    AfficherProgression(false);
}

void TImpressionMTE::GenererBandes()
{
    if (DestImp == diFenModif)
        throw EMoteurImpression(ceAutreErreur,
                                QStringLiteral("Impossible de transférer un état de détail sur une fenêtre de modification !"));
    // The maximum is the number of rows, and PlacerBande moves the bar by one for each band that
    // uses up a row.
    Progression(0, VerifierSourceDeDonnees().RecordCount());
    FY = 0;
    if (FRuptures.empty()) {
        while (!FinDonnees()) {
            if (FDetail)
                PlacerBande(*FDetail);
            Suivant();
        }
    } else {
        // The body runs before the test, so the outermost group's opening and closing bands are
        // placed even when there is no row.
        do
            Groupe(0);
        while (!FinDonnees());
    }
    if (!Header._FichierCom.isEmpty())
        CommentaireApresDonnees();
    // The last page is closed by hand, since no further band will push it out: filler down to the
    // footer, the footer at the bottom, then the stamps over everything.
    Remplir();
    TCBande& pied = *FModele->Bandes.LComposant(FModele->Bandes.NbComposants());
    ImprimerBande(pied, HauteurPageOrg() - pied.Rect.Hauteur(), false);
    ImprimerTampons();
}

// The comment file after the data, in a band of its own placed as many times as its text needs,
// a whole page body when less than an eighth of the page is left.
void TImpressionMTE::CommentaireApresDonnees()
{
    // With a page of 1100, a header of 100, a footer of 60 and FY at 950, 90 units are left, under
    // the 137 of an eighth. The band is then made 940 high, a full body, which cannot fit here, so
    // PlacerBande turns the page and places it under the new header.
    const int h = HauteurPageOrg();
    const int hauteurPied = FModele->Bandes.LComposant(FModele->Bandes.NbComposants())->Rect.Hauteur();
    const int hauteurEntete = FModele->Bandes.LComposant(1)->Rect.Hauteur();
    const TRectangle modele = FDetail ? FDetail->Rect : FModele->Bandes.LComposant(1)->Rect;
    TCBande bande;
    bande.SetTypeBande(tbComplementaire);
    bande.Couleur = FDetail ? FDetail->Couleur : clBlanc;
    TCCommentaire zone;
    zone.Chemin = Header._CheminCom;
    zone.Fichier = Header._FichierCom;
    zone.Contour = 0;
    zone.Brosse = bsClear;
    zone.SetBandeMere(&bande);
    bande.ComposantsEnfants().Ajoute(&zone);
    // LgnDebut is where the text resumes. Drawing moves it on, and the loop takes a value of 0
    // after a band as the end of the text.
    zone.LgnDebut = 0;
    do {
        int place = h - hauteurPied - FY;
        if (place < h / 8)
            place = h - hauteurEntete - hauteurPied;
        bande.Rect = {modele.Left, 0, modele.Right, place};
        zone.Rect = bande.Rect;
        PlacerBande(bande);
    } while (zone.LgnDebut > 0);
    // The zone is a local variable: its entry must go before its address can be used again by
    // another one.
    FZones.erase(&zone);
}

void TImpressionMTE::GenererPageForme()
{
    if (!EtatCharge())
        return;
    // For taNormal each row fills one page, and the page is turned only if another row follows, so
    // no blank page ends the document. Pages are turned without stamps because a page form draws
    // its own as children of the band.
    TCBande& page = *FModele->Bandes.LComposant(1);
    switch (Header._TypeAcces) {
    case taNormal:
        VerifierSourceDeDonnees();
        while (!FinDonnees()) {
            ImprimerBande(page, 0, true);
            Suivant();
            if (!FinDonnees())
                NouvellePageCible(false);
        }
        break;
    case taEnreg:
        if (TCCommentaire* zone = ZoneDeBande(page))
            zone->LgnDebut = 0;
        ImprimerBande(page, 0, true);
        break;
    case taCommentaire: {
        TCCommentaire* zone = ZoneDeBande(page);
        if (!zone)
            throw EMoteurImpression(ceErreurFormatCommentaires);
        zone->LgnDebut = 0;
        ImprimerBande(page, 0, true);
        // The same page is printed again as long as text is left, each one resuming where the last
        // stopped.
        while (zone->LgnDebut > 0) {
            NouvellePageCible(false);
            ImprimerBande(page, 0, true);
        }
        break;
    }
    }
}

QString TImpressionMTE::CleGroupe(size_t K) const
{
    // The key joins the values of every level down to K, so a change in an outer group also ends
    // the inner ones: "75", tab, "Paris" differs from "92", tab, "Paris" though the town is the
    // same. K is the even index of an opening band. After the last row the values are empty.
    QStringList valeurs;
    for (size_t k = 0; k <= K; k += 2) {
        const QString champ = static_cast<TCRupture*>(FRuptures[k])->Champ.trimmed();
        valeurs << (champ.isEmpty() || FinDonnees() ? QString() : Donnees->FieldByName(champ).AsString());
    }
    return valeurs.join(u'\t');
}

void TImpressionMTE::Groupe(size_t K)
{
    auto& debut = *static_cast<TCRupture*>(FRuptures[K]);
    // Taken before any row is passed: it identifies the group that this call has to print.
    const QString cle = CleGroupe(K);
    // Filling the page is enough to get a new one: FY then reaches the footer, and PlacerBande
    // turns the page when the opening band no longer fits. FEnreg above 0 keeps the first group
    // from leaving an empty page before it.
    if (FEnreg > 0 && !debut.Masquer && debut.NouvellePage)
        Remplir();
    PlacerBande(debut);
    // An opening band with Lecture uses up the row it shows, so the details start at the next one.
    if (debut.Lecture && !FinDonnees())
        Suivant();
    while (!FinDonnees()) {
        if (CleGroupe(K) != cle)
            break;
        // The innermost level prints the rows; the others hand over to the next level, two indexes
        // further. That call takes its key from the current row, so it passes at least one row and
        // the loop always advances.
        if (K + 2 >= FRuptures.size()) {
            if (FDetail)
                PlacerBande(*FDetail);
            Suivant();
        } else {
            Groupe(K + 2);
        }
    }
    // By now the dataset stands on the first row after the group, or at its end.
    PlacerBande(*FRuptures[K + 1]);
}

void TImpressionMTE::Remplir()
{
    TCBande& pied = *FModele->Bandes.LComposant(FModele->Bandes.NbComposants());
    // With a page of 1100, a footer of 60 and FY at 700, the filler is 340 high and FY ends at
    // 1040, the top of the footer.
    const int hauteur = HauteurPageOrg() - pied.Rect.Hauteur() - FY;
    if (hauteur <= 0 || !FBourrage)
        return;
    FBourrage->Rect.Top = 0;
    FBourrage->Rect.Bottom = hauteur;
    ImprimerBande(*FBourrage, FY, false);
    FY += hauteur;
}

void TImpressionMTE::PlacerBande(TCBande& B)
{
    const int h = HauteurPageOrg();
    TCBande& pied = *FModele->Bandes.LComposant(FModele->Bandes.NbComposants());
    // The footer's height is always kept free. With a page of 1100, a footer of 60 and FY at 1000,
    // a band of 40 still fits and one of 41 goes to the next page.
    const bool tient = FY + B.Rect.Hauteur() + pied.Rect.Hauteur() <= h;
    const bool colore = (DestImp == diNeant || DestImp == diImprimante || DestImp == diPrevu || DestImp == diEMF)
                        && B.Couleur != clBlanc;
    // FY at 0 means that nothing is on the page yet, so the header comes first. On a page that is
    // full, the footer and the filler are printed before the page is turned, because afterwards
    // drawing goes to the new page.
    if (FY == 0 || !tient) {
        if (FY > 0)
            ImprimerBande(pied, h - pied.Rect.Hauteur(), false);
        if (!tient) {
            Remplir();
            NouvellePageCible(true);
        }
        TCBande& entete = *FModele->Bandes.LComposant(1);
        // A hidden header takes no height. On drawn outputs a coloured band is followed by a gap
        // of one unit: one of 20 placed at 100 brings FY to 121.
        FY = ImprimerBande(entete, 0, false) ? entete.Rect.Hauteur() + (colore ? 1 : 0) : 0;
    }
    const bool imprime = ImprimerBande(B, FY, true);
    // Counts the rows used up, by the detail or by an opening band that reads, even if the band
    // was hidden.
    if (const auto* rupture = dynamic_cast<const TCRupture*>(&B); &B == FDetail || (rupture && B.TypeBande() == tbDebutRupture && rupture->Lecture))
        AvancerProgression();
    // Running totals take in a row once its detail has been printed, so a hidden detail does not
    // count. They compute from the detail's children, wherever the total itself is placed.
    if (&B == FDetail && imprime) {
        for (TCComposant* c : FModele->Composants) {
            auto* calcul = dynamic_cast<TCCalcul*>(c);
            if (calcul && calcul->TypeCalcul != tcAucun) {
                calcul->ListeComposants = &B.ComposantsEnfants();
                calcul->Calculer(true);
            }
        }
    }
    if (imprime)
        FY += B.Rect.Hauteur() + (colore ? 1 : 0);
    // A tbEnfant band listed right after this one follows it at once, and so on down a chain of
    // them, even when this one was hidden. A band outside the model, such as the comment's, is not
    // in the list and has none.
    const int rang = FModele->Bandes.RechercherComposant(&B);
    if (rang > 0 && rang < FModele->Bandes.NbComposants() && FModele->Bandes.LComposant(rang + 1)->TypeBande() == tbEnfant)
        PlacerBande(*FModele->Bandes.LComposant(rang + 1));
}

void TImpressionMTE::Evaluer(TCBande& B, bool Fusion)
{
    // Two passes: every result of the band is invalidated before any is computed, so a calculation
    // that uses another does not pick up an old value, whatever their order.
    for (TCComposant* c : B.ComposantsEnfants()) {
        if (auto* calcul = dynamic_cast<TCCalcul*>(c))
            calcul->InvaliderResultat();
        if (auto* dyna = dynamic_cast<TCCalculDyna*>(c))
            dyna->Fusion();
    }
    for (TCComposant* c : B.ComposantsEnfants()) {
        if (auto* rubrique = dynamic_cast<TCRubrique*>(c)) {
            // Header, footer and filler come with Fusion false: their fields keep the value they
            // had instead of taking the row the dataset has already reached.
            if (Fusion)
                rubrique->Fusion();
        } else if (auto* systeme = dynamic_cast<TCSysteme*>(c)) {
            if (systeme->Code() == QLatin1String("PAGE(G)"))
                systeme->NbPagesAvant = NbPagesAvant;
            systeme->Evaluer();
        } else if (auto* calcul = dynamic_cast<TCCalcul*>(c)) {
            // Running totals are not computed here but in PlacerBande, row by row; here they only
            // show what they hold.
            if (calcul->TypeCalcul == tcAucun)
                calcul->Calculer(false);
            if (auto* dyna = dynamic_cast<TCCalculDyna*>(c))
                dyna->MAJDonnees();
        } else if (auto* d = dynamic_cast<TCDyna*>(c)) {
            d->Evaluer();
        }
    }
}

void TImpressionMTE::Dessiner(TCComposant& C, int Decalage)
{
    auto* champ = dynamic_cast<TCChampDynamique*>(&C);
    if (champ && champ->SurAvantImpression)
        champ->SurAvantImpression(*champ);
    // The component is moved for the time of the drawing and put back even on failure: its
    // rectangle is the template's and serves again for each row and page.
    C.Rect.Top += Decalage;
    C.Rect.Bottom += Decalage;
    try {
        if (DestImp == diFichiers || DestImp == diFenModif)
            FPagesFichiers.Imprimer(C);
        else
            DessinerComposant(C, *FContexte.Sortie(DestImp, WriterPDF()).Canvas(), FRepere, FImages);
    } catch (...) {
        C.Rect.Top -= Decalage;
        C.Rect.Bottom -= Decalage;
        throw;
    }
    C.Rect.Top -= Decalage;
    C.Rect.Bottom -= Decalage;
    if (champ && champ->SurApresImpression)
        champ->SurApresImpression(*champ);
}

bool TImpressionMTE::ImprimerBande(TCBande& B, int Y, bool Fusion)
{
    // The hook may set Masquer to hide the band. The flag is good for one print only: it is reset
    // at once, and false tells PlacerBande to give the band no height.
    if (SurImprimerBande)
        SurImprimerBande(B);
    if (B.Masquer) {
        B.Masquer = false;
        return false;
    }
    for (TCComposant* c : B.ComposantsEnfants()) {
        c->NumeroDePageLocal = FNumPage;
        if (auto* zone = dynamic_cast<TCCommentaire*>(c))
            ChargerCommentaire(*zone);
    }
    // For diNeant, the label picture, nothing is evaluated: the template is drawn without its
    // data.
    if (DestImp != diNeant)
        Evaluer(B, Fusion);
    // A band at 300 in the template printed at 720 shifts by 420, so its child at 310 is drawn at
    // 730.
    const int decalage = Y - B.Rect.Top;
    Dessiner(B, decalage);
    const bool modeleBandes = !FDP();
    for (TCComposant* c : B.ComposantsEnfants()) {
        // In a band report the stamps belong to the page, not to the band, and ImprimerTampons
        // draws them over the finished page.
        if (modeleBandes && dynamic_cast<TCTampon*>(c))
            continue;
        Dessiner(*c, decalage);
        auto* calcul = dynamic_cast<TCCalcul*>(c);
        // A total starts again from 0 once printed, so one in a closing band covers its own group
        // only.
        if (calcul && calcul->TypeCalcul != tcAucun && DestImp != diNeant) {
            calcul->InvaliderResultat();
            calcul->SetEnDecimal(0);
        }
    }
    return true;
}

void TImpressionMTE::ImprimerTampons()
{
    for (TCComposant* c : FModele->Composants)
        if (dynamic_cast<TCTampon*>(c))
            Dessiner(*c, 0);
}

void TImpressionMTE::NouvellePageCible(bool AvecTampons)
{
    // Stamps go on the page being left, so they are drawn before it is turned. FY back at 0 makes
    // PlacerBande print the header.
    if (AvecTampons)
        ImprimerTampons();
    if (DestImp == diFichiers || DestImp == diFenModif)
        FPagesFichiers.NouvellePage();
    else
        NouvellePage(FContexte, DestImp, WriterPDF());
    ++FNumPage;
    FY = 0;
}

// The workbook or document turned into a PDF once per engine, on a copy in the engine's private
// folder (the source left untouched): a workbook's macro runs first, then its own "MajLiaison" and
// "RecalculClasseur" when it has them, its links are refreshed and it is recalculated.
void TImpressionMTE::ConvertirEnPdf()
{
    TTraitementDocument traitement;
    traitement.GenreVerifie = true;
    if (FormatEtat() == feExcel) {
        traitement.Macros = AppelsMacro(false);
        traitement.MacrosSiPresentes = {QStringLiteral("MajLiaison"), QStringLiteral("RecalculClasseur")};
        traitement.Recalculer = true;
        if (!FichierMacro.isEmpty() && !traitement.Macros.isEmpty())
            ZUBLog::Signaler(QStringLiteral("Fichier de macros \"%1\" non chargé : la macro \"%2\" est cherchée dans le classeur")
                                 .arg(FichierMacro, traitement.Macros.first().first()));
    }
    // The copy keeps the source's name (its macros may read it) in the engine's private folder, as
    // its PDF does: two engines converting same-named documents of two dossiers never write over,
    // nor print, each other's, and another user of the workstation cannot read them.
    try {
        // Failures here are logged, not thrown: the PDF's name stays empty, which is how
        // ConversionEchouee() knows. The folder is kept in a member because ImprimerPDF reads the
        // PDF from it later.
        FDossierConversion = ZUBChemin::CreerDossierTempPrive(QStringLiteral("etat"));
    } catch (const EOSError& e) {
        ZUBLog::Signaler(QStringLiteral("Conversion en PDF de \"%1\" impossible : %2").arg(FichierSource, e.Message()));
        return;
    }
    const QString copie = FDossierConversion->filePath(QFileInfo(CheminWindows::VersLocal(FichierSource)).fileName());
    if (!QFile::copy(CheminWindows::VersLocal(FichierSource), copie)) {
        ZUBLog::Signaler(QStringLiteral("Copie de \"%1\" impossible pour sa conversion en PDF").arg(FichierSource));
        return;
    }
    FFichierExcelEnPdf = ConvertirDocumentEnPdf(copie, FDossierConversion->path(), traitement);
}

TFormatEtat TImpressionMTE::FormatEtatImpression()
{
    const TFormatEtat format = FormatEtat();
    if (format != feExcel && format != feWord)
        return format;
    if (!FConversionEssayee) {
        // Set before the attempt, so a failed conversion is not tried again at each print.
        FConversionEssayee = true;
        ConvertirEnPdf();
        // Charger had left the document's frame out while a PDF was still expected; now it is
        // needed.
        if (ConversionEchouee())
            for (TCOle* o : ComposantsOle())
                if (CadreDuDocument(*o))
                    ChargerOleDuModele(*o);
    }
    if (!FFichierExcelEnPdf.isEmpty())
        return fePDF;
    // Without a PDF, a style file makes the report print as an ordinary template; otherwise the
    // document keeps its own format, which Imprimer refuses for the printer.
    return FichierStyle.isEmpty() ? format : feMTE;
}

void TImpressionMTE::ChargerQR()
{
    if (FMultiThread)
        throw EMoteurImpression(ceQRNonMultiThread);
    // The first character of the source is dropped, then the class name runs to the first bar and
    // the rest is the parameter: "Balance|2024|N" gives Balance and "2024|N".
    const QString nom = FichierSource.mid(1);
    const QString classe = nom.section(u'|', 0, 0);
    // FQR only points: to a registered report, or else to one created for this engine, which
    // FQRPropre owns.
    FQRPropre.reset();
    FQR = ListeIntegrationQR().TrouverIQR(classe);
    if (!FQR) {
        FQRPropre = ListeIntegrationQR().CreerClasse(classe);
        FQR = FQRPropre.get();
    }
    if (!FQR)
        throw EClassNotFound(QStringLiteral("TImpressionMTE.IQR : Classe non trouvée \"%1\" !").arg(classe));
    FQR->Param = nom.contains(u'|') ? nom.section(u'|', 1) : QString();
    FQR->Preparer();
    FQR->Executer();
    Header._Orientation = FQR->Orientation() == poPortrait ? 0 : 1;
    FEtatVide = FQR->Pages().isEmpty();
    // Called once orientation and pages have been read, but ImprimerQR reads Pages() again, so
    // Liberer must leave the pages in place.
    FQR->Liberer();
}

// The drawable page of the destination, in its device pixels.
QRect TImpressionMTE::ZonePage()
{
    TSortieImpression& sortie = FContexte.Sortie(DestImp, WriterPDF());
    return QRect(FRepere.DecalageX, FRepere.DecalageY, sortie.LargeurPageEnCours(), sortie.HauteurPageEnCours());
}

// The style's components over a page of a converted workbook: caller-valued and system fields
// valued for the page, the OLE anchor left out.
void TImpressionMTE::DessinerStyles(int Page, const QRect&)
{
    for (TCComposant* c : FModele->Composants) {
        if (c->AncreStyle == esAucun || dynamic_cast<TCOle*>(c))
            continue;
        c->NumeroDePageLocal = Page;
        if (auto* systeme = dynamic_cast<TCSysteme*>(c)) {
            if (systeme->Code() == QLatin1String("PAGE(G)"))
                systeme->NbPagesAvant = NbPagesAvant;
            systeme->Evaluer();
        } else if (auto* dyna = dynamic_cast<TCDyna*>(c)) {
            dyna->Evaluer();
        }
        Dessiner(*c, 0);
    }
}

void TImpressionMTE::ImprimerPDF(const TTexteProgression& Fenetre, const QString& Texte)
{
    const QString source = FFichierExcelEnPdf.isEmpty() ? FichierSource : FFichierExcelEnPdf;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(CheminWindows::VersLocal(source));
    if (!document || document->isLocked())
        throw EMoteurImpression(ceOuvertureImpossible, source);
    const int pages = document->numPages();
    const auto paysage = [](const Poppler::Page& P) {
        const QSizeF taille = P.pageSizeF();
        return taille.width() >= taille.height();
    };
    if (pages > 0) {
        const std::unique_ptr<Poppler::Page> premiere = document->page(0);
        // Set before the document is opened, since DebutDocumentCible takes its orientation from
        // the header. A square page counts as landscape.
        Header._Orientation = premiere && paysage(*premiere) ? 1 : 0;
    }
    // Nothing is drawn for these destinations: only the number of pages is kept.
    if (DestImp == diFichiers || DestImp == diFenModif) {
        FNumPage = pages;
        return;
    }
    DebutDocumentCible();
    // The first OLE component anchored to the style places the document on the page.
    const TCOle* ancre = nullptr;
    if (!FFichierExcelEnPdf.isEmpty())
        for (TCComposant* c : FModele->Composants)
            if (auto* o = dynamic_cast<TCOle*>(c); o && c->AncreStyle != esAucun && !ancre)
                ancre = o;
    // The label shows the first page only, so the others are not rendered for it.
    const int derniere = DestImp == diNeant ? std::min(pages, 1) : pages;
    for (int i = 1; i <= derniere; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i - 1);
        if (!page)
            throw EMoteurImpression(ceLectureImpossible, source);
        if (Fenetre && DestImp != diNeant)
            Fenetre(Texte + QStringLiteral(" (Page %1/%2)").arg(QString::number(i), QString::number(pages)));
        // The printer and the PDF writer take each page in its own orientation; a preview's pages
        // all have the document's, so a page of the other one is turned a quarter there rather
        // than stretched.
        const TPrinterOrientation sens = paysage(*page) ? poLandscape : poPortrait;
        if (i > 1) {
            // The orientation must be set before the page is turned to apply to the new page, and
            // the frame is taken again because the printable area changes with it.
            if (DestImp == diPDF)
                (WriterPDF() ? *WriterPDF() : FContexte.PDF).Orientation = sens;
            else if (DestImp == diImprimante)
                FContexte.Imprimante.SetOrientation(sens);
            NouvellePageCible(true);
            FRepere = Repere();
        }
        const bool tournee = (DestImp == diPrevu || DestImp == diEMF || DestImp == diNeant) && (sens == poLandscape) != (Header._Orientation == 1);
        QRect zone = ZonePage();
        if (ancre) {
            const QRect place = FRepere.Rectangle(ancre->Rect);
            // Moves the corner only, the bottom right staying where it is: a zone of 794 x 1123
            // from the origin, anchored at 50, 100, becomes 744 x 1023.
            zone.setTopLeft(place.topLeft());
        }
        // A page to be turned is rendered for the zone with its sides swapped: a landscape A4 for
        // a zone of 794 x 1123 is rendered to fill 1123 x 794, then turned to match the zone.
        const QSizeF cible = tournee ? zone.size().transposed() : zone.size();
        const QSizeF resolution = ResolutionRendu(page->pageSizeF(), cible);
        QImage image = page->renderToImage(resolution.width(), resolution.height());
        if (image.isNull())
            throw EMoteurImpression(ceLectureImpossible, source);
        if (tournee)
            image = image.transformed(QTransform().rotate(90));
        QPainter& canvas = *FContexte.Sortie(DestImp, WriterPDF()).Canvas();
        canvas.drawImage(zone, image);
        if (!FFichierExcelEnPdf.isEmpty() && DestImp != diNeant)
            DessinerStyles(i, zone);
    }
    if (Fenetre && DestImp != diNeant)
        Fenetre(Texte);
    ImprimerTampons();
    FinDocumentCible();
}

void TImpressionMTE::ImprimerQR()
{
    if (!FQR)
        ChargerQR();
    DebutDocumentCible();
    const QList<QPicture>& pages = FQR->Pages();
    // A report class without pages still gives one page saying so, except for the label and the
    // page files.
    if (pages.isEmpty() && DestImp != diNeant && DestImp != diFichiers && DestImp != diFenModif) {
        QPainter& canvas = *FContexte.Sortie(DestImp, WriterPDF()).Canvas();
        QFont arial(QStringLiteral("Arial"));
        arial.setPointSize(12);
        canvas.setFont(arial);
        canvas.setPen(Qt::black);
        canvas.drawText(QPointF(FRepere.DecalageX + 32, FRepere.DecalageY + 32 + QFontMetrics(arial).ascent()),
                        QStringLiteral("(") + FQR->Titre() + QStringLiteral(" : Aucune information à imprimer.)"));
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            NouvellePageCible(true);
        // Page files get the page turns but no drawing.
        if (DestImp == diFichiers || DestImp == diFenModif)
            continue;
        // The stored page is stretched into the drawable page.
        const QRect zone = ZonePage();
        QPainter& canvas = *FContexte.Sortie(DestImp, WriterPDF()).Canvas();
        canvas.save();
        canvas.translate(zone.topLeft());
        canvas.scale(double(zone.width()) / LargeurPageOrg(), double(zone.height()) / HauteurPageOrg());
        canvas.drawPicture(0, 0, pages[i]);
        canvas.restore();
    }
    ImprimerTampons();
    FinDocumentCible();
}

TZoneCommentaire& TImpressionMTE::Zone(TCCommentaire& C)
{
    // One text per zone, created on first use and kept from page to page. The key is the zone's
    // address, so an entry must not outlive its component.
    std::unique_ptr<TZoneCommentaire>& zone = FZones[&C];
    if (!zone)
        zone = std::make_unique<TZoneCommentaire>(C);
    return *zone;
}

void TImpressionMTE::ChargerCommentaire(TCCommentaire& C)
{
    // The header's folder and file, when given, take precedence over the zone's own. ImprimerBande
    // calls this for each zone of a band before it draws the band.
    if (!Header._CheminCom.isEmpty())
        C.Chemin = Header._CheminCom;
    if (!Header._FichierCom.isEmpty())
        C.Fichier = Header._FichierCom;
    Zone(C).ChargerFichierRTF(FPoliceCommentaire, SurEvaluerCommentaires, Donnees);
}

TCCommentaire* TImpressionMTE::ZoneDeBande(TCBande& B) const
{
    for (TCComposant* c : B.ComposantsEnfants())
        if (auto* zone = dynamic_cast<TCCommentaire*>(c))
            return zone;
    return nullptr;
}

void TImpressionMTE::ConstruireEtiquette()
{
    // The label keeps the page's proportions, 105 x 148 upright and 105 x 74 lying: with
    // TailleEtiq at 2, 210 x 296 or 210 x 148. The page is scaled into it 5 pixels from the edges,
    // and the right and bottom sides are redrawn in grey over the black frame.
    const int largeur = 105 * TailleEtiq;
    const int hauteur = (FContexte.SecondPrevu.Orientation() == poPortrait ? 148 : 74) * TailleEtiq;
    FEtiquette = QImage(largeur, hauteur, QImage::Format_RGB32);
    FEtiquette.fill(Qt::white);
    QPainter p(&FEtiquette);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, largeur - 1, hauteur - 1);
    FContexte.SecondPrevu.SetPageNumber(1);
    p.drawImage(QRect(QPoint(5, 5), QPoint(largeur - 5, hauteur - 5)), FContexte.SecondPrevu.ImagePage());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(largeur - 1, 0, largeur - 1, hauteur - 1);
    p.drawLine(largeur - 1, hauteur - 1, -1, hauteur - 1);
}
