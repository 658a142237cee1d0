/*
 * Paints one report component at a time on a QPainter, for the screen, the printer or the
 * miniature page. DessinerComposant turns the component's rectangle into device pixels through
 * TRepereDessin::Rectangle, finds its kind by a chain of casts, hands it to the matching drawing
 * helper and returns the rectangle, or a null one when it draws nothing. Fonts are sized in pixels
 * from the vertical scale, so text follows the page's scale and not the painter's resolution.
 * Charts go through a function shared by the whole program, which InstallerDessinGraphique must
 * set beforehand; until then a chart shows as a titled frame.
 */
#include "U_DessinComposants.h"

#include "U_ChampDynamique.h"
#include "U_Impression.h"
#include "U_UtilsEditeur.h"
#include "U_ZUBLog.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

QFont PoliceQt(const TPolice& P, double Echelle)
{
    // The size in points becomes pixels at 96 per inch, then takes the scale: 10 points at scale 1
    // give 13.33, so 13 pixels. The sign of the size is dropped, and the minimum of 1 matters
    // because Qt refuses a pixel size of 0 or less.
    QFont f(P.Nom);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::abs(P.Taille) * 96.0 / 72.0 * Echelle))));
    f.setBold(P.Style & fsGras);
    f.setItalic(P.Style & fsItalique);
    f.setUnderline(P.Style & fsSouligne);
    f.setStrikeOut(P.Style & fsBarre);
    return f;
}

// A label wider than its frame (a document's long path) loses the middle of its folders, never its
// file's name, which is drawn whole even past the frame.
QString LegendeAjustee(const QString& Legende, const QFontMetrics& Mesures, int Largeur)
{
    // Both kinds of separator count, the later one winning; a caption with neither gives -1 and is
    // returned whole, however wide it is.
    const qsizetype barre = std::max(Legende.lastIndexOf(u'/'), Legende.lastIndexOf(u'\\'));
    if (barre < 0 || Mesures.horizontalAdvance(Legende) <= Largeur)
        return Legende;
    const QString nom = Legende.mid(barre + 1);
    // The folders get what the file's name leaves. With 200 pixels and a name of 150 they are
    // elided to 50; with a name of 210 the rest is negative and a lone ellipsis stands for them.
    const int reste = Largeur - Mesures.horizontalAdvance(nom);
    const QString dossiers = reste > 0 ? Mesures.elidedText(Legende.left(barre + 1), Qt::ElideMiddle, reste) : QString();
    return (dossiers.isEmpty() ? QStringLiteral("…") : dossiers) + nom;
}

void Cadre(QPainter& Canvas, const QRect& R, const QString& Legende, double Echelle)
{
    Canvas.setPen(QPen(Qt::black, 1));
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(R);
    TPolice p;
    p.Taille = 10;
    Canvas.setFont(PoliceQt(p, Echelle));
    const QRect zone = R.adjusted(2, 2, 0, 0);
    Canvas.drawText(zone, Qt::AlignLeft | Qt::AlignTop, LegendeAjustee(Legende, Canvas.fontMetrics(), zone.width()));
}

