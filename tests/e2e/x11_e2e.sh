#!/usr/bin/env bash
# The demo program on a real X server: type into its edit box, click its button, check
# what it prints, carry text both ways through the clipboard, resize its frame, and
# keep a screenshot; with a stand-in system tray running, click the program's tray icon;
# draw an outline on the screen and look at it over the program's windows and the bare
# desktop, click through it, and see it gone once the program lets it go.
# Usage: x11_e2e.sh <program> <stand-in tray> <output folder>
# Exits 77 (skipped) when a tool it needs is not installed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
require_tools "xvfb, xdotool, xclip and imagemagick" Xvfb xdotool xclip import

program=$1
fake_tray=$2
outputs=$3
mkdir -p "$outputs" "$outputs/home"
log=$outputs/demo.log
tray_log=$outputs/tray.log
: >"$log"
: >"$tray_log"

failure_report() {
    echo "--- what the program said:"
    cat "$log"
}

# The first free display number from 99 on.
start_free_display "$outputs/xvfb.log"

"$fake_tray" >>"$tray_log" 2>&1 &
tray_pid=$!
wait_for "grep -q '^TRAY READY' '$tray_log'" 100 || fail "the stand-in tray did not start"

unset CORVALE_DISPLAY
exit_gate=$outputs/exit-gate
rm -f "$exit_gate"
CORVALE_DEMO_EXIT_GATE=$exit_gate "$program" >>"$log" 2>&1 &
program_pid=$!
wait_for "grep -q '^READY' '$log'" 200 || fail "the program did not get ready"
grep -q '^DISPLAY: x11' "$log" || fail "the program did not choose the x11 display"

read -r _ edit_x edit_y < <(grep '^EDIT_AT' "$log")
read -r _ button_x button_y < <(grep '^BUTTON_AT' "$log")

# Typing into the edit box and clicking OK.
xdotool mousemove "$edit_x" "$edit_y" click 1
xdotool type --delay 30 "hello corvale"
xdotool mousemove "$button_x" "$button_y" click 1
wait_for "grep -q '^RESULT: hello corvale$' '$log'" 100 || fail "the button did not report the typed text"

# The program's clipboard, read by another program.
wait_for "[ \"\$(timeout 5 xclip -o -selection clipboard)\" = 'hello corvale' ]" 50 ||
    fail "xclip did not read the program's clipboard text"

# Another program's clipboard, pasted in the program. The text reaches the program
# shortly after xclip takes the selection, so the paste is tried again a few times.
printf 'from xclip' | timeout 30 xclip -i -selection clipboard
xdotool mousemove "$edit_x" "$edit_y" click 1
pasted=no
for attempt in 1 2 3 4 5; do
    xdotool key ctrl+v
    if wait_for "grep -q '^EDIT: .*from xclip$' '$log'" 20; then
        pasted=yes
        break
    fi
done
[ "$pasted" = yes ] || fail "the program did not paste another program's clipboard text"

# Text too large for one reply comes in pieces (INCR) and arrives whole.
read -r _ count_x count_y < <(grep '^COUNT_AT' "$log")
big_bytes=3000000
head -c "$big_bytes" /dev/zero | tr '\0' 'x' | timeout 30 xclip -i -selection clipboard
counted=no
for attempt in 1 2 3 4 5; do
    xdotool mousemove "$count_x" "$count_y" click 1
    if wait_for "grep -q '^CLIPBOARD_BYTES: $big_bytes$' '$log'" 20; then
        counted=yes
        break
    fi
done
[ "$counted" = yes ] || fail "a large text from another program did not reach the clipboard whole"

# Resizing the frame's X window reaches the window system and the frame repaints.
frame=$(xdotool search --name '^Demo Frame$' | head -1)
[ -n "$frame" ] || fail "the frame's X window was not found"
before=$(wc -l <"$log")
xdotool windowsize "$frame" 800 600
wait_for "tail -n +$((before + 1)) '$log' | grep -q '^SIZE: '" 100 || fail "resizing did not reach the window as WM_SIZE"
read -r _ width height < <(tail -n +$((before + 1)) "$log" | grep '^SIZE: ' | tail -1)
wait_for "tail -n +$((before + 1)) '$log' | grep -q '^PAINTED: $width $height$'" 100 ||
    fail "the frame did not repaint at $width x $height"

# The window manager is told the dialog's title (UTF-8) and that it stays on top.
if command -v xprop >/dev/null 2>&1; then
    dialog=$(xdotool search --name '^Demo Dialog$' | head -1)
    [ -n "$dialog" ] || fail "the dialog's X window was not found"
    xprop -id "$dialog" _NET_WM_NAME | grep -q '"Demo Dialog"' || fail "the dialog has no _NET_WM_NAME"
    xprop -id "$dialog" _NET_WM_STATE | grep -q '_NET_WM_STATE_ABOVE' || fail "the always-on-top dialog is not _NET_WM_STATE_ABOVE"
    xprop -id "$dialog" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DIALOG' || fail "the dialog is not typed as a dialog"
    xprop -id "$dialog" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$frame")" || fail "the dialog is not transient for its frame"
    xprop -id "$frame" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the frame's icon is not its _NET_WM_ICON"
