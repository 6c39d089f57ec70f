#!/usr/bin/env python3
"""Replays a random session (random_session_recording.py) on a sanitizer build of karvel for a
given wall time, then closes its window, and checks that nothing went wrong.

Usage: random_session_run.py KARVEL FIGURE RECORDING WORK HEAP_PROBE SECONDS

Runs KARVEL --yes --print-pose --play RECORDING FIGURE in WORK/scratch (F11 and F12 write
there), its output in WORK/karvel-stdout.txt and karvel-stderr.txt, with HEAP_PROBE preloaded
after the sanitizer runtime: the probe appends a line to WORK/heap.log after every buffer
swap, so the log's length is the number of frames drawn (a replay draws one a step). After
SECONDS of wall time the window gets a close request, as from its close box; the program
must end by itself then, which runs the leak check.

Fails on:
- a sanitizer report: ASan, LSan and UBSan halt at the first and write it to
  WORK/sanitizer.PID (log_path), which must not exist;
- a crash: an exit by a signal, or any exit status but 0;
- a stall: no frame drawn for STALL_SECONDS (the first one included, from the start). The
  program's main thread then gets SIGABRT, which the sanitizer runtime answers with that
  thread's stack in its report;
- memory growth: VmRSS read every second; the median of the last minute may exceed the
  highest reading of the first minute by at most GROWTH_BOUND_MB (see there; a session
  shorter than three minutes compares thirds);
- the recording ending before the time is up (the session would be shorter than asked), or
  the session not doing what it claims: no body type switch, no F12 image, no F11 export.
The recording's seed is printed with every failure; the caller keeps the recording.
"""
import ctypes
import os
import re
import signal
import subprocess
import sys
import time

from proc_status import status_kb

STALL_SECONDS = 10.0
# VmRSS may grow from the first minute to the last by this much. Memory no longer referenced
# is LeakSanitizer's to find at exit; this bound is for memory still held that grows without
# end. The sanitizer build's allocator keeps up to QUARANTINE_MB of freed memory before
# reusing it, and figure switches and exports come and go, so the readings wander: on two
# cores the last minute's median lay between 69 MB below and 7 MB above the first minute's
# highest. 24 MB over the four minutes between is some 5 kB a frame at 20 frames a second.
GROWTH_BOUND_MB = 24
QUARANTINE_MB = 64
# The stretch compared at either end: a minute, a third of a session shorter than three.
MINUTE = 60.0
REPORT = re.compile(r"runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)|"
                    r"LeakSanitizer has encountered")


def abort_main_thread(process):
    """SIGABRT to the program's main thread (its thread id is the process id), so that the
    sanitizer's report shows the frame loop's stack rather than an idle worker's."""
    try:
        if ctypes.CDLL("libc.so.6", use_errno=True).tgkill(process.pid, process.pid,
                                                           int(signal.SIGABRT)) == 0:
            return
    except (OSError, AttributeError):
        pass
    process.send_signal(signal.SIGABRT)


def frames_drawn(path):
    try:
        with open(path, "rb") as log:
            return log.read().count(b"\n")
    except OSError:
        return 0


def sanitizer_runtime(karvel):
    """The sanitizer runtime karvel links (it must come first in LD_PRELOAD), or None."""
    listing = subprocess.run(["ldd", karvel], capture_output=True, text=True).stdout
    found = re.search(r"^\s*libasan\.so\.\d+ => (\S+)", listing, re.M)
    return found.group(1) if found else None


def main_window_ids(pid):
    ids = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True,
                         text=True).stdout.split()
    return [i for i in ids if subprocess.run(["xdotool", "getwindowname", i],
                                             capture_output=True, text=True
                                             ).stdout.strip() == "Karvel 1.0"]


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def read_seed(recording):
    with open(recording) as text:
        for line in text:
            found = re.search(r"seed (\d+)", line)
            if found:
                return found.group(1)
    return "unknown"