// The text with a line break after the last blank once a line holds as many characters as the
// label's width takes at the paragraph's average character width.
QString CouperLignes(const QString& Texte, int Largeur, const QFontMetrics& Mesures)
{
    // Each line break pair becomes a single character first, because the split works on one
    // character. Existing breaks are thus kept, and each paragraph is cut on its own.
    QStringList paragraphes = QString(Texte).replace(QStringLiteral("\r\n"), QStringLiteral("\u00A7")).split(u'\u00A7');
    for (QString& p : paragraphes) {
        // An empty paragraph stays as a blank line; going on would divide by its size of 0.
        if (p.isEmpty())
            continue;
        // A paragraph 400 pixels wide with 80 characters averages 5 pixels, so a label 200 wide
        // takes 40 characters a line. This is an estimate: a line of wide letters can still exceed
        // the label, and DessinerLabel then shortens it.
        const double moyenne = double(Mesures.horizontalAdvance(p)) / p.size();
        const int c = moyenne > 0 ? static_cast<int>(std::nearbyint(Largeur / moyenne)) : p.size();
        int compte = 0;
        qsizetype blanc = -1;
        for (qsizetype i = 0; i < p.size(); ++i) {
            if (p[i] == u' ')
                blanc = i;
            // Without a blank since the last break the count simply runs on, so a word longer than
            // the limit is not split: the break comes right after the next blank.
            if (++compte >= c && blanc >= 0) {
                // With the blank at 10, the break takes places 11 and 12, i becomes 12 and the
                // loop goes on at 13, the new line's first character. The count restarts at 0, so
                // the characters already read after the blank are counted again for the new line.
                p.insert(blanc + 1, QStringLiteral("\r\n"));
                i = blanc + 2;
                compte = static_cast<int>(i - blanc - 2);
                blanc = -1;
            }
        }
    }
    // Added and original breaks come out as the same pair, the one DessinerLabel splits on.
    return paragraphes.join(QStringLiteral("\r\n"));
}

// On the printer an auto-size label's widest line is brought to the label's width by one device
// unit of character height at a time.
void AjusterPolice(QFont& Police, const QString& Texte, int Largeur)
{
    // The line with the most characters stands for the widest, the first one on a tie; its real
    // width is measured only afterwards.
    QString ligne;
    for (const QString& l : Texte.split(QStringLiteral("\r\n")))
        if (l.size() > ligne.size())
            ligne = l;
    // The font is captured by reference, so each call measures it at its current size.
    const auto largeur = [&] { return QFontMetrics(Police).horizontalAdvance(ligne); };
    // Two pixels of excess are tolerated. Shrinking stops at the first size that fits, or at 1
    // pixel.
    if (largeur() > Largeur + 2) {
        while (largeur() > Largeur + 2 && Police.pixelSize() > 1)
            Police.setPixelSize(Police.pixelSize() - 1);
        return;
    }
    // Growing stops one size too far, hence the step back after the loop. If 40 pixels still fit
    // and 41 do not, the loop leaves 41 and the font ends at 40. The bound of 2000 ends the loop
    // for a line whose width does not grow.
    while (largeur() <= Largeur + 2 && Police.pixelSize() < 2000)
        Police.setPixelSize(Police.pixelSize() + 1);
    Police.setPixelSize(Police.pixelSize() - 1);
}

// What a label writes: its caption in its font and alignment, unless design mode says otherwise.
struct TTexteLabel {
    QString Texte;
    TPolice Police;
    TAlignment Alignement;
};

TTexteLabel TexteAffiche(const TCLabel& L, const TRepereDessin& Repere)
{
    // Works on a copy, so the changes made for design mode reach the painting and leave the label
    // as it is.
    TTexteLabel t{L.Caption, L.Police, L.Alignement};
    if (!L.ModeConception)
        return t;
    // The two exceptions exclude each other by destination: the red is for the screen, the short
    // code for anything else. A caption of "[NOM]" loses its first and last characters and prints
    // as "NOM".
    if (Repere.Ecran && L.Invisible()) {
        // A hidden label stays visible to the designer, in red.
        t.Police.Couleur = 0x0000FF;
    } else if (!Repere.Ecran && dynamic_cast<const TCChampDynamique*>(&L)) {
        // A field printed from a design window shows its code without brackets, small and to the left.
        t.Texte = L.Caption.mid(1, L.Caption.size() - 2);
        t.Police.Taille = 6;
        t.Alignement = taLeftJustify;
    }
    return t;
}

