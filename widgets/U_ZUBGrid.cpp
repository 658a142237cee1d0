/*
 * Turns the rows of a data grid into tab-separated text for the clipboard and draws column titles
 * with their sort picture. TexteDBGrid picks the fields, then walks the dataset itself, moving its
 * current record from row to row; CurseurStatic decides whether the display is held still and the
 * position restored afterwards. Titles carry their sort as a trailing sign, which TitreColonneTrie
 * splits into the text and image number that AjouterImageTitre takes.
 */
#include "U_ZUBGrid.h"

#include "U_CouleursQt.h"
#include "U_DBGrid.h"
#include "U_Theme.h"
#include "U_ZUBDessiner.h"

#include <TField.h>
#include <TMemDataSet.h>
#include <TScopeExit.h>
#include <U_ZUBFormater.h>
#include <U_ZUBUtilsTheme.h>

#include <QApplication>
#include <QPainter>

#include <QClipboard>
#include <QGuiApplication>

namespace {

QString Valeur(const TField& Champ)
{
    QString texte;
    switch (Champ.DataType()) {
    case ftBoolean: texte = Champ.IsNull() ? QString() : (Champ.AsBoolean() ? QStringLiteral("O") : QStringLiteral("N")); break;
    case ftDate:
    case ftTime:
    case ftDateTime: texte = Champ.IsNull() || Champ.AsDateTime() == 0.0 ? QString() : Champ.Text(); break;
    case ftCurrency:
        texte = Champ.IsNull() ? QString() : ZUBFormater::Nombre(Champ.AsCurrency().ToDouble(), ztcMonnetaire);
        break;
    default: texte = Champ.Text(); break;
    }
    // Tabs and CR LF separate fields and rows in the result, so one left inside a value would
    // shift the cells after it.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texte.replace(u'\t', u' ');
    texte.remove(u'"');
    return texte;
}

// The exported fields: those with a visible column, in field order.
QList<TField*> ChampsExportes(TDBGrid* Grille, TMemDataSet& Donnees)
{
    const QList<TDBGrid::TColonne> colonnes = Grille->ColonnesAffichees();
    QList<TField*> champs;
    for (int i = 0; i < Donnees.FieldCount(); ++i) {
        TField& champ = Donnees.Fields(i);
        for (const TDBGrid::TColonne& colonne : colonnes) {
            // The first column bearing the field's name decides: a hidden one, or no column at
            // all, leaves the field out.
            if (colonne.FieldName.compare(champ.FieldName(), Qt::CaseInsensitive) != 0) continue;
            if (colonne.Visible) champs.append(&champ);
            break;
        }
    }
    return champs;
}

QString Titre(TDBGrid* Grille, const TField& Champ)
{
    QString titre;
    for (const TDBGrid::TColonne& colonne : Grille->ColonnesAffichees())
        if (colonne.FieldName.compare(Champ.FieldName(), Qt::CaseInsensitive) == 0) titre = colonne.Title;
    // A column with an empty title, or none, shows the field's DisplayLabel instead.
    return titre.isEmpty() ? Champ.DisplayLabel : titre;
}

QString Ligne(const QList<TField*>& Champs)
{
    QStringList valeurs;
    for (const TField* champ : Champs) valeurs.append(Valeur(*champ));
    return valeurs.join(u'\t') + QStringLiteral("\r\n");
}

} // namespace

