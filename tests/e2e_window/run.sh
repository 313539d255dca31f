#!/usr/bin/env bash
# The real-window end-to-end test: fpsbench in an SDL2 X11 window under Xvfb, driven by real X input.
#
#   tests/e2e_window/run.sh path/to/fpsbench
#
# 1. fpsbench runs headless with an input script that pushes the pointer to the top-left corner,
#    writes the display (page 0 there), holds the left button, writes it again (page 1), and presses
#    the right button to go on to the measurement: these are the reference pictures.
# 2. fpsbench runs in a window on a fresh Xvfb server. xdotool clicks into the window (the click
#    captures the pointer), moves it far up and left, holds the left button, then presses the right
#    one; xte (xautomation) presses Ctrl+F5 (a screenshot) and Ctrl+F10 (the pointer let go), since
#    xdotool sends left modifiers along with right ones.
#    The window is captured with ImageMagick's import at each step and compared, pixel for pixel at
#    the window's scale, with the headless picture of the same display memory; the hotkey's
#    screenshot (tandrel-0001.png) must equal the headless picture too.
# 3. Both runs must print their console line, "     N.NN frames per second", and the window's
#    (paced like a PCI display adapter of the mid-1990s) between 60 and 120 frames per second.
# 4. The window as people treat it: a 320 x 200 mode opens at 4:3 (a whole scale across, the stretch
#    down) and with TANDREL_ASPECT=0 at its own shape; a window destroyed under fpsbench
#    (xdotool windowclose) and the X server killed under a running program both end it with exit
#    code 0, as closing the window does. The 320 x 200 program is the host tests' window probe
#    (tests/host/window_probe_test.cpp), beside fpsbench in the build. TANDREL_E2E_XSERVER_LOSS=0
#    leaves out the X server's end (the summary line then does not claim it).
#
# Needs Debian's xvfb, xdotool, xautomation and imagemagick (build.sh installs them). Exits 0 when
# everything matched, 1 with the reason otherwise.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
fpsbench=$(realpath "${1:?usage: run.sh path/to/fpsbench}")
probe=$(dirname "$fpsbench")/../tests/test_host
[ -x "$probe" ] || { echo "e2e_window: $probe (the window probe) is missing: build test_host"; exit 1; }
for tool in Xvfb xdotool xte import compare; do
    command -v "$tool" >/dev/null || { echo "e2e_window: $tool is missing (install xvfb, xdotool, xautomation, imagemagick)"; exit 1; }
done
# ImageMagick's own convert (a stand-in of the same name may come first in PATH).
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert)

# shellcheck source=xserver.sh
source "$here/xserver.sh"

work=$(mktemp -d /tmp/tandrel-e2e.XXXXXX)
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

fail() {
    trap - ERR
    echo "e2e_window: FAILED: $*"
    for f in headless.out window.out window.err probe.out destroyed.out destroyed.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}
# A command that fails where nothing expected it says so, instead of ending the test silently.
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR

