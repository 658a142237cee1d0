// Rich text written from a document and read back: formats, alignment, page breaks, bookmarks,
// tables and characters outside Windows-1252 survive the trip, and so do pictures, objects,
// headers and footers, which the text document cannot edit but must not lose.

#include "../impression/OutilsPDF.h"
#include "EGestion.h"
#include "U_BorduresParagrapheRTF.h"
#include "U_ChampsRTF.h"
#include "U_DocumentNote.h"
#include "U_EcritureRTF.h"
#include "U_HauteurLigneRTF.h"
#include "U_ImageRTF.h"
#include "U_PiedPageRTF.h"
#include "U_TablesJointesRTF.h"
#include "U_TexteMasqueRTF.h"
#include "U_TexteRiche.h"

#include "SousLimiteMemoire.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTextList>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

QTextTable* PremiereTable(QTextDocument& Document)
{
    for (QTextFrame* cadre : Document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(cadre))
            return table;
    return nullptr;
}

// The tables of the document's body, in order.
QList<QTextTable*> Tables(QTextDocument& Document)
{
    QList<QTextTable*> tables;
    for (QTextFrame* cadre : Document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(cadre))
            tables << table;
    return tables;
}

// The text of a table's cell.
QString TexteCellule(const QTextTable& Table, int Ligne, int Colonne)
{
    QTextCursor curseur = Table.cellAt(Ligne, Colonne).firstCursorPosition();
    curseur.setPosition(Table.cellAt(Ligne, Colonne).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return curseur.selectedText();
}

// A red picture of 4 x 3 pixels.
const QByteArray PngRouge = "89504e470d0a1a0a0000000d49484452000000040000000308020000003b9639910000001049444154789c63f8cfc00047"
                            "0c383900f5310bf5357bfb820000000049454e44ae426082";

const QByteArray Pict = "{\\pict\\pngblip\\picw4\\pich3\\picwgoal1440\\pichgoal1080\r\n" + PngRouge + "}";
// A workbook embedded with its result picture (a metafile, which Qt cannot draw).
const QByteArray Objet = "{\\object\\objemb{\\*\\objclass Excel.Sheet.8}\\objw2000\\objh1000{\\*\\objdata 01050000020000}"
                         "{\\result{\\pict\\wmetafile8\\picw3528\\pich1764\\picwgoal2000\\pichgoal1000 0100090000}}}";
// A word processor's picture: the PNG for those who read it, a metafile for the others.
const QByteArray Forme = "{\\*\\shppict{\\pict\\pngblip\\picscalex50\\picscaley50 " + PngRouge + "}}"
                         "{\\nonshppict{\\pict\\wmetafile8\\picw100\\pich100 0100090000}}";
const QByteArray EnTete = "{\\header \\pard\\plain En-t\\'eate du cabinet\\par}";
const QByteArray Pied = "{\\footerf \\pard\\plain Pied {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}";

const QByteArray Modele = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + EnTete + Pied
                          + "\\pard Avant " + Pict + " apr\\'e8s\\par\r\n"
                            "\\trowd\\cellx2000\\cellx4000\\pard\\intbl Compte\\cell " + Objet + "\\cell \\row\r\n"
                            "\\pard " + Forme + "Fin}";

// The image characters of a document, in reading order (table cells included).
QList<QTextImageFormat> Images(const QTextDocument& Document)
{
    QList<QTextImageFormat> images;
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    images << it.fragment().charFormat().toImageFormat();
    return images;
}

QImage ImageDe(const QTextDocument& Document, const QTextImageFormat& Format)
{
    return Document.resource(QTextDocument::ImageResource, QUrl(Format.name())).value<QImage>();
}

} // namespace

