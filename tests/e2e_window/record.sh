#!/usr/bin/env bash
# A window session recorded and replayed: showcase in a window under Xvfb with a window manager, driven
# by real X input (xte keys, a click that captures the pointer, xdotool motion, a click, a Ctrl+F5
# picture, Escape), with TANDREL_RECORD writing its input as a script; then showcase headless with that
# script and the same seed. The replay must write the same picture (tandrel-0001.png) and the same
# rr.bmp, byte for byte.
#
#   tests/e2e_window/record.sh path/to/showcase
#
# Needs Debian's xvfb, xdotool, xautomation, openbox and x11-utils (build.sh installs them).
set -euo pipefail

showcase=$(realpath "${1:?usage: record.sh path/to/showcase}")
here=$(dirname "$(realpath "$0")")
# shellcheck source=xserver.sh
source "$here/xserver.sh"
begin_desktop_test record

fail() {
    trap - ERR
    echo "record: FAILED: $*"
    for f in session/err replay/err session.txt; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR

start_xvfb 1920x1080
start_wm
mkdir session replay
(cd session && exec env TANDREL_DISPLAY=window TANDREL_SEED=7 TANDREL_IDLE=0 TANDREL_RECORD="$work/session.txt" \
    "$showcase" > out 2> err) &
program_pid=$!
wid=""
running() {
    wid=$(xdotool search --name '^showcase' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && xdotool getwindowname "$wid" 2>/dev/null | grep -q 'Alt+Enter full screen'
}
wait_for 15 running || fail "no showcase window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 0.5

xte 'keydown Shift_R' 'sleep 1' 'keyup Shift_R'
xte 'keydown Shift_L' 'usleep 300000' 'keyup Shift_L'
click_to_capture || fail "a click did not capture the pointer"
for _ in 1 2 3 4 5; do xdotool mousemove_relative -- 37 23; sleep 0.05; done
xdotool click 1
sleep 0.3
xte 'keydown Control_L' 'key F5' 'keyup Control_L'
wait_for 5 test -s session/tandrel-0001.png || fail "Ctrl+F5 wrote no picture"
xte 'keydown Shift_R' 'usleep 500000' 'keyup Shift_R'
sleep 0.3
xte 'key Escape'
wait_for 30 bash -c "! kill -0 $program_pid 2>/dev/null" || fail "showcase did not end on Escape"
code=0
wait "$program_pid" || code=$?
program_pid=""
[ "$code" -eq 0 ] || fail "the session ended with exit code $code"
[ -s session/rr.bmp ] || fail "the session wrote no rr.bmp"
grep -q '^move ' session.txt && grep -q '^press left' session.txt && grep -q '^down RSHIFT' session.txt &&
    grep -q '^screenshot ' session.txt || fail "the recorded script lacks the session's motion, click, keys or picture"

(cd replay && TANDREL_DISPLAY=headless TANDREL_SEED=7 TANDREL_SCRIPT="$work/session.txt" TANDREL_IDLE=5 \
    timeout 60 "$showcase" > out 2> err) || fail "the replay failed with exit code $?"
cmp -s session/rr.bmp replay/rr.bmp || fail "the replay's rr.bmp differs from the session's"
cmp -s session/tandrel-0001.png replay/tandrel-0001.png || fail "the replay's picture differs from the session's"
echo "record: a session of $(grep -vc '^#' session.txt) script lines replayed headless: the same picture and rr.bmp, byte for byte"
