#!/usr/bin/env bash
# The run command serves the application: start it on a private folder and port, fetch the
# landing page, sign in through the web server and fetch one page of each program with the
# response headers every answer carries, and the user manuals; check that configuration and
# logs are not served, that PostgreSQL's log keeps no failed statement's values, that a
# second start on a taken port or a broken database fails with a message and no address, that
# a stale process-id file (the web server's, the pooler's) stops nothing else; stop it (TERM, as Ctrl-C does for a person); start it again served as HTTPS
# behind a proxy (VOR_HTTPS=1) for the Secure cookie.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
RUN=$(mktemp -d /tmp/vor-serve-test.XXXXXX)
OTHER=$(mktemp -d /tmp/vor-serve-test.XXXXXX)
chmod 755 "$RUN" "$OTHER"
LOG="$RUN/app.out"
APP=
SLEEPER=

cleanup() {
  if [ -n "$APP" ]; then
    kill -TERM "$APP" 2>/dev/null
    wait "$APP" 2>/dev/null
  fi
  [ -n "$SLEEPER" ] && kill "$SLEEPER" 2>/dev/null
  "$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1
  "$REPO/scripts/stop-app.sh" "$OTHER" >/dev/null 2>&1
  rm -rf "$RUN" "$OTHER"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*"
  echo "--- app output"
  cat "$LOG"
  [ -f "$RUN/lighttpd/error.log" ] && cat "$RUN/lighttpd/error.log"
  exit 1
}

# The headers every answer carries, each exactly once.
check_headers() {
  local headers="$1" what="$2" h
  for h in "Cache-Control: no-store" "X-Content-Type-Options: nosniff" \
    "Content-Security-Policy: frame-ancestors 'self'" "X-Frame-Options: SAMEORIGIN"; do
    [ "$(tr -d '\r' < "$headers" | grep -ci "^${h%%:*}:")" = 1 ] || fail "$what: ${h%%:*} not sent exactly once"
    tr -d '\r' < "$headers" | grep -qix "$h" || fail "$what: no \"$h\""
  done
}

# sign_in USER PASSWORD ORIGIN: the headers of a sign-in posted as the browser posts the form.
sign_in() {
  curl -s -D - -o /dev/null -H "Origin: $3" --data "Caller=TIME&UserName=$1&PassWord=$2" \
    "http://127.0.0.1:$port/cgi-bin/VOR_SignIn.exe" | tr -d '\r'
}

port=$(free_port 18080)
start_app
url=$(grep -o 'http://127.0.0.1:[0-9]*/time/' "$LOG" | head -n1)
[ "$url" = "http://127.0.0.1:$port/time/" ] || fail "printed address \"$url\" is not the port asked for"
grep -q "member123" "$LOG" || fail "no demo login printed"
[ "$(cat "$RUN/lighttpd.pid" 2>/dev/null)" != "" ] || fail "no process-id file while running"

page=$(curl -fsS -D "$RUN/h.txt" "$url") || fail "landing page not served"
echo "$page" | grep -q "Time registration" || fail "landing page without its title"
check_headers "$RUN/h.txt" "landing page"
curl -fsS "${url}style.css" >/dev/null || fail "stylesheet not served"
curl -fsS -D "$RUN/h.txt" -o /dev/null "http://127.0.0.1:$port/favicon.ico" || fail "no icon at the site's root"
tr -d '\r' < "$RUN/h.txt" | grep -qix "Content-Type: image/x-icon" || fail "the icon is not served as an icon"
curl -fsS -o /dev/null "${url}scripts/pageshow.js" || fail "the pages' reload script not served"
# The sign-in page's own script and stylesheet, as the page names them from its address.
signin_page=$(curl -fsS "http://127.0.0.1:$port/cgi-bin/VOR_SignIn.exe") || fail "the sign-in page not served"
for ref in $(echo "$signin_page" | grep -o '\(src\|href\)="\.\./[^"]*"' | sed 's/^[a-z]*="\.\.\///; s/"$//'); do
  curl -fsS -o /dev/null "http://127.0.0.1:$port/$ref" || fail "the sign-in page's ../$ref is not served"
done
echo "$signin_page" | grep -q 'pageshow\.js' || fail "the sign-in page loads no reload script"

