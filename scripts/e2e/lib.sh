# Shared harness of the end-to-end tests: sourced by every scripts/e2e/test_*.sh.
#
# Each test gets a private Xvfb display (numbers 90-99, the first free one),
# a private Wine prefix copied from a template in the build tree, and a private
# copy of quelm.exe with the demo archive and quelm.ini in a directory of its
# own, so the quelm.ini written at shut-down is the test's own. The cleanup
# ends only what the test started: its Wine server (wineserver -k with its own
# WINEPREFIX) and its Xvfb, by PID.
#
# Environment:
#   QUELM_BUILD_DIR  Windows build directory holding quelm.exe, quelm_demo.zip
#                    and quelm.ini (default: build/windows)
#   E2E_KEEP=1       keep the test's work directory after a pass

E2E_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$E2E_SOURCE_DIR/scripts/xvfb.sh"
E2E_BUILD_DIR=${QUELM_BUILD_DIR:-$E2E_SOURCE_DIR/build/windows}
case $E2E_BUILD_DIR in /*) ;; *) E2E_BUILD_DIR=$PWD/$E2E_BUILD_DIR ;; esac
E2E_DEMO_ZIP=quelm_demo.zip

if [ -x /usr/bin/convert ]; then E2E_CONVERT=/usr/bin/convert; else E2E_CONVERT=convert; fi

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

E2E_NAME=
E2E_WORK=
E2E_APP=
E2E_FAILURES=0
E2E_QUELM_PID=
E2E_RUNNER_PID=
E2E_MAIN_WINDOW=
E2E_CONSOLE_WINDOW=
E2E_SHOT=

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*"; }

# e2e_fail <what>: records a failed check; the test goes on.
e2e_fail() {
    E2E_FAILURES=$((E2E_FAILURES + 1))
    printf '[%s] FAIL: %s\n' "$E2E_NAME" "$*"
}

# e2e_fatal <what>: records a failure and ends the test (cleanup runs).
e2e_fatal() {
    e2e_fail "$*"
    exit 1
}

# e2e_expect_eq <what> <expected> <actual>
e2e_expect_eq() {
    if [ "$2" == "$3" ]; then
        e2e_log "ok: $1"
    else
        e2e_fail "$1: expected [$2], got [$3]"
    fi
}

# e2e_begin <name>: the test's work directory and its cleanup.
e2e_begin() {
    E2E_NAME=$1
    mkdir -p "$E2E_BUILD_DIR/e2e" || exit 1
    E2E_WORK=$(mktemp -d "$E2E_BUILD_DIR/e2e/$E2E_NAME.XXXXXX") || exit 1
    trap e2e_cleanup EXIT
    e2e_log "work directory $E2E_WORK"
}

# e2e_end: the test's verdict as its exit code.
e2e_end() {
    if [ "$E2E_FAILURES" -eq 0 ]; then
        e2e_log "passed"
        exit 0
    fi
    e2e_log "$E2E_FAILURES check(s) failed; screenshots and logs in $E2E_WORK"
    E2E_KEEP=1
    exit 1
}

e2e_cleanup() {
    local rc=$?
    e2e_stop_wine
    e2e_stop_display
    if [ "$rc" -ne 0 ]; then E2E_KEEP=1; fi
    if [ "${E2E_KEEP:-0}" != 1 ] && [ -n "$E2E_WORK" ]; then
        rm -rf "$E2E_WORK"
    fi
}

# e2e_wait_until <seconds> <command>...: polls the command every 0.2 s until
# it succeeds; fails after the given time.
e2e_wait_until() {
    local limit=$1 start
    shift
    start=$(date +%s%N)
    while :; do
        if "$@"; then return 0; fi
        if [ $(( ($(date +%s%N) - start) / 1000000 )) -ge $((limit * 1000)) ]; then return 1; fi
        sleep 0.2
    done
}

# ---- Xvfb ----

# e2e_start_display [depth]: starts Xvfb 1024x768 at the depth (24 or 16) on
# the first free display number of 90-99 and exports DISPLAY.
e2e_start_display() {
    local depth=${1:-24}
    xvfb_start 90 99 "$depth" "$E2E_WORK/xvfb.log" || e2e_fatal "no free X display among :90-:99"
    e2e_log "Xvfb $DISPLAY (depth $depth), pid $XVFB_PID"
}

e2e_stop_display() { xvfb_stop; }

# ---- Wine ----

# The template prefix is initialised once (wineboot -i) and copied per test.
e2e_template_prefix() {
    local template=$E2E_BUILD_DIR/e2e/prefix-template
    (
        flock 9
        if [ ! -f "$template/system.reg" ]; then
            rm -rf "$template"
            mkdir -p "$template"
            echo "[$E2E_NAME] initialising the Wine prefix template $template" >&2
            # No display: nothing of the initialisation needs one.
            env -u DISPLAY WINEPREFIX="$template" wineboot -i </dev/null >/dev/null 2>&1
            env -u DISPLAY WINEPREFIX="$template" wineserver -w
        fi
    ) 9>"$E2E_BUILD_DIR/e2e/prefix-template.lock"
    [ -f "$template/system.reg" ] || e2e_fatal "could not initialise the Wine prefix $template"
    E2E_TEMPLATE_PREFIX=$template
}

# e2e_new_prefix: a fresh private prefix for this test, exported as WINEPREFIX.
e2e_new_prefix() {
    e2e_template_prefix
    cp -a "$E2E_TEMPLATE_PREFIX" "$E2E_WORK/prefix" || e2e_fatal "cannot copy the Wine prefix"
    export WINEPREFIX=$E2E_WORK/prefix
}

# Ends the test's Wine server and every Windows process in its prefix.
e2e_stop_wine() {
    if [ -n "${WINEPREFIX:-}" ] && [ "$WINEPREFIX" == "$E2E_WORK/prefix" ]; then
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
    fi
    if [ -n "$E2E_RUNNER_PID" ]; then
        wait "$E2E_RUNNER_PID" 2>/dev/null
        E2E_RUNNER_PID=
    fi
}

# ---- the program ----

# e2e_stage_app [zip [ini]]: quelm.exe with an archive and a quelm.ini in a
# directory of the test's own (default: the demo archive and its quelm.ini).
e2e_stage_app() {
    local zip=${1:-$E2E_BUILD_DIR/$E2E_DEMO_ZIP} ini=${2:-$E2E_BUILD_DIR/quelm.ini}
    local f
    for f in "$E2E_BUILD_DIR/quelm.exe" "$zip" "$ini"; do
        [ -f "$f" ] || e2e_fatal "missing $f (build the Windows targets quelm and the demo ROM first)"
    done
    E2E_APP=$E2E_WORK/app
    mkdir -p "$E2E_APP"
    cp "$E2E_BUILD_DIR/quelm.exe" "$E2E_APP/quelm.exe"
    cp "$zip" "$E2E_APP/"
    cp "$ini" "$E2E_APP/quelm.ini"
}

# e2e_start_quelm: starts quelm.exe from its directory; E2E_QUELM_PID is the
# Windows process (its Unix pid), its exit code lands in $E2E_WORK/quelm.rc.
e2e_start_quelm() {
    rm -f "$E2E_WORK/quelm.rc" "$E2E_WORK/quelm.pid"
    (
        cd "$E2E_APP" || exit 1
        wine quelm.exe </dev/null >>"$E2E_WORK/wine.out" 2>&1 &
        echo $! >"$E2E_WORK/quelm.pid"
        wait $!
        echo $? >"$E2E_WORK/quelm.rc"
    ) &
    E2E_RUNNER_PID=$!
    e2e_wait_until 10 test -s "$E2E_WORK/quelm.pid" || e2e_fatal "quelm.exe did not start"
    E2E_QUELM_PID=$(cat "$E2E_WORK/quelm.pid")
    e2e_log "quelm.exe started, pid $E2E_QUELM_PID"
}

# e2e_wait_exit <seconds>: waits for quelm.exe to end; E2E_EXIT_CODE holds its
# exit code (as the shell sees it: -1 is 255).
e2e_wait_exit() {
    E2E_EXIT_CODE=
    if ! e2e_wait_until "$1" test -s "$E2E_WORK/quelm.rc"; then
        e2e_fail "quelm.exe did not end within $1 s"
        return 1
    fi
    E2E_EXIT_CODE=$(cat "$E2E_WORK/quelm.rc")
    wait "$E2E_RUNNER_PID" 2>/dev/null
    E2E_RUNNER_PID=
    return 0
}

e2e_quelm_running() { [ ! -s "$E2E_WORK/quelm.rc" ]; }

# ---- windows ----

# e2e_geometry <window>: sets GX GY GW GH (absolute position and size) and GMAP.
e2e_geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    GX=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    GY=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    GW=$(sed -n 's/^ *Width: *//p' <<<"$info")
    GH=$(sed -n 's/^ *Height: *//p' <<<"$info")
    GMAP=$(sed -n 's/^ *Map State: *//p' <<<"$info")
    [ -n "$GX" ] && [ -n "$GW" ]
}

