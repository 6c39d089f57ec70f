#!/usr/bin/env bash
# Draws docs/keypoints.png: the key points of one export drawn over its view.png (darkened),
# the mannequin at rest seen from the front and from behind (the figure file's front turned
# away; a pose file would turn it back). Seen points come from skeleton.png; hidden ones
# (v = 1 in keypoints-coco.json) are white rings. Each picture is the program's own headless export.
# Needs ImageMagick and python3.
# Usage: scripts/make_keypoints_picture.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$source_dir/build}" && pwd)"
assets="$source_dir/assets/mannequin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
tiles=()
for side in front behind; do
  attributes=""; [ "$side" = behind ] && attributes=' front="-x"'
  sed "s|<root source=\"mannequin.obj\"|<root source=\"$assets/mannequin.obj\"$attributes|" \
    "$assets/Karvel.xml" > "$work/Karvel.xml"
  "$build/karvel" --export "$work/$side" --size 384x576 "$work/Karvel.xml" \
    > "$work/$side.log" 2>&1 || { echo "karvel failed ($side):"; cat "$work/$side.log"; exit 1; }
  folder="$(dirname "$(ls "$work/$side"/*/view.png | head -1)")"
  rings="$(python3 - "$folder/keypoints-coco.json" <<'PY'
import json, sys
points = json.load(open(sys.argv[1]))["annotations"][0]["keypoints"]
for i in range(0, len(points), 3):
    x, y, v = points[i:i + 3]
    if v == 1:
        print("circle %.1f,%.1f %.1f,%.1f" % (x, y, x + 5, y))
PY
)"
  convert "$folder/view.png" -fill black -colorize 55% \
    "$folder/skeleton.png" -compose lighten -composite \
    -fill none -stroke white -strokewidth 2 -draw "${rings:-point -1,-1}" "$work/$side.png"
  tiles+=(-label "$side" "$work/$side.png")
done
montage "${tiles[@]}" -tile 2x -geometry +4+4 -pointsize 18 \
  -font "$(fc-match -f "%{file}" "Liberation Sans")" "$source_dir/docs/keypoints.png"
echo "wrote docs/keypoints.png"
