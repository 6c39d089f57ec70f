# F12 writes the view without the help overlay as karvel-YYYYMMDD-HHMMSS.png in the working
# directory and names it on standard output; the image matches the last frame's screenshot
# taken once the help is hidden.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"
compare="${KARVEL_IMAGE_COMPARE:-$(dirname "$KARVEL_BINARY")/image_compare}"
cd "$work" || fail "no work folder $work"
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
"$compare" "$name" shot.png 0.0001 diff.png ||
  fail "the exported image differs from the screenshot without the overlay (diff.png)"
echo "ok: image export"
