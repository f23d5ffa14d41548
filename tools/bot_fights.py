#!/usr/bin/env python3
"""Lets the autoplay bot play levels headless and prints how its fights went.

Where tools/bot_soak.py only says whether the bot cleared a level, this looks at the fights,
to see whether a level is hard for the reasons it should be: every few frames it reads the
player and every enemy (position, `ai` state, target, whether a shot cycle runs) and prints
per level the result, the game seconds, the health left, the median distance at which the
bot killed, how many kills were within the enemies' shoot range of that level (beyond it an
enemy runs at the player and cannot fire back), how many shot cycles the enemies started,
how many hits the player took, and how many enemies engaged the player (attacked or hunted
it) before they died.

    python3 tools/bot_fights.py --game build/bin/game
    python3 tools/bot_fights.py --game build/bin/game --only Snow:8 --seed 4 --enemies
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gen_levels  # noqa: E402

MODES = {"Green": "LevelSelection.Gareen", "Snow": "LevelSelection.snow", "Desert": "LevelSelection.desert"}
FPS = 60
POLL = 6  # frames between two looks


class Game:
    """One game process on pipes, asked one line at a time."""

    def __init__(self, game, seed, content):
        self.tmp = tempfile.TemporaryDirectory()
        args = [game, "--headless", "--prefs", os.path.join(self.tmp.name, "prefs.sqlite3"), "--seed", str(seed),
                "--script", "-"]
        if content:
            args += ["--content", content]
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     env=dict(os.environ, ALSOFT_DRIVERS="null"))

    def ask(self, **op):
        self.proc.stdin.write(json.dumps(op) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError(f"the game ended at {op}")
        return json.loads(line)

    def close(self):
        try:
            self.ask(op="quit")
        finally:
            self.proc.wait()
            self.tmp.cleanup()


def play(game, mode, level, seed, limit, content):
    g = Game(game, seed, content)
    try:
        g.ask(op="statics", set={MODES[mode]: level})
        g.ask(op="load", scene=f"lv-{level}")
        g.ask(op="step")
        g.ask(op="bot", on=True)
        enemies = {}  # path -> what was seen of it
        hp = None
        out = {"result": "stuck", "hits": 0, "cycles": 0}
        frame = 0
        while frame < limit * FPS:
            g.ask(op="step", frames=POLL)
            frame += POLL
            player = g.ask(op="player")
            if hp is not None and player["hitPoints"] < hp:
                out["hits"] += 1
            hp = player["hitPoints"]
            paths = g.ask(op="find", tag="Enemy")["paths"]
            for path in paths:
                obj, ai = g.ask(op="object", path=path), g.ask(op="ai", path=path)
                if not obj.get("ok") or not ai.get("ok"):
                    continue
                e = enemies.setdefault(path, {"engaged": False, "cycles": 0, "shooting": False})
                e["distance"] = math.dist(player["position"], obj["position"])
                on_player = (ai.get("target") or "").endswith("Player") and ai["state"] in ("attacking", "hunting")
                e["engaged"] = e["engaged"] or on_player
                if not ai["attackFinished"] and not e["shooting"]:
                    e["cycles"] += 1
                    out["cycles"] += 1
                e["shooting"] = not ai["attackFinished"]
            for path, e in enemies.items():
                if path not in paths:
                    e.setdefault("killedAt", e["distance"])
            stopped = g.ask(op="bot").get("stopped")
            if stopped in ("cleared", "failed"):
                out["result"] = stopped
                break
    finally:
        g.close()
    out.update(seconds=round(frame / FPS, 1), health=hp, enemies=enemies)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default="build/bin/game")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--limit", type=float, default=300, help="game seconds before a level counts as stuck")
    parser.add_argument("--only", action="append", default=[], help="MODE:LEVEL, may be repeated")
    parser.add_argument("--content", help="another content folder (its levels.json gives the shoot ranges)")
    parser.add_argument("--enemies", action="store_true", help="a line per enemy as well")
    args = parser.parse_args()

    layouts_file = Path(args.content) / "levels" / "levels.json" if args.content else gen_levels.LAYOUTS
    layouts = json.loads(layouts_file.read_text())
    pairs = [(m, lv) for m in MODES for lv in range(1, layouts["levels"] + 1)]
    if args.only:
        wanted = {tuple(o.split(":")) for o in args.only}
        pairs = [(m, lv) for m, lv in pairs if (m, str(lv)) in wanted]
    print(f"{'level':<10} {'result':<8} {'game s':>6} {'health':>6} {'kill m':>6} {'in range':>8} "
          f"{'cycles':>6} {'hits':>4} {'engaged':>7}")
    for mode, level in pairs:
        shoot_range = gen_levels.level_settings(layouts, level)["shootRange"]
        r = play(args.game, mode, level, args.seed, args.limit, args.content)
        killed = [e["killedAt"] for e in r["enemies"].values() if "killedAt" in e]
        engaged = sum(e["engaged"] for e in r["enemies"].values() if "killedAt" in e)
        median = f"{statistics.median(killed):.1f}" if killed else "-"
        print(f"{mode + ' ' + str(level):<10} {r['result']:<8} {r['seconds']:>6} {r['health']:>6} {median:>6} "
              f"{sum(d <= shoot_range for d in killed):>3}/{len(killed):<4} {r['cycles']:>6} {r['hits']:>4} "
              f"{engaged:>3}/{len(killed):<3}", flush=True)
        if args.enemies:
            for path, e in r["enemies"].items():
                fate = f"killed at {e['killedAt']:.1f} m" if "killedAt" in e else "alive"
                print(f"    {path.split('/')[-1]:<28} {fate:<18} engaged {'yes' if e['engaged'] else 'no ':<3} "
                      f"shot cycles {e['cycles']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
