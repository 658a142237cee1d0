#pragma once
// The links of a stock account to the purchase accounts that feed it (COMPTE_STOCK): which
// purchase accounts the list offers, and the statements that write the ticks changed in the
// window, the removals grouped by 150 accounts.

#include <QString>
#include <QStringList>

// Accounts beginning with 60, except those beginning with 603.
bool CompteAchatAffectable(const QString& CptCode);
// One DELETE per group of at most 150 accounts to remove, then one INSERT per account to add.
QStringList InstructionsAffectationStock(const QString& CompteStock, const QStringList& Ajouter,
                                         const QStringList& Retirer);
