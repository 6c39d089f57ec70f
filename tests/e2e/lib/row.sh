# One row of the end-to-end table (declared with karvel_e2e_row in tests/e2e/Rows.cmake):
# runs the real karvel with --yes under this Xvfb, then checks the exit status, the output
# patterns, the printed pose against the rest pose and the screenshot against its reference.
# Usage: row.sh NAME FIGURE OPTIONS RECORDING REFERENCE THRESHOLD POSE [PATTERN...]
# ("-" for a column that does not apply; a pattern starting with "!" must not match, one
# starting with "stderr:" is matched against standard error).
# With KARVEL_UPDATE_REFERENCES=1 a row whose reference is NAME.png writes it instead.
source "$(dirname "$0")/common.sh"
: "${KARVEL_BINARY:?}" "${KARVEL_SOURCE_DIR:?}" "${KARVEL_IMAGE_COMPARE:?}"
name="$1" figure="$2" options="$3" recording="$4" reference="$5" threshold="$6" pose="$7"
shift 7
patterns=("$@")
cd "$work" || fail "no work folder $work"
# A check that failed, told apart from a run that failed: a row expected to fail must fail
# here, not by crashing.
check_fail() { fail "(check) $*"; }
rm -f actual.png diff.png run.out run.err rest.out rest.err

args=()
[ "$recording" = - ] || args+=(--play "$KARVEL_SOURCE_DIR/tests/e2e/recordings/$recording")
[ "$reference" = - ] || args+=(--screenshot "$work/actual.png")
# shellcheck disable=SC2206  # the options column is split on spaces, as written in the table
[ "$options" = - ] || args+=($options)
[ "$figure" = - ] || args+=("$KARVEL_SOURCE_DIR/$figure")
echo "run: karvel --yes --print-pose ${args[*]}"
status=0
run_karvel run.out run.err "${args[@]}" || status=$?
[ "$status" -eq 0 ] || fail "karvel ended with status $status, not 0"

for pattern in "${patterns[@]}"; do
  file=run.out stream="standard output"
  if [ "${pattern:0:7}" = "stderr:" ]; then
    file=run.err stream="standard error" pattern="${pattern:7}"
  fi
  if [ "${pattern:0:1}" = "!" ]; then
    ! grep -Eq -- "${pattern:1}" "$file" || check_fail "$stream has a line matching '${pattern:1}'"
  else
    grep -Eq -- "$pattern" "$file" || check_fail "no line of $stream matches '$pattern'"
  fi
  echo "$stream: '$pattern' ok"
done

if [ "$pose" != - ]; then
  # The rest pose: the same figure after one quiet update step.
  rest_args=()
  [ "$figure" = - ] || rest_args+=("$KARVEL_SOURCE_DIR/$figure")
  rest_pose_run rest.out rest.err "${rest_args[@]}" || fail "the run for the rest pose failed"
    python3 "$here/compare_pose.py" rest.out run.out "$pose" || check_fail "the printed pose ($pose)"
fi

if [ "$reference" != - ]; then
  ref="$KARVEL_SOURCE_DIR/tests/e2e/reference/$reference"
  [ -s actual.png ] || fail "no screenshot written"
  if [ "${KARVEL_UPDATE_REFERENCES:-0}" = 1 ] && [ "$reference" = "$name.png" ]; then
    cp actual.png "$ref"
    echo "reference written: $ref (look at it before committing it)"
  else
    [ -s "$ref" ] || fail "no reference image $ref (see scripts/update_e2e_references.sh)"
    "$KARVEL_IMAGE_COMPARE" actual.png "$ref" "$threshold" diff.png ||
      check_fail "the screenshot differs from $reference; kept $work/actual.png and $work/diff.png"
  fi
fi
echo "ok: $name"
