# Private Xvfb displays for the scripts; sourced, not run.
#   xvfb_start FIRST LAST DEPTH [LOG]  starts Xvfb 1024x768 at DEPTH bits on the
#       first free display number from FIRST to LAST, waits until it answers,
#       exports DISPLAY and keeps its process id in XVFB_PID; fails if none
#       came up.
#   xvfb_stop  ends that Xvfb by its process id.

XVFB_PID=

xvfb_start() {
    local first=$1 last=$2 depth=$3 log=${4:-/dev/null} n
    for n in $(seq "$first" "$last"); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "1024x768x$depth" -nolisten tcp >"$log" 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 100); do
            if [ -e "/tmp/.X11-unix/X$n" ] && DISPLAY=:$n xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=:$n
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        # Taken meanwhile by someone else, or it did not come up: try the next one.
        xvfb_stop
    done
    return 1
}

xvfb_stop() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    fi
}
