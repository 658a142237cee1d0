# Sourced by the tests of the source checks: attendre runs the check ($script) on a small tree
# whose src/a.cpp is the given source and whose tests/t.cpp holds $source_tests (for a check that
# skips tests/, a source it would refuse); it records a wrong exit code or a missing text of the
# output in $echec.
arbre=$(mktemp -d)
trap 'rm -rf "$arbre"' EXIT
echec=0

attendre() {  # source, exit code, text the output must hold
  rm -rf "$arbre"/* && mkdir -p "$arbre/src" "$arbre/tests"
  printf '%s\n' "$1" > "$arbre/src/a.cpp"
  printf '%s\n' "$source_tests" > "$arbre/tests/t.cpp"
  local sortie code=0
  sortie=$(python3 "$script" "$arbre" 2>&1) || code=$?
  if [ "$code" != "$2" ] || ! grep -qF -- "$3" <<< "$sortie"; then
    printf 'échec : %s\na donné le code %s (attendu %s) et :\n%s\n(attendu : %s)\n\n' "$1" "$code" "$2" "$sortie" "$3"
    echec=1
  fi
}
