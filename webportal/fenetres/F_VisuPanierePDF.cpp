/*
 * Shows the PDF documents of a basket one at a time, with paging, zoom, printing, saving, booking
 * and transfer. Preparer keeps the type and the mode, then loads the whole list or a single
 * document into CacheListeDocument and ListBoxDocument. AfficherDocument then takes the selected
 * row's ID, finds the document in the cache, gets a local file for it and has ChargerFichier open
 * and draw it. In client access the documents come through Portail, otherwise through Plateforme.
 * The drawing depends on FDocumentPdf, FPage, FZoom and FDeuxPages, which are changed before
 * DessinerPage runs.
 */
#include "F_VisuPanierePDF.h"
#include "U_ZUBChemin.h"

#include "D_BDDCommun.h"
#include "F_AjouterDocBoxvane.h"
#include "TAttente.h"
#include "U_BoxvaneUqa.h"
#include "U_IdentifiantsUqaClient.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_WebServiceWebvane.h"
#include "U_Webvane.h"
#include "EGestion.h"
#include "U_ZUBInfosFenetre.h"
#include "U_ZUBLog.h"
#include "U_ZUBMail.h"
#include "mdBUTTONS.h"

#include <ZubMessageDlg.h>

#include <poppler-qt6.h>

#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper limit in percent, applied by DefinirZoom together with its lower limit of 10: a typed 800
// becomes 500.
constexpr int ZoomMax = 500;
// Only suggestions for the zoom box. It is editable and the fit buttons compute their own value,
// so FZoom can be any whole percentage within the limits.
const int ZoomsProposes[] = {25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 300, 450, 500};

// A tool button with the desktop theme's icon, or its short text where the theme has none.
QToolButton* Outil(QWidget* Parent, const char* Nom, const char* Icone, const QString& Texte, const QString& Bulle)
{
    auto* bouton = new QToolButton(Parent);
    bouton->setObjectName(QString::fromLatin1(Nom));
    const QIcon icone = QIcon::fromTheme(QString::fromLatin1(Icone));
    // Without this fallback a theme lacking the icon would leave an empty button.
    if (icone.isNull())
        bouton->setText(Texte);
    else
        bouton->setIcon(icone);
    bouton->setToolTip(Bulle);
    bouton->setAutoRaise(true);
    return bouton;
}

} // namespace

// Builds the widgets and connections but loads nothing; Preparer does the loading once the type
// and mode are known.
TFormVisuPanierePDF::TFormVisuPanierePDF(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormVisuPanierePDF"));
    setWindowTitle(QStringLiteral("Panière"));
    resize(900, 640);
    auto* principal = new QVBoxLayout(this);
    auto* separation = new QSplitter(this);
    principal->addWidget(separation, 1);

    auto* gauche = new QWidget(separation);
    // Preparer finds this panel by its object name to hide or show it and uses the result
    // directly, so the name must stay the same in both places.
    gauche->setObjectName(QStringLiteral("PanelListe"));
    auto* colonne = new QVBoxLayout(gauche);
    colonne->setContentsMargins(0, 0, 0, 0);
    ComboBoxType = new QComboBox(gauche);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    ListBoxDocument = new QListWidget(gauche);
    ListBoxDocument->setObjectName(QStringLiteral("ListBoxDocument"));
    LabelNbDocument = new QLabel(gauche);
    LabelNbDocument->setObjectName(QStringLiteral("LabelNbDocument"));
    MemoCommentaire = new QPlainTextEdit(gauche);
    MemoCommentaire->setObjectName(QStringLiteral("MemoCommentaire"));
    MemoCommentaire->setReadOnly(true);
    MemoCommentaire->setMaximumHeight(80);
    colonne->addWidget(ComboBoxType);
    colonne->addWidget(ListBoxDocument, 1);
    colonne->addWidget(LabelNbDocument);
    colonne->addWidget(MemoCommentaire);

    auto* droite = new QWidget(separation);
    auto* visu = new QVBoxLayout(droite);
    visu->setContentsMargins(0, 0, 0, 0);
    // This call also creates ComboBoxZoom, EditPage and LabelNbPage, which ViderVisionneuse and
    // DessinerPage write to, so it has to come before any loading.
    visu->addWidget(CreerBarreOutils());
    LabelNomDocument = new QLabel(droite);
    LabelNomDocument->setObjectName(QStringLiteral("LabelNomDocument"));
    visu->addWidget(LabelNomDocument);
    Visionneuse = new QScrollArea(droite);
    Visionneuse->setObjectName(QStringLiteral("WPViewPDF"));
    Visionneuse->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Visionneuse->setBackgroundRole(QPalette::Dark);
    // Created without a parent because setWidget gives the label to the scroll area. The area does
    // not resize it, hence the adjustSize calls after each change of content.
    ImagePage = new QLabel;
    ImagePage->setObjectName(QStringLiteral("ImagePage"));
    Visionneuse->setWidget(ImagePage);
    visu->addWidget(Visionneuse, 1);
    separation->setStretchFactor(1, 3);
    separation->setSizes({250, 650});

    auto* bas = new QHBoxLayout;
    BitBtnAjouter = new TXPBitBtn(QStringLiteral("&Ajouter..."), this);
    BitBtnAjouter->setObjectName(QStringLiteral("BitBtnAjouter"));
    BitBtnValider = new TXPBitBtn(QStringLiteral("&Valider"), this);
    BitBtnValider->setObjectName(QStringLiteral("BitBtnValider"));
    BitBtnValider->SetModalResult(mrOk);
    BitBtnFermer = new TXPBitBtn(QStringLiteral("&Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    BitBtnFermer->SetModalResult(mrCancel);
    bas->addWidget(BitBtnAjouter);
    bas->addStretch();
    bas->addWidget(BitBtnValider);
    bas->addWidget(BitBtnFermer);
    principal->addLayout(bas);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    QAction* rafraichir = PopupMenu->addAction(QStringLiteral("Rafraichir la liste des documents"), this, [this] { ChargerDocuments(); });
    rafraichir->setShortcut(Qt::Key_F5);
    QAction* boxvane = PopupMenu->addAction(QStringLiteral("Boxvane"), this, [this] { Portail().OuvrirBoxvane(); });
    QAction* enregistrer = PopupMenu->addAction(QStringLiteral("Enregistrer le document sous..."), this, [this] {
        const QString fichier = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer sous..."), FFichier,
                                                             QStringLiteral("PDF (*.pdf)"));
        // An empty name means the dialog was cancelled. The suffix is added only when missing, in
        // any case: "facture" becomes "facture.pdf" while "facture.PDF" is kept. EnregistrerSous
        // then tests the completed name, which may differ from the one the dialog saw.
        if (!fichier.isEmpty()) EnregistrerSous(fichier.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? fichier : fichier + QStringLiteral(".pdf"));
    });
    QAction* supprimer = PopupMenu->addAction(QStringLiteral("Supprimer le document d'Boxvane"), this, [this] { SupprimerDocument(); });
    // The states are worked out at each opening, since the list changes with every load. Deleting
    // needs client access; saving is also possible for a firm with CabinetAvecUqaClient.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this, boxvane, enregistrer, supprimer] {
        const bool documents = ListBoxDocument->count() > 0;
        boxvane->setEnabled(ModeAccesClient());
        enregistrer->setEnabled(documents && (ModeAccesClient() || CabinetAvecUqaClient()));
        supprimer->setEnabled(documents && ModeAccesClient());
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& Point) { PopupMenu->popup(mapToGlobal(Point)); });

    // The activated signal comes from the user's choice only, so the clear and setCurrentIndex of
    // ChargerTypes do not start a second load. The cache is filled first because the list is built
    // from it.
    connect(ComboBoxType, &QComboBox::activated, this, [this] { ChargerDocumentsDuType(); RechargerListeDocument(); });
    // setCurrentRow does not emit itemClicked, which is why the methods that move the selection
    // call AfficherDocument themselves.
    connect(ListBoxDocument, &QListWidget::itemClicked, this, [this] { AfficherDocument(); });
    connect(BitBtnAjouter, &QPushButton::clicked, this, [this] {
        // The window is created at the first click and reused afterwards. FenetreAjout, when set,
        // supplies it in place of the default one.
        if (!FAjout) FAjout = FenetreAjout ? FenetreAjout() : new TFormAjouterDocBoxvane(UrlWebvane(), this);
        FAjout->AfficherFeuille();
        ChargerDocuments();
    });
}

