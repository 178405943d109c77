#!/usr/bin/env bash
# The warm path as the run command serves it (docs/warm-path.md):
#   - the programs are served by their warm parents, on sockets in a folder that only the web
#     server's account may enter;
#   - a request's process killed while it runs (it waits for pgbouncer, which the test holds
#     stopped) is answered 500, and the next request is served by the same parent;
#   - a parent's other forking process that dies is replaced, and the page still served;
#   - a killed parent is started again by the run command within a few seconds, and its
#     forking processes end with it;
#   - the run command stops the parents with the rest; VOR_WARM=0 serves the same page by
#     plain CGI with no parent.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
source "$REPO/scripts/common.sh"
set +e
RUN=$(mktemp -d /tmp/vor-warm-test.XXXXXX)
chmod 755 "$RUN"
LOG="$RUN/app.out"
APP=
HELD=

cleanup() {
  [ -n "$HELD" ] && kill -CONT "$HELD" 2>/dev/null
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
  echo "--- parents' log"; tail -n 20 "$RUN/warm/parents.log" 2>/dev/null
  exit 1
}

stop_app() {
  kill -TERM "$APP"
  for _ in $(seq 600); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP" 2>/dev/null && fail "the run command did not stop"
  wait "$APP"
  APP=
}

port=$(free_port 18580)
# Two forking processes whatever the machine's cores: a request may be forked by either.
start_app VOR_WARM_FORKERS=2
base="http://127.0.0.1:$port"
page_url="$base/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA"
cookie=$(member_cookie "$base")
[ -n "$cookie" ] || fail "no session from signing in (through the sign-in program's warm parent)"

status_of() { curl -s --max-time 30 -o "$RUN/answer" -w '%{http_code}' -H "Cookie: $cookie" "$1"; }

parent=$(cat "$RUN/warm/Time_Entry.pid" 2>/dev/null)
process_runs "$parent" "--serve $RUN/warm/Time_Entry.sock" || fail "no warm parent of Time_Entry"
# serving_processes: the parent's processes that run now, its forking processes and requests.
serving_processes() { pgrep -f -- "--serve $RUN/warm/Time_Entry.sock" | sort; }
forkers=$(ps --ppid "$parent" -o pid= | tr -d ' ')
[ "$(echo "$forkers" | grep -c .)" = 1 ] || fail "the parent has not one other forking process: $forkers"
[ "$(stat -c '%U %a' "$RUN/warm")" = "www-data 700" ] || fail "the sockets' folder is $(stat -c '%U %a' "$RUN/warm")"
[ "$(stat -c '%U' /proc/"$parent")" = www-data ] || fail "the warm parent runs as $(stat -c '%U' /proc/"$parent")"
grep -q 'mod_scgi' "$RUN/lighttpd.conf" || fail "the web server does not reach the programs by SCGI"
[ "$(status_of "$page_url")" = 200 ] && grep -q "var project = new Array" "$RUN/answer" || fail "the page is not served"

# ---- A request's process killed while it runs ----------------------------------------------------
# pgbouncer held stopped: the request's process waits in its connect until it is killed.
pooler=$(cat "$RUN/pooler/pgbouncer.pid")
kill -STOP "$pooler"
HELD=$pooler
before=$(serving_processes)
status_of "$page_url" > "$RUN/killed-status" &
request=$!
child=
for _ in $(seq 50); do
  child=$(comm -13 <(echo "$before") <(serving_processes) | head -n 1)
  [ -n "$child" ] && break
  sleep 0.1
done
[ -n "$child" ] || fail "no request process under the warm parent while the page waits"
sleep 0.3
kill -SEGV "$child"
wait "$request"
[ "$(cat "$RUN/killed-status")" = 500 ] || fail "the killed request answered $(cat "$RUN/killed-status"), not 500"
grep -q "ended by signal 11" "$RUN/warm/parents.log" || fail "the crash is not on the parents' log"
kill -CONT "$pooler"
HELD=
[ "$(status_of "$page_url")" = 200 ] || fail "the request after the crash answered $(cat "$RUN/answer" | head -c 300)"
[ "$(cat "$RUN/warm/Time_Entry.pid")" = "$parent" ] || fail "the parent was replaced after a child's crash"
echo "a killed request answered 500; the next was served by the same parent"

# ---- The parent's other forking process killed: the parent starts another ------------------------
kill -KILL "$forkers"
t0=$(date +%s%3N)
until grep -q "forking process $forkers ended" "$RUN/warm/parents.log" &&
  [ "$(ps --ppid "$parent" -o pid= | grep -c .)" = 1 ]; do
  [ $(($(date +%s%3N) - t0)) -le 5000 ] || fail "no forking process took the killed one's place"
  sleep 0.1
done
forkers=$(ps --ppid "$parent" -o pid= | tr -d ' ')
for _ in 1 2 3 4; do [ "$(status_of "$page_url")" = 200 ] || fail "a page after the forking process died: $(head -c 300 "$RUN/answer")"; done
echo "a killed forking process was replaced; the pages were served"

# ---- The parent killed: the run command starts it again --------------------------------------------
kill -KILL "$parent"
t0=$(date +%s%3N)
until grep -q "the warm parent of Time_Entry had stopped" "$LOG" && [ "$(status_of "$page_url")" = 200 ]; do
  [ $(($(date +%s%3N) - t0)) -le 5000 ] || fail "the killed warm parent was not started again within 5 s"
  sleep 0.2
done
echo "the killed warm parent served again after $(($(date +%s%3N) - t0)) ms"
for _ in $(seq 50); do process_runs "$forkers" --serve || break; sleep 0.1; done
process_runs "$forkers" --serve && fail "the killed parent's forking process $forkers still runs"
parent=$(cat "$RUN/warm/Time_Entry.pid")

# ---- Stopped with the run command; the same page by plain CGI ------------------------------------
stop_app
sleep 0.2
process_runs "$parent" "--serve" && fail "the warm parent still runs after the run command stopped"
[ -n "$(pgrep -f -- "--serve $RUN/warm/")" ] && fail "forking processes still run after the run command stopped"
[ -e "$RUN/warm/Time_Entry.sock" ] && fail "the stopped parent left its socket"
start_app VOR_WARM=0
cookie=$(member_cookie "$base")
[ -n "$cookie" ] || fail "no session from signing in by plain CGI"
[ "$(status_of "$page_url")" = 200 ] && grep -q "var project = new Array" "$RUN/answer" || fail "the page is not served by plain CGI"
ls "$RUN"/warm/*.pid >/dev/null 2>&1 && fail "VOR_WARM=0 started warm parents"
grep -q 'mod_scgi' "$RUN/lighttpd.conf" && fail "VOR_WARM=0 still reaches the programs by SCGI"
stop_app
echo "PASS"