# e2e_windows_of <class>: the visible top-level windows of a WM_CLASS.
e2e_windows_of() {
    xdotool search --onlyvisible --class "^$1\$" 2>/dev/null
}

# The main window, once it has its fitted size: a visible quelm.exe window of
# the program's process whose client area is 256 x 256 (a thin frame around it).
e2e_find_main_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$E2E_QUELM_PID" 2>/dev/null); do
        e2e_geometry "$w" || continue
        [ "$GMAP" == IsViewable ] || continue
        if [ "$GW" -ge 256 ] && [ "$GW" -le 280 ] && [ "$GH" -ge 256 ] && [ "$GH" -le 280 ] &&
            [ $(( (GW - 256) % 2 )) -eq 0 ] && [ "$GW" -eq "$GH" ]; then
            E2E_MAIN_WINDOW=$w
            return 0
        fi
    done
    return 1
}

# The console window: conhost's window titled with the program's path.
e2e_find_console_window() {
    local w
    for w in $(e2e_windows_of conhost.exe); do
        case $(xdotool getwindowname "$w" 2>/dev/null) in
            *quelm.exe)
                e2e_geometry "$w" || continue
                [ "$GMAP" == IsViewable ] || continue
                E2E_CONSOLE_WINDOW=$w
                return 0
                ;;
        esac
    done
    return 1
}