// A note holding a picture, an object in a table, a word processor's picture pair, a header and a
// footer: each shows where it stood and comes back whole when the note is written again.
TEST(EcritureRTF, ImagesObjetsEnTetesConserves)
{
    QTextDocument lu;
    ChargerRTF(lu, Modele);
    EXPECT_EQ(lu.toPlainText().remove(QChar::ObjectReplacementCharacter),
              QStringLiteral("Avant  après\n\nCompte\n\nFin"));
    const QList<QTextImageFormat> images = Images(lu);
    ASSERT_EQ(images.size(), 3);
    // The goal of 1440 x 1080 twips is one inch by three quarters; the scaled PNG half its pixels.
    EXPECT_DOUBLE_EQ(images[0].width(), 96);
    EXPECT_DOUBLE_EQ(images[0].height(), 72);
    EXPECT_EQ(ImageDe(lu, images[0]).size(), QSize(4, 3));
    EXPECT_EQ(ImageDe(lu, images[0]).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_FALSE(ImageDe(lu, images[1]).isNull());
    EXPECT_DOUBLE_EQ(images[2].width(), 2);
    ASSERT_NE(PremiereTable(lu), nullptr);
    EXPECT_EQ(PremiereTable(lu)->cellAt(0, 1).firstCursorPosition().block().text(), QString(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(GroupesPageRTF(lu), (QList<QByteArray>{EnTete, Pied}));

    const QByteArray ecrit = EcrireRTF(lu);
    for (const QByteArray& groupe : {Pict, Objet, Forme.left(Forme.indexOf("{\\nonshppict")), EnTete, Pied})
        EXPECT_TRUE(ecrit.contains(groupe)) << groupe.constData() << "\n" << ecrit.constData();
    EXPECT_FALSE(ecrit.contains("nonshppict")) << ecrit.constData();

    // Read and written again, nothing moves.
    QTextDocument relu;
    ChargerRTF(relu, ecrit);
    EXPECT_EQ(relu.toPlainText(), lu.toPlainText());
    EXPECT_EQ(EcrireRTF(relu), ecrit);
}

// A picture put in by the editor has no group: it is written as a PNG of its size and read back
// with its pixels; one copied into another document finds its picture again there.
TEST(EcritureRTF, ImageInsereeEtCopiee)
{
    QTextDocument d;
    QImage bleu(5, 2, QImage::Format_RGB32);
    bleu.fill(Qt::blue);
    d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bleu.png")), bleu);
    QTextImageFormat format;
    format.setName(QStringLiteral("bleu.png"));
    format.setWidth(50);
    format.setHeight(20);
    QTextCursor(&d).insertImage(format);
    const QByteArray rtf = EcrireRTF(d);
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw5\\pich2\\picwgoal750\\pichgoal300")) << rtf.constData();

    QTextDocument lu;
    ChargerRTF(lu, rtf);
    ASSERT_EQ(Images(lu).size(), 1);
    EXPECT_FALSE(lu.isEmpty());
    EXPECT_DOUBLE_EQ(Images(lu)[0].width(), 50);
    EXPECT_EQ(ImageDe(lu, Images(lu)[0]).pixelColor(4, 1), QColor(Qt::blue));

    QTextDocument copie;
    QTextCursor(&copie).insertFragment(QTextDocumentFragment(&lu));
    EXPECT_TRUE(ImageDe(copie, Images(copie)[0]).isNull());
    RattacherImagesRTF(copie);
    EXPECT_EQ(ImageDe(copie, Images(copie)[0]).pixelColor(0, 0), QColor(Qt::blue));
}

// Merged cells, across and down, come back merged with their text; the places they cover are
// written empty.
TEST(EcritureRTF, CellulesFusionnees)
{
    QTextDocument d;
    QTextTable* table = QTextCursor(&d).insertTable(3, 3);
    const auto ecrire = [](QTextTable* T, int R, int C, const QString& Texte) { T->cellAt(R, C).firstCursorPosition().insertText(Texte); };
    ecrire(table, 0, 0, QStringLiteral("Titre"));
    ecrire(table, 0, 2, QStringLiteral("Total"));
    ecrire(table, 1, 0, QStringLiteral("401000"));
    ecrire(table, 1, 2, QStringLiteral("Bas"));
    ecrire(table, 2, 0, QStringLiteral("411000"));
    ecrire(table, 2, 1, QStringLiteral("12,50"));
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(1, 2, 2, 1);
    const QByteArray rtf = EcrireRTF(d);
    for (const char* mot : {"\\clmgf", "\\clmrg", "\\clvmgf", "\\clvmrg"})
        EXPECT_TRUE(rtf.contains(mot)) << mot << "\n" << rtf.constData();

    QTextDocument lu;
    ChargerRTF(lu, rtf);
    QTextTable* relue = PremiereTable(lu);
    ASSERT_NE(relue, nullptr);
    ASSERT_EQ(relue->rows(), 3);
    ASSERT_EQ(relue->columns(), 3);
    EXPECT_EQ(relue->cellAt(0, 1).column(), 0);
    EXPECT_EQ(relue->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(relue->cellAt(2, 2).row(), 1);
    EXPECT_EQ(relue->cellAt(1, 2).rowSpan(), 2);
    const auto texte = [relue](int R, int C) { return TexteCellule(*relue, R, C); };
    EXPECT_EQ(texte(0, 0), QStringLiteral("Titre"));
    EXPECT_EQ(texte(0, 2), QStringLiteral("Total"));
    EXPECT_EQ(texte(1, 2), QStringLiteral("Bas"));
    EXPECT_EQ(texte(2, 1), QStringLiteral("12,50"));
    // Read and written again, nothing moves.
    QTextDocument relu;
    ChargerRTF(relu, EcrireRTF(lu));
    EXPECT_EQ(EcrireRTF(relu).toStdString(), EcrireRTF(lu).toStdString());
}

// The end of a group steps over escaped braces and binary data; an unclosed group ends the text.
TEST(EcritureRTF, FinDeGroupe)
{
    const struct {
        QByteArray Texte;
        qsizetype Fin;
    } cas[] = {
        {"{a\\{b}c", 6},
        {"{\\pict{\\*\\blipuid 01}ab}x", 24},
        {"{\\bin3 }{}}z", 11},
        {"{\\bin2 }}", 9},
        {"{ouvert{", 8},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FinGroupeRTF(c.Texte, 0), c.Fin) << c.Texte.constData();
}

// A note cut short inside a kept group: the group is closed where the text ends, so that written
// back it does not swallow the text or the table the writing puts after it.
TEST(EcritureRTF, GroupeTronqueFermeALEcriture)
{
    for (const QByteArray& tronque : {QByteArray("{\\rtf1\\ansi Corps\\par{\\footer Pied {\\b gras"),
                                      QByteArray("{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000\r\nA{\\pict\\pngblip 8950"),
                                      QByteArray("{\\rtf1\\ansi Corps\\par{\\footer Pied{\\pict\\pngblip\\bin40 abc")}) {
        QTextDocument lu;
        ChargerRTF(lu, tronque);
        const QByteArray ecrit = EcrireRTF(lu);
        EXPECT_EQ(GroupeFermeRTF(ecrit, 0), ecrit) << ecrit.constData();
        QTextDocument relu;
        ChargerRTF(relu, ecrit);
        EXPECT_EQ(relu.toPlainText(), lu.toPlainText()) << ecrit.constData();
        EXPECT_EQ(EcrireRTF(relu), ecrit);
    }
}

// An object or a word processor's picture holding no picture Qt can find is still kept: shown as a
// grey frame, written back as it was read.
TEST(EcritureRTF, GroupeSansImageConserve)
{
    for (const QByteArray& groupe : {QByteArray("{\\object\\objemb{\\*\\objclass Excel.Sheet.8}{\\*\\objdata 0102}}"),
                                     QByteArray("{\\*\\shppict{\\*\\blipuid 0a}}")}) {
        QTextDocument lu;
        ChargerRTF(lu, "{\\rtf1\\ansi A" + groupe + "B}");
        EXPECT_EQ(Images(lu).size(), 1) << groupe.constData();
        const QByteArray ecrit = EcrireRTF(lu);
        EXPECT_TRUE(ecrit.contains(groupe)) << ecrit.constData();
    }
}

TEST(EcritureRTF, AllerRetourDuneNote)
{
    QTextDocument d;
    QTextCursor c(&d);
    QTextCharFormat gras;
    gras.setFontFamilies({QStringLiteral("Arial")});
    gras.setFontPointSize(14);
    gras.setFontWeight(QFont::Bold);
    gras.setForeground(QColor(Qt::red));
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centre);
    c.insertText(QStringLiteral("Synthèse {1} \\ 50 € Ω"), gras);
    c.insertBlock(QTextBlockFormat());
    QTextCharFormat signet;
    signet.setAnchor(true);
    signet.setAnchorNames({QStringLiteral("CONCLUSION")});
    c.insertText(QStringLiteral(" CONCLUSION "), signet);
    QTextBlockFormat saut;
    saut.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(saut, QTextCharFormat());
    c.insertText(QStringLiteral("Page 2"));
    c.insertBlock(QTextBlockFormat());
    QTextTable* table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Compte"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Débit"));
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("401000"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("1 200,00"));
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("Fin"));

    const QByteArray rtf = EcrireRTF(d);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << rtf.constData();
    for (char octet : rtf)
        ASSERT_LT(static_cast<unsigned char>(octet), 0x80) << rtf.constData();

    QTextDocument lu;
    ChargerRTF(lu, rtf);
    QTextBlock bloc = lu.begin();
    EXPECT_EQ(bloc.text(), QStringLiteral("Synthèse {1} \\ 50 € Ω"));
    EXPECT_EQ(bloc.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat format = bloc.begin().fragment().charFormat();
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_EQ(format.fontPointSize(), 14);
    EXPECT_EQ(format.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    bloc = bloc.next();
    EXPECT_EQ(bloc.text(), QStringLiteral(" CONCLUSION "));
    EXPECT_EQ(bloc.begin().fragment().charFormat().anchorNames(), QStringList{QStringLiteral("CONCLUSION")});
    bloc = bloc.next();
    EXPECT_EQ(bloc.text(), QStringLiteral("Page 2"));
    EXPECT_TRUE(bloc.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_FALSE(bloc.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);

    QTextTable* relue = PremiereTable(lu);
    ASSERT_NE(relue, nullptr);
    EXPECT_EQ(relue->rows(), 2);
    EXPECT_EQ(relue->columns(), 2);
    const auto cellule = [relue](int r, int c) { return TexteCellule(*relue, r, c); };
    EXPECT_EQ(cellule(0, 1), QStringLiteral("Débit"));
    EXPECT_EQ(cellule(1, 1), QStringLiteral("1 200,00"));
    EXPECT_TRUE(lu.toPlainText().endsWith(QStringLiteral("Fin"))) << lu.toPlainText().toStdString();

    // Written again, the document read back gives the same text.
    QTextDocument relu;
    ChargerRTF(relu, EcrireRTF(lu));
    EXPECT_EQ(relu.toPlainText(), lu.toPlainText());
}

// What the editor's paragraph, bullet, tab and border commands set comes back from the RTF written:
// indents, spaces and line spacing, tab stops of each kind, a paragraph's shading, lists of each
// style (consecutive items one list, a plain paragraph ending it), cell borders (none, a width)
// and shading, a row's minimum height, page fields; written again, the same RTF.
TEST(EcritureRTF, ParagraphesListesBorduresChamps)
{
    QTextDocument d;
    QTextCursor c(&d);
    QTextBlockFormat paragraphe;
    paragraphe.setLeftMargin(48);
    paragraphe.setRightMargin(24);
    paragraphe.setTextIndent(-16);
    paragraphe.setTopMargin(8);
    paragraphe.setBottomMargin(12);
    paragraphe.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    paragraphe.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(200, QTextOption::RightTab),
                                QTextOption::Tab(300, QTextOption::CenterTab), QTextOption::Tab(400, QTextOption::DelimiterTab, u',')});
    paragraphe.setBackground(QColor(255, 255, 192));
    c.setBlockFormat(paragraphe);
    c.insertText(QStringLiteral("Retraits\tgauche\tdroite"));
    const QList<QTextListFormat::Style> styles = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                                  QTextListFormat::ListSquare, QTextListFormat::ListDecimal,
                                                  QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperRoman};
    for (QTextListFormat::Style style : styles) {
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("premier"));
        QTextListFormat liste;
        liste.setStyle(style);
        liste.setIndent(style == QTextListFormat::ListDecimal ? 2 : 1);
        c.createList(liste);
        c.insertBlock();
        c.insertText(QStringLiteral("second"));
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("hors liste"));
    }
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("Page "));
    InsererChampRTF(c, TChampRTF::NumeroPage, c.charFormat());
    c.insertText(QStringLiteral(" sur "));
    InsererChampRTF(c, TChampRTF::NombrePages, c.charFormat());
    c.insertBlock(QTextBlockFormat());
    QTextTable* table = c.insertTable(2, 2);
    QTextTableCellFormat bords;
    bords.setTopBorder(0);
    bords.setBottomBorder(3);
    bords.setBackground(QColor(Qt::lightGray));
    table->cellAt(0, 1).setFormat(bords);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Haute"));
    SetHauteurLigneRTF(*table, 0, 1134);
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("Fin"));

    const QByteArray rtf = EcrireRTF(d);
    QTextDocument lu;
    ChargerRTF(lu, rtf);
    QTextBlock bloc = lu.begin();
    const QTextBlockFormat relu = bloc.blockFormat();
    EXPECT_EQ(relu.leftMargin(), 48);
    EXPECT_EQ(relu.rightMargin(), 24);
    EXPECT_EQ(relu.textIndent(), -16);
    EXPECT_EQ(relu.topMargin(), 8);
    EXPECT_EQ(relu.bottomMargin(), 12);
    EXPECT_EQ(relu.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_EQ(relu.lineHeight(), 150);
    EXPECT_EQ(relu.background().color(), QColor(255, 255, 192));
    const QList<QTextOption::Tab> tabs = relu.tabPositions();
    ASSERT_EQ(tabs.size(), 4);
    EXPECT_EQ(tabs[1].position, 200);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
    EXPECT_EQ(tabs[2].type, QTextOption::CenterTab);
    EXPECT_EQ(tabs[3].type, QTextOption::DelimiterTab);
    for (QTextListFormat::Style style : styles) {
        bloc = bloc.next();
        ASSERT_NE(bloc.textList(), nullptr) << style;
        EXPECT_EQ(bloc.textList()->format().style(), style);
        EXPECT_EQ(bloc.textList()->format().indent(), style == QTextListFormat::ListDecimal ? 2 : 1);
        EXPECT_EQ(bloc.textList()->count(), 2) << style;
        EXPECT_EQ(bloc.next().textList(), bloc.textList());
        bloc = bloc.next().next();
        EXPECT_EQ(bloc.text(), QStringLiteral("hors liste"));
        EXPECT_EQ(bloc.textList(), nullptr);
        EXPECT_EQ(bloc.blockFormat().leftMargin(), 0);
    }
    bloc = bloc.next();
    QList<TChampRTF> champs;
    for (auto it = bloc.begin(); !it.atEnd(); ++it)
        if (ChampRTF(it.fragment().charFormat()) != TChampRTF::Aucun)
            champs << ChampRTF(it.fragment().charFormat());
    EXPECT_EQ(champs, (QList<TChampRTF>{TChampRTF::NumeroPage, TChampRTF::NombrePages}));
    QTextTable* relue = PremiereTable(lu);
    ASSERT_NE(relue, nullptr);
    const QTextTableCellFormat cellule = relue->cellAt(0, 1).format().toTableCellFormat();
    EXPECT_EQ(cellule.topBorder(), 0);
    EXPECT_EQ(cellule.bottomBorder(), 3);
    EXPECT_FALSE(cellule.hasProperty(QTextFormat::TableCellLeftBorder));
    EXPECT_EQ(cellule.background().color(), QColor(Qt::lightGray));
    EXPECT_EQ(HauteurLigneRTF(*relue, 0), 1134);
    EXPECT_EQ(HauteurLigneRTF(*relue, 1), 0);
    // The row is padded to its 2 cm: far more than a line of text.
    EXPECT_GT(relue->cellAt(0, 0).format().toTableCellFormat().bottomPadding(), 40);
    // Read and written again, the same text (the first writing had no font to name).
    const QByteArray ecrit = EcrireRTF(lu);
    QTextDocument encore;
    ChargerRTF(encore, ecrit);
    EXPECT_EQ(EcrireRTF(encore).toStdString(), ecrit.toStdString());
}

