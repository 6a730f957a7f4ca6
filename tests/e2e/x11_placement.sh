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
. "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
require_tools "xvfb, openbox, xdotool and x11-utils" Xvfb openbox xdotool xprop xwininfo

program=$1
outputs=$2
mkdir -p "$outputs" "$outputs/home"
export CORVALE_HOME=$outputs/home

# The first free display number from 99 on (or the one CORVALE_PLACEMENT_DISPLAY names).
start_display "$outputs/xvfb.log" "${CORVALE_PLACEMENT_DISPLAY:-}"

start_window_manager "$outputs/openbox.log"

unset CORVALE_DISPLAY
rounds=0
for pause in 0 250 500 750 1000 1500 2000 3000 5000; do
    rounds=$((rounds + 1))
    round="$rounds (paused ${pause}us)"
    program_log=$outputs/placement-$pause.log
    : >"$program_log"
    "$program" "$pause" >>"$program_log" 2>&1 &
    program_pid=$!
    wait_for "grep -q '^READY' '$program_log'" 200 || fail "the program did not get ready"
    read -r _ want_x want_y < <(grep '^READY' "$program_log")
    window=$(xdotool search --name '^Placed Frame$' | head -1)
    [ -n "$window" ] || fail "the window's X window was not found"
    # Taken in: the window manager has put it into its frame and set its state.
    wait_for "xwininfo -id $window -tree | grep -q 'Parent window id:' && ! xwininfo -id $window -tree | grep -q 'Parent window id: .*(the root window)'" 100 ||
        fail "the window manager did not take the window into a frame"
    wait_for "xprop -id $window WM_STATE | grep -q 'Normal'" 100 || fail "the window manager did not show the window"
    # A key reaches the window after every notice the server sent before it.
    xdotool windowfocus --sync "$window" >/dev/null 2>&1
    xdotool key a
    wait_for "grep -q '^NOW' '$program_log'" 100 || fail "the key did not reach the window"
    read -r _ now_x now_y < <(grep '^NOW' "$program_log" | tail -1)
    [ "$now_x $now_y" = "$want_x $want_y" ] ||
        fail "round $round: the window is at $now_x,$now_y after the window manager took it in, not at $want_x,$want_y"
    while read -r _ x y; do
        [ "$x $y" = "$want_x $want_y" ] ||
            fail "round $round: the window reported the place $x,$y on its way to the screen, placed at $want_x,$want_y"
    done < <(grep '^PLACE' "$program_log")
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=
done
# Minimised right after it was shown, before the window manager took it in: the window
# manager shows it as an icon, and the window stays minimised once the manager has
# mapped it and taken it in (its mapping is no restore).
for pause in 0 1000 5000; do
    program_log=$outputs/minimise-$pause.log
    : >"$program_log"
    "$program" "$pause" minimise >>"$program_log" 2>&1 &
    program_pid=$!
    wait_for "grep -q '^READY' '$program_log'" 200 || fail "the program did not get ready"
    grep -q '^MINIMISED' "$program_log" || fail "the window system did not minimise the window"
    window=$(xdotool search --name '^Placed Frame$' | head -1)
    [ -n "$window" ] || fail "the window's X window was not found"
    wait_for "xprop -id $window WM_STATE | grep -q 'Iconic'" 100 ||
        fail "minimised before the window manager took it in (paused ${pause}us), the window is not an icon: $(xprop -id "$window" WM_STATE)"
    # Whatever the server still has to tell of the mapping arrives in this time.
    sleep 1
    ! grep -q '^RESTORED' "$program_log" || fail "minimised before the window manager took it in (paused ${pause}us), the window came back restored"
    xprop -id "$window" WM_STATE | grep -q 'Iconic' || fail "the window did not stay an icon (paused ${pause}us)"
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=
done
echo "PASSED: $rounds rounds, the window stayed at its place; minimised at once, it stayed an icon"
