#!/usr/bin/env bash
# The benchmark command (not a test: it never fails on a time):
#
#   bash bench/run.sh [small|medium|large]
#
# Installs what is missing, builds, starts a private PostgreSQL with a generated company
# (bench/generate.sql), pgbouncer and lighttpd on loopback, set up as the run command sets
# them up (scripts/app.sh: the operating system authenticates every local connection,
# commits are durable), and measures with wrk every page of bench/pages.txt whose program is
# built on the run command's default path (the programs through pgbouncer; VOR_POOLER=0:
# straight to PostgreSQL): requests per second, median and 99th-percentile latency under
# load, the ratio to the floor of the same run (bench/floor: the least any request costs),
# the latency of one request at a time and what the page adds to the floor's, and the peak
# memory of one request (/usr/bin/time -v). In the same run it measures the floor on the
# other path and the process-start limit (the floor answering before any configuration or
# database work), then times the pages' queries with and without the secondary indexes.
#
# It says the load average before and after the run, and the load of other work while it
# ran (runnable tasks that are not the benchmark's own); above one per four cores on either,
# the run is marked as not comparable.
#
#   VOR_BENCH_SIZE         small | medium | large (default medium; the argument wins)
#   VOR_BENCH_SEED         seed of the generated company (default 1)
#   VOR_BENCH_DIR          where the database, served files and results live (default /tmp/vor-bench)
#   VOR_BENCH_DURATION     seconds of load per page and round (default 8)
#   VOR_BENCH_ROUNDS       rounds over all pages; each page's median round counts (default 3)
#   VOR_BENCH_FLOOR_EVERY  the floor is loaded again after this many pages, and after the last
#                          page of a round; a page's ratio is taken against the floor of its
#                          moment (default 8)
#   VOR_BENCH_CONNECTIONS  concurrent connections of the load (default twice the cores)
#   VOR_BENCH_SETTLE       seconds to wait at most for the load average to fall to one per
#                          four cores before measuring (default 60; 0 does not wait)
#   VOR_BENCH_ONLY         measure only these pages (labels of bench/pages.txt, separated by
#                          commas) besides the floor
#   VOR_BENCH_MEDIUM       a large run's own work is held against the medium run's, kept as
#                          own-work-medium.tsv in the same folder; or the file named here
#   VOR_BENCH_INDEXES=0    measure the pages without the schema's secondary indexes
#   VOR_BENCH_PERF=1       also profile the floor under load with perf (by process and library)
#   VOR_BENCH_RELOAD=1     generate the company anew even when it is loaded
#   VOR_POOLER=0           the default path is the direct one, as for the run command
#   VOR_WARM=0             the default path runs the programs by plain CGI, as the run command
#                          does with it; by default they are forked from their warm parents
#   VOR_BUILD_DIR          the build to measure (default build/); VOR_SKIP_BUILD=1 uses it as it is
#
# A generated company is kept in the cluster as a template database; each run works on a
# fresh copy of it, so registrations posted by one run never reach the next.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
source "$REPO/scripts/pooler.sh"
source "$REPO/scripts/warm.sh"

SIZE="${1:-${VOR_BENCH_SIZE:-medium}}"
case "$SIZE" in
  small | medium | large) ;;
  *) echo "usage: bash bench/run.sh [small|medium|large]" >&2; exit 2 ;;
esac
SEED="${VOR_BENCH_SEED:-1}"
if ! [[ "$SEED" =~ ^[0-9]{1,9}$ ]]; then echo "VOR_BENCH_SEED must be a number" >&2; exit 2; fi
if ! [[ "${VOR_BENCH_FLOOR_EVERY:-8}" =~ ^[1-9][0-9]{0,2}$ ]]; then echo "VOR_BENCH_FLOOR_EVERY must be a number from 1" >&2; exit 2; fi
RUN="${VOR_BENCH_DIR:-/tmp/vor-bench}"
BUILD="${VOR_BUILD_DIR:-$REPO/build}"
DURATION="${VOR_BENCH_DURATION:-8}"
ROUNDS="${VOR_BENCH_ROUNDS:-3}"
FLOOR_EVERY="${VOR_BENCH_FLOOR_EVERY:-8}"
CORES=$(nproc)
CONNECTIONS="${VOR_BENCH_CONNECTIONS:-$((2 * CORES))}"
THREADS=$((CORES < 4 ? CORES : 4))
SEQUENTIAL_SECONDS=5   # one request at a time: the static file
ALONE_SECONDS=3        # one request at a time: each page in each round
PHASE_SAMPLES=30       # floor requests whose own phase times are averaged

mkdir -p "$RUN"
chmod 755 "$RUN"
install_packages "${VOR_PACKAGES[@]}" wrk pgbouncer time
if [ "${VOR_SKIP_BUILD:-}" != 1 ]; then
  echo "Building in $BUILD ..."
  build_all "$BUILD" > "$RUN/build.log" 2>&1 || { tail -n 40 "$RUN/build.log"; exit 1; }
fi
FLOOR_BIN="$BUILD/benchbin/vor_bench_floor"
[ -x "$FLOOR_BIN" ] || { echo "The floor program $FLOOR_BIN is not built" >&2; exit 1; }

PGDIR="$RUN/pg"
PGPORT=5432
POOLDIR="$RUN/pooler"
WEB_ACCOUNT=www-data
rm -rf "$RUN/secret"   # the database password of earlier versions; no longer used
SETTLE="${VOR_BENCH_SETTLE:-60}"
POOLER="${VOR_POOLER:-1}"

LIGHTTPD_PIDS=()
stop_all() {
  trap - INT TERM EXIT
  local pid
  for pid in "${LIGHTTPD_PIDS[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  warm_stop "$RUN" 5
  pooler_stop "$POOLDIR"
  pg_stop "$PGDIR"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

psql_vor() {
  runuser -u postgres -- env PGCLIENTENCODING=WIN1252 psql -X -q -At -v ON_ERROR_STOP=1 -h "$PGDIR/sock" -p "$PGPORT" -U vor "$@"
}

seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }'; }

#-----------------------------------------------------------------------------------------
# The database: the generated company as a template, and a fresh working copy "vor"
#-----------------------------------------------------------------------------------------

# Both paths are measured, so the web server's account may reach PostgreSQL itself too.
pg_start "$PGDIR" "$PGPORT" peer "$WEB_ACCOUNT"

