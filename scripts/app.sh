#!/usr/bin/env bash
# Runs the application: installs what is missing, builds, starts a private PostgreSQL with
# schema and demo data and lighttpd on a free local port, prints the address and the demo
# logins, and stops everything on Ctrl-C.
#   VOR_RUN_DIR   where the database, logs and served files live (default /var/lib/vor,
#                 which survives a reboot; never under /tmp)
#   VOR_PORT      the web server's port (default: the first free one from 8080)
#   VOR_RESET=1   reload the demo database even when one exists
#   VOR_COMPANY='Name'  on a folder without a database: an empty company of that name instead
#                 of the demo, with one administrator (VOR_ADMIN, VOR_LANGUAGE,
#                 VOR_ADMIN_PASSWORD_FILE: scripts/company.sh)
#   VOR_SKIP_BUILD=1  use the programs already built in build/
#   VOR_LOG_MAX_MB  the most a log of the run may grow to before it is cut (default 100)
#   VOR_POOLER=0  the programs connect to PostgreSQL directly instead of through pgbouncer
#                 (session mode, scripts/pooler.sh), which the benchmark shows to be faster
# Locally nothing needs a password: the web server's account reaches pgbouncer, and pgbouncer
# PostgreSQL, on Unix sockets that no other account may use (scripts/pooler.sh, pg_start).
#   VOR_BACKUP_DIR  PostgreSQL archives its write-ahead log into this folder's wal/, for
#                 scripts/backup.sh and scripts/restore.sh (docs/backups.md)
#   VOR_TLS_CERT, VOR_TLS_KEY  a certificate and its key (PEM): the web server speaks HTTPS on
#                 VOR_PORT, and plain HTTP on VOR_HTTP_PORT (default: the first free port after
#                 it) is sent there (docs/https.md)
#   VOR_DB_HOST   serve the database of another installation instead of one of this folder's
#                 own (docs/several-web-servers.md); VOR_DB_PORT, VOR_DB_PASSWORD_FILE
#   VOR_BIND      the address the web server listens on (default 127.0.0.1)
#   VOR_HTTPS=1   the application is reached over HTTPS through a TLS proxy in front of the
#                 web server: session cookies are marked Secure (scripts/install-web.sh)
# When the port is taken or a service does not start, it says so, stops what it started and
# exits with a non-zero code; it prints the address only once that address serves this run's
# pages. While it serves, a PostgreSQL, pgbouncer or lighttpd of this run that died (its
# process-id file left behind, its process gone) is started again, and it says so; one stopped
# on purpose (scripts/stop-app.sh, pg_ctl stop) is left stopped. Ctrl-C stops the web server
# gracefully (running requests finish, for at most VOR_STOP_WAIT seconds, default 10), then
# pgbouncer and PostgreSQL.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$REPO/scripts/company.sh"

RUN="$(run_dir)"
BUILD="$REPO/build"
PGDIR="$RUN/pg"
POOLER="${VOR_POOLER:-1}"
STAGE="installing packages"
SERVING=0 PG_STARTED=0 POOLER_STARTED=0 LIGHTTPD_PID=

fail() {
  echo "app.sh: $*" >&2
  STAGE=
  exit 1
}

port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

free_port() {
  local p="$1"
  while port_taken "$p"; do p=$((p + 1)); done
  echo "$p"
}

# Stops what this run started, and only that. The web server first and gracefully: a request
# it is serving runs to its end (a row saved is answered as saved), new ones are turned away.
stop_services() {
  if [ -n "$LIGHTTPD_PID" ]; then
    rm -f "$RUN/lighttpd.pid"
    if process_runs "$LIGHTTPD_PID" lighttpd; then stop_gracefully "$LIGHTTPD_PID" "${VOR_STOP_WAIT:-10}"; fi
    wait "$LIGHTTPD_PID" 2>/dev/null
    LIGHTTPD_PID=
  fi
  if [ "$POOLER_STARTED" = 1 ]; then pooler_stop "$RUN/pooler"; fi
  if [ "$PG_STARTED" = 1 ]; then pg_stop "$PGDIR"; fi
}

