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
#   many parts     loading figures of 10,000, 40,000 and 100,000 small parts (target: the
#                  100,000 load within 12 times the 10,000 one);
#   mannequin      load-to-ready and a drag step with collisions on, the bundled mannequin
#                  beside the 17-node one it was before it had hands;
#   update step    XMLHierarchy::Update at rest, dragging the left forearm (collisions off
#                  and on) and orbiting the camera (every outline recomputed), M and L;
#   frames         at 1024 x 768 (a virtual Xvfb screen), mannequin, M and L, each with the
#                  shader and the fixed-function path, with 4 samples and without: frames per
#                  second of an interactive run at rest (nothing changes: none), of --frames N
#                  (every turn draws), of replayed orbits and of replayed drags with
#                  collisions on (one frame per step), each minus a run without those frames;
#   idle           the CPU time of an interactive run at rest, from /proc (bench/idle_cpu.sh);
#   f3d            the same orbit replayed by f3d on the same OBJ files (installed by
#                  scripts/bootstrap.sh --bench; the row is left out without it).
# Usage: bench/run.sh [--cores N | --cpus LIST] [--reps R]
#                     [--load-only | --many-parts-only | --frames-only]
#   --cores N   run everything on the first N cores only (taskset), e.g. 2
#   --cpus LIST run everything on these cores (taskset -c LIST), e.g. 6,7
#   --reps R    repetitions per figure (default 5; the frame rows take the median of 3)
#   --load-only the loading tables alone
#   --many-parts-only  the many-parts rows alone
#   --frames-only  the frames, idle and f3d rows alone
# A benchmark or run that fails or is killed is reported at once on standard error with its
# row and what it printed; its row says "failed" where it has no result, the other rows are
# still measured, and the script exits with status 1 at the end.
# Environment: KARVEL_BENCH_BUILD, the build folder (default build-bench beside bench/).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KARVEL_BENCH_BUILD:-$here/build-bench}"
cores=""
reps=5
load_only=0
frames_only=0
many_only=0
usage="usage: bench/run.sh [--cores N | --cpus LIST] [--reps R] [--load-only | --many-parts-only | --frames-only]"
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="0-$(($2 - 1))"; shift 2 ;;
    --cpus) cores="$2"; shift 2 ;;
    --reps) reps="$2"; shift 2 ;;
    --load-only) load_only=1; shift ;;
    --frames-only) frames_only=1; shift ;;
    --many-parts-only) many_only=1; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done

# Every failed run is written here as it happens; at exit they are listed once more and the
# status is 1. An unexpected stop names its line, so that nothing ends without a word.
failures="$(mktemp)"
finish() {
  local status=$?
  if [ -s "$failures" ]; then
    echo "bench: $(wc -l <"$failures") failed:" >&2
    sed 's/^/bench:   /' "$failures" >&2
    [ "$status" = 0 ] && status=1
  fi
  rm -f "$failures"
  exit "$status"
}
trap finish EXIT
trap 'echo "bench: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR

# fail ROW STATUS [OUTPUT]: reports a run of row that ended with status, and the end of what
# it printed on standard error.
fail() {
  local row="$1" status="$2" output="${3:-}" why
  if [ "$status" -gt 128 ]; then
    why="killed by signal $((status - 128)) (SIG$(kill -l $((status - 128)) 2>/dev/null || echo '?'))"
  else
    why="exit status $status"
  fi
  {
    echo "bench: $row failed: $why"
    if [ -n "$output" ] && [ -s "$output" ]; then tail -n 20 "$output" | sed 's/^/bench:   | /'; fi
  } >&2
  echo "$row: $why" >>"$failures"
}

