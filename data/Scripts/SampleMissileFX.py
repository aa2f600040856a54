# The looks of the sample's missile weapons: the pools of the Inferno's
# blast (44), the swarm's blasts (1) (their smoking chunks (48) come with
# SampleShipFX), the
# hook's cable (31) and sparks (4) and the sonic mine's explosion (50) (the
# Inferno bees (43), the cloud (42) and the EMI storm (35) have theirs from
# SampleMissiles), the EMI's thunder, and Fire(), which sends an Inferno of
# the player's ship at the target parked in the flight hall.
import Olvex
import OSound

INFERNO = 6            # weapon index in SampleShip's table
# The Inferno's blast sized for the sample's rooms. Its reach is the range
# plus the range per bee: by default 10,000 + 10,000 a bee, so the four bees
# of Fire() reach 50,000 units, the whole hall and the rooms behind it, and
# take the player's own ship 6,000 units back to life 0. Here four bees reach
# 3,500 units: the target and what stands near it.
INFERNO_RANGE = (("InfernoRangeMin", 1500.0), ("InfernoRangeBay", 500.0))
# The blast's push: this over the mass, times 1000, in cm/s at its centre.
# The default 75000 throws a ship of mass 2800 off at 270 m/s, into the
# hall's roof within a second; this moves it a few metres a second.
INFERNO_HIT_FORCE = 1500.0
POOLS = (  # the GVar naming the pool, objects kept ready, effect type
    ("InfernoExplosionFile", 2, 44),
    ("SwarmExplosionFile", 2, 1),
    ("SwarmBeeExplosionFile", 1, 1),
    ("LaserHookFile", 4, 31),
    ("LaserHookSparksFile", 1, 4),
    ("FXSonicXpldeFile", 1, 50),
)
SOUNDS = ("EMIThunder1Sound", "EMIThunder2Sound")


def MakePools():
    for gvar, count, kind in POOLS:
        Olvex.SetDebrisSys(Olvex.Get(gvar), count, 60000.0, 0.0, 1.0, 0.0, 0, kind)


def Fire():
    # An Inferno from every mount of the player's ship at the parked target.
    ship = Olvex.GetEntity("PlayerShip")
    if ship is None:
        return None
    ship.isWpn06 = 15
    ship.Ammo02 = 60.0
    Olvex.SetCallFunc("!InfernoFire")
    Olvex.AddParams(ship.Name)
    Olvex.Execute()
    return ship


def SizeBlast():
    for name, value in INFERNO_RANGE + (("InfernoHitForce", INFERNO_HIT_FORCE),):
        Olvex.Set(name, value)


def Start():
    SizeBlast()
    for name in SOUNDS:
        OSound.LoadSound("Sounds/FX/Missiles/%s.wav" % name)
    MakePools()
    Olvex.Print("SampleMissileFX: %d effect pools ready\n" % len(POOLS))
