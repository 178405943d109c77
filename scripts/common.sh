# Shared shell functions of the run and test commands. Sourced, not run.
set -euo pipefail

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PG_BIN="/usr/lib/postgresql/15/bin"

# Debian packages the build, the tests and the running application need.
VOR_PACKAGES=(g++ cmake make pkg-config libgtest-dev googletest libcrypt-dev nettle-dev locales
  postgresql postgresql-15 libpq-dev odbc-postgresql unixodbc unixodbc-dev lighttpd lighttpd-mod-openssl pgbouncer curl
  openssl logrotate systemd
  clang libclang-rt-14-dev chromium chromium-driver python3-selenium nodejs)

install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# The databases' character type: Swedish rules in Windows-1252, so that UPPER, and with it
# every search, folds å, ä, é, ø, š, ÿ and the code page's other letters as it folds a to
# z. The collation stays C: sorting, and what every index serves, is as before.
VOR_DB_CTYPE=sv_SE.CP1252

# Makes that locale once per machine (the locales package brings its sources); PostgreSQL
# needs it whenever it opens such a database, so every cluster start asks for it.
ensure_db_locale() {
  locale -a 2>/dev/null | grep -qix 'sv_SE\.cp1252' && return 0
  localedef -i sv_SE -f CP1252 "$VOR_DB_CTYPE" || true
  locale -a 2>/dev/null | grep -qix 'sv_SE\.cp1252' && return 0
  echo "the locale $VOR_DB_CTYPE could not be made (localedef, package locales)" >&2
  return 1
}

# Where the run command keeps the company's data (the database, keys, download files and logs)
# unless VOR_RUN_DIR names another folder: Debian's place for a service's state, which
# survives a reboot (/tmp is emptied at every boot).
VOR_DEFAULT_RUN_DIR=/var/lib/vor
run_dir() { echo "${VOR_RUN_DIR:-$VOR_DEFAULT_RUN_DIR}"; }

# The cores this process may use: nproc, or fewer where a container's CPU quota says so
# (cgroup v2 cpu.max or v1 cfs quota), as nproc counts the host's.
usable_cores() {
  local n quota period
  n=$(nproc)
  if [ -r /sys/fs/cgroup/cpu.max ]; then
    read -r quota period < /sys/fs/cgroup/cpu.max
  elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ] && [ -r /sys/fs/cgroup/cpu/cpu.cfs_period_us ]; then
    quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us) period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
  fi
  if [[ "${quota:-}" =~ ^[0-9]+$ && "${period:-}" =~ ^[1-9][0-9]*$ ]]; then
    local q=$(((quota + period - 1) / period))
    [ "$q" -ge 1 ] && [ "$q" -lt "$n" ] && n=$q
  fi
  echo "$n"
}

# VOR_JOBS caps parallel builds and tests on a shared machine (default: every usable core).
VOR_JOBS="${VOR_JOBS:-$(usable_cores)}"

# ccache, where the machine has it, keeps a rebuild of unchanged sources short.
cmake_launcher() {
  if command -v ccache >/dev/null; then echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
}

build_all() {
  local dir="${1:-$REPO/build}"
  cmake -S "$REPO" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo $(cmake_launcher) >/dev/null
  cmake --build "$dir" -j"$VOR_JOBS"
}

# Only what the run command serves (the cmake target "app"), not the tests.
build_app() {
  local dir="${1:-$REPO/build}"
  cmake -S "$REPO" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo $(cmake_launcher) >/dev/null
  cmake --build "$dir" -j"$VOR_JOBS" --target app
}

