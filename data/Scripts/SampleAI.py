# The sample level's AI: the path graph that flying ships route on, loaded
# from the level's AI folder (one part per room: the doorway is too narrow
# for a ship), with a crate on the floor under each of three random points
# of it (a crate in the air under the lamp would cast its shadow over the
# whole room).
#
# The level counts as indoors for the AI; the music switch, which plays only
# on outdoor maps unless told otherwise, is kept on for it.
#
# The AI's distances and speeds come sized for ships over a city; the rooms
# are ten metres across and open to the sky above walls three metres high.
# ROOM_SCALE sizes the pilots' laws to the rooms, and RoomShip gives a ship of
# the samples an engine that crosses a room in about two seconds and a light
# hull that the air stops within a few of its lengths when the pilot lets the
# throttle go (the pilots brake by coasting).
import OAI
import Olvex

ROOM_SCALE = (
    # A chase keeps between these two: a ship closer than the first backs
    # away along its line of fire, which climbs when the target flies lower
    # (the pilots keep under the tops of the walls all the same).
    ("MinDistChaseAI", 150.0),
    ("MaxDistChaseAI", 450.0),
    ("DistBrakeObjAI", 500.0),         # braking starts this close to a goal
    ("VelTurnAI", 200.0),              # corners are braked for above this speed
    ("TimeReactTurnAI", 1.0),
    ("ShortDistShootAI", 800.0),       # the short-range weapons' reach
    ("VelTrafficLightRotAI", 27778.0),  # light traffic turns within a room (as the tracks)
    # A frozen or lost ship out of sight this far from the camera, or seen
    # further than the level reaches, is put back near it, in view between
    # the two in-view distances or out of view between the other two.
    ("MinDistReposNotVisAI", 1200.0),
    ("MaxDistReposNotVisAI", 2500.0),
    ("MinDistReposAI", 300.0),
    ("MaxDistReposAI", 4000.0),
)
ROOM_ENGINE = 250.0  # with an equal style: a top speed of 500 cm/s
ROOM_MASS = 1000.0  # the drag is the heavier the lighter the hull and its armour


def Start(level):
    OAI.IniAI(level, 0)
    Olvex.Set("isActionIndoor", 1)
    for name, value in ROOM_SCALE:
        Olvex.Set(name, value)


def RoomShip(ship):
    ship.Mass = ROOM_MASS
    ship.Engine = ship.Style = ROOM_ENGINE
    # A ship's weapons fire once it counts as set up.
    ship.isInit = 1


def MarkGraphPoints(count):
    for i in range(count):
        point = OAI.GetRandomVisibilityPoint()
        if point is None:
            return
        crate = Olvex.CreateEntity("GraphPoint%d" % i, point[0], 0.0, point[2], "Obj")
        crate.SetModel("Models/Misc/Crate.M3D")
    Olvex.Print("SampleAI: %d points of the path graph marked\n" % count)
