#!/usr/bin/env python3
"""Compares the pose lines ("pose NAME m0 .. m15") that karvel --print-pose printed.
Usage: compare_pose.py BASELINE.out ACTUAL.out MODE
  MODE "same": every node's matrix equals the baseline's (within 1e-4);
  MODE "changed:A,B,...": the nodes named change (some element by more than 1e-3) and every
  other node stays within 1e-4. Exit 0 on success, 1 with the reason otherwise."""
import math
import sys

SAME = 1e-4
CHANGED = 1e-3


def read_pose(path):
    pose = {}
    order = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split()
            if len(words) != 18 or words[0] != "pose":
                continue
            values = [float(w) for w in words[2:]]
            if not all(math.isfinite(v) for v in values):
                sys.exit(f"FAIL: node {words[1]} has a matrix that is not finite in {path}")
            pose[words[1]] = values
            order.append(words[1])
    if not pose:
        sys.exit(f"FAIL: no pose lines in {path}")
    return pose, order


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    baseline, order = read_pose(sys.argv[1])
    actual, actual_order = read_pose(sys.argv[2])
    mode = sys.argv[3]
    if order != actual_order:
        sys.exit(f"FAIL: the nodes differ: {order} against {actual_order}")
    changed = set()
    if mode.startswith("changed:"):
        changed = set(mode[len("changed:"):].split(","))
        unknown = changed - set(order)
        if unknown:
            sys.exit(f"FAIL: no such nodes: {sorted(unknown)}")
    elif mode != "same":
        sys.exit(f"FAIL: unknown mode {mode}")
    problems = []
    moved = []
    for name in order:
        largest = max(abs(a - b) for a, b in zip(baseline[name], actual[name]))
        if name in changed and largest <= CHANGED:
            problems.append(f"{name} should have moved but changed by only {largest:g}")
        elif name not in changed and largest > SAME:
            problems.append(f"{name} should not have moved but changed by {largest:g}")
        elif name in changed:
            moved.append(f"{name} by {largest:g}")
    if problems:
        sys.exit("FAIL: " + "; ".join(problems))
    print(f"pose: {len(order)} nodes; moved: {', '.join(moved) or 'none'}; the others within {SAME:g}")


main()