// Page fields drawn at print time: each page shows its own number and the count of pages.
TEST(EcritureRTF, ChampsDePageImprimes)
{
    QTextDocument d;
    ChargerRTF(d, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Page {\\field{\\*\\fldinst { PAGE }}{\\fldrslt 9}} sur "
                  "{\\field{\\*\\fldinst NUMPAGES \\\\* MERGEFORMAT}{\\fldrslt 9}}\\par\\page "
                  "\\pard Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 9}} sur {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}\\par "
                  "Autre {\\field{\\*\\fldinst DATE}{\\fldrslt 01/01/2025}}}");
    EXPECT_TRUE(d.toPlainText().endsWith(QStringLiteral("Autre 01/01/2025"))) << d.toPlainText().toStdString();
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("champs.pdf"));
    ImprimerDocumentPDF(d, pdf, QStringLiteral("Champs"));
    const QString texte = TextePDF(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("Page 1 sur 2"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Page 2 sur 2"))) << texte.toStdString();
}

// A row's height is its own where a cell above reaches down into it: neither lost nor taken from
// the row above, on the table and in the RTF written.
TEST(EcritureRTF, HauteurLigneSousUneCelluleFusionnee)
{
    QTextDocument d;
    QTextTable* table = QTextCursor(&d).insertTable(3, 2);
    table->mergeCells(0, 0, 2, 1);
    SetHauteurLigneRTF(*table, 0, 1134);
    SetHauteurLigneRTF(*table, 1, 567);
    EXPECT_EQ(HauteurLigneRTF(*table, 0), 1134);
    EXPECT_EQ(HauteurLigneRTF(*table, 1), 567);
    EXPECT_EQ(HauteurLigneRTF(*table, 2), 0);
    const QByteArray rtf = EcrireRTF(d);
    EXPECT_EQ(rtf.count("\\trrh"), 2) << rtf.constData();
    QTextDocument lu;
    ChargerRTF(lu, rtf);
    QTextTable* relue = PremiereTable(lu);
    ASSERT_NE(relue, nullptr);
    EXPECT_EQ(HauteurLigneRTF(*relue, 0), 1134);
    EXPECT_EQ(HauteurLigneRTF(*relue, 1), 567);
    EXPECT_EQ(HauteurLigneRTF(*relue, 2), 0);
}

// Lengths no page can hold, from a damaged note, are read at the largest page's and the note is
// laid out on its pages, where they once stalled the layout for good.
TEST(EcritureRTF, LongueursDemesureesBornees)
{
    QTextDocument d;
    ChargerRTF(d, "{\\rtf1\\ansi\\pard\\sl-1000\\slmult0 x\\par\\sl2147483647\\slmult1\\li2147483647\\fi-2147483648 y\\par z\\par"
                  "\\trowd\\trrh-2147483648\\clbrdrb\\brdrs\\brdrw2147483647\\cellx2000\\pard\\intbl w\\cell\\row}");
    const QTextBlock y = d.begin().next();
    ASSERT_EQ(y.text(), QStringLiteral("y"));
    ASSERT_LE(y.blockFormat().lineHeight(), 22 * 1440 * 100 / 240);
    ASSERT_LE(y.blockFormat().leftMargin(), 22 * 96);
    ASSERT_GE(y.blockFormat().textIndent(), -22 * 96);
    QTextTable* table = PremiereTable(d);
    ASSERT_NE(table, nullptr);
    ASSERT_LE(table->cellAt(0, 0).format().toTableCellFormat().bottomBorder(), 22 * 96);
    d.setPageSize(QSizeF(600, 900));
    EXPECT_GE(d.pageCount(), 1);
}

// A picture Qt cannot draw is shown as a frame of the size the note gives it, kept within the
// largest page whatever its goal and scale say: this 92-byte note once asked for a frame of
// 25 344 pixels square (2.5 GB). Read in a child allowed 256 MB more, the frame keeps its shape.
TEST(EcritureRTF, CadreDImageBorneALaPlusGrandePage)
{
    const QByteArray note = "{\\rtf1{\\pict\\wmetafile8\\picwgoal31680\\pichgoal31680\\picscalex1200\\picscaley1200 0100090000}}";
    ASSERT_EQ(note.size(), 92);
    const int code = SousLimiteMemoire(256u << 20, [&note] {
        QTextDocument d;
        ChargerRTF(d, note);
        const QList<QTextImageFormat> images = Images(d);
        if (images.size() != 1)
            return 2;
        const QTextImageFormat& image = images.front();
        const QImage cadre = ImageDe(d, image);
        return image.width() == 22 * 96 && image.height() == 22 * 96 && !cadre.isNull() && cadre.width() <= 22 * 96 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

// A long table is read in a moment: the text is not laid out again at each of its cells.
TEST(EcritureRTF, LongueTableLueSansMiseEnPageParCellule)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int r = 0; r < 300; ++r)
        rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a" + QByteArray::number(r) + "\\cell b\\cell\\row\r\n";
    rtf += '}';
    QElapsedTimer chrono;
    chrono.start();
    QTextDocument d;
    ChargerRTF(d, rtf);
    EXPECT_LT(chrono.elapsed(), 5000);
    int lignes = 0;
    for (const QTextTable* table : Tables(d))
        lignes += table->rows();
    EXPECT_EQ(lignes, 300);
}

// A table of more rows than a table is read with goes into tables joined edge to edge: every row
// is there in order, each table with the first row's columns and those a later row added, a merge
// down across the cut kept in one table, the rows spaced on the page as in one table (no gap nor
// overlap at a joint), and the note written back reads into the same tables.
TEST(EcritureRTF, LongueTableLueEnTablesJointes)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int r = 0; r < 250; ++r) {
        rtf += "\\trowd";
        if (r >= 98 && r <= 103)
            rtf += r == 98 ? "\\clvmgf" : "\\clvmrg";
        rtf += "\\cellx2000\\cellx6000";
        if (r >= 140 && r < 160)
            rtf += "\\cellx7000";
        rtf += "\\pard\\intbl a" + QByteArray::number(r) + "\\cell b" + QByteArray::number(r) + "\\cell";
        if (r >= 140 && r < 160)
            rtf += " c\\cell";
        rtf += "\\row\r\n";
    }
    rtf += "\\pard Fin}";
    QTextDocument d;
    d.setPageSize(QSizeF(794, 100000));
    ChargerRTF(d, rtf);
    const QList<QTextTable*> tables = Tables(d);
    ASSERT_GT(tables.size(), 1);
    QStringList colonneB;
    QList<qreal> hauts;
    for (const QTextTable* table : tables) {
        EXPECT_EQ(table->columns(), 3);
        EXPECT_EQ(table->format().columnWidthConstraints(), tables.first()->format().columnWidthConstraints());
        for (int r = 0; r < table->rows(); ++r) {
            colonneB << TexteCellule(*table, r, 1);
            hauts << d.documentLayout()->blockBoundingRect(table->cellAt(r, 1).firstCursorPosition().block()).top();
        }
    }
    QStringList attendue;
    for (int r = 0; r < 250; ++r)
        attendue << QStringLiteral("b%1").arg(r);
    EXPECT_EQ(colonneB, attendue);
    EXPECT_EQ(tables.first()->cellAt(98, 0).rowSpan(), 6);
    EXPECT_EQ(TablesJointesRTF(*tables.last()), tables);
    for (int r = 1; r < hauts.size(); ++r)
        EXPECT_DOUBLE_EQ(hauts[r] - hauts[r - 1], hauts[1] - hauts[0]) << "row " << r;

    const QByteArray ecrit = EcrireRTF(d);
    EXPECT_EQ(ecrit.count("\\row"), 250);
    QTextDocument relu;
    ChargerRTF(relu, ecrit);
    EXPECT_EQ(relu.toPlainText(), d.toPlainText());
    const QList<QTextTable*> tablesRelues = Tables(relu);
    ASSERT_EQ(tablesRelues.size(), tables.size());
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(tablesRelues[i]->rows(), tables[i]->rows()) << i;
}

