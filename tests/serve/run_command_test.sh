#!/usr/bin/env bash
# The run command serves the application: start it on a private folder and port, fetch the
# landing page, a program address and the user manuals through the web server, check that
# configuration and logs are not served, then stop it (TERM, as Ctrl-C does for a person) and
# check that it stopped.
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

# The about page lists each manual with its size, and the web server serves the manual itself
# (signed in as the demo member, as a browser would be).
origin="${url%/time/}"
curl -fsS -c "$RUN/cookies" -o /dev/null -H "Origin: $origin" \
  --data "UserName=member&PassWord=member123&Caller=TIME" "$origin/cgi-bin/VOR_SignIn.exe" || fail "sign-in not answered"
about=$(curl -fsS -b "$RUN/cookies" "${url}cgi/QZ_InfoPage.exe") || fail "about page not served"
manuals=$(echo "$about" | grep -o "openManual('\.\./manual_TIME_[A-Z]*\.pdf')\">[^<]*")
[ "$(echo "$manuals" | grep -c .)" -ge 2 ] || fail "the about page lists no manuals: $about"
for name in $(echo "$manuals" | grep -o "manual_TIME_[A-Z]*\.pdf"); do
  curl -fsS -D "$RUN/headers" -o "$RUN/$name" "${url}$name" || fail "$name not served"
  grep -qi "^Content-Type: application/pdf" "$RUN/headers" || fail "$name not served as a PDF"
  [ "$(head -c 5 "$RUN/$name")" = "%PDF-" ] || fail "$name is not a PDF"
  kb=$(( $(stat -c %s "$RUN/$name") / 1000 ))
  [ "$kb" -gt 0 ] || fail "$name is empty"
  echo "$manuals" | grep -qF "$name')\">" || fail "$name not linked"
  echo "$manuals" | grep -F "$name')\">" | grep -qF "($kb kb)" || fail "$name listed with another size than its $kb kb: $manuals"
done

kill -TERM "$APP"
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the run command did not stop"
APP=
curl -s "$url" >/dev/null && fail "the web server still answers after stopping"
cleanup
echo "run command serves the application and stops cleanly"
