# What makes the sample ships look and sound alive: the player's ship gets
# the engine "E1" on both wings (blue flames of class 10, the fan turning,
# the nozzle opening with thrust), its hull's own exhaust in class 40, the
# pilot "Betty" with her five poses and the engine sounds; the pooled motor
# effects come from Models/GFX/Ship (the ship effects from SampleShipFX). A life boat with four pairs of engines
# idles in the second room, smoking from its escape tubes. The player's boost key (Insert) shows the
# boost flames.
import Olvex
import OSound

GFX = "Models/GFX/Ship/"
POOLS = (  # the GVar naming the pool, its model, objects kept ready, effect type
    ("FXMotorSmokeFile", "MotorSmoke.M3D", 1, 1),
    ("FXMotorCalimaFile", "MotorCalima.M3D", 1, 8),
    ("WindFxSmokeFile", "WindFX.M3D", 1, 1),
)
# Slot: sound, volume and pitch at idle (0), full load (1) and top speed (2),
# and the fade time when the engines are hacked or recover.
ENGINE_SOUNDS = (
    (0, "EngineLoop", (0.35, 0.6, 0.8), (0.0, 3.0, 6.0), 0.5),
    (1, "EngineLayer", (0.1, 0.35, 0.5), (0.0, 4.0, 8.0), 0.5),
    (2, "EngineHacked", (0.3, 0.5, 0.6), (-2.0, 1.0, 2.0), 0.5),
    (3, "EngineHackedLayer", (0.1, 0.2, 0.3), (-2.0, 1.0, 2.0), 0.5),
    (8, "EngineLoop", (0.2, 0.4, 0.5), (0.0, 3.0, 6.0), 0.5),
)


def MakePools():
    for gvar, model, count, kind in POOLS:
        Olvex.Set(gvar, GFX + model)
        Olvex.SetDebrisSys(GFX + model, count, 30000.0, 0.0, 1.0, 0.0, 0, kind)


def Engines(ship, slots, slot_class, hull_class):
    for slot in range(slots):
        setattr(ship, "MEng%d" % slot, "E1")
        setattr(ship, "EngAnmM%d" % slot, "Loop")
        setattr(ship, "EngAnmF%d" % slot, "Thrust")
        setattr(ship, "EngFxClass%d" % slot, slot_class)
    ship.FxClass = hull_class


def Sounds(ship):
    for slot, name, volumes, pitches, fade in ENGINE_SOUNDS:
        OSound.LoadSound("Sounds/FX/Ship/%s.wav" % name)
        setattr(ship, "snd%02d_name" % slot, name)
        for k in range(3):
            setattr(ship, "snd%02d_vol%d" % (slot, k), volumes[k])
            setattr(ship, "snd%02d_pitch%d" % (slot, k), pitches[k])
        setattr(ship, "snd%02d_time0" % slot, fade)


def Pilot(ship):
    ship.MPil0 = "Betty"
    for anim in range(5):
        ship.AnmP0 = anim


def Start():
    MakePools()
    ship = Olvex.GetEntity("PlayerShip")
    if ship is not None:
        if ship.snd_n < 9:
            ship.snd_n = 9
        Engines(ship, 1, 10, 40)
        Sounds(ship)
        Pilot(ship)
        Olvex.Print("SampleShipLook: %s flies engine %s (%d placed), pilot %s\n" %
                    (ship.Name, ship.MEng0, ship.NEng0, ship.MPil0))
    boat = Olvex.CreateEntity("LifeBoat", 1500.0, 150.0, 700.0, "Car")
    if boat is not None:
        boat.SetModel("SLifeBoat")
        boat.Ang = (0, 90, 0)
        Engines(boat, 4, 20, 25)
