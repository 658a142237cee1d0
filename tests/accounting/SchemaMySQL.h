#pragma once
// The tables of a structure file made on a MariaDB schema, as a dossier migrated to the server
// holds them: texts VARCHAR, amounts DECIMAL(19,4), flags TINYINT(1), counters AUTO_INCREMENT,
// the primary key of the file.

#include <QString>
#include <QStringList>

// One CREATE TABLE statement per table of the file (InnoDB, utf8mb4).
QStringList InstructionsSchemaMySQL(const QString& Chemin);
