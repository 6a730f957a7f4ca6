#!/usr/bin/env bash
# The program itself on a real X server: a small site served on the loopback, the site
# typed into the address box and Enter pressed; then Generate/Copy chosen by keyboard
# every half second until the clipboard, read by xclip, holds the sitemap (at most 60 s),
# which must match the expected text; a screenshot is kept among the outputs.
# Usage: x11_corvale.sh <program> <expected sitemap with {ORIGIN}> <output folder>
# Exits 77 (skipped) when a tool it needs is not installed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
require_tools "xvfb, xdotool, xclip, imagemagick and python3" Xvfb xdotool xclip import python3

program=$1
expected_template=$2
outputs=$3
rm -rf "$outputs"
mkdir -p "$outputs/site/sub"
home=$outputs/home
log=$outputs/program.log
server_log=$outputs/server.log
: >"$log"
: >"$server_log"

failure_report() {
    echo "--- what the program said:"
    cat "$log"
    [ -n "$xvfb_pid" ] && import -window root "$outputs/failure.png" 2>/dev/null
}

# The site: three pages, one link off the site and one to a picture.
cat >"$outputs/site/index.html" <<'HTML'
<html><body><a href="a.html">a</a> <A HREF="sub/c.html#part">c</A> <a href="http://elsewhere.test/">away</a></body></html>
HTML
cat >"$outputs/site/a.html" <<'HTML'
<html><body><a href="/">home</a> <a href="pic.jpg">picture</a></body></html>
HTML
cat >"$outputs/site/sub/c.html" <<'HTML'
<html><body><a href="../a.html?from=c">a</a></body></html>
HTML
python3 -m http.server 0 --bind 127.0.0.1 --directory "$outputs/site" >"$server_log" 2>&1 &
server_pid=$!
wait_for "grep -q 'port [0-9]' '$server_log'" 100 || fail "the loopback server did not start"
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$server_log" | head -1)
origin="http://127.0.0.1:$port"
sed "s|{ORIGIN}|$origin|g" "$expected_template" | tr -d '\r' >"$outputs/expected.xml"

# The profile: no tip of the day, a fixed date for the new URLs.
mkdir -p "$home/config/Brackwen"
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Brackwen\Corvale\Tip]' '"StartUp"=dword:00000001' '' \
    '[HKEY_CURRENT_USER\Software\Brackwen\Corvale\Settings]' '"m_sDate"="2026-12-01"' '' \
    >"$home/config/Brackwen/HKEY_CURRENT_USER.reg"

# The first free display number from 99 on.
start_free_display "$outputs/xvfb.log"

unset CORVALE_DISPLAY
CORVALE_HOME=$home "$program" >>"$log" 2>&1 &
program_pid=$!
wait_for "xdotool search --name '^Corvale'" 900 || fail "the program's window did not show"
frame=$(xdotool search --name '^Corvale' | head -1)

# The colour of one pixel of the screen, as ImageMagick names it.
pixel_at() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n '2s/.* //p'
}

# The frame starts maximised and is painted whole with its pages, without any resize:
# the address box, right of "Start Page" at the top of the crawl page, turns white.
wait_for "[ \"\$(pixel_at 400 82)\" = white ]" 100 || fail "the crawl page was never painted"
import -window root "$outputs/started.png" || fail "the first screenshot could not be taken"

# The keyboard starts in the address box; its text is replaced by the typed site.
xdotool key End shift+Home
xdotool type --delay 20 "$origin/"
xdotool key Return

# Generate/Copy by keyboard every half second until the clipboard holds the sitemap.
copied=no
for attempt in $(seq 1 120); do
    xdotool windowfocus "$frame" key alt+g
    sleep 0.1
    xdotool key c
    sleep 0.4
    if timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' >"$outputs/clipboard.xml" &&
        grep -q '</urlset>' "$outputs/clipboard.xml"; then
        copied=yes
        break
    fi
done
[ "$copied" = yes ] || fail "the clipboard never held the sitemap"
diff -u "$outputs/expected.xml" "$outputs/clipboard.xml" || fail "the copied sitemap differs from the expected text"

import -window root "$outputs/screenshot.png" || fail "the screenshot could not be taken"
[ -s "$outputs/screenshot.png" ] || fail "the screenshot is empty"
echo "PASSED: screenshot in $outputs/screenshot.png"
