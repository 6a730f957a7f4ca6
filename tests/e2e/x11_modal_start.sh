#!/usr/bin/env bash
# A start that asks a question at once, on Xvfb under a window manager: a splash shown
# while the program is busy, then the main window and a modal dialog over it. Whatever
# the window manager did with the splash meanwhile, the dialog ends up the active window,
# both for the program and for the window manager, and a key goes to the dialog's field.
# Each round keeps the program busy for another while after the splash is shown.
# Usage: x11_modal_start.sh <program> <output folder>
# Exits 77 (skipped) when a tool it needs is not installed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
require_tools "xvfb, openbox, xdotool and x11-utils" Xvfb openbox xdotool xprop

program=$1
outputs=$2
mkdir -p "$outputs" "$outputs/home"
export CORVALE_HOME=$outputs/home

# The first free display number from 99 on (or the one CORVALE_MODAL_START_DISPLAY names).
start_display "$outputs/xvfb.log" "${CORVALE_MODAL_START_DISPLAY:-}"
start_window_manager "$outputs/openbox.log"

unset CORVALE_DISPLAY
rounds=0
for pause in 0 20000 100000 300000 1000000; do
    rounds=$((rounds + 1))
    round="$rounds (busy ${pause}us)"
    program_log=$outputs/modal-start-$pause.log
    : >"$program_log"
    "$program" "$pause" >>"$program_log" 2>&1 &
    program_pid=$!
    wait_for "grep -q '^READY' '$program_log'" 200 || fail "round $round: the program did not get ready"
    wait_for "xdotool search --onlyvisible --name '^Start Question$'" 100 || fail "round $round: the dialog was not mapped"
    dialog=$(xdotool search --onlyvisible --name '^Start Question$' | head -1)
    # The window manager activates the dialog once the program has asked.
    wait_for "[ \"\$(xdotool getactivewindow)\" = $dialog ]" 100 ||
        fail "round $round: the window manager shows \"$(xdotool getactivewindow getwindowname)\" active, not the dialog"
    # Whatever the server still had to tell of the splash has been read by now.
    sleep 1
    last=$(grep '^ACTIVE' "$program_log" | tail -1)
    [ "$last" = "ACTIVE Start Question" ] || fail "round $round: the program's active window is not the dialog: $last"
    [ "$(xdotool getactivewindow)" = "$dialog" ] ||
        fail "round $round: the window manager moved the activation to \"$(xdotool getactivewindow getwindowname)\""
    xdotool key Return
    wait_for "grep -q '^KEY' '$program_log'" 100 || fail "round $round: the key reached no window"
    key=$(grep '^KEY' "$program_log" | head -1)
    [ "$key" = "KEY Start Question" ] || fail "round $round: the key went elsewhere: $key"
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=
done
echo "PASSED: $rounds rounds, the dialog kept the activation and took the key"
