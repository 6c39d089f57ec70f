#!/usr/bin/env bash
# Rewrites docs/mannequin.png, the README's picture: the program's own screenshot of the
# bundled mannequin at 1024x768 (a 1280x1024 virtual screen), after 30 frames.
# Usage: scripts/make_readme_picture.sh [OUTPUT.png]
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$source_dir/docs/mannequin.png}"
build="$source_dir/build"
cmake -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" --target karvel -j6 >/dev/null
mkdir -p "$(dirname "$output")"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/karvel" --yes --frames 30 \
  --screenshot "$output" "$source_dir/assets/mannequin/Karvel.xml" >/dev/null
echo "wrote $output"
