/*
 * Adds, edits, posts, cancels and deletes the records of a database window. Adding is the longest
 * path: post what is pending, ask for the key in a dialog, count the records that already have it,
 * and only then append. The short form of Ajouter and AjouterPremierEnreg both lead to that one
 * method. Deleting asks for confirmation first, and the return values tell the caller whether a
 * record was really added or removed.
 */
#include "U_FicheBDD.h"

#include "F_AjoutEnreg.h"
#include "U_DBControles.h"
#include "U_ZUBInfosFenetre.h"

#include <Exceptions.h>
#include <SysUtils.h>
#include <TField.h>
#include <TIndexDef.h>
#include <U_ZUBBdd.h>
#include <U_ZUBQuery.h>
#include <U_ZUBTable.h>
#include <U_ZUBValSQL.h>
#include <ZubMessageDlg.h>

#include <QLabel>
#include <QTabWidget>
#include <QTimer>

namespace {

// Decides how Ajouter writes the key in its query: a bare number for these types, a text literal
// for the others.
bool EstChampEntier(const TField& Champ)
{
    switch (Champ.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return true;
    default: return false;
    }
}

// The fields of the table's current index.
QString ChampsIndexCourant(TZUBTable& Table)
{
    // A named index is looked up among the definitions. With no name, or a name not found there,
    // the table's own field list is used.
    if (!Table.IndexName().isEmpty())
        for (const TIndexDef& index : Table.IndexDefs())
            if (SameFieldName(index.Name, Table.IndexName())) return index.Fields;
    return Table.IndexFieldNames();
}

// The table's filter as a condition of the count query.
QString ClauseFiltre(TZUBTable& Table, bool UtiliserFiltre)
{
    if (!UtiliserFiltre || !Table.Filtered() || Table.Filter().isEmpty()) return QString();
    QString filtre = Table.Filter();
    // The quoted booleans must go before the quotes are changed, or they would no longer be found.
    // The filter Actif = 'True' becomes AND Actif = TRUE, and Ville = 'Lyon' becomes AND Ville =
    // "Lyon".
    filtre.replace(QStringLiteral("'False'"), QStringLiteral("FALSE"));
    filtre.replace(QStringLiteral("'True'"), QStringLiteral("TRUE"));
    filtre.replace(u'\'', u'"');
    return QStringLiteral("AND ") + filtre;
}

} // namespace

void TFicheBDD::Valider(TZUBTable& Table)
{
    ZUBBdd::ValiderEnreg(Table);
}

void TFicheBDD::ToutValider()
{
    for (TZUBTable* table : Tables())
        if (table->State() == dsEdit || table->State() == dsInsert) Valider(*table);
}

void TFicheBDD::Annuler(TZUBTable& Table)
{
    if (Table.State() == dsEdit || Table.State() == dsInsert) Table.Cancel();
}

void TFicheBDD::ModeEdition(TZUBTable& Table)
{
    ZUBBdd::EditerEnreg(Table);
}

bool TFicheBDD::Ajouter(TZUBTable* Table, TDBEdit* DBEdit, bool UtiliserFiltre)
{
    return Ajouter(Table, DBEdit, QString(), false, QString(), UtiliserFiltre);
}

