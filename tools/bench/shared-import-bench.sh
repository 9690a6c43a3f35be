#!/bin/bash
# Four workstations on one database of a Firebird server: each imports a file of its own
# (different samples and equipment, the same clients, fluids and categories) at the same time,
# against one workstation importing the same four files one after another into a fresh database
# on the same server. Prints the wall-clock time of each way, samples per second, and the stored
# samples afterwards (which must be all of them in both ways).
#
#   tools/bench/shared-import-bench.sh [BUILD_DIR]      (default: build)
#   QN_BENCH_SAMPLES=2000 (samples per file)
#
# The server is a private one on 127.0.0.1 (firebird3.0-server's binary, as ./test starts it),
# stopped at the end; the program runs from scratch program directories, never BUILD_DIR/app.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
app=$build/app
samples=${QN_BENCH_SAMPLES:-2000}
stations=4

if [ ! -x "$app/leitor-ensaios" ]; then
    echo "program not found: $app/leitor-ensaios (build first)" >&2
    exit 1
fi
[ -x /usr/sbin/firebird ] || { echo "Firebird server not found (package firebird3.0-server)" >&2; exit 1; }

work=$(mktemp -d)
source "$root/tools/setup/test-servers.sh"
trap 'qn_stop_test_servers; rm -rf "$work"' EXIT
qn_start_firebird_server "$work/server"
printf '%s\n' "$QN_TEST_FB_PASSWORD" >"$work/password"

# A program directory pointed at a server database and set up (the first one creates it).
station() {  # dir database
    mkdir -p "$1"
    cp "$app/leitor-ensaios" "$1/"
    # A copy, not a link: the engine refuses a character-set module reached through a symlink.
    cp -r "$app/Lib" "$1/Lib"
    "$1/leitor-ensaios" --set-database "$2" --db-password-file "$work/password" >/dev/null
    "$1/leitor-ensaios" --setup >/dev/null
}

stored() {  # database -> number of stored samples
    echo "select count(*) from aac;" |
        isql-fb -q -user SYSDBA -password "$QN_TEST_FB_PASSWORD" "$1" | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }'
}

now() { date +%s.%N; }

for i in $(seq 1 $stations); do
    /usr/bin/python3 "$here/make-bench-import.py" --samples "$samples" \
        --first $((100000 + (i - 1) * samples)) --output "$work/station-$i.sql"
done

server="$QN_TEST_FB_HOST/$QN_TEST_FB_PORT"
parallel_db="$server:$QN_TEST_FB_DIR/parallel.fdb"
serial_db="$server:$QN_TEST_FB_DIR/serial.fdb"
for i in $(seq 1 $stations); do
    station "$work/ws-$i" "$parallel_db"
done
station "$work/alone" "$serial_db"

start=$(now)
pids=()
for i in $(seq 1 $stations); do
    "$work/ws-$i/leitor-ensaios" --import "$work/station-$i.sql" >"$work/ws-$i.out" 2>&1 &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
parallel=$(echo "$(now) - $start" | bc)
[ "$failed" -eq 0 ] || { echo "a workstation's import failed:" >&2; tail -n 5 "$work"/ws-*.out >&2; exit 1; }

start=$(now)
for i in $(seq 1 $stations); do
    "$work/alone/leitor-ensaios" --import "$work/station-$i.sql" >"$work/alone-$i.out" 2>&1 || {
        echo "import $i failed:" >&2; tail -n 5 "$work/alone-$i.out" >&2; exit 1; }
done
serial=$(echo "$(now) - $start" | bc)

total=$((samples * stations))
echo "$stations files of $samples samples ($total in all) into one database on a Firebird server at 127.0.0.1"
printf '%-44s %9s %10s %8s\n' "" "time(s)" samples/s stored
awk -v t="$parallel" -v n="$total" -v s="$(stored "$parallel_db")" -v w="$stations" 'BEGIN {
    printf "%-44s %9.2f %10.0f %8d\n", w " workstations at the same time", t, n / t, s }'
awk -v t="$serial" -v n="$total" -v s="$(stored "$serial_db")" 'BEGIN {
    printf "%-44s %9.2f %10.0f %8d\n", "1 workstation, the files one after another", t, n / t, s }'
awk -v a="$serial" -v b="$parallel" 'BEGIN { printf "speed-up: %.2f\n", a / b }'
echo "cores: $(nproc)"
