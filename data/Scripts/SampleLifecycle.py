# The sample level's character lifecycle: a teleport pad beside the player's
# start beams "Arrival" down when the corner opens, and a conversor booth
# stands next to it. The Walk key MissionInfo makes the arrival pay the crate
# beside the pad (a stream of coins) and PrevAction kills it (the death
# effect). Imported by Init.py; the corner opens by itself OPEN_AFTER seconds
# into the level, once the level's first views have been seen as they were
# (the teleport's column of glows fills much of the view).
import OFX
import OInput
import Olvex

# pool GVar: effect type of its objects
POOLS = {"FXMoneyTransferFile": 83, "FXCharacterSputnikFile": 60, "FXCharacterDeathFile": 61,
         "FXCharacterConversorFile": 62, "FXCharacterConversionFile": 63, "FXCharacterTeleportFile": 64,
         "FXFunctionarySpecialActionFile": 74, "FXMaintenanceWorkFile": 75}
PAD_MODEL = "Models/Misc/Lifecycle/TeleportPad.M3D"
CONVERSOR_MODEL = "Models/Misc/Lifecycle/Conversor.M3D"
PAY_TIME = 2.0
OPEN_AFTER = 20.0
DOWN = 2


def Start():
    for gvar, kind in POOLS.items():
        Olvex.SetDebrisSys(Olvex.Get(gvar), 2, 1000000.0, 1.0, 1.0, 0.0, 0, kind)
    x, y, z = 0.0, 95.0, 0.0
    player = Olvex.GetEntity("Player")
    if player is not None:
        x, y, z = player.Pos
    x, z = x + 300, z - 300
    pad = Olvex.CreateEntity("TeleportPad", x, y - 95, z, "WithLife")
    pad.SetModel(PAD_MODEL)
    booth = Olvex.CreateEntity("Conversor", x + 300, y - 95, z, "WithLife")
    booth.SetModel(CONVERSOR_MODEL)
    crate = Olvex.CreateEntity("PayCrate", x - 200, y - 95, z, "WithLife")
    crate.SetModel("Models/Misc/Crate.M3D")
    arrival = Olvex.CreateEntity("Arrival", x, y, z, "WalkChar")
    arrival.ActCtrl = "Human"
    Olvex.SetCallFunc("!FXCharacterTeleport")
    Olvex.AddParams("Arrival")
    Olvex.AddParams("TeleportPad")
    Olvex.AddParami(DOWN)
    Olvex.Execute()
    OInput.Bind(0, "Walk", "MissionInfo", "SampleLifecycle.Pay")
    OInput.Bind(0, "Walk", "PrevAction", "SampleLifecycle.Kill")
    Olvex.Print("SampleLifecycle: Arrival beams down on %s\n" % pad.Name)


def Pay(*args):
    if Olvex.GetEntity("Arrival") is not None and Olvex.GetEntity("PayCrate") is not None:
        OFX.MoneyTransfer("Arrival", "PayCrate", PAY_TIME)


def Kill(*args):
    if Olvex.GetEntity("Arrival") is not None:
        OFX.EmbeddedSet("Arrival", "CharacterDeath")


Olvex.AddScheduledFunc(Olvex.GetTime() + OPEN_AFTER, Start, (), "SampleLifecycle.Start")
