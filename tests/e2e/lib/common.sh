# Shared helpers of the end-to-end scripts: a work folder, polling with timeouts, and
# stopping only the program this script started.
set -u
work="${KARVEL_WORK_DIR:-$(mktemp -d)}"
# The program reads and writes its settings here, never in the user's own folder.
export XDG_CONFIG_HOME="$work/config"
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
