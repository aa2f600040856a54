#!/usr/bin/env bash
# Builds the test build and runs every test on a busy machine: as many tests
# at once as there are cores, beside as many processes that only burn the
# processor. Reports the tests that failed. The cores are those this script
# may run on, so `taskset -c 0,1 scripts/run-tests-under-load.sh` tries a
# loaded two-core machine. Extra arguments go to ctest (e.g. -R Sample).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OLVEX_TEST_BUILD:-build-test}
cores=$(nproc)

# The build itself runs unloaded; ctest -N only lists the tests it built.
OLVEX_JOBS=${OLVEX_JOBS:-$cores} bash scripts/run-tests.sh -N >/dev/null

burners=()
stop_burners() {
  for pid in "${burners[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${burners[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_burners EXIT
for _ in $(seq "$cores"); do
  (while :; do :; done) &
  burners+=($!)
done
echo "Running the tests with $cores jobs beside $cores busy processes"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1
status=0
ctest --test-dir "$build" --output-on-failure -j "$cores" "$@" || status=$?
stop_burners
trap - EXIT

failed="$build/Testing/Temporary/LastTestsFailed.log"
if [ "$status" -ne 0 ]; then
  echo "== Tests that failed under load:"
  if [ -s "$failed" ]; then sed 's/^[0-9]*:/  /' "$failed"; else echo "  (ctest ended with status $status)"; fi
else
  echo "== Every test passed under load"
fi
exit "$status"
