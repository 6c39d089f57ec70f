#!/usr/bin/env python3
"""Replays a soak recording and checks that the program's heap does not grow from loop to loop.

Usage: soak_run.py KARVEL FIGURE RECORDING WORK HEAP_PROBE

Runs KARVEL --yes --print-pose --play RECORDING FIGURE (its output in WORK/karvel-stdout.txt
and karvel-stderr.txt) with HEAP_PROBE preloaded, which writes what the heap holds after
every drawn frame to WORK/heap.log. A replay draws one frame per update step, so frame F
comes right after step F. The recording's comment line tells where its loop of drags starts
and how long it is (soak_recording.py); the recording must hold at least two full loops and
part of a third.

The first loop warms up (buffers grow to the largest pose they meet), so the reference is
the second loop: the heap after each step of the last loop that was reached is compared with
the heap after the same step of the second loop, and the median of those differences,
divided by the loops between them, is the growth a loop. Taken at the same step of the
session, the heap holds the same things unless something grows; the median leaves out the
odd frame where a worker of the GL driver still held a buffer. The undo history grows by its
drags (about 4 kB a loop, bounded at 1,000 steps), well under the bound; a leak of one
16-byte allocation per step (32 bytes of heap) adds a whole loop's steps times that.

VmRSS is read from /proc/PID/status at the start of every loop and printed, not bounded:
glibc keeps the heap's high-water mark resident and gives each busy thread an arena of its
own, so VmRSS moves with load and timing even when nothing leaks.

Fails unless karvel ends with status 0, the heap grows by at most LOOP_BOUND bytes a loop,
the printed pose has a line per node with 16 finite numbers, and some drag was refused by the
collision test ("collisione" lines).
"""
import math
import os
import re
import subprocess
import sys
import time

from proc_status import status_kb

# Bytes a loop the heap may grow by: 8 times the undo history's growth, a third of what one
# leaked 16-byte allocation per step adds over a loop of 3,000 steps.
LOOP_BOUND = 32 * 1024


def read_loop(recording):
    """The first step of the recording's loop and the loop's length in steps."""
    with open(recording) as text:
        for line in text:
            found = re.search(r"loop of (\d+) steps from step (\d+)", line)
            if found:
                return int(found.group(2)), int(found.group(1))
    sys.exit("%s: no line telling the loop (soak_recording.py writes one)" % recording)


def read_heap(path):
    heap = {}
    with open(path) as log:
        for line in log:
            words = line.split()
            if len(words) == 2:
                heap[int(words[0])] = int(words[1])
    return heap


def last_frame(path):
    """The frame count of the last whole line of the heap log, 0 before the first."""
    try:
        with open(path, "rb") as log:
            log.seek(0, os.SEEK_END)
            log.seek(max(0, log.tell() - 64))
            lines = log.read().split(b"\n")
    except OSError:
        return 0
    for line in reversed(lines[:-1]):
        words = line.split()
        if len(words) == 2:
            return int(words[0])
    return 0


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    if len(ordered) % 2:
        return ordered[middle]
    return (ordered[middle - 1] + ordered[middle]) / 2


def main():
    if len(sys.argv) != 6:
        sys.exit("usage: soak_run.py KARVEL FIGURE RECORDING WORK HEAP_PROBE")
    karvel, figure, recording, work, probe = sys.argv[1:6]
    start, loop = read_loop(recording)
    heap_log = os.path.join(work, "heap.log")
    if os.path.exists(heap_log):
        os.remove(heap_log)

    started = time.monotonic()
    with open(os.path.join(work, "karvel-stdout.txt"), "w") as out, \
            open(os.path.join(work, "karvel-stderr.txt"), "w") as err:
        environment = dict(os.environ)
        # glibc left to itself trims the top of its heap and moves its mmap threshold as it
        # likes; fixed, the VmRSS readings and the split between arena and mmapped chunks
        # stay steadier.
        environment["GLIBC_TUNABLES"] = (
            "glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=1048576")
        environment["LD_PRELOAD"] = probe
        environment["KARVEL_HEAP_LOG"] = heap_log
        process = subprocess.Popen(
            [karvel, "--yes", "--print-pose", "--play", recording, figure],
            stdout=out, stderr=err, env=environment)
        # VmRSS at the start of each loop, for the log. The poll only paces these readings.
        next_loop = 1
        while process.poll() is None:
            frame = last_frame(heap_log)
            if frame >= start + (next_loop - 1) * loop:
                rss = status_kb(process.pid, "VmRSS")
                if rss is not None:
                    print("loop %d starts (step %d): VmRSS %d kB, %.1f s"
                          % (next_loop, frame, rss, time.monotonic() - started), flush=True)
                next_loop += 1
            else:
                time.sleep(0.05)
        status = process.wait()
    print("karvel ended with status %d after %.1f s" % (status, time.monotonic() - started))

    failures = []
    if status != 0:
        failures.append("karvel ended with status %d" % status)
    heap = read_heap(heap_log) if os.path.exists(heap_log) else {}
    frames = max(heap) if heap else 0
    # Loop k covers steps start + (k - 1) * loop onwards; the last loop compared needs at
    # least a few hundred steps of its own.
    second = start + loop
    last = (frames - start - 100) // loop + 1 if frames > start + 100 else 0
    if last < 3:
        failures.append("the heap log has %d frames: fewer than two loops of %d steps from "
                        "step %d and 100 steps of a third" % (frames, loop, start))
    else:
        first_of_last = start + (last - 1) * loop
        pairs = [(heap[second + p], heap[first_of_last + p]) for p in range(loop)
                 if second + p in heap and first_of_last + p in heap]
        growth = median([b - a for a, b in pairs]) / (last - 2)
        print("heap after the same %d steps of loop 2 and loop %d: %d to %d bytes, %d to %d "
              "bytes" % (len(pairs), last, min(a for a, _ in pairs), max(a for a, _ in pairs),
                         min(b for _, b in pairs), max(b for _, b in pairs)))
        print("heap growth: %+.0f bytes a loop (the median difference over %d loops), bound %d"
              % (growth, last - 2, LOOP_BOUND))
        if growth > LOOP_BOUND:
            failures.append("the heap grew by %.0f bytes a loop, more than %d"
                            % (growth, LOOP_BOUND))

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
