#include "U_EcritureRTF.h"

#include "CodePage.h"
#include "U_BorduresParagrapheRTF.h"
#include "U_ChampsRTF.h"
#include "U_HauteurLigneRTF.h"
#include "U_ImageRTF.h"
#include "U_LienRTF.h"
#include "U_PiedPageRTF.h"
#include "U_TexteMasqueRTF.h"
#include "U_TexteRiche.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

// Twips for the width of a page's text (A4 less two margins of 1420 twips), shared by the columns.
constexpr int LargeurTexte = 11906 - 2 * 1420;

// Twips of a length of the layout (pixels at 96 dots per inch).
QByteArray Twips(qreal Pixels)
{
    return QByteArray::number(qRound(Pixels * 15));
}

// The bullet or numbering of a list as the paragraph numbering of rich text ("\pn"); each list
// level is 720 twips of indent, the symbol hanging 360 twips before the text.
QByteArray NumerotationListe(const QTextListFormat& Format)
{
    QByteArray pn;
    switch (Format.style()) {
    case QTextListFormat::ListCircle: pn = "\\pnlvlblt{\\pntxtb o}"; break;
    case QTextListFormat::ListSquare: pn = "\\pnlvlblt{\\pntxtb \\'a7}"; break;
    case QTextListFormat::ListDecimal: pn = "\\pnlvlbody\\pndec{\\pntxta .}"; break;
    case QTextListFormat::ListLowerAlpha: pn = "\\pnlvlbody\\pnlcltr{\\pntxta .}"; break;
    case QTextListFormat::ListUpperAlpha: pn = "\\pnlvlbody\\pnucltr{\\pntxta .}"; break;
    case QTextListFormat::ListLowerRoman: pn = "\\pnlvlbody\\pnlcrm{\\pntxta .}"; break;
    case QTextListFormat::ListUpperRoman: pn = "\\pnlvlbody\\pnucrm{\\pntxta .}"; break;
    default: pn = "\\pnlvlblt{\\pntxtb \\'b7}"; break;
    }
    return "{\\*\\pn" + pn + "}\\fi-360\\li" + QByteArray::number(720 * std::max(1, Format.indent()));
}

class TEcrivainRTF {
public:
    explicit TEcrivainRTF(const QTextDocument& Document) : FDocument(Document) {}

