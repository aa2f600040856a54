# The sample level's traffic and a fighter that heals. The level counts as
# indoors, so traffic is indoor traffic: three Light drones wait in TRAFFIC
# and are put on the rooms' tracks (DM_Track1_*, light, round the first room;
# DM_Track2_*, heavy_light, round the second) when a room holding a track
# comes into view; a drone unseen for a second is parked again. The
# fighter AIHooker starts hurt in the first room: it fires its hook first
# (USE_PERC_HOOK_GET_AWAY 100) and then fetches the life item.
# ShowNodesAI 1 on the console draws the path graph in red.
import OAI
import Olvex
import SampleAI
import SampleWeapons

DRONES = ("AITraffic1", "AITraffic2", "AITraffic3")
HOOKER, HOOKER_TARGET, LIFE_ITEM = "AIHooker", "AIHookerTarget", "TrafficLife"
# Ships face -z: the item ahead of the fighter, its target behind.
HOOKER_AT, TARGET_AT, LIFE_AT = (250.0, 150.0, 850.0), (750.0, 150.0, 950.0), (250.0, 150.0, 600.0)
TRAFFIC_AFTER = 16.0  # seconds: after the vehicle AI sample has started
POLL = 0.25
# The waiting drones stand (unseen, inactive) in a corner of the first room.
PARKING = (60.0, 250.0, 60.0)
# Damage to flee, strafe mode, brake, boost to flee, path finding, dodge
# seconds, dodge speed, aim, shot cadence, attack angle, life to heal, boost
# for life, boost for ammo, ammo fraction, counterattack, race hook, map
# hook, strafe to evade, countermeasure cadence, sonic, cloud, electro,
# attack hook, hook before a flight or a trip. No boost: it would cross a
# room in a few frames.
DRONE_BEHAVIOUR = (0.5, 2, 1, 0, 0, 2, 0.5, 2, 3, 0.5, 0.3)
HOOKER_BEHAVIOUR = (0.9, 2, 1, 0, 0, 2, 0.5, 2, 3, 0.5, 0.9, 0, 0, 0.25, 1.0, 0, 0, 0, 3, 50, 35, 15, 0, 100)
shown = {}


def Start():
    # Indoors the rooms are small: a track point counts as reached close by,
    # and one drone at a time flies the first room's track.
    Olvex.Set("RADIUS_OBJECTIVE_TRAFFIC_INDOOR", 60.0)
    Olvex.Set("MaxNumTrackLowDensityAI", 1)
    Olvex.AddScheduledFunc(Olvex.GetTime() + TRAFFIC_AFTER, Launch, (), "SampleTraffic.Launch")


def MakeShip(name, position, radius):
    ship = Olvex.CreateEntity(name, position[0], position[1], position[2], "Car")
    if ship is not None:
        ship.SetModel("S")
        ship.WRadius = ship.VRadius = radius
        SampleAI.RoomShip(ship)
    return ship


def Launch():
    for name in DRONES:
        drone = MakeShip(name, PARKING, 30.0)
        if drone is None:
            return
        drone.Traf_Type = "Light"
        OAI.EnableAIVehicle(name, 1, *DRONE_BEHAVIOUR)
        OAI.SetStateVehicle(4, name)
        shown[name] = False
    Olvex.Print("SampleTraffic: %d drones wait in traffic\n" % len(DRONES))
    life = Olvex.CreateEntity(LIFE_ITEM, LIFE_AT[0], LIFE_AT[1], LIFE_AT[2], "item")
    hooker = MakeShip(HOOKER, HOOKER_AT, 60.0)
    target = MakeShip(HOOKER_TARGET, TARGET_AT, 60.0)
    if life is not None and hooker is not None and target is not None:
        life.SetModel("Models/Items/Life.M3D")
        life.Radius = 80.0
        life.OnTake = "!TakeLife"
        Olvex.AddItem("Life", LIFE_ITEM, 50)
        hooker.isWpn00 = 3
        hooker.Ammo00 = 100.0
        hooker.Life = hooker.PrevLife = 40
        target.Life = target.PrevLife = 1000
        SampleWeapons.Moor(HOOKER_TARGET, TARGET_AT)
        OAI.EnableAIVehicle(HOOKER, 1, *HOOKER_BEHAVIOUR)
        OAI.SetStateVehicle(2, HOOKER, HOOKER_TARGET)
        Olvex.Print("SampleTraffic: %s, hurt, heads for %s\n" % (HOOKER, OAI.GetNearestItemLife(HOOKER)))
    Olvex.AddScheduledFunc(Olvex.GetTime() + POLL, Watch, (), "SampleTraffic.Watch")


def Watch():
    # A drone that was parked and now flies in the second room was put there.
    for name in DRONES:
        drone = Olvex.GetEntity(name)
        if drone is None:
            continue
        active = drone.Active != 0
        if active and not shown[name]:
            room = "second" if drone.Pos[0] > 1000.0 else "first"
            Olvex.Print("SampleTraffic: %s appeared in the %s room\n" % (name, room))
        shown[name] = active
    Olvex.AddScheduledFunc(Olvex.GetTime() + POLL, Watch, (), "SampleTraffic.Watch")
