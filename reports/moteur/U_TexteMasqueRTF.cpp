#include "U_TexteMasqueRTF.h"

#include "U_DessinObjetRTF.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextTable>

#include <algorithm>
#include <utility>

namespace {

// "v" for rich text's word, away from the other objects and properties of the notes.
constexpr int TypeObjetMasque = QTextFormat::UserObject + 0x76;
constexpr int ProprieteMasque = QTextFormat::UserProperty + 0x76;
// An object character of another kind hidden with its text.
constexpr int ProprieteObjetMasque = QTextFormat::UserProperty + 0x77;

// Lays hidden text out with no size and draws nothing of it. A paragraph that holds nothing else
// keeps the height of an empty line: its mark is shown.
class TDessinMasque : public TDessinObjetRTF {
public:
    using TDessinObjetRTF::TDessinObjetRTF;

    QSizeF intrinsicSize(QTextDocument* Document, int Position, const QTextFormat& Format) override
    {
        if (!SeulDansSonParagraphe(*Document, Position))
            return {0, 0};
        // The object stands on the line's base: an empty line's whole height above it.
        const QFontMetricsF mesure(Format.toCharFormat().font().resolve(Document->defaultFont()),
                                   Document->documentLayout()->paintDevice());
        return {0, mesure.height()};
    }

    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}

private:
    // The paragraph at Position holds only hidden text. Known once for each paragraph of a state of
    // the document: a paragraph of many runs would be searched again for each.
    bool SeulDansSonParagraphe(const QTextDocument& Document, int Position)
    {
        if (Document.revision() != FRevision || FSeuls.size() > 4096) {
            FRevision = Document.revision();
            FSeuls.clear();
        }
        const QTextBlock bloc = Document.findBlock(Position);
        if (const auto connu = FSeuls.constFind(bloc.position()); connu != FSeuls.cend() && connu->first == bloc.length())
            return connu->second;
        bool seul = true;
        for (auto it = bloc.begin(); seul && !it.atEnd(); ++it)
            seul = EstMasqueRTF(it.fragment().charFormat());
        FSeuls.insert(bloc.position(), {bloc.length(), seul});
        return seul;
    }

    int FRevision = -1;
    // By paragraph's position: its length then, and whether it holds only hidden text.
    QHash<int, std::pair<int, bool>> FSeuls;
};

// The stretches of text a selection covers: the selection itself, or each cell of a selection of
// table cells (the cells a merged one covers once).
QList<std::pair<int, int>> Etendues(const QTextCursor& Curseur)
{
    if (!Curseur.hasComplexSelection())
        return {{Curseur.selectionStart(), Curseur.selectionEnd()}};
    QList<std::pair<int, int>> etendues;
    const QTextTable* table = Curseur.currentTable();
    int ligne = 0, lignes = 0, colonne = 0, colonnes = 0;
    Curseur.selectedTableCells(&ligne, &lignes, &colonne, &colonnes);
    for (int r = ligne; table && r < ligne + lignes; ++r)
        for (int c = colonne; c < colonne + colonnes; ++c)
            if (const QTextTableCell cellule = table->cellAt(r, c); cellule.row() == r && cellule.column() == c)
                etendues.append({cellule.firstPosition(), cellule.lastPosition()});
    return etendues;
}

// A run of the selection to change: where it stands, its length, its text (the hidden text once
// for each of its characters) and its format.
struct TMorceau {
    int Position = 0;
    int Longueur = 0;
    QString Texte;
    QTextCharFormat Format;
};

// Ordinary text: not hidden, no picture, no page field.
bool EstTexte(const QTextCharFormat& Format)
{
    return Format.objectType() == QTextFormat::NoObject;
}

