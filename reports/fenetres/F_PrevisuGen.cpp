#include "F_PrevisuGen.h"

#include "U_Impression.h"
#include "U_Inkvane.h"

#include "InterfaceUtilisateur.h"
#include "U_ExportPDF.h"
#include "U_Matricielle.h"
#include "U_ZUBExecuter.h"
#include "U_ZUBChemin.h"
#include "U_ZUBFichier.h"
#include "U_ZUBImpression.h"
#include "U_ZUBMail.h"

#include <ScriptMacro.h>
#include <U_Theme.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The page shown, scaled by the zoom; a click zooms.
class TPagePrevu : public QWidget {
public:
    TPagePrevu(TPrinterPrevu& Prevu, TFormPrevisuGen& Fenetre) : FPrevu(Prevu), FFenetre(Fenetre) {}
    void Ajuster(int Zoom)
    {
        FZoom = Zoom;
        setFixedSize(FPrevu.LargeurPage() * Zoom / 100, FPrevu.HauteurPage() * Zoom / 100);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The page is drawn into an image at the zoom's scale, then shown.
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter dessin(&image);
        dessin.setRenderHint(QPainter::Antialiasing);
        dessin.scale(FZoom / 100.0, FZoom / 100.0);
        dessin.drawPicture(0, 0, FPrevu.Page());
        dessin.end();
        QPainter(this).drawImage(0, 0, image);
    }
    void mousePressEvent(QMouseEvent* e) override { FFenetre.ClicPage(e->button() == Qt::LeftButton); }

private:
    TPrinterPrevu& FPrevu;
    TFormPrevisuGen& FFenetre;
    int FZoom = 100;
};

namespace {

QToolButton* Bouton(QToolBar* Barre, const QString& Nom, const QString& Texte, const QString& Bulle)
{
    auto* b = new QToolButton(Barre);
    b->setObjectName(Nom);
    b->setText(Texte);
    b->setToolTip(Bulle);
    Barre->addWidget(b);
    return b;
}

// A button drawn by its icon, with its caption beside it when it has one worth reading (the page
// arrows' captions only stand in for a missing icon).
QToolButton* Bouton(QToolBar* Barre, const QString& Nom, const QString& Texte, const QString& Bulle,
                    const QString& Icone, bool TexteVisible)
{
    QToolButton* b = Bouton(Barre, Nom, Texte, Bulle);
    b->setIcon(IconeTheme(Icone));
    if (!b->icon().isNull())
        b->setToolButtonStyle(TexteVisible ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    return b;
}

QString TexteTabule(const QString& Fichier)
{
    QFile f(Fichier);
    if (!f.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Lecture impossible de \"%1\"").arg(Fichier));
    return QString::fromUtf8(f.readAll()).replace(u';', u'\t');
}

} // namespace

TFormPrevisuGen::TFormPrevisuGen(TContexteImpression& Contexte, QWidget* Parent)
    : TFicheMacro(Parent), FContexte(Contexte)
{
    setObjectName(QStringLiteral("FormPrevisuGen"));
    setWindowTitle(QStringLiteral("Prévisualisation"));
    resize(900, 700);
    try {
        FChoix = new TFormChoixImpression(FContexte.Imprimante.Printer(), this);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Erreur lors de l'initialisation de l'imprimante (%1) !").arg(e.Message()));
    }
    FChoix->ActiverGed(false);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    ConstruireBarre();
    racine->addWidget(findChild<QToolBar*>(QStringLiteral("BarreOutils")));
    FDefilement = new QScrollArea(this);
    FDefilement->setObjectName(QStringLiteral("QRPreview"));
    FDefilement->setAlignment(Qt::AlignHCenter);
    FDefilement->setBackgroundRole(QPalette::Dark);
    FVuePage = new TPagePrevu(FContexte.Prevu, *this);
    FDefilement->setWidget(FVuePage);
    racine->addWidget(FDefilement, 1);
    FEtat = new QStatusBar(this);
    racine->addWidget(FEtat);
}

TFormPrevisuGen::~TFormPrevisuGen()
{
    FContexte.Prevu.CleanUp();
}

