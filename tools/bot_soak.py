#!/usr/bin/env python3
"""Lets the autoplay bot play every level of every mode headless and prints what happened.

Each (mode, level) runs in its own game process from a fresh preference file: the level is
chosen as the level selection would choose it, loaded, the bot switched on, and the game
stepped in chunks until the bot stops at the cleared or failed panel or the game-time limit
passes (then the level counts as stuck). The table has the result, the game seconds, the
bot's shots, the enemies killed and the player's health at the end. Exit status 1 when a level got stuck, a game process
failed, or its error output holds a sanitizer report.

    python3 tools/bot_soak.py --game build-asan/bin/game
    python3 tools/bot_soak.py --game build/bin/game --limit 300 --seed 3 --only Green:3
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

MODES = {"Green": "LevelSelection.Gareen", "Snow": "LevelSelection.snow", "Desert": "LevelSelection.desert"}
LEVELS = range(1, 9)
FPS = 60
CHUNK = 60  # frames between two looks at the bot


def script(mode, level, limit_seconds):
    lines = [{"op": "statics", "set": {MODES[mode]: level}},
             {"op": "load", "scene": f"lv-{level}"},
             {"op": "step"},
             {"op": "find", "tag": "Enemy"},
             {"op": "bot", "on": True}]
    for _ in range(int(limit_seconds * FPS) // CHUNK + 1):
        lines += [{"op": "step", "frames": CHUNK}, {"op": "bot"}]
    lines += [{"op": "find", "tag": "Enemy"}, {"op": "player"}, {"op": "quit"}]
    return "".join(json.dumps(line) + "\n" for line in lines)


def play(game, mode, level, limit_seconds, seed, timeout):
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, ALSOFT_DRIVERS="null")
        proc = subprocess.run(
            [game, "--headless", "--prefs", os.path.join(tmp, "prefs.sqlite3"), "--seed", str(seed), "--script", "-"],
            input=script(mode, level, limit_seconds), capture_output=True, text=True, timeout=timeout, env=env)
    answers = [json.loads(line) for line in proc.stdout.splitlines() if line.strip()]
    row = {"mode": mode, "level": level, "result": "stuck", "seconds": None, "shots": 0, "kills": 0, "health": None,
           "exit": proc.returncode, "report": "Sanitizer" in proc.stderr or "runtime error:" in proc.stderr}
    if len(answers) < 5 or not all(a.get("ok") for a in answers[:5]):
        row["result"] = "error"
        row["why"] = (proc.stderr.strip().splitlines() or ["no answer"])[-1]
        return row
    enemies = len(answers[3]["paths"])
    frames = 1
    for a in answers[5:]:
        if "frame" in a:
            frames = a["frame"]
        elif "on" in a and "shots" in a:
            row["shots"] = a["shots"]
            if a.get("stopped") in ("cleared", "failed"):
                row["result"] = a["stopped"]
                break
    left = next((a for a in reversed(answers) if "paths" in a), {"paths": []})
    row["kills"] = enemies - len(left["paths"])
    player = next((a for a in reversed(answers) if "hitPoints" in a), None)
    if player:
        row["health"] = player["hitPoints"]
    row["seconds"] = round(frames / FPS, 1)
    return row


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default="build/bin/game")
    parser.add_argument("--limit", type=float, default=300, help="game seconds before a level counts as stuck")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=600, help="wall seconds per level")
    parser.add_argument("--only", action="append", default=[], help="MODE:LEVEL, may be repeated")
    args = parser.parse_args()

    pairs = [(m, l) for m in MODES for l in LEVELS]
    if args.only:
        wanted = {tuple(o.split(":")) for o in args.only}
        pairs = [(m, l) for m, l in pairs if (m, str(l)) in wanted]
    failed = False
    print(f"{'level':<10} {'result':<8} {'game s':>7} {'shots':>6} {'kills':>6} {'health':>7}")
    for mode, level in pairs:
        row = play(args.game, mode, level, args.limit, args.seed, args.timeout)
        bad = row["result"] not in ("cleared", "failed") or row["exit"] != 0 or row["report"]
        failed = failed or bad
        note = ""
        if row["report"]:
            note = "  sanitizer report"
        elif row["exit"] != 0:
            note = f"  exit {row['exit']}"
        if "why" in row:
            note += "  " + row["why"]
        print(f"{mode + ' ' + str(level):<10} {row['result']:<8} {row['seconds'] if row['seconds'] is not None else '-':>7} "
              f"{row['shots']:>6} {row['kills']:>6} {row['health'] if row['health'] is not None else '-':>7}{note}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
