#!/usr/bin/env bash
# Stops a web server and database left running by an earlier run of app.sh. The web server
# is stopped only when its process-id file still names that web server.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
RUN="${1:-${VOR_RUN_DIR:-/tmp/vor-app}}"
pid=$(lighttpd_pid "$RUN")
if [ -n "$pid" ]; then
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
fi
rm -f "$RUN/lighttpd.pid"
source "$REPO/scripts/pooler.sh"
pooler_stop "$RUN/pooler"
pg_stop "$RUN/pg"
