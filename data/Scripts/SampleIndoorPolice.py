# The sample level's indoor police: in the second room a sentinel,
# "Sentinel1", watches, two Gears stand by, and a small police officer,
# "Police3", keeps watch in the flight hall just beyond the second room's
# front wall: a Fusion needs free room around the officer (walls, glass and
# other characters keep it from starting), and the second room has none.
# The level binds CreateGear and CreatePolice, so officers turn into Gears
# and back: an officer on duty who sees the wanted player where no Gear can
# reach him turns into one. The menu's "Disguise" button dresses the player
# as a police officer, a character the police do not allow, and calls the
# officer on duty: the sentinel that sees the player accuses him and the
# nearest Gear attacks.
import Olvex
import OAI
import OInput
import SampleKinds

SENTINEL = ("Sentinel1", (1250.0, 95.0, 700.0), 0)
GEARS = (("Gear1", (1350.0, 95.0, 760.0), 0), ("Gear2", (1650.0, 95.0, 640.0), 180))
# His Gear, made by a Fusion, is "Gear3": no standing Gear has that name.
OFFICER = ("Police3", (900.0, 95.0, -400.0))
# The characters the police let walk around; the disguise is none of them.
ALLOWED = ",Nurse,Human,Dtritus,"
DISGUISE = "Police"
STATIC_CHAR = 0


def Start():
    Olvex.Set("CreateGear", "SampleIndoorPolice.CreateGear")
    Olvex.Set("CreatePolice", "SampleIndoorPolice.CreatePolice")
    name, position, yaw = SENTINEL
    SampleKinds.MakeKind(name, "Sentinel", position, yaw).EntityList = "Sentinel"
    for name, position, yaw in GEARS:
        SampleKinds.MakeKind(name, "Gear", position, yaw).EntityList = "Gear"
    name, (x, y, z) = OFFICER
    CreatePolice(name, x, y, z)
    Olvex.Print("SampleIndoorPolice: %s watches, %s and %s stand by, %s keeps the hall\n" %
                (SENTINEL[0], GEARS[0][0], GEARS[1][0], OFFICER[0]))


def CreateGear(name, x, y, z):
    SampleKinds.MakeKind(name, "Gear", (x, y, z), 0).EntityList = "Gear"


def CreatePolice(name, x, y, z):
    SampleKinds.MakeKind(name, "Police", (x, y, z), 0).EntityList = "PoliceSmall"


def OnDuty(name):
    # Only an officer led by the AI, which may place him again, can fuse. He
    # stands his ground: a standing character is never placed elsewhere (a
    # walking one out of view would be placed near the camera). The level's
    # other AI walkers run as before until the disguise calls him.
    officer = Olvex.GetEntity(name)
    if officer is None:
        return
    OAI.EnableAIChar(name, 1, 0)
    officer.AI_Repos = 1
    OAI.SetStateChar(STATIC_CHAR, name)


def Disguise():
    # The player leaves the ship and walks; the alarm only runs in a playing
    # action set, the walker's.
    ship = Olvex.GetEntity("PlayerShip")
    if ship is not None:
        ship.UsrControl = -1
    OInput.SetActionSet("Walk")
    Olvex.Set("GuaranteedChars", ALLOWED)
    OnDuty(OFFICER[0])
    player = Olvex.GetEntity("Player")
    if player is not None:
        player.ActCtrl = DISGUISE
    Olvex.Print("SampleIndoorPolice: the player wears %s\n" % DISGUISE)
