# The sample level's AI: the path graph that flying ships route on, loaded
# from the level's AI folder (one part per room: the doorway is too narrow
# for a ship), with a crate on the floor under each of three random points
# of it (a crate in the air under the lamp would cast its shadow over the
# whole room).
#
# The level counts as indoors for the AI; the music switch, which plays only
# on outdoor maps unless told otherwise, is kept on for it.
import OAI
import Olvex


def Start(level):
    OAI.IniAI(level, 0)
    Olvex.Set("isActionIndoor", 1)
    MarkGraphPoints(3)


def MarkGraphPoints(count):
    for i in range(count):
        point = OAI.GetRandomVisibilityPoint()
        if point is None:
            return
        crate = Olvex.CreateEntity("GraphPoint%d" % i, point[0], 0.0, point[2], "Obj")
        crate.SetModel("Models/Misc/Crate.M3D")
    Olvex.Print("SampleAI: %d points of the path graph marked\n" % count)
