# The window can be resized: after the window system sizes it to 800x500 the program draws at
# that size, keeps the vertical field of view and the target (the figure stays in the centre,
# as tall in proportion to the window as at the start), and --screenshot writes the new size.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
cd "$work" || fail "no work folder $work"
rm -f shot.png ./*.out ./*.err

# A click on the background in step 3 says, by its line, that update steps run; the replay
# lasts far longer than the test.
printf 'karvel-input 1\n2 x=5 y=700 left=1\n3 left=0\n1000000\n' >long.rec
"$KARVEL_BINARY" --yes --play long.rec --screenshot shot.png \
  "$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml" >run.out 2>run.err &
karvel_pid=$!
steps_run() { grep -q '^selection: none$' run.out; }
wait_for 60 "the line of the click in step 3" steps_run
wait_for 30 "a window titled \"Karvel 1.0\"" one_main_window
id="$(main_window_ids)"
xdotool windowsize "$id" 800 500 || fail "xdotool windowsize failed"
window_resized() { xwininfo -id "$id" | grep -q 'Width: 800' && xwininfo -id "$id" | grep -q 'Height: 500'; }
wait_for 30 "the window to be 800x500" window_resized
# The close request comes after the resize in the program's event queue: the screenshot taken
# at the close shows the resized window.
status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
[ -s shot.png ] || fail "no screenshot written"
size="$(identify -format '%wx%h' shot.png)"
[ "$size" = 800x500 ] || fail "the screenshot is $size, not 800x500"

# The figure's outlines (dark pixels below the help header): width, height, left, top.
outline_box() {
  convert "$1" -crop "+0+$2" +repage -colorspace gray -threshold 15% -negate -trim \
    -format '%w %h %X %Y' info:
}
read -r w h x y <<<"$(outline_box shot.png 60 | tr -d +)"
y=$((y + 60))
# At the start (1024x768) the outlines span 521 of 768 rows, centred at 0.50 of the width
# and 0.51 of the height.
python3 - "$w" "$h" "$x" "$y" <<'PY' || fail "the figure is not framed as at the start (box ${w}x${h}+${x}+${y})"
import sys
w, h, x, y = (int(v) for v in sys.argv[1:])
centre_x = (x + w / 2) / 800
centre_y = (y + h / 2) / 500
height = h / 500
print("centre %.3f %.3f, height %.3f of the window" % (centre_x, centre_y, height))
ok = abs(centre_x - 0.500) < 0.01 and abs(centre_y - 0.506) < 0.015 and abs(height - 0.678) < 0.015
sys.exit(0 if ok else 1)
PY
echo "ok: resized to $size, the figure stays framed"