    QByteArray Ecrire()
    {
        // The note's default font first: the text that names no font reads back in it.
        const int defaut = Indice(FPolices, PoliceParDefautRTF(FDocument));
        QByteArray corps;
        EcrireCadre(*FDocument.rootFrame(), corps, false);
        // The headers and footers name the fonts and colours of the tables they were read with:
        // they are given those of the tables written here.
        QByteArray groupes;
        for (const QByteArray& groupe : GroupesPageRTF(FDocument))
            groupes += RenumeroterGroupeRTF(groupe, TablesPageRTF(FDocument), FPolices, FCouleurs) + "\r\n";
        return "{\\rtf1\\ansi\\ansicpg1252\\deff" + QByteArray::number(defaut) + TablesRTF(FPolices, FCouleurs) + "\r\n" + groupes + corps + "}";
    }

private:
    void EcrireCadre(const QTextFrame& Cadre, QByteArray& Sortie, bool DansTable)
    {
        for (auto it = Cadre.begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* enfant = it.currentFrame()) {
                EcrireCadreEnfant(*enfant, Sortie, DansTable);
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

    void EcrireCadreEnfant(const QTextFrame& Enfant, QByteArray& Sortie, bool DansTable)
    {
        if (const auto* table = qobject_cast<const QTextTable*>(&Enfant); table && EstCadreParagraphes(*table))
            EcrireParagraphesEncadres(*table, Sortie);
        else if (table)
            EcrireTable(*table, Sortie);
        else
            EcrireCadre(Enfant, Sortie, DansTable);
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
            if (const int hauteur = HauteurLigneRTF(Table, r); hauteur > 0)
                Sortie += "\\trrh" + QByteArray::number(hauteur);
            for (int c = 0; c < colonnes; ++c)
                Sortie += Fusion(Table.cellAt(r, c), r, c) + BorduresCellule(Table.cellAt(r, c).format().toTableCellFormat())
                        + "\\cellx" + QByteArray::number(bords[c]);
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

    // The paragraphs of a frame of bordered paragraphs, each with the frame's borders: rich text
    // draws the paragraphs that follow each other with the same borders in one box. Each ends with
    // "\par", the reading leaving the frame at the first paragraph without them. A table put in
    // the frame is written as itself between the paragraphs before and after it, which the reading
    // puts in two boxes: bordered paragraphs cannot hold it.
    void EcrireParagraphesEncadres(const QTextTable& Cadre, QByteArray& Sortie)
    {
        static const std::pair<const char*, QTextFormat::Property> cotes[] = {
            {"\\brdrt", QTextFormat::TableCellTopBorder},
            {"\\brdrl", QTextFormat::TableCellLeftBorder},
            {"\\brdrb", QTextFormat::TableCellBottomBorder},
            {"\\brdrr", QTextFormat::TableCellRightBorder},
        };
        const QTextTableCell cellule = Cadre.cellAt(0, 0);
        const QTextTableCellFormat format = cellule.format().toTableCellFormat();
        QByteArray bordures;
        for (const auto& [mot, propriete] : cotes)
            if (const qreal largeur = format.doubleProperty(propriete); largeur > 0)
                bordures += mot + QByteArray("\\brdrs\\brdrw") + Twips(largeur);
        for (auto it = cellule.begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* enfant = it.currentFrame())
                EcrireCadreEnfant(*enfant, Sortie, false);
            else
                EcrireParagraphe(it.currentBlock(), Sortie, false, false, bordures);
        }
    }

    // A cell's borders, single, of the width it was given (none for 0), and its shading.
    QByteArray BorduresCellule(const QTextTableCellFormat& Format)
    {
        static const std::pair<const char*, QTextFormat::Property> cotes[] = {
            {"\\clbrdrt", QTextFormat::TableCellTopBorder},
            {"\\clbrdrl", QTextFormat::TableCellLeftBorder},
            {"\\clbrdrb", QTextFormat::TableCellBottomBorder},
            {"\\clbrdrr", QTextFormat::TableCellRightBorder},
        };
        QByteArray mots;
        for (const auto& [mot, propriete] : cotes) {
            mots += mot;
            if (!Format.hasProperty(propriete))
                mots += "\\brdrs";
            else if (Format.doubleProperty(propriete) <= 0)
                mots += "\\brdrnone";
            else
                mots += "\\brdrs\\brdrw" + Twips(Format.doubleProperty(propriete));
        }
        if (Format.hasProperty(QTextFormat::BackgroundBrush) && Format.background().style() != Qt::NoBrush)
            mots += "\\clcbpat" + QByteArray::number(Indice(FCouleurs, Format.background().color().toRgb()) + 1);
        return mots;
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
    void EcrireParagraphe(const QTextBlock& Bloc, QByteArray& Sortie, bool DansTable, bool Dernier, const QByteArray& Bordures = {})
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
        Sortie += Espacement(format);
        if (const QTextList* liste = Bloc.textList()) {
            // The list's level gives the left indents; the right one stays the paragraph's.
            Sortie += NumerotationListe(liste->format());
            if (format.rightMargin() != 0)
                Sortie += "\\ri" + Twips(format.rightMargin());
        } else {
            Sortie += Retraits(format);
        }
        for (const QTextOption::Tab& tab : format.tabPositions())
            Sortie += (tab.type == QTextOption::RightTab ? "\\tqr" : tab.type == QTextOption::CenterTab ? "\\tqc"
                       : tab.type == QTextOption::DelimiterTab ? "\\tqdec" : "")
                    + QByteArray("\\tx") + Twips(tab.position);
        if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
            Sortie += "\\cbpat" + QByteArray::number(Indice(FCouleurs, format.background().color().toRgb()) + 1);
        Sortie += Bordures;
        Sortie += ' ';
        for (auto it = Bloc.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat car = fragment.charFormat();
            if (const TChampRTF champ = ChampRTF(car); champ != TChampRTF::Aucun) {
                // The field's character format outside it: the reader takes the format the field
                // stands in.
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    Sortie += '{' + Caracteres(car) + " {\\field{\\*\\fldinst " + InstructionChampRTF(champ)
                            + "}{\\fldrslt 1}}}";
                continue;
            }
            if (car.isImageFormat()) {
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    Sortie += GroupeImageRTF(FDocument, car.toImageFormat());
                continue;
            }
            const QStringList signets = car.anchorNames();
            for (const QString& nom : signets)
                Sortie += "{\\*\\bkmkstart " + Texte(nom) + "}";
            // A hyperlink is a field whose result is its text.
            const bool lien = car.isAnchor() && !car.anchorHref().isEmpty();
            if (lien)
                Sortie += "{\\field{\\*\\fldinst " + Texte(InstructionLienRTF(car)) + "}{\\fldrslt ";
            const QString texte = EstTexteMasqueRTF(car) ? TexteMasqueRTF(car).repeated(fragment.length()) : fragment.text();
            Sortie += '{' + Caracteres(car) + ' ' + Texte(texte) + '}';
            if (lien)
                Sortie += "}}";
            for (const QString& nom : signets)
                Sortie += "{\\*\\bkmkend " + Texte(nom) + "}";
        }
        if (!Dernier)
            Sortie += "\\par\r\n";
    }

    // Spaces before and after the paragraph and between its lines.
    static QByteArray Espacement(const QTextBlockFormat& Format)
    {
        QByteArray mots;
        if (Format.topMargin() > 0)
            mots += "\\sb" + Twips(Format.topMargin());
        if (Format.bottomMargin() > 0)
            mots += "\\sa" + Twips(Format.bottomMargin());
        switch (Format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (Format.lineHeight() != 100)
                mots += "\\sl" + QByteArray::number(qRound(Format.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::MinimumHeight: mots += "\\sl" + Twips(Format.lineHeight()) + "\\slmult0"; break;
        case QTextBlockFormat::FixedHeight: mots += "\\sl-" + Twips(Format.lineHeight()) + "\\slmult0"; break;
        default: break;
        }
        return mots;
    }

    // The indents of a paragraph outside a list: left, right and the first line's.
    static QByteArray Retraits(const QTextBlockFormat& Format)
    {
        QByteArray mots;
        if (Format.leftMargin() != 0)
            mots += "\\li" + Twips(Format.leftMargin());
        if (Format.rightMargin() != 0)
            mots += "\\ri" + Twips(Format.rightMargin());
        if (Format.textIndent() != 0)
            mots += "\\fi" + Twips(Format.textIndent());
        return mots;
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
        if (EstMasqueRTF(Format))
            mots += "\\v";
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

public:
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
            } else if (u == QChar::ParagraphSeparator) {
                // A hidden paragraph mark, kept in its hidden text.
                sortie += "\\par ";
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

private:
    const QTextDocument& FDocument;
    QList<QString> FPolices;
    QList<QColor> FCouleurs;
};

} // namespace

QByteArray TablesRTF(const QList<QString>& Polices, const QList<QColor>& Couleurs)
{
    QByteArray tables = "{\\fonttbl";
    for (int i = 0; i < Polices.size(); ++i)
        tables += "{\\f" + QByteArray::number(i) + "\\fnil " + TEcrivainRTF::Texte(Polices[i]) + ";}";
    tables += "}{\\colortbl;";
    for (const QColor& c : Couleurs)
        tables += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ';';
    return tables + '}';
}

QByteArray EcrireRTF(const QTextDocument& Document)
{
    return TEcrivainRTF(Document).Ecrire();
}
