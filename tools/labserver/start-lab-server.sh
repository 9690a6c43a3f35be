#!/usr/bin/env bash
# A throwaway laboratory server for trying the online update: a PostgreSQL cluster on 127.0.0.1
# holding the laboratory's tables with demo data, and a System/conn.ini pointing at it.
#
#   tools/labserver/start-lab-server.sh build/app     start it, configure that program directory
#   tools/labserver/start-lab-server.sh --stop        stop it and delete its files
#
# Environment: QN_LAB_PORT (default 55432), QN_LAB_STATE (default /tmp/qn-labserver).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/labserver-lib.sh"

STATE="${QN_LAB_STATE:-/tmp/qn-labserver}"
PORT="${QN_LAB_PORT:-55432}"
PGBIN="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
RUNNER=""
if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root: the cluster then belongs to the postgres user.
    RUNNER="runuser -u postgres --"
fi

if [ "${1:-}" = "--stop" ]; then
    if [ -d "$STATE/pg" ]; then
        $RUNNER "$PGBIN/pg_ctl" -D "$STATE/pg" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$STATE"
    echo "Servidor de demonstração parado."
    exit 0
fi

APPDIR="${1:?uso: $0 DIRETORIO_DO_PROGRAMA | --stop}"
APPDIR="$(cd "$APPDIR" && pwd)"
[ -x "$APPDIR/leitor-ensaios" ] || { echo "Programa não encontrado em $APPDIR" >&2; exit 1; }
[ -d "$STATE/pg" ] && { echo "Já existe um servidor em $STATE; pare-o com --stop." >&2; exit 1; }

mkdir -p "$STATE"
chmod 755 "$STATE"
[ -n "$RUNNER" ] && chown postgres "$STATE"
# Only local connections are possible (listen on 127.0.0.1), so the cluster trusts them.
$RUNNER "$PGBIN/initdb" -D "$STATE/pg" -U quenara --auth=trust -E UTF8 --locale=C >/dev/null
$RUNNER "$PGBIN/pg_ctl" -D "$STATE/pg" -l "$STATE/pg.log" -w \
    -o "-p $PORT -k $STATE -c listen_addresses=127.0.0.1" start >/dev/null
qn_lab_create_database "$RUNNER" "$PGBIN" "$PORT" quenara quenara

"$APPDIR/leitor-ensaios" --setup >/dev/null
"$APPDIR/leitor-ensaios" --set-server "127.0.0.1:$PORT" --server-user quenara

cat <<TEXT
Servidor do laboratório de demonstração em 127.0.0.1:$PORT (banco "quenara").
$APPDIR/System/conn.ini aponta para ele.

Em "Ferramentas > Análises On-Line..." digite:
  Código de Cliente 101, C.N.P.J. 12.345.678/0001-99, senha quenara
  Código de Cliente 102, C.N.P.J. 23.456.789/0001-10 (sem senha: defina uma nova)
  Código de Cliente 103, C.N.P.J. 34.567.890/0002-21, senha Laudo2026
Para parar: $0 --stop
TEXT