bool TFicheBDD::Ajouter(TZUBTable* Table, TDBEdit* DBEdit, const QString& LibCle, bool Diese,
                        const QString& ValDefaut, bool UtiliserFiltre)
{
    if (!Table) throw Exception(QStringLiteral("TFicheBDD.Ajouter : \"Table\" non affectée !"));
    if (!DBEdit) throw Exception(QStringLiteral("TFicheBDD.Ajouter : \"DbEdit\" non affecté !"));
    // The record being edited is posted before the dialog opens, so cancelling the dialog does not
    // undo it.
    Valider(*Table);
    if (FPageControl && FPageControl->count() > 0) FPageControl->setCurrentIndex(0);
    TField& champ = Table->FieldByName(DBEdit->DataField);

    TFormAjoutEnreg dialogue(this);
    dialogue.SetCode(ValDefaut);
    dialogue.LabelClePrimaire->setText(LibCle.isEmpty() ? champ.DisplayLabel : LibCle);
    dialogue.CharCase = DBEdit->CharCase;
    // The dialog takes over the edit's limits, so a key typed there obeys the same rules. A size
    // of 0 sets no limit.
    if (champ.Size() > 0) dialogue.MaskEditClePrimaire->setMaxLength(champ.Size());
    dialogue.SurKeyPress = DBEdit->SurKeyPress;
    dialogue.CarDiese = Diese;
    if (dialogue.exec() != mrOk) return false;

    const QString cle = Trim(dialogue.MaskEditClePrimaire->text());
    // Key 12 in the integer field CODE of CLIENTS gives SELECT COUNT(*) AS NB FROM CLIENTS WHERE
    // (CODE = 12), plus the filter if one applies. The four texts go in through a single arg call,
    // so a "%1" typed in the key is not replaced in its turn.
    const QString requete = QStringLiteral("SELECT COUNT(*) AS NB FROM %1 WHERE (%2 = %3) %4")
                                .arg(Table->TableName(), champ.FieldName(),
                                     EstChampEntier(champ) ? QString::number(StrToInt(cle)) : ZUBValSQLJet::Texte(cle),
                                     ClauseFiltre(*Table, UtiliserFiltre));
    int nombre = 0;
    {
        // The block destroys the query before the work on the table goes on.
        std::unique_ptr<TZUBQuery> compte = ZUBBdd::CreerRequete(Table->DatabaseName(), requete, true);
        nombre = compte->FieldByName(QStringLiteral("NB")).AsInteger();
    }
    // An existing key is refused only when the field belongs to the current index. FindKey also
    // moves the table to the record found; with an active filter that record may be hidden, so a
    // failed search is an error only without one.
    if (IsKeyField(champ.FieldName(), ChampsIndexCourant(*Table)) && nombre > 0) {
        if (!Table->FindKey({Variant(cle)}) && !Table->Filtered()) throw Exception(QStringLiteral("Code non trouvé !"));
        ZubMessageDlg::Afficher(QStringLiteral("Code déjà existant !"), mtWarning, {mbOK});
        return false;
    }
    ZUBBdd::AjouterEnreg(*Table, -1);
    champ.SetAsString(cle);
    DBEdit->Rafraichir();
    DBEdit->setFocus();
    ZUBInfosFenetre::FocaliserSuivant(this, true);
    return true;
}

bool TFicheBDD::AjouterPremierEnreg(TZUBTable* Table, TDBEdit* DBEdit, bool Diese)
{
    // False here means that the table already has records, not that something failed. A null table
    // goes on to Ajouter, which raises.
    if (Table && !ZUBBdd::EstTableVide(*Table)) return false;
    const bool ajoute = Ajouter(Table, DBEdit, QString(), Diese, QString(), true);
    // The zero timer puts the closing off until control is back in the event loop, so the caller
    // is not left running in a window that closes under it.
    if (!ajoute) QTimer::singleShot(0, this, &QWidget::close);
    return ajoute;
}

bool TFicheBDD::Supprimer(TZUBTable* Table, const QString& Msg)
{
    const QString question = Msg.isEmpty() ? QStringLiteral("Etes-vous sûr ?") : Msg;
    // A record still being inserted may be given up even when the table is otherwise empty. It is
    // not stored yet, so further down it is cancelled rather than deleted.
    if (Table->State() != dsInsert && Table->IsEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Il n'y a plus d'enregistrement à supprimer !"), mtWarning, {mbOK});
        return false;
    }
    if (ZubMessageDlg::Afficher(question, mtWarning, mbYesNo) != mrYes) return false;
    if (Table->State() == dsInsert)
        Table->Cancel();
    else
        Table->Delete();
    return true;
}

bool TFicheBDD::SupprimerEtFermer(TZUBTable* Table, const QString& Msg)
{
    const bool supprime = Supprimer(Table, Msg);
    // The test is on the table, not on the answer: the window also closes when there was nothing
    // left to delete, and the result is then false.
    if (Table->IsEmpty()) close();
    return supprime;
}
