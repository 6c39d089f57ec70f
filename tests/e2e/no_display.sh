# With DISPLAY unset and no SDL_VIDEODRIVER, the program must not run invisibly on a
# headless driver: it names the cause on standard error and ends with status 255.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}"

status=0
timeout 30 env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$KARVEL_BINARY" --yes \
  >"$work/nodisplay.out" 2>"$work/nodisplay.err" || status=$?
[ "$status" -ne 124 ] || fail "Karvel still ran after 30 s without a display"
[ "$status" -eq 255 ] || fail "exit status $status without a display, not 255"
grep -q 'no display: DISPLAY is not set' "$work/nodisplay.err" ||
  fail "no message naming the missing display on standard error"
grep 'no display' "$work/nodisplay.err"
echo "exit status 255"