// An item of a list keeps the right indent the paragraph dialog gave it.
TEST(EcritureRTF, ListeGardeSonRetraitDroit)
{
    QTextDocument d;
    QTextCursor c(&d);
    QTextBlockFormat droite;
    droite.setRightMargin(48);
    c.setBlockFormat(droite);
    c.insertText(QStringLiteral("premier point"));
    QTextListFormat liste;
    liste.setStyle(QTextListFormat::ListDecimal);
    c.createList(liste);
    QTextDocument lu;
    ChargerRTF(lu, EcrireRTF(d));
    ASSERT_NE(lu.begin().textList(), nullptr);
    EXPECT_EQ(lu.begin().blockFormat().rightMargin(), 48);
}

// Bordered paragraphs, as a word processor writes them: the paragraphs that follow each other
// with the same borders share one box (a frame of one cell with those sides), others stand apart
// (an empty paragraph between two boxes) or outside; written back as bordered paragraphs, never as
// a table, and read again the same, no empty paragraph gained at any reading.
TEST(EcritureRTF, ParagraphesEncadres)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                           "\\pard Avant\\par"
                           "\\pard\\box\\brdrs\\brdrw30 Un\\par"
                           "\\pard\\box\\brdrs\\brdrw30 Deux\\par"
                           "\\pard\\brdrb\\brdrs Sous\\par"
                           "\\pard Apr\\'e8s\\par"
                           "\\pard\\brdrt\\brdrs\\brdrw15\\brdrl\\brdrs\\brdrw45 Fin}";
    struct TCadreAttendu {
        QString Texte;
        qreal Haut, Gauche, Bas, Droite;
    };
    const QList<TCadreAttendu> attendus = {{QStringLiteral("Un\nDeux"), 2, 2, 2, 2},
                                           {QStringLiteral("Sous"), 0, 0, 1, 0},
                                           {QStringLiteral("Fin"), 1, 3, 0, 0}};
    const auto verifier = [&](const QTextDocument& Document) {
        QList<QTextTable*> cadres;
        for (QTextFrame* cadre : Document.rootFrame()->childFrames())
            if (auto* table = qobject_cast<QTextTable*>(cadre))
                cadres << table;
        ASSERT_EQ(cadres.size(), attendus.size());
        for (int i = 0; i < cadres.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(EstCadreParagraphes(*cadres[i]));
            EXPECT_EQ(cadres[i]->rows(), 1);
            EXPECT_EQ(cadres[i]->columns(), 1);
            EXPECT_EQ(TexteCellule(*cadres[i], 0, 0).replace(QChar::ParagraphSeparator, u'\n'), attendus[i].Texte);
            const QTextTableCellFormat format = cadres[i]->cellAt(0, 0).format().toTableCellFormat();
            EXPECT_EQ(format.topBorder(), attendus[i].Haut);
            EXPECT_EQ(format.leftBorder(), attendus[i].Gauche);
            EXPECT_EQ(format.bottomBorder(), attendus[i].Bas);
            EXPECT_EQ(format.rightBorder(), attendus[i].Droite);
        }
        QStringList paragraphes;
        for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
            paragraphes << bloc.text();
        EXPECT_EQ(paragraphes.join(u'|'), QStringLiteral("Avant|Un|Deux||Sous|Après|Fin|")) << paragraphes.join(u'|').toStdString();
    };
    QTextDocument lu;
    ChargerRTF(lu, rtf);
    verifier(lu);
    const QByteArray ecrit = EcrireRTF(lu);
    EXPECT_FALSE(ecrit.contains("\\trowd")) << ecrit.constData();
    EXPECT_EQ(ecrit.count("\\brdrt\\brdrs\\brdrw30\\brdrl\\brdrs\\brdrw30\\brdrb\\brdrs\\brdrw30\\brdrr\\brdrs\\brdrw30"), 2)
        << ecrit.constData();
    QTextDocument relu;
    ChargerRTF(relu, ecrit);
    verifier(relu);
    EXPECT_EQ(EcrireRTF(relu), ecrit);
}

