#!/usr/bin/python3
"""Writes the visual-effect data of the sample game root:

- bmp/particles.ini: the shared particle types, and bmp/partic1.bmp, the
  default particle texture (a soft round glow);
- the 17 trail textures in 2D/gfx/ (16 files: two slots share the smoke);
- BMP/LensFlare.bmp, the lens-flare sprite atlas, with its index image and
  its ".mst" table of sprites 1 to 10;
- the model-effect textures: bmp/Electric*.bmp, bmp/Fire*.bmp (bump, glow
  and mask layers), bmp/noise.tga, bmp/noise2.tga and the static band
  bmp/noise_static.alpha.tga;
- Models/Misc/Brazier.M3D: a brazier whose "Particles" node burns with the
  type BrazierFire;
- engine.txt: the engine command file of the sample, which places a crate
  and hands it to the mesh effect (Ctrl+M shows its wireframe overlay).

Deterministic: the same files every run. Run from anywhere:
    /usr/bin/python3 tools/datagen/make_effects_data.py
"""
import math
import os

import numpy as np
from PIL import Image

from m3d_writer import BitmapMap, Material, Node, Scene, Transform, m3d_bytes
from make_2d_data import write_index_bmp, write_mst, write_tga32
from make_models import box, mesh

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def path(name):
    full = os.path.join(DATA, name)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def save_rgb(name, pixels):
    Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8), "RGB").save(path(name))


def save_rgba_tga(name, rgb, alpha):
    pixels = np.concatenate([np.clip(rgb, 0, 255), np.clip(alpha, 0, 255)[..., None]], 2).astype(np.uint8)
    write_tga32(path(name), Image.fromarray(pixels, "RGBA"), rle=False)


