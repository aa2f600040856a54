# A deathmatch on the sample level in network play. The server gives every
# player that joins a ship at a spawn point in the flight hall (the host too,
# as "net256"), counts a frag for the attacker of every ship that dies, sends
# the scores to all and puts the dead ship back at a spawn point after a few
# seconds. A client flies the ship the server gave it with its own keys from
# a camera behind it, makes its copies of the server's missiles, and shows
# the scores. The level's single-player scenes stay out of a network game.
import OInput
import Olvex
import ONet
import OScorer
import OWeap
import SampleMissiles
import SampleShip
import SampleWeapons

PLAYER = 0
HOST_SLOT = 256
SPAWNS = ((1500.0, 2000.0, -5000.0), (-1500.0, 2000.0, -5000.0), (4500.0, 2000.0, -5000.0),
          (1500.0, 2000.0, -9000.0), (-1500.0, 2000.0, -9000.0), (4500.0, 2000.0, -9000.0),
          (-4500.0, 2000.0, -7000.0), (7500.0, 2000.0, -7000.0))
RADIUS = 40.0
LIFE = 100
RESPAWN_AFTER = 3.0  # seconds
# A player whose client falls silent (killed, unplugged) leaves the match
# after this many milliseconds rather than the default four minutes.
SILENCE_MS = 10000
MISSILE_KINDS = ("Swarm", "Inferno")
frags = {}
spawned = [0]


def InNetPlay():
    return ONet.IsServer() or ONet.IsClient()


def Start(level):
    SampleShip.FillTables()
    SampleWeapons.LoadSounds()
    SampleWeapons.BindLaser()
    SampleMissiles.BindWeapons()
    Olvex.Set("NetTimeOut", SILENCE_MS)
    if ONet.IsServer():
        StartServer()
    else:
        StartClient()


# -- Server ---------------------------------------------------------------

def StartServer():
    frags.clear()
    Olvex.Set("OnClientJoin", "SampleNetMatch.OnJoin")
    Olvex.Set("OnClientExit", "SampleNetMatch.OnExit")
    host = ONet.GetBotName()
    ship = Olvex.CreateEntity(host, 0.0, 0.0, 0.0, "Car")
    if ship is None:
        return
    Spawn(host)
    ship.UsrControl = PLAYER
    Follow(host)
    Olvex.Print("SampleNetMatch: the host flies %s\n" % host)


def Spawn(name):
    ship = Olvex.GetEntity(name)
    if ship is None:
        return
    ship.SetModel("S")
    ship.WRadius = ship.VRadius = RADIUS
    ship.MaxLife = ship.Life = ship.PrevLife = LIFE
    SampleWeapons.Arm(ship)
    ship.isWpn05 = 5  # Swarm mounts A and C
    ship.Ammo02 = 12.0
    ship.OnDeath = "SampleNetMatch.OnDeath"
    ship.Active = 1
    ship.Pos = SPAWNS[spawned[0] % len(SPAWNS)]
    ship.Ang = (0, 0, 0)  # the nose down the hall
    ship.Vel = (0, 0, 0)
    ship.ForceAll = 1  # its client takes the spawn point
    spawned[0] += 1
    frags.setdefault(name, 0)
    ONet.ModifyUsrData(int(name[3:]))


def OnJoin(entity, model, life, player, pilot, motor0, motor1, motor2, motor3, weapons, team):
    Spawn(entity)
    Olvex.Print("SampleNetMatch: %s joined as %s\n" % (player, entity))
    SendScores()


def OnExit(entity, model, player):
    frags.pop(entity, None)
    Olvex.Print("SampleNetMatch: %s left\n" % entity)
    SendScores()


def OnDeath(name, attacker):
    if attacker != name and attacker in frags:
        frags[attacker] += 1
    Olvex.Print("SampleNetMatch: %s destroyed by %s\n" % (name, attacker or "-"))
    SendScores()
    Olvex.AddScheduledFunc(Olvex.GetTime() + RESPAWN_AFTER, Respawn, (name,), "SampleNetMatch.Respawn")


def Respawn(name):
    if name in frags:
        Spawn(name)


def ScoreLine():
    return "Scores " + " ".join("%s=%d" % (name, frags[name]) for name in sorted(frags))


def SendScores():
    line = ScoreLine()
    ShowScores(line)
    ONet.SendUsrString(-1, line)


# -- Client ---------------------------------------------------------------

def StartClient():
    # A client fires what the server launches: the launch sound and clock.
    for index, kind in ((SampleMissiles.SWARM, "Swarm"), (SampleMissiles.INFERNO, "Inferno")):
        OWeap.SetSWeap(index, "OnFire", "!%sClientFire" % kind)
    Olvex.Set("ClientSetPlayer", "SampleNetMatch.OnOwnShip")
    Olvex.Set("ClientSetConfig", "SampleNetMatch.OnShipConfig")
    Olvex.Set("ClientCreate", "SampleNetMatch.OnCreate")
    Olvex.Set("ClientAfterCreate", "SampleNetMatch.OnAfterCreate")
    Olvex.Set("OnUsrString", "SampleNetMatch.OnServerString")


def OnOwnShip(name):
    ship = Olvex.GetEntity(name)
    if ship is None:
        return
    ship.UsrControl = PLAYER
    Follow(name)
    Olvex.Print("SampleNetMatch: flying %s\n" % name)


def OnShipConfig(name, model, life, player, pilot, motor0, motor1, motor2, motor3, weapons, team):
    ship = Olvex.GetEntity(name)
    if ship is None:
        return
    # The server sends the ship's model by its name, as the host set it.
    if model:
        ship.SetModel(model)
    ship.WRadius = ship.VRadius = RADIUS


def OnCreate(name, resource):
    if resource in MISSILE_KINDS:
        OWeap.NetExec("Create" + resource, name)


def OnAfterCreate(name, resource):
    if resource in MISSILE_KINDS:
        OWeap.NetExec("SetUp" + resource, name)


def OnServerString(sender, text):
    if text.startswith("Scores"):
        ShowScores(text)


# -- Both -----------------------------------------------------------------

def Follow(name):
    # The ship keys fly it.
    OInput.SetActionSet("Racer")
    camera = Olvex.GetEntity("MatchCam") or Olvex.CreateEntity("MatchCam", 0.0, 0.0, 0.0, "FCam")
    camera.CamDist = 300
    camera.CamAng = -15
    camera.Target = name
    Olvex.SetCam(PLAYER, "MatchCam")


def ShowScores(line):
    OScorer.SetLabelText(line, 0)
    Olvex.Print("SampleNetMatch: %s\n" % line)
