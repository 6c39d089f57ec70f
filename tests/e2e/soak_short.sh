# The soak run made short (scripts/soak.sh runs the long one): 5,000 update steps of drags on
# the bundled mannequin with collisions on, replayed; the resident memory after 5,000 steps
# must be within 1 % of what it was after 1,000, the printed pose finite.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}"

# 50 steps past the last reading, so that the program is still running when it is taken.
python3 "$here/soak_recording.py" 5050 "$work/soak.rec" || fail "no soak recording"
python3 "$here/soak_run.py" "$KARVEL_BINARY" "$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml" \
  "$work/soak.rec" "$work" 1000 5000 1000 || fail "the short soak run"
echo "ok: soak_short"