void TFormPrevisuGen::ConstruireBarre()
{
    auto* barre = new QToolBar(this);
    barre->setObjectName(QStringLiteral("BarreOutils"));
    auto* premier = Bouton(barre, QStringLiteral("ToolButtonPremier"), QStringLiteral("|<"), QStringLiteral("Premier (Shift + F7)"),
                          QStringLiteral("Commun\\Premier"), false);
    auto* precedent = Bouton(barre, QStringLiteral("ToolButtonPrecedent"), QStringLiteral("<"), QStringLiteral("Précédent (F7)"),
                            QStringLiteral("Commun\\Precedent"), false);
    auto* suivant = Bouton(barre, QStringLiteral("ToolButtonSuivant"), QStringLiteral(">"), QStringLiteral("Suivant (F8)"),
                          QStringLiteral("Commun\\Suivant"), false);
    auto* dernier = Bouton(barre, QStringLiteral("ToolButtonDernier"), QStringLiteral(">|"), QStringLiteral("Dernier (Shift + F8)"),
                          QStringLiteral("Commun\\Dernier"), false);
    connect(premier, &QToolButton::clicked, this, &TFormPrevisuGen::Premier);
    connect(precedent, &QToolButton::clicked, this, &TFormPrevisuGen::Precedent);
    connect(suivant, &QToolButton::clicked, this, &TFormPrevisuGen::Suivant);
    connect(dernier, &QToolButton::clicked, this, &TFormPrevisuGen::Dernier);
    barre->addSeparator();
    barre->addWidget(new QLabel(QStringLiteral(" Page "), barre));
    EditPage = new QLineEdit(barre);
    EditPage->setObjectName(QStringLiteral("EditPage"));
    EditPage->setMaxLength(4);
    EditPage->setFixedWidth(40);
    barre->addWidget(EditPage);
    StaticTextNbPages = new QLabel(QStringLiteral("/ 0"), barre);
    barre->addWidget(StaticTextNbPages);
    barre->addWidget(new QLabel(QStringLiteral("  Document "), barre));
    EditDoc = new QLineEdit(barre);
    EditDoc->setObjectName(QStringLiteral("EditDoc"));
    EditDoc->setMaxLength(4);
    EditDoc->setFixedWidth(40);
    barre->addWidget(EditDoc);
    StaticTextNbDoc = new QLabel(QStringLiteral("/ 1"), barre);
    barre->addWidget(StaticTextNbDoc);
    connect(EditPage, &QLineEdit::editingFinished, this, &TFormPrevisuGen::AppliquerChampPage);
    connect(EditDoc, &QLineEdit::editingFinished, this, &TFormPrevisuGen::AppliquerChampDoc);
    barre->addSeparator();
    for (int i = 0; i < 5; ++i) {
        FBoutonsUtil[i] = Bouton(barre, QStringLiteral("ToolButtonUtil%1").arg(i + 1), QString::number(i + 1), QString());
        FActionsUtil[i] = barre->actions().last();
        FActionsUtil[i]->setVisible(false);
    }

    auto* ajuster = Bouton(barre, QStringLiteral("ToolButtonAjuster"), QStringLiteral("Ajuster"), QStringLiteral("Ajustement"),
                         QStringLiteral("Commun\\Ajuster"), true);
    auto* menuAjuster = new QMenu(ajuster);
    menuAjuster->addAction(QStringLiteral("&Automatique"), this, [this] {
        SetZoom(std::clamp(FDefilement->viewport()->width() * 100 / FContexte.Prevu.LargeurPage(), 30, 200));
    });
    menuAjuster->addAction(QStringLiteral("&Minimum"), this, [this] { SetZoom(30); });
    menuAjuster->addAction(QStringLiteral("&Maximum"), this, [this] { SetZoom(200); });
    ajuster->setMenu(menuAjuster);
    ajuster->setPopupMode(QToolButton::InstantPopup);
    auto* zoom = Bouton(barre, QStringLiteral("ToolButtonZoom"), QStringLiteral("Zoom"), QStringLiteral("Zoom"), QStringLiteral("Commun\\Zoom"), true);
    auto* menuZoom = new QMenu(zoom);
    menuZoom->addAction(QStringLiteral("Zoom a&vant (+)"), this, &TFormPrevisuGen::ZoomAvant);
    menuZoom->addAction(QStringLiteral("Zoom a&rrière (-)"), this, &TFormPrevisuGen::ZoomArriere);
    zoom->setMenu(menuZoom);
    zoom->setPopupMode(QToolButton::InstantPopup);
    auto* copier = Bouton(barre, QStringLiteral("ToolButtonCopier"), QStringLiteral("Copier"), QStringLiteral("Copier"), QStringLiteral("Commun\\Copier"), true);
    auto* menuCopier = new QMenu(copier);
    menuCopier->addAction(QStringLiteral("Copier dans le presse-papier..."), this, &TFormPrevisuGen::CopierTexte);
    menuCopier->addAction(QStringLiteral("Copier l'image de la page..."), this, &TFormPrevisuGen::CopierImage);
    menuCopier->addAction(QStringLiteral("Exporter dans un fichier texte..."), this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Fichier Texte (*.txt)"));
        if (f.isEmpty()) return;
        ExporterTexte(f.endsWith(QStringLiteral(".txt")) ? f : f + QStringLiteral(".txt"));
        ZubMessageDlg::Afficher(QStringLiteral("Export terminé !"), mtInformation, {mbOK});
    });
    copier->setMenu(menuCopier);
    copier->setPopupMode(QToolButton::MenuButtonPopup);
    connect(copier, &QToolButton::clicked, this, &TFormPrevisuGen::CopierTexte);
    ToolButtonImprimer = Bouton(barre, QStringLiteral("ToolButtonImprimer"), QStringLiteral("Imprimer"), QStringLiteral("Imprimer (Ctrl+P)"),
                                QStringLiteral("Commun\\Imprimer"), true);
    ToolButtonFermer = Bouton(barre, QStringLiteral("ToolButtonFermer"), QStringLiteral("Fermer"), QStringLiteral("Fermer (Esc)"),
                             QStringLiteral("Commun\\Sortir"), true);
    connect(ToolButtonImprimer, &QToolButton::clicked, this, &TFormPrevisuGen::Imprimer);
    connect(ToolButtonFermer, &QToolButton::clicked, this, [this] {
        if (MacroEnCours())
            SetModalResult(mrOk);
        else
            close();
    });
}

