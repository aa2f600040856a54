#!/usr/bin/python3
"""Writes the render targets' self-test images into data/bmp/:

- DuDvTest.dds: the 256 x 256 test picture both self-tests draw into the
  scene texture (colour bands, a grid and gradients);
- DuDvTestBump.dds: distortion offsets for it (red 255, green and blue 128
  plus the offset: blocks moved left, right, up and down by a few pixels,
  neutral along the border);
- DuDvTestResult.dds: what the distortion composite makes of the two on a
  640 x 480 screen, computed the way the shaders bmp/DUDVFilter.psh and
  bmp/DUDVTarget.psh and the composite's coordinates compute it.

Every sample point of the result lies at least a tenth of a texel from the
texels' edges, so the device's rounding cannot move it. Deterministic: the
same files every run. Run from anywhere:
    /usr/bin/python3 tools/datagen/make_render_target_images.py
"""
import os

import numpy as np
from PIL import Image

from make_2d_data import write_dds32

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "bmp")
SIZE = 256
SCREEN_W, SCREEN_H = 640, 480
SCALE = 0.15                      # R_SceneDuDvScale
BIAS = SCALE * -0.0039215088      # the composite's bias on devices that scale repeats by size


def f32(x):
    return np.float32(x)


def test_picture():
    y, x = np.mgrid[0:SIZE, 0:SIZE]
    r = (x * 255 // (SIZE - 1))
    g = (y * 255 // (SIZE - 1))
    b = ((x // 32 + y // 32) % 2) * 200 + 30
    grid = (x % 16 == 0) | (y % 16 == 0)
    rgb = np.stack([r, g, b], 2)
    rgb[grid] = (250, 250, 250)
    disc = (x - 128) ** 2 + (y - 128) ** 2 < 40 ** 2
    rgb[disc] = np.stack([255 - r, 255 - g, 60 + 0 * b], 2)[disc]
    alpha = np.full((SIZE, SIZE, 1), 255)
    return np.concatenate([rgb, alpha], 2).astype(np.uint8)


def offset_ok(k, step):
    """Whether an offset byte k leaves the sample point well inside a texel."""
    shift = step * k
    frac = (0.5 + shift) % 1.0
    return 0.1 <= frac <= 0.9


# Pixels of screen offset per step of the offset byte (green: x, blue: y).
STEP_X = SCREEN_W * SCALE * 2 / 255
STEP_Y = SCREEN_H * SCALE * 2 / 255


def offsets():
    """Blocks of 32 x 32 texels moved by a few pixels, neutral in the border."""
    candidates_x = [k for k in range(-12, 13) if offset_ok(k, STEP_X)]
    candidates_y = [k for k in range(-12, 13) if offset_ok(k, STEP_Y)]
    rng = np.random.RandomState(34)
    dx = np.zeros((SIZE, SIZE), np.int32)
    dy = np.zeros((SIZE, SIZE), np.int32)
    for by in range(1, SIZE // 32 - 1):
        for bx in range(1, SIZE // 32 - 1):
            dx[by * 32:(by + 1) * 32, bx * 32:(bx + 1) * 32] = rng.choice(candidates_x)
            dy[by * 32:(by + 1) * 32, bx * 32:(bx + 1) * 32] = rng.choice(candidates_y)
    image = np.zeros((SIZE, SIZE, 4), np.uint8)
    image[..., 0] = 255
    image[..., 1] = 128 + dx
    image[..., 2] = 128 + dy
    image[..., 3] = 255
    return image


def composite(picture, bump):
    """The scene (the picture in the top-left corner of a black 640 x 480
    screen) sampled at the points the offsets give, point-sampled and clamped."""
    screen = np.zeros((SCREEN_H, SCREEN_W, 4), np.uint8)
    screen[:SIZE, :SIZE] = picture
    result = np.zeros_like(picture)
    for y in range(SIZE):
        for x in range(SIZE):
            # DUDVFilter keeps the map (white diffuse); DUDVTarget reads it
            # with _bx2 and takes the dot products with the two rows.
            g = 2.0 * (f32(bump[y, x, 1]) / f32(255) - 0.5)
            b = 2.0 * (f32(bump[y, x, 2]) / f32(255) - 0.5)
            u = (x + 0.5) / SCREEN_W + BIAS + SCALE * g
            v = (y + 0.5) / SCREEN_H + BIAS + SCALE * b
            su, sv = u * SCREEN_W, v * SCREEN_H
            assert all(0.1 <= value % 1.0 <= 0.9 for value in (su, sv)), (x, y)
            col = min(max(int(np.floor(su)), 0), SCREEN_W - 1)
            row = min(max(int(np.floor(sv)), 0), SCREEN_H - 1)
            result[y, x] = screen[row, col]
    return result


def save(name, pixels):
    write_dds32(os.path.join(ROOT, name), Image.fromarray(pixels, "RGBA"))


def main():
    picture = test_picture()
    bump = offsets()
    save("DuDvTest.dds", picture)
    save("DuDvTestBump.dds", bump)
    save("DuDvTestResult.dds", composite(picture, bump))


if __name__ == "__main__":
    main()
