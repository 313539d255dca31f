#!/usr/bin/env bash
# showcase in a real SDL2 X11 window under its own Xvfb, driven by real X input.
#
#   tests/e2e_window/showcase_window.sh path/to/showcase
#
# 1. showcase opens its window in a temporary folder of its own; the window is captured with
#    ImageMagick's import (the view at the top-left corner of the virtual screen).
# 2. xte holds right Shift (xdotool sends a left modifier along with a right one, and right Shift is
#    what scrolls): the captures, sampled back to 640 x 480, must show the picture moved left by the
#    view's scroll, one pixel a pass; after the key comes up the view stays where it is.
# 3. xte presses Escape: showcase ends with exit code 0, writes "rr.bmp" (1 433 278 bytes) and the
#    normal report to its log.
#
# Needs Debian's xvfb, xdotool, xautomation, imagemagick and python3-pil (build.sh installs them).
# Exits 0 when everything held, 1 with the reason otherwise.
set -euo pipefail

showcase=$(realpath "${1:?usage: showcase_window.sh path/to/showcase}")
pictures=$(dirname "$(realpath "$0")")/../e2e_showcase/pictures.py
for tool in Xvfb xdotool xte import; do
    command -v "$tool" >/dev/null || { echo "showcase_window: $tool is missing (install xvfb, xdotool, xautomation, imagemagick)"; exit 1; }
done
# Debian's python3 carries PIL; an interpreter first in PATH (pyenv...) may not.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
"$python" -c 'import PIL' 2>/dev/null || { echo "showcase_window: PIL is missing (install python3-pil)"; exit 1; }

work=$(mktemp -d /tmp/tandrel-showcase-window.XXXXXX)
xvfb_pid="" program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

fail() {
    trap - ERR
    echo "showcase_window: FAILED: $*"
    for f in window.out window.err tandrel.log; do [ -f "$f" ] && { echo "--- $f"; cat -A "$f"; }; done
    exit 1
}
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR

# Waits (up to $1 seconds) until the command in the remaining arguments succeeds.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

exec 3> display.txt
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp > xvfb.log 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 10 test -s display.txt || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 display.txt)"

TANDREL_DISPLAY=window "$showcase" > window.out 2> window.err &
program_pid=$!

window_id() { xdotool search --name '^showcase' 2>/dev/null | head -n1 || true; }
window_open() { [ -n "$(window_id)" ]; }
wait_for 15 window_open || fail "no showcase window appeared"
wid=$(window_id)
grep -q 'running headless' window.err && fail "the window did not open"
wait_for 10 bash -c "xdotool search --onlyvisible --name '^showcase' >/dev/null" || fail "the window is not shown"

eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT
scale=$((WIDTH / 640))
[ "$scale" -ge 2 ] && [ "$WIDTH" -eq $((640 * scale)) ] && [ "$HEIGHT" -eq $((480 * scale)) ] ||
    fail "the window is ${WIDTH}x${HEIGHT}, not 640x480 at a whole scale of at least 2"

# Captures the window into $1 at the display's size.
capture() {
    import -window "$wid" "big-$1" 2>/dev/null && "$python" "$pictures" sample "big-$1" "$scale" "$1"
}
# The window shows the program's picture once the "Left Up" label (colour 255) is at its top-left.
showing_label() { capture start.png && "$python" - start.png <<'EOF'
import sys
from PIL import Image
picture = Image.open(sys.argv[1]).convert("RGB").crop((0, 0, 230, 32))
sys.exit(0 if sum(count for count, colour in picture.getcolors(1 << 16) if colour != (0, 0, 0)) > 1000 else 1)
EOF
}
wait_for 10 showing_label || fail "the window does not show the 'Left Up' label at its top-left"

# The input goes to the focused window.
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"

# Prints the horizontal shift from $1 to $2 and fails unless it explains the second picture.
shift_between() {
    local result shift score
    result=$("$python" "$pictures" hshift "$1" "$2" 600)
    read -r shift score <<< "$result"
    awk -v s="$score" 'BEGIN { exit !(s < 0.15) }' || fail "$2 is no horizontal scroll of $1 (mismatch $score)"
    echo "$shift"
}

xte 'keydown Shift_R'
sleep 1.5
capture held.png || fail "the window could not be captured"
xte 'keyup Shift_R'
# About 88 passes a second at the window's pace: 1.5 s moves the view by far more than one column.
moved=$(shift_between start.png held.png)
[ "$moved" -ge 20 ] || fail "holding right Shift for 1.5 s moved the picture by $moved pixels only"
echo "showcase_window: right Shift held for 1.5 s scrolled the view by $moved pixels"

sleep 0.5
capture released.png
sleep 0.5
capture later.png
still=$(shift_between released.png later.png)
[ "$still" -eq 0 ] || fail "the view went on moving after right Shift came up ($still pixels)"
after=$(shift_between start.png later.png)
[ "$after" -ge "$moved" ] || fail "the view moved back after right Shift came up ($moved, then $after pixels)"

xte 'key Escape'
wait_for 20 bash -c "! kill -0 $program_pid 2>/dev/null" || fail "showcase did not end on Escape"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "showcase ended with exit code $status"
[ -f rr.bmp ] || fail "showcase wrote no rr.bmp"
size=$(stat -c %s rr.bmp)
[ "$size" -eq 1433278 ] || fail "rr.bmp has $size bytes, not 1433278"
grep -q $'^.\{15\}\\. Tandrel: Halt\\. Zero ExitCode\\.\r$' tandrel.log || fail "tandrel.log has no normal report"
echo "showcase_window: window ${WIDTH}x${HEIGHT} (scale $scale): the view scrolled, Escape ended it with rr.bmp written"
