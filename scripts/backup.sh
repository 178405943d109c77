#!/usr/bin/env bash
# Backs the company up while the application serves (docs/backups.md):
#   VOR_BACKUP_DIR=/backup/vor scripts/backup.sh
# into VOR_BACKUP_DIR/base/<date-time>/: the database cluster as pg_basebackup copies it
# (consistent, with the write-ahead log that makes it so), and files.tar.gz with the
# installation's key (keys/), its configuration files and the download folder. The run
# folder is VOR_RUN_DIR's, as for the run command; its PostgreSQL must be running.
# The backup is verified before it counts: pg_verifybackup checks every file against the
# backup's manifest, and a throwaway PostgreSQL started on a copy of it reads the tables.
# Then the oldest are removed so that VOR_BACKUP_KEEP (default 7) remain, and with them the
# archived write-ahead log older than the oldest kept backup (pg_archivecleanup).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

RUN="$(run_dir)"
PGDIR="$RUN/pg"
PGPORT=5432
B="${VOR_BACKUP_DIR:-}"
KEEP="${VOR_BACKUP_KEEP:-7}"
PART= SCRATCH=

fail() {
  echo "backup.sh: $*" >&2
  exit 1
}

cleanup() {
  [ -n "$SCRATCH" ] && { pg_stop "$SCRATCH"; rm -rf "$SCRATCH"; }
  [ -n "$PART" ] && rm -rf "$PART"
  return 0
}
trap cleanup EXIT

[ -n "$B" ] || fail "name the backup folder with VOR_BACKUP_DIR (best on another disk)"
[[ "$KEEP" =~ ^[1-9][0-9]*$ ]] || fail "VOR_BACKUP_KEEP=$KEEP is not a whole number of at least 1"
[ -f "$PGDIR/data/postmaster.pid" ] &&
  runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PGDIR/data" status >/dev/null 2>&1 ||
  fail "the database of $RUN does not run; start the application (scripts/app.sh) first"
backup_dir_prepare "$B" || exit 1
grep -qx "archive_mode = on" "$PGDIR/data/vor_archive.conf" 2>/dev/null ||
  echo "backup.sh: note: the run command was not started with VOR_BACKUP_DIR; without the archived write-ahead log a restore goes only to the moment of a backup" >&2

stamp=$(date '+%Y%m%d-%H%M%S')
while [ -e "$B/base/$stamp" ]; do sleep 1; stamp=$(date '+%Y%m%d-%H%M%S'); done
rm -rf "$B"/base/*.part
PART="$B/base/$stamp.part"
runuser -u postgres -- mkdir "$PART"

# The cluster, as one consistent copy with the log that makes it so (-X stream), made while
# the application serves; a checkpoint at once (-c fast) instead of waiting for the next.
runuser -u postgres -- "$PG_BIN/pg_basebackup" -h "$PGDIR/sock" -p "$PGPORT" -U postgres \
  -D "$PART/pg" -Fp -X stream -c fast -l "vor $stamp" ||
  fail "pg_basebackup failed (the database's log: $PGDIR/postgres.log)"
echo "end_epoch=$(date +%s)" > "$PART/backup.info"

# The files the database does not hold.
files=()
for f in keys www/time/cgi/config.ini www/time/cgi/CgiUpload.ini www/cgi-bin/config.ini www/time/excelfiles \
  pooler/pgbouncer.ini; do
  [ -e "$RUN/$f" ] && files+=("$f")
done
tar -C "$RUN" -czf "$PART/files.tar.gz" "${files[@]}" || fail "the installation's files could not be copied"

# ---- Verifying -------------------------------------------------------------------------------
runuser -u postgres -- "$PG_BIN/pg_verifybackup" -q "$PART/pg" ||
  fail "pg_verifybackup finds the backup damaged; it is not kept"
SCRATCH=$(mktemp -d "$B/verify.XXXXXX")
chown postgres:postgres "$SCRATCH"
chmod 700 "$SCRATCH"
runuser -u postgres -- cp -a "$PART/pg" "$SCRATCH/data"
runuser -u postgres -- mkdir "$SCRATCH/sock"
pg_start_copy "$SCRATCH/data" "$SCRATCH/sock" "$PGPORT" "$SCRATCH/postgres.log" ||
  { tail -n 5 "$SCRATCH/postgres.log" >&2; fail "a copy of the backup does not start; it is not kept"; }
rows=$(runuser -u postgres -- psql -X -At -h "$SCRATCH/sock" -p "$PGPORT" -d vor \
  -c "SELECT (SELECT count(*) FROM TIME_TimeTable) + (SELECT count(*) FROM QZ_Invoice_Header) + (SELECT count(*) FROM QZ_Users)") ||
  fail "a copy of the backup does not read; it is not kept"
pg_stop "$SCRATCH"
rm -rf "$SCRATCH"
SCRATCH=

mv "$PART" "$B/base/$stamp"
PART=
sync "$B/base"
echo "Backup $B/base/$stamp made and verified (a copy started and read $rows rows of time, invoices and users)."

# ---- Retention -------------------------------------------------------------------------------
mapfile -t kept < <(find "$B/base" -mindepth 1 -maxdepth 1 -type d -name '[0-9]*-[0-9]*' ! -name '*.part' -printf '%f\n' | sort)
while [ "${#kept[@]}" -gt "$KEEP" ]; do
  rm -rf "${B:?}/base/${kept[0]}"
  echo "Removed the backup $B/base/${kept[0]} (VOR_BACKUP_KEEP=$KEEP)."
  kept=("${kept[@]:1}")
done
# The log older than the oldest kept backup's start restores nothing any more.
oldest_wal=$(sed -n 's/^START WAL LOCATION: .*(file \([0-9A-F]*\)).*/\1/p' "$B/base/${kept[0]}/pg/backup_label")
[ -n "$oldest_wal" ] && runuser -u postgres -- "$PG_BIN/pg_archivecleanup" "$B/wal" "$oldest_wal"
exit 0
