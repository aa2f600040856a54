# Run inside the game on the sample level by make_sample_graph2d.sh: builds
# the walkers' graph of the first room around a camera put in its middle.
# Its nodes are 100 apart across the room; one layer of them stands at the
# camera's height, as the others lie 500 above or below, where no body finds
# the room's floor. The doorway is narrower than the graph's body, so the
# graph keeps to the room; walkers see through the doorway on their own.
import OAI
import Olvex

NODES_EACH_SIDE = 5
NODE_SIZE = (100.0, 500.0, 100.0)

Olvex.CreateEntity("Graph2DCam", 500.0, 150.0, 500.0, "Cam")
Olvex.SetCam(0, "Graph2DCam")
OAI.BuildGraph2D(NODES_EACH_SIDE, *NODE_SIZE)
Olvex.Exit()
