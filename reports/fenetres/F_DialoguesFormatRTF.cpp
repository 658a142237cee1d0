/*
 * Builds the formatting dialogs of the rich-text editor: font, paragraph, lists, borders and
 * shading, tab stops, special characters. They work on values, not on a document: formats are
 * loaded through setters, edited in the controls and read back through getters, and applying them
 * is left to the caller. Qt's formats hold layout pixels while the user sees centimetres or
 * points, so measures are divided on the way in and multiplied on the way out. Several lists are
 * backed by constant tables in the same order, where a row number is directly the table index.
 */
#include "F_DialoguesFormatRTF.h"

#include "U_UnitesRTF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The layout's pixels (96 dots per inch) of points, and back.
constexpr qreal PixelsParPoint = 96.0 / 72;

// The box belongs to the dialog. The first button's text can be changed, but its role still
// accepts the dialog, and Enter triggers it.
QDialogButtonBox* BoutonsFormat(QDialog& Dialogue, const QString& TexteOK = QStringLiteral("OK"))
{
    auto* boutons = new QDialogButtonBox(&Dialogue);
    boutons->addButton(TexteOK, QDialogButtonBox::AcceptRole)->setDefault(true);
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    QObject::connect(boutons, &QDialogButtonBox::accepted, &Dialogue, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &Dialogue, &QDialog::reject);
    return boutons;
}

// A measure with a comma as the decimal character and its unit after it.
QDoubleSpinBox* Mesure(QWidget* Parent, qreal Minimum, qreal Maximum, const QString& Unite, int Decimales = 2)
{
    auto* champ = new QDoubleSpinBox(Parent);
    champ->setLocale(QLocale(QLocale::French, QLocale::France));
    champ->setRange(Minimum, Maximum);
    champ->setDecimals(Decimales);
    // Fields with two decimals step by a quarter of a unit, whole-number fields by one.
    champ->setSingleStep(Decimales > 1 ? 0.25 : 1);
    champ->setSuffix(u' ' + Unite);
    return champ;
}

// The line spacings offered, in percent of a line.
const int Interlignes[] = {100, 150, 200};
// Indexed by the row of the alignment list: "Gauche", "Centré", "Droite", "Justifié". Both must
// keep the same order, and SetFormat hard-codes the same row numbers.
const Qt::Alignment Alignements[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};

// One row of the list dialog: the Qt style and the UTF-8 label shown for it.
struct TStyleListe {
    QTextListFormat::Style Style;
    const char* Libelle;
};
// The row number in the dialog is the index here, so an entry can be added or moved without
// touching SetListe or Style(). Style 0 is none of Qt's list styles and stands for "no list".
const TStyleListe StylesListe[] = {
    {QTextListFormat::Style(0), "Aucune"},
    {QTextListFormat::ListDisc, "\u25CF  Puce ronde"},
    {QTextListFormat::ListCircle, "\u25CB  Puce cercle"},
    {QTextListFormat::ListSquare, "\u25A0  Puce carrée"},
    {QTextListFormat::ListDecimal, "1.  2.  3."},
    {QTextListFormat::ListLowerAlpha, "a.  b.  c."},
    {QTextListFormat::ListUpperAlpha, "A.  B.  C."},
    {QTextListFormat::ListLowerRoman, "i.  ii.  iii."},
    {QTextListFormat::ListUpperRoman, "I.  II.  III."},
};

// Same order as the check boxes of TFormRTFBordures: top, bottom, left, right.
const QTextFormat::Property CotesCellule[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellBottomBorder,
                                              QTextFormat::TableCellLeftBorder, QTextFormat::TableCellRightBorder};

// A shading offered: its label and its colour, invalid for no shading.
struct TTrame {
    const char* Libelle;
    QColor Couleur;
};
// "Aucune" has to stay first: SetFond falls back on row 0 and searches from row 1.
const TTrame Trames[] = {
    {"Aucune", QColor()},
    {"Gris 10 %", QColor(230, 230, 230)},
    {"Gris 25 %", QColor(191, 191, 191)},
    {"Jaune clair", QColor(255, 255, 192)},
    {"Bleu clair", QColor(204, 229, 255)},
    {"Vert clair", QColor(214, 240, 210)},
};

