#include "U_EcritureRTF.h"

#include "CodePage.h"
#include "U_ImageRTF.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Twips for the width of a page's text (A4 less two margins of 1420 twips), shared by the columns.
constexpr int LargeurTexte = 11906 - 2 * 1420;

class TEcrivainRTF {
public:
    explicit TEcrivainRTF(const QTextDocument& Document) : FDocument(Document) {}

    QByteArray Ecrire()
    {
        QByteArray corps;
        EcrireCadre(*FDocument.rootFrame(), corps, false);
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (int i = 0; i < FPolices.size(); ++i)
            rtf += "{\\f" + QByteArray::number(i) + "\\fnil " + Texte(FPolices[i]) + ";}";
        rtf += "}{\\colortbl;";
        for (const QColor& c : FCouleurs)
            rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                 + QByteArray::number(c.blue()) + ';';
        rtf += "}\r\n";
        for (const QByteArray& groupe : GroupesPageRTF(FDocument))
            rtf += groupe + "\r\n";
        return rtf + corps + "}";
    }

private:
    void EcrireCadre(const QTextFrame& Cadre, QByteArray& Sortie, bool DansTable)
    {
        for (auto it = Cadre.begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* enfant = it.currentFrame()) {
                if (const auto* table = qobject_cast<const QTextTable*>(enfant))
                    EcrireTable(*table, Sortie);
                else
                    EcrireCadre(*enfant, Sortie, DansTable);
            } else {
                // A table is read into the paragraph before it: that paragraph ends without "\par", or
                // each reading would add an empty one.
                auto suivant = it;
                ++suivant;
                const bool avantTable = !suivant.atEnd() && qobject_cast<const QTextTable*>(suivant.currentFrame());
                EcrireParagraphe(it.currentBlock(), Sortie, DansTable, avantTable || !it.currentBlock().next().isValid());
            }
        }
    }

    void EcrireTable(const QTextTable& Table, QByteArray& Sortie)
    {
        const int colonnes = Table.columns();
        const QList<QTextLength> largeurs = Table.format().columnWidthConstraints();
        QList<int> bords;
        int position = 0;
        for (int c = 0; c < colonnes; ++c) {
            int largeur = LargeurTexte / colonnes;
            if (c < largeurs.size() && largeurs[c].type() == QTextLength::PercentageLength)
                largeur = int(LargeurTexte * largeurs[c].rawValue() / 100);
            else if (c < largeurs.size() && largeurs[c].type() == QTextLength::FixedLength)
                largeur = int(largeurs[c].rawValue() * 15);
            position += largeur;
            bords << position;
        }
        for (int r = 0; r < Table.rows(); ++r) {
            Sortie += "\\trowd\\trgaph70";
            for (int c = 0; c < colonnes; ++c)
                Sortie += Fusion(Table.cellAt(r, c), r, c) + "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx"
                        + QByteArray::number(bords[c]);
            Sortie += "\r\n";
            for (int c = 0; c < colonnes; ++c) {
                const QTextTableCell cellule = Table.cellAt(r, c);
                // A merged cell's text goes into its first place; the places it covers are empty.
                if (cellule.row() != r || cellule.column() != c) {
                    Sortie += "\\pard\\intbl\\cell ";
                    continue;
                }
                const QTextBlock fin = cellule.lastCursorPosition().block();
                for (QTextBlock bloc = cellule.firstCursorPosition().block(); bloc.isValid(); bloc = bloc.next()) {
                    EcrireParagraphe(bloc, Sortie, true, bloc == fin);
                    if (bloc == fin)
                        break;
                }
                Sortie += "\\cell ";
            }
            Sortie += "\\row\r\n";
        }
        Sortie += "\\pard\r\n";
    }

    // The merge words of the place (Ligne, Colonne) of a table: the first place of a cell spanning
    // columns or rows starts the merge ("\\clmgf", "\\clvmgf"), the places it covers continue it
    // ("\\clmrg" across, "\\clvmrg" down).
    static QByteArray Fusion(const QTextTableCell& Cellule, int Ligne, int Colonne)
    {
        QByteArray mots;
        if (Cellule.row() != Ligne)
            mots += "\\clvmrg";
        else if (Cellule.rowSpan() > 1)
            mots += "\\clvmgf";
        if (Cellule.column() != Colonne)
            mots += "\\clmrg";
        else if (Cellule.columnSpan() > 1)
            mots += "\\clmgf";
        return mots;
    }

    // A paragraph; the last of a cell ends with the cell, and the document's last with the document,
    // not with "\par".
    void EcrireParagraphe(const QTextBlock& Bloc, QByteArray& Sortie, bool DansTable, bool Dernier)
    {
        const QTextBlockFormat format = Bloc.blockFormat();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            Sortie += "\\page ";
        Sortie += "\\pard";
        if (DansTable)
            Sortie += "\\intbl";
        const Qt::Alignment alignement = format.alignment();
        if (alignement & Qt::AlignHCenter)
            Sortie += "\\qc";
        else if (alignement & Qt::AlignRight)
            Sortie += "\\qr";
        else if (alignement & Qt::AlignJustify)
            Sortie += "\\qj";
        Sortie += ' ';
        for (auto it = Bloc.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat car = fragment.charFormat();
            if (car.isImageFormat()) {
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    Sortie += GroupeImageRTF(FDocument, car.toImageFormat());
                continue;
            }
            const QStringList signets = car.anchorNames();
            for (const QString& nom : signets)
                Sortie += "{\\*\\bkmkstart " + Texte(nom) + "}";
            Sortie += '{' + Caracteres(car) + ' ' + Texte(fragment.text()) + '}';
            for (const QString& nom : signets)
                Sortie += "{\\*\\bkmkend " + Texte(nom) + "}";
        }
        if (!Dernier)
            Sortie += "\\par\r\n";
    }

    QByteArray Caracteres(const QTextCharFormat& Format)
    {
        QByteArray mots = "\\plain";
        const QStringList familles = Format.fontFamilies().toStringList();
        if (!familles.isEmpty())
            mots += "\\f" + QByteArray::number(Indice(FPolices, familles.first()));
        if (Format.fontPointSize() > 0)
            mots += "\\fs" + QByteArray::number(qRound(Format.fontPointSize() * 2));
        if (Format.fontWeight() >= QFont::Bold)
            mots += "\\b";
        if (Format.fontItalic())
            mots += "\\i";
        if (Format.fontUnderline())
            mots += "\\ul";
        if (Format.fontStrikeOut())
            mots += "\\strike";
        if (Format.hasProperty(QTextFormat::ForegroundBrush) && Format.foreground().style() != Qt::NoBrush)
            mots += "\\cf" + QByteArray::number(Indice(FCouleurs, Format.foreground().color().toRgb()) + 1);
        return mots;
    }

    template <class T>
    static int Indice(QList<T>& Liste, const T& Valeur)
    {
        qsizetype i = Liste.indexOf(Valeur);
        if (i < 0) {
            Liste << Valeur;
            i = Liste.size() - 1;
        }
        return int(i);
    }

    static QByteArray Texte(const QString& Texte)
    {
        QByteArray sortie;
        for (QChar c : Texte) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                sortie += '\\';
                sortie += char(u);
            } else if (u == u'\t') {
                sortie += "\\tab ";
            } else if (u == QChar::LineSeparator || u == u'\n') {
                sortie += "\\line ";
            } else if (u >= 0x20 && u < 0x80) {
                sortie += char(u);
            } else if (u < 0x20) {
                continue;
            } else {
                const QByteArray ansi = CodePage::EncoderAnsi(QString(c));
                if (ansi.size() == 1 && CodePage::DecoderAnsi(ansi) == QString(c))
                    sortie += "\\'" + QByteArray::number(quint8(ansi[0]), 16).rightJustified(2, '0');
                else
                    sortie += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
        return sortie;
    }

    const QTextDocument& FDocument;
    QList<QString> FPolices;
    QList<QColor> FCouleurs;
};

} // namespace

QByteArray EcrireRTF(const QTextDocument& Document)
{
    return TEcrivainRTF(Document).Ecrire();
}
