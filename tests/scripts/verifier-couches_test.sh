#!/usr/bin/env bash
# scripts/verifier-couches on small trees: layers in order pass; libraries that link each other,
# a folder whose band another folder's library cuts, a product that links, compiles or includes the
# test support (adding its folder is allowed), and a link it cannot read fail.
set -euo pipefail
script=$1
exemples=$2
echec=0

attendre() {  # tree, exit code, text the output must hold
  local sortie code=0
  sortie=$(python3 "$script" "$exemples/$1" 2>&1) || code=$?
  if [ "$code" != "$2" ] || ! grep -qF -- "$3" <<< "$sortie"; then
    echo "échec : $1 a donné le code $code (attendu $2) et :"
    echo "$sortie"
    echo "(attendu : $3)"
    echo
    echec=1
  fi
}

attendre bon 0 "3 bibliothèques, couches en ordre"
attendre cercle 1 "cercle entre a, b : a -> b -> a"
attendre bande 1 "bande rompue : milieu (milieu) est lié par bas_fenetres (bas/fenetres) et lie bas (bas), tous deux dans bas/"
attendre soutien 1 "soutien de test dans le produit : programme -> a -> aide"
attendre soutien 1 "soutien de test dans le produit : a/a.cpp inclut Aide.h"
attendre soutien 1 "soutien de test dans le produit : CMakeLists.txt, ligne 7, target_sources nomme tests/support/aide/aide.cpp"
if python3 "$script" "$exemples/soutien" 2>&1 | grep -q add_subdirectory; then
  echo "échec : soutien signale l'ajout du dossier tests/support"
  echec=1
fi
attendre illisible 2 'nom de cible illisible sans configuration : ${utilisateur}'
exit $echec
