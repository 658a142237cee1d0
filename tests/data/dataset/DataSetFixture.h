/*
 * Builds an in-memory dataset of five typed fields from a list of rows, and reads one field back
 * as a single string, so that a test can compare a whole selection at once. MakeLignes opens the
 * dataset before appending and hands it over open, owned by the caller. Colonne walks from First
 * to Eof, so it sees only what filters and ranges let through.
 */
#pragma once
// A small dataset of entry lines shared by the dataset tests.

#include "ImpressionQString.h"
#include "TMemDataSet.h"

#include <QString>

#include <memory>
#include <ostream>

struct Ligne {
    const char* dossier;
    const char* journal;
    int numero;
    const char* montant;  // text in the process format ("12,50")
    const char* libelle;
};

inline std::unique_ptr<TMemDataSet> MakeLignes(std::initializer_list<Ligne> lignes)
{
    auto ds = std::make_unique<TMemDataSet>(QStringLiteral("Lignes"));
    ds->AddField(QStringLiteral("DOS_CODE"), ftString, 10);
    ds->AddField(QStringLiteral("JNL_CODE"), ftString, 3);
    ds->AddField(QStringLiteral("NUM"), ftInteger);
    ds->AddField(QStringLiteral("MONTANT"), ftCurrency);
    ds->AddField(QStringLiteral("LIB"), ftString, 30);
    ds->Open();
    for (const Ligne& l : lignes) {
        ds->Append();
        ds->FieldByName(QStringLiteral("DOS_CODE")).SetAsString(QString::fromUtf8(l.dossier));
        ds->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QString::fromUtf8(l.journal));
        ds->FieldByName(QStringLiteral("NUM")).SetAsInteger(l.numero);
        ds->FieldByName(QStringLiteral("MONTANT")).SetAsString(QString::fromUtf8(l.montant));
        ds->FieldByName(QStringLiteral("LIB")).SetAsString(QString::fromUtf8(l.libelle));
        ds->Post();
    }
    return ds;
}

// The values of one field over the visible rows, in order, joined by ",".
inline QString Colonne(TMemDataSet& ds, const char* field)
{
    QStringList values;
    // Moves the cursor and leaves it at the end: a caller that needs a current row must position
    // it again. No rows and a single empty value both give "".
    ds.First();
    while (!ds.Eof()) {
        values.append(ds.FieldByName(QString::fromUtf8(field)).AsString());
        ds.Next();
    }
    return values.join(u',');
}
