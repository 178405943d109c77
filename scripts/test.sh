#!/usr/bin/env bash
# Builds everything and runs every test against a private PostgreSQL of its own; then the
# unit, database and program tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan), and the form parsers under libFuzzer (build-fuzz).
# Arguments go to ctest (e.g. -R Time_Entry), for each of its runs.
#   VOR_SKIP_SANITIZE=1  leave out the sanitizer run
#   VOR_SKIP_FUZZ=1      leave out the fuzzers
# An interrupt (Ctrl-C) or TERM stops the running stage and the test database, and ends here.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PGDIR=
STAGE_PID=

cleanup() {
  set +e
  if [ -n "$STAGE_PID" ]; then
    kill -TERM -- "-$STAGE_PID" 2>/dev/null
    wait "$STAGE_PID" 2>/dev/null
  fi
  if [ -n "$PGDIR" ]; then
    pg_stop "$PGDIR"
    rm -rf "$PGDIR"
  fi
}
on_signal() {
  trap - INT TERM
  echo "test.sh: interrupted; stopping the tests and their database" >&2
  exit "$1"
}
trap cleanup EXIT
trap 'on_signal 130' INT
trap 'on_signal 143' TERM

# A stage runs as a process group of its own, so that an interrupt stops all of it (ctest
# and every program it started), and the signal reaches this script at once instead of
# after the stage.
run_stage() {
  set -m
  "$@" &
  STAGE_PID=$!
  set +m
  local rc=0
  wait "$STAGE_PID" || rc=$?
  STAGE_PID=
  return "$rc"
}

install_packages "${VOR_PACKAGES[@]}"
run_stage build_all "$REPO/build"

PGDIR=$(mktemp -d /tmp/vor-test-pg.XXXXXX)
PORT=5433
pg_start "$PGDIR" "$PORT" trust
load_database "$PGDIR" "$PORT" vor_template vor
pg_super "$PGDIR" "$PORT" postgres -c "ALTER DATABASE vor_template IS_TEMPLATE true" >/dev/null

ODBCDIR="$PGDIR/odbc"
write_odbcinst "$ODBCDIR"
write_odbcini "$ODBCDIR/odbc.ini" "$PGDIR/sock" "$PORT" vor_template
export ODBCSYSINI="$ODBCDIR" ODBCINI="$ODBCDIR/odbc.ini"
export VOR_TEST_PGHOST="$PGDIR/sock" VOR_TEST_PGPORT="$PORT" VOR_TEST_TEMPLATE=vor_template VOR_REQUIRE_DB=1
export VOR_TEST_PSQL="$PG_BIN/psql"

status=0
run_stage ctest --test-dir "$REPO/build" --output-on-failure -j"$VOR_JOBS" "$@" || status=$?

# The same unit, database and program tests, with every program built under the sanitizers:
# the first finding ends that program with an error, so the test that ran it fails. The
# table-driven suites that post every change of every program once per role and per kind of
# forgery (rights, forged requests, one-time tokens) run the same code paths as the programs'
# own tests, many times over: they run in the first pass only, which keeps the command
# within the time CI gives it. So does the warm parent's crash test: the sanitizers take the
# signal its request process raises on purpose, and end it their own way.
if [ "${VOR_SKIP_SANITIZE:-}" != 1 ]; then
  # -O1 -g1 keep the build short (line tables are enough for the reports);
  # -Wno-maybe-uninitialized: GCC's false alarms in std::regex under the sanitizers.
  SAN_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S "$REPO" -B "$REPO/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_CXX_FLAGS=$SAN_FLAGS -Wno-maybe-uninitialized" \
    "-DCMAKE_EXE_LINKER_FLAGS=$SAN_FLAGS" >/dev/null
  if run_stage cmake --build "$REPO/build-asan" -j"$VOR_JOBS"; then
    ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$REPO/tests/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      run_stage ctest --test-dir "$REPO/build-asan" -L '^(unit|db|cgi)$' \
        -E '^cgi\.((Programs/RightsMatrix|BuiltPrograms/(OneTimeTokens|ForgedRequests))\.|WarmParent\.ACrash)' \
        --output-on-failure -j"$VOR_JOBS" "$@" ||
      status=$?
  else
    status=1
  fi
fi

# The form parsers under libFuzzer with AddressSanitizer, for a bounded time.
if [ -f "$REPO/tests/fuzz/CMakeLists.txt" ] && [ "${VOR_SKIP_FUZZ:-}" != 1 ]; then
  CXX=clang++ CC=clang cmake -S "$REPO" -B "$REPO/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  run_stage cmake --build "$REPO/build-fuzz" -j"$VOR_JOBS" --target fuzz_targets
  run_stage ctest --test-dir "$REPO/build-fuzz" -L fuzz --output-on-failure || status=$?
fi

exit $status
