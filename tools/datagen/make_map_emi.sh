#!/usr/bin/env bash
# Compiles the sample level's lighting: the lit map file
# (data/Levels/Menu/Map/Map3D.emi) and its lightmap pages
# (Map3D.0001.LMAP1.tga, .LMAP2.tga, ...) from the map, its lights, its area
# lights (luces.rad) and the settings of Map3D.m3d.ini. Run it after
# changing any of them. It runs the built game (build/ or $OLVEX_BUILD) once,
# headless, on a copy of the data, with the level's "calcular" switched on;
# the compiler's closing question is answered "exit" by LightmapExitAnswer.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/datagen/data_copy.sh
map="$work/Levels/Menu/Map"
rm -f "$map"/*.SM3 "$map"/*.amc "$map"/*.DUM "$map/Map3D.emi" "$map"/Map3D.*.LMAP*.tga
sed -i 's/^calcular = no/calcular = yes/' "$map/Map3D.m3d.ini"
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1 \
  ./bin/Olvex -FullScreen:0 -LightmapExitAnswer:1 "-PythonExecute:import Olvex;Olvex.Exit()" >/dev/null)
test -s "$map/Map3D.emi" || { echo "the map was not compiled" >&2; exit 1; }
rm -f data/Levels/Menu/Map/Map3D.*.LMAP*.tga
cp "$map/Map3D.emi" "$map"/Map3D.*.LMAP*.tga data/Levels/Menu/Map/
echo "data/Levels/Menu/Map/Map3D.emi and its lightmap pages remade"
