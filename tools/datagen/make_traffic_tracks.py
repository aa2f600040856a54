#!/usr/bin/python3
"""The sample level's traffic track: the dummies DM_Track0_0 ... DM_Track0_3,
a closed loop of light traffic high in the flight hall beyond room B, with
the track's attributes in the "info" section of DM_Track0_0. The map
generator (make_models.py) puts them into the sample map; run this file to
rewrite only the map files (Levels/Menu/Map/Map3D.m3d and Map3D_txt.m3d)
after changing the track."""

from m3d_writer import Node, Transform

# Corners of the loop, well inside the hall (x -13500..16500, z -30020..-20,
# 6000 high) and clear of its walls by more than the track's radius.
TRACK = ((-8000.0, 3000.0, -25000.0), (11000.0, 3000.0, -25000.0), (11000.0, 3000.0, -5000.0),
         (-8000.0, 3000.0, -5000.0))
INFO = ["[info]", "type = light", "density = normal", "vel = 150", "radius = 1500"]


def track_dummies():
    return [Node("DM_Track0_%d" % n, transform=Transform(p), user_props=INFO if n == 0 else ())
            for n, p in enumerate(TRACK)]


def main():
    import make_models
    make_models.write_model("Levels/Menu/Map/Map3D.m3d", make_models.sample_map())
    make_models.write_model("Levels/Menu/Map/Map3D_txt.m3d", make_models.sample_map(), binary=False, labels=True)


if __name__ == "__main__":
    main()
