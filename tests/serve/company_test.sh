#!/usr/bin/env bash
# A company of its own, made by the run command as a person installing makes it:
#   - the default folder is outside /tmp;
#   - settings that cannot make a company are refused before anything is made;
#   - the password is read from the terminal unseen, asked twice;
#   - VOR_COMPANY on a new folder: the administrator signs in with the password given (one
#     beyond ASCII, as the sign-in page posts it in Windows-1252), the demo's logins do not,
#     and the database holds the texts and registers but no demo users, projects or invoices;
#     the password is nowhere in the folder;
#   - a second start keeps every row, and VOR_COMPANY on a folder with a database is refused.
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
RUN=$(mktemp -d /tmp/vor-company-test.XXXXXX)
chmod 755 "$RUN"
PWFILE="$RUN.password"
LOG="$RUN.out"
APP=

cleanup() {
  if [ -n "$APP" ]; then
    kill -TERM "$APP" 2>/dev/null
    wait "$APP" 2>/dev/null
  fi
  "$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1
  rm -rf "$RUN" "$PWFILE" "$LOG" "$RUN.before" "$RUN.diff"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*"
  echo "--- app output"
  cat "$LOG" 2>/dev/null
  exit 1
}

sql() {
  runuser -u postgres -- env PGCLIENTENCODING=UTF8 psql -X -At -h "$RUN/pg/sock" -p 5432 -d vor -c "$1"
}

# sign_in_cookie USER PASSWORD (form-encoded): the session cookie a sign-in gets, or nothing.
sign_in_cookie() {
  curl -s -o /dev/null -D - -H "Origin: $base" --data "Caller=TIME&UserName=$1&PassWord=$2" \
    "$base/cgi-bin/VOR_SignIn.exe" | tr -d '\r' | sed -n 's/^Set-Cookie: \(SessionID=[A-Za-z0-9]*\).*/\1/p'
}

# started [VAR=value...]: the run command started, its whole greeting printed.
started() {
  start_app "$@"
  for _ in $(seq 50); do grep -q "Press Ctrl-C" "$LOG" && return 0; sleep 0.1; done
  fail "the run command's greeting did not end"
}

