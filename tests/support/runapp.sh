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

# stop_app: TERM to the run command, as Ctrl-C stops it for a person; it must end within
# 10 s with exit 0.
stop_app() {
  kill -TERM "$APP"
  for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP" 2>/dev/null && fail "the run command did not stop"
  wait "$APP"
  local rc=$?
  APP=
  [ "$rc" = 0 ] || fail "the run command stopped with exit $rc"
}

# member_cookie BASE: "SessionID=<id>" of the demo member signed in through the web server at
# BASE, as the browser posts the sign-in form; nothing when signing in gave no session.
member_cookie() {
  curl -s -o /dev/null -D - -H "Origin: $1" --data 'Caller=TIME&UserName=member&PassWord=member123' \
    "$1/cgi-bin/VOR_SignIn.exe" | tr -d '\r' | sed -n 's/^Set-Cookie: \(SessionID=[A-Za-z0-9]*\).*/\1/p'
}
