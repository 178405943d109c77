#!/usr/bin/env bash
# Stops a web server and database left running by an earlier run of app.sh.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
RUN="${1:-${VOR_RUN_DIR:-/tmp/vor-app}}"
if [ -f "$RUN/lighttpd.pid" ]; then
  kill "$(cat "$RUN/lighttpd.pid")" 2>/dev/null || true
  rm -f "$RUN/lighttpd.pid"
fi
source "$REPO/scripts/pooler.sh"
pooler_stop "$RUN/pooler"
pg_stop "$RUN/pg"