// Bordered paragraphs in odd places: at the document's start, in a table's cell (the cell's own
// borders, no frame), in a group of their own, with borders of no width (nothing drawn, no
// frame). Each reads into the paragraphs it gives, and writing and reading again keeps them,
// none joined to its neighbour.
TEST(EcritureRTF, ParagraphesEncadresInhabituels)
{
    const auto structure = [](const QTextDocument& Document) {
        QStringList paragraphes;
        for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next()) {
            const QTextTable* table = QTextCursor(bloc).currentTable();
            paragraphes << (!table ? QString() : EstCadreParagraphes(*table) ? QStringLiteral("[]") : QStringLiteral("#")) + bloc.text();
        }
        return paragraphes.join(u'|');
    };
    const struct {
        const char* Rtf;
        const char* Attendu;
    } cas[] = {
        {"\\pard\\box\\brdrs A\\par\\pard B", "|[]A|B"},
        {"\\trowd\\cellx2000\\pard\\intbl\\box\\brdrs A\\cell\\row\\pard B\\par", "|#A|B|"},
        {"\\pard Z\\par{\\pard\\box A\\par}B\\par", "Z|[]A|B|"},
        {"\\pard Z\\par\\pard\\box\\brdrw0 A\\par\\pard C", "Z|A|C"},
        {"\\pard Z\\par\\pard\\brdrt\\brdrw0\\brdrb\\brdrnone A\\par\\pard C", "Z|A|C"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Rtf);
        QTextDocument lu;
        ChargerRTF(lu, QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}") + c.Rtf + "}");
        EXPECT_EQ(structure(lu), QString::fromLatin1(c.Attendu));
        QTextDocument relu;
        ChargerRTF(relu, EcrireRTF(lu));
        EXPECT_EQ(structure(relu), QString::fromLatin1(c.Attendu));
    }
}

// A table put inside a box of bordered paragraphs (the editor's "Insérer un tableau" with the caret
// there, or a paste) is written as a table between the box's paragraphs, never as more bordered
// paragraphs: read again, the table stands between two boxes, its cells whole.
TEST(EcritureRTF, TableDansDesParagraphesEncadres)
{
    QTextDocument document;
    ChargerRTF(document, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Z\\par\\pard\\box\\brdrs Un\\par\\pard\\box\\brdrs Deux\\par"
                         "\\pard Fin}");
    QTextTable* cadre = PremiereTable(document);
    ASSERT_TRUE(cadre && EstCadreParagraphes(*cadre));
    QTextCursor curseur = cadre->cellAt(0, 0).firstCursorPosition();
    curseur.movePosition(QTextCursor::EndOfBlock);
    QTextTableFormat format;
    format.setBorder(1);
    QTextTable* table = curseur.insertTable(2, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("d"));
    const QByteArray ecrit = EcrireRTF(document);
    QTextDocument relu;
    ChargerRTF(relu, ecrit);
    QList<QTextTable*> tables, cadres;
    for (QTextFrame* enfant : relu.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(enfant))
            (EstCadreParagraphes(*t) ? cadres : tables) << t;
    ASSERT_EQ(tables.size(), 1) << ecrit.constData();
    EXPECT_EQ(tables[0]->rows(), 2);
    EXPECT_EQ(tables[0]->columns(), 2);
    EXPECT_EQ(TexteCellule(*tables[0], 0, 0), QStringLiteral("a"));
    EXPECT_EQ(TexteCellule(*tables[0], 1, 1), QStringLiteral("d"));
    ASSERT_EQ(cadres.size(), 2);
    EXPECT_EQ(TexteCellule(*cadres[0], 0, 0), QStringLiteral("Un"));
    EXPECT_TRUE(TexteCellule(*cadres[1], 0, 0).endsWith(QStringLiteral("Deux")));
    const QByteArray reecrit = EcrireRTF(relu);
    QTextDocument relu2;
    ChargerRTF(relu2, reecrit);
    EXPECT_EQ(EcrireRTF(relu2), reecrit);
}

// A hyperlink read and written back names the same target and keeps its switches: a place of the
// document ("\l"), a tip ("\o"), a path whose backslashes the field doubles, accents, a quote;
// the word processor's data group in the instruction is no part of it.
TEST(EcritureRTF, LiensAllerRetour)
{
    const struct {
        QByteArray Instruction;
        QString Cible;
        QByteArray Ecrite;
    } cas[] = {
        {"HYPERLINK \"https://exemple.fr/guide\"", QStringLiteral("https://exemple.fr/guide"), "HYPERLINK \"https://exemple.fr/guide\""},
        {"HYPERLINK \\\\l \"Conclusion\"", QStringLiteral("#Conclusion"), "HYPERLINK \\\\l \"Conclusion\""},
        {"HYPERLINK \"https://exemple.fr/\" \\\\o \"Le guide\"", QStringLiteral("https://exemple.fr/"), "\\\\o \"Le guide\""},
        {"HYPERLINK \"C:\\\\\\\\Dossiers\\\\\\\\Bilan.xls\"", QStringLiteral("C:\\Dossiers\\Bilan.xls"), "C:\\\\\\\\Dossiers"},
        {"HYPERLINK \"https://exemple.fr/caf\\'e9\"", QStringLiteral("https://exemple.fr/café"), "caf\\'e9"},
        {"HYPERLINK \"https://exemple.fr/\\\\\"a\\\\\"\"", QStringLiteral("https://exemple.fr/\"a\""), "/\\\\\"a\\\\\"\""},
        {"{\\rtlch\\insrsid1  HYPERLINK \"https://exemple.fr/\" }{\\*\\datafield 00d0c9ea79f9bace}",
         QStringLiteral("https://exemple.fr/"), "HYPERLINK \"https://exemple.fr/\""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Instruction.constData());
        QTextDocument d;
        ChargerRTF(d, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Voir {\\field{\\*\\fldinst " + c.Instruction
                          + "}{\\fldrslt le lien}} fin\\par}");
        QTextCursor lien(&d);
        lien.setPosition(7);
        EXPECT_EQ(lien.charFormat().anchorHref(), c.Cible);
        const QByteArray rtf = EcrireRTF(d);
        EXPECT_TRUE(rtf.contains(c.Ecrite)) << rtf.constData();
        EXPECT_FALSE(rtf.contains("datafield")) << rtf.constData();
        QTextDocument relu;
        ChargerRTF(relu, rtf);
        QTextCursor relien(&relu);
        relien.setPosition(7);
        EXPECT_EQ(relien.charFormat().anchorHref(), c.Cible);
        EXPECT_EQ(relu.toPlainText().trimmed(), QStringLiteral("Voir le lien fin"));
    }

    // A link given a target of its own is written from it.
    QTextDocument d;
    QTextCursor c(&d);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(QStringLiteral("C:\\Notes\\a \"b\".rtf#Fin"));
    c.insertText(QStringLiteral("lien"), format);
    const QByteArray rtf = EcrireRTF(d);
    EXPECT_TRUE(rtf.contains("HYPERLINK \"C:\\\\\\\\Notes\\\\\\\\a \\\\\"b\\\\\".rtf\" \\\\l \"Fin\"")) << rtf.constData();
    QTextDocument relu;
    ChargerRTF(relu, rtf);
    QTextCursor relien(&relu);
    relien.setPosition(1);
    EXPECT_EQ(relien.charFormat().anchorHref(), format.anchorHref());
}

// A header's fonts and colours renumbered for the tables written with it: those its tables name
// keep their names, a font they lack does not take the name the written table gives its number.
TEST(EcritureRTF, BandeauRenumerote)
{
    QList<QString> polices{QStringLiteral("Courier New"), QStringLiteral("Times New Roman"), QStringLiteral("Verdana")};
    QList<QColor> couleurs{QColor(Qt::green)};
    const QByteArray tables = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Verdana;}}{\\colortbl;\\red255\\green0\\blue0;}";
    const QByteArray groupe = "{\\header \\pard\\f1\\cf1 Cabinet \\f0 A\\f2 B\\f2 C\\cf7 D\\par}";
    EXPECT_EQ(RenumeroterGroupeRTF(groupe, tables, polices, couleurs),
              QByteArray("{\\header \\pard\\f2\\cf2 Cabinet \\f3 ABC\\cf0 D\\par}"));
    EXPECT_EQ(polices.value(3), QStringLiteral("Arial"));
    EXPECT_EQ(couleurs.value(1), QColor(Qt::red));
}

