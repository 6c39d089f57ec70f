#!/usr/bin/env bash
# The whole-program benchmark: builds Release, makes the benchmark figures S, M and L once,
# and prints one table measured in this run (medians over several repetitions):
#   load-to-ready  the figure file, OBJ parse, mesh building and set-up as --info does them
#                  (XMLHierarchy's construction, in-process), beside the std::from_chars
#                  floor parse of the same OBJ file and tinyobjloader's bare parse; and
#                  the whole karvel --info process (start, load, printed tree, exit);
#   load cost      CPU seconds (all threads) and peak resident memory of karvel --info
#                  beside tinyobjloader's parse; heap bytes per triangle once loaded and
#                  the allocations loading makes (BM_LoadCost);
#   update step    XMLHierarchy::Update at rest, dragging the left forearm (collisions off
#                  and on) and orbiting the camera (every outline recomputed), M and L;
#   frames         karvel --yes --frames N at 1024 x 768 (a virtual Xvfb screen, no window
#                  shown), minus a --frames 1 run.
# Usage: bench/run.sh [--cores N | --cpus LIST] [--reps R] [--load-only]
#   --cores N   run everything on the first N cores only (taskset), e.g. 2
#   --cpus LIST run everything on these cores (taskset -c LIST), e.g. 6,7
#   --reps R    repetitions per figure (default 5)
#   --load-only the loading tables alone
# Environment: KARVEL_BENCH_BUILD, the build folder (default build-bench beside bench/).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KARVEL_BENCH_BUILD:-$here/build-bench}"
cores=""
reps=5
load_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="0-$(($2 - 1))"; shift 2 ;;
    --cpus) cores="$2"; shift 2 ;;
    --reps) reps="$2"; shift 2 ;;
    --load-only) load_only=1; shift ;;
    *) echo "usage: bench/run.sh [--cores N | --cpus LIST] [--reps R] [--load-only]" >&2; exit 2 ;;
  esac
done

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target karvel karvel_bench make_bench_figure -j"$(nproc)" >/dev/null
data="$build/bench-data"
"$build/make_bench_figure" "$data" >/dev/null

pin=()
if [ -n "$cores" ]; then
  pin=(taskset -c "$cores")
fi
used_cores="$("${pin[@]}" nproc)"