// Gives the cache a last chance to remove its temporary documents, as is done before each reload.
TFormVisuPanierePDF::~TFormVisuPanierePDF() { CacheListeDocument.SupprimerDocumentTemp(); }

QWidget* TFormVisuPanierePDF::CreerBarreOutils()
{
    auto* barre = new QWidget(this);
    barre->setObjectName(QStringLiteral("ToolBarVisu"));
    auto* ligne = new QHBoxLayout(barre);
    ligne->setContentsMargins(0, 0, 0, 0);
    // Buttons appear in the order of these calls. The action is copied into the connection, so it
    // outlives this function; the captured layout is used only while the function runs. With the
    // button as context, the connection ends when the button is destroyed.
    const auto ajouter = [&ligne](QToolButton* Bouton, const std::function<void()>& Action) {
        QObject::connect(Bouton, &QToolButton::clicked, Bouton, Action);
        ligne->addWidget(Bouton);
    };
    ajouter(Outil(barre, "ToolButtonImprimer", "document-print", QStringLiteral("Imp."), QStringLiteral("Imprimer...")), [this] { Imprimer(); });
    ajouter(Outil(barre, "ToolButtonMail", "mail-send", QStringLiteral("@"), QStringLiteral("Envoyer par mail...")),
            [this] {
                if (!TZUBMail::EnvoyerMAPI(QString(), QString(), QString(), {FFichier}))
                    Avertir(QStringLiteral("Le document n'a pas pu être remis à la messagerie."));
            });
    ajouter(Outil(barre, "ToolButtonLargeur", "zoom-fit-width", QStringLiteral("<->"), QStringLiteral("Ajuster à la largeur de la fenêtre")),
            [this] { AjusterLargeur(); });
    ajouter(Outil(barre, "ToolButtonPage", "zoom-fit-best", QStringLiteral("[ ]"), QStringLiteral("Ajuster une page entiére à la fenêtre")),
            [this] { AjusterPage(); });
    ajouter(Outil(barre, "ToolButtonDeuxPages", "view-dual", QStringLiteral("[][]"), QStringLiteral("Deux pages")), [this] { AfficherDeuxPages(); });
    ajouter(Outil(barre, "ToolButtonZoomAvant", "zoom-in", QStringLiteral("+"), QStringLiteral("Zoom avant")), [this] { Zoomer(true); });
    ajouter(Outil(barre, "ToolButtonZoomArriere", "zoom-out", QStringLiteral("-"), QStringLiteral("Zoom arrière")), [this] { Zoomer(false); });
    ajouter(Outil(barre, "ToolButtonTailleReelle", "zoom-original", QStringLiteral("1:1"), QStringLiteral("Taille réelle")), [this] { DefinirZoom(100); });
    ComboBoxZoom = new QComboBox(barre);
    ComboBoxZoom->setObjectName(QStringLiteral("ComboBoxZoom"));
    ComboBoxZoom->setEditable(true);
    for (int zoom : ZoomsProposes) ComboBoxZoom->addItem(QStringLiteral("%1 %").arg(zoom));
    connect(ComboBoxZoom, &QComboBox::activated, this, [this] {
        QString texte = ComboBoxZoom->currentText();
        texte.remove(u' ').remove(u'%');
        // "150 %" is reduced to "150" before conversion. Text that is not a number converts to 0,
        // which DefinirZoom raises to 10.
        if (!texte.isEmpty()) DefinirZoom(texte.toInt());
    });
    ligne->addWidget(ComboBoxZoom);
    ajouter(Outil(barre, "ToolButtonPremiere", "go-first", QStringLiteral("|<"), QStringLiteral("Première page")), [this] { AllerPage(1); });
    ajouter(Outil(barre, "ToolButtonPrecedente", "go-previous", QStringLiteral("<"), QStringLiteral("Page précédente")), [this] { PagePrecedente(); });
    EditPage = new QLineEdit(barre);
    EditPage->setObjectName(QStringLiteral("EditPage"));
    EditPage->setMaximumWidth(40);
    // With a validator, returnPressed is emitted only for acceptable text. Zero is accepted
    // because ViderVisionneuse displays it when no document is open.
    EditPage->setValidator(new QIntValidator(0, 99999, EditPage));
    connect(EditPage, &QLineEdit::returnPressed, this, [this] {
        // Only the lower end is tested here, AllerPage limits the upper one: 40 typed in a 12-page
        // document opens page 12.
        if (!EditPage->text().isEmpty() && EditPage->text().toInt() >= 1) AllerPage(EditPage->text().toInt());
        EditPage->selectAll();
    });
    ligne->addWidget(EditPage);
    LabelNbPage = new QLabel(QStringLiteral("/ 0"), barre);
    LabelNbPage->setObjectName(QStringLiteral("LabelNbPage"));
    ligne->addWidget(LabelNbPage);
    ajouter(Outil(barre, "ToolButtonSuivante", "go-next", QStringLiteral(">"), QStringLiteral("Page suivante")), [this] { PageSuivante(); });
    ajouter(Outil(barre, "ToolButtonDerniere", "go-last", QStringLiteral(">|"), QStringLiteral("Dernière page")),
            [this] { AllerPage(FDocumentPdf ? FDocumentPdf->numPages() : 0); });
    ligne->addStretch();
    ajouter(Outil(barre, "ToolButtonAide", "help-contents", QStringLiteral("?"), QStringLiteral("Raccourcis clavier")),
            [] { MontrerRaccourcis(); });
    return barre;
}

