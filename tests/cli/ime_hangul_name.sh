#!/usr/bin/env bash
# A Korean player names a new account through a real input method: a
# virtual X display, a session bus, ibus with its Hangul engine in Hangul
# mode, the game on a fresh data folder (the name window opens by itself),
# and xdotool typing on the keyboard. The name the game then reads back from
# its account (the run report of a second, headless run) must be EXPECT.
#
#   ime_hangul_name.sh EXE WORK FORWARDING CONFIRM EXPECT KEY...
#
# FORWARDING: the engine's use-event-forwarding (true: keys it does not use
# come back through ibus; false: it declines them). CONFIRM: return (one
# Return) or click (the confirm button). Everything runs in WORK, on its own
# display and buses, and is stopped at the end. Exits 77 when this machine
# cannot run the input method.
set -u

EXE=$1 WORK=$2 FORWARDING=$3 CONFIRM=$4 EXPECT=$5
shift 5
KEYS=("$@")
SKIP=77

skip() { echo "SKIP: $*"; exit "$SKIP"; }
fail() { echo "FAIL: $*"; for f in game.err ibus.log; do [ -s "$WORK/$f" ] && { echo "--- $f"; tail -20 "$WORK/$f"; }; done; exit 1; }

for tool in Xvfb dbus-daemon ibus-daemon ibus gsettings xdotool sqlite3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
done
[ -x /usr/libexec/ibus-engine-hangul ] || skip "the ibus Hangul engine is not installed (scripts/setup installs ibus-hangul)"
[ -x "$EXE" ] || fail "no game at $EXE"

rm -rf "$WORK"
mkdir -p "$WORK"/{home,config,cache,runtime,data}
chmod 700 "$WORK/runtime"
cd "$WORK" || exit 1

# Everything started here runs in its own process group and is stopped by it.
GROUPS_STARTED=()
start() { setsid "$@" & GROUPS_STARTED+=("$!"); }
stop_all() {
  for pid in "${GROUPS_STARTED[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  sleep 0.3
  for pid in "${GROUPS_STARTED[@]}"; do kill -KILL -- "-$pid" 2>/dev/null; done
}
trap stop_all EXIT

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local until=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$until" ] && return 1
    sleep 0.1
  done
}

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/runtime
export GSETTINGS_BACKEND=keyfile SDL_AUDIODRIVER=dummy
unset IBUS_ADDRESS XMODIFIERS GTK_IM_MODULE QT_IM_MODULE SDL_IM_MODULE

start Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log"
wait_for 10 test -s "$WORK/display" || skip "Xvfb did not start: $(tail -1 xvfb.log)"
export DISPLAY=":$(head -1 "$WORK/display")"

start dbus-daemon --session --nofork --address="unix:path=$WORK/bus" 2>"$WORK/dbus.log"
wait_for 10 test -S "$WORK/bus" || skip "no session bus: $(tail -1 dbus.log)"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"

gsettings set org.freedesktop.ibus.engine.hangul initial-input-mode hangul || skip "the Hangul engine's settings are not installed"
gsettings set org.freedesktop.ibus.engine.hangul use-event-forwarding "$FORWARDING" || fail "bad FORWARDING $FORWARDING"

start ibus-daemon --panel=disable --emoji-extension=disable 2>"$WORK/ibus.log"
wait_for 20 ibus list-engine || skip "ibus-daemon did not start: $(tail -1 ibus.log)"
timeout 30 ibus engine hangul >/dev/null 2>&1 || skip "ibus cannot run its Hangul engine: $(tail -1 ibus.log)"

start "$EXE" --data-dir "$WORK/data" --lang ko >"$WORK/game.out" 2>"$WORK/game.err"
GAME=${GROUPS_STARTED[-1]}
window=$(timeout 30 xdotool search --sync --name '^Tumblekin' | head -1)
[ -n "$window" ] || fail "the game opened no window"
xdotool windowfocus --sync "$window" || fail "cannot give the game the keyboard"

# The name window opens when the new account's sign-in comes back.
signed_in() { [ "$(sqlite3 "$WORK/data/backend.db" 'select count(*) from sessions' 2>/dev/null)" -gt 0 ]; }
wait_for 30 signed_in || fail "the game never signed in"
sleep 2 # the reply reaches the game on its next frames

for key in "${KEYS[@]}"; do
  xdotool key "$key"
  sleep 0.15 # one key per poll of the game, as a person types
done
case "$CONFIRM" in
  return) xdotool key Return ;;
  click)
    # The confirm button's middle, in the 540 x 960 window (the screens are
    # laid out for 1080 x 1920).
    xdotool mousemove --window "$window" 270 582 click 1 ;;
  *) fail "bad CONFIRM $CONFIRM" ;;
esac

named() { [ -n "$(sqlite3 "$WORK/data/backend.db" "select display_name from players where display_name <> ''" 2>/dev/null)" ]; }
wait_for 20 named
kill -TERM "$GAME" 2>/dev/null
wait_for 20 sh -c "! kill -0 $GAME" || fail "the game did not stop on SIGTERM"

# The game's own account of the name: a headless run on the same account.
timeout 120 "$EXE" --headless --autoplay --frames 120 --data-dir "$WORK/data" --report "$WORK/report.json" \
  >"$WORK/readback.out" 2>"$WORK/readback.err" || fail "the read-back run failed"
name=$(sed -n 's/^ *"display_name": "\(.*\)",\{0,1\}$/\1/p' "$WORK/report.json")
[ "$name" = "$EXPECT" ] || fail "the account is named '$name', not '$EXPECT' (keys: ${KEYS[*]}, confirm: $CONFIRM, forwarding: $FORWARDING)"
echo "the account is named '$name' (keys: ${KEYS[*]}, confirm: $CONFIRM, forwarding: $FORWARDING)"