on_exit() {
  local rc=$?
  trap - INT TERM EXIT
  set +e
  if [ "$rc" != 0 ] && [ -n "$STAGE" ]; then echo "app.sh: failed while $STAGE (exit $rc)" >&2; fi
  stop_services
  [ "$SERVING" = 1 ] && echo "Stopped."
  exit "$rc"
}

# Ctrl-C (or TERM) is the way to stop a running application; before that it cuts the start short.
on_signal() {
  if [ "$SERVING" = 1 ]; then exit 0; fi
  echo "app.sh: interrupted while $STAGE" >&2
  STAGE=
  exit "$1"
}
trap on_exit EXIT
trap 'on_signal 130' INT
trap 'on_signal 143' TERM

if [ -n "${VOR_PORT:-}" ]; then
  [[ "$VOR_PORT" =~ ^[0-9]+$ ]] && [ "$VOR_PORT" -ge 1 ] && [ "$VOR_PORT" -le 65535 ] ||
    fail "VOR_PORT=$VOR_PORT is not a port number"
  port_taken "$VOR_PORT" && fail "port $VOR_PORT is already in use; choose another with VOR_PORT or leave it unset"
fi

[[ "${VOR_LOG_MAX_MB:-100}" =~ ^[1-9][0-9]{0,5}$ ]] || fail "VOR_LOG_MAX_MB=$VOR_LOG_MAX_MB is not a number of megabytes"

# A company of its own is made only in a folder that holds no database; its administrator's
# password is asked for before the build, so that the person installing is not kept waiting.
if [ -n "${VOR_COMPANY+set}" ]; then
  [ ! -e "$PGDIR/data/PG_VERSION" ] ||
    fail "$RUN holds a database already; VOR_COMPANY makes a company only in a folder without one (choose another VOR_RUN_DIR)"
  [ "${VOR_RESET:-}" != 1 ] || fail "VOR_RESET=1 reloads the demo; leave it out with VOR_COMPANY"
  why=$(company_check) || fail "$why"
  STAGE="reading the administrator's password"
  company_read_password || fail "$COMPANY_ERROR"
fi

TLS=0
if [ -n "${VOR_TLS_CERT:-}${VOR_TLS_KEY:-}" ]; then
  [ -r "${VOR_TLS_CERT:-}" ] && [ -r "${VOR_TLS_KEY:-}" ] ||
    fail "HTTPS needs both VOR_TLS_CERT and VOR_TLS_KEY, readable PEM files"
  TLS=1
  if [ -n "${VOR_HTTP_PORT:-}" ]; then
    [[ "$VOR_HTTP_PORT" =~ ^[0-9]+$ ]] && [ "$VOR_HTTP_PORT" -ge 1 ] && [ "$VOR_HTTP_PORT" -le 65535 ] ||
      fail "VOR_HTTP_PORT=$VOR_HTTP_PORT is not a port number"
    port_taken "$VOR_HTTP_PORT" && fail "port $VOR_HTTP_PORT is already in use; choose another with VOR_HTTP_PORT"
  fi
fi

install_packages "${VOR_PACKAGES[@]}"
STAGE="building"
[ "${VOR_SKIP_BUILD:-}" = 1 ] || build_app "$BUILD"

STAGE="preparing $RUN"
mkdir -p "$RUN"
chmod 755 "$RUN"
PGPORT=5432
WEB_ACCOUNT=www-data

running=$(lighttpd_pid "$RUN")
[ -z "$running" ] || fail "the application already runs from $RUN (web server process $running); stop it first (Ctrl-C where it runs, or scripts/stop-app.sh $RUN)"
# What a run that was killed left behind.
"$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1 || true
rm -rf "$RUN/secret"   # the database password of earlier versions; no longer used
POOLER="${VOR_POOLER:-1}"
# VOR_DB_HOST: the database of another installation (its socket folder, or a host with the
# password in VOR_DB_PASSWORD_FILE): no PostgreSQL of this folder's own is started or loaded.
DB_HOST="${VOR_DB_HOST:-}"
if [ -n "$DB_HOST" ]; then
  [ "$POOLER" = 1 ] || fail "VOR_DB_HOST needs the pooler; leave VOR_POOLER unset"
  DB_PASSWORD=
  [ -z "${VOR_DB_PASSWORD_FILE:-}" ] || DB_PASSWORD=$(cat "$VOR_DB_PASSWORD_FILE") ||
    fail "VOR_DB_PASSWORD_FILE=$VOR_DB_PASSWORD_FILE cannot be read"