void TFormPrevisuGen::AjouterEtat(const TEtatBandes& Etat)
{
    FEtats.append(Etat);
    StaticTextNbDoc->setText(QStringLiteral("/ %1").arg(FEtats.size()));
    EditDoc->setEnabled(FEtats.size() > 1);
    if (FNumeroEtat < 0) SetNumeroEtat(0);
}

void TFormPrevisuGen::SetTitreEtat(int Index, const QString& Titre)
{
    FEtats[Index].Titre = Titre;
    if (Index == FNumeroEtat) setWindowTitle(Titre.isEmpty() ? QStringLiteral("Prévisualisation") : Titre);
}

void TFormPrevisuGen::SetNumeroEtat(int Valeur)
{
    if (Valeur == FNumeroEtat || Valeur < 0 || Valeur >= FEtats.size()) return;
    const bool recul = Valeur < FNumeroEtat;
    FNumeroEtat = Valeur;
    EditDoc->setText(QString::number(Valeur + 1));
    if (SurAvantImprimerEtat) SurAvantImprimerEtat(Valeur, FEtats[Valeur]);
    const QString titre = FEtats[Valeur].Titre;
    setWindowTitle(titre.isEmpty() ? QStringLiteral("Prévisualisation") : titre);
    FEtat->showMessage(QStringLiteral("Chargement de l'édition ..."));
    FEtats[Valeur].Generer(FContexte, diPrevu);
    FEtat->clearMessage();
    StaticTextNbPages->setText(QStringLiteral("/ %1").arg(NombrePages()));
    FPage = 0;
    AllerPage(recul ? NombrePages() : 1);
}

int TFormPrevisuGen::NombrePages() const
{
    return FContexte.Prevu.PageCount();
}

void TFormPrevisuGen::AllerPage(int Numero)
{
    if (Numero < 1 || Numero > NombrePages()) return;
    FPage = Numero;
    FContexte.Prevu.SetPageNumber(Numero);
    EditPage->setText(QString::number(Numero));
    FVuePage->Ajuster(FZoom);
}

void TFormPrevisuGen::Premier()
{
    if (FEtats.size() > 1) SetNumeroEtat(0);
    if (FPage != 1) AllerPage(1);
}

