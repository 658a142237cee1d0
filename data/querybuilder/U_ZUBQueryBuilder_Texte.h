#pragma once

#include <QString>

namespace QueryBuilderEngine {

// The line break between the clauses of a generated statement.
inline const QString CRLF = QStringLiteral("\r\n");

} // namespace QueryBuilderEngine
