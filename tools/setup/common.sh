#!/usr/bin/env bash
# Shared by ./run and ./test: installs the Debian packages that are missing and builds.
set -euo pipefail

QN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QN_BUILD="${QN_BUILD:-$QN_ROOT/build}"

QN_RUN_PACKAGES=(
    qt6-base-dev libqt6opengl6-dev libgl-dev libqt6sql6-ibase libqt6sql6-psql libpq-dev qt6-charts-dev
    qt6-svg-dev oxygen-icon-theme
    qt6-translations-l10n libxlsxwriter-dev libcurl4-openssl-dev fonts-liberation
    firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
    cmake ninja-build g++ pkg-config
)
QN_TEST_PACKAGES=(
    postgresql firebird3.0-server xvfb xauth poppler-utils python3-openpyxl python3-aiosmtpd imagemagick
    dpkg-dev file lintian
)

qn_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Instale como administrador: $*" >&2
        return 1
    fi
}

# Installs only what is missing, so a second run costs a dpkg query.
qn_ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Instalando pacotes: ${missing[*]}"
        qn_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        qn_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

qn_build() {
    cmake -S "$QN_ROOT" -B "$QN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$QN_BUILD"
}
