#!/usr/bin/env bash
# Builds the game and plays its built-in content headless from the start-up scene.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target offroad
build/default/offroad run "$@"
