# The sample level's flying AI character: "SentinelFlyer" wears the
# "Sentinel" action class (the walker's model, able to fly), so it gets the
# Sentinel's agent and the flyers' control, and plans its routes on the
# flyers' path graph of the first room between two points of the room's far
# corner, turning back at each end. The script reports each change of its
# state and each leg it starts.
import OAct
import OAI
import Olvex
import SampleWalker

STATIC_CHAR, GO_TO_CHAR = 0, 4
# Both ends lie high in the first room's far corner, behind the views that
# the other samples take of the room.
ENDS = ((150.0, 220.0, 850.0), (450.0, 220.0, 900.0))
state = {"leg": 0, "last": None}


def BuildClass():
    OAct.CreateClass("Sentinel")
    OAct.SetCls("ModelFilePath", SampleWalker.FOLDER + "Walker.M3D")
    OAct.SetCls("WRadius", 35)
    OAct.SetCls("VRadius", 40)
    OAct.SetCls("SRadius", 20)
    OAct.SetCls("CanFly", 1)
    for name, (anim, loop, root, priority) in SampleWalker.ACTIONS.items():
        OAct.CreateAction(name)
        OAct.SetAct("AnmFilePath", SampleWalker.FOLDER + "Walker_%s.M3D" % anim)
        OAct.SetAct("isLoop", loop)
        # It flies by thrust alone: no walk animation carries it.
        OAct.SetAct("UseDisp", 0)
        OAct.SetAct("PriorityLevel", priority)
    OAct.SetCls("DefAction", "Relax")


def Start():
    BuildClass()
    x, y, z = ENDS[0]
    flyer = Olvex.CreateEntity("SentinelFlyer", x, y, z, "WalkChar")
    flyer.ActCtrl = "Sentinel"
    OAI.EnableAIChar(flyer.Name, 1, 0)
    NextLeg()
    Report()


def NextLeg():
    state["leg"] += 1
    gx, gy, gz = ENDS[state["leg"] % 2]
    OAI.SetStateChar(GO_TO_CHAR, "SentinelFlyer", gx, gy, gz, gx, gy, gz + 1.0, 100.0, 0.6)
    Olvex.Print("SampleFlyerAI: SentinelFlyer leg %d to %.0f %.0f %.0f\n" % (state["leg"], gx, gy, gz))


def Report():
    now = OAI.GetStateChar("SentinelFlyer")
    if now != state["last"]:
        state["last"] = now
        x, y, z = Olvex.GetEntity("SentinelFlyer").Pos
        Olvex.Print("SampleFlyerAI: SentinelFlyer in state %s at %.0f %.0f %.0f\n" % (now, x, y, z))
        if now == STATIC_CHAR:
            NextLeg()
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.25, Report, ())
