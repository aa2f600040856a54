# The sample level's laser and grappling hook: the laser's callbacks bound in
# the weapon and ammo tables, the player's ship armed with both mounts, its
# weapon sounds in slots 20 to 26, and a target ship hovering further in the
# hall. Laser hits take its life; at its death it falls apart in crates.
import Olvex
import OSound
import OWeap

LASER = 0  # the laser's weapon and ammo index in SampleShip's tables
SHIP_SOUNDS = ((20, "WeapChange"), (21, "WeapChange"), (22, "LaserShot"), (23, "HookLaunch"), (24, "HookLoop"),
               (25, "HookPlug"), (26, "HookRelease"))
DEBRIS = "Models/Misc/Crate.M3D"
LASER_HIT_FORCE = 100000.0  # a mount's shove: this over the ship's mass, in cm/s
TARGET_AT = (1400.0, 150.0, 500.0)
# Each bolt shoves what it hits away from the shooter, once for every mount
# that fires it: unheld, a target would be in the far corner of the room
# within a second and the shots after it would miss. The samples' targets
# are moored to their spots instead and drawn back a few times a second.
MOOR_EVERY = 0.05  # seconds
MOOR_PULL = 4.0  # per second: the part of the way back flown in a second


def LoadSounds():
    for name in ("WeapChange", "LaserShot", "HookLaunch", "HookLoop", "HookPlug", "HookRelease", "LaserHit",
                 "VulcanRic0"):
        OSound.LoadSound("Sounds/FX/Weapons/%s.wav" % name)


def BindLaser():
    # A bolt shoves a ship of the rooms by a metre a second, not by the seven
    # that fling it over the walls.
    Olvex.Set("LaserHitForce", LASER_HIT_FORCE)
    Olvex.Set("LaserIDWeap", LASER)
    Olvex.Set("LaserIDAmmo", LASER)
    for slot, callback in (("OnPress", "!LaserPress"), ("OnRelease", "!LaserRelease"), ("OnFire", "!LaserFire"),
                           ("OnHit", "!LaserCreate")):
        OWeap.SetSWeap(LASER, slot, callback)
    for slot, callback in (("OnPress", "!HookActivate"), ("OnRelease", "!HookDeActivate"), ("OnFire", "!HookFire")):
        OWeap.SetSAmmo(LASER, slot, callback)
    Olvex.Set("HookPlugFunc", "!HookPlugFX")
    # Crates that fall and bounce off the floor, 8 kept ready.
    Olvex.SetDebrisSys(DEBRIS, 8, 10000.0, 0.5, 0.4, Olvex.Get("Gravity"), 1, 0)


def Arm(ship):
    ship.snd_n = 27
    for slot, name in SHIP_SOUNDS:
        setattr(ship, "snd%02d_name" % slot, name)
        setattr(ship, "snd%02d_vol0" % slot, 1.0)
    ship.isWpn00 = 3
    ship.Ammo00 = 100.0
    ship.isInit = 1


def TargetDown(name, attacker):
    target = Olvex.GetEntity(name)
    x, y, z = target.Pos if target is not None else TARGET_AT
    Olvex.Print("SampleWeapons: %s destroyed by %s\n" % (name, attacker))
    Olvex.SetDebrisValue(0, x, y, z)
    for i in range(6):
        Olvex.SetDebrisValue(1, 0.0, 60.0 * i, 0.0)
        Olvex.SetDebrisValue(2, 300.0 * (i % 3 - 1), 600.0, 250.0 * (i // 3 - 0.5))
        Olvex.SetDebrisValue(3, 90.0 * i, 45.0, 0.0)
        Olvex.DropDebris(DEBRIS, 3.0)


def Start():
    LoadSounds()
    BindLaser()
    ship = Olvex.GetEntity("PlayerShip")
    if ship is not None:
        Arm(ship)
    target = Olvex.CreateEntity("LaserTarget", TARGET_AT[0], TARGET_AT[1], TARGET_AT[2], "Car")
    if target is None:
        return
    target.SetModel("S")
    target.Ang = (0, 90, 0)
    target.sdd_n = 4
    for slot in range(4):
        setattr(target, "sdd%02d_name" % slot, "LaserHit")
        setattr(target, "sdd%02d_vol0" % slot, 1.0)
    target.OnDeath = "SampleWeapons.TargetDown"
    Olvex.Print("SampleWeapons: %s waits with life %d\n" % (target.Name, target.Life))
    Moor(target.Name, TARGET_AT)


def Moor(name, home):
    target = Olvex.GetEntity(name)
    if target is None:
        return
    target.Vel = tuple((spot - now) * MOOR_PULL for spot, now in zip(home, target.Pos))
    Olvex.AddScheduledFunc(Olvex.GetTime() + MOOR_EVERY, Moor, (name, home), "SampleWeapons.Moor")
