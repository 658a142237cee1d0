#!/usr/bin/env bash
# scripts/verifier-copie-web on small trees: a copy statement with a Jet literal, directly or through
# a local name, or with a value pasted between quotes fails; the copy's literals, the dossier's own
# statements and values read from a query pass; tests/ is not read.
set -euo pipefail
script=$1
arbre=$(mktemp -d)
trap 'rm -rf "$arbre"' EXIT
echec=0

attendre() {  # source, exit code, text the output must hold
  rm -rf "$arbre"/* && mkdir -p "$arbre/src" "$arbre/tests"
  printf '%s\n' "$1" > "$arbre/src/a.cpp"
  printf '%s\n' 'void t()
{
    ExecuterSurCopie({ZUBValSQLJet::Texte(x)});
}' > "$arbre/tests/t.cpp"
  local sortie code=0
  sortie=$(python3 "$script" "$arbre" 2>&1) || code=$?
  if [ "$code" != "$2" ] || ! grep -qF -- "$3" <<< "$sortie"; then
    printf 'échec : %s\na donné le code %s (attendu %s) et :\n%s\n(attendu : %s)\n\n' "$1" "$code" "$2" "$sortie" "$3"
    echec=1
  fi
}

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
