#!/usr/bin/env bash
# Two web servers on one database: two run folders, the second started with VOR_DB_HOST on the
# first's PostgreSQL and with the first's installation key. A user signed in on one is signed
# in on the other; a token printed by one is taken by the other; time rows posted through both
# at once are all stored, each once; and the token sweep, run by both at once, forgets the
# tokens of an ended session only, without an error.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
source "$REPO/scripts/common.sh"
set +e
RUN1=$(mktemp -d /tmp/vor-two-a.XXXXXX)
RUN2=$(mktemp -d /tmp/vor-two-b.XXXXXX)
chmod 755 "$RUN1" "$RUN2"
APP1= APP2=

cleanup() {
  local app
  for app in "$APP2" "$APP1"; do
    [ -n "$app" ] || continue
    kill -TERM "$app" 2>/dev/null
    wait "$app" 2>/dev/null
  done
  "$REPO/scripts/stop-app.sh" "$RUN2" >/dev/null 2>&1
  "$REPO/scripts/stop-app.sh" "$RUN1" >/dev/null 2>&1
  rm -rf "$RUN1" "$RUN2"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*"
  local r
  for r in "$RUN1" "$RUN2"; do
    echo "--- app output of $r"; cat "$r/app.out"
    [ -f "$r/log/QZ_sqllog.log" ] && { echo "--- SQL error log of $r"; cat "$r/log/QZ_sqllog.log"; }
  done
  exit 1
}

sql() { psql_as_vor "$RUN1/pg" 5432 vor -Atc "$1"; }

RUN="$RUN1" LOG="$RUN1/app.out" port=$(free_port 18500)
start_app
APP1=$APP base1="http://127.0.0.1:$port"
# The second web server: the same installation key, the first's database.
mkdir -p "$RUN2/keys"
cp -p "$RUN1/keys/download.key" "$RUN2/keys/download.key"
RUN="$RUN2" LOG="$RUN2/app.out" port=$(free_port $((port + 1)))
start_app VOR_DB_HOST="$RUN1/pg/sock"
APP2=$APP base2="http://127.0.0.1:$port"
[ ! -e "$RUN2/pg/data" ] || fail "the second web server made a database of its own"

# Signed in on the first, signed in on the second.
cookie=$(member_cookie "$base1")
[ -n "$cookie" ] || fail "no session from signing in on the first web server"
page=$(curl -s -H "Cookie: $cookie" "$base2/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA")
grep -q "var project = new Array" <<<"$page" || fail "the session of the first web server is not known to the second"

# post_rows FROM TO PREFIX: five time rows, each with a token printed by FROM, posted to TO.
post_rows() {
  local from="$1" to="$2" prefix="$3" i token
  for i in 1 2 3 4 5; do
    token=$(form_token "$from" "$cookie")
    curl -s -o /dev/null -H "Cookie: $cookie" -H "Origin: $to" \
      --data "Action=Insert&RegDate=2025-02-04&ProjectID=1&PhaseID=1&PartID=2&TimeType=1&Hours=0&Minutes=15&Comments=$prefix$i&Registered=1&FrameSet=SA&FormToken=$token" \
      "$to/time/cgi/Time_Entry.exe"
  done
}
post_rows "$base1" "$base1" one &
p1=$!
post_rows "$base2" "$base2" two &
p2=$!
post_rows "$base1" "$base2" cross &
p3=$!
wait "$p1" "$p2" "$p3"
stored=$(sql "SELECT string_agg(Comments, ' ' ORDER BY Comments) FROM TIME_TimeTable WHERE Comments ~ '^(one|two|cross)[0-9]$'")
[ "$stored" = "cross1 cross2 cross3 cross4 cross5 one1 one2 one3 one4 one5 two1 two2 two3 two4 two5" ] ||
  fail "the rows posted through both web servers are not all stored once: $stored"

# The sweep on both at once: an ended session's token goes, the live session's stay.
session=${cookie#SessionID=}
live=$(sql "SELECT count(*) FROM QZ_FormTokens WHERE SessionID = '$session'")
[ "$live" -ge 15 ] || fail "the live session's used tokens are not kept ($live)"
sql "INSERT INTO QZ_FormTokens (SessionID, Token, UsedAt) VALUES ('endedsession', 'x', now() - interval '2 days')" >/dev/null
rm -f "$RUN1/log/QZ_FormTokens.swept" "$RUN2/log/QZ_FormTokens.swept"
pids=()
for i in 1 2 3 4; do
  for b in "$base1" "$base2"; do
    curl -s -o /dev/null -H "Cookie: $cookie" "$b/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA" &
    pids+=($!)
  done
done
wait "${pids[@]}"
[ -f "$RUN1/log/QZ_FormTokens.swept" ] && [ -f "$RUN2/log/QZ_FormTokens.swept" ] || fail "not both web servers swept"
[ "$(sql "SELECT count(*) FROM QZ_FormTokens WHERE SessionID = 'endedsession'")" = 0 ] ||
  fail "the ended session's token was not swept"
[ "$(sql "SELECT count(*) FROM QZ_FormTokens WHERE SessionID = '$session'")" = "$live" ] ||
  fail "the sweep took tokens of a live session"
for r in "$RUN1" "$RUN2"; do
  [ -s "$r/log/QZ_sqllog.log" ] && fail "the SQL error log of $r is not empty"
done
echo "two web servers passed: one session on both, every row stored once, the sweep harmless"
