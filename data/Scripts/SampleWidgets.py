# The menu widgets of the sample level: the neon logo over the title menu,
# an Options page with one item of every widget kind (a name typed on the
# keyboard, a briefing that types itself, a clock, a bar, a volume slider,
# tabbed frames, the emblem, a circuit and the player's ship turning in its
# hangar) that fades in, and the wind of flight.
import Olvex
import OInput
import OScorer
import OSound
from SampleHUD import Add, PLAYER

W = "2D/Widgets/"
BRIEFING = "Fly the drone hall, mind the walls. The wind tells you how close they are."
_name = {"shown": None, "line": ""}


def Start():
    for name in ("keyboard1", "keyboard2", "FastFXWind"):
        OSound.LoadSound("Sounds/FX/Widgets/%s.wav" % name)
    AddWind()


def AddWind():
    # Heard while the player's camera follows the ship.
    Add("Wind", "WindFx", ())


def AddLogo():
    # Over the title menu, above its buttons.
    Add("Logo", "TarnveldeMainMenu", (("X", 320), ("Y", -40), ("FileLogo", W + "Logo.alpha.tga"),
                                      ("FileGlow", W + "Glow.alpha.tga"), ("FileNeon", W + "Neon.alpha.tga"),
                                      ("FileLighting", W + "Lighting.alpha.tga")))
    OScorer.Set(PLAYER, "Title", "Y", 172)


def ShowOptions():
    OScorer.Clear(PLAYER)
    OScorer.SetLabelText("", 0)
    Add("Frame", "Tab", (("File", W + "TabCells.alpha.tga"), ("TabSpriteIndex", 1), ("X", 20), ("Y", 20),
                         ("SizeX", 600.0), ("SizeY", 440.0), ("TabInit", 1), ("TabEnd", 12), ("Type", 2)))
    Add("Heading", "Text", (("Text", "Options"), ("X", 70), ("Y", 26), ("Font", "OlvexMedium"), ("Alpha", 0),
                             ("OnRender", "!ScorerSpriteFadeIn")))
    Add("Emblem", "TarnveldeSubMenu", (("X", 540), ("Y", 110), ("Scale", 0.5),
                                       ("FileLogo", W + "EmblemLogo.alpha.tga"),
                                       ("FileGlow", W + "EmblemGlow.alpha.tga"),
                                       ("FileLighting", W + "EmblemLighting.alpha.tga"),
                                       ("FileRingMask", W + "RingMask.alpha.tga"),
                                       ("FileRingReflection", W + "RingReflection.alpha.tga"),
                                       ("FileRingBorder", W + "RingBorder.alpha.tga")))
    Add("Board", "Circuit", (("X", 30), ("Y", 60), ("FileCircuit", W + "Circuit.alpha.tga"),
                             ("FileFlare", W + "Flare.alpha.tga"), ("AlphaCircuit", 120)))
    Add("NameLabel", "Text", (("Text", "Pilot"), ("X", 120), ("Y", 80), ("OnRender", "SampleWidgets.WatchName")))
    Add("Name", "Text", (("Text", "Nobody"), ("X", 200), ("Y", 80), ("MaxInput", 12), ("OnAccept", "!EditText"),
                         ("EditHint", "Type a name and press Enter"), ("Hint", "Your pilot's name"),
                         ("Down", "Volume")))
    Add("Volume", "Slider", (("File", W + "Slider.alpha.tga"), ("BackSpriteIndex", 1), ("SliderSpriteIndex", 2),
                             ("FocusSpriteIndex", 3), ("X", 120), ("Y", 130), ("W", 200), ("H", 32),
                             ("MinValue", 0.0), ("MaxValue", 100.0), ("Value", 60.0),
                             ("OnChange", "SampleWidgets.OnVolume"), ("Up", "Name"), ("Down", "Back")))
    Add("Briefing", "TextTyping", (("Text", BRIEFING), ("X", 120), ("Y", 190), ("Font", "HoratioSmall")))
    Add("Fuel", "Bar", (("IsMultiSprite", 1), ("File", W + "Bar.alpha.tga"), ("MainBarIndex", 1),
                        ("BlackBarIndex", 2), ("BackIndex", 3), ("X", 126), ("Y", 236), ("MaxValue", 100.0),
                        ("Value", 100.0), ("AutoUpdateSpeedFactor", 5.0), ("IsAutoUpdatable", 1)))
    Olvex.Set("TimeSpecialUseTimer", 90.0)
    Add("Clock", "Timer", (("TimerType", "TimeSpecialUse"), ("X", 420), ("Y", 236), ("Font", "BigNumbers")))
    Add("Hangar", "HangarShip", (("File", W + "HangarGrid.alpha.tga"), ("IsMultiSprite", 1), ("GridSpriteIndex", 1),
                                 ("GridColorRed", 255), ("GridColorGreen", 255), ("GridColorBlue", 255),
                                 ("GridColorAlpha", 255), ("X", 120), ("Y", 270), ("W", 256), ("H", 150),
                                 ("TargetName", "PlayerShip"), ("CamDist", 900.0), ("CamFov", 30.0)))
    Add("Back", "Button", (("File", "2D/Menu/Button.alpha.tga"), ("Text", "Back"), ("XAlignCenter", 520),
                           ("Y", 400), ("Hint", "Back to the menu"), ("OnAccept", "SampleWidgets.OnBack"),
                           ("OnRender", "!ScorerSpriteGlow"), ("Up", "Volume")))
    Add("Hint", "Hint", (("X", 320), ("Y", 430), ("TabSprite", "2D/Menu/Tabs.alpha.tga"), ("TabSpriteIndex", 1)))
    Add("Cursor", "Sprite", (("File", "2D/Marker.alpha.tga"), ("Visible", 0)))
    OScorer.SetCursor(PLAYER, "Cursor")
    OScorer.SetDefault(PLAYER, "Name")
    OScorer.SetOnCancel(PLAYER, "SampleWidgets.OnBack")
    _name["shown"] = None
    Olvex.Print("SampleWidgets: the options are shown\n")


def WatchName(player, item):
    # The name field is edited by the game; what the input line reads while
    # it is typed, and the field's new text, are logged once each.
    line = OInput.GetString(PLAYER)
    if line != _name["line"]:
        _name["line"] = line
        if line:
            Olvex.Print("SampleWidgets: the line reads '%s'\n" % line)
    name = OScorer.Get(PLAYER, "Name", "Text")
    if name != _name["shown"]:
        if _name["shown"] is not None:
            Olvex.Print("SampleWidgets: pilot name is '%s'\n" % name)
        _name["shown"] = name


def OnVolume(player, item):
    Olvex.Print("SampleWidgets: volume %d\n" % int(OScorer.Get(PLAYER, "Volume", "Value")))


def OnBack(player, item):
    import SampleMenu
    SampleMenu.Show()
