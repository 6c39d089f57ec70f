#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs one of them.
# Usage: scripts/fuzz.sh TARGET SECONDS [JOBS]
#   TARGET: obj (the OBJ reader from memory), figure (a figure file beside a fixed OBJ, loaded
#           as --info does), gltf (a .glb or .gltf character read from memory into a figure),
#           pose (a pose file applied to a fixed figure), recording (an input recording
#           parsed and played), settings (a settings file's text read and written back),
#           image (a reference picture or thumbnail read within a budget) or poselibrary
#           (file names listed as a pose library's folder)
#   JOBS:   fuzzers run side by side (default 1), job J with the seed KARVEL_FUZZ_SEED + J
#           (KARVEL_FUZZ_SEED defaults to 1), so that jobs search apart and any run can be
#           repeated: KARVEL_FUZZ_SEED=S scripts/fuzz.sh TARGET SECONDS repeats a job of seed S.
# The committed seeds in tests/fuzz/corpus/TARGET stay untouched; inputs found go to
# build-fuzz/corpus/TARGET-J (fresh each run, so that a run with a given seed repeats), and a
# crashing, leaking or slow (over 1 s) input to build-fuzz/artifacts/, failing the run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: scripts/fuzz.sh obj|figure|gltf|pose|recording|settings|image|poselibrary SECONDS [JOBS]"
target="${1:?$usage}"
seconds="${2:?$usage}"
jobs="${3:-1}"
extra=()
case "$target" in
  obj) program=ObjReaderFuzz ;;
  figure) program=FigureFuzz ;;
  gltf) program=GltfFuzz ;;
  # A refused pose file is reported on standard error, thousands of lines a second: the
  # target's own stderr is closed (libFuzzer and the sanitizers keep theirs).
  pose) program=PoseFileFuzz; extra=(-close_fd_mask=2) ;;
  recording) program=RecordingFuzz ;;
  settings) program=SettingsFuzz ;;
  # A picture past the budget must be refused before its pixels are allocated: any one
  # allocation above 64 MB (sixteen times the budget's RGBA pixels) is a finding.
  image) program=ImageHeaderFuzz; extra=(-malloc_limit_mb=64) ;;
  poselibrary) program=PoseLibraryFuzz ;;
  *) echo "fuzz.sh: unknown target \"$target\" (obj, figure, gltf, pose, recording, settings, image or poselibrary)" >&2; exit 2 ;;
esac
case "$jobs" in
  '' | *[!0-9]* | 0) echo "fuzz.sh: JOBS must be a whole number from 1" >&2; exit 2 ;;
esac
first_seed="${KARVEL_FUZZ_SEED:-1}"
build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKARVEL_WERROR=ON -DKARVEL_FUZZ=ON -DKARVEL_BUILD_TESTS=OFF -DKARVEL_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$program"

mkdir -p "$build/artifacts"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
# run_job J: one fuzzer with job J's seed and corpus.
run_job() {
  local seed=$((first_seed + $1))
  local corpus="$build/corpus/$target-$1"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  "$build/tests/fuzz/$program" "$corpus" "$here/tests/fuzz/corpus/$target" \
    -dict="$here/tests/fuzz/$target.dict" -seed="$seed" "${extra[@]}" \
    -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=8192 -len_control=20 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-seed$seed-"
}
if [ "$jobs" = 1 ]; then
  run_job 0
else
  pids=()
  for job in $(seq 0 $((jobs - 1))); do
    run_job "$job" >"$build/fuzz-$target-$job.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for job in "${!pids[@]}"; do
    if ! wait "${pids[$job]}"; then
      echo "fuzz.sh: $target job $job (seed $((first_seed + job))) failed:" >&2
      tail -n 60 "$build/fuzz-$target-$job.log" >&2
      failed=1
    fi
  done
  [ "$failed" = 0 ] || exit 1
fi
echo "fuzz.sh: $target ran $seconds s in $jobs job(s) from seed $first_seed without a finding"
