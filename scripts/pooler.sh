# The connection pooler between the programs and PostgreSQL: pgbouncer in session mode on a
# Unix socket of its own. A program's connection then takes a server connection that is
# already open instead of starting a database backend, and gives it back when it
# disconnects. Sourced after scripts/common.sh, by the benchmark and by the run command
# (VOR_POOLER=1).

VOR_POOLER_PORT=6432

# pooler_start DIR PG_SOCKET_DIR PG_PORT DB_PASSWORD [POOL_SIZE]: starts pgbouncer with its
# files in DIR; the programs reach it at the socket folder DIR/sock, port VOR_POOLER_PORT.
# The account's password is in DIR/userlist.txt, readable by the pooler's account alone.
pooler_start() {
  local dir="$1" pgsock="$2" pgport="$3" password="$4" pool="${5:-20}"
  pooler_stop "$dir"
  mkdir -p "$dir/sock"
  cat > "$dir/pgbouncer.ini" <<INI
[databases]
* = host=$pgsock port=$pgport

[pgbouncer]
; Unix socket only, as PostgreSQL itself.
listen_addr =
unix_socket_dir = $dir/sock
listen_port = $VOR_POOLER_PORT
pool_mode = session
auth_type = scram-sha-256
auth_file = $dir/userlist.txt
default_pool_size = $pool
max_client_conn = 1000
server_reset_query = DISCARD ALL
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
log_connections = 0
log_disconnections = 0
INI
  (umask 077 && printf '"vor" "%s"\n' "$password" > "$dir/userlist.txt")
  chown -R postgres:postgres "$dir"
  chmod 755 "$dir" "$dir/sock"
  runuser -u postgres -- /usr/sbin/pgbouncer -d -q "$dir/pgbouncer.ini"
  local _
  for _ in $(seq 100); do
    [ -S "$dir/sock/.s.PGSQL.$VOR_POOLER_PORT" ] && return 0
    sleep 0.1
  done
  echo "pgbouncer did not start; see $dir/pgbouncer.log" >&2
  return 1
}

# pooler_stop DIR: stops the pgbouncer that pooler_start started in DIR, if it runs.
pooler_stop() {
  local dir="$1" pid _
  [ -f "$dir/pgbouncer.pid" ] || return 0
  pid=$(cat "$dir/pgbouncer.pid" 2>/dev/null || true)
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$dir/pgbouncer.pid"
}
