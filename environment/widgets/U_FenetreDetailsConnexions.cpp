/*
 * Builds a fixed-size window around a form object that owns the query, the sort order and the
 * texts, while the window only displays them. Showing it opens the form once through Preparer, and
 * closing it closes the form and clears FPrepare so that the next showing opens it again. Sorting
 * and refreshing both go to the form first, then to AfficherGrille, which rereads titles, rows,
 * sort column and count. The grid reaches the query through FSource, which has to be detached
 * before it is destroyed.
 */
#include "U_FenetreDetailsConnexions.h"

#include "F_AProposDetailsConnexions.h"
#include "TDataSource.h"
#include "U_DBGrid.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFrame* Panneau(const QString& Nom, int Hauteur, QWidget* Parent)
{
    auto* panneau = new QFrame(Parent);
    panneau->setObjectName(Nom);
    // A height of 0 or less leaves the height to the layout.
    if (Hauteur > 0) panneau->setFixedHeight(Hauteur);
    return panneau;
}

// Places the label by fixed coordinates inside its panel, outside any layout.
QLabel* EtiquetteNommee(const QString& Nom, const QString& Texte, const QRect& Place, QWidget* Parent)
{
    auto* etiquette = new QLabel(Texte, Parent);
    etiquette->setObjectName(Nom);
    etiquette->setGeometry(Place);
    return etiquette;
}

} // namespace

// Keeps a reference to Fiche and a data source on its query, so the form must outlive the window.
TFenetreAProposDetailsConnexions::TFenetreAProposDetailsConnexions(TFormAProposDetailsConnexions& Fiche, QWidget* Parent)
    : TFicheBDD(Parent), FFiche(Fiche), FSource(std::make_unique<TDataSource>(&Fiche.QueryUTILISATEUR))
{
    setObjectName(QStringLiteral("FormAProposDetailsConnexions"));
    setWindowTitle(QStringLiteral("Détail connexions"));
    setFixedSize(538, 412);
    setFont(QFont(QStringLiteral("Segoe UI"), 8));
    // Stacks the panels without gaps. The grid takes what the fixed heights leave: 412 - 30 - 38 =
    // 344 pixels with PanelHaut hidden, 272 once its 72 are shown.
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    // Taller than the three lines need at the designed font: the text of LabelMaj2 wraps here.
    PanelHaut = Panneau(QStringLiteral("PanelHaut"), 72, this);
    LabelMaj1 = EtiquetteNommee(QStringLiteral("LabelMaj1"), QString(), QRect(8, 4, 520, 16), PanelHaut);
    LabelMaj2 = EtiquetteNommee(QStringLiteral("LabelMaj2"),
                          QStringLiteral("L'actualisation de la base se fera au prochain lancement après avoir fait sortir "
                                         "tous les utilisateurs de "),
                          QRect(8, 20, 520, 30), PanelHaut);
    LabelMaj2->setWordWrap(true);
    LabelMaj3 = EtiquetteNommee(QStringLiteral("LabelMaj3"), QString(), QRect(8, 51, 520, 16), PanelHaut);
    QFont gras = LabelMaj3->font();
    gras.setBold(true);
    LabelMaj3->setFont(gras);
    LabelMaj3->setStyleSheet(QStringLiteral("color: red;"));
    // Stays hidden until Preparer knows the mode; a hidden widget takes no room in the layout.
    PanelHaut->setVisible(false);
    colonne->addWidget(PanelHaut);

    DBGridDetailsConnexions = new TDBGrid(this);
    DBGridDetailsConnexions->setObjectName(QStringLiteral("DBGridDetailsConnexions"));
    DBGridDetailsConnexions->ShowIndicator = false;
    DBGridDetailsConnexions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridDetailsConnexions->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridDetailsConnexions->setWordWrap(false);
    // Regular titles, so that the bold one marks the sort column.
    QFont titres = DBGridDetailsConnexions->horizontalHeader()->font();
    titres.setBold(false);
    DBGridDetailsConnexions->horizontalHeader()->setFont(titres);
    // A selected whole row would otherwise make every title bold.
    DBGridDetailsConnexions->horizontalHeader()->setHighlightSections(false);
    // The column number is the key shared with the form: the same c goes to ChampColonne,
    // TitreColonne and ColonneTri, and a title click passes it to Trier.
    for (int c = 0; c < TFormAProposDetailsConnexions::NbColonnes; ++c)
        DBGridDetailsConnexions->Columns.append({TFormAProposDetailsConnexions::ChampColonne(c), FFiche.TitreColonne(c)});
    DBGridDetailsConnexions->SetDataSource(FSource.get());
    connect(DBGridDetailsConnexions->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFenetreAProposDetailsConnexions::TitreClique);
    colonne->addWidget(DBGridDetailsConnexions, 1);

    QFrame* bas = Panneau(QStringLiteral("PanelBas"), 30, this);
    EtiquetteNommee(QStringLiteral("LabelNbrUtilisateurs"), QStringLiteral("Nombre d'utilisateurs :"), QRect(8, 7, 130, 16), bas);
    StaticTextNbrUtilisateurs = EtiquetteNommee(QStringLiteral("StaticTextNbrUtilisateurs"), QString(), QRect(140, 5, 60, 20), bas);
    StaticTextNbrUtilisateurs->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticTextNbrUtilisateurs->setFrameShape(QFrame::Box);
    StaticTextNbrUtilisateurs->setAutoFillBackground(true);
    StaticTextNbrUtilisateurs->setStyleSheet(QStringLiteral("background: white; padding-right: 3px;"));
    colonne->addWidget(bas);

    QFrame* boutons = Panneau(QStringLiteral("PanelBoutons"), 38, this);
    XPBitBtnRafraichir = new TXPBitBtn(QStringLiteral("&Rafraichir"), boutons);
    XPBitBtnRafraichir->setObjectName(QStringLiteral("XPBitBtnRafraichir"));
    // Both buttons are placed from the right edge: this one spans 358 to 438 and "Fermer" 446 to
    // 526, leaving 8 pixels between them and 12 at the edge.
    XPBitBtnRafraichir->setGeometry(538 - 180, 6, 80, 25);
    XPBitBtnFermer = new TXPBitBtn(QStringLiteral("&Fermer"), boutons);
    XPBitBtnFermer->setObjectName(QStringLiteral("XPBitBtnFermer"));
    XPBitBtnFermer->setGeometry(538 - 92, 6, 80, 25);
    XPBitBtnFermer->SetCancel(true);
    XPBitBtnFermer->SetModalResult(mrCancel);
    connect(XPBitBtnRafraichir, &QPushButton::clicked, this, &TFenetreAProposDetailsConnexions::Rafraichir);
    colonne->addWidget(boutons);
}

