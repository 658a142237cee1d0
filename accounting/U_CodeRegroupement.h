#pragma once
// Grouping codes (REGROUPEMENT): what a key typed in the code column becomes, and the statements
// that rewrite the web copy's list.

#include <QChar>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// A blank becomes "_", a letter its upper case; digits and "_" pass; anything else gives a null
// character (the key is dropped).
QChar ToucheCodeRegroupement(QChar Touche);
// The code a run of typed keys gives ("ab c1" gives "AB_C1").
QString SaisirCodeRegroupement(const QString& Frappe);
// "DELETE FROM REGROUPEMENT" then one insert per code and label, both quoted as Jet literals,
// which the copy's engine rewrites with its escapes.
QStringList InstructionsCopieRegroupements(const std::vector<std::pair<QString, QString>>& CodesLibelles);
