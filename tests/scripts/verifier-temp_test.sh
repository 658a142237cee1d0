#!/usr/bin/env bash
# scripts/verifier-temp on small trees: a fixed file name in the shared temporary folder fails,
# whichever way the folder is named, across lines, and through a variable or a function's parameter
# given the folder; the private folder, a unique name or folder, a name kept by a comment that says
# why, comments and tests/ pass.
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
attendre 'bool Creer(const QString& Repertoire, const QString& Nom)
{
    const QString nom = Nom.isEmpty() ? QStringLiteral("erreurs_%1.rpt").arg(1) : Nom;
    const QString fichier = Repertoire + u'"'"'/'"'"' + nom;
    return fichier.isEmpty();
}
void Demarrer() { Creer(ZUBChemin::GetCheminTemp(), QString()); }' 1 'src/a.cpp:4: "erreurs_%1.rpt"'
attendre 'void f()
{
    const QString dossier = QDir::tempPath();
    QFile fichier(QDir(dossier).filePath(QStringLiteral("GED.PDF")));
}' 1 'src/a.cpp:4: "GED.PDF"'
attendre 'void f()
{
    QTemporaryDir dossier(QDir(QDir::tempPath()).filePath(QStringLiteral("Grille-XXXXXX")));
    const QString chemin = dossier.filePath(QStringLiteral("Grille.xlsx"));
    QTemporaryFile rapport(dossier.filePath(QStringLiteral("r-XXXXXX.txt")));
    if (rapport.open()) QFile::remove(QStringLiteral("a.log"));
}
bool Creer(const QString& Repertoire) { return QFile::exists(QDir(Repertoire).filePath(QStringLiteral("x.rpt"))); }
void g() { Creer(ZUBChemin::GetCheminTempPrive()); }' 0 'aucun nom fixe'
exit $echec
