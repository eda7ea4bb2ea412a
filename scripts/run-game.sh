#!/usr/bin/env bash
# Builds the game and plays its built-in content headless: without arguments the road of a first
# run (start-up, consent page, menu, a level), otherwise `offroad run` with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target offroad
if [ "$#" -eq 0 ]; then
    set -- --fresh --script tests/e2e/flow_road.play
fi
build/default/offroad run "$@"
