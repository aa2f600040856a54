# Sourced by the generators that run the built game on the sample data: makes
# a copy of data/ with the game (build/ or $OLVEX_BUILD) in its bin/, in
# $work, removed when the script ends. Run from the repository's top.
build=${OLVEX_BUILD:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r data/. "$work/"
mkdir -p "$work/bin"
cp "$build/root/bin/Olvex" "$work/bin/"
