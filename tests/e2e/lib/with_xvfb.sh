#!/usr/bin/env bash
# Runs a command under an Xvfb of its own (1280x1024x24) and passes on its exit status. The
# server picks a free display number itself (-displayfd): runs started at the same moment
# (other checkouts' tests on a shared machine) never race for one number, as xvfb-run -a can.
# Usage: with_xvfb.sh COMMAND [ARGUMENT...]
set -uo pipefail
dir="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.err" &
server=$!
# The number is written once the server accepts connections.
for _ in $(seq 600); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display="$(head -n 1 "$dir/display" 2>/dev/null)"
if [ -z "$display" ]; then
  echo "FAIL: Xvfb did not start"
  cat "$dir/xvfb.err"
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
export DISPLAY=":$display"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"
