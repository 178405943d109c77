# A company of its own instead of the demo: the run command's VOR_COMPANY. Sourced by
# scripts/app.sh after scripts/common.sh.
#   VOR_COMPANY               the company's name (at most 75 characters)
#   VOR_LANGUAGE              SE or UK (default UK): the company's default language and the
#                             administrator's
#   VOR_ADMIN                 the administrator's user name (default admin)
#   VOR_ADMIN_PASSWORD_FILE   a file whose first line is the administrator's password, for
#                             scripts; without it the password is typed twice at the terminal,
#                             unseen
# The database gets what every company starts with (db/company.sql) and the texts, the
# company's name and its one administrator: no demo users, projects or invoices. The
# password is hashed as every password is (vor_setpassword --hash, yescrypt), in the
# Windows-1252 bytes that the sign-in page posts; it is never on a command line.

# The most characters of a password that the sign-in and the users page take.
COMPANY_PASSWORD_MAX=256
COMPANY_PASSWORD_MIN=8

# company_check: refuses settings that cannot make a company, before anything is built or
# started. Prints the reason and returns 1.
company_check() {
  local lang="${VOR_LANGUAGE:-UK}" admin="${VOR_ADMIN:-admin}" name
  case "$lang" in SE|UK) ;; *) echo "VOR_LANGUAGE=$lang: the language is SE or UK"; return 1 ;; esac
  if ! [[ "$admin" =~ ^[A-Za-z0-9._-]{1,15}$ ]] || [ "$admin" = . ] || [ "$admin" = .. ] || [ "$admin" = X ]; then
    echo "VOR_ADMIN=$admin: a user name is 1 to 15 letters a to z, digits, '.', '_' or '-' (not X)"
    return 1
  fi
  name=$(printf '%s' "$VOR_COMPANY" | iconv -f UTF-8 -t WINDOWS-1252 2>/dev/null) ||
    { echo "VOR_COMPANY: the name has characters that Windows-1252 does not hold"; return 1; }
  [ -n "$(printf '%s' "$name" | tr -d ' ')" ] || { echo "VOR_COMPANY is empty"; return 1; }
  [ "$(printf '%s' "$name" | wc -c)" -le 75 ] || { echo "VOR_COMPANY: the name is longer than 75 characters"; return 1; }
  if [[ "$VOR_COMPANY" == *[[:cntrl:]]* ]]; then echo "VOR_COMPANY: the name holds a control character"; return 1; fi
}

# company_read_password: sets COMPANY_PASSWORD from VOR_ADMIN_PASSWORD_FILE, or from the
# terminal (asked twice, not echoed). Sets COMPANY_ERROR to the reason and returns 1 when
# there is none.
company_read_password() {
  local again
  COMPANY_PASSWORD=
  if [ -n "${VOR_ADMIN_PASSWORD_FILE:-}" ]; then
    [ -r "$VOR_ADMIN_PASSWORD_FILE" ] || { COMPANY_ERROR="VOR_ADMIN_PASSWORD_FILE: cannot read $VOR_ADMIN_PASSWORD_FILE"; return 1; }
    IFS= read -r COMPANY_PASSWORD < "$VOR_ADMIN_PASSWORD_FILE" || true
    COMPANY_PASSWORD="${COMPANY_PASSWORD%$'\r'}"
  else
    if ! { : < /dev/tty; } 2>/dev/null; then
      COMPANY_ERROR="no terminal to type the administrator's password at: name a file with VOR_ADMIN_PASSWORD_FILE"
      return 1
    fi
    IFS= read -rs -p "Password for the administrator ${VOR_ADMIN:-admin}: " COMPANY_PASSWORD < /dev/tty
    echo > /dev/tty
    IFS= read -rs -p "The same password again: " again < /dev/tty
    echo > /dev/tty
    [ "$COMPANY_PASSWORD" = "$again" ] || { COMPANY_ERROR="the two passwords differ"; return 1; }
  fi
  [ "${#COMPANY_PASSWORD}" -ge "$COMPANY_PASSWORD_MIN" ] ||
    { COMPANY_ERROR="the administrator's password has fewer than $COMPANY_PASSWORD_MIN characters"; return 1; }
  [ "${#COMPANY_PASSWORD}" -le "$COMPANY_PASSWORD_MAX" ] ||
    { COMPANY_ERROR="the administrator's password has more than $COMPANY_PASSWORD_MAX characters"; return 1; }
}

# make_company DIR PORT DB BUILD: the empty company in a new database DB, its administrator
# with the hash of COMPANY_PASSWORD (made with BUILD's vor_setpassword).
make_company() {
  local dir="$1" port="$2" db="$3" build="$4" hash name
  hash=$(printf '%s\n' "$COMPANY_PASSWORD" | iconv -f UTF-8 -t WINDOWS-1252 2>/dev/null |
    "$build/bin/vor_setpassword" --hash) || { echo "the password could not be hashed" >&2; return 1; }
  COMPANY_PASSWORD=
  [[ "$hash" =~ ^\$y\$[./A-Za-z0-9$]+$ ]] || { echo "the password's hash is not a yescrypt hash" >&2; return 1; }
  name=$(printf '%s' "$VOR_COMPANY" | iconv -f UTF-8 -t WINDOWS-1252)
  make_database "$dir" "$port" "$db" "" "$REPO/db/company.sql"
  # The values travel as psql variables (quoted by psql as literals), the hash on standard
  # input, so that it shows on no command line.
  {
    printf '\\set hash %s\n' "'$hash'"
    cat <<'SQL'
BEGIN;
UPDATE VOR_Languages SET Is_Default = CASE WHEN LanguageID = :'lang' THEN 1 ELSE 0 END;
INSERT INTO QZ_CompanyInfo (CompanyName) VALUES (:'company');
INSERT INTO VOR_Users (UserName, PassWord, Language, Active_Status, CompID) VALUES (:'admin', :'hash', :'lang', 1, 1);
INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit, UserGroupID, TimeFormat, EmployeNumber)
VALUES (:'admin', 1, 1, '100', 0, 1, 1);
-- The administrator starts with the staff group's default week, as the users page gives it.
INSERT INTO QZ_DefaultTimes (UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday)
SELECT UserGroupID, :'admin', Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday
  FROM QZ_DefaultTimes WHERE UserGroupID = 0 AND UserName = 'X';
COMMIT;
SQL
  } | psql_as_vor "$dir" "$port" "$db" -v company="$name" -v admin="${VOR_ADMIN:-admin}" \
    -v lang="${VOR_LANGUAGE:-UK}" -f - >/dev/null
}

# default_language DIR PORT DB: the language the database names its default (UK when none).
default_language() {
  local lang
  lang=$(psql_as_vor "$1" "$2" "$3" -Atc "SELECT LanguageID FROM VOR_Languages WHERE Is_Default = 1 ORDER BY LanguageID LIMIT 1" 2>/dev/null || true)
  [[ "$lang" =~ ^[A-Z]+$ ]] && echo "$lang" || echo UK
}

# holds_demo DIR PORT DB: true when the database holds the demo's three users.
holds_demo() {
  [ "$(psql_as_vor "$1" "$2" "$3" -Atc "SELECT count(*) FROM VOR_Users WHERE UserName IN ('admin', 'leader', 'member')" 2>/dev/null)" = 3 ]
}
