# The level script of the sample data. The game imports it when a level
# starts, calls Init with the level's path, and calls Close when the level
# unloads.
import Olvex
import OSound


def Init(level):
    Olvex.Print("Init: level script started for '%s'\n" % level)
    # The world can make plain entities so far; one marks the origin.
    origin = Olvex.CreateEntity("Origin", 0.0, 0.0, 0.0, "Entity")
    if origin is not None:
        Olvex.Print("Init: created %s\n" % origin.Name)
    # The level greets the player with a chime.
    OSound.LoadSound("Sounds/FX/Chime.wav")
    OSound.Play("Chime", 0.8)
    # The campaign's progress lives in save variables and savegames: the sample
    # counts the level starts of all its runs in the automatic save.
    if Olvex.GetSaveVar("Sample.LevelStarts") is None and Olvex.GetSaveGamesList("."):
        Olvex.LoadGameVars("Save0.sav")
    starts = Olvex.IncSaveVar("Sample.LevelStarts")
    Olvex.SaveGameVars("Save0.sav", "Level starts: %d" % starts)
    mode = Olvex.GetVideoModes(Olvex.GetVideoCurrentMode())
    Olvex.Print("Init: level start %d in video mode %s\n" % (starts, mode))


def Close():
    Olvex.Print("Init: level script closed\n")
