#!/usr/bin/env bash
# Builds everything and runs every test against a private PostgreSQL of its own.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${VOR_PACKAGES[@]}"
build_all "$REPO/build"

PGDIR=$(mktemp -d /tmp/vor-test-pg.XXXXXX)
PORT=5433
cleanup() {
  pg_stop "$PGDIR"
  rm -rf "$PGDIR"
}
trap cleanup EXIT INT TERM

pg_start "$PGDIR" "$PORT" trust
load_database "$PGDIR" "$PORT" vor_template vor
pg_super "$PGDIR" "$PORT" postgres -c "ALTER DATABASE vor_template IS_TEMPLATE true" >/dev/null

ODBCDIR="$PGDIR/odbc"
write_odbcinst "$ODBCDIR"
write_odbcini "$ODBCDIR/odbc.ini" "$PGDIR/sock" "$PORT" vor_template
export ODBCSYSINI="$ODBCDIR" ODBCINI="$ODBCDIR/odbc.ini"
export VOR_TEST_PGHOST="$PGDIR/sock" VOR_TEST_PGPORT="$PORT" VOR_TEST_TEMPLATE=vor_template VOR_REQUIRE_DB=1

status=0
(cd "$REPO/build" && ctest --output-on-failure -j"$(nproc)" "$@") || status=$?

# The form parsers under libFuzzer with AddressSanitizer, for a bounded time.
if [ -f "$REPO/tests/fuzz/CMakeLists.txt" ] && [ "${VOR_SKIP_FUZZ:-}" != 1 ]; then
  CXX=clang++ CC=clang cmake -S "$REPO" -B "$REPO/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$REPO/build-fuzz" -j"$(nproc)" --target fuzz_targets
  ctest --test-dir "$REPO/build-fuzz" -L fuzz --output-on-failure || status=$?
fi

exit $status
