#!/usr/bin/env bash
# scripts/install-deps touches the system MariaDB service only when it has just installed the
# server package. The package and service tools are stand-ins that write what they are asked.
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
cat > "$tmp/bin/dpkg-query" <<'E'
#!/usr/bin/env bash
grep -qx -- "${@: -1}" "$ABSENTS" && exit 1
printf 'install ok installed'
E
for outil in apt-get systemctl sudo; do
  printf '#!/usr/bin/env bash\necho "%s $*" >> "$JOURNAL"\n' "$outil" > "$tmp/bin/$outil"
done
chmod +x "$tmp/bin/"*

lancer() {
  : > "$tmp/journal"
  printf '%s\n' "$@" > "$tmp/absents"
  PATH="$tmp/bin:$PATH" ABSENTS="$tmp/absents" JOURNAL="$tmp/journal" bash "$script" > /dev/null
}

lancer libzip-dev
if grep -q systemctl "$tmp/journal"; then
  echo "échec : le service MariaDB a été touché alors que le serveur était déjà installé"
  exit 1
fi
lancer mariadb-server libzip-dev
if ! grep -q "systemctl disable --now mariadb" "$tmp/journal"; then
  echo "échec : le service du serveur tout juste installé n'a pas été arrêté"
  exit 1
fi
lancer
if [ -s "$tmp/journal" ]; then
  echo "échec : rien ne manquait et pourtant : $(cat "$tmp/journal")"
  exit 1
fi
echo "install-deps : service MariaDB touché seulement après l'installation du serveur"
