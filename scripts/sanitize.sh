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
log="$build/sanitize-ctest.log"
ctest --output-on-failure -j"$(nproc)" -LE "e2e|install" "$@" 2>&1 | tee "$log" && exit 0

# LeakSanitizer's own tracer can crash while it stops the threads at exit, after the test
# passed ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error"): seen on
# 2 cores for one GL test, every time. The leak check cannot run there, so such a test runs
# once more without it, the other sanitizers still watching; any other failure or report
# fails the run.
listed="$(sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]*[0-9]+ - ' || true)"
failed="$(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (Failed)$/\1/p' <<<"$listed")"
# A crash, a timeout or an abort of the test itself is no tracer crash.
[ -n "$failed" ] && [ "$(wc -l <<<"$listed")" -eq "$(wc -l <<<"$failed")" ] || exit 1
while IFS= read -r name; do
  output="$(awk -v name="$name" '
    index($0, "Test #") && index($0, " " name " ") { inside = 1; next }
    inside && (/^ *Start +[0-9]+:/ || / Test +#[0-9]+: /) { inside = 0 }
    inside { print }' "$log")"
  if ! grep -q 'LeakSanitizer has encountered a fatal error' <<<"$output" ||
     ! grep -q '^\[  PASSED  \]' <<<"$output" ||
     grep -Eq 'ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:' <<<"$output"; then
    echo "sanitize: $name failed (not the leak checker's own crash)"
    exit 1
  fi
  echo "sanitize: the leak checker's tracer crashed after $name passed; running it again" \
    "without the leak check"
  pattern="$(sed 's/[][\\.*^$()+?{}|]/\\&/g' <<<"$name")"
  ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
    ctest --output-on-failure --no-tests=error -R "^${pattern}\$" || exit 1
done <<<"$failed"
