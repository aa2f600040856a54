#!/usr/bin/env bash
# Sets the machine up, builds everything with the sanitizers and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${OLVEX_TEST_BUILD:-build-test}
unity=OFF
compiler=()
# CI builds with clang and libFuzzer so that both compilers stay clean: gcc
# locally, clang (whose sanitizer catches more) with the fuzz targets in CI.
if [ "${CI:-}" = "true" ]; then
  unity=ON
  OLVEX_CLANG=${OLVEX_CLANG:-ON}
fi
if [ "${OLVEX_CLANG:-OFF}" = "ON" ]; then
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DOLVEX_FUZZ=ON
            -DOLVEX_FUZZ_LIGHT=ON)
fi
# The 150 test, benchmark and fuzz programs share one library of the game and
# keep line tables only, so the build stays near 1.5 GB of disk instead of 11.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOLVEX_SANITIZE=ON "${compiler[@]}" \
      -DCMAKE_UNITY_BUILD=$unity -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 -DOLVEX_WERROR="${OLVEX_WERROR:-OFF}" \
      -DOLVEX_SHARED_GAME=ON -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
jobs=${OLVEX_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
