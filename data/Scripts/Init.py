# The level script of the sample data. The game imports it when a level
# starts, calls Init with the level's path, and calls Close when the level
# unloads.
import OAct
import Olvex
import OSound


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
    PlaceLifeBearers()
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


# ---- Action classes and life-bearing entities --------------------------------
# The sample character's action class ("Idle" by default, "Walk" looping with
# a step event half way through each cycle) animates a life-bearing entity
# that walks in place on the level's exit marker; in the first room a crate
# burns until its life is gone.

CHARACTER_FOLDER = "Models/Chars/Sample/"


def BuildCharacterClass():
    OAct.CreateClass("SampleChar")
    OAct.SetCls("ModelFilePath", CHARACTER_FOLDER + "SampleChar.M3D")
    OAct.CreateAction("Idle")
    OAct.SetAct("AnmFilePath", CHARACTER_FOLDER + "SampleChar_idle.M3D")
    OAct.SetAct("isLoop", 1)
    OAct.CreateAction("Walk")
    OAct.SetAct("AnmFilePath", CHARACTER_FOLDER + "SampleChar_walk.M3D")
    OAct.SetAct("isLoop", 1)
    OAct.SetAct("AddEventAtTime", OAct.GetAct("AnmTotalTime") / 2)
    OAct.SetAct("EventName", "Step")
    OAct.SetAct("EventFunc", "Init.OnCharacterEvent")
    OAct.SetCls("DefAction", "Idle")


def OnCharacterEvent(entity, event, time):
    Olvex.Print("Init: %s event %s at %.2f\n" % (entity, event, Olvex.GetTime()))


def OnCrateDamage(entity, attacker, damage):
    life = Olvex.GetEntity(entity).Life
    if life % 5 == 0:
        Olvex.Print("Init: %s burns, life %d\n" % (entity, life))


def OnCrateDeath(entity, attacker):
    Olvex.Print("Init: %s burnt down\n" % entity)
    Olvex.GetEntity(entity).Del()


def PlaceLifeBearers():
    BuildCharacterClass()
    Olvex.StartDummySearch("DM_Exit")
    spot = Olvex.NextDummySearch()
    if spot is None:
        return
    name, position, angles, flag = spot
    hero = Olvex.CreateEntity("Hero", position[0], position[1], position[2], "WithLife")
    hero.Ang = (0, -90, 0)
    hero.ActCtrl = "SampleChar"
    hero.Action = "Walk"
    Olvex.Print("Init: %s of class %s plays %s on %s\n" % (hero.Name, hero.ActCtrl, hero.Action, name))
    crate = Olvex.CreateEntity("BurningCrate", 700, 0, 500, "WithLife")
    crate.SetModel("Models/Misc/Crate.M3D")
    crate.VRadius = 40
    crate.Life = crate.PrevLife = 20
    crate.OnDamage = "Init.OnCrateDamage"
    crate.OnDeath = "Init.OnCrateDeath"
    crate.FireDelayTime = 0.1
    crate.FireRemainTime = 30


def Close():
    Olvex.Print("Init: level script closed\n")
