#!/usr/bin/python3
"""Draws the images of the menu widgets with Pillow (python3-pil) into
data/2D/Widgets/, in the game's formats (32-bit TGA; sprite atlases with
their index image and ".mst" frame table):

- TabCells.alpha: the tab frame's 14 x 14 cells (frames 1 to 15: corner,
  edge, fill, tab end, inner corner, panel edge meeting a tab, standalone tab
  end, its bottom edge and first cell, and the bottom ornament at 15);
- Slider.alpha: a 256 x 64 atlas of the slider's bar (1), knob (2) and the
  knob's focus glow (3);
- Bar.alpha: the bar's filled (1), empty (2) and back (3) frames;
- Neon.alpha: the logo's 512 x 256 neon atlas, tubes at frames 1 to 9 and
  letters at 18 to 38; Logo.alpha and Glow.alpha: its picture and glow;
- Lighting.alpha: lightning frames 1 to 41 and sparkles 65 to 79;
- the emblem's logo, ring mask, reflection and border, and its lighting
  atlas EmblemLighting.alpha (frames 1 to 9);
- Circuit.alpha: a circuit board picture, and Flare.alpha: the pulse's head
  (1) and tail dot (2);
- HangarGrid.alpha: the hangar's grid (frame 1);
- the sounds Sounds/FX/Widgets/keyboard1.wav and keyboard2.wav (key clicks
  of the typing text) and FastFXWind.wav (the loop of the wind).

Run from anywhere: python3 tools/datagen/make_widget_data.py [data folder]
The output is the same on every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_2d_data import out_path, write_index_bmp, write_mst, write_tga32  # noqa: E402
from make_sounds import noise, write  # noqa: E402

FOLDER = "2D/Widgets/"
CYAN = (120, 220, 255)


def write_atlas(root, name, size, frames):
    """An atlas of frames placed by hand: `frames` maps a frame number to its
    (x, y, image); numbers without a frame keep their place with an empty
    entry, as the game builds it from the index image."""
    sheet = Image.new("RGBA", size, (0, 0, 0, 0))
    for x, y, image in frames.values():
        sheet.paste(image, (x, y))
    last = max(frames)
    rects = [(0, 0, 0, 0)]
    owner = {}
    for k in range(1, last + 1):
        if k in frames:
            x, y, image = frames[k]
            rects.append((x, y, image.size[0], image.size[1]))
            owner[k] = (x, y, image.size[0], image.size[1])
        else:
            rects.append((0, 0, 0, 0))

    def index_at(px, py):
        for k, (x, y, w, h) in owner.items():
            if x <= px < x + w and y <= py < y + h:
                return k % 256
        return 0

    base = FOLDER + name
    write_tga32(out_path(root, base + ".tga"), sheet)
    write_index_bmp(out_path(root, base + ".index.bmp"), size[0], size[1], index_at)
    write_mst(out_path(root, base + ".mst"), size[0], size[1], rects)


def picture(size, draw):
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    draw(ImageDraw.Draw(image), image)
    return image


def tab_cells(root):
    rim, inside = (170, 210, 255, 255), (30, 50, 90, 170)

    def cell(kind):
        image = Image.new("RGBA", (14, 14), inside if kind in (2, 9, 10, 11, 12, 13) else (0, 0, 0, 0))
        d = ImageDraw.Draw(image)
        if kind in (0, 3, 6, 8):  # corners: the upper-left arc
            d.pieslice((0, 0, 27, 27), 180, 270, fill=inside)
            d.arc((0, 0, 27, 27), 180, 270, fill=rim, width=3)
        elif kind in (1, 5, 7):  # edges: a rim along the top
            d.rectangle((0, 3, 13, 13), fill=inside)
            d.rectangle((0, 0, 13, 2), fill=rim)
        elif kind == 4:  # inner corner
            d.rectangle((0, 0, 13, 13), fill=inside)
            d.rectangle((0, 0, 2, 2), fill=rim)
        elif kind == 14:  # the bottom ornament
            d.rectangle((0, 0, 13, 13), fill=inside)
            d.line((0, 13, 13, 0), fill=rim, width=2)
        return image

    frames = {k + 1: ((k % 8) * 16 + 1, (k // 8) * 16 + 1, cell(k)) for k in range(15)}
    write_atlas(root, "TabCells.alpha", (128, 32), frames)


def slider(root):
    bar = picture((200, 16), lambda d, i: d.rounded_rectangle((0, 4, 199, 11), 4, fill=(60, 90, 140, 220),
                                                             outline=CYAN + (255,)))
    knob = picture((16, 32), lambda d, i: d.rounded_rectangle((1, 1, 14, 30), 5, fill=(220, 240, 255, 255)))
    glow = picture((16, 32), lambda d, i: d.rounded_rectangle((0, 0, 15, 31), 6, outline=(255, 255, 160, 255),
                                                              width=3))
    write_atlas(root, "Slider.alpha", (256, 64), {1: (0, 0, bar), 2: (0, 20, knob), 3: (20, 20, glow)})


def bar(root):
    full = picture((160, 12), lambda d, i: d.rectangle((0, 0, 159, 11), fill=(90, 230, 120, 255)))
    empty = picture((160, 12), lambda d, i: d.rectangle((0, 0, 159, 11), fill=(40, 60, 50, 200)))
    back = picture((172, 24), lambda d, i: d.rounded_rectangle((0, 0, 171, 23), 6, fill=(0, 0, 0, 160),
                                                               outline=CYAN + (255,), width=2))
    write_atlas(root, "Bar.alpha", (256, 64), {1: (0, 0, full), 2: (0, 14, empty), 3: (0, 28, back)})


def neon(root):
    frames = {}
    # Nine tubes: bars above and below the letters.
    for i in range(9):
        tube = picture((48, 6), lambda d, img: d.rounded_rectangle((0, 0, 47, 5), 3, fill=(255, 80, 200, 255)))
        frames[i + 1] = (20 + (i % 9) * 52, 40 if i % 2 else 200, tube)
    # 21 letters: simple strokes in a row.
    for k in range(21):
        def letter(d, img, k=k):
            d.rectangle((2, 2, 5, 27), fill=CYAN + (255,))
            if k % 3 == 0:
                d.rectangle((2, 2, 15, 5), fill=CYAN + (255,))
            if k % 3 == 1:
                d.rectangle((2, 24, 15, 27), fill=CYAN + (255,))
            if k % 2:
                d.rectangle((12, 2, 15, 27), fill=CYAN + (255,))
        frames[18 + k] = (24 + k * 22, 100, picture((18, 30), letter))
    write_atlas(root, "Neon.alpha", (512, 256), frames)
    logo = picture((512, 256), lambda d, i: (d.rounded_rectangle((8, 60, 503, 180), 24, fill=(20, 10, 40, 200),
                                                                 outline=(255, 80, 200, 255), width=3)))
    write_tga32(out_path(root, FOLDER + "Logo.alpha.tga"), logo)
    glow = Image.new("RGBA", (512, 256), (0, 0, 0, 0))
    pixels = glow.load()
    for y in range(256):
        for x in range(512):
            d = math.hypot((x - 256) / 256, (y - 120) / 90)
            pixels[x, y] = (255, 120, 220, int(max(0.0, 1 - d) * 120))
    write_tga32(out_path(root, FOLDER + "Glow.alpha.tga"), glow)


def lightning_frame(k, size=30):
    def draw(d, img):
        x = size // 2
        points = [(x, 0)]
        for j in range(1, 6):
            x = max(1, min(size - 2, x + ((k * 7 + j * 5) % 9) - 4))
            points.append((x, j * size // 5))
        d.line(points, fill=(200, 220, 255, 255), width=2)
    return picture((size, size), draw)


def sparkle_frame(n):
    r = 2 + (n % 8)

    def draw(d, img):
        d.line((15 - r, 15, 15 + r, 15), fill=(255, 255, 255, 255), width=1)
        d.line((15, 15 - r, 15, 15 + r), fill=(255, 255, 255, 255), width=1)
    return picture((31, 31), draw)


def lighting(root):
    frames = {}
    for k in range(1, 42):
        frames[k] = (((k - 1) % 16) * 32, ((k - 1) // 16) * 32, lightning_frame(k))
    for n in range(15):
        frames[65 + n] = ((n % 16) * 32, 96 + (n // 16) * 32, sparkle_frame(n))
    write_atlas(root, "Lighting.alpha", (512, 128), frames)


def emblem(root):
    def ring(d, img, width, fill):
        d.ellipse((8, 8, 247, 247), outline=fill, width=width)

    write_tga32(out_path(root, FOLDER + "EmblemLogo.alpha.tga"),
                picture((256, 256), lambda d, i: d.ellipse((40, 40, 215, 215), fill=(30, 40, 90, 230))))
    write_tga32(out_path(root, FOLDER + "RingMask.alpha.tga"),
                picture((256, 256), lambda d, i: ring(d, i, 24, (255, 255, 255, 255))))
    reflection = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    pixels = reflection.load()
    for y in range(256):
        for x in range(256):
            v = max(0.0, 1 - abs((x - y) / 60.0))
            pixels[x, y] = (255, 255, 255, int(v * 255))
    write_tga32(out_path(root, FOLDER + "RingReflection.alpha.tga"), reflection)
    write_tga32(out_path(root, FOLDER + "RingBorder.alpha.tga"),
                picture((256, 256), lambda d, i: ring(d, i, 3, CYAN + (255,))))
    write_tga32(out_path(root, FOLDER + "EmblemGlow.alpha.tga"),
                picture((256, 256), lambda d, i: d.ellipse((20, 20, 235, 235), outline=(120, 200, 255, 90), width=10)))
    frames = {k: (((k - 1) % 3) * 64, ((k - 1) // 3) * 64, picture((64, 64), lambda d, i, k=k: d.arc(
        (4, 4, 59, 59), k * 40, k * 40 + 60, fill=(220, 240, 255, 255), width=3))) for k in range(1, 10)}
    write_atlas(root, "EmblemLighting.alpha", (192, 192), frames)


def circuit(root):
    def board(d, img):
        d.rectangle((0, 0, 127, 511), fill=(10, 40, 30, 200))
        for x in range(8, 128, 16):
            d.line((x, 0, x, 511), fill=(30, 90, 60, 255), width=1)
    write_tga32(out_path(root, FOLDER + "Circuit.alpha.tga"), picture((128, 512), board))
    head = picture((14, 16), lambda d, i: d.ellipse((1, 2, 12, 13), fill=(255, 255, 200, 255)))
    dot = picture((14, 16), lambda d, i: d.ellipse((4, 5, 9, 10), fill=(160, 255, 200, 255)))
    write_atlas(root, "Flare.alpha", (32, 16), {1: (0, 0, head), 2: (16, 0, dot)})


def hangar(root):
    def grid(d, img):
        for x in range(0, 256, 16):
            d.line((x, 0, x, 191), fill=(60, 120, 200, 160))
        for y in range(0, 192, 16):
            d.line((0, y, 255, y), fill=(60, 120, 200, 160))
        d.rectangle((0, 0, 255, 191), outline=CYAN + (255,), width=2)
    write_atlas(root, "HangarGrid.alpha", (256, 192), {1: (0, 0, picture((256, 192), grid))})


def key_click(pitch):
    def make(rate):
        n = int(rate * 0.03)
        source = noise(pitch)
        return [((0.5 * next(source) + 0.3 * math.sin(2 * math.pi * pitch * i / rate)) * math.exp(-200.0 * i / rate),)
                for i in range(n)]
    return make


def wind(rate):
    """Two seconds of filtered noise whose ends meet, so that it loops."""
    n = rate * 2
    source = noise(5)
    raw = [next(source) for _ in range(n)]
    frames = []
    low = 0.0
    for i in range(n):
        low += 0.05 * (raw[i] - low)
        swell = 0.7 + 0.3 * math.sin(2 * math.pi * i / n)
        frames.append((0.8 * low * swell,))
    return frames


def sounds(root):
    folder = os.path.join(root, "Sounds", "FX", "Widgets")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("keyboard1.wav", key_click(1800)), ("keyboard2.wav", key_click(2300)),
                       ("FastFXWind.wav", wind)):
        write(os.path.join(folder, name), 22050, 16, make(22050))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
    tab_cells(root)
    slider(root)
    bar(root)
    neon(root)
    lighting(root)
    emblem(root)
    circuit(root)
    hangar(root)
    sounds(root)


if __name__ == "__main__":
    main()
