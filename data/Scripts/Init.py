# The level script of the sample data. The game imports it when a level
# starts, calls Init with the level's path, and calls Close when the level
# unloads.
import builtins

import Olvex
import OSound
import QuickConsole

# The interpreter runs without its site module, which would give the console
# quit() and exit(): here they leave the game.
builtins.quit = builtins.exit = QuickConsole.quit


def PlaceCamera():
    # The player's view stands at the map's camera dummy.
    Olvex.StartDummySearch("DM_Camera*")
    spot = Olvex.NextDummySearch()
    if spot is None:
        return
    name, position, angles, flag = spot
    camera = Olvex.CreateEntity("PlayerCam", position[0], position[1], position[2], "Cam")
    camera.camPos = position
    camera.camAng = (angles[0], angles[1], 0)
    Olvex.SetCam(0, camera.Name)
    Olvex.Print("Init: player camera '%s' at %s\n" % (Olvex.GetCam(0), name))


def PlaceMarkers():
    # A crate on each marker dummy of the map, kept in a named list.
    Olvex.CreateEntityList("Markers")
    Olvex.StartDummySearch("DM_Marker*")
    names = []
    spot = Olvex.NextDummySearch()
    while spot is not None:
        name, position, angles, flag = spot
        marker = Olvex.CreateEntity(name, position[0], position[1], position[2], "Obj")
        marker.Ang = (0, angles[1], 0)
        marker.SetModel("Models/Misc/Crate.M3D")
        marker.EntityList = "Markers"
        names.append(name)
        spot = Olvex.NextDummySearch()
    Olvex.Print("Init: %d markers %s\n" % (Olvex.EntityListGet("Markers", "Num"), " ".join(names)))


def TurnCamera(step):
    # The view turns slowly around the level while it runs.
    camera = Olvex.GetEntity("PlayerCam")
    if camera is None:
        return
    x, y, z = camera.camAng
    camera.camAng = (x, y + step, z)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, TurnCamera, (step,), "TurnCamera")


def Init(level):
    Olvex.Print("Init: level script started for '%s'\n" % level)
    # A plain entity marks the origin.
    origin = Olvex.CreateEntity("Origin", 0.0, 0.0, 0.0, "Entity")
    if origin is not None:
        Olvex.Print("Init: created %s\n" % origin.Name)
    PlaceCamera()
    PlaceMarkers()
    TurnCamera(1.0)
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
