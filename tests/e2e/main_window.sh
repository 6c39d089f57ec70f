# The main window seen from outside under Xvfb (1280x1024): title, client size, centring, a
# white picture, the multisample result, and a window manager's close request ending the
# program with status 0 and writing the screenshot asked for.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}"

rm -f "$work/closed.png"
"$KARVEL_BINARY" --yes --screenshot "$work/closed.png" >"$work/main.out" 2>"$work/main.err" &
karvel_pid=$!

# The line comes once the main window (replaced or not) is final.
wait_for 30 "the multisample line on standard output" grep -q '^multisample: ' "$work/main.out"
grep '^multisample: ' "$work/main.out"
wait_for 30 "exactly one window titled \"Karvel 1.0\"" one_main_window
id="$(main_window_ids)"

info="$(xwininfo -id "$id")" || fail "xwininfo could not read window $id"
width="$(awk '/^ *Width:/ {print $2}' <<<"$info")"
height="$(awk '/^ *Height:/ {print $2}' <<<"$info")"
left="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
top="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
echo "client area ${width}x${height} at ${left},${top}"
[ "$width" = 1024 ] && [ "$height" = 768 ] || fail "client area ${width}x${height}, not 1024x768"
[ "$left" = 128 ] && [ "$top" = 128 ] || fail "window at ${left},${top}, not centred at 128,128"
name="$(xdotool getwindowname "$id")"
[ "$name" = "Karvel 1.0" ] || fail "title \"$name\""

# Frames are drawn: the client centre turns white (the window starts black).
centre_white() {
  import -window root "$work/screen.png" &&
    [ "$(convert "$work/screen.png" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' \
      -crop 1x1+640+512 info:)" = "255,255,255" ]
}
wait_for 30 "a white client area in a screenshot of the screen" centre_white

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
echo "closed by WM_DELETE_WINDOW: exit status 0"
size="$(identify -format '%wx%h' "$work/closed.png" 2>/dev/null)" ||
  fail "no screenshot written when the window closed"
[ "$size" = 1024x768 ] || fail "screenshot of ${size}, not 1024x768"
