#!/usr/bin/python3
"""The sample level's traffic tracks: the dummies DM_Track0_0 ... DM_Track0_3,
a closed loop of medium traffic high in the flight hall beyond room B, and
two open tracks of the rooms: DM_Track1_* (light) round the first room,
DM_Track2_* (heavy_light) round the second (the doorway between them is
shut by its sliding door until a ship comes near it). Each track's attributes are in the "info" section of its
dummy 0. The map
generator (make_models.py) puts them into the sample map; run this file to
rewrite only the map files (Levels/Menu/Map/Map3D.m3d and Map3D_txt.m3d)
after changing the track."""

from m3d_writer import Node, Transform

# Corners of the loop, well inside the hall (x -13500..16500, z -30020..-20,
# 6000 high) and clear of its walls by more than the track's radius.
TRACK = ((-8000.0, 3000.0, -25000.0), (11000.0, 3000.0, -25000.0), (11000.0, 3000.0, -5000.0),
         (-8000.0, 3000.0, -5000.0))
# Medium: the light drones of the rooms' traffic stay on the rooms' tracks
# (a waiting ship goes to any track of its kind in a sector in view, and the
# hall is in view through its doorway).
INFO = ["[info]", "type = medium", "density = normal", "vel = 150", "radius = 1500"]


# The rooms' tracks fly at the doorway's middle height, clear of the walls,
# the pillar, the glass pane and the second room's lane by more than the
# tracks' radius. A track's speed (km/h) also sets how sharply the AI turns
# its ships onto the next point, as for ships a hundred times faster over a
# city: the ships' engines keep them slow, the speed lets them turn a
# corner inside a room.
ROOM_TRACKS = (
    (((300.0, 145.0, 300.0), (750.0, 145.0, 300.0), (750.0, 145.0, 650.0), (300.0, 145.0, 650.0)),
     ["[info]", "type = light", "density = low", "vel = 1000", "radius = 60", "loop = no"]),
    (((1250.0, 160.0, 600.0), (1650.0, 160.0, 600.0), (1650.0, 160.0, 400.0)),
     ["[info]", "type = heavy_light", "density = high", "vel = 1000", "radius = 60", "loop = no"]),
)


def track_dummies():
    nodes = [Node("DM_Track0_%d" % n, transform=Transform(p), user_props=INFO if n == 0 else ())
             for n, p in enumerate(TRACK)]
    for t, (points, info) in enumerate(ROOM_TRACKS, start=1):
        nodes += [Node("DM_Track%d_%d" % (t, n), transform=Transform(p), user_props=info if n == 0 else ())
                  for n, p in enumerate(points)]
    return nodes


def main():
    import make_models
    make_models.write_model("Levels/Menu/Map/Map3D.m3d", make_models.sample_map())
    make_models.write_model("Levels/Menu/Map/Map3D_txt.m3d", make_models.sample_map(), binary=False, labels=True)


if __name__ == "__main__":
    main()
