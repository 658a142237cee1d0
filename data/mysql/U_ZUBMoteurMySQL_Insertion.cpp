// Rows of a table with a counter added outside a block: one prepared INSERT per table and set of
// fields, kept on the session, instead of an INSERT text built, sent and parsed again for every
// row. Each value is bound as what its literal in that text would store: the literal is made by
// the same ValeurChamp as the text path (so the same rules: an empty text null where the column
// refuses it, "null" as null, the empty date, dates without milliseconds), then read back into the
// value it denotes: null, the text itself, the date's text, a truth as 1 or 0, a number as its
// SQL text, which the server converts to the column's type as it converts the literal. A literal
// of any other form, a forced counter, a block or the synchronisation copy keep the text path.

#include "U_ZUBMoteurMySQL.h"

#include "TField.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBMoteurMySQL_Commande.h"
#include "U_ZUBType.h"

namespace {

bool EstTexte(TFieldType Type)
{
    return Type == ftString || Type == ftWideString || Type == ftMemo || Type == ftWideMemo;
}

// The text inside Debut ... Fin, when the literal is exactly that.
bool Entre(const QString& Litteral, QLatin1StringView Debut, QLatin1StringView Fin, QString& Interieur)
{
    if (!Litteral.startsWith(Debut) || !Litteral.endsWith(Fin) || Litteral.size() < Debut.size() + Fin.size())
        return false;
    Interieur = Litteral.mid(Debut.size(), Litteral.size() - Debut.size() - Fin.size());
    return !Interieur.contains(u'\'') && !Interieur.contains(u'\\');
}

// The value a literal of the text path stores in a field; false when the literal has another form.
bool ValeurDuLitteral(const TField& Champ, const QString& Texte, const QString& Litteral, Variant& Valeur)
{
    if (Litteral.compare(QLatin1StringView("null"), Qt::CaseInsensitive) == 0) {
        Valeur = Variant::Null();
        return true;
    }
    const TFieldType type = Champ.DataType();
    // A text field's literal is the value escaped for MySQL: the value itself is bound.
    if (EstTexte(type)) {
        Valeur = Variant(Texte);
        return true;
    }
    QString interieur;
    if (type == ftDate || type == ftDateTime) {
        if (Litteral == QLatin1StringView("DATE(0-0-0)")) {
            Valeur = Variant(QStringLiteral("0000-00-00"));
            return true;
        }
        if (Entre(Litteral, QLatin1StringView("TIMESTAMP('"), QLatin1StringView("')"), interieur)
            || Entre(Litteral, QLatin1StringView("'"), QLatin1StringView("'"), interieur)) {
            Valeur = Variant(interieur);
            return true;
        }
        return false;
    }
    if (Litteral == QLatin1StringView("TRUE") || Litteral == QLatin1StringView("FALSE")) {
        Valeur = Variant(Litteral == QLatin1StringView("TRUE") ? 1 : 0);
        return true;
    }
    // A number: its SQL text, no quote, no expression.
    for (const QChar c : Litteral)
        if (!c.isDigit() && c != u'-' && c != u'+' && c != u'.' && c != u'e' && c != u'E')
            return false;
    if (Litteral.isEmpty())
        return false;
    Valeur = Variant(Litteral);
    return true;
}

} // namespace

bool TZUBMoteurMySQL::AjouterParInsertionPreparee(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    if (FBlocTransactionnelActif || FBlocSynchronisationActif || ZUBDataSet.ChampAutoInc.isEmpty()
        || ZUBDataSet.ChampAutoIncForce || !ZUBDataSet.Active())
        return false;
    TField* compteur = ZUBDataSet.FindField(ZUBDataSet.ChampAutoInc);
    if (!compteur)
        return false;
    TZUBQueryInfos insertion;
    QString noms;
    QString marques;
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        TField& champ = ZUBDataSet.Fields(i);
        if (&champ == compteur || ZUBDataSet.EstChampCalcule(champ))
            continue;
        // A value the array does not give is the field's own, as in the built text.
        const int position = champ.Index();
        const Variant* donnee = position >= 0 && position < ValeurChamps.size() ? &ValeurChamps[position] : nullptr;
        const bool propre = !donnee || donnee->IsEmpty();
        QString texte;
        QString litteral;
        if (!propre && donnee->IsNull()) {
            litteral = QStringLiteral("null");
        } else {
            texte = propre ? (champ.IsNull() ? QString() : champ.AsString()) : ZUBVariant::ConvertirEnChaine(*donnee);
            litteral = ValeurChamp(champ, texte, true);
        }
        Variant valeur;
        if (!ValeurDuLitteral(champ, texte, litteral, valeur))
            return false;
        const QString marque = QStringLiteral("P%1").arg(insertion.Parametres.size() + 1);
        if (!noms.isEmpty()) {
            noms += u',';
            marques += u',';
        }
        noms += NomChampMotReserve(champ.FieldName());
        marques += u':' + marque;
        insertion.Parametres.append({marque, champ.FieldName(), valeur});
    }
    if (noms.isEmpty())
        return false;
    insertion.Requete = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(NomTableMotReserve(ZUBDataSet.NomTable(false)), noms, marques);
    Tracer(QStringLiteral("AjouterParInsertionPreparee"), insertion.Requete);
    SynchroEffectuee = false;
    ExecuterCommandeParametree(insertion, false);
    if (FLignesEcrites > 0)
        RelireAutoInc(ZUBDataSet);
    return true;
}
