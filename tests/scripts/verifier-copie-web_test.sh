#!/usr/bin/env bash
# scripts/verifier-copie-web on small trees: a copy statement with a Jet literal, directly or through
# a local name, or with a value pasted between quotes fails; the copy's literals, the dossier's own
# statements and values read from a query pass; tests/ is not read.
set -euo pipefail
script=$1
source_tests='void t()
{
    ExecuterSurCopie({ZUBValSQLJet::Texte(x)});
}'
. "$(dirname "$0")/arbre-essai.sh"

attendre 'void f()
{
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("UPDATE T SET A = %1").arg(ZUBValSQLJet::Texte(a)));
}' 1 'src/a.cpp:3: requête de la copie web'
attendre 'void f()
{
    const QString condition = QStringLiteral("C = %1").arg(ZUBValSQLJet::Texte(c));
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM T WHERE ") + condition);
    ExecuterInstructionSurCopie(QStringLiteral("DELETE FROM T WHERE ") + condition);
}' 1 'src/a.cpp:5: requête de la copie web'
attendre 'void f()
{
    Envoyer(Copie, QStringLiteral("UPDATE T SET A = '"'"'%1'"'"'").arg(a));
}' 1 'src/a.cpp:3: requête de la copie web'
attendre 'void f()
{
    FDonnees.LignesVistane.append({1, QStringLiteral("UPDATE T SET A = \"%1\"").arg(a)});
}' 1 'src/a.cpp:3: requête de la copie web'
attendre 'void f()
{
    const QString dossier = QStringLiteral("C = %1").arg(ZUBValSQLJet::Texte(c));
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM T WHERE ") + dossier);
    auto lu = Lire(QStringLiteral("SELECT A FROM T WHERE %1").arg(dossier));
    const QString a = lu->FieldByName(QStringLiteral("A")).AsString();
    ExecuterEtCopier(QStringLiteral("X = %1").arg(ZUBValSQLJet::Texte(a)), QStringLiteral("X = %1").arg(TexteCopieWeb(a)));
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("UPDATE T SET D = %1, A = %2 WHERE N = %3")
                            .arg(DateCopieWeb(d), TexteCopieWeb(a), QString::number(n)));
}' 0 'aucune requête de la copie web'
exit $echec
