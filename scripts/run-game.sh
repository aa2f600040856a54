#!/usr/bin/env bash
# Sets the machine up, builds the game and starts it on the sample data.
# Extra arguments go to the game's command line (e.g. -debug:3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${OLVEX_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVEX_TESTS=OFF -DOLVEX_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
exec "$build/root/bin/Olvex" -FullScreen:0 "$@"