fi

# A work area the desktop announces (EWMH) becomes the window system's work area.
if command -v xprop >/dev/null 2>&1; then
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 1280, 990'
    wait_for "grep -q '^WORKAREA: 0 0 1280 990$' '$log'" 50 || fail "the desktop's work area did not reach the window system"
fi

# The tray icon docked, and a click on it reaches the program as its callback message.
grep -q '^TRAY_ADDED: yes$' "$log" || fail "the program could not add its tray icon"
wait_for "grep -q '^DOCKED' '$tray_log'" 100 || fail "the tray icon did not dock"
read -r _ tray_x tray_y < <(grep '^DOCKED' "$tray_log" | head -1)
# The click waits until the pointer is over the icon: a click sent with the move at times
# reported the press to the icon and its release to nobody (1 run in 30 or so).
xdotool mousemove --sync "$tray_x" "$tray_y"
xdotool click 1
wait_for "grep -q '^TRAY: WM_LBUTTONUP$' '$log'" 100 || fail "a click on the tray icon did not reach the program"

# Drawing on the screen through a screen DC, as a dragged bar outlines where it would
# go: the outline shows over the program's windows and over the bare desktop, a click
# on it goes through to the button below, and nothing of it stays once the DC is let go.
pixel_at() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -1 |
        tr -d '#' | tr 'A-F' 'a-f'
}
override_redirect_shown() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable' &&
            xwininfo -id "$id" | grep -q 'Override Redirect State: yes'; then
            return 0
        fi
    done
    return 1
}
# The frame (640 x 480 at 40,40) paints its whole client area one colour: its lower
# rows, which reach the server in a later part of the same hand-over than its upper
# ones, show it as well.
frame_top=$(pixel_at 360 120)
[ -n "$frame_top" ] || fail "the screen could not be read at 360,120"
[ "$(pixel_at 360 510)" = "$frame_top" ] || fail "the frame's lower rows do not show its painting"
declare -A unlit
mapfile -t probe_places < <(grep '^PROBE_AT ' "$log")
[ "${#probe_places[@]}" -eq 3 ] || fail "the program did not tell where to look at its outline"
for line in "${probe_places[@]}"; do
    read -r _ name x y <<<"$line"
    unlit[$name]=$(pixel_at "$x" "$y")
    [ -n "${unlit[$name]}" ] || fail "the screen could not be read at $x,$y"
done
# Every place shows the colour the program drew there ("lit"), or what it showed before.
probes_show() {
    local name x y colour
    while read -r _ name x y colour; do
        if [ "$1" = lit ]; then
            [ "$(pixel_at "$x" "$y")" = "$colour" ] || return 1
        else
            [ "$(pixel_at "$x" "$y")" = "${unlit[$name]}" ] || return 1
        fi
    done < <(tail -n +$((outline_from + 1)) "$log" | grep '^PROBE ')
}
read -r _ outline_x outline_y < <(grep '^OUTLINE_AT' "$log")
outline_from=$(wc -l <"$log")
xdotool mousemove "$outline_x" "$outline_y" click 1
wait_for "tail -n +$((outline_from + 1)) '$log' | grep -q '^OUTLINE_ON '" 100 || fail "the Outline button drew nothing"
wait_for "[ \$(tail -n +$((outline_from + 1)) '$log' | grep -c '^PROBE ') -eq 3 ]" 50 ||
    fail "the program did not tell the outline's colours"
while read -r _ name x y colour; do
    [ "$colour" != "${unlit[$name]}" ] || fail "the outline would not change the $name's colour at $x,$y"
done < <(tail -n +$((outline_from + 1)) "$log" | grep '^PROBE ')
wait_for "probes_show lit" 50 || {
    import -window root "$outputs/outline.png"
    fail "the outline does not show on the X screen over the dialog, the frame and the desktop (see outline.png)"
}
import -window root "$outputs/outline.png" || fail "the outline's screenshot could not be taken"
# OK's centre lies on the outline: the click reaches the button below.
before=$(wc -l <"$log")
xdotool mousemove "$button_x" "$button_y" click 1
wait_for "tail -n +$((before + 1)) '$log' | grep -q '^RESULT: '" 100 || fail "a click on the outline did not reach the button below"
before=$(wc -l <"$log")
xdotool mousemove "$outline_x" "$outline_y" click 1
wait_for "tail -n +$((before + 1)) '$log' | grep -q '^OUTLINE_OFF$'" 100 || fail "the outline was not taken away"
wait_for "probes_show unlit" 50 || {
    import -window root "$outputs/outline_gone.png"
    fail "the outline stayed on the X screen after the DC was released (see outline_gone.png)"
}
if command -v xwininfo >/dev/null 2>&1; then
    wait_for "! override_redirect_shown" 50 || fail "a window of the outline is still shown"
