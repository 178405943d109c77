#!/usr/bin/env bash
# The systemd service (scripts/install-service.sh) and the logs' bounds:
#   - the unit it writes passes systemd-analyze verify (PID 1 here need not be systemd), and
#     its log rotation passes logrotate's own check;
#   - the command the unit starts, with the unit's environment, runs as a process: it serves,
#     it cuts a log grown past its bound, and the unit's kill signal stops it gracefully
#     (exit 0, everything of the run stopped);
#   - the log rotation rotates the run folder's logs in place.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
RUN=$(mktemp -d /tmp/vor-service-test.XXXXXX)
chmod 755 "$RUN"
ETC=$(mktemp -d /tmp/vor-service-etc.XXXXXX)
LOG="$ETC/app.out"
APP=

cleanup() {
  if [ -n "$APP" ]; then
    kill -INT "$APP" 2>/dev/null
    wait "$APP" 2>/dev/null
  fi
  "$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1
  rm -rf "$RUN" "$ETC"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*"
  echo "--- app output"
  cat "$LOG" 2>/dev/null
  exit 1
}

port=$(free_port 18780)
(source "$REPO/scripts/install-service.sh"
  vor_unit "$RUN" "$port" > "$ETC/vor.service"
  vor_logrotate "$RUN" > "$ETC/vor.logrotate") || fail "the installer's unit and log rotation were not written"

# The unit as systemd reads it.
out=$(systemd-analyze verify "$ETC/vor.service" 2>&1) || fail "systemd-analyze verify: $out"
[ -z "$out" ] || fail "systemd-analyze verify warns: $out"
unit_value() { sed -n "s/^$1=//p" "$ETC/vor.service"; }
grep -qx "Restart=on-failure" "$ETC/vor.service" || fail "the service is not restarted after a failure"
grep -qx "WantedBy=multi-user.target" "$ETC/vor.service" || fail "the service does not start at boot"
[ "$(unit_value KillMode)" = mixed ] || fail "the kill signal goes to every process, not to the run command alone"
signal=$(unit_value KillSignal)
[ -n "$signal" ] || fail "no KillSignal: systemd would send TERM"
grep -qx "Environment=VOR_RUN_DIR=$RUN" "$ETC/vor.service" || fail "the unit does not name its run folder"
out=$(logrotate -d -s "$ETC/state" "$ETC/vor.logrotate" 2>&1) || fail "logrotate refuses the configuration: $out"

# The command the unit starts, in the unit's environment, as a process of its own. Job
# control on, so that the background process does not ignore SIGINT as a non-interactive
# shell's background jobs do.
mapfile -t unit_env < <(unit_value Environment)
read -r -a command <<< "$(unit_value ExecStart)"
set -m
env "${unit_env[@]}" VOR_LOG_MAX_MB=1 "${command[@]}" > "$LOG" 2>&1 < /dev/null &
APP=$!
set +m
for _ in $(seq 600); do
  grep -q "runs at:" "$LOG" && break
  kill -0 "$APP" 2>/dev/null || fail "the unit's command ended early"
  sleep 0.2
done
grep -q "http://127.0.0.1:$port/time/" "$LOG" || fail "the unit's command serves on no address or another port"
grep -qF "$RUN" "$LOG" || fail "the unit's command keeps its data elsewhere than its run folder"
base="http://127.0.0.1:$port"
[ -n "$(member_cookie "$base")" ] || fail "no sign-in through the unit's command"

# A log past its bound is cut by the watch, its earlier part kept once.
head -c $((1536 * 1024)) /dev/zero | tr '\0' 'x' >> "$RUN/log/QZ_sqllog.log"
for _ in $(seq 150); do
  [ -f "$RUN/log/QZ_sqllog.log.old" ] && break
  sleep 0.2
done
[ -f "$RUN/log/QZ_sqllog.log.old" ] || fail "a log past its bound was not cut"
[ "$(stat -c %s "$RUN/log/QZ_sqllog.log")" -lt $((1024 * 1024)) ] || fail "the cut log is still past its bound"
grep -q "had grown past 1 MB" "$LOG" || fail "no word of the cut log"

# Stopped as systemd stops it: the unit's signal to the run command alone.
kill -s "${signal#SIG}" "$APP"
for _ in $(seq "$(unit_value TimeoutStopSec)0"); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the unit's command did not stop within TimeoutStopSec on $signal"
wait "$APP"
rc=$?
APP=
[ "$rc" = 0 ] || fail "the unit's command ended with $rc on $signal: systemd would count a failure"
grep -q "Stopped." "$LOG" || fail "no word that it stopped"
curl -s --max-time 2 "$base/time/" >/dev/null && fail "the web server still answers"
[ -e "$RUN/lighttpd.pid" ] && fail "the web server's process-id file is left"
[ -e "$RUN/pooler/pgbouncer.pid" ] && fail "pgbouncer still runs"
[ -e "$RUN/pg/data/postmaster.pid" ] && fail "PostgreSQL still runs"

# The log rotation: each log copied aside and emptied in place.
for f in log/QZ_sqllog.log pg/postgres.log pooler/pgbouncer.log lighttpd/error.log; do echo "a line" >> "$RUN/$f"; done
logrotate -f -s "$ETC/state" "$ETC/vor.logrotate" 2>&1 || fail "logrotate failed"
for f in log/QZ_sqllog.log pg/postgres.log pooler/pgbouncer.log lighttpd/error.log; do
  [ -f "$RUN/$f.1" ] || fail "$f was not rotated"
  [ -s "$RUN/$f" ] && fail "$f was not emptied"
done
echo "the service's unit verifies, its command serves and stops on its signal, logs are bounded"
