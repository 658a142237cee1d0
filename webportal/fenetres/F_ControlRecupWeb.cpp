/*
 * Shows the accounts of a dossier beside their web copy and prints those with a gap to PDF.
 * Remplir keeps a copy of the comparison in FControle and fills the totals, the message and the
 * grid from it; the two check boxes then redraw or hide parts of the grid without a new
 * comparison. The grid relies on Titres, Largeurs and Montants sharing one column order. Printing
 * goes through a free function that needs only the comparison and a path, so it works without the
 * window.
 */
#include "F_ControlRecupWeb.h"
#include "U_ZUBChemin.h"

#include "SysUtils.h"
#include "TDateTime.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTableWidget>
#include <QUrl>

namespace {

// Column order of the grid: account, title, then three groups of three (balance, debit, credit),
// each as local, web, gap. Largeurs and Montants follow the same order and must change with it.
const QStringList Titres = {QStringLiteral("Compte"),        QStringLiteral("Intitulé"),       QStringLiteral("Solde"),
                            QStringLiteral("Solde Webvane"), QStringLiteral("Ecart solde"),    QStringLiteral("Débit"),
                            QStringLiteral("Débit Webvane"), QStringLiteral("Ecart débit"),    QStringLiteral("Crédit"),
                            QStringLiteral("Crédit Webvane"), QStringLiteral("Ecart crédit")};
// One width per entry of Titres. The 0 marks the title column, whose width AjusterLibelle computes
// from the room left.
const int Largeurs[] = {100, 0, 100, 115, 100, 100, 115, 100, 100, 115, 100};

QString MontantControle(Currency Valeur) { return Format(QStringLiteral("%.2n"), {Valeur.ToDouble()}); }

// The nine amounts of a row in the order of Titres from its third entry on: item 0 goes to column
// 2, item 8 to column 10.
QList<Currency> Montants(const TLigneControleWeb& l)
{
    return {l.Solde, l.SoldeI, l.EcartSolde, l.SommeDebit, l.SommeDebitI, l.EcartDebit, l.SommeCredit, l.SommeCreditI,
            l.EcartCredit};
}

}  // namespace

