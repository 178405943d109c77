#!/usr/bin/env bash
# The run command's upgrade of a database kept from an earlier version: a demo database that
# lacks a table, columns, a key, an index, a view and texts of today's schema, and holds a
# staged clear password, is brought up to the schema of a fresh database (tables, columns,
# keys, indexes and views compared in the catalog) with its rows kept; a second upgrade
# changes nothing. Runs on the test command's PostgreSQL (VOR_TEST_PGHOST, VOR_TEST_PGPORT).
set -uo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/scripts/common.sh"
set +e

[ -n "${VOR_TEST_PGHOST:-}" ] || { echo "no test database server"; exit 0; }
DIR=$(dirname "$VOR_TEST_PGHOST")
PORT="${VOR_TEST_PGPORT:-5432}"
OLD="vor_upgrade_old_$$"
FRESH="vor_upgrade_fresh_$$"

cleanup() {
  pg_super "$DIR" "$PORT" postgres -c "DROP DATABASE IF EXISTS $OLD WITH (FORCE)" -c "DROP DATABASE IF EXISTS $FRESH WITH (FORCE)" >/dev/null 2>&1
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

q() { psql_as_vor "$DIR" "$PORT" "$1" -At -c "$2"; }

# The schema as the catalog describes it, one object a line, in a fixed order.
describe() {
  q "$1" "
    SELECT 'column ' || c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod)
           || CASE WHEN a.attnotnull THEN ' not null' ELSE '' END || ' ' || a.attidentity::text
           || CASE a.attgenerated WHEN 's' THEN ' generated' ELSE '' END
           || coalesce(' default ' || pg_get_expr(d.adbin, d.adrelid), '')
      FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace
      LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
     WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v') AND a.attnum > 0 AND NOT a.attisdropped
    UNION ALL
    SELECT 'constraint ' || c.relname || ' ' || k.conname || ' ' || pg_get_constraintdef(k.oid)
      FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname = 'public'
    UNION ALL
    SELECT 'index ' || pg_get_indexdef(i.indexrelid)
      FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid JOIN pg_namespace n ON n.oid = ic.relnamespace
     WHERE n.nspname = 'public'
    UNION ALL
    SELECT 'view ' || c.relname || ' ' || pg_get_viewdef(c.oid, true)
      FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname = 'public' AND c.relkind = 'v'
    ORDER BY 1"
}

load_database "$DIR" "$PORT" "$FRESH" >/dev/null || fail "the fresh database was not loaded"
load_database "$DIR" "$PORT" "$OLD" >/dev/null || fail "the old database was not loaded"
psql_as_vor "$DIR" "$PORT" "$OLD" -c "SET client_min_messages = warning" -f - >/dev/null <<'SQL' || fail "the old database was not made"
DROP TABLE QZ_FormTokens;
DROP VIEW VOR_Users_UserSessions;
ALTER TABLE VOR_UserSessions DROP COLUMN Created;
ALTER TABLE TIME_TimeTable DROP COLUMN RowID;
DROP INDEX time_timetable_activity;
DELETE FROM VOR_MultiLingua WHERE Program = 'QZ_StaffImport' AND ID = 59;
UPDATE VOR_MultiLingua SET UK = 'The import was stopped.' WHERE Program = 'QZ_StaffImport' AND ID = 58;
INSERT INTO VOR_UserSessions (SessionID, UserName) VALUES ('kept', 'member');
INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID)
  VALUES ('member', 1, '2025-03-10', 60, 1, 1, 2);
INSERT INTO TEMP_QZ_Users (UploadID, UserName, PassWord) VALUES ('admin', 'clear', 'pw'), ('admin', 'hashed', '$y$j9T$x');
ALTER TABLE QZ_Invoice_Header DROP COLUMN Cancelled;
INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, InvoiceStatus, JournalNumber)
  VALUES (91, 1, 5, -1), (92, 1, 6, 3), (93, 1, 6, 3);
INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, InvoiceStatus)
  VALUES (91, 10, 1, -1, 5), (92, 10, 1, -1, 6), (93, 1, 1, 1, 6), (93, 2, 4, 1, 6);
ALTER TABLE QZ_Invoice_Line DROP COLUMN LineOre;
INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, Amount, Price, InvoiceStatus)
  VALUES (93, 3, 4, 1, 3, 0.335, 6);
SQL

upgrade_database "$DIR" "$PORT" "$OLD" || fail "the upgrade failed"
diff <(describe "$FRESH") <(describe "$OLD") || fail "the upgraded schema differs from a fresh one"
[ "$(q "$OLD" "SELECT UK FROM VOR_MultiLingua WHERE Program = 'QZ_StaffImport' AND ID = 58")" = \
  "The upload was stopped. The users read in before are kept." ] || fail "a text was not brought up to date"
[ "$(q "$OLD" "SELECT count(*) FROM VOR_MultiLingua WHERE Program = 'QZ_StaffImport' AND ID = 59")" = 1 ] ||
  fail "a new text is missing"
[ "$(q "$OLD" "SELECT count(*) FROM VOR_Users_UserSessions WHERE SessionID = 'kept' AND Created IS NOT NULL")" = 1 ] ||
  fail "the kept session lost its row or got no time"
[ "$(q "$OLD" "SELECT count(*) FROM TIME_TimeTable WHERE RowID IS NOT NULL")" = 1 ] || fail "the kept time row got no RowID"
[ "$(q "$OLD" "SELECT string_agg(UserName, ',') FROM TEMP_QZ_Users")" = hashed ] ||
  fail "a staged clear password was kept, or a hashed one lost"
# A line kept from before gets its amount in öre (3 x 0.335 = 1.005, half away from zero).
[ "$(q "$OLD" "SELECT LineOre FROM QZ_Invoice_Line WHERE InvoiceNumber = 93 AND LinePos = 3")" = 101 ] ||
  fail "a kept line got no amount in öre"
# Invoices cancelled before the mark was kept: out of a journal (-1) and in one (its one line
# the cancellation note); a journalled invoice of lines stays as it is.
[ "$(q "$OLD" "SELECT string_agg(InvoiceNumber || ':' || Cancelled, ',' ORDER BY InvoiceNumber) FROM QZ_Invoice_Header
              WHERE InvoiceNumber > 90")" = "91:1,92:1,93:0" ] || fail "the cancelled invoices were not marked"

# Once more: nothing changes.
before=$(q "$OLD" "SELECT md5(string_agg(x::text, ',' ORDER BY x::text)) FROM (SELECT * FROM TIME_TimeTable) x")
upgrade_database "$DIR" "$PORT" "$OLD" || fail "the second upgrade failed"
diff <(describe "$FRESH") <(describe "$OLD") || fail "the second upgrade changed the schema"
[ "$(q "$OLD" "SELECT md5(string_agg(x::text, ',' ORDER BY x::text)) FROM (SELECT * FROM TIME_TimeTable) x")" = "$before" ] ||
  fail "the second upgrade changed rows"
echo "ok: an old database was brought up to the current schema, twice"
