#!/usr/bin/env bash
# Builds the native release preset and measures the interpreter: emulated
# instructions per second, and host instructions per emulated instruction
# under callgrind (counted inside the run loop's run mode only).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native-release >/dev/null
cmake --build --preset native-release >/dev/null
bench=build/native-release/bench/quelm_bench

"$bench" 50000000

if command -v valgrind >/dev/null; then
    passes=2000000
    out=$(mktemp -d)
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
        --toggle-collect='ProcessorCore::runActive(unsigned long)' "$bench" "$passes" >/dev/null 2>"$out/log" || true
    total=$(grep -E '^summary:|^totals:' "$out/callgrind.out" | head -1 | awk '{print $2}')
    if [ -n "$total" ]; then
        awk -v t="$total" -v n="$passes" 'BEGIN { printf "host instructions per emulated instruction: %.1f\n", t / n }'
    else
        echo "callgrind gave no totals; see $out/log"
    fi
    rm -rf "$out"
fi
