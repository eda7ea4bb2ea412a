#!/usr/bin/env bash
# Builds the game and plays it in a window (`offroad play` with the arguments given). On a
# machine without a display it says so and plays the road of a first run headless instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target offroad
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "play.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the road of a" \
         "first run headless instead" >&2
    exec build/default/offroad run --fresh --script tests/e2e/flow_road.play
fi
exec build/default/offroad play "$@"
