#!/usr/bin/env bash
# A top-level window placed at a chosen place, shown on Xvfb under a reparenting window
# manager: while the window manager takes it into its frame, the window never reports
# another place than the one it was put at (a frame first made at the screen's corner
# must not show through as the window's own place).
# The program pauses for a while between mapping the window and reading the server's
# notices, as a busy machine makes it; each round pauses for another while.
# Usage: x11_placement.sh <program> <output folder>
# Exits 77 (skipped) when a tool it needs is not installed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/x11_free_display.sh"

for tool in Xvfb openbox xdotool xprop xwininfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (the packages xvfb, openbox, xdotool and x11-utils are needed)"
        exit 77
    fi
done

program=$1
outputs=$2
mkdir -p "$outputs" "$outputs/home"
export CORVALE_HOME=$outputs/home

xvfb_pid=
wm_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 1' INT TERM

log=
fail() {
    echo "FAILED: $*"
    if [ -n "$log" ]; then
        echo "--- what the program said:"
        cat "$log"
    fi
    exit 1
}

# Waits (at most $2 tenths of a second) for the command $1 to succeed.
wait_for() {
    local tries=$2
    while ! eval "$1" >/dev/null 2>&1; do
        if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
            return 1
        fi
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && return 1
        sleep 0.1
    done
}

# The first free display number from 99 on (or the one CORVALE_PLACEMENT_DISPLAY names).
if [ -n "${CORVALE_PLACEMENT_DISPLAY:-}" ]; then
    export DISPLAY=$CORVALE_PLACEMENT_DISPLAY
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$outputs/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for "xdotool getdisplaygeometry" 100 || fail "Xvfb did not start on $DISPLAY"
else
    start_free_display "$outputs/xvfb.log"
fi

openbox --sm-disable >"$outputs/openbox.log" 2>&1 &
wm_pid=$!
wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" 100 || fail "the window manager did not start"

unset CORVALE_DISPLAY
rounds=0
for pause in 0 250 500 750 1000 1500 2000 3000 5000; do
    rounds=$((rounds + 1))
    round="$rounds (paused ${pause}us)"
    log=$outputs/placement-$pause.log
    : >"$log"
    "$program" "$pause" >>"$log" 2>&1 &
    program_pid=$!
    wait_for "grep -q '^READY' '$log'" 200 || fail "the program did not get ready"
    read -r _ want_x want_y < <(grep '^READY' "$log")
    window=$(xdotool search --name '^Placed Frame$' | head -1)
    [ -n "$window" ] || fail "the window's X window was not found"
    # Taken in: the window manager has put it into its frame and set its state.
    wait_for "xwininfo -id $window -tree | grep -q 'Parent window id:' && ! xwininfo -id $window -tree | grep -q 'Parent window id: .*(the root window)'" 100 ||
        fail "the window manager did not take the window into a frame"
    wait_for "xprop -id $window WM_STATE | grep -q 'Normal'" 100 || fail "the window manager did not show the window"
    # A key reaches the window after every notice the server sent before it.
    xdotool windowfocus --sync "$window" >/dev/null 2>&1
    xdotool key a
    wait_for "grep -q '^NOW' '$log'" 100 || fail "the key did not reach the window"
    read -r _ now_x now_y < <(grep '^NOW' "$log" | tail -1)
    [ "$now_x $now_y" = "$want_x $want_y" ] ||
        fail "round $round: the window is at $now_x,$now_y after the window manager took it in, not at $want_x,$want_y"
    while read -r _ x y; do
        [ "$x $y" = "$want_x $want_y" ] ||
            fail "round $round: the window reported the place $x,$y on its way to the screen, placed at $want_x,$want_y"
    done < <(grep '^PLACE' "$log")
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=
done
echo "PASSED: $rounds rounds, the window stayed at its place"
