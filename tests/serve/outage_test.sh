#!/usr/bin/env bash
# What users meet when a service goes away, and how the run command keeps its services up.
# The run command is started as a person starts it and a user signs in through the web server.
#   - PostgreSQL stopped (as an administrator stops it): the signed-in user's page and post
#     are answered 503 with Retry-After and a page that says the database cannot be reached,
#     within about 10 s, never the sign-in page; the post stores nothing and hands its form
#     its token back. PostgreSQL started again: the next request, 10 s later, succeeds.
#   - PostgreSQL restarted by hand with pg_ctl's own -o options: the run command keeps quiet.
#   - pgbouncer, lighttpd, PostgreSQL and a program's warm parent killed: the run command
#     starts each again within a
#     few seconds and says so; pages are served again.
#   - Ctrl-C (TERM) while a post is still arriving: the web server stops gracefully, the post
#     is answered and its row stored, and the run command ends cleanly.
# Every target is the loopback web server or a Unix socket of the run folder.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
source "$REPO/scripts/common.sh"
set +e
RUN=$(mktemp -d /tmp/vor-outage-test.XXXXXX)
chmod 755 "$RUN"
LOG="$RUN/app.out"
APP=
BACK_WITHIN=5   # seconds in which a killed service must serve again

cleanup() {
  if [ -n "$APP" ]; then
    kill -TERM "$APP" 2>/dev/null
    wait "$APP" 2>/dev/null
  fi
  "$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1
  rm -rf "$RUN"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*"
  echo "--- app output"; cat "$LOG"
  exit 1
}

now_ms() { date +%s%3N; }

port=$(free_port 18480)
start_app
base="http://127.0.0.1:$port"
PGDIR="$RUN/pg"
page_url="$base/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA"

cookie=$(member_cookie "$base")
[ -n "$cookie" ] || fail "no session from signing in"

# fetch URL [DATA]: the answer's status line, headers and body into $RUN/answer; prints the status.
fetch() {
  local url="$1" data="${2:-}"
  if [ -n "$data" ]; then
    curl -s --max-time 30 -D - -H "Cookie: $cookie" -H "Origin: $base" --data "$data" "$url" | tr -d '\r' > "$RUN/answer"
  else
    curl -s --max-time 30 -D - -H "Cookie: $cookie" "$url" | tr -d '\r' > "$RUN/answer"
  fi
  head -n 1 "$RUN/answer" | awk '{print $2}'
}

serves_the_page() { [ "$(fetch "$page_url")" = 200 ] && grep -q "var project = new Array" "$RUN/answer"; }

# A time row posted as the page posts it, with the page's one-time token and a comment.
post_row() {
  local comment="$1" token
  token=$(grep -o '<input[^>]*name="FormToken"[^>]*>' "$RUN/page" | head -n1 | sed -n 's/.*value="\([^"]*\)".*/\1/p')
  echo "Action=Insert&RegDate=2025-02-03&ProjectID=1&PhaseID=1&PartID=2&TimeType=1&Hours=1&Minutes=0&Comments=$comment&Registered=1&FrameSet=SA&FormToken=$token"
}

stored() {
  psql_as_vor "$PGDIR" 5432 vor -Atc "SELECT count(*) FROM TIME_TimeTable WHERE Comments = '$1'"
}

# The 503 answer: the status, when to try again, the page that says so; no way to sign-in.
expect_unavailable() {
  local what="$1" status="$2"
  [ "$status" = 503 ] || fail "$what answered $status while the database was down: $(head -c 400 "$RUN/answer")"
  grep -qi "^Retry-After: [0-9]" "$RUN/answer" || fail "$what: no Retry-After"
  grep -q "The database cannot be reached just now" "$RUN/answer" || fail "$what: no word of the database"
  grep -qi "^Location:" "$RUN/answer" && fail "$what: sent to sign in"
}

serves_the_page || fail "the time page is not served: $(head -c 400 "$RUN/answer")"
cp "$RUN/answer" "$RUN/page"

# ---- PostgreSQL stopped and started again -----------------------------------------------------
runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PGDIR/data" -m fast -w stop >/dev/null || fail "PostgreSQL did not stop"
t0=$(now_ms)
status=$(fetch "$page_url")
took=$(($(now_ms) - t0))
expect_unavailable "the time page" "$status"
[ "$took" -le 12000 ] || fail "the page waited $took ms for a database that is down"
sent=$(post_row outagepost)
status=$(fetch "$base/time/cgi/Time_Entry.exe" "$sent")
expect_unavailable "a time row's post" "$status"
# The form's answer at once: not saved, the token it was sent with.
grep -q "<span id=\"FormAnswer\" hidden data-token=\"${sent##*FormToken=}\" data-outcome=\"refused\">" "$RUN/answer" \
  || fail "the 503 page gives the form no answer with its token: $(head -c 600 "$RUN/answer")"
