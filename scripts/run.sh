#!/usr/bin/env bash
# Builds quelm.exe and the demo ROM (Windows preset) and starts quelm.exe
# under Wine from its directory, in the prefix build/windows/wineprefix.
# With no display it starts a private Xvfb and stops it when quelm ends.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/xvfb.sh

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

if [ -z "${DISPLAY:-}" ]; then
    xvfb_start 90 199 24 || { echo "run.sh: could not start Xvfb" >&2; exit 1; }
    echo "no display: started Xvfb on $DISPLAY"
fi

cd build/windows
wine quelm.exe
rc=$?
xvfb_stop
exit $rc
