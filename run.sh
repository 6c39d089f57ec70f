#!/usr/bin/env bash
# Installs what is missing, builds Karvel and opens a figure (the bundled mannequin by default).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/bootstrap.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" --target karvel -j"$(nproc)"
if [ $# -eq 0 ]; then
  set -- "$here/assets/mannequin/Karvel.xml"
fi
exec "$here/build/karvel" "$@"
