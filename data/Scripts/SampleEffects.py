# The sample level's pooled effects: the laser's bolts (41) and the holder of
# their impact sparks (1), the Devastator's tracer (46) and sparks (4) kept
# ready, a free-flying missile with its exhaust (32) that the Inferno key
# ("7") launches ahead of the player's ship, the item effects, and the
# ship-edit highlight on a crate.
import math

import OFX
import OInput
import Olvex

MOTOR = "Models/Weapons/Missile/MotorMissile.M3D"
POOLS = (  # pool, objects kept ready, type
    (Olvex.Get("LaserShootFile"), 8, 41),
    (Olvex.Get("LaserHitFile"), 1, 1),
    ("Models/Weapons/Devastator/Shoot.M3D", 4, 46),
    ("Models/Weapons/Devastator/Sparks.M3D", 1, 4),
    (MOTOR, 4, 32),
    (Olvex.Get("FXItemFadeFile"), 2, 6),
    (Olvex.Get("FXItemTakeFile"), 2, 7),
    (Olvex.Get("FXItemBlinkFile"), 1, 1),
    (Olvex.Get("FXShipEditBuildFile"), 2, 51),
)
MISSILE_SPEED = 3000.0
MISSILE_LIFE = 2.5


def MakePools():
    for name, count, kind in POOLS:
        # No gravity or friction: the objects fly as they were launched.
        Olvex.SetDebrisSys(name, count, 30000.0, 0.0, 1.0, 0.0, 0, kind)


def FireMotor(*args):
    # A missile straight ahead of the player's ship, along its heading.
    ship = Olvex.GetEntity("PlayerShip")
    if ship is None:
        return
    x, y, z = ship.Pos
    pitch, yaw, roll = ship.Ang
    p, w = math.radians(pitch), math.radians(yaw)
    forward = (-math.sin(w) * math.cos(p), math.sin(p), -math.cos(w) * math.cos(p))
    Olvex.SetDebrisValue(0, x + 200 * forward[0], y + 200 * forward[1], z + 200 * forward[2])
    Olvex.SetDebrisValue(1, pitch, yaw, roll)
    Olvex.SetDebrisValue(2, *(MISSILE_SPEED * f for f in forward))
    Olvex.SetDebrisValue(3, 0.0, 0.0, 0.0)
    Olvex.DropDebris(MOTOR, MISSILE_LIFE)


def Start():
    MakePools()
    OInput.Bind(0, "Racer", "Inferno", "SampleEffects.FireMotor")
    if Olvex.GetEntity("Rider") is not None:
        OFX.EmbeddedSet("Rider", "ShipEditBuild")
    Olvex.Print("SampleEffects: %d effect pools ready\n" % len(POOLS))
