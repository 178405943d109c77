#!/usr/bin/env bash
# Restores the company from VOR_BACKUP_DIR into the run folder (VOR_RUN_DIR's, as for the run
# command) of a stopped or a new installation (docs/backups.md):
#   VOR_BACKUP_DIR=/backup/vor scripts/restore.sh
#       the latest state the archive holds: the newest backup and every archived write-ahead
#       log after it (at most the last minute before the loss is missing);
#   VOR_BACKUP_DIR=/backup/vor VOR_RESTORE_TIME='2026-03-14 09:30:00' scripts/restore.sh
#       the state at that moment (local time): the newest backup made before it, and the log
#       up to the last commit before it.
# The database the folder held is kept beside it (pg/data.before-restore-<date-time>), the
# installation's key, configuration and download folder are those of the backup. Then start
# the application as always (scripts/app.sh), and make a backup once it serves again.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

RUN="$(run_dir)"
PGDIR="$RUN/pg"
PGPORT=5432
B="${VOR_BACKUP_DIR:-}"
WHEN="${VOR_RESTORE_TIME:-}"
ASIDE= STARTED=0 RESTORED=0

fail() {
  echo "restore.sh: $*" >&2
  exit 1
}

# A restore that did not finish leaves the folder's database as it was.
on_exit() {
  local rc=$?
  if [ "$rc" != 0 ] && [ "$STARTED" = 1 ] && [ "$RESTORED" = 0 ]; then
    pg_stop "$PGDIR"
    rm -rf "$PGDIR/data"
    [ -n "$ASIDE" ] && mv "$ASIDE" "$PGDIR/data" && echo "restore.sh: the database that was there is back in $PGDIR/data" >&2
  fi
  exit "$rc"
}
trap on_exit EXIT

[ -n "$B" ] || fail "name the backup folder with VOR_BACKUP_DIR"
[ -d "$B/base" ] || fail "$B holds no backups (base/ is missing)"
[ -z "$(lighttpd_pid "$RUN")" ] || fail "the application runs from $RUN; stop it first (scripts/stop-app.sh)"
if [ -f "$PGDIR/data/postmaster.pid" ] && runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PGDIR/data" status >/dev/null 2>&1; then
  fail "the database of $RUN runs; stop it first (scripts/stop-app.sh)"
fi

mapfile -t backups < <(find "$B/base" -mindepth 1 -maxdepth 1 -type d -name '[0-9]*-[0-9]*' ! -name '*.part' -printf '%f\n' | sort)
[ "${#backups[@]}" -gt 0 ] || fail "$B holds no complete backup"
chosen="${backups[-1]}"
if [ -n "$WHEN" ]; then
  [[ "$WHEN" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] && target=$(date -d "$WHEN" +%s 2>/dev/null) ||
    fail "VOR_RESTORE_TIME=$WHEN is not a moment as 'YYYY-MM-DD HH:MM:SS'"
  chosen=
  for b in "${backups[@]}"; do
    end=$(sed -n 's/^end_epoch=//p' "$B/base/$b/backup.info")
    [ -n "$end" ] && [ "$end" -lt "$target" ] && chosen="$b"
  done
  [ -n "$chosen" ] || fail "no kept backup was made before $WHEN (the oldest: ${backups[0]})"
fi

# The folder's own database goes aside, never away.
mkdir -p "$PGDIR"
chown postgres:postgres "$PGDIR"
if [ -e "$PGDIR/data" ]; then
  ASIDE="$PGDIR/data.before-restore-$(date '+%Y%m%d-%H%M%S')"
  mv "$PGDIR/data" "$ASIDE"
fi
STARTED=1
runuser -u postgres -- cp -a "$B/base/$chosen/pg" "$PGDIR/data"
chmod 700 "$PGDIR/data"
rm -f "$PGDIR/data/postmaster.pid" "$PGDIR/data/backup_manifest"
runuser -u postgres -- mkdir -p "$PGDIR/sock"
pg_conf_include "$PGDIR/data" vor_recovery.conf

# Recovery: the archived log after the backup, up to the moment or to its end. A moment
# stays on the backup's own timeline; the latest state follows the newest one.
{
  echo "restore_command = 'cp \"$B/wal/%f\" \"%p\"'"
  if [ -n "$WHEN" ]; then
    echo "recovery_target_time = '$(date -d "$WHEN" '+%Y-%m-%d %H:%M:%S%z')'"
    echo "recovery_target_timeline = 'current'"
    echo "recovery_target_action = 'promote'"
  else
    echo "recovery_target_timeline = 'latest'"
  fi
} > "$PGDIR/data/vor_recovery.conf"
runuser -u postgres -- touch "$PGDIR/data/recovery.signal"
chown postgres:postgres "$PGDIR/data/vor_recovery.conf"

echo "Restoring the backup $chosen${WHEN:+ to $WHEN} into $RUN ..."
# Nothing is archived while it recovers: the archive keeps the log it was made of.
pg_start_copy "$PGDIR/data" "$PGDIR/sock" "$PGPORT" "$PGDIR/postgres.log" ||
  { tail -n 5 "$PGDIR/postgres.log" >&2; fail "the recovery did not start (log: $PGDIR/postgres.log)"; }
for _ in $(seq 36000); do
  state=$(runuser -u postgres -- psql -X -At -h "$PGDIR/sock" -p "$PGPORT" -d postgres -c "SELECT pg_is_in_recovery()" 2>/dev/null || true)
  [ "$state" = f ] && break
  runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PGDIR/data" status >/dev/null 2>&1 || {
    tail -n 5 "$PGDIR/postgres.log" >&2
    fail "the recovery stopped (log: $PGDIR/postgres.log)"
  }
  sleep 0.1
done
[ "$state" = f ] || fail "the recovery did not end"
pg_stop "$PGDIR"
rm -f "$PGDIR/data/vor_recovery.conf"
sed -i "/^include_if_exists = 'vor_recovery.conf'\$/d" "$PGDIR/data/postgresql.conf"

# The installation's key, configuration and download folder of the backup.
tar -C "$RUN" -xzf "$B/base/$chosen/files.tar.gz" || fail "the installation's files could not be restored"
RESTORED=1
echo "Restored into $RUN."
[ -n "$ASIDE" ] && echo "The database that was there is kept in $ASIDE; remove it when the restore is right."
echo "Start the application (scripts/app.sh) and make a backup (scripts/backup.sh) once it serves."
exit 0
