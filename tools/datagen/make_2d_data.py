#!/usr/bin/python3
"""Draws the sample data of the game's 2D output from DejaVu (fonts-dejavu-core)
with Pillow (python3-pil) and writes it in the game's own formats:

- glyph sheets of the seven table fonts and the two engine fonts (32-bit TGA:
  white glyphs whose alpha is the coverage, cells separated by a magenta
  border; an 8-bit opacity image for Comic14), their ".MST" glyph tables and
  the font table "2D/Fonts/Fonts.fnt";
- the Unicode font: its atlas, the atlas's index image, its ".mst" table and
  the code table "Unicode.alpha.uct";
- the sprite atlas "2D/Menu/Tabs.alpha.tga" (framed-box cells) with its index
  image and table, the white picture "2D/white.tga" (an atlas drawn whole), the loading icon
  "2D/Loading/00Icon.alpha.dds" and the loading label "bmp/norm1.alpha.psa";
- the menu's pictures: the focus-marker corner "2D/Marker.alpha.tga", the
  noise "2D/Noise.tga", the black "2D/Black.tga" and the button sheet
  "2D/Menu/Button.alpha.tga" (nine 10 x 10 cells of a framed box) with its
  index image and table.

Run from anywhere: python3 tools/datagen/make_2d_data.py [data folder]
The output is the same on every run, so the checked-in files only change
when this script does.
"""
import math
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from image_files import (out_path, write_dds32, write_index_bmp, write_mst, write_tga24_grey,  # noqa: E402,F401
                         write_tga32, write_whole_image)

DEJAVU = "/usr/share/fonts/truetype/dejavu"
BORDER = (255, 0, 255, 0)
MISSING_CP1252 = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def character(code):
    """The Windows-1252 character of a byte, '?' for the unassigned ones."""
    if code in MISSING_CP1252 or code == 0x7F:
        return "?"
    return bytes((code,)).decode("cp1252")


def glyph_sheet(font, first, last, sheet_width):
    """A sheet of the glyphs first..last in bands of cells; answers the RGBA
    image and the glyph rectangles (x, y, width, height) in order."""
    ascent, descent = font.getmetrics()
    height = ascent + descent
    cells = []
    for code in range(first, last + 1):
        ch = character(code)
        width = max(1, int(math.ceil(font.getlength(ch))))
        cells.append((ch, width))
    placed = []
    x, y = 1, 1
    for ch, width in cells:
        if x + width + 1 > sheet_width:
            x, y = 1, y + height + 1
        placed.append((ch, x, y, width))
        x += width + 1
    total = y + height + 1
    total = (total + 3) & ~3
    image = Image.new("RGBA", (sheet_width, total), BORDER)
    coverage = Image.new("L", (sheet_width, total), 0)
    draw = ImageDraw.Draw(coverage)
    rects = []
    for ch, gx, gy, width in placed:
        cell = Image.new("L", (width, height), 0)
        ImageDraw.Draw(cell).text((0, 0), ch, font=font, fill=255)
        coverage.paste(cell, (gx, gy))
        rects.append((gx, gy, width, height))
    pixels = image.load()
    cover = coverage.load()
    for gx, gy, width, h in rects:
        for yy in range(gy, gy + h):
            for xx in range(gx, gx + width):
                pixels[xx, yy] = (255, 255, 255, cover[xx, yy])
    del draw
    return image, coverage, rects


def font_files(root, name, font_file, size, first, last, sheet_width, opacity=None):
    font = ImageFont.truetype(os.path.join(DEJAVU, font_file), size)
    image, coverage, rects = glyph_sheet(font, first, last, sheet_width)
    write_tga32(out_path(root, name + ".tga"), image)
    if opacity:
        opaque = Image.new("L", image.size, 0)
        opaque.paste(coverage)
        write_tga24_grey(out_path(root, opacity), opaque)
    write_mst(out_path(root, name + ".MST"), image.size[0], image.size[1], [(0, 0, 0, 0)] + rects)


UNICODE_CODES = ([0x25A1] + list(range(0x0391, 0x03A2)) + list(range(0x03A3, 0x03AA)) + list(range(0x03B1, 0x03CA))
                 + list(range(0x0410, 0x0450)) + [0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x266A, 0x2713])


