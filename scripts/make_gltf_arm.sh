#!/usr/bin/env bash
# Builds the arm generator and rewrites assets/arm/arm.glb, the rigged glTF test figure.
# Usage: scripts/make_gltf_arm.sh [OUTPUT.glb]
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$source_dir/assets/arm/arm.glb}"
build="$source_dir/build"
cmake -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" --target make_gltf_arm -j6 >/dev/null
mkdir -p "$(dirname "$output")"
"$build/make_gltf_arm" "$output"
echo "wrote $output"
