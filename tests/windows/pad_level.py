#!/usr/bin/python3
"""Which level the Windows program plays, and whether the pad test can play it.

    pad_level.py seed REPLAY SCREEN WIDTH HEIGHT FIRST LAST
    pad_level.py check REPLAY SEED
    pad_level.py dig REPLAY SEED X

Run from the top of the checkout (the replay runner loads gfx/ and sfx/).

The program seeds its generator with the time at its start, which the test
knows only to the second around Wine's start-up. `seed` takes SCREEN (raw
8-bit RGB of a screenshot, WIDTH x HEIGHT) of the field once it has come to
rest, and compares its field with the frame that the replay runner REPLAY
draws for every seed from FIRST to LAST after SETTLE_TICKS idle ticks; it
prints the one seed whose field is the screenshot's (all but a few pixels),
or exits 1 when none is or more than one is.

`check` plays the pad test's jump and walks on that level in the runner, for
short, middling and long holds of each, and exits 0 when every one leaves
each check of the test decidable: after each move the world comes to rest
with the round still on, no quake, player 2 where it stood and player 1 low
on the screen; the jump lifts player 1 and lands it where it stood, the
first walk moves it on its floor and the walk back too, and player 2's key
Right moves player 2; it prints the way of the first walk that does (left,
else right). `dig` tells whether player 1, at rest at world x X, can dig
the Snow under its feet (see there). Otherwise it exits 1 saying what the level
spoils; the test then starts the program again, for another level.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

SETTLE_TICKS = 500
REST_TICKS = 200
FIELD_LEFT, FIELD_RIGHT = 102, 537
# The screenshot's 16-bit colours widened by the X server and the frame's by
# the library may differ by a few levels.
COLOUR_SLACK = 24
SAME_FIELD = 0.02
# The pad test reads player 1 in the lowest rows of the screen only.
LOWEST_ROWS_TOP = 280
# Hold lengths in ticks of each move that the test's presses may come to on a
# busy machine: (jump, walk left, walk right); player 2 then walks right on
# the keyboard. The test presses the stick briefly until it has seen the
# walk; the longest hold here is longer than such presses add up to.
HOLDS = [(1, 8, 8), (7, 15, 15), (20, 22, 30), (40, 30, 22), (3, 30, 8), (40, 8, 30)]
# A jump that the screenshots see (the test wants 10 pixels up), a walk that
# they see (15 and 10 pixels), a dig that leaves player 1 in its column.
# The test holds the stick until it sees the walk, which a hold of SURE_WALK
# ticks must make; shorter holds must leave player 1 on its floor too.
JUMP_RISE, WALK_LEFT, WALK_RIGHT, DIG_SLIP, SURE_WALK = 14, 18, 12, 3, 15


def die(message, status=1):
    print(f"pad_level: {message}", file=sys.stderr)
    sys.exit(status)


def run(replay, seed, lines, extra=(), after=()):
    with tempfile.NamedTemporaryFile("w", suffix=".input") as f:
        f.write("".join(line + "\n" for line in lines))
        f.flush()
        out = subprocess.run([replay, *extra, str(seed), f.name, *after], capture_output=True, text=True)
    if out.returncode != 0:
        die(f"the replay runner failed on seed {seed}: {out.stderr.strip()}", 2)
    return out.stdout


def read_bmp(path):
    raw = Path(path).read_bytes()
    offset = int.from_bytes(raw[10:14], "little")
    width = int.from_bytes(raw[18:22], "little", signed=True)
    height = int.from_bytes(raw[22:26], "little", signed=True)
    stride = (width * 3 + 3) & ~3
    rows = np.frombuffer(raw[offset:offset + stride * abs(height)], dtype=np.uint8).reshape(abs(height), stride)
    image = rows[:, :width * 3].reshape(abs(height), width, 3)[:, :, ::-1]
    return image[::-1] if height > 0 else image


def seed_of(replay, screen, width, height, first, last):
    shot = np.frombuffer(Path(screen).read_bytes(), dtype=np.uint8)
    if shot.size != width * height * 3:
        die(f"{screen} holds {shot.size} bytes, not {width} x {height} pixels", 2)
    shot = shot.reshape(height, width, 3)[:480, FIELD_LEFT:FIELD_RIGHT].astype(int)
    scores = []
    for seed in range(first, last + 1):
        with tempfile.TemporaryDirectory() as scratch:
            frames = Path(scratch) / "frames"
            run(replay, seed, [f"{SETTLE_TICKS} - -"], ["--frames", str(frames)], [str(SETTLE_TICKS)] * 2)
            frame = read_bmp(frames / f"frame_{SETTLE_TICKS:06d}.bmp")[:480, FIELD_LEFT:FIELD_RIGHT].astype(int)
        differ = np.any(np.abs(frame - shot) > COLOUR_SLACK, axis=2).mean()
        scores.append((differ, seed))
    same = [seed for differ, seed in scores if differ <= SAME_FIELD]
    print(" ".join(f"{s}:{d:.3f}" for d, s in scores), file=sys.stderr)
    if len(same) != 1:
        listed = ", ".join(f"{seed}: {differ:.3f}" for differ, seed in scores)
        die(f"{len(same)} of seeds {first} to {last} draw the field on the screen (share of its pixels that "
            f"differ: {listed})")
    print(same[0])


def states(text):
    """Each tick's state: round, camera, shake timer, grid rows (row 0
    first), items, moving blocks and the two players' fields."""
    out = []
    for chunk in text.strip().split("\n\n"):
        lines = chunk.splitlines()
        tick, round_number = lines[0].split()[:2]
        field = lines[1].split()
        grid = [line.split()[2] for line in lines[2:32]][::-1]
        state = {"tick": int(tick), "round": int(round_number), "camera": int(field[2]),
                 "shake": float(field[6]), "grid": grid, "blocks": 0, "players": []}
        for line in lines[32:]:
            words = line.split()
            if words[0] == "block":
                state["blocks"] += 1
            elif words[0] == "player" and words[2] == "pos":
                state["players"].append({"x": float(words[3]), "y": float(words[4]), "col": int(words[6]),
                                         "row": int(words[7]), "vx": float(words[9]), "vy": float(words[10]),
                                         "state": int(words[17])})
            elif words[0] == "player" and words[2] == "spin":
                state["players"][-1]["carrying"] = words[9] == "1"
        out.append(state)
    return out


