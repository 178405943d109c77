# Starting the run command from a test script, as a person starts it. The script that sources
# this file sets RUN (the run folder), port, LOG (where the command's output goes) and a
# fail function that prints its message and exits.

# free_port FIRST: the first port from FIRST up that nothing listens on.
free_port() {
  local p="$1"
  while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}

# start_app [VAR=value...]: the run command in the background in its own session; sets APP
# and waits for the whole greeting it prints (the address first, "Press Ctrl-C" last).
start_app() {
  : > "$LOG"
  env VOR_RUN_DIR="$RUN" VOR_PORT="$port" VOR_SKIP_BUILD=1 "$@" setsid "$REPO/scripts/app.sh" >"$LOG" 2>&1 &
  APP=$!
  for _ in $(seq 600); do
    grep -q "Press Ctrl-C" "$LOG" && return 0
    kill -0 "$APP" 2>/dev/null || fail "the run command ended early"
    sleep 0.2
  done
  fail "the run command printed no address"
}

# stop_app: TERM to the run command, as Ctrl-C stops it for a person; it must end, with exit
# 0, within its own bounds (running requests and the warm parents get VOR_STOP_WAIT each, then
# the pooler and PostgreSQL stop): at most 60 s here, which a loaded machine may need.
stop_app() {
  kill -TERM "$APP"
  for _ in $(seq 600); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP" 2>/dev/null && fail "the run command did not stop"
  wait "$APP"
  local rc=$?
  APP=
  [ "$rc" = 0 ] || fail "the run command stopped with exit $rc"
}

# stop_started_app: ends the run command that start_app started, as Ctrl-C does, and whatever
# of its run folder RUN is left running.
stop_started_app() {
  if [ -n "${APP:-}" ]; then
    kill -TERM "$APP" 2>/dev/null
    wait "$APP" 2>/dev/null
    APP=
  fi
  "$REPO/scripts/stop-app.sh" "$RUN" >/dev/null 2>&1
}

# signin_cookie BASE USER PASSWORD [CURL OPTION...]: "SessionID=<id>" of USER signed in through
# the web server at BASE, as the browser posts the sign-in form; nothing when signing in gave
# no session.
signin_cookie() {
  local base="$1" user="$2" password="$3"
  shift 3
  curl -s "$@" -o /dev/null -D - -H "Origin: $base" --data "Caller=TIME&UserName=$user&PassWord=$password" \
    "$base/cgi-bin/VOR_SignIn.exe" | tr -d '\r' | sed -n 's/^set-cookie: \(SessionID=[A-Za-z0-9]*\).*/\1/Ip'
}

# member_cookie BASE: the demo member's session cookie (signin_cookie).
member_cookie() { signin_cookie "$1" member member123; }

# form_token BASE COOKIE: a one-time token for a post that creates rows, as the time entry
# page prints it for the session.
form_token() {
  curl -s -H "Cookie: $2" "$1/time/cgi/Time_Entry.exe?Selection=1&FrameSet=SA" |
    grep -o '<input[^>]*name="FormToken"[^>]*>' | head -n1 | sed -n 's/.*value="\([^"]*\)".*/\1/p'
}
