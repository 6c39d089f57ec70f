# A named pose saved for the bundled mannequin goes into the user's data folder
# ($XDG_DATA_HOME/karvel/poses/mannequin/Karvel.poses), never into the bundled assets, and the
# library then holds it with the bundled poses: --every-pose exports them all.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
figure="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml"
bundled="$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.poses"
own="$XDG_DATA_HOME/karvel/poses/mannequin/Karvel.poses"
name="own-e2e"
cd "$work" || fail "no work folder $work"
rm -rf run.out run.err "$XDG_DATA_HOME" export
[ ! -e "$bundled/$name.pose" ] || fail "$bundled/$name.pose is there before the run"

# Each key goes down, a frame shows that it was seen, and it goes up.
next_frame() {
  local before="$1"
  wait_for 20 "a frame after $2 (\"frame $((before + 1)) drawn\" in run.out)" drawn $((before + 1))
}
start_with_panel "$figure"
before=$(frames)
xdotool keydown ctrl keydown shift keydown s || fail "xdotool keydown ctrl+shift+s failed"
next_frame "$before" "SHIFT+CTRL+S"
xdotool keyup s keyup shift keyup ctrl || fail "xdotool keyup ctrl+shift+s failed"
# The name field takes the keyboard a few frames later: those frames are drawn at once.
sleep 1
before=$(frames)
xdotool type --delay 50 "$name" || fail "xdotool type failed"
next_frame "$before" "typing the name"
# Return held until the pose is written: a press and release between two of the field's
# frames would not reach it (an empty field then saves nothing more).
xdotool keydown Return || fail "xdotool keydown Return failed"
wait_for 20 "the pose to be written (\"pose written to\" in run.out)" grep -q '^pose written to ' run.out
xdotool keyup Return || fail "xdotool keyup Return failed"
status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"

if [ -e "$bundled/$name.pose" ]; then
  # Not left behind in the source tree for the next run.
  rm -f "$bundled/$name.pose" "$bundled/$name.png"
  fail "the pose was written into the bundled assets"
fi
grep -qxF "pose written to \"$own/$name.pose\"" run.out ||
  fail "the pose was not written to $own: $(grep '^pose written to ' run.out)"
[ -s "$own/$name.pose" ] || fail "no $own/$name.pose"
[ -s "$own/$name.png" ] || fail "no thumbnail $own/$name.png"

# The library lists the own pose with the ten bundled ones.
"$KARVEL_BINARY" --export export --every-pose --size 64x48 "$figure" >export.out 2>export.err ||
  fail "the export of every pose failed: $(cat export.err)"
list=$(find export -name poses.txt | head -n 1)
[ -n "$list" ] || fail "no poses.txt in the export"
grep -q " $name\$" "$list" || fail "the own pose is not among the exported poses: $(cat "$list")"
grep -q " standing\$" "$list" || fail "the bundled pose standing is not among the exported poses"
[ "$(wc -l < "$list")" -eq 11 ] || fail "$(wc -l < "$list") poses exported, not 11: $(cat "$list")"
echo "ok: the own pose is in $own and listed with the bundled ones"