namespace {

// The hidden text of a document's characters, in reading order, bold ones marked "*".
QStringList TextesMasques(const QTextDocument& Document)
{
    QStringList textes;
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat format = it.fragment().charFormat(); EstTexteMasqueRTF(format))
                for (int i = 0; i < it.fragment().length(); ++i)
                    textes << (format.fontWeight() >= QFont::Bold ? QStringLiteral("*") : QString()) + TexteMasqueRTF(format);
    return textes;
}

} // namespace

// Hidden text ("\v" to "\v0" or "\plain", a hidden paragraph mark with it) stays in the document
// but takes no room: the note lays out as its visible text alone (a paragraph of hidden text only
// as an empty one), prints without it, and is written back with it hidden, the same bytes at the
// next writing.
TEST(EcritureRTF, TexteMasque)
{
    const QByteArray note = "{\\rtf1\\ansi Visible {\\v Cache {\\b gras}\\par sous} fin\\v un\\v0  deux \\v trois\\plain  quatre\\par "
                            "{\\v seule}\\par Ligne\\v  masqu\\'e9e\\par\\par}";
    const QByteArray visible = "{\\rtf1\\ansi Visible  fin deux  quatre\\par \\par Ligne}";
    QTextDocument lu, seul;
    ChargerRTF(lu, note);
    ChargerRTF(seul, visible);
    EXPECT_EQ(lu.toPlainText().remove(QChar::ObjectReplacementCharacter), seul.toPlainText());
    const QStringList masques = {QStringLiteral("Cache "), QStringLiteral("*gras"), QStringLiteral("\u2029sous"),
                                 QStringLiteral("un"), QStringLiteral("trois"), QStringLiteral("seule"), QStringLiteral(" masquée\u2029\u2029")};
    EXPECT_EQ(TextesMasques(lu), masques);
    // Within a pixel for each piece of visible text a hidden run cuts, which the layout rounds.
    EXPECT_NEAR(lu.idealWidth(), seul.idealWidth(), 6);
    EXPECT_NEAR(lu.size().height(), seul.size().height(), 0.01);

    const QByteArray ecrit = EcrireRTF(lu);
    EXPECT_TRUE(ecrit.contains("\\v Cache ")) << ecrit.constData();
    EXPECT_TRUE(ecrit.contains("\\v \\par sous")) << ecrit.constData();
    QTextDocument relu;
    ChargerRTF(relu, ecrit);
    EXPECT_EQ(TextesMasques(relu), masques);
    EXPECT_EQ(relu.toPlainText(), lu.toPlainText());
    EXPECT_EQ(EcrireRTF(relu), ecrit);

    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("note.pdf"));
    ImprimerDocumentPDF(lu, pdf, QStringLiteral("Note"));
    const QString imprime = TextePDF(pdf);
    for (const char* attendu : {"Visible", "fin", "deux", "quatre", "Ligne"})
        EXPECT_TRUE(imprime.contains(QLatin1String(attendu))) << attendu << "\n" << imprime.toStdString();
    for (const char* cache : {"Cache", "gras", "sous", "un", "trois", "seule", "masquée"})
        EXPECT_FALSE(imprime.contains(QString::fromUtf8(cache))) << cache << "\n" << imprime.toStdString();
}

// A page field in hidden text, or hidden itself, is hidden as the text is: no room on the line,
// not printed, and written back hidden, the same bytes at the next writing. A field shown stays
// shown, and so does text typed after a hidden field.
TEST(EcritureRTF, ChampDePageMasque)
{
    const struct {
        const char* Nom;
        QByteArray Milieu;
        bool Masque;
    } cas[] = {
        {"champ masqué", "{\\v {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}", true},
        {"champ dans un texte masqué", "{\\v Cache {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}} suite}", true},
        {"champ visible", "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}", false},
    };
    const auto champs = [](const QTextDocument& Document) {
        QList<bool> masques;
        for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
            for (auto it = bloc.begin(); !it.atEnd(); ++it)
                if (ChampRTF(it.fragment().charFormat()) != TChampRTF::Aucun)
                    masques << EstMasqueRTF(it.fragment().charFormat());
        return masques;
    };
    QTextDocument seul;
    ChargerRTF(seul, "{\\rtf1\\ansi Page  fin}");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        QTextDocument lu;
        ChargerRTF(lu, "{\\rtf1\\ansi Page " + c.Milieu + " fin}");
        EXPECT_EQ(champs(lu), QList<bool>{c.Masque});
        if (c.Masque)
            EXPECT_NEAR(lu.idealWidth(), seul.idealWidth(), 3);
        else
            EXPECT_GT(lu.idealWidth(), seul.idealWidth() + 5);
        const QByteArray ecrit = EcrireRTF(lu);
        QTextDocument relu;
        ChargerRTF(relu, ecrit);
        EXPECT_EQ(champs(relu), QList<bool>{c.Masque}) << ecrit.constData();
        EXPECT_EQ(EcrireRTF(relu), ecrit);
        QTemporaryDir dossier;
        const QString pdf = dossier.filePath(QStringLiteral("note.pdf"));
        ImprimerDocumentPDF(relu, pdf, QStringLiteral("Note"));
        const QString imprime = TextePDF(pdf);
        EXPECT_EQ(imprime.contains(QStringLiteral("Page 1")), !c.Masque) << imprime.toStdString();
        EXPECT_TRUE(imprime.contains(QStringLiteral("fin"))) << imprime.toStdString();

        // Text typed just after the field takes its format without its object: it is shown.
        QTextCursor apres(&relu);
        apres.setPosition(int(relu.toPlainText().indexOf(QChar::ObjectReplacementCharacter)) + 1);
        apres.insertText(QStringLiteral("tapé"));
        apres.setPosition(apres.position() - 1);
        EXPECT_FALSE(EstMasqueRTF(apres.charFormat()));
        QTextDocument encore;
        ChargerRTF(encore, EcrireRTF(relu));
        EXPECT_TRUE(encore.toPlainText().contains(QStringLiteral("tapé"))) << EcrireRTF(relu).constData();
    }
}