now_ns() { date +%s%N; }
calc() { awk "BEGIN {print $1}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) print a / b; else print "nan"}'; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Wall milliseconds of one run of the given command, output dropped.
run_ms() {
  local start end
  start=$(now_ns)
  "${pin[@]}" "$@" >/dev/null 2>&1 || true
  end=$(now_ns)
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f\n", (b - a) / 1000000}'
}

# Wall milliseconds, CPU seconds (user + system) and peak resident kB of one run, output dropped.
run_cost() {
  local out
  out=$(mktemp)
  "${pin[@]}" /usr/bin/time -o "$out" -f '%e %U %S %M' "$@" >/dev/null 2>&1 || true
  awk '{printf "%.3f %.3f %d\n", $1 * 1000, $2 + $3, $4}' "$out"
  rm -f "$out"
}

# Medians of the given counters (CSV column names) of the benchmarks matching filter, one
# line per benchmark: name counter...
bench_counters() {
  local filter="$1"
  shift
  "${pin[@]}" "$build/bench/karvel_bench" --benchmark_filter="$filter" \
    --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, -v want="$*" '
      /^name,/ {for (i = 1; i <= NF; ++i) {key = $i; gsub(/"/, "", key); column[key] = i}; n = split(want, names, " "); next}
      /_median"/ {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
        line = name
        for (k = 1; k <= n; ++k) line = line " " $(column[names[k]])
        print line
      }'
}

# Median real time in ms of the benchmarks matching filter (one line per benchmark: name ms).
bench_ms() {
  "${pin[@]}" "$build/bench/karvel_bench" --benchmark_filter="$1" \
    --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      t = $3; u = $5
      if (u == "us") t /= 1000; else if (u == "ns") t /= 1000000; else if (u == "s") t *= 1000
      printf "%s %.4f\n", name, t
    }'
}

echo "Karvel benchmark, $used_cores cores ($(uname -m)), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
printf '%-6s %10s %6s %9s %9s %7s %11s %10s %8s\n' figure triangles MB "ready ms" "floor ms" ratio "tinyobj ms" "--info ms" "/tinyobj"
floor=$(bench_ms 'BM_Floor/')
ready=$(bench_ms 'BM_LoadToReady/')
tiny=$(bench_counters 'BM_TinyObj/' real_time time_unit cpu_s)
costs=$(bench_counters 'BM_LoadCost/' heap_B_per_tri allocations)
pick() { echo "$1" | awk -v p="$2" 'index($1, p) == 1 {print $'"$3"'}'; }
cost_rows=()
index=0
for size in S M L; do
  obj="$data/bench_$size.obj"
  bytes=$(stat -c %s "$obj")
  runs=$(for _ in $(seq "$reps"); do run_cost "$build/karvel" --info "$data/bench_$size.xml"; done)
  info_ms=$(echo "$runs" | awk '{print $1}' | median)
  info_cpu=$(echo "$runs" | awk '{print $2}' | median)
  info_kb=$(echo "$runs" | awk '{print $3}' | median)
  floor_ms=$(pick "$floor" "BM_Floor/$index/" 2)
  ready_ms=$(pick "$ready" "BM_LoadToReady/$index/" 2)
  tiny_ms=$(pick "$tiny" "BM_TinyObj/$index" 2)
  case "$(pick "$tiny" "BM_TinyObj/$index" 3)" in
    us) tiny_ms=$(calc "$tiny_ms / 1000") ;; s) tiny_ms=$(calc "$tiny_ms * 1000") ;;
  esac
  tiny_cpu=$(pick "$tiny" "BM_TinyObj/$index" 4)
  triangles=$("$build/karvel" --info "$data/bench_$size.xml" | awk '/triangles/ {for (k = 1; k < NF; ++k) if ($k == "triangles") s += $(k + 1)} END {print s}')
  printf '%-6s %10s %6.1f %9.0f %9.0f %6.2fx %11.0f %10.0f %7.2fx\n' "$size" "$triangles" \
    "$(calc "$bytes / 1000000")" "$ready_ms" "$floor_ms" "$(ratio "$ready_ms" "$floor_ms")" \
    "${tiny_ms:-nan}" "$info_ms" "$(ratio "$info_ms" "${tiny_ms:-0}")"
  cost_rows+=("$(printf '%-6s %11.2f %11.2f %7.2fx %8.0f %11.0f %11.0f %12.0f' "$size" "$info_cpu" \
    "${tiny_cpu:-nan}" "$(ratio "$info_cpu" "${tiny_cpu:-0}")" "$(calc "$info_kb / 1024")" \
    "$(calc "$info_kb * 1024 / $triangles")" "$(pick "$costs" "BM_LoadCost/$index/" 2)" \
    "$(pick "$costs" "BM_LoadCost/$index/" 3)")")
  index=$((index + 1))
done

echo
printf '%-6s %11s %11s %8s %8s %11s %11s %12s\n' "load" "--info CPU s" "tinyobj CPU" ratio "peak MB" "peak B/tri" "heap B/tri" allocations
printf '%s\n' "${cost_rows[@]}"

if [ "$load_only" = 1 ]; then
  exit 0
fi

echo
printf '%-6s %12s %14s %14s %12s\n' "step" "at rest ms" "drag off ms" "drag on ms" "orbit ms"
steps=$(bench_ms 'BM_Step/')
for size in 1 2; do
  name=$([ $size = 1 ] && echo M || echo L)
  row=()
  for mode in 0 1 2 3; do
    row+=("$(echo "$steps" | awk -v s="$size" -v m="$mode" 'index($1, "BM_Step/size:"s"/mode:"m"/") == 1 {print $2}')")
  done
  printf '%-6s %12.4f %14.3f %14.3f %12.3f\n' "$name" "${row[@]}"
done

echo
# 1024 x 768 is the client area on a 1280 x 1024 screen: a virtual one from Xvfb. Without
# xvfb-run, SDL's offscreen driver gives 800 x 600.
if command -v xvfb-run >/dev/null; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24")
  size="1024 x 768, Xvfb"
else
  display=(env SDL_VIDEODRIVER=offscreen)
  size="800 x 600, offscreen"
fi
printf '%-10s %8s   (%s, llvmpipe)\n' "frames" "fps" "$size"
frames=10
for figure in "$here/assets/mannequin/Karvel.xml" "$data/bench_M.xml" "$data/bench_L.xml"; do
  label=mannequin
  case "$figure" in *bench_M.xml) label=M ;; *bench_L.xml) label=L ;; esac
  one=$(for _ in 1 2 3; do run_ms "${display[@]}" "$build/karvel" --yes --frames 1 "$figure"; done | median)
  many=$(for _ in 1 2 3; do run_ms "${display[@]}" "$build/karvel" --yes --frames $((frames + 1)) "$figure"; done | median)
  printf '%-10s %8.1f\n' "$label" "$(calc "$frames * 1000 / ($many - $one)")"
done
