#!/usr/bin/env bash
# The soak run: replays a session of drags on the bundled mannequin with collisions on (F2),
# its loop of about 3,000 steps repeated to 100,000 update steps, one per drawn frame, under
# its own Xvfb (1280x1024, so the window is 1024x768). VmRSS is read from outside after 1,000
# steps, every 5,000 after that and after 100,000; the run fails when the last reading is not
# within 1 % of the first, when the printed pose is not finite or when no drag was refused.
# It takes about an hour with llvmpipe (rendering dominates), so ./test.sh runs only the short
# variant (tests/e2e/soak_short.sh, 5,000 steps).
# Usage: scripts/soak.sh [BUILD_FOLDER [STEPS]]     (default build, 100000)
# Leaves the recording, the readings (soak.log) and the program's output in BUILD_FOLDER/soak.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
steps="${2:-100000}"
if [ ! -x "$build/karvel" ]; then
  echo "no $build/karvel: build first (./test.sh or cmake)" >&2
  exit 1
fi
work="$build/soak"
mkdir -p "$work"
# 50 steps past the last reading, so that the program is still running when it is taken.
python3 "$here/tests/e2e/lib/soak_recording.py" "$((steps + 50))" "$work/soak.rec"
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$here/tests/e2e/lib/soak_run.py" \
  "$build/karvel" "$here/assets/mannequin/Karvel.xml" "$work/soak.rec" "$work" 1000 "$steps" \
  5000 | tee "$work/soak.log"
