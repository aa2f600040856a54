#!/usr/bin/python3
"""Writes the data of the messengers' data-pack game in the sample:

- Models/Misc/Door/DataMaker.M3D: the data maker, the sample's sliding
  door with the node "DC_DataPack" where a delivered pack rests, in front
  of the panel at chest height; it plays the door's Open, Opened, Close
  and Closed movements (Door_<action>.M3D, made by make_models.py).

Deterministic: the same file every run.
    /usr/bin/python3 tools/datagen/make_messenger_game.py
"""
from m3d_writer import Node, Transform
from make_models import door, write_model

PACK_REST = (30, 110, 0)


def data_maker():
    s = door()
    s.name = "datamaker.max"
    s.nodes.append(Node("DC_DataPack", parent="DC_Root", transform=Transform(PACK_REST)))
    return s


def main():
    write_model("Models/Misc/Door/DataMaker.M3D", data_maker())


if __name__ == "__main__":
    main()
