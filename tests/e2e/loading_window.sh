#!/usr/bin/env bash
# The loading window over the main window under Xvfb: centred 400x200, OK clicked from
# outside ends the wait, clicks on the main window count only after the window has closed.
set -euo pipefail
demo="$(dirname "$KARVEL_BINARY")/loading_window_demo"
work="${KARVEL_WORK_DIR:-$(mktemp -d)}"
mkdir -p "$work"
rm -f "$work/go" "$work/out.txt" "$work/err.txt" "$work/loading.png" "$work/waiting.png"

"$demo" "$work/go" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- output:" >&2; cat "$work/out.txt" >&2
  echo "--- errors:" >&2; cat "$work/err.txt" >&2
  exit 1
}
# Waits (30 s at most) for a line of the demo's output that matches the pattern.
wait_for_line() {
  for _ in $(seq 300); do
    grep -q "$1" "$work/out.txt" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the demo ended before printing '$1'"
    sleep 0.1
  done
  fail "no line '$1' within 30 s"
}
find_window() {
  timeout 30 xdotool search --sync --name "$1" | head -1 || fail "no window named '$1'"
}

wait_for_line '^loading ok=0'
dialog=$(find_window '^Parsing XML$')
main=$(find_window '^Karvel 1.0$')
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dx=$X dy=$Y
[ "$WIDTH" = 400 ] && [ "$HEIGHT" = 200 ] || fail "dialog is ${WIDTH}x${HEIGHT}, not 400x200"
[ "$dx" = 440 ] && [ "$dy" = 412 ] || fail "dialog at $dx,$dy, not centred at 440,412"
eval "$(xdotool getwindowgeometry --shell "$main")"
mx=$X my=$Y

# A click on the main window while the dialog is open must not be recorded.
xdotool mousemove $((mx + 40)) $((my + 40)) click 1
import -window root "$work/loading.png"
touch "$work/go"
wait_for_line '^waiting'
sleep 0.3  # only for the picture: the enabled button is painted right after "waiting"
import -window root "$work/waiting.png"
xdotool mousemove $((dx + 200)) $((dy + 180)) click 1
wait_for_line '^closed'
grep -q '^closed left=0 x=0 y=0 input=1$' "$work/out.txt" ||
  fail "main window input was recorded while the dialog was open, or not enabled after it"
xdotool mousemove $((mx + 172)) $((my + 150)) click 1
wait_for_line '^recorded'
grep -q '^recorded left=1 x=172 y=150 focus=1$' "$work/out.txt" ||
  fail "the click on the main window after OK was not recorded where it was made"
wait "$pid" || fail "the demo ended with status $?"
trap - EXIT
echo "ok: screenshots in $work"
