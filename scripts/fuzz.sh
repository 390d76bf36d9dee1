#!/usr/bin/env bash
# Builds the monitor's fuzz target (preset "fuzz": clang, libFuzzer,
# AddressSanitizer, UBSan) and runs it for a bounded number of inputs from the
# seed corpus in fuzz/corpus. The fuzzer runs in a scratch directory, where
# the lines' "wd" and "wr" files land; crash inputs are kept in build/fuzz/.
#   FUZZ_RUNS  number of inputs (default 200000)
# Exits non-zero on a build failure, a crash or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${FUZZ_RUNS:-200000}

cmake --preset fuzz
cmake --build --preset fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$root/build/fuzz/artifacts"
cd "$scratch"
"$root/build/fuzz/fuzz/monitor_fuzz" -runs="$runs" -max_len=512 -timeout=10 \
    -artifact_prefix="$root/build/fuzz/artifacts/" corpus "$root/fuzz/corpus"
echo "fuzz.sh: $runs inputs, no crash and no sanitizer report"
