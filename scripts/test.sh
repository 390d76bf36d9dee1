#!/usr/bin/env bash
# Installs what the builds need, then builds and tests everything:
#   native          Debug with AddressSanitizer and UBSan, every unit test
#   tsan            the thread tests under ThreadSanitizer
#   fuzz            the monitor's and the zip reader's fuzz targets, a bounded number of inputs each
#   windows         MinGW-w64 cross build, every test program under Wine
#   e2e             quelm.exe under Wine and Xvfb, driven as a user would
#   native-release  optimised build of the benchmarks (built, not run)
# Exits non-zero if any build or test fails.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

scripts/install-deps.sh || { echo "test.sh: installing the packages failed" >&2; exit 1; }

# Wine: a private prefix in the build tree, quiet, and no Mono or Gecko
# installers (nothing here needs them, and there may be no display).
export WINEPREFIX=$root/build/windows/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

failed=()
summaries=()
timings=()

note() { printf '\n==== %s\n' "$*"; }

# timed <label> <command>...: runs the command and keeps its duration.
timed() {
    local label=$1 start=$SECONDS rc
    shift
    "$@"
    rc=$?
    timings+=("$label: $((SECONDS - start)) s")
    return $rc
}

configure_and_build() {
    local preset=$1
    note "configure and build: $preset"
    cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs"
}

# Runs one preset's tests; prints failures and the summary, keeps the whole
# output in build/<preset>/ctest.log and every test's own output in
# build/<preset>/ctest.xml, from which the real-68000 cases are totalled.
run_tests() {
    local preset=$1 log=$root/build/$1/ctest.log xml=$root/build/$1/ctest.xml
    note "test: $preset"
    rm -f "$xml"
    ctest --preset "$preset" -j "$jobs" --timeout 600 --output-junit "$xml" >"$log" 2>&1
    local rc=$?
    # Everything but the lines of tests that started or passed.
    grep -Ev '^ *Start +[0-9]+:|^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$' "$log"
    local summary oracle
    summary=$(grep -E 'tests passed' "$log" | tail -1)
    summaries+=("$preset: ${summary:-no test summary (see $log)}")
    oracle=$(grep -hoE ': [0-9]+ of [0-9]+ cases passed' "$xml" 2>/dev/null |
        awk '{ p += $2; t += $4; n++ } END { if (n) printf "%d of %d cases in %d files passed", p, t, n }')
    summaries+=("$preset real-68000 cases: ${oracle:-none ran}")
    return $rc
}

# A private Xvfb on the first free display of :80-:89 for the Windows tests
# that need a desktop.
. scripts/xvfb.sh
start_test_display() {
    xvfb_start 80 89 24 || echo "test.sh: no Xvfb display; the Windows tests that need a desktop skip"
}
stop_test_display() {
    [ -n "$XVFB_PID" ] && unset DISPLAY
    xvfb_stop
}

started=$SECONDS

if timed "native build" configure_and_build native; then
    timed "native tests" run_tests native || failed+=("native tests")
else
    failed+=("native build")
fi

timed "tsan" scripts/tsan.sh || failed+=("tsan")
timed "fuzz" scripts/fuzz.sh || failed+=("fuzz")

mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    note "initialising the Wine prefix $WINEPREFIX"
    timed "Wine prefix" wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    failed+=("Wine prefix")
else
    # One Wine server for the whole build and test run, with Wine's own
    # services started here, their output to /dev/null: a service that a test
    # program started would inherit that test's output, and CTest would wait
    # for it to close.
    # The Windows tests that need a desktop get a private Xvfb of their own.
    start_test_display
    wineserver -p </dev/null >/dev/null 2>&1
    trap 'wineserver -k >/dev/null 2>&1 || true; stop_test_display' EXIT
    wineboot </dev/null >/dev/null 2>&1
    windows_built=false
    if timed "windows build" configure_and_build windows; then
        windows_built=true
        timed "windows tests" run_tests windows || failed+=("windows tests")
    else
        failed+=("windows build")
    fi
    wineserver -k >/dev/null 2>&1 || true
    stop_test_display
    trap - EXIT
    if $windows_built; then
        note "end-to-end tests"
        timed "e2e" scripts/e2e/run_all.sh || failed+=("e2e")
    fi
fi

if ! timed "native-release build" configure_and_build native-release; then
    failed+=("native-release build")
fi

note "summary ($((SECONDS - started)) s)"
for s in "${timings[@]}" "${summaries[@]}"; do
    echo "$s"
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "all builds and tests passed"
