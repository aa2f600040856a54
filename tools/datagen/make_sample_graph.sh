#!/usr/bin/env bash
# Builds the sample level's path graph (data/Levels/Menu/AI/PathAI.pth,
# PathAI1.pth and InfPathAI.pth) from the map's collision. Run it after any
# change of the sample map's geometry. It runs the built game (build/ or
# $OLVEX_BUILD) once, headless, on a copy of the data, with
# BuildSampleGraph.py doing the builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/datagen/data_copy.sh
cp tools/datagen/BuildSampleGraph.py "$work/Scripts/"
rm -rf "$work/Levels/Menu/AI"
mkdir -p "$work/Levels/Menu/AI"
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1 \
  ./bin/Olvex -FullScreen:0 "-PythonExecute:import BuildSampleGraph" >"$work/run.log" 2>&1) || true
for part in PathAI.pth PathAI1.pth InfPathAI.pth; do
  test -s "$work/Levels/Menu/AI/$part" || { tail -20 "$work/run.log" >&2; echo "the graph was not built (no $part)" >&2; exit 1; }
done
mkdir -p data/Levels/Menu/AI
cp "$work/Levels/Menu/AI/PathAI.pth" "$work/Levels/Menu/AI/PathAI1.pth" "$work/Levels/Menu/AI/InfPathAI.pth" \
  data/Levels/Menu/AI/
echo "data/Levels/Menu/AI remade"
