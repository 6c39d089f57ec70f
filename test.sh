#!/usr/bin/env bash
# Installs what is missing, builds Karvel with its tests and runs every test; then the unit
# and GL tests again under the sanitizers (build-asan), then each fuzzer for 60 s (build-fuzz).
# Arguments go to the first ctest run only.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/bootstrap.sh" --test
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEL_WERROR=ON
cmake --build "$here/build" -j"$(nproc)"
(cd "$here/build" && ctest --output-on-failure -j"$(nproc)" "$@")
"$here/scripts/sanitize.sh"
for target in obj figure gltf pose recording settings image poselibrary; do
  "$here/scripts/fuzz.sh" "$target" 60
done
