#!/usr/bin/python3
"""Draws the sample data of the flight HUD with Pillow and writes it in the
game's own formats:

- the HUD atlas "2D/HUD/Hud.alpha.tga" with its index image and ".mst"
  table: 32 x 32 slots, frame k in slot k - 1 (see HUD_FRAMES), drawn at
  twice the size they show at (the HUD's sheets load at half 2D scale);
- the radar's bezel "2D/HUD/Radar.alpha.tga", its round depth mask
  "2D/HUD/RadarMask.alpha.tga" and its marker atlas "2D/HUD/RadarIcons.alpha"
  (see RADAR_ICONS);
- the walking HUD's monitor panel "2D/HUD/Monitor.alpha.tga";
- the radar map "2D/Maps/Flight0.tga": the plan of the sample map's two rooms
  and flight hall over the area between its dummies DM_2dMap0 and DM_2dMap1
  (make_models.MAP_AREA);
- the HUD's sounds in "Sounds/FX/HUD/": the danger and regeneration loops,
  the regeneration's start and end, the empty-weapon signal and the target
  switch.

Run from anywhere: python3 tools/datagen/make_hud_data.py [data folder]
The output is the same on every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from image_files import out_path, write_index_bmp, write_mst, write_tga32, write_whole_image  # noqa: E402
from make_models import HALL_DOOR, HALL_X, HALL_Z, MAP_AREA  # noqa: E402
from make_sounds import envelope, write  # noqa: E402

SLOT = 32
WHITE = (255, 255, 255, 255)


def polygon(draw, points, fill=WHITE, outline=None):
    draw.polygon([(x, y) for x, y in points], fill=fill, outline=outline)


def crosshair(d):
    for a, b in (((15, 2), (16, 11)), ((15, 20), (16, 29)), ((2, 15), (11, 16)), ((20, 15), (29, 16))):
        d.rectangle([a, b], fill=WHITE)


def aim_mark(d):
    polygon(d, [(4, 6), (27, 6), (15, 22)])


def bracket(hidden):
    def draw(d):
        # An upper-right corner: the drawing turns it for the other three.
        alpha = 130 if hidden else 255
        step = 4 if hidden else 1
        for x in range(6, 28, step):
            d.rectangle([x, 4, min(x + step - 1, 27), 7], fill=(255, 255, 255, alpha))
        for y in range(4, 26, step):
            d.rectangle([24, y, 27, min(y + step - 1, 25)], fill=(255, 255, 255, alpha))
    return draw


def arrow(hidden):
    def draw(d):
        if hidden:
            polygon(d, [(16, 3), (28, 27), (4, 27)], fill=(255, 255, 255, 0), outline=WHITE)
        else:
            polygon(d, [(16, 3), (28, 27), (16, 21), (4, 27)])
    return draw


def enemy_fire(d):
    polygon(d, [(16, 2), (29, 14), (22, 14), (22, 29), (10, 29), (10, 14), (3, 14)])


def dot(d):
    d.ellipse([6, 6, 25, 25], fill=WHITE)


def plate(d):
    d.rounded_rectangle([1, 4, 30, 27], radius=6, fill=(255, 255, 255, 150), outline=WHITE, width=2)


def segment(d):
    d.rectangle([2, 12, 29, 19], fill=WHITE)


def hull(d):
    polygon(d, [(16, 2), (20, 12), (30, 20), (20, 22), (18, 29), (14, 29), (12, 22), (2, 20), (12, 12)])


def money(d):
    d.ellipse([3, 3, 28, 28], outline=WHITE, width=3)
    d.rectangle([14, 7, 17, 24], fill=WHITE)
    d.rectangle([10, 10, 21, 12], fill=WHITE)
    d.rectangle([10, 19, 21, 21], fill=WHITE)


def slots(full):
    def draw(d):
        for k in range(4):
            box = [1 + 7 * k, 10, 6 + 7 * k, 21]
            d.rectangle(box, fill=WHITE if full else None, outline=WHITE)
    return draw


def bar(d):
    d.rectangle([10, 1, 21, 30], fill=WHITE)


def bullet(d):
    d.rounded_rectangle([12, 4, 19, 28], radius=3, fill=WHITE)


def weapon_icon(k):
    def draw(d):
        # A gun whose barrels count the weapon's place in the table.
        d.rectangle([4, 14, 18, 25], fill=WHITE)
        for b in range(k % 3 + 1):
            d.rectangle([18, 8 + 5 * b, 29, 10 + 5 * b], fill=WHITE)
        for s in range(k // 3 + 1):
            d.rectangle([6 + 4 * s, 26, 8 + 4 * s, 30], fill=WHITE)
    return draw


def strip_cap(d):
    d.rounded_rectangle([1, 2, 30, 29], radius=8, fill=(20, 30, 50, 170))


def strip_middle(d):
    d.rectangle([0, 2, 31, 29], fill=(20, 30, 50, 170))


def pointer(d):
    polygon(d, [(6, 8), (26, 8), (16, 26)])


# Frame numbers as the sample scripts and the items use them; the strips
# use frames n and n + 1 (cap and middle), the Target item's pointer is 49.
HUD_FRAMES = {1: crosshair, 2: aim_mark, 3: bracket(False), 4: bracket(True), 5: arrow(False), 6: arrow(True),
              7: enemy_fire, 8: dot, 10: plate, 11: segment, 12: hull, 13: money, 15: slots(False),
              16: slots(True), 17: bar, 18: bar, 19: bullet, 32: strip_cap, 33: strip_middle, 34: strip_cap,
              35: strip_middle, 49: pointer}
for _k in range(7):
    HUD_FRAMES[21 + _k] = weapon_icon(_k)


def hud_atlas(root):
    count = max(HUD_FRAMES) + 1
    columns = 8
    rows = (count + columns - 1) // columns
    width, height = columns * SLOT, rows * SLOT
    image = Image.new("RGBA", (width, height), (255, 255, 255, 0))
    rects = [(0, 0, 0, 0)]
    for k in range(1, count):
        sx, sy = ((k - 1) % columns) * SLOT, ((k - 1) // columns) * SLOT
        if k in HUD_FRAMES:
            cell = Image.new("RGBA", (SLOT, SLOT), (255, 255, 255, 0))
            HUD_FRAMES[k](ImageDraw.Draw(cell))
            image.paste(cell, (sx, sy))
        rects.append((sx + 1, sy + 1, SLOT - 2, SLOT - 2))

    def index_at(x, y):
        k = (y // SLOT) * columns + x // SLOT + 1
        return k if k < count and 1 <= x % SLOT <= SLOT - 2 and 1 <= y % SLOT <= SLOT - 2 else 0

    base = "2D/HUD/Hud.alpha"
    write_tga32(out_path(root, base + ".tga"), image)
    write_index_bmp(out_path(root, base + ".index.bmp"), width, height, index_at)
    write_mst(out_path(root, base + ".mst"), width, height, rects)


def radar_icon_arrow(d):
    polygon(d, [(16, 3), (27, 28), (16, 21), (5, 28)])


def radar_icon_dot(d):
    d.ellipse([9, 9, 22, 22], fill=WHITE)


def radar_icon_diamond(d):
    polygon(d, [(16, 3), (29, 16), (16, 29), (3, 16)], fill=(255, 255, 255, 0), outline=WHITE)
    polygon(d, [(16, 8), (24, 16), (16, 24), (8, 16)])


def radar_icon_star(size):
    def draw(d):
        points = []
        for i in range(10):
            r = size if i % 2 == 0 else size * 0.45
            a = math.pi * i / 5 - math.pi / 2
            points.append((16 + r * math.cos(a), 16 + r * math.sin(a)))
        polygon(d, points)
    return draw


def radar_icon_square(d):
    d.rectangle([8, 8, 23, 23], outline=WHITE, width=3)


# The radar's marker atlas: 1 the viewer's arrow, 2 a dot, 3 a target's
# diamond, 4 and 5 the two frames of a mission star, 6 a square.
RADAR_ICONS = [radar_icon_arrow, radar_icon_dot, radar_icon_diamond, radar_icon_star(14), radar_icon_star(10),
               radar_icon_square]


def radar_art(root):
    width = SLOT * len(RADAR_ICONS)
    icons = Image.new("RGBA", (width, SLOT), (255, 255, 255, 0))
    for k, draw in enumerate(RADAR_ICONS):
        cell = Image.new("RGBA", (SLOT, SLOT), (255, 255, 255, 0))
        draw(ImageDraw.Draw(cell))
        icons.paste(cell, (k * SLOT, 0))

    def index_at(x, y):
        return x // SLOT + 1 if 1 <= x % SLOT <= SLOT - 2 and 1 <= y <= SLOT - 2 else 0

    base = "2D/HUD/RadarIcons.alpha"
    write_tga32(out_path(root, base + ".tga"), icons)
    write_index_bmp(out_path(root, base + ".index.bmp"), width, SLOT, index_at)
    write_mst(out_path(root, base + ".mst"), width, SLOT,
              [(0, 0, 0, 0)] + [(k * SLOT + 1, 1, SLOT - 2, SLOT - 2) for k in range(len(RADAR_ICONS))])

    # The bezel (shown at half size): a ring around the 110-pixel map, with
    # ticks at the four quarters; drawn from (X - 9, Y - 7).
    bezel = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    d = ImageDraw.Draw(bezel)
    cx, cy = 2 * (9 + 55), 2 * (7 + 55)
    d.ellipse([cx - 122, cy - 122, cx + 122, cy + 122], outline=(170, 200, 230, 255), width=10)
    d.ellipse([cx - 112, cy - 112, cx + 112, cy + 112], outline=(60, 80, 110, 255), width=3)
    for a in range(4):
        dx, dy = math.cos(a * math.pi / 2), math.sin(a * math.pi / 2)
        d.line([(cx + 100 * dx, cy + 100 * dy), (cx + 124 * dx, cy + 124 * dy)], fill=WHITE, width=4)
    write_whole_image(root, "2D/HUD/Radar.alpha", bezel)
    # The mask (shown at half size from (X - 1.5, Y - 7)): black, so that it
    # adds nothing to the picture, and opaque around the disc, where it writes
    # the depth that keeps the map out.
    mask = Image.new("RGBA", (228, 248), (0, 0, 0, 255))
    ImageDraw.Draw(mask).ellipse([3, 14, 223, 234], fill=(0, 0, 0, 0))
    write_whole_image(root, "2D/HUD/RadarMask.alpha", mask)


def monitor_panel(root):
    """The walking HUD's monitor panel (shown at half size from (X - 5.5,
    Y - 5.5) around its 118 x 96 screen): a dark glass with a light bezel."""
    panel = Image.new("RGBA", (260, 216), (0, 0, 0, 0))
    d = ImageDraw.Draw(panel)
    d.rounded_rectangle([0, 0, 259, 215], radius=14, fill=(10, 24, 16, 200), outline=(170, 200, 230, 255), width=8)
    d.rounded_rectangle([9, 9, 250, 206], radius=8, outline=(60, 80, 110, 255), width=3)
    write_whole_image(root, "2D/HUD/Monitor.alpha", panel)


def flight_map(root):
    """The plan of the map seen from above, north (far end of the hall, low
    z) at the top: the hall's floor cells, its walls, the doorway and the two
    rooms."""
    size = 256
    (x0, z0), (x1, z1) = MAP_AREA
    image = Image.new("RGBA", (size, size), (12, 18, 28, 255))
    d = ImageDraw.Draw(image)

    def px(x, z):
        return (x - x0) / (x1 - x0) * size, (z - z0) / (z1 - z0) * size

    hx, hz = HALL_X, HALL_Z
    d.rectangle([px(hx[0], hz[0]), px(hx[1], hz[1])], fill=(40, 52, 66, 255))
    cell = 2500.0
    x = hx[0]
    while x <= hx[1]:
        d.line([px(x, hz[0]), px(x, hz[1])], fill=(58, 74, 92, 255))
        x += cell
    z = hz[0]
    while z <= hz[1]:
        d.line([px(hx[0], z), px(hx[1], z)], fill=(58, 74, 92, 255))
        z += cell
    d.rectangle([px(hx[0], hz[0]), px(hx[1], hz[1])], outline=(170, 190, 210, 255), width=2)
    for room in ((0, 0, 1000, 1000), (1000, 0, 2000, 1000)):
        d.rectangle([px(room[0], room[1]), px(room[2], room[3])], fill=(90, 80, 60, 255), outline=(220, 200, 150, 255))
    door0, door1, _ = HALL_DOOR
    d.line([px(door0, 0), px(door1, 0)], fill=(255, 220, 120, 255), width=3)
    write_tga32(out_path(root, "2D/Maps/Flight0.tga"), image)


def danger_loop(rate):
    """A two-tone warning beep, loopable."""
    n = int(rate * 0.5)
    return [(0.35 * math.sin(2 * math.pi * (880 if i < n // 2 else 660) * i / rate) * envelope(i % (n // 2), n // 2,
                                                                                            60, 60),)
            for i in range(n)]


def regeneration_loop(rate):
    """A soft rising shimmer, whole periods so that it loops."""
    n = rate // 220 * 110
    return [(0.2 * math.sin(2 * math.pi * 220 * i / rate) + 0.1 * math.sin(2 * math.pi * 330 * i / rate),)
            for i in range(n)]


def sweep(start, end, seconds):
    def make(rate):
        n = int(rate * seconds)
        frames, phase = [], 0.0
        for i in range(n):
            phase += 2 * math.pi * (start + (end - start) * i / n) / rate
            frames.append((0.4 * math.sin(phase) * envelope(i, n, 50, 300),))
        return frames
    return make


def blip(rate):
    n = int(rate * 0.08)
    return [(0.4 * math.sin(2 * math.pi * 1200 * i / rate) * envelope(i, n, 20, 200),) for i in range(n)]


SOUNDS = [("LifeDanger.wav", danger_loop), ("Regeneration.wav", regeneration_loop),
          ("InitRegeneration.wav", sweep(300, 900, 0.4)), ("EndRegeneration.wav", sweep(900, 300, 0.4)),
          ("NoAmmo.wav", blip), ("SwitchTarget.wav", sweep(600, 1200, 0.12))]


def sounds(root):
    folder = os.path.join(root, "Sounds", "FX", "HUD")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS:
        write(os.path.join(folder, name), 22050, 16, make(22050))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
    hud_atlas(root)
    radar_art(root)
    monitor_panel(root)
    flight_map(root)
    sounds(root)


if __name__ == "__main__":
    main()
