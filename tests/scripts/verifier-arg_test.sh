#!/usr/bin/env bash
# scripts/verifier-arg on small trees: a chain after a number passes, a chain after a text fails
# (across lines and comments too); literals and comments are not read as code; tests/ and bench/
# are read like the product's sources.
set -euo pipefail
script=$1
source_tests='QString f(QString nom) { return QStringLiteral("%1%2").arg(nom, QString::number(1)); }'
. "$(dirname "$0")/arbre-essai.sh"

attendre 'auto a = QStringLiteral("%1 %2").arg(nom).arg(n);' 1 'src/a.cpp:1: .arg(nom) suivi'
attendre 'auto a = QStringLiteral("%1 %2 %3").arg(nom, code)
              // la quantité
              .arg(QString::number(n));' 1 'src/a.cpp:1: .arg(nom, code) suivi'
attendre 'auto a = QStringLiteral("%1 %2 %3").arg(3).arg(QString::number(n)).arg(nom);' 0 'aucun .arg enchaîné'
attendre 'auto a = QStringLiteral("%1%2%3").arg(mois, 2, 10, QChar(u'"'"'0'"'"')).arg(x, 0, '"'"'f'"'"', 2).arg(nom);' 0 'aucun'
attendre 'auto a = QStringLiteral("%1 %2").arg(nom, QString::number(n));' 0 'aucun'
attendre 'auto a = QStringLiteral("x.arg(a).arg(b)"); // y.arg(a).arg(b)
auto b = R"(z.arg(a).arg(b))";' 0 'aucun'
attendre 'auto a = QStringLiteral("%1%2%3").arg(3).arg(nom).arg(n);' 1 'src/a.cpp:1: .arg(nom) suivi'
source_tests='QString f(QString nom) { return QStringLiteral("%1%2").arg(nom).arg(1); }'
attendre 'int a;' 1 'tests/t.cpp:1: .arg(nom) suivi'
exit $echec
