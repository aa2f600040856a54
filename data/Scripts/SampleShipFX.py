# The ship and explosion effects of the sample level. The player's ship
# appears in a burst of rays; in the flight hall the sputnik robot builds a
# target ship out of beams, which then smokes when badly hit, burns, and
# blows apart (its OnDeath starts the ship explosion: flames, smoke and
# burning chunks). The pools of the ship effects, the left-behind motor
# trails, the blast and its chunks and the accelerator streaks are made here.
import OFX
import Olvex

GFX = "Models/GFX/"
POOLS = (  # the GVar naming the pool, its model, objects kept ready, gravity, effect type
    ("FXVehicleDamageFile", "VehicleDamage.M3D", 2, 0.0, 38),
    ("FXVehicleFireFile", "VehicleFire.M3D", 1, 0.0, 49),
    ("FXVehicleEMIFile", "VehicleEMI.M3D", 1, 0.0, 36),
    ("FXVehicleSputnikFile", "Sputnik/VehicleSputnik.M3D", 1, 0.0, 39),
    ("FXVehicleDeathTrailFile", "VehicleDeathTrail.M3D", 4, 0.0, 45),
    ("FXShipExplosionFile", "ShipExplosion.M3D", 1, 0.0, 1),
    ("FXFiredDebrisFile", "FiredDebris.M3D", 4, 3000.0, 40),
    ("FXSmokeDebrisFile", "SmokeDebris.M3D", 4, 3000.0, 48),
    ("FXVehicleAcceleratorFile", "VehicleAccelerator.M3D", 1, 0.0, 47),
)
TARGET = "SputnikTarget"
TARGET_AT = (1500.0, 800.0, -3000.0)
SPUTNIK_AT = (1500.0, 1150.0, -2700.0)
HIT_AT = 6.0   # seconds after the start: the target badly hit, then burning
DEATH_AT = 9.0  # and destroyed


def MakePools():
    for gvar, model, count, gravity, kind in POOLS:
        Olvex.Set(gvar, GFX + model)
        Olvex.SetDebrisSys(GFX + model, count, 1000000.0, 0.5, 1.0, gravity, 0, kind)


def PlaceTarget():
    sputnik = Olvex.CreateEntity("Sputnik", SPUTNIK_AT[0], SPUTNIK_AT[1], SPUTNIK_AT[2], "Obj")
    if sputnik is not None:
        sputnik.SetModel("Models/Chars/Sputnik/Sputnik.M3D")
    target = Olvex.CreateEntity(TARGET, TARGET_AT[0], TARGET_AT[1], TARGET_AT[2], "Car")
    if target is None:
        return
    target.SetModel("S")
    target.Ang = (0, 90, 0)
    target.OnDeath = "SampleShipFX.TargetDestroyed"
    OFX.EmbeddedSet(TARGET, "VehicleSputnikMake")
    now = Olvex.GetTime()
    Olvex.AddScheduledFunc(now + HIT_AT, HitTarget, (), "SampleShipFX")
    Olvex.AddScheduledFunc(now + DEATH_AT, DestroyTarget, (), "SampleShipFX")


def HitTarget():
    target = Olvex.GetEntity(TARGET)
    if target is not None:
        target.Life = max(1, target.MaxLife // 5)
        target.FireRemainTime = 2.5


def DestroyTarget():
    target = Olvex.GetEntity(TARGET)
    if target is not None:
        target.Life = 0


def TargetDestroyed(entity, attacker):
    target = Olvex.GetEntity(entity)
    if target is None:
        return
    OFX.ShipExplosion(target.Pos, target.Vel, 1.0, 1.0, 3, 1)
    Olvex.Print("SampleShipFX: %s blew up at %.0f %.0f %.0f\n" % ((entity,) + tuple(target.Pos)))
    target.Del()


def Start():
    MakePools()
    if Olvex.GetEntity("PlayerShip") is not None:
        OFX.EmbeddedSet("PlayerShip", "VehicleSpawn")
    PlaceTarget()
    Olvex.Print("SampleShipFX: %d effect pools ready\n" % len(POOLS))
