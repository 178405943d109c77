#!/usr/bin/env bash
# A restart of the database, and then of the pooler, while users register time. The run
# command is started as a person starts it; signed-in clients post time rows through the web
# server as the browser does (a fresh page, its one-time token when it prints one, the post),
# each row with a comment of its own. In the middle of the load PostgreSQL is restarted (a
# fast shutdown, as an administrator does), later pgbouncer. Then:
#   - every post answered as saved (the answer tells the form so) is stored, once;
#   - no row is stored for a post that was not answered as saved, but for one told that its
#     commit's answer was lost ("may have been saved"), which may be stored once or not;
#   - the first request after the service answers again succeeds within 2 s of it, and every
#     request that starts later succeeds too: the outage costs what it lasted, no more.
# Every target is the loopback web server or a Unix socket of the run folder.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
source "$REPO/scripts/common.sh"
source "$REPO/scripts/pooler.sh"
set +e
RUN=$(mktemp -d /tmp/vor-restart-test.XXXXXX)
chmod 755 "$RUN"
LOG="$RUN/app.out"
APP=
CLIENTS=8             # concurrent users
POSTS=400             # at most this many posts per client and phase ...
LOAD_SECONDS=90       # ... and for at most this long; normally until
AFTER_BACK=6          # this many seconds after the service answers again
FAULT_AT=4            # seconds into the load when the service is restarted
RECOVERY_LIMIT_MS=2000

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
  [ -f "$RUN/pooler/pgbouncer.log" ] && { echo "--- pgbouncer log (tail)"; tail -n 30 "$RUN/pooler/pgbouncer.log"; }
  exit 1
}

now_ms() { date +%s%3N; }

port=$(free_port 18380)
start_app
base="http://127.0.0.1:$port"
PGDIR="$RUN/pg"

cookie=$(member_cookie "$base")
[ -n "$cookie" ] || fail "no session from signing in"

# client PHASE N: posts time rows until the phase is told to stop, or its count or time is
# up. One line per
# post in its result file: comment, start and end (ms), and "saved", "failed" or "signin"
# (a page or post answered with the sign-in page).
client() {
  local phase="$1" n="$2" out="$RUN/$1.client$2" i page token reply verdict t0 t1 comment
  local day end=$(( $(now_ms) + LOAD_SECONDS * 1000 ))
  day=$(printf '2025-02-%02d' "$((n + 1))")
  : > "$out"
  for ((i = 1; i <= POSTS; i++)); do
    [ "$(now_ms)" -lt "$end" ] && [ ! -e "$RUN/$phase.stop" ] || break
    comment="${phase}c${n}n${i}"
    t0=$(now_ms)
    page=$(curl -s --max-time 20 -D - -H "Cookie: $cookie" "$base/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA")
    if ! grep -q "var project = new Array" <<<"$page"; then
      verdict=failed
      grep -qi "^Location:.*VOR_SignIn" <<<"$page" && verdict=signin
      echo "$comment $t0 $(now_ms) $verdict page" >> "$out"
      sleep 0.05
      continue
    fi
    # The one-time token of this page, when the page prints one.
    token=$(grep -o '<input[^>]*name="FormToken"[^>]*>' <<<"$page" | head -n1 | sed -n 's/.*value="\([^"]*\)".*/\1/p')
    reply=$(curl -s --max-time 20 -D - -H "Cookie: $cookie" -H "Origin: $base" \
      --data "Action=Insert&RegDate=$day&ProjectID=1&PhaseID=1&PartID=2&TimeType=1&Hours=0&Minutes=30&Comments=$comment&Registered=1&FrameSet=SA${token:+&FormToken=$token}" \
      "$base/time/cgi/Time_Entry.exe")
    t1=$(now_ms)
    # Saved: what the answer tells the form that posted (its FormAnswer element), as the
    # browser reads it. The day's list on the same page is a read of its own, after the
    # commit: a restart at that moment leaves it empty although the row is stored.
    if grep -q 'id="FormAnswer"[^>]*data-outcome="saved"' <<<"$reply"; then verdict=saved
    elif grep -qE "so it may have been saved|kan ha sparats" <<<"$reply"; then verdict=unknown
    elif grep -qi "^Location:.*VOR_SignIn" <<<"$reply"; then verdict=signin
    else verdict=failed; fi
    echo "$comment $t0 $t1 $verdict post" >> "$out"
  done
}

# pg_answers_at_ms: waits until PostgreSQL answers on its own socket; prints when.
pg_answers_at_ms() {
  for _ in $(seq 600); do
    pg_super "$PGDIR" 5432 vor -Atc "SELECT 1" >/dev/null 2>&1 && { now_ms; return 0; }
    sleep 0.05
  done
  return 1
}

