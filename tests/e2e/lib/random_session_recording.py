#!/usr/bin/env python3
"""Writes a random input recording for the bundled mannequin: clicks, drags with each button
and modifier, the keys of the controls table, Tab, clicks and the wheel on the tool panel,
body type switches, F11 and F12, the wheel with and without CTRL.

Usage: random_session_recording.py SEED STEPS OUT.rec

The same seed gives the same file. The session opens with one action of each kind (so that
even a short run meets them all, and the first minute of a long one holds the costly ones),
then draws actions at random until STEPS update steps. Positions are client pixels of the
1024x768 window of the e2e tests; the tool panel is its right 300 pixels when shown.
"""
import random
import sys

WIDTH, HEIGHT = 1024, 768
# Where the mannequin stands at start-up: most clicks and presses land on it, so that they
# select and drag parts rather than the background.
FIGURE_BOX = (400, 120, 630, 650)
# The tool panel (Tab) along the right edge, above the status line.
PANEL_BOX = (730, 25, 1018, 740)
# The panel's Body type combo lies at y 715 while the panel's sections fit the window and at
# about y 730 once they overflow and the panel is scrolled to its end; its list opens above
# it, a row of 17 pixels a type (adult, female, male, child, heroic).
BODY_TYPE_COMBO = (822, (715, 730))
BODY_TYPE_ROWS = 5
BODY_TYPE_ROW_STEP = 17
BODY_TYPE_FIRST_ROW_ABOVE = 92  # from the combo's centre to the first row's

FIELDS = ["x", "y", "wheel", "left", "right", "middle", "ctrl", "shift", "f1", "f2", "f11",
          "f12", "key_z", "key_y", "key_s", "key_l", "key_r", "key_m", "key_i", "key_j",
          "key_p", "key_1", "key_3", "key_5", "key_7", "key_f", "tab"]

# The keys of the controls table as (modifiers, key field) and how often each is drawn.
KEYS = [
    ((), "f1", 3), ((), "f2", 3), (("ctrl",), "key_z", 6), (("ctrl",), "key_y", 4),
    (("ctrl", "shift"), "key_z", 2), ((), "key_r", 3), (("shift",), "key_r", 2),
    ((), "key_m", 3), (("ctrl",), "key_s", 2), (("ctrl",), "key_l", 2),
    (("ctrl", "shift"), "key_s", 1), ((), "key_1", 2), ((), "key_3", 2), ((), "key_7", 2),
    ((), "key_5", 2), ((), "key_f", 3), ((), "key_i", 3), ((), "key_j", 2), ((), "key_p", 3),
    (("shift",), "key_p", 2), ((), "tab", 4),
]
MODIFIERS = [(), ("ctrl",), ("shift",), ("ctrl", "shift")]
BUTTONS = ["left", "middle", "right"]


