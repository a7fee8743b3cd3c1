#!/usr/bin/env python3
"""Writes the program's sound files into data/: short tones of our own, one per event the program
announces (a calculation stopped with ESC, the start, the end, a rigidity block left at 0 Tm, an optimum
found, ...). 16-bit mono PCM at 22050 Hz; each tone is a few sine notes with soft edges. The output is
deterministic: the same script gives the same bytes.

    python3 tools/make_sounds.py            # writes data/*.wav
    python3 tools/make_sounds.py --verify   # compares with data/, writes nothing; exit code 1 on a difference
"""
import argparse
import io
import math
import pathlib
import struct
import sys
import wave

RATE = 22050
AMPLITUDE = 0.35          # of full scale
EDGE = 0.01               # s, rise and fall of each note

# name: notes as (frequency in Hz, duration in s); a frequency of 0 is a rest.
SOUNDS = {
    "break.wav": [(660, 0.08), (0, 0.03), (440, 0.12)],                   # stopped: falling
    "welcome.wav": [(523.25, 0.10), (659.25, 0.10), (783.99, 0.18)],       # start: rising major chord
    "later.wav": [(783.99, 0.10), (659.25, 0.10), (523.25, 0.18)],         # goodbye: falling chord
    "brho1.wav": [(330, 0.25)],                                            # first block at 0 Tm: one low note
    "brho2.wav": [(330, 0.12), (0, 0.05), (330, 0.12)],                    # second block: two low notes
    "blin.wav": [(880, 0.05)],                                             # a short tick
    "optimum.wav": [(587.33, 0.08), (739.99, 0.08), (880, 0.16)],          # an optimum found
    "trans0.wav": [(220, 0.3)],                                            # nothing transmitted
    "laughter.wav": [(700, 0.05), (0, 0.03), (650, 0.05), (0, 0.03), (600, 0.05)],
    "monkey.wav": [(900, 0.06), (1200, 0.06), (900, 0.06)],
}


def tone(notes):
    samples = []
    for frequency, duration in notes:
        n = int(round(duration * RATE))
        edge = max(1, int(EDGE * RATE))
        for i in range(n):
            if frequency == 0:
                samples.append(0)
                continue
            envelope = min(1.0, i / edge, (n - 1 - i) / edge)
            value = AMPLITUDE * envelope * math.sin(2.0 * math.pi * frequency * i / RATE)
            samples.append(int(round(value * 32767)))
    return samples


def wav_bytes(samples):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples))
    return out.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--verify", action="store_true", help="compare with data/, write nothing")
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent / "data"))
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    problems = []
    for name, notes in SOUNDS.items():
        data = wav_bytes(tone(notes))
        path = out / name
        if args.verify:
            if not path.is_file() or path.read_bytes() != data:
                problems.append(f"{path} differs from what the script makes")
        else:
            path.write_bytes(data)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