def unicode_font(root):
    font = ImageFont.truetype(os.path.join(DEJAVU, "DejaVuSans.ttf"), 32)
    ascent, descent = font.getmetrics()
    height = ascent + descent
    width_total = 512
    placed = []
    x, y = 0, 0
    for code in UNICODE_CODES:
        width = max(1, int(math.ceil(font.getlength(chr(code)))))
        if x + width > width_total:
            x, y = 0, y + height + 1
        placed.append((code, x, y, width))
        x += width + 1
    total = (y + height + 3) & ~3
    image = Image.new("RGBA", (width_total, total), (255, 255, 255, 0))
    index = bytearray(width_total * total)
    rects = [(0, 0, 0, 0)]
    for k, (code, gx, gy, width) in enumerate(placed, start=1):
        cell = Image.new("L", (width, height), 0)
        ImageDraw.Draw(cell).text((0, 0), chr(code), font=font, fill=255)
        white = Image.new("RGBA", (width, height), (255, 255, 255, 255))
        white.putalpha(cell)
        image.paste(white, (gx, gy))
        for yy in range(gy, gy + height):
            for xx in range(gx, gx + width):
                index[yy * width_total + xx] = k
        rects.append((gx, gy, width, height))
    base = "2D/Fonts/Unicode.alpha"
    write_tga32(out_path(root, base + ".tga"), image)
    write_index_bmp(out_path(root, base + ".index.bmp"), width_total, total, lambda px, py: index[py * width_total + px])
    write_mst(out_path(root, base + ".mst"), width_total, total, rects)
    first, last = min(UNICODE_CODES[1:]), max(UNICODE_CODES)
    glyph_of = {code: k for k, (code, _, _, _) in enumerate(placed, start=1)}
    table = struct.pack("<HH", first, last)
    for code in range(first, last + 1):
        table += struct.pack("<H", glyph_of.get(code, 1))
    with open(out_path(root, base + ".uct"), "wb") as f:
        f.write(table)


def tabs_atlas(root):
    """Cells of 14 x 14 pixels (7 x 7 units at the sprites' half 2D scale) for
    framed boxes: 1 the upper-left corner, 2 the upper edge, 3 the inside;
    rim opaque, inside translucent."""
    rim, inside = 255, 150

    def corner(x, y):
        d = math.hypot(14 - (x + 0.5), 14 - (y + 0.5))
        return 0 if d > 14.5 else rim if d > 10.5 else inside

    cells = [corner, lambda x, y: rim if y < 4 else inside, lambda x, y: inside]
    image = Image.new("RGBA", (48, 16), (255, 255, 255, 0))
    pixels = image.load()
    # Each cell sits one pixel inside its 16 x 16 slot; the ring of pixels
    # around it repeats its edge, so that filtering a stretched cell never
    # reaches into the next one.
    for k, alpha in enumerate(cells):
        for y in range(16):
            for x in range(16):
                pixels[k * 16 + x, y] = (255, 255, 255, alpha(min(max(x - 1, 0), 13), min(max(y - 1, 0), 13)))

    def index_at(x, y):
        return x // 16 + 1 if 1 <= x % 16 <= 14 and 1 <= y <= 14 else 0

    base = "2D/Menu/Tabs.alpha"
    write_tga32(out_path(root, base + ".tga"), image)
    write_index_bmp(out_path(root, base + ".index.bmp"), 48, 16, index_at)
    write_mst(out_path(root, base + ".mst"), 48, 16, [(0, 0, 0, 0)] + [(k * 16 + 1, 1, 14, 14) for k in range(3)])


def pictures(root):
    # The HUD's plain panels load the white picture as an atlas drawn whole.
    write_whole_image(root, "2D/white", Image.new("RGBA", (8, 8), (255, 255, 255, 255)))
    icon = Image.new("RGBA", (32, 32), (255, 255, 255, 0))
    pixels = icon.load()
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            r = math.hypot(dx, dy)
            angle = (math.atan2(dy, dx) + math.pi) / (2 * math.pi)
            if 10 <= r <= 15:
                pixels[x, y] = (255, 255, 255, int(40 + 215 * angle))
    write_dds32(out_path(root, "2D/Loading/00Icon.alpha.dds"), icon)
    font = ImageFont.truetype(os.path.join(DEJAVU, "DejaVuSans-Bold.ttf"), 14)
    label = Image.new("L", (96, 16), 0)
    ImageDraw.Draw(label).text((2, 0), "Loading", font=font, fill=255)
    picture = Image.new("RGBA", label.size, (255, 255, 255, 255))
    picture.putalpha(label)
    # The loading sprite is read by content; its bytes are a TGA image.
    write_tga32(out_path(root, "bmp/norm1.alpha.psa"), picture)


