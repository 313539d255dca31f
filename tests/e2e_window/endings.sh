#!/usr/bin/env bash
# How showcase's window ends and where it opens, under Xvfb with a window manager (openbox), driven
# by real X input.
#
#   tests/e2e_window/endings.sh path/to/showcase
#
# 1. The window fits: on desktops of 800 x 600, 1366 x 768 and 1920 x 1200 (one Xvfb each), the
#    window of the modes 640 x 200 (30005: 4:3), 640 x 480, 1600 x 1200 and 2048 x 1536 lies wholly
#    inside the screen, its frame (_NET_FRAME_EXTENTS) included.
# 2. Every end writes its report: on the error screen of an exhausted heap (TANDREL_HEAP_MB=1, run-time
#    error 203) the window closed through the window manager (Alt+F4) and the window destroyed
#    (xdotool windowclose) each end the program with 203 and the error's report in the log; SIGINT,
#    SIGTERM and SIGHUP end a running window with 130, 143 and 129, the signal's notice and the report.
#
# Needs Debian's xvfb, xdotool, xautomation, openbox and x11-utils (build.sh installs them). Exits 0
# when everything held, 1 with the reason otherwise.
set -euo pipefail

showcase=$(realpath "${1:?usage: endings.sh path/to/showcase}")
here=$(dirname "$(realpath "$0")")
# shellcheck source=xserver.sh
source "$here/xserver.sh"
begin_desktop_test endings

fail() {
    trap - ERR
    echo "endings: FAILED: $*"
    for f in run/out run/err run/tandrel.log; do [ -f "$f" ] && { echo "--- $f"; cat -A "$f"; }; done
    exit 1
}
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR

# Starts showcase in a fresh folder run/ with the settings given (tandrel.ini from $ini when set).
start_showcase() {
    rm -rf run && mkdir run
    [ -n "${ini:-}" ] && printf '%s' "$ini" > run/tandrel.ini
    (cd run && exec env "$@" TANDREL_DISPLAY=window "$showcase" > out 2> err) &
    program_pid=$!
}
showcase_id() { xdotool search --name '^showcase' 2>/dev/null | head -n1 || true; }
# The window's full title is set once SDL has the window and its renderer.
showcase_running() { xdotool getwindowname "$(showcase_id)" 2>/dev/null | grep -q 'Alt+Enter full screen'; }
# Waits for the program's end; sets code.
ended() {
    wait_for 30 bash -c "! kill -0 $program_pid 2>/dev/null" || fail "showcase did not end when $1"
    code=0
    wait "$program_pid" || code=$?
    program_pid=""
}
log_has() { grep -qF -- "$1" run/tandrel.log; }

# --- 1. The window fits the desktop -----------------------------------------------------------------

# Whether the window with its frame lies inside a screen of $1 x $2.
inside_screen() {
    local id extents left right top bottom
    id=$(showcase_id)
    [ -n "$id" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || return 1
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<< "$extents"
    placed="${WIDTH}x${HEIGHT}+${X}+${Y} frame $extents"
    [ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] &&
        [ $((X + WIDTH + right)) -le "$1" ] && [ $((Y + HEIGHT + bottom)) -le "$2" ]
}

fitted=()
for desktop in 800x600 1366x768 1920x1200; do
    start_xvfb "$desktop"
    start_wm
    for mode in 30005 30009 30014 30015; do
        ini=$(printf '[TandInfo]\r\nGrModeFPC=%s\r\n' "$mode")
        start_showcase TANDREL_IDLE=0
        wait_for 15 showcase_running || fail "no window of mode $mode on $desktop"
        placed=""
        wait_for 15 inside_screen "${desktop%x*}" "${desktop#*x}" ||
            fail "the window of mode $mode lies outside the $desktop screen: $placed"
        fitted+=("$mode on $desktop: $placed")
        kill -TERM "$program_pid"
        ended "it got SIGTERM"
        [ "$code" -eq 143 ] || fail "SIGTERM ended the window with $code, not 143"
    done
    ini=""
    stop_xvfb
done

# --- 2. The ends ------------------------------------------------------------------------------------

start_xvfb 1920x1080
start_wm

# The heap too small for the virtual screen: the error screen waits for Ctrl + right Shift.
for how in "Alt+F4" "windowclose"; do
    start_showcase TANDREL_HEAP_MB=1 TANDREL_IDLE=0
    wait_for 15 showcase_running || fail "no window for the error screen"
    sleep 1  # the error screen is up and waiting
    kill -0 "$program_pid" 2>/dev/null || fail "showcase did not wait on its error screen"
    if [ "$how" = "Alt+F4" ]; then
        # The window manager closes the window that has the focus; on a loaded machine the focus may
        # come late, so the keys are pressed again until the program ends.
        for _ in 1 2 3 4 5; do
            xdotool windowactivate --sync "$(showcase_id)" 2>/dev/null || true
            xte 'keydown Alt_L' 'key F4' 'keyup Alt_L'
            wait_for 3 bash -c "! kill -0 $program_pid 2>/dev/null" && break
        done
    else
        xdotool windowclose "$(showcase_id)"
    fi
    ended "its window went ($how) on the error screen"
    [ "$code" -eq 203 ] || fail "the window's end ($how) on the error screen gave exit code $code, not 203"
    log_has ". Tandrel: Fatal program error: Heap overflow error at \$" || fail "no error report in the log after $how"
    grep -q 'Runtime error 203 at' run/out || fail "no run-time error line on the console after $how"
done

for signal in INT:130 TERM:143 HUP:129; do
    start_showcase TANDREL_IDLE=0
    wait_for 15 showcase_running || fail "no window for SIG${signal%:*}"
    kill "-${signal%:*}" "$program_pid"
    ended "it got SIG${signal%:*}"
    [ "$code" -eq "${signal#*:}" ] || fail "SIG${signal%:*} ended the window with $code, not ${signal#*:}"
    log_has ": Tandrel: SIG${signal%:*} signal received..." || fail "no notice of SIG${signal%:*} in the log"
    log_has " at \$00000000." || fail "no report after SIG${signal%:*}"
done

echo "endings: the window fits (${fitted[*]}); the window's end on the error screen keeps 203 and its" \
     "report (Alt+F4, destroyed); SIGINT, SIGTERM, SIGHUP give 130, 143, 129 and their reports"
