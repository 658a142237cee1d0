#include "U_DocumentNote.h"

#include "EGestion.h"
#include "U_ChampsRTF.h"
#include "U_HauteurLigneRTF.h"
#include "U_ImprimantePDF.h"
#include "U_PiedPageRTF.h"
#include "U_TexteRiche.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

void TraiterCodesCommentaire(QTextDocument& Document, const TSurCodeCommentaire& SurCode)
{
    if (!SurCode)
        return;
    static const QRegularExpression code(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    QTextCursor trouve = Document.find(code, 0);
    while (!trouve.isNull()) {
        const QString texte = trouve.selectedText();
        const QTextCharFormat format = trouve.charFormat();
        const int ligne = trouve.block().blockNumber();
        trouve.removeSelectedText();
        QTextCursor position = trouve;
        QString reponse = SurCode(position, ligne, texte.mid(1, texte.size() - 2));
        reponse.remove(u'[').remove(u']');
        trouve.insertText(reponse, format);
        trouve = Document.find(code, trouve.position());
    }
}

void InsererTableau(QTextCursor& Curseur, const QStringList& EnTetes, const QList<QStringList>& Lignes,
                    const QList<bool>& ADroite, bool NouveauParagraphe)
{
    const int colonnes = int(EnTetes.size());
    if (colonnes == 0)
        return;
    Curseur.beginEditBlock();
    if (QTextTable* englobante = Curseur.currentTable()) {
        // A table inside a table is not kept by the note's rich text: the new one goes below.
        Curseur.setPosition(englobante->lastPosition() + 1);
    } else if (NouveauParagraphe) {
        Curseur.movePosition(QTextCursor::EndOfBlock);
        Curseur.insertBlock();
    }
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(2);
    QList<QTextLength> largeurs;
    const int part = 255 / colonnes - 1;
    for (int c = 0; c < colonnes; ++c)
        largeurs << QTextLength(QTextLength::PercentageLength, (part + (c < 255 % colonnes - 1 ? 1 : 0)) * 100.0 / 255);
    format.setColumnWidthConstraints(largeurs);
    QTextTable* table = Curseur.insertTable(int(Lignes.size()) + 1, colonnes, format);
    const auto remplir = [table](int Ligne, int Colonne, const QString& Texte, Qt::Alignment Alignement) {
        QTextCursor cellule = table->cellAt(Ligne, Colonne).firstCursorPosition();
        QTextBlockFormat bloc = cellule.blockFormat();
        bloc.setAlignment(Alignement);
        cellule.setBlockFormat(bloc);
        cellule.insertText(Texte);
    };
    for (int c = 0; c < colonnes; ++c)
        remplir(0, c, EnTetes[c], Qt::AlignHCenter);
    for (int r = 0; r < Lignes.size(); ++r)
        for (int c = 0; c < colonnes; ++c)
            remplir(r + 1, c, Lignes[r].value(c), ADroite.value(c) ? Qt::AlignRight : Qt::AlignLeft);
    Curseur.setPosition(table->lastPosition() + 1);
    Curseur.endEditBlock();
}

namespace {

// Where the footer stands on the page: across the text's width, its foot half an inch above the
// paper's edge (rich text's place for it unless told otherwise); the text's bottom margin grows
// when the footer needs more room than it leaves, the footer never taking more than half the page.
QRectF PlacerPied(QTextDocument& Pied, const QSizeF& Papier, QMarginsF& Marges, qreal ParTwip)
{
    EnregistrerChampsRTF(Pied);
    Pied.setTextWidth(Papier.width() - Marges.left() - Marges.right());
    const qreal bas = Papier.height() - 720 * ParTwip;
    const qreal haut = std::max(bas - Pied.size().height(), Papier.height() / 2);
    Marges.setBottom(std::max(Marges.bottom(), Papier.height() - haut));
    return QRectF(Marges.left(), haut, Pied.textWidth(), bas - haut);
}

// Where the header stands on the page: across the text's width, its top half an inch below the
// paper's edge; the text's top margin grows when the header needs more room than it leaves, the
// header never taking more than half the page.
QRectF PlacerEnTete(QTextDocument& EnTete, const QSizeF& Papier, QMarginsF& Marges, qreal ParTwip)
{
    EnregistrerChampsRTF(EnTete);
    EnTete.setTextWidth(Papier.width() - Marges.left() - Marges.right());
    const qreal haut = 720 * ParTwip;
    const qreal bas = std::min(haut + EnTete.size().height(), Papier.height() / 2);
    Marges.setTop(std::max(Marges.top(), bas));
    return QRectF(Marges.left(), haut, EnTete.textWidth(), bas - haut);
}

// A header or footer drawn in its place, its page fields showing the printed page and count.
void DessinerBandeau(QTextDocument& Bandeau, QPainter& Canvas, qreal Echelle, const QRectF& Place, int Page, int Pages)
{
    SetPageChampsRTF(Bandeau, Page, Pages);
    Canvas.save();
    Canvas.scale(Echelle, Echelle);
    Canvas.translate(Place.topLeft());
    const QRectF clip(QPointF(0, 0), Place.size());
    Canvas.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext contexte;
    contexte.clip = clip;
    Bandeau.documentLayout()->draw(&Canvas, contexte);
    Canvas.restore();
}

} // namespace

void ImprimerDocument(QTextDocument& Document, TSortieImpression& Sortie, const std::function<void()>& PageSuivante,
                      const QMarginsF& MargesTwips)
{
    // The text is laid out at the screen's resolution, as the editor shows it, and the painter
    // scales it to the destination's: a printer of 1200 dots per inch gets text of its true size.
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const qreal echelle = Sortie.ResolutionSortie() / (ecran ? ecran->logicalDotsPerInchY() : 96.0);
    // The page and the margins in the layout's units.
    const qreal parTwip = Sortie.ResolutionSortie() / 1440.0 / echelle;
    const QSizeF papier(Sortie.LargeurPageEnCours() / echelle, Sortie.HauteurPageEnCours() / echelle);
    QMarginsF marges = MargesTwips * parTwip;
    const std::unique_ptr<QTextDocument> enTete = EnTeteRTF(Document);
    QRectF placeEnTete;
    if (enTete)
        placeEnTete = PlacerEnTete(*enTete, papier, marges, parTwip);
    const std::unique_ptr<QTextDocument> pied = PiedDePageRTF(Document);
    QRectF placePied;
    if (pied)
        placePied = PlacerPied(*pied, papier, marges, parTwip);
    const QSizeF zone(papier.width() - marges.left() - marges.right(), papier.height() - marges.top() - marges.bottom());
    const QSizeF tailleAvant = Document.pageSize();
    // Page numbers and counts are drawn from the pages laid out here.
    EnregistrerChampsRTF(Document);
    Document.setPageSize(zone);
    MettreEnPageRTF(Document);
    // The rows' minimum heights padded for the lines as the page breaks them.
    AjusterHauteursLignesRTF(Document);
    if (!MiseEnPageBorneeRTF(Document, zone.height())) {
        Document.setPageSize(tailleAvant);
        static_assert(PlusDePagesRTF == 10000, "the refusal names the bound");
        throw EGestion(QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être imprimée."));
    }
    const int pages = std::max(1, Document.pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            PageSuivante();
        QPainter& canvas = *Sortie.Canvas();
        // Top to bottom, so that the page's text reads in that order.
        if (enTete)
            DessinerBandeau(*enTete, canvas, echelle, placeEnTete, page + 1, pages);
        canvas.save();
        canvas.scale(echelle, echelle);
        canvas.translate(marges.left(), marges.top() - page * zone.height());
        const QRectF clip(0, page * zone.height(), zone.width(), zone.height());
        canvas.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext contexte;
        contexte.clip = clip;
        Document.documentLayout()->draw(&canvas, contexte);
        canvas.restore();
        if (pied)
            DessinerBandeau(*pied, canvas, echelle, placePied, page + 1, pages);
    }
    Document.setPageSize(tailleAvant);
}

void ImprimerDocumentPDF(QTextDocument& Document, const QString& Fichier, const QString& Titre)
{
    TWPPDFPrinterOrientable pdf;
    pdf.FileName = Fichier;
    pdf.Titre = Titre;
    pdf.BeginDoc();
    try {
        ImprimerDocument(Document, pdf, [&pdf] { pdf.DebutPage(); });
    } catch (...) {
        pdf.Abort();
        throw;
    }
    pdf.EndDoc();
}
