# The soak run made short (scripts/soak.sh runs the long one): two loops of drags on the
# bundled mannequin with collisions on and part of a third (about 6,500 update steps),
# replayed; what the heap holds after each step of the third loop must be within the bound of
# what it held after the same step of the second, the printed pose finite.
source "$(dirname "$0")/lib/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}" "${KARVEL_HEAP_PROBE:?}"

python3 "$here/soak_recording.py" 6550 "$work/soak.rec" || fail "no soak recording"
python3 "$here/soak_run.py" "$KARVEL_BINARY" "$KARVEL_SOURCE_DIR/assets/mannequin/Karvel.xml" \
  "$work/soak.rec" "$work" "$KARVEL_HEAP_PROBE" || fail "the short soak run"
echo "ok: soak_short"
