#!/usr/bin/python3
"""Draws the pictures that the walking HUD's monitor lays over its 118 x 96
screen, in plain Python (no imaging library). Each is drawn at twice the size
it shows at (the monitor's sprites load at half 2D scale) and written whole:

- "2D/HUD/MonitorMask.alpha": the corner the monitor draws at each of the
  screen's four corners (turned and mirrored): black, so that it adds nothing
  to the picture, and opaque outside the screen's rounded corner, where it
  writes the depth that keeps the head and the live view out;
- "2D/HUD/MonitorFrame.alpha": the glass over the screen: a thin inner rim
  and the ticks of a viewfinder at the corners, clear elsewhere so that the
  head and the typed text show through; the monitor flickers it;
- "2D/HUD/MonitorBand.alpha": the rolling interference band: light streaks
  on a few rows (scaled to the screen's width and 24 pixels high).

The monitor draws them with an alpha reference of 128: a pixel is shown
whole or not at all, so each pixel here is opaque or clear.

Run from anywhere: python3 tools/datagen/make_monitor_data.py [data folder]
The output is the same on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from image_files import Picture, write_whole_image  # noqa: E402

CLEAR = (0, 0, 0, 0)
# The screen's corner: the mask starts 5.5 pixels out and is 27 across
# (shown size); the screen's corner is rounded with this radius.
MASK_SIZE = 54
SCREEN_EDGE = 11
CORNER_RADIUS = 20
RIM = (170, 215, 180, 255)
STREAK = (200, 230, 210, 255)


def mask_corner():
    corner = Picture(MASK_SIZE, MASK_SIZE)
    centre = SCREEN_EDGE + CORNER_RADIUS
    for y in range(MASK_SIZE):
        for x in range(MASK_SIZE):
            outside = x < SCREEN_EDGE or y < SCREEN_EDGE
            if x < centre and y < centre:
                outside = outside or (x - centre + 0.5) ** 2 + (y - centre + 0.5) ** 2 > CORNER_RADIUS ** 2
            if outside:
                corner.put(x, y, (0, 0, 0, 255))
    return corner


def glass_frame():
    width, height = 236, 192
    frame = Picture(width, height)
    for x in range(width):
        for y in (0, 1, height - 2, height - 1):
            frame.put(x, y, RIM)
    for y in range(height):
        for x in (0, 1, width - 2, width - 1):
            frame.put(x, y, RIM)
    # Viewfinder ticks 24 pixels long, 12 in from each corner.
    inset, tick = 12, 24
    for cx, dx in ((inset, 1), (width - 1 - inset, -1)):
        for cy, dy in ((inset, 1), (height - 1 - inset, -1)):
            for k in range(tick):
                for w in range(3):
                    frame.put(cx + dx * k, cy + dy * w, RIM)
                    frame.put(cx + dx * w, cy + dy * k, RIM)
    return frame


def interference_band():
    width, height = 64, 16
    band = Picture(width, height)
    # Broken streaks on a few rows, as a torn line of the picture.
    for y, step in ((3, 3), (6, 2), (7, 5), (10, 2), (13, 4)):
        for x in range(width):
            if (x * 7 + y * 3) % (step + 3) < step:
                band.put(x, y, STREAK)
    return band


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
    write_whole_image(root, "2D/HUD/MonitorMask.alpha", mask_corner())
    write_whole_image(root, "2D/HUD/MonitorFrame.alpha", glass_frame())
    write_whole_image(root, "2D/HUD/MonitorBand.alpha", interference_band())


if __name__ == "__main__":
    main()
