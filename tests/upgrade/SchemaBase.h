#pragma once
// The whole structure of a Jet file as sorted lines (tables, their columns with type, default and
// flags, indexes, relations), and the lines that differ between two of them, to check that an old
// base brought up to date ends like a fresh one.

#include "U_StructureDAO.h"

#include <QStringList>

inline QStringList SchemaBase(const QString& Chemin)
{
    TStructureDAO dao(Chemin);
    QStringList schema;
    for (const QString& table : dao.TableDefs()) {
        for (const QString& champ : dao.Champs(table)) {
            const auto p = dao.Proprietes(table, champ);
            schema << QStringLiteral("%1.%2 %3 [%4] %5 %6").arg(table.toUpper(), champ.toUpper(), p.Type, p.Defaut,
                                                                  QString::number(p.Requis), QString::number(p.VideAutorise));
        }
        for (const QString& index : dao.Index(table))
            schema << QStringLiteral("%1 index %2").arg(table.toUpper(), index.toUpper());
    }
    for (const auto& r : dao.Relations()) {
        QStringList champs;
        for (const auto& [cle, etrangere] : r.Champs)
            champs << cle + u'=' + etrangere;
        schema << QStringLiteral("relation %1 %2 %3 %4").arg(r.Nom.toUpper(), r.Table.toUpper(), r.TableEtrangere.toUpper(),
                                                              champs.join(u','));
    }
    schema.sort(Qt::CaseInsensitive);
    return schema;
}

// "- line" for what Mise lacks of Neuve, "+ line" for what it has in excess; empty when equal.
inline QString DifferencesSchema(const QString& Mise, const QString& Neuve)
{
    const QStringList mise = SchemaBase(Mise);
    const QStringList neuve = SchemaBase(Neuve);
    QStringList differences;
    for (const QString& ligne : neuve)
        if (!mise.contains(ligne))
            differences << QStringLiteral("- ") + ligne;
    for (const QString& ligne : mise)
        if (!neuve.contains(ligne))
            differences << QStringLiteral("+ ") + ligne;
    return differences.join(u'\n');
}