TEMPLATE="vorbench_${SIZE}_${SEED}"
shopt -s nullglob
INPUT_FILES=("$REPO/db/schema.sql" "$REPO/db/company.sql" "$REPO/db/demo.sql" "$REPO"/db/texts/*.sql "$REPO/bench/generate.sql")
shopt -u nullglob
# The databases' character type counts too: a company generated before it changed is made anew.
INPUTS=$( (cat "${INPUT_FILES[@]}"; echo "$VOR_DB_CTYPE") | md5sum | cut -c1-32)
LOADED=$(pg_super "$PGDIR" "$PGPORT" postgres -Atc \
  "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = '$TEMPLATE'")
LOAD_NOTE="loaded earlier from the same schema, demo data and generator"
if [ "$LOADED" != "$INPUTS" ] || [ "${VOR_BENCH_RELOAD:-}" = 1 ]; then
  echo "Generating the $SIZE company (seed $SEED) ..."
  started=$(date +%s.%N)
  load_database "$PGDIR" "$PGPORT" "$TEMPLATE"
  psql_vor -d "$TEMPLATE" -v seed="$SEED" -v size="$SIZE" -f - < "$REPO/bench/generate.sql"
  pg_super "$PGDIR" "$PGPORT" postgres -c "COMMENT ON DATABASE $TEMPLATE IS '$INPUTS'" >/dev/null
  LOAD_NOTE="generated in $(seconds_since "$started") s (schema, demo data and generator)"
fi
pg_super "$PGDIR" "$PGPORT" postgres -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS vor WITH (FORCE)" >/dev/null
pg_super "$PGDIR" "$PGPORT" postgres -c "CREATE DATABASE vor OWNER vor TEMPLATE $TEMPLATE STRATEGY FILE_COPY" >/dev/null
INDEX_NOTE="with the schema's indexes"
if [ "${VOR_BENCH_INDEXES:-1}" = 0 ]; then
  psql_vor -d vor <<'SQL'
DO $$
DECLARE r record;
BEGIN
  FOR r IN SELECT i.indexname FROM pg_indexes i
            WHERE i.schemaname = 'public'
              AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conname = i.indexname) LOOP
    EXECUTE format('DROP INDEX public.%I', r.indexname);
  END LOOP;
END $$;
SQL
  INDEX_NOTE="WITHOUT the schema's secondary indexes (VOR_BENCH_INDEXES=0)"
fi

COUNTS=$(psql_vor -d vor -F ' ' -c "SELECT (SELECT count(*) FROM VOR_Users), (SELECT count(*) FROM QZ_Project),
  (SELECT count(*) FROM TIME_TimeTable), (SELECT count(*) FROM TIME_Extra), (SELECT max(RegDate) FROM TIME_TimeTable)")
read -r N_USERS N_PROJECTS N_TIME N_EXTRA LAST_DAY <<<"$COUNTS"

# The benchmark user: the active member with the most open projects, and his last day.
BENCH_USER=$(psql_vor -d vor -c "
  SELECT u.UserName FROM QZ_Users u JOIN VOR_Users v ON v.UserName = u.UserName
   WHERE u.Active_Status = 1 AND u.User_Role = 3
   ORDER BY (SELECT count(DISTINCT m.ProjectID) FROM QZ_Project_Phase_Part_Members m
               JOIN QZ_Project p ON p.ProjectID = m.ProjectID
              WHERE m.UserName = u.UserName AND p.State IN (1, 2)) DESC, u.UserName
   LIMIT 1")
PLACE=$(psql_vor -d vor -F ' ' -v u="$BENCH_USER" <<'SQL'
SELECT RegDate, ProjectID, PhaseID, PartID FROM TIME_TimeTable
 WHERE UserName = :'u' AND RegDate = (SELECT max(RegDate) FROM TIME_TimeTable WHERE UserName = :'u')
 ORDER BY DayPos DESC LIMIT 1;
SQL
)
read -r BENCH_DAY BENCH_PROJECT BENCH_ACTIVITY BENCH_PART <<<"$PLACE"
# His place with the most material rows (the place above when he has none).
MPLACE=$(psql_vor -d vor -F ' ' -v u="$BENCH_USER" <<'SQL'
SELECT ProjectID, PhaseID, PartID FROM TIME_Extra WHERE UserName = :'u'
 GROUP BY ProjectID, PhaseID, PartID ORDER BY count(*) DESC, 1, 2, 3 LIMIT 1;
SQL
)
read -r BENCH_MPROJECT BENCH_MACTIVITY BENCH_MPART <<<"${MPLACE:-$BENCH_PROJECT $BENCH_ACTIVITY $BENCH_PART}"
NEWDAY=$(date -d "$LAST_DAY + 1 day" +%F)
# "@newmonth" of a checking request: the month after NEWDAY's (wrk.lua spreads the load's).
NEWMONTH=$(date -d "${NEWDAY:0:7}-01 + 1 month" +'Year=%Y&Month=%-m')
# The month of that day, for the month reports.
BENCH_MONTH=$((10#${BENCH_DAY:5:2}))
BENCH_YEAR=${BENCH_DAY:0:4}

session_cookie() {
  local user="$1" id
  [ "$user" = - ] && return 0
  id="Bench$(printf '%s' "$user" | md5sum | cut -c1-25)"
  psql_vor -d vor -v id="$id" -v u="$user" >/dev/null <<'SQL'
INSERT INTO VOR_UserSessions (SessionID, UserName) VALUES (:'id', :'u') ON CONFLICT (SessionID) DO NOTHING;
SQL
  printf 'SessionID=%s' "$id"
}

fill_placeholders() {
  local s="$1"
  s="${s//@user/$BENCH_USER}"
  s="${s//@mproject/$BENCH_MPROJECT}"
  s="${s//@mactivity/$BENCH_MACTIVITY}"
  s="${s//@mpart/$BENCH_MPART}"
  s="${s//@day/$BENCH_DAY}"
  s="${s//@month/$BENCH_MONTH}"
  s="${s//@year/$BENCH_YEAR}"
  s="${s//@project/$BENCH_PROJECT}"
  s="${s//@activity/$BENCH_ACTIVITY}"
  s="${s//@part/$BENCH_PART}"
  printf '%s' "$s"
}

#-----------------------------------------------------------------------------------------
# The web server, twice: the default path, and the other one
#-----------------------------------------------------------------------------------------

pooler_start "$POOLDIR" "$PGDIR/sock" "$PGPORT" "$WEB_ACCOUNT" $((CONNECTIONS + 4))
# odbc/ is the default path's (install-web.sh writes it, as for the run command).
if [ "$POOLER" = 1 ]; then
  DEFAULT_PATH="through pgbouncer" OTHER_PATH=direct
  DEFAULT_SOCK="$POOLDIR/sock" DEFAULT_PORT="$VOR_POOLER_PORT" OTHER_SOCK="$PGDIR/sock" OTHER_PORT="$PGPORT"
else
  DEFAULT_PATH=direct OTHER_PATH="through pgbouncer"
  DEFAULT_SOCK="$PGDIR/sock" DEFAULT_PORT="$PGPORT" OTHER_SOCK="$POOLDIR/sock" OTHER_PORT="$VOR_POOLER_PORT"
fi
VOR_WEB_EXTRA_PROGRAMS="$FLOOR_BIN" "$REPO/scripts/install-web.sh" "$BUILD" "$RUN" "$DEFAULT_SOCK" "$DEFAULT_PORT" ""
CGI_DIR="$RUN/www/time/cgi"
# The warm parents serve both paths: a child connects as its request's environment (the web
# server's ODBCINI) says. Each reports its request's peak and private memory on their log
# while the memory of a page is measured (warm_peak_memory turns the reports on and off): the
# report itself costs a request about 0.3 ms, which the load must not count.
if [ "$VOR_WARM" != 0 ]; then
  warm_start "$RUN" "$WEB_ACCOUNT" || { echo "The warm parents do not listen ($RUN/warm/parents.log)" >&2; exit 1; }
fi
write_odbcinst "$RUN/odbc-other"
write_odbcini "$RUN/odbc-other/odbc.ini" "$OTHER_SOCK" "$OTHER_PORT" vor
chmod 755 "$RUN/odbc-other"
chmod 644 "$RUN/odbc-other/"*.ini

free_port() {
  local p="$1"
  while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}

# start_web CONFIG_NAME ODBC_DIR [CONFIG]: a lighttpd on a free port whose programs use ODBC_DIR.
start_web() {
  local name="$1" odbc="$2" conf="${3:-$RUN/lighttpd.conf.in}" port _
  port=$(free_port 18180)
  sed -e "s/@PORT@/$port/" -e "s#$RUN/odbc\"#$odbc\"#" -e "s#$RUN/odbc/odbc.ini#$odbc/odbc.ini#" \
    -e "s#lighttpd/error.log#lighttpd/error-$name.log#" "$conf" > "$RUN/lighttpd-$name.conf"
  /usr/sbin/lighttpd -tt -f "$RUN/lighttpd-$name.conf" >/dev/null
  /usr/sbin/lighttpd -D -f "$RUN/lighttpd-$name.conf" &
  LIGHTTPD_PIDS+=($!)
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
  WEB_PORT=$port
}
start_web default "$RUN/odbc"
PORT_DEFAULT=$WEB_PORT
start_web other "$RUN/odbc-other"
PORT_OTHER=$WEB_PORT
# The programs by plain CGI (the default path's database path), for the process-start limit.
PORT_CGI=$PORT_DEFAULT
if [ "$VOR_WARM" != 0 ]; then
  awk '/scgi.server = \(/ { skip = 1; print "  cgi.assign = (\".exe\" => \"\")"; next }
    skip && /static-file.exclude-extensions/ { skip = 0; next }
    skip { next }
    { sub(/"mod_scgi"/, "\"mod_cgi\""); print }' "$RUN/lighttpd.conf.in" > "$RUN/lighttpd-cgi.conf.in"
  start_web cgi "$RUN/odbc" "$RUN/lighttpd-cgi.conf.in"
  PORT_CGI=$WEB_PORT
fi

#-----------------------------------------------------------------------------------------
# Measuring
#-----------------------------------------------------------------------------------------

# run_wrk PORT PATH METHOD BODY COOKIE CONNECTIONS SECONDS [VARIANTS [TOKENS]]: sets R_RPS
# R_P50 R_P99 R_REQ R_ERR R_BAD (empty R_RPS when wrk gave no result). VARIANTS is a file of
# "cookie<TAB>body" lines that the requests take in turn instead of COOKIE and BODY; TOKENS
# the form tokens of a change (write_form_tokens).
run_wrk() {
  local port="$1" path="$2" method="$3" body="$4" cookie="$5" conns="$6" secs="$7" variants="${8:-}" tokens="${9:-}" threads out line _
  threads=$((THREADS < conns ? THREADS : conns))
  # Fresh tokens for every run: the counts of an earlier run are spent.
  [ -n "$tokens" ] && write_form_tokens "$tokens" "$cookie" "$variants"
  out=$(BENCH_METHOD="$method" BENCH_BODY="$body" BENCH_COOKIE="$cookie" BENCH_THREADS="$threads" \
    BENCH_NEWDAY="$NEWDAY" BENCH_VARIANTS="$variants" BENCH_TOKENS="$tokens" BENCH_ORIGIN="http://127.0.0.1:$port" wrk -t"$threads" -c"$conns" -d"${secs}s" --timeout 30s -s "$REPO/bench/wrk.lua" \
    "http://127.0.0.1:$port$path" 2>&1) || true
  line=$(grep '^RESULT ' <<<"$out" | tail -n 1 || true)
  R_RPS='' R_P50='' R_P99='' R_REQ='' R_ERR='' R_BAD=''
  [ -n "$line" ] && read -r _ R_RPS R_P50 R_P99 R_REQ R_ERR R_BAD <<<"$line"
  # No request answered within the time: no figure at all, not a latency of 0 ms.
  [ "${R_REQ:-0}" -gt 0 ] 2>/dev/null || R_RPS='' R_P50='' R_P99='' R_REQ=''
  [ -n "$R_RPS" ] || echo "$out" > "$RUN/wrk-failed.txt"
}

wal_position() { psql_vor -d vor -c "SELECT pg_current_wal_lsn() - '0/0'"; }

# The one-time form token that a post creating rows must carry (field FormToken). Nothing
# issues one yet; once the dispatcher requires it, this is the one place to fill in:
#   form_token_field COOKIE   prints "&FormToken=<a fresh token of the cookie's session>" for
#                           one checking request (check_page, peak_memory);
#   write_form_tokens FILE COOKIE [VARIANTS]   writes a token of each cookie (the page's, and
#                           for @members every cookie of its variants file) as
#                           "cookie<TAB>token" lines; wrk.lua (BENCH_TOKENS) counts its posts
#                           on them.
# A token is 32 random hex digits and the first 32 of HMAC-SHA-256 over "FormToken", NUL, the
# session id, NUL and them, keyed with the installation's key (shared/request/formtoken.h). Under load
# each post sends its cookie's token with a count of its own (".<n>"), as the line editor
# counts its saves: every request is a fresh token.
form_tokens_for_cookies() {
  python3 -c '
import hashlib, hmac, os, sys
key = open(sys.argv[1], "rb").readline().strip()
for cookie in sys.stdin.read().split():
    sid = cookie.split("=", 1)[-1].encode()
    r = os.urandom(16).hex()
    sig = hmac.new(key, b"FormToken\0" + sid + b"\0" + r.encode(), hashlib.sha256).hexdigest()[:32]
    print(cookie + "\t" + r + sig)
' "$RUN/keys/download.key"
}
form_token_field() {
  [ -n "$1" ] || return 0
  printf '&FormToken=%s' "$(printf '%s\n' "$1" | form_tokens_for_cookies | cut -f2)"
}
write_form_tokens() {
  local file="$1" cookie="$2" variants="$3"
  { printf '%s\n' "$cookie"; if [ -n "$variants" ]; then cut -f1 "$variants"; fi; } | sort -u | form_tokens_for_cookies > "$file"
}

# new_fields BODY: the body of a checking request, its @newday and @newmonth filled in.
new_fields() {
  local body="${1//@newday/$NEWDAY}"
  printf '%s' "${body//@newmonth/$NEWMONTH}"
}

# check_page PORT PATH METHOD DOES BODY COOKIE: one request with curl; true when it answers
# 200 with a page of its own (a redirect to the sign-in program means the session failed)
# and, for a change, has changed the database (a post the program refuses writes nothing).
# A read may be a post: the programs take many reads only as one.
check_page() {
  local port="$1" path="$2" method="$3" does="$4" body="$5" cookie="$6" code args=() wal=''
  [ -n "$cookie" ] && args+=(-H "Cookie: $cookie")
  if [ "$method" = POST ]; then
    # Posts are accepted only from the application's own pages.
    args+=(-H "Origin: http://127.0.0.1:$port" -H 'Content-Type: application/x-www-form-urlencoded'
      --data-binary "$(new_fields "$body")")
  fi
  [ "$does" = change ] && wal=$(wal_position)
  code=$(curl -s -o "$RUN/last-page.html" -D "$RUN/last-headers.txt" -w '%{http_code}' "${args[@]}" \
    "http://127.0.0.1:$port$path") || true
  CHECK_CODE=$code
  if [ "$code" = 200 ] && [ -n "$wal" ] && [ "$(wal_position)" = "$wal" ]; then
    CHECK_CODE="200 without changing anything"
    return 1
  fi
  [ "$code" = 200 ]
}

# peak_memory PROGRAM METHOD DATA COOKIE: the peak resident memory in MB of one request of
# the program, run as the web server runs it (its folder, its account, the CGI variables); on
# the warm path "peak/private": the request's process forked from its warm parent, its peak
# counting the parent's pages that it touched, and what it holds of its own at its end.
peak_memory() {
  if [ "$VOR_WARM" != 0 ]; then warm_peak_memory "$@"; else cgi_peak_memory "$@"; fi
}

warm_peak_memory() {
  local program="$1" method="$2" data="$3" cookie="$4" log="$RUN/warm/parents.log" lines args=() url parent
  url="http://127.0.0.1:$PORT_DEFAULT/time/cgi/$program.exe"
  [ -n "$cookie" ] && args+=(-H "Cookie: $cookie")
  data=$(new_fields "$data")
  if [ "$method" = POST ]; then
    args+=(-H "Origin: http://127.0.0.1:$PORT_DEFAULT" -H 'Content-Type: application/x-www-form-urlencoded' --data-binary "$data")
  elif [ -n "$data" ]; then
    url="$url?$data"
  fi
  parent=$(warm_pid "$RUN" "$program")
  [ -n "$parent" ] && kill -USR1 "$parent"
  sleep 0.05
  lines=$(wc -l < "$log")
  curl -s -o /dev/null "${args[@]}" "$url" || true
  sleep 0.3   # the parent reports when it has reaped the request's process
  [ -n "$parent" ] && kill -USR2 "$parent"
  tail -n +"$((lines + 1))" "$log" | awk '
    / peak-kb / { peak[$4] = $6; last = $4 }
    / private-kb / { own[$4] = $6 }
    END { if (last != "") printf "%.1f/%.1f", peak[last] / 1024, own[last] / 1024 }'
}

cgi_peak_memory() {
  local program="$1" method="$2" data="$3" cookie="$4" report vars=()
  report=$(mktemp /tmp/vor-bench-time.XXXXXX)
  chown www-data "$report"
  vars=(PATH=/usr/bin:/bin ODBCSYSINI="$RUN/odbc" ODBCINI="$RUN/odbc/odbc.ini" GATEWAY_INTERFACE=CGI/1.1
    SERVER_NAME=127.0.0.1 SERVER_PORT="$PORT_DEFAULT" HTTP_HOST="127.0.0.1:$PORT_DEFAULT" SCRIPT_NAME="/time/cgi/$program.exe" REQUEST_METHOD="$method")
  [ -n "$cookie" ] && vars+=(HTTP_COOKIE="$cookie")
  data=$(new_fields "$data")
  if [ "$method" = POST ]; then
    vars+=(CONTENT_TYPE=application/x-www-form-urlencoded CONTENT_LENGTH="${#data}" QUERY_STRING=
      HTTP_ORIGIN="http://127.0.0.1:$PORT_DEFAULT")
    (cd "$CGI_DIR" && printf '%s' "$data" | runuser -u www-data -- env -i "${vars[@]}" \
      /usr/bin/time -v -o "$report" "./$program.exe" >/dev/null 2>&1) || true
  else
    (cd "$CGI_DIR" && runuser -u www-data -- env -i "${vars[@]}" QUERY_STRING="$data" \
      /usr/bin/time -v -o "$report" "./$program.exe" </dev/null >/dev/null 2>&1) || true
  fi
  awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$report"
  rm -f "$report"
}

# The floor's own phase times (the comment it ends its page with), averaged over requests.
phase_times() {
  local port="$1" cookie="$2" i
  for i in $(seq "$PHASE_SAMPLES"); do
    curl -s -H "Cookie: $cookie" "http://127.0.0.1:$port/time/cgi/vor_bench_floor.exe" || true
  done | awk '/<!-- phases ms:/ { n++; c += $5; k += $7; q += $9; d += $11 }
    END { if (n) printf "config %.2f ms, connect %.2f ms, query %.2f ms, disconnect %.2f ms (%d requests)", c/n, k/n, q/n, d/n, n }'
}

MEMORY_LABEL=peak MEMORY_BAR="under 12"
[ "$VOR_WARM" != 0 ] && MEMORY_LABEL=peak/private MEMORY_BAR="under 12 and 4"
TABLE=()     # result rows: label|program|rps|p50|p99|ratio|alone ms|own ms|memory|note
FLOOR_RPS=''
FLOOR_ALONE=''

# A page's latency alone less the floor's.
own_work() {
  if [ -n "$1" ] && [ -n "$FLOOR_ALONE" ]; then
    awk -v a="$1" -v b="$FLOOR_ALONE" 'BEGIN { printf "%+.1f", a - b }'
  fi
}

# floor_ratio_at POSITION RPS CHECKS: a page's requests per second against the floor's at its
# place in the round, the floor's loads ("position rps" lines) interpolated linearly between
# the one before the page and the one after it.
floor_ratio_at() {
  printf '%s' "$3" | awk -v at="$1" -v rps="$2" '
    { pos[NR] = $1; val[NR] = $2 }
    END {
      for (k = 1; k <= NR; k++) {
        if (pos[k] <= at && (lo == "" || pos[k] >= pos[lo])) lo = k
        if (pos[k] >= at && (hi == "" || pos[k] <= pos[hi])) hi = k
      }
      if (lo == "") lo = hi
      if (hi == "") hi = lo
      if (lo == "") exit
      ref = val[lo]
      if (pos[hi] > pos[lo]) ref = val[lo] + (val[hi] - val[lo]) * (at - pos[lo]) / (pos[hi] - pos[lo])
      if (ref > 0) printf "%.2f", rps / ref
    }'
}

# median_of LINES: the median of numbers, one a line (the lower middle of an even count).
median_of() {
  printf '%s' "$1" | awk 'NF' | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

# write_member_variants DATA FILE: the requests of a page whose user is @members, one a line
# ("cookie<TAB>data"): every active user on every place where he has registered time, in
# open projects, taken in turn so that neighbouring requests are other users' on other
# places. Concurrent changes then meet as a company's users meet, not as one user posting
# sixteen rows at once onto one place, whose rows every answer lists.
write_member_variants() {
  local data="$1" file="$2"
  psql_vor -d vor -F $'\t' > "$file.places" <<'SQL'
CREATE TEMP TABLE places AS
SELECT t.UserName, t.ProjectID, t.PhaseID, t.PartID
  FROM (SELECT DISTINCT UserName, ProjectID, PhaseID, PartID FROM TIME_TimeTable) t
  JOIN QZ_Users u ON u.UserName = t.UserName AND u.Active_Status = 1
  JOIN VOR_Users v ON v.UserName = t.UserName
  JOIN QZ_Project p ON p.ProjectID = t.ProjectID AND p.State IN (1, 2);
INSERT INTO VOR_UserSessions (SessionID, UserName)
SELECT DISTINCT 'Bench' || left(md5(UserName), 25), UserName FROM places
    ON CONFLICT (SessionID) DO NOTHING;
SELECT 'SessionID=Bench' || left(md5(UserName), 25), UserName, ProjectID, PhaseID, PartID
  FROM (SELECT *, row_number() OVER (PARTITION BY UserName ORDER BY md5(ProjectID || '-' || PhaseID || '-' || PartID)) AS n
          FROM places) r
 ORDER BY n, md5(UserName);
SQL
  # (user names and ids: letters and digits, nothing that gsub would read as special)
  awk -F'\t' -v data="$data" '{
    line = data
    gsub(/@user/, $2, line); gsub(/@project/, $3, line); gsub(/@activity/, $4, line); gsub(/@part/, $5, line)
    print $1 "\t" line
  }' "$file.places" > "$file"
  rm -f "$file.places"
}

# prepare_page LABEL PROGRAM METHOD DOES DATA USER [PORT]: checks one page with one request
# and adds it to the pages to load (the P_ arrays), or adds its "skipped" row to the table.
P_LABEL=() P_PROGRAM=() P_METHOD=() P_PATH=() P_BODY=() P_COOKIE=() P_PORT=() P_MEMORY=() P_RUNS=() P_VARIANTS=()
P_RATIOS=()        # a page's ratio to the floor of its moment, one a round
FLOOR_CHECKS=''    # the floor's loads of every round: "page position rps" lines
P_TOKENS=()
declare -A PAGE_DOES   # label -> read or change (the pages file says which)
mkdir -p "$RUN/pages"
prepare_page() {
  local label="$1" program="$2" method="$3" does="$4" data="$5" user="$6" port="${7:-$PORT_DEFAULT}"
  local cookie path body='' tokens=''
  case "$method/$does" in
    GET/read | POST/read | POST/change) ;;
    *)
      echo "  $label: skipped, method $method and '$does' (read or change; a change is a post)"
      TABLE+=("$label|$program||||||||||skipped: method $method, does '$does'")
      return 0
      ;;
  esac
  if [ ! -x "$CGI_DIR/$program.exe" ]; then
    echo "  $label: skipped, $program is not built"
    TABLE+=("$label|$program||||||||||skipped: $program is not built")
    return 0
  fi
  PAGE_DOES[$label]=$does
  local variants=''
  if [ "$user" = @members ]; then
    variants="$RUN/pages/${label//[^A-Za-z0-9_-]/_}.variants"
    write_member_variants "$data" "$variants"
    IFS=$'\t' read -r cookie data < "$variants"
  else
    data=$(fill_placeholders "$data")
    user=$(fill_placeholders "$user")
    cookie=$(session_cookie "$user")
  fi
  path="/time/cgi/$program.exe"
  if [ "$method" = POST ]; then body="$data"; elif [ -n "$data" ]; then path="$path?$data"; fi
  if [ "$does" = change ]; then
    tokens="$RUN/pages/${label//[^A-Za-z0-9_-]/_}.tokens"
    write_form_tokens "$tokens" "$cookie" "$variants"
  fi
  if ! check_page "$port" "$path" "$method" "$does" "$body$(form_token_field "$cookie")" "$cookie"; then
    echo "  $label: skipped, the page answered $CHECK_CODE (see $RUN/last-headers.txt)"
    TABLE+=("$label|$program||||||||||skipped: answered $CHECK_CODE")
    return 0
  fi
  cp "$RUN/last-page.html" "$RUN/pages/${label//[^A-Za-z0-9_-]/_}.html"
  P_LABEL+=("$label") P_PROGRAM+=("$program") P_METHOD+=("$method") P_PATH+=("$path")
  P_BODY+=("$body") P_COOKIE+=("$cookie") P_PORT+=("$port") P_RUNS+=("") P_VARIANTS+=("$variants")
  P_TOKENS+=("$tokens")
  P_MEMORY+=("$(peak_memory "$program" "$method" "$data$([ "$does" = change ] && form_token_field "$cookie")" "$cookie")")
  TABLE+=("$label|@measured")
}

CLOCK_TICKS=$(getconf CLK_TCK)

# cpu_ticks: the processor time used so far, in clock ticks, by the programs (the children
# that lighttpd has reaped), the database (the postmaster, its reaped backends and the live
# ones: pgbouncer keeps its server connections open), pgbouncer and lighttpd itself:
# "programs database pooler web". Time counts where it is spent, not where it is waited
# for, so it holds up on a busy machine better than latency does.
cpu_ticks() {
  local postmaster pooler p warm
  postmaster=$(head -n 1 "$PGDIR/data/postmaster.pid")
  pooler=$(cat "$POOLDIR/pgbouncer.pid")
  # On the warm path the programs are the children that their warm parents have reaped.
  warm=$(cat "$RUN"/warm/*.pid 2>/dev/null | tr '\n' ' ' || true)
  for p in "$postmaster" "$pooler" "${LIGHTTPD_PIDS[@]}" $warm $(ps --ppid "$postmaster" -o pid=); do
    cat "/proc/$p/stat" 2>/dev/null || true   # a backend may end meanwhile
  done | awk -v pm="$postmaster" -v pb="$pooler" -v web="${LIGHTTPD_PIDS[*]}" -v warm="$warm" '
    BEGIN {
      n = split(web, w, " "); for (i = 1; i <= n; i++) isweb[w[i]] = 1
      n = split(warm, w, " "); for (i = 1; i <= n; i++) iswarm[w[i]] = 1
    }
    {
      pid = $1
      line = $0
      sub(/^.*\) /, "", line)   # past the command, which may hold blanks
      split(line, f, " ")       # f[2] parent, f[12] utime, f[13] stime, f[14] cutime, f[15] cstime
      if (pid in isweb) { programs += f[14] + f[15]; webserver += f[12] + f[13] }
      else if (pid in iswarm) programs += f[12] + f[13] + f[14] + f[15]
      else if (pid == pm) database += f[12] + f[13] + f[14] + f[15]
      else if (pid == pb) pooled += f[12] + f[13]
      else if (f[2] == pm) database += f[12] + f[13]
    }
    END { printf "%d %d %d %d\n", programs, database, pooled, webserver }'
}

# cpu_per_request BEFORE AFTER REQUESTS: "total|programs/database/pooler/web" in ms a request.
cpu_per_request() {
  awk -v b="$1" -v a="$2" -v n="$3" -v t="$CLOCK_TICKS" 'BEGIN {
    split(b, x, " "); split(a, y, " ")
    if (n <= 0) exit
    for (i = 1; i <= 4; i++) { d[i] = (y[i] - x[i]) * 1000 / t / n; s += d[i] }
    printf "%.1f|%.1f / %.1f / %.1f / %.1f", s, d[1], d[2], d[3], d[4] }'
}

# measure_pages: loads every prepared page in turn, ROUNDS times, so that a change of the
# machine's load during the run reaches all pages alike; a page's row is its median round
# by requests per second, and its ratio is taken against the floor's median round.
measure_pages() {
  local round i
  for ((i = 0; i < ${#P_LABEL[@]}; i++)); do   # warm the caches
    run_wrk "${P_PORT[i]}" "${P_PATH[i]}" "${P_METHOD[i]}" "${P_BODY[i]}" "${P_COOKIE[i]}" 2 2 "${P_VARIANTS[i]}" "${P_TOKENS[i]}"
  done
  # Each round loads every page, then takes each page alone, one request at a time: a
  # page's latency alone less the floor's is what its own work costs a request, free of
  # the queueing of the load.
  # The floor is loaded again after every FLOOR_EVERY pages and after the last: a page's
  # ratio in a round is taken against the floor of that moment (interpolated between the
  # floor's loads before and after it), so that a machine that slows down or speeds up
  # during a round does not count against the pages measured late in it.
  local alone_runs=() cpu_before=() cpu_after=() cpu_requests=() before after round_rps checks
  for ((round = 1; round <= ROUNDS; round++)); do
    round_rps=() checks=''
    for ((i = 0; i < ${#P_LABEL[@]}; i++)); do
      if ((i > 0 && i % FLOOR_EVERY == 0)); then
        run_wrk "${P_PORT[0]}" "${P_PATH[0]}" "${P_METHOD[0]}" "${P_BODY[0]}" "${P_COOKIE[0]}" "$CONNECTIONS" "$DURATION" "" ""
        [ -n "$R_RPS" ] && checks+="$i $R_RPS"$'\n'
        printf '  round %d  %-30s %9s req/s  (the floor again, before page %d)\n' "$round" "${P_LABEL[0]}" "${R_RPS:-failed}" "$i"
      fi
      run_wrk "${P_PORT[i]}" "${P_PATH[i]}" "${P_METHOD[i]}" "${P_BODY[i]}" "${P_COOKIE[i]}" "$CONNECTIONS" "$DURATION" "${P_VARIANTS[i]}" "${P_TOKENS[i]}"
      [ -n "$R_RPS" ] && P_RUNS[i]+="$R_RPS $R_P50 $R_P99 $R_ERR $R_BAD"$'\n'
      round_rps[i]=$R_RPS
      ((i == 0)) && [ -n "$R_RPS" ] && checks+="0 $R_RPS"$'\n'
      printf '  round %d  %-30s %9s req/s  median %8s ms  p99 %8s ms\n' "$round" "${P_LABEL[i]}" \
        "${R_RPS:-failed}" "$R_P50" "$R_P99"
    done
    run_wrk "${P_PORT[0]}" "${P_PATH[0]}" "${P_METHOD[0]}" "${P_BODY[0]}" "${P_COOKIE[0]}" "$CONNECTIONS" "$DURATION" "" ""
    [ -n "$R_RPS" ] && checks+="${#P_LABEL[@]} $R_RPS"$'\n'
    printf '  round %d  %-30s %9s req/s  (the floor again, after the last page)\n' "$round" "${P_LABEL[0]}" "${R_RPS:-failed}"
    FLOOR_CHECKS+="$checks"
    for ((i = 0; i < ${#P_LABEL[@]}; i++)); do
      [ -n "${round_rps[i]:-}" ] || continue
      P_RATIOS[i]+="$(floor_ratio_at "$i" "${round_rps[i]}" "$checks")"$'\n'
    done
    for ((i = 0; i < ${#P_LABEL[@]}; i++)); do
      before=$(cpu_ticks)
      run_wrk "${P_PORT[i]}" "${P_PATH[i]}" "${P_METHOD[i]}" "${P_BODY[i]}" "${P_COOKIE[i]}" 1 "$ALONE_SECONDS" "${P_VARIANTS[i]}" "${P_TOKENS[i]}"
      after=$(cpu_ticks)
      [ -n "$R_P50" ] && alone_runs[i]+="$R_P50"$'\n'
      # Summed over the rounds: the processor time of every request taken alone.
      if [ -n "$R_REQ" ]; then
        cpu_before[i]=$(awk -v a="${cpu_before[i]:-0 0 0 0}" -v b="$before" 'BEGIN { split(a, x, " "); split(b, y, " "); for (k = 1; k <= 4; k++) printf "%d ", x[k] + y[k] }')
        cpu_after[i]=$(awk -v a="${cpu_after[i]:-0 0 0 0}" -v b="$after" 'BEGIN { split(a, x, " "); split(b, y, " "); for (k = 1; k <= 4; k++) printf "%d ", x[k] + y[k] }')
        cpu_requests[i]=$((${cpu_requests[i]:-0} + R_REQ))
      fi
      printf '  round %d  %-30s alone: median %8s ms\n' "$round" "${P_LABEL[i]}" "${R_P50:-failed}"
    done
  done
  P_ALONE=() P_CPU=()
  for ((i = 0; i < ${#P_LABEL[@]}; i++)); do
    P_CPU+=("$(cpu_per_request "${cpu_before[i]:-}" "${cpu_after[i]:-}" "${cpu_requests[i]:-0}")")
    [ -n "${P_CPU[i]}" ] || P_CPU[i]='|'
    P_ALONE+=("$(printf '%s' "${alone_runs[i]:-}" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }')")
    [ -z "$FLOOR_ALONE" ] && [ "${P_LABEL[i]}" = floor ] && FLOOR_ALONE=${P_ALONE[i]}
  done
  local rows=() median rps p50 p99 err bad note
  for ((i = 0; i < ${#P_LABEL[@]}; i++)); do
    median=$(printf '%s' "${P_RUNS[i]}" | sort -n -k1,1 | awk '{ row[NR] = $0 } END { if (NR) print row[int((NR + 1) / 2)] }')
    if [ -z "$median" ]; then
      rows+=("${P_PROGRAM[i]}|||||${P_ALONE[i]}||${P_MEMORY[i]}|${P_CPU[i]}|wrk gave no result (see $RUN/wrk-failed.txt)")
      continue
    fi
    read -r rps p50 p99 err bad <<<"$median"
    [ -z "$FLOOR_RPS" ] && [ "${P_LABEL[i]}" = floor ] && FLOOR_RPS=$rps
    note=''
    [ "${err:-0}" != 0 ] && note="$err socket errors "
    [ "${bad:-0}" != 0 ] && note="$note$bad answers not 2xx/3xx"
    rows+=("${P_PROGRAM[i]}|$rps|$p50|$p99|$(median_of "${P_RATIOS[i]:-}")|${P_ALONE[i]}|$(own_work "${P_ALONE[i]}")|${P_MEMORY[i]}|${P_CPU[i]}|$note")
  done
  # The measured rows in table order.
  local row label k=0
  for ((i = 0; i < ${#TABLE[@]}; i++)); do
    IFS='|' read -r label row <<<"${TABLE[i]}"
    [ "$row" = @measured ] || continue
    TABLE[i]="$label|${rows[k]}"
    k=$((k + 1))
  done
}

#-----------------------------------------------------------------------------------------
# The machine's load: only a quiet machine gives figures that compare with other runs
#-----------------------------------------------------------------------------------------

QUIET_LOAD=$(awk -v c="$CORES" 'BEGIN { print c / 4 }')
above_quiet() { awk -v l="$1" -v q="$QUIET_LOAD" 'BEGIN { exit !(l > q) }'; }
load_average() { cut -d' ' -f1-3 /proc/loadavg; }

# machine_speed: the median of three timings, in ms, of a fixed piece of processor work
# (three million additions in Python, whose objects keep the memory busy as a request does).
# On a virtual machine the host's other work slows every figure down while the guest's load
# average stays low: runs compare where their loops agree.
machine_speed() {
  local runs=() _
  for _ in 1 2 3; do
    runs+=("$(python3 -c 'import time
t = time.perf_counter()
s = 0
for i in range(3000000): s += i
print(round((time.perf_counter() - t) * 1000))')")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p
}

# The load of other work: runnable or waiting tasks that are neither this command's own
# (wrk, lighttpd, the programs) nor its PostgreSQL's or pgbouncer's, sampled each second.
sample_other_load() {
  local out="$1" ours
  ours="$$ $(head -n 1 "$PGDIR/data/postmaster.pid") $(cat "$POOLDIR/pgbouncer.pid")"
  while :; do
    ps -e -L -o stat=,pid=,ppid= | awk -v ours="$ours" '
      BEGIN { n = split(ours, o, " "); for (i = 1; i <= n; i++) mine[o[i]] = 1 }
      { state[NR] = $1; pid[NR] = $2; parent[$2] = $3 }
      END {
        count = 0
        for (i = 1; i <= NR; i++) {
          if (state[i] !~ /^[RD]/) continue
          p = pid[i]; own = 0
          for (k = 0; k < 64 && p > 1; k++) { if (p in mine) { own = 1; break } p = parent[p] }
          if (!own) count++
        }
        print count
      }' >> "$out"
    sleep 1
  done
}

waited=0
while above_quiet "$(load_average | cut -d' ' -f1)" && [ "$waited" -lt "$SETTLE" ]; do
  [ "$waited" = 0 ] && echo "Waiting up to $SETTLE s for the load average ($(load_average)) to fall to $QUIET_LOAD ..."
  sleep 5
  waited=$((waited + 5))
done
LOAD_BEFORE=$(load_average)
SPEED_BEFORE=$(machine_speed)
echo
echo "Company: $SIZE, seed $SEED: $N_USERS users, $N_PROJECTS projects, $N_TIME time rows, $N_EXTRA material rows ($LOAD_NOTE)"
echo "Benchmark user $BENCH_USER, day $BENCH_DAY; $CORES cores, load average before the run $LOAD_BEFORE;"
echo "a fixed loop takes $SPEED_BEFORE ms on this machine now (machine_speed);"
echo "$CONNECTIONS connections, $ROUNDS rounds of ${DURATION} s a page; $INDEX_NOTE"
echo "Default path (the run command's): the programs connect $DEFAULT_PATH."
if above_quiet "${LOAD_BEFORE%% *}"; then
  echo "Note: the machine is busy (load average ${LOAD_BEFORE%% *} on $CORES cores, above $QUIET_LOAD): the figures will not be comparable."
fi
echo
echo "Pages (bench/pages.txt) on the default path, the floor $OTHER_PATH and the floor cut short:"
trim() {
  local s="$1"
  s="${s#"${s%%[![:space:]]*}"}"
  printf '%s' "${s%"${s##*[![:space:]]}"}"
}
while IFS= read -r line; do
  [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
  IFS='|' read -r label program method does data user <<<"$line"
  label=$(trim "$label")
  [ -z "${VOR_BENCH_ONLY:-}" ] || [ "$label" = floor ] || [[ ",$VOR_BENCH_ONLY," == *",$label,"* ]] || continue
  prepare_page "$label" "$(trim "$program")" "$(trim "$method")" "$(trim "$does")" "$(trim "$data")" "$(trim "$user")"
done < "$REPO/bench/pages.txt"
FLOOR_OTHER="floor $OTHER_PATH"
prepare_page "$FLOOR_OTHER" vor_bench_floor GET read "" @user "$PORT_OTHER"
prepare_page "floor: process start only" vor_bench_floor GET read "Stop=start" @user "$PORT_CGI"
if [ "$VOR_WARM" != 0 ]; then
  prepare_page "floor: forked from the warm parent" vor_bench_floor GET read "Stop=start" @user
  prepare_page "floor by plain CGI" vor_bench_floor GET read "" @user "$PORT_CGI"
fi
prepare_page "floor: connect, no query" vor_bench_floor GET read "Stop=connect" @user
OTHER_LOAD_FILE="$RUN/other-load.txt"
: > "$OTHER_LOAD_FILE"
sample_other_load "$OTHER_LOAD_FILE" &
SAMPLER=$!
measure_pages
kill "$SAMPLER" 2>/dev/null && wait "$SAMPLER" 2>/dev/null || true
LOAD_AFTER=$(load_average)
SPEED_AFTER=$(machine_speed)
OTHER_LOAD=$(awk '{ s += $1; n++ } END { printf "%.1f", n ? s / n : 0 }' "$OTHER_LOAD_FILE")
COMPARABLE="comparable (load average before ${LOAD_BEFORE%% *} and the other work's load $OTHER_LOAD, at most $QUIET_LOAD on $CORES cores)"
if above_quiet "${LOAD_BEFORE%% *}" || above_quiet "$OTHER_LOAD"; then
  COMPARABLE="NOT comparable: the machine was busy (load average before ${LOAD_BEFORE%% *}, the other work's load while measuring $OTHER_LOAD; quiet is at most $QUIET_LOAD on $CORES cores)"
fi
FLOOR_COOKIE=$(session_cookie "$BENCH_USER")
echo
printf '  %-30s %8s %10s %10s %6s %9s %8s %8s %7s  %s\n' page "req/s" "median ms" "p99 ms" ratio "alone ms" "own ms" "$MEMORY_LABEL MB" "CPU ms" "(programs / database / pooler / web)"
for row in "${TABLE[@]}"; do
  IFS='|' read -r label program rps p50 p99 ratio alone own memory cpu split note <<<"$row"
  printf '  %-30s %8s %10s %10s %6s %9s %8s %8s %7s  %s  %s\n' "$label" "$rps" "$p50" "$p99" "$ratio" "$alone" "$own" "$memory" "$cpu" "${split:+($split)}" "$note"
done

# row_field LABEL N: field N (1 label, 3 requests/s, 6 ratio, 9 peak MB) of a table row.
row_field() {
  local row
  for row in "${TABLE[@]}"; do
    [ "${row%%|*}" = "$1" ] && { cut -d'|' -f"$2" <<<"$row"; return 0; }
  done
}

# The pages that must read every row of the company or of a period (the monthly reports of
# every user and of every project sum each row of their month and its calendars; the list of
# invoices prints every invoice the company has made, in blocks): their own
# work may be up to 25 ms on the medium company, the consistency check's up to 50 ms; every
# other page's up to 5 ms. On the large company a page that prints a bounded list (any
# other) may do at most twice its medium own work, the consistency check ten times (the
# milliseconds above are the medium company's bar, not the large one's).
EVERY_ROW_PAGES="db-check list-time-per-user salary-report salary-sie calendar-fill calendar-save
  month-per-user month-per-project effort-report invoice-projects journal-view journal-accounts
  journal-units journal-ledger journal-sie journal-sie-inv invoice-print invoice-list"
# One blank between the labels and one at either end, so that each is found as " label ".
EVERY_ROW_PAGES=" $(echo $EVERY_ROW_PAGES) "
own_work_bar() {
  case "$1" in
    db-check) echo 50 ;;
    *) [[ "$EVERY_ROW_PAGES" == *" $1 "* ]] && echo 25 || echo 5 ;;
  esac
}
# Each run keeps its pages' own work by size, so that a large run is held against the medium
# one of the same folder (or of VOR_BENCH_MEDIUM, a results file of one).
OWN_WORK_FILE="$RUN/own-work-$SIZE.tsv"
MEDIUM_OWN_WORK="${VOR_BENCH_MEDIUM:-$RUN/own-work-medium.tsv}"

# The floor on each path and the process-start limit, and the page figures against the bar:
# the floor at least 0.9 of the process start's requests per second and alone at most 1.5
# times its latency; each page's own work within its bar (above); one request's peak memory
# under 12 MB and on the warm path its private memory under 4 MB; on the large company each
# page's own work against its medium figure.
summary() {
  local start start_alone floor_alone direct pooled floor label own memory bar verdict misses=0 medium growth limit
  start=$(row_field "floor: process start only" 3)
  start_alone=$(row_field "floor: process start only" 7)
  floor_alone=$(row_field floor 7)
  floor=$(row_field floor 3)
  if [ "$POOLER" = 1 ]; then pooled=$floor direct=$(row_field "$FLOOR_OTHER" 3); else direct=$floor pooled=$(row_field "$FLOOR_OTHER" 3); fi
  echo "| floor variant (same run) | requests/s |"
  echo "|---|---:|"
  echo "| process start only (the CGI limit of this machine) | ${start:-} |"
  if [ "$VOR_WARM" != 0 ]; then
    echo "| forked from the warm parent, nothing else | $(row_field "floor: forked from the warm parent" 3) |"
    echo "| the floor by plain CGI (VOR_WARM=0) | $(row_field "floor by plain CGI" 3) |"
  fi
  echo "| connect directly, the operating system authenticates$([ "$POOLER" = 1 ] || echo ' (the default path)') | ${direct:-} |"
  echo "| through pgbouncer, the operating system authenticates$([ "$POOLER" = 1 ] && echo ' (the default path)') | ${pooled:-} |"
  echo
  echo "Against the bar:"
  echo
  verdict=$(awk -v f="${floor:-0}" -v s="${start:-0}" -v fa="${floor_alone:-0}" -v sa="${start_alone:-0}" \
    'BEGIN { print (s > 0 && f / s >= 0.9 && sa > 0 && fa > 0 && fa / sa <= 1.5) ? "met" : "MISSED" }')
  [ "$verdict" = met ] || misses=$((misses + 1))
  echo "- the floor: ${floor:-?} requests/s, $(awk -v f="${floor:-0}" -v s="${start:-0}" 'BEGIN { if (s > 0) printf "%.2f", f / s }') of the process start (at least 0.9); alone ${floor_alone:-?} ms, $(awk -v f="${floor_alone:-0}" -v s="${start_alone:-0}" 'BEGIN { if (s > 0) printf "%.2f", f / s }') times its ${start_alone:-?} ms (at most 1.5): $verdict"
  : > "$OWN_WORK_FILE"
  for row in "${TABLE[@]}"; do
    label=${row%%|*}
    case "$label" in floor*) continue ;; esac
    own=$(cut -d'|' -f8 <<<"$row")
    memory=$(cut -d'|' -f9 <<<"$row")
    if [ -z "$own" ]; then
      # A page that never answered within a measurement misses rather than vanishes.
      misses=$((misses + 1))
      echo "- $label: no answer measured alone (see $RUN/wrk-failed.txt): MISSED"
      continue
    fi
    printf '%s\t%s\n' "$label" "$own" >> "$OWN_WORK_FILE"
    bar=$(own_work_bar "$label")
    growth=
    if [ "$SIZE" = large ] && [ -f "$MEDIUM_OWN_WORK" ]; then
      medium=$(awk -F'\t' -v l="$label" '$1 == l { print $2 }' "$MEDIUM_OWN_WORK")
      limit=2
      [ "$label" = db-check ] && limit=10
      [[ "$EVERY_ROW_PAGES" == *" $label "* ]] && [ "$label" != db-check ] && limit=
      [ -n "$medium" ] && growth=$(awk -v o="$own" -v m="$medium" -v l="$limit" 'BEGIN {
        if (m <= 0) m = 0.1; g = (o < 0 ? 0 : o) / m
        printf "%.1f times its medium %.1f ms%s", g, m, (l == "" ? "" : sprintf(" (at most %d)", l))
        if (l != "" && g > l && o - m > 1) printf " MISSED"
      }')
      # The large company is held to its growth over the medium run, not to the medium's
      # bar in milliseconds; a page that reads every row has no bound there but memory's.
      bar=
      [ -n "$medium" ] || growth="no medium figure to hold it against"
    fi
    verdict=$(awk -v o="$own" -v b="$bar" -v m="${memory:-0}" -v g="$growth" 'BEGIN {
      split(m, p, "/"); print ((b == "" || o + 0 <= b) && p[1] + 0 < 12 && (p[2] == "" || p[2] + 0 < 4) && g !~ /MISSED/) ? "met" : "MISSED" }')
    [ "$verdict" = met ] || misses=$((misses + 1))
    echo "- $label: own work ${own} ms${bar:+ (at most $bar)}${growth:+, ${growth% MISSED}}, $MEMORY_LABEL ${memory:-?} MB ($MEMORY_BAR): $verdict"
  done
  [ "$misses" = 0 ] && echo "- every figure meets the bar" || echo "- $misses figure(s) miss the bar"
}
SUMMARY=$(summary)
echo
echo "$SUMMARY"
echo
echo "This run is $COMPARABLE."
echo "Load average after the run: $LOAD_AFTER (the run's own load included)."

echo
echo "One request at a time (median latency, ${SEQUENTIAL_SECONDS} s each):"
SEQUENTIAL=()
sequential() {
  local label="$1" port="$2" path="$3"
  run_wrk "$port" "$path" GET "" "$FLOOR_COOKIE" 1 "$SEQUENTIAL_SECONDS"
  SEQUENTIAL+=("$label|$R_P50|$R_RPS")
  printf '  %-34s median %8s ms  (%s req/s)\n' "$label" "$R_P50" "$R_RPS"
}
sequential "static file (lighttpd alone)" "$PORT_DEFAULT" /time/style.css
PHASES_DEFAULT=$(phase_times "$PORT_DEFAULT" "$FLOOR_COOKIE")
PHASES_OTHER=$(phase_times "$PORT_OTHER" "$FLOOR_COOKIE")
echo "  inside the floor, $DEFAULT_PATH: $PHASES_DEFAULT"
echo "  inside the floor, $OTHER_PATH: $PHASES_OTHER"

# Where the processor time of the floor's requests goes, by process and library, under load.
PERF_REPORT=''
perf_profile() {
  local label="$1" port="$2" seconds=$((DURATION > 6 ? DURATION - 4 : 2)) report
  (run_wrk "$port" /time/cgi/vor_bench_floor.exe GET "" "$FLOOR_COOKIE" "$CONNECTIONS" "$DURATION") &
  local load=$!
  sleep 2
  perf record -a -q -o "$RUN/perf-${label// /-}.data" -- sleep "$seconds" >/dev/null 2>&1 || true
  wait "$load" || true
  report=$(perf report -i "$RUN/perf-${label// /-}.data" --stdio --sort comm,dso --percentage relative \
    --comms vor_bench_floor,postgres,lighttpd,pgbouncer 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 14)
  PERF_REPORT+="$label:"$'\n'"$report"$'\n'
  echo "  $label:"
  echo "$report"
}
if [ "${VOR_BENCH_PERF:-}" = 1 ]; then
  install_packages linux-perf
  echo
  echo "Processor time of the floor under load, by process and library (perf):"
  perf_profile "$DEFAULT_PATH" "$PORT_DEFAULT"
  perf_profile "$OTHER_PATH" "$PORT_OTHER"
fi

echo
echo "The pages' queries with and without the secondary indexes (median ms of planning and execution):"
QUERIES=$(psql_vor -d vor -P format=aligned -P footer=off -v user="$BENCH_USER" -v day="$BENCH_DAY" \
  -v project="$BENCH_PROJECT" -v activity="$BENCH_ACTIVITY" -v part="$BENCH_PART" -f - < "$REPO/bench/queries.sql")
echo "$QUERIES"

#-----------------------------------------------------------------------------------------
# The report
#-----------------------------------------------------------------------------------------

RESULTS="$RUN/results.md"
{
  echo "# Benchmark run of $(date '+%Y-%m-%d %H:%M')"
  echo
  echo "Machine: $CORES cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), $(free -g | awk '/^Mem:/ { print $2 }') GiB."
  echo "Company: $SIZE, seed $SEED: $N_USERS users, $N_PROJECTS projects, $N_TIME time rows, $N_EXTRA material rows; $LOAD_NOTE."
  echo "Load: wrk on loopback, $CONNECTIONS connections, $THREADS threads, median of $ROUNDS rounds of $DURATION s a page; $INDEX_NOTE."
  echo "Benchmark user $BENCH_USER, day $BENCH_DAY. Default path: the programs connect $DEFAULT_PATH."
  echo
  echo "Load average before the run $LOAD_BEFORE, after it $LOAD_AFTER (the run's own load included);"
  echo "the other work's load while measuring $OTHER_LOAD. This run is $COMPARABLE."
  echo "The machine's speed: a fixed loop (three million additions in Python) took $SPEED_BEFORE ms before the run"
  echo "and $SPEED_AFTER ms after it; a host's other work slows a virtual machine without raising its load"
  echo "average, so runs compare where these agree."
  echo
  echo "| page | program | requests/s | median ms | p99 ms | ratio to floor | alone: median ms | own work ms | $MEMORY_LABEL MB | CPU ms | CPU ms: programs / database / pooler / web | note |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---|"
  for row in "${TABLE[@]}"; do
    IFS='|' read -r label program rps p50 p99 ratio alone own memory cpu split note <<<"$row"
    echo "| $label | $program | $rps | $p50 | $p99 | $ratio | $alone | $own | $memory | $cpu | $split | $note |"
  done
  echo
  echo "Ratio to floor: in each round the page's requests per second against the floor's at the page's moment (the floor is loaded after every $FLOOR_EVERY pages and after the last, and interpolated between those loads), the median of the rounds. The floor's loads during the run: $(printf '%s' "$FLOOR_CHECKS" | awk 'NF { v = $2 + 0; if (n == 0 || v < lo) lo = v; if (n == 0 || v > hi) hi = v; n++ } END { if (n) printf "%d loads, %.1f to %.1f requests/s", n, lo, hi }')."
  echo
  echo "Under load: $CONNECTIONS connections, the median of $ROUNDS rounds. Alone: one request at a time, $ALONE_SECONDS s a round, the median round; own work: a page's latency alone less the floor's. CPU ms: the processor time of a request taken alone (all rounds), in the program, the database's processes, pgbouncer and lighttpd."
  echo
  echo "$SUMMARY"
  echo
  echo "One request at a time:"
  echo
  echo "| request | median ms | requests/s |"
  echo "|---|---:|---:|"
  for row in "${SEQUENTIAL[@]}"; do
    IFS='|' read -r label p50 rps <<<"$row"
    echo "| $label | $p50 | $rps |"
  done
  echo
  echo "Inside the floor (its own clock, mean of $PHASE_SAMPLES requests): $DEFAULT_PATH: $PHASES_DEFAULT; $OTHER_PATH: $PHASES_OTHER."
  echo
  if [ -n "$PERF_REPORT" ]; then
    echo "Processor time of the floor under load (perf, share of the samples of the floor, PostgreSQL, lighttpd and pgbouncer):"
    echo
    echo '```'
    echo "$PERF_REPORT"
    echo '```'
    echo
  fi
  echo "Queries (median ms of planning and execution):"
  echo
  echo '```'
  echo "$QUERIES"
  echo '```'
} > "$RESULTS"
echo
echo "Results written to $RESULTS"
