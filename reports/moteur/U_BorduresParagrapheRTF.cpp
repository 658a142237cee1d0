#include "U_BorduresParagrapheRTF.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <utility>

namespace {

constexpr int ProprieteCadreParagraphes = QTextFormat::UserProperty + 19;

} // namespace

QTextTableFormat FormatCadreParagraphes()
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setProperty(ProprieteCadreParagraphes, true);
    return format;
}

bool EstCadreParagraphes(const QTextTable& Table)
{
    return Table.format().boolProperty(ProprieteCadreParagraphes);
}

void SetBorduresCadre(QTextTable& Cadre, QTextTableCellFormat Bordures)
{
    static const std::pair<QTextFormat::Property, QTextFormat::Property> cotes[] = {
        {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle},
        {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle},
        {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle},
        {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle}};
    // Without a grid of its own, the table draws only the sides given a style.
    for (const auto& [largeur, style] : cotes)
        Bordures.setProperty(style, Bordures.doubleProperty(largeur) > 0 ? QTextFrameFormat::BorderStyle_Solid
                                                                         : QTextFrameFormat::BorderStyle_None);
    Cadre.cellAt(0, 0).setFormat(Bordures);
}

void RetirerParagrapheVideAvant(const QTextTable& Cadre)
{
    QTextCursor avant(Cadre.document());
    avant.setPosition(Cadre.firstPosition() - 1);
    const QTextBlock vide = avant.block();
    if (vide.text().isEmpty() && vide.previous().isValid() && !QTextCursor(vide.previous()).currentTable())
        avant.deletePreviousChar();
}

QTextTable* EncadrerParagraphes(QTextCursor& Curseur, const QTextTableCellFormat& Bordures)
{
    QTextDocument* document = Curseur.document();
    const QTextBlock premier = document->findBlock(Curseur.selectionStart());
    const QTextBlock dernier = document->findBlock(Curseur.selectionEnd());
    for (QTextBlock bloc = premier; bloc.isValid(); bloc = bloc.next()) {
        if (QTextCursor(bloc).currentTable())
            return nullptr;
        if (bloc == dernier)
            break;
    }
    QTextCursor selection(document);
    selection.beginEditBlock();
    selection.setPosition(premier.position());
    selection.setPosition(dernier.position() + dernier.length() - 1, QTextCursor::KeepAnchor);
    const QTextDocumentFragment paragraphes = selection.selection();
    const QTextBlockFormat formatPremier = premier.blockFormat();
    selection.removeSelectedText();
    QTextTable* cadre = selection.insertTable(1, 1, FormatCadreParagraphes());
    SetBorduresCadre(*cadre, Bordures);
    QTextCursor dedans = cadre->cellAt(0, 0).firstCursorPosition();
    // The fragment's first paragraph joins the cell's own, which takes its format.
    dedans.setBlockFormat(formatPremier);
    dedans.insertFragment(paragraphes);
    // The table goes after the paragraph emptied by the move, and an empty paragraph follows it:
    // both go, the one after joining the paragraph after it, which keeps its own format.
    QTextCursor apres(document);
    apres.setPosition(cadre->lastPosition() + 1);
    const QTextBlock vide = apres.block();
    const QTextBlock suivant = vide.next();
    if (vide.text().isEmpty() && suivant.isValid() && !QTextCursor(suivant).currentTable()) {
        const QTextBlockFormat format = suivant.blockFormat();
        apres.setPosition(suivant.position(), QTextCursor::KeepAnchor);
        apres.removeSelectedText();
        apres.setBlockFormat(format);
    }
    RetirerParagrapheVideAvant(*cadre);
    selection.endEditBlock();
    Curseur.setPosition(cadre->cellAt(0, 0).firstCursorPosition().position());
    return cadre;
}

void RetirerCadreParagraphes(QTextTable& Cadre)
{
    QTextCursor curseur(Cadre.document());
    const QTextTableCell cellule = Cadre.cellAt(0, 0);
    const QTextBlockFormat formatPremier = cellule.firstCursorPosition().blockFormat();
    curseur.setPosition(cellule.firstCursorPosition().position());
    curseur.setPosition(cellule.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    const QTextDocumentFragment paragraphes = curseur.selection();
    QTextDocument* document = Cadre.document();
    const QTextBlock blocAvant = document->findBlock(Cadre.firstPosition() - 1);
    const QTextBlock blocApres = document->findBlock(Cadre.lastPosition() + 1);
    // The empty paragraphs a frame needs at the document's start and end go with it.
    const bool videAuDebut = blocAvant.text().isEmpty() && !blocAvant.previous().isValid();
    const bool videALaFin = blocApres.text().isEmpty() && !blocApres.next().isValid();
    curseur.beginEditBlock();
    // Removing a table joins the paragraph after it to the one before it: an empty paragraph is
    // put there to be joined, then the frame's paragraphs, before the paragraph that followed it.
    curseur.setPosition(Cadre.lastPosition() + 1);
    curseur.insertBlock();
    curseur.insertBlock();
    curseur.movePosition(QTextCursor::PreviousBlock);
    curseur.setBlockFormat(formatPremier);
    curseur.insertFragment(paragraphes);
    Cadre.removeRows(0, Cadre.rows());
    if (videALaFin) {
        curseur.movePosition(QTextCursor::End);
        curseur.deletePreviousChar();
    }
    if (videAuDebut) {
        curseur.setPosition(0);
        curseur.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        curseur.removeSelectedText();
        curseur.setBlockFormat(formatPremier);
    }
    curseur.endEditBlock();
}
