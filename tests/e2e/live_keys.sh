# The posing tool's keys from a real keyboard: xdotool presses 7 on the keypad, 3 and 1 on the
# main row, 5 on the keypad, SHIFT+R, M, CTRL+S and F12 in the real window. Every key must
# reach an update step as its recorded field (the recording is polled, not slept on), CTRL+S
# must write Karvel.pose beside the figure, F12 an image in the working directory, and the
# program must end with status 0 when closed.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
rec="$work/keys.rec"
cd "$work" || fail "no work folder $work"
rm -rf figure karvel-*.png keys.out keys.err keys.rec
mkdir figure
cp "$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml" "$KARVEL_SOURCE_DIR/assets/mannequin/mannequin.obj" figure/

"$KARVEL_BINARY" --yes --record "$rec" figure/Karvel.xml >keys.out 2>keys.err &
karvel_pid=$!
# The recording starts once the figure is loaded, long after the first window was replaced
# by the multisampled one: only then is the window's id the one that stays.
wait_for 30 "the recording's header in $rec" grep -q '^karvel-input 2$' "$rec"
wait_for 30 "exactly one window titled \"Karvel 1.0\"" one_main_window
window="$(main_window_ids)"
# Keys go to the focused window: without a window manager it is the only one.
xdotool windowfocus --sync "$window" 2>/dev/null || true

mark=0
seen_since_mark() { tail -n +$((mark + 1)) "$rec" | grep -Eq "$1"; }
# key DESCRIPTION FIELD XDOTOOL_KEY: presses and releases the key, each seen by a step.
key() {
  local what="$1" field="$2" name="$3"
  mark=$(wc -l <"$rec")
  xdotool keydown --window "$window" "$name" || fail "xdotool keydown $name failed"
  wait_for 10 "an update step to see $what down ($field=1 in $rec)" seen_since_mark " $field=1( |$)"
  mark=$(wc -l <"$rec")
  xdotool keyup --window "$window" "$name" || fail "xdotool keyup $name failed"
  wait_for 10 "an update step to see $what up ($field=0 in $rec)" seen_since_mark " $field=0( |$)"
}
# held DESCRIPTION FIELD XDOTOOL_KEY: only the press (a modifier held for the next key).
held() {
  mark=$(wc -l <"$rec")
  xdotool keydown --window "$window" "$3" || fail "xdotool keydown $3 failed"
  wait_for 10 "an update step to see $1 held ($2=1 in $rec)" seen_since_mark " $2=1( |$)"
}
released() {
  mark=$(wc -l <"$rec")
  xdotool keyup --window "$window" "$3" || fail "xdotool keyup $3 failed"
  wait_for 10 "an update step to see $1 released ($2=0 in $rec)" seen_since_mark " $2=0( |$)"
}

key "7 on the keypad" key_7 KP_7
key "3 on the main row" key_3 3
key "1 on the main row" key_1 1
key "5 on the keypad" key_5 KP_5
key "5 on the main row" key_5 5
held SHIFT shift Shift_L
key "R" key_r r
released SHIFT shift Shift_L
key "M" key_m m
key "I" key_i i
key "J" key_j j
key "P" key_p p
key "F12" f12 F12
wait_for 10 "the line naming the exported image" grep -q '^image written to "karvel-' keys.out
held CTRL ctrl Control_L
key "S" key_s s
released CTRL ctrl Control_L
wait_for 10 "figure/Karvel.pose" test -s figure/Karvel.pose

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
grep -qx 'pose written to "figure/Karvel.pose"' keys.out || fail "no line names the pose file"
grep -qx 'mirror: no part selected' keys.out || fail "M without a selection said nothing"
image="$(sed -n 's/^image written to "\(.*\)"$/\1/p' keys.out)"
[ -s "$image" ] || fail "no image $image in the working directory"
echo "ok: the posing keys from the keyboard"