else
STAGE="starting PostgreSQL (log: $PGDIR/postgres.log)"
PG_STARTED=1
# Through the pooler only pgbouncer (as postgres) reaches PostgreSQL; without it, the programs.
if [ "$POOLER" = 1 ]; then
  pg_start "$PGDIR" "$PGPORT" peer
else
  pg_start "$PGDIR" "$PGPORT" peer "$WEB_ACCOUNT"
fi
STAGE="loading the demo database"
if [ -n "${VOR_COMPANY+set}" ]; then
  STAGE="making the company's database"
  make_company "$PGDIR" "$PGPORT" vor "$BUILD"
elif [ "${VOR_RESET:-}" = 1 ] || ! pg_super "$PGDIR" "$PGPORT" postgres -Atc "SELECT 1 FROM pg_database WHERE datname = 'vor'" | grep -q 1; then
  load_database "$PGDIR" "$PGPORT" vor
  # Registrations to invoice; the tests' databases start without any.
  psql_as_vor "$PGDIR" "$PGPORT" vor -f - < "$REPO/db/demo_registrations.sql" >/dev/null
  # A journalled invoice for the journal views and the accounting export.
  psql_as_vor "$PGDIR" "$PGPORT" vor -f - < "$REPO/db/demo_journal.sql" >/dev/null
else
  STAGE="bringing the database kept in $PGDIR up to the current schema"
  upgrade_database "$PGDIR" "$PGPORT" vor
fi
# A database kept from an earlier version folds only a to z in its searches until it is reloaded.
kept_ctype=$(pg_super "$PGDIR" "$PGPORT" postgres -Atc "SELECT datctype FROM pg_database WHERE datname = 'vor'")
[ "$kept_ctype" = "$VOR_DB_CTYPE" ] ||
  echo "Note: the kept database's searches fold only a to z (character type $kept_ctype); VOR_RESET=1 reloads it with $VOR_DB_CTYPE."
# A database kept from an earlier version still has the password it had then.
pg_super "$PGDIR" "$PGPORT" postgres -c "ALTER ROLE vor PASSWORD NULL" >/dev/null
fi

DBSOCK="$PGDIR/sock" DBPORT="$PGPORT"
if [ "$POOLER" = 1 ]; then
  STAGE="starting pgbouncer (log: $RUN/pooler/pgbouncer.log)"
  POOLER_STARTED=1
  source "$REPO/scripts/pooler.sh"
  pooler_start "$RUN/pooler" "${DB_HOST:-$PGDIR/sock}" "${VOR_DB_PORT:-$PGPORT}" "$WEB_ACCOUNT" 20 "${DB_PASSWORD:-}"
  DBSOCK="$RUN/pooler/sock" DBPORT="$VOR_POOLER_PORT"
fi
STAGE="laying out the served files"
# config.ini keeps its PWD key, empty: no password is needed on this path.
VOR_DEFAULT_LANGUAGE=$(default_language "$PGDIR" "$PGPORT" vor) \
  "$REPO/scripts/install-web.sh" "$BUILD" "$RUN" "$DBSOCK" "$DBPORT" ""

STAGE="starting lighttpd (log: $RUN/lighttpd/error.log)"
PORT="${VOR_PORT:-$(free_port 8080)}"
SCHEME=http HTTP_PORT=
if [ "$TLS" = 1 ]; then
  SCHEME=https
  HTTP_PORT="${VOR_HTTP_PORT:-$(free_port $((PORT + 1)))}"
  authority_port=":$PORT"
  [ "$PORT" = 443 ] && authority_port=
