// A note's document when printed: comment codes answered (brackets dropped from answers, a code
// answered by a table), tables laid out, and the result printed to PDF and to the printer.

#include "../impression/OutilsPDF.h"

#include "U_DocumentNote.h"
#include "U_Imprimante.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

TEST(DocumentNote, CodesTableauEtPDF)
{
    QTextDocument d;
    d.setPlainText(QStringLiteral("Dossier [NOM] au [DATE]\nComptes :[BALANCE]\nFin [INCONNU]"));
    TraiterCodesCommentaire(d, nullptr);
    EXPECT_TRUE(d.toPlainText().contains(QStringLiteral("[NOM]")));

    QStringList vus;
    TraiterCodesCommentaire(d, [&vus](QTextCursor& Position, int Ligne, const QString& Code) {
        vus << QStringLiteral("%1@%2").arg(Code, QString::number(Ligne));
        if (Code == QLatin1String("NOM"))
            return QStringLiteral("[Dupont] [SA]");
        if (Code == QLatin1String("BALANCE")) {
            InsererTableau(Position, {QStringLiteral("Compte"), QStringLiteral("Débit")},
                           {{QStringLiteral("401000"), QStringLiteral("1 200,00")}, {QStringLiteral("409100"), QString()}},
                           {false, true}, false);
            return QString();
        }
        return Code == QLatin1String("DATE") ? QStringLiteral("31/12/2024") : QStringLiteral("#REF");
    });
    ASSERT_EQ(vus.size(), 4);
    EXPECT_EQ(vus.mid(0, 3), (QStringList{QStringLiteral("NOM@0"), QStringLiteral("DATE@0"), QStringLiteral("BALANCE@1")}));
    EXPECT_TRUE(vus[3].startsWith(QStringLiteral("INCONNU@")));
    EXPECT_TRUE(d.toPlainText().startsWith(QStringLiteral("Dossier Dupont SA au 31/12/2024\n"))) << d.toPlainText().toStdString();
    EXPECT_TRUE(d.toPlainText().endsWith(QStringLiteral("Fin #REF"))) << d.toPlainText().toStdString();
    QTextTable* table = nullptr;
    for (QTextFrame* cadre : d.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(cadre);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("note.pdf"));
    ImprimerDocumentPDF(d, pdf, QStringLiteral("Note"));
    const QString texte = TextePDF(pdf);
    for (const char* attendu : {"Dossier Dupont SA", "Compte", "401000", "1 200,00", "409100", "Fin #REF"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
}

// A note printed on a printer of 1200 dots per inch keeps its size: a 12-point word is about 12
// points high on the page, and the margins asked for (2 cm on the left) are where it starts.
TEST(DocumentNote, TailleVraieSurLImprimante)
{
    QTemporaryDir dossier;
    QTextDocument d;
    QTextCharFormat format;
    format.setFontPointSize(12);
    QTextCursor(&d).insertText(QStringLiteral("Bilan"), format);
    TImprimante imprimante;
    const QString pdf = dossier.filePath(QStringLiteral("imprime.pdf"));
    imprimante.Printer().setOutputFileName(pdf);
    ASSERT_GE(imprimante.ResolutionSortie(), 600);
    imprimante.BeginDoc(poPortrait, QStringLiteral("Note"));
    ImprimerDocument(d, imprimante, [&imprimante] { imprimante.NewPage(); }, QMarginsF(1134, 1134, 1134, 1134));
    imprimante.EndDoc();
    const QRegularExpressionMatch mot =
        QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">Bilan<"))
            .match(SortieCommande(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    ASSERT_TRUE(mot.hasMatch());
    const double hauteur = mot.captured(3).toDouble() - mot.captured(2).toDouble();
    EXPECT_GT(hauteur, 9);
    EXPECT_LT(hauteur, 16);
    // 2 cm (56.7 points) inside the printable frame, itself 6 mm (17 points) inside the paper.
    EXPECT_NEAR(mot.captured(1).toDouble(), 56.7 + 17, 4);
}
