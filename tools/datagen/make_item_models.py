"""Writes the sample's pick-up item models into data/Models/Items/:

- Life.M3D: a red cross (the life item);
- Part.M3D: a yellow cube (particle ammunition);
- Ener.M3D: a blue standing slab (energy ammunition);
- Miss.M3D: a green rod (missile ammunition).

Each is about 60 units across, centred on its root dummy "DC_Root", with
plain half-glowing colours so that it reads from afar. The body hangs from
the dummy "DC_Motion", which carries the particle system of the item's
glow (its type in the folder's model_particles.ini, drawn with the small
dots of bmp/PickUpGlow.bmp).

    python3 tools/datagen/make_item_models.py
"""
import math

from m3d_writer import Material, Node, Scene
from make_2d_data import out_path, write_index_bmp, write_mst
from make_embedded_fx import EMBEDDED_PARTICLES, GLOW, systems
from make_models import DATA, box, mesh, save_bmp, write_model
from make_pooled_fx_data import ATLAS
from make_ship_look_data import save_text

# The pick-up glow's particles are sized for the city's items, some thirty
# times these: the folder's glow sprites hold a small soft dot in the middle
# of a black (adding nothing) cell, so that the glow fits the item.
GLOW_SPRITES = "bmp/PickUpGlow.bmp"
CELL = 64
DOT = 2.5  # the dot's radius in pixels of a cell
ITEMS = {
    "Life": ((1.0, 0.15, 0.15), [((-30, -10, -10), (30, 10, 10)), ((-10, -30, -10), (10, 30, 10))]),
    "Part": ((1.0, 0.85, 0.2), [((-22, -22, -22), (22, 22, 22))]),
    "Ener": ((0.25, 0.45, 1.0), [((-12, -32, -24), (12, 32, 24))]),
    "Miss": ((0.3, 0.9, 0.35), [((-8, -8, -34), (8, 8, 34)), ((-16, -3, 20), (16, 3, 30))]),
}


def item(name, color, boxes):
    s = Scene(name="%s.max" % name.lower())
    s.materials.append(Material(name, diffuse=color, self_illum=0.5))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("DC_Motion", parent="DC_Root", user_props=systems(GLOW)))
    s.nodes.append(Node(name, parent="DC_Motion", geometry=mesh([box(lo, hi) for lo, hi in boxes], material=0,
                                                              color=color)))
    return s


def glow_sprites():
    """Three cells of one soft dot each, with the atlas's index image and table."""
    width = 3 * CELL
    pixels = []
    for y in range(CELL):
        row = []
        for x in range(width):
            d = math.hypot(x % CELL - (CELL - 1) / 2, y - (CELL - 1) / 2)
            v = int(255 * max(0.0, 1 - d / DOT))
            row.append((v, v, v))
        pixels.append(row)
    save_bmp(GLOW_SPRITES, pixels)
    base = GLOW_SPRITES[:-len(".bmp")]
    write_index_bmp(out_path(DATA, base + ".index.bmp"), width, CELL, lambda x, y: x // CELL + 1)
    write_mst(out_path(DATA, base + ".mst"), width, CELL, [(0, 0, 0, 0)] + [(k * CELL, 0, CELL, CELL) for k in range(3)])


def main():
    for name, (color, boxes) in ITEMS.items():
        write_model("Models/Items/%s.M3D" % name, item(name, color, boxes))
    glow_sprites()
    save_text("Models/Items/model_particles.ini", EMBEDDED_PARTICLES.replace(ATLAS, GLOW_SPRITES))


if __name__ == "__main__":
    main()
