#!/usr/bin/env bash
# Builds the mannequin generator and rewrites assets/mannequin/ (mannequin.obj and Karvel.xml,
# the adult, and mannequin-TYPE.obj and Karvel-TYPE.xml for the other body types).
# Usage: scripts/make_mannequin.sh [OUTPUT_FOLDER]
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$source_dir/assets/mannequin}"
build="$source_dir/build"
cmake -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" --target make_mannequin -j6 >/dev/null
mkdir -p "$output"
"$build/make_mannequin" "$output"
echo "wrote the body types into $output"