code=$(curl -s -o /dev/null -w '%{http_code}' "${url}cgi/config.ini")
[ "$code" = 403 ] || [ "$code" = 404 ] || fail "config.ini answered $code"
code=$(curl -s -o /dev/null -w '%{http_code}' "${url}cgi/logfile.log")
[ "$code" = 403 ] || [ "$code" = 404 ] || fail "logfile.log answered $code"

# Sign-in takes a password only from a post of the application's own origin.
sign_in admin admin123 "http://evil.example" | grep -q '^Set-Cookie:' && fail "a foreign post signed in"
cookie=$(sign_in admin admin123 "http://127.0.0.1:$port" | sed -n 's/^Set-Cookie: \(SessionID=[A-Za-z0-9]*\);.*/\1/p')
[ -n "$cookie" ] || fail "no session cookie from a sign-in of our own origin"
sign_in admin admin123 "http://127.0.0.1:$port" | grep '^Set-Cookie:' | grep -q Secure && fail "Secure cookie over plain HTTP"

# A statement that fails leaves neither its text nor its values in PostgreSQL's log: a
# repeated one-time token names the session id and the token in its key's detail.
for _ in 1 2; do
  runuser -u postgres -- psql -X -q -h "$RUN/pg/sock" -p 5432 -U vor -d vor \
    -c "INSERT INTO QZ_FormTokens (SessionID, Token) VALUES ('logsecretsession', 'logsecrettoken')" >/dev/null 2>&1
done
runuser -u postgres -- psql -X -q -h "$RUN/pg/sock" -p 5432 -U vor -d vor -c "DELETE FROM QZ_FormTokens WHERE SessionID = 'logsecretsession'" >/dev/null
grep -q "duplicate key" "$RUN/pg/postgres.log" || fail "the repeated token's failure is not in PostgreSQL's log"
grep -q "logsecret" "$RUN/pg/postgres.log" && fail "PostgreSQL's log holds a session id or token: $(grep logsecret "$RUN/pg/postgres.log")"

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

# Search words typed with å, ä and ö reach the programs as the pages' forms send them, in
# Windows-1252 (f%F6r, not f%C3%B6r): the web server passes them on, and the search finds.
search() {
  curl -s -o "$RUN/search.htm" -w '%{http_code}' -b "$RUN/cookies" "${url}cgi/$1"
}
for query in "Time_ProjectFinder.exe?Action=search&SearchVar=f%F6r&FrameSet=SA" \
  "QZ_ClientRegistry.exe?Action=FreeSearch&SearchVar=G%F6teborg&FrameSet=SA" \
  "QZ_StaffRegistry.exe?Action=FreeSearch&SearchVar=%E5%E4%F6&FrameSet=SA"; do
  code=$(search "$query")
  [ "$code" = 200 ] || fail "a search in Windows-1252 answered $code: $query"
done
code=$(search "QZ_SupplierRegistry.exe?Action=FreeSearch&SearchVar=leverant%F6r&FrameSet=SA")
[ "$code" = 200 ] || fail "the supplier search for \"leverant\xF6r\" answered $code"
LC_ALL=C grep -q "Kontorsleverant$(printf '\xf6')ren AB" "$RUN/search.htm" || fail "the supplier search did not find \"leverant\xF6r\""
# Case folds for those letters as for a to z: "LEVERANT\xD6R" finds "leverant\xF6r".
code=$(search "QZ_SupplierRegistry.exe?Action=FreeSearch&SearchVar=LEVERANT%D6R&FrameSet=SA")
[ "$code" = 200 ] || fail "the supplier search for \"LEVERANT\xD6R\" answered $code"
LC_ALL=C grep -q "Kontorsleverant$(printf '\xf6')ren AB" "$RUN/search.htm" || fail "the search for \"LEVERANT\xD6R\" did not fold the case of \xD6"
code=$(search "QZ_CatalogAdmin.exe?Action=doSearch&SearchVar=N%E4tverk&FrameSet=SA")
[ "$code" = 200 ] || fail "the article search for \"N\xE4tverk\" answered $code"

