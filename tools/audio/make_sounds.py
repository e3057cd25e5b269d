#!/usr/bin/env python3
"""Synthesises the game's sound effects and its music loop from tools/audio/sounds.json into assets/audio/.

Every sound is a sum of voices; a voice is an oscillator (sine, triangle, square with a duty cycle, saw, or
noise) with a pitch slide, vibrato, an optional arpeggio, an attack/hold/release envelope and a start delay. A
sound may then pass through a one-pole low-pass filter and an echo. The music is a step pattern of notes played
by the same voices. Noise comes from a fixed-seed generator of our own, so a rebuild writes the same bytes.

usage: python3 tools/audio/make_sounds.py [--check] [OUT_DIR]
  --check  write into a temporary folder and compare with OUT_DIR (default assets/audio) byte for byte
"""

import filecmp
import json
import math
import os
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
PARAMS = os.path.join(HERE, "sounds.json")
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class Noise:
    """A 32-bit xorshift generator: the same sequence on every machine and Python version."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 1) & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483647.5 - 1.0


def note_hz(name):
    """'A4' -> 440 Hz; sharps as 'C#5'."""
    semis = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def hz(value):
    return note_hz(value) if isinstance(value, str) else float(value)


def envelope(t, length, attack, release):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def oscillate(wave, phase, duty, noise, held):
    p = phase - math.floor(phase)
    if wave == "sine":
        return math.sin(2.0 * math.pi * p)
    if wave == "triangle":
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    if wave == "square":
        return 1.0 if p < duty else -1.0
    if wave == "saw":
        return 2.0 * p - 1.0
    if wave == "noise":
        return held
    raise SystemExit("unknown wave %r" % wave)


def render_voice(out, rate, voice, seed, offset=0.0):
    """Adds one voice into `out` (a list of floats), starting `offset` seconds in."""
    length = float(voice["length"])
    start_hz = hz(voice.get("freq", 440.0))
    end_hz = hz(voice.get("to", start_hz))
    wave = voice.get("wave", "sine")
    volume = float(voice.get("volume", 0.5))
    attack = max(1e-4, float(voice.get("attack", 0.005)))
    release = max(1e-4, float(voice.get("release", length * 0.6)))
    duty = float(voice.get("duty", 0.5))
    vib_hz, vib_depth = voice.get("vibrato", [0.0, 0.0])
    arp = [2.0 ** (s / 12.0) for s in voice.get("arp", [0])]
    arp_step = float(voice.get("arp_step", length))
    decay = float(voice.get("decay", 0.0))  # extra exponential fade, per second
    noise = Noise(seed)
    # Noise changes value at the voice's pitch, so a pitch slide on noise sweeps its colour too.
    held, noise_phase = noise.next(), 0.0
    first = int(round((offset + float(voice.get("delay", 0.0))) * rate))
    count = int(round(length * rate))
    phase = 0.0
    for i in range(count):
        t = i / rate
        k = t / length
        f = start_hz * (end_hz / start_hz) ** k  # slides are exponential so they sound even
        if vib_depth:
            f *= 2.0 ** (vib_depth * math.sin(2.0 * math.pi * vib_hz * t) / 12.0)
        f *= arp[min(len(arp) - 1, int(t / arp_step)) % len(arp)]
        phase += f / rate
        noise_phase += f / rate
        if noise_phase >= 1.0:
            noise_phase -= math.floor(noise_phase)
            held = noise.next()
        gain = volume * envelope(t, length, attack, release) * math.exp(-decay * t)
        j = first + i
        if j < len(out):
            out[j] += gain * oscillate(wave, phase, duty, noise, held)


def lowpass(samples, rate, cutoff):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / rate)
    y, out = 0.0, []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def echo(samples, rate, delay, feedback):
    d = int(round(delay * rate))
    out = list(samples)
    for i in range(d, len(out)):
        out[i] += feedback * out[i - d]
    return out


def finish(samples, rate, recipe):
    if "lowpass" in recipe:
        samples = lowpass(samples, rate, float(recipe["lowpass"]))
    if "echo" in recipe:
        samples = echo(samples, rate, *recipe["echo"])
    return samples


def effect(recipe, rate, seed):
    length = max(float(v.get("delay", 0.0)) + float(v["length"]) for v in recipe["voices"])
    length += float(recipe.get("echo", [0, 0])[0]) * 2
    out = [0.0] * int(round(length * rate))
    for n, voice in enumerate(recipe["voices"]):
        render_voice(out, rate, voice, seed * 31 + n)
    return finish(out, rate, recipe)


def music(recipe, rate, seed):
    """A loop of `steps` sixteenth notes; each track is a string of note names or '-' (rest) or '.' (hold)."""
    step = 60.0 / float(recipe["bpm"]) / 4.0
    steps = int(recipe["steps"])
    total = int(round(steps * step * rate))
    out = [0.0] * (total + rate)
    for n, track in enumerate(recipe["tracks"]):
        notes = track["pattern"].split()
        assert len(notes) == steps, "track %d has %d steps, not %d" % (n, len(notes), steps)
        for i, note in enumerate(notes):
            if note in ("-", "."):
                continue
            held = 1
            while i + held < steps and notes[i + held] == ".":
                held += 1
            voice = dict(track["voice"])
            voice["length"] = held * step * float(track.get("gate", 0.9))
            if note != "x":
                voice["freq"] = note_hz(note)
            render_voice(out, rate, voice, seed * 131 + n * 977 + i, offset=i * step)
    # Whatever rings past the end wraps to the start, so the loop joins without a click.
    for i in range(total, len(out)):
        out[i - total] += out[i]
    return finish(out[:total], rate, recipe)


def to_pcm16(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak / top if top > peak else 1.0
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * scale * 32767.0))))) for s in samples)


def write_wav(path, rate, pcm):
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(pcm), b"WAVE", b"fmt ", 16, 1, 1, rate,
                         rate * 2, 2, 16, b"data", len(pcm))
    with open(path, "wb") as f:
        f.write(header + pcm)


def build(out_dir):
    with open(PARAMS) as f:
        params = json.load(f)
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for seed, (name, recipe) in enumerate(sorted(params["effects"].items()), start=1):
        rate = int(recipe.get("rate", params["rate"]))
        written.append((name, rate, effect(recipe, rate, seed)))
    for name, recipe in sorted(params["music"].items()):
        rate = int(recipe.get("rate", params["rate"]))
        written.append((name, rate, music(recipe, rate, 7)))
    for name, rate, samples in written:
        write_wav(os.path.join(out_dir, name + ".wav"), rate, to_pcm16(samples, float(params["peak"])))
    return sorted(name + ".wav" for name, _, _ in written)


def main(argv):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    out_dir = rest[0] if rest else os.path.join(ROOT, "assets", "audio")
    if not check:
        for name in build(out_dir):
            print("wrote", os.path.join(out_dir, name))
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        names = build(tmp)
        bad = [n for n in names if not os.path.exists(os.path.join(out_dir, n))
               or not filecmp.cmp(os.path.join(tmp, n), os.path.join(out_dir, n), shallow=False)]
    committed = sorted(n for n in os.listdir(out_dir) if n.endswith(".wav"))
    stray = [n for n in committed if n not in names]
    for n in bad:
        print("differs from a fresh build:", n)
    for n in stray:
        print("made by no parameter set:", n)
    if bad or stray:
        return 1
    print("all %d sound files reproduce byte for byte" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
