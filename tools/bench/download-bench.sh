#!/bin/bash
# Times the download of new results from a laboratory server against the import of the same rows
# from a file: a throwaway PostgreSQL on 127.0.0.1 gets the laboratory's tables and one client
# with 5,000 released samples of 1,000 transformers (about 35,000 rows), and
# build/bench/bench_download runs both.
#
#   tools/bench/download-bench.sh [BUILD_DIR]      (default: build)
#
# Environment: QN_BENCH_SAMPLES (default 5000), QN_BENCH_PER_SERIAL (samples of each transformer,
# default 5), QN_BENCH_RUNS (default 3).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
samples=${QN_BENCH_SAMPLES:-5000}
runs=${QN_BENCH_RUNS:-3}
per_serial=${QN_BENCH_PER_SERIAL:-5}

if [ ! -x "$build/bench/bench_download" ]; then
    echo "benchmark not found: $build/bench/bench_download (build first)" >&2
    exit 1
fi

source "$root/tools/setup/test-servers.sh"
work=$(mktemp -d)
trap 'qn_stop_test_servers; rm -rf "$work"' EXIT
qn_start_test_servers

/usr/bin/python3 "$here/make-bench-import.py" --samples "$samples" --clients 1 \
    --per-serial "$per_serial" \
    --output "$work/bench.sql" --server "$work/server.sql"
# An empty laboratory database of the same schema, then the rows.
owner=${QN_PG_OWNER:+runuser -u $QN_PG_OWNER --}
$owner "$QN_PG_BIN/createdb" -h 127.0.0.1 -p "$QN_TEST_PGPORT" -U "$QN_TEST_PGUSER" -E UTF8 \
    -T template0 --lc-collate=C --lc-ctype=C quenara_bench
chmod 644 "$work/server.sql"
chmod 755 "$work"
$owner "$QN_PG_BIN/psql" -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$QN_TEST_PGPORT" \
    -U "$QN_TEST_PGUSER" -d quenara_bench -f "$root/tools/labserver/schema.sql" \
    -f "$work/server.sql" >/dev/null

echo "download of $samples samples ($per_serial per transformer) of one client from PostgreSQL"
echo "on 127.0.0.1, against"
echo "the import of the same rows from a file (--import), each on an empty local database"
env -u FIREBIRD -u FIREBIRD_LOCK "$build/bench/bench_download" 127.0.0.1 "$QN_TEST_PGPORT" \
    "$QN_TEST_PGUSER" quenara_bench 1 "$work/bench.sql" "$runs"
