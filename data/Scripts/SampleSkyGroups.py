# The sample level's sky: the game's ship-group logics drive every ship
# placed here, among the other samples' ships in the two rooms (the rooms
# hold the path graph the AI flies by). Traffic is held at six ships: the
# traffic logic asks OnNeedMoreTraffic for the missing ones, which fly the
# traffic tracks. Two police ships ("OutCop", model SPoli, a siren looping in
# sound slot 31) follow the alarm (the menu's "Alarm" button) on an outdoor
# map, two enemies wake when the player flies, one friend escorts him, and
# three Mosquitos guard their lairs. Taunts show as speech text. The group
# counts are printed every few seconds. The level imports the module; a run
# line or the console starts it (SampleSkyGroups.Start()), so that the other
# samples keep their rooms to themselves.
import OAI
import Olvex
import OScorer
import SampleAI

TRAFFIC = 6
ROWS_X = (200.0, 400.0, 600.0, 800.0, 1200.0, 1400.0, 1600.0, 1800.0)
ROWS_Z = (200.0, 400.0, 600.0)
HEIGHT = 150.0
SIREN_SLOT = 31
REPORT_EVERY = 5.0  # seconds
FIGHTING = 2
# Behaviour: damage to flee, strafe mode, brake, boost to flee, path finding,
# dodge seconds, dodge speed, aim, shot cadence, attack angle, life to heal.
BEHAVIOUR = (0.2, 2, 1, 0, 0, 2, 0.5, 6, 2, 0.8, 0.1)
RADIUS = 40.0
GROUPS = (
    ("OutCop", "SPoli", ("SkyCop0", "SkyCop1")),
    ("Enemies", "S", ("SkyEnemy0", "SkyEnemy1")),
    ("Friends", "S", ("SkyFriend0",)),
    ("Mosquitos", "S", ("Mosquito0", "Mosquito1", "Mosquito2")),
)
spawned = [0]


def Spot(index):
    # Rows across both rooms, 200 apart.
    return (ROWS_X[index % len(ROWS_X)], HEIGHT, ROWS_Z[index // len(ROWS_X) % len(ROWS_Z)])


def MakeShip(name, model, position, group):
    ship = Olvex.CreateEntity(name, position[0], position[1], position[2], "Car")
    if ship is None:
        return None
    ship.SetModel(model)
    ship.WRadius = ship.VRadius = RADIUS
    SampleAI.RoomShip(ship)
    ship.isWpn00 = 3
    ship.Ammo00 = 100.0
    OAI.EnableAIVehicle(name, 1, *BEHAVIOUR)
    ship.EntityList = group
    return ship


def Start():
    Olvex.SetSaveVar("RobotsControlledByBoss", "0")
    Olvex.Set("OnTaunt", "SampleSkyGroups.OnTaunt")
    Olvex.Set("OnNeedMoreTraffic", "SampleSkyGroups.OnNeedMoreTraffic")
    Olvex.Set("iTrafficNumber", TRAFFIC)
    index = 0
    for group, model, names in GROUPS:
        for name in names:
            position = Spot(index)
            index += 1
            ship = MakeShip(name, model, position, group)
            if ship is None:
                continue
            if group == "OutCop":
                if ship.snd_n <= SIREN_SLOT:
                    ship.snd_n = SIREN_SLOT + 1
                setattr(ship, "snd%02d_name" % SIREN_SLOT, "Sounds/FX/Siren.wav")
                setattr(ship, "snd%02d_loop" % SIREN_SLOT, 1)
                setattr(ship, "snd%02d_vol0" % SIREN_SLOT, 1.0)
            elif group == "Mosquitos":
                ship.LLogicLairPos = position
    Olvex.Print("SampleSkyGroups: %d ships in the sky groups, traffic wanted %d\n" % (index, TRAFFIC))
    Olvex.AddScheduledFunc(Olvex.GetTime() + REPORT_EVERY, Report, (), "SampleSkyGroups.Report")


def OnNeedMoreTraffic(missing):
    # Each new ship joins the traffic tracks from the last row.
    for n in range(missing):
        name = "SkyTraffic%d" % spawned[0]
        ship = MakeShip(name, "S", Spot(16 + spawned[0] % 8), "Traffic")
        spawned[0] += 1
        if ship is not None:
            ship.Traf_Type = "Light"
            OAI.SetStateVehicle(4, name)
    Olvex.Print("SampleSkyGroups: %d traffic ships asked for\n" % missing)


def OnTaunt(ship, race, kind):
    text = "%s (%s): taunt %d" % (ship or "somebody", race, kind)
    OScorer.SetSpeechText(text, 3.0, 255, 255, 128)
    Olvex.Print("SampleSkyGroups: %s\n" % text)


def Count(group):
    return Olvex.EntityListGet(group, "Num") or 0


def Report():
    traffic = Count("Traffic") + Count("FightingTraffic") + Count("EnemiesTraffic")
    engaged = [name for name in GROUPS[1][2] if OAI.GetStateVehicle(name) == FIGHTING]
    hunting = [name for name in GROUPS[0][2] if OAI.GetStateVehicle(name) == FIGHTING]
    on, level, grow = Olvex.GetAlarm()
    Olvex.Print("SampleSkyGroups: traffic %d, police %d (alarm %d, fighting %d), enemies fighting: %s\n" %
                (traffic, Count("OutCop"), on, len(hunting), ", ".join(engaged) or "none"))
    Olvex.AddScheduledFunc(Olvex.GetTime() + REPORT_EVERY, Report, (), "SampleSkyGroups.Report")
