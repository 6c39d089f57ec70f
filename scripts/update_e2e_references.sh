#!/usr/bin/env bash
# Regenerates the reference images of the end-to-end rows (tests/e2e/reference/) from the
# pictures the current build draws. Look at every changed picture before committing it.
# Usage: scripts/update_e2e_references.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$source_dir/build}"
cmake --build "$build" -j"$(nproc)"
KARVEL_UPDATE_REFERENCES=1 ctest --test-dir "$build" -L e2e --output-on-failure
git -C "$source_dir" status --short tests/e2e/reference/
