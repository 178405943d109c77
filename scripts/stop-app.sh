#!/usr/bin/env bash
# Stops a web server, pgbouncer and database left running by an earlier run of app.sh (or a
# running one: its run then ends). Each is signalled only when its process-id file still
# names that program of that folder. The web server stops gracefully: requests it serves
# finish, for at most VOR_STOP_WAIT seconds (default 10).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
RUN="${1:-$(run_dir)}"
pid=$(lighttpd_pid "$RUN")
# The file goes first: a running app.sh then knows the stop is meant, and starts nothing again.
rm -f "$RUN/lighttpd.pid"
if [ -n "$pid" ]; then stop_gracefully "$pid" "${VOR_STOP_WAIT:-10}"; fi
source "$REPO/scripts/pooler.sh"
pooler_stop "$RUN/pooler"
pg_stop "$RUN/pg"
