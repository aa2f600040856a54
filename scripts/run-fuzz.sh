#!/usr/bin/env bash
# Runs fuzz targets of a libFuzzer build (see fuzz/README.md) for a while
# each, a few at a time, and prints per target its executions, coverage and
# findings. Each run starts from a copy of the target's seeds; what it adds
# and finds stays in the output folder. With -k a run that stops on a finding
# starts again on its corpus until its time is used up.
#   scripts/run-fuzz.sh [-b build] [-t seconds] [-j parallel] [-o out] [-k] [target...]
# (out: <build>/runs by default; targets: all of the build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz seconds=600 parallel=2 out= keep=0
while getopts "b:t:j:o:k" opt; do
  case $opt in
  b) build=$OPTARG ;;
  t) seconds=$OPTARG ;;
  j) parallel=$OPTARG ;;
  o) out=$OPTARG ;;
  k) keep=1 ;;
  *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  set -- $(ls "$build/fuzz" | sed -n 's/^fuzz_//p')
fi
out=${out:-$build/runs}
mkdir -p "$out"
out=$(cd "$out" && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1

run_one() {
  local target=$1 work=$out/$1 round=0 start left
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/findings"
  cp fuzz/corpus/"$target"/* "$work/corpus/" 2>/dev/null || true
  start=$(date +%s)
  left=$seconds
  while [ "$left" -gt 0 ]; do
    round=$((round + 1))
    "$build/fuzz/fuzz_$target" -max_total_time="$left" -timeout=60 -rss_limit_mb=4096 -detect_leaks=0 \
      -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$work/findings/" "$work/corpus" \
      >"$work/log.$round" 2>&1 && break
    [ "$keep" = 1 ] || break
    left=$((seconds - ($(date +%s) - start)))
  done
  echo $(($(date +%s) - start)) >"$work/seconds"
  summarise "$target"
}

summarise() {
  local work=$out/$1
  local runs cov findings slow secs
  runs=$(cat "$work"/log.* | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s}')
  cov=$(cat "$work"/log.* | grep -ao 'cov: [0-9]* ft: [0-9]*' | tail -1)
  # Inputs that only took long (over 10 s on a busy machine) are listed apart.
  findings=$(ls "$work/findings" | grep -vc '^slow-unit-' || true)
  slow=$(ls "$work/findings" | grep -c '^slow-unit-' || true)
  secs=$(cat "$work/seconds")
  printf '%-22s runs %-9s %-22s secs %-5s findings %s (slow inputs %s)\n' "$1" "${runs:-?}" "${cov:-cov: ?}" "$secs" \
    "$findings" "$slow" | tee -a "$out/summary"
}

for target in "$@"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_one "$target" &
done
wait
