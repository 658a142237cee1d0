#!/usr/bin/env bash
# scripts/verifier-temp on small trees: a fixed file name in the shared temporary folder fails,
# whichever way the folder is named and across lines; the private folder, a unique name, a name
# kept by a comment that says why, comments and tests/ pass.
set -euo pipefail
script=$1
source_tests='QString f() { return QDir::temp().filePath(QStringLiteral("GED.PDF")); }'
. "$(dirname "$0")/arbre-essai.sh"

attendre 'QString f() { return QDir::temp().filePath(QStringLiteral("GED.PDF")); }' 1 'src/a.cpp:1: "GED.PDF"'
attendre 'QString f()
{
    return CheminWindows::Joindre(ParametrageCommun().RepTemporaire,
                                  QStringLiteral("SeqRub.mjp"));
}' 1 'src/a.cpp:3: "SeqRub.mjp"'
attendre 'QString f() { return ZUBChemin::GetCheminTemp() + QStringLiteral("/MACRO.LPS"); }' 1 '"/MACRO.LPS"'
attendre 'QString f(QString n) { return QDir(QDir::tempPath()).filePath(n + QStringLiteral(".pdf")); }' 1 '".pdf"'
attendre 'QString f() { return QStringLiteral("/tmp/etat.pdf"); }' 1 '"/tmp/etat.pdf"'
attendre 'QString f() { return QDir(ZUBChemin::GetCheminTempPrive()).filePath(QStringLiteral("GED.PDF")); }' 0 'aucun nom fixe'
attendre 'QTemporaryFile f(QDir(QDir::tempPath()).filePath(QStringLiteral("Grille_XXXXXX.xlsx")));' 0 'aucun nom fixe'
attendre '// shared fixed name: the trace another program reads.
QString f() { return QDir(QDir::tempPath()).filePath(QStringLiteral("trace.rpt")); }' 0 'aucun nom fixe'
attendre 'QString f() { return QDir::tempPath(); } // QStringLiteral("x.pdf")
QString g() { return QStringLiteral("x.pdf"); }' 0 'aucun nom fixe'
exit $echec