TFormControlRecupWeb::TFormControlRecupWeb(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormControlRecupWeb"));
    setWindowTitle(QStringLiteral("Contrôle de l'intégration Webvane"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(800, 600);
    auto* fond = new QVBoxLayout(this);
    LabelMessage = new QLabel(QStringLiteral("Contrôle des écarts de solde"), this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    QFont gras = LabelMessage->font();
    gras.setBold(true);
    LabelMessage->setFont(gras);
    fond->addWidget(LabelMessage);
    LabelConseil = new QLabel(QStringLiteral("Si après vérification du dossier des écarts subsistent, nous vous conseillons de "
                                             "republier le dossier sur le web."),
                              this);
    LabelConseil->setWordWrap(true);
    fond->addWidget(LabelConseil);
    LabelModePublication = new QLabel(QStringLiteral("Consultation des comptes actualisée au quotidien"), this);
    LabelModePublication->setObjectName(QStringLiteral("LabelModePublication"));
    fond->addWidget(LabelModePublication);
    DBGridCtrl = new QTableWidget(0, Titres.size(), this);
    DBGridCtrl->setObjectName(QStringLiteral("DBGridCtrl"));
    DBGridCtrl->setHorizontalHeaderLabels(Titres);
    DBGridCtrl->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridCtrl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridCtrl->verticalHeader()->hide();
    for (int i = 0; i < Titres.size(); ++i)
        if (Largeurs[i] > 0)
            DBGridCtrl->setColumnWidth(i, Largeurs[i]);
    fond->addWidget(DBGridCtrl, 1);
    auto* bas = new QHBoxLayout;
    auto* coches = new QVBoxLayout;
    CheckBoxMasses = new QCheckBox(QStringLiteral("Afficher les masses débit/crédit"), this);
    CheckBoxMasses->setObjectName(QStringLiteral("CheckBoxMasses"));
    CheckBoxEcarts = new QCheckBox(QStringLiteral("Afficher uniquement les comptes ayant des écarts"), this);
    CheckBoxEcarts->setObjectName(QStringLiteral("CheckBoxEcarts"));
    coches->addWidget(CheckBoxMasses);
    coches->addWidget(CheckBoxEcarts);
    coches->addStretch();
    bas->addLayout(coches);
    bas->addStretch();
    auto* totaux = new QGridLayout;
    const QStringList colonnes = {QStringLiteral("Ledvane"), QStringLiteral("Webvane"), QStringLiteral("Ecarts")};
    const QStringList lignes = {QStringLiteral("Total débit"), QStringLiteral("Total crédit"), QStringLiteral("Solde")};
    for (int c = 0; c < 3; ++c)
        totaux->addWidget(new QLabel(colonnes[c], this), 0, c + 1, Qt::AlignRight);
    // Totaux is indexed by row (debit, credit, balance), then by column (local, web, gap); Remplir
    // writes with the same indexes.
    for (int l = 0; l < 3; ++l) {
        totaux->addWidget(new QLabel(lignes[l], this), l + 1, 0);
        for (int c = 0; c < 3; ++c) {
            Totaux[l][c] = new QLabel(this);
            Totaux[l][c]->setMinimumWidth(100);
            Totaux[l][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            totaux->addWidget(Totaux[l][c], l + 1, c + 1);
        }
    }
    bas->addLayout(totaux);
    fond->addLayout(bas);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    BitBtnEdition = new TXPBitBtn(QStringLiteral("&Edition"), this);
    BitBtnEdition->setObjectName(QStringLiteral("BitBtnEdition"));
    BitBtnFermer = new TXPBitBtn(QStringLiteral("&Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    BitBtnFermer->SetModalResult(mrCancel);
    BitBtnFermer->setDefault(true);
    boutons->addWidget(BitBtnEdition);
    boutons->addWidget(BitBtnFermer);
    fond->addLayout(boutons);
    resize(800, 600);
    connect(CheckBoxMasses, &QCheckBox::toggled, this, [this] { AfficherMasses(); });
    connect(CheckBoxEcarts, &QCheckBox::toggled, this, [this] {
        AfficherLignes();
        CheckBoxEcarts->setEnabled(CheckBoxEcarts->isChecked());
    });
    // The file name is fixed, so each printout replaces the previous one; it is opened only when
    // Editer reports it written.
    connect(BitBtnEdition, &QPushButton::clicked, this, [this] {
        const QString chemin = QDir(ZUBChemin::GetCheminTempPrive()).filePath(QStringLiteral("ControleIntegrationWebvane.pdf"));
        if (Editer(chemin))
            QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
    });
    // Brings the columns in line with the box, which starts unticked: the debit and credit columns
    // are hidden from the outset.
    AfficherMasses();
}

// Can be called again with another comparison: the colour, the advice, the boxes and the print
// button are set in both directions, with or without gaps.
void TFormControlRecupWeb::Remplir(const TControleIntegrationWeb& Controle)
{
    // Stored first, because ticking the box below can call AfficherLignes at once, and that reads
    // FControle.
    FControle = Controle;
    const bool ecarts = !Controle.ControlOK();
    // Pointers into Controle, not copies; they are used only within this call.
    const TTotauxControleWeb* colonnes[3] = {&Controle.TotalLocal(), &Controle.TotalWeb(), &Controle.TotalEcart()};
    for (int c = 0; c < 3; ++c) {
        Totaux[0][c]->setText(MontantControle(colonnes[c]->Debit));
        Totaux[1][c]->setText(MontantControle(colonnes[c]->Credit));
        Totaux[2][c]->setText(MontantControle(colonnes[c]->Solde));
    }
    // The tick raises toggled only when it changes, and that handler sets the enabled state
    // itself. Hence the explicit setEnabled after it, and the explicit AfficherLignes for the case
    // where the tick stays as it was.
    CheckBoxEcarts->setChecked(ecarts);
    CheckBoxEcarts->setEnabled(ecarts);
    AfficherLignes();
    // Without gaps the colour is taken from the window's own palette, since the label may still be
    // red from an earlier call.
    QPalette palette = LabelMessage->palette();
    palette.setColor(QPalette::WindowText, ecarts ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    LabelMessage->setPalette(palette);
    LabelMessage->setText(ecarts ? QStringLiteral("Le contrôle a décelé des écarts.")
                                 : QStringLiteral("Le contrôle n'a décelé aucun écart."));
    LabelConseil->setVisible(ecarts);
    // An empty label keeps the text already shown, at first the one set by the constructor.
    if (!Controle.LibellePublication().isEmpty())
        LabelModePublication->setText(Controle.LibellePublication());
    // The printout lists only accounts with a gap, so there is nothing to print without one.
    BitBtnEdition->setEnabled(ecarts);
}

// Rebuilds the whole grid from FControle, with all rows or only those with a gap according to the
// box. The grid owns the items it is given and deletes those they replace, so none is freed here.
void TFormControlRecupWeb::AfficherLignes()
{
    const QList<TLigneControleWeb> lignes = CheckBoxEcarts->isChecked() ? FControle.LignesAvecEcart() : FControle.Lignes();
    DBGridCtrl->setRowCount(lignes.size());
    for (int r = 0; r < lignes.size(); ++r) {
        const TLigneControleWeb& l = lignes[r];
        auto* compte = new QTableWidgetItem(l.CptCode);
        QFont gras = compte->font();
        gras.setBold(true);
        compte->setFont(gras);
        compte->setBackground(QColor(255, 255, 225));
        DBGridCtrl->setItem(r, 0, compte);
        DBGridCtrl->setItem(r, 1, new QTableWidgetItem(l.CptLib));
        const QList<Currency> montants = Montants(l);
        // Amounts start at column 2, after the account and the title. The balance gap alone
        // decides the red, which covers all nine amounts of the row but neither the account nor
        // the title.
        for (int i = 0; i < montants.size(); ++i) {
            auto* cellule = new QTableWidgetItem(MontantControle(montants[i]));
            cellule->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Without the filter, the rows with a gap are shown in red.
            if (!CheckBoxEcarts->isChecked() && l.EcartSolde != Currency())
                cellule->setForeground(Qt::red);
            DBGridCtrl->setItem(r, i + 2, cellule);
        }
    }
}

// Columns 5 to 10 hold the debit and credit groups. Their widths are set again at each call, so a
// width dragged by hand is lost on the next toggle; the title column is then refitted to the room
// left.
void TFormControlRecupWeb::AfficherMasses()
{
    for (int i = 5; i < Titres.size(); ++i) {
        DBGridCtrl->setColumnHidden(i, !CheckBoxMasses->isChecked());
        DBGridCtrl->setColumnWidth(i, Largeurs[i]);
    }
    AjusterLibelle();
}

// Gives the title column what the other visible columns leave, less a fixed 45, and never under
// 200. With the masses hidden the others take 100 + 100 + 115 + 100 = 415, so a grid 780 wide
// leaves 320. With the masses shown they take 1045 and the minimum of 200 applies.
void TFormControlRecupWeb::AjusterLibelle()
{
    int autres = 0;
    for (int i = 0; i < Titres.size(); ++i)
        if (i != 1 && !DBGridCtrl->isColumnHidden(i))
            autres += DBGridCtrl->columnWidth(i);
    DBGridCtrl->setColumnWidth(1, std::max(200, DBGridCtrl->width() - autres - 45));
}

void TFormControlRecupWeb::resizeEvent(QResizeEvent* Event)
{
    TFicheMacro::resizeEvent(Event);
    AjusterLibelle();
}

bool TFormControlRecupWeb::Editer(const QString& Chemin) { return ImprimerControleIntegrationWeb(FControle, Chemin); }

// Draws by hand, moving y down line by line. False when the PDF cannot be opened for painting;
// otherwise the result of closing the painter.
bool ImprimerControleIntegrationWeb(const TControleIntegrationWeb& Controle, const QString& Chemin)
{
    QPdfWriter pdf(Chemin);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Contrôle de l'intégration Webvane"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    // Inside the margins, with its origin at 0,0, so the positions below need no margin offset.
    const QRect page = p.viewport();
    // Dots per millimetre at the 300 set above, in whole numbers: 3000 / 254 gives 11, not 11.8. A
    // line is thus 55 dots, and the last column ends at 1870 + 308 = 2178, within the 190 mm
    // between the margins. A change of resolution must be made in both places.
    const int mm = 300 * 10 / 254;
    const int ligne = 5 * mm;
    const int x[] = {0, 30 * mm, 110 * mm, 140 * mm, 170 * mm};
    const int largeurMontant = 28 * mm;
    QFont police(QStringLiteral("DejaVu Sans"), 9);
    QFont titre(police);
    titre.setPointSize(14);
    titre.setBold(true);
    int y = 0;
    int numero = 1;
    // Captures by reference, so it prints the page number current at the time of the call: it has
    // to run before numero is increased.
    const auto piedDePage = [&] {
        p.setFont(police);
        const int bas = page.height() - ligne;
        p.drawText(QRect(0, bas, page.width(), ligne), Qt::AlignLeft, RaisonSocialeCabinet());
        p.drawText(QRect(0, bas, page.width(), ligne), Qt::AlignHCenter,
                   FormatDateTime(QStringLiteral("ddddd hh:nn"), Now()));
        p.drawText(QRect(0, bas, page.width(), ligne), Qt::AlignRight, Format(QStringLiteral("Page %d"), {numero}));
    };
    // Draws the top of a page and leaves y on the first free row, 4 * 55 + 55 = 275, with the
    // normal font selected. The rows count on both.
    const auto entete = [&] {
        p.setFont(titre);
        p.drawText(QRect(0, 0, page.width(), 2 * ligne), Qt::AlignHCenter, QStringLiteral("Contrôle de l'intégration Webvane"));
        p.setFont(police);
        p.drawText(QRect(0, 2 * ligne, page.width(), ligne), Qt::AlignHCenter,
                   Format(QStringLiteral(" %s - %s"), {CodeCabinetDossierEnCours(), LibelleDossier()}));
        QFont gras(police);
        gras.setBold(true);
        p.setFont(gras);
        y = 4 * ligne;
        p.drawText(QRect(x[2], y - ligne, largeurMontant, ligne), Qt::AlignRight, QStringLiteral("Ledvane"));
        p.drawText(QRect(x[3], y - ligne, largeurMontant, ligne), Qt::AlignRight, QStringLiteral("Netvane"));
        p.drawText(QRect(x[0], y, 30 * mm, ligne), Qt::AlignLeft, QStringLiteral("Compte"));
        p.drawText(QRect(x[1], y, 80 * mm, ligne), Qt::AlignLeft, QStringLiteral("Intitulé"));
        p.drawText(QRect(x[2], y, largeurMontant, ligne), Qt::AlignRight, QStringLiteral("Solde"));
        p.drawText(QRect(x[3], y, largeurMontant, ligne), Qt::AlignRight, QStringLiteral("Solde"));
        p.drawText(QRect(x[4], y, largeurMontant, ligne), Qt::AlignRight, QStringLiteral("Ecart"));
        y += ligne;
        p.drawLine(0, y, page.width(), y);
        p.setFont(police);
    };
    entete();
    TTotauxControleWeb local, web, ecart;
    for (const TLigneControleWeb& l : Controle.LignesAvecEcart()) {
        // Tested before drawing: three lines must remain, for the row, a spare line and the footer
        // that fills the last line. The footer belongs to the page being left, so it comes before
        // newPage.
        if (y + 3 * ligne > page.height()) {
            piedDePage();
            pdf.newPage();
            ++numero;
            entete();
        }
        p.drawText(QRect(x[0], y, 30 * mm, ligne), Qt::AlignLeft, l.CptCode);
        // Stops at 78 mm although the column is 80 mm wide, which keeps 2 mm between a long title
        // and the amounts.
        p.drawText(QRect(x[1], y, 78 * mm, ligne), Qt::AlignLeft, l.CptLib);
        p.drawText(QRect(x[2], y, largeurMontant, ligne), Qt::AlignRight, MontantControle(l.Solde));
        p.drawText(QRect(x[3], y, largeurMontant, ligne), Qt::AlignRight, MontantControle(l.SoldeI));
        p.drawText(QRect(x[4], y, largeurMontant, ligne), Qt::AlignRight, MontantControle(l.EcartSolde));
        y += ligne;
        // Sums only the printed rows, independently of the totals held by Controle. The braces
        // follow the field order debit, credit, balance.
        local = {local.Debit + l.SommeDebit, local.Credit + l.SommeCredit, local.Solde + l.Solde};
        web = {web.Debit + l.SommeDebitI, web.Credit + l.SommeCreditI, web.Solde + l.SoldeI};
    }
    // Local minus web: a balance of 1500 against 1200 gives 300, and a negative gap means the web
    // copy is higher.
    ecart = {local.Debit - web.Debit, local.Credit - web.Credit, local.Solde - web.Solde};
    // The closing block takes six lines: the totals row, a blank one, the headings and three rows.
    // It moves as a whole to a new page rather than being split.
    if (y + 6 * ligne > page.height()) {
        piedDePage();
        pdf.newPage();
        ++numero;
        entete();
    }
    p.drawLine(0, y, page.width(), y);
    QFont gras(police);
    gras.setBold(true);
    p.setFont(gras);
    p.drawText(QRect(x[1], y, 78 * mm, ligne), Qt::AlignRight, QStringLiteral("Totaux "));
    p.drawText(QRect(x[2], y, largeurMontant, ligne), Qt::AlignRight, MontantControle(local.Solde));
    p.drawText(QRect(x[3], y, largeurMontant, ligne), Qt::AlignRight, MontantControle(web.Solde));
    p.drawText(QRect(x[4], y, largeurMontant, ligne), Qt::AlignRight, MontantControle(ecart.Solde));
    y += 2 * ligne;
    const QStringList colonnes = {QStringLiteral("Ledvane"), QStringLiteral("Netvane"), QStringLiteral("Ecarts")};
    for (int c = 0; c < 3; ++c)
        p.drawText(QRect(x[c + 2], y, largeurMontant, ligne), Qt::AlignRight, colonnes[c]);
    p.setFont(police);
    const QStringList lignes = {QStringLiteral("Total débit"), QStringLiteral("Total crédit"), QStringLiteral("Solde")};
    const TTotauxControleWeb* totaux[3] = {&local, &web, &ecart};
    for (int l = 0; l < 3; ++l) {
        y += ligne;
        p.drawText(QRect(x[1], y, 78 * mm, ligne), Qt::AlignRight, lignes[l]);
        for (int c = 0; c < 3; ++c) {
            const Currency valeur = l == 0 ? totaux[c]->Debit : l == 1 ? totaux[c]->Credit : totaux[c]->Solde;
            p.drawText(QRect(x[c + 2], y, largeurMontant, ligne), Qt::AlignRight, MontantControle(valeur));
        }
    }
    // The loop closes only the pages it leaves, so the last page gets its footer here.
    piedDePage();
    return p.end();
}
