# The sample level's AI walkers: "Patroller" wanders about the far corner of
# the first room and "Courier" walks through the doorway into the second
# room, where it turns to face along the room and stands. Both keep clear of
# the doorway once there: the doorway is one walker wide, and the walkers
# that cross it give way to whoever stands in it or before it, however long
# that one stays (a patroller leaves its zone by up to a few hundred units
# before it turns back). Their routes come from the walkers' graph of the two
# rooms (drawn while ShowNodes2DAI is 1, from the console); both start beside
# the first camera's view; the script reports each change of their states.
import OAI
import Olvex
import SampleWalker

STATIC_CHAR, GO_TO_CHAR, PATROL_ZONE_CHAR = 0, 4, 6
COURIER_GOAL, COURIER_REACH = (1550.0, 95.0, 150.0), 100.0
PATROL_CENTRE, PATROL_RADIUS = (300.0, 95.0, 750.0), 200.0
state = {}


def Start():
    courier = SampleWalker.MakeWalker("Courier", (350.0, 95.0, 250.0), -90)
    patroller = SampleWalker.MakeWalker("Patroller", (350.0, 95.0, 900.0), 0)
    for walker in (courier, patroller):
        OAI.EnableAIChar(walker.Name, 1, 0)
    gx, gy, gz = COURIER_GOAL
    OAI.SetStateChar(GO_TO_CHAR, "Courier", gx, gy, gz, 1.0, 0.0, 0.0, COURIER_REACH, 0.6)
    # Given in the same frame, this order waits for the group's gate.
    cx, cy, cz = PATROL_CENTRE
    OAI.SetStateChar(PATROL_ZONE_CHAR, "Patroller", cx, cy, cz, PATROL_RADIUS, 0.5, 1)
    Report()


def Report():
    for name in ("Courier", "Patroller"):
        now = OAI.GetStateChar(name)
        if now != state.get(name):
            state[name] = now
            x, y, z = Olvex.GetEntity(name).Pos
            Olvex.Print("SampleWalkersAI: %s in state %s at %.0f %.0f\n" % (name, now, x, z))
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.25, Report, ())
