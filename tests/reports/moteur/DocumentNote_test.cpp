// A note's document when printed: comment codes answered (brackets dropped from answers, a code
// answered by a table), tables laid out, the note's footer and header on every page, and the
// result printed to PDF and to the printer.

#include "../impression/OutilsPDF.h"

#include "EGestion.h"
#include "U_ChampsRTF.h"
#include "U_DocumentNote.h"
#include "U_Imprimante.h"
#include "U_PiedPageRTF.h"
#include "U_TexteRiche.h"

#include <QMap>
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

// A note printed on a printer of 1200 dots per inch keeps its size: a 12-point word and a page
// number are about 12 points high on the page, and the margins asked for (2 cm on the left) are
// where the text starts.
TEST(DocumentNote, TailleVraieSurLImprimante)
{
    QTemporaryDir dossier;
    QTextDocument d;
    QTextCharFormat format;
    format.setFontPointSize(12);
    QTextCursor curseur(&d);
    curseur.insertText(QStringLiteral("Bilan page "), format);
    InsererChampRTF(curseur, TChampRTF::NumeroPage, format);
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
    // The page number too (a field drawn in points of the printer was a hundred times too large).
    const QRegularExpressionMatch numero =
        QRegularExpression(QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">1<"))
            .match(SortieCommande(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    ASSERT_TRUE(numero.hasMatch());
    EXPECT_NEAR(numero.captured(2).toDouble() - numero.captured(1).toDouble(), hauteur, 2);
}

namespace {

struct TMotPDF {
    QString Texte;
    double XMin, YMin, XMax, YMax;
};

// The words of each page of a PDF with their boxes, and the pages' sizes.
QList<QList<TMotPDF>> MotsParPage(const QString& Pdf, QList<QSizeF>& Pages)
{
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression mot(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<"));
    QList<QList<TMotPDF>> mots;
    const QString sortie = SortieCommande(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf, QStringLiteral("-")});
    for (const QString& morceau : sortie.split(QStringLiteral("<page ")).mid(1)) {
        const QRegularExpressionMatch taille = page.match(QStringLiteral("<page ") + morceau);
        Pages << QSizeF(taille.captured(1).toDouble(), taille.captured(2).toDouble());
        mots.append(QList<TMotPDF>());
        for (auto it = mot.globalMatch(morceau); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            mots.last().append(TMotPDF{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                m.captured(4).toDouble()});
        }
    }
    return mots;
}

// The first word of a page that reads Texte; none when the page lacks it.
const TMotPDF* MotPDF(const QList<TMotPDF>& Mots, QLatin1String Texte)
{
    const auto mot = std::find_if(Mots.begin(), Mots.end(), [Texte](const TMotPDF& m) { return m.Texte == Texte; });
    return mot == Mots.end() ? nullptr : &*mot;
}

} // namespace

// The "{\footer}" group kept with a note is read with the fonts and colours its numbers name in the
// note's tables, its closing paragraph mark opening no empty line, and printed at the foot of every
// page: below the text, inside the side margins and the paper, its fields showing the page and the
// count of pages printed; the same group as a "{\header}" prints at the top of every page, above
// the text. A note without that group (none, a first page's or an empty one, a header) has no
// footer.
TEST(DocumentNote, PiedDePageSurChaquePage)
{
    const QByteArray debut = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
                             "{\\colortbl;\\red0\\green0\\blue255;}\r\n";
    const QByteArray pied = "{\\footer\\pard\\qc\\f1\\fs16\\cf1 Cabinet Durand page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"
                            " sur {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}";
    QByteArray corps;
    for (int i = 1; i <= 110; ++i)
        corps += "\\pard\\f0\\fs24 Ligne " + QByteArray::number(i) + "\\par\r\n";
    QTextDocument d;
    ChargerRTF(d, debut + pied + corps + "}");
    const std::unique_ptr<QTextDocument> lu = PiedDePageRTF(d);
    ASSERT_NE(lu, nullptr);
    EXPECT_EQ(lu->blockCount(), 1);
    EXPECT_EQ(lu->toPlainText(), QStringLiteral("Cabinet Durand page %1 sur %1").arg(QChar(QChar::ObjectReplacementCharacter)));
    const QTextCharFormat format = lu->begin().begin().fragment().charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    EXPECT_EQ(format.fontPointSize(), 8);
    EXPECT_EQ(format.foreground().color(), QColor(Qt::blue));

    // Printed, alone or as a header (the page numbers of a note written at the top of its pages),
    // on the line of its first word, the other words being the text's.
    struct Cas {
        QByteArray Groupe;
        bool EnTete;
    };
    QByteArray enTete = pied;
    enTete.replace("{\\footer", "{\\header");
    for (const Cas& c : {Cas{pied, false}, Cas{enTete, true}}) {
        SCOPED_TRACE(c.EnTete ? "header" : "footer");
        QTextDocument note;
        ChargerRTF(note, debut + c.Groupe + corps + "}");
        QTemporaryDir dossier;
        const QString pdf = dossier.filePath(QStringLiteral("note.pdf"));
        ImprimerDocumentPDF(note, pdf, QStringLiteral("Note"));
        QList<QSizeF> pages;
        const QList<QList<TMotPDF>> mots = MotsParPage(pdf, pages);
        ASSERT_GE(mots.size(), 3);
        for (int p = 0; p < mots.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const QString attendu = QStringLiteral("Cabinet Durand page %1 sur %2").arg(QString::number(p + 1), QString::number(mots.size()));
            const TMotPDF* cabinet = MotPDF(mots[p], QLatin1String("Cabinet"));
            ASSERT_NE(cabinet, nullptr);
            double hautTexte = pages[p].height(), basTexte = 0, haut = pages[p].height(), bas = 0, gauche = pages[p].width(), droite = 0;
            QMap<double, QString> ligne; // the line's words from left to right
            for (const TMotPDF& m : mots[p]) {
                if (std::abs(m.YMin - cabinet->YMin) > 2) {
                    hautTexte = std::min(hautTexte, m.YMin);
                    basTexte = std::max(basTexte, m.YMax);
                    continue;
                }
                ligne.insert(m.XMin, m.Texte);
                haut = std::min(haut, m.YMin);
                bas = std::max(bas, m.YMax);
                gauche = std::min(gauche, m.XMin);
                droite = std::max(droite, m.XMax);
            }
            EXPECT_EQ(ligne.values().join(u' '), attendu);
            // 1420 twips are 71 points; a header stands half an inch (36 points) below the paper's edge.
            if (c.EnTete) {
                EXPECT_LT(bas, hautTexte);
                EXPECT_GT(haut, 30);
                EXPECT_LT(bas, 71);
            } else {
                EXPECT_LT(basTexte, haut);
                EXPECT_GT(haut, pages[p].height() - 71);
                EXPECT_LT(bas, pages[p].height());
            }
            EXPECT_GT(gauche, 71);
            EXPECT_LT(droite, pages[p].width() - 71);
        }
    }

    for (const QByteArray& autre : {QByteArray(), QByteArray("{\\footerf\\pard Premiere page\\par}"),
                                    QByteArray("{\\header\\pard En-tete\\par}"), QByteArray("{\\footer\\pard\\par}")}) {
        QTextDocument sans;
        ChargerRTF(sans, debut + autre + corps + "}");
        EXPECT_EQ(PiedDePageRTF(sans), nullptr) << autre.constData();
    }
}

// A note beyond the pages a note may have is refused in French, never counted round to a negative
// number of pages: read, more page breaks than pages (the document left as it was); printed, a text
// laid out on more pages, even one taller than Qt's layout can count.
TEST(DocumentNote, PagesBornees)
{
    QByteArray sauts = "{\\rtf1\\ansi ";
    for (int i = 0; i < 100000; ++i)
        sauts += "p\\page\r\n";
    QTextDocument d;
    d.setPlainText(QStringLiteral("Note en place"));
    try {
        ChargerRTF(d, sauts + '}');
        ADD_FAILURE() << "note de 100 000 pages lue";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être lue."));
    }
    EXPECT_EQ(d.toPlainText(), QStringLiteral("Note en place"));

    // Paragraphs each two pages high (22 inches before, 22 after): 5 000 of them make 22 000 A4
    // pages; 20 000 make a text taller than Qt counts.
    QTemporaryDir dossier;
    for (int paragraphes : {5000, 20000}) {
        SCOPED_TRACE(paragraphes);
        QByteArray hauts = "{\\rtf1\\ansi ";
        for (int i = 0; i < paragraphes; ++i)
            hauts += "\\pard\\sb31680\\sa31680 p\\par\r\n";
        QTextDocument note;
        ChargerRTF(note, hauts + '}');
        try {
            ImprimerDocumentPDF(note, dossier.filePath(QStringLiteral("hauts.pdf")), QStringLiteral("Note"));
            ADD_FAILURE() << "note imprimée";
        } catch (const EGestion& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être imprimée."));
        }
        // Read on a whole A4 sheet, the margins of paragraphs one after the other shared, the
        // 5 000 take 9 500 pages; the 20 000 are refused once laid out, never counting their pages
        // round to a negative number. Neither is read on the page a note is printed on.
        QTextDocument page;
        page.setPageSize(QSizeF(794, 1123));
        try {
            ChargerRTF(page, hauts + '}');
            EXPECT_EQ(paragraphes, 5000);
            EXPECT_GT(page.pageCount(), 9000);
            EXPECT_LE(page.pageCount(), PlusDePagesRTF);
        } catch (const EGestion& e) {
            EXPECT_EQ(paragraphes, 20000);
            EXPECT_EQ(e.Message(), QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être lue."));
            EXPECT_TRUE(page.isEmpty());
        }
        EXPECT_EQ(RefusRelectureRTF(hauts + '}'), QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être lue."));
    }
    EXPECT_EQ(RefusRelectureRTF(sauts + '}'), QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être lue."));
    EXPECT_TRUE(RefusRelectureRTF("{\\rtf1\\ansi \\pard\\sb31680\\sa31680 p\\par}").isEmpty());
}
