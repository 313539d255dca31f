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
# 4. showcase again, in a folder of its own: a click captures the pointer; xdotool's relative motion
#    (the window's scale in host pixels a mickey) moves the framework's arrow by as many pixels;
#    resting against the right edge, motion to the right scrolls the view by as many pixels; then the
#    pointer goes to the left edge, down against the bottom edge (the view at the information panel)
#    and onto the status panel's exit button, where the cursor is the white cross; a click there ends
#    the program with exit code 0, "Nyra: user exit." and the report in the log, and no "rr.bmp".
#
# Needs Debian's xvfb, xdotool, xautomation, imagemagick and python3-pil (build.sh installs them).
# Exits 0 when everything held, 1 with the reason otherwise.
set -euo pipefail

showcase=$(realpath "${1:?usage: showcase_window.sh path/to/showcase}")
here=$(dirname "$(realpath "$0")")
pictures=$here/../e2e_showcase/pictures.py
# shellcheck source=xserver.sh
source "$here/xserver.sh"
for tool in Xvfb xdotool xte import; do
    command -v "$tool" >/dev/null || { echo "showcase_window: $tool is missing (install xvfb, xdotool, xautomation, imagemagick)"; exit 1; }
done
# Debian's python3 carries PIL; an interpreter first in PATH (pyenv...) may not.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
"$python" -c 'import PIL' 2>/dev/null || { echo "showcase_window: PIL is missing (install python3-pil)"; exit 1; }

work=$(mktemp -d /tmp/tandrel-showcase-window.XXXXXX)
# The program and its font from a short folder: the status panel stands right of the program's full
# path, and the exit button must be on the display wherever the checkout lies.
short=$(mktemp -d /tmp/tscw.XXXXXX)
cp "$showcase" "$short/showcase"
[ -f "$(dirname "$showcase")/cours16.fnt" ] && cp "$(dirname "$showcase")/cours16.fnt" "$short/"
showcase=$short/showcase
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work" "$short"
}
trap cleanup EXIT
cd "$work"

fail() {
    trap - ERR
    echo "showcase_window: FAILED: $*"
    for f in window.out window.err tandrel.log mouse/window.out mouse/window.err mouse/tandrel.log; do
        [ -f "$work/$f" ] && { echo "--- $f"; cat -A "$work/$f"; }
    done
    exit 1
}
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR

start_xvfb

TANDREL_DISPLAY=window "$showcase" > window.out 2> window.err &
program_pid=$!
find_window showcase window.err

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

# --- 4. The mouse ----------------------------------------------------------------------------------

mkdir mouse
cd mouse
TANDREL_DISPLAY=window "$showcase" > window.out 2> window.err &
program_pid=$!
find_window showcase window.err
wait_for 5 title_says 'click in the window to capture the mouse' || fail "the title does not say how to capture the mouse"
wait_for 10 showing_label || fail "the second run's window does not show the 'Left Up' label at its top-left"
click_to_capture || fail "a click did not capture the mouse"

# Relative motion in mickeys, the window's scale in host pixels each, in steps the X server takes
# whole (the pointer it moves is warped back while captured).
move_pointer() {
    local dx=$1 dy=$2 step_x step_y
    while [ "$dx" -ne 0 ] || [ "$dy" -ne 0 ]; do
        step_x=$(( dx > 100 ? 100 : (dx < -100 ? -100 : dx) ))
        step_y=$(( dy > 100 ? 100 : (dy < -100 ? -100 : dy) ))
        xdotool mousemove_relative -- $((step_x * scale)) $((step_y * scale))
        dx=$((dx - step_x))
        dy=$((dy - step_y))
        sleep 0.05
    done
    sleep 0.3  # some passes, so that the cursor is drawn and presented where the pointer is
}
# The box "X1 Y1 X2 Y2" (right and bottom excluded) of the colour R,G,B in the capture $1, or "none".
colour_box() { "$python" "$pictures" box "$1" "$2" "${3:-0}" "${4:-0}" "${5:-640}" "${6:-480}"; }
yellow=255,255,0 white=255,255,255

capture pointer_start.png
read -r start_x start_y _ <<< "$(colour_box pointer_start.png $yellow)"
[ "$start_x" != none ] || fail "no arrow cursor in the window after the click"
move_pointer 100 60
capture pointer_moved.png
read -r moved_x moved_y _ <<< "$(colour_box pointer_moved.png $yellow)"
[ "$moved_x" = $((start_x + 100)) ] && [ "$moved_y" = $((start_y + 60)) ] ||
    fail "a motion of (100, 60) mickeys moved the arrow from ($start_x, $start_y) to ($moved_x, $moved_y)"

# Just short of the right edge (the arrow's box at x 623, ScreenMaxX - 16), then onto it, then on.
move_pointer $((620 - moved_x)) 0
move_pointer 3 0
capture at_edge.png
move_pointer 50 0
capture pushed.png
pushed=$(shift_between at_edge.png pushed.png)
[ "$pushed" -eq 50 ] || fail "50 mickeys against the right edge scrolled the view by $pushed pixels"
echo "showcase_window: the arrow followed the pointer; 50 mickeys against the right edge scrolled by $pushed"

# To the left edge (the view back at column 0), against the bottom edge (the view at its last line,
# the information panel's top at display line 439), then onto the exit button as the headless case
# does: the cursor box at (P + 106, 443), P the panel's left x.
move_pointer -800 0
move_pointer 0 500
move_pointer 0 2000
panel_left=$(cd "$here/../e2e_showcase" && "$python" -c 'import sys; import run; print(run.panel_left(sys.argv[1]))' "$showcase")
button_x=$((panel_left + 106))
move_pointer "$button_x" -20
capture over_button.png
cross=$(colour_box over_button.png $white $((panel_left + 100)) 440 $((panel_left + 130)) 475)
[ "$cross" = "$button_x 443 $((button_x + 16)) 459" ] ||
    fail "over the exit button the white cross is at ($cross), not from ($button_x, 443) 16 pixels square"
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
wait_for 20 bash -c "! kill -0 $program_pid 2>/dev/null" || fail "showcase did not end on the exit button"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "showcase ended with exit code $status after the exit button"
[ ! -f rr.bmp ] || fail "showcase wrote rr.bmp although the exit button ended it"
texts=$(sed -E 's/^.{15}//; s/\r$//' tandrel.log | tail -n 3)
# The report's empty line closes the log; $(...) drops it.
[ "$texts" = $'Nyra: user exit.\n. Tandrel: Halt. Zero ExitCode.' ] ||
    fail "tandrel.log does not end with 'Nyra: user exit.' and the normal report: $texts"
echo "showcase_window: a click on the exit button ended showcase with exit code 0 and the report"
