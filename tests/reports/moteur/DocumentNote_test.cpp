// A note's document when printed: comment codes answered (brackets dropped from answers, a code
// answered by a table), tables laid out, and the result printed to PDF.

#include "../impression/OutilsPDF.h"

#include "U_DocumentNote.h"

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
