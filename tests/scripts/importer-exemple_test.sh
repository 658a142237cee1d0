#!/usr/bin/env bash
# scripts/importer-exemple run twice into one folder, as the README's main command is: both runs end
# with 0; the first makes the firm and imports every entry, the second says the firm was there and
# that its entries were imported already, and imports none again. The package installation and the
# build are stood in for (the program is the one built).
set -euo pipefail
source=$1
build=$2
arbre=$(mktemp -d)
trap 'rm -rf "$arbre"' EXIT
mkdir -p "$arbre/top/scripts" "$arbre/tmp" "$arbre/home"
cp "$source/scripts/importer-exemple" "$source/scripts/creer-cabinet" "$arbre/top/scripts/"
cp -r "$source/exemples" "$arbre/top/"
for outil in install-deps build; do
  printf '#!/bin/sh\nexit 0\n' > "$arbre/top/scripts/$outil"
  chmod +x "$arbre/top/scripts/$outil"
done
export MELIX_BUILD_DIR=$build TMPDIR=$arbre/tmp HOME=$arbre/home
echec=0

lancer() {  # run number, texts the output must hold, text it must not hold
  local sortie code=0
  sortie=$(bash "$arbre/top/scripts/importer-exemple" "$arbre/exemple" 2>&1) || code=$?
  if [ "$code" != 0 ]; then
    printf 'exécution %s : code %s\n%s\n\n' "$1" "$code" "$sortie"
    echec=1
  fi
  local attendu
  while IFS= read -r attendu; do
    [ -z "$attendu" ] && continue
    if ! grep -qF -- "$attendu" <<< "$sortie"; then
      printf 'exécution %s : « %s » manque dans :\n%s\n\n' "$1" "$attendu" "$sortie"
      echec=1
    fi
  done <<< "$2"
  if grep -qF -- "$3" <<< "$sortie"; then
    printf 'exécution %s : « %s » ne devait pas paraître dans :\n%s\n\n' "$1" "$3" "$sortie"
    echec=1
  fi
}

lancer 1 'Cabinet créé
Code de sortie : 0
22 ligne(s) importée(s), 0 refusée(s)' 'déjà'
lancer 2 'Cabinet de l'"'"'exemple déjà présent
Code de sortie : 0
0 ligne(s) importée(s), 0 refusée(s), 22 déjà importée(s)' 'Cabinet créé'
exit $echec