// Asked again at each call rather than kept, so the choice between Portail and Plateforme follows
// the data module's current answer.
bool TFormVisuPanierePDF::ModeAccesClient() const { return DataModuleBDDCommun().ModeAccesClient(); }

// Creates the web service at first use and returns the same object until closeEvent drops it.
// Callers read Status and StatusTexte from this object right after a request, so no other request
// should be slipped in between.
TWebServiceBoxvane& TFormVisuPanierePDF::Portail()
{
    if (!_WebServiceBoxvane) _WebServiceBoxvane = std::make_unique<TWebServiceBoxvane>(UrlWebvane());
    return *_WebServiceBoxvane;
}

// Returns null when the firm has no CabinetAvecUqaClient, so callers must test the pointer. The
// connection is opened at the first call and kept for the life of the window; closeEvent leaves it
// alone.
TBoxvaneUqa* TFormVisuPanierePDF::Plateforme()
{
    if (!CabinetAvecUqaClient()) return nullptr;
    if (!FPlateformeEssayee) {
        // Set before the attempt so that a failure counts as well: the error message appears once,
        // not at every later load, booking or release.
        FPlateformeEssayee = true;
        _BoxvaneUqa = TBoxvaneUqa::Creer();
        QString code = DataModuleBDDCommun().EnregDossier().ADR_CODE.trimmed();
        // A file without an address code falls back on the code of the current file.
        if (code.isEmpty()) code = CodeDossier();
        const TIdentifiantsUqaClient session = IdentifiantsSessionUqaClient();
        // The order matters: the object is tested before it is used, and the file code is set only
        // after the connection has succeeded. A failure at any of the three steps gives the same
        // message.
        if (!_BoxvaneUqa || !_BoxvaneUqa->Connecter(session.Utilisateur, session.MotDePasse, session.Adresse, session.NomBase)
            || !_BoxvaneUqa->DefinirCodeDossier(code, QString()))
            ZubMessageDlg::Afficher(QStringLiteral("Impossible de se connecter à Boxvane !"), mtError, {mbOK});
    }
    return _BoxvaneUqa.get();
}

void TFormVisuPanierePDF::Avertir(const QString& Texte) const { ZubMessageDlg::Afficher(Texte, mtWarning, {mbOK}); }

// Sets up the window for a type and a mode without showing it, and AfficherFeuille calls it first.
// For maVisualiserDoc, DocIDAVisu must already hold the wanted document, because the loading
// happens in here.
void TFormVisuPanierePDF::Preparer(int TypeDocId, TModeAffichage ModeAffichage)
{
    IdId = TypeDocId;
    FMode = ModeAffichage;
    // A window already on screen keeps the list it has; only the title, the buttons and the panel
    // follow the new arguments. F5 or the menu reloads the list.
    if (!isVisible()) {
        TAttente attente(FMode == TModeAffichage::maVisualiserDoc ? QStringLiteral("AttenteChargerDocument")
                                                                 : QStringLiteral("AttenteChargerDocuments"));
        attente.SetTexte(FMode == TModeAffichage::maVisualiserDoc ? QStringLiteral("Récupération du document...")
                                                                 : QStringLiteral("Récupération des documents..."));
        // The loading is handed to the waiting window as its task, so it has to be assigned before
        // Executer. FMode and IdId are already set at that point, and the load reads both.
        attente.SurTraitement = [this](TAttente*) {
            if (FMode == TModeAffichage::maVisualiserDoc)
                ChargerDocumentUnique();
            else
                ChargerDocuments();
        };
        attente.Executer();
    }
    if (ComboBoxZoom->currentText().trimmed().isEmpty()) AjusterPage();
    static const QHash<int, QString> titres = {{1, QStringLiteral("Panière Achat")},
                                              {2, QStringLiteral("Panière Vente")},
                                              {4, QStringLiteral("Panière Opérations Diverses")},
                                              {99, QStringLiteral("Panière")}};
    // A type outside the table leaves the title as it was, which is "Panière" after construction.
    if (titres.contains(IdId)) setWindowTitle(titres.value(IdId));
    BitBtnValider->setVisible(FMode == TModeAffichage::maAjouterLien);
    BitBtnFermer->setText(FMode == TModeAffichage::maAjouterLien ? QStringLiteral("&Annuler") : QStringLiteral("&Fermer"));
    // A single document needs no list, so the whole left side is hidden in maVisualiserDoc.
    findChild<QWidget*>(QStringLiteral("PanelListe"))->setVisible(FMode != TModeAffichage::maVisualiserDoc);
    BitBtnAjouter->setVisible(ModeAccesClient());
}

