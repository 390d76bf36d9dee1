#!/usr/bin/env bash
# Builds quelm.exe and the demo ROM (Windows preset) and starts quelm.exe
# under Wine from its directory, in the prefix build/windows/wineprefix.
# With no display it starts a private Xvfb and stops it when quelm ends.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh || { echo "run.sh: installing the packages failed" >&2; exit 1; }
cmake --preset windows && cmake --build --preset windows --target quelm quelm_demo || exit 1

export WINEPREFIX=$root/build/windows/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "initialising the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    env -u DISPLAY wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
fi

xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 90 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            sleep 0.1
        done
        if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
            export DISPLAY=:$n
            echo "no display: started Xvfb on :$n"
            break
        fi
        xvfb_pid=
    done
    [ -n "$xvfb_pid" ] || { echo "run.sh: could not start Xvfb" >&2; exit 1; }
fi

cd build/windows
wine quelm.exe
rc=$?
if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
fi
exit $rc