def grid(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    return x, y


def glow(size, power=2.0):
    x, y = grid(size, size)
    r = np.hypot(x - (size - 1) / 2, y - (size - 1) / 2) / (size / 2)
    return np.clip(1 - r, 0, 1) ** power


# -- particles ----------------------------------------------------------------

PARTICLES_INI = """; The shared particle types. A level's own particles.ini comes first: a
; type defined there is taken from it.

[BrazierFire]
Particles = 64
BirthRate = 48
LifeTime = 1.1
Scale = 1.0
SizeIni = 34
SizeEnd = 10
SizeVar = 0.4
SizeLife = 0.7
InitPosMin = -14 60 -14
InitPosMax = 14 66 14
InitVelMin = -10 50 -10
InitVelMax = 10 90 10
InitAccMin = -4 30 -4
InitAccMax = 4 40 4
RotVar = 180
RotEnd = 90
ColorRamp = yes
ColorRamp_01 = 255 255 200 0
ColorRamp_02 = 255 230 120 0
ColorRamp_03 = 255 190 60 20
ColorRamp_04 = 255 140 30 50
ColorRamp_05 = 240 90 20 90
ColorRamp_06 = 200 50 10 130
ColorRamp_07 = 140 30 10 170
ColorRamp_08 = 80 20 10 210
ColorRamp_09 = 40 10 10 255
AdditiveAlpha = yes
Texture = bmp/partic1.bmp

[Embers]
Particles = 24
BirthRate = 12
LifeTime = 1.6
SizeIni = 4
SizeEnd = 2
InitPosMin = -10 60 -10
InitPosMax = 10 64 10
InitVelMin = -30 80 -30
InitVelMax = 30 160 30
InitAcc = 0 -60 0
ColorIni = 255 200 80 0
ColorEnd = 255 60 0 200
Sparks = yes
SparkVelScale = 2
AdditiveAlpha = yes

[ArrowGlow]
Particles = 16
BirthRate = 0
LifeTime = 0.18
SizeIni = 17
ColorRamp = yes
AdditiveAlpha = yes
Texture = bmp/partic1.bmp

[FXLaserGlow]
Particles = 16
BirthRate = 0
LifeTime = 1
AdditiveAlpha = yes

[FXImpact]
Particles = 96
BirthRate = 0
LifeTime = 0.5
MultiSprite = yes
Texture = bmp/FXSprites.alpha.tga
AdditiveAlpha = yes

[FXItemBurst]
Particles = 32
BirthRate = 0
LifeTime = 0.5
MultiSprite = yes
Texture = bmp/FXSprites.alpha.tga
AdditiveAlpha = yes

[FXItemStream]
Particles = 96
BirthRate = 0
LifeTime = 0.5
MultiSprite = yes
Texture = bmp/FXSprites.alpha.tga
AdditiveAlpha = yes

[FXMotorGlow]
Particles = 4
BirthRate = 0
LifeTime = 1
MultiSprite = yes
Texture = bmp/FXSprites.alpha.tga
AdditiveAlpha = yes

[FXSparks]
Particles = 32
BirthRate = 0
LifeTime = 1
MultiSprite = yes
Texture = bmp/FXSprites.alpha.tga
AdditiveAlpha = yes

[Smoke]
Particles = 32
BirthRate = 8
LifeTime = 3
SizeIni = 20
SizeEnd = 80
InitVelMin = -5 30 -5
InitVelMax = 5 50 5
ColorIni = 90 90 90 128
ColorEnd = 60 60 60 255
AdditiveAlpha = no
"""


def particles():
    with open(path("bmp/particles.ini"), "w", newline="\r\n") as f:
        f.write(PARTICLES_INI)
    g = glow(32, 1.5)
    save_rgb("bmp/partic1.bmp", np.stack([255 * g, 255 * g, 255 * g], 2))


# -- trails -------------------------------------------------------------------

def trail_alpha(w, h, kind):
    """Alpha across the trail (v) and along it (u) for a named pattern."""
    x, y = grid(w, h)
    across = 1 - np.abs(y - (h - 1) / 2) / (h / 2)
    along = 0.5 + 0.5 * np.sin(x / w * 2 * math.pi * 2)
    rng = np.random.RandomState(len(kind) * 31 + ord(kind[0]))
    if kind == "beam":
        return 255 * across ** 0.5
    if kind == "smoke":
        return 255 * across * (0.6 + 0.4 * rng.rand(h, w))
    if kind in ("thunder", "tesla", "element1", "element2"):
        line = (h - 1) / 2 + (h / 4) * np.sin(x * (0.3 + 0.1 * len(kind) % 3) + rng.rand() * 6)
        return 255 * np.clip(1 - np.abs(y - line) / 2.5, 0, 1)
    if kind in ("noise", "noisequad"):
        return 255 * across * rng.rand(h, w)
    if kind == "data":
        return 255 * across * ((x.astype(int) // 4) % 2)
    return 255 * across * along


def trails():
    w, h = 64, 16
    named = {
        "beamtrail.alpha.tga": ("beam", (180, 220, 255)),
        "smoketrail.alpha.tga": ("smoke", (160, 160, 160)),
        "thundertrail.alpha.tga": ("thunder", (200, 200, 255)),
        "noisetrail.alpha.tga": ("noise", (220, 220, 220)),
        "teslatrail.alpha.tga": ("tesla", (150, 200, 255)),
        "atpctrail_A.alpha.tga": ("atpc", (255, 200, 120)),
        "atpctrail_B.alpha.tga": ("atpcb", (120, 255, 160)),
        "ELEMENTLIGHTING1.ALPHA.TGA": ("element1", (255, 255, 180)),
        "ELEMENTLIGHTING2.ALPHA.TGA": ("element2", (180, 255, 255)),
        "ATTACKTRAIL.ALPHA.TGA": ("attack", (255, 120, 80)),
        "NOISEQUAD.ALPHA.TGA": ("noisequad", (255, 255, 255)),
        "DATATRAIL.ALPHA.TGA": ("data", (120, 255, 120)),
        "SPEEDTRAIL.ALPHA.TGA": ("speed", (255, 255, 255)),
    }
    for name, (kind, colour) in named.items():
        alpha = trail_alpha(w, h, kind)
        rgb = np.ones((h, w, 3)) * np.array(colour)
        save_rgba_tga("2D/gfx/" + name, rgb, alpha)
    x, y = grid(w, h)
    codes = ((x.astype(int) * 7 + y.astype(int) * 13) % 5 < 2).astype(np.float64)
    save_rgb("2D/gfx/DATACODEC.bmp", np.stack([40 * codes, 255 * codes, 80 * codes], 2))
    ring = np.clip(1 - np.abs(np.hypot(x - 31.5, (y - 7.5) * 4) - 20) / 4, 0, 1)
    save_rgb("2D/gfx/CIRCLETRAIL.BMP", np.stack([255 * ring] * 3, 2))
    rng = np.random.RandomState(16)
    dudv = 128 + 40 * (rng.rand(h, w, 2) - 0.5)
    save_rgb("2D/gfx/NOISETRAIL.DUDV.BMP", np.concatenate([dudv, np.full((h, w, 1), 128)], 2))


# -- lens flare atlas -----------------------------------------------------------

def lens_sprite(k, size):
    x, y = grid(size, size)
    c = (size - 1) / 2
    r = np.hypot(x - c, y - c) / (size / 2)
    if k == 1:
        return np.clip(1 - r, 0, 1) ** 2
    if k == 2:
        return np.clip(1 - np.abs(r - 0.8) / 0.12, 0, 1)
    if k == 3:
        return np.clip(1 - r, 0, 1)
    if k == 4:
        return 0.6 * np.clip(1 - r, 0, 1) ** 0.7
    if k == 5:
        angle = np.arctan2(y - c, x - c)
        hexagon = r * np.cos((angle % (math.pi / 3)) - math.pi / 6)
        return 0.7 * (hexagon < 0.8)
    if k == 6:
        return np.clip(1 - r * 1.4, 0, 1)
    if k == 7:
        return np.clip(1 - np.abs(r - 0.6) / 0.2, 0, 1) * 0.8
    if k == 8:
        streaks = np.maximum(np.clip(1 - np.abs(x - c) / 1.5, 0, 1), np.clip(1 - np.abs(y - c) / 1.5, 0, 1))
        return streaks * np.clip(1 - r, 0, 1)
    if k == 9:
        return np.clip(1 - r, 0, 1) ** 3
    streak = np.clip(1 - np.abs(y - c) / 2.0, 0, 1) * np.clip(1 - np.abs(x - c) / c, 0, 1)
    return np.maximum(streak, np.clip(1 - r, 0, 1) ** 4)


def lens_flare():
    size, columns = 32, 8
    width, height = size * columns, size * 2
    picture = np.zeros((height, width))
    index = np.zeros((height, width), dtype=np.int64)
    rects = [(0, 0, 0, 0)]
    for k in range(1, 11):
        sx, sy = ((k - 1) % columns) * size, ((k - 1) // columns) * size
        picture[sy:sy + size, sx:sx + size] = lens_sprite(k, size)
        index[sy:sy + size, sx:sx + size] = k
        rects.append((sx, sy, size, size))
    grey = 255 * picture
    save_rgb("bmp/LensFlare.bmp", np.stack([grey, grey, grey], 2))
    write_index_bmp(path("bmp/LensFlare.index.bmp"), width, height, lambda px, py: int(index[py, px]))
    write_mst(path("bmp/LensFlare.mst"), width, height, rects)


# -- model effects --------------------------------------------------------------

def model_effects():
    rng = np.random.RandomState(33)
    x, y = grid(64, 64)
    for name, tint in (("Electric", (120, 170, 255)), ("Fire", (255, 140, 40))):
        bump = 128 + 60 * np.stack([np.sin(x * 0.35 + rng.rand() * 6), np.cos(y * 0.31 + rng.rand() * 6)], 2)
        save_rgb("bmp/%s.Bump.bmp" % name, np.concatenate([bump, np.full((64, 64, 1), 128)], 2))
        if name == "Electric":
            arcs = np.clip(1 - np.abs(np.sin(x * 0.2) * 10 + 32 - y) / 3, 0, 1)
        else:
            arcs = np.clip((64 - y) / 64 * (0.6 + 0.4 * np.sin(x * 0.4) * np.cos(y * 0.3)), 0, 1)
        save_rgb("bmp/%s.bmp" % name, np.stack([tint[0] * arcs, tint[1] * arcs, tint[2] * arcs], 2))
        mask = 128 + 127 * np.sin(x * 0.1) * np.sin(y * 0.1)
        save_rgb("bmp/%s.Mask.bmp" % name, np.stack([mask] * 3, 2))
    noise = rng.randint(0, 256, size=(64, 64)).astype(np.float64)
    rgb = np.stack([noise] * 3, 2)
    Image.fromarray(rgb.astype(np.uint8), "RGB").save(path("bmp/noise.tga"))
    noise2 = rng.randint(0, 112, size=(32, 32)).astype(np.float64)
    Image.fromarray(np.stack([noise2] * 3, 2).astype(np.uint8), "RGB").save(path("bmp/noise2.tga"))
    bx, by = grid(128, 16)
    band = np.clip(1 - np.abs(by - 7.5) / 8, 0, 1) * (0.4 + 0.6 * rng.rand(16, 128))
    save_rgba_tga("bmp/noise_static.alpha.tga", np.full((16, 128, 3), 255.0), 255 * band)


# -- the brazier --------------------------------------------------------------

def brazier():
    s = Scene(name="brazier.max")
    s.materials.append(Material("Iron", diffuse=(0.35, 0.3, 0.28), maps=[BitmapMap("diffuse", "crate.bmp")]))
    stand = box((-6, 0, -6), (6, 50, 6))
    bowl = box((-30, 50, -30), (30, 62, 30))
    s.nodes.append(Node("Brazier", geometry=mesh([stand, bowl], material=0, color=(0.35, 0.3, 0.28))))
    s.nodes.append(Node("Particles", parent="Brazier", transform=Transform((0, 0, 0)),
                        user_props=["[Particles]", "Type = BrazierFire", "Scale = 1", "Alpha = 1"]))
    s.nodes.append(Node("Particles_Embers", parent="Brazier", transform=Transform((0, 0, 0)),
                        user_props=["[Particles]", "Type = Embers"]))
    return s


ENGINE_TXT = """// The engine command file of the sample: a crate beyond the braziers is
// drawn by the mesh effect (Ctrl+M shows its wireframe overlay).
Load Hologram "Models/Misc/Crate.M3D" (1500, 0, 300) 0.8
EFEC_MALLA modelo Hologram
"""


def main():
    particles()
    trails()
    lens_flare()
    model_effects()
    with open(path("Models/Misc/Brazier.M3D"), "wb") as f:
        f.write(m3d_bytes(brazier(), True, False))
    with open(path("engine.txt"), "w", newline="\r\n") as f:
        f.write(ENGINE_TXT)


if __name__ == "__main__":
    main()
