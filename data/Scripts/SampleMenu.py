# The sample level opens on a menu over its scene: a title, four buttons
# linked up and down, a hint for the focused button and a cursor. The first
# item key focuses "Start"; Accept on it fades the screen to black behind
# cinema bands, and Cancel fades back to the menu.
import Olvex
import OScorer
import OSound
import SampleIndoorPolice
import SampleLogic
import SampleWidgets

PLAYER = 0
BUTTONS = (
    ("Start", "Start", "Fade to black and begin"),
    ("Options", "Options", "Settings of the game"),
    ("Alarm", "Alarm", "Raise the police alarm"),
    ("Disguise", "Disguise", "Dress as a character the police forbid"),
    ("Quit", "Quit", "Leave the game"),
)
TOP = 200
STEP = 50
FADE_TIME = 1.0


def ShowUnlessScripted():
    # A run given a script line of its own (the program's tests) starts past
    # the menu: the line drives the level itself.
    if Olvex.Get("PythonExecute") == "print('No PythonExecute')":
        Show()


def Show():
    OSound.LoadSound("Sounds/FX/menufocus.wav")
    OSound.LoadSound("Sounds/FX/menuclik.wav")
    OScorer.Clear(PLAYER)
    OScorer.SetLabelText("Olvex", 0)
    OScorer.Add(PLAYER, "Title", "Label", 1)
    OScorer.Set(PLAYER, "Title", "X", 320)
    OScorer.Set(PLAYER, "Title", "Y", 120)
    OScorer.Set(PLAYER, "Title", "Align", "Center")
    OScorer.Set(PLAYER, "Title", "Font", "OlvexBig")
    for i, (name, text, hint) in enumerate(BUTTONS):
        OScorer.Add(PLAYER, name, "Button", 1)
        OScorer.Set(PLAYER, name, "File", "2D/Menu/Button.alpha.tga")
        OScorer.Set(PLAYER, name, "Text", text)
        OScorer.Set(PLAYER, name, "XAlignCenter", 320)
        OScorer.Set(PLAYER, name, "Y", TOP + STEP * i)
        OScorer.Set(PLAYER, name, "Hint", hint)
        OScorer.Set(PLAYER, name, "OnAccept", "SampleMenu.OnAccept")
        OScorer.Set(PLAYER, name, "OnGainFocus", "SampleMenu.OnFocus")
        OScorer.Set(PLAYER, name, "Up", BUTTONS[i - 1][0] if i > 0 else "")
        OScorer.Set(PLAYER, name, "Down", BUTTONS[i + 1][0] if i + 1 < len(BUTTONS) else "")
    OScorer.Add(PLAYER, "Hint", "Hint", 1)
    OScorer.Set(PLAYER, "Hint", "X", 320)
    # Below the last button.
    OScorer.Set(PLAYER, "Hint", "Y", TOP + STEP * len(BUTTONS) + 20)
    OScorer.Set(PLAYER, "Hint", "TabSprite", "2D/Menu/Tabs.alpha.tga")
    OScorer.Set(PLAYER, "Hint", "TabSpriteIndex", 1)
    AddCursor(PLAYER)
    OScorer.SetOnCancel(PLAYER, "SampleMenu.OnCancel")
    SampleLogic.ShowStatus()
    SampleWidgets.AddLogo()
    Olvex.Print("SampleMenu: the menu is shown\n")


def AddCursor(player):
    # The scorer takes the menu keys (Escape among them) only while it has a
    # cursor item.
    OScorer.Add(player, "Cursor", "Sprite", 1)
    OScorer.Set(player, "Cursor", "File", "2D/Marker.alpha.tga")
    OScorer.Set(player, "Cursor", "Visible", 0)
    OScorer.SetCursor(player, "Cursor")


def OnFocus(player, name, previous):
    Olvex.Print("SampleMenu: focus on %s\n" % name)


def OnAccept(player, name):
    Olvex.Print("SampleMenu: %s accepted\n" % name)
    if name == "Start":
        # Black but for the cinema bands: the status text stays away too.
        Olvex.DeleteScheduledFuncs("SampleLogic.ShowStatus")
        OScorer.Clear(player)
        AddCursor(player)
        OScorer.SetLabelText("", 0)
        OScorer.Fade(player, (0, 0, 0, 0), (0, 0, 0, 255), FADE_TIME)
        OScorer.SetCinema(player, 1, FADE_TIME)
        OScorer.SetOnCancel(player, "SampleMenu.OnBack")
    elif name == "Options":
        SampleWidgets.ShowOptions()
    elif name == "Alarm":
        SampleLogic.RaiseAlarm()
    elif name == "Disguise":
        SampleIndoorPolice.Disguise()
    elif name == "Quit":
        Olvex.Exit()


def OnCancel(player, name):
    Olvex.Print("SampleMenu: cancel on the menu\n")


def OnBack(player, name):
    # Back from black to the menu.
    OScorer.Fade(player, (0, 0, 0, 255), (0, 0, 0, 0), FADE_TIME)
    OScorer.SetCinema(player, 0, FADE_TIME)
    Show()
