#!/usr/bin/env python3
"""Writes what the walking character's HUD shows in the sample level:

- the talking head "Betty", Models/Heads/Betty/Betty.M3D (a head with eyes
  and a mouth) with its animations Betty_Relax.M3D (a slow nod) and
  Betty_Talk.M3D (the jaw moving), for OScorer.AddModel with relaxTalk;
- the news pictures 2D/News/LogoNews.bmp (a blue card with a white band) and
  2D/News/BackNews.bmp (the studio's dark backdrop with a red floor line);
- the wall screen Models/Misc/NewsScreen/NewsScreen.M3D, a slab whose map
  is tagged "(+fx:NewsPanel)" so that it shows the news texture.

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_char_hud_data.py
"""
import math
import os
import struct

from m3d_writer import AnimNode, BitmapMap, Material, Mesh, Node, Scene, Transform, anim_bytes, m3d_bytes

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
HEAD_FOLDER = "Models/Heads/Betty/"
SCREEN_FOLDER = "Models/Misc/NewsScreen/"
ANIM_FRAMES = 25


def save(path, data):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def bmp24(width, height, colour_at):
    """An uncompressed 24-bit BMP, rows bottom first, each padded to 4 bytes."""
    pad = (4 - width * 3 % 4) % 4
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        for x in range(width):
            r, g, b = colour_at(x, y)
            rows += bytes((b, g, r))
        rows += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + bytes(rows)


def box_part(lo, hi):
    """A closed box: four vertices a face, outward faces, planar mapping."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    faces = [((x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (1, 0, 0)),
             ((x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (-1, 0, 0)),
             ((x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (0, 1, 0)),
             ((x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (0, -1, 0)),
             ((x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (0, 0, -1)),
             ((x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (0, 0, 1))]
    verts, tris, uvs, normals = [], [], [], []
    for c0, c1, c2, c3, n in faces:
        base = len(verts)
        verts += [c0, c1, c2, c3]
        uvs += [(0, 1), (0, 0), (1, 0), (1, 1)]
        normals += [n] * 4
        tris += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return verts, tris, uvs, normals


def mesh(parts, material):
    verts, tris, uvs, normals = [], [], [], []
    for v, t, u, n in parts:
        base = len(verts)
        verts += v
        uvs += u
        normals += n
        tris += [(a + base, b + base, c + base) for a, b, c in t]
    return Mesh(verts, tris, uvs=uvs, normals=normals, material=material)


def head():
    s = Scene(name="betty_head.max")
    s.materials.append(Material("Skin", diffuse=(0.93, 0.75, 0.62)))
    s.materials.append(Material("Hair", diffuse=(0.55, 0.25, 0.1)))
    s.materials.append(Material("Eyes", diffuse=(0.1, 0.2, 0.5)))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("Bip_Head", parent="DC_Root"))
    s.nodes.append(Node("Face", parent="Bip_Head", geometry=mesh([box_part((-10, -12, -10), (10, 12, 10))], 0)))
    s.nodes.append(Node("Hair", parent="Bip_Head", geometry=mesh([box_part((-11, 8, -11), (11, 15, 11))], 1)))
    eyes = [box_part((x - 2.5, 2, -11), (x + 2.5, 5, -10)) for x in (-4.5, 4.5)]
    s.nodes.append(Node("Eyes", parent="Bip_Head", geometry=mesh(eyes, 2)))
    s.nodes.append(Node("Bip_Jaw", parent="Bip_Head", transform=Transform((0, -6, 0)),
                        geometry=mesh([box_part((-4, -8, -11), (4, -5, -10))], 1)))
    return s


def head_anim(name, nod, jaw):
    """The head nods by `nod` radians and the jaw opens by `jaw` units, twice
    over the cycle."""
    phase = [2 * math.pi * f / (ANIM_FRAMES - 1) for f in range(ANIM_FRAMES)]
    nodes = [AnimNode("DC_Root"),
             AnimNode("Bip_Head", parent="DC_Root", rotations=[((1, 0, 0), nod * math.sin(p)) for p in phase]),
             AnimNode("Bip_Jaw", parent="Bip_Head",
                      positions=[(0, -6 - jaw * abs(math.sin(2 * p)), 0) for p in phase])]
    return anim_bytes(nodes, 0, ANIM_FRAMES, 25, "betty_%s.max" % name.lower())


def news_screen():
    """A slab whose every face shows the news, seen whichever way it turns."""
    s = Scene(name="news_screen.max")
    s.materials.append(Material("Screen", diffuse=(1, 1, 1), self_illum=1.0, two_sided=True,
                                maps=[BitmapMap("diffuse", "LogoNews.bmp", name="Screen (+fx:NewsPanel)")]))
    s.nodes.append(Node("Picture", geometry=mesh([box_part((-160, 0, -10), (160, 240, 10))], 0)))
    return s


def logo(x, y):
    if 26 <= y < 38:
        return (255, 255, 255)
    return (20, 60, 200) if (x // 8 + y // 8) % 2 else (30, 80, 230)


def backdrop(x, y):
    return (200, 30, 30) if y >= 52 else (24, 24, 40 + y)


def main():
    save(HEAD_FOLDER + "Betty.M3D", m3d_bytes(head(), True, False))
    save(HEAD_FOLDER + "Betty_Relax.M3D", head_anim("Relax", 0.08, 0.0))
    save(HEAD_FOLDER + "Betty_Talk.M3D", head_anim("Talk", 0.03, 2.5))
    save("2D/News/LogoNews.bmp", bmp24(64, 64, logo))
    save("2D/News/BackNews.bmp", bmp24(64, 64, backdrop))
    save(SCREEN_FOLDER + "NewsScreen.M3D", m3d_bytes(news_screen(), True, False))
    save(SCREEN_FOLDER + "LogoNews.bmp", bmp24(64, 64, logo))


if __name__ == "__main__":
    main()
