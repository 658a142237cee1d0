#pragma once
// The sweeps of the stop tests kill or cut a run at each of its moments in turn (each write, each
// statement), a whole program run or two per moment. The test suite tries moments spread evenly
// over the run, the first and the last among them; MELIX_BALAYAGE_COMPLET=1 (scripts/balayages)
// tries every one.

#include <QList>
#include <QtGlobal>

inline bool BalayageComplet()
{
    return qEnvironmentVariableIntValue("MELIX_BALAYAGE_COMPLET") != 0;
}

// The moments of 1 .. Nombre a sweep tries: every one for a whole sweep, else Echantillon of them
// spread from the first to the last (all of them when there are no more).
inline QList<qsizetype> MomentsBalayes(qsizetype Nombre, qsizetype Echantillon)
{
    QList<qsizetype> moments;
    if (BalayageComplet() || Nombre <= Echantillon || Echantillon < 2) {
        for (qsizetype moment = 1; moment <= Nombre; ++moment) moments.append(moment);
        return moments;
    }
    for (qsizetype i = 0; i < Echantillon; ++i) moments.append(1 + i * (Nombre - 1) / (Echantillon - 1));
    return moments;
}