# pooler_answers_at_ms: the same for pgbouncer (as the web server's account reaches it).
pooler_answers_at_ms() {
  for _ in $(seq 600); do
    (cd / && runuser -u www-data -- psql -X -At -h "$RUN/pooler/sock" -p "$VOR_POOLER_PORT" -U vor -d vor \
      -c "SELECT 1" >/dev/null 2>&1) && { now_ms; return 0; }
    sleep 0.05
  done
  return 1
}

# run_phase NAME: the clients' load with the named restart in its middle; then the checks.
run_phase() {
  local phase="$1" pids=() n back_ms down_ms
  for ((n = 0; n < CLIENTS; n++)); do
    client "$phase" "$n" &
    pids+=($!)
  done
  sleep "$FAULT_AT"
  down_ms=$(now_ms)
  case "$phase" in
    database)
      runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PGDIR/data" -m fast -w -t 60 restart >/dev/null 2>&1 ||
        fail "PostgreSQL did not restart"
      back_ms=$(pg_answers_at_ms) || fail "PostgreSQL did not answer after its restart"
      ;;
    pooler)
      pooler_stop "$RUN/pooler"
      pooler_run "$RUN/pooler" || fail "pgbouncer did not start again"
      back_ms=$(pooler_answers_at_ms) || fail "pgbouncer did not answer after its restart"
      ;;
  esac
  sleep "$AFTER_BACK"
  touch "$RUN/$phase.stop"
  wait "${pids[@]}"
  check_phase "$phase" "$down_ms" "$back_ms"
}

# check_phase NAME DOWN_MS BACK_MS
check_phase() {
  local phase="$1" down="$2" back="$3" results="$RUN/$1.results" stored="$RUN/$1.stored"
  cat "$RUN/$phase".client* > "$results"
  psql_as_vor "$PGDIR" 5432 vor -Atc \
    "SELECT Comments FROM TIME_TimeTable WHERE UserName = 'member' AND Comments LIKE '${phase}c%'" > "$stored" ||
    fail "$phase: the stored rows could not be read"
  local saved failed
  saved=$(awk '$4 == "saved"' "$results" | wc -l)
  failed=$(awk '$4 != "saved"' "$results" | wc -l)
  echo "$phase restart: $(wc -l < "$results") requests, $saved saved, $failed not; down at ${down}, back at ${back} (ms)"
  [ "$saved" -ge $((CLIENTS * 2)) ] || fail "$phase: too few saved posts to tell anything ($saved)"
  # Each acknowledged row is there exactly once, and nothing else is.
  [ -z "$(sort "$stored" | uniq -d)" ] || fail "$phase: rows stored twice: $(sort "$stored" | uniq -d | head -n 5)"
  awk '$4 == "saved" {print $1}' "$results" | sort > "$RUN/$phase.acked"
  sort "$stored" > "$RUN/$phase.stored.sorted"
  local lost extra
  lost=$(comm -23 "$RUN/$phase.acked" "$RUN/$phase.stored.sorted")
  awk '$4 == "unknown" {print $1}' "$results" | sort > "$RUN/$phase.unknown"
  extra=$(comm -13 "$RUN/$phase.acked" "$RUN/$phase.stored.sorted" | comm -23 - "$RUN/$phase.unknown")
  [ -z "$lost" ] || fail "$phase: saved posts without their row: $(echo $lost | head -c 300)"
  [ -z "$extra" ] || fail "$phase: rows stored for posts that failed: $(echo $extra | head -c 300)"
  # Recovery: the first request that ends after the service answers again and succeeds ends
  # within the limit, and no request started after that limit fails.
  local first late
  first=$(awk -v b="$back" '$4 == "saved" && $3 >= b {print $3}' "$results" | sort -n | head -n1)
  [ -n "$first" ] || fail "$phase: no request succeeded after the restart"
  [ $((first - back)) -le "$RECOVERY_LIMIT_MS" ] ||
    fail "$phase: first success $((first - back)) ms after the service answered again"
  late=$(awk -v l="$((back + RECOVERY_LIMIT_MS))" '$2 >= l && $4 != "saved"' "$results")
  [ -z "$late" ] || fail "$phase: requests failed after the service was back: $(echo "$late" | head -n 5)"
  echo "$phase restart: first success $((first - back)) ms after the service answered again"
}

run_phase database
run_phase pooler

kill -TERM "$APP"
wait "$APP" 2>/dev/null
APP=
echo "a restart of the database or the pooler costs no saved row and no time beyond its own"
