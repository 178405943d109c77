#!/usr/bin/env bash
# Runs the application: installs what is missing, builds, starts a private PostgreSQL with
# schema and demo data and lighttpd on a free local port, prints the address and the demo
# logins, and stops everything on Ctrl-C.
#   VOR_RUN_DIR   where the database, logs and served files live (default /tmp/vor-app)
#   VOR_PORT      the web server's port (default: the first free one from 8080)
#   VOR_RESET=1   reload the demo database even when one exists
#   VOR_SKIP_BUILD=1  use the programs already built in build/
#   VOR_POOLER=0  the programs connect to PostgreSQL directly instead of through pgbouncer
#                 (session mode, scripts/pooler.sh), which the benchmark shows to be faster
# Locally nothing needs a password: the web server's account reaches pgbouncer, and pgbouncer
# PostgreSQL, on Unix sockets that no other account may use (scripts/pooler.sh, pg_start).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

RUN="${VOR_RUN_DIR:-/tmp/vor-app}"
BUILD="$REPO/build"

install_packages "${VOR_PACKAGES[@]}"
[ "${VOR_SKIP_BUILD:-}" = 1 ] || build_all "$BUILD"

free_port() {
  local p="$1"
  while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}

mkdir -p "$RUN"
chmod 755 "$RUN"
PGDIR="$RUN/pg"
PGPORT=5432
WEB_ACCOUNT=www-data

"$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1 || true
rm -rf "$RUN/secret"   # the database password of earlier versions; no longer used
POOLER="${VOR_POOLER:-1}"
# Through the pooler only pgbouncer (as postgres) reaches PostgreSQL; without it, the programs.
if [ "$POOLER" = 1 ]; then
  pg_start "$PGDIR" "$PGPORT" peer
else
  pg_start "$PGDIR" "$PGPORT" peer "$WEB_ACCOUNT"
fi
if [ "${VOR_RESET:-}" = 1 ] || ! pg_super "$PGDIR" "$PGPORT" postgres -Atc "SELECT 1 FROM pg_database WHERE datname = 'vor'" | grep -q 1; then
  load_database "$PGDIR" "$PGPORT" vor
fi
# A database kept from an earlier version still has the password it had then.
pg_super "$PGDIR" "$PGPORT" postgres -c "ALTER ROLE vor PASSWORD NULL" >/dev/null

DBSOCK="$PGDIR/sock" DBPORT="$PGPORT"
if [ "$POOLER" = 1 ]; then
  source "$REPO/scripts/pooler.sh"
  pooler_start "$RUN/pooler" "$PGDIR/sock" "$PGPORT" "$WEB_ACCOUNT"
  DBSOCK="$RUN/pooler/sock" DBPORT="$VOR_POOLER_PORT"
fi
# config.ini keeps its PWD key, empty: no password is needed on this path.
"$REPO/scripts/install-web.sh" "$BUILD" "$RUN" "$DBSOCK" "$DBPORT" ""

PORT="${VOR_PORT:-$(free_port 8080)}"
sed "s/@PORT@/$PORT/" "$RUN/lighttpd.conf.in" > "$RUN/lighttpd.conf"
/usr/sbin/lighttpd -tt -f "$RUN/lighttpd.conf" >/dev/null

stop_all() {
  trap - INT TERM EXIT
  [ -n "${LIGHTTPD_PID:-}" ] && kill "$LIGHTTPD_PID" 2>/dev/null && wait "$LIGHTTPD_PID" 2>/dev/null
  if [ "$POOLER" = 1 ]; then pooler_stop "$RUN/pooler"; fi
  pg_stop "$PGDIR"
  echo "Stopped."
  exit 0
}
trap stop_all INT TERM EXIT

/usr/sbin/lighttpd -D -f "$RUN/lighttpd.conf" &
LIGHTTPD_PID=$!
echo "$LIGHTTPD_PID" > "$RUN/lighttpd.pid"
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
  sleep 0.1
done

cat <<MSG

The application runs at:  http://127.0.0.1:$PORT/time/
Sign in at:               http://127.0.0.1:$PORT/cgi-bin/VOR_SignIn.exe?Caller=TIME
Demo logins (user / password):
  admin  / admin123    administrator
  leader / leader123   project leader
  member / member123   member
Press Ctrl-C to stop.
MSG
wait "$LIGHTTPD_PID"
