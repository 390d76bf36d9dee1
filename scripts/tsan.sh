#!/usr/bin/env bash
# Builds the thread tests with ThreadSanitizer (preset "tsan") and runs them;
# any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan
cmake --build --preset tsan
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" build/tsan/tests/quelm_thread_tests
