#!/usr/bin/env python3
"""Replays a soak recording and samples the program's resident memory from outside.

Usage: soak_run.py KARVEL FIGURE RECORDING WORK FIRST LAST [EVERY]

Runs KARVEL --yes --print-pose --play RECORDING --record WORK/replayed.rec FIGURE (its
output in WORK/karvel-stdout.txt and karvel-stderr.txt). The
recorder flushes a line before every update step that changes some input, and the soak
recording changes the mouse in every step, so the last line of WORK/replayed.rec tells how
many steps have run: a line for step S means steps 1..S-1 are done. VmRSS is read from
/proc/PID/status as soon as FIRST steps are done, every EVERY steps after that, and when
LAST steps are done (the recording must run some steps beyond LAST so that the program is
still there). A reading lags its step by the time one poll takes (a step or two at most).

Fails unless karvel ends with status 0, VmRSS after LAST steps is within 1 % of VmRSS after
FIRST steps, the printed pose has a line per node with 16 finite numbers, and some drag was
refused by the collision test ("collisione" lines).
"""
import math
import os
import subprocess
import sys
import time


def status_kb(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return None


def main():
    if len(sys.argv) not in (7, 8):
        sys.exit("usage: soak_run.py KARVEL FIGURE RECORDING WORK FIRST LAST [EVERY]")
    karvel, figure, recording, work = sys.argv[1:5]
    first, last = int(sys.argv[5]), int(sys.argv[6])
    every = int(sys.argv[7]) if len(sys.argv) == 8 else 0
    replayed = os.path.join(work, "replayed.rec")
    if os.path.exists(replayed):
        os.remove(replayed)
    marks = [first]
    if every > 0:
        marks += list(range(first + every, last, every))
    marks.append(last)

    started = time.monotonic()
    with open(os.path.join(work, "karvel-stdout.txt"), "w") as out, \
            open(os.path.join(work, "karvel-stderr.txt"), "w") as err:
        # glibc grows and trims the top of its heap as it likes, which moves VmRSS by more
        # than a megabyte between readings with no change in live memory. With trimming off
        # and a fixed mmap threshold, the reading only grows when what is held grows.
        environment = dict(os.environ)
        environment["GLIBC_TUNABLES"] = (
            "glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=1048576")
        process = subprocess.Popen(
            [karvel, "--yes", "--print-pose", "--play", recording, "--record", replayed,
             figure], stdout=out, stderr=err, env=environment)
        readings = {}
        done = 0
        pending = b""
        handle = None
        while process.poll() is None and len(readings) < len(marks):
            if handle is None and os.path.exists(replayed):
                handle = open(replayed, "rb")
            if handle is not None:
                pending += handle.read()
                lines = pending.split(b"\n")
                pending = lines.pop()
                for line in reversed(lines):
                    word = line.split(b" ", 1)[0]
                    if word.isdigit():
                        done = max(done, int(word) - 1)
                        break
            due = [m for m in marks if m not in readings and m <= done]
            if due:
                rss = status_kb(process.pid, "VmRSS")
                anon = status_kb(process.pid, "RssAnon")
                if rss is None:
                    break
                for m in due:
                    readings[m] = rss
                print("after %d steps (read at %d): VmRSS %d kB, RssAnon %d kB, %.1f s"
                      % (due[-1], done, rss, anon, time.monotonic() - started), flush=True)
            else:
                time.sleep(0.002)
        status = process.wait()
    elapsed = time.monotonic() - started
    print("karvel ended with status %d after %.1f s" % (status, elapsed))

    failures = []
    if status != 0:
        failures.append("karvel ended with status %d" % status)
    if first not in readings or last not in readings:
        failures.append("no reading after %d and %d steps (the run ended at step %d)"
                        % (first, last, done))
    else:
        change = (readings[last] - readings[first]) / readings[first]
        print("VmRSS after %d steps %d kB, after %d steps %d kB: %+.2f %%"
              % (first, readings[first], last, readings[last], 100 * change))
        if abs(change) > 0.01:
            failures.append("VmRSS changed by %+.2f %%, more than 1 %%" % (100 * change))

    with open(os.path.join(work, "karvel-stdout.txt")) as out:
        output = out.read().splitlines()
    poses = [line.split() for line in output if line.startswith("pose ")]
    if not poses or poses == [["pose", "empty", "figure"]]:
        failures.append("no pose printed")
    for words in poses:
        numbers = [float(w) for w in words[2:]]
        if len(numbers) != 16 or not all(math.isfinite(n) for n in numbers):
            failures.append("pose line not 16 finite numbers: %s" % " ".join(words))
    print("pose: %d nodes checked" % len(poses))
    # One collision line per drag that had a refused step.
    refused = sum(1 for line in output if line.startswith("collisione "))
    print("drags with refused steps: %d" % refused)
    if refused == 0:
        failures.append("no drag was refused: collisions were not on, or the drags missed")

    if failures:
        # Only the end of standard error is shown.
        with open(os.path.join(work, "karvel-stderr.txt")) as err:
            tail = err.read().splitlines()[-20:]
        print("\n".join(["--- karvel's standard error (end):"] + tail))
    for failure in failures:
        print("FAIL: " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
