#pragma once
// The change marks of a connection's tables: a value per table that moves whenever the table's
// rows may have changed, so that a reading kept beside the mark it was made under stays good while
// the mark is the same. Marks come from the steady clock (each at least one more than the last), so
// two connections, or a connection opened again, never give the same mark.

#include <QHash>
#include <QString>

#include <algorithm>
#include <chrono>

class JetVersions {
public:
    JetVersions() { ToutChanger(); }

    // Table (its name in upper case) has changed.
    void Changer(const QString& Table) { FTables.insert(Table, Suivante()); }
    // Every table may have changed: a rollback, another connection's commit, an opening.
    void ToutChanger() { FGenerale = Suivante(); }
    quint64 Version(const QString& Table) const { return std::max(FGenerale, FTables.value(Table.toUpper(), 0)); }

private:
    quint64 Suivante()
    {
        const auto maintenant = std::chrono::steady_clock::now().time_since_epoch();
        FDerniere = std::max(FDerniere + 1, static_cast<quint64>(std::chrono::duration_cast<std::chrono::nanoseconds>(maintenant).count()));
        return FDerniere;
    }

    quint64 FDerniere = 0;
    quint64 FGenerale = 0;
    QHash<QString, quint64> FTables;
};
