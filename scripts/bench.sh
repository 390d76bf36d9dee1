#!/usr/bin/env bash
# Builds the native release preset and measures the interpreter: emulated
# instructions per second, and host instructions per emulated instruction
# under callgrind (counted inside the run loop's run mode only).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native-release >/dev/null
cmake --build --preset native-release >/dev/null
bench=build/native-release/bench/quelm_bench

"$bench" 10000

if command -v valgrind >/dev/null; then
    out=$(mktemp -d)
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
        --toggle-collect='ProcessorCore::runActive()' "$bench" 400 >"$out/bench.txt" 2>"$out/log" || true
    total=$(grep -E '^summary:|^totals:' "$out/callgrind.out" | head -1 | awk '{print $2}')
    executed=$(sed -n 's/^emulated instructions: \([0-9]*\) .*/\1/p' "$out/bench.txt")
    if [ -n "$total" ] && [ -n "$executed" ]; then
        awk -v t="$total" -v n="$executed" 'BEGIN { printf "host instructions per emulated instruction: %.1f\n", t / n }'
    else
        echo "callgrind gave no totals; see $out/log"
    fi
    rm -rf "$out"
fi
