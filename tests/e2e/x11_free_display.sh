# Sourced by the X11 end-to-end scripts. start_free_display <log>: starts Xvfb on the
# first free display number from 99 on and exports DISPLAY; sets xvfb_pid. Another run
# may take a number between the look and the start, so a server that ends at once moves
# on to the next number. Uses the caller's wait_for and fail.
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
