# The sample level's character kinds. The player is a nurse: holding Action
# winds the hammer up, letting it go strikes the walker in front, which falls
# asleep with stars over its head ("Sleeper" waits behind the start). In the
# second room a policeman, "Officer", questions "Citizen" every few seconds
# and, when the citizen pays, robs it with a stream of coins; the Walk key
# NextAction turns the officer into a gear ("Fusion").
import OAct
import OInput
import OLogic
import Olvex
import SampleWalker

WALKER = "Models/Chars/Walker/Walker_%s.M3D"
QUESTION_EVERY = 8.0
FUSION_TIME = 5.0
# pool GVar: effect type of its objects
POOLS = {"FXHammerHitFile": 1, "FXCharacterDazedFile": 1, "FXCharacterBlaBliBlaFile": 1, "FXPoliceStealFile": 73,
         "FXPoliceGearConversionFile": 76}
# class: (model, {action: (animation, loop, priority, [(time or "end", native)])}, class callbacks)
KINDS = {
    "Nurse": ("Models/Chars/Nurse/Nurse.M3D", {
        "ActionInit": ("Look", 0, 1, [("end", "!NurseInitHammerLoop")]),
        "ActionLoop": ("Relax", 1, 1, []),
        "ActionOK": ("Turn", 0, 1, [(0.1, "!NurseDoHammerHit"), ("end", "!NurseBackHitControl")]),
        "ActionBlock": ("Turn", 0, 1, [(0.1, "!NurseDoHammerHit"), ("end", "!NurseBackHitControl")]),
        "ActionFail": ("Look", 0, 1, [("end", "!NurseBackHitControl"), ("end", "!NurseTryHammerAgain")]),
    }, {"ActionPress": "!NurseActionPress", "ActionRelease": "!NurseActionRelease"}),
    "Human": ("Models/Chars/Walker/Walker.M3D", {
        "DazedInit": ("Fall", 0, 1, []),
        "Dazed": ("Relax", 1, 1, [(0.2, "!FXCharacterDazed"), (0.9, "!FXCharacterDazed")]),
        "DazedEnd": ("Look", 0, 1, []),
        "BlockHit": ("Turn", 0, 1, []),
        "PoliceListen": ("Look", 1, 1, [("end", "!ListeningPolice"), (0.5, "!FXCharacterBlaBliBla")]),
        "FlashedInit": ("Fall", 0, 1, []),
        "Flashed": ("Relax", 1, 1, []),
    }, {}),
    "Police": ("Models/Chars/Police/Police.M3D", {
        "ActionInit": ("Look", 0, 1, []),
        "ActionInitNPC": ("Look", 0, 1, []),
        "Action": ("Relax", 1, 1, [(0.3, "!PoliceRestoreFreeTurn"), ("end", "!PoliceEndActionMoney")]),
        "ActionNPC": ("Relax", 1, 1, [(0.3, "!PoliceRestoreFreeTurn"), ("end", "!PoliceEndActionMoney")]),
        "ActionOK": ("Turn", 0, 1, []),
        "ActionBad": ("Look", 0, 1, []),
        # Its first cycle's end hands over to the Gear that took his place.
        "Fusion": ("Relax", 1, 2, [(0.0, "!FXPoliceGearConversion"), ("end", "!Police2GearEnd")]),
        "Laugh": ("Look", 0, 1, []),
        "DiscoverInit": ("Look", 0, 1, []),
        "Discover": ("Look", 1, 1, []),
    }, {}),
}
# The police's lights play on a channel of their own beside the body's.
SIRENS = {"SirenInit": ("Look", 0, 1, []), "Siren": ("Relax", 1, 1, []), "SirenEnd": ("Look", 0, 1, [])}
CHANNELS = dict((action, 1) for action in SIRENS)
KINDS["Police"][1].update(SIRENS)


