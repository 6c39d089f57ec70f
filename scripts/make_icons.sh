#!/usr/bin/env bash
# Draws the program's icon from the bundled mannequin, in the hicolor sizes, into
# packaging/icons/<N>x<N>/karvel.png. Needs a build (build/karvel) and imagemagick; run by
# hand after the mannequin's look changes, then look at the pictures before committing them.
# Usage: scripts/make_icons.sh [BUILD_FOLDER]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

SDL_VIDEODRIVER=offscreen "$build/karvel" --export "$work" --size 512x512 \
  --pose "$here/assets/mannequin/Karvel.poses/running.pose" \
  "$here/assets/mannequin/Karvel.xml" >/dev/null
view="$(echo "$work"/running-*/view.png)"
# The figure and its shadow, cut out of the white view, on a white tile with a grey rim.
convert "$view" -fuzz 2% -trim +repage -resize 200x200 "$work/figure.png"
convert -size 256x256 xc:none -fill white -stroke '#5a5a5a' -strokewidth 6 \
  -draw "roundrectangle 8,8 247,247 40,40" "$work/tile.png"
convert "$work/tile.png" "$work/figure.png" -gravity center -compose over -composite \
  "$work/icon.png"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$here/packaging/icons/${size}x${size}"
  convert "$work/icon.png" -resize "${size}x${size}" -strip \
    "$here/packaging/icons/${size}x${size}/karvel.png"
done
echo "icons written to $here/packaging/icons"
