#!/usr/bin/env bash
# The CPU time an interactive Karvel at rest costs: starts `karvel --yes FIGURE` on the current
# display, waits for its first frame, reads the process's user and system time from /proc over
# SECONDS seconds and prints it as a percentage of one core, then the frames it drew meanwhile
# (interactively nothing is drawn while nothing changes). Then closes it.
# Usage: bench/idle_cpu.sh KARVEL FIGURE [SECONDS]   (run it under xvfb-run or on a desktop)
set -euo pipefail
karvel="$1"
figure="$2"
seconds="${3:-10}"
out="$(mktemp)"
"$karvel" --yes "$figure" >"$out" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
for _ in $(seq 600); do
  grep -q '^frame 1 drawn$' "$out" && break
  sleep 0.1
done
grep -q '^frame 1 drawn$' "$out" || { echo "no first frame within 60 s" >&2; exit 1; }
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
frames() { grep -c '^frame [0-9]* drawn$' "$out"; }
t0=$(ticks) f0=$(frames) s0=$(date +%s%N)
sleep "$seconds"
t1=$(ticks) f1=$(frames) s1=$(date +%s%N)
awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v a="$s0" -v b="$s1" -v f="$((f1 - f0))" \
  'BEGIN {s = (b - a) / 1e9; printf "%.2f %.2f\n", 100 * t / hz / s, f / s}'
