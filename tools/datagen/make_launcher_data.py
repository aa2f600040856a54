#!/usr/bin/python3
"""Writes the sample disc that the disc launcher runs from into disc/.

    disc/Launcher/132.bmp, 140.bmp, 142.bmp  the whole window, 640 x 480, with
                                             its buttons normal, focused and
                                             disabled
    disc/Launcher/136.bmp                    the window icon, 32 x 32
    disc/Launcher/143.wav, 144.wav           the hover and click sounds
    disc/Launcher/strings.txt                the French string table
    disc/Launcher/dialog102.txt              the window's template
    disc/Readme.htm, disc/Manual/Tarnvelde User Manual.pdf

The buttons are drawn where the template's controls land: a dialog unit is
1.5 pixels across and 1.625 pixels down (the launcher scales by its 128 x 128
reference control), so the template's values are chosen to give whole pixels.

    python3 tools/datagen/make_launcher_data.py [disc folder]
"""
import math
import os
import struct
import sys
import wave

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# id, x, y, width, height in dialog units, the label drawn, flags.
CONTROLS = [
    (1005, 0, 0, 426, 296, None, ""),
    (1001, 26, 72, 160, 32, "Jouer", ""),
    (1000, 26, 112, 160, 32, "Installer", ""),
    (1002, 26, 152, 160, 32, "Lisez-moi", ""),
    (1003, 26, 192, 160, 32, "Manuel", ""),
    (1004, 26, 232, 160, 32, "Désinstaller", ""),
    (1011, 240, 72, 160, 32, "DirectX", ""),
    (1008, 240, 120, 160, 24, "tarnvelde.example", ""),
    (1009, 240, 152, 160, 24, "ebonquartz.example", ""),
    (1010, 240, 184, 160, 24, "publisher.example", ""),
    (1012, 240, 216, 160, 24, "partner.example", ""),
    (1015, 240, 248, 160, 24, "distributor.example", ""),
    (1006, 400, 8, 24, 16, "X", ""),
    (1013, 240, 272, 160, 16, None, "hidden disabled"),
    (1014, 0, 0, 128, 128, None, "hidden"),
]

STRINGS = {
    102: "Veuillez introduire Tarnvelde disque 1 dans le lecteur de CD ou de DVD.",
    103: "Fichier non retrouvé. Une réinstallation du Tarnvelde devrait résoudre le problème.",
    104: "Pour lire le manuel de l'utilisateur de Tarnvelde, vous devez installer Adobe Reader. "
         "Voulez-vous l'installer maintenant?",
    105: "Tarnvelde lanceur",
    106: "Problème d'ouverture",
}

# Button faces of the three pictures: fill, edge and label colours.
FACES = {
    "132": ((40, 52, 84), (120, 140, 190), (230, 230, 240)),
    "140": ((200, 120, 30), (255, 210, 120), (255, 255, 255)),
    "142": ((60, 60, 60), (90, 90, 90), (120, 120, 120)),
}


def pixels(x, y, w, h):
    """A template rectangle in pixels, as the launcher places it."""
    return x * 192 // 128, y * 208 // 128, w * 192 // 128, h * 208 // 128


def background():
    img = Image.new("RGB", (640, 480))
    d = ImageDraw.Draw(img)
    for y in range(480):
        t = y / 479
        d.line([(0, y), (639, y)], fill=(int(12 + 20 * t), int(18 + 30 * t), int(40 + 50 * t)))
    title = ImageFont.truetype(FONT, 44)
    d.text((320, 60), "TARNVELDE", font=title, fill=(210, 220, 255), anchor="mm")
    return img


def picture(name):
    img = background()
    d = ImageDraw.Draw(img)
    fill, edge, ink = FACES[name]
    for cid, x, y, w, h, label, flags in CONTROLS:
        if label is None:
            continue
        px, py, pw, ph = pixels(x, y, w, h)
        d.rectangle([px, py, px + pw - 1, py + ph - 1], fill=fill, outline=edge, width=2)
        font = ImageFont.truetype(FONT, 18 if ph > 45 else 13)
        d.text((px + pw // 2, py + ph // 2), label, font=font, fill=ink, anchor="mm")
    return img


def icon():
    img = Image.new("RGB", (32, 32), (20, 30, 60))
    d = ImageDraw.Draw(img)
    d.polygon([(16, 3), (29, 28), (3, 28)], fill=(200, 120, 30), outline=(255, 210, 120))
    return img


def sound(path, freq, ms, sweep):
    rate = 22050
    n = rate * ms // 1000
    frames = bytearray()
    for i in range(n):
        t = i / rate
        f = freq + sweep * t
        v = math.sin(2 * math.pi * f * t) * min(1.0, (n - i) / (n * 0.6))
        frames += struct.pack("<h", int(v * 12000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


PDF = b"""%PDF-1.4
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R
  /Resources << /Font << /F1 5 0 R >> >> >> endobj
4 0 obj << /Length 58 >> stream
BT /F1 24 Tf 72 760 Td (Tarnvelde - Manuel) Tj ET
endstream endobj
5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
trailer << /Root 1 0 R >>
%%EOF
"""

README = """<html><head><meta charset="windows-1252"><title>Tarnvelde</title></head>
<body><h1>Tarnvelde</h1><p>Disque d'exemple du lanceur.</p></body></html>
"""


def main():
    disc = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "disc")
    res = os.path.join(disc, "Launcher")
    os.makedirs(res, exist_ok=True)
    os.makedirs(os.path.join(disc, "Manual"), exist_ok=True)
    for name in FACES:
        picture(name).quantize(256).save(os.path.join(res, name + ".bmp"))
    icon().save(os.path.join(res, "136.bmp"))
    sound(os.path.join(res, "143.wav"), 880, 60, 0)
    sound(os.path.join(res, "144.wav"), 440, 120, 900)
    with open(os.path.join(res, "strings.txt"), "wb") as f:
        for sid, text in sorted(STRINGS.items()):
            f.write(b"%d\t%s\n" % (sid, text.encode("cp1252")))
    with open(os.path.join(res, "dialog102.txt"), "w") as f:
        f.write("# id x y width height [hidden] [disabled], in dialog units\n")
        for cid, x, y, w, h, label, flags in CONTROLS:
            f.write(f"{cid} {x} {y} {w} {h} {flags}".rstrip() + "\n")
    with open(os.path.join(disc, "Readme.htm"), "w", encoding="cp1252") as f:
        f.write(README)
    with open(os.path.join(disc, "Manual", "Tarnvelde User Manual.pdf"), "wb") as f:
        f.write(PDF)


if __name__ == "__main__":
    main()