QString ZUBGrid::TexteDBGrid(TDBGrid* DBGrid, bool CurseurStatic)
{
    TMemDataSet* donnees = DBGrid ? DBGrid->DataSet() : nullptr;
    if (!donnees || !donnees->Active()) return QString();
    const TBookmark position = donnees->GetBookmark();
    if (CurseurStatic) donnees->DisableControls();
    // The dataset's position comes back last, after its controls.
    TScopeExit retour([&] {
        // Without CurseurStatic the dataset stays where the reading left it, past the last row
        // after a full pass.
        if (!CurseurStatic) return;
        donnees->EnableControls();
        if (donnees->BookmarkValid(position)) donnees->GotoBookmark(position);
    });
    const QList<TField*> champs = ChampsExportes(DBGrid, *donnees);
    QString texte;
    if (DBGrid->ShowTitles) {
        QStringList titres;
        for (const TField* champ : champs) titres.append(Titre(DBGrid, *champ));
        texte += titres.join(u'\t') + QStringLiteral("\r\n");
    }
    const QList<int> selection = DBGrid->LignesSelectionnees();
    // A single selected row counts as no selection: the whole dataset is then copied. SetRecNo
    // takes the selected numbers as record numbers.
    if (DBGrid->MultiSelect && selection.size() > 1) {
        for (int ligne : selection) {
            donnees->SetRecNo(ligne);
            texte += Ligne(champs);
        }
    } else {
        for (donnees->First(); !donnees->Eof(); donnees->Next()) texte += Ligne(champs);
    }
    return texte.remove(QChar(u'\0'));
}

void ZUBGrid::CopierDBGridDansClipBoard(TDBGrid* DBGrid, bool CurseurStatic)
{
    // No dataset leaves the clipboard as it was, whereas a closed one replaces its content with
    // empty text.
    if (!DBGrid || !DBGrid->DataSet()) return;
    QGuiApplication::clipboard()->setText(TexteDBGrid(DBGrid, CurseurStatic));
}

TTitreTrie ZUBGrid::TitreColonneTrie(const QString& Titre)
{
    // "Date >" gives "Date" and 1; trimming drops the blank left before the sign.
    if (Titre.endsWith(u'>'))
        return {Titre.chopped(1).trimmed(), 1};
    if (Titre.endsWith(u'<'))
        return {Titre.chopped(1).trimmed(), 0};
    return {Titre, -1};
}

void ZUBGrid::AjouterImageTitre(QPainter& Canvas, const QRect& Cellule, Qt::Alignment Alignement, int NumImage,
                                const QString& Titre, bool ContourOmbre, bool ColTitreEnCours, const QFont& Police)
{
    const QFontMetrics mesure(Police);
    const QString titre = Titre.trimmed();
    const int largeurTexte = mesure.horizontalAdvance(titre);
    // A title 60 pixels wide needs 82 in a column other than the current one and 78 in the current
    // one. An empty title skips the test.
    if (!titre.isEmpty() && Cellule.width() < largeurTexte + 18 + (ColTitreEnCours ? 0 : 4))
        return;
    const TColor fond = ZUBUtilsTheme::ObtenirCouleurFondCellule(ztcFixe, DepuisQColor(QApplication::palette().color(QPalette::Button)));
    Canvas.save();
    Canvas.setBrush(VersQColor(fond));
    Canvas.setFont(Police);
    ZUBDessiner::Texte(Canvas, Cellule, titre, Police.bold(), Alignement, clNone, false);
    const TImagesTri& images = ImagesTri();
    const QPixmap image = NumImage == 1 ? images.Decroissant : NumImage == 0 ? images.Croissant : QPixmap();
    if (!image.isNull()) {
        // The picture follows the text by 4 pixels, or sits against the right edge. Centred, a
        // 60-pixel title in a 200-pixel cell starting at 0 puts it at 100 + 30 + 4 = 134.
        int x = Cellule.left() + largeurTexte + 4;
        if (Alignement & Qt::AlignRight)
            x = Cellule.right() + 1 - image.width();
        else if (Alignement & Qt::AlignHCenter)
            x = Cellule.left() + Cellule.width() / 2 + largeurTexte / 2 + 4;
        Canvas.drawPixmap(x, Cellule.top(), image);
    }
    if (ContourOmbre) {
        Canvas.setPen(Qt::white);
        Canvas.drawLine(Cellule.topLeft(), Cellule.topRight());
        Canvas.drawLine(Cellule.topLeft(), Cellule.bottomLeft());
        Canvas.setPen(VersQColor(0x0099A8AC));
        Canvas.drawLine(Cellule.topRight(), Cellule.bottomRight());
        Canvas.drawLine(Cellule.bottomLeft(), Cellule.bottomRight());
    }
    Canvas.restore();
}
