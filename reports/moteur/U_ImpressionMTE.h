#pragma once
// The engine that produces one état from a template and its data, and sends its pages to one
// destination: printer, page files, preview, preview pages saved as SVG files, a PDF file, or the
// label picture. A band template is laid out band by band over the records, with page headers and
// footers, nested break groups and running totals; a page-form template prints its page per record
// or once. Only one generation runs at a time in the process. A generation that fails aborts the
// document it began, so the destination is clean for the next one and no half file is left.

#include "U_ChampDynamique.h"
#include "U_DessinComposants.h"
#include "U_EtatsExternes.h"
#include "U_FichiersEditeur.h"
#include "U_OperationsDocument.h"
#include "U_UtilsEditeur.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class TMemDataSet;
class TZUBQuery;
class TZUBTable;
class TZoneCommentaire;

// When the workbook's macro runs: never, at printing, only with the caller's interaction, always.
enum TExecutionMacro { emJamais, emImpression, emInteraction, emToujours };

// How the money fields of a loaded template show their cents: as loaded, with cents, without.
enum TTypeChampsVivants { tcvOrigine, tcvCts, tcvSansCts };

// A progress bar the engine moves while it generates (a window's bar behind this interface: the
// engine draws no widget).
class TBarreDeProgression {
public:
    virtual ~TBarreDeProgression() = default;
    virtual int Maximum() const = 0;
    virtual void SetMaximum(int Valeur) = 0;
    virtual int Position() const = 0;
    virtual void SetPosition(int Valeur) = 0;
    virtual void SetVisible(bool Valeur) = 0;
};

// The text of the caller's progress window, told the page a document état is at.
using TTexteProgression = std::function<void(const QString& Texte)>;

class TImpressionMTE {
public:
    explicit TImpressionMTE(TContexteImpression& Contexte, bool MultiThread = true);
    ~TImpressionMTE();

    QString FichierSource;
    QString FichierStyle;
    QString FichierDestination;
    TDestinationImpression DestImp = diPDF;
    int NbPagesAvant = 0;
    int NbPages = 0;
    bool GestionSpool = true;
    bool GestionAutoPagination = true;
    bool UtiliseMTEIndex = false;
    int TailleEtiq = 1;
    // Optional; shown while a template generates, its position the records read.
    TBarreDeProgression* BarreDeProgression = nullptr;
    // The labels of a loaded template are translated into language Langue (0: none) within this
    // context.
    QString ContexteTraduction;
    quint8 Langue = 0;
    TEnregHeader Header;
    // The workbook's macro (its name and up to 15 arguments, separated by ";", "\"\"" for an empty
    // one), run by LibreOffice when the workbook is turned into a PDF, and when: never, at
    // printing, only when the caller asks for interaction, always. A macro LibreOffice cannot run
    // (one of VBA only, one the workbook lacks) is told by name in the error report.
    QString Macro;
    TExecutionMacro ExecutionMacro = emToujours;
    // A workbook or add-in holding the macro: none is loaded here (the error report says so).
    QString FichierMacro;
    // A macro of the workbook run to force its recalculation when an OLE frame loads it.
    QString MacroForcerCalculExcel;
    // The PDF a workbook or a Word document source was turned into (once per engine).
    const QString& FichierExcelEnPdf() const { return FFichierExcelEnPdf; }
    const QString& FichierSourceOrigine() const { return FFichierSourceOrigine; }
    // A registered report produced no page.
    bool EtatVide() const { return FEtatVide; }
    TFormatEtat FormatEtat() const { return TypeFichierEtat(FichierSource); }
    // The kind actually printed: a workbook or a Word document turned into a PDF prints as a PDF;
    // one that could not be turned prints through its style template when it has one.
    TFormatEtat FormatEtatImpression();
    // The data source; when none is given, the header's alias and table make the engine's own.
    TMemDataSet* Donnees = nullptr;

    std::function<void(TCBande& Bande)> SurImprimerBande;
    TComposantEvnt SurEvaluerDynas;
    // Values the caller's codes inside comment zones.
    TComposantEvnt SurEvaluerCommentaires;
    std::function<double(const QString& Valeur)> SurRefsNonTrouvees;
    // Fired once the template is loaded, and before the data source is bound.
    std::function<void(TImpressionMTE& IMTE)> SurApresChargement;
    std::function<void(TImpressionMTE& IMTE)> SurInitialiserSourceDeDonnees;
    // Kept for the caller that lets the user complete the état (no generation step fires it).
    std::function<void(TImpressionMTE& IMTE)> SurInteraction;

    // The merge fields that can be typed into / selected in the fill-in window; Accessible when
    // there is either.
    int NbChampsModifiables() const;
    int NbChampsInteractifs() const;
    bool Accessible() const { return NbChampsModifiables() > 0 || NbChampsInteractifs() > 0; }
    // The dynamic fields and the OLE components of the loaded template, in reading order.
    std::vector<TCChampDynamique*> ComposantsVivants() const;
    std::vector<TCOle*> ComposantsOle() const;
    // Every dynamic field's format: its format as loaded, its money format with cents, or
    // without cents.
    void SetTypeChampsVivants(TTypeChampsVivants Valeur);
    // Empties the loaded template (breaks, filler band, components, bands).
    void Reinitialiser();
    // The header's data source (each cut to 255 characters).
    void ModifierAccesBDD(const QString& Alias, const QString& Table);
    // The header's comment file and its folder, which every comment zone then prints.
    void ModifierFichierCommentaire(const QString& Fichier) { Header._FichierCom = Fichier; }
    void ModifierCheminCommentaire(const QString& Chemin) { Header._CheminCom = Chemin; }
    // Takes the component out of its band, of the template's lists, and frees it.
    void RetirerComposant(TCComposant* Composant);
    // The template takes the component: in its list, and among the children of the band that
    // contains it (none when no band does).
    TCComposant* AffilierComposant(std::unique_ptr<TCComposant> Composant);
    // A stamp added by the caller. A background stamp of a page form is slipped under the band's
    // own labels (those that are neither stamps nor style components), so that they print over
    // it; any other stamp is affiliated as any component.
    TCTampon* AffilierTampon(std::unique_ptr<TCTampon> Tampon, bool ArrierePlan);
    // Every OLE component loads its document again.
    void RafraichirLiensOLE();
    // The calls of Macro (none when it must not run: Interaction says whether the caller lets the
    // user complete the état).
    QList<QStringList> AppelsMacro(bool Interaction) const;

