#!/usr/bin/python3
"""The sample level's walkers' graph (data/Levels/Menu/AI/Path2DAI.pth and
its information file InfPath2DAI.pth): points 25 above the floor on a
lattice over both rooms, and a pair of points before and after the doorway
between them. Points stand clear of the pillar and the glass pane; two
points of one room are linked when they are neighbours on the lattice and
a walker passes between them clear of both, and the doorway's pair is
linked through the doorway. The game's own build walks a body far wider
than the doorway, so it would keep the graph to one room: the rooms'
layout (make_models.py) is written out here instead. Run from the
repository's top after changing the rooms."""

import itertools
import math
import struct

OUT = "data/Levels/Menu/AI/"
HEIGHT = 25.0
# The rooms' extents along x, both 0..1000 along z, and the doorway in the
# wall x = 1000 (z 425..575).
ROOMS = ((0.0, 1000.0), (1000.0, 2000.0))
DOORWAY_Z = 500.0
DOORWAY_PAIR = ((900.0, DOORWAY_Z), (1100.0, DOORWAY_Z))
LATTICE = (200.0, 500.0, 800.0)
# Obstacles standing on the floor, as boxes (x0, z0, x1, z1): the pillar of
# the first room and the glass pane of the second.
OBSTACLES = ((620.0, 720.0, 700.0, 800.0), (1500.0, 700.0, 1500.0, 900.0))
# The sample walkers' body radius, and room to spare beside it.
CLEARANCE = 40.0 + 30.0
# Lattice neighbours, diagonals included.
MAX_LINK = 300.0 * math.sqrt(2.0) + 1.0
SPACING = (100.0, 500.0, 100.0)


def box_distance(x, z, box):
    x0, z0, x1, z1 = box
    dx = max(x0 - x, 0.0, x - x1)
    dz = max(z0 - z, 0.0, z - z1)
    return math.hypot(dx, dz)


def clear_of_obstacles(a, b):
    steps = max(1, int(math.dist(a, b) / 10.0))
    for i in range(steps + 1):
        t = i / steps
        x, z = a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])
        if any(box_distance(x, z, o) < CLEARANCE for o in OBSTACLES):
            return False
    return True


def room_of(p):
    return next(i for i, (x0, x1) in enumerate(ROOMS) if x0 < p[0] < x1)


def graph():
    """The points (x, z) and the links between them, as index pairs."""
    points = [(x0 + dx, z) for x0, _ in ROOMS for dx in LATTICE for z in LATTICE]
    points += list(DOORWAY_PAIR)
    points = [p for p in points if clear_of_obstacles(p, p)]
    links = set()
    for i, j in itertools.combinations(range(len(points)), 2):
        a, b = points[i], points[j]
        if room_of(a) == room_of(b) and math.dist(a, b) <= MAX_LINK and clear_of_obstacles(a, b):
            links.add((i, j))
    links.add((points.index(DOORWAY_PAIR[0]), points.index(DOORWAY_PAIR[1])))
    return points, links


def position(p):
    return struct.pack("<3f", p[0], HEIGHT, p[1])


def encode(points, links):
    """The game's path file: the count, the positions, then for each point
    its link count and the positions it links to (both ways)."""
    linked = {i: [] for i in range(len(points))}
    for i, j in sorted(links):
        linked[i].append(j)
        linked[j].append(i)
    out = struct.pack("<i", len(points)) + b"".join(position(p) for p in points)
    for i in range(len(points)):
        out += struct.pack("<i", len(linked[i])) + b"".join(position(points[j]) for j in linked[i])
    return out


def encode_info():
    """The node spacing and the box the graph was laid out in."""
    box_min = (ROOMS[0][0], -500.0, 0.0)
    box_max = (ROOMS[-1][1], 500.0, 1000.0)
    return struct.pack("<9f", *SPACING, *box_min, *box_max)


def main():
    points, links = graph()
    with open(OUT + "Path2DAI.pth", "wb") as f:
        f.write(encode(points, links))
    with open(OUT + "InfPath2DAI.pth", "wb") as f:
        f.write(encode_info())
    print("%sPath2DAI.pth: %d points, %d links" % (OUT, len(points), len(links)))


if __name__ == "__main__":
    main()
