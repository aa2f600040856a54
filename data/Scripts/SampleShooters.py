# The sample level's armed characters. Before the second room a gear fires
# its electric ball at "Civilian" every few seconds, and the messenger
# "Runner" shoots at "PackBearer", who carries the data pack: the pack falls
# and the runner, touching it, takes it. A bishop, Berto, Rusty and
# Sebastian stand by with their classes ready.
import Olvex
import OSound
import SampleKinds

FIRE_EVERY = 6.0
PACK = "MessengerDataPack"
# pool GVar: effect type of its objects
POOLS = {"FXGearMissileFile": 71, "FXBishopSellLifeFile": 79, "FXBishopAttackFile": 80, "FXBertoAttackFile": 81,
         "FXBertoFlashFile": 82, "FXMessengerAttackFile": 84, "FXMessengerTakeDataPackFile": 85,
         "FXSebastianFlashFile": 86, "FXRustyHitFile": 1}
SOUNDS = ("GearLoadWeapon", "GearBoom", "GearHit", "GearMissile", "GearMissileThunder1", "GearMissileThunder2",
          "BishopShoot", "BishopHit", "BertoFlash", "MessengerShoot", "MessengerTakeDataPack")
# class: (model, {action: (animation, loop, priority, [(time or "end", native)])}, class callbacks)
KINDS = {
    "Gear": ("Models/Chars/Gear/Gear.M3D", {
        "ActionInit": ("Look", 0, 1, [(0.0, "!GearInitAction")]),
        "Action": ("Turn", 1, 1, [(0.0, "!GearShootLoad"), (0.3, "!GearShoot"), ("end", "!GearEndAction")]),
        "ActionEnd": ("Look", 0, 1, [("end", "!GearEndActionEnd")]),
        # Formed by a Fusion, it stands still until the officer's action ends.
        "PostFusion": ("Look", 0, 2, []),
        "Patrol0": ("Look", 0, 1, []),
        "Patrol": ("Relax", 1, 1, []),
        **SampleKinds.SIRENS,
    }, {"ActionPress": "!GearActionPress"}),
    "Bishop": ("Models/Chars/Bishop/Bishop.M3D", {
        "ActionInit": ("Look", 0, 1, []),
        "Action": ("Turn", 1, 1, [(0.2, "!BishopAttack")]),
        "ActionEnd": ("Look", 0, 1, [("end", "!BishopEndActionEnd")]),
    }, {"ActionPress": "!BishopActionPress"}),
    "Berto": ("Models/Chars/Berto/Berto.M3D", {
        "ActionInit": ("Look", 0, 1, [(0.0, "!BertoActionInit"), (0.0, "!FXBertoAttack")]),
        "Action": ("Turn", 1, 1, [(0.1, "!BertoAttack"), (0.3, "!BertoHitEvent")]),
        "ActionEnd": ("Look", 0, 1, [(0.0, "!BertoActionEnd")]),
    }, {"ActionPress": "!BertoActionPress"}),
    "Messenger": ("Models/Chars/Messenger/Messenger.M3D", {
        "ActionInit": ("Look", 0, 1, []),
        "Action": ("Turn", 1, 1, [(0.2, "!MessengerAttack")]),
        "ActionEnd": ("Look", 0, 1, [("end", "!MessengerEndActionEnd")]),
        "CrabClose": ("Turn", 0, 1, []),
        "DropDataInit": ("Look", 0, 1, []),
        "DropData": ("Relax", 1, 1, []),
        "DropDataEnd": ("Look", 0, 1, []),
        "FlashedInit": ("Fall", 0, 1, []),
        "Flashed": ("Relax", 1, 1, []),
    }, {"ActionPress": "!MessengerActionPress"}),
    "Rusty": ("Models/Chars/Walker/Walker.M3D", {"Action": ("Turn", 0, 1, [(0.2, "!FXRustyHit")])}, {}),
    "Sebastian": ("Models/Chars/Walker/Walker.M3D", {"Action": ("Look", 0, 1, [(0.0, "!FXSebastianFlash")])}, {}),
}
# name: (class, position, yaw)
CAST = {"Gunner": ("Gear", (1100.0, 95.0, 850.0), 0), "Civilian": ("Human", (1100.0, 95.0, 450.0), 180),
        "Runner": ("Messenger", (1300.0, 95.0, 850.0), 0), "PackBearer": ("Messenger", (1300.0, 95.0, 600.0), 180),
        "Preacher": ("Bishop", (1500.0, 95.0, 850.0), 180), "Berto": ("Berto", (1500.0, 95.0, 650.0), 0),
        "Rusty": ("Rusty", (1550.0, 95.0, 450.0), 180), "Sebastian": ("Sebastian", (1450.0, 95.0, 450.0), 0)}


def Start():
    for gvar, kind in POOLS.items():
        Olvex.SetDebrisSys(Olvex.Get(gvar), 4, 1000000.0, 1.0, 1.0, 0.0, 0, kind)
    for name in SOUNDS:
        OSound.LoadSound("Sounds/FX/Chars/%s.wav" % name)
    for name, (model, actions, callbacks) in KINDS.items():
        SampleKinds.BuildClass(name, model, actions, callbacks)
    for name, (kind, position, yaw) in CAST.items():
        SampleKinds.MakeKind(name, kind, position, yaw)
    Olvex.GetEntity("Civilian").EntityList = "GenChars"
    x, y, z = CAST["PackBearer"][1]
    pack = Olvex.CreateEntity(PACK, x, y, z, "item")
    pack.SetModel("Models/Misc/DataPack/DataPack.M3D")
    pack.LinkModel = "PackBearer,DC_DataPack"
    Olvex.AddScheduledFunc(Olvex.GetTime() + FIRE_EVERY, Fire, (), "SampleShooters.Fire")
    Olvex.Print("SampleShooters: Gunner fires at Civilian; Runner shoots at the pack bearer PackBearer\n")


def Fire():
    # One shot each: the action winds down by itself, its button being up.
    for shooter in ("Gunner", "Runner"):
        walker = Olvex.GetEntity(shooter)
        if walker is not None:
            walker.ForceDefLoop = "Action"
            walker.ForceAction = "ActionInit"
    Olvex.AddScheduledFunc(Olvex.GetTime() + FIRE_EVERY, Fire, (), "SampleShooters.Fire")