# The ODBC driver registration used by every data source of the project.
write_odbcinst() {
  local dir="$1"
  mkdir -p "$dir"
  cat > "$dir/odbcinst.ini" <<INI
[VOR_PostgreSQL]
Description = PostgreSQL ANSI driver (single-byte Windows-1252 texts)
Driver = /usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so
Setup = /usr/lib/x86_64-linux-gnu/odbc/libodbcpsqlS.so
INI
  local arch_driver
  arch_driver=$(ls /usr/lib/*/odbc/psqlodbca.so 2>/dev/null | head -n1 || true)
  if [ -n "$arch_driver" ]; then
    sed -i "s#^Driver = .*#Driver = $arch_driver#" "$dir/odbcinst.ini"
  fi
}

write_odbcini() {
  local file="$1" sockdir="$2" port="$3" db="$4"
  cat > "$file" <<INI
[VOR]
Driver = VOR_PostgreSQL
Servername = $sockdir
Port = $port
Database = $db
ConnSettings = SET client_encoding TO 'WIN1252'
# Plain statements: a server-side prepare costs two more round trips per query.
UseServerSidePrepare = 0
INI
}

# pg_start DIR PORT AUTH [WEB_ACCOUNT]: a private cluster in DIR (data in DIR/data, socket in
# DIR/sock), listening on its own Unix socket only. AUTH is
#   trust  the test command's throwaway cluster: any local account, fsync off;
#   peer   the run command's: the operating system vouches for the account (no password is
#          hashed), and only the accounts of the user map "vor" may log in as vor: postgres
#          (the pooler and the tools, which run as postgres) and WEB_ACCOUNT when it is given
#          (the programs, when they connect without the pooler). The socket folder admits the
#          postgres account and WEB_ACCOUNT's group alone, so every other local account is
#          turned away before authentication. Commits are durable (fsync and
#          synchronous_commit on); its log keeps no failed statement's text or values.
pg_start() {
  local dir="$1" port="$2" auth="$3" web="${4:-}"
  local group=postgres mode=700 durability=()
  ensure_db_locale
  mkdir -p "$dir"
  chown postgres:postgres "$dir"
  chmod 755 "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    runuser -u postgres -- "$PG_BIN/initdb" -D "$dir/data" -E WIN1252 --locale=C -U postgres \
      --auth-local=peer --auth-host=reject >/dev/null
  fi
  # Written on every start, so that a cluster kept from an earlier run gets today's rules.
  case "$auth" in
    trust)
      printf 'local all postgres peer\nlocal all all trust\n' > "$dir/data/pg_hba.conf"
      : > "$dir/data/pg_ident.conf"
      group=postgres mode=755 durability=(-c fsync=off)
      ;;
    peer)
      # The backup command's pg_basebackup connects as postgres for replication.
      printf 'local all postgres peer\nlocal replication postgres peer\nlocal all vor peer map=vor\n' > "$dir/data/pg_hba.conf"
      printf 'vor postgres vor\n' > "$dir/data/pg_ident.conf"
      if [ -n "$web" ]; then
        printf 'vor %s vor\n' "$web" >> "$dir/data/pg_ident.conf"
        group=$(id -gn "$web") mode=750
      fi
      durability=(-c fsync=on -c synchronous_commit=on)
      # A failed statement is logged without its text and its values (a key violation's
      # detail names the key's values: a session id, a token); the programs log their own
      # failures, values masked, in the SQL error log.
      durability+=(-c log_min_error_statement=panic -c log_error_verbosity=terse)
      pg_archive_conf "$dir/data" "${VOR_BACKUP_DIR:-}"
      ;;
    *) echo "pg_start: unknown authentication $auth" >&2; return 2 ;;
  esac
  chown postgres:postgres "$dir/data/pg_hba.conf" "$dir/data/pg_ident.conf"
  runuser -u postgres -- mkdir -p "$dir/sock"
  chown "postgres:$group" "$dir/sock"
  chmod "$mode" "$dir/sock"
  if runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$dir/data" reload >/dev/null
  else
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w -t 60 \
      -o "-c listen_addresses='' -k $dir/sock -p $port -c max_connections=$VOR_PG_MAX_CONNECTIONS ${durability[*]}" start >/dev/null
  fi
}

# The run command's connection limit; a copy of its cluster (a backup verified, a restore's
# recovery) needs at least the same.
VOR_PG_MAX_CONNECTIONS=200

# pg_start_copy DATA SOCKET_DIR PORT LOG: a PostgreSQL on a copy of the run command's cluster
# (a backup being verified, a restore recovering) that archives nothing, listens on
# SOCKET_DIR only and waits until it accepts connections.
pg_start_copy() {
  local data="$1" sock="$2" port="$3" log="$4"
  runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$data" -l "$log" -w -t 3600 \
    -o "-c listen_addresses='' -k $sock -p $port -c max_connections=$VOR_PG_MAX_CONNECTIONS -c archive_mode=off" start >/dev/null
}

# pg_conf_include DATA FILE: the cluster's postgresql.conf reads FILE of its folder when it is
# there (vor_archive.conf, the write-ahead log's archiving; vor_recovery.conf, a restore's).
pg_conf_include() {
  local data="$1" f="$2"
  grep -qx "include_if_exists = '$f'" "$data/postgresql.conf" ||
    echo "include_if_exists = '$f'" >> "$data/postgresql.conf"
}

# backup_dir_prepare DIR: the backup folder with its wal/ and base/, PostgreSQL's account the
# owner (the archiving and pg_basebackup write there), closed to every other account.
backup_dir_prepare() {
  local b="$1"
  [[ "$b" = /* && "$b" != *"'"* && "$b" != *'"'* && "$b" != *'%'* ]] ||
    { echo "VOR_BACKUP_DIR must be an absolute path without quotes or %: $b" >&2; return 2; }
  mkdir -p "$b/wal" "$b/base"
  chown postgres:postgres "$b" "$b/wal" "$b/base"
  chmod 700 "$b"
}

# pg_archive_conf DATA [BACKUP_DIR]: with a backup folder, every completed write-ahead log
# segment is copied into BACKUP_DIR/wal (at least once a minute, archive_timeout), each
# written aside, flushed to disk and renamed, never over one already there (a copy the same
# as the one there counts as archived); without one, nothing is archived. Takes effect at
# the cluster's next start.
pg_archive_conf() {
  local data="$1" b="${2:-}" wal
  pg_conf_include "$data" vor_archive.conf
  if [ -z "$b" ]; then
    echo "archive_mode = off" > "$data/vor_archive.conf"
  else
    backup_dir_prepare "$b"
    wal="$b/wal"
    cat > "$data/vor_archive.conf" <<CONF
archive_mode = on
archive_timeout = 60
archive_command = 'if test -f "$wal/%f"; then cmp -s "%p" "$wal/%f"; else cp "%p" "$wal/%f.part" && sync "$wal/%f.part" && mv "$wal/%f.part" "$wal/%f" && sync "$wal"; fi'
CONF
  fi
  chown postgres:postgres "$data/vor_archive.conf"
}

pg_stop() {
  local dir="$1"
  if [ -f "$dir/data/postmaster.pid" ]; then
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}

# Runs SQL as the cluster's superuser.
pg_super() {
  local dir="$1" port="$2" db="$3"
  shift 3
  runuser -u postgres -- psql -X -q -v ON_ERROR_STOP=1 -h "$dir/sock" -p "$port" -d "$db" "$@"
}

# Runs SQL as the account vor, from the postgres account (which the run command's user map
# lets in as vor; the test command's cluster trusts it).
psql_as_vor() {
  local dir="$1" port="$2" db="$3"
  shift 3
  runuser -u postgres -- env PGCLIENTENCODING=WIN1252 \
    psql -X -q -v ON_ERROR_STOP=1 -h "$dir/sock" -p "$port" -U vor -d "$db" "$@"
}

# Creates (or recreates) a database with schema and demo data, owned by the account vor.
# PASSWORD is vor's database password, for clients that must give one; empty for none (the
# run command's local path needs none).
load_database() {
  make_database "$1" "$2" "$3" "${4:-}" "$REPO/db/company.sql" "$REPO/db/demo.sql"
}

# make_database DIR PORT DB PASSWORD DATA...: a new database DB (an old one of that name is
# dropped) with the schema, the files DATA in their order, then the texts.
make_database() {
  local dir="$1" port="$2" db="$3" password="$4" set_password="PASSWORD NULL"
  shift 4
  [ -n "$password" ] && set_password="PASSWORD '$password'"
  pg_super "$dir" "$port" postgres >/dev/null <<SQL
DO \$\$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vor') THEN
    CREATE ROLE vor LOGIN CREATEDB;
  END IF;
END \$\$;
ALTER ROLE vor $set_password;
SQL
  pg_super "$dir" "$port" postgres -c "UPDATE pg_database SET datistemplate = false WHERE datname = '$db'" >/dev/null
  pg_super "$dir" "$port" postgres -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null
  pg_super "$dir" "$port" postgres -c "CREATE DATABASE $db OWNER vor ENCODING 'WIN1252' LC_COLLATE 'C' LC_CTYPE '$VOR_DB_CTYPE' TEMPLATE template0" >/dev/null
  local f
  # Texts rows come one file per program key (db/texts/*.sql), after the demo data.
  for f in "$REPO/db/schema.sql" "$@" "$REPO"/db/texts/*.sql; do
    [ -f "$f" ] || continue
    psql_as_vor "$dir" "$port" "$db" -f - < "$f" >/dev/null
  done
}

# Brings a database kept from an earlier version up to the current schema and texts, as
# db/upgrade.sql says (missing tables, columns, keys and indexes added, views made anew),
# idempotently: the current schema is loaded into a scratch database, which prints the
# statements, and they run on DB in one transaction (a failure changes nothing there).
upgrade_database() {
  local dir="$1" port="$2" db="$3" current="${3}_current" script f status=0
  script=$(mktemp)
  pg_super "$dir" "$port" postgres -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS $current WITH (FORCE)" >/dev/null
  pg_super "$dir" "$port" postgres -c "CREATE DATABASE $current OWNER vor ENCODING 'WIN1252' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0" >/dev/null
  for f in "$REPO/db/schema.sql" "$REPO"/db/texts/*.sql; do
    [ -f "$f" ] || continue
    psql_as_vor "$dir" "$port" "$current" -f - < "$f" >/dev/null
  done
  psql_as_vor "$dir" "$port" "$current" -At -f - < "$REPO/db/upgrade.sql" > "$script"
  pg_super "$dir" "$port" postgres -c "DROP DATABASE $current WITH (FORCE)" >/dev/null
  psql_as_vor "$dir" "$port" "$db" -1 -c "SET client_min_messages = warning" -f - < "$script" >/dev/null || status=$?
  rm -f "$script"
  return "$status"
}

# process_runs PID WORD...: true when PID is a live process whose command line holds every
# WORD: a process-id file is believed only so, since its id may name another process by now.
process_runs() {
  local pid="$1" cmd word
  shift
  [[ "$pid" =~ ^[0-9]+$ ]] && [ -r "/proc/$pid/cmdline" ] || return 1
  cmd=$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null || true)
  [ -n "$cmd" ] || return 1
  for word in "$@"; do
    [[ "$cmd" == *"$word"* ]] || return 1
  done
}

# postgres_runs DATA: true when DATA/postmaster.pid names a live PostgreSQL server that works
# in DATA (its own working folder, /proc/<pid>/cwd): never judged by its command line, which
# pg_ctl's -o options and PGDATA change.
postgres_runs() {
  local data="$1" pid cwd
  pid=$(head -n 1 "$data/postmaster.pid" 2>/dev/null || true)
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null) || return 1
  [ "$cwd" = "$(readlink -f "$data")" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = postgres ]
}

# stop_gracefully PID SECONDS: SIGINT, which lets lighttpd and pgbouncer finish what they
# serve; SIGTERM when they are not done within SECONDS. The caller has checked PID.
stop_gracefully() {
  local pid="$1" seconds="$2" signal _
  for signal in INT TERM; do
    kill -s "$signal" "$pid" 2>/dev/null || return 0
    for _ in $(seq $((seconds * 10))); do
      kill -0 "$pid" 2>/dev/null || return 0
      sleep 0.1
    done
  done
}

# lighttpd_pid RUN_DIR: the process id in RUN_DIR/lighttpd.pid when that process is still the
# lighttpd of RUN_DIR/lighttpd.conf; otherwise nothing, and a stale file is removed (its id
# may belong to another process by now).
lighttpd_pid() {
  local run="$1" pid
  [ -f "$run/lighttpd.pid" ] || return 0
  pid=$(cat "$run/lighttpd.pid" 2>/dev/null || true)
  if process_runs "$pid" lighttpd " -f $run/lighttpd.conf"; then
    echo "$pid"
    return 0
  fi
  rm -f "$run/lighttpd.pid"
}
