"""Writes the game's sound clips, content/sounds/*.wav: 16-bit PCM mono, made in code from
seeded noise, filters, envelopes and simple oscillators, so they are reproducible and need
no recording.

    python3 tools/gen_sounds.py            writes the clips
    python3 tools/gen_sounds.py --check    fails if a written clip is out of date, or a loop clicks

The engine reads each clip's length from its WAV header, so the sample counts below fix
the lengths the game's timings rely on (click 0.12 s, footstep 0.3 s, gunshot 0.5 s).
A loop (LOOPS) is rendered into a ring of its own length, every note and filter wrapping
round, so its last sample runs on into its first; `seam_problem` checks that it does.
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
TAU = 2 * math.pi


def samples(seconds):
    return round(RATE * seconds)


# --- the three first clips, kept as they were -------------------------------------------

def click(n):
    # A bright tick that dies away fast.
    return [math.sin(TAU * 1800 * i / RATE) * math.exp(-i / (RATE * 0.015)) for i in range(n)]


def footstep(n, rng):
    # A dull thud: low tone under filtered noise.
    out, low = [], 0.0
    for i in range(n):
        low += 0.08 * (rng.uniform(-1, 1) - low)
        env = math.exp(-i / (RATE * 0.05))
        out.append((0.6 * math.sin(TAU * 90 * i / RATE) + 2.0 * low) * env)
    return out


def gunshot(n, rng):
    # A crack of white noise with a longer tail.
    return [rng.uniform(-1, 1) * math.exp(-i / (RATE * 0.08)) for i in range(n)]


# --- building blocks ----------------------------------------------------------------------

def noise(n, rng):
    return [rng.uniform(-1, 1) for _ in range(n)]


def lowpass(xs, alpha, ring=False):
    """One-pole low-pass (alpha 0..1: higher is brighter). A ring is filtered twice round,
    so the second pass, which is what is kept, starts from where the ring ends."""
    out, y = [0.0] * len(xs), 0.0
    for _ in range(2 if ring else 1):
        for i, x in enumerate(xs):
            y += alpha * (x - y)
            out[i] = y
    return out


def highpass(xs, alpha, ring=False):
    low = lowpass(xs, alpha, ring)
    return [x - l for x, l in zip(xs, low)]


def band(xs, lo, hi, ring=False):
    """Noise between two one-pole corners: the low-pass at `hi` minus the one at `lo`."""
    return [a - b for a, b in zip(lowpass(xs, hi, ring), lowpass(xs, lo, ring))]


def decay(n, seconds, attack=0.002):
    """A fast rise, then exponential decay, forced to reach 0 at the end (no click)."""
    a = max(1, samples(attack))
    out = []
    for i in range(n):
        rise = min(1.0, i / a)
        tail = min(1.0, (n - 1 - i) / max(1, samples(0.01)))
        out.append(rise * math.exp(-i / (RATE * seconds)) * tail)
    return out


def mul(xs, env):
    return [x * e for x, e in zip(xs, env)]


def mix(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        for i, x in enumerate(p):
            out[i] += x
    return out


def scale(xs, g):
    return [x * g for x in xs]


def tone(n, freq, start_phase=0.0, sweep_to=None, shape="sine"):
    """An oscillator; with sweep_to its frequency glides exponentially to that one."""
    out, phase = [], start_phase
    for i in range(n):
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (i / n)
        phase += TAU * f / RATE
        if shape == "sine":
            out.append(math.sin(phase))
        elif shape == "square":
            out.append(1.0 if math.sin(phase) >= 0 else -1.0)
        else:  # saw
            out.append(((phase / TAU) % 1.0) * 2 - 1)
    return out


def fm(n, carrier, ratio, index, index_decay):
    """Two-operator FM: a bell or a buzz, its brightness dying away."""
    out = []
    for i in range(n):
        t = i / RATE
        mod = index * math.exp(-t / index_decay) * math.sin(TAU * carrier * ratio * t)
        out.append(math.sin(TAU * carrier * t + mod))
    return out


def silence(seconds):
    return [0.0] * samples(seconds)


def then(*parts):
    out = []
    for p in parts:
        out += p
    return out


# --- weapons ------------------------------------------------------------------------------

def shot(rng, seconds, crack, body_hz, body, tail, brightness):
    """A gun: a noise crack, a low body thump sweeping down and a filtered tail."""
    n = samples(seconds)
    crack_part = mul(highpass(noise(n, rng), 0.3), decay(n, crack))
    body_part = scale(mul(tone(n, body_hz, sweep_to=body_hz * 0.4), decay(n, body)), 1.2)
    tail_part = mul(lowpass(noise(n, rng), brightness), decay(n, tail))
    return mix(crack_part, body_part, scale(tail_part, 1.5))


def swing(rng):
    # Air past a blade: band noise swelling and fading.
    n = samples(0.3)
    env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return mul(band(noise(n, rng), 0.05, 0.35), env)


def mechanism(rng, hits):
    """Metal parts meeting: short bright clicks at the given times (seconds, brightness)."""
    n = samples(max(t for t, _ in hits) + 0.12)
    out = [0.0] * n
    for at, bright in hits:
        m = samples(0.08)
        part = mix(mul(highpass(noise(m, rng), bright), decay(m, 0.012)),
                   scale(mul(fm(m, 2400 * bright + 900, 1.41, 2.0, 0.01), decay(m, 0.02)), 0.5))
        start = samples(at)
        for i, x in enumerate(part):
            if start + i < n:
                out[start + i] += x
    return out


def grenade_blast(rng):
    n = samples(1.6)
    boom = scale(mul(tone(n, 70, sweep_to=28), decay(n, 0.35, attack=0.004)), 1.4)
    rumble = scale(mul(lowpass(noise(n, rng), 0.04), decay(n, 0.6)), 6.0)
    crack = mul(noise(n, rng), decay(n, 0.03))
    return mix(boom, rumble, crack)


def grenade_throw(rng):
    # The pin's ping, then a soft whoosh of the arm.
    return mix(scale(mechanism(rng, [(0.0, 0.7)]), 0.6), then(silence(0.08), scale(swing(rng), 0.9)))


# --- hits ---------------------------------------------------------------------------------

def hit(rng, surface):
    n = samples(0.25)
    if surface == "soldier":
        # A wet, dull smack.
        return mix(scale(mul(lowpass(noise(n, rng), 0.12), decay(n, 0.04)), 3.0),
                   scale(mul(tone(n, 140, sweep_to=80), decay(n, 0.05)), 0.8))
    if surface == "metal":
        return mix(mul(highpass(noise(n, rng), 0.4), decay(n, 0.01)),
                   scale(mul(fm(n, 1700, 2.76, 3.0, 0.05), decay(n, 0.09)), 0.8))
    if surface == "wood":
        return mix(mul(band(noise(n, rng), 0.05, 0.4), decay(n, 0.02)),
                   scale(mul(tone(n, 420, sweep_to=300), decay(n, 0.04)), 0.7))
    if surface == "concrete":
        return mix(mul(highpass(noise(n, rng), 0.25), decay(n, 0.015)),
                   scale(mul(lowpass(noise(n, rng), 0.2), decay(n, 0.06)), 1.5))
    # Ground, snow, sand: a puff, the snow's darkest and the sand's brightest.
    bright = {"ground": 0.25, "snow": 0.12, "sand": 0.35}[surface]
    return mul(lowpass(noise(n, rng), bright), decay(n, 0.05, attack=0.004))


# --- footsteps ----------------------------------------------------------------------------

def step(rng, surface):
    n = samples(0.3)
    if surface == "concrete":
        return mix(scale(mul(tone(n, 110, sweep_to=70), decay(n, 0.03)), 0.8),
                   mul(band(noise(n, rng), 0.1, 0.5), decay(n, 0.015)))
    if surface == "metal":
        return mix(scale(mul(fm(n, 320, 1.5, 2.5, 0.04), decay(n, 0.08)), 0.7),
                   mul(highpass(noise(n, rng), 0.3), decay(n, 0.01)))
    if surface == "wood":
        return mix(scale(mul(tone(n, 180, sweep_to=120), decay(n, 0.05)), 1.0),
                   mul(band(noise(n, rng), 0.05, 0.3), decay(n, 0.02)))
    if surface == "snow":
        # A crunch: grains of noise through a slow swell.
        grains = [x if rng.random() < 0.25 else 0.0 for x in noise(n, rng)]
        env = [math.sin(math.pi * i / n) * math.exp(-i / (RATE * 0.12)) for i in range(n)]
        return mul(band(grains, 0.05, 0.5), env)
    if surface == "sand":
        env = [math.sin(math.pi * i / n) * math.exp(-i / (RATE * 0.1)) for i in range(n)]
        return mul(band(noise(n, rng), 0.15, 0.6), env)
    # The ground (grass, earth): the first footstep's thud, a little brighter.
    return mix(scale(mul(tone(n, 85), decay(n, 0.05)), 0.6), scale(mul(lowpass(noise(n, rng), 0.12), decay(n, 0.05)), 2.2))


# --- the player and the enemies -----------------------------------------------------------

def voice(n, pitch, formants, rng, vibrato=0.0):
    """A buzz through two formant-like band filters: a rough human-ish call."""
    buzz = tone(n, pitch, shape="saw")
    if vibrato:
        buzz = [math.sin(TAU * (pitch + vibrato * math.sin(TAU * 5 * i / RATE)) * i / RATE) * 0.3 + b
                for i, b in enumerate(buzz)]
    breath = scale(noise(n, rng), 0.15)
    src = mix(buzz, breath)
    return mix(*(scale(band(src, lo, hi), g) for lo, hi, g in formants))


def player_hurt(rng):
    n = samples(0.35)
    env = [min(1.0, i / samples(0.02)) * math.exp(-i / (RATE * 0.12)) * min(1.0, (n - 1 - i) / samples(0.02))
           for i in range(n)]
    return mix(mul(voice(n, 150, [(0.04, 0.15, 1.0), (0.15, 0.4, 0.5)], rng), env),
               scale(mul(lowpass(noise(n, rng), 0.1), decay(n, 0.03)), 2.0))


def player_death(rng):
    n = samples(1.2)
    pitch = tone(n, 170, sweep_to=70, shape="saw")
    breath = scale(noise(n, rng), 0.2)
    src = mix(pitch, breath)
    body = mix(band(src, 0.04, 0.15), scale(band(src, 0.15, 0.35), 0.4))
    env = [min(1.0, i / samples(0.04)) * (1 - i / n) ** 1.5 for i in range(n)]
    return mul(body, env)


def enemy_shout(rng):
    # Two short barked syllables, the second higher: "hey-there" in no language.
    def syllable(seconds, pitch):
        n = samples(seconds)
        env = [math.sin(math.pi * i / n) ** 0.6 for i in range(n)]
        return mul(voice(n, pitch, [(0.06, 0.25, 1.0), (0.25, 0.55, 0.6)], rng, vibrato=6), env)
    return then(syllable(0.22, 180), silence(0.05), syllable(0.3, 220))


# --- loops --------------------------------------------------------------------------------

def ring_add(out, part, start):
    n = len(out)
    for i, x in enumerate(part):
        out[(start + i) % n] += x


def periodic(n, cycles):
    """A slow swell with a whole number of cycles over the loop, 0..1."""
    return [0.5 + 0.5 * math.sin(TAU * cycles * i / n) for i in range(n)]


def wind(rng, seconds, dark, gusts, whistle_hz):
    n = samples(seconds)
    base = lowpass(noise(n, rng), dark, ring=True)
    gust = periodic(n, gusts)
    slow = periodic(n, 1)
    out = [b * (0.45 + 0.55 * g * (0.6 + 0.4 * s)) for b, g, s in zip(base, gust, slow)]
    if whistle_hz:
        # A thin whistle riding the gusts, a whole number of cycles long so it wraps round.
        f = round(whistle_hz * seconds) / seconds
        out = [o + 0.02 * g * g * math.sin(TAU * f * i / RATE) for i, (o, g) in enumerate(zip(out, gust))]
    return highpass(out, 0.002, ring=True)


def rotor(rng):
    # Blade slaps at 12 a second over a turbine's whine: one second, 12 slaps, seamless.
    n = samples(1.0)
    out = [0.0] * n
    slap_len = samples(0.06)
    for k in range(12):
        part = mix(scale(mul(lowpass(noise(slap_len, rng), 0.15), decay(slap_len, 0.015)), 3.0),
                   scale(mul(tone(slap_len, 60), decay(slap_len, 0.02)), 0.6))
        ring_add(out, part, k * n // 12)
    whine = [0.05 * math.sin(TAU * 1200 * i / RATE) + 0.03 * math.sin(TAU * 2400 * i / RATE) for i in range(n)]
    hiss = scale(lowpass(noise(n, rng), 0.08, ring=True), 0.4)
    return mix(out, whine, hiss)


def note_hz(semitones_from_a):
    return 440.0 * 2 ** (semitones_from_a / 12)


def music(rng, bpm, bars, chords, bass_pattern, arp_pattern, drums):
    """A loop of `bars` bars of 4 beats: a pad on the chords, a bass line, an arpeggio and
    (with drums) kick and hat, every note rendered into the ring so tails wrap round."""
    beat = samples(60 / bpm)
    n = beat * 4 * bars
    out = [0.0] * n
    for bar, chord in enumerate(chords * (bars // len(chords))):
        at = bar * 4 * beat
        # The pad: the chord's three notes, soft saws through a low-pass, a whole bar long.
        m = 4 * beat
        pad = [0.0] * m
        for semi in chord:
            pad = mix(pad, tone(m, note_hz(semi), shape="saw"))
        pad = lowpass(pad, 0.06)
        env = [min(1.0, i / samples(0.3), (m - i) / samples(0.4)) for i in range(m)]
        ring_add(out, scale(mul(pad, env), 0.18), at)
        for k, on in enumerate(bass_pattern):
            if on:
                m = beat // 2
                b = mul(tone(m, note_hz(chord[0] - 24), shape="square"), decay(m, 0.15, attack=0.005))
                ring_add(out, scale(lowpass(b, 0.1), 0.5), at + k * beat // 2)
        for k, idx in enumerate(arp_pattern):
            if idx is not None:
                m = beat // 2
                semi = chord[idx % 3] + 12 * (idx // 3)
                a = mul(fm(m, note_hz(semi), 2.0, 1.5, 0.05), decay(m, 0.12, attack=0.004))
                ring_add(out, scale(a, 0.22), at + k * beat // 2)
        if drums:
            for k in range(4):
                m = beat
                kick = mul(tone(m, 120, sweep_to=45), decay(m, 0.09, attack=0.001))
                ring_add(out, scale(kick, 0.7), at + k * beat)
            for k in range(8):
                m = samples(0.05)
                hat = mul(highpass(noise(m, rng), 0.6), decay(m, 0.01, attack=0.001))
                ring_add(out, scale(hat, 0.25 if k % 2 else 0.12), at + k * beat // 2)
            m = samples(0.2)
            snare = mix(mul(band(noise(m, rng), 0.1, 0.7), decay(m, 0.05)), scale(mul(tone(m, 190), decay(m, 0.04)), 0.5))
            for k in (1, 3):
                ring_add(out, scale(snare, 0.35), at + k * beat)
    return out


# Chords as semitones from A4: A minor, F, C, G; and a tense minor walk for the levels.
MENU_CHORDS = [[-12, -9, -5], [-16, -12, -9], [-9, -5, -2], [-14, -10, -7]]
LEVEL_CHORDS = [[-12, -9, -5], [-12, -9, -5], [-16, -12, -9], [-14, -10, -7]]

# Clips that loop; each must run on from its last sample into its first.
LOOPS = {"rotor_loop", "wind_green", "wind_snow", "wind_desert", "music_menu", "music_level"}


def clips():
    """Name -> (samples, peak level). The level sets each clip's loudness against the others."""
    rng = random.Random(7)
    out = {
        "click": (click(samples(0.12)), 0.8),
        "footstep": (footstep(samples(0.3), rng), 0.8),
        "gunshot": (gunshot(samples(0.5), rng), 0.8),
    }
    rng = random.Random(19)
    out.update({
        "shot_pistol": (shot(rng, 0.45, 0.012, 180, 0.04, 0.09, 0.25), 0.8),
        "shot_shotgun": (shot(rng, 0.8, 0.02, 90, 0.08, 0.2, 0.15), 0.9),
        "shot_smg": (shot(rng, 0.25, 0.008, 220, 0.025, 0.05, 0.3), 0.7),
        "shot_rifle": (shot(rng, 0.5, 0.01, 130, 0.05, 0.12, 0.2), 0.85),
        "shot_carbine": (shot(rng, 0.4, 0.009, 160, 0.04, 0.1, 0.22), 0.8),
        "shot_enemy": (shot(rng, 0.5, 0.012, 120, 0.05, 0.14, 0.18), 0.8),
        "melee_swing": (swing(rng), 0.6),
        "grenade_throw": (grenade_throw(rng), 0.6),
        "grenade_blast": (grenade_blast(rng), 0.95),
        "reload": (mechanism(rng, [(0.0, 0.4), (0.35, 0.6), (0.7, 0.3), (0.82, 0.7)]), 0.6),
        "empty_click": (mechanism(rng, [(0.0, 0.8)]), 0.5),
        "weapon_switch": (mechanism(rng, [(0.0, 0.3), (0.15, 0.5)]), 0.5),
        "player_hurt": (player_hurt(rng), 0.7),
        "player_death": (player_death(rng), 0.75),
        "enemy_shout": (enemy_shout(rng), 0.7),
    })
    for surface in SURFACES:
        out[hit_clip(surface)] = (hit(rng, surface), 0.6)
    for surface in SURFACES:
        if step_clip(surface):
            out[step_clip(surface)] = (step(rng, surface), 0.5)
    out.update({
        "rotor_loop": (rotor(rng), 0.6),
        "wind_green": (wind(rng, 6.0, 0.02, 3, 0), 0.3),
        "wind_snow": (wind(rng, 6.0, 0.035, 4, 880), 0.35),
        "wind_desert": (wind(rng, 6.0, 0.05, 2, 0), 0.3),
        "music_menu": (music(rng, 96, 4, MENU_CHORDS, [1, 0, 0, 1, 1, 0, 0, 0], [0, 1, 2, 3, 2, 1, 0, None], False), 0.45),
        "music_level": (music(rng, 120, 4, LEVEL_CHORDS, [1, 0, 1, 1, 1, 0, 1, 0], [0, None, 2, None, 3, None, 2, 1], True),
                        0.45),
    })
    return out


