#!/usr/bin/env bash
# Lays out what the web server serves and what the programs read:
#   install-web.sh BUILD_DIR RUN_DIR PG_SOCKET_DIR PG_PORT DB_PASSWORD
# VOR_DEFAULT_LANGUAGE: the installation's default language (default UK).
# RUN_DIR/www is the document root: /time/ the client material, /time/cgi/ the programs
# (their working folder, with config.ini and logfile.log, neither of which is served),
# /time/excelfiles/ the download folder and /cgi-bin/ the sign-in program.
# Templates, help files and logs live outside the document root.
# VOR_BIND: the address the web server listens on (default 127.0.0.1, this machine only).
# VOR_HTTPS=1: the application is reached over HTTPS through a TLS proxy in front of the web
# server (which keeps the Host header): the programs are told so (HTTPS=on), so that the
# session cookie is marked Secure and posts from the https:// pages count as our own.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD="$1" RUN="$2" SOCK="$3" PGPORT="$4" DBPASS="$5"
WWW="$RUN/www"

rm -rf "$WWW" "$RUN/templates" "$RUN/help"
mkdir -p "$WWW/time/cgi" "$WWW/time/excelfiles" "$WWW/cgi-bin" "$RUN/templates" "$RUN/help" "$RUN/log" "$RUN/odbc" "$RUN/lighttpd"

# Client material and templates.
if [ -d "$REPO/templates/www" ]; then cp -r "$REPO/templates/www/." "$WWW/time/"; fi
# Browsers ask the site's root for its icon on every page.
if [ -f "$REPO/templates/www/favicon.ico" ]; then cp "$REPO/templates/www/favicon.ico" "$WWW/favicon.ico"; fi
find "$REPO/templates" -maxdepth 1 -type f -exec cp {} "$RUN/templates/" \;
if [ -d "$REPO/templates/help" ]; then cp -r "$REPO/templates/help/." "$RUN/help/"; fi

# The user manuals, made by the build: the about page links them as /time/<name> and reads their
# size from the wwwroot folder beside the programs' folder; one file under both names.
mkdir -p "$WWW/time/wwwroot"
for pdf in "$BUILD"/manual/manual_*.pdf; do
  [ -f "$pdf" ] || continue
  name=$(basename "$pdf")
  cp "$pdf" "$WWW/time/wwwroot/$name"
  ln -f "$WWW/time/wwwroot/$name" "$WWW/time/$name"
done

