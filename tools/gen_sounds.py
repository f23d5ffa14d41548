"""Writes the game's sound clips, content/sounds/*.wav: short 16-bit PCM mono tones and
noise bursts, made in code so they are reproducible and need no recording.

    python3 tools/gen_sounds.py            writes the clips
    python3 tools/gen_sounds.py --check    fails if a written clip is out of date

The engine reads each clip's length from its WAV header, so the sample counts below fix
the lengths the game's timings rely on (click 0.12 s, footstep 0.3 s, gunshot 0.5 s).
"""

import argparse
import io
import math
import pathlib
import random
import struct
import sys
import wave

from binary_outputs import sync_outputs

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOUNDS = ROOT / "content" / "sounds"
RATE = 22050


def click(n):
    # A bright tick that dies away fast.
    return [math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-i / (RATE * 0.015)) for i in range(n)]


def footstep(n, rng):
    # A dull thud: low tone under filtered noise.
    out, low = [], 0.0
    for i in range(n):
        low += 0.08 * (rng.uniform(-1, 1) - low)
        env = math.exp(-i / (RATE * 0.05))
        out.append((0.6 * math.sin(2 * math.pi * 90 * i / RATE) + 2.0 * low) * env)
    return out


def gunshot(n, rng):
    # A crack of white noise with a longer tail.
    return [rng.uniform(-1, 1) * math.exp(-i / (RATE * 0.08)) for i in range(n)]


def clips():
    rng = random.Random(7)
    return {
        "click": click(round(RATE * 0.12)),
        "footstep": footstep(round(RATE * 0.3), rng),
        "gunshot": gunshot(round(RATE * 0.5), rng),
    }


def encode(samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    pcm = b"".join(struct.pack("<h", int(round(s / peak * 0.8 * 32767))) for s in samples)
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)
    return buf.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report clips that differ")
    args = parser.parse_args()
    outputs = {SOUNDS / f"{name}.wav": encode(samples) for name, samples in clips().items()}
    return sync_outputs(outputs, SOUNDS, "tools/gen_sounds.py", args.check, ROOT)


if __name__ == "__main__":
    sys.exit(main())