fi

# Dragging an outline with the mouse, as a bar is dragged: it follows the mouse out over
# the bare desktop (the frame has the capture), leaves no trail where it was, and is
# gone when the button comes up. Its colour is looked at halfway down its right side.
read -r _ drag_x drag_y drag_w drag_h < <(grep '^DRAG_FROM' "$log")
[ -n "${drag_h:-}" ] || fail "the program did not tell where to start a drag"
targets=("1000 600" "1080 780")
declare -A drag_unlit
for target in "${targets[@]}"; do
    read -r tx ty <<<"$target"
    drag_unlit[$target]=$(pixel_at $((tx + drag_w / 2 - 2)) "$ty")
done
# Waits until the outline centred on $1 $2 is told, and shows its colour on the screen.
outline_follows() {
    local left=$(($1 - drag_w / 2)) top=$(($2 - drag_h / 2)) line colour
    wait_for "tail -n +$((drag_from + 1)) '$log' | grep -q '^DRAG_OUTLINE $left $top '" 100 ||
        fail "the dragged outline did not follow the mouse to $1,$2"
    line=$(tail -n +$((drag_from + 1)) "$log" | grep "^DRAG_OUTLINE $left $top " | tail -1)
    colour=${line##* }
    [ "$colour" != "${drag_unlit[$1 $2]}" ] || fail "the dragged outline would not change the desktop's colour"
    wait_for "[ \"\$(pixel_at $(($1 + drag_w / 2 - 2)) $2)\" = $colour ]" 50 ||
        fail "the dragged outline does not show at $1,$2"
}
unlit_again() {
    wait_for "[ \"\$(pixel_at $(($1 + drag_w / 2 - 2)) $2)\" = ${drag_unlit[$1 $2]} ]" 50
}
drag_from=$(wc -l <"$log")
xdotool mousemove "$drag_x" "$drag_y" mousedown 1
xdotool mousemove 1000 600
outline_follows 1000 600
xdotool mousemove 1080 780
outline_follows 1080 780
unlit_again 1000 600 || fail "the dragged outline left a trail where it was"
xdotool mouseup 1
wait_for "tail -n +$((drag_from + 1)) '$log' | grep -q '^DRAG_END 1080 780$'" 100 ||
    fail "the button coming up over the desktop did not reach the frame that has the capture"
unlit_again 1080 780 || fail "the dragged outline stayed after the drag"
if command -v xwininfo >/dev/null 2>&1; then
    wait_for "! override_redirect_shown" 50 || fail "a window of the dragged outline is still shown"
fi

import -window root "$outputs/screenshot.png" || fail "the screenshot could not be taken"
[ -s "$outputs/screenshot.png" ] || fail "the screenshot is empty"
# The keyboard going to another program's window takes the foreground from the program.
strip=$(xdotool search --name '^Stand-in tray$' | head -1)
[ -n "$strip" ] || fail "the stand-in tray's window was not found"
xdotool mousemove "$edit_x" "$edit_y"
before=$(wc -l <"$log")
xdotool windowfocus "$strip"
wait_for "tail -n +$((before + 1)) '$log' | grep -q '^ACTIVATEAPP: 0$'" 50 ||
    fail "focus moving to another program did not deactivate the program"
xdotool windowfocus "$frame"

# File > Exit: the menu opens as a window placed without the window manager
# (override-redirect), its Exit command takes the frame off the screen at once and
# ends the program cleanly.
read -r _ menu_x menu_y < <(grep '^MENU_AT' "$log")
xdotool mousemove "$menu_x" "$menu_y" click 1
if command -v xwininfo >/dev/null 2>&1; then
    wait_for override_redirect_shown 50 || fail "the open menu is not an override-redirect window"
fi
xdotool key x
wait_for "grep -q '^MENU: Exit$' '$log'" 50 || fail "File > Exit did not reach the frame"
# The frame is off the screen as soon as it is being destroyed, while the program still
# works on its way out, not when it next waits for input.
wait_for "grep -q '^DESTROYING$' '$log'" 50 || fail "the frame was not destroyed after File > Exit"
wait_for "! xdotool search --onlyvisible --name '^Demo Frame$'" 30 ||
    fail "the frame is still on the screen while the program works on its way out"
touch "$exit_gate"
tries=100
while kill -0 "$program_pid" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -le 0 ] && fail "the program did not end after File > Exit"
    sleep 0.1
done
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

echo "PASSED: screenshot in $outputs/screenshot.png"
