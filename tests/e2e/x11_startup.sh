#!/usr/bin/env bash
# The program's start-up on a real X server (Xvfb, no window manager): started once to
# warm the profile and the caches, then again while a watcher notes every window the
# program maps. Fails when it maps a window the user did not ask for (only the main
# window may appear); prints when the main window was mapped and painted, counted from
# the program's start.
# Usage: x11_startup.sh <program> <x11_map_watch> <output folder>
# Exits 77 (skipped) when a tool it needs is not installed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
require_tools "xvfb and xdotool" Xvfb xdotool

program=$1
watcher=$2
outputs=$3
rm -rf "$outputs"
mkdir -p "$outputs"
home=$outputs/home
log=$outputs/program.log
: >"$log"

failure_report() {
    echo "--- what the watcher saw:"
    cat "$outputs/watch.log" 2>/dev/null
    echo "--- what the program said:"
    cat "$log"
}

# The profile: no tip of the day.
mkdir -p "$home/config/Brackwen"
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Brackwen\Corvale\Tip]' '"StartUp"=dword:00000001' '' \
    >"$home/config/Brackwen/HKEY_CURRENT_USER.reg"

# The first free display number from 99 on.
start_free_display "$outputs/xvfb.log"
unset CORVALE_DISPLAY

# One start to warm the profile, the font caches and the program's files.
CORVALE_HOME=$home "$program" >>"$log" 2>&1 &
program_pid=$!
wait_for "xdotool search --name '^Corvale'" 900 || fail "the program's window did not show"
sleep 1
kill "$program_pid" 2>/dev/null
wait "$program_pid" 2>/dev/null
program_pid=

# The measured start.
"$watcher" Corvale 100 >"$outputs/watch.log" 2>&1 &
watcher_pid=$!
wait_for "grep -q '^READY' '$outputs/watch.log'" 100 || fail "the watcher did not start"
started=$(date +%s%3N)
CORVALE_HOME=$home "$program" >>"$log" 2>&1 &
program_pid=$!
wait_for "grep -q '^PAINTED' '$outputs/watch.log'" 900 || fail "the main window was never painted"
# Windows the start-up may still map after the first painting would show within this.
sleep 1

mapped=$(awk '$1 == "MAP" && $3 ~ /^Corvale/ { print $2; exit }' "$outputs/watch.log")
painted=$(awk '$1 == "PAINTED" { print $2; exit }' "$outputs/watch.log")
echo "start-up: main window mapped after $((mapped - started)) ms, painted after $((painted - started)) ms"
unasked=$(awk '$1 == "MAP" && $3 !~ /^Corvale/ { $1 = ""; $2 = ""; print }' "$outputs/watch.log")
[ -z "$unasked" ] || fail "the start-up mapped windows nobody asked for:$unasked"
echo "PASSED"