# e2e_wait_windows: waits for the console and the fitted main window, then
# moves the console away from the main window (it opens over it).
e2e_wait_windows() {
    e2e_wait_until 60 e2e_find_console_window || e2e_fatal "the console window did not appear"
    e2e_wait_until 60 e2e_find_main_window || e2e_fatal "the main window did not get its 256 x 256 client area"
    e2e_log "main window $E2E_MAIN_WINDOW, console window $E2E_CONSOLE_WINDOW"
    xdotool windowmove "$E2E_CONSOLE_WINDOW" 340 330
    e2e_wait_until 10 e2e_console_moved || e2e_fail "the console window could not be moved"
    e2e_client_origin
}

e2e_console_moved() {
    e2e_geometry "$E2E_CONSOLE_WINDOW" && [ "$GX" -ge 300 ] && [ "$GY" -ge 300 ]
}

# e2e_client_origin: CX CY, the screen position of the main window's client
# area (the frame is as thick on every side of the 256 x 256 area).
e2e_client_origin() {
    e2e_geometry "$E2E_MAIN_WINDOW" || e2e_fatal "the main window is gone"
    CX=$((GX + (GW - 256) / 2))
    CY=$((GY + (GH - 256) / 2))
}

# ---- the context menu ----

E2E_MENU_TOP=("File" "Emulation" "Window" "Help")
E2E_MENU_File=("Exit")
E2E_MENU_Emulation=("Run" "Stop" "Hard Reset" "Soft Reset" "Priority")
E2E_MENU_Priority=("MC68K" "RTI")
E2E_MENU_MC68K=("Time Critical" "Highest" "High" "Normal" "Low" "Lowest" "Idle")
E2E_MENU_RTI=("Time Critical" "Highest" "High" "Normal" "Low" "Lowest" "Idle")
E2E_MENU_Window=("Maximize" "Minimize" "GFX_SIZE" "WIN_SIZE" "Flip V" "Flip H"
    "R Rotate 000" "R Rotate 090" "R Rotate 180" "R Rotate 270"
    "VI NULL" "VI MEMV" "VI TEST color" "VI TEST alpha")