void TFormPrevisuGen::Precedent()
{
    if (FPage > 1)
        AllerPage(FPage - 1);
    else if (FNumeroEtat > 0)
        SetNumeroEtat(FNumeroEtat - 1);
}

void TFormPrevisuGen::Suivant()
{
    if (FPage < NombrePages())
        AllerPage(FPage + 1);
    else if (FNumeroEtat + 1 < FEtats.size())
        SetNumeroEtat(FNumeroEtat + 1);
}

void TFormPrevisuGen::Dernier()
{
    if (FEtats.size() > 1) SetNumeroEtat(FEtats.size() - 1);
    AllerPage(NombrePages());
}

void TFormPrevisuGen::AppliquerChampPage()
{
    AllerPage(std::clamp(EditPage->text().toInt(), 1, std::max(1, NombrePages())));
}

void TFormPrevisuGen::AppliquerChampDoc()
{
    SetNumeroEtat(std::clamp(EditDoc->text().toInt(), 1, std::max(1, int(FEtats.size()))) - 1);
    EditDoc->setText(QString::number(FNumeroEtat + 1));
}

void TFormPrevisuGen::SetZoom(int Valeur)
{
    FZoom = Valeur;
    FVuePage->Ajuster(FZoom);
}

void TFormPrevisuGen::ZoomAvant()
{
    if (FZoom < 200) SetZoom(FZoom + 10);
}

void TFormPrevisuGen::ZoomArriere()
{
    if (FZoom > 30) SetZoom(FZoom - 10);
}

void TFormPrevisuGen::ClicPage(bool Gauche)
{
    SetZoom(std::clamp(FZoom, 30, 200) + (Gauche ? 10 : -10));
}

void TFormPrevisuGen::EBoutons(int Index, bool Valeur)
{
    FBoutons.at(Index - 1) = Valeur;
    FActionsUtil.at(Index - 1)->setVisible(Valeur);
}

void TFormPrevisuGen::SetSurGEDClick(TSurGEDClick Gestion)
{
    FSurGEDClick = std::move(Gestion);
    FChoix->ActiverGed(static_cast<bool>(FSurGEDClick));
}

bool TFormPrevisuGen::KeyDown(QKeyEvent* e)
{
    const bool maj = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_F7: maj ? Premier() : Precedent(); return true;
    case Qt::Key_F8: maj ? Dernier() : Suivant(); return true;
    case Qt::Key_Plus: ZoomAvant(); return true;
    case Qt::Key_Minus: ZoomArriere(); return true;
    case Qt::Key_Escape: ToolButtonFermer->click(); return true;
    case Qt::Key_P:
        if (e->modifiers() & Qt::ControlModifier) {
            if (ToolButtonImprimer->isEnabled()) ToolButtonImprimer->click();
            return true;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        QScrollBar* v = FDefilement->verticalScrollBar();
        v->setValue(v->value() + (e->key() == Qt::Key_PageDown ? 4 : -4) * v->singleStep());
        return true;
    }
    default: break;
    }
    return TFicheMacro::KeyDown(e);
}

void TFormPrevisuGen::PremiereApparition()
{
    if (FEtats.size() <= 1) {
        EditDoc->setText(QStringLiteral("1"));
        StaticTextNbDoc->setText(QStringLiteral("/ 1"));
    }
    (EditDoc->isEnabled() ? EditDoc : EditPage)->setFocus();
    TFicheMacro::PremiereApparition();
}

QList<const TEtatBandes*> TFormPrevisuGen::EtatsAExporter() const
{
    QList<const TEtatBandes*> l;
    for (const TEtatBandes& e : FEtats) l.append(&e);
    return l;
}

QString TFormPrevisuGen::TitreCourant() const
{
    return FNumeroEtat >= 0 ? FEtats[FNumeroEtat].Titre : QString();
}

