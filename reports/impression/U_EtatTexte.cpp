#include "U_EtatTexte.h"

#include "U_EditionDossier.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int HauteurCadreMm = 8;

QFont Arial(int Points, bool Gras = false)
{
    QFont f(QStringLiteral("Arial"), Points);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(Gras);
    return f;
}

TBandeEtat EnTete(const TDonneesEtatTexte& D)
{
    TBandeEtat b;
    const bool cadre = !D.Encadre1.isEmpty() || !D.Encadre2.isEmpty();
    // The managed form's dossier line, when there is one: a report of no dossier (the firm's
    // multi-dossier run) leaves no blank band under its title.
    const bool dossier = D.Gestion && !D.LigneDossier.trimmed().isEmpty();
    const int hauteurTitreMm = dossier ? 16 : 11;
    b.HauteurMm = hauteurTitreMm + (cadre ? HauteurCadreMm : 0);
    b.Dessiner = [D, cadre, dossier, hauteurTitreMm](QPainter& p, const QRect& zone, const TPageEtat&) {
        QRect z = zone;
        if (cadre) {
            // The frame takes the bottom of the header; the title and dossier keep their place.
            const int hauteur = zone.height() * HauteurCadreMm / (HauteurCadreMm + hauteurTitreMm);
            z.setBottom(zone.bottom() - hauteur);
            const QRect boite(zone.left(), z.bottom() + hauteur / 4, zone.width(), hauteur * 3 / 4);
            p.drawRect(boite);
            p.setFont(Arial(9));
            const QRect texte = boite.adjusted(boite.height() / 3, 0, -boite.height() / 3, 0);
            p.drawText(texte, Qt::AlignLeft | Qt::AlignVCenter, D.Encadre1);
            p.drawText(texte, Qt::AlignRight | Qt::AlignVCenter, D.Encadre2);
        }
        const int h = z.height();
        p.setFont(Arial(14, true));
        const QRect titre(z.left(), z.top(), z.width(), dossier ? h * 5 / 10 : h * 8 / 10);
        p.drawText(titre, Qt::AlignHCenter | Qt::AlignVCenter, D.Titre.isEmpty() ? QStringLiteral("Edition") : D.Titre);
        p.drawLine(z.left(), titre.bottom(), z.right(), titre.bottom());
        if (dossier) {
            p.setFont(Arial(10));
            p.drawText(QRect(z.left(), titre.bottom(), z.width(), h - titre.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       D.LigneDossier);
        }
        // The managed form's bottom rule is the top of the lines' box.
        if (D.Gestion) p.drawLine(z.left(), z.bottom(), z.right(), z.bottom());
    };
    return b;
}

// A printed line is 5 mm high; a text longer than the page's width goes on as many as it needs.
constexpr double HauteurLigneMm = 5;
// The lines after the first of a wrapped text begin this much further in.
constexpr double RetraitSuiteMm = 5;

// A rule of the report ("=====", "-----"): one character repeated.
bool EstFilet(const QString& Texte)
{
    const QString t = Texte.trimmed();
    return t.size() > 1 && QStringLiteral("=-_*").contains(t.front())
           && std::all_of(t.cbegin(), t.cend(), [&](QChar c) { return c == t.front(); });
}

// The text cut at its blanks into lines that fit Largeur pixels with the report's font on the
// painter's device (a word longer than a line cut where it must); the lines after the first are
// RetraitSuite narrower. A rule is cut to the width instead: its end on a row of its own would
// read as another rule.
QStringList CouperLignes(const QString& Texte, QPainter& Painter, int Largeur, int RetraitSuite)
{
    if (EstFilet(Texte)) {
        const QFontMetrics mesure(Arial(9), Painter.device());
        QString filet = Texte;
        while (filet.size() > 1 && mesure.horizontalAdvance(filet) > Largeur) filet.chop(1);
        return {filet};
    }
    QTextLayout mise(Texte, Arial(9), Painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mise.setTextOption(option);
    QStringList lignes;
    mise.beginLayout();
    for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
        ligne.setLineWidth(std::max(1, lignes.isEmpty() ? Largeur : Largeur - RetraitSuite));
        // The first line keeps its leading blanks (the report's indents); the next begin at a word.
        QString morceau = Texte.mid(ligne.textStart(), ligne.textLength());
        while (!morceau.isEmpty() && morceau.back().isSpace()) morceau.chop(1);
        lignes << (lignes.isEmpty() ? morceau : morceau.trimmed());
    }
    mise.endLayout();
    if (lignes.isEmpty()) lignes << QString();
    return lignes;
}

TBandeEtat Ligne(const TDonneesEtatTexte& D, const QString& Texte, bool Derniere)
{
    TBandeEtat b;
    b.SautDePage = Texte.trimmed() == u"#SDP";
    b.DerniereBande = Derniere;
    const bool gestion = D.Gestion;
    // The text's margins inside the managed form's box (a third of a line's height on each side)
    // and the indent of a wrapped text's next lines, on the painter's device: the height and the
    // drawing cut the text alike.
    const auto retrait = [gestion](QPainter& p) {
        return gestion ? MmEnPixels(HauteurLigneMm, p.device()->logicalDpiY()) / 3 : 0;
    };
    const auto suite = [](QPainter& p) { return MmEnPixels(RetraitSuiteMm, p.device()->logicalDpiY()); };
    b.Hauteur = [Texte, retrait, suite](QPainter& p, int Largeur, int Resolution) {
        const int lignes = int(CouperLignes(Texte, p, Largeur - 2 * retrait(p), suite(p)).size());
        return lignes * MmEnPixels(HauteurLigneMm, Resolution);
    };
    b.Dessiner = [Texte, gestion, Derniere, retrait, suite](QPainter& p, const QRect& z, const TPageEtat&) {
        p.setFont(Arial(9));
        const int r = retrait(p);
        const QRect texte = z.adjusted(r, 0, -r, 0);
        const QStringList lignes = CouperLignes(Texte, p, texte.width(), suite(p));
        const int hauteur = z.height() / int(lignes.size());
        const int decalage = suite(p);
        for (int i = 0; i < lignes.size(); ++i) {
            const int d = i > 0 ? decalage : 0;
            p.drawText(QRect(texte.left() + d, z.top() + i * hauteur, texte.width() - d, hauteur), Qt::AlignLeft | Qt::AlignVCenter,
                       lignes[i]);
        }
        if (!gestion) return;
        p.drawLine(z.topLeft(), z.bottomLeft());
        p.drawLine(z.topRight(), z.bottomRight());
        if (Derniere) p.drawLine(z.bottomLeft(), z.bottomRight());
    };
    return b;
}

TBandeEtat PiedPage(const TDonneesEtatTexte& D)
{
    TBandeEtat b;
    b.HauteurMm = 7;
    b.Dessiner = [D](QPainter& p, const QRect& z, const TPageEtat& page) {
        p.drawLine(z.left(), z.top(), z.right(), z.top());
        p.setFont(Arial(8));
        const QRect texte = z.adjusted(0, 2, 0, 0);
        QString gauche;
        if (D.Gestion) gauche = D.NomCabinet + QStringLiteral("   ");
        if (D.AfficherDate)
            gauche += D.Impression.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
                      + D.Impression.toString(QStringLiteral("hh:mm:ss"));
        p.drawText(texte, Qt::AlignLeft | Qt::AlignVCenter, gauche);
        p.drawText(texte, Qt::AlignRight | Qt::AlignVCenter,
                   page.Total > 0 ? QStringLiteral("Page %1 / %2").arg(QString::number(page.Numero), QString::number(page.Total))
                                  : QStringLiteral("Page %1").arg(page.Numero));
    };
    return b;
}

} // namespace

TEtatBandes EtatTexte(const TDonneesEtatTexte& D)
{
    TEtatBandes e;
    e.Titre = D.Titre;
    e.EnTete = EnTete(D);
    e.PiedPage = PiedPage(D);
    // The last printed line closes the box of the managed form.
    int derniere = -1;
    for (int i = D.Lignes.size() - 1; i >= 0 && derniere < 0; --i)
        if (D.Lignes[i].trimmed() != u"#SDP") derniere = i;
    for (int i = 0; i < D.Lignes.size(); ++i) e.Details.append(Ligne(D, D.Lignes[i], i == derniere));
    return e;
}

void RemplirDossier(TDonneesEtatTexte& D)
{
    const IEditionDossier& d = EditionDossier();
    D.NomCabinet = d.RaisonSocialeCabinet();
    // Without an open dossier the line stays empty rather than a lone dash.
    const QString code = d.CodeCabinetDossier(), libelle = d.LibelleDossier();
    D.LigneDossier = code.isEmpty() && libelle.isEmpty() ? QString() : QStringLiteral(" %1 - %2").arg(code, libelle);
    D.AfficherDate = d.AfficherDateEdition();
}
