# Run inside the game on the sample level by make_sample_graph.sh: builds the
# path graph of each room around a camera put in its middle, below the tops
# of the walls (the rooms are open to the sky, so a build of the whole map
# from a start dummy would find the map open). Room B is built first and
# kept as part 1; room A's build then writes part 0 and loads both.
import os

import OAI
import Olvex

FOLDER = "Levels/Menu/AI/"
NODES_EACH_SIDE = 10
NODE_SIZE = (96.0, 13.0, 48.0)  # the box reaches both ends of a room, not the wall tops


def BuildAround(name, x):
    Olvex.CreateEntity(name, x, 150.0, 500.0, "Cam")
    Olvex.SetCam(0, name)
    OAI.BuildGraph(NODES_EACH_SIDE, *NODE_SIZE)


BuildAround("GraphCamB", 1500.0)
os.replace(FOLDER + "PathAI.pth", FOLDER + "PathAI1.pth")
BuildAround("GraphCamA", 500.0)
Olvex.Exit()
