#!/usr/bin/env bash
# Whole-program frame rate: the time of `karvel --yes --frames N` minus that of `--frames 1`
# (start-up, loading and shutdown cancel out), over N - 1 frames, for the bundled mannequin
# and the benchmark figures S and M. Runs under Xvfb on a 1280x1024 screen (a 1024x768
# client area), or headless with SDL_VIDEODRIVER=offscreen set (an 800x600 client area).
# Usage: bench/whole_program.sh [BUILD_FOLDER]   (figures go to BUILD_FOLDER/bench-data)
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$source_dir/build}"
karvel="$build/karvel"
data="$build/bench-data"
"$build/make_bench_figure" "$data" S M >/dev/null

run() {  # run FRAMES FIGURE: seconds of one run
  local start end
  start=$(date +%s.%N)
  if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
    "$karvel" --yes --frames "$1" "$2" >/dev/null
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$karvel" --yes --frames "$1" "$2" >/dev/null
  fi
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

printf '%-10s %7s %9s %9s %8s\n' figure frames "t(N) s" "t(1) s" "fps"
for entry in "mannequin $source_dir/assets/mannequin/Karvel.xml 300" \
             "S $data/bench_S.xml 300" "M $data/bench_M.xml 40"; do
  read -r name figure frames <<<"$entry"
  one=$(run 1 "$figure")
  many=$(run "$frames" "$figure")
  fps=$(awk -v n="$frames" -v m="$many" -v o="$one" 'BEGIN { print (n - 1) / (m - o) }')
  printf '%-10s %7d %9.2f %9.2f %8.1f\n' "$name" "$frames" "$many" "$one" "$fps"
done
