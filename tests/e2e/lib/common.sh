# Shared helpers of the end-to-end scripts: a work folder, polling with timeouts, and
# stopping only the program this script started.
set -u
work="${KARVEL_WORK_DIR:-$(mktemp -d)}"
# The program reads and writes its settings here, never in the user's own folder.
export XDG_CONFIG_HOME="$work/config"
# The user's own poses go here, never into the tester's home.
export XDG_DATA_HOME="$work/data"
# The file chooser inside the window: the desktop's or zenity would wait for a person.
export KARVEL_FILE_DIALOG=window
mkdir -p "$work"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
karvel_pid=""

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

stop_karvel() {
  if [ -n "$karvel_pid" ] && kill -0 "$karvel_pid" 2>/dev/null; then
    kill "$karvel_pid" 2>/dev/null
    wait "$karvel_pid" 2>/dev/null
  fi
}
trap stop_karvel EXIT

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_for() {
  local seconds="$1" what="$2"
  shift 2
  local tries=$((seconds * 10))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "waited ${seconds} s for $what"
    sleep 0.1
  done
}

karvel_running() { kill -0 "$karvel_pid" 2>/dev/null; }
karvel_ended() { ! kill -0 "$karvel_pid" 2>/dev/null; }

# The ids of the program's windows titled exactly "Karvel 1.0".
# xdotool's --pid search also lists the program's other windows (the loading window), so the
# title is compared for each.
main_window_ids() {
  local id
  for id in $(xdotool search --pid "$karvel_pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Karvel 1.0" ] && echo "$id"
  done
  return 0
}
one_main_window() { [ "$(main_window_ids | wc -l)" -eq 1 ]; }

# The main window's client origin on the screen into left and top; at X Y then gives the
# screen position of the client pixel (X, Y).
find_main_window() {
  eval "$(xdotool getwindowgeometry --shell "$(main_window_ids)")"
  left=$X top=$Y
}
at() { echo $((left + $1)) $((top + $2)); }

# An interactive --yes run prints "frame N drawn" for each frame into run.out (in the work
# folder): how many so far, and whether frame N came.
frames() { grep -c '^frame [0-9]* drawn$' "$work/run.out"; }
drawn() { grep -q "^frame $1 drawn$" "$work/run.out"; }

# Starts an interactive --yes run (its output in run.out and run.err, settings of the work
# folder's own) with the arguments given, waits for its first frame and finds its window,
# then shows the tool panel with Tab, held until a step has seen it.
start_with_panel() {
  XDG_CONFIG_HOME="$work/config" "$KARVEL_BINARY" --yes "$@" >"$work/run.out" 2>"$work/run.err" &
  karvel_pid=$!
  wait_for 30 "exactly one window titled \"Karvel 1.0\"" one_main_window
  wait_for 30 "the first frame (\"frame 1 drawn\" in run.out)" drawn 1
  find_main_window
  sleep 1
  local before
  before=$(frames)
  xdotool keydown Tab || fail "xdotool keydown Tab failed"
  wait_for 20 "the panel's frame (\"frame $((before + 1)) drawn\" in run.out)" drawn $((before + 1))
  xdotool keyup Tab || fail "xdotool keyup Tab failed"
  sleep 1
}

# Sends close requests until the program has ended; returns its exit status.
close_and_wait() {
  local tries=150
  while karvel_running; do
    local ids
    ids="$(main_window_ids)"
    [ -n "$ids" ] && python3 "$here/send_close_request.py" $ids
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "waited 15 s for Karvel to end after close requests"
    sleep 0.1
  done
  local status=0
  wait "$karvel_pid" || status=$?
  karvel_pid=""
  return "$status"
}

# run_karvel OUT ERR ARGS...: karvel --yes --print-pose ARGS, its output in OUT and ERR. The
# run must end by itself: a hang is killed (only this process) and fails the test. Returns
# karvel's exit status.
run_karvel() {
  local out="$1" err="$2"
  shift 2
  local status=0
  timeout --kill-after=5 120 "$KARVEL_BINARY" --yes --print-pose "$@" >"$out" 2>"$err" ||
    status=$?
  [ "$status" -ne 124 ] || fail "karvel did not end within 120 s: $*"
  return "$status"
}

# rest_pose_run OUT ERR [FIGURE]: the figure's rest pose, printed after one update step without
# input (the recording $work/quiet.rec, which stays for other runs).
rest_pose_run() {
  local out="$1" err="$2"
  shift 2
  printf 'karvel-input 1\n1\n' >"$work/quiet.rec"
  run_karvel "$out" "$err" --play "$work/quiet.rec" "$@"
}

# The loading window ("Parsing XML") of the program this script started.
loading_ids() { xdotool search --all --pid "$karvel_pid" --name '^Parsing XML$' 2>/dev/null; }
loading_shown() { [ -n "$(loading_ids)" ]; }
# Asks the loading window to go, by its close box or (with "ok") a click on its OK button;
# true once it has gone.
ask_loading_window_to_go() {
  local ids
  ids="$(loading_ids)"
  [ -z "$ids" ] && return 0
  if [ "$1" = ok ]; then
    # OK is the 80x20 button at (160,170) of the 400x200 window.
    eval "$(xdotool getwindowgeometry --shell "$(echo "$ids" | head -1)")"
    xdotool mousemove $((X + 200)) $((Y + 180)) click 1
  else
    python3 "$here/send_close_request.py" $ids
  fi
  return 1
}
# dismiss_loading_window [close|ok]: waits for the loading window, then dismisses it by its
# close box (default) or its OK button. Both are ignored until loading has ended, so it asks
# again until the window has gone.
dismiss_loading_window() {
  local how="${1:-close}"
  wait_for 30 "the loading window titled \"Parsing XML\"" loading_shown
  wait_for 60 "the loading window to go after its $how" ask_loading_window_to_go "$how"
}

# The left forearm's node and every node below it, by first part, as compare_pose.py takes
# them: a drag of the forearm moves the hand and its fingers with it.
left_arm_below_elbow() {
  local nodes="elbow_ball_l,wrist_ball_l" finger segment
  for finger in middle index ring pinky thumb; do
    for segment in 1 2 3; do nodes="$nodes,${finger}_${segment}_ball_l"; done
  done
  echo "$nodes"
}
