#!/usr/bin/python3
"""Draws the pictures of the walking HUD's panels in plain Python (no imaging
library). Each is drawn at twice the size it shows at (the panels' sprites
load at half 2D scale).

The atlas "2D/HUD/CharPanels.alpha" of the special-action panel and the
alarm meter, frame by frame (see PANEL_FRAMES): the panel's plate, its
energy gauge, a battery mark and the hammer icon; the meter's plate and bar,
its right (red) and left (blue) siren glows and the siren's housing, which
follow each other as the meter asks. The items tint the white frames.

What the monitor lays over its 118 x 96 screen, each written whole:

- "2D/HUD/MonitorMask.alpha": the corner the monitor draws at each of the
  screen's four corners (turned and mirrored): black, so that it adds nothing
  to the picture, and opaque outside the screen's rounded corner, where it
  writes the depth that keeps the head and the live view out;
- "2D/HUD/MonitorFrame.alpha": the glass over the screen: a thin inner rim
  and the ticks of a viewfinder at the corners, clear elsewhere so that the
  head and the typed text show through; the monitor flickers it;
- "2D/HUD/MonitorBand.alpha": the rolling interference band: light streaks
  on a few rows (scaled to the screen's width and 24 pixels high).

The items draw all of these with an alpha reference of 128: a pixel is
shown whole or not at all, so each pixel here is opaque or clear.

Run from anywhere: python3 tools/datagen/make_char_hud_panels.py [data folder]
The output is the same on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from image_files import Picture, out_path, write_index_bmp, write_mst, write_tga32, write_whole_image  # noqa: E402

CLEAR = (0, 0, 0, 0)
# The screen's corner: the mask starts 5.5 pixels out and is 27 across
# (shown size); the screen's corner is rounded with this radius.
MASK_SIZE = 54
SCREEN_EDGE = 11
CORNER_RADIUS = 20
RIM = (170, 215, 180, 255)
STREAK = (200, 230, 210, 255)
WHITE = (255, 255, 255, 255)
PLATE = (16, 28, 48, 215)
PLATE_RIM = (150, 190, 230, 255)


def rounded(width, height, radius, fill, rim=None, rim_width=0):
    """A rounded rectangle filling the picture, with an optional rim."""
    picture = Picture(width, height)
    for y in range(height):
        for x in range(width):
            # Distance outside the rectangle shrunk by the radius.
            dx = max(radius - x - 0.5, x + 0.5 - (width - radius), 0)
            dy = max(radius - y - 0.5, y + 0.5 - (height - radius), 0)
            d = (dx * dx + dy * dy) ** 0.5
            if d > radius:
                continue
            edge = min(x, y, width - 1 - x, height - 1 - y)
            inside_rim = d > radius - rim_width if dx or dy else edge < rim_width
            picture.put(x, y, rim if rim and inside_rim else fill)
    return picture


def disc(size, colour):
    picture = Picture(size, size)
    r = size / 2
    for y in range(size):
        for x in range(size):
            if (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= r * r:
                picture.put(x, y, colour)
    return picture


def hammer():
    """The nurse's hammer: a head across the top of a slanted handle."""
    size = 56
    icon = Picture(size, size)
    for y in range(6, 22):
        for x in range(8, 48):
            icon.put(x, y, WHITE)
    for y in range(22, 52):
        for x in range(24, 32):
            icon.put(x + (y - 22) // 6, y, WHITE)
    return icon


def housing():
    picture = rounded(48, 20, 6, (90, 90, 100, 255), (170, 170, 180, 255), 2)
    for cx in (12, 36):
        for y in range(20):
            for x in range(48):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - 10) ** 2 <= 25:
                    picture.put(x, y, (200, 200, 210, 255))
    return picture


def filled(width, height):
    return Picture(width, height, WHITE)


# Frame numbers as the sample's walking HUD uses them: the meter's light
# frame is 7, its left glow 8 and its housing 9.
PANEL_FRAMES = {1: rounded(160, 120, 14, PLATE, PLATE_RIM, 3), 2: filled(20, 88), 3: filled(24, 12), 4: hammer(),
                5: rounded(80, 200, 12, PLATE, PLATE_RIM, 3), 6: filled(32, 150),
                7: disc(24, (255, 60, 40, 255)), 8: disc(24, (60, 110, 255, 255)), 9: housing()}


def panel_atlas(root):
    """The frames side by side on one row, 2 pixels apart; the index image
    names each frame's pixels, the table holds its rectangle."""
    gap = 2
    width = sum(f.size[0] + gap for f in PANEL_FRAMES.values())
    height = max(f.size[1] for f in PANEL_FRAMES.values())
    atlas = Picture(width, height)
    owner = [[0] * width for _ in range(height)]
    rects = [(0, 0, 0, 0)]
    left = 0
    for k in range(1, max(PANEL_FRAMES) + 1):
        frame = PANEL_FRAMES[k]
        fw, fh = frame.size
        for y in range(fh):
            for x in range(fw):
                atlas.put(left + x, y, frame.getdata()[y * fw + x])
                owner[y][left + x] = k
        rects.append((left, 0, fw, fh))
        left += fw + gap
    base = "2D/HUD/CharPanels.alpha"
    write_tga32(out_path(root, base + ".tga"), atlas)
    write_index_bmp(out_path(root, base + ".index.bmp"), width, height, lambda x, y: owner[y][x])
    write_mst(out_path(root, base + ".mst"), width, height, rects)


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
    panel_atlas(root)
    write_whole_image(root, "2D/HUD/MonitorMask.alpha", mask_corner())
    write_whole_image(root, "2D/HUD/MonitorFrame.alpha", glass_frame())
    write_whole_image(root, "2D/HUD/MonitorBand.alpha", interference_band())


if __name__ == "__main__":
    main()
