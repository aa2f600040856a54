# The walking character's HUD of the sample level for player 0: the special
# action panel with the nurse's hammer and her energy, the police alarm meter, the talking
# head "Betty", the monitor, the mission map with the primary objective
# raised, and the news rendered for the city's screens. The items show
# while the view is the walking player's (Show). ShowMission() names
# the next mission's station for a while, PlaceScreen() puts a wall screen
# beyond the walking player (it stands in the player's way, so the level does
# not place it by itself), and Alarm() raises the police alarm: the meter
# flashes and the screen turns red.
import math

import Olvex
import OScorer
from SampleHUD import HUD, PLAYER, TABS, Add, Set

HEAD = "Models/Heads/Betty/Betty"
PANELS = "2D/HUD/CharPanels.alpha.tga"
MONITOR = "2D/HUD/Monitor.alpha.tga"
# The screen's rounded corners, its glass and its rolling band.
MONITOR_MASK = "2D/HUD/MonitorMask.alpha.tga"
MONITOR_GLASS = "2D/HUD/MonitorFrame.alpha.tga"
MONITOR_BAND = "2D/HUD/MonitorBand.alpha.tga"
ITEMS = ("SpecialAction", "CopMeter", "Head", "Monitor", "Mission")


def Start():
    # Betty relaxes (0) and talks (1).
    OScorer.AddModel(PLAYER, "Betty", HEAD, HEAD, 2, 12.0, 0.0, 1)
    # The nurse's hammer: ready once her energy is nearly full, lit while she
    # swings it; her energy gauge beside it.
    Add("SpecialAction", "SpecialAction", (("Sprite", PANELS), ("X", 20), ("Y", 140), ("CharAction", 0),
                                           ("BackIndex", 1), ("BackOffX", 0), ("BackOffY", 0),
                                           ("EnergyBackIndex", 0), ("EnergyBarIndex", 2), ("EnergyBarOffX", 58),
                                           ("EnergyBarOffY", 8), ("BatteryBarIndex", 3), ("BatteryBarOffX", 8),
                                           ("BatteryBarOffY", 48), ("IconSprite1", PANELS), ("IconIndex", 4),
                                           ("IconOffX", 12), ("IconOffY", 10), ("IconIndexSprite0", 99)))
    for prefix, colour in (("Inactive", (90, 90, 90, 200)), ("Active", (251, 241, 174, 255)),
                           ("Glow", (255, 255, 255, 255))):
        Set("SpecialAction", tuple((prefix + "Color" + channel, value)
                                   for channel, value in zip(("Red", "Green", "Blue", "Alpha"), colour)))
    # The meter's plate, its bar and the siren over it, at the right edge.
    Add("CopMeter", "CopMeter", (("Sprite", PANELS), ("X", 580), ("Y", 128), ("BackIndex", 5), ("BackOffX", -10),
                                 ("LightIndex", 7), ("LightOffX", 10), ("LightOffY", 12), ("BarIndex", 6),
                                 ("BarOffX", 2), ("BarOffY", 22)))
    Add("Head", "Head", (("X", 500), ("Y", 20), ("VW", 120.0), ("VH", 100.0), ("HeadModel", "Betty"),
                         ("HeadAnimIndex", 1)))
    Add("Monitor", "Monitor", (("X", 500), ("Y", 240), ("PanelSprite", MONITOR), ("MaskSprite", MONITOR_MASK),
                               ("FrameSprite", MONITOR_GLASS), ("StaticSprite", MONITOR_BAND),
                               ("ObjetiveSprite", HUD), ("ObjetiveIndex", 3), ("NoiseSprite", "2D/Noise.tga"),
                               ("Text", "Betty here. Hold Action to wind the hammer up."), ("TargetView", 1)))
    Add("Mission", "Mission", (("File", HUD), ("X", 20), ("Y", 230), ("BackIndex", 10), ("PrimaryIndex", 13),
                               ("SecondaryIndex", 13), ("TabSprite", TABS), ("TabSpriteIndex", 1),
                               ("TabRed", 0), ("TabGreen", 0), ("TabBlue", 40), ("TabAlpha", 170),
                               ("TextRed", 255), ("TextGreen", 255), ("TextBlue", 255)))
    Set("Mission", (("ForceMap", "Downtown"), ("Status0", 1)))
    Olvex.Set("NewsPanelActive", 1)
    Olvex.Set("NewsPanelShowHead", 1)
    # Shown while the view is the walking player's (SampleWalker.Take).
    for item in ITEMS:
        Set(item, (("Visible", 0),))
    Olvex.Print("SampleCharHud: panel, meter, head, monitor, mission map and news are shown\n")


def Show():
    for item in ITEMS:
        Set(item, (("Visible", 1),))


def ShowMission():
    Set("Mission", (("SolidTime", 5.0), ("BlinkTime", 1.0)))


def PlaceScreen():
    # Beyond the walking player as its follow camera sees it.
    player = Olvex.GetEntity("Player")
    camera = Olvex.GetEntity("PlayerCam")
    if player is None or camera is None:
        return
    p, c = player.Pos, camera.Pos
    dx, dz = p[0] - c[0], p[2] - c[2]
    d = math.hypot(dx, dz) or 1.0
    screen = Olvex.CreateEntity("NewsScreen", p[0] + 300 * dx / d, p[1] - 95, p[2] + 300 * dz / d, "Obj")
    if screen is not None:
        screen.SetModel("Models/Misc/NewsScreen/NewsScreen.M3D")


def Alarm():
    Olvex.SetAlarm(1)
    Olvex.Print("SampleCharHud: the police alarm is raised\n")
