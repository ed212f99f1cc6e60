#!/usr/bin/env bash
# The installed game: `cmake --install` into a fresh prefix, then the game started from outside the
# source tree finds its own copy of the assets, runs headless and writes its dump.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/playtown"
test -f "$prefix/share/applications/playtown.desktop"
test -f "$prefix/share/icons/hicolor/256x256/apps/playtown.png"
cd "$prefix"
"$prefix/bin/playtown" --version | grep -q '^playtown [0-9]'
"$prefix/bin/playtown" --headless --frames 3 --data-dir "$prefix/data" --dump "$prefix/d.json" 2>/dev/null
grep -q '"activeScene": *"Logo"' "$prefix/d.json" || { echo "no dump of the first scene"; exit 1; }
grep -q "\"assets\": *\"$prefix/share/playtown/assets\"" "$prefix/d.json" ||
  { echo "not the installed assets: $(grep '"assets"' "$prefix/d.json")"; exit 1; }