def cell(x):
    return int(x * 0.03448276)


def screen(y):
    """The world bitmap's row of a position's top: the pixel row it is drawn at."""
    return int(841 - y)


def settled(run_states, marks, names):
    """The states at rest after each move, by name, and the faults that spoil
    the run: a world not at rest, the round over, a quake, player 2 moved,
    player 1 above the lowest rows of the screen."""
    faults = []
    rest = {name: run_states[marks[i]] for name, i in names}
    for name, state in rest.items():
        p1, p2 = state["players"]
        if state["blocks"] or p1["vx"] or p1["vy"] or p1["state"] or p2["state"]:
            faults.append(f"the world is not at rest when {name}")
    first = run_states[marks[0]]["players"][1]
    for state in run_states[marks[0]:marks[-1] + 1]:
        p1, p2 = state["players"]
        if state["round"] != 1:
            faults.append(f"the round ends at tick {state['tick']}")
        elif state["shake"]:
            faults.append(f"a quake at tick {state['tick']}")
        elif (p2["x"], p2["y"]) != (first["x"], first["y"]):
            faults.append(f"player 2 moves at tick {state['tick']}")
        elif state["camera"] - 29 - int(p1["y"]) < LOWEST_ROWS_TOP:
            faults.append(f"player 1 is above the lowest rows of the screen at tick {state['tick']}")
        else:
            continue
        break
    return rest, faults


def play(replay, seed, lines):
    marks, tick = [], 0
    for line in lines:
        tick += int(line.split()[0])
        marks.append(tick)
    return states(run(replay, seed, lines, ["--state"])), marks


def check(replay, seed):
    faults = {way: walks(replay, seed, way) for way in (1, -1)}
    for way in (1, -1):
        if not faults[way]:
            print("left" if way == 1 else "right")
            return
    die(f"seed {seed}: walking left first: " + "; ".join(faults[1][:2]) + "; walking right first: " +
        "; ".join(faults[-1][:2]))


