#!/usr/bin/python3
"""Writes the radiosity inputs of the sample game root:

- bmp/normales.rad: the hemisphere normals table of the lightmap compiler's
  radiosity stage ("rad_normales: n", then n lines "i: x y z" numbered from
  0), directions over the upper half sphere in rings of equal height;
- Levels/Menu/Map/luces.rad: the sample map's area lights, one section per
  light ([Lamp01], the panel over room B), with its colour and intensity
  ("rgbi"), attenuation ("aten") and falloff.

Deterministic. Run from anywhere:
    /usr/bin/python3 tools/datagen/make_radiosity_data.py
"""
import math
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

RINGS = 8
PER_RING = 8


def save(path, text):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", newline="\n") as f:
        f.write(text)


def normals():
    vectors = [(0.0, 1.0, 0.0)]
    for ring in range(1, RINGS):
        elevation = math.pi / 2 * (1 - ring / RINGS)
        for k in range(PER_RING):
            azimuth = 2 * math.pi * (k + 0.5 * (ring % 2)) / PER_RING
            vectors.append((math.cos(elevation) * math.cos(azimuth), math.sin(elevation),
                            math.cos(elevation) * math.sin(azimuth)))
    lines = ["# Hemisphere directions of the radiosity stage, Y up", "rad_normales: %d" % len(vectors)]
    lines += ["%d: %.6f %.6f %.6f" % (i, x, y, z) for i, (x, y, z) in enumerate(vectors)]
    return "\n".join(lines) + "\n"


LIGHTS = """; Area lights of the sample map: a material names one by the tag
; (+area_light:Name) in its name.
[Lamp01]
; colour (red, green, blue) and intensity
rgbi = 255 240 200 0.12
aten = 0 3000
falloff = 1
"""


def main():
    save("bmp/normales.rad", normals())
    save("Levels/Menu/Map/luces.rad", LIGHTS)


if __name__ == "__main__":
    main()
