#!/usr/bin/env python3
"""Writes the sample's office desks:

- Models/Office/Desk.M3D: a desk whose screen rises when a worker sits at it,
  with the seat node "DC_Sit" in front of it (a worker sitting there faces
  the desk);
- Models/Office/BureaucracyDesk.M3D: the same desk with the node
  "DC_DataPack" on its board, where a data pack lies;
- their actions' animations in Models/Office/Anm/: <Desk>_Down.M3D (the
  screen sinks), <Desk>_Loop.M3D (it rests down), <Desk>_Up.M3D (it rises)
  and <Desk>_LoopUp.M3D (it rests up), one set per desk.

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_office_data.py
"""
from m3d_writer import AnimNode, Material, Node, Scene, Transform, anim_bytes
from make_models import box, mesh, save, write_model

FOLDER = "Models/Office/"
SEAT = (0, 95, 75)          # where a walker's origin is when it sits
SCREEN_DOWN, SCREEN_UP = 82, 122
SCREEN_Z = -25
PACK = (30, 82, 0)
FRAMES = 13


def desk(name, extra_nodes):
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material("Wood", diffuse=(0.55, 0.38, 0.22)))
    s.materials.append(Material("Screen", diffuse=(0.2, 0.3, 0.35), self_illum=0.5))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    legs = [box((x - 4, 0, z - 4), (x + 4, 72, z + 4)) for x in (-56, 56) for z in (-36, 36)]
    s.nodes.append(Node("Board", parent="DC_Root",
                        geometry=mesh([box((-60, 72, -40), (60, 80, 40))] + legs, material=0)))
    s.nodes.append(Node("Screen", parent="DC_Root", transform=Transform((0, SCREEN_DOWN, SCREEN_Z)),
                        geometry=mesh([box((-22, 0, -3), (22, 32, 3))], material=1)))
    s.nodes.append(Node("DC_Sit", parent="DC_Root", transform=Transform(SEAT)))
    for node, at in extra_nodes:
        s.nodes.append(Node(node, parent="DC_Root", transform=Transform(at)))
    return s


def screen_move(name, extra_nodes, lift_from, lift_to):
    """The screen going from one height to another (equal: a rest); the other
    nodes hold still."""
    steps = range(FRAMES)
    heights = [lift_from + (lift_to - lift_from) * f / (FRAMES - 1) for f in steps]
    still = [("DC_Root", (0, 0, 0)), ("Board", (0, 0, 0)), ("DC_Sit", SEAT)] + list(extra_nodes)
    nodes = [AnimNode(node, parent="" if node == "DC_Root" else "DC_Root", positions=[at for _ in steps])
             for node, at in still]
    nodes.append(AnimNode("Screen", parent="DC_Root", positions=[(0, h, SCREEN_Z) for h in heights]))
    return anim_bytes(nodes, 0, FRAMES, 25, name.lower() + ".max")


MOVES = {"Down": (SCREEN_UP, SCREEN_DOWN), "Loop": (SCREEN_DOWN, SCREEN_DOWN), "Up": (SCREEN_DOWN, SCREEN_UP),
         "LoopUp": (SCREEN_UP, SCREEN_UP)}
DESKS = {"Desk": [], "BureaucracyDesk": [("DC_DataPack", PACK)]}


def main():
    for name, extra in DESKS.items():
        write_model(FOLDER + name + ".M3D", desk(name, extra))
        for action, (lift_from, lift_to) in MOVES.items():
            save(FOLDER + "Anm/%s_%s.M3D" % (name, action),
                 screen_move("%s_%s" % (name, action), extra, lift_from, lift_to))


if __name__ == "__main__":
    main()
