#!/usr/bin/env bash
# Builds the preferences reader's fuzz target with clang and runs it for the
# given number of seconds (default 60) from the seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTOCKWELL_FUZZ=ON -DTOCKWELL_TESTS=OFF \
        -DTOCKWELL_BENCH=OFF >/dev/null
fi
cmake --build build-fuzz --target prefs_reader_fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work/"
build-fuzz/fuzz/prefs_reader_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$work" 2>&1 | tail -n 15