// Paired by index with LibellesTabulation below; a type added to one needs its label at the same
// place in the other.
const QTextOption::TabType TypesTabulation[] = {QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                                                QTextOption::DelimiterTab};
const char* const LibellesTabulation[] = {"Gauche", "Droite", "Centré", "Décimal"};

} // namespace

TFormRTFPolice::TFormRTFPolice(const QFont& Police, QWidget* Parent)
    : QFontDialog(Police, Parent), FMasque(new QCheckBox(QStringLiteral("Texte &masqué")))
{
    setWindowTitle(QStringLiteral("Police"));
    // Only Qt's own dialog is made of widgets that can be searched and extended; a system font
    // dialog would offer no place for the extra box.
    setOption(QFontDialog::DontUseNativeDialog);
    // Qt's effects are the group that holds its check boxes (strike-out, underline).
    const QList<QCheckBox*> effets = findChildren<QCheckBox*>();
    // FMasque has no parent yet, so the search cannot return it. With no check box found, or one
    // whose parent has no layout, the dialog's own layout is used.
    QWidget* groupe = effets.isEmpty() || !effets.first()->parentWidget()->layout() ? this : effets.first()->parentWidget();
    // Adding the box to the layout also gives it a parent, which from then on deletes it.
    groupe->layout()->addWidget(FMasque);
}

// Etat is the state of the selected text, partially checked when it is mixed. Without a selection
// the box is unticked and disabled, whatever Etat says. The state given is kept so that Masquer()
// can tell a real change from an untouched box.
void TFormRTFPolice::SetMasque(Qt::CheckState Etat, bool Selection)
{
    FEtatDonne = Selection ? Etat : Qt::Unchecked;
    // The third state is offered only for a mixed selection, where it means "leave as it is";
    // otherwise a click simply alternates between on and off.
    FMasque->setTristate(FEtatDonne == Qt::PartiallyChecked);
    FMasque->setCheckState(FEtatDonne);
    FMasque->setEnabled(Selection);
}

// An empty result means the hidden attribute must not be touched: box disabled, state as given, or
// still mixed. Mixed then ticked gives true; ticked then unticked gives false; ticked, unticked
// and ticked again gives nothing.
std::optional<bool> TFormRTFPolice::Masquer() const
{
    const Qt::CheckState etat = FMasque->checkState();
    if (!FMasque->isEnabled() || etat == FEtatDonne || etat == Qt::PartiallyChecked)
        return std::nullopt;
    return etat == Qt::Checked;
}

// Indents may be negative, down to -10 cm, which lets text start outside the margin or the first
// line hang to the left; spacing before and after cannot.
TFormRTFParagraphe::TFormRTFParagraphe(QWidget* Parent)
    : QDialog(Parent), FGauche(Mesure(this, -10, 20, QStringLiteral("cm"))), FDroite(Mesure(this, -10, 20, QStringLiteral("cm"))),
      FPremiere(Mesure(this, -10, 20, QStringLiteral("cm"))), FAvant(Mesure(this, 0, 200, QStringLiteral("pt"), 0)),
      FApres(Mesure(this, 0, 200, QStringLiteral("pt"), 0)), FInterligne(new QComboBox(this)), FAlignement(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Paragraphe"));
    // Same order as Interlignes: 100, 150 and 200 percent.
    FInterligne->addItems({QStringLiteral("Simple"), QStringLiteral("1,5 ligne"), QStringLiteral("Double")});
    FAlignement->addItems({QStringLiteral("Gauche"), QStringLiteral("Centré"), QStringLiteral("Droite"), QStringLiteral("Justifié")});
    auto* retraits = new QGroupBox(QStringLiteral("Retraits"), this);
    auto* formeRetraits = new QFormLayout(retraits);
    formeRetraits->addRow(QStringLiteral("&Gauche :"), FGauche);
    formeRetraits->addRow(QStringLiteral("&Droite :"), FDroite);
    formeRetraits->addRow(QStringLiteral("&Première ligne :"), FPremiere);
    auto* espacement = new QGroupBox(QStringLiteral("Espacement"), this);
    auto* formeEspacement = new QFormLayout(espacement);
    formeEspacement->addRow(QStringLiteral("A&vant :"), FAvant);
    formeEspacement->addRow(QStringLiteral("A&près :"), FApres);
    formeEspacement->addRow(QStringLiteral("&Interligne :"), FInterligne);
    auto* colonne = new QVBoxLayout(this);
    auto* alignement = new QFormLayout;
    alignement->addRow(QStringLiteral("&Alignement :"), FAlignement);
    colonne->addLayout(alignement);
    colonne->addWidget(retraits);
    colonne->addWidget(espacement);
    colonne->addWidget(BoutonsFormat(*this));
}