# A client component gets its reply, not a page.
status=$(fetch "$base/time/cgi/QZ_TableView.exe" "ListType=1")
[ "$status" = 503 ] && grep -q '^\$error\$$' "$RUN/answer" || fail "the list service answered $status: $(head -c 300 "$RUN/answer")"
# The run command starts nothing on its own: the database was stopped on purpose.
sleep 3
grep -q "PostgreSQL had stopped" "$LOG" && fail "the run command started a database stopped on purpose"

pg_start "$PGDIR" 5432 peer || fail "PostgreSQL did not start again"
# A user who tries again after a while: his first request succeeds (pgbouncer, whose logins
# failed during the outage, turns the first client away until its own login succeeded).
sleep 10
status=$(fetch "$base/time/cgi/Time_Entry.exe" "$sent")
[ "$status" = 200 ] && grep -q 'data-outcome="saved"' "$RUN/answer" \
  || fail "the first post after the outage answered $status: $(head -c 600 "$RUN/answer")"
[ "$(stored outagepost)" = 1 ] || fail "the post sent again after the outage is not stored once"
serves_the_page || fail "no page after PostgreSQL was back: $(head -c 400 "$RUN/answer")"
cp "$RUN/answer" "$RUN/page"

# ---- PostgreSQL restarted by hand with its own options: no false alarm ---------------------------
# pg_ctl given the data folder in PGDATA and its own -o options starts a server whose command
# line does not name the folder; the run command still knows it as its own.
runuser -u postgres -- env PGDATA="$PGDIR/data" "$PG_BIN/pg_ctl" restart -m fast -w -t 60 \
  -o "-c listen_addresses='' -k $PGDIR/sock -p 5432 -c max_connections=200 -c work_mem=8MB" >/dev/null ||
  fail "PostgreSQL did not restart"
pid=$(head -n 1 "$PGDIR/data/postmaster.pid")
tr '\0' ' ' < "/proc/$pid/cmdline" | grep -qF "$PGDIR/data" && fail "the restarted server's command line names its folder"
sleep 5
grep -q "PostgreSQL had stopped" "$LOG" && fail "the run command took a restarted PostgreSQL for a stopped one"
[ "$(head -n 1 "$PGDIR/data/postmaster.pid")" = "$pid" ] || fail "the restarted PostgreSQL was replaced"
t0=$(now_ms)
until serves_the_page; do
  [ $(($(now_ms) - t0)) -le 20000 ] || fail "no page after PostgreSQL's restart: $(head -c 400 "$RUN/answer")"
  sleep 0.1
done
cp "$RUN/answer" "$RUN/page"

# ---- Services killed: the run command starts them again ---------------------------------------
# kill_and_wait WHAT PIDFILE MESSAGE: SIGKILL to the process the file names; then the page must
# be served again and the run command must have said MESSAGE within BACK_WITHIN seconds.
kill_and_wait() {
  local what="$1" pidfile="$2" message="$3" pid
  pid=$(head -n 1 "$pidfile" 2>/dev/null)
  [ -n "$pid" ] || fail "no process id of $what"
  kill -KILL "$pid" || fail "$what (process $pid) could not be killed"
  t0=$(now_ms)
  until grep -q "$message" "$LOG" && serves_the_page; do
    [ $(($(now_ms) - t0)) -le $((BACK_WITHIN * 1000)) ] || fail "$what not back within $BACK_WITHIN s"
    sleep 0.2
  done
  echo "$what killed: served again after $(($(now_ms) - t0)) ms"
}
kill_and_wait pgbouncer "$RUN/pooler/pgbouncer.pid" "pgbouncer had stopped"
kill_and_wait lighttpd "$RUN/lighttpd.pid" "the web server had stopped"
kill_and_wait PostgreSQL "$PGDIR/data/postmaster.pid" "PostgreSQL had stopped"
kill_and_wait "the warm parent of Time_Entry" "$RUN/warm/Time_Entry.pid" "the warm parent of Time_Entry had stopped"
cp "$RUN/answer" "$RUN/page"

# ---- Stopped while a post still arrives ----------------------------------------------------------
# The body comes slowly (about 3 s), so that the stop finds the request running.
body="$(post_row slowpost)&Pad=$(head -c 6000 /dev/zero | tr '\0' x)"
curl -s --max-time 30 --limit-rate 2K -H "Cookie: $cookie" -H "Origin: $base" --data "$body" \
  "$base/time/cgi/Time_Entry.exe" > "$RUN/slow" &
slow=$!
sleep 1
kill -TERM "$APP"
wait "$slow"
grep -q "slowpost" "$RUN/slow" || fail "the post running at the stop was not answered: $(head -c 300 "$RUN/slow")"
for _ in $(seq 600); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the run command did not stop"
wait "$APP"
rc=$?
APP=
[ "$rc" = 0 ] || fail "the run command stopped with exit $rc"
pg_start "$PGDIR" 5432 peer >/dev/null || fail "PostgreSQL did not start to be read"
[ "$(stored slowpost)" = 1 ] || fail "the post answered at the stop has no row"
pg_stop "$PGDIR"
echo "outages are named, services come back, and a stop lets running requests finish"
