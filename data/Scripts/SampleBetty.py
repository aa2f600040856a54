# The sample level's killers. Out in the flight hall Betty stands among three
# civilians; when the player's walker comes near she strikes the ground
# (again every few seconds while it stays): her wave grows with the numbers
# her action's events carry ("0" to "16") and kills the civilians it
# reaches, which raises the alarm. A dtritus stands by with its lunge ready. Imported by Init.py; the killers arrive by themselves OPEN_AFTER
# seconds into the level, once the civilians' class is made.
import OAct
import Olvex
import SampleKinds

OPEN_AFTER = 3.0
STRIKE_EVERY = 10.0
WATCH_EVERY = 0.5
NEAR = 3000.0
# pool GVar: effect type of its objects
POOLS = {"FXBettyAttackFile": 87, "FXBettyKillFile": 88, "FXDTritusAttackFile": 78, "FXDTritusKillFile": 77}
WAVE = [(0.1 + 0.04 * n, "!BettyHitEvent", str(n)) for n in range(17)]
# class: (model, {action: (animation, loop, priority, [(fraction of the action, native, event name)])}, callbacks)
KINDS = {
    "Betty": ("Models/Chars/Betty/Betty.M3D", {
        "Action": ("Look", 0, 1, [(0.02, "!BettyCameraSet", "30,10"), (0.08, "!FXBettyAttack", "Blow")] + WAVE +
                   [(0.78, "!BettyRestoreTime", "Restore"), (0.95, "!BettyEndEvent", "0")]),
    }, {"ActionPress": "!BettyActionPress"}),
    "Dtritus": ("Models/Chars/DTritus/DTritus.M3D", {
        "Action": ("Turn", 0, 1, [(0.05, "!FXDTritusAttack", "Lunge"), (0.2, "!DtritusHitEvent", "Hit"),
                                  (0.4, "!DtritusHitEvent", "Hit"), (0.9, "!DtritusEndEvent", "End")]),
        "ActionOK": ("Look", 0, 1, [(0.95, "!DtritusRestartEvent", "Restart")]),
        "ActionOK1": ("Look", 0, 1, [(0.95, "!DtritusRestartEvent", "Restart")]),
        "ActionFail": ("Look", 0, 1, [(0.95, "!DtritusRestartEvent", "Restart")]),
    }, {"ActionPress": "!DtritusActionPress"}),
}
# name: (class, position, yaw): on the flight hall's floor, clear of the
# ships, where the wave has room to spread.
CAST = {"Betty": ("Betty", (-2500.0, 95.0, -2500.0), 180), "Bystander1": ("Human", (-2500.0, 95.0, -2900.0), 0),
        "Bystander2": ("Human", (-2100.0, 95.0, -2300.0), 270), "Bystander3": ("Human", (-2900.0, 95.0, -2200.0), 90),
        "Dtritus": ("Dtritus", (-1500.0, 95.0, -2500.0), 180)}


def BuildClass(name, model, actions, callbacks):
    SampleKinds.BuildClass(name, model, dict((a, (anim, loop, p, [])) for a, (anim, loop, p, _) in actions.items()),
                           callbacks)
    for action, (_, _, _, events) in actions.items():
        OAct.GetClass(name)
        OAct.GetAction(action)
        total = OAct.GetAct("AnmTotalTime")
        for fraction, native, event in events:
            OAct.SetAct("AddEventAtTime", total * fraction)
            OAct.SetAct("EventName", event)
            OAct.SetAct("EventFunc", native)


def Start():
    for gvar, kind in POOLS.items():
        Olvex.SetDebrisSys(Olvex.Get(gvar), 4, 1000000.0, 1.0, 1.0, 0.0, 0, kind)
    for name, (model, actions, callbacks) in KINDS.items():
        BuildClass(name, model, actions, callbacks)
    for name, (kind, position, yaw) in CAST.items():
        SampleKinds.MakeKind(name, kind, position, yaw)
    Olvex.AddScheduledFunc(Olvex.GetTime() + WATCH_EVERY, Watch, (), "SampleBetty.Watch")
    Olvex.Print("SampleBetty: Betty waits among Bystander1, Bystander2 and Bystander3\n")


def Watch():
    betty = Olvex.GetEntity("Betty")
    player = Olvex.GetEntity("Player")
    if betty is None:
        return
    wait = WATCH_EVERY
    if player is not None:
        (bx, by, bz), (px, py, pz) = betty.Pos, player.Pos
        if (bx - px) ** 2 + (bz - pz) ** 2 < NEAR * NEAR:
            Strike(betty)
            wait = STRIKE_EVERY
    Olvex.AddScheduledFunc(Olvex.GetTime() + wait, Watch, (), "SampleBetty.Watch")


def Strike(betty):
    betty.Energy = 1.0
    Olvex.SetCallFunc("!BettyActionPress")
    Olvex.AddParams(betty.Name)
    Olvex.Execute()


Olvex.AddScheduledFunc(Olvex.GetTime() + OPEN_AFTER, Start, (), "SampleBetty.Start")
