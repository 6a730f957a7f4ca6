#!/usr/bin/env bash
# The key state when the program gets the keyboard back, on a real X server: Alt goes
# down in the program's window, another client takes the keyboard (as a window manager
# does for its Alt+Tab), Alt is released there, the other client lets the keyboard go,
# and an arrow key then reaches the program's list as a plain key and moves its
# selection; Alt no longer counts as held.
# Usage: x11_key_state.sh <program> <keyboard taker> <output folder>
# Exits 77 (skipped) when a tool it needs is not installed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
require_tools "xvfb, xdotool and imagemagick" Xvfb xdotool import

program=$1
taker=$2
outputs=$3
mkdir -p "$outputs" "$outputs/home"
export CORVALE_HOME=$outputs/home
program_log=$outputs/program.log
taker_log=$outputs/taker.log
: >"$program_log"
: >"$taker_log"

start_free_display "$outputs/xvfb.log"

unset CORVALE_DISPLAY
"$program" >>"$program_log" 2>&1 &
program_pid=$!
wait_for "grep -q '^READY' '$program_log'" 200 || fail "the program did not get ready"
frame=$(xdotool search --name '^Key State Frame$' | head -1)
[ -n "$frame" ] || fail "the frame's X window was not found"
xdotool windowfocus --sync "$frame" >/dev/null 2>&1

# A plain Down moves the selection: the list has the keyboard.
xdotool key Down
wait_for "grep -q '^SELECTION 1$' '$program_log'" 100 || fail "Down did not reach the list"

# Alt goes down in the program's window.
xdotool keydown alt
wait_for "grep -q '^KEY WM_SYSKEYDOWN 18 1$' '$program_log'" 100 || fail "the program did not see Alt go down"

# Another client takes the keyboard; Alt is released there; it lets the keyboard go.
"$taker" >>"$taker_log" 2>&1 &
watcher_pid=$!  # the other client, ended with the session should it hang
wait_for "grep -q '^GRABBED' '$taker_log'" 100 || fail "the other client did not take the keyboard: $(cat "$taker_log")"
xdotool keyup alt
wait_for "grep -q '^UNGRABBED' '$taker_log'" 100 || fail "the other client did not see Alt released"
wait "$watcher_pid"
watcher_pid=

# The program has the keyboard again: Down is a plain key and moves the selection.
before=$(wc -l <"$program_log")
xdotool key Down
wait_for "tail -n +$((before + 1)) '$program_log' | grep -q '^KEY '" 100 || fail "Down did not reach the list"
got=$(tail -n +$((before + 1)) "$program_log" | grep -m1 '^KEY ')
[ "$got" = "KEY WM_KEYDOWN 40 0" ] ||
    fail "after the keyboard came back, Down reached the list as \"$got\", not as a plain key with Alt up"
wait_for "grep -q '^SELECTION 2$' '$program_log'" 100 || fail "Down did not move the list's selection"
import -window root "$outputs/screenshot.png" || fail "the screenshot could not be taken"
echo "PASSED: Down came as a plain key after Alt was released while another client had the keyboard"