// In maDefaut the window is shown and the call returns at once, so the caller learns of the
// closing through CallBackFermerture. In the other modes exec blocks until the window is closed.
void TFormVisuPanierePDF::AfficherFeuille(int TypeDocId, TCallBackFermerture CallBackFermerture, TModeAffichage ModeAffichage)
{
    FCallBackFermerture = std::move(CallBackFermerture);
    Preparer(TypeDocId, ModeAffichage);
    if (FMode != TModeAffichage::maDefaut) {
        exec();
        return;
    }
    show();
    // In client access on a single screen the viewer takes its left half, beside the entries.
    if (ModeAccesClient() && QGuiApplication::screens().size() == 1) {
        // On a 1920 x 1080 screen with a task bar height of 40, the window becomes 960 wide and
        // 1040 high.
        const QRect ecran = QGuiApplication::primaryScreen()->geometry();
        setGeometry(1, 1, ecran.width() / 2, ecran.height() - ZUBInfosFenetre::ObtenirHauteurBarreDeTache());
    }
}

// Fills the type box with the types that suit IdId: 99 keeps them all, 1 the purchase invoices and
// 2 the sales invoices. A portal status other than 200 throws EGestion before the box is cleared,
// and ChargerDocuments turns it into a warning.
void TFormVisuPanierePDF::ChargerTypes()
{
    ListeTypeDocument.Clear();
    if (ModeAccesClient()) {
        Portail().GetTypesDocuments(ListeTypeDocument);
        if (Portail().Status() != u"200")
            throw EGestion(QStringLiteral("Impossible de charger la liste des documents ! %1 %2").arg(Portail().Status(), Portail().StatusTexte()));
    } else if (TBoxvaneUqa* plateforme = Plateforme()) {
        plateforme->RecupererTypesDocuments(ListeTypeDocument);
    }
    ComboBoxType->clear();
    for (int i = 0; i < ListeTypeDocument.Count(); ++i) {
        const TTypeDocument& type = ListeTypeDocument.Item(i);
        const bool retenu = IdId == 99 || (IdId == 1 && type.Famille == u"_TYPE_FACTURES_ACHAT")
                            || (IdId == 2 && type.Famille == u"_TYPE_FACTURES_VENTE");
        // The type's identifier travels as item data; TypeDocEnCours reads it back from the
        // current item.
        if (retenu) ComboBoxType->addItem(type.Libelle, type.IdId);
    }
    if (ComboBoxType->count() > 0) ComboBoxType->setCurrentIndex(0);
}

// Refills the cache for the type chosen in the box but does not touch the list, so
// RechargerListeDocument has to follow, as both callers do.
void TFormVisuPanierePDF::ChargerDocumentsDuType()
{
    if (IdId < 0) return;
    // The viewer lets go of its open PDF before the cache is asked to remove the temporary files,
    // one of which may be the file on display.
    ViderVisionneuse(QString());
    CacheListeDocument.SupprimerDocumentTemp();
    CacheListeDocument.Effacer();
    const int type = TypeDocEnCours();
    // No type was kept for this basket. The cache has just been emptied, so the list that follows
    // reports that there is no document.
    if (type < 0) return;
    try {
        if (ModeAccesClient())
            Portail().GetDocuments(type, TFiltreDocumentReserve::fdrTous, CacheListeDocument.ListeDocument);
        else if (TBoxvaneUqa* plateforme = Plateforme())
            plateforme->RecupererDocuments(type, false, CacheListeDocument.ListeDocument);
    } catch (const Exception& e) {
        if (ModeAccesClient())
            Avertir(QStringLiteral("Impossible de charger la liste des documents ! %1 %2").arg(Portail().Status(), e.Message()));
    }
}

// Full refresh in a fixed order: the types give the current type, the type gives the documents,
// and the documents give the list.
void TFormVisuPanierePDF::ChargerDocuments()
{
    try {
        ChargerTypes();
    } catch (const EGestion& e) {
        Avertir(e.Message());
        // When the types cannot be read, the current list and the displayed document stay as they
        // are.
        return;
    }
    ChargerDocumentsDuType();
    RechargerListeDocument();
}

// Rebuilds the visible list from the cache alone, without asking the source again. Archiver relies
// on this: it marks the document as booked in the cache, and the rebuild leaves it out.
void TFormVisuPanierePDF::RechargerListeDocument()
{
    const int avant = ListBoxDocument->currentRow();
    ListBoxDocument->clear();
    for (int i = 0; i < CacheListeDocument.ListeDocument.Count(); ++i) {
        const TDocument& document = CacheListeDocument.ListeDocument.Item(i);
        // Booked documents and other formats stay in the cache but get no row, so a row number is
        // not an index into ListeDocument.
        if (document.Reserve || document.Extension() != u"PDF") continue;
        auto* element = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(document.Nom(), document.Extension()), ListBoxDocument);
        // The ID stored in the row is the link back to the cache; DocIdSelectionne reads it.
        element->setData(Qt::UserRole, document.ID());
        if (!document.Commentaire().isEmpty()) element->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    }
    if (ListBoxDocument->count() == 0) {
        ViderVisionneuse(QStringLiteral("Aucun document disponible"));
        LabelNbDocument->setText(QStringLiteral("0 document à saisir"));
        return;
    }
    // Selects the row above the former one. If row 3 of 8 has gone, row 2 of the remaining 7 is
    // selected; a former row of 0 or -1 gives 0, and a shorter list stops at its last row. The
    // early return above guarantees at least one row here.
    ListBoxDocument->setCurrentRow(qBound(0, avant - 1, ListBoxDocument->count() - 1));
    Visionneuse->setVisible(true);
    LabelNbDocument->setText(QStringLiteral("%1 document(s) à saisir").arg(ListBoxDocument->count()));
    AfficherDocument();
}

