# The connection pooler between the programs and PostgreSQL: pgbouncer in session mode on a
# Unix socket of its own. A program's connection then takes a server connection that is
# already open instead of starting a database backend, and gives it back when it
# disconnects. Sourced after scripts/common.sh, by the run command (its default path) and by
# the benchmark.
#
# Who may connect is settled by the file system, not by a password: the socket lies in a
# folder that only the pooler's account (postgres) and the web server's group may enter, so
# pgbouncer lets the one account vor in without a check (a password hashed on its single
# thread for every request would be most of what a request costs), and every other local
# account cannot reach the socket at all. pgbouncer itself logs in to PostgreSQL as vor
# through the cluster's user map (postgres may log in as vor), again without a password.

VOR_POOLER_PORT=6432

# pooler_start DIR PG_SOCKET_DIR PG_PORT WEB_ACCOUNT [POOL_SIZE] [PASSWORD]: starts pgbouncer
# with its files in DIR; WEB_ACCOUNT's programs reach it at the socket folder DIR/sock, port
# VOR_POOLER_PORT, as the account vor, for the database vor. PG_SOCKET_DIR may be a host name;
# PASSWORD is vor's there, when it asks for one.
pooler_start() {
  local dir="$1" pgsock="$2" pgport="$3" web="$4" pool="${5:-20}" password="${6:-}"
  pooler_stop "$dir"
  mkdir -p "$dir/sock"
  cat > "$dir/pgbouncer.ini" <<INI
[databases]
vor = host=$pgsock port=$pgport dbname=vor${password:+ password=$password}

[pgbouncer]
; Unix socket only, as PostgreSQL itself. The socket stays open to all (pgbouncer cannot
; give it the web server's group): the folder's permissions decide who connects.
listen_addr =
unix_socket_dir = $dir/sock
listen_port = $VOR_POOLER_PORT
pool_mode = session
auth_type = trust
auth_file = $dir/userlist.txt
default_pool_size = $pool
max_client_conn = 1000
server_reset_query = DISCARD ALL
; After a failed login to PostgreSQL (it is restarting) try again within half a second, not
; after pgbouncer's 15 s, during which every request would be turned away although the
; database answers again.
server_login_retry = 0.5
; No request waits longer than its user: a client that has waited this long for a server
; connection (PostgreSQL down or restarting) is told that the database failed, and the
; program answers so, instead of committing long after its user gave up. The programs'
; own connect gives up within 5 s and tries once more, so a page waits about 10 s at most.
query_wait_timeout = 5
server_connect_timeout = 5
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
log_connections = 0
log_disconnections = 0
INI
  # The one account the pooler knows; no password, as the folder has let the client in.
  printf '"vor" ""\n' > "$dir/userlist.txt"
  chown -R postgres:postgres "$dir"
  chmod 600 "$dir/pgbouncer.ini"
  chmod 755 "$dir"
  chown "postgres:$(id -gn "$web")" "$dir/sock"
  chmod 750 "$dir/sock"
  pooler_run "$dir"
}

# pooler_run DIR: starts pgbouncer from the settings that pooler_start wrote in DIR and
# waits for its socket; nothing when it runs already. What one that died left behind (its
# process-id file, its socket) goes first, so that the wait is for the new one.
pooler_run() {
  local dir="$1" _
  [ -z "$(pooler_pid "$dir")" ] || return 0
  rm -f "$dir/pgbouncer.pid" "$dir/sock/.s.PGSQL.$VOR_POOLER_PORT"
  # Two descriptors for each client and server connection: more than the usual soft limit.
  runuser -u postgres -- sh -c 'ulimit -n 4096 2>/dev/null; exec /usr/sbin/pgbouncer -d -q "$1"' sh "$dir/pgbouncer.ini"
  for _ in $(seq 100); do
    [ -S "$dir/sock/.s.PGSQL.$VOR_POOLER_PORT" ] && return 0
    sleep 0.1
  done
  echo "pgbouncer did not start; see $dir/pgbouncer.log" >&2
  return 1
}

# pooler_pid DIR: the process id in DIR/pgbouncer.pid when that process is still the
# pgbouncer of DIR/pgbouncer.ini; otherwise nothing (the id may name another process by now).
pooler_pid() {
  local dir="$1" pid
  [ -f "$dir/pgbouncer.pid" ] || return 0
  pid=$(cat "$dir/pgbouncer.pid" 2>/dev/null || true)
  if process_runs "$pid" pgbouncer "$dir/pgbouncer.ini"; then echo "$pid"; fi
}

# pooler_stop DIR: stops the pgbouncer that pooler_start started in DIR, if it runs. The safe
# shutdown first (SIGINT, as its service unit stops it): requests that run finish, so no
# commit is cut off between PostgreSQL and the program that waits for its answer (a row
# stored that the user was told had failed). One that takes longer than POOLER_STOP_WAIT
# seconds (default 10) is cut off (SIGTERM). A process-id file that names another process
# is removed and nothing is signalled.
pooler_stop() {
  local dir="$1" pid
  pid=$(pooler_pid "$dir")
  [ -n "$pid" ] && stop_gracefully "$pid" "${POOLER_STOP_WAIT:-10}"
  rm -f "$dir/pgbouncer.pid"
}