fi
sed -e "s/@PORT@/$PORT/" -e "s/@HTTP_PORT@/$HTTP_PORT/" -e "s/@HTTPS_AUTHORITY_PORT@/${authority_port:-}/" \
  "$RUN/lighttpd.conf.in" > "$RUN/lighttpd.conf"
/usr/sbin/lighttpd -tt -f "$RUN/lighttpd.conf" >/dev/null
port_taken "$PORT" && fail "port $PORT is already in use; choose another with VOR_PORT"
[ -n "$HTTP_PORT" ] && port_taken "$HTTP_PORT" && fail "port $HTTP_PORT is already in use; choose another with VOR_HTTP_PORT"

# The address is printed only when it answers with this run's own landing page: another
# server on the port, or a web server that died at start, never passes.
serves_this_run() {
  # Over HTTPS the page is what is checked here, not the certificate (-k).
  curl -fsSk --noproxy "*" --max-time 2 "$SCHEME://127.0.0.1:$PORT/time/" 2>/dev/null | cmp -s - "$RUN/www/time/index.htm"
}
# start_web_server: lighttpd in the background (LIGHTTPD_PID), true once it serves this run.
start_web_server() {
  /usr/sbin/lighttpd -D -f "$RUN/lighttpd.conf" &
  LIGHTTPD_PID=$!
  for _ in $(seq 100); do
    kill -0 "$LIGHTTPD_PID" 2>/dev/null || break
    serves_this_run && return 0
    sleep 0.1
  done
  kill -0 "$LIGHTTPD_PID" 2>/dev/null && return 1
  wait "$LIGHTTPD_PID" 2>/dev/null || true
  LIGHTTPD_PID=
  return 1
}
if ! start_web_server; then
  [ -n "$LIGHTTPD_PID" ] && fail "the web server on port $PORT does not answer with this application"
  tail -n 3 "$RUN/lighttpd/error.log" >&2 2>/dev/null || true
  fail "the web server did not start on port $PORT (is the port in use?)"
fi
echo "$LIGHTTPD_PID" > "$RUN/lighttpd.pid"
STAGE=
SERVING=1

cat <<MSG

The application runs at:  $SCHEME://127.0.0.1:$PORT/time/
Sign in at:               $SCHEME://127.0.0.1:$PORT/cgi-bin/VOR_SignIn.exe?Caller=TIME
Its data is kept in:      $RUN
MSG
if holds_demo "$PGDIR" "$PGPORT" vor; then
  cat <<MSG
Demo logins (user / password):
  admin  / admin123    administrator
  leader / leader123   project leader
  member / member123   member
MSG
elif [ -n "${VOR_COMPANY:-}" ]; then
  echo "Sign in as ${VOR_ADMIN:-admin} with the password given for the administrator."
fi
if [ "$TLS" = 1 ]; then
  echo "Plain HTTP on port $HTTP_PORT is sent to HTTPS on port $PORT."
fi
if [ "${VOR_HTTPS:-}" = 1 ]; then
  echo "Session cookies are marked Secure (VOR_HTTPS=1): open the application through the HTTPS proxy."
fi
echo "Press Ctrl-C to stop."

# ---- Keeping the services up ----------------------------------------------------------------
# A service counts as dead when its process-id file is still there and names no process of
# its program, on two looks a second apart: a restart or a stop made on purpose (pg_ctl,
# pooler_stop, scripts/stop-app.sh) removes the file first or sees to it itself. A start that
# fails is tried again a second later.
DEAD_PG=0 DEAD_POOLER=0 DEAD_WEB=0

postgres_died() {
  [ -f "$PGDIR/data/postmaster.pid" ] && ! postgres_runs "$PGDIR/data"
}

pooler_died() {
  [ -f "$RUN/pooler/pgbouncer.pid" ] && [ -z "$(pooler_pid "$RUN/pooler")" ]
}

web_server_died() {
  [ -f "$RUN/lighttpd.pid" ] && ! process_runs "$LIGHTTPD_PID" lighttpd
}

