#!/usr/bin/env bash
# Draws docs/body-types.png: the mannequin's five body types side by side in the same pose,
# each scaled to its height (taken from its OBJ file), so that their sizes compare. Each
# picture is the program's own pose export (view.png), headless. Needs ImageMagick.
# Usage: scripts/make_body_types_picture.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$source_dir/build}" && pwd)"
assets="$source_dir/assets/mannequin"
pose="$assets/Karvel.poses/contrapposto.pose"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
tallest=0
declare -A height
for type in adult female male child heroic; do
  suffix=""; [ "$type" = adult ] || suffix="-$type"
  height[$type]="$(awk '$1 == "v" { if (min == "" || $3 < min) min = $3; if (max == "" || $3 > max) max = $3 }
                        END { printf "%.4f", max - min }' "$assets/mannequin$suffix.obj")"
  tallest="$(awk -v a="$tallest" -v b="${height[$type]}" 'BEGIN { print (b > a) ? b : a }')"
  "$build/karvel" --pose "$pose" --export "$work/$type" --size 400x800 "$assets/Karvel$suffix.xml" \
    > "$work/$type.log" 2>&1 || { echo "karvel failed on $type:"; cat "$work/$type.log"; exit 1; }
done
tiles=()
for type in adult female male child heroic; do
  view="$(ls "$work/$type"/*/view.png | head -1)"
  # The export frames each figure alike: trimmed to the figure, the tallest 600 pixels high.
  pixels="$(awk -v h="${height[$type]}" -v t="$tallest" 'BEGIN { printf "%d", 600 * h / t }')"
  convert "$view" -trim -resize "x$pixels" -background white -gravity south -extent 400x620 "$work/tile-$type.png"
  tiles+=(-label "$type" "$work/tile-$type.png")
done
montage "${tiles[@]}" -tile 5x -geometry +4+4 -pointsize 18 \
  -font "$(fc-match -f "%{file}" "Liberation Sans")" "$source_dir/docs/body-types.png"
echo "wrote docs/body-types.png"