# One page of each program, signed in (signing off last), and the headers of each.
progs=$(ls "$RUN/www/time/cgi/" | grep '\.exe$' | grep -v '^QZ_SignOff\.exe$'; ls "$RUN/www/time/cgi/" | grep '^QZ_SignOff\.exe$')
[ -n "$progs" ] || fail "no program installed"
for prog in $progs; do
  code=$(curl -s -D "$RUN/h.txt" -o "$RUN/body.txt" -w '%{http_code}' -b "$cookie" "${url}cgi/$prog")
  [ "$code" = 200 ] || fail "$prog answered $code"
  grep -q "VOR_SignIn" "$RUN/h.txt" && fail "$prog sent the signed-in user to sign in"
  check_headers "$RUN/h.txt" "$prog"
done
curl -s -D "$RUN/h.txt" -o /dev/null "http://127.0.0.1:$port/cgi-bin/VOR_SignIn.exe"
check_headers "$RUN/h.txt" "sign-in page"

# A second start on the taken port fails at once with a message and prints no address.
out=$(VOR_RUN_DIR="$OTHER" VOR_PORT="$port" VOR_SKIP_BUILD=1 "$REPO/scripts/app.sh" 2>&1)
rc=$?
[ "$rc" != 0 ] || fail "a start on a taken port exited 0"
echo "$out" | grep -q "port $port is already in use" || fail "no message for the taken port: $out"
echo "$out" | grep -q "runs at" && fail "an address printed for a taken port"
# A second start on the same folder leaves the running one alone.
out=$(VOR_RUN_DIR="$RUN" VOR_PORT="$(free_port $((port + 1)))" VOR_SKIP_BUILD=1 "$REPO/scripts/app.sh" 2>&1)
[ $? != 0 ] || fail "a second start on the same folder exited 0"
echo "$out" | grep -q "already runs" || fail "no message for a second start: $out"
curl -fsS "$url" >/dev/null || fail "the second start stopped the first"

# A database that does not start: a message naming it, a non-zero exit, nothing left running.
mkdir -p "$OTHER/pg/data" && echo 15 > "$OTHER/pg/data/PG_VERSION"
out=$(VOR_RUN_DIR="$OTHER" VOR_PORT="$(free_port $((port + 1)))" VOR_SKIP_BUILD=1 "$REPO/scripts/app.sh" 2>&1)
[ $? != 0 ] || fail "a start without a database exited 0"
echo "$out" | grep -q "failed while starting PostgreSQL" || fail "no message for the database: $out"
echo "$out" | grep -q "runs at" && fail "an address printed without a database"
[ -e "$OTHER/lighttpd.pid" ] && fail "a process-id file left by a failed start"

stop_app
curl -s "$url" >/dev/null && fail "the web server still answers after stopping"
grep -q "Stopped." "$LOG" || fail "no word that it stopped"
[ -e "$RUN/lighttpd.pid" ] && fail "the process-id file outlived the web server"

# A process-id file left behind names some other process by now: stop leaves it alone.
sleep 300 &
SLEEPER=$!
echo "$SLEEPER" > "$RUN/lighttpd.pid"
echo "$SLEEPER" > "$RUN/pooler/pgbouncer.pid"
"$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1
kill -0 "$SLEEPER" 2>/dev/null || fail "stop-app.sh killed a process that was not its web server or pooler"
[ -e "$RUN/lighttpd.pid" ] && fail "stop-app.sh kept a stale process-id file"
[ -e "$RUN/pooler/pgbouncer.pid" ] && fail "stop-app.sh kept the pooler's stale process-id file"
kill "$SLEEPER"
SLEEPER=

# Served as HTTPS behind a proxy: the programs hear of it, the cookie is Secure, and a post
# from the https:// page is the application's own.
start_app VOR_HTTPS=1
grep -q "marked Secure" "$LOG" || fail "no word of the Secure cookies"
sign_in admin admin123 "http://127.0.0.1:$port" | grep -q '^Set-Cookie:' && fail "an http:// origin signed in behind HTTPS"
sign_in admin admin123 "https://127.0.0.1:$port" | grep '^Set-Cookie:' | grep -q "; Secure" ||
  fail "no Secure session cookie behind HTTPS"
stop_app
echo "run command serves the application, fails clearly and stops cleanly"