void DessinerLabel(const TCLabel& L, QPainter& Canvas, const QRect& R, const TRepereDessin& Repere)
{
    const TTexteLabel t = TexteAffiche(L, Repere);
    // A hidden label leaves no background either, since this comes before any painting.
    if (L.Invisible() && !(Repere.Ecran && L.ModeConception))
        return;
    if (Repere.Dest == diNeant) {
        // The miniature page shows a text as a line across it.
        if (L.DessinerTexte) {
            Canvas.setPen(QPen(Qt::black, 1));
            Canvas.drawLine(R.left() + 16, R.center().y(), R.right() - 16, R.center().y());
        }
        return;
    }
    // The background is filled before DessinerTexte is looked at, so a label that writes no text
    // still covers what lies under it.
    if (!L.Transparent)
        Canvas.fillRect(R, CouleurTColor(L.Couleur));
    if (!L.DessinerTexte)
        return;
    QFont police = PoliceQt(t.Police, Repere.EchelleY);
    QString texte = t.Texte;
    const int w = R.width();
    // Wrapping uses the font before any adjustment. It is for labels of fixed size, while
    // AjusterPolice is for auto-size ones, so a label gets one or the other.
    if (!L.AutoSize && L.RetourALaLigne && !texte.isEmpty())
        texte = CouperLignes(texte, w, QFontMetrics(police));
    if (Repere.Dest == diImprimante && L.AutoSize && texte.size() > 3)
        AjusterPolice(police, texte, w);
    Canvas.setFont(police);
    Canvas.setPen(CouleurTColor(t.Police.Couleur));
    const QFontMetrics mesures(police);
    const int h = mesures.height();
    // Starts one line above the frame because the loop moves down before it does anything else. An
    // empty line, skipped right after that move, thereby keeps its height.
    int y = R.top() - h;
    Canvas.save();
    // Lines past the bottom of the frame are cut by the clip, which the restore after the loop
    // lifts for the next component.
    Canvas.setClipRect(R);
    for (QString ligne : texte.split(QStringLiteral("\r\n"))) {
        y += h;
        if (ligne.isEmpty())
            continue;
        const int largeur = mesures.horizontalAdvance(ligne);
        // The cut is made on whole characters, from the end that the alignment leaves out; an
        // auto-size label is left to the clip.
        if (!L.AutoSize && largeur > w)
            ligne = LigneCoupee(ligne, w, largeur, t.Alignement);
        const QRect zone(R.left(), y, w, h);
        const Qt::Alignment alignement = t.Alignement == taRightJustify ? Qt::AlignRight
                                         : t.Alignement == taCenter     ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft;
        Canvas.drawText(zone, alignement | Qt::AlignTop | Qt::TextSingleLine, ligne);
    }
    Canvas.restore();
}

// The text turned by Angle degrees (counter-clockwise) around the origin that keeps it inside the
// box its extent makes at that angle.
void DessinerXLabel(const TCXLabel& X, QPainter& Canvas, const QRect& R, double Echelle)
{
    const QFont police = PoliceQt(X.Police, Echelle);
    const QFontMetrics mesures(police);
    const double w = mesures.horizontalAdvance(X.Caption);
    const double h = mesures.height();
    const int angle = X.Angle();
    const double theta = angle * std::numbers::pi / 180.0;
    // The box around the turned text: 100 by 20 pixels at 90 degrees makes 20 by 100, and at 30
    // degrees 97 by 67.
    const double bw = std::round(std::abs(std::cos(theta)) * w + std::abs(std::sin(theta)) * h);
    const double bh = std::round(std::abs(std::cos(theta)) * h + std::abs(std::sin(theta)) * w);
    QPointF origine;
    // The origin is where the text's top left corner falls in that box, one case per quarter turn.
    // At 30 degrees a text 100 wide rises by 50, so it starts 50 below the top at the left edge;
    // at -90 degrees it runs down and starts one text height from the left.
    if (angle >= 0 && angle <= 90)
        origine = {0, std::abs(std::round(std::sin(theta) * w))};
    else if (angle < 0 && angle >= -90)
        origine = {std::abs(std::round(std::sin(theta) * h)), 0};
    else if (angle > 90)
        origine = {std::abs(std::round(std::cos(theta) * w)), bh};
    else
        origine = {bw, std::abs(std::round(std::cos(theta) * h))};
    if (!X.Transparent)
        Canvas.fillRect(R, CouleurTColor(X.Couleur));
    Canvas.save();
    Canvas.setFont(police);
    // The move comes before the turn so that the text pivots on its own corner. Qt turns clockwise
    // for a positive angle, hence the minus sign.
    Canvas.translate(R.topLeft() + origine);
    Canvas.rotate(-angle);
    // The grey copy, one pixel off along the turned axes, goes first so that the text covers it.
    if (X.Relief) {
        Canvas.setPen(QColor(0x80, 0x80, 0x80));
        Canvas.drawText(QPointF(1, 1 + mesures.ascent()), X.Caption);
    }
    Canvas.setPen(CouleurTColor(X.Police.Couleur));
    // Qt places text by its baseline; adding the ascent brings the top of the letters' line to the
    // origin.
    Canvas.drawText(QPointF(0, mesures.ascent()), X.Caption);
    Canvas.restore();
}

