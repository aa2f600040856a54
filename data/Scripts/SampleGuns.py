# The sample level's guns: the Vulcan, the Devastator, the Tesla and the ATPC
# bound in SampleShip's weapon table with their "!" callbacks, their pools
# kept ready, and the player's ship armed with them: the Vulcan and the
# Devastator on the four gun mounts (the Shells), the Tesla and the ATPC on
# the two laser mounts. Keys 2 to 5 choose them; they fire at the target
# ship that SampleWeapons parks ahead.
import Olvex
import OSound
import OWeap

# The weapon and ammo indices of SampleShip's tables.
VULCAN, DEVASTATOR, TESLA, ATPC = 1, 2, 3, 4
LASER_AMMO, SHELLS = 0, 1
GUNS = (
    (VULCAN, "Vulcan", SHELLS, 15, (("OnPress", "!VulcanPress"), ("OnRelease", "!VulcanRelease"),
                                    ("OnFire", "!VulcanFire"), ("OnHit", "!VulcanCreate"),
                                    ("SetFx", "!VulcanFX"))),
    (DEVASTATOR, "Devastator", SHELLS, 3, (("OnPress", "!DevastatorPress"), ("OnRelease", "!DevastatorRelease"),
                                           ("OnFire", "!DevastatorFire"), ("OnHit", "!DevastatorCreate"),
                                           ("SetFx", "!DevastatorFX"))),
    (TESLA, "Tesla", LASER_AMMO, 3, (("OnPress", "!TeslaPress"), ("OnRelease", "!TeslaRelease"),
                                     ("OnFire", "!TeslaFire"), ("OnHit", "!TeslaCreate"), ("SetFx", "!TeslaFX"))),
    (ATPC, "ATPC", LASER_AMMO, 3, (("OnStart", "!ATPCOnStart"), ("OnEnd", "!ATPCOnEnd"), ("OnFire", "!ATPCFire"),
                                   ("OnHit", "!ATPCCreate"), ("SetFx", "!ATPCFX"))),
)
POOLS = (  # pool, objects kept ready, most distance, gravity, type
    (Olvex.Get("VulcanBulletFile"), 16, 10000.0, 1.0, 0),
    (Olvex.Get("VulcanHitFile"), 1, 10000.0, 0.0, 1),
    (Olvex.Get("DevastatorHitFile"), 1, 30000.0, 0.0, 1),
    # The shots stand nowhere: their objects must not be culled.
    (Olvex.Get("ATPCShootFile"), 2, 1000000.0, 0.0, 34),
    (Olvex.Get("TeslaShootFile"), 1, 1000000.0, 0.0, 33),
)
# The ship's sound slots: the Vulcan's firing chain, the Tesla's start and
# buzz, the Devastator's chain and the ATPC's three charges.
SHIP_SOUNDS = ((5, "VulcanShot"), (6, "VulcanShot"), (7, "VulcanShot"), (10, "TeslaStart"), (11, "TeslaBuzz"),
               (12, "TeslaBuzz"), (13, "DevastatorShot"), (14, "DevastatorShot"), (15, "DevastatorShot"),
               (16, "ATPCShot"), (17, "ATPCShot"), (18, "ATPCShot"))
SOUNDS = ("VulcanRic1", "VulcanRic2", "ATPCImpact", "ATPCCapsule", "ATPCCapsuleExtended", "DevastatorBoom",
          "VulcanShot", "DevastatorShot", "ATPCShot", "TeslaStart", "TeslaBuzz")


def Bind():
    for index, name, ammo, mounts, callbacks in GUNS:
        Olvex.Set(name + "IDWeap", index)
        Olvex.Set(name + "IDAmmo", ammo)
        OWeap.SetFWeap(index, "iAmmo", ammo)
        for slot, callback in callbacks:
            OWeap.SetSWeap(index, slot, callback)
    for name, count, distance, gravity, kind in POOLS:
        falls = Olvex.Get("Gravity") * gravity
        Olvex.SetDebrisSys(name, count, distance, 0.0, 1.0, falls, 0, kind)
    for name in SOUNDS:
        OSound.LoadSound("Sounds/FX/Weapons/%s.wav" % name)


def Arm(ship):
    for slot, name in SHIP_SOUNDS:
        setattr(ship, "snd%02d_name" % slot, name)
        setattr(ship, "snd%02d_vol0" % slot, 0.8)
    for index, name, ammo, mounts, callbacks in GUNS:
        setattr(ship, "isWpn%02d" % index, mounts)
    setattr(ship, "Ammo%02d" % SHELLS, 200.0)


def Start():
    Bind()
    ship = Olvex.GetEntity("PlayerShip")
    if ship is not None:
        Arm(ship)
        Olvex.Print("SampleGuns: %s carries %s\n" % (ship.Name, ship.WeapList))