void TFormRTFParagraphe::SetFormat(const QTextBlockFormat& Format)
{
    // The whole format is kept, so the properties this dialog does not show come back unchanged
    // from Format().
    FFormat = Format;
    FGauche->setValue(Format.leftMargin() / PixelsParCm);
    FDroite->setValue(Format.rightMargin() / PixelsParCm);
    FPremiere->setValue(Format.textIndent() / PixelsParCm);
    FAvant->setValue(Format.topMargin() / PixelsParPoint);
    FApres->setValue(Format.bottomMargin() / PixelsParPoint);
    // Only a proportional height is a percentage; the other types hold another kind of value, or
    // none, and are shown as single spacing.
    const qreal interligne = Format.lineHeightType() == QTextBlockFormat::ProportionalHeight ? Format.lineHeight() : 100;
    // Rounded down to a spacing on offer: 115 % shows as "Simple", 180 % as "1,5 ligne". The row
    // is remembered so that Format() can see whether the user chose another.
    FInterligneDonne = interligne >= 200 ? 2 : interligne >= 150 ? 1 : 0;
    FInterligne->setCurrentIndex(FInterligneDonne);
    // The mask drops the vertical flags. An alignment with none of the three flags tested next
    // counts as left.
    const Qt::Alignment alignement = Format.alignment() & Qt::AlignHorizontal_Mask;
    FAlignement->setCurrentIndex(alignement & Qt::AlignHCenter ? 1 : alignement & Qt::AlignRight ? 2 : alignement & Qt::AlignJustify ? 3 : 0);
}

// Starts from the format given to SetFormat and overwrites only what the dialog edits. The
// conversions mirror those of SetFormat: 16 pixels show as 12 pt and go back as 16 pixels.
QTextBlockFormat TFormRTFParagraphe::Format() const
{
    QTextBlockFormat format = FFormat;
    format.setLeftMargin(FGauche->value() * PixelsParCm);
    format.setRightMargin(FDroite->value() * PixelsParCm);
    format.setTextIndent(FPremiere->value() * PixelsParCm);
    format.setTopMargin(FAvant->value() * PixelsParPoint);
    format.setBottomMargin(FApres->value() * PixelsParPoint);
    // A spacing left as shown stays the paragraph's own, which the list may only approach.
    if (const int choix = FInterligne->currentIndex(); choix != FInterligneDonne) {
        // Single spacing has its own height type in Qt; the other two are stored as a percentage.
        // A paragraph at 115 % whose row is not changed skips this and keeps 115 %.
        if (Interlignes[choix] == 100)
            format.setLineHeight(100, QTextBlockFormat::SingleHeight);
        else
            format.setLineHeight(Interlignes[choix], QTextBlockFormat::ProportionalHeight);
    }
    format.setAlignment(Alignements[FAlignement->currentIndex()]);
    return format;
}