TFenetreAProposDetailsConnexions::~TFenetreAProposDetailsConnexions()
{
    // FSource is destroyed right after this body, but the grid, a child widget, only later by the
    // QWidget base. Detaching here keeps the grid from holding a dead source.
    DBGridDetailsConnexions->SetDataSource(nullptr);
    // Covers a window destroyed without a close event; after one, the form is told to close a
    // second time.
    FFiche.Fermer();
}

void TFenetreAProposDetailsConnexions::Preparer()
{
    FFiche.Ouvrir();
    // Set on each preparation, so a reopened window also hides the panel when the mode is off.
    PanelHaut->setVisible(FFiche.ModeMajBase);
    if (FFiche.ModeMajBase) {
        LabelMaj1->setText(FFiche.TexteLabelMaj1());
        LabelMaj3->setText(FFiche.TexteLabelMaj3());
    }
    AfficherGrille();
    FPrepare = true;
}

// Brings the whole display in line with the form; called after opening, sorting and refreshing.
void TFenetreAProposDetailsConnexions::AfficherGrille()
{
    TDBGrid& grille = *DBGridDetailsConnexions;
    // Repainting is held until the end, so the intermediate states don't flicker.
    grille.setUpdatesEnabled(false);
    for (int c = 0; c < TFormAProposDetailsConnexions::NbColonnes; ++c) grille.Columns[c].Title = FFiche.TitreColonne(c);
    grille.Rafraichir();
    for (int c = 0; c < TFormAProposDetailsConnexions::NbColonnes; ++c) {
        // Written for each column, not just the sorted one, so that the previously sorted title
        // loses its bold. Done after the grid's Rafraichir, so that a reload can't undo it.
        QFont police = font();
        police.setBold(c == FFiche.ColonneTri());
        grille.model()->setHeaderData(c, Qt::Horizontal, police, Qt::FontRole);
    }
    // The date and time need more room than their designed width in the fonts found here.
    static const int largeurs[TFormAProposDetailsConnexions::NbColonnes] = {108, 130, 150, 105};
    // The widths total 493 of the window's 538 pixels, which leaves 45 for the frame and a
    // vertical scroll bar.
    for (int c = 0; c < TFormAProposDetailsConnexions::NbColonnes; ++c) grille.setColumnWidth(c, largeurs[c]);
    grille.setUpdatesEnabled(true);
    StaticTextNbrUtilisateurs->setText(FFiche.NombreUtilisateurs());
}

void TFenetreAProposDetailsConnexions::TitreClique(int Colonne)
{
    FFiche.Trier(Colonne);
    AfficherGrille();
}

void TFenetreAProposDetailsConnexions::Rafraichir()
{
    FFiche.Rafraichir();
    AfficherGrille();
}

void TFenetreAProposDetailsConnexions::showEvent(QShowEvent* Evenement)
{
    // A window hidden and shown again without being closed keeps its rows; the query is not
    // reopened.
    if (!FPrepare) Preparer();
    TFicheBDD::showEvent(Evenement);
}

void TFenetreAProposDetailsConnexions::closeEvent(QCloseEvent* Evenement)
{
    FFiche.Fermer();
    // Without this reset, the next showing would find the form closed and not reopen it.
    FPrepare = false;
    TFicheBDD::closeEvent(Evenement);
}
