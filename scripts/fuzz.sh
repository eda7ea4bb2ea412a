#!/usr/bin/env bash
# Runs the fuzz targets for longer than CI does: every target, or the ones named, for SECONDS
# each (default 600), one after another, on the sanitize build.
#   scripts/fuzz.sh [SECONDS] [SceneLoader|LangFile|PlaytestScript|PreferencesFile ...]
# New inputs that reach new code go to build/sanitize/tests/fuzz/corpus/<target>; a crash, leak
# or hang leaves its input in build/sanitize/tests/fuzz/artifacts and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(SceneLoader LangFile PlaytestScript PreferencesFile)
cmake --preset sanitize >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
cmake -DOFFROAD_FUZZ_SECONDS="$seconds" build/sanitize >/dev/null
trap 'cmake -DOFFROAD_FUZZ_SECONDS=30 build/sanitize >/dev/null' EXIT
for target in "${targets[@]}"; do
    ctest --test-dir build/sanitize -R "^fuzz\.(folders|$target)\$" --output-on-failure
done