def walks(replay, seed, way):
    """The faults of the jump and the two walks, the first to the left when
    way is 1, to the right when it is -1 (the second goes back)."""
    faults = []
    first, second = ("l", "r") if way == 1 else ("r", "l")
    for jump, left, right in HOLDS:
        lines = [f"{SETTLE_TICKS} - -", f"{jump} j -", f"{REST_TICKS} - -", f"{left} {first} -", f"{REST_TICKS} - -",
                 f"{right} {second} -", f"{REST_TICKS} - -", "20 - r"]
        run_states, marks = play(replay, seed, lines)
        hold = f"holds {jump}, {left}, {right}"
        rest, spoilt = settled(run_states, marks[:7], (("landed", 0), ("jumped", 2), ("walked", 4), ("right", 6)))
        faults += [f"{hold}: {text}" for text in spoilt]
        if spoilt:
            continue

        def fault(text):
            faults.append(f"{hold}: {text}")

        p0 = rest["landed"]["players"][0]
        screen_y = [s["camera"] - int(s["players"][0]["y"]) for s in run_states[marks[0]:marks[2]]]
        if screen_y[0] - min(screen_y) < JUMP_RISE or screen_y[0] != max(screen_y):
            fault(f"the jump rises {screen_y[0] - min(screen_y)} pixels on the screen")
        p = rest["jumped"]["players"][0]
        if (p["x"], screen(p["y"]), rest["jumped"]["camera"]) != (p0["x"], screen(p0["y"]), rest["landed"]["camera"]):
            fault(f"the jump lands at {p['x']},{p['y']}, not at {p0['x']},{p0['y']}")
        w = rest["walked"]["players"][0]
        if (left >= SURE_WALK and way * (p0["x"] - w["x"]) < WALK_LEFT) or screen(w["y"]) != screen(p0["y"]):
            fault(f"the first walk goes from {p0['x']},{p0['y']} to {w['x']},{w['y']}")
        r = rest["right"]["players"][0]
        if (right >= SURE_WALK and way * (r["x"] - w["x"]) < WALK_RIGHT) or screen(r["y"]) != screen(p0["y"]):
            fault(f"the walk back goes from {w['x']},{w['y']} to {r['x']},{r['y']}")
        if run_states[marks[7]]["players"][1]["x"] == run_states[marks[6]]["players"][1]["x"]:
            fault("player 2's key Right does not move it")
    return faults


def dig(replay, seed, x):
    """Whether player 1, standing at rest near x (within a pixel or two, as
    the screenshots place it) on the level as it has come to rest, can dig:
    for every position the runner reaches with a walk from its landing place
    that has the same columns under its edges and centre, the Snow under its
    feet above the bottom row becomes Empty, it keeps to its column, and the
    world comes to rest with the round on."""
    columns = lambda at: (cell(at + 5), cell(at + 15), cell(at + 24))
    wanted = {columns(x + dx) for dx in (-2, -1, 0, 1, 2)}
    tried = 0
    for way in "lr":
        for hold in range(1, 41):
            lines = [f"{SETTLE_TICKS} - -", f"{hold} {way} -", f"{REST_TICKS} - -"]
            run_states, marks = play(replay, seed, lines)
            p = run_states[marks[2]]["players"][0]
            if columns(p["x"]) not in wanted or run_states[marks[2]]["round"] != 1:
                continue
            tried += 1
            lines += ["5 d -", "5 da -", f"{REST_TICKS} - -"]
            run_states, marks = play(replay, seed, lines)
            rest, faults = settled(run_states, marks, (("walked", 2), ("dug", 5)))
            w, d = rest["walked"]["players"][0], rest["dug"]["players"][0]
            floor = (cell(w["x"] + 15), w["row"])
            if w["row"] < 1 or rest["walked"]["grid"][floor[1]][floor[0]] != "s":
                faults.append(f"player 1 does not stand on Snow above the bottom row (cell {floor})")
            elif rest["dug"]["grid"][floor[1]][floor[0]] != "." or not d["carrying"] or abs(d["x"] - w["x"]) > DIG_SLIP:
                faults.append(f"the dig does not shovel the floor cell {floor} in place")
            if faults:
                die(f"seed {seed}, player 1 at {p['x']}: " + "; ".join(faults[:3]))
    if not tried:
        die(f"seed {seed}: no walk from the landing place puts player 1 at x {x}")


def main(argv):
    if len(argv) == 8 and argv[1] == "seed":
        seed_of(argv[2], argv[3], int(argv[4]), int(argv[5]), int(argv[6]), int(argv[7]))
    elif len(argv) == 4 and argv[1] == "check":
        check(argv[2], int(argv[3]))
    elif len(argv) == 5 and argv[1] == "dig":
        dig(argv[2], int(argv[3]), float(argv[4]))
    else:
        die(__doc__.strip().splitlines()[2].strip() + " | " + __doc__.strip().splitlines()[3].strip(), 2)


if __name__ == "__main__":
    main(sys.argv)
