/*
 * Finds a cycle's row by key in tables the caller owns, opening them when needed, and reads or
 * writes the column belonging to the exercise. Loading a writable note leaves its row in edit or
 * insert state; saving drops that state and finds the row again, so it works whether or not a load
 * came before. Once the note is stored, the marks of the same exercise are withdrawn.
 */
#include "U_NotesCycle.h"

#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"
#include "Variant.h"

namespace {

bool EstModifiable(int Exercice)
{
    return Exercice == 0 || Exercice == 10;
}

void Ouvrir(TZUBTable& Table)
{
    if (!Table.Active())
        Table.Open();
}

bool Trouver(TZUBTable& Table, const QString& Cycle)
{
    return Table.FindKey({Variant(Cycle)});
}

} // namespace

QString ChampNoteCycle(int Exercice)
{
    if (Exercice == 0)
        return QStringLiteral("NOTE_CYCLE_N");
    if (Exercice == 10)
        return QStringLiteral("NOTE_CYCLE_NP1");
    // The number is appended as it is, so 3 gives NOTE_CYCLE_N3; the range is not checked.
    return QStringLiteral("NOTE_CYCLE_N") + QString::number(Exercice);
}

QString ChargerNoteCycle(int Exercice, const QString& Cycle, TZUBTable& TableNotes)
{
    Ouvrir(TableNotes);
    // A note shown before and left unsaved leaves its row being edited.
    if (TableNotes.State() == dsInsert || TableNotes.State() == dsEdit)
        TableNotes.Cancel();
    // Stays empty when the cycle has no row.
    QString note;
    if (Trouver(TableNotes, Cycle)) {
        note = ZUBMemo::Formater(TableNotes.FieldByName(ChampNoteCycle(Exercice)).AsString());
        if (EstModifiable(Exercice))
            ZUBBdd::EditerEnreg(TableNotes);
    } else if (EstModifiable(Exercice)) {
        // The new row holds only its key until a save; if none follows, the next load cancels it.
        ZUBBdd::AjouterEnreg(TableNotes, -1);
        TableNotes.FieldByName(QStringLiteral("CYC_CODE")).SetAsString(Cycle);
    }
    return note.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
}

void EnregistrerNoteCycle(int Exercice, const QString& Cycle, const QString& Note, bool FonctionRSUP,
                          TZUBTable& TableNotes, TZUBTable& TableValSurv)
{
    if (!EstModifiable(Exercice))
        return;
    Ouvrir(TableNotes);
    // Whatever was pending in the row is dropped here, so the only change written is the note
    // passed in.
    if (TableNotes.State() == dsInsert || TableNotes.State() == dsEdit)
        TableNotes.Cancel();
    if (Trouver(TableNotes, Cycle)) {
        ZUBBdd::EditerEnreg(TableNotes);
    } else {
        ZUBBdd::AjouterEnreg(TableNotes, -1);
        TableNotes.FieldByName(QStringLiteral("CYC_CODE")).SetAsString(Cycle);
    }
    TableNotes.FieldByName(ChampNoteCycle(Exercice)).SetAsString(Note);
    ZUBBdd::ValiderEnreg(TableNotes);

    Ouvrir(TableValSurv);
    // Without a row the cycle carries no mark, and there is nothing to withdraw.
    if (!Trouver(TableValSurv, Cycle))
        return;
    // For exercise 10 the fields become CYC_CODE_SURV_NP1 and CYC_CODE_VAL_NP1; the marks of N are
    // then left alone.
    const QString suffixe = Exercice == 0 ? QString() : QStringLiteral("_NP1");
    TField& surveillance = TableValSurv.FieldByName(QStringLiteral("CYC_CODE_SURV") + suffixe);
    TField& validation = TableValSurv.FieldByName(QStringLiteral("CYC_CODE_VAL") + suffixe);
    // Avoids writing the row when there is nothing to clear: with RSUP, a cycle that is validated
    // but not supervised keeps its row untouched.
    const bool retirer = FonctionRSUP ? !surveillance.AsString().isEmpty()
                                      : !surveillance.AsString().isEmpty() || !validation.AsString().isEmpty();
    if (retirer) {
        ZUBBdd::EditerEnreg(TableValSurv);
        TableValSurv.FieldByName(QStringLiteral("CYC_CODE_SURV") + suffixe).SetAsString(QString());
        if (!FonctionRSUP)
            TableValSurv.FieldByName(QStringLiteral("CYC_CODE_VAL") + suffixe).SetAsString(QString());
        ZUBBdd::ValiderEnreg(TableValSurv);
    }
    // Looks at the marks of both exercises: a row cleared for N but still validated for N+1 must
    // stay.
    for (const char* champ : {"CYC_CODE_SURV", "CYC_CODE_SURV_NP1", "CYC_CODE_VAL", "CYC_CODE_VAL_NP1"})
        if (!TableValSurv.FieldByName(QString::fromLatin1(champ)).AsString().isEmpty())
            return;
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                        QStringLiteral("DELETE FROM CYCLE_VAL_SURV WHERE CYC_CODE = %1").arg(ZUBValSQLJet::Texte(Cycle)));
    // The row was deleted by SQL, behind the open table, which has to be refreshed to stop showing
    // it.
    ZUBBdd::RafraichirTables({&TableValSurv});
}
