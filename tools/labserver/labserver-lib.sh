#!/usr/bin/env bash
# Shared by start-lab-server.sh and the test servers: creates the laboratory's database in a
# running PostgreSQL cluster from schema.sql and demo-data.sql (UTF-8, as the laboratory's).

QN_LAB_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# qn_lab_create_database RUNNER PGBIN PORT SUPERUSER DBNAME
# RUNNER is a command prefix that runs the server's tools as the cluster's owner (may be empty).
qn_lab_create_database() {
    local runner="$1" pgbin="$2" port="$3" superuser="$4" dbname="$5"
    $runner "$pgbin/createdb" -h 127.0.0.1 -p "$port" -U "$superuser" -E UTF8 -T template0 \
        --lc-collate=C --lc-ctype=C "$dbname"
    $runner "$pgbin/psql" -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U "$superuser" -d "$dbname" \
        -f "$QN_LAB_DIR/schema.sql" -f "$QN_LAB_DIR/demo-data.sql" >/dev/null
}