say() { echo "app.sh: $(date '+%H:%M:%S') $*"; }

keep_postgres_up() {
  if postgres_died; then DEAD_PG=$((DEAD_PG + 1)); else DEAD_PG=0; fi
  [ "$DEAD_PG" -ge 2 ] || return 0
  say "PostgreSQL had stopped (log: $PGDIR/postgres.log); starting it again"
  if [ "$POOLER" = 1 ]; then
    (pg_start "$PGDIR" "$PGPORT" peer) >/dev/null 2>&1 || { say "PostgreSQL did not start; trying again"; return 0; }
  else
    (pg_start "$PGDIR" "$PGPORT" peer "$WEB_ACCOUNT") >/dev/null 2>&1 || { say "PostgreSQL did not start; trying again"; return 0; }
  fi
  DEAD_PG=0
  say "PostgreSQL runs again"
}

keep_pooler_up() {
  [ "$POOLER" = 1 ] || return 0
  if pooler_died; then DEAD_POOLER=$((DEAD_POOLER + 1)); else DEAD_POOLER=0; fi
  [ "$DEAD_POOLER" -ge 2 ] || return 0
  say "pgbouncer had stopped (log: $RUN/pooler/pgbouncer.log); starting it again"
  (pooler_run "$RUN/pooler") >/dev/null 2>&1 || { say "pgbouncer did not start; trying again"; return 0; }
  DEAD_POOLER=0
  say "pgbouncer runs again"
}

# The web server stopped on purpose (its process-id file removed) ends the run.
keep_web_server_up() {
  if [ ! -f "$RUN/lighttpd.pid" ] && ! process_runs "$LIGHTTPD_PID" lighttpd; then
    wait "$LIGHTTPD_PID" 2>/dev/null || true
    LIGHTTPD_PID=
    say "the web server was stopped; stopping the rest"
    exit 0
  fi
  if web_server_died; then DEAD_WEB=$((DEAD_WEB + 1)); else DEAD_WEB=0; fi
  [ "$DEAD_WEB" -ge 2 ] || return 0
  wait "$LIGHTTPD_PID" 2>/dev/null || true
  say "the web server had stopped (log: $RUN/lighttpd/error.log); starting it again"
  if start_web_server; then
    echo "$LIGHTTPD_PID" > "$RUN/lighttpd.pid"
    DEAD_WEB=0
    say "the web server runs again"
  else
    say "the web server did not start on port $PORT; trying again"
  fi
}

# ---- Keeping the logs bounded ---------------------------------------------------------------
# A log grown past VOR_LOG_MAX_MB (default 100) is copied aside as <log>.old (the one before
# it is dropped) and emptied in place, so that its writer goes on without a signal; the
# service's log rotation (scripts/install-service.sh, <log>.1, <log>.2.gz, ...) keeps a longer
# history below that.
LOG_MAX_BYTES=$(( ${VOR_LOG_MAX_MB:-100} * 1024 * 1024 ))
bound_logs() {
  local f size
  for f in "$RUN"/log/*.log "$RUN/www/time/cgi/logfile.log" "$RUN/www/cgi-bin/logfile.log" \
    "$RUN"/lighttpd/*.log "$PGDIR/postgres.log" "$RUN/pooler/pgbouncer.log"; do
    [ -f "$f" ] || continue
    size=$(stat -c %s "$f" 2>/dev/null || echo 0)
    [ "$size" -gt "$LOG_MAX_BYTES" ] || continue
    cp -p "$f" "$f.old" && : > "$f" && say "$f had grown past ${VOR_LOG_MAX_MB:-100} MB; the earlier part is in $f.old"
  done
}

TICKS=0
while :; do
  # A sleep in the background, so that Ctrl-C is handled at once.
  sleep 1 &
  wait $! || true
  keep_postgres_up
  keep_pooler_up
  keep_web_server_up
  TICKS=$((TICKS + 1))
  [ $((TICKS % 10)) != 0 ] || bound_logs
done
