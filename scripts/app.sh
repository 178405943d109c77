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
SECRET="$RUN/secret"
mkdir -p "$SECRET"
chmod 700 "$SECRET"
if [ ! -s "$SECRET/dbpassword" ]; then
  head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$SECRET/dbpassword"
fi
DBPASS=$(cat "$SECRET/dbpassword")

"$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1 || true
pg_start "$PGDIR" "$PGPORT" scram-sha-256
if [ "${VOR_RESET:-}" = 1 ] || ! pg_super "$PGDIR" "$PGPORT" postgres -Atc "SELECT 1 FROM pg_database WHERE datname = 'vor'" | grep -q 1; then
  load_database "$PGDIR" "$PGPORT" vor "$DBPASS"
fi

DBSOCK="$PGDIR/sock" DBPORT="$PGPORT"
POOLER="${VOR_POOLER:-1}"
if [ "$POOLER" = 1 ]; then
  source "$REPO/scripts/pooler.sh"
  pooler_start "$RUN/pooler" "$PGDIR/sock" "$PGPORT" "$DBPASS"
  DBSOCK="$RUN/pooler/sock" DBPORT="$VOR_POOLER_PORT"
fi
"$REPO/scripts/install-web.sh" "$BUILD" "$RUN" "$DBSOCK" "$DBPORT" "$DBPASS"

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
