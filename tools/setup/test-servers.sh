#!/usr/bin/env bash
# A throwaway PostgreSQL cluster, an SMTP server and a Firebird 3 server, all on 127.0.0.1 only,
# for the tests.
# Sourced by ./test; exports QN_TEST_PG*, QN_TEST_LAB_DATABASE, QN_TEST_SMTP_* and QN_TEST_FB_* for
# the test programs.

QN_SERVERS_DIR=""
QN_PG_BIN=""
QN_PG_OWNER=""
QN_SMTP_PID=""
QN_FB_PID=""

qn_free_port() {
    /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

# The server refuses to run as root: as root, the cluster belongs to the postgres user.
qn_pg() {
    if [ -n "$QN_PG_OWNER" ]; then
        runuser -u "$QN_PG_OWNER" -- "$@"
    else
        "$@"
    fi
}

qn_start_test_servers() {
    QN_SERVERS_DIR="$(mktemp -d /tmp/qn-test-servers.XXXXXX)"
    chmod 755 "$QN_SERVERS_DIR"
    QN_PG_BIN="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
    if [ "$(id -u)" -eq 0 ]; then
        QN_PG_OWNER=postgres
        chown "$QN_PG_OWNER" "$QN_SERVERS_DIR"
    fi
    local port
    port="$(qn_free_port)"
    qn_pg "$QN_PG_BIN/initdb" -D "$QN_SERVERS_DIR/pg" -U qn_test --auth=trust -E UTF8 --locale=C >/dev/null
    qn_pg "$QN_PG_BIN/pg_ctl" -D "$QN_SERVERS_DIR/pg" -l "$QN_SERVERS_DIR/pg.log" -w \
        -o "-p $port -k $QN_SERVERS_DIR -c listen_addresses=127.0.0.1" start >/dev/null
    # The laboratory's server keeps its texts in LATIN1.
    qn_pg "$QN_PG_BIN/createdb" -h 127.0.0.1 -p "$port" -U qn_test -E LATIN1 -T template0 \
        --lc-collate=C --lc-ctype=C quenara_test
    export QN_TEST_PGHOST=127.0.0.1 QN_TEST_PGPORT="$port" QN_TEST_PGUSER=qn_test QN_TEST_PGDATABASE=quenara_test
    # The laboratory's server with its demo data, as tools/labserver/start-lab-server.sh makes it.
    source "$(dirname "${BASH_SOURCE[0]}")/../labserver/labserver-lib.sh"
    qn_lab_create_database "${QN_PG_OWNER:+runuser -u $QN_PG_OWNER --}" "$QN_PG_BIN" "$port" qn_test quenara
    export QN_TEST_LAB_DATABASE=quenara

    local smtp_port
    smtp_port="$(qn_free_port)"
    # Accepts the login qn_mail / segredo-de-teste and keeps each message as a file in mail/.
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/smtp-test-server.py" "$smtp_port" \
        "$QN_SERVERS_DIR/mail" qn_mail segredo-de-teste >"$QN_SERVERS_DIR/smtp.log" 2>&1 &
    QN_SMTP_PID=$!
    export QN_TEST_SMTP_HOST=127.0.0.1 QN_TEST_SMTP_PORT="$smtp_port" QN_TEST_SMTP_USER=qn_mail \
        QN_TEST_SMTP_PASSWORD=segredo-de-teste QN_TEST_SMTP_MAILDIR="$QN_SERVERS_DIR/mail"
    # The tests connect at once: wait until the server answers.
    qn_wait_for_port "$smtp_port"
    qn_start_firebird_server "$QN_SERVERS_DIR/fb"
}

qn_wait_for_port() {
    local tries=0
    until /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $1), 1)" 2>/dev/null; do
        tries=$((tries + 1)); [ "$tries" -gt 50 ] && break; sleep 0.1
    done
}

# A Firebird 3 server of its own (firebird3.0-server's binary, never the system service): run as
# the current user from DIR, with its own firebird.conf, security database and lock directory,
# listening on 127.0.0.1 only. Databases may be created in DIR/db. Exports QN_TEST_FB_HOST,
# QN_TEST_FB_PORT, QN_TEST_FB_DIR, QN_TEST_FB_USER and QN_TEST_FB_PASSWORD.
qn_start_firebird_server() {
    local dir="$1"
    qn_prepare_firebird_server "$dir"
    FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" /usr/sbin/firebird >"$dir/server.log" 2>&1 &
    QN_FB_PID=$!
    qn_wait_for_port "$QN_TEST_FB_PORT"
}

# The folder of such a server, ready to run: its configuration (on a free port), security
# database, lock directory and database folder. Exports the same QN_TEST_FB_* variables. A test
# that stops the server runs one of its own from such a folder (FIREBIRD=DIR FIREBIRD_LOCK=DIR/lock
# /usr/sbin/firebird).
qn_prepare_firebird_server() {
    local dir="$1" root port entry
    root="$(dirname "$(ls -d /usr/lib/*/firebird/3.0/plugins /usr/lib/firebird/3.0/plugins 2>/dev/null | head -n 1)")"
    mkdir -p "$dir/intl" "$dir/lock" "$dir/db"
    for entry in plugins plugins.conf firebird.msg lib UDF; do
        if [ -e "$root/$entry" ]; then ln -s "$root/$entry" "$dir/$entry"; fi
    done
    # The engine refuses a character-set module reached through a symlink.
    cp -L "$root/intl/libfbintl.so" "$root/intl/fbintl.conf" "$dir/intl/"
    port="$(qn_free_port)"
    printf '%s\n' "ServerMode = Super" "RemoteServicePort = $port" "RemoteBindAddress = 127.0.0.1" \
        "SecurityDatabase = $dir/security3.fdb" "IpcName = qn_test_fb_$port" \
        "DatabaseAccess = Restrict $dir/db" "AuthServer = Srp" "UserManager = Srp" >"$dir/firebird.conf"
    QN_TEST_FB_PASSWORD=fb-teste
    # The security database, made by the embedded engine under this configuration.
    echo "create database '$dir/security3.fdb'; create user SYSDBA password '$QN_TEST_FB_PASSWORD'; commit;" |
        FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" isql-fb -q -user SYSDBA >"$dir/setup.log" 2>&1
    export QN_TEST_FB_HOST=127.0.0.1 QN_TEST_FB_PORT="$port" QN_TEST_FB_DIR="$dir/db" \
        QN_TEST_FB_USER=SYSDBA QN_TEST_FB_PASSWORD
}

qn_stop_test_servers() {
    if [ -n "$QN_FB_PID" ]; then
        # The server takes SIGTERM as a request to close its attachments first; the databases
        # are throwaway, so after a short wait it is ended outright.
        kill "$QN_FB_PID" 2>/dev/null || true
        local tries=0
        while kill -0 "$QN_FB_PID" 2>/dev/null && [ "$tries" -lt 20 ]; do
            tries=$((tries + 1)); sleep 0.1
        done
        kill -KILL "$QN_FB_PID" 2>/dev/null || true
        wait "$QN_FB_PID" 2>/dev/null || true
    fi
    if [ -n "$QN_SMTP_PID" ]; then
        kill "$QN_SMTP_PID" 2>/dev/null || true
    fi
    if [ -n "$QN_SERVERS_DIR" ] && [ -d "$QN_SERVERS_DIR/pg" ]; then
        qn_pg "$QN_PG_BIN/pg_ctl" -D "$QN_SERVERS_DIR/pg" -m fast -w stop >/dev/null 2>&1 || true
    fi
    [ -n "$QN_SERVERS_DIR" ] && rm -rf "$QN_SERVERS_DIR"
}
