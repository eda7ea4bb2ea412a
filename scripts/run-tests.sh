#!/usr/bin/env bash
# Builds and runs every test: the normal build with gcc, then with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer, which also builds the fuzz targets and runs each for a short
# fixed time. The playtests that drive whole routes or missions and the vehicle feel trial run in
# the normal build only: under the sanitizers each takes minutes, more than CI's budget on two
# cores allows (the sanitize test preset leaves them out by name). The long runs (an hour of
# soak, a thousand kills) are left to `ctest --preset long`; docs/reliability.md has them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in default sanitize; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
ctest --preset fuzz -j "$jobs"
