#!/usr/bin/env python3
"""Writes the data of the sample game's pooled effects:

- bmp/FXSprites.alpha.tga, the effects' sprite atlas of 128 sprites (sprite 0
  is the whole picture, 1 to 127 cells of 16 x 16), with its index image and
  its ".mst" table; the particle types that draw from it are in
  bmp/particles.ini (make_effects_data.py) and in the models' folders;
- the pooled models of the item effects (Models/GFX/ItemFade.M3D,
  ItemTake.M3D, ItemBlink.M3D), of the ship-edit build highlight
  (Models/GFX/Sputnik/ShipEditBuild.M3D), of the sample's free-flying motor
  missile (Models/Weapons/Missile/MotorMissile.M3D, its exhaust at
  "DF_MissileMotor") and of the Devastator's tracer and sparks
  (Models/Weapons/Devastator/Shoot.M3D, Sparks.M3D). The laser's models are
  made by make_weapon_data.py.

The Devastator's spark holder stands at the player's eye: its model INI
(Models/Weapons/Devastator/Sparks.ini) keeps it always visible.

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_pooled_fx_data.py
"""
import math
import os

import numpy as np
from PIL import Image

from m3d_writer import Material, Node, Scene, Transform
from make_2d_data import write_index_bmp, write_mst, write_tga32
from make_models import DATA, box, mesh, save, write_model

CELL, COLUMNS, ROWS = 16, 16, 8
SPRITES = 128
# The atlas has alpha: particles blended over the scene (smoke, blasts) take
# their shape from it, where without it each would be a flat square. Colour
# and alpha both hold the square root of a sprite's brightness, so that the
# glows added to the scene (colour times alpha) look as the brightness says.
ATLAS = "bmp/FXSprites.alpha.tga"


def sprite(k):
    """A grey sprite: soft glows, stars and rings that vary with k."""
    y, x = np.mgrid[0:CELL, 0:CELL].astype(np.float64)
    c = (CELL - 1) / 2
    r = np.hypot(x - c, y - c) / (CELL / 2)
    kind = k % 4
    if kind == 0:
        return np.clip(1 - r, 0, 1) ** (1 + k % 3)
    if kind == 1:
        angle = np.arctan2(y - c, x - c)
        return np.clip(1 - r, 0, 1) * (0.5 + 0.5 * np.abs(np.cos(angle * (2 + k % 3))))
    if kind == 2:
        return np.clip(1 - np.abs(r - 0.6) / 0.25, 0, 1)
    streaks = np.maximum(np.clip(1 - np.abs(x - c) / 1.5, 0, 1), np.clip(1 - np.abs(y - c) / 1.5, 0, 1))
    return np.maximum(streaks * np.clip(1 - r, 0, 1), np.clip(1 - r, 0, 1) ** 3)


def atlas():
    width, height = CELL * COLUMNS, CELL * ROWS
    picture = np.zeros((height, width))
    index = np.zeros((height, width), dtype=np.int64)
    rects = [(0, 0, 0, 0)]
    for k in range(1, SPRITES):
        sx, sy = ((k - 1) % COLUMNS) * CELL, ((k - 1) // COLUMNS) * CELL
        # The cells' outer texels stay black: a quad's edge, filtered
        # between two cells, then shows nothing of either.
        picture[sy + 1:sy + CELL - 1, sx + 1:sx + CELL - 1] = sprite(k)[1:-1, 1:-1]
        index[sy:sy + CELL, sx:sx + CELL] = k
        rects.append((sx, sy, CELL, CELL))
    level = np.clip(np.rint(255 * np.sqrt(picture)), 0, 255).astype(np.uint8)
    base = os.path.join(DATA, ATLAS[:-len(".tga")])
    write_tga32(base + ".tga", Image.fromarray(np.stack([level] * 4, 2), "RGBA"))
    write_index_bmp(base + ".index.bmp", width, height, lambda px, py: int(index[py, px]))
    write_mst(base + ".mst", width, height, rects)


# Effects that stand their holder at the player's eye emit at world
# positions. A small box at the eye lies behind the camera's near plane, so
# the view test would cull the holder: its particle system would then be
# neither updated nor drawn. The model INI beside such a holder keeps it
# always visible.
EYE_HOLDER_INI = "; A holder placed at the player's eye: never culled.\r\n[Model]\r\nAlwaysVisible = yes\r\n"


def write_eye_holder_ini(model_path):
    """Writes the INI beside the model (a path under data/ ending in .M3D)."""
    save(model_path[:-len(".M3D")] + ".ini", EYE_HOLDER_INI.encode("cp1252"))


def holder(name, colour, particle_type=None, node="Dummy01", size=4):
    """A small self-lit marker with its root dummy and, when given, a
    particle system of that type at the node."""
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=colour, self_illum=1.0))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node(name, parent="DC_Root",
                        geometry=mesh([box((-size, -size, -size), (size, size, size))], material=0, color=colour)))
    if particle_type:
        s.nodes.append(Node(node, parent="DC_Root", transform=Transform((0, 0, 0)),
                            user_props=["[Particles]", "Type = %s" % particle_type]))
    return s


def missile():
    """A dart along its z axis with the exhaust node at its tail."""
    s = Scene(name="motormissile.max")
    s.materials.append(Material("Missile", diffuse=(0.7, 0.7, 0.75), self_illum=0.6))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("Body", parent="DC_Root",
                        geometry=mesh([box((-12, -12, -60), (12, 12, 60))], material=0, color=(0.7, 0.7, 0.75))))
    s.nodes.append(Node("DF_MissileMotor", parent="DC_Root", transform=Transform((0, 0, -60)),
                        user_props=["[Particles]", "Type = FXMotorGlow"]))
    return s


MODELS = (
    ("Models/GFX/ItemFade.M3D", holder("ItemFade", (0.4, 0.6, 1.0), "FXItemBurst")),
    ("Models/GFX/ItemTake.M3D", holder("ItemTake", (0.4, 0.6, 1.0), "FXItemStream")),
    ("Models/GFX/ItemBlink.M3D", holder("ItemBlink", (0.4, 0.6, 1.0), "FXItemBurst")),
    ("Models/GFX/Sputnik/ShipEditBuild.M3D", holder("ShipEditBuild", (0.3, 1.0, 0.6))),
    ("Models/Weapons/Missile/MotorMissile.M3D", missile()),
    ("Models/Weapons/Devastator/Shoot.M3D", holder("DevastatorShot", (1.0, 0.5, 0.2))),
    ("Models/Weapons/Devastator/Sparks.M3D", holder("DevastatorSparks", (1.0, 0.7, 0.2), "FXSparks")),
)


def main():
    atlas()
    for path, scene in MODELS:
        write_model(path, scene)
    write_eye_holder_ini("Models/Weapons/Devastator/Sparks.M3D")


if __name__ == "__main__":
    main()
