#!/usr/bin/env bash
# The program's logic and the test fakes see the platform only through the
# interfaces in src/platform/*.h: the implementations below it (Qt, D-Bus,
# SDL, PulseAudio, one folder per operating system) are included by
# src/platform itself and by main.cpp, which puts the real platform together,
# and by the tests and benchmarks of those implementations, nowhere else.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/[a-z]+/' src tests/support \
            --include='*.cpp' --include='*.h' |
        grep -vE '^src/platform/|^src/main\.cpp:' || true)
if [ -n "$found" ]; then
    echo "Only src/platform and src/main.cpp may include platform implementations:" >&2
    echo "$found" >&2
    exit 1
fi
echo "platform boundary holds"