# The data lives where it survives a reboot unless VOR_RUN_DIR says otherwise.
default=$(env -u VOR_RUN_DIR bash -c "source '$REPO/scripts/common.sh'; run_dir")
case "$default" in
  /tmp | /tmp/* | /var/tmp | /var/tmp/* | "") fail "the default run folder is \"$default\"" ;;
esac
[ "$(VOR_RUN_DIR=/srv/vor bash -c "source '$REPO/scripts/common.sh'; run_dir")" = /srv/vor ] ||
  fail "VOR_RUN_DIR does not move the run folder"

# Settings that cannot make a company: refused with a message, before a database is made.
printf 'long enough\n' > "$PWFILE"
port=$(free_port 18680)
while IFS='|' read -r settings message; do
  out=$(env VOR_RUN_DIR="$RUN" VOR_PORT="$port" VOR_SKIP_BUILD=1 VOR_COMPANY='Testbolaget AB' \
    VOR_ADMIN_PASSWORD_FILE="$PWFILE" $settings timeout 120 setsid "$REPO/scripts/app.sh" 2>&1 < /dev/null)
  [ $? != 0 ] || fail "$settings: the run command did not refuse"
  echo "$out" | grep -qF "$message" || fail "$settings: no message \"$message\": $out"
  [ -e "$RUN/pg" ] && fail "$settings: a database was made"
done <<'CASES'
VOR_LANGUAGE=DE|the language is SE or UK
VOR_ADMIN=X|a user name is 1 to 15
VOR_ADMIN=a/b|a user name is 1 to 15
VOR_ADMIN=sixteencharacter|a user name is 1 to 15
VOR_ADMIN_PASSWORD_FILE=/nonexistent|cannot read /nonexistent
VOR_COMPANY=|VOR_COMPANY is empty
VOR_RESET=1|VOR_RESET=1 reloads the demo
CASES
printf 'short\n' > "$PWFILE"
out=$(VOR_RUN_DIR="$RUN" VOR_SKIP_BUILD=1 VOR_COMPANY='Testbolaget AB' VOR_ADMIN_PASSWORD_FILE="$PWFILE" \
  setsid "$REPO/scripts/app.sh" 2>&1 < /dev/null)
echo "$out" | grep -q "fewer than 8 characters" || fail "a short password was not refused: $out"
# Without a terminal and without a file there is no password to take.
out=$(VOR_RUN_DIR="$RUN" VOR_SKIP_BUILD=1 VOR_COMPANY='Testbolaget AB' setsid "$REPO/scripts/app.sh" 2>&1 < /dev/null)
echo "$out" | grep -q "name a file with VOR_ADMIN_PASSWORD_FILE" || fail "no word of the missing terminal: $out"

# At the terminal: asked twice, not echoed; two different answers are refused. Each answer
# is typed after its question, as a person types it (typed ahead, a terminal echoes it before
# anyone could turn echoing off).
read_at_terminal() {
  { sleep 1; printf '%s\n' "$1"; sleep 0.5; printf '%s\n' "$2"; sleep 0.5; } | script -qec \
    "bash -c 'source \"$REPO/scripts/common.sh\"; source \"$REPO/scripts/company.sh\"; set +e; company_read_password && echo \"TAKEN:\$COMPANY_PASSWORD\" || echo \"REFUSED:\$COMPANY_ERROR\"'" /dev/null | tr -d '\r'
}
out=$(read_at_terminal 'typed-secret-1' 'typed-secret-1')
echo "$out" | grep -qx "TAKEN:typed-secret-1" || fail "the typed password was not taken: $out"
[ "$(echo "$out" | grep -c 'typed-secret-1')" = 1 ] || fail "the typed password was echoed: $out"
echo "$out" | grep -q "again" || fail "the password was not asked twice: $out"
out=$(read_at_terminal 'typed-secret-1' 'typed-secret-2')
echo "$out" | grep -q "REFUSED:the two passwords differ" || fail "two different passwords were taken: $out"

# The company, its password with an a-umlaut: typed as UTF-8, posted by the page as %E4.
printf 'l\xc3\xa4ngt-l\xc3\xb6senord\n' > "$PWFILE"
started VOR_COMPANY="Testbolaget Åkesson AB" VOR_LANGUAGE=SE VOR_ADMIN=boss VOR_ADMIN_PASSWORD_FILE="$PWFILE"
base="http://127.0.0.1:$port"
grep -q "member123" "$LOG" && fail "demo logins printed for a company of its own"
grep -q "Sign in as boss" "$LOG" || fail "the administrator's name not printed"
grep -qF "$RUN" "$LOG" || fail "the data folder not printed"
cookie=$(sign_in_cookie boss 'l%E4ngt-l%F6senord')
[ -n "$cookie" ] || fail "the administrator could not sign in with the password given"
[ -z "$(sign_in_cookie boss 'admin123')" ] || fail "the administrator signed in with another password"
[ -z "$(sign_in_cookie admin 'admin123')" ] || fail "the demo's admin signed in"
[ -z "$(sign_in_cookie member 'member123')" ] || fail "the demo's member signed in"

# What the database holds: the texts, languages, roles, settings and registers a company
# needs; its name and its one administrator; nothing of the demo.
while IFS='|' read -r query expected; do
  got=$(sql "$query")
  [ "$got" = "$expected" ] || fail "$query: \"$got\", expected \"$expected\""
done <<'CASES'
SELECT UserName FROM VOR_Users|boss
SELECT concat_ws(' ', User_Role, Active_Status, UserGroupID) FROM QZ_Users|1 1 0
SELECT Language FROM VOR_Users|SE
SELECT LanguageID FROM VOR_Languages WHERE Is_Default = 1|SE
SELECT count(*) FROM QZ_DefaultTimes WHERE UserName = 'boss' AND Monday = 480|1
SELECT count(*) FROM QZ_User_Roles|3
SELECT count(*) > 0 FROM VOR_MultiLingua|t
SELECT count(*) > 0 FROM QZ_Settings|t
SELECT count(*) FROM QZ_InvoiceInfo WHERE LastInvoiceNumber = 0 AND LastBaseNumber = 0 AND LastJournalNumber = 0|1
SELECT count(*) FROM QZ_Project|0
SELECT count(*) FROM QZ_Customers|0
SELECT DelivID FROM QZ_Deliverers|0
SELECT ArtID FROM QZ_ArticlesAndServices|0
SELECT count(*) FROM TIME_Activity|0
SELECT count(*) FROM QZ_Project_Type|0
SELECT count(*) FROM QZ_MonthSheet|0
SELECT count(*) FROM QZ_UserCalendar|0
SELECT count(*) FROM QZ_Holidays|0
SELECT count(*) FROM TIME_TimeTable|0
SELECT count(*) FROM TIME_Extra|0
SELECT count(*) FROM QZ_InvoiceBase_Header|0
SELECT count(*) FROM QZ_Invoice_Header|0
SELECT PassWord LIKE '$y$%' FROM VOR_Users|t
CASES
name=$(sql "SELECT CompanyName FROM QZ_CompanyInfo")
[ "$name" = "Testbolaget Åkesson AB" ] || fail "the company's name is stored as \"$name\""
grep -q "^DEFAULTLANGUAGE SE$" "$RUN/www/time/cgi/config.ini" || fail "the installation's default language is not SE"

# The pages serve the company, and none shows the demo's data.
for page in "Time_Entry.exe" "Time_ProjectFinder.exe?Action=search&SearchVar=%25&FrameSet=SA" \
  "QZ_ClientRegistry.exe?Action=FreeSearch&SearchVar=%25&FrameSet=SA" "QZ_StaffRegistry.exe?Action=FreeSearch&SearchVar=%25&FrameSet=SA"; do
  code=$(curl -s -o "$RUN.page" -w '%{http_code}' -b "$cookie" "$base/time/cgi/$page")
  [ "$code" = 200 ] || fail "$page answered $code"
  grep -q "VOR_SignIn" "$RUN.page" && grep -qi "location" "$RUN.page" && fail "$page sent the administrator to sign in"
  grep -qE "Exempelkunden|Martinsson|Larsson|Web shop" "$RUN.page" && fail "$page shows demo data"
done
rm -f "$RUN.page"
# The password is kept nowhere in clear: not in the folder, not in a log.
grep -rqaF "$(cat "$PWFILE")" "$RUN" && fail "the password is stored in clear under $RUN"
grep -rqa "l.ngt-l.senord" "$RUN" && fail "the password is stored in clear under $RUN"
grep -qa "ngt-l" "$LOG" && fail "the password is in the run command's output"

# A second start keeps every row (sessions included), and says nothing of the demo.
rows() {
  runuser -u postgres -- pg_dump -h "$RUN/pg/sock" -p 5432 --data-only vor | grep -av '^\\\(un\)\?restrict ' | sort
}
rows > "$RUN.before"
stop_app
out=$(env VOR_RUN_DIR="$RUN" VOR_PORT="$(free_port "$port")" VOR_SKIP_BUILD=1 VOR_COMPANY='Other AB' \
  VOR_ADMIN_PASSWORD_FILE="$PWFILE" setsid "$REPO/scripts/app.sh" 2>&1 < /dev/null)
[ $? != 0 ] || fail "VOR_COMPANY on a folder with a database was not refused"
echo "$out" | grep -q "holds a database already" || fail "no word of the kept database: $out"
started
grep -q "member123" "$LOG" && fail "demo logins printed at the second start"
rows | diff "$RUN.before" - > "$RUN.diff" || fail "the second start changed the kept rows: $(head -c 2000 "$RUN.diff")"
[ -n "$(sign_in_cookie boss 'l%E4ngt-l%F6senord')" ] || fail "the administrator could not sign in after the second start"
stop_app
echo "an empty company is made with the typed password, and kept as it is"
