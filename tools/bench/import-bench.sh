#!/bin/bash
# Times `leitor-ensaios --import` end to end (the file's lines, then the staging processing) on
# fresh copies of an empty database, for 1,000 and 10,000 samples, and prints lines and samples
# per second, peak memory, the growth ratio time(10,000)/time(1,000), and as the reference the
# time the Firebird engine itself (isql-fb) takes to execute the same lines in one transaction.
# Then, for the largest file, where the time goes (build/bench/bench_import): the lines, the
# conditions read before and after for the digest, and the processing of the staged samples, on
# an empty database, with the same file again, and for a later delivery of 30 samples of
# equipment already stored.
#
#   tools/bench/import-bench.sh [BUILD_DIR]      (default: build)
#
# The program runs from a scratch program directory (a copy of the executable and its Lib/),
# so the database of BUILD_DIR/app is never touched.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
app=$build/app
sizes=${QN_BENCH_SIZES:-"1000 10000"}

if [ ! -x "$app/leitor-ensaios" ]; then
    echo "program not found: $app/leitor-ensaios (build first)" >&2
    exit 1
fi
command -v isql-fb >/dev/null || { echo "isql-fb not found (package firebird3.0-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prog=$work/prog
mkdir -p "$prog" "$work/lock"
cp "$app/leitor-ensaios" "$prog/"
# A copy, not a link: the engine refuses a character-set module reached through a symlink.
cp -r "$app/Lib" "$prog/Lib"
"$prog/leitor-ensaios" --setup >/dev/null
cp "$prog/Data/qn.fdb" "$work/empty.fdb"

seconds() {  # wall-clock field of /usr/bin/time -v: [h:]m:ss.ss
    awk -F': ' '/Elapsed \(wall clock\)/ {
        n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"
}

reference() {  # file charset tag -> seconds isql takes for the file's lines in one transaction
    cp "$work/empty.fdb" "$work/reference.fdb"
    { echo "SET AUTODDL OFF;"; cat "$1"; echo "COMMIT;"; } >"$work/reference.sql"
    env -u FIREBIRD FIREBIRD_LOCK="$work/lock" /usr/bin/time -v -o "$work/reftime-$3.txt" \
        isql-fb -q -b -ch "$2" -user SYSDBA "$work/reference.fdb" -i "$work/reference.sql" \
        >/dev/null
    seconds "$work/reftime-$3.txt"
}

echo "time: --import end to end (lines, then processing); engine: isql-fb running the same lines"
echo "in one transaction (WIN1252 = the database's character set; UTF8 = as the program connects)"
printf '%8s %8s %9s %9s %10s %8s %13s %10s %10s\n' samples lines "time(s)" lines/s samples/s \
    "peak MB" "engine WIN1252" "engine UTF8" "ratio"
declare -A elapsed
for n in $sizes; do
    file=$work/bench-$n.sql
    /usr/bin/python3 "$here/make-bench-import.py" --samples "$n" --output "$file"
    lines=$(wc -l <"$file")

    cp "$work/empty.fdb" "$prog/Data/qn.fdb"
    /usr/bin/time -v -o "$work/time-$n.txt" "$prog/leitor-ensaios" --import "$file" \
        >"$work/out-$n.txt" 2>"$work/err-$n.txt" || {
        echo "import of $n samples failed:" >&2
        cat "$work/err-$n.txt" >&2
        exit 1
    }
    if grep -q '^ERRO: ' "$work/out-$n.txt"; then
        echo "import of $n samples rejected lines:" >&2
        grep -m 5 '^ERRO: ' "$work/out-$n.txt" >&2
        exit 1
    fi
    secs=$(seconds "$work/time-$n.txt")
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time-$n.txt")
    elapsed[$n]=$secs

    # The engine alone: the same lines in one transaction through isql, on its own copy, once
    # in the database's own character set and once over UTF-8, as the program connects.
    engine=$(reference "$file" WIN1252 "$n")
    iconv -f WINDOWS-1252 -t UTF-8 "$file" >"$work/utf8.sql"
    engine8=$(reference "$work/utf8.sql" UTF8 "$n-utf8")

    awk -v n="$n" -v l="$lines" -v t="$secs" -v r="$rss" -v e="$engine" -v u="$engine8" 'BEGIN {
        printf "%8d %8d %9.2f %9.0f %10.0f %8.1f %13.2fs %9.2fs %4.1f/%3.1f\n",
            n, l, t, l / t, n / t, r / 1024, e, u, t / e, t / u }'
done
echo "ratio: our time / engine time (WIN1252 / UTF8)"
set -- $sizes
if [ $# -ge 2 ]; then
    awk -v a="${elapsed[$1]}" -v b="${elapsed[$2]}" -v x="$1" -v y="$2" \
        'BEGIN { printf "time(%d)/time(%d) = %.2f (linear: %.0f)\n", y, x, b / a, y / x }'
fi

phases=$build/bench/bench_import
if [ -x "$phases" ]; then
    last=${sizes##* }
    later=$work/later-30.sql
    # New samples of stored equipment: two samples per serial from the largest file's end on.
    /usr/bin/python3 "$here/make-bench-import.py" --samples 30 --first $((100000 + last)) \
        --per-serial 2 --output "$later"
    echo
    echo "phases of the import of $last samples (bench_import):"
    TMPDIR=$work "$phases" "$work/bench-$last.sql" "$later"
fi
