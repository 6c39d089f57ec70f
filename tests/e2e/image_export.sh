# F12 writes the view without the help overlay as karvel-YYYYMMDD-HHMMSS.png in the working
# directory and names it on standard output; the image matches the last frame's screenshot
# taken once the help is hidden.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
compare="${KARVEL_IMAGE_COMPARE:-$(dirname "$KARVEL_BINARY")/image_compare}"
cd "$work" || fail "no work folder $work"
# The floor grid is the window's alone (F12 leaves it out): off here, the screen and the
# export are the same picture.
mkdir -p "$XDG_CONFIG_HOME/karvel"
printf '[karvel]\nversion=1\nfloor_grid=0\n' >"$XDG_CONFIG_HOME/karvel/settings.ini"
rm -f karvel-*.png shot.png diff.png ./*.out ./*.err
status=0
run_karvel run.out run.err \
  --play "$KARVEL_SOURCE_DIR/tests/e2e/recordings/export_then_hide_help.rec" \
  --screenshot shot.png "$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml" || status=$?
[ "$status" -eq 0 ] || fail "karvel ended with status $status"
line="$(grep '^image written to ' run.out)" || fail "no line names the image"
name="$(sed -n 's/^image written to "\(.*\)"$/\1/p' <<<"$line")"
[[ "$name" =~ ^karvel-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "the image's name \"$name\" is not karvel-YYYYMMDD-HHMMSS.png"
[ -s "$name" ] || fail "no file $name in the working directory"
echo "written: $name"
# The status line along the bottom of the window is not part of the export: the rest of the
# picture must match, and the export must show the view where the line was.
read -r width height < <(identify -format '%w %h\n' shot.png)
status_height=20
convert "$name" -crop "${width}x$((height - status_height))+0+0" +repage export_top.png
convert shot.png -crop "${width}x$((height - status_height))+0+0" +repage shot_top.png
"$compare" export_top.png shot_top.png 0.0001 diff.png ||
  fail "the exported image differs from the screenshot without the overlay (diff.png)"
convert "$name" -crop "${width}x${status_height}+0+$((height - status_height))" +repage export_bottom.png
convert shot.png -crop "${width}x${status_height}+0+$((height - status_height))" +repage shot_bottom.png
! "$compare" export_bottom.png shot_bottom.png 0.05 bottom_diff.png >/dev/null ||
  fail "the export shows the status line"
echo "ok: image export"
