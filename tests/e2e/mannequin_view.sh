# What ./run.sh shows: the bundled mannequin opened as a user opens it (no --yes). The loading
# window is dismissed with OK, then the main window shows the figure outlined in black with
# its shadow in grey on the white floor, and the first help page in dark blue at the top left.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"

"$KARVEL_BINARY" "$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml" \
  >"$work/view.out" 2>"$work/view.err" &
karvel_pid=$!
wait_for 30 "a window titled \"Karvel 1.0\"" one_main_window
id="$(main_window_ids)"
eval "$(xdotool getwindowgeometry --shell "$id")"
left=$X top=$Y

dismiss_loading_window

# Counts pixels of the screen shot in a client-relative rectangle by class.
count() {  # count W H X Y CLASS
  convert "$work/view.png" -crop "$1x$2+$((left + $3))+$((top + $4))" +repage txt:- |
    awk -v class="$5" -F'[(),]' 'NR > 1 {
      r = $3; g = $4; b = $5
      if (class == "blue" && r < 90 && g < 90 && b > 120) n++
      if (class == "black" && r < 60 && g < 60 && b < 60) n++
      if (class == "grey" && r > 100 && r < 155 && (r - g) ^ 2 < 64 && (g - b) ^ 2 < 64) n++
    } END { print n + 0 }'
}
figure_drawn() {
  import -window root "$work/view.png" &&
    [ "$(count 260 60 0 0 blue)" -gt 100 ] &&
    [ "$(count 1024 708 0 60 black)" -gt 2000 ] &&
    [ "$(count 1024 708 0 60 grey)" -gt 2000 ]
}
wait_for 30 "the outlined, shadowed mannequin and the help header on the screen" figure_drawn
echo "help header $(count 260 60 0 0 blue), outline $(count 1024 708 0 60 black)," \
  "shadow $(count 1024 708 0 60 grey) pixels"

status=0
close_and_wait || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close request, not 0"