# The console line: the rate right-aligned in ten characters with two decimals.
check_rate_line() {
    grep -Eq '^ *[0-9]+\.[0-9]{2} frames per second$' "$1" || fail "$1 has no rate line"
    local field
    field=$(grep -E 'frames per second$' "$1" | sed -E 's/ frames per second$//')
    [ ${#field} -eq 10 ] || fail "the rate in $1 is not ten characters wide: '$field'"
}

rate_of() { grep -E 'frames per second$' "$1" | awk '{print $1}'; }

# --- 1. The headless reference pictures ------------------------------------------------------------

cat > reference.txt <<'EOF'
# The pointer to the top-left corner (the driver clamps it), then page 0 and page 1 written.
wait 5 ticks
move -2000 -2000
wait 3 frames
screenshot page0.png
press left
wait 3 frames
screenshot page1.png
release left
# fpsbench ends its browsing on the right button alone, then measures for ten seconds.
press right
wait 2 frames
release right
EOF
TANDREL_DISPLAY=headless TANDREL_SCRIPT=reference.txt timeout 60 "$fpsbench" > headless.out 2>&1 ||
    fail "the headless run failed"
[ -f page0.png ] && [ -f page1.png ] || fail "the headless run wrote no pictures"
check_rate_line headless.out

# --- 2. The window under Xvfb ----------------------------------------------------------------------

start_xvfb

TANDREL_DISPLAY=window "$fpsbench" > window.out 2> window.err &
program_pid=$!
find_window fpsbench window.err
window_size="${WIDTH}x${HEIGHT}"
wait_for 5 title_says 'right button: measure' || fail "the title does not name fpsbench's right button"
wait_for 5 title_says 'click in the window to capture the mouse' || fail "the title does not say how to capture the mouse"

# Waits until the window shows the headless picture $1 at the window's scale.
window_shows() {
    local reference=$1 capture=$2
    "$convert" "$reference" -scale "$((scale * 100))%" "big-$reference"
    matches() {
        import -window "$wid" "$capture" 2>/dev/null &&
            [ "$(compare -metric AE "big-$reference" "$capture" null: 2>&1)" = "0" ]
    }
    wait_for 10 matches
}

click_to_capture || fail "a click did not capture the mouse"
for _ in 1 2 3 4; do xdotool mousemove_relative -- -500 -500; sleep 0.05; done
window_shows page0.png window-page0.png || fail "the window does not show page 0 as the headless display does"

xte 'keydown Control_L' 'key F5' 'keyup Control_L'
wait_for 5 test -s tandrel-0001.png || fail "Ctrl+F5 wrote no screenshot"
sleep 0.2
[ "$(compare -metric AE page0.png tandrel-0001.png null: 2>&1)" = "0" ] ||
    fail "the Ctrl+F5 screenshot differs from the headless picture"

xte 'keydown Control_L' 'key F10' 'keyup Control_L'
wait_for 5 title_says 'click in the window to capture the mouse' || fail "Ctrl+F10 did not release the mouse"
click_to_capture || fail "a second click did not capture the mouse again"

xdotool mousedown 1
window_shows page1.png window-page1.png || fail "the window does not show page 1 while the left button is held"
xdotool mouseup 1
window_shows page0.png window-page0-again.png || fail "the window does not go back to page 0"

xdotool mousedown 3
sleep 0.2
xdotool mouseup 3
wait_for 40 bash -c "! kill -0 $program_pid 2>/dev/null" || fail "fpsbench did not end after the measurement"
wait "$program_pid" || fail "fpsbench ended with exit code $?"
program_pid=""

# --- 3. The console lines --------------------------------------------------------------------------

check_rate_line window.out
rate=$(rate_of window.out)
awk -v r="$rate" 'BEGIN { exit !(r >= 60 && r <= 120) }' ||
    fail "the paced window run reports $rate frames per second, not 60 to 120"
# --- 4. The window as people treat it --------------------------------------------------------------

# Starts the window probe (a 320 x 200 program that waits for a key) with the settings given.
start_probe() {
    env "$@" TANDREL_DISPLAY=window "$probe" --gtest_also_run_disabled_tests \
        --gtest_filter='DISABLED_WindowProbe.*' > probe.out 2>&1 &
    program_pid=$!
}
# (head may close the pipe before xdotool has written every match: that is no failure.)
probe_id() { xdotool search --name '^tandrel-probe' 2>/dev/null | head -n1 || true; }
probe_open() { [ -n "$(probe_id)" ]; }
# The window's full title is set once SDL has the window and its renderer: the program runs.
probe_running() { xdotool getwindowname "$(probe_id)" 2>/dev/null | grep -q 'Alt+Enter full screen'; }
# Whether the probe's window has the size $1 x $2 at a whole scale of at least 2.
probe_shape_is() {
    local w=$1 h=$2
    eval "$(xdotool getwindowgeometry --shell "$(probe_id)" 2>/dev/null)" || return 1
    local s=$((WIDTH / w))
    [ "$s" -ge 2 ] && [ "$WIDTH" -eq $((w * s)) ] && [ "$HEIGHT" -eq $((h * s)) ]
}
# Waits for the program to end and checks it ended with exit code 0.
ends_normally() {
    local what=$1
    wait_for 40 bash -c "! kill -0 $program_pid 2>/dev/null" || fail "the program did not end when $what"
    local code=0
    wait "$program_pid" || code=$?
    program_pid=""
    [ "$code" -eq 0 ] || fail "the program ended with exit code $code when $what, not 0"
}

start_probe TANDREL_ASPECT=1
wait_for 15 probe_open || fail "no window of the 320 x 200 probe appeared"
wait_for 10 probe_shape_is 320 240 || fail "320 x 200 is shown at ${WIDTH}x${HEIGHT}, not 4:3 at a whole scale"
aspect_size="${WIDTH}x${HEIGHT}"
xdotool windowclose "$(probe_id)"
ends_normally "its window was destroyed"

start_probe TANDREL_ASPECT=0
wait_for 15 probe_open || fail "no window of the square-pixel probe appeared"
wait_for 10 probe_shape_is 320 200 || fail "with TANDREL_ASPECT=0, 320 x 200 is shown at ${WIDTH}x${HEIGHT}"
xdotool windowclose "$(probe_id)"
ends_normally "its square-pixel window was destroyed"

TANDREL_DISPLAY=window "$fpsbench" > destroyed.out 2> destroyed.err &
program_pid=$!
find_window fpsbench destroyed.err
xdotool windowclose "$wid"
ends_normally "fpsbench's window was destroyed"

ended_with_code_0="a destroyed window ends"
if [ "${TANDREL_E2E_XSERVER_LOSS:-1}" != 0 ]; then
    start_probe TANDREL_ASPECT=1
    wait_for 15 probe_open || fail "no probe window appeared for the end of the X server"
    wait_for 15 probe_running || fail "the probe's window never got its full title"
    stop_xvfb
    ends_normally "the X server went away"
    ended_with_code_0="a destroyed window and a lost X server end"
fi

echo "e2e_window: window $window_size (scale $scale) matched the headless pictures;" \
     "headless $(rate_of headless.out), window $rate frames per second; 320 x 200 at $aspect_size;" \
     "$ended_with_code_0 the program with exit code 0"
