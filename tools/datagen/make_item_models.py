"""Writes the sample's pick-up item models into data/Models/Items/:

- Life.M3D: a red cross (the life item);
- Part.M3D: a yellow cube (particle ammunition);
- Ener.M3D: a blue standing slab (energy ammunition);
- Miss.M3D: a green rod (missile ammunition).

Each is about 60 units across, centred on its root dummy "DC_Root", with
plain half-glowing colours so that it reads from afar.

    python3 tools/datagen/make_item_models.py
"""
from m3d_writer import Material, Node, Scene
from make_models import box, mesh, write_model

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
    s.nodes.append(Node(name, parent="DC_Root", geometry=mesh([box(lo, hi) for lo, hi in boxes], material=0,
                                                              color=color)))
    return s


def main():
    for name, (color, boxes) in ITEMS.items():
        write_model("Models/Items/%s.M3D" % name, item(name, color, boxes))


if __name__ == "__main__":
    main()