def BuildClass(name, model, actions, callbacks):
    OAct.CreateClass(name)
    OAct.SetCls("ModelFilePath", model)
    for attr, value in (("WRadius", 35), ("VRadius", 40), ("SRadius", 20), ("MinFallDist", 40),
                        ("MinTimeWalking", 0.3)):
        OAct.SetCls(attr, value)
    every = dict((n, (a, loop, root, p, [])) for n, (a, loop, root, p) in SampleWalker.ACTIONS.items())
    every.update((n, (a, loop, 0, p, events)) for n, (a, loop, p, events) in actions.items())
    for action, (anim, loop, root, priority, events) in every.items():
        OAct.CreateAction(action)
        OAct.SetAct("AnmFilePath", WALKER % anim)
        OAct.SetAct("isLoop", loop)
        OAct.SetAct("UseDisp", root)
        OAct.SetAct("PriorityLevel", priority)
        OAct.SetAct("RotSpeed", 360)
        OAct.SetAct("Chanel", CHANNELS.get(action, 0))
        for time, native in events:
            total = OAct.GetAct("AnmTotalTime")
            OAct.SetAct("AddEventAtTime", total * 0.95 if time == "end" else min(time, total))
            OAct.SetAct("EventName", action)
            OAct.SetAct("EventFunc", native)
    for callback, native in callbacks.items():
        OAct.SetCls(callback, native)
    OAct.SetCls("DefAction", "Relax")


def MakeKind(name, kind, position, yaw):
    walker = Olvex.CreateEntity(name, position[0], position[1], position[2], "WalkChar")
    walker.ActCtrl = kind
    walker.Ang = (0, yaw, 0)
    return walker


def Start():
    for gvar, kind in POOLS.items():
        Olvex.SetDebrisSys(Olvex.Get(gvar), 2, 1000000.0, 1.0, 1.0, 0.0, 0, kind)
    for name, (model, actions, callbacks) in KINDS.items():
        BuildClass(name, model, actions, callbacks)
    player = Olvex.GetEntity("Player")
    if player is not None:
        player.ActCtrl = "Nurse"
        x, y, z = player.Pos
        MakeKind("Sleeper", "Human", (x - 250, y, z), 90)
    officer = MakeKind("Officer", "Police", (1700.0, 95.0, 850.0), 180)
    citizen = MakeKind("Citizen", "Human", (1700.0, 95.0, 700.0), 0)
    citizen.Money = 50
    citizen.MoneyReward = 20
    citizen.ArrowCanUse = 1
    for walker in (officer, citizen):
        walker.EntityList = "GenChars"
    OInput.Bind(0, "Walk", "NextAction", "SampleKinds.Fusion")
    Olvex.AddScheduledFunc(Olvex.GetTime() + QUESTION_EVERY, Question, (), "SampleKinds.Question")
    Olvex.Print("SampleKinds: the player is a nurse; %s questions %s\n" % (officer.Name, citizen.Name))


def Question():
    # The officer turns to the citizen and asks; what happens at the end of
    # his action is the kind's affair.
    if Olvex.GetEntity("Officer") is not None and Olvex.GetEntity("Citizen") is not None:
        OLogic.SetCharState("Officer", 0, "Citizen")
        Olvex.SetCallFunc("!PoliceActionPress")
        Olvex.AddParams("Officer")
        Olvex.Execute()
    Olvex.AddScheduledFunc(Olvex.GetTime() + QUESTION_EVERY, Question, (), "SampleKinds.Question")


def Fusion(*args):
    officer = Olvex.GetEntity("Officer")
    if officer is None:
        return
    officer.ForceDefLoop = "Fusion"
    officer.ForceAction = "Fusion"
    Olvex.AddScheduledFunc(Olvex.GetTime() + FUSION_TIME, EndFusion, (), "SampleKinds.EndFusion")


def EndFusion():
    officer = Olvex.GetEntity("Officer")
    if officer is not None:
        officer.ForceDefLoop = "Relax"
        officer.ForceAction = "Relax"
