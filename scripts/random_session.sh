#!/usr/bin/env bash
# The long random session: a seeded random recording (clicks, drags with every button and
# modifier, the controls' keys, Tab, the tool panel, body type switches, F11, F12, the wheel)
# replayed on the sanitizer build of karvel under its own Xvfb for SECONDS of wall time, then
# closed. Fails on a sanitizer report, a crash, 10 s without a frame or VmRSS growing from
# the first minute to the last past tests/e2e/lib/random_session_run.py's bound.
# Usage: scripts/random_session.sh [BUILD_ASAN_FOLDER [SECONDS]]   (default build-asan, 300)
# KARVEL_SESSION_SEED=S repeats a session. The run's files go to BUILD_ASAN_FOLDER/random-session;
# the recording stays there when the run fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build-asan}" && pwd)"
seconds="${2:-300}"
if [ ! -x "$build/karvel" ] || [ ! -f "$build/libkarvel_heap_probe.so" ]; then
  echo "no $build/karvel or $build/libkarvel_heap_probe.so: build first (scripts/sanitize.sh)" >&2
  exit 1
fi
seed="${KARVEL_SESSION_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
work="$build/random-session"
rm -rf "$work"
mkdir -p "$work"
# A copy of the mannequin and its body types: CTRL+S and the panel's named poses write beside
# the figure file.
cp -r "$here/assets/mannequin" "$work/figure"
# First, that the checks fail where they must, on a stand-in for karvel.
python3 "$here/tests/e2e/lib/random_session_selftest.py" "$work/selftest" >"$work/selftest.log" ||
  { cat "$work/selftest.log"; echo "FAIL: the random session's own checks" >&2; exit 1; }
rm -rf "$work/selftest"
# Far more steps than the time allows (a replay draws one frame a step, some 20 a second
# here): the run closes the window when the time is up.
python3 "$here/tests/e2e/lib/random_session_recording.py" "$seed" $((seconds * 200)) \
  "$work/session.rec"
status=0
bash "$here/tests/e2e/lib/with_xvfb.sh" python3 "$here/tests/e2e/lib/random_session_run.py" \
  "$build/karvel" "$work/figure/Karvel.xml" "$work/session.rec" "$work" \
  "$build/libkarvel_heap_probe.so" "$seconds" | tee "$work/session.log" || status=$?
# What F11 and F12 wrote is no evidence; the recording is, when the run failed.
rm -rf "$work/scratch"
if [ "$status" -eq 0 ]; then
  rm -f "$work/session.rec"
  echo "ok: random session, seed $seed"
else
  echo "FAIL: random session, seed $seed: replay with KARVEL_SESSION_SEED=$seed $0, or play $work/session.rec" >&2
fi
exit "$status"