// The editor's hiding and showing of a selection: its text becomes hidden run by run (a bold word
// stays bold once shown again), paragraph marks and pictures stay as they are; shown again, the
// text is the one hidden; either is one step to undo.
TEST(EcritureRTF, MasquerEtMontrerUneSelection)
{
    QTextDocument d;
    QTextCursor c(&d);
    c.insertText(QStringLiteral("Un "));
    QTextCharFormat gras;
    gras.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("deux"), gras);
    c.insertText(QStringLiteral(" trois"), {});
    c.insertBlock();
    c.insertText(QStringLiteral("quatre cinq"));
    const QString texte = d.toPlainText();
    c.setPosition(3);
    c.setPosition(int(texte.indexOf(u' ', 15)), QTextCursor::KeepAnchor);
    EXPECT_EQ(EtatMasqueSelectionRTF(c), Qt::Unchecked);
    MasquerSelectionRTF(c, true);
    EXPECT_EQ(d.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("Un \n cinq"));
    EXPECT_EQ(TextesMasques(d), (QStringList{QStringLiteral("*deux"), QStringLiteral(" trois"), QStringLiteral("quatre")}));
    EXPECT_EQ(EtatMasqueSelectionRTF(c), Qt::Checked);
    c.select(QTextCursor::Document);
    EXPECT_EQ(EtatMasqueSelectionRTF(c), Qt::PartiallyChecked);
    MasquerSelectionRTF(c, false);
    EXPECT_EQ(d.toPlainText(), texte);
    EXPECT_TRUE(TextesMasques(d).isEmpty());
    QTextCursor deux(&d);
    deux.setPosition(5);
    EXPECT_GE(deux.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(deux.charFormat().objectType(), QTextFormat::NoObject);
    d.undo();
    EXPECT_EQ(TextesMasques(d).size(), 3);
    d.undo();
    EXPECT_EQ(d.toPlainText(), texte);
}

// The pictures of a note share one budget of pixels: seven frames as large as the largest page
// take most of it, a 2 000-pixel square PNG after them is kept with the pixels left (its shape
// and colour kept), the frames after it with the smallest bitmap, with the warning; each picture
// keeps the size the note gives it and its group written back, pasted again too, and a picture
// repeated is kept once. The 100 frames took 1.8 GB when each kept its own page-sized bitmap.
TEST(EcritureRTF, ImagesDansUnBudgetParDocument)
{
    QImage carre(2000, 2000, QImage::Format_RGB32);
    carre.fill(QColor(0, 90, 160));
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    ASSERT_TRUE(carre.save(&tampon, "PNG"));
    QByteArray note = "{\\rtf1\\ansi ";
    const auto cadre = [](int i) {
        return "{\\pict\\wmetafile8\\picwgoal" + QByteArray::number(31680 - 15 * i) + "\\pichgoal31680 0100090000}";
    };
    for (int i = 0; i < 7; ++i)
        note += cadre(i);
    note += "{\\pict\\pngblip " + png.toHex() + "}" + Pict + Pict;
    for (int i = 7; i < 100; ++i)
        note += cadre(i);
    note += '}';
    const int code = SousLimiteMemoire(400u << 20, [&note, &png, &cadre] {
        QTextDocument d;
        ChargerRTF(d, note);
        const QList<QTextImageFormat> images = Images(d);
        if (images.size() != 103 || !ImagesReduitesRTF(d))
            return 2;
        QHash<QString, qint64> pixels;
        for (int i = 0; i < images.size(); ++i) {
            const QImage image = ImageDe(d, images[i]);
            pixels.insert(images[i].name(), qint64(image.width()) * image.height());
            const int cadreNo = i < 7 ? i : i - 3;
            if (i == 7 || i == 8 || i == 9)
                continue;
            if (image.isNull() || images[i].width() != 2112 - cadreNo || images[i].height() != 2112)
                return 3;
        }
        qint64 total = 0;
        for (qint64 n : std::as_const(pixels))
            total += n;
        const QImage reduite = ImageDe(d, images[7]);
        const bool carreReduit = images[7].width() == 2000 && !reduite.isNull() && reduite.width() < 2000
                                 && reduite.width() > 1000 && reduite.width() == reduite.height()
                                 && reduite.pixelColor(500, 500) == QColor(0, 90, 160);
        const bool repeteUneFois = images[8].name() == images[9].name() && ImageDe(d, images[8]).size() == QSize(4, 3);
        // A frame and the square copied and pasted (Qt's clipboard keeps their names, not their
        // groups) are written with their own groups, not from the bitmaps kept.
        QTextCursor copie(&d);
        copie.setPosition(6);
        copie.setPosition(8, QTextCursor::KeepAnchor);
        const QString html = QTextDocumentFragment(copie).toHtml();
        copie.movePosition(QTextCursor::End);
        copie.insertFragment(QTextDocumentFragment::fromHtml(html, &d));
        const QByteArray ecrit = EcrireRTF(d);
        const bool ecrites = ecrit.count("{\\pict") == 105 && ecrit.count(png.toHex()) == 2 && ecrit.count(cadre(6)) == 2;
        return total <= BudgetPixelsImagesRTF + 100 * 16 * 16 && carreReduit && repeteUneFois && ecrites ? 0 : 1;
    });
    EXPECT_EQ(code, 0);

    QTextDocument petite;
    ChargerRTF(petite, Modele);
    EXPECT_FALSE(ImagesReduitesRTF(petite));
}

// A note is read in one change of the document: its paragraphs are not measured again at each
// piece of text put in them, which made a row of 30 000 cells without cell edges (one paragraph of
// all their texts) take seconds. None of the cells' texts is lost.
TEST(EcritureRTF, NoteLueEnUnChangement)
{
    QByteArray rtf = "{\\rtf1\\ansi\\trowd\\pard\\intbl ";
    for (int c = 0; c < 2000; ++c)
        rtf += "x\\cell ";
    rtf += "\\row\\pard Fin}";
    QTextDocument d;
    int changements = 0;
    QObject::connect(&d, &QTextDocument::contentsChange, [&changements] { ++changements; });
    ChargerRTF(d, rtf);
    // The emptying and the reading, not one for each of the 2 000 cells.
    EXPECT_LT(changements, 10);
    EXPECT_EQ(d.toPlainText().count(u'x'), 2000);
    EXPECT_TRUE(d.toPlainText().endsWith(QStringLiteral("Fin")));
}