# The kit's surfaces, in its order (src/platform/kit_surfaces.h), which the scenes' clip lists
# by surface follow.
SURFACES = ["ground", "concrete", "snow", "sand", "metal", "wood", "soldier"]


def hit_clip(surface):
    """The clip of a shot striking the surface: a soldier's is flesh."""
    return "hit_flesh" if surface == "soldier" else f"hit_{surface}"


def step_clip(surface):
    """The footstep on the surface; none on a soldier, where feet never stand."""
    return None if surface == "soldier" else f"step_{surface}"


def pcm(samples_, level):
    peak = max(1e-9, max(abs(s) for s in samples_))
    return [int(round(s / peak * level * 32767)) for s in samples_]


def encode(values):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", v) for v in values))
    return buf.getvalue()


def seam_problem(values):
    """Why a loop would click where it wraps, or None: the step from its last sample to its
    first must be one of its ordinary steps, no bigger than 99 in 100 of those inside it."""
    steps = sorted(abs(b - a) for a, b in zip(values, values[1:]))
    usual = steps[int(len(steps) * 0.99)]
    jump = abs(values[0] - values[-1])
    if jump > usual:
        return f"jumps by {jump} where it wraps, more than 99% of the steps inside it (up to {usual})"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report clips that differ, or loops that click")
    args = parser.parse_args()
    made = {name: pcm(s, level) for name, (s, level) in clips().items()}
    problems = [f"{name}: {why}" for name in sorted(LOOPS) if (why := seam_problem(made[name]))]
    for p in problems:
        print(f"content/sounds/{p}", file=sys.stderr)
    if problems:
        return 1
    outputs = {SOUNDS / f"{name}.wav": encode(values) for name, values in made.items()}
    return sync_outputs(outputs, SOUNDS, "tools/gen_sounds.py", args.check, ROOT)


if __name__ == "__main__":
    sys.exit(main())
