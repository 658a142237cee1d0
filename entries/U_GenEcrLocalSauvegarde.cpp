/*
 * Holds copies of stored rows in memory and writes them back as SQL literals after a failed run.
 * Lire has to come before the run's writes, since it copies whatever the tables hold at that
 * moment. Ecrite then marks what the run touches, and Restaurer acts on those marks alone, so a
 * write that is not announced is not undone.
 */
#include "U_GenEcrLocalSauvegarde.h"

#include "EGestion.h"
#include "U_GenEcrLocalInsertion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"

#include <exception>

namespace {

// The conditions naming the rows of the keys, 500 keys a list at most.
QStringList ConditionsSauvegarde(const QString& Cle, const std::set<int>& Codes)
{
    // 1200 keys give three conditions, of 500, 500 and 200 keys.
    QStringList conditions;
    QStringList groupe;
    for (int code : Codes) {
        groupe << QString::number(code);
        if (groupe.size() == 500) {
            conditions << QStringLiteral("%1 IN (%2)").arg(Cle, groupe.join(u','));
            groupe.clear();
        }
    }
    // With exactly 500 keys the group is empty here; the test avoids an "IN ()", which is not
    // valid SQL.
    if (!groupe.isEmpty()) conditions << QStringLiteral("%1 IN (%2)").arg(Cle, groupe.join(u','));
    return conditions;
}

// A stored value as a literal: a null stays null.
QString LitteralSauvegarde(const Variant& Valeur)
{
    return Valeur.IsNull() || Valeur.IsEmpty() ? QStringLiteral("NULL") : LitteralSQL(Valeur);
}

void EcrireRestauration(TZUBDataBase& Base, const QString& Requete)
{
    Base.VerifierConnectee();
    Base.Moteur()->EnvoyerRequete(Requete);
}

} // namespace

void TSauvegardeRangees::Lire(TZUBDataBase& Base, const QString& Table, const QString& Cle, const std::set<int>& Codes,
                              bool Remplacer)
{
    // Without keys no entry is made, so Vide() is unaffected.
    if (Codes.empty()) return;
    TTable t{Table, Cle, Remplacer, ConditionsSauvegarde(Cle, Codes), {}, {}, false, {}};
    for (const QString& condition : t.Conditions) {
        const auto lus = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(Table, condition), true);
        // Names are taken once, from the first result, even if it has no rows. Values are later
        // matched to them by position.
        if (t.Colonnes.isEmpty())
            for (int i = 0; i < lus->FieldCount(); ++i) t.Colonnes << lus->Fields(i).FieldName();
        for (lus->First(); !lus->Eof(); lus->Next()) {
            QList<Variant> rangee;
            for (int i = 0; i < lus->FieldCount(); ++i) rangee << lus->Fields(i).Value();
            t.Rangees << rangee;
        }
    }
    // Added only once all the reads have succeeded: an exception above leaves no half-read table
    // behind.
    FTables << t;
}

void TSauvegardeRangees::Ecrite(const QString& Table, const QList<const char*>& Colonnes)
{
    // No early exit: a table read several times has each of its entries marked.
    for (TTable& t : FTables) {
        if (t.Nom != Table) continue;
        t.Ecrite = true;
        // Upper case on both sides, here and in Restaurer, so that the case of the database's
        // column names does not matter.
        for (const char* colonne : Colonnes) t.ColonnesEcrites.insert(QString::fromLatin1(colonne).toUpper());
    }
}

void TSauvegardeRangees::Restaurer(TZUBDataBase& Base) const
{
    QString echec;
    for (const TTable& t : FTables) {
        if (!t.Ecrite) continue;
        try {
            TZUBBlocTransactionnel bloc(Base);
            // The deletion goes by key, not by the rows read, so rows the run added to a key that
            // had none are removed too.
            if (t.Remplacer)
                for (const QString& condition : t.Conditions)
                    EcrireRestauration(Base, QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.Nom, condition));
            const qsizetype cle = t.Colonnes.indexOf(t.Cle);
            for (const QList<Variant>& rangee : t.Rangees) {
                QStringList valeurs;
                for (const Variant& v : rangee) valeurs << LitteralSauvegarde(v);
                if (t.Remplacer) {
                    EcrireRestauration(Base, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(t.Nom, t.Colonnes.join(QStringLiteral(", ")), valeurs.join(QStringLiteral(", "))));
                    continue;
                }
                QStringList affectations;
                // If only LE_LIB was marked, the statement sets LE_LIB alone; the key column
                // serves in the WHERE and is never assigned.
                for (qsizetype i = 0; i < t.Colonnes.size(); ++i)
                    if (i != cle && t.ColonnesEcrites.contains(t.Colonnes[i].toUpper()))
                        affectations << t.Colonnes[i] + QStringLiteral(" = ") + valeurs[i];
                // No marked column among those read: an UPDATE with an empty SET would be refused.
                if (affectations.isEmpty()) continue;
                EcrireRestauration(Base, QStringLiteral("UPDATE %1 SET %2 WHERE (%3 = %4)")
                                 .arg(t.Nom, affectations.join(QStringLiteral(", ")), t.Cle, valeurs[cle]));
            }
            bloc.Valider();
        } catch (const std::exception& e) {
            // Keeps the first failure with its table's name, and the remaining tables are still
            // tried.
            if (echec.isEmpty()) echec = QStringLiteral("%1 : %2").arg(t.Nom, QString::fromUtf8(e.what()));
        }
    }
    if (!echec.isEmpty()) throw EGestion(echec);
}
