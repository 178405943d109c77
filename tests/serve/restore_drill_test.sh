#!/usr/bin/env bash
# The restore drill, as a company runs it. The run command serves with VOR_BACKUP_DIR (its
# write-ahead log archived there); through the web server an administrator registers time,
# material, an invoice (base, approval, invoice, booking) and a journal: the first set, most
# of it before the first backup, a time row after it. A moment is noted; a second set is
# registered and backed up. Then the cluster is destroyed, and:
#   - restored to the moment: the first set is there whole, nothing of the second;
#   - restored to the latest state: both sets are there, and the application serves them
#     (sign-in, the day's time page, the material page).
# Backups are verified when made, and retention keeps VOR_BACKUP_KEEP of them with the log
# from the oldest kept one on.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
source "$REPO/scripts/common.sh"
set +e
RUN=$(mktemp -d /tmp/vor-drill-test.XXXXXX)
BK=$(mktemp -d /tmp/vor-drill-backup.XXXXXX)
chmod 755 "$RUN"
LOG="$RUN/app.out"
APP=
PGDIR="$RUN/pg"
DAY=$(date +%F)

cleanup() {
  stop_started_app
  rm -rf "$RUN" "$BK"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*"
  echo "--- app output"; cat "$LOG"
  [ -f "$PGDIR/postgres.log" ] && { echo "--- PostgreSQL log (tail)"; tail -n 30 "$PGDIR/postgres.log"; }
  [ -f "$RUN/log/QZ_sqllog.log" ] && { echo "--- SQL error log"; cat "$RUN/log/QZ_sqllog.log"; }
  exit 1
}

sql() { psql_as_vor "$PGDIR" 5432 vor -Atc "$1"; }

port=$(free_port 18420)
start_app VOR_BACKUP_DIR="$BK"
base="http://127.0.0.1:$port"
cookie=$(signin_cookie "$base" admin admin123)
[ -n "$cookie" ] || fail "no session from signing in"

# post PROGRAM FIELDS: a post as the program's page sends it, with a fresh one-time token.
post() {
  local token
  token=$(form_token "$base" "$cookie")
  [ -n "$token" ] || fail "no form token on the time entry page"
  curl -s --max-time 60 -H "Cookie: $cookie" -H "Origin: $base" --data "$2&FormToken=$token" \
    "$base/time/cgi/$1.exe"
}

# register_set TAG: a time row and a material row named TAG, an invoice of project 1's
# registrations, booked and journalled. Sets INVOICE and JOURNAL.
register_set() {
  local tag="$1" basenr
  post Time_Entry "Action=Insert&RegDate=$DAY&ProjectID=1&PhaseID=1&PartID=2&TimeType=1&Hours=1&Minutes=30&Comments=$tag&Registered=1&FrameSet=SA" >/dev/null
  [ "$(sql "SELECT count(*) FROM TIME_TimeTable WHERE Comments = '$tag'")" = 1 ] || fail "$tag: the time row was not saved"
  post Time_Material "Action=SaveRow&Downer=1&ProjectID=1&PhaseID=1&PartID=1&MKey=-1&Article=0&OtherArticle=$tag&Deliverer=0&Quantity=2&Unit=pkt&Price=12.5&Cost=4&RegDate=$DAY" >/dev/null
  [ "$(sql "SELECT count(*) FROM TIME_Extra WHERE Article = '$tag'")" = 1 ] || fail "$tag: the material row was not saved"
  post QZ_Invoice "Code=1&Template=InvoiceBase_Result.htm&Project=1&Customer=1&PriceType=5&CountryGroup=0&ResultUnit=100&ToDate=$DAY&Phase=1&Part=2" >/dev/null
  basenr=$(sql "SELECT max(InvoiceBaseNumber) FROM QZ_InvoiceBase_Header")
  [ "$(sql "SELECT count(*) FROM TIME_TimeTable WHERE Comments = '$tag' AND InvoiceBaseNumber = $basenr")" = 1 ] ||
    fail "$tag: no invoice base of the time row"
  post QZ_Invoice "Code=6&InvoiceNumber=$basenr&InvoiceStatus=1&StatusNew=2&Template=InvoiceBase_Result.htm" >/dev/null
  post QZ_Invoice "Code=8&InvoiceStatus=3&Part=$basenr&Template=Invoice_Head.htm" >/dev/null
  INVOICE=$(sql "SELECT InvoiceNumber FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = $basenr")
  [ -n "$INVOICE" ] && [ "$INVOICE" != 0 ] || fail "$tag: no invoice of base $basenr"
  post QZ_Invoice "Code=6&InvoiceNumber=$INVOICE&InvoiceStatus=3&StatusNew=4&Template=Invoice_Head.htm" >/dev/null
  post QZ_Invoice "Code=11&InvoiceNumber=$INVOICE&InvoiceStatus=4&Template=Invoice_Head.htm" >/dev/null
  post QZ_Invoice "Code=18&Part=$INVOICE&Template=Invoice_JournalDone.htm" >/dev/null
  JOURNAL=$(sql "SELECT JournalNumber FROM QZ_Invoice_Header WHERE InvoiceNumber = $INVOICE")
  [ -n "$JOURNAL" ] && [ "$JOURNAL" -gt 0 ] 2>/dev/null || fail "$tag: invoice $INVOICE was not journalled"
}

# set_state TAG INVOICE JOURNAL: "time material invoice journal", each 1 when there, 0 when not.
set_state() {
  sql "SELECT (SELECT count(*) FROM TIME_TimeTable WHERE Comments = '$1') || ' ' ||
              (SELECT count(*) FROM TIME_Extra WHERE Article = '$1') || ' ' ||
              (SELECT count(*) FROM QZ_Invoice_Header WHERE InvoiceNumber = $2) || ' ' ||
              (SELECT count(*) FROM QZ_Invoice_Header WHERE JournalNumber = $3)"
}