# The programs, each served as <Program>.exe.
for bin in "$BUILD"/bin/*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name=$(basename "$bin")
  case "$name" in
    VOR_SignIn) cp "$bin" "$WWW/cgi-bin/VOR_SignIn.exe" ;;
    vor_*) ;;  # command-line tools are not served
    *) cp "$bin" "$WWW/time/cgi/$name.exe" ;;
  esac
done

write_odbcinst "$RUN/odbc"
write_odbcini "$RUN/odbc/odbc.ini" "$SOCK" "$PGPORT" vor

# The key that names each session's download folder: made once, kept across runs, outside the
# document root, readable by the web server's account only.
mkdir -p "$RUN/keys"
[ -s "$RUN/keys/download.key" ] || (umask 077; od -An -N32 -tx1 /dev/urandom | tr -d ' \n' > "$RUN/keys/download.key")
chown root:www-data "$RUN/keys" "$RUN/keys/download.key" && chmod 750 "$RUN/keys" && chmod 640 "$RUN/keys/download.key"

write_config() {
  local file="$1"
  cat > "$file" <<INI
* Configuration of the time programs (key, blanks, value; no blanks inside a value)
SERVER VOR
LOGIN vor
PWD $DBPASS
DEFAULTLANGUAGE ${VOR_DEFAULT_LANGUAGE:-UK}
LOGDIR $RUN/log/
MALLPATH $RUN/templates/
EXCELPATH $WWW/time/excelfiles/
DOWNLOADKEYFILE $RUN/keys/download.key
HELPDIR $RUN/help/
CGIPATH /time/cgi/
APPVERSION 1.0
SessionIDName SessionID
INI
  chown root:www-data "$file"
  chmod 640 "$file"
}
write_config "$WWW/time/cgi/config.ini"
# The user import stores an uploaded file outside the document root until it has read it.
mkdir -p "$RUN/uploads"
chown www-data:www-data "$RUN/uploads" && chmod 700 "$RUN/uploads"
printf 'UPLOAD_PATH %s/uploads/\n' "$RUN" > "$WWW/time/cgi/CgiUpload.ini"
chmod 644 "$WWW/time/cgi/CgiUpload.ini"
write_config "$WWW/cgi-bin/config.ini"
for d in "$WWW/time/cgi" "$WWW/cgi-bin"; do
  touch "$d/logfile.log"
  chown www-data:www-data "$d/logfile.log"
  chmod 640 "$d/logfile.log"
done
chown -R www-data:www-data "$WWW/time/excelfiles" "$RUN/log"
chmod 750 "$RUN/log"
chmod 755 "$RUN/odbc"
chmod 644 "$RUN/odbc/"*.ini

HTTPS_ENV=
if [ "${VOR_HTTPS:-}" = 1 ]; then HTTPS_ENV=$',\n  "HTTPS" => "on"'; fi
# VOR_TLS_CERT and VOR_TLS_KEY (PEM files): lighttpd serves HTTPS itself on the port, and
# browsers are told to come back over HTTPS only (docs/https.md).
HSTS=
if [ -n "${VOR_TLS_CERT:-}" ]; then HSTS=$',\n    "Strict-Transport-Security" => "max-age=31536000"'; fi

cat > "$RUN/lighttpd.conf.in" <<CONF
server.modules = ("mod_access", "mod_setenv", "mod_cgi")
server.document-root = "$WWW"
server.bind = "${VOR_BIND:-127.0.0.1}"
server.port = @PORT@
server.username = "www-data"
server.groupname = "www-data"
server.errorlog = "$RUN/lighttpd/error.log"
server.max-request-size = 16384
# The pages are Windows-1252 and their forms send it: a search for "för" arrives as "f%F6r",
# which is no UTF-8. Only that check is left out; control characters, malformed escapes and
# the path's normalization stay refused as by default.
server.http-parseopts = ( "url-invalid-utf8-reject" => "disable" )
# A long page (the month fill) shows its progress lines as the program writes them.
server.stream-response-body = 2
# A download file is replaced whole by each export (written aside, then renamed into place):
# the web server looks at the file anew for every request instead of serving, for up to a
# second, what its cache knew of the file it replaced.
server.stat-cache-engine = "disable"
index-file.names = ("index.htm", "index.html")
mimetype.assign = (
  ".htm" => "text/html; charset=windows-1252",
  ".html" => "text/html; charset=windows-1252",
  ".css" => "text/css; charset=windows-1252",
  ".js" => "text/javascript; charset=windows-1252",
  ".png" => "image/png",
  ".gif" => "image/gif",
  ".jpg" => "image/jpeg",
  ".ico" => "image/x-icon",
  ".xls" => "application/vnd.ms-excel",
  ".pdf" => "application/pdf",
  ".si" => "application/octet-stream",
  ".txt" => "text/plain; charset=windows-1252",
  "" => "application/octet-stream"
)
setenv.add-environment = (
  "ODBCSYSINI" => "$RUN/odbc",
  "ODBCINI" => "$RUN/odbc/odbc.ini"$HTTPS_ENV
)
# Every answer, pages and files alike: never kept in a cache (after signing out, the Back
# button would show the previous user's pages), never sniffed for another type, framed only
# by this application's own pages.
setenv.set-response-header = (
  "Cache-Control" => "no-store",
  "X-Content-Type-Options" => "nosniff",
  "Content-Security-Policy" => "frame-ancestors 'self'",
  "X-Frame-Options" => "SAMEORIGIN"$HSTS
)
# Download files are saved, never opened in the browser: the SIE and payroll files are
# read by the accounting and payroll programs, and a spreadsheet by the spreadsheet.
\$HTTP["url"] =~ "^/time/excelfiles/" {
  setenv.set-response-header = (
    "Cache-Control" => "no-store",
    "X-Content-Type-Options" => "nosniff",
    "Content-Security-Policy" => "frame-ancestors 'self'",
    "X-Frame-Options" => "SAMEORIGIN",
    "Content-Disposition" => "attachment"$HSTS
  )
}
# Only the programs themselves are reachable in the program folders: never config.ini or logs.
\$HTTP["url"] =~ "^/(time/cgi|cgi-bin)/" {
  cgi.assign = (".exe" => "")
  \$HTTP["url"] !~ "\.exe\$" {
    url.access-deny = ("")
  }
}
url.access-deny = ("~", ".ini", ".log")
CONF
# TLS 1.2 and 1.3 only; the plain port @HTTP_PORT@ sends every request to the same address
# over HTTPS on @PORT@ (a request without a Host header gets nothing).
if [ -n "${VOR_TLS_CERT:-}" ]; then
  cat >> "$RUN/lighttpd.conf.in" <<CONF
server.modules += ("mod_openssl", "mod_redirect")
ssl.engine = "enable"
ssl.pemfile = "$VOR_TLS_CERT"
ssl.privkey = "$VOR_TLS_KEY"
ssl.openssl.ssl-conf-cmd = ("MinProtocol" => "TLSv1.2")
\$SERVER["socket"] == "${VOR_BIND:-127.0.0.1}:@HTTP_PORT@" {
  ssl.engine = "disable"
  \$HTTP["host"] =~ "^(\\[[0-9A-Fa-f:.]+\\]|[^:]+)" {
    url.redirect = ("" => "https://%1@HTTPS_AUTHORITY_PORT@\${url.path}\${qsa}")
  } else {
    url.access-deny = ("")
  }
}
CONF
fi
chown www-data:www-data "$RUN/lighttpd"
