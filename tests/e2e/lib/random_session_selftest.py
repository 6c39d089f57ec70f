#!/usr/bin/env python3
"""Checks that random_session_run.py fails on what it must fail on, with a stand-in for karvel:
a small C program built here with the sanitizers that logs a frame a tick to the heap log as
the heap probe would, then, as told, runs to its end, crashes, stalls, reads past a buffer,
overflows an int, keeps memory it never frees, leaks at exit or stops before the time is up.

Usage: random_session_selftest.py WORK     (needs gcc; about half a minute)
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

STAND_IN = r"""
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  (void)argc; (void)argv;
  const char* mode = getenv("STAND_IN_MODE");
  const double seconds = atof(getenv("STAND_IN_SECONDS"));
  FILE* log = fopen(getenv("KARVEL_HEAP_LOG"), "w");
  if (!mode || !log) return 3;
  /* What the session's checks look for in karvel's output. */
  printf("body type child, the pose kept\nimage written to \"x.png\"\n"
         "pose exported to \"x\"\n");
  fflush(stdout);
  static char* kept[100000];
  for (long frame = 1;; ++frame) {
    fprintf(log, "%ld 0\n", frame);
    fflush(log);
    const double at = frame * 0.05;
    usleep(50000);
    if (at > seconds + 1.0) { /* no window to close: ends by itself */
      if (!strcmp(mode, "leak")) {
        char* lost = malloc(4096);
        memset(lost, 1, 4096);
        lost = NULL;
      }
      return 0;
    }
    if (at < 4.0) continue;
    if (!strcmp(mode, "crash")) raise(SIGSEGV);
    if (!strcmp(mode, "stall")) pause();
    if (!strcmp(mode, "short")) return 0;
    if (!strcmp(mode, "status")) return 1;
    if (!strcmp(mode, "asan")) {
      /* A size the compiler cannot see, so that UBSan's object-size check does not take it. */
      const size_t size = strlen(mode);
      char* buffer = malloc(size);
      buffer[size] = 1;
      free(buffer);
    }
    if (!strcmp(mode, "ubsan")) {
      volatile int big = 2147483647;
      printf("%d\n", big + 1);
    }
    if (!strcmp(mode, "grow") && frame < 100000) {
      kept[frame] = malloc(1 << 18);
      memset(kept[frame], 1, 1 << 18);
    }
  }
}
"""

# (mode, what the run must say: a line starting "FAIL: " that holds it, or None for a pass)
CASES = [
    ("ok", None),
    # The sanitizer runtime turns a crash into its report and exit status 1.
    ("crash", "AddressSanitizer: SEGV"),
    ("stall", "stall: no frame drawn for 10 s"),
    ("asan", "AddressSanitizer: heap-buffer-overflow"),
    ("ubsan", "runtime error: signed integer overflow"),
    ("grow", "VmRSS grew by"),
    ("short", "the recording ended after"),
    ("status", "karvel ended with status 1"),
    ("leak", "LeakSanitizer: detected memory leaks"),
]
SECONDS = 24


def run_case(here, stand_in, work, mode, expected):
    folder = os.path.join(work, mode)
    os.makedirs(folder, exist_ok=True)
    recording = os.path.join(folder, "session.rec")
    with open(recording, "w") as text:
        text.write("karvel-input 2\n# random session, seed 1: stand-in\n1\nend\n")
    environment = dict(os.environ, STAND_IN_MODE=mode, STAND_IN_SECONDS=str(SECONDS))
    environment.pop("DISPLAY", None)
    result = subprocess.run(
        [sys.executable, os.path.join(here, "random_session_run.py"), stand_in, "figure.xml",
         recording, folder, os.path.join(folder, "no-probe.so"), str(SECONDS)],
        capture_output=True, text=True, env=environment)
    fails = [l for l in result.stdout.splitlines() if l.startswith("FAIL: ")]
    if expected is None:
        ok = result.returncode == 0 and not fails
    else:
        ok = result.returncode == 1 and any(expected in l for l in fails)
    return mode, expected, ok, result.stdout + result.stderr


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: random_session_selftest.py WORK")
    here = os.path.dirname(os.path.abspath(__file__))
    work = os.path.abspath(sys.argv[1])
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, "stand_in.c")
    stand_in = os.path.join(work, "stand_in")
    with open(source, "w") as text:
        text.write(STAND_IN)
    subprocess.run(["gcc", "-O1", "-g", "-fsanitize=address,undefined",
                    "-fno-sanitize-recover=all", source, "-o", stand_in], check=True)
    with ThreadPoolExecutor(max_workers=len(CASES)) as pool:
        results = list(pool.map(lambda case: run_case(here, stand_in, work, *case), CASES))
    failed = 0
    for mode, expected, ok, output in results:
        print("%s: %s (%s)" % ("ok" if ok else "FAIL", mode,
                               "passes" if expected is None else "fails with " + expected))
        if not ok:
            failed += 1
            print("--- its output:\n" + output)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
