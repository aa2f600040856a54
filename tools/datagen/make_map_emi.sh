#!/usr/bin/env bash
# Remakes the sample level's lit map file (data/Levels/Menu/Map/Map3D.emi)
# after its map changed. The lightmaps are not compiled: the game gathers the
# map's triangles by sector and material and writes them unlit. It runs the
# built game (build/ or $OLVEX_BUILD) once, headless, on a copy of the data.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${OLVEX_BUILD:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r data/. "$work/"
mkdir -p "$work/bin"
cp "$build/root/bin/Olvex" "$work/bin/"
map="$work/Levels/Menu/Map"
rm -f "$map"/*.SM3 "$map/Map3D.emi"
sed -i 's/^calcular = no/calcular = yes/' "$map/Map3D.m3d.ini"
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OLVEX_HEADLESS=1 \
  ./bin/Olvex -FullScreen:0 "-PythonExecute:import Olvex;Olvex.Exit()" >/dev/null)
cp "$map/Map3D.emi" data/Levels/Menu/Map/Map3D.emi
echo "data/Levels/Menu/Map/Map3D.emi remade"
