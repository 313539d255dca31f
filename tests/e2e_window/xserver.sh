# Sourced by the window tests: an Xvfb server of the test's own, and the program's window found on it.
#
#   wait_for SECONDS COMMAND...  runs COMMAND every 0.1 s until it succeeds; fails after SECONDS
#   start_xvfb [WxH]             starts Xvfb on a free display (1920x1080 unless told): sets xvfb_pid,
#                                exports DISPLAY
#   stop_xvfb                    ends that server and its window manager (for the sourcing script's
#                                cleanup)
#   start_wm                     starts openbox on that server and waits until it manages windows
#   find_window NAME ERRORS      waits until the window whose title begins with NAME is shown; sets wid,
#                                WIDTH, HEIGHT and scale (the window must be 640 x 480 at a whole scale
#                                of at least 2); ERRORS is the program's stderr, which says when it fell
#                                back to headless
#   title_says TEXT              whether the window's title holds TEXT
#   click_to_capture             clicks into the window until the title says the mouse is captured
#   begin_desktop_test NAME      for the tests with a window manager: checks their X tools, makes the work
#                                folder $work and goes there, and on exit ends $program_pid (when set),
#                                the server and the folder
#
# The sourcing script defines fail MESSAGE (report and exit 1) and runs from its work folder.

xvfb_pid=""
wm_pid=""
program_pid=""
work=""

begin_desktop_test() {
    local name=$1 tool
    for tool in Xvfb xdotool xte xprop openbox; do
        command -v "$tool" >/dev/null ||
            { echo "$name: $tool is missing (install xvfb, xdotool, xautomation, x11-utils, openbox)"; exit 1; }
    done
    work=$(mktemp -d "/tmp/tandrel-$name.XXXXXX")
    trap end_desktop_test EXIT
    cd "$work"
}

end_desktop_test() {
    [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}

wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

start_xvfb() {
    exec 3> display.txt
    Xvfb -displayfd 3 -screen 0 "${1:-1920x1080}x24" -nolisten tcp > xvfb.log 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    wait_for 10 test -s display.txt || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 display.txt)"
}

stop_xvfb() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    wm_pid=""
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_wm() {
    command -v openbox >/dev/null || fail "openbox is missing (build.sh installs it)"
    openbox --sm-disable > openbox.log 2>&1 &
    wm_pid=$!
    wait_for 10 wm_running || fail "openbox did not start"
}

window_name=""
# (head may close the pipe before xdotool has written every match: that is no failure.)
window_id() { xdotool search --name "^$window_name" 2>/dev/null | head -n1 || true; }
window_open() { [ -n "$(window_id)" ]; }
window_shown() { xdotool search --onlyvisible --name "^$window_name" >/dev/null 2>&1; }

find_window() {
    window_name=$1
    wait_for 15 window_open || fail "no $window_name window appeared"
    wid=$(window_id)
    grep -q 'running headless' "$2" && fail "the window did not open"
    wait_for 10 window_shown || fail "the window is not shown"
    eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT
    scale=$((WIDTH / 640))
    [ "$scale" -ge 2 ] && [ "$WIDTH" -eq $((640 * scale)) ] && [ "$HEIGHT" -eq $((480 * scale)) ] ||
        fail "the window is ${WIDTH}x${HEIGHT}, not 640x480 at a whole scale of at least 2"
}

title_says() { xdotool getwindowname "$wid" | grep -q "$1"; }

# The window may still be mapping when the first click comes: click again until the title says so.
click_to_capture() {
    local tries
    for tries in 1 2 3 4 5; do
        xdotool mousemove --window "$wid" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
        wait_for 2 title_says 'mouse captured, Ctrl+F10 releases it' && return 0
    done
    return 1
}
