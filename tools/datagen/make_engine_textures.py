#!/usr/bin/python3
"""Writes the engine textures of the sample data into data/bmp/:

- the default material textures (white, black, grey, checkerboard, ground, the
  noise bump map of the noise shader);
- two animated sequences with their .txa timing files: a numbered sequence
  (anim/flame0000.tga ... named "anim/flame.tga") and a ".000." sequence
  (anim/pulse.000.tga ...);
- the 128 x 128 images of the lava and scroll texture effects.

Deterministic: the same files every run. Run from anywhere:
    /usr/bin/python3 tools/datagen/make_engine_textures.py
"""
import math
import os

import numpy as np
from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "bmp")


def save(name, pixels, mode="RGB", rle=False):
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image = Image.fromarray(np.asarray(pixels, dtype=np.uint8), mode)
    image.save(path, compression="tga_rle" if rle else None)


def solid(size, rgba):
    return np.tile(np.array(rgba, dtype=np.uint8), (size, size, 1))


def defaults(rng):
    save("rgb_white.tga", solid(8, (255, 255, 255, 255)), "RGBA")
    save("rgb_black.tga", solid(8, (0, 0, 0, 255)), "RGBA")
    save("rgb_grey.tga", solid(8, (128, 128, 128, 255)), "RGBA")
    y, x = np.mgrid[0:8, 0:8]
    board = np.where(((x // 4 + y // 4) % 2 == 0)[..., None], 255, 0).astype(np.uint8)
    save("rgb_chkbrd.tga", np.concatenate([board.repeat(3, axis=2), np.full((8, 8, 1), 255, np.uint8)], 2), "RGBA")
    base = np.array([96, 80, 56], dtype=np.int32)
    grain = rng.randint(0, 24, size=(16, 16, 1))
    ground = np.clip(base + grain * np.array([1, 1, 0]), 0, 255)
    save("rgb_ground.tga", np.concatenate([ground, np.full((16, 16, 1), 255)], 2), "RGBA")
    noise = rng.randint(0, 256, size=(32, 32, 2))
    bump = np.concatenate([noise, np.full((32, 32, 1), 128), np.full((32, 32, 1), 255)], 2)
    save("rgb_noise.bump.tga", bump, "RGBA")


def flame_frame(i, count, size=32):
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    phase = 2 * math.pi * i / count
    flicker = 0.5 + 0.5 * np.sin(x * 0.4 + phase) * np.cos(y * 0.3 - phase)
    heat = np.clip((size - y) / size * (0.6 + 0.4 * flicker), 0, 1)
    return np.stack([255 * heat, 200 * heat ** 2, 60 * heat ** 4], 2)


def pulse_frame(i, size=32):
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    r = np.hypot(x - size / 2, y - size / 2)
    ring = np.clip(1 - abs(r - 3 - 4 * i) / 3, 0, 1)
    return np.stack([40 + 200 * ring, 80 + 160 * ring, 255 * np.ones_like(ring)], 2)


def sequences():
    for i in range(8):
        save("anim/flame%04d.tga" % i, flame_frame(i, 8), rle=True)
    with open(os.path.join(ROOT, "anim", "flame.txa"), "w", newline="\r\n") as f:
        f.write("[anim]\nfps = 12\nciclo = 0\n")
    for i in range(4):
        save("anim/pulse.%03d.tga" % i, pulse_frame(i))
    with open(os.path.join(ROOT, "anim", "pulse.000.txa"), "w", newline="\r\n") as f:
        f.write("[anim]\nfps = 6\nciclo = -1\n")


def effects():
    y, x = np.mgrid[0:128, 0:128].astype(np.float64)
    glow = 0.5 + 0.25 * np.sin(x * 0.15) + 0.25 * np.sin(y * 0.11 + x * 0.05)
    save("fx/lava.tga", np.stack([255 * glow, 110 * glow ** 2, 20 * glow ** 3], 2))
    stripes = ((x // 16) % 2).astype(np.float64)
    save("fx/scroll.tga", np.stack([40 + 180 * stripes, 60 + 120 * stripes, 200 - 100 * stripes], 2))


def main():
    rng = np.random.RandomState(12)
    defaults(rng)
    sequences()
    effects()


if __name__ == "__main__":
    main()