def menu_pictures(root):
    # The focus marker: an upper-left corner of 8 x 8 units, turned for the
    # other three.
    marker = Image.new("RGBA", (8, 8), (255, 255, 255, 0))
    pixels = marker.load()
    for y in range(8):
        for x in range(8):
            if x < 2 or y < 2:
                pixels[x, y] = (255, 255, 255, 255)
    write_tga32(out_path(root, "2D/Marker.alpha.tga"), marker)
    noise = Image.new("RGBA", (64, 64))
    pixels = noise.load()
    seed = 12345
    for y in range(64):
        for x in range(64):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            v = (seed >> 16) & 255
            pixels[x, y] = (v, v, v, 255)
    write_tga32(out_path(root, "2D/Noise.tga"), noise)
    write_tga32(out_path(root, "2D/Black.tga"), Image.new("RGBA", (8, 8), (0, 0, 0, 255)))
    # The button sheet: cells 1 to 9 are the corners, edges and inside of a
    # framed box (rows 1 2 3 / 4 5 6 / 7 8 9), each 10 x 10 pixels inside a
    # 12 x 12 slot whose ring repeats the cell's edge.
    rim, inside = (220, 230, 255, 255), (40, 60, 110, 200)

    def cell_colour(k, x, y):
        row, col = divmod(k, 3)
        edge = (col == 0 and x < 2) or (col == 2 and x > 7) or (row == 0 and y < 2) or (row == 2 and y > 7)
        return rim if edge else inside

    sheet = Image.new("RGBA", (36, 36), (0, 0, 0, 0))
    pixels = sheet.load()
    for k in range(9):
        sx, sy = (k % 3) * 12, (k // 3) * 12
        for y in range(12):
            for x in range(12):
                pixels[sx + x, sy + y] = cell_colour(k, min(max(x - 1, 0), 9), min(max(y - 1, 0), 9))

    def index_at(x, y):
        return (y // 12) * 3 + x // 12 + 1 if 1 <= x % 12 <= 10 and 1 <= y % 12 <= 10 else 0

    base = "2D/Menu/Button.alpha"
    write_tga32(out_path(root, base + ".tga"), sheet)
    write_index_bmp(out_path(root, base + ".index.bmp"), 36, 36, index_at)
    write_mst(out_path(root, base + ".mst"), 36, 36,
              [(0, 0, 0, 0)] + [((k % 3) * 12 + 1, (k // 3) * 12 + 1, 10, 10) for k in range(9)])


# The font table's sections: name, glyph sheet, DejaVu face and pixel size,
# character range, sheet width, fixed advance, Unicode scale and offset.
TABLE_FONTS = [
    ("Terminal8", "2D/Fonts/Terminal8.alpha", "DejaVuSansMono.ttf", 9, 32, 255, 256, 0, None),
    ("Terminal8Fixed", "2D/Fonts/Terminal8.alpha", None, 9, 32, 255, 256, 6, None),
    ("BigNumbers", "2D/Fonts/BigNumbers.alpha", "DejaVuSans-Bold.ttf", 30, 32, 127, 512, 0, None),
    ("OlvexBig", "2D/Fonts/OlvexBig.alpha", "DejaVuSans-Bold.ttf", 24, 32, 255, 512, 0, ("0.9 0.9", "0 2")),
    ("OlvexMedium", "2D/Fonts/OlvexMedium.alpha", "DejaVuSans-Bold.ttf", 17, 32, 255, 512, 0, None),
    ("Horatio", "2D/Fonts/Horatio.alpha", "DejaVuSerif.ttf", 16, 32, 255, 512, 0, ("1 1", "0 0")),
    ("HoratioSmall", "2D/Fonts/HoratioSmall.alpha", "DejaVuSerif.ttf", 12, 32, 255, 256, 0, None),
]


def font_table():
    """The text of "2D/Fonts/Fonts.fnt" (bres 640: drawn for the 640-wide screen)."""
    lines = ["; The engine's fonts: glyph sheet, character range, fixed advance (incx),",
             "; the screen width the glyphs were drawn for (bres) and how characters of",
             "; the Unicode font sit in each font."]
    for name, sheet, _, _, first, last, _, incx, unicode in TABLE_FONTS:
        lines += ["", "[%s]" % name, "texture = %s.tga" % sheet, "first = %d" % first, "last = %d" % last]
        if incx:
            lines.append("incx = %d" % incx)
        lines.append("bres = 640")
        if unicode:
            lines += ["Unifont_Scale = %s" % unicode[0], "Unifont_Offset = %s" % unicode[1]]
    return "\n".join(lines) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
    for _, sheet, face, size, first, last, width, _, _ in TABLE_FONTS:
        if face:
            font_files(root, sheet, face, size, first, last, width)
    font_files(root, "bmp/fnt/Term8.alpha", "DejaVuSansMono.ttf", 9, 32, 255, 256)
    font_files(root, "bmp/fnt/Comic14", "DejaVuSans-BoldOblique.ttf", 14, 32, 255, 256, opacity="bmp/fnt/A_Comic14.tga")
    with open(out_path(root, "2D/Fonts/Fonts.fnt"), "w", newline="\r\n") as f:
        f.write(font_table())
    unicode_font(root)
    tabs_atlas(root)
    pictures(root)
    menu_pictures(root)


if __name__ == "__main__":
    main()
