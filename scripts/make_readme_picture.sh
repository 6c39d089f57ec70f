#!/usr/bin/env bash
# Rewrites the README's pictures, the program's own screenshots at 1024x768 (a 1280x1024
# virtual screen) after 30 frames: docs/mannequin.png, the bundled mannequin; docs/hands.png,
# the mannequin with its left hand in the fist preset and the right one pointing
# (docs/fist-and-point.pose), seen a little from its right (docs/hands.rec); and
# docs/gltf-arm.png, the rigged glTF test arm with its elbow bent by docs/gltf-arm.pose; and
# docs/rings.png, the left forearm's rotation rings after a drag along one (docs/rings.rec).
# Usage: scripts/make_readme_picture.sh [OUTPUT_FOLDER]
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$source_dir/docs}"
build="$source_dir/build"
cmake -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" --target karvel -j6 >/dev/null
mkdir -p "$output"
shoot() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/karvel" --yes --frames 30 \
    --screenshot "$@" >/dev/null
}
shoot "$output/mannequin.png" "$source_dir/assets/mannequin/Karvel.xml"
shoot "$output/hands.png" --pose "$source_dir/docs/fist-and-point.pose" --play "$source_dir/docs/hands.rec" \
  "$source_dir/assets/mannequin/Karvel.xml"
shoot "$output/gltf-arm.png" --pose "$source_dir/docs/gltf-arm.pose" "$source_dir/assets/arm/arm.glb"
shoot "$output/rings.png" --play "$source_dir/docs/rings.rec" "$source_dir/assets/mannequin/Karvel.xml"
echo "wrote $output/mannequin.png, $output/hands.png, $output/gltf-arm.png and $output/rings.png"