E2E_MENU_Help=("Version" "zlib")

# e2e_menu_index <label> <items>...: the item's position (separators are not
# counted: the arrow keys pass over them).
e2e_menu_index() {
    local label=$1 i=0 item
    shift
    for item in "$@"; do
        if [ "$item" == "$label" ]; then
            echo "$i"
            return 0
        fi
        i=$((i + 1))
    done
    return 1
}

e2e_keys() {
    local k
    for k in "$@"; do
        xdotool key "$k"
        # A submenu opens a moment after Right; keys sent before are lost.
        if [ "$k" == Right ]; then sleep 0.5; else sleep 0.3; fi
    done
}

# e2e_menu <label>...: right click in the main window's client area, then
# walk the context menu with the keyboard: Down selects the next item (the
# first Down the first item), Right opens a submenu on its first item, Return
# chooses. Example: e2e_menu "Window" "VI TEST color".
e2e_menu() {
    local level=TOP label index k
    local -a keys=()
    local first=1
    for label in "$@"; do
        local -n items="E2E_MENU_$level"
        index=$(e2e_menu_index "$label" "${items[@]}") || e2e_fatal "no menu item \"$label\""
        unset -n items
        if [ "$first" -eq 1 ]; then
            keys+=(Down)
            first=0
        else
            keys+=(Right)
        fi
        for ((k = 0; k < index; k++)); do keys+=(Down); done
        level=${label// /_}
    done
    keys+=(Return)
    e2e_client_origin
    e2e_log "menu: $*"
    xdotool mousemove $((CX + 40)) $((CY + 30))
    sleep 0.2
    xdotool click 3
    e2e_wait_until 10 e2e_menu_open || e2e_fatal "the context menu did not open"
    e2e_keys "${keys[@]}"
    e2e_wait_until 10 e2e_menu_closed || e2e_fail "the context menu did not close after: $*"
}

# Wine shows a context menu as a visible X window of class #32768's process
# (the program's own); we look for a visible window of the process that is
# neither the main window nor the console.
e2e_menu_windows() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$E2E_QUELM_PID" 2>/dev/null); do
        [ "$w" == "$E2E_MAIN_WINDOW" ] && continue
        e2e_geometry "$w" || continue
        [ "$GMAP" == IsViewable ] || continue
        [ "$GW" -gt 1 ] || continue
        echo "$w"
    done
}

e2e_menu_open() { [ -n "$(e2e_menu_windows)" ]; }
e2e_menu_closed() { [ -z "$(e2e_menu_windows)" ]; }

# ---- the console ----

# e2e_monitor <line>: types one line into the console window as a user would:
# a click into the console, the text, Return.
e2e_monitor() {
    e2e_geometry "$E2E_CONSOLE_WINDOW" || e2e_fatal "the console window is gone"
    xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2))
    sleep 0.1
    xdotool click 1
    sleep 0.2
    e2e_log "monitor: $1"
    xdotool type --delay 30 -- "$1"
    xdotool key Return
}

