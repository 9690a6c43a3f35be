#!/usr/bin/env bash
# Builds the Debian package and tries it as an installation would run it: extracted into a
# temporary root with a read-only program directory and run by an unprivileged user (when run as
# root; otherwise by this user), from --version to a backup and its restoring. Checks the
# package's contents and dependencies, and lintian's verdict when lintian is there.
# Usage: tools/package/check-package.sh [BUILD-DIR]
set -euo pipefail

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root_dir/build}" && pwd)"
sample="$root_dir/tools/sample-data/amostras-exemplo.sql"
test_user=61017

fail() {
    echo "check-package: $*" >&2
    exit 1
}

cmake --build "$build" --target package >/dev/null
deb="$(ls -t "$build"/leitor-ensaios_*_amd64.deb 2>/dev/null | head -1)"
[ -n "$deb" ] || fail "o pacote não foi gerado em $build"

contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for path in ./opt/leitor-ensaios/leitor-ensaios ./opt/leitor-ensaios/Lib/leitor-ensaios-programa \
    ./opt/leitor-ensaios/Lib/firebird/firebird.conf \
    ./opt/leitor-ensaios/help/index.html ./usr/bin/leitor-ensaios \
    ./usr/share/applications/leitor-ensaios.desktop \
    ./usr/share/icons/hicolor/48x48/apps/leitor-ensaios.png \
    ./usr/share/icons/hicolor/256x256/apps/leitor-ensaios.png \
    ./usr/share/icons/hicolor/scalable/apps/leitor-ensaios.svg \
    ./usr/share/man/man1/leitor-ensaios.1.gz ./usr/share/doc/leitor-ensaios/copyright; do
    grep -qx -- "$path" <<<"$contents" || fail "falta $path no pacote"
done
if grep -E '^\./opt/leitor-ensaios/(Data|System)/' <<<"$contents"; then
    fail "o pacote leva dados ou configurações de um usuário"
fi
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6sql6-ibase libqt6sql6-psql firebird3.0-server-core oxygen-icon-theme \
    qt6-translations-l10n libqt6core6 libfbclient2 libxlsxwriter4; do
    grep -q "\b$package\b" <<<"$depends" || fail "falta a dependência $package"
done
if command -v lintian >/dev/null 2>&1; then
    verdict="$(lintian "$deb" 2>/dev/null || true)"
    if grep -q '^E:' <<<"$verdict"; then
        echo "$verdict" >&2
        fail "lintian encontrou erros"
    fi
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
dpkg-deb -x "$deb" "$work/root"
chmod -R a-w "$work/root/opt"
home="$work/home"
mkdir -p "$home"
cp "$sample" "$work/amostras.sql"
chmod 644 "$work/amostras.sql"
runner=()
if [ "$(id -u)" -eq 0 ]; then
    chown "$test_user:$test_user" "$home"
    runner=(setpriv --reuid "$test_user" --regid "$test_user" --clear-groups)
fi
program() {
    env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
        "${runner[@]}" "$work/root/opt/leitor-ensaios/leitor-ensaios" "$@"
}

program --version | grep -qx 'leitor-ensaios [0-9.]*' || fail "--version"
data="$home/.local/share/leitor-ensaios"
program --setup | grep -qx "Pasta dos dados: $data/" || fail "--setup não usou $data"
program --import "$work/amostras.sql" >"$work/import.log" || fail "--import: $(tail -3 "$work/import.log")"
program --frota --cliente 101 --saida "$home/antes.csv" >/dev/null || fail "--frota"
program --backup "$home/copia.fbk" >/dev/null || fail "--backup"
program --import "$work/amostras.sql" >/dev/null || fail "segundo --import"
program --restaurar "$home/copia.fbk" >"$work/restore.log" || fail "--restaurar: $(cat "$work/restore.log")"
grep -qx '  aac: 227' "$work/restore.log" || fail "a restauração não trouxe as 227 amostras"
program --frota --cliente 101 --saida "$home/depois.csv" >/dev/null || fail "--frota depois"
cmp -s "$home/antes.csv" "$home/depois.csv" || fail "a frota restaurada difere da copiada"
for file in "$data/Data/qn.fdb" "$data/Data/qn.fdb.anterior" "$data/System/conn.ini" \
    "$data/System/install.ini"; do
    [ "$(stat -c %a "$file")" = 600 ] || fail "$file não é 0600"
done
for folder in "$data" "$data/Data" "$data/System"; do
    [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder não é 0700"
done
[ ! -e "$work/root/opt/leitor-ensaios/Data" ] || fail "o diretório do programa recebeu dados"
echo "Pacote conferido: $(basename "$deb")"
