#!/usr/bin/env python3
"""Writes the sample game's sound effects into data/Sounds/FX/, and its
music and spoken line as Ogg Vorbis into data/Music/ and data/Sounds/Voices/.

Every effect is RIFF/WAVE PCM, one of each layout the game reads (8 or 16 bit,
mono or stereo, at 11025, 22050 and 44100 Hz). The sounds are made from sine
waves and a fixed noise sequence, so the output is the same on every run. The
streams are made the same way and encoded by ffmpeg's Vorbis encoder.

    python3 tools/datagen/make_sounds.py [game root]
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave


def envelope(i, n, attack, release):
    """Linear fade in over `attack` frames and out over `release` frames."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - 1 - i) / release) if release else 1.0
    return max(0.0, min(a, r))


def noise(seed):
    """A 15-bit linear congruential sequence in -1..1."""
    state = seed
    while True:
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        yield ((state >> 16) & 0x7FFF) / 16383.5 - 1.0


def write(path, rate, bits, frames):
    """frames: a list of tuples of floats in -1..1, one value per channel."""
    channels = len(frames[0])
    out = bytearray()
    for frame in frames:
        for v in frame:
            v = max(-1.0, min(1.0, v))
            if bits == 16:
                out += struct.pack("<h", int(round(v * 32767)))
            else:
                out.append(int(round(v * 127)) + 128)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        w.writeframes(bytes(out))


def chime(rate):
    """A two-note bell, 16-bit mono."""
    n = int(rate * 0.9)
    frames = []
    for i in range(n):
        t = i / rate
        note = 659.25 if t < 0.3 else 987.77
        decay = math.exp(-4.0 * (t if t < 0.3 else t - 0.3))
        v = 0.45 * decay * (math.sin(2 * math.pi * note * t) + 0.3 * math.sin(4 * math.pi * note * t))
        frames.append((v * envelope(i, n, 40, 400),))
    return frames


def hum(rate):
    """A loopable engine hum, 16-bit stereo: whole periods of 110 Hz and its
    harmonics, slightly apart between left and right."""
    n = rate // 110 * 55  # 55 periods, about half a second
    period = n / 55
    frames = []
    for i in range(n):
        phase = 2 * math.pi * i / period
        left = 0.30 * math.sin(phase) + 0.15 * math.sin(2 * phase) + 0.08 * math.sin(3 * phase)
        right = 0.30 * math.sin(phase + 0.4) + 0.15 * math.sin(2 * phase + 0.2) + 0.08 * math.sin(5 * phase)
        frames.append((left, right))
    return frames


def click(rate):
    """A short noise click, 8-bit mono."""
    n = int(rate * 0.06)
    source = noise(7)
    return [(0.8 * next(source) * math.exp(-60.0 * i / rate),) for i in range(n)]


def pickup(rate):
    """A rising sweep, 8-bit stereo, moving from left to right."""
    n = int(rate * 0.35)
    frames = []
    phase = 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (400 + 900 * t) / rate
        v = 0.5 * math.sin(phase) * envelope(i, n, 30, 300)
        frames.append((v * (1 - t), v * t))
    return frames


def menu_focus(rate):
    """The menu's focus tick: a short, soft high blip, 16-bit mono."""
    n = int(rate * 0.05)
    return [(0.35 * math.sin(2 * math.pi * 1320 * i / rate) * envelope(i, n, 20, 400),) for i in range(n)]


def menu_click(rate):
    """The menu's accept click: a falling blip over a click, 16-bit mono."""
    n = int(rate * 0.09)
    source = noise(11)
    frames = []
    phase = 0.0
    for i in range(n):
        phase += 2 * math.pi * (900 - 500 * i / n) / rate
        v = 0.45 * math.sin(phase) * envelope(i, n, 10, 900) + 0.2 * next(source) * math.exp(-80.0 * i / rate)
        frames.append((v,))
    return frames


SOUNDS = [
    ("Chime.wav", 22050, 16, chime),
    ("Hum.wav", 44100, 16, hum),
    ("Click.wav", 11025, 8, click),
    ("Pickup.wav", 22050, 8, pickup),
    ("menufocus.wav", 22050, 16, menu_focus),
    ("menuclik.wav", 22050, 16, menu_click),
]


def tune(notes, seconds, stereo):
    """A short loopable tune: the notes in turn, each a soft sine with a fade."""
    def make(rate):
        n = int(rate * seconds)
        each = n // len(notes)
        frames = []
        for i in range(n):
            k = min(i // each, len(notes) - 1)
            j = i - k * each
            v = 0.3 * math.sin(2 * math.pi * notes[k] * i / rate) * envelope(j, each, 200, 2000)
            frames.append((v, v * 0.8) if stereo else (v,))
        return frames
    return make


def spoken_line(rate):
    """A voice-like line: a buzz whose pitch and loudness wander, 1.2 s."""
    n = int(rate * 1.2)
    frames = []
    phase = 0.0
    for i in range(n):
        t = i / rate
        phase += 2 * math.pi * (140 + 40 * math.sin(2 * math.pi * 3 * t)) / rate
        syllable = 0.5 + 0.5 * math.sin(2 * math.pi * 4 * t)
        v = 0.4 * syllable * (math.sin(phase) + 0.4 * math.sin(2 * phase) + 0.2 * math.sin(3 * phase))
        frames.append((v * envelope(i, n, 200, 800),))
    return frames


STREAMS = [
    ("Music/Track1.ogg", 22050, tune((262, 330, 392, 330), 2.0, True)),
    ("Music/Track2.ogg", 22050, tune((294, 370, 440, 370), 2.0, True)),
    ("Music/Track3.ogg", 22050, tune((247, 311, 370, 311), 2.0, True)),
    ("Music/Outdoor1.ogg", 22050, tune((392, 523, 392, 587), 2.0, True)),
    ("Sounds/Voices/Line.ogg", 22050, spoken_line),
]


def write_ogg(path, rate, frames):
    """Encodes the frames as Ogg Vorbis through a temporary WAV file."""
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "source.wav")
        write(source, rate, 16, frames)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", source, "-c:a", "libvorbis", "-q:a", "2",
                        "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact", path], check=True)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
    folder = os.path.join(root, "Sounds", "FX")
    os.makedirs(folder, exist_ok=True)
    for name, rate, bits, make in SOUNDS:
        write(os.path.join(folder, name), rate, bits, make(rate))
        print(os.path.join(folder, name))
    for name, rate, make in STREAMS:
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_ogg(path, rate, make(rate))
        print(path)


if __name__ == "__main__":
    main()
