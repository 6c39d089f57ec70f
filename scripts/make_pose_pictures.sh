#!/usr/bin/env bash
# Draws the bundled pose library with the program: for each pose file in the library folder,
# karvel shows it (the view turned a little to the figure's left) and F12 writes the view;
# make_thumbnail makes the pose's thumbnail from it, and the pictures together become the
# contact sheet docs/poses.png. Needs a display (run it under xvfb-run) and ImageMagick.
# Usage: scripts/make_pose_pictures.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$source_dir/build}" && pwd)"
library="$source_dir/assets/mannequin/Karvel.poses"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP_POSE_VIEWS:-}" ] && trap - EXIT && echo "views in $work"
export XDG_CONFIG_HOME="$work/config"
# The view: a middle drag orbits it a little, then F12 writes it (without overlay and
# status line).
cat > "$work/view.rec" <<'REC'
karvel-input 1
# Orbit a little (middle drag to the right), then write the view with F12.
1 x=400 y=300
2 middle=1
4 x=450 y=296
6 x=500 y=292
8 middle=0
10 f12=1
11 f12=0
13
REC
sheet=()
for pose in "$library"/*.pose; do
  name="$(basename "$pose" .pose)"
  run="$work/run-$name"
  mkdir -p "$run"
  (cd "$run" && "$build/karvel" --yes --pose "$pose" --play "$work/view.rec" \
      "$source_dir/assets/mannequin/Karvel.xml" > log.txt 2>&1) ||
    { echo "karvel failed on $pose (see below)"; cat "$run/log.txt"; exit 1; }
  view="$(ls "$run"/karvel-*.png | head -1)"
  "$build/make_thumbnail" "$view" "$library/$name.png"
  convert "$view" -trim -bordercolor white -border 20 -resize 300x300 \
      -gravity center -extent 300x300 "$work/sheet-$name.png"
  sheet+=(-label "$name" "$work/sheet-$name.png")
done
montage "${sheet[@]}" -tile 5x -geometry +6+6 -pointsize 16 -font "$(fc-match -f "%{file}" "Liberation Sans")" "$source_dir/docs/poses.png"
echo "thumbnails in $library, contact sheet in docs/poses.png"
