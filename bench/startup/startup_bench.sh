#!/usr/bin/env bash
# Start-up time of the program on a real X server (Xvfb, no window manager), from the
# start of the process to its main window mapped and painted (as the map watcher sees
# them), on a warm profile: one unmeasured start first, then RUNS measured ones. Given
# two programs (an older and a newer build), their starts alternate back to back so
# that both meet the same load on a shared machine. Prints each start, then the
# minimum, median and maximum of each program, and the machine's load. Besides the
# times, what the process spent until its window was painted: CPU time, page faults
# and peak memory, which depend less on the load.
# Usage: startup_bench.sh <x11_map_watch> <program> [<other program>]
# The map watcher is a program of the test build (target x11_map_watch, in the build
# folder's tests/e2e/, e.g. build-asan/tests/e2e/x11_map_watch after ./scripts/test.sh).
# Environment: RUNS (default 7), DISPLAY_NUMBER (default: the first free from 150 on).
set -u

watcher=$1
shift
programs=("$@")
runs=${RUNS:-7}
work=$(mktemp -d /tmp/corvale-startup-bench-XXXXXX)

xvfb_pid=
program_pid=
watcher_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null && wait "$watcher_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

wait_for() {
    local tries=$2
    while ! eval "$1" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && return 1
        sleep 0.05
    done
}

number=${DISPLAY_NUMBER:-150}
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
export DISPLAY=:$number
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for "xdotool getdisplaygeometry" 200 || { echo "Xvfb did not start"; exit 1; }
unset CORVALE_DISPLAY

# Each program gets its own profile (no tip of the day), warmed by one start.
for i in "${!programs[@]}"; do
    home=$work/home$i
    mkdir -p "$home/config/Brackwen"
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
        '[HKEY_CURRENT_USER\Software\Brackwen\Corvale\Tip]' '"StartUp"=dword:00000001' '' \
        >"$home/config/Brackwen/HKEY_CURRENT_USER.reg"
    CORVALE_HOME=$home "${programs[$i]}" >>"$work/program$i.log" 2>&1 &
    program_pid=$!
    wait_for "xdotool search --name '^Corvale'" 400 || { echo "program $i never showed"; exit 1; }
    sleep 1
    kill "$program_pid"; wait "$program_pid" 2>/dev/null
    program_pid=
done

measure() {  # program index -> "mapped painted"
    local i=$1 log=$work/watch.log
    "$watcher" Corvale 30 >"$log" 2>&1 &
    watcher_pid=$!
    wait_for "grep -q '^READY' '$log'" 200 || return 1
    local started
    started=$(date +%s%3N)
    CORVALE_HOME=$work/home$i "${programs[$i]}" >>"$work/program$i.log" 2>&1 &
    program_pid=$!
    wait_for "grep -q '^PAINTED' '$log'" 600 || return 1
    local mapped painted
    # What the process has spent by then: CPU (user + system, in ms), page faults and
    # peak memory (MB) change less with the machine's load than the times do.
    local cpu faults peak
    read -r cpu faults < <(awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / hz), $10 }' "/proc/$program_pid/stat")
    peak=$(awk '$1 == "VmHWM:" { print int($2 / 1024) }' "/proc/$program_pid/status")
    mapped=$(awk '$1 == "MAP" && $3 ~ /^Corvale/ { print $2; exit }' "$log")
    painted=$(awk '$1 == "PAINTED" { print $2; exit }' "$log")
    sleep 0.5
    kill "$program_pid"; wait "$program_pid" 2>/dev/null
    program_pid=
    kill "$watcher_pid" 2>/dev/null; wait "$watcher_pid" 2>/dev/null
    watcher_pid=
    echo "$((mapped - started)) $((painted - started)) $cpu $faults $peak"
}

summary() {  # numbers on stdin -> min/median/max
    sort -n | awk '{ v[NR] = $1 } END { printf "%d/%d/%d", v[1], (NR % 2 ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)), v[NR] }'
}

echo "load before: $(uptime)"
for run in $(seq 1 "$runs"); do
    for i in "${!programs[@]}"; do
        result=$(measure "$i") || { echo "program $i: start $run failed"; exit 1; }
        echo "$result" >>"$work/results$i"
        echo "program $i start $run: mapped painted cpu(ms) faults peak(MB): $result"
    done
done
echo "load after: $(uptime)"
for i in "${!programs[@]}"; do
    echo "program $i (${programs[$i]}) over $runs starts, min/median/max:" \
        "mapped $(cut -d' ' -f1 "$work/results$i" | summary) ms," \
        "painted $(cut -d' ' -f2 "$work/results$i" | summary) ms," \
        "CPU until painted $(cut -d' ' -f3 "$work/results$i" | summary) ms," \
        "page faults $(cut -d' ' -f4 "$work/results$i" | summary)," \
        "peak memory $(cut -d' ' -f5 "$work/results$i" | summary) MB"
done
