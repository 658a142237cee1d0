// Rich text written from a document and read back: formats, alignment, page breaks, bookmarks,
// tables and characters outside Windows-1252 survive the trip.

#include "U_EcritureRTF.h"
#include "U_TexteRiche.h"

#include <QTextBlock>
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

} // namespace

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
    const auto cellule = [relue](int r, int c) {
        QTextCursor curseur = relue->cellAt(r, c).firstCursorPosition();
        curseur.setPosition(relue->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return curseur.selectedText();
    };
    EXPECT_EQ(cellule(0, 1), QStringLiteral("Débit"));
    EXPECT_EQ(cellule(1, 1), QStringLiteral("1 200,00"));
    EXPECT_TRUE(lu.toPlainText().endsWith(QStringLiteral("Fin"))) << lu.toPlainText().toStdString();

    // Written again, the document read back gives the same text.
    QTextDocument relu;
    ChargerRTF(relu, EcrireRTF(lu));
    EXPECT_EQ(relu.toPlainText(), lu.toPlainText());
}
