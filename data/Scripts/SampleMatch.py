# A capture-the-flag match in the sample level's second room, started by the
# menu's Match button: two AI drones of the enemies ("CTFEnemies"), the first
# their leader racing to the flag pick-up that LeaderFlag names, and two of
# the player's friends ("CTFFriends"). The game's group logics send the
# teams against each other; while the match runs each ship's state is
# printed every second.
import OAI
import Olvex
import OScorer
import SampleAI

PLAYER = 0
LEFT = 100
TOP = 200
FLAG = "MatchFlag"
FLAG_AT = (1850.0, 150.0, 500.0)
TEAMS = (
    ("CTFEnemies", (("MatchEnemy0", (1250.0, 150.0, 300.0)), ("MatchEnemy1", (1450.0, 150.0, 300.0)))),
    ("CTFFriends", (("MatchFriend0", (1250.0, 150.0, 700.0)), ("MatchFriend1", (1450.0, 150.0, 700.0)))),
)
RADIUS = 40.0
LIFE = 400
# Behaviour: damage to flee, strafe mode, brake, boost to flee, path finding,
# dodge seconds, dodge speed, aim, shot cadence, attack angle, life to heal.
BEHAVIOUR = (0.2, 2, 1, 0, 0, 2, 0.5, 6, 2, 0.8, 0.1)
STATES = ("FREEZE", "GO_TO", "FIGHTING", "IN_ROUTE", "TRAFFIC", "GET_AWAY_STOP", "RACE", "CHASE",
          "FIGHTING_FREEZE", "FIGHTING_HOOK", "FREEZE_OBJ_NOT_ACCESS", "TRAFFIC_INDOOR", "GET_AWAY",
          "LOST_PATH", "LOST_PATH_CHASE", "FREEZE_LOST", "FREEZE_CHANGE_STATE")
REPORT_EVERY = 1.0  # seconds
ships = []


def ShowUnlessScripted():
    # As the menu: a run given a script line of its own starts past it.
    if Olvex.Get("PythonExecute") == "print('No PythonExecute')":
        AddToMenu()


def AddToMenu():
    OScorer.Add(PLAYER, "Match", "Button", 1)
    OScorer.Set(PLAYER, "Match", "File", "2D/Menu/Button.alpha.tga")
    OScorer.Set(PLAYER, "Match", "Text", "Match")
    OScorer.Set(PLAYER, "Match", "XAlignCenter", LEFT)
    OScorer.Set(PLAYER, "Match", "Y", TOP)
    OScorer.Set(PLAYER, "Match", "Hint", "Bots play capture the flag")
    OScorer.Set(PLAYER, "Match", "OnAccept", "SampleMatch.OnAccept")
    OScorer.Set(PLAYER, "Match", "Right", "Start")
    OScorer.Set(PLAYER, "Start", "Left", "Match")


def OnAccept(player, name):
    # Back to the game: the match plays in the second room.
    Olvex.Print("SampleMatch: %s accepted\n" % name)
    OScorer.Clear(player)
    OScorer.SetLabelText("", 0)
    Start()


def Start():
    # One match a level: the flag stays until the level ends.
    if Olvex.GetEntity(FLAG) is not None:
        return
    del ships[:]
    flag = Olvex.CreateEntity(FLAG, FLAG_AT[0], FLAG_AT[1], FLAG_AT[2], "item")
    if flag is not None:
        flag.SetModel("Models/Items/Ener.M3D")
        flag.Radius = 80.0
    for group, members in TEAMS:
        for name, position in members:
            ship = Olvex.CreateEntity(name, position[0], position[1], position[2], "Car")
            if ship is None:
                continue
            ship.SetModel("S")
            ship.WRadius = ship.VRadius = RADIUS
            SampleAI.RoomShip(ship)
            ship.MaxLife = ship.Life = ship.PrevLife = LIFE
            ship.isWpn00 = 3
            ship.Ammo00 = 100.0
            OAI.EnableAIVehicle(name, 1, *BEHAVIOUR)
            ship.EntityList = group
            ships.append(name)
    leader = Olvex.GetEntity(TEAMS[0][1][0][0])
    if leader is not None:
        leader.LLogicIsLeader = 1
    # The groups' logics choose every order: the leader races to the flag,
    # the others attack and defend.
    Olvex.Set("LeaderFlag", FLAG)
    Olvex.Print("SampleMatch: %s against %s, %s leads to %s\n"
                % (" ".join(n for n, _ in TEAMS[0][1]), " ".join(n for n, _ in TEAMS[1][1]), TEAMS[0][1][0][0], FLAG))
    Olvex.AddScheduledFunc(Olvex.GetTime() + REPORT_EVERY, Report, (), "SampleMatch.Report")


def StateName(state):
    return STATES[state] if 0 <= state < len(STATES) else str(state)


def Report():
    for name in ships:
        ship = Olvex.GetEntity(name)
        if ship is None:
            continue
        target = ship.AI_Target if ship.AI_Target else "-"
        Olvex.Print("SampleMatch: %s %s %s life %d\n" % (name, StateName(OAI.GetStateVehicle(name)), target, ship.Life))
    Olvex.AddScheduledFunc(Olvex.GetTime() + REPORT_EVERY, Report, (), "SampleMatch.Report")
