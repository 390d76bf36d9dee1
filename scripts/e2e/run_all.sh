#!/usr/bin/env bash
# Runs every end-to-end test (scripts/e2e/test_*.sh) against the Windows build
# (QUELM_BUILD_DIR, default build/windows), one after the other; builds
# quelm.exe, the demo ROM and the box text reader first when they are
# missing. Prints one line per test and "N passed, M failed"; exits non-zero
# on any failure.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${QUELM_BUILD_DIR:-$root/build/windows}
export QUELM_BUILD_DIR=$build

if [ ! -f "$build/quelm.exe" ] || [ ! -f "$build/quelm_demo.zip" ] || [ ! -f "$build/rom/boot.map" ] ||
    [ ! -f "$build/tests/quelm_window_text.exe" ]; then
    echo "building quelm.exe and the demo ROM in $build"
    "$root/scripts/install-deps.sh" || { echo "run_all.sh: installing the packages failed" >&2; exit 1; }
    if [ "$build" == "$root/build/windows" ]; then
        (cd "$root" && cmake --preset windows >/dev/null && cmake --build --preset windows --target quelm quelm_demo quelm_window_text) || exit 1
    else
        cmake --build "$build" --target quelm quelm_demo quelm_window_text || exit 1
    fi
fi

mkdir -p "$build/e2e"
passed=0
failed=0
for test in "$here"/test_*.sh; do
    name=$(basename "$test" .sh)
    log=$build/e2e/$name.log
    start=$SECONDS
    if timeout 600 bash "$test" >"$log" 2>&1; then
        echo "PASS $name ($((SECONDS - start)) s)"
        passed=$((passed + 1))
    else
        echo "FAIL $name ($((SECONDS - start)) s), log: $log"
        grep -F 'FAIL' "$log" | head -20 | sed 's/^/    /'
        failed=$((failed + 1))
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