    TModeleMTE& Modele() { return *FModele; }
    const std::vector<TCBande*>& ListeRuptures() const { return FRuptures; }
    int NbPagesReel() const { return FNbPagesReel; }
    bool Termine() const { return FTermine; }
    bool FDP() const;
    int HauteurPageOrg() const { return Header._Orientation == 0 ? 1078 : 748; }
    int LargeurPageOrg() const { return Header._Orientation == 0 ? 748 : 1078; }
    // The label picture of the last generation to diNeant.
    const QImage& BitMapEtiquette() const { return FEtiquette; }
    // The font the style template gives the comment zone, when it gives one.
    const std::optional<TPolice>& FontZoneCommentaire() const { return FPoliceCommentaire; }
    // The statement of the engine's own query.
    QStringList RequeteSQL() const;

    // Loads the template (a band template's break starts are paired with their ends).
    void Charger();
    bool EtatCharge() const { return FModele->Bandes.NbComposants() > 0; }
    void InitialiserSourceDeDonnees();
    TMemDataSet& VerifierSourceDeDonnees() const;
    // Values of the break fields, separated by ";", restricting the engine's own query.
    const QString& Portee() const { return FPortee; }
    void SetPortee(const QString& Valeur);
    // One generation. A document état tells ProgressionImprimer, when given, the page it draws:
    // TexteProgression followed by " (Page i/N)", then TexteProgression again at its end.
    void Imprimer(const TTexteProgression& ProgressionImprimer = {}, const QString& TexteProgression = QString());
    void Executer();

private:
    void ConstruireRuptures();
    void ChargerOleDuModele(TCOle& Ole);
    bool CadreDuDocument(const TCOle& Ole) const;
    bool ConversionEchouee() const;
    void ConvertirEnPdf();
    void ChargerQR();
    void ImprimerPDF(const TTexteProgression& Fenetre, const QString& Texte);
    void Progression(int Position, int Maximum = -1);
    void AvancerProgression();
    void AfficherProgression(bool Visible);
    void ImprimerQR();
    QRect ZonePage();
    void DessinerStyles(int Page, const QRect& Zone);
    void ConstruireRequete();
    void GenerationMTE();
    void DebutDocumentCible();
    QString TitreDocument() const;
    void FinDocumentCible();
    void AbandonnerDocument();
    void GenererBandes();
    void GenererPageForme();
    void Groupe(size_t K);
    QString CleGroupe(size_t K) const;
    void PlacerBande(TCBande& B);
    void Remplir();
    bool ImprimerBande(TCBande& B, int Y, bool Fusion);
    void Evaluer(TCBande& B, bool Fusion);
    void Dessiner(TCComposant& C, int Decalage);
    void ImprimerTampons();
    void NouvellePageCible(bool AvecTampons);
    void Suivant();
    bool FinDonnees() const;
    void ConstruireEtiquette();
    TZoneCommentaire& Zone(TCCommentaire& C);
    void ChargerCommentaire(TCCommentaire& C);
    TCCommentaire* ZoneDeBande(TCBande& B) const;
    void CommentaireApresDonnees();
    TRepereDessin Repere();
    TWPPDFPrinterOrientable* WriterPDF();

    TContexteImpression& FContexte;
    const bool FMultiThread;
    std::unique_ptr<TModeleMTE> FModele = std::make_unique<TModeleMTE>();
    std::vector<TCBande*> FRuptures;
    TCBande* FDetail = nullptr;
    std::unique_ptr<TCBande> FBourrage;
    std::unique_ptr<TZUBQuery> FRequete;
    std::unique_ptr<TZUBTable> FTable;
    std::unique_ptr<TWPPDFPrinterOrientable> FPDFInterne;
    TIVFImprimante FPagesFichiers;
    TListeImages FImages;
    std::map<const TCCommentaire*, std::unique_ptr<TZoneCommentaire>> FZones;
    std::optional<TPolice> FPoliceCommentaire;
    QString FPortee;
    QString FFichierExcelEnPdf;
    // The engine's own private folder, holding the converted copy and its PDF for as long as the
    // engine prints them; no other engine, nor another run, can take or read them.
    std::unique_ptr<QTemporaryDir> FDossierConversion;
    QString FFichierSourceOrigine;
    bool FConversionEssayee = false;
    bool FEtatVide = false;
    std::unique_ptr<TIntegrationQR> FQRPropre;
    TIntegrationQR* FQR = nullptr;
    QImage FEtiquette;
    TRepereDessin FRepere;
    int FY = 0;
    int FNumPage = 0;
    int FNbPagesReel = 0;
    int FEnreg = 0;
    bool FTermine = true;
    bool FDocumentOuvert = false;
};
