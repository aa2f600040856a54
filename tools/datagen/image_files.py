"""The game's picture files written from plain Python, with no imaging
library: 32-bit TGA, the 8-bit index BMP and ".mst" table of an atlas, grey
opacity TGA and 32-bit DDS. An image is anything with `size` (width,
height) and `getdata()` (its RGBA or grey pixels row by row, top first):
a Pillow image or a `Picture`.
"""
import os
import struct


class Picture:
    """An RGBA image held as a flat list of pixels, top row first."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.size = (width, height)
        self.pixels = [fill] * (width * height)

    def put(self, x, y, colour):
        self.pixels[y * self.size[0] + x] = colour

    def getdata(self):
        return self.pixels


def out_path(root, name):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def rle_packets(row):
    """TGA run-length packets of one row of pixel byte strings."""
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run > 1:
            out += bytes((0x80 | (run - 1),)) + row[i]
            i += run
            continue
        start = i
        while i < len(row) and i - start < 128 and (i + 1 >= len(row) or row[i + 1] != row[i]):
            i += 1
        if i == start:
            i += 1
        out += bytes((i - start - 1,)) + b"".join(row[start:i])
    return out


def write_tga32(path, image, rle=True):
    """32-bit TGA (run-length encoded by rows), top row first, 8 alpha bits."""
    w, h = image.size
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    data = list(image.getdata())
    body = bytearray()
    for y in range(h):
        row = [bytes((b, g, r, a)) for r, g, b, a in data[y * w:(y + 1) * w]]
        body += rle_packets(row) if rle else b"".join(row)
    with open(path, "wb") as f:
        f.write(header + bytes(body))


def write_tga24_grey(path, image):
    """A grey image as an uncompressed 24-bit TGA, top row first (the opacity
    images: their grey level becomes the texture's alpha)."""
    w, h = image.size
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 24, 0x20)
    with open(path, "wb") as f:
        f.write(header + b"".join(bytes((v, v, v)) for v in image.getdata()))


def write_index_bmp(path, width, height, index_at):
    """Uncompressed 8-bit palette BMP (bottom row first, rows padded to 4)."""
    stride = (width + 3) & ~3
    palette = bytearray()
    for i in range(256):
        palette += bytes(((i * 53) & 255, (i * 97) & 255, (i * 29) & 255, 0)) if i else bytes(4)
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytes(index_at(x, y) for x in range(width))
        rows += row + bytes(stride - width)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + bytes(palette) + bytes(rows))


def write_dds32(path, image):
    """Uncompressed A8R8G8B8 DDS of one level."""
    w, h = image.size
    pixel_format = struct.pack("<II4sIIIII", 32, 0x41, b"\0\0\0\0", 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                               0xFF000000)
    header = struct.pack("<4sIIIIIII44s", b"DDS ", 124, 0x100F, h, w, w * 4, 0, 1, bytes(44))
    header += pixel_format + struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    pixels = bytearray()
    for r, g, b, a in image.getdata():
        pixels += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + bytes(pixels))


def write_mst(path, width, height, rects):
    """The sprite table: block "MST" of version, texture size, entries."""
    body = struct.pack("<iiii", 100, width, height, len(rects))
    for x, y, cx, cy in rects:
        body += struct.pack("<HHHH", x, y, cx, cy)
    with open(path, "wb") as f:
        f.write(b"MST\0" + struct.pack("<i", len(body)) + body)


def write_whole_image(root, base, image):
    """A picture loaded as an atlas that is drawn whole (frame 0). The game
    rebuilds a table from its index image when the picture is newer, and an
    index image without a sprite gives none: the whole picture is sprite 1,
    the same rectangle frame 0 draws."""
    w, h = image.size
    write_tga32(out_path(root, base + ".tga"), image)
    write_index_bmp(out_path(root, base + ".index.bmp"), w, h, lambda x, y: 1)
    write_mst(out_path(root, base + ".mst"), w, h, [(0, 0, 0, 0), (0, 0, w, h)])
