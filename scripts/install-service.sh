#!/usr/bin/env bash
# Installs the application as a systemd service that starts at boot and comes back after a
# failure: builds what it serves, writes the unit vor.service (it runs this checkout's
# scripts/app.sh on the persistent run folder) and the log rotation of that folder, then
# reloads systemd and enables and starts the service. Run it as root again after an update
# of the checkout: it builds, and restarts the service.
#   VOR_RUN_DIR   the run folder (default /var/lib/vor)
#   VOR_PORT      the web server's port (default 8080); a service keeps one port
#   VOR_UNIT_DIR  where the unit goes (default /etc/systemd/system)
#   VOR_LOGROTATE_DIR  where the log rotation goes (default /etc/logrotate.d)
#   VOR_HTTPS=1   passed on to the run command (a TLS proxy in front)
# The run folder should hold its database before the service first starts: the demo is
# made by the service itself; a company of its own is made once by hand
# (VOR_COMPANY='Name' bash scripts/app.sh, then Ctrl-C), since the service has no terminal to
# ask for the administrator's password.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# vor_unit RUN PORT: the unit's text. SIGINT is the run command's Ctrl-C: it stops the web
# server gracefully, then pgbouncer, then PostgreSQL; only the run command gets it (mixed),
# so that the order is its own, and what is left after the stop time is killed.
vor_unit() {
  local https=
  [ "${VOR_HTTPS:-}" = 1 ] && https=$'\nEnvironment=VOR_HTTPS=1'
  cat <<UNIT
[Unit]
Description=Time registration: PostgreSQL, pgbouncer and lighttpd of $1
Documentation=file://$REPO/docs/installing.md
After=network.target

[Service]
Type=simple
Environment=VOR_RUN_DIR=$1
Environment=VOR_PORT=$2
Environment=VOR_SKIP_BUILD=1$https
ExecStart=/bin/bash $REPO/scripts/app.sh
KillSignal=SIGINT
KillMode=mixed
TimeoutStopSec=60
Restart=on-failure
RestartSec=5

[Install]
WantedBy=multi-user.target
UNIT
}

# vor_logrotate RUN: the log rotation of the run folder's logs. Each is copied and emptied
# in place, so no writer needs a signal: the programs' SQL error log and logfile.log, the web
# server's, PostgreSQL's and pgbouncer's.
vor_logrotate() {
  cat <<CONF
# The logs of the time registration in $1 (written by scripts/install-service.sh).
$1/log/*.log $1/www/time/cgi/logfile.log $1/www/cgi-bin/logfile.log $1/lighttpd/*.log $1/pg/postgres.log $1/pooler/pgbouncer.log {
    su root root
    weekly
    maxsize 10M
    rotate 8
    compress
    delaycompress
    missingok
    notifempty
    copytruncate
}
CONF
}

# Only the functions when sourced (the tests read the unit's text).
if [ "${BASH_SOURCE[0]}" != "$0" ]; then return 0; fi

RUN="$(run_dir)"
PORT="${VOR_PORT:-8080}"
UNIT_DIR="${VOR_UNIT_DIR:-/etc/systemd/system}"
LOGROTATE_DIR="${VOR_LOGROTATE_DIR:-/etc/logrotate.d}"
[[ "$PORT" =~ ^[0-9]+$ ]] && [ "$PORT" -ge 1 ] && [ "$PORT" -le 65535 ] || { echo "VOR_PORT=$PORT is not a port number" >&2; exit 1; }
case "$RUN" in
  /*) ;;
  *) echo "VOR_RUN_DIR must be an absolute path" >&2; exit 1 ;;
esac
case "$RUN$REPO" in
  *[[:space:]\"\'\\%\$]*) echo "the run folder and the checkout's path must hold no blanks, quotes, \\, % or \$" >&2; exit 1 ;;
esac

[ "$(id -u)" = 0 ] || { echo "install-service.sh: run it as root" >&2; exit 1; }
install_packages "${VOR_PACKAGES[@]}" logrotate
build_app "$REPO/build"
mkdir -p "$RUN" "$UNIT_DIR" "$LOGROTATE_DIR"
vor_unit "$RUN" "$PORT" > "$UNIT_DIR/vor.service"
vor_logrotate "$RUN" > "$LOGROTATE_DIR/vor"
chmod 644 "$UNIT_DIR/vor.service" "$LOGROTATE_DIR/vor"
echo "Wrote $UNIT_DIR/vor.service and $LOGROTATE_DIR/vor (run folder $RUN, port $PORT)."
if [ -d /run/systemd/system ]; then
  systemctl daemon-reload
  systemctl enable vor.service
  systemctl restart vor.service
  echo "The service runs: systemctl status vor; its output: journalctl -u vor"
else
  echo "systemd does not run on this machine: start it with systemctl enable --now vor once it does"
fi
