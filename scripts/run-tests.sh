#!/usr/bin/env bash
# Sets the machine up, builds everything with the sanitizers and runs every
# test headless.
#
# CI builds with clang (OLVEX_TEST_COMPILER=clang): its fuzz targets are then
# libFuzzer programs whose seeds run as tests, and a second compiler's checks
# run over the whole project. Elsewhere the default is the system compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${OLVEX_TEST_BUILD:-build-test}
unity=OFF
compiler=gcc
if [ "${CI:-}" = "true" ]; then
  unity=ON
  compiler=clang
fi
compiler=${OLVEX_TEST_COMPILER:-$compiler}
options=()
if [ "$compiler" = clang ]; then
  options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DOLVEX_FUZZ=ON)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOLVEX_SANITIZE=ON "${options[@]}" \
      -DCMAKE_UNITY_BUILD=$unity -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 -DOLVEX_WERROR="${OLVEX_WERROR:-OFF}"
jobs=${OLVEX_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
