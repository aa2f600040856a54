#!/usr/bin/env bash
# Builds the sample level's walkers' graph (data/Levels/Menu/AI/Path2DAI.pth
# and InfPath2DAI.pth) from the map's collision. Run it after any change of
# the first room's geometry. It runs the built game (build/ or $OLVEX_BUILD)
# once, headless, on a copy of the data, with BuildSampleGraph2D.py doing the
# build.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/datagen/data_copy.sh
cp tools/datagen/BuildSampleGraph2D.py "$work/Scripts/"
rm -f "$work/Levels/Menu/AI/Path2DAI.pth" "$work/Levels/Menu/AI/InfPath2DAI.pth"
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1 \
  ./bin/Olvex -FullScreen:0 "-PythonExecute:import BuildSampleGraph2D" >"$work/run.log" 2>&1) || true
for part in Path2DAI.pth InfPath2DAI.pth; do
  test -s "$work/Levels/Menu/AI/$part" || { tail -20 "$work/run.log" >&2; echo "the graph was not built (no $part)" >&2; exit 1; }
done
grep -E "NUM. (POINTS|LINKS).* 2D" "$work/run.log" || true
cp "$work/Levels/Menu/AI/Path2DAI.pth" "$work/Levels/Menu/AI/InfPath2DAI.pth" data/Levels/Menu/AI/
echo "data/Levels/Menu/AI/Path2DAI.pth remade"