Qt::BrushStyle Brosse(TBrushStyle B)
{
    switch (B) {
    case bsSolid: return Qt::SolidPattern;
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

void DessinerForme(const TCShape& S, QPainter& Canvas, const QRect& R, const TRepereDessin& Repere)
{
    const double Echelle = Repere.EchelleY;
    QColor contour = CouleurTColor(S.CouleurContour);
    if (Repere.Dest == diNeant && contour == Qt::black)
        contour = QColor(0x80, 0x80, 0x80);
    // A contour of 0 takes no pen, so lines and arcs then leave nothing. The minimum of 1 holds
    // when scaling rounds to nothing: a contour of 2 printed at scale 0.4 gives 0.
    Canvas.setPen(S.Contour > 0 ? QPen(contour, std::max(1, EpaisseurContour(S, Repere))) : QPen(Qt::NoPen));
    Canvas.setBrush(QBrush(CouleurTColor(S.Couleur), Brosse(S.Brosse)));
    // These edges are inclusive, as QRect's right and bottom are the last pixels inside, so lines
    // along them stay within the frame.
    const int l = R.left(), t = R.top(), r = R.right(), b = R.bottom();
    const QRectF ellipse(R);
    switch (S.Forme) {
    case cstRectangle: Canvas.drawRect(R); break;
    case cstRoundRect: {
        const double coin = std::round(16 * Echelle) / 2;
        Canvas.drawRoundedRect(R, coin, coin);
        break;
    }
    case cstEllipse: Canvas.drawEllipse(R); break;
    case cstVGLigne: Canvas.drawLine(l, t, l, b); break;
    case cstVDLigne: Canvas.drawLine(r, t, r, b); break;
    case cstHHLigne: Canvas.drawLine(l, t, r, t); break;
    case cstHBLigne: Canvas.drawLine(l, b, r, b); break;
    case cstGDLigne: Canvas.drawLine(l, t, r, b); break;
    case cstDGLigne: Canvas.drawLine(r, t, l, b); break;
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting at
    // 90 for 90 more draws the upper left quarter of the ellipse that fills the frame, not an
    // ellipse of its own.
    case cstHGArc: Canvas.drawArc(ellipse, 90 * 16, 90 * 16); break;
    case cstHDArc: Canvas.drawArc(ellipse, 0, 90 * 16); break;
    case cstBDArc: Canvas.drawArc(ellipse, 270 * 16, 90 * 16); break;
    case cstBGArc: Canvas.drawArc(ellipse, 180 * 16, 90 * 16); break;
    case cstPoints: {
        // Square dots along the bottom edge, with gaps of three dots: a contour of 2 at scale 1
        // puts a 2 pixel dot every 8. A dot that would cross the right edge is left out.
        const int d = std::max(1, static_cast<int>(std::lround(S.Contour * Echelle)));
        for (int x = l; x + d <= r; x += 4 * d)
            Canvas.fillRect(QRect(x, b - d + 1, d, d), CouleurTColor(S.CouleurContour));
        break;
    }
    }
}

void DessinerImage(const TCImage& I, QPainter& Canvas, const QRect& R, TListeImages& Images, double Echelle)
{
    const QString fichier = CheminImage(I.NomFichier);
    try {
        EtirerImage(Canvas, Images.LImages(fichier), R, I.Transparence);
    } catch (const Exception& e) {
        // A missing or unreadable picture prints its frame and its name instead of stopping; the
        // log tells it once per print, not on every page.
        if (Images.PremiereAbsence(fichier))
            ZUBLog::Signaler(QStringLiteral("Fichier \"%1\" non trouvé ! (%2)").arg(fichier, e.Message()));
        // Outside the test above, so the frame comes back on each page even though the log speaks
        // once.
        Cadre(Canvas, R, QFileInfo(fichier).fileName() + u'?', Echelle);
    }
}

// A raised button face: grey bottom and right edges, white top and left ones, silver inner bottom
// and right ones, the caption centred in the face less 3 units on every side.
void DessinerFaceBouton(QPainter& P, const QRect& R, const QString& Libelle, double Echelle)
{
    P.fillRect(R, QGuiApplication::palette().color(QPalette::Button));
    const auto ligne = [&P](const QColor& Couleur, QPoint A, QPoint B) {
        P.setPen(Couleur);
        P.drawLine(A, B);
    };
    ligne(Qt::white, R.topLeft(), R.topRight());
    ligne(Qt::white, R.topLeft(), R.bottomLeft());
    // The grey edges come after the white ones and take over the two corners they share with them,
    // at the bottom left and top right.
    ligne(QColor(0x80, 0x80, 0x80), R.bottomLeft(), R.bottomRight());
    ligne(QColor(0x80, 0x80, 0x80), R.topRight(), R.bottomRight());
    ligne(QColor(0xC0, 0xC0, 0xC0), R.bottomLeft() + QPoint(1, -1), R.bottomRight() + QPoint(-1, -1));
    ligne(QColor(0xC0, 0xC0, 0xC0), R.topRight() + QPoint(-1, 1), R.bottomRight() + QPoint(-1, -1));
    TPolice police;
    police.Taille = 8;
    police.Nom = QStringLiteral("Arial");
    P.setFont(PoliceQt(police, Echelle));
    P.setPen(Qt::black);
    P.drawText(R.adjusted(3, 3, -3, -3), Qt::AlignCenter, Libelle);
}

// The anchor's tag at the component's top right, in small green letters.
void DessinerAncre(const TCComposant& C, QPainter& Canvas, const QRect& R, double Echelle)
{
    const QString tag = TexteAncre(C.AncreStyle);
    if (tag.isEmpty())
        return;
    TPolice police;
    police.Nom = QStringLiteral("Verdana");
    police.Taille = 6;
    const QFont f = PoliceQt(police, Echelle);
    const QFontMetrics mesures(f);
    Canvas.setFont(f);
    Canvas.setPen(QColor(0x00, 0x80, 0x00));
    // Right-aligned with 2 pixels to spare: for a right edge at 99 and a tag 20 wide, the text
    // starts at 78.
    const int x = R.right() + 1 - mesures.horizontalAdvance(tag) - 2;
    Canvas.drawText(QPoint(x, R.top() + 2 + mesures.ascent()), tag);
}

// A band as a designer sees it: its outline (red when active), its centimetre grid, its caption.
void DessinerBandeConception(const TCBande& B, QPainter& Canvas, const QRect& R, double Echelle)
{
    // Grid and caption are silver, except on a silver band, where they would vanish and turn grey
    // instead.
    const QColor texte = B.Couleur == 0xC0C0C0 ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.setPen(B.Active ? QColor(0xFF, 0x00, 0x00) : texte);
    Canvas.drawRect(R);
    TPolice police;
    police.Nom = QStringLiteral("Arial");
    police.Taille = 6;
    Canvas.setFont(PoliceQt(police, Echelle));
    if (B.Grille) {
        const int m = B.Contour > 0 ? 1 : 0;
        Canvas.setPen(texte);
        for (int n = 1;; ++n) {
            // Each line is computed from n and not from the previous one, so rounding does not add
            // up: at scale 1 the lines fall at 38, 76 and 113 pixels. The loop ends once cm passes
            // both width and height, which requires a scale above 0.
            const int cm = static_cast<int>(std::lround(96.0 * n / 2.54 * Echelle));
            if (cm > R.width() && cm > R.height())
                break;
            const QString numero = QString::number(n);
            if (cm <= R.width()) {
                Canvas.drawLine(R.left() + cm, R.top() + m, R.left() + cm, R.bottom() - 2 * m - 1);
                Canvas.drawText(QRect(R.left() + cm + 2, R.top() + m, 40, 12), Qt::AlignLeft | Qt::AlignTop, numero);
                Canvas.drawText(QRect(R.left() + cm + 2, R.bottom() - 12 - m, 40, 12), Qt::AlignLeft | Qt::AlignBottom, numero);
            }
            if (cm <= R.height()) {
                Canvas.drawLine(R.left() + m, R.top() + cm, R.right() - 2 * m - 1, R.top() + cm);
                Canvas.drawText(QRect(R.left() + m + 2, R.top() + cm + 2, 40, 12), Qt::AlignLeft | Qt::AlignTop, numero);
                Canvas.drawText(QRect(R.right() - 40 - m, R.top() + cm + 2, 40, 12), Qt::AlignRight | Qt::AlignTop, numero);
            }
        }
    }
    if (B.TypeBande() == tbFDP)
        return;
    police.Taille = 8;
    police.Style = fsItalique;
    const QFont f = PoliceQt(police, Echelle);
    // A band too low for its caption and a small margin goes without it.
    if (QFontMetrics(f).height() + 4 >= R.height())
        return;
    Canvas.setFont(f);
    Canvas.setPen(texte);
    // The caption's top sits 16 units above the band's bottom before scaling: 84 pixels down in a
    // band of 100 at scale 1.
    Canvas.drawText(QPoint(R.left() + 2, R.top() + static_cast<int>((B.Rect.Hauteur() - 16) * Echelle) + QFontMetrics(f).ascent()),
                    LegendeBande(B));
}

} // namespace

QString TexteAncre(TEltStyle Ancre)
{
    if (Ancre == esAucun)
        return QString();
    if (Ancre == esFDP)
        return QStringLiteral("(fdp)");
    if (Ancre == esTitre)
        return QStringLiteral("(t)");
    if (Ancre == esCommentaire)
        return QStringLiteral("(comm)");
    const auto tag = [](const char* Prefixe, int Numero) { return QStringLiteral("(%1%2)").arg(QLatin1String(Prefixe), QString::number(Numero)); };
    // From here each test gives only an upper bound and counts on the previous ones to have taken
    // the lower values. The order of the enumeration therefore matters: a value added in the wrong
    // place would get another family's tag.
    if (Ancre <= esTitre5)
        return tag("t", Ancre - esTitre1 + 1);
    if (Ancre <= esTexte5)
        return tag("tx", Ancre - esTexte1 + 1);
    if (Ancre <= esNombre5)
        return tag("n", Ancre - esNombre1 + 1);
    // Whatever lies beyond esNombre5 is numbered as a form.
    return tag("f", Ancre - esForme1 + 1);
}

QString LegendeBande(const TCBande& Bande)
{
    QString genre;
    switch (Bande.TypeBande()) {
    // These two kinds have no caption; the others read like "Détail (B1)" for a band named B1.
    case tbFDP: case tbComplementaire: return QString();
    case tbHautDePage: genre = QStringLiteral("Haut de page"); break;
    case tbDetail: genre = QStringLiteral("Détail"); break;
    case tbBasDePage: genre = QStringLiteral("Bas de page"); break;
    case tbDebutRupture: {
        // The field's name exists only in TCRupture; another class reporting this kind gets the
        // caption without it.
        const auto* rupture = dynamic_cast<const TCRupture*>(&Bande);
        genre = QStringLiteral("Début de rupture ") + (rupture ? rupture->Champ : QString());
        break;
    }
    case tbFinRupture: genre = QStringLiteral("Fin de rupture"); break;
    case tbEnfant: genre = QStringLiteral("Bande enfant"); break;
    }
    return QStringLiteral("%1 (%2)").arg(genre, Bande.Nom);
}

// The outline's width on the destination: halved on the miniature page, at least 2 dots on a fine
// printer and scaled by half the page's scale beyond.
int EpaisseurContour(const TCShape& S, const TRepereDessin& Repere)
{
    switch (Repere.Dest) {
    // Whole division: a contour of 3 gives 1, and a contour of 1 is kept at 1 instead of
    // disappearing.
    case diNeant: return std::max(1, S.Contour / 2);
    case diImprimante:
        if (S.Contour < 2)
            return Repere.Resolution >= 301 ? 2 : S.Contour;
        // A contour of 4 at scale 6 gives 12 dots.
        return static_cast<int>(std::lround(S.Contour * Repere.EchelleY / 2));
    default: return S.Contour;
    }
}

namespace {

TDessinGraphique& DessinGraphique()
{
    // Created at the first call, so it can be filled at any moment of the program's start; it
    // stays empty until InstallerDessinGraphique is called.
    static TDessinGraphique dessin;
    return dessin;
}

} // namespace

void InstallerDessinGraphique(TDessinGraphique Dessin)
{
    // Replaces the previous function for every later drawing; an empty one brings back the titled
    // frame.
    DessinGraphique() = std::move(Dessin);
}

QString LigneCoupee(const QString& Ligne, int Largeur, double LargeurLigne, TAlignment Alignement)
{
    // The line must not be empty and its width must be above 0, which DessinerLabel ensures by
    // skipping empty lines and calling only for lines wider than the label.
    const double moyenne = LargeurLigne / Ligne.size();
    // One character fewer than the average allows, as a margin: 50 characters over 300 pixels
    // average 6, a width of 100 takes 17, and 16 are kept. At least one remains. Right-aligned
    // text keeps its end, the others their beginning.
    const int garde = std::max(1, static_cast<int>(std::nearbyint(Largeur / moyenne)) - 1);
    return Alignement == taRightJustify ? Ligne.right(garde) : Ligne.left(garde);
}

QColor CouleurTColor(qint32 Couleur)
{
    // Red is the lowest byte and blue the third, the reverse of the usual web notation: 0x0000FF
    // is red. The top byte is ignored.
    return QColor(Couleur & 0xFF, (Couleur >> 8) & 0xFF, (Couleur >> 16) & 0xFF);
}

QRect TRepereDessin::Rectangle(const TRectangle& R) const
{
    // The offset is added after the rounding, so it is in device pixels and is not scaled.
    const auto x = [this](int v) { return static_cast<int>(std::floor(v * EchelleX)) + DecalageX; };
    const auto y = [this](int v) { return static_cast<int>(std::floor(v * EchelleY)) + DecalageY; };
    // Right and Bottom are exclusive in the report, inclusive in QRect, hence the last unit inside
    // is scaled: from 10 to 20 at scale 1 gives pixels 10 to 19, and at scale 2 pixels 20 to 38.
    return QRect(QPoint(x(R.Left), y(R.Top)), QPoint(x(R.Right - 1), y(R.Bottom - 1)));
}

QRect DessinerComposant(const TCComposant& C, QPainter& Canvas, const TRepereDessin& Repere, TListeImages& Images)
{
    const QRect r = Repere.Rectangle(C.Rect);
    const double echelle = Repere.EchelleY;
    // Design marks need both a screen and a component in design mode; a print from a design window
    // has none of them.
    const bool conception = Repere.Ecran && C.ModeConception;
    bool ancre = conception;
    if (const auto* bande = dynamic_cast<const TCBande*>(&C)) {
        // A white band only gives its place; a coloured one is a filled rectangle.
        if (bande->Couleur != clBlanc)
            Canvas.fillRect(r, CouleurTColor(bande->Couleur));
        if (conception)
            DessinerBandeConception(*bande, Canvas, r, echelle);
        ancre = false;
    } else if (const auto* x = dynamic_cast<const TCXLabel*>(&C)) {
        if (Repere.Dest != diNeant)
            DessinerXLabel(*x, Canvas, r, echelle);
    } else if (const auto* l = dynamic_cast<const TCLabel*>(&C)) {
        DessinerLabel(*l, Canvas, r, Repere);
        // A computed field gets a red frame over its text, so that the designer tells it from a
        // plain label.
        if (conception && dynamic_cast<const TCCalculDyna*>(l)) {
            Canvas.setPen(QColor(0xFF, 0x00, 0x00));
            Canvas.setBrush(Qt::NoBrush);
            Canvas.drawRect(r.adjusted(1, 1, 0, 0));
        }
    } else if (const auto* d = dynamic_cast<const TCLigneDer*>(&C)) {
        // The last line of a page: seen on screen only by a designer; printed only where another
        // detail band would run into the footer, or from a design window.
        const TCBande* bande = d->BandeMere();
        // With the line ending at 900, a detail band of 50 and a footer of 60, the next band would
        // reach 1010: the line prints on a page of 1000 and is left out on one of 1100. A page
        // height of 0 turns the test off and the line prints.
        if (Repere.Ecran ? !d->ModeConception
                         : !d->ModeConception && Repere.HauteurPageOrg > 0
                               && !(bande && bande->TypeBande() == tbDetail
                                    && Repere.HauteurPageOrg < d->Rect.Bottom + bande->Rect.Hauteur() + d->HauteurBDP))
            return QRect();
        DessinerForme(*d, Canvas, r, Repere);
    } else if (const auto* z = dynamic_cast<const TCCommentaire*>(&C)) {
        // This kind and the previous one are shapes too, so they must be tested before TCShape or
        // they would be drawn as plain ones. The text comes second, over the filled shape, and is
        // left out when no function was given for it.
        DessinerForme(*z, Canvas, r, Repere);
        if (Repere.DessinerCommentaire)
            Repere.DessinerCommentaire(*z, Canvas, Repere);
    } else if (const auto* s = dynamic_cast<const TCShape*>(&C)) {
        DessinerForme(*s, Canvas, r, Repere);
        // On a shape of 5 pixels or less either way, such as a thin line, the tag would hide the
        // shape itself.
        ancre = conception && r.width() > 5 && r.height() > 5;
    } else if (const auto* i = dynamic_cast<const TCImage*>(&C)) {
        DessinerImage(*i, Canvas, r, Images, echelle);
        ancre = false;
    } else if (const auto* o = dynamic_cast<const TCOle*>(&C)) {
        // The document's picture once loaded; its caption in a frame until then.
        if (o->Caption.isEmpty() && o->Picture)
            Canvas.drawImage(r, *o->Picture);
        else if (Repere.Dest != diNeant)
            Cadre(Canvas, r, o->Caption, echelle);
        ancre = false;
    } else if (const auto* g = dynamic_cast<const TCChart*>(&C)) {
        if (DessinGraphique())
            DessinGraphique()(*g, Canvas, r);
        else
            Cadre(Canvas, r, g->Titre, echelle);
    } else if (const auto* b = dynamic_cast<const TCBouton*>(&C); b && conception) {
        // Outside a design window the button is a real push button of the window.
        DessinerFaceBouton(Canvas, r, b->Libelle, echelle);
    } else {
        // A null rectangle tells the caller that nothing was drawn for this component.
        return QRect();
    }
    // Last, so that the tag lies on top of the component.
    if (ancre)
        DessinerAncre(C, Canvas, r, echelle);
    // This is the component's place, not proof of ink: a hidden label returns it as well.
    return r;
}
