#!/usr/bin/env bash
# The soak run: replays a session of drags on the bundled mannequin with collisions on (F2),
# its loop of about 3,000 steps repeated to 100,000 update steps, one per drawn frame, under
# its own Xvfb (1280x1024, so the window is 1024x768). What the heap holds is logged after
# every frame; the run fails when, step for step, the last loop holds more than the second by
# more than the bound a loop, when the printed pose is not finite or when no drag was refused.
# It takes about an hour with llvmpipe (rendering dominates), so ./test.sh runs only the short
# variant (tests/e2e/soak_short.sh, about 6,500 steps).
# Usage: scripts/soak.sh [BUILD_FOLDER [STEPS]]     (default build, 100000)
# Leaves the recording, the heap log, the readings (soak.log) and the program's output in
# BUILD_FOLDER/soak.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
steps="${2:-100000}"
if [ ! -x "$build/karvel" ] || [ ! -f "$build/libkarvel_heap_probe.so" ]; then
  echo "no $build/karvel or $build/libkarvel_heap_probe.so: build first (./test.sh or cmake)" >&2
  exit 1
fi
work="$build/soak"
mkdir -p "$work"
python3 "$here/tests/e2e/lib/soak_recording.py" "$steps" "$work/soak.rec"
bash "$here/tests/e2e/lib/with_xvfb.sh" python3 "$here/tests/e2e/lib/soak_run.py" \
  "$build/karvel" "$here/assets/mannequin/Karvel.xml" "$work/soak.rec" "$work" \
  "$build/libkarvel_heap_probe.so" | tee "$work/soak.log"
