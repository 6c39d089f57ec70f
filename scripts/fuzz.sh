#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs one of them.
# Usage: scripts/fuzz.sh TARGET SECONDS     TARGET: obj (the OBJ reader from memory),
#        figure (a figure file beside a fixed OBJ, loaded as --info does) or gltf (a .glb or
#        .gltf character read from memory into a figure)
# The committed seeds in tests/fuzz/corpus/TARGET stay untouched; inputs found go to
# build-fuzz/corpus/TARGET (fresh each run, so that a run with the fixed seed repeats), and a
# crashing, leaking or slow (over 1 s) input to build-fuzz/artifacts/, failing the run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh obj|figure|gltf SECONDS}"
seconds="${2:?usage: scripts/fuzz.sh obj|figure|gltf SECONDS}"
case "$target" in
  obj) program=ObjReaderFuzz ;;
  figure) program=FigureFuzz ;;
  gltf) program=GltfFuzz ;;
  *) echo "fuzz.sh: unknown target \"$target\" (obj, figure or gltf)" >&2; exit 2 ;;
esac
build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKARVEL_WERROR=ON -DKARVEL_FUZZ=ON -DKARVEL_BUILD_TESTS=OFF -DKARVEL_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$program"

corpus="$build/corpus/$target"
rm -rf "$corpus"
mkdir -p "$corpus" "$build/artifacts"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
"$build/tests/fuzz/$program" "$corpus" "$here/tests/fuzz/corpus/$target" \
  -dict="$here/tests/fuzz/$target.dict" -seed="${KARVEL_FUZZ_SEED:-1}" \
  -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=8192 -len_control=20 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-"
echo "fuzz.sh: $target ran $seconds s without a finding; corpus now $(ls "$corpus" | wc -l) inputs"
