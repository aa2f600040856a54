# A tour of the sample level, started with -PythonExecute:import SampleTour.
# It plays the level as a player would: the menu is walked with the keys a
# player presses (Down, Down, Enter), then it takes the ship and fires each
# of its weapons at the target drone, lands the walking player and walks it,
# lets the hall tower talk, raises the police alarm and ends the program. At
# each stop it saves a screenshot ("Tour<n><Stop>.pcx") and logs a line
# "SampleTour: stop <n> <Stop>: <what it found>".
import Olvex
import OInput
import OScorer
import SampleCharHud
import SampleHUD
import SampleLogic
import SampleMenu
import SampleShip
import SampleWalker

PLAYER = 0
KEY_HOLD = 0.15  # seconds a key stays down
KEY_GAP = 0.35   # seconds between two keys
SETTLE = 1.0     # seconds a stop waits before its picture
FIRE_HOLD = 1.2  # seconds the fire key stays down for each weapon
WEAPON_PAUSE = 0.8
# The ship faces the drone through the doorway.
SHIP_AT = (300.0, 150.0, 500.0)
SHIP_ANG = (0.0, -90.0, 0.0)
DRONE = "LaserTarget"
# Life enough for every weapon's volley: a drone destroyed by one weapon
# would show nothing of the next, and what each takes is told apart.
DRONE_LIFE = 5000
stops = []
state = {"keys": [], "weapon": 0, "stop": 0}


def Later(seconds, function, args=()):
    Olvex.AddScheduledFunc(Olvex.GetTime() + seconds, function, args, "SampleTour")


def Stop(name, found):
    # The picture and the log line of a stop.
    state["stop"] += 1
    shot = "Tour%d%s" % (state["stop"], name)
    Olvex.ScreenShot(shot)
    stops.append(name)
    Olvex.Print("SampleTour: stop %d %s: %s\n" % (state["stop"], name, found))


def PressKeys(keys, then):
    # One key at a time, held and let go as a player's finger does.
    state["keys"] = list(keys)
    state["then"] = then
    NextKey()


def NextKey():
    if not state["keys"]:
        Later(SETTLE, state["then"])
        return
    key = state["keys"].pop(0)
    OInput.PressKey(key, 1)
    Later(KEY_HOLD, ReleaseKey, (key,))


def ReleaseKey(key):
    OInput.PressKey(key, 0)
    Later(KEY_GAP, NextKey)


# -- The menu --------------------------------------------------------------------

def Menu():
    # The keys go to the menu as a player's would.
    OInput.SetActionSet("Menu")
    SampleMenu.Show()
    Later(SETTLE, PressKeys, (("DOWN", "DOWN", "RETURN"), MenuSeen))


def MenuSeen():
    Stop("Menu", "action set %s" % OInput.GetActionSet())
    Later(0.2, Ship)


# -- The ship and its weapons -----------------------------------------------------

def Ship():
    OScorer.Clear(PLAYER)
    SampleHUD.Show()
    OInput.SetActionSet("Racer")
    ship = Olvex.GetEntity("PlayerShip")
    ship.Pos = SHIP_AT
    ship.UsrControl = 0
    # The Inferno's mounts too: the ship carries every weapon of the table.
    ship.isWpn06 = 15
    Olvex.SetCam(0, "ShipCam")
    Later(SETTLE, ShipSeen)


def ShipSeen():
    ship = Olvex.GetEntity("PlayerShip")
    x, y, z = ship.Pos
    Stop("Ship", "view %s, ship at %.0f %.0f %.0f, life %d" % (Olvex.GetCam(0), x, y, z, ship.Life))
    drone = Olvex.GetEntity(DRONE)
    if drone is not None:
        drone.Life = DRONE_LIFE
    state["lives"] = [DroneLife()]
    Later(0.2, NextWeapon)


def DroneLife():
    drone = Olvex.GetEntity(DRONE)
    return drone.Life if drone is not None else 0


def NextWeapon():
    index = state["weapon"]
    if index >= len(SampleShip.WEAPONS):
        Stop("Weapons", "drone life %s" % " ".join(str(life) for life in state["lives"]))
        Later(0.2, Walker)
        return
    ship = Olvex.GetEntity("PlayerShip")
    ship.AcWeap = index
    # Every volley from the same spot and heading, the nose on the drone.
    ship.Pos = SHIP_AT
    ship.Ang = SHIP_ANG
    ship.Vel = (0.0, 0.0, 0.0)
    # Each weapon fires full: the weapons before it share its ammunition.
    ammo = SampleShip.WEAPON_AMMO[index]
    setattr(ship, "Ammo%02d" % ammo, float(SampleShip.AMMO[ammo][1]))
    OInput.PressKey("LCONTROL", 1)
    Later(FIRE_HOLD, Fired, (index,))


def Fired(index):
    OInput.PressKey("LCONTROL", 0)
    ship = Olvex.GetEntity("PlayerShip")
    Olvex.Print("SampleTour: fired %s (weapon %d), drone life %d -> %d\n"
                % (SampleShip.WEAPONS[index], ship.iWeap, state["lives"][-1], DroneLife()))
    Later(WEAPON_PAUSE, Hit, (index,))


def Hit(index):
    state["lives"].append(DroneLife())
    state["weapon"] = index + 1
    NextWeapon()


# -- The walking player -----------------------------------------------------------

def Walker():
    ship = Olvex.GetEntity("PlayerShip")
    ship.UsrControl = -1
    player = Olvex.GetEntity("Player")
    player.UsrControl = 0
    # The menu cleared the walking HUD's items: they come back.
    SampleCharHud.Start()
    SampleWalker.Take()
    Later(SETTLE, Walk)


def Walk():
    # Forward for a second and a half.
    state["from"] = Olvex.GetEntity("Player").Pos
    OInput.PressKey("W", 1)
    Later(1.5, Walked)


def Walked():
    OInput.PressKey("W", 0)
    Later(0.5, WalkerSeen)


def WalkerSeen():
    player = Olvex.GetEntity("Player")
    x, y, z = player.Pos
    fx, fy, fz = state["from"]
    walked = ((x - fx) ** 2 + (z - fz) ** 2) ** 0.5
    Stop("Walker", "view %s, walked %.0f, %.0f above the floor" % (Olvex.GetCam(0), walked, player.FloorDist))
    Later(0.2, Talk)


def Talk():
    SampleHUD.Speak()
    Later(SETTLE + 1.0, TalkSeen)


def TalkSeen():
    Stop("Talk", "speech shown")
    Later(0.2, Alarm)


# -- The alarm and the end --------------------------------------------------------

def Alarm():
    SampleLogic.ShowStatus()
    SampleLogic.RaiseAlarm()
    Later(SETTLE, AlarmSeen)


def AlarmSeen():
    on, level, grow = Olvex.GetAlarm()
    Stop("Alarm", "alarm %d, level %d%%" % (on, int(level * 100)))
    Later(0.2, End)


def End():
    Olvex.Print("SampleTour: the tour ends after %d stops: %s\n" % (len(stops), " ".join(stops)))
    Olvex.Exit()


Later(0.5, Menu)
