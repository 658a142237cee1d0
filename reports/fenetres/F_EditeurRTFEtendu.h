#pragma once
// The editor of formatted text (RTF): a note written for a recipient (with, above it, a read-only
// panel of the synthesis gathered for him), the note of a review cycle per exercise (with the
// exercise list below), or an RTF file. Its modes hide the file commands a use does not allow;
// its Outils menu holds the tools a caller plugs in; at print time the bracketed comment codes are
// answered by the caller and the synthesis panel and the note are printed together. Closing checks
// the text's size and proposes to save. The storage of notes is the caller's (SurFermetureFenetre,
// SurEnregistrerNote, SurChangementExercice).

#include "U_ChampsRTF.h"
#include "U_DocumentNote.h"
#include "U_EditeurNote.h"
#include "U_ListeSVGWP.h"
#include "U_ZoomTexte.h"

#include <QByteArray>
#include <QImage>
#include <QMainWindow>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QTextEdit;
class QToolBar;
class QWidget;
class QWidgetAction;
class TFormEditeurRTFEtendu;

enum class TModeUtilisation { tmuVisuSeul, tmuSansFichier, tmuUnFichier, tmuPlusieurFichier };

// A tool of the Outils menu, captioned by its label.
class TOutilsEditeurRTF {
public:
    virtual ~TOutilsEditeurRTF() = default;
    bool Persistant = false;
    QString Libelle;
    virtual void Executer(TFormEditeurRTFEtendu& Sender) = 0;
};

class TFormEditeurRTFEtendu : public QMainWindow {
public:
    explicit TFormEditeurRTFEtendu(QWidget* Parent = nullptr);
    ~TFormEditeurRTFEtendu() override;

    QByteArray TexteRTF() const;
    void SetTexteRTF(const QByteArray& Texte);
    // Opens the file (OuvrirFichier).
    void SetDocument(const QString& Fichier);
    void OuvrirFichier(const QString& Fichier);

    TModeUtilisation ModeUtilisation() const { return FMode; }
    void SetModeUtilisation(TModeUtilisation Mode);
    bool DocModifie() const { return FDocModifie; }
    bool EstVide() const;
    // False when the last close found the text too large.
    bool TexteRTFCorrecte() const { return FTexteRTFCorrecte; }
    bool SupprimerMenuOutils = true;

    std::function<void(TFormEditeurRTFEtendu&)> SurFermetureFenetre;
    TSurCodeCommentaire SurCodeCommentaire;

    // The synthesis panel above the note, its RTF text given by the caller.
    void SetNoteAuto(const QByteArray& Texte);
    void SetAfficherNoteAuto(bool Afficher);
    // Cycle-note mode: the exercise list (N, N+1, N-1 ...) and its selected item, the warning above
    // it. SurEnregistrerNote saves the note shown; SurChangementExercice loads the note of the
    // item chosen (true when it did).
    void SetExercices(const QStringList& Exercices, int Selection);
    void SetAttention(const QString& Texte);
    std::function<void(TFormEditeurRTFEtendu&)> SurEnregistrerNote;
    std::function<bool(TFormEditeurRTFEtendu&, int Item)> SurChangementExercice;
    int ExerciceChoisi() const;
    // The item of the exercise whose note is shown.
    int ItemAffiche() const { return FExerciceAffiche; }
    // The text differs from the one last remembered.
    bool TexteModifie() const { return TexteRTF() != FTexteOrigine; }
    // The read-only state and grey paper of a past exercise.
    void SetLectureSeule(bool LectureSeule);
    // The text shown becomes the one changes are measured against.
    void MemoriserTexte();

    void AjouterOutil(std::shared_ptr<TOutilsEditeurRTF> Outil);
    // With no tool, every tool.
    void SupprimerOutil(const TOutilsEditeurRTF* Outil = nullptr);
    QMenu& MenuOutils() { return *FMenuOutils; }

    TEditeurNote& Editeur() { return *FEditeur; }
    QTextEdit& EditeurNoteAuto() { return *FNoteAuto; }
    QAction* Action(const QString& Texte) const;
    // The pop-up menu of the text as it stands: Couper, Copier and Coller, the table commands
    // when the caret is in a table, "Créer le signet" when text is selected.
    std::unique_ptr<QMenu> MenuContextuel();
    // The toolbar of the commands, with the pictures of the theme's set (loaded when the window
    // shows); what it holds follows the mode.
    QToolBar& BarreOutils() { return *FBarreOutils; }
    const TWPImageList& ImagesBarre() const { return FImagesBarre; }

    // Prints into a PDF file what Imprimer prints (codes answered, synthesis then note); the text
    // and caret shown are left as they were.
    void ExporterPDF(const QString& Fichier);
    // The text as printed: the synthesis (when shown) then the note, its codes answered, with the
    // note's footer.
    std::unique_ptr<QTextDocument> DocumentImprime();
    // "Voulez-vous enregistrer les modifications ?" when the text changed, and Yes saves it; a text
    // whose saving failed or was refused stays changed.
    void ProposerEnregistrement();
    // The text can be stored, else the question whether to close without saving: it is within the
    // size stored and, changed since it was loaded, the reading takes it whole again (a note of
    // too many pages would be stored and never opened again).
    bool VerifierTaille();
    // The same check before a save: a text that cannot be stored is said, in French, and false.
    bool TexteEnregistrable();
    // The largest text stored, in characters of RTF.
    static constexpr qsizetype TailleMaximale = TEditeurNote::TailleMaximaleRTF;

