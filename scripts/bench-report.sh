#!/usr/bin/env bash
# Builds in Release, runs every benchmark program several times and prints one
# table of the figures that have goals (bench/goals.txt): the median of the
# runs, their spread and whether the median meets the goal, under the
# machine's core count and load average at the start.
#
#   OLVEX_BENCH_REPS=N      runs of each program (default 3)
#   OLVEX_BENCH_LOAD=N      N busy processes run beside the benchmarks, for a
#                           report on a loaded machine (default 0)
#   OLVEX_BENCH_BUILD=DIR   the build folder (default build-rel)
#   OLVEX_BENCH_PREBUILT=1  use the programs already in DIR/bench as they are
#   OLVEX_BENCH_FILTER=RE   only the programs whose name matches RE
#   OLVEX_BENCH_OUT=DIR     keep every run's output and JSON results in DIR
# Extra arguments go to every benchmark after --benchmark_min_time=0.1, the
# time of a benchmark that sets none itself (e.g. --benchmark_min_time=0.01).
# The run fails only when a benchmark program stops with an error; a missed
# goal shows in the table.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OLVEX_BENCH_BUILD:-build-rel}
reps=${OLVEX_BENCH_REPS:-3}
load=${OLVEX_BENCH_LOAD:-0}
filter=${OLVEX_BENCH_FILTER:-.}
if [ "${OLVEX_BENCH_PREBUILT:-0}" != 1 ]; then
  bash scripts/setup.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${OLVEX_JOBS:-$(nproc)}"
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1

out=${OLVEX_BENCH_OUT:-$(mktemp -d)}
mkdir -p "$out"
rm -f "$out"/bench_*.json "$out/seconds.txt"
busy=()
finish() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${OLVEX_BENCH_OUT:-}" ] || rm -rf "$out"
}
trap finish EXIT
for ((i = 0; i < load; ++i)); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done

cores=$(nproc)
loadavg=$(cut -d' ' -f1-3 /proc/loadavg)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
stopped=()
for bench in "$build"/bench/bench_*; do
  [ -x "$bench" ] || continue
  name=$(basename "$bench")
  [[ $name =~ $filter ]] || continue
  for ((rep = 1; rep <= reps; ++rep)); do
    start=$EPOCHREALTIME
    if ! "$bench" --benchmark_out="$out/$name.$rep.json" --benchmark_out_format=json --benchmark_min_time=0.1 "$@" \
        >"$out/$name.$rep.log" 2>&1; then
      stopped+=("$name")
      echo "== $name stopped in run $rep:"
      tail -n 20 "$out/$name.$rep.log"
      break
    fi
    awk -v n="$name" -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%s %.2f\n", n, b - a }' >>"$out/seconds.txt"
  done
done

python3 scripts/bench-table.py --goals bench/goals.txt --results "$out" \
  --header "build $build_type ($build), $reps runs per program, $cores cores, load average at start $loadavg, $load busy processes added"
if [ ${#stopped[@]} -gt 0 ]; then
  echo "Benchmark programs that stopped: ${stopped[*]}"
  exit 1
fi