// Returns the viewer to its state without a document, showing Message in place of the page. FPage
// at 0 and the released document make DessinerPage do nothing; FZoom is kept for the next
// document.
void TFormVisuPanierePDF::ViderVisionneuse(const QString& Message)
{
    FDocumentPdf.reset();
    FFichier.clear();
    FPage = 0;
    ImagePage->setPixmap(QPixmap());
    ImagePage->setText(Message);
    ImagePage->adjustSize();
    EditPage->setText(QStringLiteral("0"));
    LabelNbPage->setText(QStringLiteral("/ 0"));
    LabelNomDocument->setText(Message);
}

QString TFormVisuPanierePDF::TelechargerDocument(TDocument& Document, int Index)
{
    // A document is fetched once: its path is kept in the cached object, which is why the
    // parameter is not const. An empty result means there is no file to show.
    if (!Document.CheminFic.isEmpty()) return Document.CheminFic;
    if (ModeAccesClient()) {
        QBuffer contenu;
        const QString nom = Portail().DownloadDocument(Document.ID(), contenu);
        if (Portail().Status() == u"400" || nom.isEmpty()) {
            Avertir(QStringLiteral("Impossible de charger le document ! %1 %2").arg(Portail().Status(), Portail().StatusTexte()));
            return QString();
        }
        // The row number in front keeps documents of the same name apart within one list:
        // "facture.pdf" on rows 0 and 3 becomes "0_facture.pdf" and "3_facture.pdf".
        const QString chemin = QDir(ZUBChemin::GetCheminTempPrive()).filePath(QStringLiteral("%1_%2").arg(QString::number(Index), nom));
        // QSaveFile puts the file under its final name only at commit, so a failed write leaves no
        // partial PDF there. The path is stored in the document only after that.
        QSaveFile fichier(chemin);
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(contenu.data()) != contenu.size() || !fichier.commit())
            throw EGestion(QStringLiteral("Impossible d'écrire le document téléchargé dans le fichier %1 : %2").arg(chemin, fichier.errorString()));
        Document.CheminFic = chemin;
        return chemin;
    }
    TBoxvaneUqa* plateforme = Plateforme();
    if (!plateforme) return QString();
    Document.CheminFic = plateforme->ExtraireDocument(static_cast<qint32>(Document.ID()));
    return Document.CheminFic;
}

void TFormVisuPanierePDF::AfficherDocument()
{
    const qint64 id = DocIdSelectionne();
    // The negative ID of an empty selection is handled here, so the cache is searched only with
    // the ID of a real row.
    TDocument* document = id < 0 ? nullptr : CacheListeDocument.Document(id);
    if (!document) {
        ViderVisionneuse(QString());
        MemoCommentaire->clear();
    } else {
        LabelNomDocument->setText(document->Nom());
        MemoCommentaire->setPlainText(document->Commentaire());
        const QString fichier = TelechargerDocument(*document, ListBoxDocument->currentRow());
        if (!fichier.isEmpty()) ChargerFichier(fichier);
    }
    // Called whether or not a document was found, so the listener can also react to an empty
    // selection.
    if (CallBackChangementDocument) CallBackChangementDocument();
}

// Loads the one document given by DocIDAVisu through the same list and cache as a basket, so that
// AfficherDocument, the printing and the saving work without a special case.
void TFormVisuPanierePDF::ChargerDocumentUnique()
{
    CacheListeDocument.SupprimerDocumentTemp();
    CacheListeDocument.Effacer();
    ListBoxDocument->clear();
    std::unique_ptr<TDocument> document;
    if (ModeAccesClient()) {
        document = Portail().GetDocument(static_cast<int>(DocIDAVisu));
    } else if (TBoxvaneUqa* plateforme = Plateforme()) {
        const QString fichier = plateforme->ExtraireDocument(static_cast<qint32>(DocIDAVisu));
        if (!fichier.isEmpty()) document = std::make_unique<TDocument>(fichier);
    }
    if (!document) return;
    if (document->Extension() != u"PDF") {
        ViderVisionneuse(QStringLiteral("Aucun document disponible"));
        return;
    }
    auto* element = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(document->Nom(), document->Extension()), ListBoxDocument);
    // The ID is read before the document is moved into the cache; after the move this pointer is
    // empty.
    element->setData(Qt::UserRole, document->ID());
    // The cache entry and the current row must both exist before AfficherDocument, which goes from
    // the row's ID to the cache.
    CacheListeDocument.ListeDocument.Add(std::move(document));
    ListBoxDocument->setCurrentRow(0);
    AfficherDocument();
}

void TFormVisuPanierePDF::ChargerFichier(const QString& Fichier)
{
    FFichier = Fichier;
    FDocumentPdf = Poppler::Document::load(Fichier);
    // A file that Poppler cannot open and one locked by a password are treated alike: the message
    // takes the place of the page and FFichier is cleared.
    if (!FDocumentPdf || FDocumentPdf->isLocked()) {
        FDocumentPdf.reset();
        ViderVisionneuse(QStringLiteral("Document illisible : %1").arg(QFileInfo(Fichier).fileName()));
        return;
    }
    FDocumentPdf->setRenderHint(Poppler::Document::Antialiasing);
    FDocumentPdf->setRenderHint(Poppler::Document::TextAntialiasing);
    // FPage counts from 1 as the user sees it, while Poppler counts from 0, hence the FPage - 1 in
    // the calls to page.
    FPage = 1;
    Visionneuse->setVisible(true);
    DessinerPage();
}