def main():
    if len(sys.argv) != 7:
        sys.exit("usage: random_session_run.py KARVEL FIGURE RECORDING WORK HEAP_PROBE SECONDS")
    karvel, figure, recording, work, probe = [os.path.abspath(a) for a in sys.argv[1:6]]
    seconds = float(sys.argv[6])
    minute = min(MINUTE, seconds / 3)
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.dirname(os.path.dirname(os.path.dirname(here)))
    runtime = sanitizer_runtime(karvel)
    if not runtime:
        sys.exit("FAIL: %s links no sanitizer runtime: build it with scripts/sanitize.sh" % karvel)
    scratch = os.path.join(work, "scratch")
    os.makedirs(scratch, exist_ok=True)
    heap_log = os.path.join(work, "heap.log")
    report = os.path.join(work, "sanitizer")
    for name in os.listdir(work):
        if name == "heap.log" or name.startswith("sanitizer."):
            os.remove(os.path.join(work, name))

    environment = dict(os.environ)
    environment.update(
        ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:"
                     "detect_stack_use_after_return=1:handle_abort=1:quarantine_size_mb=%d:"
                     "log_path=%s" % (QUARANTINE_MB, report),
        LSAN_OPTIONS="suppressions=%s:print_suppressions=0"
                     % os.path.join(source, "scripts", "lsan.supp"),
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=%s" % report,
        LD_PRELOAD="%s:%s" % (runtime, probe),
        KARVEL_HEAP_LOG=heap_log,
        XDG_CONFIG_HOME=os.path.join(work, "config"))
    failures = []
    seed = read_seed(recording)
    print("random session, seed %s, %.0f s: %s" % (seed, seconds, recording), flush=True)

    started = time.monotonic()
    readings = []  # (seconds since the first frame, frames, VmRSS kB)
    first_frame_at = None
    with open(os.path.join(work, "karvel-stdout.txt"), "w") as out, \
            open(os.path.join(work, "karvel-stderr.txt"), "w") as err:
        process = subprocess.Popen(
            [karvel, "--yes", "--print-pose", "--play", recording, figure],
            stdout=out, stderr=err, env=environment, cwd=scratch)
        last_frames, last_progress = 0, started
        longest_gap = 0.0  # the longest wait for a frame, to the second
        closing_since = None
        while process.poll() is None:
            time.sleep(1.0)
            now = time.monotonic()
            frames = frames_drawn(heap_log)
            if frames != last_frames:
                longest_gap = max(longest_gap, now - last_progress)
                last_frames, last_progress = frames, now
            if frames and first_frame_at is None:
                first_frame_at = now
            rss = status_kb(process.pid, "VmRSS")
            if first_frame_at is not None and rss is not None and closing_since is None:
                readings.append((now - first_frame_at, frames, rss))
                if len(readings) % 30 == 0:
                    print("%4.0f s: %d frames, VmRSS %d MB" % (now - started, frames,
                                                                rss // 1024), flush=True)
            if closing_since is None and now - last_progress > STALL_SECONDS:
                failures.append("stall: no frame drawn for %.0f s after frame %d (%.0f s in)"
                                % (STALL_SECONDS, frames, now - started))
                abort_main_thread(process)
                try:
                    process.wait(30)
                except subprocess.TimeoutExpired:
                    process.kill()
                break
            if closing_since is None and first_frame_at is not None and \
                    now - first_frame_at >= seconds:
                closing_since = now
            if closing_since is not None:
                ids = main_window_ids(process.pid)
                if ids:
                    subprocess.run([sys.executable, os.path.join(here, "send_close_request.py")]
                                   + ids)
                if now - closing_since > 120:
                    failures.append("karvel did not end within 120 s of the close request")
                    process.kill()
                    break
        status = process.wait()
    frames = frames_drawn(heap_log)
    ran = (readings[-1][0] if readings else 0.0)
    print("karvel ended with status %d: %d frames in %.0f s from the first (%.1f a second); "
          "the longest wait for a frame about %.0f s" % (status, frames, ran,
                                                        frames / ran if ran else 0,
                                                        longest_gap), flush=True)

    if status < 0:
        failures.append("karvel was ended by signal %d (%s)"
                        % (-status, signal.Signals(-status).name))
    elif status != 0:
        failures.append("karvel ended with status %d" % status)
    if closing_since is None and not failures:
        failures.append("the recording ended after %d steps, %.0f s before the time was up: "
                        "write a longer one" % (frames, seconds - ran))
    # UBSan's runtime writes to standard error whatever its log_path says.
    with open(os.path.join(work, "karvel-stderr.txt"), errors="replace") as text:
        errors = [l for l in text.read().splitlines() if REPORT.search(l)]
    if errors:
        failures.append("sanitizer report on standard error: %s" % errors[0])
    reports = sorted(n for n in os.listdir(work) if n.startswith("sanitizer."))
    for name in reports:
        with open(os.path.join(work, name), errors="replace") as text:
            lines = text.read().splitlines()
        failures.append("sanitizer report %s: %s" % (
            name, next((l for l in lines if "ERROR:" in l or "runtime error" in l), lines[:1])))
        print("--- %s (start):\n%s" % (name, "\n".join(lines[:60])))

    if readings and ran >= 2 * minute:
        first = max(r for t, _, r in readings if t < minute)
        last = median([r for t, _, r in readings if t >= ran - minute])
        growth = (last - first) / 1024.0
        print("VmRSS: at most %d MB in the first %.0f s, %d MB (median) in the last: %+.1f MB,"
              " bound %d MB" % (first // 1024, minute, last // 1024, growth, GROWTH_BOUND_MB))
        if growth > GROWTH_BOUND_MB:
            failures.append("VmRSS grew by %.1f MB from the first %.0f s to the last, more "
                            "than %d MB" % (growth, minute, GROWTH_BOUND_MB))
    elif not failures:
        failures.append("the session ran %.0f s: too short to compare its first and last "
                        "%.0f s" % (ran, minute))

    with open(os.path.join(work, "karvel-stdout.txt"), errors="replace") as text:
        output = text.read().splitlines()
    counts = {
        "body type switches": sum(1 for l in output if re.match(r"body type \w+, the pose kept$", l)),
        "F12 images": sum(1 for l in output if l.startswith("image written to ")),
        "F11 exports": sum(1 for l in output if l.startswith("pose exported to ")),
        "refused drags": sum(1 for l in output if l.startswith("collisione ")),
        "poses written": sum(1 for l in output if l.startswith("pose written to ")),
    }
    print(", ".join("%s %d" % kv for kv in counts.items()))
    if status == 0:
        for what in ("body type switches", "F12 images", "F11 exports"):
            if counts[what] == 0:
                failures.append("no %s in karvel's output: the session missed them" % what)

    if failures:
        with open(os.path.join(work, "karvel-stderr.txt"), errors="replace") as text:
            tail = text.read().splitlines()[-20:]
        print("\n".join(["--- karvel's standard error (end):"] + tail))
        for failure in failures:
            print("FAIL: " + failure)
        print("FAIL: seed %s; the recording stays in %s (karvel --play it on the figure %s)"
              % (seed, recording, figure))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
