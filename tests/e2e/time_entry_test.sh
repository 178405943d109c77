#!/usr/bin/env bash
# The browser walk: start the application with the run command on a private folder and port,
# walk its roads in headless Chromium (walk_<road>.py, sharing steps.py) one after another on
# the same data, then stop everything, whatever happened.
# Usage: time_entry_test.sh [ROAD...]   (time projects reports admin invoicing check; all by
# default, in that order: the reports read the projects road's project, the check comes last)
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
RUN=$(mktemp -d /tmp/vor-e2e.XXXXXX)
chmod 755 "$RUN"
LOG="$RUN/app.out"
APP=
WALK=

cleanup() {
  # The browser walk runs in its own process group: chromedriver and Chromium go with it.
  [ -n "$WALK" ] && kill -TERM -- "-$WALK" 2>/dev/null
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
  [ -f "$RUN/lighttpd/error.log" ] && { echo "--- web server log"; cat "$RUN/lighttpd/error.log"; }
  [ -f "$RUN/log/QZ_sqllog.log" ] && { echo "--- SQL error log"; cat "$RUN/log/QZ_sqllog.log"; }
  exit 1
}

for tool in /usr/bin/chromium /usr/bin/chromedriver; do
  [ -x "$tool" ] || fail "$tool is missing (packages chromium and chromium-driver)"
done
/usr/bin/python3 -c "import selenium" 2>/dev/null || fail "python3-selenium is missing"

roads=("$@")
[ ${#roads[@]} -gt 0 ] || roads=(time projects reports admin invoicing check)
for road in "${roads[@]}"; do
  [ -f "$REPO/tests/e2e/walk_$road.py" ] || fail "no road $road (tests/e2e/walk_$road.py)"
done

port=$(free_port 18600)
start_app

mkdir -p "$RUN/shots"
deadline=$((SECONDS + 1620))
for road in "${roads[@]}"; do
  left=$((deadline - SECONDS))
  [ "$left" -gt 0 ] || fail "the browser walk ran out of time before the road $road"
  VOR_E2E_PGDIR="$RUN/pg" setsid timeout "$left" /usr/bin/python3 "$REPO/tests/e2e/walk_$road.py" \
    "http://127.0.0.1:$port/" "$RUN/shots" &
  WALK=$!
  wait "$WALK"
  status=$?
  WALK=
  [ "$status" = 0 ] || fail "the browser walk's road $road did not pass (exit $status)"
done
echo "browser walk passed: ${roads[*]}"
