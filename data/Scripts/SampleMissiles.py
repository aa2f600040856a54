# The sample level's missiles: the Swarm and the Inferno bound in the weapon
# table, the debris cloud and the EMI on the secondary fire of the shells
# and the missiles, the sonic mine's scripts, the player's ship with Swarm
# mounts A and C, and a target ship parked in the flight hall beyond the
# second room. Its damage is logged as its life falls.
import OInput
import Olvex
import OSound
import OWeap

SWARM, INFERNO = 5, 6        # weapon indices in SampleShip's table
SHELLS, MISSILES = 1, 2      # ammo indices
SOUNDS = ("SwarmEngine", "SwarmBang", "SwarmBoom", "InfernoEngine", "InfernoBoom")
FIELDS = {  # kind: (model, swarm members' spin, move type, hit type)
    "Cloud": ("Models/Weapons/Cloud/Cloud.M3D", 3.0, "Cloud", "InOut"),
    "EMI": ("Models/Weapons/EMI/EMI.M3D", 6.0, "Cloud", "InOut"),
    "Sonic": ("Models/Weapons/Sonic/Sonic.M3D", 6.2831855, "Cloud", "Hit"),
}
TARGET = "SwarmTarget"
TARGET_AT = (1500.0, 1500.0, -9000.0)
# A swarm's blast adds to its target's velocity (bees + 1) / mass times this
# times the swarm's own velocity (20000 cm/s and more): at the default 200 a
# ship of mass 2800 hit by twelve bees leaves at 186 m/s and is out of the hall
# within a second; at 5 it is thrown back at a few metres a second.
SWARM_HIT_FORCE = 5.0


def BindWeapons():
    for name, value in (("SwarmIDWeap", SWARM), ("InfernoIDWeap", INFERNO), ("SwarmIDAmmo", MISSILES),
                        ("InfernoIDAmmo", MISSILES), ("CloudIDAmmo", SHELLS), ("EMIIDAmmo", MISSILES),
                        ("SonicIDAmmo", MISSILES), ("CloudLifeTime", 8.0), ("SonicLifeTime", 20.0),
                        ("SonicAmmoNeed", 2), ("SonicArmor", 10), ("InfernoAmmoCost", 3),
                        ("SwarmHitForce", SWARM_HIT_FORCE)):
        Olvex.Set(name, value)
    for index, prefix in ((SWARM, "Swarm"), (INFERNO, "Inferno")):
        for slot, event in (("OnPress", "Press"), ("OnRelease", "Release"), ("OnStart", "OnStart"),
                            ("OnEnd", "OnEnd"), ("OnFire", "Fire")):
            OWeap.SetSWeap(index, slot, "!" + prefix + event)
    OWeap.SetSAmmo(SHELLS, "OnFire", "!CloudFire")
    OWeap.SetSAmmo(MISSILES, "OnFire", "!EMIFire")
    for kind in FIELDS:
        Olvex.Set("Create%sFunc" % kind, "SampleMissiles.Create" + kind)
        Olvex.Set("SetUp%sFunc" % kind, "SampleMissiles.SetUp" + kind)
    # The bees of each missile kind come from the pool of its model; the
    # effects that follow a field from theirs.
    for model, count, typeid in (("Models/Weapons/Swarm/Swarm.M3D", 24, 0),
                                 ("Models/Weapons/Inferno/Inferno.M3D", 4, 43),
                                 ("Models/Weapons/Cloud/Cloud.M3D", 20, 42),
                                 ("Models/Weapons/EMI/EMI.M3D", 5, 35),
                                 ("Models/GFX/DumbMotor.M3D", 2, 30)):
        Olvex.SetDebrisSys(model, count, 60000.0, 0.0, 1.0, 0.0, 0, typeid)


def CreateField(kind, name, x, y, z, ax, ay, az):
    field = Olvex.CreateEntity(name, x, y, z, "Missile")
    if field is None:
        return
    model, spin, move, hit = FIELDS[kind]
    field.Type = move
    field.HitType = hit
    field.Ang = (ax, ay, az)
    field.SetModel(model)
    field.HideMain = 1


def SetUpField(kind, name):
    field = Olvex.GetEntity(name)
    if field is None:
        return
    model, spin, move, hit = FIELDS[kind]
    x, y, z = field.Pos
    Olvex.SetDebrisValue(0, x, y, z)
    Olvex.SetDebrisValue(3, spin, spin, spin)
    bees = field.nSwarm
    field.nSwarm = 0
    field.AddToSwarm = bees
    field.Radius = 300.0
    field.TopRadius = 1250.0


def CreateCloud(*args):
    CreateField("Cloud", *args)


def CreateEMI(*args):
    CreateField("EMI", *args)


def CreateSonic(*args):
    CreateField("Sonic", *args)


def SetUpCloud(name):
    SetUpField("Cloud", name)


def SetUpEMI(name):
    SetUpField("EMI", name)


def SetUpSonic(name):
    SetUpField("Sonic", name)


def TargetHurt(name, attacker, damage):
    target = Olvex.GetEntity(name)
    Olvex.Print("SampleMissiles: %s hit by %s for %d, life %d\n" % (name, attacker, damage, target.Life))


def ArmPlayer():
    ship = Olvex.GetEntity("PlayerShip")
    if ship is None:
        return
    for slot, name in ((9, "SwarmBang"), (19, "SwarmBang")):
        setattr(ship, "snd%02d_name" % slot, name)
        setattr(ship, "snd%02d_vol0" % slot, 1.0)
    ship.isWpn05 = 5   # Swarm mounts A and C
    ship.Ammo02 = 12.0


def ParkTarget():
    target = Olvex.CreateEntity(TARGET, TARGET_AT[0], TARGET_AT[1], TARGET_AT[2], "Car")
    if target is None:
        return
    target.SetModel("S")
    target.Life = 100
    target.OnDamage = "SampleMissiles.TargetHurt"
    Olvex.Print("SampleMissiles: %s parked in the hall with life %d\n" % (target.Name, target.Life))


def ToHall():
    # The player's ship in the hall, the parked target ahead of it.
    ship = Olvex.GetEntity("PlayerShip")
    if ship is None:
        return
    ship.Pos = (TARGET_AT[0], TARGET_AT[1], TARGET_AT[2] + 6000.0)
    ship.Ang = (0, 0, 0)
    Olvex.SetCam(0, "ShipCam")
    # The keys fly the ship and fire (the menu's set would keep them).
    OInput.SetActionSet("Racer")


def Start():
    for name in SOUNDS:
        OSound.LoadSound("Sounds/FX/Missiles/%s.wav" % name)
    BindWeapons()
    ArmPlayer()
    ParkTarget()
