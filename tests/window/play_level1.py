#!/usr/bin/env python3
"""Plays level 1 in a real window as a person would, and wins it within three tries.

Run under a virtual display (tests/window/run does that): starts the game in a
window with a fresh data folder and a fixed seed, then looks at the screen
(xwd) the way a player does: where is my ragdoll (the blue pyjamas), where is
the partner (red). It presses on the edge of its own body nearest to the
partner and drags, at 0.8 screen heights a second (xdotool, one move per
frame), over the partner and on past it, lets go, waits as long as a person's
reaction takes, and looks again. The game's progression log says when the
level was won or lost; after a loss it presses RETRY. The run is recorded, and
the recording must replay headless to the same state hashes. Exit 0 on a win
within three tries that replays so, 1 otherwise.

    play_level1.py GAME [--seed N]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

W, H = 540, 960
DRAG_SPEED = 0.8  # screen heights a second
BEYOND = 130      # how far past the partner a drag ends, pixels
REACTION = 0.35   # seconds between letting go and the next press
RETRY = (270, 795)
TRY_SECONDS = 60


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def screen():
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    return subprocess.run(["convert", "xwd:-", "-depth", "8", "rgb:-"], input=xwd, capture_output=True, check=True).stdout


def find(raw):
    """The centres of the player's (blue pyjamas) and the partner's (red) pixels, and the player's pixels."""
    player, partner = [], []
    for y in range(380, 720, 3):  # the bed, as the level shows it
        row = y * W * 3
        for x in range(0, W, 3):
            r, g, b = raw[row + 3 * x], raw[row + 3 * x + 1], raw[row + 3 * x + 2]
            if r < 110 and g < 150 and b - r > 60 and b - g > 30:
                player.append((x, y))
            elif r > 110 and g < 90 and r - g > 60:
                partner.append((x, y))
    centre = lambda pts: (sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts)) if len(pts) > 20 else None
    return centre(player), centre(partner), player


def drag(x0, y0, x1, y1):
    frames = max(1, int(((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5 / (DRAG_SPEED * H) * 60))
    xdo("mousemove", int(x0), int(y0), "mousedown", 1)
    for i in range(1, frames + 1):
        f = i / frames
        xdo("mousemove", int(x0 + (x1 - x0) * f), int(y0 + (y1 - y0) * f))
        time.sleep(1 / 60)
    time.sleep(0.1)
    xdo("mouseup", 1)


def events(log):
    try:
        with open(log) as f:
            return [json.loads(line)["event"] for line in f if line.strip()]
    except FileNotFoundError:
        return []


def main():
    game = sys.argv[1]
    seed = sys.argv[sys.argv.index("--seed") + 1] if "--seed" in sys.argv else "3"
    data = tempfile.mkdtemp(prefix="duvetta-window-")
    log = os.path.join(data, "progression.jsonl")
    replay = os.path.join(data, "play.dvr")
    proc = subprocess.Popen([game, "--data-dir", data, "--seed", seed, "--size", f"{W}x{H}", "--record", replay],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    won = False
    try:
        time.sleep(3)
        for attempt in range(1, 4):
            ends = len([e for e in events(log) if e in ("complete", "fail")])
            deadline = time.time() + TRY_SECONDS
            drags = 0
            while time.time() < deadline:
                now = [e for e in events(log) if e in ("complete", "fail")]
                if len(now) > ends:
                    break
                me, partner, mine = find(screen())
                if me and partner:
                    # Press on my own body where it is nearest to the partner, drag over and past it.
                    px, py = min(mine, key=lambda p: (p[0] - partner[0]) ** 2 + (p[1] - partner[1]) ** 2)
                    dx, dy = partner[0] - me[0], partner[1] - me[1]
                    length = max((dx * dx + dy * dy) ** 0.5, 1)
                    to = (min(max(partner[0] + dx / length * BEYOND, 5), W - 5), min(max(partner[1] + dy / length * BEYOND, 380), 720))
                    drag(px, py, *to)
                    drags += 1
                time.sleep(REACTION)
            result = [e for e in events(log) if e in ("complete", "fail")][ends:]
            print(f"try {attempt}: {result[0] if result else 'timeout'} after {drags} drags")
            if result and result[0] == "complete":
                won = True
                break
            time.sleep(3)  # the lost window
            xdo("mousemove", *RETRY, "click", 1)
            time.sleep(2)
    finally:
        proc.terminate()  # the window closes: the recording is written
        proc.wait(timeout=10)
    if not won:
        return 1
    # What the window played, mouse and all, plays again headless to the same state.
    check = subprocess.run([game, "--headless", "--replay", replay, "--verify"], capture_output=True, text=True)
    print(check.stdout.strip().splitlines()[-1] if check.stdout.strip() else check.stderr.strip())
    return check.returncode


if __name__ == "__main__":
    sys.exit(main())