// Draws the current page, or the current pair, and brings the page box and page count up to date.
// An FPage outside the document draws nothing.
void TFormVisuPanierePDF::DessinerPage()
{
    if (!FDocumentPdf || FPage < 1 || FPage > FDocumentPdf->numPages()) return;
    // A PDF point is 1/72 inch, so 100 % gives one logical pixel per point. At 150 % on a screen
    // with a pixel ratio of 2, this is 72 x 1.5 x 2 = 216 dpi.
    const double dpi = 72.0 * FZoom / 100.0 * devicePixelRatioF();
    QImage image = FDocumentPdf->page(FPage - 1)->renderToImage(dpi, dpi);
    // Two pages: the next one beside the current one, on the viewer's background.
    if (FDeuxPages && FPage < FDocumentPdf->numPages()) {
        const QImage suivante = FDocumentPdf->page(FPage)->renderToImage(dpi, dpi);
        const int marge = qRound(8 * devicePixelRatioF());
        // Wide enough for both pages and the gap, and as high as the taller one. Two pages of 595
        // x 842 at 100 % and ratio 1 give 595 + 8 + 595 = 1198 by 842. On the last page there is
        // no neighbour and the page is drawn alone.
        QImage paire(image.width() + marge + suivante.width(), qMax(image.height(), suivante.height()), QImage::Format_RGB32);
        paire.fill(Visionneuse->palette().color(QPalette::Dark));
        QPainter peintre(&paire);
        peintre.drawImage(0, 0, image);
        peintre.drawImage(image.width() + marge, 0, suivante);
        // The painting is finished before the pair takes the place of the single image.
        peintre.end();
        image = paire;
    }
    // Tells Qt that the extra pixels are sharpness, not size. Without it the page would appear
    // twice as large on a screen with a ratio of 2.
    image.setDevicePixelRatio(devicePixelRatioF());
    ImagePage->setPixmap(QPixmap::fromImage(image));
    ImagePage->adjustSize();
    EditPage->setText(QString::number(FPage));
    LabelNbPage->setText(QStringLiteral("/ %1").arg(FDocumentPdf->numPages()));
}

// The one way to change the zoom: it limits the value, keeps it in GarderZoom too, writes it in
// the box and redraws. Setting the box's text does not emit activated, so the call does not come
// back here. FDeuxPages is untouched, so a pair stays a pair.
void TFormVisuPanierePDF::DefinirZoom(int Pourcentage)
{
    FZoom = qBound(10, Pourcentage, ZoomMax);
    GarderZoom = FZoom;
    ComboBoxZoom->setEditText(QStringLiteral("%1 %").arg(FZoom));
    DessinerPage();
}

// Steps of 25 points from the current value, whatever it is: 110 goes to 135 or 85. Near the ends
// DefinirZoom cuts the step, so 490 goes up to 500 and 25 goes down to 10.
void TFormVisuPanierePDF::Zoomer(bool Plus) { DefinirZoom(Plus ? FZoom + 25 : FZoom - 25); }

void TFormVisuPanierePDF::AfficherDeuxPages()
{
    if (!FDocumentPdf) return;
    // Set before DefinirZoom, whose redraw already needs to know that two pages are wanted.
    FDeuxPages = true;
    // The pair fits the window, as a single page does with "Ajuster une page entiére".
    const QSizeF taille = FDocumentPdf->page(qMax(0, FPage - 1))->pageSizeF();
    const QSize vue = Visionneuse->viewport()->size();
    // Both pages are taken to be the size of the current one. The width gives up 12 pixels, 8 of
    // them matching the gap drawn by DessinerPage. For pages of 595 x 842 in a view of 1202 x 846,
    // both ratios give 100 %.
    DefinirZoom(static_cast<int>(qMin((vue.width() - 12) * 100.0 / (2 * taille.width()), (vue.height() - 4) * 100.0 / taille.height())));
}

// This text has no link to GestionTouches; a shortcut changed there must be changed here as well.
void TFormVisuPanierePDF::MontrerRaccourcis()
{
    ZubMessageDlg::Afficher(QStringList{QStringLiteral("Premier document: Ctrl + Début"), QStringLiteral("Document précédent: Ctrl + F7"),
                                        QStringLiteral("Document suivant: Ctrl + F8"), QStringLiteral("Dernier document: Ctrl + Fin"),
                                        QStringLiteral("Aller en haut de la première page: Ctrl + Page up"),
                                        QStringLiteral("Aller en bas de la dernière page: Ctrl + Page down"),
                                        QStringLiteral("Page précédente: Page Up"), QStringLiteral("Page suivante: Page down"),
                                        QStringLiteral("Zoom -: Ctrl + '-'"), QStringLiteral("Zoom +: Ctrl + '+'"),
                                        QStringLiteral("Déplacement à gauche dans le document: Ctrl + Flèche gauche"),
                                        QStringLiteral("Déplacement à droite dans le document: Ctrl + Flèche droite"),
                                        QStringLiteral("Déplacement en haut dans le document: Ctrl + Flèche haut"),
                                        QStringLiteral("Déplacement en bas dans le document: Ctrl + Flèche bas")}
                                .join(u'\n'),
                            mtInformation, {mbOK});
}

// Fits the current page to the width of the view and goes back to a single page. A view 904 pixels
// wide and a page of 595 points give 900 x 100 / 595 = 151.26, cut to 151 so that the page does
// not exceed the width.
void TFormVisuPanierePDF::AjusterLargeur()
{
    if (!FDocumentPdf) return;
    FDeuxPages = false;
    const QSizeF taille = FDocumentPdf->page(qMax(0, FPage - 1))->pageSizeF();
    DefinirZoom(static_cast<int>((Visionneuse->viewport()->width() - 4) * 100.0 / taille.width()));
}

void TFormVisuPanierePDF::AjusterPage()
{
    if (!FDocumentPdf) {
        // With nothing to measure, only the text of the box is set back to the current zoom.
        ComboBoxZoom->setEditText(QStringLiteral("%1 %").arg(FZoom));
        return;
    }
    FDeuxPages = false;
    const QSizeF taille = FDocumentPdf->page(qMax(0, FPage - 1))->pageSizeF();
    const QSize vue = Visionneuse->viewport()->size();
    // The smaller ratio wins so that the whole page is visible. For a page of 595 x 842 in a view
    // of 604 x 425, the width allows 100 % and the height 50 %, so 50 % is used.
    DefinirZoom(static_cast<int>(qMin((vue.width() - 4) * 100.0 / taille.width(), (vue.height() - 4) * 100.0 / taille.height())));
}

void TFormVisuPanierePDF::AllerPage(int Page)
{
    if (!FDocumentPdf) return;
    // Callers may ask for a page outside the document: in a 12-page one, 13 stays on 12 and 0 on
    // 1. The page buttons and keys rely on this and do no test of their own.
    FPage = qBound(1, Page, FDocumentPdf->numPages());
    DessinerPage();
}

