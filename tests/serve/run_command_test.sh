#!/usr/bin/env bash
# The run command serves the application: start it on a private folder and port, fetch the
# landing page and a program address through the web server, check that configuration and
# logs are not served, then stop it (TERM, as Ctrl-C does for a person) and check that it stopped.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
RUN=$(mktemp -d /tmp/vor-serve-test.XXXXXX)
chmod 755 "$RUN"
LOG="$RUN/app.out"
fail() { echo "FAIL: $*"; echo "--- app output"; cat "$LOG"; [ -f "$RUN/lighttpd/error.log" ] && cat "$RUN/lighttpd/error.log"; cleanup; exit 1; }
cleanup() {
  [ -n "${APP:-}" ] && kill -TERM "$APP" 2>/dev/null && wait "$APP" 2>/dev/null
  "$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1
  rm -rf "$RUN"
}

port=18080
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

VOR_RUN_DIR="$RUN" VOR_PORT="$port" VOR_SKIP_BUILD=1 setsid "$REPO/scripts/app.sh" >"$LOG" 2>&1 &
APP=$!
for _ in $(seq 600); do
  grep -q "runs at:" "$LOG" && break
  kill -0 "$APP" 2>/dev/null || fail "the run command ended early"
  sleep 0.2
done
url=$(grep -o 'http://127.0.0.1:[0-9]*/time/' "$LOG" | head -n1)
[ -n "$url" ] || fail "no address printed"
grep -q "member123" "$LOG" || fail "no demo login printed"

page=$(curl -fsS "$url") || fail "landing page not served"
echo "$page" | grep -q "Time registration" || fail "landing page without its title"
curl -fsS "${url}style.css" >/dev/null || fail "stylesheet not served"

code=$(curl -s -o /dev/null -w '%{http_code}' "${url}cgi/config.ini")
[ "$code" = 403 ] || [ "$code" = 404 ] || fail "config.ini answered $code"
code=$(curl -s -o /dev/null -w '%{http_code}' "${url}cgi/logfile.log")
[ "$code" = 403 ] || [ "$code" = 404 ] || fail "logfile.log answered $code"

# A program of the system, when one is built, answers through CGI (a redirect to sign-in without a session).
prog=$(ls "$RUN/www/time/cgi/" | grep '\.exe$' | head -n1)
if [ -n "$prog" ]; then
  code=$(curl -s -o /dev/null -w '%{http_code}' "${url}cgi/$prog")
  [ "$code" = 200 ] || [ "$code" = 302 ] || fail "$prog answered $code"
fi

kill -TERM "$APP"
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the run command did not stop"
APP=
curl -s "$url" >/dev/null && fail "the web server still answers after stopping"
cleanup
echo "run command serves the application and stops cleanly"