class Session:
    def __init__(self, rng):
        self.rng = rng
        self.lines = []  # (step, {field: value}) for every step that changes something
        self.state = {field: 0 for field in FIELDS}
        self.state.update(x=WIDTH // 2, y=HEIGHT // 2)
        self.pending = {}
        self.next_step = 1
        self.panel_shown = False  # hidden at start with a fresh settings file
        self.counts = {}

    def set(self, **fields):
        """Fields that change before the next step."""
        for field, value in fields.items():
            if field == "wheel" or self.state[field] != value:
                self.pending[field] = value
                self.state[field] = value

    def step(self, count=1):
        """Runs the pending changes in the next step, then count - 1 steps without change."""
        if self.pending:
            self.lines.append((self.next_step, self.pending))
            self.pending = {}
        self.next_step += count

    def count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    def point(self, box=None):
        left, top, right, bottom = box or (0, 0, WIDTH - 1, HEIGHT - 1)
        return self.rng.randint(left, right), self.rng.randint(top, bottom)

    def scene_point(self):
        return self.point(FIGURE_BOX if self.rng.random() < 0.75 else None)

    def move_to(self, x, y, steps):
        x0, y0 = self.state["x"], self.state["y"]
        for i in range(1, steps + 1):
            self.set(x=round(x0 + (x - x0) * i / steps), y=round(y0 + (y - y0) * i / steps))
            self.step()

    def hold(self, modifiers):
        for modifier in modifiers:
            self.set(**{modifier: 1})
        self.step()

    def release(self, modifiers):
        for modifier in modifiers:
            self.set(**{modifier: 0})
        self.step()

    def tap(self, key, modifiers=()):
        if modifiers:
            self.hold(modifiers)
        self.set(**{key: 1})
        self.step(self.rng.randint(1, 3))
        self.set(**{key: 0})
        self.step()
        if modifiers:
            self.release(modifiers)
        if key == "tab":
            self.panel_shown = not self.panel_shown
        elif key == "key_s" and modifiers == ("ctrl", "shift"):
            self.panel_shown = True
        self.count("+".join(modifiers + (key,)))

    def click(self, x, y, what="click"):
        self.move_to(x, y, self.rng.randint(1, 4))
        self.set(left=1)
        self.step(self.rng.randint(1, 2))
        self.set(left=0)
        self.step(self.rng.randint(1, 3))
        self.count(what)

    def drag(self, button=None, modifiers=None):
        button = button or self.rng.choice(BUTTONS)
        modifiers = self.rng.choice(MODIFIERS) if modifiers is None else modifiers
        if button == "left" and self.rng.random() < 0.6:
            # Selects first, as a user does before turning a part.
            self.click(*self.scene_point())
        self.move_to(*self.scene_point(), steps=self.rng.randint(1, 5))
        self.hold(modifiers)
        self.set(**{button: 1})
        self.step()
        for _ in range(self.rng.randint(1, 4)):
            self.move_to(*self.point(), steps=self.rng.randint(1, 25))
        self.set(**{button: 0})
        self.step()
        self.release(modifiers)
        self.count("drag %s" % "+".join(modifiers + (button,)))

    def wheel(self, over_panel=False):
        ctrl = self.rng.random() < 0.5 and not over_panel
        self.move_to(*(self.point(PANEL_BOX) if over_panel else self.point()), steps=2)
        if ctrl:
            self.hold(("ctrl",))
        self.set(wheel=self.rng.choice([-5, -3, -2, -1, 1, 2, 3, 5]))
        self.step(2)
        if ctrl:
            self.release(("ctrl",))
        self.count("wheel over the panel" if over_panel else
                   "ctrl+wheel" if ctrl else "wheel")

    def show_panel(self):
        if not self.panel_shown:
            self.tap("tab")
            self.step(2)

    def panel_click(self):
        self.show_panel()
        self.click(*self.point(PANEL_BOX), what="panel click")

    def body_type(self, row=None, combo_y=None):
        """Scrolls the panel to its end, opens the Body type combo and picks a row."""
        self.show_panel()
        self.move_to(*self.point(PANEL_BOX), steps=2)
        self.set(wheel=-40)
        self.step(2)
        combo_x, combo_ys = BODY_TYPE_COMBO
        combo_y = combo_y if combo_y is not None else self.rng.choice(combo_ys)
        self.click(combo_x, combo_y, what="body type combo")
        self.step(2)
        row = self.rng.randrange(BODY_TYPE_ROWS) if row is None else row
        row_y = combo_y - BODY_TYPE_FIRST_ROW_ABOVE + row * BODY_TYPE_ROW_STEP
        self.click(self.rng.randint(740, 900), row_y, what="body type row")
        # The switch loads the other figure within the next step.
        self.step(3)

    def export(self, key):
        self.tap(key)
        self.step(2)

    def idle(self):
        self.move_to(*self.point(), steps=self.rng.randint(1, 10))
        self.step(self.rng.randint(0, 10))

    def opening(self):
        """One action of each kind, the costly ones among them."""
        self.tap("f2")
        self.drag("left", ())
        self.export("f12")
        self.body_type(row=3, combo_y=715)  # the child, the panel as at start-up
        self.drag("left", ("ctrl",))
        self.export("f11")
        self.body_type(row=0, combo_y=715)  # back to the adult
        self.panel_click()  # may open a section: the panel's layout is no longer known
        self.tap("tab")
        for button in BUTTONS:
            for modifiers in MODIFIERS:
                self.drag(button, modifiers)
        for modifiers, key, _ in KEYS:
            self.tap(key, modifiers)
        self.wheel()
        self.wheel(over_panel=True)

    def random_action(self):
        roll = self.rng.random()
        if roll < 0.28:
            self.drag()
        elif roll < 0.42:
            self.click(*self.scene_point())
        elif roll < 0.66:
            modifiers, key, _ = self.rng.choices(KEYS, weights=[k[2] for k in KEYS])[0]
            self.tap(key, modifiers)
        elif roll < 0.74:
            self.wheel()
        elif roll < 0.84:
            if self.panel_shown:
                self.panel_click()
            else:
                self.tap("tab")
        elif roll < 0.86:
            if self.panel_shown:
                self.wheel(over_panel=True)
            else:
                self.idle()
        elif roll < 0.875:
            self.body_type()
        elif roll < 0.885:
            self.export("f12")
        elif roll < 0.89:
            self.export("f11")
        else:
            self.idle()


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: random_session_recording.py SEED STEPS OUT.rec")
    seed, total = int(sys.argv[1]), int(sys.argv[2])
    session = Session(random.Random(seed))
    session.opening()
    opening_steps = session.next_step - 1
    while session.next_step <= total:
        session.random_action()
    session.step()
    with open(sys.argv[3], "w") as out:
        out.write("karvel-input 2\n")
        out.write("# random session, seed %d: an opening of %d steps with one action of each"
                  " kind, then random actions to step %d\n" % (seed, opening_steps, total))
        last = 0
        for number, fields in session.lines:
            if number > total:
                break
            out.write("%d%s\n" % (number, "".join(" %s=%d" % kv for kv in fields.items())))
            last = number
        # The replay runs to the file's last step.
        if last < total:
            out.write("%d\n" % total)
        out.write("end\n")
    print("seed %d: %d steps (opening %d), actions: %s" % (
        seed, total, opening_steps,
        ", ".join("%s %d" % kv for kv in sorted(session.counts.items()))))


if __name__ == "__main__":
    main()
