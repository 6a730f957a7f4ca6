# Sourced by the X11 end-to-end scripts: what each of them does around its own checks.
# A script names its processes program_pid (the program under test; its early end fails
# any wait), watcher_pid, server_pid, tray_pid and wm_pid, and may define
# failure_report to print what helps after a failure. Sourcing sets the traps that end
# them all, with the X server, however the script ends.

x11_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

program_pid=
watcher_pid=
server_pid=
tray_pid=
wm_pid=
xvfb_pid=

x11_cleanup() {
    local name pid
    for name in program_pid watcher_pid server_pid tray_pid wm_pid xvfb_pid; do
        pid=${!name}
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
}
trap x11_cleanup EXIT
trap 'exit 1' INT TERM

# The log of the program's current run: printed after a failure when the script has no
# failure_report of its own.
program_log=

# What the program under test was doing when a wait ran out: the machine's load, the
# processor time it had used, each thread's state and where in the kernel it waited, and
# its threads' stacks when a debugger is installed. Tells a program that was only slow on
# a loaded machine from one that hung, and where.
program_state_report() {
    [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null || return 0
    local ticks task
    ticks=$(getconf CLK_TCK)
    echo "--- the program (pid $program_pid), with the machine's load at $(cut -d' ' -f1-3 /proc/loadavg):"
    awk -v t="$ticks" '{ printf "processor time %.2f s (user %.2f, system %.2f)\n", ($14 + $15) / t, $14 / t, $15 / t }' \
        "/proc/$program_pid/stat" 2>/dev/null
    for task in /proc/"$program_pid"/task/*; do
        echo "thread ${task##*/} $(awk '{ print $2, "state", $3 }' "$task/stat" 2>/dev/null) waiting in $(cat "$task/wchan" 2>/dev/null)"
    done
    if command -v gdb >/dev/null 2>&1; then
        timeout 60 gdb -batch -nx -p "$program_pid" -ex 'thread apply all bt 30' 2>/dev/null | grep -E '^(Thread|#)'
    fi
}

fail() {
    echo "FAILED: $*"
    program_state_report
    if declare -F failure_report >/dev/null; then
        failure_report
    elif [ -n "$program_log" ]; then
        echo "--- what the program said:"
        cat "$program_log"
    fi
    exit 1
}

# require_tools <packages> <tool>...: exits 77 (skipped) when a tool is not installed.
require_tools() {
    local packages=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed (the packages $packages are needed)"
            exit 77
        fi
    done
}

# Waits (at most $2 tenths of a second) for the command $1 to succeed; gives up at once
# when the X server has gone, and fails when the program under test has ended.
wait_for() {
    local tries=$2
    while ! eval "$1" >/dev/null 2>&1; do
        if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
            return 1
        fi
        if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then
            fail "the program ended early"
        fi
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && return 1
        sleep 0.1
    done
}

# start_free_display <log>: starts Xvfb on the first free display number from 99 on and
# exports DISPLAY. Another run may take a number between the look and the start, so a
# server that ends at once moves on to the next number.
start_free_display() {
    local log=$1 number=99
    while :; do
        [ "$number" -gt 199 ] && fail "no free display number"
        if [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; then
            number=$((number + 1))
            continue
        fi
        export DISPLAY=:$number
        Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$log" 2>&1 &
        xvfb_pid=$!
        # Ready when the display's lock names our server and it answers.
        if wait_for "[ \"\$(tr -d ' ' </tmp/.X$number-lock)\" = $xvfb_pid ] && xdotool getdisplaygeometry" 100; then
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
        number=$((number + 1))
    done
}

# start_display <log> [display]: starts Xvfb on the display named (when not empty) and
# exports DISPLAY, or on the first free one as start_free_display does.
start_display() {
    if [ -z "${2:-}" ]; then
        start_free_display "$1"
        return
    fi
    export DISPLAY=$2
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$1" 2>&1 &
    xvfb_pid=$!
    wait_for "xdotool getdisplaygeometry" 100 || fail "Xvfb did not start on $DISPLAY"
}

# start_window_manager <log>: starts openbox on DISPLAY and waits until it takes windows
# in (x11_session.py tells: a window mapped while the manager is still starting may never
# be taken in). A manager that ends at once (it once could not open a display that had
# just answered, with the machine loaded) is started again after a pause, up to three
# times; the failure says whether the X server was still there and what openbox said.
start_window_manager() {
    local attempt
    require_tools python3 python3
    # Openbox's own log (one file under the cache folder, rewritten at each start) goes
    # beside the session's other logs.
    local cache
    cache="$(cd "$(dirname "$1")" && pwd)/openbox-cache"
    for attempt in 1 2 3; do
        [ "$attempt" -gt 1 ] && sleep 1
        echo "-- openbox, start $attempt --" >>"$1"
        XDG_CACHE_HOME=$cache openbox --sm-disable >>"$1" 2>&1 &
        wm_pid=$!
        python3 "$x11_session_dir/x11_session.py" wait-for-window-manager "$wm_pid" 60 && return 0
        kill "$wm_pid" 2>/dev/null
        wait "$wm_pid" 2>/dev/null
        cat "$cache/openbox/openbox.log" >>"$1" 2>/dev/null
        wm_pid=
    done
    local server="the X server on $DISPLAY answers"
    xdotool getdisplaygeometry >/dev/null 2>&1 || server="the X server on $DISPLAY no longer answers"
    fail "the window manager did not start ($server): $(tail -12 "$1" | tr '\n' '|')"
}

