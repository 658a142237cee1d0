#include "U_EditeurNote.h"

#include "EGestion.h"
#include "U_CurseurAttente.h"
#include "U_EcritureRTF.h"
#include "U_HauteurLigneRTF.h"
#include "U_ImageRTF.h"
#include "U_MotsRTF.h"
#include "U_TailleImageRTF.h"
#include "U_TexteRiche.h"
#include "U_UnitesRTF.h"
#include "ZubMessageDlg.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <optional>

namespace {

// A text of more paragraphs (a table's cells each one) or characters is laid out under the wait
// cursor: a second or more.
constexpr int PlusDeBlocsSansAttente = 2000;
constexpr int PlusDeCaracteresSansAttente = 200000;
// How near an edge of a table the mouse takes it, in pixels of the screen.
constexpr qreal ToleranceBord = 3;
// The narrowest column and the lowest row a drag leaves, in pixels at 100 %.
constexpr qreal PlusPetitCote = 12;

// Qt gives a picture it cannot decode (an unknown format, damaged data, more pixels than it
// allocates) as a null one.
const QString RefusImageIllisible = QStringLiteral(
    "L'image ne peut pas être lue (format inconnu, données endommagées ou image trop grande) : elle n'a pas été insérée dans la note.");

} // namespace

QString NombreInsecable(qsizetype Nombre)
{
    return QLocale(QLocale::French, QLocale::France).toString(qlonglong(Nombre)).replace(u' ', QChar::Nbsp);
}

const QString TEditeurNote::FormatPressePapiersRTF = QStringLiteral("application/x-melix-note-rtf");
const QColor TEditeurNote::CouleurCurseur = QColor(Qt::red);
const QColor TEditeurNote::CouleurLien = QColor(Qt::blue);
const QColor TEditeurNote::CouleurLienSurvole = QColor(Qt::red);