TFormRTFPuces::TFormRTFPuces(QWidget* Parent) : QDialog(Parent), FStyles(new QListWidget(this)), FNiveau(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("Puces et numéros"));
    for (const TStyleListe& style : StylesListe)
        FStyles->addItem(QString::fromUtf8(style.Libelle));
    // A row is current from the start, so OK without a click means "Aucune".
    FStyles->setCurrentRow(0);
    FNiveau->setRange(1, 5);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(FStyles);
    auto* niveau = new QFormLayout;
    niveau->addRow(QStringLiteral("&Retrait (niveau) :"), FNiveau);
    colonne->addLayout(niveau);
    colonne->addWidget(BoutonsFormat(*this));
    connect(FStyles, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// A style missing from the table leaves the current row as it was. The level ends up within the
// spin box's range: 0 becomes 1, 7 becomes 5.
void TFormRTFPuces::SetListe(QTextListFormat::Style Style, int Niveau)
{
    for (int i = 0; i < int(std::size(StylesListe)); ++i)
        if (StylesListe[i].Style == Style)
            FStyles->setCurrentRow(i);
    FNiveau->setValue(std::max(1, Niveau));
}

// currentRow() is -1 when no row is current; that reads as "no list" instead of indexing before
// the table.
QTextListFormat::Style TFormRTFPuces::Style() const
{
    const int ligne = FStyles->currentRow();
    return ligne >= 0 ? StylesListe[ligne].Style : QTextListFormat::Style(0);
}

int TFormRTFPuces::Niveau() const
{
    return FNiveau->value();
}

// Cellules changes only the labels; the same controls serve a paragraph and table cells.
TFormRTFBordures::TFormRTFBordures(bool Cellules, QWidget* Parent)
    : QDialog(Parent), FEpaisseur(Mesure(this, 0.25, 6, QStringLiteral("pt"))), FTrame(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Bordures et trames"));
    auto* bordures = new QGroupBox(Cellules ? QStringLiteral("Bordures des cellules") : QStringLiteral("Bordures du paragraphe"), this);
    auto* grille = new QGridLayout(bordures);
    const char* const libelles[] = {"&Haut", "&Bas", "&Gauche", "&Droite"};
    for (int i = 0; i < 4; ++i) {
        FCotes[i] = new QCheckBox(QString::fromUtf8(libelles[i]), bordures);
        FCotes[i]->setChecked(true);
        // Two boxes per line: top and bottom on the first, left and right on the second. The
        // thickness goes on the third, across both columns.
        grille->addWidget(FCotes[i], i / 2, i % 2);
    }
    auto* epaisseur = new QFormLayout;
    epaisseur->addRow(QStringLiteral("&Epaisseur :"), FEpaisseur);
    grille->addLayout(epaisseur, 2, 0, 1, 2);
    FEpaisseur->setValue(0.75);
    for (const TTrame& trame : Trames) {
        QPixmap echantillon(16, 16);
        // The invalid colour of "Aucune" gets a white sample.
        echantillon.fill(trame.Couleur.isValid() ? trame.Couleur : QColor(Qt::white));
        FTrame->addItem(QIcon(echantillon), QString::fromUtf8(trame.Libelle));
    }
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(bordures);
    auto* trame = new QFormLayout;
    trame->addRow(Cellules ? QStringLiteral("&Trame des cellules :") : QStringLiteral("&Trame du paragraphe :"), FTrame);
    colonne->addLayout(trame);
    colonne->addWidget(BoutonsFormat(*this));
}

// A side whose property is absent counts as drawn and leaves the thickness alone; a side set to 0
// is unticked. There is one thickness for four sides, so the last drawn one in table order wins:
// top at 1 pixel and right at 2 pixels show 1.5 pt.
void TFormRTFBordures::SetCellule(const QTextTableCellFormat& Format)
{
    for (int i = 0; i < 4; ++i) {
        const bool donne = Format.hasProperty(CotesCellule[i]);
        FCotes[i]->setChecked(!donne || Format.doubleProperty(CotesCellule[i]) > 0);
        if (donne && Format.doubleProperty(CotesCellule[i]) > 0)
            FEpaisseur->setValue(Format.doubleProperty(CotesCellule[i]) / PixelsParPoint);
    }
    SetFond(Format.hasProperty(QTextFormat::BackgroundBrush) ? Format.background().color() : QColor());
}

QTextTableCellFormat TFormRTFBordures::Cellule(const QTextTableCellFormat& Format) const
{
    QTextTableCellFormat format = Format;
    // Every side is written, an unticked one as 0 rather than cleared, because SetCellule reads an
    // absent property as a drawn border. The default 0.75 pt is stored as 1 pixel.
    for (int i = 0; i < 4; ++i)
        format.setProperty(CotesCellule[i], FCotes[i]->isChecked() ? FEpaisseur->value() * PixelsParPoint : 0.0);
    if (const QColor fond = Fond(); fond.isValid())
        format.setBackground(fond);
    else
        format.clearBackground();
    return format;
}

// Only an exact match with the table selects a shading; an invalid or unlisted colour shows as
// "Aucune".
void TFormRTFBordures::SetFond(const QColor& Couleur)
{
    FTrame->setCurrentIndex(0);
    // toRgb() matters because QColor's comparison also looks at the colour model: the same shade
    // held as HSV would not be equal to the table's RGB value.
    for (int i = 1; i < int(std::size(Trames)); ++i)
        if (Couleur.isValid() && Trames[i].Couleur == Couleur.toRgb())
            FTrame->setCurrentIndex(i);
}

// An invalid colour means no shading, also when the list has no current entry.
QColor TFormRTFBordures::Fond() const
{
    return Trames[std::max(0, FTrame->currentIndex())].Couleur;
}

TFormRTFTabulations::TFormRTFTabulations(QWidget* Parent)
    : QDialog(Parent), FListe(new QListWidget(this)), FPosition(Mesure(this, 0, 30, QStringLiteral("cm"))), FType(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Tabulations"));
    for (const char* libelle : LibellesTabulation)
        FType->addItem(QString::fromUtf8(libelle));
    auto* ajouter = new QPushButton(QStringLiteral("&Ajouter"), this);
    auto* supprimer = new QPushButton(QStringLiteral("&Supprimer"), this);
    auto* toutes = new QPushButton(QStringLiteral("&Tout supprimer"), this);
    connect(ajouter, &QPushButton::clicked, this, &TFormRTFTabulations::Ajouter);
    connect(supprimer, &QPushButton::clicked, this, &TFormRTFTabulations::Supprimer);
    // Clears the dialog's working copy only, like the two other buttons; the paragraph's own stops
    // are not reached from here.
    connect(toutes, &QPushButton::clicked, this, [this] {
        FTabulations.clear();
        Remplir();
    });
    auto* champs = new QFormLayout;
    champs->addRow(QStringLiteral("&Position :"), FPosition);
    champs->addRow(QStringLiteral("Ali&gnement :"), FType);
    auto* boutons = new QVBoxLayout;
    boutons->addLayout(champs);
    boutons->addWidget(ajouter);
    boutons->addWidget(supprimer);
    boutons->addWidget(toutes);
    boutons->addStretch();
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(FListe);
    ligne->addLayout(boutons);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(ligne);
    colonne->addWidget(BoutonsFormat(*this));
}

// The list rows follow FTabulations one for one, and Supprimer relies on it: any change to
// FTabulations must be followed by Remplir().
void TFormRTFTabulations::SetTabulations(const QList<QTextOption::Tab>& Tabulations)
{
    FTabulations = Tabulations;
    Remplir();
}

// A stop at the position of one already there replaces it; the stops stay in position order.
void TFormRTFTabulations::Ajouter()
{
    const qreal position = FPosition->value() * PixelsParCm;
    const QTextOption::TabType type = TypesTabulation[std::max(0, FType->currentIndex())];
    // Positions are floating-point pixels, so the same place is recognised to within half a pixel:
    // with a new stop at 100, one at 100.3 is replaced and one at 100.6 stays. This comes before
    // the append, or the new stop would remove itself.
    FTabulations.removeIf([position](const QTextOption::Tab& Tab) { return qAbs(Tab.position - position) < 0.5; });
    // The delimiter is the character the text lines up on, here the decimal comma; the other types
    // have none.
    FTabulations << QTextOption::Tab(position, type, type == QTextOption::DelimiterTab ? QChar(u',') : QChar());
    std::sort(FTabulations.begin(), FTabulations.end(),
              [](const QTextOption::Tab& A, const QTextOption::Tab& B) { return A.position < B.position; });
    Remplir();
}

void TFormRTFTabulations::Supprimer()
{
    // -1 when no row is current, in which case nothing is removed.
    const int ligne = FListe->currentRow();
    if (ligne < 0 || ligne >= FTabulations.size())
        return;
    FTabulations.removeAt(ligne);
    Remplir();
}

void TFormRTFTabulations::Remplir()
{
    FListe->clear();
    const QLocale francais(QLocale::French, QLocale::France);
    for (const QTextOption::Tab& tab : FTabulations) {
        // The type's place in the table gives its label. A type not found would give 4, one past
        // the end, so the index is capped at 3 below.
        const int type = int(std::find(std::begin(TypesTabulation), std::end(TypesTabulation), tab.type) - std::begin(TypesTabulation));
        FListe->addItem(QStringLiteral("%1 cm  %2").arg(francais.toString(tab.position / PixelsParCm, 'f', 2),
                                                         QString::fromUtf8(LibellesTabulation[std::min(type, 3)])));
    }
}

TFormRTFCaracteresSpeciaux::TFormRTFCaracteresSpeciaux(const QFont& Police, QWidget* Parent)
    : QDialog(Parent), FGrille(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Caractères spéciaux"));
    // The Latin-1 characters beyond ASCII, then the punctuation, currency, arrows and signs of
    // everyday writing.
    QString caracteres;
    // U+00AD, the soft hyphen, is left out: it is normally invisible and would look like an empty
    // cell.
    for (char16_t u = 0xA1; u <= 0xFF; ++u)
        if (u != 0xAD)
            caracteres += QChar(u);
    // Each of these characters fits in a single UTF-16 unit, which lets the grid below take them
    // one QChar at a time.
    caracteres += QStringLiteral("\u0152\u0153\u0160\u0161\u0178\u017D\u017E\u0192\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E"
                                 "\u2020\u2021\u2022\u2026\u2030\u2039\u203A\u20AC\u2122\u2190\u2191\u2192\u2193\u2194\u21D2\u2211"
                                 "\u221A\u221E\u2248\u2260\u2264\u2265\u2206\u03A9\u03B1\u03B2\u03B3\u03B4\u03C0\u03C3\u2713\u25A0");
    constexpr int colonnes = 16;
    FGrille->setColumnCount(colonnes);
    // Rounded up so that a partly filled last row is counted: 94 Latin-1 characters and 48 others
    // make 142, hence 9 rows of 16 with the last two cells empty.
    FGrille->setRowCount(int((caracteres.size() + colonnes - 1) / colonnes));
    FGrille->horizontalHeader()->hide();
    FGrille->verticalHeader()->hide();
    FGrille->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGrille->horizontalHeader()->setDefaultSectionSize(28);
    FGrille->verticalHeader()->setDefaultSectionSize(28);
    FGrille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrille->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont police = Police;
    police.setPointSize(14);
    FGrille->setFont(police);
    for (int i = 0; i < caracteres.size(); ++i) {
        auto* element = new QTableWidgetItem(caracteres.at(i));
        element->setTextAlignment(Qt::AlignCenter);
        // Filled row by row: character 94, the first after the Latin-1 ones, goes to row 5, column
        // 14, counting from 0.
        FGrille->setItem(i / colonnes, i % colonnes, element);
    }
    FGrille->setMinimumSize(colonnes * 28 + 24, 8 * 28);
    // A cell is current at once, so "Insérer" has a character to return even before any click.
    FGrille->setCurrentCell(0, 0);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(FGrille);
    colonne->addWidget(BoutonsFormat(*this, QStringLiteral("&Insérer")));
    connect(FGrille, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

// The unused cells at the end of the last row hold no item; choosing one gives a null QChar, which
// the caller has to expect.
QChar TFormRTFCaracteresSpeciaux::Caractere() const
{
    const QTableWidgetItem* element = FGrille->currentItem();
    return element && !element->text().isEmpty() ? element->text().at(0) : QChar();
}
