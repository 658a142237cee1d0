#include "U_ZUBGrid.h"

#include "U_DBGrid.h"

#include <TField.h>
#include <TMemDataSet.h>
#include <TScopeExit.h>
#include <U_ZUBFormater.h>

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
    if (!DBGrid || !DBGrid->DataSet()) return;
    QGuiApplication::clipboard()->setText(TexteDBGrid(DBGrid, CurseurStatic));
}
