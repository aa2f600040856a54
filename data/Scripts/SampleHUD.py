# The sample level's flight HUD for player 0: the status block, the radar
# over the plan of the flight hall, the gun sight, the target marks, the
# weapon panel, the waypoint to a buoy in the hall and the talk item with a
# five-line speech whose end is logged. The laser's target ship is the
# player ship's target.
import Olvex
import OScorer
import OSound

PLAYER = 0
HUD = "2D/HUD/Hud.alpha.tga"
TABS = "2D/Menu/Tabs.alpha.tga"
SOUNDS = ("LifeDanger", "Regeneration", "InitRegeneration", "EndRegeneration", "NoAmmo", "SwitchTarget")
SPEECH = ("Pilot, this is the hall tower. The buoy at the far end marks your course. "
          "The ship ahead of you is a target drone: lock on and try the laser. "
          "Mind your hull, the gauge on the left shows what is left of it. "
          "The radar shows the hall from above and the drone in red. Good flying.")
# Radar marker slots and the frames of the marker atlas they show.
RADAR_ICONS = {0: 1, 1: 3, 3: 3, 4: 1, 5: 2, 8: 6, 9: 4, 10: 5, 11: 4, 12: 6, 13: 6, 14: 6, 22: 4}


def Set(item, values):
    for name, value in values:
        OScorer.Set(PLAYER, item, name, value)


def Add(item, kind, values):
    OScorer.Add(PLAYER, item, kind, 1)
    Set(item, values)


def Start():
    for name in SOUNDS:
        OSound.LoadSound("Sounds/FX/HUD/%s.wav" % name)
    buoy = Olvex.CreateEntity("Buoy", 1500.0, 1200.0, -12000.0, "Obj")
    if buoy is not None:
        buoy.SetModel("Models/Misc/MMission/MMission.M3D")
    Olvex.Set("CurrentWaypointName", "Buoy")
    ship = Olvex.GetEntity("PlayerShip")
    drone = Olvex.GetEntity("LaserTarget")
    if ship is not None and drone is not None:
        ship.TgType = "green"
        drone.TgType = "red"
        ship.Target = drone.Name
    Show()
    # The tower speaks a second into the level.
    Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, Speak, ())


def Speak():
    # The walking HUD's monitor shows Betty's head while the line lasts.
    OScorer.SetHeadMonitor("Betty", "Hall tower", 1)
    OScorer.SetSpeechText(SPEECH, 12.0, 174, 229, 251)
    OScorer.SetSpeechCallback("SampleHUD.SpeechEnded", ("a", 1.5, 2))


def SpeechEnded(text, value, count):
    Olvex.Print("SampleHUD: the speech ended (%s, %.1f, %d)\n" % (text, value, count))


def Show():
    Add("Status", "Status", (("Sprite", HUD), ("X", 20), ("Y", 20), ("BackIndex", 10), ("BackOffX", 0),
                             ("BackOffY", 0), ("LifeIconIndex", 11), ("LifeIconOffX", 0), ("LifeIconOffY", 20),
                             ("HullIconIndex", 12), ("HullIconOffX", 20), ("HullIconOffY", 40),
                             ("LifeTextOffX", 70), ("LifeTextOffY", 2), ("LifeFont", "OlvexMedium")))
    # The radar's map pictures are read when the item is made.
    Olvex.Set("FileNameMap2D", "2D/Maps/Flight%d.tga")
    Add("Radar", "Radar", (("X", 20), ("Y", 350), ("RadarSprite", "2D/HUD/Radar.alpha.tga"),
                           ("MaskSprite", "2D/HUD/RadarMask.alpha.tga"), ("NoiseSprite", "2D/Noise.tga"),
                           ("IconsSprite", "2D/HUD/RadarIcons.alpha.tga"), ("Map2dScale", 150.0)))
    for slot, frame in RADAR_ICONS.items():
        Set("Radar", (("IconAc", slot), ("IconIndex", frame)))
    Add("Cannon", "Cannon", (("Sprite", HUD), ("CrossHairIndex", 1)))
    for weapon in range(7):
        Set("Cannon", (("AimAc", weapon), ("AimIndex", 2)))
    Add("Target", "Target", (("Sprite", HUD), ("TargetRectIndex", 3), ("TargetArrowIndex", 5),
                             ("EnemyFireIndex", 7)))
    Add("Waypoint", "Waypoint", (("Sprite", HUD), ("WaypointRectIndex", 3), ("WaypointArrowIndex", 5),
                                 ("WaypointDotIndex", 8)))
    Add("Weapon", "Weapon", (("Sprite", HUD), ("Weapons3DSprite", HUD), ("X", 540), ("Y", 400), ("BackIndex", 10),
                             ("WeaponIconOffX", 4), ("WeaponIconOffY", 4), ("AmmoIconOffX", 50), ("AmmoIconOffY", 4),
                             ("AmmoTextOffX", 60), ("AmmoTextOffY", 30), ("SlotsOffX", 4), ("SlotsOffY", 40),
                             ("SlotsIndex0", 15), ("SlotsIndex1", 16), ("TabSprite", TABS), ("TabSpriteIndex", 1)))
    for weapon in range(7):
        Set("Weapon", (("WeaponIconAc", weapon), ("WeaponIconIndex", 21 + weapon)))
    for ammo in range(5):
        Set("Weapon", (("AmmoIconAc", ammo), ("AmmoIconIndex", 19)))
    # The speech box: dark under the speech's light blue, at the top of the
    # view, where it hides nothing of the ship low in the middle, and below
    # the label line at the very top. Its three lines stand above (X, Y).
    Add("Talk", "Talk", (("X", 320), ("Y", 100), ("TabSprite", TABS), ("TabSpriteIndex", 1), ("TabVisible", 1),
                         ("TabRed", 0), ("TabGreen", 0), ("TabBlue", 40), ("TabAlpha", 190)))
    Olvex.Print("SampleHUD: the flight HUD is shown\n")
