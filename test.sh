#!/usr/bin/env bash
# Installs what is missing, builds Karvel with its tests and runs every test; then the unit
# and GL tests again under the sanitizers (build-asan), with KARVEL_LONG_TESTS=1 a five-minute
# random session there too, then each fuzzer for 60 s (build-fuzz).
# Arguments go to the first ctest run only.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/bootstrap.sh" --test
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEL_WERROR=ON
cmake --build "$here/build" -j"$(nproc)"
(cd "$here/build" && ctest --output-on-failure -j"$(nproc)" "$@")
"$here/scripts/sanitize.sh"
# The five-minute random session on the sanitizer build, only when asked for.
if [ "${KARVEL_LONG_TESTS:-0}" = 1 ]; then
  "$here/scripts/random_session.sh" "$here/build-asan" 300
fi
for target in obj figure gltf pose recording settings image poselibrary; do
  "$here/scripts/fuzz.sh" "$target" 60
done