// The runs of the selection that are hidden (Masques) or ordinary text, in the document's order.
QList<TMorceau> Morceaux(const QTextCursor& Curseur, bool Masques)
{
    QList<TMorceau> morceaux;
    const QTextDocument& document = *Curseur.document();
    for (const auto& [debut, fin] : Etendues(Curseur))
        for (QTextBlock bloc = document.findBlock(debut); bloc.isValid() && bloc.position() < fin; bloc = bloc.next())
            for (auto it = bloc.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                const int de = std::max(debut, fragment.position());
                const int a = std::min(fin, fragment.position() + fragment.length());
                if (de >= a || (Masques ? !EstTexteMasqueRTF(format) : !EstTexte(format)))
                    continue;
                const QString texte = Masques ? TexteMasqueRTF(format).repeated(a - de)
                                              : fragment.text().mid(de - fragment.position(), a - de);
                morceaux.append({de, a - de, texte, format});
            }
    return morceaux;
}

} // namespace

void InsererTexteMasqueRTF(QTextCursor& Curseur, const QString& Texte, const QTextCharFormat& Format)
{
    QTextCharFormat format = Format;
    format.setObjectType(TypeObjetMasque);
    format.setProperty(ProprieteMasque, Texte);
    Curseur.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

bool EstTexteMasqueRTF(const QTextCharFormat& Format)
{
    return Format.objectType() == TypeObjetMasque;
}

QString TexteMasqueRTF(const QTextCharFormat& Format)
{
    return EstTexteMasqueRTF(Format) ? Format.stringProperty(ProprieteMasque) : QString();
}

void MasquerObjetRTF(QTextCharFormat& Format, bool Masquer)
{
    if (Masquer)
        Format.setProperty(ProprieteObjetMasque, true);
    else
        Format.clearProperty(ProprieteObjetMasque);
}

bool EstMasqueRTF(const QTextCharFormat& Format)
{
    return EstTexteMasqueRTF(Format)
        || (Format.objectType() != QTextFormat::NoObject && Format.boolProperty(ProprieteObjetMasque));
}

QSizeF TailleObjetMasqueRTF(QTextDocument& Document, int Position, const QTextFormat& Format)
{
    EnregistrerTexteMasqueRTF(Document);
    return Document.documentLayout()->handlerForObject(TypeObjetMasque)->intrinsicSize(&Document, Position, Format);
}

Qt::CheckState EtatMasqueSelectionRTF(const QTextCursor& Curseur)
{
    if (!Curseur.hasSelection() || Morceaux(Curseur, true).isEmpty())
        return Qt::Unchecked;
    return Morceaux(Curseur, false).isEmpty() ? Qt::Checked : Qt::PartiallyChecked;
}

void MasquerSelectionRTF(QTextCursor& Curseur, bool Masquer)
{
    if (!Curseur.hasSelection())
        return;
    const QList<TMorceau> morceaux = Morceaux(Curseur, !Masquer);
    const bool cellules = Curseur.hasComplexSelection();
    const int debut = Curseur.selectionStart();
    int fin = Curseur.selectionEnd();
    QTextCursor edition(Curseur.document());
    edition.beginEditBlock();
    // From the end, so that the runs before keep their places.
    for (auto m = morceaux.crbegin(); m != morceaux.crend(); ++m) {
        edition.setPosition(m->Position);
        edition.setPosition(m->Position + m->Longueur, QTextCursor::KeepAnchor);
        edition.removeSelectedText();
        if (Masquer) {
            InsererTexteMasqueRTF(edition, m->Texte, m->Format);
            fin -= m->Longueur - 1;
        } else {
            QTextCharFormat format = m->Format;
            format.clearProperty(QTextFormat::ObjectType);
            format.clearProperty(ProprieteMasque);
            edition.insertText(m->Texte, format);
            fin += int(m->Texte.size()) - m->Longueur;
        }
    }
    edition.endEditBlock();
    if (cellules)
        return;
    Curseur.setPosition(debut);
    Curseur.setPosition(fin, QTextCursor::KeepAnchor);
}

void EnregistrerTexteMasqueRTF(QTextDocument& Document)
{
    QAbstractTextDocumentLayout* mise = Document.documentLayout();
    if (!mise->handlerForObject(TypeObjetMasque))
        mise->registerHandler(TypeObjetMasque, new TDessinMasque(mise));
}
