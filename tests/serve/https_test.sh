#!/usr/bin/env bash
# HTTPS without a proxy: the run command given a certificate made for the test
# (VOR_TLS_CERT, VOR_TLS_KEY) serves the application over TLS on its port, checked against
# that certificate; TLS below 1.2 is refused; plain HTTP on VOR_HTTP_PORT is sent to the same
# address over HTTPS; answers carry Strict-Transport-Security; the session cookie is Secure;
# a post from the https:// pages counts as the application's own; and a browser signs in and
# opens time entry over it (the browser walk's own steps).
set -uo pipefail
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
source "$REPO/tests/support/runapp.sh"
set +e
RUN=$(mktemp -d /tmp/vor-https-test.XXXXXX)
chmod 755 "$RUN"
LOG="$RUN/app.out"
APP=

cleanup() {
  stop_started_app
  rm -rf "$RUN"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*"
  echo "--- app output"; cat "$LOG"
  [ -f "$RUN/lighttpd/error.log" ] && { echo "--- web server log"; cat "$RUN/lighttpd/error.log"; }
  exit 1
}

mkdir -p "$RUN/tls"
CERT="$RUN/tls/cert.pem"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -keyout "$RUN/tls/key.pem" -out "$CERT" 2>/dev/null ||
  fail "no test certificate could be made"

port=$(free_port 18460)
http_port=$(free_port $((port + 1)))
start_app VOR_TLS_CERT="$CERT" VOR_TLS_KEY="$RUN/tls/key.pem" VOR_HTTP_PORT="$http_port"
base="https://127.0.0.1:$port"
grep -q "runs at:  $base/time/" "$LOG" || fail "the run command does not print the https:// address"

# The start page over TLS, checked against the test's certificate; nothing without it.
curl -fsS --cacert "$CERT" "$base/time/" | cmp -s - "$RUN/www/time/index.htm" ||
  fail "the start page is not served over HTTPS"
curl -fsS -o /dev/null "$base/time/" 2>/dev/null && fail "a client that does not trust the certificate got the page"
headers=$(curl -fsS --cacert "$CERT" -o /dev/null -D - "$base/time/" | tr -d '\r')
grep -qi "^Strict-Transport-Security: max-age=[1-9]" <<<"$headers" || fail "no Strict-Transport-Security: $headers"

# TLS 1.2 is spoken, 1.1 refused (the client told to allow it).
echo | openssl s_client -connect "127.0.0.1:$port" -tls1_2 >/dev/null 2>&1 || fail "TLS 1.2 is not spoken"
echo | openssl s_client -connect "127.0.0.1:$port" -tls1_1 -cipher 'DEFAULT:@SECLEVEL=0' >/dev/null 2>&1 &&
  fail "TLS 1.1 is accepted"

# Plain HTTP is sent to the same address over HTTPS, path and query kept.
redirect=$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' "http://127.0.0.1:$http_port/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA")
[ "$redirect" = "301 $base/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA" ] || fail "plain HTTP answered: $redirect"
redirect=$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' -H "Host: localhost" "http://127.0.0.1:$http_port/time/")
[ "$redirect" = "301 https://localhost:$port/time/" ] || fail "plain HTTP for the host localhost answered: $redirect"

# The session cookie is Secure; a page and a post over HTTPS.
signin=$(curl -s --cacert "$CERT" -o /dev/null -D - -H "Origin: $base" --data 'Caller=TIME&UserName=member&PassWord=member123' \
  "$base/cgi-bin/VOR_SignIn.exe" | tr -d '\r' | grep -i '^Set-Cookie: SessionID=')
grep -qi '; *Secure' <<<"$signin" || fail "the session cookie is not Secure: $signin"
cookie=$(sed -n 's/^set-cookie: \(SessionID=[A-Za-z0-9]*\).*/\1/Ip' <<<"$signin")
page=$(curl -s --cacert "$CERT" -H "Cookie: $cookie" "$base/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA")
grep -q "var project = new Array" <<<"$page" || fail "the time entry page is not served over HTTPS: $(head -c 600 <<<"$page")"
token=$(grep -o '<input[^>]*name="FormToken"[^>]*>' <<<"$page" | head -n1 | sed -n 's/.*value="\([^"]*\)".*/\1/p')
reply=$(curl -s --cacert "$CERT" -H "Cookie: $cookie" -H "Origin: $base" \
  --data "Action=Insert&RegDate=2025-02-03&ProjectID=1&PhaseID=1&PartID=2&TimeType=1&Hours=1&Minutes=0&Comments=overtls&Registered=1&FrameSet=SA&FormToken=$token" \
  "$base/time/cgi/Time_Entry.exe")
grep -q 'id="FormAnswer"[^>]*data-outcome="saved"' <<<"$reply" || fail "a post from the https:// page was not saved"

# A browser signs in and opens time entry over HTTPS, as the browser walk does.
if [ -x /usr/bin/chromium ] && [ -x /usr/bin/chromedriver ] && /usr/bin/python3 -c "import selenium" 2>/dev/null; then
  VOR_E2E_CA="$CERT" VOR_E2E_PGDIR="$RUN/pg" VOR_E2E_DIR="$REPO/tests/e2e" setsid timeout 300 /usr/bin/python3 - "$base/" <<'PY' || fail "the browser did not sign in and open time entry over HTTPS"
import os, shutil, sys, tempfile
sys.path.insert(0, os.environ["VOR_E2E_DIR"])
import steps as walk
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select
profile = tempfile.mkdtemp(prefix="vor-https-profile-")
driver = walk.make_driver(profile)
try:
    walk.sign_in(driver, "member", "member123")
    assert driver.current_url.startswith(walk.BASE), driver.current_url
    walk.enter(driver, *walk.MENU)
    driver.find_element(By.ID, "menuTimeEntry").click()
    walk.wait_in(driver, walk.ENTRY, lambda d: len(Select(d.find_element(By.ID, "ProjectID")).options) > 1, "the entry form")
    print("https: a browser signed in and opened time entry over HTTPS")
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
PY
else
  echo "no browser (chromium, chromium-driver, python3-selenium): the browser part is left out"
fi
echo "https passed: TLS with the test's certificate, HTTP sent to HTTPS, HSTS, a Secure cookie, a post saved"