# f3d for the comparison row of the frames; nothing is installed when everything is present.
if [ "$load_only" = 0 ] && [ "$many_only" = 0 ]; then
  "$here/scripts/bootstrap.sh" --bench || echo "bench: scripts/bootstrap.sh --bench failed" >&2
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target karvel karvel_bench make_bench_figure -j"$(nproc)" >/dev/null
data="$build/bench-data"
"$build/make_bench_figure" "$data" >/dev/null
# The runs read their settings from here, not from the user's own file (samples=N there
# would change the default runs).
export XDG_CONFIG_HOME="$data/config"

pin=()
if [ -n "$cores" ]; then
  pin=(taskset -c "$cores")
fi
used_cores="$("${pin[@]}" nproc)"

now_ns() { date +%s%N; }
calc() { awk "BEGIN {print $1}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) print a / b; else print "nan"}'; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Wall milliseconds of one run of the given command, standard output dropped; a failed run
# is reported (with its standard error) and gives no line.
run_ms() {
  local start end status=0 err
  err=$(mktemp)
  start=$(now_ns)
  "${pin[@]}" "$@" >/dev/null 2>"$err" || status=$?
  end=$(now_ns)
  if [ "$status" = 0 ]; then
    awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f\n", (b - a) / 1000000}'
  else
    fail "$*" "$status" "$err"
  fi
  rm -f "$err"
}

# Wall milliseconds, CPU seconds (user + system) and peak resident kB of one run, output
# dropped; a failed run is reported and gives no line.
run_cost() {
  local out err status=0
  out=$(mktemp)
  err=$(mktemp)
  "${pin[@]}" /usr/bin/time -o "$out" -f '%e %U %S %M' "$@" >/dev/null 2>"$err" || status=$?
  if [ "$status" = 0 ]; then
    awk '{printf "%.3f %.3f %d\n", $1 * 1000, $2 + $3, $4}' "$out"
  else
    fail "$*" "$status" "$err"
  fi
  rm -f "$out" "$err"
}

# The CSV of karvel_bench's medians of the benchmarks matching filter; a failed or killed run
# is reported under row, and the benchmarks it finished are still given. A benchmark that
# ended with an error is reported by its name.
bench_csv() {  # bench_csv ROW FILTER
  local row="$1" filter="$2" out err status=0
  out=$(mktemp)
  err=$(mktemp)
  "${pin[@]}" "$build/bench/karvel_bench" --benchmark_filter="$filter" \
    --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv >"$out" 2>"$err" || status=$?
  [ "$status" = 0 ] || fail "$row (karvel_bench --benchmark_filter='$filter')" "$status" "$err"
  awk -F, '
    /^name,/ {for (i = 1; i <= NF; ++i) {key = $i; gsub(/"/, "", key); column[key] = i}; next}
    column["error_occurred"] && $column["error_occurred"] == "true" {print $1 ": " $column["error_message"]}
  ' "$out" | sort -u | while read -r line; do
    echo "bench: $row failed: $line" >&2
    echo "$row: $line" >>"$failures"
  done
  cat "$out"
  rm -f "$out" "$err"
}

# With one repetition there are no aggregates: the single rows stand for the medians.
single=$([ "$reps" = 1 ] && echo 1 || echo 0)

# Medians of the given counters (CSV column names) of the benchmarks matching filter, one
# line per benchmark: name counter...
bench_counters() {
  local filter="$1"
  shift
  bench_csv "$filter" "$filter" |
    awk -F, -v want="$*" -v single="$single" '
      /^name,/ {for (i = 1; i <= NF; ++i) {key = $i; gsub(/"/, "", key); column[key] = i}; n = split(want, names, " "); next}
      /_median"/ || (single && /^"/ && !/_(mean|median|stddev|cv)"/) {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
        line = name
        for (k = 1; k <= n; ++k) line = line " " $(column[names[k]])
        print line
      }'
}

# Median real time in ms of the benchmarks matching filter (one line per benchmark: name ms).
bench_ms() {
  bench_csv "$1" "$1" |
    awk -F, -v single="$single" '/_median"/ || (single && /^"/ && !/_(mean|median|stddev|cv)"/) {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      t = $3; u = $5
      if (u == "us") t /= 1000; else if (u == "ns") t /= 1000000; else if (u == "s") t *= 1000
      printf "%s %.4f\n", name, t
    }'
}

echo "Karvel benchmark, $used_cores cores ($(uname -m)), $(date -u '+%Y-%m-%d %H:%M UTC')"
if [ "$frames_only" = 0 ]; then
if [ "$many_only" = 0 ]; then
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
  info="$data/info_$size.txt"
  status=0
  "$build/karvel" --info "$data/bench_$size.xml" >"$info" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "karvel --info bench_$size.xml" "$status" "$info"
  triangles=$(awk '/triangles/ {for (k = 1; k < NF; ++k) if ($k == "triangles") s += $(k + 1)} END {print s + 0}' "$info")
  printf '%-6s %10s %6.1f %9.0f %9.0f %6.2fx %11.0f %10.0f %7.2fx\n' "$size" "$triangles" \
    "$(calc "$bytes / 1000000")" "$ready_ms" "$floor_ms" "$(ratio "$ready_ms" "$floor_ms")" \
    "${tiny_ms:-nan}" "$info_ms" "$(ratio "$info_ms" "${tiny_ms:-0}")"
  cost_rows+=("$(printf '%-6s %11.2f %11.2f %7.2fx %8.0f %11.0f %11.0f %12.0f' "$size" "$info_cpu" \
    "${tiny_cpu:-nan}" "$(ratio "$info_cpu" "${tiny_cpu:-0}")" "$(calc "$info_kb / 1024")" \
    "$(ratio "$(calc "$info_kb * 1024")" "$triangles")" "$(pick "$costs" "BM_LoadCost/$index/" 2)" \
    "$(pick "$costs" "BM_LoadCost/$index/" 3)")")
  index=$((index + 1))
done

echo
printf '%-6s %11s %11s %8s %8s %11s %11s %12s\n' "load" "--info CPU s" "tinyobj CPU" ratio "peak MB" "peak B/tri" "heap B/tri" allocations
printf '%s\n' "${cost_rows[@]}"
else
echo
fi

# Figures of many small parts: what grows with the number of parts, not of triangles. A size
# without a result (its run failed or was killed, reported above) says so in its row.
printf '%-8s %10s %12s %12s\n' parts "load ms" "us per part" "x 10k"
many=$(bench_ms 'BM_ManyParts/')
many_10k=$(echo "$many" | awk 'index($1, "BM_ManyParts/10000/") == 1 {print $2}')
for parts in 10000 40000 100000; do
  ms=$(echo "$many" | awk -v p="$parts" 'index($1, "BM_ManyParts/"p"/") == 1 {print $2}')
  if [ -z "$ms" ]; then
    printf '%-8s %10s\n' "$parts" "failed"
    echo "BM_ManyParts/$parts: no result" >>"$failures"
    continue
  fi
  printf '%-8s %10.0f %12.1f %11.2fx\n' "$parts" "$ms" "$(calc "$ms * 1000 / $parts")" "$(ratio "$ms" "${many_10k:-0}")"
done

if [ "$load_only" = 1 ] || [ "$many_only" = 1 ]; then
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

# The bundled mannequin beside the 17-node one it was before it had hands.
echo
printf '%-10s %-10s %10s %9s %15s\n' mannequin "" triangles "ready ms" "drag step ms"
ready=$(bench_counters 'BM_MannequinLoadToReady/' real_time triangles)
drag=$(bench_ms 'BM_MannequinDragStepWithCollisions/')
for which in 0 1; do
  label=$([ $which = 0 ] && echo "17 nodes" || echo "with hands")
  triangles=$(echo "$ready" | awk -v w="$which" '$1 == "BM_MannequinLoadToReady/"w"/real_time" {print $3}')
  ms=$(echo "$ready" | awk -v w="$which" '$1 == "BM_MannequinLoadToReady/"w"/real_time" {print $2}')
  step=$(echo "$drag" | awk -v w="$which" '$1 == "BM_MannequinDragStepWithCollisions/"w {print $2}')
  printf '%-21s %10.0f %9.1f %15.3f\n' "$label" "$triangles" "$ms" "$step"
done
fi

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

# Replayed input: one update step and one frame per turn, so a replay of N steps draws N
# frames whatever the machine. recording KIND STEPS X Y writes one: "orbit" drags with the
# middle button, a move every step; "drag" turns collisions on, selects the part at (X, Y)
# and drags it from there, 30 pixels to and fro every step; "still" is one step, the start-up
# and shutdown that the other runs' times are reduced by.
recording() {
  local kind="$1" steps="$2" x="$3" y="$4"
  echo "karvel-input 1"
  case "$kind" in
    still) echo 1; return ;;
    orbit) echo "2 x=300 y=384"; echo "3 middle=1"
      for ((k = 4; k <= steps; ++k)); do echo "$k x=$((300 + 4 * k))"; done ;;
    drag) echo "2 f2=1"; echo "3 f2=0"; echo "5 x=$x y=$y"; echo "6 left=1"; echo "7 left=0"
      echo "9 left=1"
      for ((k = 10; k <= steps; ++k)); do echo "$k x=$((x + 30 * (k % 2)))"; done ;;
  esac
}
rec="$data/recordings"
mkdir -p "$rec"
# Frames per second of replaying kind over steps steps: median time minus the still run's.
play_fps() {  # play_fps FIGURE KIND STEPS X Y OPTIONS...
  local figure="$1" kind="$2" steps="$3" x="$4" y="$5"
  shift 5
  recording still 1 0 0 >"$rec/still.rec"
  recording "$kind" "$steps" "$x" "$y" >"$rec/$kind.rec"
  local one many
  one=$(for _ in 1 2 3; do run_ms "${display[@]}" "$build/karvel" --yes "$@" --play "$rec/still.rec" "$figure"; done | median)
  many=$(for _ in 1 2 3; do run_ms "${display[@]}" "$build/karvel" --yes "$@" --play "$rec/$kind.rec" "$figure"; done | median)
  calc "($steps - 1) * 1000 / ($many - $one)"
}
# Frames per second of --frames at rest, where every turn draws (the loop without replay).
frames_fps() {  # frames_fps FIGURE FRAMES OPTIONS...
  local figure="$1" frames="$2"
  shift 2
  local one many
  one=$(for _ in 1 2 3; do run_ms "${display[@]}" "$build/karvel" --yes "$@" --frames 1 "$figure"; done | median)
  many=$(for _ in 1 2 3; do run_ms "${display[@]}" "$build/karvel" --yes "$@" --frames $((frames + 1)) "$figure"; done | median)
  calc "$frames * 1000 / ($many - $one)"
}
# idle_cpu FIGURE SECONDS: bench/idle_cpu.sh's line (CPU percentage, frames per second), or
# "nan nan" after reporting a failed run.
idle_cpu() {
  local err status=0 line
  err=$(mktemp)
  line=$("${pin[@]}" "${display[@]}" "$here/bench/idle_cpu.sh" "$build/karvel" "$1" "$2" 2>"$err") || status=$?
  if [ "$status" = 0 ]; then echo "$line"; else fail "idle $1" "$status" "$err"; echo "nan nan"; fi
  rm -f "$err"
}
# Interactive, no input: frames per second drawn at rest (nothing changes, so none).
idle_fps() {  # idle_fps FIGURE OPTIONS (the options are not passed on: the default run)
  idle_cpu "$1" 3 | awk '{print $2}'
}

printf '%-10s %-7s %7s %9s %10s %10s %10s   (%s, llvmpipe)\n' frames path samples "rest fps" \
  "every fps" "orbit fps" "drag fps" "$size"
declare -A orbit_shader
# Steps per replay: enough frames that their time stands clear of the spread of start-up
# times (with 6, L's few frames were within it and f3d's L row came out 7 times too fast).
for entry in "mannequin $here/assets/mannequin/Karvel.xml 60 590 360" \
             "M $data/bench_M.xml 20 505 300" "L $data/bench_L.xml 20 505 300"; do
  read -r label figure steps x y <<<"$entry"
  rest=$(idle_fps "$figure")
  for path in shader fixed; do
    for samples in 4 0; do
      options=(--samples "$samples")
      [ "$path" = fixed ] && options+=(--fixed-pipeline)
      every=$(frames_fps "$figure" "$steps" "${options[@]}")
      orbit=$(play_fps "$figure" orbit "$steps" "$x" "$y" "${options[@]}")
      drag=$(play_fps "$figure" drag "$steps" "$x" "$y" "${options[@]}")
      [ "$path" = shader ] && orbit_shader[$label$samples]="$orbit"
      printf '%-10s %-7s %7s %9.1f %10.1f %10.1f %10.1f\n' "$label" "$path" "$samples" "$rest" \
        "$every" "$orbit" "$drag"
    done
  done
done

# What an interactive Karvel at rest costs, read from /proc over 10 s.
idle=$(idle_cpu "$here/assets/mannequin/Karvel.xml" 10)
echo
echo "idle       mannequin at rest: $(echo "$idle" | awk '{print $1}') % of one core over 10 s, $(echo "$idle" | awk '{print $2}') fps"

# f3d, a VTK viewer, orbiting the same OBJ files (one pass, no shadows, its default settings):
# its interaction replay of a left-button drag with a move per event, each move one frame,
# minus a replay of one move; beside Karvel's orbit (shader path, 4 samples and none) of the
# same run, f3d/karvel against the 4 samples.
echo
if command -v f3d >/dev/null; then
  f3d_log() {  # f3d_log MOVES: a trackball drag of MOVES moves
    echo "# StreamVersion 1.1"
    echo "MouseMoveEvent 300 384 0 0 0 0 0"
    echo "LeftButtonPressEvent 300 384 0 0 0 0 0"
    for ((k = 1; k <= $1; ++k)); do echo "MouseMoveEvent $((300 + 4 * k)) 384 0 0 0 0 0"; done
    echo "LeftButtonReleaseEvent $((300 + 4 * $1)) 384 0 0 0 0 0"
  }
  f3d_fps() {  # f3d_fps OBJ MOVES
    f3d_log 1 >"$rec/f3d_1.log"
    f3d_log "$2" >"$rec/f3d_n.log"
    local one many
    one=$(for _ in 1 2 3; do run_ms "${display[@]}" f3d --resolution 1024,768 --interaction-test-play="$rec/f3d_1.log" --output="$rec/f3d.png" "$1"; done | median)
    many=$(for _ in 1 2 3; do run_ms "${display[@]}" f3d --resolution 1024,768 --interaction-test-play="$rec/f3d_n.log" --output="$rec/f3d.png" "$1"; done | median)
    calc "($2 - 1) * 1000 / ($many - $one)"
  }
  printf '%-10s %11s %11s %9s %11s\n' orbit "karvel 4 s." "karvel 0 s." "f3d fps" "f3d/karvel"
  for entry in "mannequin $here/assets/mannequin/mannequin.obj 60" "M $data/bench_M.obj 20" \
               "L $data/bench_L.obj 20"; do
    read -r label obj moves <<<"$entry"
    f3d=$(f3d_fps "$obj" "$moves")
    printf '%-10s %11.1f %11.1f %9.1f %10.2fx\n' "$label" "${orbit_shader[${label}4]}" \
      "${orbit_shader[${label}0]}" "$f3d" "$(calc "$f3d / ${orbit_shader[${label}4]}")"
  done
else
  echo "f3d is not installed (scripts/bootstrap.sh --bench installs it): no comparison row"
fi