// Moves by one page even with two on display, so the pair 3-4 is followed by 4-5.
void TFormVisuPanierePDF::PageSuivante() { AllerPage(FPage + 1); }
void TFormVisuPanierePDF::PagePrecedente() { AllerPage(FPage - 1); }

void TFormVisuPanierePDF::DocumentSuivant()
{
    // Also covers the empty list, where the current row is -1 and the count 0. With rows but no
    // selection, the first row is taken.
    if (ListBoxDocument->currentRow() + 1 >= ListBoxDocument->count()) return;
    ListBoxDocument->setCurrentRow(ListBoxDocument->currentRow() + 1);
    AfficherDocument();
}

void TFormVisuPanierePDF::DocumentPrecedent()
{
    // Row 0 has nothing before it, and -1 means no selection; both stop here.
    if (ListBoxDocument->currentRow() <= 0) return;
    ListBoxDocument->setCurrentRow(ListBoxDocument->currentRow() - 1);
    AfficherDocument();
}

void TFormVisuPanierePDF::PremierDocument()
{
    if (ListBoxDocument->count() == 0) return;
    ListBoxDocument->setCurrentRow(0);
    AfficherDocument();
}

void TFormVisuPanierePDF::DernierDocument()
{
    // Already being on the last document ends the call without opening the file again.
    // PremierDocument has no such test and reopens the first one.
    if (ListBoxDocument->count() == 0 || ListBoxDocument->currentRow() == ListBoxDocument->count() - 1) return;
    ListBoxDocument->setCurrentRow(ListBoxDocument->count() - 1);
    AfficherDocument();
}

void TFormVisuPanierePDF::Imprimer()
{
    if (!FDocumentPdf) {
        ZubMessageDlg::Afficher(QStringLiteral("Aucun document disponible !"), mtInformation, {mbOK});
        return;
    }
    QPrinter imprimante(QPrinter::HighResolution);
    QPrintDialog dialogue(&imprimante, this);
    if (dialogue.exec() != QDialog::Accepted) return;
    // Declared after the printer, so it is destroyed first; its end closes the print job while the
    // printer still exists.
    QPainter peintre(&imprimante);
    // QPrinter gives 0 for both bounds when no range was chosen, which means the whole document.
    const int premiere = imprimante.fromPage() > 0 ? imprimante.fromPage() : 1;
    const int derniere = imprimante.toPage() > 0 ? imprimante.toPage() : FDocumentPdf->numPages();
    for (int numero = premiere; numero <= derniere; ++numero) {
        // The painter has already opened the first sheet, so a new one is asked for only from the
        // second page on.
        if (numero > premiere) imprimante.newPage();
        // Rendered at the printer's own resolution, the page comes out at its real size whatever
        // the zoom on screen. At 1200 dpi, 595 points become about 9917 dots.
        const QImage image = FDocumentPdf->page(numero - 1)->renderToImage(imprimante.resolution(), imprimante.resolution());
        peintre.drawImage(QPoint(0, 0), image);
    }
}

void TFormVisuPanierePDF::EnregistrerSous(const QString& Fichier)
{
    if (QFile::exists(Fichier)) {
        if (ZubMessageDlg::Afficher(QStringLiteral("%1 existe déjà. \r\nVoulez-vous le remplacer ?").arg(QFileInfo(Fichier).fileName()),
                                    mtWarning, mbYesNo) != mrYes)
            return;
        // QFile::copy does not overwrite an existing file, so the old one must go first. If it
        // cannot be removed, the copy fails and the error message is shown.
        QFile::remove(Fichier);
    }
    if (QFile::copy(FFichier, Fichier))
        ZubMessageDlg::Afficher(QStringLiteral("Fichier enregistré avec succès !"), mtInformation, {mbOK});
    else
        ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de l'enregistrement du fichier !"), mtError, {mbOK});
}

void TFormVisuPanierePDF::SupprimerDocument()
{
    const qint64 id = DocIdSelectionne();
    if (id < 0 || !ModeAccesClient()) return;
    setEnabled(false);
    // Enables the window again on every way out, including a "no" to the question or an exception.
    const auto retablir = qScopeGuard([this] { setEnabled(true); });
    if (ZubMessageDlg::Afficher(QStringLiteral("Êtes-vous sûr de vouloir supprimer définitivement le document \"%1\" d'Boxvane ?")
                                    .arg(NomDocEnCours()),
                                mtWarning, mbYesNo) != mrYes)
        return;
    // A deletion reloads everything from the portal rather than just removing the row.
    if (Portail().SupprimerDocumentBoxvane(static_cast<int>(id)))
        ChargerDocuments();
    else
        Avertir(QStringLiteral("Impossible de supprimer le document ! %1 %2").arg(Portail().Status(), Portail().StatusTexte()));
}

// Sends the selected document to the GED through the portal. It is booked first, and -1 comes back
// if nothing is selected or the booking is refused; after that the caller gets the result of the
// transfer itself. A status of 400 releases the document again.
int TFormVisuPanierePDF::Archiver(int ArbogedID, const QDateTime& DateDoc, const QString& Nom, bool ReChargerListeDoc)
{
    const qint64 id = DocIdSelectionne();
    if (id < 0 || !Portail().ReserverDocument(id)) return -1;
    // This mark keeps the document out of the next rebuilt list, since RechargerListeDocument
    // reads only the cache.
    CacheListeDocument.ChangerStatutDocument(id, TStatutDocument::tsdReserve);
    const int resultat = Portail().TransfertDocumentEnGed(static_cast<int>(id), ArbogedID, DateDoc, Nom);
    // With ReChargerListeDoc false, the row stays until the caller or the user refreshes the list.
    if (Portail().Status() == u"200" && ReChargerListeDoc) RechargerListeDocument();
    if (Portail().Status() == u"400") {
        if (!Portail().RetourValeur().isEmpty())
            Avertir(QStringLiteral("Impossible d'envoyer le document dans la GED ! \r\n") + Portail().RetourValeur());
        try {
            Portail().LibererDocument(id);
        } catch (const Exception& e) {
            // The document stays free in the cache; the portal's refusal goes to the trace.
            ZUBLog::Ecrire(QStringLiteral("TFormVisuPanierePDF.Archiver"), e.Message());
        }
        CacheListeDocument.ChangerStatutDocument(id, TStatutDocument::tsdNonReserve);
    }
    return resultat;
}

