#!/usr/bin/env python3
"""Writes the soak session: collisions on (F2), then a loop of drags on the bundled mannequin
(both forearms into the chest and out, a thigh against the other, an upper arm across the
chest, the head), repeated until the given number of update steps.

Usage: soak_recording.py STEPS OUT.rec

Positions are client pixels of the 1024x768 window of the e2e tests (Xvfb 1280x1024). The
mouse moves in every step, so every step is a line of the recording. The loop runs every drag twice: quickly (3 pixels a
step), then slowly (1.25 pixels a step). Each drag ends where the part's end lies at rest,
so that the pose comes back near the rest pose after every loop and the clicks of the next
loop still find their parts.
"""
import math
import sys


class Session:
    def __init__(self):
        self.pace = 1.25  # pixels a step of the drags
        self.steps = []  # one dict of fields per step (the state that step sees)
        self.state = {"x": 512, "y": 700, "left": 0, "f2": 0, "shift": 0, "key_r": 0}

    def step(self, **fields):
        self.state.update(fields)
        self.steps.append(dict(self.state))

    def move_to(self, x, y, per_step=None):
        """Moves in a straight line, at most per_step pixels a step (the pace when not given),
        at least one step."""
        per_step = per_step or self.pace
        x0, y0 = self.state["x"], self.state["y"]
        n = max(1, int(math.ceil(math.hypot(x - x0, y - y0) / per_step)))
        for i in range(1, n + 1):
            self.step(x=round(x0 + (x - x0) * i / n), y=round(y0 + (y - y0) * i / n))

    def wiggle(self, steps):
        """Keeps the mouse moving (one pixel left and right) without going anywhere."""
        for i in range(steps):
            self.step(x=self.state["x"] + (1 if i % 2 == 0 else -1))

    def click(self, x, y):
        self.move_to(x, y, per_step=20.0)
        self.step(left=1, x=x + 1)
        self.step(left=0, x=x)
        self.wiggle(2)

    def drag(self, select, press, path, rest_end):
        """Selects the part at select, presses at press and drags through path, ending at the
        part's resting end, then releases."""
        self.click(*select)
        self.move_to(*press, per_step=20.0)
        self.step(left=1, x=press[0] + 1)
        for point in path:
            self.move_to(*point)
        self.move_to(*rest_end)
        self.wiggle(3)
        self.step(left=0, x=rest_end[0] + 1)
        self.wiggle(2)


def loop(session):
    # The left forearm (screen right) into the middle of the chest (refused), out to the side
    # and up (accepted), round and back to its hand.
    session.drag((590, 360), (610, 430),
                 [(560, 330), (512, 250), (540, 300), (660, 330), (700, 250), (640, 200),
                  (660, 420)], (610, 432))
    # The right forearm, mirrored.
    session.drag((434, 360), (414, 430),
                 [(464, 330), (512, 250), (484, 300), (364, 330), (324, 250), (384, 200),
                  (364, 420)], (413, 432))
    # The left thigh across the other thigh (refused), forward and out (accepted), back.
    session.drag((540, 440), (540, 495),
                 [(500, 495), (470, 500), (560, 470), (600, 470), (580, 520)], (540, 497))
    # The right upper arm across the chest and up, back down beside the body.
    session.drag((455, 280), (440, 318),
                 [(490, 300), (520, 280), (440, 250), (400, 200), (420, 318)], (440, 318))
    # The head nodding and turning a little.
    session.drag((512, 155), (512, 130),
                 [(530, 135), (512, 140), (494, 135), (512, 125)], (512, 130))
    # SHIFT+R: a drag pressed against a part comes to rest touching it, so a loop does not
    # end exactly where it began; from the rest pose every loop repeats the one before.
    session.step(shift=1)
    session.step(shift=1, key_r=1)
    session.step(shift=0, key_r=0)
    session.wiggle(2)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: soak_recording.py STEPS OUT.rec")
    total = int(sys.argv[1])
    session = Session()
    # Collisions on, once for the whole session.
    session.step(f2=1, x=513)
    session.step(f2=0, x=512)
    start = len(session.steps)
    for pace in (3.0, 1.25):
        session.pace = pace
        loop(session)
    body = session.steps[start:]
    while len(session.steps) < total:
        session.steps.extend(body)
    del session.steps[total:]
    with open(sys.argv[2], "w") as out:
        out.write("karvel-input 1\n")
        out.write("# soak: F2, then a loop of %d steps from step %d of drags on the mannequin,"
                  " %d steps in all\n" % (len(body), start + 1, total))
        previous = {"x": 0, "y": 0, "left": 0, "f2": 0, "shift": 0, "key_r": 0}
        for number, state in enumerate(session.steps, start=1):
            changed = "".join(" %s=%d" % (k, v) for k, v in state.items() if previous[k] != v)
            out.write("%d%s\n" % (number, changed))
            previous = state
    print("loop %d steps" % len(body))


if __name__ == "__main__":
    main()