backup() {
  VOR_RUN_DIR="$RUN" VOR_BACKUP_DIR="$BK" VOR_BACKUP_KEEP=2 "$REPO/scripts/backup.sh" >>"$RUN/backup.out" 2>&1 ||
    { cat "$RUN/backup.out"; fail "the backup failed"; }
}

restore() {
  env VOR_RUN_DIR="$RUN" VOR_BACKUP_DIR="$BK" "$@" "$REPO/scripts/restore.sh" >"$RUN/restore.out" 2>&1 ||
    { cat "$RUN/restore.out"; fail "the restore ($*) failed"; }
}

# Every completed log segment up to now is in the archive (the run command's archive_timeout
# does the same within a minute).
archive_now() {
  local wal
  wal=$(pg_super "$PGDIR" 5432 postgres -Atc "SELECT pg_walfile_name(pg_switch_wal())")
  for _ in $(seq 300); do
    [ -f "$BK/wal/$wal" ] && return 0
    sleep 0.1
  done
  fail "the log segment $wal was not archived"
}

# ---- The first set, a backup, the moment, the second set --------------------------------------
register_set drillA
INVOICE_A=$INVOICE JOURNAL_A=$JOURNAL
backup
post Time_Entry "Action=Insert&RegDate=$DAY&ProjectID=1&PhaseID=1&PartID=2&TimeType=1&Hours=0&Minutes=15&Comments=drillAafter&Registered=1&FrameSet=SA" >/dev/null
[ "$(sql "SELECT count(*) FROM TIME_TimeTable WHERE Comments = 'drillAafter'")" = 1 ] || fail "the time row after the backup was not saved"
sleep 2
MOMENT=$(date '+%Y-%m-%d %H:%M:%S')
sleep 2
register_set drillB
INVOICE_B=$INVOICE JOURNAL_B=$JOURNAL
[ "$INVOICE_A" != "$INVOICE_B" ] && [ "$JOURNAL_A" != "$JOURNAL_B" ] || fail "the second set made no invoice or journal of its own"
backup
[ "$(find "$BK/base" -mindepth 1 -maxdepth 1 -type d | wc -l)" = 2 ] || fail "two backups are not kept"
archive_now

# ---- The loss ------------------------------------------------------------------------------------
stop_started_app
rm -rf "$PGDIR/data"

# ---- To the moment --------------------------------------------------------------------------------
restore VOR_RESTORE_TIME="$MOMENT"
grep -q "Restoring the backup $(find "$BK/base" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | head -n1) to" "$RUN/restore.out" ||
  { cat "$RUN/restore.out"; fail "the moment was not restored from the backup made before it"; }
pg_start "$PGDIR" 5432 peer >/dev/null || fail "the restored cluster does not start"
[ "$(set_state drillA "$INVOICE_A" "$JOURNAL_A")" = "1 1 1 1" ] || fail "at $MOMENT the first set is not whole: $(set_state drillA "$INVOICE_A" "$JOURNAL_A")"
[ "$(sql "SELECT count(*) FROM TIME_TimeTable WHERE Comments = 'drillAafter'")" = 1 ] || fail "at $MOMENT the row registered after the backup is missing"
[ "$(set_state drillB "$INVOICE_B" "$JOURNAL_B")" = "0 0 0 0" ] || fail "at $MOMENT the second set is there: $(set_state drillB "$INVOICE_B" "$JOURNAL_B")"
pg_stop "$PGDIR"

# ---- The latest state, served -----------------------------------------------------------------------
restore
ls -d "$PGDIR"/data.before-restore-* >/dev/null 2>&1 || fail "the database the folder held was not kept aside"
start_app VOR_BACKUP_DIR="$BK"
[ "$(set_state drillA "$INVOICE_A" "$JOURNAL_A")" = "1 1 1 1" ] || fail "latest: the first set is not whole"
[ "$(set_state drillB "$INVOICE_B" "$JOURNAL_B")" = "1 1 1 1" ] || fail "latest: the second set is not whole"
cookie=$(signin_cookie "$base" admin admin123)
[ -n "$cookie" ] || fail "latest: no session from signing in"
page=$(curl -s -H "Cookie: $cookie" "$base/time/cgi/Time_Entry.exe?Registered=1&FrameSet=SA&RegDate=$DAY")
for tag in drillA drillAafter drillB; do
  grep -q "$tag" <<<"$page" || fail "latest: the day's time page does not show $tag"
done
page=$(curl -s -H "Cookie: $cookie" "$base/time/cgi/Time_Material.exe?Downer=1&ProjectID=1&PhaseID=1&PartID=1")
for tag in drillA drillB; do
  grep -q "<td>$tag</td>" <<<"$page" || fail "latest: the material page does not show $tag"
done

# ---- Retention: a third backup leaves two, and the log from the older one's start on -----------------
backup
mapfile -t kept < <(find "$BK/base" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
[ "${#kept[@]}" = 2 ] || fail "VOR_BACKUP_KEEP=2 kept ${#kept[@]} backups"
start_wal=$(sed -n 's/^START WAL LOCATION: .*(file \([0-9A-F]*\)).*/\1/p' "$BK/base/${kept[0]}/pg/backup_label")
older=$(find "$BK/wal" -name '[0-9A-F]*' ! -name '*.*' -printf '%f\n' | awk -v s="${start_wal:8}" 'substr($0, 9) < s' | wc -l)
[ "$older" = 0 ] || fail "the log older than the oldest kept backup was left in the archive"
echo "restore drill passed: the moment and the latest state restored, both served, two backups kept"