// Books the document at its source only. Unlike Archiver, it changes neither the cache nor the
// list, and it does nothing when there is no platform.
void TFormVisuPanierePDF::ReserverDoc(qint64 DocID)
{
    if (ModeAccesClient())
        Portail().ReserverDocument(DocID);
    else if (TBoxvaneUqa* plateforme = Plateforme())
        plateforme->ReserverDocument(DocID);
}

// Counterpart of ReserverDoc, with the same choice of source and the cache equally unchanged.
void TFormVisuPanierePDF::LibererDoc(qint64 DocID)
{
    if (ModeAccesClient())
        Portail().LibererDocument(DocID);
    else if (TBoxvaneUqa* plateforme = Plateforme())
        plateforme->LibererDocument(DocID);
}

// Returns -1 when no row is current or the row holds no ID; callers test for a negative value
// before acting.
qint64 TFormVisuPanierePDF::DocIdSelectionne() const
{
    const QListWidgetItem* element = ListBoxDocument->currentItem();
    if (!element || !element->data(Qt::UserRole).isValid()) return -1;
    return element->data(Qt::UserRole).toLongLong();
}

QString TFormVisuPanierePDF::NomDocEnCours() const
{
    // The lookup can give null, for instance after the cache was emptied, and the name is then an
    // empty string.
    const TDocument* document = CacheListeDocument.Document(DocIdSelectionne());
    return document ? document->Nom() : QString();
}

QString TFormVisuPanierePDF::CommentaireDocEnCours() const
{
    const TDocument* document = CacheListeDocument.Document(DocIdSelectionne());
    return document ? document->Commentaire() : QString();
}

int TFormVisuPanierePDF::TypeDocEnCours() const
{
    const QVariant type = ComboBoxType->currentData();
    // An empty type box gives -1, which makes ChargerDocumentsDuType stop before asking for
    // documents.
    return type.isValid() ? type.toInt() : -1;
}

// Translates a document type into the basket numbers used by IdId. A type 57 of the purchase
// family gives 1 and one of the sales family gives 2; any other family, or an unknown type,
// returns the argument unchanged.
int TFormVisuPanierePDF::FamilleDocEnCours(int IdIdDocEnCours) const
{
    for (int i = 0; i < ListeTypeDocument.Count(); ++i) {
        const TTypeDocument& type = ListeTypeDocument.Item(i);
        if (type.IdId != IdIdDocEnCours) continue;
        if (type.Famille == u"_TYPE_FACTURES_ACHAT") return 1;
        if (type.Famille == u"_TYPE_FACTURES_VENTE") return 2;
    }
    return IdIdDocEnCours;
}

// Returns true when the key was used, which tells KeyDown not to pass it on.
bool TFormVisuPanierePDF::GestionTouches(int Key, Qt::KeyboardModifiers Shift)
{
    // Tested before the selection, because refreshing must also work when the list is empty.
    if (Key == Qt::Key_F5) {
        ChargerDocuments();
        return true;
    }
    // The other keys act on a displayed document; without a current row they go on to the base
    // class.
    if (!ListBoxDocument->currentItem()) return false;
    const bool ctrl = Shift.testFlag(Qt::ControlModifier);
    if (!ctrl && Key == Qt::Key_PageUp) PagePrecedente();
    else if (!ctrl && Key == Qt::Key_PageDown) PageSuivante();
    else if (ctrl && Key == Qt::Key_Home) PremierDocument();
    else if (ctrl && Key == Qt::Key_End) DernierDocument();
    else if (ctrl && Key == Qt::Key_F7) DocumentPrecedent();
    else if (ctrl && Key == Qt::Key_F8) DocumentSuivant();
    else if (ctrl && Key == Qt::Key_PageUp) AllerPage(1);
    else if (ctrl && Key == Qt::Key_PageDown) AllerPage(FDocumentPdf ? FDocumentPdf->numPages() : 0);
    else if (ctrl && (Key == Qt::Key_Up || Key == Qt::Key_Down))
        Visionneuse->verticalScrollBar()->setValue(Visionneuse->verticalScrollBar()->value() + (Key == Qt::Key_Up ? -10 : 10));
    else if (ctrl && (Key == Qt::Key_Left || Key == Qt::Key_Right))
        Visionneuse->horizontalScrollBar()->setValue(Visionneuse->horizontalScrollBar()->value() + (Key == Qt::Key_Left ? -10 : 10));
    else if (ctrl && Key == Qt::Key_Plus) Zoomer(true);
    else if (ctrl && Key == Qt::Key_Minus) Zoomer(false);
    else if (!(ctrl && Key == Qt::Key_Insert)) return false;
    // Ctrl + Insert also arrives here without any action: it is reported as used, so the base
    // class does not receive it.
    return true;
}

bool TFormVisuPanierePDF::KeyDown(QKeyEvent* Evenement)
{
    if (GestionTouches(Evenement->key(), Evenement->modifiers())) return true;
    return TFicheMacro::KeyDown(Evenement);
}

void TFormVisuPanierePDF::closeEvent(QCloseEvent* Evenement)
{
    // The window refuses to close while the add window is still open, and brings that one to the
    // front instead. FCallBackFermerture is not called in this case.
    if (FAjout && FAjout->isVisible()) {
        FAjout->raise();
        Evenement->ignore();
        return;
    }
    // Forgets the requested document, so the next display of a single document needs DocIDAVisu to
    // be set again.
    DocIDAVisu = -1;
    // Dropped at each closing; Portail creates a new service if the window is used again,
    // including by the callback that follows.
    _WebServiceBoxvane.reset();
    if (FCallBackFermerture) FCallBackFermerture();
    TFicheMacro::closeEvent(Evenement);
}
