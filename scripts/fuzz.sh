#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer,
# UBSan) and runs each for a bounded number of inputs from its seed corpus:
#   monitor_fuzz  console lines (fuzz/corpus); runs in a scratch directory,
#                 where the lines' "wd" and "wr" files land
#   zip_fuzz      ROM archive images (zip files packed at build time)
# Crash inputs are kept in build/fuzz/artifacts/.
#   FUZZ_RUNS      inputs of monitor_fuzz (default 200000)
#   ZIP_FUZZ_RUNS  inputs of zip_fuzz (default 1000000)
#   FUZZ_TARGETS   the targets to run (default "monitor_fuzz zip_fuzz")
# Exits non-zero on a build failure, a crash or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/fuzz/fuzz

cmake --preset fuzz
cmake --build --preset fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$root/build/fuzz/artifacts"
cd "$scratch"

# run <target> <runs> <max_len> <seed corpus>
run() {
    mkdir -p "corpus_$1"
    "$build/$1" -runs="$2" -max_len="$3" -timeout=10 -artifact_prefix="$root/build/fuzz/artifacts/" \
        "corpus_$1" "$4"
    echo "fuzz.sh: $1, $2 inputs, no crash and no sanitizer report"
}

for target in ${FUZZ_TARGETS:-monitor_fuzz zip_fuzz}; do
    case $target in
    monitor_fuzz) run monitor_fuzz "${FUZZ_RUNS:-200000}" 512 "$root/fuzz/corpus" ;;
    zip_fuzz) run zip_fuzz "${ZIP_FUZZ_RUNS:-1000000}" 8192 "$build/zip_corpus" ;;
    *) echo "fuzz.sh: no target $target" >&2; exit 2 ;;
    esac
done