# e2e_file_contains <file> <text>: the file exists and holds the text.
e2e_file_contains() { [ -f "$1" ] && grep -qF -- "$2" "$1"; }

# e2e_wait_file <seconds> <file> <text>
e2e_wait_file() {
    e2e_wait_until "$1" e2e_file_contains "$2" "$3"
}

# e2e_count_in <file> <text>: how many lines hold the text.
e2e_count_in() { grep -cF -- "$2" "$1" 2>/dev/null || true; }

# ---- message boxes ----

# e2e_find_box [caption]: E2E_BOX, a visible window with the caption
# (default "ERROR").
e2e_find_box() {
    E2E_BOX=$(xdotool search --onlyvisible --name "^${1:-ERROR}\$" 2>/dev/null | head -1)
    [ -n "$E2E_BOX" ]
}

e2e_no_box() { ! e2e_find_box "$@"; }

# e2e_box_text [caption]: the text of the open message box with the caption,
# read by a console program of the Windows build.
e2e_box_text() {
    wine "$E2E_BUILD_DIR/tests/quelm_window_text.exe" "${1:-ERROR}" 2>/dev/null | tr -d '\r'
}

# e2e_close_box: a click on the text of the box E2E_BOX (not on its button)
# gives it the keyboard, and Return closes it.
e2e_close_box() {
    e2e_geometry "$E2E_BOX" || return 1
    xdotool mousemove $((GX + 12)) $((GY + 12))
    sleep 0.2
    xdotool click 1
    sleep 0.3
    xdotool key Return
    e2e_wait_until 10 e2e_no_box
}

# ---- screenshots and pixels ----

# e2e_screenshot <name>: the whole screen as $E2E_WORK/<name>.png, and its
# pixels as raw 8-bit RGB in $E2E_WORK/<name>.rgb (E2E_SHOT is the name).
e2e_screenshot() {
    E2E_SHOT=$E2E_WORK/$1
    import -window root "$E2E_SHOT.png" 2>/dev/null || return 1
    "$E2E_CONVERT" "$E2E_SHOT.png" -depth 8 "rgb:$E2E_SHOT.rgb" 2>/dev/null
}

# e2e_pixel <x> <y>: "R,G,B" of a screen pixel of the last screenshot.
e2e_pixel() {
    od -An -tu1 -j $((($2 * 1024 + $1) * 3)) -N3 "$E2E_SHOT.rgb" | awk '{printf "%d,%d,%d", $1, $2, $3}'
}

# e2e_client_pixel <x> <y>: a pixel of the main window's client area.
e2e_client_pixel() { e2e_pixel $((CX + $1)) $((CY + $2)); }

# Expected-pixel lists: "x y R,G,B" lines in client coordinates.
e2e_pixels_match() {
    local shot=$1 x y want
    shift
    e2e_screenshot "$shot" || return 1
    while read -r x y want; do
        [ -z "$x" ] && continue
        [ "$(e2e_client_pixel "$x" "$y")" == "$want" ] || return 1
    done <<<"$1"
    return 0
}

# e2e_expect_picture <what> <shot name> <seconds> <expected list>: takes
# screenshots until every listed client pixel has its value (the picture may
# still be drawn after a menu command), then reports each pixel.
e2e_expect_picture() {
    local what=$1 shot=$2 limit=$3 list=$4 x y want got
    e2e_client_origin
    if e2e_wait_until "$limit" e2e_pixels_match "$shot" "$list"; then
        e2e_log "ok: $what ($shot.png)"
        return 0
    fi
    while read -r x y want; do
        [ -z "$x" ] && continue
        got=$(e2e_client_pixel "$x" "$y")
        [ "$got" == "$want" ] || e2e_fail "$what: client pixel ($x,$y) expected $want, got $got ($E2E_SHOT.png)"
    done <<<"$list"
    return 1
}
