#!/usr/bin/env bash
# Builds the library and the tests with AddressSanitizer, LeakSanitizer and UBSan in
# build-asan and runs the unit and GL tests there; the first report fails the run.
# Usage: scripts/sanitize.sh [ctest arguments]     (e.g. -R ObjReader)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-asan"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEL_WERROR=ON \
  -DKARVEL_SANITIZE=ON -DKARVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
# Mesa's driver keeps allocations until exit: scripts/lsan.supp names its modules only.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
ctest --output-on-failure -j"$(nproc)" -LE e2e "$@"