    // Commands with behaviour of their own, reachable by tests.
    void CreerSignetSelection();
    void FractionnerTableau();
    void FusionnerCellules();
    void Imprimer();
    // The page setup dialog; its paper, orientation and margins serve the preview and printing
    // (A4 portrait, margins of 1420 twips, until changed).
    void MiseEnPage();
    const QPageLayout& PageImprimee() const { return FMiseEnPage; }
    void SetMiseEnPage(const QPageLayout& MiseEnPage);
    // The print preview (800 x 578, "Aperçu avant impression") of what Imprimer prints;
    // SurApercu, when set, is called with the dialog once it shows.
    void Apercu();
    std::function<void(QDialog&)> SurApercu;

    // Insertion: a picture from a file (false, the user told, when it cannot be read), a
    // page-number or page-count field, a character of the special characters' dialog.
    // A picture that would take the note past TailleMaximale is refused as one unread is.
    bool InsererImage(const QString& Fichier);
    // A picture already read (pasted, dropped): why it was not put in, in French (an empty one, one
    // that would take the note past TailleMaximale); empty when it was.
    QString InsererImage(QImage Image);
    void InsererChamp(TChampRTF Champ);
    void CaracteresSpeciaux();
    // The header (EnTete) or the footer of the note's pages in its dialog ("En-tête", "Pied de
    // page"); a double click above the first line or below the last one opens it.
    void EditerBandeau(bool EnTete);
    // Format dialogs on the paragraphs (or cells) of the selection.
    void Paragraphe();
    void PucesNumeros();
    void BorduresTrames();
    void Tabulations();
    // The minimum height of the selected rows, asked in millimetres.
    void HauteurLigne();
    // The zoom list's percentages, and the zoom shown. A page zoom computes its percentage from
    // the page set up and the editor's size, again at each resize; the text then breaks its lines
    // as on the printed page. Ctrl and the mouse wheel zoom by steps of 10 %.
    static const QList<int>& ZoomsProposes();
    int Zoom() const { return FPourcentageZoom; }
    TZoomPage ZoomPage() const { return FZoomPage; }
    void SetZoom(int Pourcentage);
    void SetZoomPage(TZoomPage Mode);
    QComboBox& ListeZoom() { return *FListeZoom; }
    // The last four files opened or saved, the latest first, kept in the user's registry.
    const QStringList& FichiersRecents() const { return FFichiersRecents; }
    QMenu& MenuFichier() { return *FMenuFichier; }

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Objet, QEvent* Event) override;

private:
    // Why the text shown cannot be stored, in French; empty when it can.
    QString RefusEnregistrement();
    void CreerMenus();
    void RemplirBarreOutils();
    void AfficherPoliceParDefaut();
    void ChargerImagesBarre();
    QAction* Ajouter(QMenu& Menu, const QString& Texte, const std::function<void()>& Travail);
    void AppliquerMode();
    void GererMenu();
    void Enregistrer(bool Sous);
    void MettreAJourTitre(const QString& Fichier);
    void AfficherZoom();
    void InsererTableau();
    void LargeurColonne();
    void LireFichiersRecents();
    void AjouterFichierRecent(const QString& Fichier);
    void AfficherFichiersRecents();

    TEditeurNote* FEditeur;
    QTextEdit* FNoteAuto;
    QWidget* FPanelExercice;
    QLabel* FAttention;
    QComboBox* FExercices;
    QLabel* FZoom;
    QMenu* FMenuOutils = nullptr;
    QMenu* FMenuFichier = nullptr;
    QAction* FSeparateurRecents = nullptr;
    QList<QAction*> FActionsRecentes;
    QStringList FFichiersRecents;
    QComboBox* FListeZoom = nullptr;
    // The last text the reading was asked to take again, and its answer: the close check and the
    // save that follows it read a long note once.
    QByteArray FTexteRelu;
    QString FRefusRelecture;
    QWidgetAction* FActionZoom = nullptr;
    int FPourcentageZoom = 100;
    TZoomPage FZoomPage = TZoomPage::zpAucun;
    std::unique_ptr<TZoomTexte> FPeripheriqueZoom;
    QToolBar* FBarreOutils = nullptr;
    TWPImageList FImagesBarre;
    QAction* FAfficherSignets = nullptr;
    TModeUtilisation FMode = TModeUtilisation::tmuUnFichier;
    QString FFichier;
    QByteArray FTexteOrigine;
    bool FDocModifie = false;
    bool FTexteRTFCorrecte = true;
    bool FAfficherNoteAuto = false;
    QPageLayout FMiseEnPage{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(25.05, 25.05, 25.05, 25.05), QPageLayout::Millimeter};
    bool FNoteCycle = false;
    int FExerciceAffiche = 0;
    std::vector<std::pair<QAction*, std::shared_ptr<TOutilsEditeurRTF>>> FOutils;
};
