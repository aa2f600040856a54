# The sample level's money kinds. In the second room the bank master
# "Tycoon" swings his baton at "Saver", who stands in front of him, and
# sucks her money into it (she carries enough for one robbery); beside them
# the desktop "Jumper" jumps every few seconds and raises dust where it lands.
import OAct
import OLogic
import Olvex
import OSound
import SampleKinds

SWING_EVERY = 7.0
JUMP_EVERY = 3.0
# pool GVar: effect type of its objects
POOLS = {"FXBankMasterAttackFile": 89, "FXBankMasterSuctionFile": 90, "FXDesktopFallEndFile": 1}
SOUNDS = ("BankerSteal",)
# class: (model, {action: (animation, loop, priority, [(time or "end", native)])}, class callbacks)
KINDS = {
    "BankMaster": ("Models/Chars/BankMaster/BankMaster.M3D", {
        "ActionInit": ("Look", 0, 1, [(0.0, "!BankMasterActionInit"), (0.0, "!FXBankMasterAttack")]),
        "Action": ("Turn", 1, 1, [(0.05, "!BankMasterHitEvent"), (0.2, "!BankMasterAttack")]),
        "ActionEnd": ("Look", 0, 1, [("end", "!BankMasterActionEnd")]),
    }, {"ActionPress": "!BankMasterActionPress"}),
    "Desktop": ("Models/Chars/Walker/Walker.M3D", dict(
        [(jump, ("Fall", 0, 1, [])) for jump in ("ActUpF", "ActUpB", "ActUpL", "ActUpR", "ActMoreF", "ActMoreB")] +
        [("FallEnd", ("Relax", 0, 0, [(0.0, "!FXDesktopFallEnd")]))]), {"ActionPress": "!DesktopActionPress"}),
}
# name: (class, position, yaw)
CAST = {"Tycoon": ("BankMaster", (1900.0, 95.0, 850.0), 0), "Saver": ("Human", (1900.0, 95.0, 650.0), 180),
        "Jumper": ("Desktop", (1900.0, 95.0, 450.0), 0)}


def Start():
    for gvar, kind in POOLS.items():
        Olvex.SetDebrisSys(Olvex.Get(gvar), 4, 1000000.0, 1.0, 1.0, 0.0, 0, kind)
    for name in SOUNDS:
        OSound.LoadSound("Sounds/FX/Chars/%s.wav" % name)
    for name, (model, actions, callbacks) in KINDS.items():
        SampleKinds.BuildClass(name, model, actions, callbacks)
        if name == "Desktop":
            OAct.SetCls("CanJump", 1)
    for name, (kind, position, yaw) in CAST.items():
        SampleKinds.MakeKind(name, kind, position, yaw)
    saver = Olvex.GetEntity("Saver")
    saver.Money = 30
    saver.MoneyReward = 30
    for name in ("Tycoon", "Saver"):
        Olvex.GetEntity(name).EntityList = "GenChars"
    Olvex.AddScheduledFunc(Olvex.GetTime() + SWING_EVERY, Swing, (), "SampleMoneyKinds.Swing")
    Olvex.AddScheduledFunc(Olvex.GetTime() + JUMP_EVERY, Jump, (), "SampleMoneyKinds.Jump")
    Olvex.Print("SampleMoneyKinds: Tycoon robs Saver; Jumper jumps\n")


def Swing():
    # One swing: the action winds down by itself, the button being up; the
    # robbery takes from the bank master's target.
    tycoon = Olvex.GetEntity("Tycoon")
    if tycoon is not None and Olvex.GetEntity("Saver") is not None:
        OLogic.SetCharState("Tycoon", 0, "Saver")
        tycoon.ForceDefLoop = "Action"
        tycoon.ForceAction = "ActionInit"
    Olvex.AddScheduledFunc(Olvex.GetTime() + SWING_EVERY, Swing, (), "SampleMoneyKinds.Swing")


def Jump():
    if Olvex.GetEntity("Jumper") is not None:
        Olvex.SetCallFunc("!DesktopActionPress")
        Olvex.AddParams("Jumper")
        Olvex.Execute()
    Olvex.AddScheduledFunc(Olvex.GetTime() + JUMP_EVERY, Jump, (), "SampleMoneyKinds.Jump")
