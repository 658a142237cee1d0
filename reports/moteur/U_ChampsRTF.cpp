#include "U_ChampsRTF.h"

#include "U_DessinObjetRTF.h"
#include "U_TexteMasqueRTF.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

namespace {

constexpr int TypeObjetChamp = QTextFormat::UserObject + 17;
constexpr int ProprieteChamp = QTextFormat::UserProperty + 17;
// The document's properties holding the page and count its fields show, when they are given.
constexpr char PageDonnee[] = "PageChampsRTF";
constexpr char NombreDonne[] = "NombrePagesChampsRTF";

// Draws a field as its number: the page is the one its line falls on in the document's pages (the
// page size set while printing), the count the document's pages.
class TDessinChamp : public TDessinObjetRTF {
public:
    using TDessinObjetRTF::TDessinObjetRTF;

    QSizeF intrinsicSize(QTextDocument* Document, int Position, const QTextFormat& Format) override
    {
        if (EstMasqueRTF(Format.toCharFormat()))
            return TailleObjetMasqueRTF(*Document, Position, Format);
        // Two digits wide: the count of pages is known only once the text is laid out, and asking
        // it here would lay the text out again. A longer number runs on over the space after it.
        // The object stands on the line's base: its height is the font's ascent.
        const QFontMetricsF mesure(Police(*Document, Format));
        return {mesure.horizontalAdvance(QStringLiteral("00")), mesure.ascent()};
    }

    void drawObject(QPainter* Painter, const QRectF& Rect, QTextDocument* Document, int, const QTextFormat& Format) override
    {
        if (EstMasqueRTF(Format.toCharFormat()))
            return;
        const qreal hauteurPage = Document->pageSize().height();
        int page = hauteurPage > 0 ? int(Rect.top() / hauteurPage) + 1 : 1;
        int nombre = std::max(1, Document->pageCount());
        if (const int donnee = Document->property(PageDonnee).toInt(); donnee > 0) {
            page = donnee;
            nombre = std::max(donnee, Document->property(NombreDonne).toInt());
        }
        const TChampRTF champ = ChampRTF(Format.toCharFormat());
        Painter->save();
        Painter->setFont(Police(*Document, Format));
        if (Format.hasProperty(QTextFormat::ForegroundBrush))
            Painter->setPen(Format.toCharFormat().foreground().color());
        Painter->drawText(QPointF(Rect.left(), Rect.bottom()),
                          QString::number(champ == TChampRTF::NombrePages ? nombre : std::min(page, nombre)));
        Painter->restore();
    }

private:
    // The field's font as its text around it gets it: the document's default for what the format
    // leaves unset, sized in pixels for the device the text is laid out for (a zoomed editor's,
    // else the screen's), which the painter would not do: on a printer's painter a size in points
    // would be the printer's, then scaled again with the text laid out for the screen.
    static QFont Police(const QTextDocument& Document, const QTextFormat& Format)
    {
        QFont police = Format.toCharFormat().font().resolve(Document.defaultFont());
        if (police.pointSizeF() <= 0)
            return police;
        const QPaintDevice* peripherique = Document.documentLayout()->paintDevice();
        const QScreen* ecran = QGuiApplication::primaryScreen();
        const qreal points = peripherique ? peripherique->logicalDpiY() : ecran ? ecran->logicalDotsPerInchY() : 96.0;
        police.setPixelSize(qRound(police.pointSizeF() * points / 72));
        return police;
    }
};

} // namespace

void InsererChampRTF(QTextCursor& Curseur, TChampRTF Champ, const QTextCharFormat& Format)
{
    QTextCharFormat format = Format;
    format.setObjectType(TypeObjetChamp);
    format.setProperty(ProprieteChamp, int(Champ));
    Curseur.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

TChampRTF ChampRTF(const QTextCharFormat& Format)
{
    if (Format.objectType() != TypeObjetChamp)
        return TChampRTF::Aucun;
    const int champ = Format.intProperty(ProprieteChamp);
    return champ == int(TChampRTF::NumeroPage) || champ == int(TChampRTF::NombrePages) ? TChampRTF(champ) : TChampRTF::Aucun;
}

QByteArray InstructionChampRTF(TChampRTF Champ)
{
    switch (Champ) {
    case TChampRTF::NumeroPage: return "PAGE";
    case TChampRTF::NombrePages: return "NUMPAGES";
    case TChampRTF::Aucun: break;
    }
    return {};
}

TChampRTF ChampDInstruction(QByteArrayView Instruction)
{
    // The instruction's first word; its switches ("\* MERGEFORMAT") change nothing of the number.
    const QByteArray mot = Instruction.trimmed().toByteArray().split(' ').value(0).toUpper();
    if (mot == "PAGE")
        return TChampRTF::NumeroPage;
    if (mot == "NUMPAGES")
        return TChampRTF::NombrePages;
    return TChampRTF::Aucun;
}

void SetPageChampsRTF(QTextDocument& Document, int Page, int Nombre)
{
    Document.setProperty(PageDonnee, Page);
    Document.setProperty(NombreDonne, Nombre);
}

void EnregistrerChampsRTF(QTextDocument& Document)
{
    EnregistrerTexteMasqueRTF(Document);
    QAbstractTextDocumentLayout* mise = Document.documentLayout();
    if (mise->handlerForObject(TypeObjetChamp))
        return;
    mise->registerHandler(TypeObjetChamp, new TDessinChamp(mise));
}
