#!/usr/bin/env bash
# Who may reach the database locally. The run command's programs connect through pgbouncer
# without a password, so the file system and the operating system's account checks are all
# that keeps other local accounts out: start the run command, sign in through the web server
# and load a page (the programs connect on the default path, through the pooler), then try
# both sockets from accounts that must be turned away. A cluster set up for the direct path
# is checked the same way.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
source "$REPO/scripts/common.sh"
set +e
RUN=$(mktemp -d /tmp/vor-connection-test.XXXXXX)
chmod 755 "$RUN"
LOG="$RUN/app.out"
DIRECT="$RUN/direct"
fail() {
  echo "FAIL: $*"
  echo "--- app output"; cat "$LOG"
  cleanup
  exit 1
}
cleanup() {
  [ -n "${APP:-}" ] && kill -TERM "$APP" 2>/dev/null && wait "$APP" 2>/dev/null
  "$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1
  pg_stop "$DIRECT"
  rm -rf "$RUN"
}
OTHER=nobody
id "$OTHER" >/dev/null 2>&1 || fail "no account $OTHER to try with"

# connects ACCOUNT SOCKET_DIR PORT ROLE: true when ACCOUNT gets a session as ROLE in vor.
connects() {
  local account="$1" sock="$2" port="$3" role="$4" out
  if [ "$account" = root ]; then
    out=$(cd / && psql -X -At -h "$sock" -p "$port" -U "$role" -d vor -c "SELECT 'in as ' || current_user" 2>&1)
  else
    out=$(cd / && runuser -u "$account" -- psql -X -At -h "$sock" -p "$port" -U "$role" -d vor -c "SELECT 'in as ' || current_user" 2>&1)
  fi
  [ "$out" = "in as $role" ]
}

port=$(free_port 18280)
start_app
base="http://127.0.0.1:$port"
POOL="$RUN/pooler/sock"
PG="$RUN/pg/sock"

# The programs' data source is the pooler, and nothing on the path holds a password.
grep -qx "Servername = $POOL" "$RUN/odbc/odbc.ini" || fail "the programs' data source is not the pooler"
grep -Eqx 'PWD *' "$RUN/www/time/cgi/config.ini" || fail "config.ini holds a password"
[ "$(pg_super "$RUN/pg" 5432 postgres -Atc "SELECT rolpassword IS NULL FROM pg_authid WHERE rolname = 'vor'")" = t ] ||
  fail "the database account has a password"

# Signing in and a page of registered time: both programs read the database.
cookie=$(member_cookie "$base")
[ -n "$cookie" ] || fail "signing in through the web server gave no session"
started=$(pg_super "$RUN/pg" 5432 postgres -Atc "SELECT clock_timestamp()")
page=$(curl -s -H "Cookie: $cookie" "$base/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA")
grep -q "var project = new Array" <<<"$page" || fail "the time entry page did not load from the database"
# Through the pooler the program's session runs on a server connection that was open
# before the request (the sign-in's); a direct connection would have started with it.
pooled=$(pg_super "$RUN/pg" 5432 postgres -Atc \
  "SELECT count(*) FROM pg_stat_activity WHERE usename = 'vor' AND datname = 'vor' AND backend_start < '$started'")
[ "${pooled:-0}" -ge 1 ] || fail "the programs did not connect through the pooler"

# The web server's account reaches the pooler, and only the pooler, as vor.
connects www-data "$POOL" 6432 vor || fail "the web server's account cannot use the pooler"
connects www-data "$PG" 5432 vor && fail "the web server's account reaches PostgreSQL past the pooler"
# Any other account is turned away at both sockets, whatever role it names.
for role in vor postgres; do
  connects "$OTHER" "$POOL" 6432 "$role" && fail "$OTHER connects through the pooler as $role"
  connects "$OTHER" "$PG" 5432 "$role" && fail "$OTHER connects to PostgreSQL as $role"
done
# An account that can reach PostgreSQL's socket still needs the user map to be vor.
connects root "$PG" 5432 vor && fail "an account outside the user map logs in as vor"

kill -TERM "$APP"
wait "$APP" 2>/dev/null
APP=

# The direct path (VOR_POOLER=0): the web server's account logs in as vor by the user map,
# others stay out.
pg_start "$DIRECT" 5432 peer www-data || fail "the direct path's cluster did not start"
pg_super "$DIRECT" 5432 postgres -qc "CREATE ROLE vor LOGIN" -c "CREATE DATABASE vor OWNER vor" >/dev/null ||
  fail "no database on the direct path's cluster"
connects www-data "$DIRECT/sock" 5432 vor || fail "the web server's account cannot connect directly"
connects www-data "$DIRECT/sock" 5432 postgres && fail "the web server's account logs in as postgres"
connects "$OTHER" "$DIRECT/sock" 5432 vor && fail "$OTHER connects directly as vor"
connects root "$DIRECT/sock" 5432 vor && fail "an account outside the user map logs in as vor directly"

cleanup
echo "only the web server's account reaches the database, through the pooler, without a password"