// A table is read with the rows it has, whether the text goes on after it or ends in it, and the
// merges down across its rows stay; a row defined with more cells than a word processor makes is
// read with 63 columns, the texts of the cells beyond each a paragraph of the last cell: none is
// lost.
TEST(EcritureRTF, TablesLuesAvecLeursLignes)
{
    const auto lignes = [](int Nombre) {
        QByteArray rtf;
        for (int r = 0; r < Nombre; ++r)
            rtf += QByteArray(r == 0 ? "\\trowd\\clvmgf\\cellx1000\\cellx2000" : "\\trowd\\clvmrg\\cellx1000\\cellx2000")
                 + "\\pard\\intbl a" + QByteArray::number(r) + "\\cell b\\cell\\row\r\n";
        return rtf;
    };
    QByteArray large = "\\trowd";
    for (int c = 0; c < 100; ++c)
        large += "\\cellx" + QByteArray::number(100 * (c + 1));
    large += "\\pard\\intbl ";
    for (int c = 0; c < 100; ++c)
        large += "c" + QByteArray::number(c) + "\\cell ";
    large += "\\row";
    struct TCas {
        const char* Nom;
        QByteArray Rtf;
        int Lignes, Colonnes;
        QString Derniere;
    };
    const QList<TCas> cas = {
        {"suivie de texte", "{\\rtf1\\ansi " + lignes(37) + "\\pard Apr\\'e8s}", 37, 2, QStringLiteral("b")},
        {"finissant la note", "{\\rtf1\\ansi " + lignes(37) + "}", 37, 2, QStringLiteral("b")},
        {"trop large", "{\\rtf1\\ansi " + large + "}", 1, 63, QString()},
    };
    for (const TCas& c : cas) {
        QTextDocument d;
        ChargerRTF(d, c.Rtf);
        QTextTable* table = PremiereTable(d);
        ASSERT_NE(table, nullptr) << c.Nom;
        EXPECT_EQ(table->rows(), c.Lignes) << c.Nom;
        EXPECT_EQ(table->columns(), c.Colonnes) << c.Nom;
        if (!c.Derniere.isEmpty()) {
            EXPECT_EQ(TexteCellule(*table, c.Lignes - 1, 1), c.Derniere) << c.Nom;
            EXPECT_EQ(table->cellAt(c.Lignes - 1, 0).rowSpan(), c.Lignes) << c.Nom;
        }
        QTextDocument relu;
        ChargerRTF(relu, EcrireRTF(d));
        EXPECT_EQ(relu.toPlainText(), d.toPlainText()) << c.Nom;
    }
    QTextDocument d;
    ChargerRTF(d, cas.back().Rtf);
    QStringList derniere;
    for (int c = 62; c < 100; ++c)
        derniere << QStringLiteral("c%1").arg(c);
    EXPECT_EQ(TexteCellule(*PremiereTable(d), 0, 62).split(QChar::ParagraphSeparator, Qt::SkipEmptyParts), derniere);
}

namespace {

// The families of the document's runs of text, in order, each once after another.
QStringList Familles(const QTextDocument& Document)
{
    QStringList familles;
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            const QStringList f = it.fragment().charFormat().fontFamilies().toStringList();
            const QString famille = f.isEmpty() ? QStringLiteral("-") : f.first();
            if (familles.isEmpty() || familles.last() != famille)
                familles << famille;
        }
    return familles;
}

} // namespace

// The note's default font ("\deff") is the face of its text that names none, and the writer names
// it again: text typed without a font reads back in it. Without "\deff", or with one naming no
// font of the table, the text falls back to Times New Roman.
TEST(EcritureRTF, PoliceParDefautDeLaNote)
{
    const QByteArray table = "{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}";
    const struct {
        const char* Nom;
        QByteArray Rtf;
        QString Defaut;
    } cas[] = {
        {"Arial", "{\\rtf1\\ansi\\deff1" + table + "\\pard Note {\\f0 romaine} en Arial\\par}", QStringLiteral("Arial")},
        {"sans \\deff", "{\\rtf1\\ansi" + table + "\\pard Note {\\f1 Arial} sans police\\par}", QStringLiteral("Times New Roman")},
        {"\\deff hors table", "{\\rtf1\\ansi\\deff7" + table + "\\pard Note {\\f1 Arial} sans police\\par}", QStringLiteral("Times New Roman")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        QTextDocument d;
        ChargerRTF(d, c.Rtf);
        const QString autre = c.Defaut == QLatin1String("Arial") ? QStringLiteral("Times New Roman") : QStringLiteral("Arial");
        const std::string attendues = QStringList{c.Defaut, autre, c.Defaut}.join(u',').toStdString();
        EXPECT_EQ(Familles(d).join(u',').toStdString(), attendues);
        EXPECT_EQ(PoliceParDefautRTF(d), c.Defaut);
        // Text put in without a font: the note's default face once written and read again.
        QTextCursor fin(&d);
        fin.movePosition(QTextCursor::End);
        fin.insertText(QStringLiteral("tapé"), QTextCharFormat());
        QTextDocument relu;
        ChargerRTF(relu, EcrireRTF(d));
        EXPECT_EQ(Familles(relu).join(u',').toStdString(), attendues);
        QTextDocument encore;
        ChargerRTF(encore, EcrireRTF(relu));
        EXPECT_EQ(EcrireRTF(encore), EcrireRTF(relu));
    }
}

// Qt lays a word out again from its start for each line it breaks, visiting every format of it: a
// word of more formats than a word may have is refused as it is read (100 000 bold runs in one
// word, once minutes of layout; runs joined by no-break spaces are one word), the document left empty. Runs of one format, a word's formats up to
// the bound, and as many formats as one likes between blanks are read; so is a note the editor
// writes back once read.
TEST(EcritureRTF, MotDeTropDeFormatsRefuse)
{
    const auto mot = [](int Formats, const QByteArray& Entre) {
        QByteArray note = "{\\rtf1\\ansi \\pard ";
        for (int i = 0; i < Formats; ++i)
            note += (i % 2 ? "\\b x" : "\\b0 y") + Entre;
        return note + "\\par}";
    };
    struct TCas {
        const char* Nom;
        QByteArray Note;
        bool Lue;
    };
    QByteArray signets = "{\\rtf1\\ansi \\pard ";
    for (int i = 0; i <= PlusDeFormatsParMotRTF; ++i)
        signets += "{\\*\\bkmkstart S" + QByteArray::number(i) + "}m{\\*\\bkmkend S" + QByteArray::number(i) + "}";
    signets += "\\par}";
    const TCas cas[] = {
        {"100 000 formats in one word", mot(100000, ""), false},
        {"one format more than the bound", mot(PlusDeFormatsParMotRTF + 1, ""), false},
        {"the bound", mot(PlusDeFormatsParMotRTF, ""), true},
        {"bookmarks in one word", signets, false},
        {"100 000 formats between blanks", mot(100000, " "), true},
        // Qt breaks no line at a no-break space nor at a word joiner: the word goes on over them.
        {"formats joined by no-break spaces", mot(PlusDeFormatsParMotRTF + 1, "\\~"), false},
        {"formats joined by figure spaces", mot(PlusDeFormatsParMotRTF + 1, "\\u8199?"), false},
        {"formats joined by narrow no-break spaces", mot(PlusDeFormatsParMotRTF + 1, "\\u8239?"), false},
        {"formats joined by word joiners", mot(PlusDeFormatsParMotRTF + 1, "\\u8288?"), false},
        {"formats between en spaces", mot(PlusDeFormatsParMotRTF * 3, "\\u8194?"), true},
        {"one format in 30 000 cells' runs", "{\\rtf1\\ansi\\trowd\\pard\\intbl " + QByteArray(30000, 'x').replace("x", "x\\cell ") + "\\row}", true},
    };
    for (const TCas& c : cas) {
        QTextDocument d;
        d.setPlainText(QStringLiteral("avant"));
        try {
            ChargerRTF(d, c.Note);
            EXPECT_TRUE(c.Lue) << c.Nom;
            QTextDocument relu;
            ChargerRTF(relu, EcrireRTF(d));
            EXPECT_EQ(relu.characterCount(), d.characterCount()) << c.Nom;
        } catch (const EGestion& e) {
            EXPECT_FALSE(c.Lue) << c.Nom;
            EXPECT_EQ(e.Message(), QStringLiteral("La note compte un mot de plus de 1 000 mises en forme : elle ne peut pas être lue."));
            EXPECT_TRUE(d.isEmpty()) << c.Nom;
            EXPECT_TRUE(d.isUndoRedoEnabled()) << c.Nom;
        }
    }
}
