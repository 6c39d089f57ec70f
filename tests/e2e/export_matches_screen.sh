# F12 writes the picture the screen shows: read back resolved from the multisampled buffer,
# it equals a grab of the window from the X server (no help shown, nothing selected). With a
# part selected the export still shows the figure alone: the same image; and so it does with
# the selection's rotation rings shown.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
compare="${KARVEL_IMAGE_COMPARE:-$(dirname "$KARVEL_BINARY")/image_compare}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
cd "$work" || fail "no work folder $work"
# The floor grid is the window's alone (F12 leaves it out): off here, the screen and the
# export are the same picture.
mkdir -p "$XDG_CONFIG_HOME/karvel"
printf '[karvel]\nversion=1\nfloor_grid=0\n' >"$XDG_CONFIG_HOME/karvel/settings.ini"
rm -f karvel-*.png ./*.out ./*.err screen.png root.png diff*.png

# Help hidden (F1 four times), F12, then a click on the background whose line says that the steps after the
# export ran; the replay lasts far longer than the test, and nothing changes after the click.
printf 'karvel-input 1\n2 f1=1\n3 f1=0\n5 f1=1\n6 f1=0\n8 f1=1\n9 f1=0\n10 f1=1\n11 f1=0\n13 f12=1\n14 f12=0\n16 x=5 y=700 left=1\n17 left=0\n1000000\n' >long.rec
"$KARVEL_BINARY" --yes --play long.rec "$figure" >run.out 2>run.err &
karvel_pid=$!
after_export() { grep -q '^image written to ' run.out && grep -q '^selection: none$' run.out; }
wait_for 60 "the export's line and the click after it" after_export
wait_for 30 "a window titled \"Karvel 1.0\"" one_main_window
id="$(main_window_ids)"
grep -q '^multisample: 4 samples$' run.out || echo "note: $(grep '^multisample' run.out)"
read -r left top <<<"$(xwininfo -id "$id" |
  sed -n 's/^ *Absolute upper-left X: *\([0-9]*\)$/\1/p; s/^ *Absolute upper-left Y: *\([0-9]*\)$/\1/p' | tr '\n' ' ')"
import -window root root.png || fail "import -window root failed"
# The status line along the bottom of the window is not part of an export.
convert root.png -crop "1024x748+$left+$top" +repage screen.png
status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
exported="$(sed -n 's/^image written to "\(.*\)"$/\1/p' run.out)"
[ -s "$exported" ] || fail "no exported image \"$exported\""
convert "$exported" -crop 1024x748+0+0 +repage exported_top.png
"$compare" exported_top.png screen.png 0.0001 diff_screen.png ||
  fail "the exported image differs from the window on the screen (diff_screen.png)"
mv "$exported" plain.png

timeout --kill-after=5 120 "$KARVEL_BINARY" --yes \
  --play "$KARVEL_SOURCE_DIR/tests/e2e/recordings/select_then_export.rec" "$figure" \
  >selected.out 2>selected.err || fail "karvel ended with status $?"
grep -q '^selection: "elbow_ball_l"$' selected.out || fail "the click did not select the forearm"
selected="$(sed -n 's/^image written to "\(.*\)"$/\1/p' selected.out)"
[ -s "$selected" ] || fail "no exported image \"$selected\""
"$compare" "$selected" plain.png 0.0001 diff_selected.png ||
  fail "the export with a selection differs from the one without (diff_selected.png)"
rm -f "$selected"

timeout --kill-after=5 120 "$KARVEL_BINARY" --yes \
  --play "$KARVEL_SOURCE_DIR/tests/e2e/recordings/select_rings_then_export.rec" "$figure" \
  >rings.out 2>rings.err || fail "karvel ended with status $?"
grep -q "^rotation rings: the part's axes$" rings.out || fail "O did not show the rings"
ringed="$(sed -n 's/^image written to "\(.*\)"$/\1/p' rings.out)"
[ -s "$ringed" ] || fail "no exported image \"$ringed\""
"$compare" "$ringed" plain.png 0.0001 diff_rings.png ||
  fail "the export with the rotation rings shown differs from the one without (diff_rings.png)"
echo "ok: the export is the screen's picture, without the selection's colours and rings"
