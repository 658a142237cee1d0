/*
 * Draws a paginated two-column list with QPainter and can write it to a PDF file.
 * DessinerEditionRegroupements sets the page and the font, then moves down the rows with a running
 * y. When the next row would not fit, it draws the footer, asks the device for a new page and
 * takes its new y from DessinerEntete. All heights come from the painter's current font, so the
 * helpers must hand the list font back as they found it.
 */
#include "U_EditionRegroupements.h"

#include <QDateTime>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

void DessinerPied(QPainter& P, const QRect& Page, const TEnteteEdition& Entete, int Numero)
{
    // Placed upwards from the bottom of the page; the three texts share one rectangle and differ
    // only in alignment.
    const int y = Page.bottom() - P.fontMetrics().height();
    P.drawLine(Page.left(), y - 4, Page.right(), y - 4);
    // Read once, so that the date and the hour printed on a page belong to the same instant.
    const QDateTime maintenant = QDateTime::currentDateTime();
    P.drawText(QRect(Page.left(), y, Page.width(), P.fontMetrics().height()), Qt::AlignLeft,
               Entete.RaisonSociale);
    P.drawText(QRect(Page.left(), y, Page.width(), P.fontMetrics().height()), Qt::AlignHCenter,
               maintenant.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                   maintenant.toString(QStringLiteral("HH:mm")));
    P.drawText(QRect(Page.left(), y, Page.width(), P.fontMetrics().height()), Qt::AlignRight,
               QStringLiteral("Page - %1").arg(Numero));
}

// The page header; returns where the rows start.
int DessinerEntete(QPainter& P, const QRect& Page, const TEnteteEdition& Entete, int ColonneLibelle)
{
    QFont titre = P.font();
    titre.setPointSize(14);
    titre.setBold(true);
    // Kept before the title font is set: the rows and the footer need this font again.
    const QFont normal = P.font();
    P.setFont(titre);
    const int hTitre = P.fontMetrics().height();
    P.drawText(QRect(Page.left(), Page.top(), Page.width(), hTitre), Qt::AlignHCenter,
               QStringLiteral("Edition des regroupements"));
    P.setFont(normal);
    // Measured once the list font is back, so that the spacing follows the rows and not the title.
    const int h = P.fontMetrics().height();
    int y = Page.top() + hTitre + h / 2;
    P.drawText(QRect(Page.left(), y, Page.width(), h), Qt::AlignHCenter, Entete.LigneDossier);
    y += 2 * h;
    QFont gras = normal;
    gras.setBold(true);
    P.setFont(gras);
    P.drawText(QRect(Page.left(), y, ColonneLibelle, h), Qt::AlignLeft, QStringLiteral("Code"));
    P.drawText(QRect(Page.left() + ColonneLibelle, y, Page.width() - ColonneLibelle, h), Qt::AlignLeft,
               QStringLiteral("Libellé"));
    P.setFont(normal);
    y += h + 2;
    P.drawLine(Page.left(), y, Page.right(), y);
    return y + 4;
}

} // namespace

void DessinerEditionRegroupements(QPagedPaintDevice& Support, const TEnteteEdition& Entete,
                                  const std::vector<std::pair<QString, QString>>& Lignes)
{
    Support.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    QPainter p(&Support);
    QFont police(QStringLiteral("DejaVu Sans"));
    police.setPointSize(9);
    p.setFont(police);
    const QRect page = p.viewport();
    const int h = p.fontMetrics().height();
    const int colonne = page.width() / 4;
    int numero = 1;
    int y = DessinerEntete(p, page, Entete, colonne);
    // Two row heights stay free for the footer. With h = 40 and a bottom of 3000, rows end by 2920
    // while the footer's rule is at 2956.
    const int bas = page.bottom() - 2 * h;
    for (const auto& [code, libelle] : Lignes) {
        // Tested before a row is drawn: a page is opened only when a row remains for it, and an
        // empty list still gives one page with its header and footer.
        if (y + h > bas) {
            DessinerPied(p, page, Entete, numero++);
            Support.newPage();
            y = DessinerEntete(p, page, Entete, colonne);
        }
        p.drawText(QRect(page.left(), y, colonne, h), Qt::AlignLeft, code);
        p.drawText(QRect(page.left() + colonne, y, page.width() - colonne, h), Qt::AlignLeft, libelle);
        y += h;
    }
    DessinerPied(p, page, Entete, numero);
}

bool EcrirePdfRegroupements(const QString& Chemin, const TEnteteEdition& Entete,
                            const std::vector<std::pair<QString, QString>>& Lignes)
{
    // Declared before the writer, so that it outlives it: the PDF writer is destroyed first, with
    // its device still open.
    QFile fichier(Chemin);
    if (!fichier.open(QIODevice::WriteOnly)) return false;
    QPdfWriter pdf(&fichier);
    pdf.setTitle(QStringLiteral("Edition des regroupements"));
    pdf.setResolution(300);
    DessinerEditionRegroupements(pdf, Entete, Lignes);
    return true;
}