TEditeurNote::TEditeurNote(QWidget* Parent) : QTextEdit(Parent)
{
    // Qt draws its insertion point in the text's colour: it is drawn here instead, red.
    setCursorWidth(0);
    // A word wider than the line (a pasted base64 block, a long address) is broken at the line's
    // end, as word processors break it: laid out whole on one line, its layout grows with the
    // square of its length (a word of a million characters, minutes).
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    viewport()->setMouseTracking(true);
    FAjustement.setSingleShot(true);
    FAjustement.setInterval(0);
    connect(&FAjustement, &QTimer::timeout, this, &TEditeurNote::Actualiser);
    // The text read or typed, a zoom or a new width: the rows and the links are seen to once the
    // change is over (a note being read changes at every paragraph).
    connect(document(), &QTextDocument::contentsChanged, this, [this] { FAjustement.start(); });
    const int clignotement = QApplication::cursorFlashTime() / 2;
    FClignotement.setInterval(clignotement > 0 ? clignotement : 500);
    connect(&FClignotement, &QTimer::timeout, this, [this] {
        FCurseurAllume = QApplication::cursorFlashTime() <= 0 || !FCurseurAllume;
        viewport()->update();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, &TEditeurNote::RelancerCurseur);
}

void TEditeurNote::Actualiser()
{
    FAjustement.stop();
    // The rows' heights read from the layout: the whole text laid out, seconds for a table of
    // thousands of cells.
    std::optional<TCurseurAttente> attente;
    if (MiseEnPageLongue())
        attente.emplace();
    // The paddings go with the change that made them: undoing it takes them back too. Only a
    // padding to change joins it, so that undo and redo stay as they were otherwise.
    QTextCursor curseur(document());
    if (AjusterHauteursLignesRTF(*document(), [&curseur] { curseur.joinPreviousEditBlock(); }))
        curseur.endEditBlock();
    FAjustement.stop();
    MarquerLiens();
}

QPointF TEditeurNote::PositionTexte(const QPointF& Position) const
{
    return Position + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// The layout's units per pixel of the screen: a zoom lays the text out on a device of its own.
qreal TEditeurNote::Echelle() const
{
    const QPaintDevice* peripherique = document()->documentLayout()->paintDevice();
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const qreal dpi = ecran ? ecran->logicalDotsPerInchY() : 96.0;
    return peripherique ? peripherique->logicalDpiY() / dpi : 1.0;
}

// The hyperlinks (characters anchored to a target) underlined in blue, the one under the mouse in
// red; only drawn, the text's own formats are left as they are.
void TEditeurNote::MarquerLiens()
{
    FLiens.clear();
    for (QTextBlock bloc = document()->begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int debut = it.fragment().position(), fin = debut + it.fragment().length();
            if (!FLiens.isEmpty() && FLiens.last().Fin == debut && FLiens.last().Cible == format.anchorHref())
                FLiens.last().Fin = fin;
            else
                FLiens.append({debut, fin, format.anchorHref()});
        }
    QList<ExtraSelection> marques;
    for (const TLien& lien : std::as_const(FLiens)) {
        ExtraSelection marque;
        marque.cursor = QTextCursor(document());
        marque.cursor.setPosition(lien.Debut);
        marque.cursor.setPosition(lien.Fin, QTextCursor::KeepAnchor);
        const QColor& couleur = lien.Debut == FDebutSurvole ? CouleurLienSurvole : CouleurLien;
        marque.format.setForeground(couleur);
        marque.format.setFontUnderline(true);
        marque.format.setUnderlineColor(couleur);
        marques << marque;
    }
    setExtraSelections(marques);
}

void TEditeurNote::SetLienSurvole(const QString& Cible, int Debut)
{
    if (Debut == FDebutSurvole && Cible == FLienSurvole)
        return;
    FLienSurvole = Cible;
    FDebutSurvole = Debut;
    MarquerLiens();
}

void TEditeurNote::RelancerCurseur()
{
    FCurseurAllume = true;
    if (hasFocus())
        FClignotement.start();
    viewport()->update();
}

void TEditeurNote::focusInEvent(QFocusEvent* Event)
{
    QTextEdit::focusInEvent(Event);
    RelancerCurseur();
}

void TEditeurNote::focusOutEvent(QFocusEvent* Event)
{
    QTextEdit::focusOutEvent(Event);
    FClignotement.stop();
    viewport()->update();
}

void TEditeurNote::paintEvent(QPaintEvent* Event)
{
    QTextEdit::paintEvent(Event);
    QPainter peintre(viewport());
    if (FCurseurAllume && hasFocus() && (textInteractionFlags() & Qt::TextEditable)) {
        const QRect place = cursorRect();
        // Qt's caret is no width here: its rectangle's left side is the insertion point.
        peintre.fillRect(QRect(place.left() - 1, place.top(), 2, place.height()), CouleurCurseur);
    }
    if (FImage.Position >= 0) {
        peintre.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
        peintre.drawRect(PlaceImage(FPosition).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
    }
    if (const TBordSaisi bord = BordGlisse(); bord.Table) {
        // The guide of the edge being dragged, across the table.
        const TBordsTable bords = BordsTable(*document(), *bord.Table);
        const QPointF decalage(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        peintre.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
        if (bord.Colonne)
            peintre.drawLine(QPointF(FPosition.x(), bords.Lignes.first()) + decalage, QPointF(FPosition.x(), bords.Lignes.last()) + decalage);
        else
            peintre.drawLine(QPointF(bords.Colonnes.first(), FPosition.y()) + decalage, QPointF(bords.Colonnes.last(), FPosition.y()) + decalage);
    }
}

void TEditeurNote::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && !isReadOnly()) {
        const QPointF position = PositionTexte(Event->position());
        if (const TImageSaisie image = ImageSous(position); image.Position >= 0) {
            FImage = image;
            FAncreImage = QTextCursor(document());
            FAncreImage.setPosition(image.Position);
            FAncreImage.setPosition(image.Position + 1, QTextCursor::KeepAnchor);
            FPosition = position;
            viewport()->update();
            Event->accept();
            return;
        }
        if (const TBordSaisi bord = BordSous(*document(), position, ToleranceBord * Echelle()); bord.Table) {
            CommencerGlissement(bord, position);
            Event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(Event);
}

void TEditeurNote::mouseMoveEvent(QMouseEvent* Event)
{
    const QPointF position = PositionTexte(Event->position());
    if (BordGlisse().Table || FImage.Position >= 0) {
        FPosition = position;
        viewport()->update();
        Event->accept();
        return;
    }
    QTextEdit::mouseMoveEvent(Event);
    const int caractere = document()->documentLayout()->hitTest(position, Qt::ExactHit);
    QString cible;
    int debut = -1;
    for (const TLien& lien : std::as_const(FLiens))
        if (caractere >= lien.Debut && caractere < lien.Fin) {
            cible = lien.Cible;
            debut = lien.Debut;
        }
    SetLienSurvole(cible, debut);
    Qt::CursorShape forme = Qt::IBeamCursor;
    if (!cible.isEmpty())
        forme = Qt::PointingHandCursor;
    else if (const TImageSaisie image = isReadOnly() ? TImageSaisie() : ImageSous(position); image.Position >= 0)
        forme = image.Droite ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    else if (const TBordSaisi bord = isReadOnly() ? TBordSaisi() : BordSous(*document(), position, ToleranceBord * Echelle()); bord.Table)
        forme = bord.Colonne ? Qt::SplitHCursor : Qt::SplitVCursor;
    viewport()->setCursor(forme);
}

void TEditeurNote::mouseReleaseEvent(QMouseEvent* Event)
{
    if (FBord.Table && Event->button() == Qt::LeftButton) {
        TerminerGlissement(PositionTexte(Event->position()));
        Event->accept();
        return;
    }
    if (FImage.Position >= 0 && Event->button() == Qt::LeftButton) {
        RedimensionnerImage(PositionTexte(Event->position()));
        Event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(Event);
}

// The column's width or the row's height from where its edge was let go, written into the
// table as one change.
void TEditeurNote::TerminerGlissement(const QPointF& Position)
{
    const TBordSaisi bord = BordGlisse();
    AbandonnerGlissement();
    if (!bord.Table)
        return;
    const TBordsTable bords = BordsTable(*document(), *bord.Table);
    if (bord.Colonne) {
        DeplacerBord(*bord.Table, bords, bord.Indice, Position.x() - FDepart.x());
        return;
    }
    QTextCursor curseur(document());
    curseur.beginEditBlock();
    const qreal hauteur = std::max(PlusPetitCote, (Position.y() - bords.Lignes[bord.Indice]) / Echelle());
    SetHauteurLigneRTF(*bord.Table, bord.Indice, qRound(hauteur * TwipsParPixel));
    curseur.endEditBlock();
    Actualiser();
}

void TEditeurNote::DeplacerBord(QTextTable& Table, const TBordsTable& Bords, int Colonne, qreal Ecart)
{
    const qreal echelle = Echelle();
    const qreal largeur = document()->documentLayout()->frameBoundingRect(Table.parentFrame()).width()
                        - 2 * document()->documentMargin() * echelle;
    QTextCursor curseur(document());
    curseur.beginEditBlock();
    DeplacerBordColonne(Table, Bords, Colonne, Ecart, largeur, PlusPetitCote * echelle, echelle);
    curseur.endEditBlock();
    Actualiser();
}

qreal TEditeurNote::LargeurColonne(QTextTable& Table, int Colonne)
{
    const TBordsTable bords = BordsTable(*document(), Table);
    if (Colonne < 0 || Colonne + 1 >= bords.Colonnes.size())
        return 0;
    return (bords.Colonnes[Colonne + 1] - bords.Colonnes[Colonne]) / Echelle();
}

void TEditeurNote::SetLargeurColonne(QTextTable& Table, int Colonne, qreal Pixels)
{
    const TBordsTable bords = BordsTable(*document(), Table);
    if (Colonne < 0 || Colonne + 1 >= bords.Colonnes.size())
        return;
    DeplacerBord(Table, bords, Colonne, Pixels * Echelle() - (bords.Colonnes[Colonne + 1] - bords.Colonnes[Colonne]));
}

void TEditeurNote::CommencerGlissement(const TBordSaisi& Bord, const QPointF& Position)
{
    FBord = Bord;
    FTableGlissee = Bord.Table;
    FAncreTable = Bord.Table->cellAt(0, 0).firstCursorPosition();
    FDepart = FPosition = Position;
    viewport()->update();
}

void TEditeurNote::AbandonnerGlissement()
{
    FBord = {};
    FTableGlissee = nullptr;
    FAncreTable = QTextCursor();
    viewport()->update();
}

TBordSaisi TEditeurNote::BordGlisse()
{
    if (!FBord.Table)
        return {};
    // Held by a guarded pointer: the text deletes a table it no longer holds (its insertion
    // undone); one taken out of the text but not yet deleted no longer holds the anchor.
    QTextTable* table = FTableGlissee;
    bool present = false;
    for (const QTextFrame* cadre = FAncreTable.isNull() ? nullptr : FAncreTable.currentFrame(); table && cadre && !present;
         cadre = cadre->parentFrame())
        present = cadre == table;
    if (!present || FBord.Indice >= (FBord.Colonne ? table->columns() : table->rows())) {
        AbandonnerGlissement();
        return {};
    }
    FBord.Table = table;
    return FBord;
}

void TEditeurNote::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (SurBandeau && Event->button() == Qt::LeftButton && !isReadOnly()) {
        QAbstractTextDocumentLayout& mise = *document()->documentLayout();
        const qreal y = PositionTexte(Event->position()).y();
        const bool enTete = y < mise.blockBoundingRect(document()->firstBlock()).top();
        if (enTete || y > mise.blockBoundingRect(document()->lastBlock()).bottom()) {
            Event->accept();
            SurBandeau(enTete);
            return;
        }
    }
    QTextEdit::mouseDoubleClickEvent(Event);
}

void TEditeurNote::resizeEvent(QResizeEvent* Event)
{
    // Qt lays the whole text out again at the new width.
    std::optional<TCurseurAttente> attente;
    if (MiseEnPageLongue())
        attente.emplace();
    QTextEdit::resizeEvent(Event);
    // The lines break again at the new width: the rows' paddings follow.
    FAjustement.start();
}

bool TEditeurNote::viewportEvent(QEvent* Event)
{
    if (Event->type() == QEvent::Leave)
        SetLienSurvole(QString(), -1);
    return QTextEdit::viewportEvent(Event);
}

QMimeData* TEditeurNote::createMimeDataFromSelection() const
{
    // Qt's formats as it gives them (its HTML has no place for hidden text), then the note's own.
    const std::unique_ptr<QMimeData> qt(QTextEdit::createMimeDataFromSelection());
    auto* donnees = new QMimeData;
    for (const QString& format : qt->formats())
        donnees->setData(format, qt->data(format));
    QTextDocument selection;
    SetPoliceParDefautRTF(selection, PoliceParDefautRTF(*document()));
    QTextCursor(&selection).insertFragment(textCursor().selection());
    RattacherImagesRTF(selection);
    donnees->setData(FormatPressePapiersRTF, EcrireRTF(selection));
    return donnees;
}

bool TEditeurNote::canInsertFromMimeData(const QMimeData* Source) const
{
    return (SurCollerImage && Source->hasImage()) || QTextEdit::canInsertFromMimeData(Source);
}

void TEditeurNote::insertFromMimeData(const QMimeData* Source)
{
    // A picture alone (not the picture of a text copied with its pictures) goes in as a picture;
    // refused, nothing changes and the refusal is said.
    if (SurCollerImage && Source->hasImage() && !Source->hasHtml() && !Source->hasText()) {
        const QImage image = qvariant_cast<QImage>(Source->imageData());
        if (const QString refus = image.isNull() ? RefusImageIllisible : SurCollerImage(image); !refus.isEmpty()) {
            FInsertionRefusee = true;
            DireRefus(refus);
        }
        return;
    }
    // Refused, the paste changes nothing and says why.
    if (const QString refus = LireInsertion(*Source, textCursor()); !refus.isEmpty()) {
        DireRefus(refus);
        return;
    }
    if (!FLu)
        return;
    const std::unique_ptr<QTextDocument> lu = std::move(FLu);
    const QTextDocumentFragment fragment = std::move(FFragmentLu);
    FCleLue.clear();
    std::optional<TCurseurAttente> attente;
    if (lu->blockCount() > PlusDeBlocsSansAttente || lu->characterCount() > PlusDeCaracteresSansAttente)
        attente.emplace();
    QTextCursor curseur = textCursor();
    curseur.insertFragment(fragment);
    RattacherImagesRTF(*document());
    setTextCursor(curseur);
    ensureCursorVisible();
}

void TEditeurNote::dropEvent(QDropEvent* Event)
{
    FDansDepot = true;
    const auto fin = qScopeGuard([this] { FDansDepot = false; });
    const QMimeData* source = Event->mimeData();
    if (source && DeplacementInterne(*Event)) {
        DeplacerSelection(*Event, *source);
        return;
    }
    // Qt takes a dragged selection out of the text before it puts the dropped text in: a text
    // refused is refused here, before, the note left as it was (the selection included).
    if (source) {
        if (const QString refus = LireInsertion(*source, cursorForPosition(Event->position().toPoint())); !refus.isEmpty()) {
            RefuserDepot(*Event, refus);
            return;
        }
    }
    FInsertionRefusee = false;
    QTextEdit::dropEvent(Event);
    // Qt takes any drop it offered to insert: one whose insertion was refused (a picture) is not
    // taken, so that the program it comes from keeps what it moved.
    if (FInsertionRefusee) {
        Event->setDropAction(Qt::IgnoreAction);
        Event->ignore();
    }
}

bool TEditeurNote::DeplacementInterne(const QDropEvent& Event) const
{
    return Event.source() == viewport() && Event.dropAction() == Qt::MoveAction && textCursor().hasSelection()
        && (textInteractionFlags() & Qt::TextEditable) && document()->isUndoRedoEnabled();
}

void TEditeurNote::DeplacerSelection(QDropEvent& Event, const QMimeData& Source)
{
    // Its ends as numbers: a cursor would follow the removal and the undoing.
    const int ancre = textCursor().anchor(), position = textCursor().position();
    QTextCursor insertion = cursorForPosition(Event.position().toPoint());
    insertion.beginEditBlock();
    textCursor().removeSelectedText();
    const QString refus = LireInsertion(Source, insertion);
    if (refus.isEmpty()) {
        setTextCursor(insertion);
        insertFromMimeData(&Source);
    }
    insertion.endEditBlock();
    if (refus.isEmpty()) {
        Event.setDropAction(Qt::MoveAction);
        Event.accept();
        QDragLeaveEvent sortie;
        QTextEdit::dragLeaveEvent(&sortie);
        return;
    }
    // The selection taken out is put back as it was: its removal undone, with nothing to redo.
    document()->undo();
    document()->clearUndoRedoStacks(QTextDocument::RedoStack);
    QTextCursor remise(document());
    remise.setPosition(ancre);
    remise.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(remise);
    RefuserDepot(Event, refus);
}

void TEditeurNote::RefuserDepot(QDropEvent& Event, const QString& Refus)
{
    // The editor's own drag takes its selection out once it ends on a move, which some platforms
    // report from the drop's action even when the drop was not accepted: no action, and the
    // selection set aside until the drag is over, so that nothing moves.
    Event.setDropAction(Qt::IgnoreAction);
    Event.ignore();
    if (const QTextCursor selection = textCursor(); selection.hasSelection()) {
        QTextCursor sansSelection = selection;
        sansSelection.clearSelection();
        setTextCursor(sansSelection);
        QMetaObject::invokeMethod(this, [this, selection] { setTextCursor(selection); }, Qt::QueuedConnection);
    }
    // The drop's marker in the text goes, as when the drag leaves.
    QDragLeaveEvent sortie;
    QTextEdit::dragLeaveEvent(&sortie);
    DireRefus(Refus);
}

void TEditeurNote::DireRefus(const QString& Refus)
{
    if (FDansDepot)
        QMetaObject::invokeMethod(this, [Refus] { ZubMessageDlg::Afficher(Refus, mtError, {mbOK}); }, Qt::QueuedConnection);
    else
        ZubMessageDlg::Afficher(Refus, mtError, {mbOK});
}

QString TEditeurNote::LireInsertion(const QMimeData& Source, const QTextCursor& Curseur)
{
    // The text in the format the editor takes it in, and the key it is kept under once read.
    const QString richeQt = QStringLiteral("application/x-qrichtext");
    enum class TSorte { Note, RicheQt, Html, Texte } sorte;
    QByteArray cle;
    if (Source.hasFormat(FormatPressePapiersRTF))
        sorte = TSorte::Note, cle = Source.data(FormatPressePapiersRTF);
    else if (acceptRichText() && Source.hasFormat(richeQt))
        sorte = TSorte::RicheQt, cle = Source.data(richeQt);
    else if (acceptRichText() && Source.hasHtml())
        sorte = TSorte::Html, cle = Source.html().toUtf8();
    else if (Source.hasText())
        sorte = TSorte::Texte, cle = Source.text().toUtf8();
    else
        return {};
    cle.prepend(char('0' + int(sorte)));
    if (!FLu || cle != FCleLue) {
        FLu.reset();
        // Read with the note's font and style sheet, and loading what the note would load.
        auto lu = std::make_unique<TDocumentSansFichier>();
        lu->setDefaultFont(document()->defaultFont());
        lu->setDefaultStyleSheet(document()->defaultStyleSheet());
        QTextDocumentFragment fragment;
        if (sorte == TSorte::Note) {
            try {
                ChargerRTF(*lu, cle.mid(1));
            } catch (const EGestion& e) {
                return e.Message();
            }
            fragment = QTextDocumentFragment(lu.get());
        } else {
            // As Qt's editor reads it: its own rich text is UTF-8, a plain text takes the format at
            // the cursor.
            if (sorte == TSorte::RicheQt)
                fragment = QTextDocumentFragment::fromHtml(QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />")
                                                               + QString::fromUtf8(cle.mid(1)),
                                                           lu.get());
            else if (sorte == TSorte::Html)
                fragment = QTextDocumentFragment::fromHtml(Source.html(), lu.get());
            else
                fragment = QTextDocumentFragment::fromPlainText(Source.text());
            QTextCursor(lu.get()).insertFragment(fragment);
        }
        FLu = std::move(lu);
        FFragmentLu = fragment;
        FCleLue = cle;
    }
    if (QString refus = RefusInsertionRTF(Curseur, *FLu); !refus.isEmpty())
        return refus;
    return RefusTaille(Curseur);
}

QString TEditeurNote::RefusTaille(const QTextCursor& Curseur)
{
    const QString refus = QStringLiteral("Le texte inséré porterait la note à %1%2 caractères, au-delà des %3 qu'une note peut compter : "
                                         "il n'a pas été inséré. Insérez-en une partie.");
    // A note stores at least a character of RTF for each of its characters: past the bound in
    // characters, it is refused without being measured (a text of millions of lines would also go
    // past the height Qt's layout can count).
    const qsizetype caracteres = qsizetype(document()->characterCount()) - (Curseur.selectionEnd() - Curseur.selectionStart())
                               + FLu->characterCount() - 2;
    if (caracteres > TailleMaximaleRTF)
        return refus.arg(QStringLiteral("au moins "), NombreInsecable(caracteres), NombreInsecable(TailleMaximaleRTF));
    // Measured as stored: its formats, its paragraphs' marks, its pictures written out.
    std::optional<TCurseurAttente> attente;
    if (MiseEnPageLongue() || FLu->characterCount() > PlusDeCaracteresSansAttente)
        attente.emplace();
    FLu->Refus.clear();
    const QTextDocumentFragment fragment = FFragmentLu;
    const qsizetype taille = TailleAvec(Curseur, [&fragment](QTextCursor& C) { C.insertFragment(fragment); });
    if (!FLu->Refus.isEmpty())
        return FLu->Refus;
    if (taille > TailleMaximaleRTF)
        return refus.arg(QString(), NombreInsecable(taille), NombreInsecable(TailleMaximaleRTF));
    return {};
}

qsizetype TEditeurNote::TailleAvec(const QTextCursor& Curseur, const std::function<void(QTextCursor&)>& Inserer) const
{
    // The copy asks its parent for what it loads: the pictures of the text read, bounded.
    TDocumentSansFichier ressources;
    const std::unique_ptr<QTextDocument> copie(document()->clone(FLu ? static_cast<QObject*>(FLu.get()) : &ressources));
    QTextCursor curseur(copie.get());
    curseur.setPosition(Curseur.anchor());
    curseur.setPosition(Curseur.position(), QTextCursor::KeepAnchor);
    Inserer(curseur);
    return EcrireRTF(*copie).size();
}

QVariant TEditeurNote::loadResource(int Type, const QUrl& Nom)
{
    QString refus;
    return RessourceNote(Type, Nom, refus);
}

void TEditeurNote::keyPressEvent(QKeyEvent* Event)
{
    const QString frappe = Event->text();
    const bool saisie = !isReadOnly() && !frappe.isEmpty() && std::all_of(frappe.begin(), frappe.end(), [](QChar C) {
        return C.isPrint() || C == u'\r' || C == u'\t';
    });
    if (!saisie) {
        QTextEdit::keyPressEvent(Event);
        return;
    }
    if (const QString refus = RefusFrappe(frappe); !refus.isEmpty()) {
        Event->accept();
        DireRefus(refus);
        return;
    }
    QTextEdit::keyPressEvent(Event);
    FRevisionEstimee = document()->revision();
}

void TEditeurNote::inputMethodEvent(QInputMethodEvent* Event)
{
    const QString texte = QString(Event->commitString()).replace(u'\n', u'\r');
    if (isReadOnly() || texte.isEmpty()) {
        QTextEdit::inputMethodEvent(Event);
        return;
    }
    if (const QString refus = RefusFrappe(texte); !refus.isEmpty()) {
        // The composition goes on, its committed text left out.
        QInputMethodEvent sansTexte(Event->preeditString(), Event->attributes());
        QTextEdit::inputMethodEvent(&sansTexte);
        Event->accept();
        DireRefus(refus);
        return;
    }
    QTextEdit::inputMethodEvent(Event);
    FRevisionEstimee = document()->revision();
}

QString TEditeurNote::RefusFrappe(const QString& Frappe)
{
    // A character typed is at most a Unicode escape of five digits and its "?" in RTF; a new
    // paragraph repeats its paragraph's formats, far fewer than this.
    constexpr qsizetype ParCaractere = 10, ParParagraphe = 4096;
    // The word it makes with the words on either side of the caret, bounded as a paste's is.
    QTextDocument frappe;
    QTextCursor(&frappe).insertText(QString(Frappe).replace(u'\r', QChar::ParagraphSeparator));
    if (QString refus = RefusInsertionRTF(textCursor(), frappe); !refus.isEmpty())
        return refus;
    const qsizetype paragraphes = Frappe.count(u'\r');
    const qsizetype ajout = ParCaractere * (Frappe.size() - paragraphes) + ParParagraphe * paragraphes;
    if (FRevisionEstimee != document()->revision()) {
        FTailleEstimee = EcrireRTF(*document()).size();
        FRevisionEstimee = document()->revision();
    }
    // Typed in a format other than the text's at the caret (bold, a size, a colour chosen with no
    // selection), a character opens a run whose format words the estimate does not cover: measured.
    const QTextCharFormat format = textCursor().charFormat();
    QTextCursor texte(document());
    texte.setPosition(textCursor().selectionStart());
    if (format == texte.charFormat() && FTailleEstimee + ajout <= TailleMaximaleRTF) {
        FTailleEstimee += ajout;
        return {};
    }
    const qsizetype taille = TailleAvec(textCursor(), [&Frappe, &format](QTextCursor& C) {
        const QStringList paragraphes = Frappe.split(u'\r');
        for (qsizetype i = 0; i < paragraphes.size(); ++i) {
            if (i > 0)
                C.insertBlock();
            C.insertText(paragraphes[i], format);
        }
    });
    if (taille > TailleMaximaleRTF)
        return QStringLiteral("La note compterait %1 caractères, au-delà des %2 qu'une note peut compter : "
                              "la saisie n'a pas été prise. Retirez du texte ou une image avant de poursuivre.")
            .arg(NombreInsecable(taille), NombreInsecable(TailleMaximaleRTF));
    FTailleEstimee = taille;
    return {};
}

bool TEditeurNote::MiseEnPageLongue() const
{
    return document()->blockCount() > PlusDeBlocsSansAttente || document()->characterCount() > PlusDeCaracteresSansAttente;
}

TEditeurNote::TImageSaisie TEditeurNote::ImageSous(const QPointF& Point) const
{
    QAbstractTextDocumentLayout& mise = *document()->documentLayout();
    const int pres = mise.hitTest(Point, Qt::FuzzyHit);
    const qreal tolerance = ToleranceBord * Echelle();
    // The character on either side of the point.
    for (int position : {pres - 1, pres}) {
        // No character after the document's last position (a mouse below the text).
        if (position < 0 || position + 1 >= document()->characterCount())
            continue;
        QTextCursor curseur(document());
        curseur.setPosition(position);
        curseur.setPosition(position + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = curseur.charFormat();
        if (!format.isImageFormat() || curseur.selectedText() != QString(QChar::ObjectReplacementCharacter))
            continue;
        const QTextBlock bloc = document()->findBlock(position);
        const int relative = position - bloc.position();
        const QTextLine ligne = bloc.layout()->lineForTextPosition(relative);
        if (!ligne.isValid())
            continue;
        const QPointF origine = mise.blockBoundingRect(bloc).topLeft();
        const QTextImageFormat image = format.toImageFormat();
        const QSizeF taille(image.width() * Echelle(), image.height() * Echelle());
        const qreal base = origine.y() + ligne.y() + ligne.ascent();
        const QRectF place(origine.x() + ligne.cursorToX(relative), base - taille.height(), taille.width(), taille.height());
        const bool hauteur = Point.y() >= place.top() - tolerance && Point.y() <= place.bottom() + tolerance;
        const bool largeur = Point.x() >= place.left() - tolerance && Point.x() <= place.right() + tolerance;
        if (hauteur && std::abs(Point.x() - place.right()) <= tolerance)
            return {position, place, true};
        if (largeur && std::abs(Point.y() - place.bottom()) <= tolerance)
            return {position, place, false};
    }
    return {};
}

QRectF TEditeurNote::PlaceImage(const QPointF& Point) const
{
    const QRectF& place = FImage.Place;
    const qreal plusPetite = PlusPetitCote * Echelle() / std::max<qreal>(1, std::min(place.width(), place.height()));
    const qreal facteur = std::max(plusPetite, FImage.Droite ? (Point.x() - place.left()) / std::max<qreal>(1, place.width())
                                                             : (Point.y() - place.top()) / std::max<qreal>(1, place.height()));
    return QRectF(place.topLeft(), place.size() * facteur);
}

// The picture takes the size its guide shows: its group gets that size and replaces it, as one
// change.
void TEditeurNote::RedimensionnerImage(const QPointF& Position)
{
    const QSizeF taille = PlaceImage(Position).size() / Echelle();
    // The picture where it now stands: the cursor that selects it followed the edits made during
    // the drag (an undo, a deletion); one that no longer selects one picture lost it.
    QTextCursor curseur = FAncreImage;
    FImage = {};
    FAncreImage = QTextCursor();
    viewport()->update();
    if (curseur.isNull() || curseur.selectionEnd() - curseur.selectionStart() != 1 || !curseur.charFormat().isImageFormat())
        return;
    const QByteArray groupe = GroupeImageRTF(*document(), curseur.charFormat().toImageFormat());
    if (groupe.isEmpty())
        return;
    curseur.beginEditBlock();
    InsererImageRTF(curseur, TailleImageRTF(groupe, taille));
    curseur.endEditBlock();
}