bool TFormPrevisuGen::ExportFichierPDF(const QString& MotDePasse, const QString& Fichier, bool GererOuvrirPDF, bool Certifier)
{
    TWPPDFPrinterOrientable w;
    AppliquerMotDePasse(w, MotDePasse);
    w.FileName = Fichier;
    w.Titre = TitreCourant();
    TEtatBandes::GenererListe(EtatsAExporter(), FContexte, diPDF, &w);
    // Generating into the PDF writer left the preview pages as they were. A failed seal raises
    // EGestionZUBInkvane, which the print operation reports.
    const bool resultat =
        !Certifier || CertifierFichierZUBInkvane(Fichier, QString::fromLatin1(MotDePasseProprietaireDefaut), MotDePasse);
    if (GererOuvrirPDF && FChoix->OuvrirPDF()) ZUBExecuter::LancePrg(Fichier, QString(), false);
    return resultat;
}

void TFormPrevisuGen::Imprimer()
{
    const QString titre = TitreCourant();
    FChoix->SetNomDocument(titre);
    FChoix->SetEmailDossier(AdresseEMailDest);
    FChoix->Preparer();
    // A page range only for a single report, or for the first of a list while it is shown.
    FChoix->PagesMax = NombrePages();
    FChoix->PlageAutorisee = FEtats.size() <= 1 || FNumeroEtat == 0;
    if (FChoix->exec() != QDialog::Accepted && FChoix->ModalResult() != mrOk) return;
    const TChoixUtilImpression choix = FChoix->ChoixUtilImpression();
    if (choix.EstAucun()) return;
    // The typed name is the reports' title while they go out.
    const QString nom = FChoix->NomDocument();
    if (FNumeroEtat >= 0) FEtats[FNumeroEtat].Titre = nom;
    try {
        if (choix.Contient(cuiImprimer)) ImprimerEtats();
        if (choix.Contient(cuiEMail)) EnvoyerParMail();
        if (choix.Contient(cuiPDF)) ExporterVersPDFChoisi();
        if (choix.Contient(cuiGEDAuto) || choix.Contient(cuiGEDManuelle) || choix.Contient(cuiGEDParam)) Classer();
    } catch (...) {
        if (FNumeroEtat >= 0) FEtats[FNumeroEtat].Titre = titre;
        throw;
    }
    if (FNumeroEtat >= 0) FEtats[FNumeroEtat].Titre = titre;
}

void TFormPrevisuGen::ImprimerEtats()
{
    const QPrinter& imprimante = FContexte.Imprimante.Printer();
    const bool plage = imprimante.printRange() == QPrinter::PageRange && imprimante.fromPage() > 0;
    try {
        if (FEtats.isEmpty()) throw EMoteurImpression(ceRienAImprimer);
        if (FEtats.size() > 1) {
            ImprimerListe(plage ? imprimante.fromPage() : -1, plage ? imprimante.toPage() : -1);
            return;
        }
        TEtatBandes& etat = FEtats[std::max(0, FNumeroEtat)];
        etat.Impression.PremierePage = plage ? imprimante.fromPage() : 0;
        etat.Impression.DernierePage = plage ? imprimante.toPage() : 0;
        ZUBImpression::TransfererParamImpression(imprimante, etat);
        etat.Imprimer(FContexte);
    } catch (const Exception& e) {
        ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de l'impression : \"%1\"").arg(e.Message()), mtError, {mbOK});
        throw;
    }
}

// Each report of a list is a print job of its own, named after its title and its rank, with the
// printer's settings. With a page range (De > 0) only the first report prints, on those pages.
void TFormPrevisuGen::ImprimerListe(int De, int A)
{
    const QPrinter& imprimante = FContexte.Imprimante.Printer();
    for (int i = 0; i < FEtats.size(); ++i) {
        TEtatBandes& etat = FEtats[i];
        const QString titre = etat.Titre;
        etat.Titre = QStringLiteral("%1 (%2)").arg(titre, QString::number(i + 1));
        try {
            if (SurAvantImprimerEtat) SurAvantImprimerEtat(i, etat);
            // Every print sets the first report's range, all pages (0) without one: a range asked
            // for once never sticks to the next print.
            if (i == 0) {
                etat.Impression.PremierePage = De > 0 ? De : 0;
                etat.Impression.DernierePage = De > 0 ? A : 0;
            }
            ZUBImpression::TransfererParamImpression(imprimante, etat);
            etat.Imprimer(FContexte);
        } catch (...) {
            etat.Titre = titre;
            throw;
        }
        etat.Titre = titre;
        if (De > 0) return;
    }
}

