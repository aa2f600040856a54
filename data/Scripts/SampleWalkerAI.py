# The sample level's walkers that look alive: two "Human" walkers, "Alma"
# in the first room and "Bruno" in the second, walk back and forth through
# the doorway to the far room, giving way to each other when they meet (the
# ends of their walks keep clear of the doorway, where a resting walker
# would hold up the other, and of "Courier", who stands in the second room);
# "Constable", a "Police", chases the player's character about the first
# room. The "Human" class gains the three talk turns and the "Police" the end
# of its action. The script reports each arrival in the far room.
import OAct
import OAI
import Olvex
import SampleWalker

STATIC_CHAR, CHASE_WITHOUT_ACTION_CHAR, GO_TO_CHAR = 0, 3, 4
# walker: (start, yaw, the two ends of its walk)
WALKS = {
    "Alma": ((450.0, 95.0, 300.0), -90, ((450.0, 95.0, 300.0), (1300.0, 95.0, 440.0))),
    "Bruno": ((1150.0, 95.0, 760.0), 90, ((1150.0, 95.0, 760.0), (750.0, 95.0, 380.0))),
}
# class: {action: animation of the walker}
EXTRA_ACTIONS = {
    "Human": {"Talk0": "Look", "Talk1": "Turn", "Talk2": "Relax"},
    "Police": {"ActionEnd": "Look"},
}
SET_OFF_AFTER = 14.0
WALK_SPEED = 0.6
ARRIVAL_RADIUS = 50.0
CHECK_EVERY = 0.5
# Two walkers that meet in the narrow doorway may both wait: a walker that
# has not moved this far for this long takes its order again, and the one
# that yields turns back instead, so that the doorway clears.
YIELDING = "Bruno"
STALL_DISTANCE, STALL_TIME = 20.0, 4.0
# Each rests this long at the ends of its walk.
REST = 15.0
legs = {}
stall = {}
resting = set()


def AddActions():
    for cls, actions in EXTRA_ACTIONS.items():
        if not OAct.GetClass(cls):
            continue
        for action, anim in actions.items():
            OAct.CreateAction(action)
            OAct.SetAct("AnmFilePath", SampleWalker.FOLDER + "Walker_%s.M3D" % anim)
            OAct.SetAct("isLoop", 0)
            OAct.SetAct("PriorityLevel", 0)


def Walk(name):
    # Each leg ends at the other end of the walk, looking on along it.
    stall.pop(name, None)
    ends = WALKS[name][2]
    here, there = ends[legs[name] % 2], ends[(legs[name] + 1) % 2]
    gx, gy, gz = there
    OAI.SetStateChar(GO_TO_CHAR, name, gx, gy, gz, 2 * gx - here[0], gy, gz, ARRIVAL_RADIUS, WALK_SPEED)


def Start():
    AddActions()
    player = Olvex.GetEntity("Player")
    if player is not None:
        x, y, z = player.Pos
        cop = SampleWalker.MakeWalker("Constable", (x + 150.0, y, z + 350.0), 180)
        cop.ActCtrl = "Police"
        OAI.EnableAIChar("Constable", 1, 0)
        OAI.SetStateChar(CHASE_WITHOUT_ACTION_CHAR, "Constable", "Player", WALK_SPEED)
    # Bruno crosses at once; Alma comes once "Courier" is through the
    # doorway, whose way she would share.
    Come("Bruno")
    Olvex.AddScheduledFunc(Olvex.GetTime() + SET_OFF_AFTER, SetOff, ())
    Olvex.AddScheduledFunc(Olvex.GetTime() + CHECK_EVERY, Check, ())


def Come(name):
    start, yaw, ends = WALKS[name]
    walker = SampleWalker.MakeWalker(name, start, yaw)
    walker.ActCtrl = "Human"
    OAI.EnableAIChar(name, 1, 0)
    legs[name] = 0
    Walk(name)


def SetOff():
    Come("Alma")


def Rested(name):
    resting.discard(name)
    Walk(name)


def Stalled(name, x, z):
    now = Olvex.GetTime()
    since, sx, sz = stall.get(name, (now, x, z))
    if abs(x - sx) + abs(z - sz) > STALL_DISTANCE:
        since, sx, sz = now, x, z
    stall[name] = (since, sx, sz)
    return now - since > STALL_TIME


def Check():
    for name in WALKS:
        walker = Olvex.GetEntity(name)
        if walker is None:
            continue
        x, y, z = walker.Pos
        # A resting walker stands still on purpose.
        if name in resting:
            continue
        if OAI.GetStateChar(name) == STATIC_CHAR:
            legs[name] += 1
            Olvex.Print("SampleWalkerAI: %s reached the %s room at %.0f %.0f\n"
                        % (name, "second" if x > 1000 else "first", x, z))
            resting.add(name)
            Olvex.AddScheduledFunc(Olvex.GetTime() + REST, Rested, (name,))
        elif Stalled(name, x, z):
            if name == YIELDING:
                legs[name] += 1
            Olvex.Print("SampleWalkerAI: %s %s at %.0f %.0f\n"
                        % (name, "turns back" if name == YIELDING else "sets off again", x, z))
            Walk(name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + CHECK_EVERY, Check, ())
