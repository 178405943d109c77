# The programs' warm parents (docs/warm-path.md): one resident process per program, started by
# the run command in the program's folder as the web server's account, each serving the
# program's requests on RUN/warm/<Program>.sock by forking a process per request. Sourced by
# scripts/app.sh and scripts/stop-app.sh after common.sh.
#   VOR_WARM=0          the programs are served by plain CGI, and no parent is started
#   VOR_WARM_SECONDS    how long a request may run before it is ended (default 300)
#   VOR_WARM_FORKERS    processes of each parent that accept and fork requests, itself counted
#                       (1 to 16; default one for every four cores, at most 4)
#   VOR_WARM_REPORT=1   each request's peak and private memory on RUN/warm/parents.log (also
#                       between a parent's SIGUSR1 and SIGUSR2, as the benchmark turns it on)

VOR_WARM="${VOR_WARM:-1}"
VOR_WARM_SECONDS="${VOR_WARM_SECONDS:-300}"

# warm_programs RUN: "<name> <program file>" of every served program.
warm_programs() {
  local run="$1" bin
  for bin in "$run"/www/time/cgi/*.exe "$run"/www/cgi-bin/*.exe; do
    [ -x "$bin" ] || continue
    echo "$(basename "$bin" .exe) $bin"
  done
}

# warm_pid RUN NAME: the parent's process id when its process-id file names it; else nothing.
warm_pid() {
  local pid
  pid=$(cat "$1/warm/$2.pid" 2>/dev/null || true)
  if process_runs "$pid" "--serve $1/warm/$2.sock"; then echo "$pid"; fi
}

# warm_start_one RUN NAME BIN [ACCOUNT]: starts one parent in the program's folder, in a
# session of its own (Ctrl-C at the run command reaches it only through the run command),
# with the environment that the web server gives its programs. Every symbol of its libraries
# is bound as it starts (LD_BIND_NOW), not by each request's process on its first call: the
# parent's bindings are what every child inherits. A request's environment is its own.
warm_start_one() {
  local run="$1" name="$2" bin="$3" account="${4:-www-data}" extra=()
  [ "${VOR_HTTPS:-}" = 1 ] && extra+=(HTTPS=on)
  # The benchmark's memory figures of each request, on the parents' log.
  [ "${VOR_WARM_REPORT:-}" = 1 ] && extra+=(VOR_WARM_REPORT=1)
  [ -n "${VOR_WARM_FORKERS:-}" ] && extra+=(VOR_WARM_FORKERS="$VOR_WARM_FORKERS")
  rm -f "$run/warm/$name.sock"
  (cd "$(dirname "$bin")" &&
    exec setsid setpriv --reuid="$account" --regid="$account" --init-groups -- \
      env -i PATH=/usr/bin:/bin LD_BIND_NOW=1 ODBCSYSINI="$run/odbc" ODBCINI="$run/odbc/odbc.ini" "${extra[@]}" \
      "$bin" --serve "$run/warm/$name.sock" "$VOR_WARM_SECONDS") >>"$run/warm/parents.log" 2>&1 &
  echo $! > "$run/warm/$name.pid"
}

# warm_start RUN [ACCOUNT]: every parent; true once each listens (within 10 s).
warm_start() {
  local run="$1" account="${2:-www-data}" name bin _
  mkdir -p "$run/warm"
  chown "$account:$account" "$run/warm"
  chmod 700 "$run/warm"
  while read -r name bin; do warm_start_one "$run" "$name" "$bin" "$account"; done < <(warm_programs "$run")
  for _ in $(seq 100); do
    warm_all_listen "$run" && return 0
    sleep 0.1
  done
  return 1
}

warm_all_listen() {
  local name bin
  while read -r name bin; do [ -S "$1/warm/$name.sock" ] || return 1; done < <(warm_programs "$1")
}

# warm_stop RUN SECONDS: each parent stops taking requests and ends once its running requests
# have ended; one still running after SECONDS is killed. The process-id files go first, so
# that a running run command knows the stop is meant.
warm_stop() {
  local run="$1" seconds="$2" pids=() name bin pid _
  [ -d "$run/warm" ] || return 0
  while read -r name bin; do
    pid=$(warm_pid "$run" "$name")
    rm -f "$run/warm/$name.pid"
    [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && pids+=("$pid")
  done < <(warm_programs "$run")
  for _ in $(seq $((seconds * 10))); do
    warm_any_runs "${pids[@]}" || return 0
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}

# warm_any_runs PID...: true while one of them runs (an ended one that the run command has not
# yet reaped has no command line, and counts as ended).
warm_any_runs() {
  local pid
  for pid in "$@"; do process_runs "$pid" --serve && return 0; done
  return 1
}

# warm_keep_up RUN [ACCOUNT]: starts again each parent that died (its process-id file left
# behind, its process gone or ended), and says so. It runs every second beside the other
# services' checks, so it looks with the shell's own reads, without a process per program.
warm_keep_up() {
  local run="$1" account="${2:-www-data}" file name bin pid state
  for file in "$run"/warm/*.pid; do
    [ -f "$file" ] || continue
    name=${file##*/} name=${name%.pid}
    bin="$run/www/time/cgi/$name.exe"
    [ -x "$bin" ] || bin="$run/www/cgi-bin/$name.exe"
    pid='' state=''
    read -r pid < "$file" 2>/dev/null || true
    [[ "$pid" =~ ^[0-9]+$ ]] && { read -r _ _ state _ < "/proc/$pid/stat"; } 2>/dev/null || true
    # Alive: not ended (Z), and still the program's file (a process id may be taken again).
    [ -n "$state" ] && [ "$state" != Z ] && [ "/proc/$pid/exe" -ef "$bin" ] && continue
    [ -n "$pid" ] && { wait "$pid" 2>/dev/null || true; }
    echo "app.sh: $(date '+%H:%M:%S') the warm parent of $name had stopped (log: $run/warm/parents.log); starting it again"
    warm_start_one "$run" "$name" "$bin" "$account"
  done
}
