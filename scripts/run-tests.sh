#!/usr/bin/env bash
# Sets the machine up, builds everything with the sanitizers and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${OLVEX_TEST_BUILD:-build-test}
unity=OFF
[ "${CI:-}" = "true" ] && unity=ON
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOLVEX_SANITIZE=ON \
      -DCMAKE_UNITY_BUILD=$unity -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 -DOLVEX_WERROR="${OLVEX_WERROR:-OFF}"
jobs=${OLVEX_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