void TFormPrevisuGen::ExporterVersPDFChoisi()
{
    QString instruction;
    if (LireInstructionMacro(QStringLiteral("IMPRIMERPDF"), instruction) && !instruction.isEmpty()) {
        QString f = instruction;
        f.replace(QStringLiteral("#TITREETAT"), QString(TitreCourant()).replace(u'/', u'-'));
        ExportFichierPDF(FChoix->MotDePasse, f, false, FChoix->Certifier());
        return;
    }
    const QFileInfo chemin(FChoix->CheminNomDuPDF().trimmed());
    const QString fichier = QDir(chemin.path()).filePath(ZUBFichier::SupprimerCaracteresInterdit(chemin.fileName()));
    if (QFile::exists(fichier)
        && ZubMessageDlg::Afficher(QStringLiteral("Le fichier \"%1\" existe déjà !\r\nVoulez-vous le remplacer ?").arg(fichier),
                                   mtConfirmation, mbYesNo) != mrYes)
        return;
    ExportFichierPDF(FChoix->MotDePasse, fichier, true, FChoix->Certifier());
}

void TFormPrevisuGen::EnvoyerParMail()
{
    const QString titre = ZUBFichier::SupprimerCaracteresInterdit(TitreCourant());
    const QString fichier =
        QDir(ZUBChemin::GetCheminTempPrive()).filePath((titre.isEmpty() ? QStringLiteral("EMail") : titre) + QStringLiteral(".pdf"));
    if (!ExportFichierPDF(FChoix->MotDePasse, fichier, true, FChoix->Certifier())) return;
    if (SurMailClick) {
        SurMailClick(*this, AdresseEMailDest, fichier);
        return;
    }
    const QDateTime maintenant = QDateTime::currentDateTime();
    if (TZUBMail::EnvoyerMAPI(AdresseEMailDest, QStringLiteral("Transfert d'une édition par e-mail"),
                              QStringLiteral("Edition générée le %1 à %2.")
                                  .arg(maintenant.toString(QStringLiteral("dd/MM/yyyy")), maintenant.toString(QStringLiteral("hh:mm"))),
                              {fichier}))
        return;
    // The PDF was made: without a word the user would wait for a message window that never comes.
    ZubMessageDlg::Afficher(QStringLiteral("L'édition n'a pas pu être envoyée par e-mail : aucun programme de messagerie n'a "
                                           "pu ouvrir de message sur ce poste (la messagerie du bureau, par xdg-email, n'est "
                                           "pas configurée).\r\nConfigurez un programme de messagerie, ou enregistrez "
                                           "l'édition en PDF (case « PDF ») et joignez ce fichier vous-même à un message."),
                            mtWarning, {mbOK});
}

void TFormPrevisuGen::Classer()
{
    // In the run's private folder: another user's "GED.PDF" neither blocks the export nor is filed.
    const QString fichier = QDir(ZUBChemin::GetCheminTempPrive()).filePath(QStringLiteral("GED.PDF"));
    if (ExportFichierPDF(FChoix->MotDePasse, fichier, false, FChoix->Certifier()) && FSurGEDClick)
        FSurGEDClick(*this, fichier, FChoix->ChoixUtilImpression(), FChoix->Certifier());
}

QString TFormPrevisuGen::TexteEtat() const
{
    const std::unique_ptr<QTemporaryDir> d = ZUBChemin::CreerDossierTempPrive(QStringLiteral("texte"));
    const QString f = d->filePath(QStringLiteral("export.csv"));
    QList<QPicture> pages;
    for (int i = 1; i <= FContexte.Prevu.PageCount(); ++i) pages.append(FContexte.Prevu.PageEnregistree(i));
    ExporterTextePages(pages, f);
    return TexteTabule(f);
}

void TFormPrevisuGen::CopierTexte()
{
    QApplication::clipboard()->setText(TexteEtat());
}

void TFormPrevisuGen::CopierImage()
{
    FContexte.Prevu.CopierPageDansClipBoard();
}

void TFormPrevisuGen::ExporterTexte(const QString& Fichier)
{
    const QString texte = TexteEtat();
    QFile f(Fichier);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Ecriture impossible de \"%1\"").arg(Fichier));
    f.write(texte.toUtf8());
}
